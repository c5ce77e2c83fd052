#!/usr/bin/python3
"""Writes lists.docx once, with python-docx (Debian's python3-docx): lists whose paragraphs
take their numbering from the "List Number" and "List Bullet" styles, as that library makes
them. Run from this folder: /usr/bin/python3 make_lists_fixture.py"""
import docx

d = docx.Document()
d.add_paragraph('Fruit')
for t in ['apple', 'pear', 'plum']:
    d.add_paragraph(t, style='List Number')
d.add_paragraph('Tools')
for t in ['saw', 'drill']:
    d.add_paragraph(t, style='List Bullet')
d.add_paragraph('more', style='List Number')
d.save('lists.docx')
