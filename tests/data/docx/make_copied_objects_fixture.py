#!/usr/bin/python3
"""Writes copied_objects.docx: what copies and pastes are tried on. Run from this folder with
the system's python3 (python3-docx): /usr/bin/python3 make_copied_objects_fixture.py

  - an inline picture (a 3 x 2 PNG, 1 x 0.5 inch) in the first paragraph, as python-docx
    writes it;
  - a 2 x 2 table with no style and no borders, columns of 2,000 twips;
  - a 2 x 2 table with double borders on every side, columns of 4,320 twips;
  - a 2 x 2 table of the style "Table Grid", columns of 1,440 twips;
  - a 1 x 1 table whose cell is 2,880 twips wide, for a table pasted in it.
"""
import io, struct, zlib

import docx
from docx.oxml import OxmlElement
from docx.oxml.ns import qn
from docx.shared import Inches, Twips


def png(width, height):
    raw = b''.join(b'\x00' + bytes([200, 40, 40]) * width for _ in range(height))
    def chunk(kind, data):
        return (struct.pack('>I', len(data)) + kind + data +
                struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff))
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b''))


def table(d, label, widths, style=None, double=False):
    d.add_paragraph(label)
    t = d.add_table(rows=len(widths) and 2, cols=len(widths))
    if style:
        t.style = d.styles[style]
    t.autofit = False
    for r, row in enumerate(t.rows):
        for c, cell in enumerate(row.cells):
            cell.width = Twips(widths[c])
            cell.text = '%s%d%d' % (label[0], r + 1, c + 1)
    for c, col in enumerate(t.columns):
        col.width = Twips(widths[c])
    if double:
        borders = OxmlElement('w:tblBorders')
        for side in ('top', 'left', 'bottom', 'right', 'insideH', 'insideV'):
            b = OxmlElement('w:' + side)
            b.set(qn('w:val'), 'double')
            b.set(qn('w:sz'), '4')
            b.set(qn('w:space'), '0')
            b.set(qn('w:color'), 'auto')
            borders.append(b)
        t._tbl.tblPr.append(borders)
    return t


d = docx.Document()
p = d.add_paragraph('Before ')
p.add_run().add_picture(io.BytesIO(png(3, 2)), width=Inches(1), height=Inches(0.5))
p.add_run(' after')
table(d, 'Plain', [2000, 2000])
table(d, 'Double', [4320, 4320], double=True)
table(d, 'Grid', [1440, 1440], style='Table Grid')
d.add_paragraph('Narrow')
narrow = d.add_table(rows=1, cols=1)
narrow.autofit = False
narrow.columns[0].width = Twips(2880)
narrow.rows[0].cells[0].width = Twips(2880)
d.add_paragraph('Tail')
d.save('copied_objects.docx')
