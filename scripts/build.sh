#!/usr/bin/env bash
# Configures and builds into build/ (build-sanitize/ with SUITE_SANITIZE=1).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

flags=(-G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}")
dir="$root/build"
if [ "${SUITE_SANITIZE:-0}" = 1 ]; then
  dir="$root/build-sanitize"
  # The build CI makes: warnings fail it, by hand too, so that CI reuses the compiler cache of
  # sanitizer builds made while working.
  flags+=(-DSUITE_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug -DSUITE_WERROR=ON)
elif [ "${CI:-}" = true ]; then
  # Line tables only: enough for a backtrace, and full debug information at -O2 costs CI a
  # third of its build.
  flags+=(-DSUITE_WERROR=ON -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG")
fi

cmake -S "$root" -B "$dir" "${flags[@]}" >/dev/null
# Build output to stderr: stdout carries only the build folder for the callers.
cmake --build "$dir" --parallel "$(nproc)" "$@" >&2
echo "$dir"
