#!/usr/bin/env bash
# Registering the tools library opens no window: it works with no display.
set -u
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
out=$(env -i HOME="$home" PATH=/usr/bin:/bin "$1" --register "$2" 2>&1)
status=$?
if [ "$status" -ne 0 ]; then
  echo "registering failed with exit status $status: $out"
  exit 1
fi
