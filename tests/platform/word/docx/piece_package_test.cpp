// The package a copy puts on the system clipboard, read back as another Word reads it.
#include "platform/word/docx/piece_package.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>

#include "docx_test_util.h"
#include "platform/system/atomic_file.h"
#include "platform/word/document/clipboard.h"
#include "platform/word/document/lists.h"
#include "platform/word/document/rich_text.h"
#include "platform/word/document/sections.h"
#include "platform/word/document/shapes.h"
#include "platform/word/document/tables.h"
#include "platform/word/document/units.h"
#include "platform/word/docx/package_index.h"

namespace word::docx::testing {
namespace {

// Whole documents, with and without headers, footers, notes, numbering and styles of their
// own, and a piece of one: the reader takes each package back whole. A whole one is copied with
// its last mark, which carries the section and so the headers and footers it names, empty ones
// too.
TEST(DocxPiecePackage, APieceOfEveryDocumentIsReadBackWhole) {
  struct Case {
    const char* fixture;
    bool whole;  // else the first paragraph alone
  };
  const Case cases[] = {
      {"python_docx_default.docx", true},
      {"python_docx_default.docx", false},
      {"libreoffice_no_headers.docx", true},
      {"floating_pictures.docx", true},
      {"content_controls.docx", true},
      {"sections.docx", true},
      {"copied_objects.docx", true},
      {"lists.docx", true},
      {"structure.docx", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fixture) + (c.whole ? "" : ", first paragraph"));
    auto doc = open(c.fixture);
    const Range range = c.whole ? doc->range(0, doc->content().end()) : paragraphRange(*doc, 1);
    const RichText piece = copyRich(range);
    const std::string bytes = writePiece(piece);
    ASSERT_FALSE(bytes.empty());
    auto read = readPackage(bytes, u"piece.docx");
    ASSERT_TRUE(read.ok()) << read.status().detail;
    const std::optional<RichText> back = readPiece(bytes);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->text, piece.text);
    EXPECT_EQ(back->pictures.size(), piece.pictures.size());
    EXPECT_EQ(back->tables.size(), piece.tables.size());
    EXPECT_EQ(back->notes.size(), piece.notes.size());
    EXPECT_EQ(back->sections.size(), piece.sections.size());
    for (std::size_t i = 0; i < std::min(back->pictures.size(), piece.pictures.size()); ++i) {
      ASSERT_TRUE(back->pictures[i].image && piece.pictures[i].image);
      EXPECT_EQ(back->pictures[i].image->bytes, piece.pictures[i].image->bytes);
    }
  }
}

}  // namespace
}  // namespace word::docx::testing

