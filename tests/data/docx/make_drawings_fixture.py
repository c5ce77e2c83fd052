#!/usr/bin/python3
"""Writes drawings.docx: links and floating shapes. Run from this folder with the system's
python3 (python3-docx): /usr/bin/python3 make_drawings_fixture.py

python-docx writes the package, the link's and the picture's relationships and the plain
paragraphs; the links, the field and the shapes are put in by hand where a paragraph holds a
placeholder, as the usual word processors write them:
  - a link to an address over two runs, one of them bold;
  - a HYPERLINK field to a bookmark, in field characters;
  - a text box (a drawing with its vector fallback), a rectangle and an anchored picture;
  - WordArt in the older vector markup."""
import io, os, re, struct, zipfile, zlib

import docx


def png(width, height):
    raw = b''.join(b'\x00' + bytes([30, 30, 200]) * width for _ in range(height))
    def chunk(kind, data):
        return (struct.pack('>I', len(data)) + kind + data +
                struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff))
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b''))


EMU = 12700  # per point

d = docx.Document()
for text in ['LINK', 'FIELD', 'Marked text', 'BOX', 'SHAPE', 'PICTURE', 'ART', 'Tail']:
    d.add_paragraph(text)
link = d.part.relate_to('https://example.com/page', docx.opc.constants.RELATIONSHIP_TYPE.HYPERLINK,
                        is_external=True)
image, _ = d.part.get_or_add_image(io.BytesIO(png(8, 8)))


def anchor(shape_id, name, left, top, width, height, graphic):
    return (f'<w:r><w:drawing><wp:anchor distT="0" distB="0" distL="114300" distR="114300" '
            f'simplePos="0" relativeHeight="{shape_id}" behindDoc="0" locked="0" layoutInCell="1" '
            f'allowOverlap="1"><wp:simplePos x="0" y="0"/>'
            f'<wp:positionH relativeFrom="column"><wp:posOffset>{left * EMU}</wp:posOffset></wp:positionH>'
            f'<wp:positionV relativeFrom="paragraph"><wp:posOffset>{top * EMU}</wp:posOffset></wp:positionV>'
            f'<wp:extent cx="{width * EMU}" cy="{height * EMU}"/><wp:effectExtent l="0" t="0" r="0" b="0"/>'
            f'<wp:wrapSquare wrapText="bothSides"/><wp:docPr id="{shape_id}" name="{name}"/>'
            f'<wp:cNvGraphicFramePr/><a:graphic xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main">'
            f'{graphic}</a:graphic></wp:anchor></w:drawing></w:r>')


def shape(body):
    return ('<a:graphicData uri="http://schemas.microsoft.com/office/word/2010/wordprocessingShape">'
            '<wps:wsp><wps:cNvSpPr/><wps:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="1" cy="1"/></a:xfrm>'
            '<a:prstGeom prst="rect"><a:avLst/></a:prstGeom></wps:spPr>' + body + '</wps:wsp></a:graphicData>')


box_text = '<w:p><w:r><w:t>Inside the box</w:t></w:r></w:p>'
box = ('<w:r><mc:AlternateContent><mc:Choice Requires="wps">' +
       anchor(1, 'Text Box 1', 72, 36, 144, 36,
              shape('<wps:txbx><w:txbxContent>' + box_text + '</w:txbxContent></wps:txbx><wps:bodyPr/>'))[5:-6] +
       '</mc:Choice><mc:Fallback><w:pict><v:shape id="Text Box 1" o:spid="_x0000_s1026" type="#_x0000_t202" '
       'style="position:absolute;margin-left:72pt;margin-top:36pt;width:144pt;height:36pt;z-index:1">'
       '<v:textbox><w:txbxContent>' + box_text + '</w:txbxContent></v:textbox></v:shape></w:pict>'
       '</mc:Fallback></mc:AlternateContent></w:r>')
