#!/usr/bin/python3
"""Writes sections.docx: two sections, each with its own header, and one of each kind of
object a copy takes along. Run from this folder with the system's python3 (python3-docx):
/usr/bin/python3 make_sections_fixture.py

  Section 1 (portrait, header "Header of section one"):
  - "One a " with an inline picture (a 3 x 2 PNG) and " end";
  - "One b", the bookmark "Mark" around it;
  - "See Link here", "Link" a hyperlink to https://example.com/;
  - "Author: " and an AUTHOR field showing "Someone";
  - a 2 x 2 table whose first cell holds a 1 x 2 table.
  Section 2 (landscape, 1 inch margins, header "Header of section two" with a picture (a 2 x 2
  PNG), footer "Footer of section two"):
  - "Two a", "Two b".
"""
import io, struct, zlib

import docx
from docx.enum.section import WD_ORIENT
from docx.opc.constants import RELATIONSHIP_TYPE as RT
from docx.oxml import OxmlElement
from docx.oxml.ns import qn
from docx.shared import Inches


def png(width, height):
    raw = b''.join(b'\x00' + bytes([40, 40, 200]) * width for _ in range(height))
    def chunk(kind, data):
        return (struct.pack('>I', len(data)) + kind + data +
                struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff))
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b''))


def element(tag, **attrs):
    e = OxmlElement(tag)
    for k, v in attrs.items():
        e.set(qn(k), v)
    return e


def field_char(kind):
    r = OxmlElement('w:r')
    r.append(element('w:fldChar', **{'w:fldCharType': kind}))
    return r


d = docx.Document()
d.sections[0].header.paragraphs[0].text = 'Header of section one'

p = d.add_paragraph('One a ')
p.add_run().add_picture(io.BytesIO(png(3, 2)), width=Inches(1), height=Inches(0.5))
p.add_run(' end')

p = d.add_paragraph()
p._p.append(element('w:bookmarkStart', **{'w:id': '1', 'w:name': 'Mark'}))
p.add_run('One b')
p._p.append(element('w:bookmarkEnd', **{'w:id': '1'}))

p = d.add_paragraph('See ')
link = element('w:hyperlink', **{'r:id': p.part.relate_to('https://example.com/', RT.HYPERLINK,
                                                          is_external=True)})
r = OxmlElement('w:r')
t = OxmlElement('w:t')
t.text = 'Link'
r.append(t)
link.append(r)
p._p.append(link)
p.add_run(' here')

p = d.add_paragraph('Author: ')
p._p.append(field_char('begin'))
r = OxmlElement('w:r')
code = OxmlElement('w:instrText')
code.set('{http://www.w3.org/XML/1998/namespace}space', 'preserve')
code.text = ' AUTHOR '
r.append(code)
p._p.append(r)
p._p.append(field_char('separate'))
p.add_run('Someone')
p._p.append(field_char('end'))

outer = d.add_table(rows=2, cols=2)
for i, row in enumerate(outer.rows):
    for j, cell in enumerate(row.cells):
        cell.text = 'o%d%d' % (i, j)
inner = outer.cell(0, 0).add_table(rows=1, cols=2)
inner.cell(0, 0).text = 'i0'
inner.cell(0, 1).text = 'i1'

d.add_paragraph('Last of one')

two = d.add_section()
two.orientation = WD_ORIENT.LANDSCAPE
two.page_width, two.page_height = two.page_height, two.page_width
for side in ('top_margin', 'bottom_margin', 'left_margin', 'right_margin'):
    setattr(two, side, Inches(1))
two.header.is_linked_to_previous = False
two.header.paragraphs[0].text = 'Header of section two'
two.header.paragraphs[0].add_run().add_picture(io.BytesIO(png(2, 2)), width=Inches(0.25))
two.footer.is_linked_to_previous = False
two.footer.paragraphs[0].text = 'Footer of section two'
d.add_paragraph('Two a')
d.add_paragraph('Two b')
d.save('sections.docx')