namespace word::docx::testing {
namespace {

// The media parts of a package given as its bytes.
std::vector<std::string> mediaOf(const std::string& package) {
  std::vector<std::string> out;
  auto z = ZipPackage::read(package);
  EXPECT_TRUE(z.ok());
  if (!z.ok()) return out;
  for (const auto& part : z.value().parts()) {
    if (part.name.starts_with("word/media/")) out.push_back(part.name);
  }
  return out;
}

// Every media part is the target of a relationship that a drawing of its part names.
void expectMediaNamedByDrawings(const std::string& package) {
  auto z = ZipPackage::read(package);
  ASSERT_TRUE(z.ok());
  std::set<std::string> named;
  for (const auto& part : z.value().parts()) {
    if (!part.name.ends_with(".xml") || part.name.find("_rels/") != std::string::npos) continue;
    const std::string& xml = z.value().bytesAsRead(part.name);
    const Relationships rels = relationshipsOf(z.value(), part.name);
    for (const Relationship& r : rels.list()) {
      if (!r.external && xml.find("=\"" + r.id + "\"") != std::string::npos) {
        named.insert(resolveTarget(part.name, r.target));
      }
    }
  }
  for (const std::string& media : mediaOf(package)) EXPECT_TRUE(named.count(media)) << media;
}

// How many floating shapes each paragraph of the main text holds, as "1 0 0".
std::string shapesByParagraph(Document& doc) {
  std::vector<std::int64_t> anchors;
  for (const auto& sh : doc.shapeList()) {
    if (!sh->deleted && sh->story == &doc.mainStory()) anchors.push_back(sh->anchor->position());
  }
  std::string out;
  Paragraphs paragraphs = doc.content().paragraphs();
  for (std::int32_t i = 1; i <= paragraphs.count(); ++i) {
    const Range r = paragraphs.item(i).range();
    const auto n = std::count_if(anchors.begin(), anchors.end(),
                                 [&](std::int64_t a) { return a >= r.start() && a < r.end(); });
    out += (i > 1 ? " " : "") + std::to_string(n);
  }
  return out;
}

// Floating pictures and shapes go with the paragraphs that hold them, within a document and
// into another; pasted again they share their image, and the Undo of a paste takes them and
// their image away. Pasted within a paragraph or into a cell, a picture belongs to the pasted
// paragraph, whatever it joins: Undo takes it with its text and Redo brings it back there, saves
// in between or not.
TEST(DocxPiecePackage, FloatingShapesTravelWithTheirParagraphs) {
  enum class Place { lastParagraph, start, middle, end, cell };
  struct Case {
    const char* name;
    int pastes;
    enum { none, beforeSave, savedUndoRedo } undo = none;
    bool sameDocument = false;
    int shapes;  // in the document saved
    std::size_t media;
    Place place = Place::lastParagraph;
    const char* anchored = "";  // shapes by paragraph, read back after the paste and the Redo
  };
  const Case cases[] = {
      {"cut, pasted a line lower in the same document", 1, Case::none, true, 2, 1},
      {"copied, pasted twice into another document", 2, Case::none, false, 2, 1},
      {"pasted, the paste undone", 1, Case::beforeSave, false, 0, 0},
      {"at a paragraph's start", 1, Case::savedUndoRedo, false, 1, 1, Place::start, "1 0 0"},
      {"mid-paragraph", 1, Case::savedUndoRedo, false, 1, 1, Place::middle, "1 0 0"},
      {"at a paragraph's end", 1, Case::savedUndoRedo, false, 1, 1, Place::end, "1 0 0"},
      {"into a cell", 1, Case::savedUndoRedo, false, 1, 1, Place::cell, "0 1 0 0 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto source = open("floating_pictures.docx");
    Range first = paragraphRange(*source, 1);
    Clipboard clipboard;
    copyRange(clipboard, first);
    std::shared_ptr<Document> into = source;
    if (c.sameDocument) {
      first.setText(u"");
    } else {
      auto made = Document::create();
      made->content().setText(u"Other\r");
      if (c.place == Place::cell) made->tables().add(made->range(6, 6), 1, 1);
      into = reopen(*made);
    }
    auto at = [&]() -> std::int64_t {
      switch (c.place) {
        case Place::start:
          return 0;
        case Place::middle:
          return 2;
        case Place::end:
          return 5;
        case Place::cell:
          return into->tables().item(1).cell(1, 1).range().start();
        case Place::lastParagraph:
          break;
      }
      return paragraphRange(*into, into->content().paragraphs().count()).start();
    };
    for (int i = 0; i < c.pastes; ++i) paste(clipboard, into->range(at(), at()));
    // Saved and read back: the shapes of each paragraph and the images.
    auto saved = [&](const std::string& anchored, int shapes, std::size_t media) {
      auto bytes = writePackage(*into, false);
      ASSERT_TRUE(bytes.ok());
      ASSERT_NO_FATAL_FAILURE(expectUniqueDrawingIds(bytes.value()));
      auto back = readPackage(bytes.value(), u"back.docx");
      ASSERT_TRUE(back.ok()) << back.status().detail;
      EXPECT_EQ(back.value()->shapes().count(), shapes);
      if (!anchored.empty()) {
        EXPECT_EQ(shapesByParagraph(*back.value()), anchored);
      }
      EXPECT_EQ(mediaOf(bytes.value()).size(), media);
      ASSERT_NO_FATAL_FAILURE(expectMediaNamedByDrawings(bytes.value()));
    };
    if (c.undo == Case::savedUndoRedo) {
      ASSERT_NO_FATAL_FAILURE(saved(c.anchored, c.shapes, c.media));
      into->undo();
      ASSERT_NO_FATAL_FAILURE(saved("", 0, 0));
      into->redo();
    } else if (c.undo == Case::beforeSave) {
      into->undo();
    }
    ASSERT_NO_FATAL_FAILURE(saved(c.anchored, c.shapes, c.media));
  }
}

// A shape in the first paragraph of a section, pasted with the break before it, stays in that
// section, at its own paragraph's start.
TEST(DocxPiecePackage, AShapeStartingASectionIsPastedIntoThatSection) {
  auto package = ZipPackage::read(sys::readWholeFile(fixture("floating_pictures.docx")).value());
  ASSERT_TRUE(package.ok());
  const std::string firstEnd = "<w:jc w:val=\"left\"/><w:rPr></w:rPr></w:pPr>";
  std::string body = package.value().find("word/document.xml")->bytes;
  ASSERT_NE(body.find(firstEnd), std::string::npos);
  body.replace(body.find(firstEnd), firstEnd.size(),
               "<w:jc w:val=\"left\"/><w:rPr></w:rPr><w:sectPr><w:pgSz w:w=\"16838\" "
               "w:h=\"11906\" w:orient=\"landscape\"/></w:sectPr></w:pPr>");
  package.value().put("word/document.xml", body);
  auto source = readPackage(package.value().write().value(), u"sections.docx");
  ASSERT_TRUE(source.ok()) << source.status().detail;
  Clipboard clipboard;
  copyRange(clipboard, source.value()->range(0, paragraphRange(*source.value(), 2).end()));
  auto into = reopen(*Document::create());
  paste(clipboard, into->range(0, 0));
  auto back = reopen(*into);
  ASSERT_GE(back->sections().count(), 2);
  ASSERT_EQ(back->shapes().count(), 2);
  const std::int64_t sectionTwo = back->sections().item(2).range().start();
  EXPECT_LT(back->shapes().item(1).anchor().start(), sectionTwo);
  EXPECT_EQ(back->shapes().item(2).anchor().start(), sectionTwo);
}

// A pasted picture stays with its paragraph when the paragraph before it is deleted and brought
// back, in the text and in a cell's first paragraph, the document saved at each step: the Undo
// gives it back to its own paragraph and the Redo leaves it there.
TEST(DocxPiecePackage, APastedPictureStaysInItsParagraphAsTheOneBeforeGoesAndComesBack) {
  enum class Where { text, cell, file };  // file: a file's own picture, its paragraph's first run
  struct Case {
    const char* name;
    Where where;
    const char* anchored;  // shapes by paragraph, read back after the Undo
    const char* redone;    // and after the Redo
  };
  const Case cases[] = {
      {"in the text", Where::text, "0 1 0 0", "1 0 0"},
      {"in a cell's first paragraph", Where::cell, "0 1 0 0 0", "1 0 0 0"},
      {"a file's, at its paragraph's start", Where::file, "0 1 1 0", "1 1 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::shared_ptr<Document> into;
    if (c.where == Where::file) {
      auto package =
          ZipPackage::read(sys::readWholeFile(fixture("floating_pictures.docx")).value()).value();
      std::string body = package.find("word/document.xml")->bytes;
      const std::string before = "<w:t xml:space=\"preserve\">Before </w:t>";
      ASSERT_NE(body.find(before), std::string::npos);
      body.erase(body.find(before), before.size());
      body.insert(body.find("<w:p>"), "<w:p><w:r><w:t>Other</w:t></w:r></w:p>");
      package.put("word/document.xml", body);
      auto read = readPackage(package.write().value(), u"first.docx");
      ASSERT_TRUE(read.ok()) << read.status().detail;
      into = std::move(read).value();
    } else {
      auto source = open("floating_pictures.docx");
      Clipboard clipboard;
      copyRange(clipboard, paragraphRange(*source, 1));
      auto made = Document::create();
      made->content().setText(u"Other\rLast\r");
      if (c.where == Where::cell) made->tables().add(made->range(6, 11), 1, 1);
      into = reopen(*made);
      const std::int64_t at =
          c.where == Where::cell ? into->tables().item(1).cell(1, 1).range().start() : 6;
      paste(clipboard, into->range(at, at));
    }
    auto saved = [&](const char* anchored) {
      auto bytes = writePackage(*into, false);
      ASSERT_TRUE(bytes.ok());
      ASSERT_NO_FATAL_FAILURE(expectUniqueDrawingIds(bytes.value()));
      auto back = readPackage(bytes.value(), u"back.docx");
      ASSERT_TRUE(back.ok()) << back.status().detail;
      EXPECT_EQ(shapesByParagraph(*back.value()), anchored);
      EXPECT_EQ(mediaOf(bytes.value()).size(), 1u);
    };
    ASSERT_NO_FATAL_FAILURE(saved(c.anchored));
    paragraphRange(*into, 1).delete_();
    ASSERT_NO_FATAL_FAILURE(saved(c.redone));
    into->undo();
    ASSERT_NO_FATAL_FAILURE(saved(c.anchored));
    into->redo();
    ASSERT_NO_FATAL_FAILURE(saved(c.redone));
  }
}

}  // namespace
}  // namespace word::docx::testing

namespace word::docx::testing {
namespace {

// A picture in the line, numbered id.
std::string inlinePicture(const char* id) {
  return std::string(
             "<w:r><w:drawing><wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\">"
             "<wp:extent cx=\"190500\" cy=\"190500\"/><wp:docPr id=\"") +
         id + "\" name=\"Picture " + id +
         "\"/><a:graphic><a:graphicData "
         "uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic><pic:nvPicPr>"
         "<pic:cNvPr id=\"0\" name=\"p.png\"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill>"
         "<a:blip r:embed=\"rIdImage\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill>"
         "<pic:spPr><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr></pic:pic>"
         "</a:graphicData></a:graphic></wp:inline></w:drawing></w:r>";
}

// A document whose first paragraph holds a floating text box holding a picture, in both of the
// forms newer files give it: the drawing, and the vector shape older readers take instead.
std::shared_ptr<Document> textBoxHoldingAPicture() {
  const std::string inBox = "<w:p>" + inlinePicture("2") + "</w:p>";
  std::string xml = documentWithBody(
      "<w:p><w:r><w:t>Boxed</w:t></w:r>" +
      floatingTextBox("", inBox,
                      "<w:pict><v:rect style=\"position:absolute;width:72pt;height:36pt\">"
                      "<v:textbox><w:txbxContent>" +
                          inBox + "</w:txbxContent></v:textbox></v:rect></w:pict>") +
      "</w:p><w:p><w:r><w:t>After</w:t></w:r></w:p><w:sectPr/>");
  xml.replace(xml.find("<w:document ") + 12, 0,
              std::string(kDrawingNamespaces) +
                  "xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\" "
                  "xmlns:v=\"urn:schemas-microsoft-com:vml\" ");
  ZipPackage z = packageWithImage(xml, tinyPicture("png"));
  auto read = readPackage(z.write().value(), u"boxed.docx");
  if (!read.ok()) {
    ADD_FAILURE() << read.status().detail;
    return Document::create();
  }
  return std::move(read).value();
}

// A floating text box holding a picture, pasted twice into another document and once more into
// its own: the box and its picture each have a drawing id of their own in every paste, and the
// picture's image goes along.
TEST(DocxPiecePackage, APastedTextBoxAndThePictureItHoldsHaveIdsOfTheirOwn) {
  auto source = textBoxHoldingAPicture();
  ASSERT_EQ(source->shapes().count(), 1);
  Clipboard clipboard;
  copyRange(clipboard, paragraphRange(*source, 1));
  auto other = Document::create();
  other->content().setText(u"Other\r");
  paste(clipboard, other->range(0, 0));
  paste(clipboard, other->range(0, 0));
  paste(clipboard, source->range(0, 0));
  for (Document* doc : {other.get(), source.get()}) {
    auto bytes = writePackage(*doc, false);
    ASSERT_TRUE(bytes.ok()) << bytes.status().detail;
    ASSERT_NO_FATAL_FAILURE(expectUniqueDrawingIds(bytes.value()));
    ASSERT_NO_FATAL_FAILURE(expectMediaNamedByDrawings(bytes.value()));
    EXPECT_EQ(occurrences(packagePart(bytes.value(), "word/document.xml"), "<wp:docPr"), 6);
  }
}

// A document of two sections, the second inheriting the first's footer, whose picture is the
// footer's only drawing.
std::string inheritedFooterLogo() {
  std::string xml = documentWithBody(
      "<w:p><w:pPr><w:sectPr><w:footerReference w:type=\"default\" r:id=\"rIdFooter\"/>"
      "</w:sectPr></w:pPr><w:r><w:t>One</w:t></w:r></w:p><w:p><w:r><w:t>Two</w:t></w:r></w:p>"
      "<w:sectPr/>");
  xml.replace(xml.find("<w:document ") + 12, 0, std::string(kDrawingNamespaces));
  const std::string rels =
      "<?xml version=\"1.0\"?>\n<Relationships xmlns=\"http://schemas.openxmlformats.org/"
      "package/2006/relationships\"><Relationship Id=\"";
  const std::string type =
      "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
      "relationships/";
  ZipPackage z = minimalPackage(
      xml, {{"word/media/image1.png", tinyPicture("png")},
            {"word/footer1.xml",
             "<?xml version=\"1.0\"?>\n<w:ftr xmlns:w=\"" + std::string(kWordNs) + "\" " +
                 kDrawingNamespaces +
                 "xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
                 "<w:p>" +
                 inlinePicture("1") + "</w:p></w:ftr>"},
            {"word/_rels/footer1.xml.rels",
             rels + "rIdImage" + type + "image\" Target=\"media/image1.png\"/></Relationships>"},
            {"word/_rels/document.xml.rels",
             rels + "rIdFooter" + type + "footer\" Target=\"footer1.xml\"/></Relationships>"}});
  std::string types = z.bytesAsRead("[Content_Types].xml");
  types.insert(types.find("<Override"),
               "<Default Extension=\"png\" ContentType=\"image/png\"/><Override "
               "PartName=\"/word/footer1.xml\" ContentType=\"application/vnd.openxmlformats-"
               "officedocument.wordprocessingml.footer+xml\"/>");
  z.put("[Content_Types].xml", types);
  return z.write().value();
}

// That document pasted whole at the end of another holding the same footer, in one process
// and from another: the copied footer's picture takes an id of its own.
TEST(DocxPiecePackage, ACopiedInheritedFootersPictureHasAnIdOfItsOwn) {
  const std::string bytes = inheritedFooterLogo();
  for (const bool fromAnother : {false, true}) {
    SCOPED_TRACE(fromAnother ? "from another process" : "in one process");
    auto source = readPackage(bytes, u"source.docx");
    auto into = readPackage(bytes, u"into.docx");
    ASSERT_TRUE(source.ok() && into.ok()) << source.status().detail;
    RichText piece = copyRich(source.value()->range(0, source.value()->content().end()));
    if (fromAnother) {
      const std::optional<RichText> read = readPiece(writePiece(piece));
      ASSERT_TRUE(read.has_value());
      piece = *read;
    }
    Document& doc = *into.value();
    Range end = doc.range(doc.content().end() - 1, doc.content().end() - 1);
    insertRich(end, piece, true, u"Paste");
    auto saved = writePackage(doc, false);
    ASSERT_TRUE(saved.ok()) << saved.status().detail;
    ASSERT_NO_FATAL_FAILURE(expectUniqueDrawingIds(saved.value()));
    ASSERT_NO_FATAL_FAILURE(expectMediaNamedByDrawings(saved.value()));
    EXPECT_EQ(savedSections(saved.value()).size(), 4u);
  }
}

// Content controls, a block one around a paragraph and an inline one around a word, go with a
// copy of the text they hold, and the Undo of a paste takes them away; a copy of part of their
// text takes the text alone.
TEST(DocxPiecePackage, ContentControlsTravelWithTheTextTheyHold) {
  auto count = [](Document& doc) {
    const std::string xml = savedDocumentXml(doc);
    int n = 0;
    for (auto at = xml.find("<w:sdt>"); at != std::string::npos; at = xml.find("<w:sdt>", at + 1))
      ++n;
    return n;
  };
  struct Case {
    const char* name;
    bool whole;  // else the inline control's word cut in half
    int pastes;
    bool undo;
    int controls;  // in the document saved
  };
  const Case cases[] = {
      {"the whole text pasted twice", true, 2, false, 4},
      {"the whole text pasted twice, the second paste undone", true, 2, true, 2},
      {"half a control's word", false, 1, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto source = open("content_controls.docx");
    Clipboard clipboard;
    const std::int64_t word = static_cast<std::int64_t>(source->content().text().find(u"control "));
    copyRange(clipboard, c.whole ? source->range(0, source->content().end() - 1)
                                 : source->range(word, word + 3));
    auto into = reopen(*Document::create());
    for (int i = 0; i < c.pastes; ++i) {
      const std::int64_t at = into->content().end() - 1;
      paste(clipboard, into->range(at, at));
    }
    if (c.undo) into->undo();
    EXPECT_EQ(count(*into), c.controls);
    EXPECT_EQ(count(*reopen(*into)), c.controls);
  }
}

}  // namespace
}  // namespace word::docx::testing

namespace word::docx::testing {
namespace {

// A python-docx document copied whole into another process and pasted into a LibreOffice one
// (neither its table style nor lists) and into one with lists of its own: the saved file
// defines the style the table names, with its borders, and the list its bullets' style names
// keeps its level's Symbol font, as another reader draws them.
TEST(DocxPiecePackage, APieceBringsTheStylesListsAndFontsItsTextNames) {
  if (std::system("/usr/bin/python3 -c 'import docx' 2>/dev/null") != 0) {
    GTEST_SKIP() << "python3-docx is not installed (scripts/setup.sh installs it)";
  }
  TempFolder folder;
  const std::filesystem::path source = folder / "source.docx";
  runPython(
      "import docx, sys\n"
      "d = docx.Document()\n"
      "t = d.add_table(rows=2, cols=2)\n"
      "t.style = \"Table Grid\"\n"
      "t.cell(0, 0).text = \"Cell\"\n"
      "d.add_paragraph(\"First item\", style=\"List Bullet\")\n"
      "d.add_paragraph(\"Second item\", style=\"List Bullet\")\n"
      "d.save(sys.argv[1])\n",
      source, folder);
  auto from = readFile(source);
  ASSERT_TRUE(from.ok()) << from.status().detail;
  const std::string package = writePiece(copyRich(from.value()->content()));
  ASSERT_FALSE(package.empty());
  const std::optional<RichText> piece = readPiece(package);
  ASSERT_TRUE(piece.has_value());
  // LibreOffice documents with styles of their own: "Table Grid" under an id of its own (as
  // another language names it) and the ids of the list styles naming other styles; or the
  // piece's table style id naming another style.
  auto libreOffice = [](const std::string& more) {
    auto lo = ZipPackage::read(sys::readWholeFile(fixture("libreoffice_no_headers.docx")).value());
    std::string styles = lo.value().bytesAsRead("word/styles.xml");
    styles.insert(styles.rfind("</w:styles>"), more);
    lo.value().put("word/styles.xml", styles);
    return lo.value().write().value();
  };
  struct Target {
    const char* name;
    std::string bytes;
  };
  const Target targets[] = {
      {"LibreOffice's", libreOffice("")},
      {"lists of its own", sys::readWholeFile(fixture("lists.docx")).value()},
      {"its styles under other ids",
       libreOffice("<w:style w:type=\"table\" w:styleId=\"a3\"><w:name w:val=\"Table Grid\"/>"
                   "<w:tblPr><w:tblBorders><w:top w:val=\"single\" w:sz=\"4\" w:space=\"0\" "
                   "w:color=\"auto\"/></w:tblBorders></w:tblPr></w:style>"
                   "<w:style w:type=\"paragraph\" w:customStyle=\"1\" "
                   "w:styleId=\"ListBullet\"><w:name w:val=\"Aufzaehlung\"/></w:style>"
                   "<w:style w:type=\"paragraph\" w:customStyle=\"1\" "
                   "w:styleId=\"ListNumber\"><w:name w:val=\"Nummerierung\"/></w:style>")},
      {"another style under the table style's id",
       libreOffice("<w:style w:type=\"table\" w:customStyle=\"1\" w:styleId=\"TableGrid\">"
                   "<w:name w:val=\"Lattice\"/></w:style>")},
  };
  int row = 0;
  for (const Target& target : targets) {
    SCOPED_TRACE(target.name);
    auto read = readPackage(target.bytes, u"target.docx");
    ASSERT_TRUE(read.ok()) << read.status().detail;
    auto into = std::move(read).value();
    Range end = into->range(into->content().end() - 1, into->content().end() - 1);
    insertRich(end, *piece, true, u"Paste");
    const std::filesystem::path file = folder / ("target" + std::to_string(++row) + ".docx");
    {
      std::ofstream out(file, std::ios::binary | std::ios::trunc);
      out << saved(*into);
    }
    EXPECT_EQ(
        runPython("import docx, sys\n"
                  "W = \"{http://schemas.openxmlformats.org/wordprocessingml/2006/main}\"\n"
                  "d = docx.Document(sys.argv[1])\n"
                  "t = d.tables[-1]\n"
                  "print(t.style.name, len(t.style.element.findall(W + \"tblPr/\" + W + "
                  "\"tblBorders\")))\n"
                  "p = [p for p in d.paragraphs if p.text == \"First item\"][0]\n"
                  "num = str(p.style.element.pPr.numPr.numId.val)\n"
                  "n = d.part.numbering_part.element\n"
                  "a = [x for x in n.findall(W + \"num\") if x.get(W + \"numId\") == num][0]\n"
                  "a = a.find(W + \"abstractNumId\").get(W + \"val\")\n"
                  "a = [x for x in n.findall(W + \"abstractNum\") if x.get(W + "
                  "\"abstractNumId\") == a][0]\n"
                  "print(p.style.name, a.find(W + \"lvl/\" + W + \"rPr/\" + W + "
                  "\"rFonts\").get(W + \"ascii\"))\n"
                  "names = {s.style_id: s.name for s in d.styles}\n"
                  "print(all(names.get(x.get(W + \"val\")) == p.style.name\n"
                  "          for x in a.iter(W + \"pStyle\")), len(names) == len(d.styles))\n",
                  file, folder),
        "Table Grid 1\nList Bullet Symbol\nTrue True\n");
  }
}

}  // namespace
}  // namespace word::docx::testing

namespace word::docx::testing {
namespace {

// The list strings of the main text, as "1. 2. 1.".
std::string listStrings(Document& doc) {
  std::string out;
  for (const ListMark& m : listMarks(doc, doc.mainStory())) {
    out += (out.empty() ? "" : " ") + base::toUtf8(m.text);
  }
  return out;
}

// A LibreOffice document of one abstract numbering's lists: two items, a restart, an item of a
// list continuing the count (from the restart, as other readers number it), and a list starting
// at 5. Pasted whole into a new document in one process and from another, each list keeps its
// abstract numbering, restart and start, in the window and in another reader.
TEST(DocxPiecePackage, PastedListsKeepTheirRestartsContinuationsAndStarts) {
  const std::string item = "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"";
  std::string body;
  for (auto [num, text] :
       {std::pair{"1", "A1"}, {"1", "A2"}, {"2", "B1"}, {"3", "C1"}, {"4", "D1"}}) {
    body += item + num + "\"/></w:numPr></w:pPr><w:r><w:t>" + text + "</w:t></w:r></w:p>";
  }
  auto num = [](const char* id, const char* start) {
    return std::string("<w:num w:numId=\"") + id + "\"><w:abstractNumId w:val=\"0\"/>" +
           (*start ? std::string("<w:lvlOverride w:ilvl=\"0\"><w:startOverride w:val=\"") + start +
                         "\"/></w:lvlOverride>"
                   : "") +
           "</w:num>";
  };
  const std::string source =
      minimalPackage(
          documentWithBody(body + "<w:sectPr/>"), {},
          {{"numbering", "<?xml version=\"1.0\"?>\n<w:numbering xmlns:w=\"" + std::string(kWordNs) +
                             "\"><w:abstractNum w:abstractNumId=\"0\"><w:lvl w:ilvl=\"0\"><w:start "
                             "w:val=\"1\"/><w:numFmt w:val=\"decimal\"/><w:lvlText "
                             "w:val=\"%1.\"/></w:lvl></w:abstractNum>" +
                             num("1", "") + num("2", "1") + num("3", "") + num("4", "5") +
                             "</w:numbering>"}})
          .write()
          .value();
  const bool python = std::system("/usr/bin/python3 -c 'import docx' 2>/dev/null") == 0;
  TempFolder folder;
  // Each numbered paragraph's abstract numbering (in the order they come) and start override.
  auto readByPython = [&](const std::string& bytes) {
    const std::filesystem::path file = folder / "lists.docx";
    {
      std::ofstream out(file, std::ios::binary | std::ios::trunc);
      out << bytes;
    }
    return runPython(
        "import docx, sys\n"
        "W = \"{http://schemas.openxmlformats.org/wordprocessingml/2006/main}\"\n"
        "d = docx.Document(sys.argv[1])\n"
        "n = d.part.numbering_part.element\n"
        "nums = {x.get(W + \"numId\"): x for x in n.findall(W + \"num\")}\n"
        "seen, out = [], []\n"
        "for p in d.paragraphs:\n"
        "    x = p._p.find(W + \"pPr/\" + W + \"numPr/\" + W + \"numId\")\n"
        "    if x is None: continue\n"
        "    m = nums[x.get(W + \"val\")]\n"
        "    a = m.find(W + \"abstractNumId\").get(W + \"val\")\n"
        "    seen += [a] if a not in seen else []\n"
        "    o = m.find(W + \"lvlOverride/\" + W + \"startOverride\")\n"
        "    out.append(str(seen.index(a)) + (\"-\" if o is None else \":\" + o.get(W + "
        "\"val\")))\n"
        "print(\" \".join(out))\n",
        file, folder);
  };
  auto from = readPackage(source, u"source.docx");
  ASSERT_TRUE(from.ok()) << from.status().detail;
  const std::string shown = listStrings(*from.value());
  EXPECT_EQ(shown, "1. 2. 1. 2. 5.");
  for (const bool fromAnother : {false, true}) {
    SCOPED_TRACE(fromAnother ? "from another process" : "in one process");
    RichText piece = copyRich(from.value()->content());
    if (fromAnother) {
      const std::optional<RichText> read = readPiece(writePiece(piece));
      ASSERT_TRUE(read.has_value());
      piece = *read;
    }
    auto into = reopen(*Document::create());
    Range start = into->range(0, 0);
    insertRich(start, piece, true, u"Paste");
    EXPECT_EQ(listStrings(*into), shown);
    if (!python) continue;  // the file is not opened in another reader
    EXPECT_EQ(readByPython(saved(*into)), "0- 0- 0:1 0- 0:5\n");
  }
}

}  // namespace
}  // namespace word::docx::testing