rect = anchor(2, 'Rectangle 2', 10, 20, 50, 40, shape('<wps:bodyPr/>'))
picture = anchor(3, 'Picture 3', 200, 0, 60, 60,
                 '<a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/picture">'
                 '<pic:pic xmlns:pic="http://schemas.openxmlformats.org/drawingml/2006/picture">'
                 '<pic:nvPicPr><pic:cNvPr id="0" name="dot.png"/><pic:cNvPicPr/></pic:nvPicPr>'
                 f'<pic:blipFill><a:blip r:embed="{image}"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill>'
                 '<pic:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="762000" cy="762000"/></a:xfrm>'
                 '<a:prstGeom prst="rect"><a:avLst/></a:prstGeom></pic:spPr></pic:pic></a:graphicData>')
art = ('<w:r><w:pict><v:shapetype id="_x0000_t136" coordsize="21600,21600" o:spt="136" '
       'path="m@7,l@8,m@5,21600l@6,21600e"><v:textpath on="t" fitshape="t"/></v:shapetype>'
       '<v:shape id="WordArt 4" o:spid="_x0000_s1027" type="#_x0000_t136" '
       'style="position:absolute;margin-left:1in;margin-top:10pt;width:2in;height:0.5in;z-index:2">'
       '<v:textpath style="font-family:&quot;Arial&quot;" string="Art"/></v:shape></w:pict></w:r>')

fills = {
    'LINK': ('<w:r><w:t xml:space="preserve">Intro </w:t></w:r>'
             f'<w:hyperlink r:id="{link}" w:history="1"><w:r><w:rPr><w:b/></w:rPr><w:t xml:space="preserve">first </w:t></w:r>'
             '<w:r><w:t>link</w:t></w:r></w:hyperlink><w:r><w:t xml:space="preserve"> after</w:t></w:r>'),
    'FIELD': ('<w:r><w:t xml:space="preserve">See </w:t></w:r><w:r><w:fldChar w:fldCharType="begin"/></w:r>'
              '<w:r><w:instrText xml:space="preserve"> HYPERLINK \\l "Mark" </w:instrText></w:r>'
              '<w:r><w:fldChar w:fldCharType="separate"/></w:r><w:r><w:t>there</w:t></w:r>'
              '<w:r><w:fldChar w:fldCharType="end"/></w:r><w:r><w:t>.</w:t></w:r>'),
    'Marked text': ('<w:bookmarkStart w:id="0" w:name="Mark"/><w:r><w:t>Marked text</w:t></w:r>'
                    '<w:bookmarkEnd w:id="0"/>'),
    'BOX': '<w:r><w:t>Box here</w:t></w:r>' + box,
    'SHAPE': '<w:r><w:t>Shape here</w:t></w:r>' + rect,
    'PICTURE': '<w:r><w:t>Picture here</w:t></w:r>' + picture,
    'ART': '<w:r><w:t>Art here</w:t></w:r>' + art,
}
d.save('drawings.docx')

with zipfile.ZipFile('drawings.docx') as z:
    items = [(i, z.read(i.filename)) for i in z.infolist()]
with zipfile.ZipFile('drawings.docx.tmp', 'w', zipfile.ZIP_DEFLATED) as z:
    for info, data in items:
        # The template's thumbnail and alternative styles say nothing here.
        if info.filename in ('docProps/thumbnail.jpeg', 'word/stylesWithEffects.xml'):
            continue
        if info.filename == 'word/document.xml':
            xml = data.decode('utf-8')
            for placeholder, runs in fills.items():
                old = f'<w:r><w:t>{placeholder}</w:t></w:r>'
                assert old in xml, placeholder
                xml = xml.replace(old, runs, 1)
            data = xml.encode('utf-8')
        if info.filename in ('[Content_Types].xml', '_rels/.rels', 'word/_rels/document.xml.rels'):
            data = re.sub(r'<(Override|Relationship) [^>]*(thumbnail|stylesWithEffects)[^>]*/>', '',
                          data.decode('utf-8')).encode('utf-8')
        z.writestr(info, data)
os.replace('drawings.docx.tmp', 'drawings.docx')
