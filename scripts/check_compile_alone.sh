#!/usr/bin/env bash
# Checks that each source compiles on its own, and with clang++ as well as g++: a unity batch
# lets a file lean on what the files before it include. Each source is only parsed
# (-fsyntax-only), by clang++ (CXX overrides), with its batch's flags, from the build folder
# given (default ./build; built, so that generated headers exist). Sources a build makes are
# left out.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dir="${1:-$root/build}"
cxx="${CXX:-clang++}"

python3 - "$dir" "$cxx" <<'EOF' | xargs -0 -P "$(nproc)" -n 1 bash -c 'out=$(eval "$0" 2>&1) || { printf "%s\n" "$out"; exit 1; }'
import json, os, re, shlex, sys

entries = json.load(open(sys.argv[1] + "/compile_commands.json"))
root = os.path.realpath(sys.argv[1]) + "/"
for e in entries:
    if "/Unity/unity_" in e["file"]:
        sources = re.findall(r'#include "([^"]+)"', open(e["file"]).read())
    elif e["file"].startswith(root):
        continue  # generated
    else:
        sources = [e["file"]]
    args = shlex.split(e["command"])
    # The batch's command with its compiler, output and input taken out; warnings stay warnings,
    # as the two compilers warn of different things.
    flags, skip = [sys.argv[2]], False
    for a in args[1:]:
        if skip:
            skip = False
        elif a in ("-o", "-c"):
            skip = True
        elif a != "-Werror":
            flags.append(a)
    for source in sources:
        cmd = "cd " + shlex.quote(e["directory"]) + " && " + shlex.join(
            flags + ["-fsyntax-only", source])
        sys.stdout.write(cmd + "\0")
EOF
echo "Every source compiles on its own with $cxx."
