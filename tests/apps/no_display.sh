#!/usr/bin/env bash
# Started with no display, a program says so in a sentence and fails; it must not abort with
# the windowing toolkit's own error.
set -u
program="$1"
out=$(env -i HOME="${TMPDIR:-/tmp}" PATH=/usr/bin:/bin "$program" 2>&1)
status=$?
name=$(basename "$program")
if [ "$status" -eq 0 ] || [ "$status" -ge 128 ]; then
  echo "expected a plain failure, got exit status $status: $out"
  exit 1
fi
if [ "$out" != "$name: it needs a graphical session, and neither DISPLAY nor WAYLAND_DISPLAY is set; start it from the desktop or set DISPLAY." ]; then
  echo "unexpected message: $out"
  exit 1
fi
