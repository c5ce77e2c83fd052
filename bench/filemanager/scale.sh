#!/usr/bin/env bash
# How the file manager's Copy and Move grow with the files of a folder: one folder of 1,000 and
# one of 4,000 files of 1 KB, each copied and moved (within one file system) into an empty
# folder, $ROUNDS times (3 by default). Prints the median seconds and CPU seconds of each, and
# the ratio 4,000 / 1,000, which stays near 4 while each file costs the same whatever the folder
# holds. Not run in CI.
#
#   bench/filemanager/scale.sh [work folder]        (default: a fresh folder under $TMPDIR)
#   BENCH=path/to/filemanager_bench bench/filemanager/scale.sh   (another build's program)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
rounds="${ROUNDS:-3}"
bench="${BENCH:-}"
if [ -z "$bench" ]; then
  dir="$(bash "$root/scripts/build.sh" --target filemanager_bench | tail -n 1)"
  bench="$dir/bench/filemanager/filemanager_bench"
fi
work="${1:-}"
[ -n "$work" ] || work="$(mktemp -d "${TMPDIR:-/tmp}/shiftwell-scale-XXXXXX")"
made_work=$([ -n "${1:-}" ] || echo 1)
mkdir -p "$work"
trap 'rm -rf "$work"/tree* "$work"/src "$work"/out; [ -z "$made_work" ] || rmdir "$work"' EXIT

# Wall and CPU seconds (user + system, the children's) of a command: "wall cpu".
measure() {
  python3 - "$@" <<'PY'
import resource, subprocess, sys, time
start = time.monotonic()
subprocess.run(sys.argv[1:], check=True, stdout=subprocess.DEVNULL)
wall = time.monotonic() - start
use = resource.getrusage(resource.RUSAGE_CHILDREN)
print(f"{wall:.3f} {use.ru_utime + use.ru_stime:.3f}")
PY
}
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

declare -A wall cpu
for n in 1000 4000; do
  tree="$work/tree$n"
  mkdir -p "$tree/files"
  for i in $(seq "$n"); do head -c 1024 /dev/urandom >"$tree/files/f$i.txt"; done
  for job in copy move; do
    walls=() cpus=()
    for _ in $(seq "$rounds"); do
      rm -rf "$work/src" "$work/out"
      mkdir -p "$work/out"
      from="$tree"
      if [ "$job" = move ]; then
        cp -a "$tree" "$work/src"
        from="$work/src"
      fi
      sync
      read -r w c < <(measure "$bench" "$job" "$from" "$work/out")
      [ "$(find "$work/out" -type f | wc -l)" = "$n" ] || { echo "$job of $n incomplete" >&2; exit 1; }
      walls+=("$w")
      cpus+=("$c")
    done
    wall[$job$n]=$(median "${walls[@]}")
    cpu[$job$n]=$(median "${cpus[@]}")
  done
done
echo "Load average: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores; median of $rounds rounds."
printf '%-6s %12s %12s %12s %12s %8s %8s\n' job "1000 s" "1000 cpu s" "4000 s" "4000 cpu s" "x wall" "x cpu"
for job in copy move; do
  printf '%-6s %12s %12s %12s %12s %8s %8s\n' "$job" "${wall[${job}1000]}" "${cpu[${job}1000]}" \
    "${wall[${job}4000]}" "${cpu[${job}4000]}" \
    "$(awk -v a="${wall[${job}4000]}" -v b="${wall[${job}1000]}" 'BEGIN { printf "%.1f", a / b }')" \
    "$(awk -v a="${cpu[${job}4000]}" -v b="${cpu[${job}1000]}" 'BEGIN { printf "%.1f", a / b }')"
done
