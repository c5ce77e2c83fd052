#!/usr/bin/env bash
# Opens, edits and saves documents of 3,000 and 30,000 paragraphs with tables, notes and
# comments with the stand-in's file format and with python-docx (Debian's python3-docx,
# installed here if missing), in this one process tree, rounds interleaved (the order of the
# two alternates, one round a process each side), and prints min and median over the rounds of
# the ratio of the times, and each side's peak memory. A save here syncs the file to the disk
# before it replaces the old one and python-docx's does not: the ratio is also given with the
# stand-in's edit saved without the sync. Not run in CI.
#
#   bench/docx/run.sh [paragraphs:tables ...]    (default: 3000:50 30000:500)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(3000:50 30000:500)
rounds="${ROUNDS:-5}"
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

# python-docx's round: open, one paragraph added at the start, save.
cat >"$work/python.py" <<'PY'
import sys, time, docx
src, dst, rounds = sys.argv[1], sys.argv[2], int(sys.argv[3])
best = None
for _ in range(rounds):
    start = time.perf_counter()
    d = docx.Document(src)
    d.paragraphs[0].insert_paragraph_before("Edited")
    d.save(dst)
    took = (time.perf_counter() - start) * 1000
    best = took if best is None or took < best else best
print("%.1f" % best)
PY

# "min median" of the numbers given.
stats() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END {
  m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.1f %.1f", v[1], m }'; }

# Peak resident memory in MiB of a command.
peak() {
  /usr/bin/time -f %M -o "$work/rss" "$@" >/dev/null
  awk '{ printf "%.1f", $1 / 1024 }' "$work/rss"
}

# Wall clock on a busy machine says little: the load is printed with the figures.
echo "Load average before the run: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores."
for size in "${sizes[@]}"; do
  paragraphs="${size%%:*}"
  tables="${size##*:}"
  "$py" "$work/make.py" "$work/big.docx" "$paragraphs" "$tables"
  plain_t=(); edit_t=(); unsynced_t=(); python_t=(); ratio=(); ratio_unsynced=()
  for round in $(seq "$rounds"); do
    ours() { read -r p e u < <("$bench" "$work/big.docx" "$work/ours.docx" 1); }
    theirs() { y=$("$py" "$work/python.py" "$work/big.docx" "$work/python.docx" 1); }
    if ((round % 2)); then ours; theirs; else theirs; ours; fi
    plain_t+=("$p"); edit_t+=("$e"); unsynced_t+=("$u"); python_t+=("$y")
    ratio+=("$(awk -v a="$y" -v b="$e" 'BEGIN { print a / b }')")
    ratio_unsynced+=("$(awk -v a="$y" -v b="$u" 'BEGIN { print a / b }')")
  done
  ours_mb=$(peak "$bench" "$work/big.docx" "$work/ours.docx" 1 edit)
  python_mb=$(peak "$py" "$work/python.py" "$work/big.docx" "$work/python.docx" 1)
  bytes=$(stat -c %s "$work/big.docx")
  echo "Document: $paragraphs paragraphs, $tables tables, a footnote every 7th paragraph ($bytes bytes); $rounds rounds interleaved."
  printf '  %-36s %s ms (min, median)\n' "stand-in open + save (unchanged)" "$(stats "${plain_t[@]}")" \
    "stand-in open + edit + save" "$(stats "${edit_t[@]}")" \
    "  the same without the disk sync" "$(stats "${unsynced_t[@]}")" \
    "python-docx open + edit + save" "$(stats "${python_t[@]}")"
  printf '  %-36s %9s MiB\n' "stand-in peak memory" "$ours_mb" "python-docx peak memory" "$python_mb"
  echo "  python-docx time / stand-in time, min and median of the rounds (aim: at least 10x):"
  echo "    with an edit: $(stats "${ratio[@]}"); without the stand-in's sync: $(stats "${ratio_unsynced[@]}")"
done
