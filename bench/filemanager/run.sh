#!/usr/bin/env bash
# Races the file manager's jobs against the commands a user would pick for the same work, in
# this one process tree, rounds interleaved (the order of the sides alternates), each side on a
# fresh copy of one tree (100 small files in each of $FOLDERS folders, 200 by default, and 20
# files of $BIG_MB MB, 50 by default):
#   Copy                          vs  cp -a, rsync -a (no side syncs: a copy here does not)
#   Move within one file system   vs  `find <source> -mindepth 1 -maxdepth 1 -print0 | xargs
#                                     -0 mv -t <target>`, as a user would type it: one mv,
#                                     which renames the top folders whole, leaving nothing
#                                     behind; and vs the floor of the file manager's way, a
#                                     loop of rename(2) (`filemanager_bench renames`): the
#                                     source's folders made in the target and each file
#                                     renamed into its own, the empty source folders staying,
#                                     as the file manager leaves them
#   Move to another file system   vs  the same find | xargs mv (the target on $ACROSS,
#                                     /dev/shm by default; left out when that is the work
#                                     folder's file system)
#   Delete                        vs  rm -rf
#   Recycle                       vs  gio trash as a user would do the same job: one
#                                     `gio trash <folder>/*` per folder that holds files,
#                                     each file its own trash item, the folders staying, as
#                                     the file manager leaves them (both into the trash of
#                                     a private $XDG_DATA_HOME)
# A move across here syncs each file it writes and reads both copies again to compare them
# before the original goes; mv does neither: its ratio is also given with a `sync -f` of both
# file systems after mv. Prints min and median over the rounds of the ratio file manager time / peer
# time (1 or less: as fast or faster), with the load. Not run in CI.
#
#   bench/filemanager/run.sh [work folder]     (default: a fresh folder under $TMPDIR; ROUNDS=3)
#   RACES="copy move" bench/filemanager/run.sh  (only the races whose names hold those words)
#   FOLDERS=50 BIG_MB=10 bench/filemanager/run.sh  (a smaller tree: on a busy disk each fresh
#                                                   copy and its removal take long)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
rounds="${ROUNDS:-3}"
big_mb="${BIG_MB:-50}"
folders="${FOLDERS:-200}"
across="${ACROSS:-/dev/shm}"

