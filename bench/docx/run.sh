#!/usr/bin/env bash
# Opens, edits and saves documents of 3,000 and 30,000 paragraphs with tables, notes and
# comments with the stand-in's file format and with python-docx (Debian's python3-docx,
# installed here if missing), each side in its own process on the same two cores (taskset),
# rounds interleaved with the order alternating. Each process does one cold round (fresh heap,
# no threads started yet) and then warm ones: cold races cold and warm races warm. Neither side
# syncs in the race (python-docx's save does not); the stand-in's own save, which syncs the file
# before it replaces the old one, is timed beside it. Prints wall and CPU time (min, median),
# the ratio stand-in / python-docx (min, median; aim: at most 0.1), the load, and each side's
# peak memory. Not run in CI.
#
#   bench/docx/run.sh [paragraphs:tables ...]    (default: 3000:50 30000:500)
#   ROUNDS=3 CORES=2,3 bench/docx/run.sh
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(3000:50 30000:500)
rounds="${ROUNDS:-3}"
cores="${CORES:-2,3}"
# Rounds within one process: the first is cold, the best of the rest the warm figure.
inner=3
py=/usr/bin/python3

if ! "$py" -c "import docx" 2>/dev/null; then
  sudo_cmd=""
  [ "$(id -u)" = 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get install -y python3-docx >/dev/null 2>&1 ||
    { $sudo_cmd apt-get update >/dev/null && $sudo_cmd apt-get install -y python3-docx >/dev/null; }
fi

dir="$(bash "$root/scripts/build.sh" --target docx_bench | tail -n 1)"
bench="$dir/bench/docx/docx_bench"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The document: paragraphs of mixed runs, a footnote every seventh, a comment every 70th, a
# section every 350th, and the tables (5 x 4) spread evenly between them.
cat >"$work/make.py" <<'PY'
import random, sys, zipfile
out, paragraphs, tables = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
rnd = random.Random(2026)
words = ("alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu nu xi omicron pi "
         "rho sigma tau upsilon phi chi psi omega").split()
W = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"'
def text(n):
    return " ".join(rnd.choice(words) for _ in range(n))
def run(t, props=""):
    return '<w:r>%s<w:t xml:space="preserve">%s</w:t></w:r>' % (props and "<w:rPr>%s</w:rPr>" % props, t)
sect = '<w:sectPr><w:pgSz w:w="12240" w:h="15840"/><w:pgMar w:top="1440" w:right="1800" w:bottom="1440" w:left="1800" w:header="720" w:footer="720" w:gutter="0"/></w:sectPr>'
body, notes, comments = [], [], []
note = 1
every = max(1, paragraphs // max(tables, 1))
made = 0
for p in range(paragraphs):
    runs = run(text(20) + " ") + run(text(3), "<w:b/>") + run(" " + text(25) + " ") + run(text(4), "<w:i/>") + run(" " + text(10))
    if p % 7 == 3:
        runs += '<w:r><w:rPr><w:vertAlign w:val="superscript"/></w:rPr><w:footnoteReference w:id="%d"/></w:r>' % note
        notes.append('<w:footnote w:id="%d"><w:p><w:r><w:footnoteRef/></w:r>%s</w:p></w:footnote>' % (note, run(" " + text(12))))
        note += 1
    if p % 70 == 5:
        c = len(comments)
        runs = '<w:commentRangeStart w:id="%d"/>%s<w:commentRangeEnd w:id="%d"/><w:r><w:commentReference w:id="%d"/></w:r>' % (c, runs, c, c)
        comments.append('<w:comment w:id="%d" w:author="Bench" w:initials="B"><w:p>%s</w:p></w:comment>' % (c, run(text(8))))
    ppr = "<w:pPr><w:jc w:val=\"both\"/></w:pPr>" if p % 2 else ""
    if p % 350 == 349 and p != paragraphs - 1:
        ppr = "<w:pPr>%s</w:pPr>" % sect
    body.append("<w:p>%s%s</w:p>" % (ppr, runs))
    if made < tables and p % every == every - 1:
        made += 1
        rows = "".join("<w:tr>%s</w:tr>" % "".join("<w:tc><w:tcPr><w:tcW w:w=\"2000\" w:type=\"dxa\"/></w:tcPr><w:p>%s</w:p></w:tc>" % run(text(3)) for _ in range(4)) for _ in range(5))
        body.append('<w:tbl><w:tblPr><w:tblW w:w="0" w:type="auto"/></w:tblPr><w:tblGrid>%s</w:tblGrid>%s</w:tbl>' % ('<w:gridCol w:w="2000"/>' * 4, rows))
        body.append("<w:p/>")
doc = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:document %s><w:body>%s%s</w:body></w:document>' % (W, "".join(body), sect)
T = "application/vnd.openxmlformats-officedocument.wordprocessingml."
R = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("[Content_Types].xml", '<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/word/document.xml" ContentType="%sdocument.main+xml"/><Override PartName="/word/footnotes.xml" ContentType="%sfootnotes+xml"/><Override PartName="/word/comments.xml" ContentType="%scomments+xml"/></Types>' % (T, T, T))
    z.writestr("_rels/.rels", '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="%sofficeDocument" Target="word/document.xml"/></Relationships>' % R)
    z.writestr("word/_rels/document.xml.rels", '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="%sfootnotes" Target="footnotes.xml"/><Relationship Id="rId2" Type="%scomments" Target="comments.xml"/></Relationships>' % (R, R))
    z.writestr("word/document.xml", doc)
    z.writestr("word/footnotes.xml", '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:footnotes %s>%s</w:footnotes>' % (W, "".join(notes)))
    z.writestr("word/comments.xml", '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:comments %s>%s</w:comments>' % (W, "".join(comments)))
PY

# python-docx's rounds: open, one paragraph added at the start, save; "wall_ms cpu_ms" each.
cat >"$work/python.py" <<'PY'
import sys, time, docx
src, dst, rounds = sys.argv[1], sys.argv[2], int(sys.argv[3])
for _ in range(rounds):
    start, cpu = time.perf_counter(), time.process_time()
    d = docx.Document(src)
    d.paragraphs[0].insert_paragraph_before("Edited")
    d.save(dst)
    print("%.1f %.1f" % ((time.perf_counter() - start) * 1000, (time.process_time() - cpu) * 1000))
PY

# "min median" of the numbers given.
stats() { printf '%s\n' "$@" | sort -g | awk -v f="${FORMAT:-%.1f}" '{ v[NR] = $1 } END {
  m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf f " " f, v[1], m }'; }

# Peak resident memory in MiB of a command.
peak() {
  /usr/bin/time -f %M -o "$work/rss" "$@" >/dev/null
  awk '{ printf "%.1f", $1 / 1024 }' "$work/rss"
}

pin=(taskset -c "$cores")

race() { # name command... : appends "$name"_cold/_warm wall and cpu figures
  local name=$1; shift
  local out cold warm
  out="$("${pin[@]}" "$@")"
  cold="$(printf '%s\n' "$out" | head -n 1)"
  warm="$(printf '%s\n' "$out" | tail -n +2 | sort -g | head -n 1)"
  eval "${name}_cw+=(${cold% *}); ${name}_cc+=(${cold#* }); ${name}_ww+=(${warm% *}); ${name}_wc+=(${warm#* })"
}
ratios() { # a b : a[i] / b[i]
  local -n a=$1 b=$2
  for i in "${!a[@]}"; do awk -v x="${a[$i]}" -v y="${b[$i]}" 'BEGIN { print x / y }'; done
}
ratio() { FORMAT=%.2f stats $(ratios "$@"); }

echo "Load average before the run: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores; both sides on cores $cores."
for size in "${sizes[@]}"; do
  paragraphs="${size%%:*}"
  tables="${size##*:}"
  "$py" "$work/make.py" "$work/big.docx" "$paragraphs" "$tables"
  for s in ours synced theirs; do for f in cw cc ww wc; do eval "${s}_$f=()"; done; done
  for round in $(seq "$rounds"); do
    a=(ours "$bench" "$work/big.docx" "$work/ours.docx" "$inner" nosync)
    b=(theirs "$py" "$work/python.py" "$work/big.docx" "$work/python.docx" "$inner")
    c=(synced "$bench" "$work/big.docx" "$work/synced.docx" "$inner")
    if ((round % 2)); then race "${a[@]}"; race "${b[@]}"; race "${c[@]}"
    else race "${c[@]}"; race "${b[@]}"; race "${a[@]}"; fi
  done
  load="$(cut -d' ' -f1-3 /proc/loadavg)"
  ours_mb=$(peak "${pin[@]}" "$bench" "$work/big.docx" "$work/ours.docx" 1 nosync)
  python_mb=$(peak "${pin[@]}" "$py" "$work/python.py" "$work/big.docx" "$work/python.docx" 1)
  bytes=$(stat -c %s "$work/big.docx")
  echo "Document: $paragraphs paragraphs, $tables tables, a footnote every 7th paragraph ($bytes bytes); $rounds rounds interleaved, load $load."
  printf '  %-30s %15s %15s\n' "open + edit + save, ms" "cold wall" "cold CPU" \
    "" "warm wall" "warm CPU"
  for s in ours:"stand-in" synced:"stand-in, its save syncing" theirs:"python-docx"; do
    n="${s%%:*}"
    eval "cw=(\"\${${n}_cw[@]}\"); cc=(\"\${${n}_cc[@]}\"); ww=(\"\${${n}_ww[@]}\"); wc=(\"\${${n}_wc[@]}\")"
    printf '  %-30s %15s %15s\n' "${s#*:}" "$(stats "${cw[@]}")" "$(stats "${cc[@]}")" \
      "" "$(stats "${ww[@]}")" "$(stats "${wc[@]}")"
  done
  printf '  %-30s %9s MiB\n' "stand-in peak memory" "$ours_mb" "python-docx peak memory" "$python_mb"
  echo "  stand-in / python-docx, neither syncing, min and median of the rounds (aim: at most 0.1):"
  echo "    cold: wall $(ratio ours_cw theirs_cw), CPU $(ratio ours_cc theirs_cc)"
  echo "    warm: wall $(ratio ours_ww theirs_ww), CPU $(ratio ours_wc theirs_wc)"
  echo "    cold with the stand-in's syncing save: wall $(ratio synced_cw theirs_cw)"
done
