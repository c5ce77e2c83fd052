#!/usr/bin/env bash
# Started on a display that does not answer, a program says so in one line and fails; it must
# not abort with the windowing toolkit's own error.
set -u
program="$1"
expected="$2"
out=$(env -i HOME="${TMPDIR:-/tmp}" PATH=/usr/bin:/bin DISPLAY=:4095 "$program" 2>&1)
status=$?
if [ "$status" -ne 1 ]; then
  echo "expected exit status 1, got $status: $out"
  exit 1
fi
if [ "$out" != "$expected" ]; then
  echo "unexpected message: $out"
  exit 1
fi
