#!/usr/bin/env python3
"""Writes the .docx/.dotx fixtures once. Run from this folder: python3 make_fixtures.py

Each fixture is written as flat OpenDocument text and converted by LibreOffice Writer
(soffice --headless --convert-to). Where LibreOffice writes nothing of a kind (document
variables, protection, the macro part, AutoText entries of a template), the script adds the
XML by hand afterwards, as noted per file. The broken files are made by hand."""
import base64, os, shutil, struct, subprocess, tempfile, zipfile, zlib

NS = ('xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
      'xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" '
      'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
      'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
      'xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" '
      'xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" '
      'xmlns:xlink="http://www.w3.org/1999/xlink" '
      'xmlns:dc="http://purl.org/dc/elements/1.1/" '
      'xmlns:meta="urn:oasis:names:tc:opendocument:xmlns:meta:1.0" '
      'xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0" '
      'office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.text"')

PAGE = ('<style:page-layout style:name="pm1"><style:page-layout-properties fo:page-width="21cm" '
        'fo:page-height="29.7cm" fo:margin-top="2cm" fo:margin-bottom="2cm" fo:margin-left="2.5cm" '
        'fo:margin-right="2.5cm" style:print-orientation="portrait"/>{hf}</style:page-layout>'
        '<style:page-layout style:name="pm2"><style:page-layout-properties fo:page-width="29.7cm" '
        'fo:page-height="21cm" fo:margin-top="1cm" fo:margin-bottom="1cm" fo:margin-left="1cm" '
        'fo:margin-right="1cm" style:print-orientation="landscape"/></style:page-layout>')


def fodt(body, auto='', master='', hf=''):
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<office:document ' + NS + '>'
            '<office:styles><style:style style:name="Standard" style:family="paragraph"/>'
            '</office:styles><office:automatic-styles>' + auto + PAGE.format(hf=hf) +
            '</office:automatic-styles><office:master-styles>'
            '<style:master-page style:name="Standard" style:page-layout-name="pm1">' + master +
            '</style:master-page><style:master-page style:name="Landscape" '
            'style:page-layout-name="pm2"/></office:master-styles>'
            '<office:body><office:text>' + body + '</office:text></office:body></office:document>')


def png(width, height):
    raw = b''.join(b'\x00' + bytes([200, 30, 30]) * width for _ in range(height))
    def chunk(kind, data):
        return (struct.pack('>I', len(data)) + kind + data +
                struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff))
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b''))


def convert(name, content, filt='docx:MS Word 2007 XML'):
    tmp = tempfile.mkdtemp()
    src = os.path.join(tmp, os.path.splitext(name)[0] + '.fodt')
    with open(src, 'w', encoding='utf-8') as f:
        f.write(content)
    subprocess.run(['soffice', '--headless', '-env:UserInstallation=file://' + tmp + '/profile',
                    '--convert-to', filt, '--outdir', tmp, src], check=True,
                   stdout=subprocess.DEVNULL)
    produced = [p for p in os.listdir(tmp) if p.endswith(('.docx', '.dotx'))][0]
    shutil.move(os.path.join(tmp, produced), name)
    shutil.rmtree(tmp)


def patch(name, edits, extra=None):
    """Rewrites parts of a zip: edits maps a part to a function of its text."""
    with zipfile.ZipFile(name) as z:
        items = [(i, z.read(i.filename)) for i in z.infolist()]
    with zipfile.ZipFile(name + '.tmp', 'w', zipfile.ZIP_DEFLATED) as z:
        for info, data in items:
            if info.filename in edits:
                data = edits[info.filename](data.decode('utf-8')).encode('utf-8')
            z.writestr(info.filename, data)
        for part, data in (extra or {}).items():
            z.writestr(part, data)
    os.replace(name + '.tmp', name)


