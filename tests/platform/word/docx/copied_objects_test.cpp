// Pictures, tables and notes copied, pasted, brought back by Undo or kept in AutoText entries,
// then saved and read again.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <regex>

#include "docx_test_util.h"
#include "platform/system/atomic_file.h"
#include "platform/word/application/templates.h"
#include "platform/word/document/autotext.h"
#include "platform/word/document/clipboard.h"
#include "platform/word/document/notes.h"
#include "platform/word/document/sections.h"
#include "platform/word/document/shapes.h"
#include "platform/word/document/tables.h"
#include "platform/word/docx/package_index.h"
#include "platform/word/docx/zip_package.h"

namespace word::docx::testing {
namespace {

// The bytes of each image the saved part shows, through its own relationships, in order.
std::vector<std::string> savedImages(const std::string& package,
                                     const std::string& part = "word/document.xml") {
  // Reads the part and its own relationships part. Each r:embed id, in document order, is looked
  // up, and its target is resolved relative to the part to fetch the image part's bytes.
  const std::string xml = packagePart(package, part);
  auto rels = Relationships::parse(packagePart(package, relsPartOf(part)), part);
  EXPECT_TRUE(rels.ok());
  std::vector<std::string> images;
  const std::regex embed("r:embed=\"([^\"]+)\"");
  for (std::sregex_iterator it(xml.begin(), xml.end(), embed), end; it != end; ++it) {
    // An unknown id records a failure and pushes an empty string. The list keeps one entry per
    // embed, so the comparison with the expected images still shows the mismatch.
    const Relationship* r = rels.ok() ? rels.value().byId((*it)[1].str()) : nullptr;
    EXPECT_NE(r, nullptr) << (*it)[1].str();
    images.push_back(r ? packagePart(package, resolveTarget(part, r->target)) : std::string());
  }
  return images;
}

// The tests copy this first paragraph as the source of the picture.
Range firstParagraph(Document& doc) { return paragraphRange(doc, 1); }

// The end of the document's text, before its last paragraph mark.
Range endOf(Document& doc) {
  // One less than the content's end, so inserted text lands before the final paragraph mark. For
  // example, content ending at 10 gives the empty range 9..9.
  const std::int64_t end = doc.content().end() - 1;
  return doc.range(end, end);
}

// A template's document holding one entry of the range, saved and read back.
std::shared_ptr<Document> templateWithEntry(const Range& range) {
  // The entry is added to a template-typed document, which reopen saves and reads back. Entries
  // inserted from it therefore come from the file rather than from memory.
  auto tpl = Document::create();
  tpl->setType(DocumentType::template_);
  AutoTextEntries(tpl).add(u"pic", range);
  return reopen(*tpl, true);
}

// One way the picture can travel. The pictures member is how many pictures the saved document must
// show.
struct PicturePath {
  const char* name;
  int pictures;  // in the document saved
  // Acts on the source; gives the document to save.
  std::function<std::shared_ptr<Document>(std::shared_ptr<Document>)> act;
};

TEST(DocxCopiedObjects, APictureKeepsItsImageAndSizeWhereverItGoes) {
  // Paths that move or restore the picture end with one. Paths that add a copy beside the original
  // end with two.
  const PicturePath paths[] = {
      {"delete and Undo", 1,
       [](std::shared_ptr<Document> doc) {
         // The count drops to zero after the delete, so the picture afterwards can only come from
         // Undo.
         firstParagraph(*doc).delete_();
         EXPECT_EQ(doc->inlineShapes().count(), 0);
         doc->undo();
         return doc;
       }},
      {"delete, Undo, Redo, Undo", 1,
       [](std::shared_ptr<Document> doc) {
         firstParagraph(*doc).delete_();
         doc->undo();
         doc->redo();
         doc->undo();
         return doc;
       }},
      {"Cut and Paste", 1,
       [](std::shared_ptr<Document> doc) {
         // Copying before the delete keeps the picture on the clipboard, so the paste at the end
         // restores the only picture.
         Clipboard clipboard;
         copyRange(clipboard, firstParagraph(*doc));
         firstParagraph(*doc).delete_();
         paste(clipboard, endOf(*doc));
         return doc;
       }},
      {"Copy and Paste", 2,
       [](std::shared_ptr<Document> doc) {
         Clipboard clipboard;
         copyRange(clipboard, firstParagraph(*doc));
         paste(clipboard, endOf(*doc));
         return doc;
       }},
      {"Copy, Paste, Undo, Redo", 2,
       [](std::shared_ptr<Document> doc) {
         Clipboard clipboard;
         copyRange(clipboard, firstParagraph(*doc));
         paste(clipboard, endOf(*doc));
         doc->undo();
         doc->redo();
         return doc;
       }},
      {"a paste into another document", 1,
       [](std::shared_ptr<Document> doc) {
         Clipboard clipboard;
         copyRange(clipboard, firstParagraph(*doc));
         // The target is a separate new document, so the picture must reach it through the
         // clipboard alone, away from the source package.
         auto other = Document::create();
         other->content().setText(u"Other");
         paste(clipboard, endOf(*other));
         return other;
       }},
      {"an AutoText entry inserted", 1,
       [](std::shared_ptr<Document> doc) {
         auto tpl = Document::create();
         // This template is never saved, so the entry is held in memory only. The next path covers
         // the saved case.
         AutoTextEntries(tpl).add(u"pic", firstParagraph(*doc));
         auto other = Document::create();
         AutoTextEntries(tpl).item(u"pic").insert(endOf(*other));
         return other;
       }},
      {"an entry of a template saved and read", 1,
       [](std::shared_ptr<Document> doc) {
         auto tpl = templateWithEntry(firstParagraph(*doc));
         auto other = Document::create();
         AutoTextEntries(tpl).item(u"pic").insert(endOf(*other));
         return other;
       }},
  };
  // The embeds of the source file give the reference image bytes, and the fixture must show
  // exactly one.
  const std::string source = sys::readWholeFile(fixture("copied_objects.docx")).value();
  const std::vector<std::string> sourceImages = savedImages(source);
  ASSERT_EQ(sourceImages.size(), 1u);
  for (const PicturePath& path : paths) {
    SCOPED_TRACE(path.name);
    // Each path starts from a fresh open, so edits from earlier paths do not carry over.
    auto doc = path.act(open("copied_objects.docx"));
    auto saved = writePackage(*doc, false);
    ASSERT_TRUE(saved.ok()) << saved.status().detail;
    // Every saved embed must resolve to bytes equal to the source image, one entry per expected
    // picture.
    EXPECT_EQ(savedImages(saved.value()),
              std::vector<std::string>(static_cast<std::size_t>(path.pictures), sourceImages[0]));
    auto again = readPackage(saved.value(), u"again.docx");
    ASSERT_TRUE(again.ok()) << again.status().detail;
    ASSERT_EQ(again.value()->inlineShapes().count(), path.pictures);
    // Item pictures is the last picture. Its size, 72 by 36, matches the 914400 by 457200 EMU that
    // python-docx reports below, at 12700 EMU per point.
    InlineShape pic = again.value()->inlineShapes().item(path.pictures);
    EXPECT_NEAR(pic.width(), 72, 0.01);
    EXPECT_NEAR(pic.height(), 36, 0.01);
    EXPECT_TRUE(pic.lockAspectRatio());
  }
}

// A picture pasted into a note, a header or a comment gets its image part through that part's
// own relationships, and comes back with it.
TEST(DocxCopiedObjects, APicturePastedOutsideTheMainTextIsSavedWithItsImage) {
  struct Place {
    const char* name;
    StoryType story;
    const char* part;  // where the saved picture is
    // Makes the story on the source; gives where to paste.
    std::function<Range(Document&)> make;
  };
  // Each place adds some text to a story outside the main text and collapses the range to its end,
  // so the paste goes after that text.
  const Place places[] = {
      {"a footnote", StoryType::footnotes, "word/footnotes.xml",
       [](Document& doc) {
         Range note = doc.footnotes().add(endOf(doc), u"Note ").range();
         note.collapse(Collapse::end);
         return note;
       }},
      {"a header", StoryType::primaryHeader, "word/header.xml",
       [](Document& doc) {
         Range header = doc.sections().item(1).header();
         header.insertBefore(u"Head ");
         header.collapse(Collapse::end);
         return header;
       }},
      {"a comment", StoryType::comments, "word/comments.xml",
       [](Document& doc) {
         Range comment = doc.comments().add(firstParagraph(doc), u"See ").range();
         comment.collapse(Collapse::end);
         return comment;
       }},
  };
  const std::string source = sys::readWholeFile(fixture("copied_objects.docx")).value();
  const std::string image = savedImages(source).at(0);
  for (const Place& place : places) {
    SCOPED_TRACE(place.name);
    auto doc = open("copied_objects.docx");
    Clipboard clipboard;
    copyRange(clipboard, firstParagraph(*doc));
    paste(clipboard, place.make(*doc));
    auto saved = writePackage(*doc, false);
    ASSERT_TRUE(saved.ok()) << saved.status().detail;
    // Images are found through the given part's own relationships, so the embed must be listed in
    // that part's rels.
    EXPECT_EQ(savedImages(saved.value(), place.part), std::vector<std::string>{image});
    // The image part the main text shows serves the part too.
    auto package = ZipPackage::read(saved.value());
    ASSERT_TRUE(package.ok());
    // Exactly one media part may exist. The pasted picture shares the image part of the main
    // text's picture rather than adding a copy.
    EXPECT_EQ(
        std::count_if(package.value().parts().begin(), package.value().parts().end(),
                      [](const ZipPackage::Part& p) { return p.name.starts_with("word/media/"); }),
        1);
    auto again = readPackage(saved.value(), u"again.docx");
    ASSERT_TRUE(again.ok()) << again.status().detail;
    ASSERT_EQ(again.value()->storyRanges(place.story).inlineShapes().count(), 1);
    const InlineShapeData* shape = nullptr;
    // The last shape whose story has the place's type is kept. Its image bytes are then read
    // through the document's file origin.
    for (const auto& s : again.value()->inlineShapeList()) {
      if (s->story && s->story->type() == place.story) shape = s.get();
    }
    ASSERT_NE(shape, nullptr);
    auto read = again.value()->fileOrigin()->pictureImage(*shape);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->bytes, image);
    // Saved again unchanged, the part and its image stay.
    auto twice = writePackage(*again.value(), false);
    ASSERT_TRUE(twice.ok());
    EXPECT_EQ(savedImages(twice.value(), place.part), std::vector<std::string>{image});
  }
}

// The elements of that name in the XML, whole, in order (none nest in one of their own name
// but tables, which are matched to their own end).
std::vector<std::string> elements(const std::string& xml, const std::string& name) {
  std::vector<std::string> out;
  const std::string open = "<w:" + name, close = "</w:" + name + ">";
  // Each search restarts one past the last match, so nested elements of the name are listed as
  // well, after their container.
  for (auto at = xml.find(open); at != std::string::npos; at = xml.find(open, at + 1)) {
    const char next = xml[at + open.size()];
    // The character after the name must be '>', ' ' or '/', so for example "<w:tbl" does not match
    // "<w:tblPr".
    if (next != '>' && next != ' ' && next != '/') continue;
    // depth counts openings of the same name until the matching close brings it back to zero, so a
    // table holding a table is taken whole. If no close is found, end stays at the start and an
    // empty string is pushed.
    int depth = 0;
    std::size_t end = at;
    for (std::size_t i = at; i < xml.size(); ++i) {
      if (xml.compare(i, open.size(), open) == 0 &&
          (xml[i + open.size()] == '>' || xml[i + open.size()] == ' ')) {
        ++depth;
      } else if (xml.compare(i, close.size(), close) == 0 && --depth == 0) {
        end = i + close.size();
        break;
      }
    }
    out.push_back(xml.substr(at, end - at));
  }
  return out;
}

// Reads each gridCol width of the table's first tblGrid as a number, in column order. Calling
// at(0) throws if the table has no grid.
std::vector<long long> gridWidths(const std::string& table) {
  std::vector<long long> out;
  const std::regex col("<w:gridCol w:w=\"([0-9]+)\"");
  const std::string grid = elements(table, "tblGrid").at(0);
  for (std::sregex_iterator it(grid.begin(), grid.end(), col), end; it != end; ++it) {
    out.push_back(std::stoll((*it)[1].str()));
  }
  return out;
}

Table tableOf(Document& doc, int n) { return doc.tables().item(n); }

// Tables with wide columns pasted in a cell 2,880 twips wide fit it, less its side margins.
TEST(DocxCopiedObjects, ATablePastedInANarrowCellFitsIt) {
  struct Case {
    const char* name;
    std::function<Range(Document&)> source;
    std::size_t columns;
  };
  // The second case spans cells (1,1) to (2,1) of table 2, its first column over two rows. The
  // third case uses a fresh 2 by 3 table with no widths from the file.
  const Case cases[] = {
      {"with widths", [](Document& doc) { return tableOf(doc, 2).range(); }, 2},
      {"one column",
       [](Document& doc) {
         return doc.range(tableOf(doc, 2).cell(1, 1).range().start(),
                          tableOf(doc, 2).cell(2, 1).range().end());
       },
       1},
      {"without widths",
       [](Document& doc) {
         Range end = endOf(doc);
         return doc.tables().add(end, 2, 3).range();
       },
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto doc = open("copied_objects.docx");
    Clipboard clipboard;
    copyRange(clipboard, c.source(*doc));
    // The paste goes at the start of the first cell of table 4, the narrow one.
    const std::int64_t in = tableOf(*doc, 4).cell(1, 1).range().start();
    paste(clipboard, doc->range(in, in));
    const std::string xml = savedDocumentXml(*doc);
    // Tables are listed by where they start, so index 3 is the narrow table itself, ahead of any
    // table pasted into it.
    const std::string narrow = elements(xml, "tbl").at(3);
    // Skipping the narrow table's own "<w:tbl" opening leaves only the tables inside it, and there
    // must be exactly one.
    const auto nested = elements(narrow.substr(4), "tbl");
    ASSERT_EQ(nested.size(), 1u);
    const std::vector<long long> widths = gridWidths(nested[0]);
    ASSERT_EQ(widths.size(), c.columns);
    long long sum = 0;
    for (long long w : widths) sum += w;
    // The column sum may be at most 2880 less 108 twips of margin on each side, that is 2664. It
    // may fall short of that by at most 2 per column, e.g. no lower than 2660 for two columns.
    EXPECT_LE(sum, 2880 - 2 * 108);
    EXPECT_GE(sum, 2880 - 2 * 108 - 2 * static_cast<long long>(c.columns));
    const std::regex cellWidth("<w:tcW w:w=\"([0-9]+)\" w:type=\"dxa\"");
    for (std::sregex_iterator it(nested[0].begin(), nested[0].end(), cellWidth), end; it != end;
         ++it) {
      // Each cell width given in twips (dxa) must also fit within 2664.
      EXPECT_LE(std::stoll((*it)[1].str()), 2880 - 2 * 108);
    }
  }
}

// A table copied from a file keeps its style, borders and grid: pasted in another document,
// or inserted from an AutoText entry kept in memory or saved in a template.
TEST(DocxCopiedObjects, ACopiedTableKeepsItsBordersStyleAndWidths) {
  using Into = std::function<std::shared_ptr<Document>(const Range&)>;
  // Each way brings the copied range into a fresh document at position 0.
  const std::pair<const char*, Into> ways[] = {
      {"pasted",
       [](const Range& r) {
         Clipboard clipboard;
         copyRange(clipboard, r);
         auto other = Document::create();
         paste(clipboard, other->range(0, 0));
         return other;
       }},
      {"an entry inserted",
       [](const Range& r) {
         auto tpl = Document::create();
         AutoTextEntries(tpl).add(u"t", r);
         auto other = Document::create();
         AutoTextEntries(tpl).item(u"t").insert(other->range(0, 0));
         return other;
       }},
      {"an entry of a saved template inserted",
       [](const Range& r) {
         auto tpl = Document::create();
         tpl->setType(DocumentType::template_);
         AutoTextEntries(tpl).add(u"t", r);
         tpl = reopen(*tpl, true);
         auto other = Document::create();
         AutoTextEntries(tpl).item(u"t").insert(other->range(0, 0));
         return other;
       }},
  };
  const std::string source =
      packagePart(sys::readWholeFile(fixture("copied_objects.docx")).value(), "word/document.xml");
  // The tables of the source part, in document order, so table n's XML is at index n-1.
  const auto sourceTables = elements(source, "tbl");
  for (const auto& [way, into] : ways) {
    for (int n : {1, 2, 3}) {  // no borders, double borders, a style
      SCOPED_TRACE(std::string(way) + ", table " + std::to_string(n));
      auto doc = open("copied_objects.docx");
      auto other = into(tableOf(*doc, n).range());
      const auto saved = elements(savedDocumentXml(*other), "tbl");
      ASSERT_EQ(saved.size(), 1u);
      const std::string& from = sourceTables.at(static_cast<std::size_t>(n - 1));
      // The table properties element must match the source byte for byte, and the grid widths must
      // be equal.
      EXPECT_EQ(elements(saved[0], "tblPr").at(0), elements(from, "tblPr").at(0));
      EXPECT_EQ(gridWidths(saved[0]), gridWidths(from));
    }
  }
}

// A footnoted sentence pasted in another document: the note's marks, in the text (superscript)
// and in the note, keep their character styles, and the note's paragraph its style.
TEST(DocxCopiedObjects, APastedNoteKeepsItsMarksStyles) {
  auto doc = open("structure.docx");
  // The fixture must hold exactly one footnote. Its reference position anchors the copied range.
  ASSERT_EQ(doc->noteList(StoryType::footnotes).size(), 1u);
  const NoteData& note = *doc->noteList(StoryType::footnotes).front();
  const std::int64_t ref = note.reference->position();
  Clipboard clipboard;
  // Copies from four characters before the reference mark to one past it, so the copy holds the
  // mark and the text just before it.
  copyRange(clipboard, doc->range(ref - 4, ref + 1));
  auto other = Document::create();
  paste(clipboard, other->range(0, 0));

  // The copy is saved and read back, so the styles compared are those the file carries.
  auto again = reopen(*other);
  ASSERT_EQ(again->noteList(StoryType::footnotes).size(), 1u);
  const NoteData& copied = *again->noteList(StoryType::footnotes).front();
  const Story& notes = *copied.noteStory;
  const CharacterFormat& inText =
      again->charFormats().get(again->mainStory().charFormatAt(copied.reference->position()));
  const CharacterFormat& inNote =
      again->charFormats().get(notes.charFormatAt(copied.regionStart->position()));
  const Story& sourceNotes = *note.noteStory;
  // The reference mark in the text must be superscript and carry the same character style as the
  // source mark.
  EXPECT_EQ(inText.get(CharProp::superscript), 1);
  EXPECT_EQ(inText.style, doc->charFormats().get(doc->mainStory().charFormatAt(ref)).style);
  const CharacterFormat& sourceMark =
      doc->charFormats().get(sourceNotes.charFormatAt(note.regionStart->position()));
  // The mark at the start of the note keeps both its style and its direct values. The note's
  // paragraph, taken at its region end, keeps its paragraph style.
  EXPECT_EQ(inNote.style, sourceMark.style);
  EXPECT_EQ(inNote.values, sourceMark.values);
  EXPECT_EQ(again->paraFormats().get(notes.paraFormatAt(copied.regionEnd->position())).style,
            doc->paraFormats().get(sourceNotes.paraFormatAt(note.regionEnd->position())).style);
}

// python-docx finds each picture and its image in what the paths above save.
TEST(DocxCopiedObjects, CopiedPicturesOpenInPythonDocx) {
  // The test is skipped rather than failed where python3 cannot import docx.
  if (std::system("/usr/bin/python3 -c 'import docx' 2>/dev/null") != 0) {
    GTEST_SKIP() << "python3-docx is not installed: the saved file was not opened in it";
  }
  TempFolder folder;
  // The image's byte length, as a decimal string, matches the blob length the script prints.
  const std::string image = std::to_string(
      savedImages(sys::readWholeFile(fixture("copied_objects.docx")).value()).at(0).size());
  auto doc = open("copied_objects.docx");
  Clipboard clipboard;
  copyRange(clipboard, firstParagraph(*doc));
  paste(clipboard, endOf(*doc));
  auto other = Document::create();
  // The same clipboard is pasted twice: doc ends with two pictures, other with one.
  paste(clipboard, endOf(*other));
  const char* script =
      "import docx, sys; d = docx.Document(sys.argv[1]); "
      "print([(s.width, s.height, len(d.part.related_parts["
      "s._inline.graphic.graphicData.pic.blipFill.blip.embed].blob)) for s in d.inline_shapes])";
  for (auto* saved : {doc.get(), other.get()}) {
    const auto file = folder / "saved.docx";
    ASSERT_TRUE(writeFile(*saved, file).ok());
    // Each tuple is width and height in EMU plus the image's byte length. The file saved from doc
    // lists two tuples and the one from other lists one.
    const std::string one = "(914400, 457200, " + image + ")";
    EXPECT_EQ(runPython(script, file, folder),
              "[" + one + (saved == doc.get() ? ", " + one : "") + "]\n");
  }
}

}  // namespace
}  // namespace word::docx::testing
