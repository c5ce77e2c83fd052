// A long story is read and written in pieces on several threads: the pieces joined must be
// what one parser or one writer gives, whatever stands open across a cut.
#include <gtest/gtest.h>

#include <string>

#include "docx_test_util.h"
#include "platform/word/document/notes.h"
#include "platform/word/document/range.h"
#include "platform/word/docx/story_writer.h"
#include "platform/word/docx/xml_in.h"
#include "platform/word/docx/zip_package.h"

namespace word::docx::testing {
namespace {

// Some 300,000 characters: tables with paragraphs in their cells, content controls, links,
// bookmarks, a field whose result runs over many paragraphs and fields whose code goes on in
// the next paragraph, elements the model keeps, and section breaks, spread so that every kind
// stands open across some cut. A stray field end (one with no field open) at strayEnd.
std::string longDocument(int strayEnd = -1) {
  std::string body;
  for (int p = 0; p < 3500; ++p) {
    std::string n = std::to_string(p);
    if (p % 300 == 0)
      body += "<w:sdt><w:sdtPr><w:alias w:val=\"c" + n + "\"/></w:sdtPr><w:sdtContent>";
    if (p % 40 == 20 && (p < 100 || p > 1500)) {
      body +=
          "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/></w:tblPr><w:tblGrid>"
          "<w:gridCol w:w=\"3000\"/><w:gridCol w:w=\"3000\"/></w:tblGrid>";
      for (int r = 0; r < 2; ++r) {
        body += "<w:tr>";
        for (int c = 0; c < 2; ++c) {
          body += "<w:tc><w:p><w:r><w:t>cell " + n +
                  "</w:t></w:r></w:p><w:p><w:r><w:t>"
                  "second paragraph of the cell, long enough to matter</w:t></w:r></w:p></w:tc>";
        }
        body += "</w:tr>";
      }
      body += "</w:tbl>";
    }
    if (p % 17 == 5 || (p > 100 && p < 1500)) body += "<w:proofErr w:type=\"gramEnd\"/>";
    body += "<w:p w:rsidR=\"00A1B2C3\">";
    if (p > 0) {
      body +=
          "<w:r><w:instrText>y\" </w:instrText></w:r><w:r><w:fldChar "
          "w:fldCharType=\"separate\"/></w:r><w:r><w:t>quoted</w:t></w:r><w:r><w:fldChar "
          "w:fldCharType=\"end\"/></w:r>";
    }
    if (p % 500 == 499) {
      body +=
          "<w:pPr><w:sectPr><w:pgSz w:w=\"12240\" w:h=\"15840\"/><w:pgMar w:top=\"1440\" "
          "w:right=\"1800\" w:bottom=\"1440\" w:left=\"1800\" w:header=\"720\" "
          "w:footer=\"720\" w:gutter=\"0\"/></w:sectPr></w:pPr>";
    } else if (p % 2) {
      body += "<w:pPr><w:jc w:val=\"center\"/></w:pPr>";
    }
    if (p % 250 == 10) body += "<w:bookmarkStart w:id=\"" + n + "\" w:name=\"mark" + n + "\"/>";
    if (p == 50) body += "<w:bookmarkStart w:id=\"long\" w:name=\"long\"/>";
    if (p == 3400) body += "<w:bookmarkEnd w:id=\"long\"/>";
    if (p % 250 == 200) {
      body += "<w:bookmarkEnd w:id=\"" + std::to_string(p - 190) + "\"/>";
    }
    if (p == 100) {
      body +=
          "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText "
          "xml:space=\"preserve\"> TOC \\o </w:instrText></w:r><w:r><w:fldChar "
          "w:fldCharType=\"separate\"/></w:r>";
    }
    body += "<w:r><w:t xml:space=\"preserve\">Paragraph " + n +
            " has some words in it &amp; a few more </w:t></w:r>";
    if (p % 7 == 1) body += "<w:proofErr w:type=\"spellStart\"/>";
    body += "<w:r><w:rPr><w:b/></w:rPr><w:t>bold</w:t><w:tab/><w:t>after a tab</w:t></w:r>";
    // Formats each met first in a piece of their own.
    body += "<w:r><w:rPr><w:sz w:val=\"" + std::to_string(20 + (p * 7 % 3500) / 100) +
            "\"/></w:rPr><w:t>sized</w:t></w:r>";
    if (p % 11 == 3) {
      body += "<w:hyperlink w:anchor=\"mark10\"><w:r><w:t>a link in " + n +
              "</w:t></w:r></w:hyperlink>";
    }
    if (p % 97 == 0) {
      body +=
          "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText> PAGE "
          "</w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>1"
          "</w:t></w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r>";
    }
    if (p == 3000 || p == strayEnd) body += "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>";
    if (p < 3499) {
      body +=
          "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText "
          "xml:space=\"preserve\"> QUOTE \"x</w:instrText></w:r>";
    }
    body += "</w:p>";
    if (p % 300 == 150) body += "</w:sdtContent></w:sdt>";
  }
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
         "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
         "<w:body>" +
         body + "<w:sectPr/></w:body></w:document>";
}

std::shared_ptr<Document> openLong() {
  ZipPackage z = minimalPackage(longDocument());
  auto doc = readPackage(z.write().value(), u"long.docx");
  EXPECT_TRUE(doc.ok()) << doc.status().detail;
  return doc.ok() ? std::move(doc).value() : Document::create();
}

// The main story as one writer writes it, and as the pieces do.
std::pair<std::string, std::string> bothWays(Document& doc) {
  auto origin = std::dynamic_pointer_cast<Origin>(doc.fileOrigin());
  FileIds ids = assignIds(doc, *origin);
  std::string one, pieces;
  StoryWriter(doc, *origin, ids, StoryType::mainText, nullptr)
      .blocks(one, 0, doc.mainStory().length());
  StoryWriter(doc, *origin, ids, StoryType::mainText, nullptr).wholeStory(pieces);
  return {one, pieces};
}

TEST(DocxStoryPieces, PiecesJoinIntoWhatOneWriterWrites) {
  auto doc = openLong();
  ASSERT_GT(doc->mainStory().length(), 200000);
  auto [one, pieces] = bothWays(*doc);
  EXPECT_GT(one.size(), 300000u);
  EXPECT_TRUE(one == pieces);  // not printed: a quarter of a megabyte each

  // Edits move the cuts and split what was kept. Paragraphs joined around the first cut hold
  // the elements kept between them inside.
  std::u16string text = doc->mainStory().substr(0, 70000);
  for (std::int64_t pos = 69999; pos > 60000; --pos) {
    if (text[static_cast<std::size_t>(pos)] == u'\r') doc->range(pos, pos + 1).delete_();
  }
  std::tie(one, pieces) = bothWays(*doc);
  EXPECT_TRUE(one == pieces);
  doc->range(0, 0).insertBefore(u"Edited first. ");
  std::int64_t mid = doc->mainStory().length() / 2;
  doc->range(mid, mid + 5000).delete_();
  std::tie(one, pieces) = bothWays(*doc);
  EXPECT_TRUE(one == pieces);
  // And the saved file reads back whole.
  auto again = reopen(*doc);
  EXPECT_EQ(again->mainStory().length(), doc->mainStory().length());
}

void expectSameRuns(const RunList& a, const RunList& b) {
  auto x = a.slice(0, a.size()), y = b.slice(0, b.size());
  ASSERT_EQ(x.size(), y.size());
  for (std::size_t i = 0; i < x.size(); ++i) {
    ASSERT_EQ(x[i].length, y[i].length) << i;
    ASSERT_EQ(x[i].id, y[i].id) << i;
  }
}

// The model read from the pieces on several threads is the one a single reader makes of the
// whole part (which a document type before the root asks for), down to the order of format ids.
// The notes and comments are written while the main story's pieces are, in the same save.
TEST(DocxStoryPieces, NotesAndCommentsSavedWithTheLongStory) {
  auto doc = openLong();
  for (int k = 0; k < 20; ++k) {
    std::int64_t at = doc->mainStory().length() * k / 21 + 3;
    doc->footnotes().add(doc->range(at, at), u"note " + base::fromUtf8(std::to_string(k)));
    doc->comments().add(doc->range(at + 5, at + 9),
                        u"comment " + base::fromUtf8(std::to_string(k)));
  }
  auto same = [](Document& a, Document& b) {
    for (StoryType t : {StoryType::mainText, StoryType::footnotes, StoryType::comments}) {
      EXPECT_TRUE(storyText(a, t) == storyText(b, t)) << static_cast<int>(t);
    }
  };
  auto again = reopen(*doc);
  same(*doc, *again);
  // Both parts written again from the model in one save.
  again->range(0, 0).insertBefore(u"Edited. ");
  again->footnotes().item(3).range().insertAfter(u" more");
  auto third = reopen(*again);
  same(*again, *third);
  EXPECT_NE(storyText(*third, StoryType::footnotes).find(u"note 2 more"), std::u16string::npos);
}

std::string tableHeavyDocument(std::string_view bodyAttributes, std::string_view late);

TEST(DocxStoryPieces, PiecesReadAsOneReaderReads) {
  // With fields and bookmarks across the cuts, a stray field end, and nested tables whose cuts
  // make pieces that are parsed again joined.
  const std::string documents[] = {longDocument(), longDocument(3200), tableHeavyDocument("", "")};
  for (const std::string& bytes : documents) {
    SCOPED_TRACE(bytes.size());
    // A part in UTF-16 is parsed whole.
    std::string whole = "\xFF\xFE";
    for (char16_t unit : base::fromUtf8(bytes)) {
      whole += static_cast<char>(unit & 0xFF);
      whole += static_cast<char>(unit >> 8);
    }
    auto read = [](const std::string& xml) {
      auto doc = readPackage(minimalPackage(xml).write().value(), u"long.docx");
      EXPECT_TRUE(doc.ok()) << doc.status().detail;
      return doc.ok() ? std::move(doc).value() : Document::create();
    };
    auto pieces = read(bytes), one = read(whole);
    const Story& a = pieces->mainStory();
    const Story& b = one->mainStory();
    ASSERT_GT(a.length(), 200000);
    ASSERT_EQ(a.length(), b.length());
    EXPECT_TRUE(a.substr(0, a.length()) == b.substr(0, b.length()));
    ASSERT_NO_FATAL_FAILURE(expectSameRuns(a.charRuns(), b.charRuns()));
    ASSERT_NO_FATAL_FAILURE(expectSameRuns(a.paraRuns(), b.paraRuns()));
    ASSERT_EQ(pieces->fieldList().size(), one->fieldList().size());
    for (std::size_t i = 0; i < pieces->fieldList().size(); ++i) {
      const FieldData& f = *pieces->fieldList()[i];
      const FieldData& g = *one->fieldList()[i];
      EXPECT_EQ(f.begin->position(), g.begin->position()) << i;
      EXPECT_EQ(f.separator ? f.separator->position() : -1,
                g.separator ? g.separator->position() : -1)
          << i;
      EXPECT_EQ(f.end->position(), g.end->position()) << i;
    }
    ASSERT_EQ(pieces->bookmarkList().size(), one->bookmarkList().size());
    for (std::size_t i = 0; i < pieces->bookmarkList().size(); ++i) {
      const BookmarkData& m = *pieces->bookmarkList()[i];
      const BookmarkData& n = *one->bookmarkList()[i];
      EXPECT_EQ(m.name, n.name);
      EXPECT_EQ(m.start->position(), n.start->position());
      EXPECT_EQ(m.end->position(), n.end->position());
    }
    EXPECT_EQ(pieces->tableList().size(), one->tableList().size());
    EXPECT_EQ(pieces->sectionList().size(), one->sectionList().size());
    // Tables, wrappers, kept elements and sections as the writer finds them.
    EXPECT_TRUE(bothWays(*pieces).first == bothWays(*one).first);
  }
}

// A body of some 1.5 MB, most of it tables whose cells hold several paragraphs and, in every
// third table, a table (so that some cuts fall inside a table and their pieces are parsed
// again as one), with namespaces declared on paragraphs and used below them, and content
// controls.
std::string tableHeavyDocument(std::string_view bodyAttributes = "", std::string_view late = "") {
  std::string body;
  for (int t = 0; t < 1500; ++t) {
    std::string n = std::to_string(t);
    body += "<w:p xmlns:x=\"urn:x" + n + "\"><w:r><x:mark/><w:t>before table " + n +
            "</w:t></w:r></w:p><w:tbl><w:tblPr/><w:tblGrid><w:gridCol/><w:gridCol/></w:tblGrid>";
    for (int r = 0; r < 3; ++r) {
      body += "<w:tr>";
      for (int c = 0; c < 2; ++c) {
        body += "<w:tc>";
        if (t % 3 == 0) body += "<w:tbl><w:tr><w:tc><w:p/></w:tc></w:tr></w:tbl>";
        body += "<w:p><w:r><w:t>first &amp; " + n +
                "</w:t></w:r></w:p><w:p><w:r><w:t>"
                "second</w:t></w:r></w:p><w:p><w:r><w:t>third</w:t></w:r></w:p></w:tc>";
      }
      body += "</w:tr>";
    }
    body += "</w:tbl>";
    if (t % 100 == 50) body += "<w:sdt><w:sdtContent><w:p/><w:p/></w:sdtContent></w:sdt>";
    if (t == 1400) body += late;
  }
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
         "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
         "<w:background w:color=\"FFFFFF\"/><w:body" +
         std::string(bodyAttributes) + ">" + body + "<w:sectPr/></w:body></w:document>";
}

// Each block as written again, with the first element inside it.
std::vector<std::string> blocksOf(const std::vector<pugi::xml_node>& containers) {
  std::vector<std::string> out;
  for (const pugi::xml_node& container : containers) {
    for (pugi::xml_node c = container.first_child(); c; c = c.next_sibling()) {
      if (c.type() != pugi::node_element) continue;
      out.push_back(rawXml(c));
      if (pugi::xml_node inner = c.first_child(); inner.type() == pugi::node_element) {
        out.push_back(rawXml(inner.first_child() ? inner.first_child() : inner));
      }
    }
  }
  return out;
}

void expectPiecesParseAsTheWhole(const std::string& bytes) {
  ASSERT_GT(bytes.size(), 1400000u);
  pugi::xml_document whole;
  ASSERT_TRUE(parseXml(whole, bytes, "word/document.xml", "document").ok());
  XmlInPieces pieces;
  ASSERT_TRUE(parseBodyInPieces(pieces, bytes, "document", [&] { return bytes; }));
  EXPECT_GT(pieces.pieces.size(), 2u);
  EXPECT_EQ(startTag(pieces.head.document_element()), startTag(whole.document_element()));
  EXPECT_EQ(rawXml(pieces.head.document_element().first_child()),
            rawXml(whole.document_element().first_child()));
  std::vector<pugi::xml_node> containers;
  for (const auto& p : pieces.pieces) containers.push_back(*p);
  EXPECT_TRUE(blocksOf({child(whole.document_element(), "body")}) == blocksOf(containers));
}

// The same document with a line and an indent before each element.
std::string prettyPrinted(const std::string& bytes) {
  std::string out;
  for (char c : bytes) {
    if (c == '<' && !out.empty() && out.back() == '>') out += "\n  ";
    out += c;
  }
  return out;
}

TEST(DocxStoryPieces, PiecesParseAsTheWholeDoes) {
  for (const std::string& bytes : {tableHeavyDocument(), prettyPrinted(tableHeavyDocument())}) {
    SCOPED_TRACE(bytes.size());
    ASSERT_NO_FATAL_FAILURE(expectPiecesParseAsTheWhole(bytes));
  }
}

// What the pieces cannot stand for, or what is wrong, is left to the whole parse, which says
// what is wrong as it always does.
TEST(DocxStoryPieces, WhatIsAmissIsLeftToTheWholeParse) {
  struct Case {
    std::string bytes;
    bool valid;
  };
  const Case cases[] = {
      {tableHeavyDocument(" xmlns:y=\"urn:y\""), true},  // the pieces would lose them
      {tableHeavyDocument("", "<w:p><w:r><w:t>open</w:r></w:p>"), false},
      {tableHeavyDocument("", "<w:p><w:r><w:t>\xC3(</w:t></w:r></w:p>"), false},
      {tableHeavyDocument().substr(0, 1400000), false},
      {"<w:document xmlns:w=\"urn:w\"><w:body><w:p/></w:body></w:document>", true},
  };
  for (const Case& c : cases) {
    XmlInPieces pieces;
    EXPECT_FALSE(parseBodyInPieces(pieces, c.bytes, "document", [&] { return c.bytes; }))
        << c.bytes.size();
    pugi::xml_document whole;
    EXPECT_EQ(parseXml(whole, c.bytes, "word/document.xml", "document").ok(), c.valid)
        << c.bytes.size();
  }
}

// Many notes are read in pieces on several threads: the notes' story is what one reader makes
// of the same paragraphs in a row, with a bookmark and a field standing open across the cuts.
TEST(DocxStoryPieces, ManyNotesReadAsOneReaderReadsTheirParagraphs) {
  const std::string w = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";
  std::string notes, paragraphs, references;
  for (int i = 1; i <= 1500; ++i) {
    std::string n = std::to_string(i);
    std::string p = "<w:p>";
    if (i % 3 == 0) p += "<w:pPr><w:jc w:val=\"center\"/></w:pPr>";
    p += "<w:r><w:footnoteRef/></w:r>";
    if (i == 300) p += "<w:bookmarkStart w:id=\"1\" w:name=\"across\"/>";
    if (i == 800) p += "<w:bookmarkEnd w:id=\"1\"/>";
    if (i == 510) {
      p += "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText> PAGE "
           "</w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>";
    }
    p += std::string("<w:r>") + (i % 2 ? "<w:rPr><w:b/></w:rPr>" : "") +
         (i % 5 == 0 ? "<w:rPr><w:i/></w:rPr>" : "") + "<w:t>note " + n + "</w:t></w:r>";
    if (i == 530) p += "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>";
    p += "</w:p>";
    if (i % 7 == 0) p += "<w:p><w:r><w:t>and more</w:t></w:r></w:p>";
    notes += "<w:footnote w:id=\"" + n + "\">" + p + "</w:footnote>";
    // In a body the note's own mark is a reference to a note (one with nothing in it).
    p.replace(p.find("<w:footnoteRef/>"), 16, "<w:footnoteReference w:id=\"" + n + "\"/>");
    paragraphs += p;
    references += "<w:p><w:r><w:footnoteReference w:id=\"" + n + "\"/></w:r></w:p>";
  }
  auto read = [&](const std::string& body, const std::map<std::string, std::string>& parts) {
    std::string xml = "<w:document " + w + "><w:body>" + body + "</w:body></w:document>";
    auto doc = readPackage(minimalPackage(xml, {}, parts).write().value(), u"notes.docx");
    EXPECT_TRUE(doc.ok()) << doc.status().detail;
    return doc.ok() ? std::move(doc).value() : Document::create();
  };
  auto withNotes =
      read(references, {{"footnotes", "<w:footnotes " + w + ">" + notes + "</w:footnotes>"}});
  auto asBody = read(paragraphs, {{"footnotes", "<w:footnotes " + w + "/>"}});
  Story& a = withNotes->story(StoryType::footnotes);
  Story& b = asBody->mainStory();
  ASSERT_EQ(a.length(), b.length());
  ASSERT_TRUE(a.substr(0, a.length()) == b.substr(0, b.length()));
  for (std::int64_t p = 0; p < a.length(); ++p) {
    ASSERT_TRUE(withNotes->charFormats().get(a.charFormatAt(p)) ==
                asBody->charFormats().get(b.charFormatAt(p)))
        << p;
    ASSERT_TRUE(withNotes->paraFormats().get(a.paraFormatAt(p)) ==
                asBody->paraFormats().get(b.paraFormatAt(p)))
        << p;
  }
  // Each note where its paragraphs are.
  const auto& list = withNotes->noteList(StoryType::footnotes);
  ASSERT_EQ(list.size(), 1500u);
  for (std::size_t i = 0; i < list.size(); ++i) {
    std::int64_t from = list[i]->regionStart->position();
    std::u16string text = a.substr(from, list[i]->regionEnd->position() + 1 - from);
    std::u16string want = u"\x02note " + base::fromUtf8(std::to_string(i + 1)) + u"\r";
    if ((i + 1) % 7 == 0) want += u"and more\r";
    if (i + 1 == 510) want.insert(1, u"\x13 PAGE \x14");
    if (i + 1 == 530) want.insert(want.size() - 1, u"\x15");
    ASSERT_EQ(base::toUtf8(text), base::toUtf8(want)) << i;
  }
  ASSERT_EQ(withNotes->bookmarkList().size(), 1u);
  ASSERT_EQ(asBody->bookmarkList().size(), 1u);
  EXPECT_EQ(withNotes->bookmarkList()[0]->start->position(),
            asBody->bookmarkList()[0]->start->position());
  EXPECT_EQ(withNotes->bookmarkList()[0]->end->position(),
            asBody->bookmarkList()[0]->end->position());
  ASSERT_EQ(withNotes->fieldList().size(), 1u);
  ASSERT_EQ(asBody->fieldList().size(), 1u);
  const FieldData& f = *withNotes->fieldList()[0];
  const FieldData& g = *asBody->fieldList()[0];
  EXPECT_EQ(f.type, g.type);
  EXPECT_EQ(f.begin->position(), g.begin->position());
  EXPECT_EQ(f.separator->position(), g.separator->position());
  EXPECT_EQ(f.end->position(), g.end->position());
}

}  // namespace
}  // namespace word::docx::testing
