#!/usr/bin/python3
"""Writes the documents whose pieces go between two Word windows. Run from this folder with
the system's python3 (python3-docx): /usr/bin/python3 make_pieces_fixtures.py

  - python_docx_default.docx: python-docx's default document (no headers or footers of its
    own) with a paragraph, a picture paragraph, a 2 x 2 table and a last paragraph;
  - libreoffice_no_headers.docx: picture.docx (LibreOffice's, no header parts) with a 2 x 2
    table added after its picture paragraph, as LibreOffice writes tables;
  - floating_pictures.docx: picture.docx with its picture anchored to the paragraph
    (wp:anchor, as LibreOffice anchors pictures) and a rectangle anchored to the next one;
  - content_controls.docx: python-docx's default document with a block content control
    around a paragraph and an inline one around a word.
"""
import io, os, struct, zipfile, zlib

import docx
from docx.shared import Inches


def png(width, height, rgb):
    raw = b''.join(b'\x00' + bytes(rgb) * width for _ in range(height))
    def chunk(kind, data):
        return (struct.pack('>I', len(data)) + kind + data +
                struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff))
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b''))


def patched(source, target, edit):
    with zipfile.ZipFile(source) as z:
        items = [(i, z.read(i.filename)) for i in z.infolist()]
    with zipfile.ZipFile(target, 'w', zipfile.ZIP_DEFLATED) as z:
        for info, data in items:
            if info.filename == 'word/document.xml':
                data = edit(data.decode('utf-8')).encode('utf-8')
            z.writestr(info, data)


d = docx.Document()
d.add_paragraph('First paragraph')
d.add_picture(io.BytesIO(png(4, 2, (10, 120, 200))), width=Inches(1))
t = d.add_table(rows=2, cols=2)
for r in range(2):
    for c in range(2):
        t.cell(r, c).text = 'C%d%d' % (r + 1, c + 1)
d.add_paragraph('Last paragraph')
d.save('python_docx_default.docx')

CELL = ('<w:tc><w:tcPr><w:tcW w:w="4536" w:type="dxa"/><w:tcBorders><w:top w:val="single" '
        'w:sz="2" w:space="0" w:color="000000"/></w:tcBorders></w:tcPr><w:p><w:pPr>'
        '<w:pStyle w:val="Normal"/><w:rPr></w:rPr></w:pPr><w:r><w:rPr></w:rPr><w:t>%s</w:t></w:r>'
        '</w:p></w:tc>')
TABLE = ('<w:tbl><w:tblPr><w:tblW w:w="9072" w:type="dxa"/><w:jc w:val="left"/><w:tblInd w:w="55" '
         'w:type="dxa"/><w:tblLayout w:type="fixed"/><w:tblCellMar><w:top w:w="55" w:type="dxa"/>'
         '<w:left w:w="54" w:type="dxa"/><w:bottom w:w="55" w:type="dxa"/><w:right w:w="55" '
         'w:type="dxa"/></w:tblCellMar></w:tblPr><w:tblGrid><w:gridCol w:w="4536"/>'
         '<w:gridCol w:w="4536"/></w:tblGrid>' +
         ''.join('<w:tr>' + CELL % ('L%d1' % r) + CELL % ('L%d2' % r) + '</w:tr>' for r in (1, 2)) +
         '</w:tbl><w:p><w:pPr><w:pStyle w:val="Normal"/><w:rPr></w:rPr></w:pPr><w:r><w:rPr></w:rPr>'
         '<w:t>Tail</w:t></w:r></w:p>')
patched('picture.docx', 'libreoffice_no_headers.docx',
        lambda x: x.replace('<w:sectPr>', TABLE + '<w:sectPr>', 1))


