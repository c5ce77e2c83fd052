#!/usr/bin/env bash
# Lists every include in the word processor's stand-in that runs from an area to one above
# it (text < macros < document < application < dialogs < docx < qt) and fails if there is
# one: each area uses only itself and those below it. One pass over the files: a process per
# file and include took minutes on a busy machine.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../src/platform/word"
grep -o -H '#include "platform/word/[a-z]*/' */*.h */*.cpp | awk -F: '
  BEGIN { n = split("text macros document application dialogs docx qt", names, " ")
          for (i = 1; i <= n; i++) rank[names[i]] = i }
  {
    split($1, path, "/"); from = path[1]
    to = $2; sub(/.*word\//, "", to); sub(/\/$/, "", to)
    if (!(from in rank)) rank[from] = 0
    if (!(to in rank)) rank[to] = 0
    if (rank[to] > rank[from] && !seen[$1 SUBSEP to]++) { print $1 " includes " to "/"; found = 1 }
  }
  END { exit found }'
