#!/usr/bin/env bash
# Checks that each source compiles on its own, and with clang++ as well as g++: a unity batch
# lets a file lean on what the files before it include. Each source is only parsed
# (-fsyntax-only), by clang++ (CXX overrides), with its batch's flags, from the build folders
# given (default ./build; configured, each with its compile_commands.json). A source several
# builds compile is parsed with the flags of the first that does; sources a build makes are left
# out.
#
#   check_compile_alone.sh [--base FILE] [BUILD...]
#
# FILE names a commit whose sources all passed this check (any commit that landed through CI),
# and on its second line the fingerprint of what they passed with: the compiler, the flags and
# the headers outside the checkout that they reach (the script prints the current one). Then only
# the sources that may parse otherwise than there are parsed: those that reach a file changed
# since (committed or not) through their includes, resolved against their own include folders.
# Everything is parsed when the commit is not in the history, when a build file changed since,
# or when a part of the fingerprint differs, and the script says which in one line.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cxx="${CXX:-clang++}"

base_file=""
if [ "${1:-}" = --base ]; then
  base_file="$2"
  shift 2
fi
builds=("$@")
[ "${#builds[@]}" -gt 0 ] || builds=("$root/build")

since=""
recorded=""
changed=""
if [ -n "$base_file" ]; then
  since="$(sed -n 1p "$base_file")"
  recorded="$(sed -n 2p "$base_file")"
  if git -C "$root" cat-file -e "$since^{commit}" 2>/dev/null; then
    # Both sides of a rename: a header gone can change what a name resolves to.
    changed=$( (git -C "$root" diff --no-renames --name-only "$since" &&
      git -C "$root" ls-files --others --exclude-standard) | sort -u)
  else
    echo "The base ${since:0:12} is not in the history: parsing every source."
    since=""
  fi
fi

python3 - "$cxx" "$root" "$since" "$recorded" "$changed" "${builds[@]}" <<'EOF' | xargs -0 -r -P "$(nproc)" -n 1 bash -c 'out=$(eval "$0" 2>&1) || { printf "%s\n" "$out"; exit 1; }'
import hashlib, json, os, re, shlex, subprocess, sys

cxx, root, since, recorded, changed = sys.argv[1:6]
builds = [os.path.realpath(b) + "/" for b in sys.argv[6:]]
root = os.path.realpath(root) + "/"
changed = {root + p for p in changed.split("\n") if p}


def say(text):
    print(text, file=sys.stderr)


def build_file(path):
    # What makes or edits the flags: a change re-parses everything.
    rel = path[len(root):]
    return (os.path.basename(rel) == "CMakeLists.txt" or rel.endswith(".cmake") or
            rel.startswith("cmake/") or
            rel in ("scripts/build.sh", "scripts/test.sh", "scripts/setup.sh",
                    "scripts/check_compile_alone.sh"))


# Each source once, with the flags of the first build that compiles it.
units = {}  # source -> (folder, flags, build)
for build in builds:
    for e in json.load(open(build + "compile_commands.json")):
        if "/Unity/unity_" in e["file"]:
            sources = re.findall(r'#include "([^"]+)"', open(e["file"]).read())
        elif os.path.realpath(e["file"]).startswith(build):
            continue  # generated
        else:
            sources = [e["file"]]
        args = shlex.split(e["command"])
        # The batch's command without its compiler, output and input; warnings stay warnings,
        # as the two compilers warn of different things.
        flags, skip = [], False
        for a in args[1:]:
            if skip:
                skip = False
            elif a in ("-o", "-c"):
                skip = True
            elif a != "-Werror":
                flags.append(a)
        for s in sources:
            units.setdefault(os.path.realpath(s), (e["directory"], flags, build))


def search_path(folder, flags):
    """The folders of #include "..." (after the includer's own) and of #include <...>."""
    quote, angle, i = [], [], 0
    while i < len(flags):
        a = flags[i]
        for opt, lists in (("-iquote", (quote,)), ("-isystem", (quote, angle)),
                           ("-idirafter", (quote, angle)), ("-I", (quote, angle))):
            if a.startswith(opt):
                d = a[len(opt):] or (flags[i + 1] if i + 1 < len(flags) else "")
                if not a[len(opt):]:
                    i += 1
                d = os.path.realpath(os.path.join(folder, d))
                for lst in lists:
                    lst.append(d)
                break
        i += 1
    return tuple(quote), tuple(angle)