def floating(x):
    start = x.index('<wp:inline ')
    end = x.index('</wp:inline>') + len('</wp:inline>')
    inner = x[x.index('<wp:extent', start):x.index('</wp:inline>')]
    anchor = ('<wp:anchor behindDoc="0" distT="0" distB="0" distL="0" distR="0" simplePos="0" '
              'locked="0" layoutInCell="0" allowOverlap="1" relativeHeight="2"><wp:simplePos x="0" '
              'y="0"/><wp:positionH relativeFrom="column"><wp:posOffset>914400</wp:posOffset>'
              '</wp:positionH><wp:positionV relativeFrom="paragraph"><wp:posOffset>12700'
              '</wp:posOffset></wp:positionV>' +
              inner.replace('<wp:effectExtent l="0" t="0" r="0" b="0"/>',
                            '<wp:effectExtent l="0" t="0" r="0" b="0"/><wp:wrapSquare '
                            'wrapText="largest"/>') + '</wp:anchor>')
    rect = ('<w:r><w:rPr></w:rPr><mc:AlternateContent><mc:Choice Requires="wps"><w:drawing>'
            '<wp:anchor behindDoc="0" distT="0" distB="0" distL="0" distR="0" simplePos="0" '
            'locked="0" layoutInCell="0" allowOverlap="1" relativeHeight="3"><wp:simplePos x="0" '
            'y="0"/><wp:positionH relativeFrom="column"><wp:posOffset>2540000</wp:posOffset>'
            '</wp:positionH><wp:positionV relativeFrom="paragraph"><wp:posOffset>0</wp:posOffset>'
            '</wp:positionV><wp:extent cx="635000" cy="317500"/><wp:effectExtent l="0" t="0" r="0" '
            'b="0"/><wp:wrapNone/><wp:docPr id="2" name="Shape2"></wp:docPr><wp:cNvGraphicFramePr/>'
            '<a:graphic xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main">'
            '<a:graphicData uri="http://schemas.microsoft.com/office/word/2010/wordprocessingShape">'
            '<wps:wsp><wps:cNvSpPr/><wps:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="635000" '
            'cy="317500"/></a:xfrm><a:prstGeom prst="rect"><a:avLst/></a:prstGeom></wps:spPr>'
            '<wps:bodyPr/></wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing>'
            '</mc:Choice><mc:Fallback><w:pict><v:rect style="position:absolute;margin-left:200pt;'
            'margin-top:0pt;width:50pt;height:25pt"/></w:pict></mc:Fallback></mc:AlternateContent>'
            '</w:r>')
    x = x[:start] + anchor + x[end:]
    return x.replace('<w:sectPr>', '<w:p><w:pPr><w:pStyle w:val="Normal"/><w:rPr></w:rPr></w:pPr>'
                     '<w:r><w:rPr></w:rPr><w:t>Shaped</w:t></w:r>' + rect + '</w:p><w:p><w:pPr>'
                     '<w:pStyle w:val="Normal"/><w:rPr></w:rPr></w:pPr><w:r><w:rPr></w:rPr>'
                     '<w:t>Tail</w:t></w:r></w:p><w:sectPr>', 1)


patched('picture.docx', 'floating_pictures.docx', floating)

d = docx.Document()
d.add_paragraph('BLOCK')
d.add_paragraph('Inline INLINE here')
d.add_paragraph('Tail')
d.save('content_controls.docx.tmp')


def controls(x):
    block = '<w:p><w:r><w:t>BLOCK</w:t></w:r></w:p>'
    assert block in x
    x = x.replace(block, '<w:sdt><w:sdtPr><w:alias w:val="Block"/><w:tag w:val="block"/>'
                  '<w:id w:val="101"/></w:sdtPr><w:sdtContent><w:p><w:r><w:t>Block control'
                  '</w:t></w:r></w:p></w:sdtContent></w:sdt>', 1)
    inline = '<w:r><w:t>Inline INLINE here</w:t></w:r>'
    assert inline in x
    return x.replace(inline, '<w:r><w:t xml:space="preserve">Inline </w:t></w:r><w:sdt><w:sdtPr>'
                     '<w:alias w:val="Word"/><w:tag w:val="word"/><w:id w:val="102"/><w:text/>'
                     '</w:sdtPr><w:sdtContent><w:r><w:t>control</w:t></w:r></w:sdtContent></w:sdt>'
                     '<w:r><w:t xml:space="preserve"> here</w:t></w:r>', 1)


patched('content_controls.docx.tmp', 'content_controls.docx', controls)
os.remove('content_controls.docx.tmp')