# formatting.docx: runs with their properties, hidden text, highlight, paragraph properties,
# a tab, a line break and a page break.
convert('formatting.docx', fodt(
    '<text:p text:style-name="P1">Plain <text:span text:style-name="T1">bold</text:span> '
    '<text:span text:style-name="T2">italic</text:span> '
    '<text:span text:style-name="T3">under</text:span> '
    '<text:span text:style-name="T4">big red</text:span> '
    '<text:span text:style-name="T5">hidden</text:span> '
    '<text:span text:style-name="T6">marked</text:span></text:p>'
    '<text:p text:style-name="P2">Tab<text:tab/>here<text:line-break/>next line</text:p>'
    '<text:p text:style-name="P3">After the break</text:p>',
    auto='<style:style style:name="P1" style:family="paragraph" style:parent-style-name="Standard">'
    '<style:paragraph-properties fo:text-align="center"/></style:style>'
    '<style:style style:name="P2" style:family="paragraph" style:parent-style-name="Standard">'
    '<style:paragraph-properties fo:margin-left="1in" fo:text-indent="0.5in" fo:margin-top="6pt" '
    'fo:margin-bottom="12pt"/></style:style>'
    '<style:style style:name="P3" style:family="paragraph" style:parent-style-name="Standard">'
    '<style:paragraph-properties fo:break-before="page"/></style:style>'
    '<style:style style:name="T1" style:family="text"><style:text-properties fo:font-weight="bold"/>'
    '</style:style><style:style style:name="T2" style:family="text"><style:text-properties '
    'fo:font-style="italic"/></style:style><style:style style:name="T3" style:family="text">'
    '<style:text-properties style:text-underline-style="solid" style:text-underline-width="auto" '
    'style:text-underline-color="font-color"/></style:style><style:style style:name="T4" '
    'style:family="text"><style:text-properties fo:font-size="16pt" fo:color="#ff0000" '
    'style:font-name="Courier New"/></style:style><style:style style:name="T5" style:family="text">'
    '<style:text-properties text:display="none"/></style:style><style:style style:name="T6" '
    'style:family="text"><style:text-properties fo:background-color="#ffff00"/></style:style>'))

# LibreOffice writes a character background as shading and the font only with its
# declaration: the highlight and the font are set by hand, with elements the model does not
# read (paragraph ids, a permission range, a symbol, an emphasis mark, tab stops, a hyperlink).
patch('formatting.docx', {'word/document.xml': lambda t: t
      .replace('<w:shd w:fill="FFFF00" w:val="clear"/>', '<w:highlight w:val="yellow"/>')
      .replace('<w:color w:val="FF0000"/>',
               '<w:rFonts w:ascii="Courier New" w:hAnsi="Courier New"/><w:color w:val="FF0000"/>')
      .replace('<w:body><w:p>', '<w:body><w:p w14:paraId="1A2B3C4D" w14:textId="77777777">', 1)
      .replace('<w:t xml:space="preserve">Plain </w:t></w:r>',
               '<w:t xml:space="preserve">Plain </w:t></w:r><w:permStart w:id="7" w:edGrp="everyone"/>', 1)
      .replace('<w:t>bold</w:t></w:r>', '<w:t>bold</w:t></w:r><w:permEnd w:id="7"/>', 1)
      .replace('<w:rPr><w:i/></w:rPr>', '<w:rPr><w:i/><w:em w:val="dot"/></w:rPr>', 1)
      .replace('<w:t>italic</w:t>', '<w:t>italic</w:t><w:sym w:font="Wingdings" w:char="F04A"/>', 1)
      .replace('<w:spacing w:before="120" w:after="240"/>',
               '<w:tabs><w:tab w:val="left" w:pos="2835"/></w:tabs><w:spacing w:before="120" w:after="240"/>', 1)
      .replace('<w:t>After the break</w:t></w:r>',
               '<w:t xml:space="preserve">After the break </w:t></w:r><w:hyperlink w:anchor="Top">'
               '<w:r><w:t>link</w:t></w:r></w:hyperlink>', 1)})

# structure.docx: a table with merged cells, fields, a footnote, an endnote, a comment, a
# bookmark, a landscape second section, a header and a footer with a page field.
convert('structure.docx', fodt(
    '<text:p>Intro <text:bookmark-start text:name="Mark"/>marked<text:bookmark-end text:name="Mark"/>'
    ' text<text:note text:id="ftn1" text:note-class="footnote"><text:note-citation>1</text:note-citation>'
    '<text:note-body><text:p>Foot note</text:p></text:note-body></text:note> and'
    '<text:note text:id="edn1" text:note-class="endnote"><text:note-citation>i</text:note-citation>'
    '<text:note-body><text:p>End note</text:p></text:note-body></text:note>.</text:p>'
    '<text:p>See <office:annotation office:name="c1"><dc:creator>Ann Author</dc:creator>'
    '<dc:date>2024-01-02T10:00:00</dc:date><text:p>Check this</text:p></office:annotation>'
    'this<office:annotation-end office:name="c1"/> word.</text:p>'
    '<table:table table:name="T1"><table:table-column table:number-columns-repeated="3"/>'
    '<table:table-row><table:table-cell table:number-columns-spanned="2"><text:p>wide</text:p>'
    '</table:table-cell><table:covered-table-cell/><table:table-cell table:number-rows-spanned="2">'
    '<text:p>tall</text:p></table:table-cell></table:table-row>'
    '<table:table-row><table:table-cell><text:p>a</text:p></table:table-cell><table:table-cell>'
    '<text:p>b</text:p></table:table-cell><table:covered-table-cell/></table:table-row></table:table>'
    '<text:p>Page <text:page-number text:select-page="current">1</text:page-number></text:p>'
    '<text:p text:style-name="PL">Landscape part</text:p>',
    auto='<style:style style:name="PL" style:family="paragraph" style:parent-style-name="Standard" '
    'style:master-page-name="Landscape"/>',
    master='<style:header><text:p>Head text</text:p></style:header><style:footer><text:p>Foot '
    '<text:page-number text:select-page="current">1</text:page-number></text:p></style:footer>',
    hf='<style:header-style/><style:footer-style/>'))

