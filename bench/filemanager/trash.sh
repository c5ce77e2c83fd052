#!/usr/bin/env bash
# Times Recycle of 2,000 and of 20,000 small files whose 100 names repeat in every folder (20
# and 200 times), each into a fresh trash, and prints the ratio: 10 when the trash stays linear
# in repeated names. Not run in CI.
#
#   bench/filemanager/trash.sh [work folder]     (default: a fresh folder under $TMPDIR)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
dir="$(bash "$root/scripts/build.sh" --target filemanager_bench | tail -n 1)"
bench="$dir/bench/filemanager/filemanager_bench"
work="${1:-$(mktemp -d "${TMPDIR:-/tmp}/shiftwell-trash-XXXXXX")}"
trap 'rm -rf "$work"' EXIT

now() { date +%s.%N; }
# Seconds to recycle a tree of <folders> folders of 100 files each.
recycle() {
  rm -rf "$work/tree" "$work/data"
  python3 - "$work/tree" "$1" <<'PY'
import os, sys
root, folders = sys.argv[1], int(sys.argv[2])
for d in range(folders):
    folder = os.path.join(root, f"d{d:03}")
    os.makedirs(folder)
    for f in range(100):
        with open(os.path.join(folder, f"f{f:03}.txt"), "w") as out:
            out.write("x")
PY
  sync
  local s e; s=$(now)
  XDG_DATA_HOME="$work/data" "$bench" recycle "$work/tree" > /dev/null
  e=$(now)
  [ "$(find "$work/tree" -type f | wc -l)" = 0 ] || { echo "recycle incomplete" >&2; exit 1; }
  awk -v s="$s" -v e="$e" 'BEGIN { printf "%.3f", e - s }'
}

small=$(recycle 20)
large=$(recycle 200)
echo "recycle 2,000 files (names 20 times each)     ${small}s"
echo "recycle 20,000 files (names 200 times each)   ${large}s"
awk -v a="$large" -v b="$small" 'BEGIN { printf "ratio %.1f (10 is linear)\n", a / b }'
