#!/usr/bin/env bash
# Sets up, builds and starts one deliverable: scripts/run.sh <name> [arguments...]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

deliverables=()
for d in "$root"/src/apps/*/; do
  [ -f "$d/CMakeLists.txt" ] && deliverables+=("$(basename "$d")")
done

name="${1:-}"
if [ -z "$name" ] || [[ ! " ${deliverables[*]} " =~ " $name " ]]; then
  echo "usage: scripts/run.sh <deliverable> [arguments...]" >&2
  echo "deliverables that exist so far: ${deliverables[*]:-(none yet)}" >&2
  exit 2
fi
shift

bash "$root/scripts/setup.sh"
# A deliverable that is not a program says how it is started.
if [ -f "$root/src/apps/$name/run.sh" ]; then exec bash "$root/src/apps/$name/run.sh" "$@"; fi
dir="$(bash "$root/scripts/build.sh" --target "$name" | tail -n 1)"
exec "$dir/src/apps/$name/$name" "$@"
