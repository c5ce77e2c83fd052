#!/usr/bin/env bash
# Checks that each source compiles on its own, and with clang++ as well as g++: a unity batch
# lets a file lean on what the files before it include. Each source is only parsed
# (-fsyntax-only), by clang++ (CXX overrides), with its batch's flags, from the build folder
# given (default ./build; built, so that generated headers exist). Sources a build makes are
# left out.
#
# With a commit as the second argument, only the sources that may parse otherwise than they did
# there are parsed: those changed since (committed or not) and those that include, at any depth,
# a header changed since. Every source of that commit must have passed this check, which holds
# for any commit that landed through CI. A commit that is not in the history means all sources.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dir="${1:-$root/build}"
since="${2:-}"
cxx="${CXX:-clang++}"

changed=""
if [ -n "$since" ] && git -C "$root" cat-file -e "$since^{commit}" 2>/dev/null; then
  changed=$( (git -C "$root" diff --name-only "$since" -- src tests bench &&
    git -C "$root" ls-files --others --exclude-standard -- src tests bench) | sort -u)
  echo "Parsing the sources that may have changed since ${since:0:12}."
else
  since=""
fi

python3 - "$dir" "$cxx" "$root" "${since:+1}" "$changed" <<'EOF' | xargs -0 -r -P "$(nproc)" -n 1 bash -c 'out=$(eval "$0" 2>&1) || { printf "%s\n" "$out"; exit 1; }'
import json, os, re, shlex, sys

build, cxx, root, limited, changed = sys.argv[1:6]
root = os.path.realpath(root) + "/"

# Which sources to parse: every one, or those that reach a changed file through includes.
wanted = None
if limited:
    changed = {root + p for p in changed.split("\n") if p}
    included_by = {}  # a project file -> the project files that include it
    include = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
    for top in ("src", "tests", "bench"):
        for folder, _, files in os.walk(root + top):
            for name in files:
                path = os.path.join(folder, name)
                try:
                    text = open(path, errors="replace").read()
                except OSError:
                    continue
                for inc in include.findall(text):
                    for base in (folder + "/", root + "src/", root + "tests/", root + "bench/"):
                        target = os.path.normpath(base + inc)
                        if os.path.isfile(target):
                            included_by.setdefault(target, set()).add(path)
                            break
    wanted, todo = set(changed), list(changed)
    while todo:
        for user in included_by.get(todo.pop(), ()):
            if user not in wanted:
                wanted.add(user)
                todo.append(user)

entries = json.load(open(build + "/compile_commands.json"))
count = 0
build = os.path.realpath(build) + "/"
for e in entries:
    if "/Unity/unity_" in e["file"]:
        sources = re.findall(r'#include "([^"]+)"', open(e["file"]).read())
    elif e["file"].startswith(build):
        continue  # generated
    else:
        sources = [e["file"]]
    if wanted is not None:
        sources = [s for s in sources if os.path.realpath(s) in wanted]
    args = shlex.split(e["command"])
    # The batch's command with its compiler, output and input taken out; warnings stay warnings,
    # as the two compilers warn of different things.
    flags, skip = [cxx], False
    for a in args[1:]:
        if skip:
            skip = False
        elif a in ("-o", "-c"):
            skip = True
        elif a != "-Werror":
            flags.append(a)
    count += len(sources)
    for source in sources:
        cmd = "cd " + shlex.quote(e["directory"]) + " && " + shlex.join(
            flags + ["-fsyntax-only", source])
        sys.stdout.write(cmd + "\0")
print(f"{count} sources to parse.", file=sys.stderr)
EOF
echo "Every source parsed compiles on its own with $cxx."