# What decides a parse, in three parts, each hashed so that any clone on any machine of the same
# image gives the same: the compiler's version; the set of flag lists, with the checkout's and the
# builds' paths taken out; and every header outside the checkout that some source may reach
# (names resolved as below, in every folder of the source's search path and the compiler's own,
# `#if` ignored), by path and content. Packages installed beside them that no source reaches
# play no part.
include = re.compile(r'^\s*#\s*include(?:_next)?\s*([<"])([^">]+)[">]', re.M)
includes_of = {}


def includes(path):
    if path not in includes_of:
        try:
            includes_of[path] = include.findall(open(path, errors="replace").read())
        except OSError:
            includes_of[path] = []
    return includes_of[path]


def own_folders():
    probe = subprocess.run([cxx, "-x", "c++", "-E", "-v", "/dev/null"], capture_output=True,
                           text=True).stderr
    return tuple(os.path.realpath(l.strip()) for l in
                 probe.split("search starts here:")[-1].split("End of search list.")[0]
                 .splitlines() if l.strip().startswith("/"))


def fingerprint():
    compiler = subprocess.run([cxx, "--version"], capture_output=True, text=True).stdout
    lists = set()
    by_path = {}  # search path -> its sources
    for source, (folder, flags, build) in units.items():
        lists.add(" ".join(flags).replace(build, "<build>/").replace(root, "<root>/"))
        by_path.setdefault(search_path(folder, flags), []).append(source)
    system = own_folders()
    outside = set()
    for (quote, angle), sources in by_path.items():
        angle = angle + system
        seen, todo = set(sources), list(sources)
        while todo:
            path = todo.pop()
            for kind, name in includes(path):
                folders = ((os.path.dirname(path),) + quote + system) if kind == '"' else angle
                for d in folders:
                    target = os.path.normpath(os.path.join(d, name))
                    if target in seen or target.startswith(tuple(builds)):
                        continue
                    if os.path.isfile(target):
                        seen.add(target)
                        todo.append(target)
                        if not target.startswith(root):
                            outside.add(target)
    headers = hashlib.sha256()
    for path in sorted(outside):
        headers.update(path.encode() + b"\0" + open(path, "rb").read() + b"\0")
    parts = (("compiler", compiler), ("flags", "\n".join(sorted(lists))), ("headers", None))
    return " ".join(f"{name}:" + (hashlib.sha256(text.encode()).hexdigest() if text is not None
                                  else headers.hexdigest())[:8] for name, text in parts), outside


now, outside = fingerprint()
say(f"What decides a parse: {now} ({len(outside)} headers outside the checkout)")


wanted = None  # every source
if since:
    moved = sorted(p[len(root):] for p in changed if build_file(p))
    if moved:
        say("Build files changed since the base (" + ", ".join(moved[:3]) +
            (", .." if len(moved) > 3 else "") + "): parsing every source.")
    elif now != recorded:
        old = dict(p.split(":", 1) for p in recorded.split() if ":" in p)
        differ = [p.split(":")[0] for p in now.split() if old.get(p.split(":")[0]) != p.split(":")[1]]
        say("The " + " and ".join(differ) + " differ from the base's (" + recorded + "): parsing "
            "every source.")
    else:
        say(f"Parsing the sources that may have changed since {since[:12]}.")
        wanted = set()

if wanted is not None:
    # A source may parse otherwise when some file its includes could resolve to changed: every
    # folder a name is looked up in counts, whether or not the file is there, so that a header
    # added, removed or shadowing another is seen as the compiler would see it. Only files of
    # the checkout are followed; the rest is the toolchain's.
    for source, (folder, flags, build) in units.items():
        quote, angle = search_path(folder, flags)
        seen, todo, hit = {source}, [source], source in changed
        while todo and not hit:
            path = todo.pop()
            for kind, name in includes(path):
                folders = ((os.path.dirname(path),) + quote) if kind == '"' else angle
                for d in folders:
                    target = os.path.normpath(os.path.join(d, name))
                    if not target.startswith(root) or target.startswith(tuple(builds)):
                        continue
                    if target in changed:
                        hit = True
                    if target not in seen and os.path.isfile(target):
                        seen.add(target)
                        todo.append(target)
        if hit:
            wanted.add(source)

count = 0
for source, (folder, flags, build) in sorted(units.items()):
    if wanted is not None and source not in wanted:
        continue
    count += 1
    cmd = "cd " + shlex.quote(folder) + " && " + shlex.join([cxx] + flags +
                                                           ["-fsyntax-only", source])
    sys.stdout.write(cmd + "\0")
say(f"{count} of {len(units)} sources to parse.")
EOF
echo "Every source parsed compiles on its own with $cxx."
