#!/usr/bin/env bash
# scripts/run.sh quillmate: builds the tools library and the Word stand-in's window,
# registers the library for the user, and opens the sample document (or the files given).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)"
dir="$(bash "$root/scripts/build.sh" --target quillmate quillmate_word | tail -n 1)"
"$dir/src/apps/quillmate/quillmate_word" --register "$dir/src/apps/quillmate/libquillmate.so"
exec "$dir/src/apps/quillmate/quillmate_word" "$@"