need=()
command -v rsync >/dev/null || need+=(rsync)
command -v gio >/dev/null || need+=(libglib2.0-bin)
if [ "${#need[@]}" -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" = 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get install -y "${need[@]}" >/dev/null 2>&1 ||
    { $sudo_cmd apt-get update >/dev/null && $sudo_cmd apt-get install -y "${need[@]}" >/dev/null; }
fi

dir="$(bash "$root/scripts/build.sh" --target filemanager_bench | tail -n 1)"
bench="$dir/bench/filemanager/filemanager_bench"

work="${1:-}"
[ -n "$work" ] || work="$(mktemp -d "${TMPDIR:-/tmp}/shiftwell-bench-XXXXXX")"
made_work=$([ -n "${1:-}" ] || echo 1)
mkdir -p "$work"
far=""
if [ -d "$across" ] && [ "$(stat -c %d "$across")" != "$(stat -c %d "$work")" ]; then
  far="$(mktemp -d "$across/shiftwell-bench-XXXXXX")"
fi
trap 'rm -rf "$work"/tree "$work"/out "$work"/src "$work"/data ${far:+"$far"}; [ -z "$made_work" ] || rmdir "$work"' EXIT
tree="$work/tree"

echo "making the tree in $tree ..."
rm -rf "$tree"
python3 - "$tree" "$folders" <<'PY'
import os, random, sys
root = sys.argv[1]
rnd = random.Random(2026)
for d in range(int(sys.argv[2])):
    folder = os.path.join(root, "small", f"d{d:03}", f"e{d % 7}")
    os.makedirs(folder, exist_ok=True)
    for f in range(100):
        with open(os.path.join(folder, f"f{f:03}.txt"), "wb") as out:
            out.write(rnd.randbytes(rnd.randint(100, 4096)))
PY
mkdir -p "$tree/big"
for i in $(seq -w 1 20); do head -c $((big_mb << 20)) /dev/urandom >"$tree/big/b$i.bin"; done
files=$(find "$tree" -type f | wc -l)
# The tree's folders that hold files, relative to its top (listed before the races, so gio's
# side is not charged for finding them).
mapfile -t file_folders < <(cd "$tree" && find . -type f -printf '%h\n' | sed 's|^\./||' | sort -u)

. "$root/bench/timing.sh"
# A fresh copy of the tree at $1 (for the jobs that take it away), an empty folder at $2, and
# the disk quiet.
fresh() {
  rm -rf "$1" "$2" "$work/data"
  [ -z "$1" ] || cp -a "$tree" "$1"
  [ -z "$2" ] || mkdir -p "$2"
  sync
}
count_is() { [ "$(find "$1" -type f | wc -l)" = "$files" ] || { echo "$2 incomplete" >&2; exit 1; }; }

echo "Load average before the run: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores."
declare -A r
for round in $(seq "$rounds"); do
  # Each side sets t (the file manager's seconds) or p (the peer's) and ps (the peer's with a
  # sync after it).
  race() { # <name> <ours...> -- <peer...>; the peer's arguments come after --
    local name=$1 ours=() peer=() word wanted=""
    shift
    for word in ${RACES:-$name}; do [[ "$name" == *"$word"* ]] && wanted=1; done
    [ -n "$wanted" ] || return 0
    while [ "$1" != -- ]; do ours+=("$1"); shift; done
    shift
    peer=("$@")
    side_ours() { "${ours[@]}"; }
    side_peer() { "${peer[@]}"; }
    if ((round % 2)); then side_ours; side_peer; else side_peer; side_ours; fi
    r[$name]+=" $(div "$t" "$p")"
    [ -z "${ps:-}" ] || r[$name-synced]+=" $(div "$t" "$ps")"
    ps=""
  }

  copy_ours() { fresh "" "$work/out"; t=$(took "$bench" copy "$tree" "$work/out"); count_is "$work/out" copy; }
  copy_cp() { fresh "" "$work/out"; p=$(took cp -a "$tree/." "$work/out/"); }
  copy_rsync() { fresh "" "$work/out"; p=$(took rsync -a "$tree/" "$work/out/"); }
  race "copy vs cp -a" copy_ours -- copy_cp
  race "copy vs rsync -a" copy_ours -- copy_rsync

  move_ours() { fresh "$work/src" "$1"; t=$(took "$bench" move "$work/src" "$1"); count_is "$1" move; }
  mv_xargs() { # <source> <target>
    find "$1" -mindepth 1 -maxdepth 1 -print0 | xargs -0 mv -t "$2"
  }
  move_mv() {
    fresh "$work/src" "$1"
    p=$(took mv_xargs "$work/src" "$1")
    count_is "$1" mv
    ps=$(add "$p" "$(took sync -f "$1" "$work")")
  }
  move_renames() {
    fresh "$work/src" "$1"
    p=$(took "$bench" renames "$work/src" "$1")
    count_is "$1" renames
  }
  race "move, one file system, vs find | xargs mv" move_ours "$work/out" -- move_mv "$work/out"
  race "move, one file system, vs rename(2) loop" move_ours "$work/out" -- move_renames "$work/out"
  if [ -n "$far" ]; then
    race "move to $across vs find | xargs mv" move_ours "$far/out" -- move_mv "$far/out"
    rm -rf "$far/out"
  fi

  delete_ours() { fresh "$work/src" ""; t=$(took "$bench" delete "$work/src"); }
  delete_rm() { fresh "$work/src" ""; p=$(took rm -rf "$work/src"); }
  race "delete vs rm -rf" delete_ours -- delete_rm

  # Every file gone and each its own item in the trash; the folders left.
  trashed_all() {
    [ "$(find "$work/src" -type f | wc -l)" = 0 ] &&
      [ "$(find "$work/data/Trash/files" -mindepth 1 -maxdepth 1 | wc -l)" = "$files" ] &&
      [ "$(find "$work/data/Trash/info" -name '*.trashinfo' | wc -l)" = "$files" ] ||
      { echo "$1 incomplete" >&2; exit 1; }
  }
  trash_ours() {
    fresh "$work/src" ""
    t=$(XDG_DATA_HOME="$work/data" took "$bench" recycle "$work/src")
    trashed_all recycle
  }
  gio_files() { # <source>: the files of each folder, one gio trash per folder
    local d
    for d in "${file_folders[@]}"; do gio trash "$1/$d"/*; done
  }
  trash_gio() {
    fresh "$work/src" ""
    p=$(XDG_DATA_HOME="$work/data" took gio_files "$work/src")
    trashed_all "gio trash"
  }
  race "recycle vs gio trash" trash_ours -- trash_gio
done

echo "Load average: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores; $rounds rounds, order alternating."
echo "Tree: $files files ($((folders * 100)) of 100..4096 bytes, 20 of $big_mb MB)."
echo "Copies: no side syncs."
echo "Moves: the file manager moves file by file into paired target folders it makes; find | xargs"
echo "mv renames the top folders whole in one process; the rename(2) loop makes the folders and"
echo "renames each file, the floor of the file manager's way."
echo "Across file systems the file manager syncs each file and compares both copies before the"
echo "original goes; mv does neither (the synced line adds a sync -f of both file systems)."
echo "Recycle: the file manager trashes each file, the records of a folder's files put on disk"
echo "with one sync before those files move; gio's side runs one gio trash per folder of files"
echo "and syncs nothing. Both leave the folders."
echo "File manager time / peer time, min and median over the rounds:"
for name in "copy vs cp -a" "copy vs rsync -a" "move, one file system, vs find | xargs mv" \
  "move, one file system, vs rename(2) loop" "move to $across vs find | xargs mv" \
  "delete vs rm -rf" "recycle vs gio trash"; do
  [ -n "${r[$name]:-}" ] || continue
  # shellcheck disable=SC2086
  printf '  %-46s %s\n' "$name" "$(stats ${r[$name]})"
  # shellcheck disable=SC2086
  [ -z "${r[$name-synced]:-}" ] || printf '  %-46s %s\n' "  the peer followed by sync -f" "$(stats ${r[$name-synced]})"
done
