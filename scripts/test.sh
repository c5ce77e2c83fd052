#!/usr/bin/env bash
# Sets up, builds and runs every test, in a build with AddressSanitizer and
# UndefinedBehaviorSanitizer (build-sanitize/). SUITE_SANITIZE=0 runs them in the plain build
# (build/) instead.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export SUITE_SANITIZE="${SUITE_SANITIZE:-1}"

bash "$root/scripts/setup.sh"
dir="$(bash "$root/scripts/build.sh" | tail -n 1)"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd "$dir"
ctest --output-on-failure --parallel "$(nproc)" --timeout 600
