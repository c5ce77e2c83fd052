#!/usr/bin/env bash
# Lists every include in the word processor's stand-in that runs from an area to one above
# it (text < macros < document < application < dialogs < docx < qt) and fails if there is
# one: each area uses only itself and those below it.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../src/platform/word"
areas=(text macros document application dialogs docx qt)
rank() {
  local i
  for i in "${!areas[@]}"; do
    if [ "${areas[$i]}" = "$1" ]; then echo "$i"; return; fi
  done
  echo -1
}
found=0
for f in */*.h */*.cpp; do
  from=$(rank "${f%%/*}")
  for to in $(grep -o '#include "platform/word/[a-z]*/' "$f" | sed 's@.*word/@@; s@/$@@' | sort -u); do
    if [ "$(rank "$to")" -gt "$from" ]; then
      echo "$f includes $to/"
      found=1
    fi
  done
done
exit "$found"
