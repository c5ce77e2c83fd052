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

# Runs CTest in folder $1 (further arguments go to CTest), then names every case GoogleTest
# skipped, with its reason: a skip must never pass unseen.
run_tests() {
  local folder="$1" status=0
  shift
  # A filter or a configuration that selects nothing fails rather than passes.
  (cd "$folder" && ctest --output-on-failure --no-tests=error --parallel "$(nproc)" --timeout 600 \
    "$@") || status=$?
  python3 - "$folder/Testing/Temporary/LastTest.log" <<'PY'
import re, sys
try:
    log = open(sys.argv[1], errors="replace").read().splitlines()
except OSError:
    sys.exit(0)
skipped, reason = [], None
for line in log:
    m = re.match(r"\[  SKIPPED \] (\S+) \(", line)
    if m:
        skipped.append(f"  {m.group(1)}: {' '.join(reason or [])}")
        reason = None
    elif line.endswith(": Skipped"):
        reason = []
    elif reason is not None and line.strip():
        reason.append(line.strip())
if skipped:
    print(f"{len(skipped)} test cases skipped themselves:")
    print("\n".join(sorted(set(skipped))))
PY
  return "$status"
}

echo "Built in ${SECONDS}s."
status=0
run_tests "$dir" || status=$?
echo "Tested at ${SECONDS}s."

# The cases that bound their own process's memory cannot run under the address sanitizer, whose
# mappings alone pass any such bound: a plain build of their one program runs them.
if [ "$SUITE_SANITIZE" = 1 ]; then
  plain="$root/build-memory"
  cmake -S "$root" -B "$plain" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O0 -g1" \
    -DSUITE_WERROR=ON -DSUITE_BENCH=OFF >/dev/null
  cmake --build "$plain" --parallel "$(nproc)" --target tests_platform_word_docx_memory >&2
  run_tests "$plain" -R '^Docx' || status=$?
  echo "The plain build's cases done at ${SECONDS}s."
fi
exit "$status"
