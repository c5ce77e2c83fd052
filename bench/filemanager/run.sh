#!/usr/bin/env bash
# Times the file manager's Copy and Move of one tree (20,000 small files and 20 files of
# 50 MB) beside `cp -a` and `rsync -a` of the same tree, in the same run, and prints ratios.
# Not run in CI.
#
#   bench/filemanager/run.sh [work folder]     (default: a fresh folder under $TMPDIR)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
rounds="${ROUNDS:-3}"

if ! command -v rsync >/dev/null; then
  if [ "$(id -u)" = 0 ]; then apt-get install -y rsync >/dev/null; else sudo apt-get install -y rsync >/dev/null; fi
fi

dir="$(bash "$root/scripts/build.sh" --target filemanager_bench | tail -n 1)"
bench="$dir/bench/filemanager/filemanager_bench"

work="${1:-$(mktemp -d "${TMPDIR:-/tmp}/shiftwell-bench-XXXXXX")}"
mkdir -p "$work"
trap 'rm -rf "$work"/tree "$work"/out "$work"/movesrc' EXIT
tree="$work/tree"

if [ ! -d "$tree" ]; then
  echo "making the tree in $tree ..."
  python3 - "$tree" <<'PY'
import os, random, sys
root = sys.argv[1]
rnd = random.Random(2026)
for d in range(200):
    folder = os.path.join(root, "small", f"d{d:03}", f"e{d % 7}")
    os.makedirs(folder, exist_ok=True)
    for f in range(100):
        with open(os.path.join(folder, f"f{f:03}.txt"), "wb") as out:
            out.write(rnd.randbytes(rnd.randint(100, 4096)))
PY
  mkdir -p "$tree/big"
  for i in $(seq -w 1 20); do head -c 52428800 /dev/urandom > "$tree/big/b$i.bin"; done
fi
find "$tree" -type f -exec cat {} + > /dev/null  # every tool starts from a warm cache

now() { date +%s.%N; }
# Seconds of one command, the target folder made fresh and the disk quiet before it.
timed() {
  rm -rf "$work/out"; mkdir -p "$work/out"; sync
  local s e; s=$(now); "$@" > /dev/null; e=$(now); sync
  awk -v s="$s" -v e="$e" 'BEGIN { printf "%.3f", e - s }'
}
best() { printf '%s\n' "$@" | sort -g | head -n 1; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

cp_t=(); rsync_t=(); copy_t=(); move_t=(); rsyncmove_t=()
for round in $(seq "$rounds"); do
  cp_t+=("$(timed cp -a "$tree/." "$work/out/")")
  rsync_t+=("$(timed rsync -a "$tree/" "$work/out/")")
  copy_t+=("$(timed "$bench" copy "$tree" "$work/out")")
  [ "$(find "$work/out" -type f | wc -l)" = 20020 ] || { echo "copy incomplete" >&2; exit 1; }
  diff -rq "$tree" "$work/out" > /dev/null || { echo "copy differs" >&2; exit 1; }

  rm -rf "$work/movesrc"; cp -a "$tree" "$work/movesrc"
  inode_before=$(stat -c %i "$work/movesrc/big/b01.bin")
  move_t+=("$(timed "$bench" move "$work/movesrc" "$work/out")")
  inode_after=$(stat -c %i "$work/out/big/b01.bin")
  [ "$(find "$work/out" -type f | wc -l)" = 20020 ] || { echo "move incomplete" >&2; exit 1; }

  rm -rf "$work/movesrc"; cp -a "$tree" "$work/movesrc"
  rsyncmove_t+=("$(timed rsync -a --remove-source-files "$work/movesrc/" "$work/out/")")
done

cp_b=$(best "${cp_t[@]}"); rsync_b=$(best "${rsync_t[@]}"); copy_b=$(best "${copy_t[@]}")
move_b=$(best "${move_t[@]}"); rsyncmove_b=$(best "${rsyncmove_t[@]}")
echo "tree: 20,000 files of 100..4096 bytes and 20 files of 50 MB; best of $rounds rounds"
echo "cp -a                        ${cp_b}s"
echo "rsync -a                     ${rsync_b}s"
echo "shiftwell copy               ${copy_b}s   vs cp $(ratio "$copy_b" "$cp_b")x   vs rsync $(ratio "$copy_b" "$rsync_b")x"
echo "rsync -a --remove-source     ${rsyncmove_b}s"
echo "shiftwell move               ${move_b}s   vs cp $(ratio "$move_b" "$cp_b")x   vs rsync move $(ratio "$move_b" "$rsyncmove_b")x"
if [ "$inode_before" = "$inode_after" ]; then
  echo "move within one file system kept the files' inodes: no data was copied"
else
  echo "move copied data (inode changed)" >&2; exit 1
fi