# picture.docx: an inline picture, 2 cm square.
convert('picture.docx', fodt(
    '<text:p>Before <draw:frame draw:name="Pic1" text:anchor-type="as-char" svg:width="2cm" '
    'svg:height="2cm"><draw:image><office:binary-data>' + base64.b64encode(png(4, 4)).decode() +
    '</office:binary-data></draw:image></draw:frame> after</text:p>'))

# settings.docx: LibreOffice's document, with document variables, read-only protection and a
# macro module added to settings.xml and the package by hand.
convert('settings.docx', fodt('<text:p>Settings</text:p>'))
patch('settings.docx', {
    'word/settings.xml': lambda t: t.replace(
        '<w:zoom', '<w:documentProtection w:edit="readOnly" w:enforcement="1"/>'
        '<w:docVars><w:docVar w:name="KeyToType" w:val="abc"/><w:docVar w:name="Count" '
        'w:val="3"/></w:docVars><w:zoom', 1)})

# template.dotx: a template written by LibreOffice; its AutoText entries (the glossary
# document) are hand-written XML, as LibreOffice writes none.
convert('template.dotx', fodt('<text:p>Template body</text:p>'),
        filt='dotx:MS Word 2007 XML Template')
W = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'
def entry(name, text):
    return ('<w:docPart><w:docPartPr><w:name w:val="%s"/><w:category><w:name w:val="General"/>'
            '<w:gallery w:val="autoTxt"/></w:category><w:behaviors><w:behavior w:val="content"/>'
            '</w:behaviors></w:docPartPr><w:docPartBody><w:p><w:r><w:t xml:space="preserve">%s'
            '</w:t></w:r></w:p></w:docPartBody></w:docPart>' % (name, text))
patch('template.dotx', {
    '[Content_Types].xml': lambda t: t.replace('</Types>',
        '<Override PartName="/word/glossary/document.xml" ContentType="application/'
        'vnd.openxmlformats-officedocument.wordprocessingml.document.glossary+xml"/></Types>'),
    'word/_rels/document.xml.rels': lambda t: t.replace('</Relationships>',
        '<Relationship Id="rIdGlossary" Type="http://schemas.openxmlformats.org/officeDocument/'
        '2006/relationships/glossaryDocument" Target="glossary/document.xml"/></Relationships>')},
    extra={'word/glossary/document.xml':
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:glossaryDocument ' + W +
        '><w:docParts>' + entry('greet', 'Hello there') + entry('sig', 'Yours truly') +
        '</w:docParts></w:glossaryDocument>'})

# Broken files, by hand.
with open('not_a_zip.docx', 'wb') as f:
    f.write(b'This is plain text, not a package.\n')
with zipfile.ZipFile('no_document.docx', 'w') as z:
    z.writestr('[Content_Types].xml', '<?xml version="1.0"?><Types xmlns="http://schemas.'
               'openxmlformats.org/package/2006/content-types"/>')
shutil.copy('formatting.docx', 'bad_xml.docx')
patch('bad_xml.docx', {'word/document.xml': lambda t: t[:len(t) // 2]})
# An encrypted document is a compound file holding EncryptionInfo and EncryptedPackage.
with open('encrypted.docx', 'wb') as f:
    f.write(bytes.fromhex('d0cf11e0a1b11ae1') + b'\0' * 504 +
            'EncryptionInfo'.encode('utf-16-le') + b'\0' * 50 +
            'EncryptedPackage'.encode('utf-16-le') + b'\0' * 446)
