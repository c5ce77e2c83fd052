#include "platform/word/document/clipboard.h"

#include <gtest/gtest.h>

#include "platform/word/application/application.h"
#include "platform/word/document/fields.h"
#include "platform/word/document/hyperlinks.h"
#include "platform/word/document/notes.h"
#include "platform/word/document/selection.h"
#include "platform/word/document/shapes.h"
#include "platform/word/document/tables.h"
#include "platform/word/word_test_util.h"

namespace word {
namespace {

using testing::errorOf;
using testing::makeDoc;
using testing::utf8;

// Copies from into the clipboard and pastes it at `at` in a new document of text.
std::shared_ptr<Document> copyInto(Clipboard& clipboard, const Range& from,
                                   std::u16string_view text, std::int64_t at) {
  copyRange(clipboard, from);
  auto target = makeDoc(text);
  paste(clipboard, target->range(at, at));
  return target;
}

TEST(ClipboardTest, HoldsARangeWithItsFormattingOrAPictureOrAButtonFace) {
  Clipboard clipboard;
  auto target = makeDoc(u"<>");
  EXPECT_EQ(errorOf([&] { paste(clipboard, target->range(1, 1)); }), Error::kCommandFailed);

  auto source = makeDoc(u"big text");
  source->range(0, 3).setBold(1);
  copyRange(clipboard, source->range(0, 8));
  source->content().setText(u"changed");  // the clipboard keeps its own copy
  auto pasted = paste(clipboard, target->range(1, 1));
  EXPECT_EQ(utf8(target->content().text()), "<big text>\r");
  EXPECT_EQ(target->range(1, 4).bold(), kTrue);
  EXPECT_EQ(target->range(4, 9).bold(), 0);
  EXPECT_EQ(utf8(pasted.text()), "big text");

  copyAsPicture(clipboard, target->range(1, 4));
  EXPECT_EQ(clipboard.kind(), Clipboard::Kind::picture);
  EXPECT_EQ(clipboard.text(), nullptr);
  ASSERT_NE(clipboard.picture(), nullptr);
  EXPECT_EQ(utf8(clipboard.picture()->data), "big");
  paste(clipboard, target->range(0, 0));
  EXPECT_EQ(InlineShapes(target, StoryType::mainText, 0, target->content().end()).count(), 1);

  clipboard.setButtonFace(Picture{u"face"});
  EXPECT_EQ(clipboard.kind(), Clipboard::Kind::buttonFace);
  EXPECT_EQ(utf8(clipboard.picture()->data), "face");
}

// A field the copy holds whole comes as a live field (code and result); one it holds in part
// as the result it shows.
TEST(ClipboardTest, FieldsAndLinksComeWholeWithTheirCodes) {
  auto source = makeDoc(u"a b c");
  Fields(source, StoryType::mainText, 0, 0).addWithResult(source->range(2, 2), u" DATE ", u"today");
  const std::int64_t linkAt = source->content().end() - 1;
  Fields(source, StoryType::mainText, 0, 0)
      .addWithResult(source->range(linkAt, linkAt), u" HYPERLINK \"http://x.test/\" ", u"site");
  const std::int64_t end = source->content().end() - 1;  // before the last paragraph mark
  struct Case {
    const char* what;
    std::int64_t from, to;
    int fields, links;
    const char* shown;
  };
  const Case cases[] = {
      {"everything", 0, end, 2, 1, "a todayb csite"},
      {"the date's result only", 11, 14, 0, 0, "oda"},
      {"from inside the date on", 12, end, 1, 1, "dayb csite"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Clipboard clipboard;
    auto target = copyInto(clipboard, source->range(c.from, c.to), u"[]", 1);
    EXPECT_EQ(target->fields().count(), c.fields);
    EXPECT_EQ(target->hyperlinks().count(), c.links);
    EXPECT_EQ(utf8(clipboard.text()->shownText()), c.shown);
    if (c.fields == 2) {
      EXPECT_EQ(target->fields().item(1).type(), FieldType::date);
      EXPECT_EQ(utf8(target->fields().item(1).code().text()), " DATE ");
      EXPECT_EQ(utf8(target->fields().item(1).result().text()), "today");
      EXPECT_EQ(utf8(target->hyperlinks().item(1).address()), "http://x.test/");
      target->undo();
      EXPECT_EQ(target->fields().count(), 0);
      EXPECT_EQ(utf8(target->content().text()), "[]\r");
      target->redo();
      EXPECT_EQ(target->fields().count(), 2);
    }
  }
}

// A table the copy holds whole comes with its rows and merges; it starts a paragraph of its
// own; into a cell it comes nested there, narrowed to fit.
TEST(ClipboardTest, ATableComesWholeWhereATableCanGo) {
  auto source = makeDoc(u"");
  Table t = source->tables().add(source->range(0, 0), 2, 3);
  t.cell(1, 1).range().setText(u"a");
  source->mergeCells(t.data(), 1, 2, 1, 3);
  t.row(1).setHeadingFormat(true);
  t.setPreferredWidthType(PreferredWidthType::points);
  t.setPreferredWidth(300);
  Clipboard clipboard;
  copyRange(clipboard, source->range(0, t.range().end()));
  struct Case {
    const char* what;
    const char16_t* text;
    std::int64_t at;
    int tables;
  };
  const Case cases[] = {
      {"at a paragraph's start", u"xy", 0, 1},
      {"inside a paragraph: it is parted", u"xy", 1, 1},
      {"into a cell", u"", 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto target = makeDoc(c.text);
    if (*c.text == u'\0') target->tables().add(target->range(0, 0), 1, 1);
    paste(clipboard, target->range(c.at, c.at));
    ASSERT_EQ(target->tables().count(), c.tables);
    if (*c.text == u'\0') {
      EXPECT_EQ(target->tables().item(1).rowCount(), 1);
      Tables nested = target->tables().item(1).cell(1, 1).tables();
      ASSERT_EQ(nested.count(), 1);
      EXPECT_EQ(nested.item(1).nestingLevel(), 2);
      // Its columns of 144 points narrowed alike to the cell's 432, less its side margins.
      auto fitted = t.data()->rows;
      for (auto& row : fitted) {
        for (TableSlot& slot : row) slot.width.value *= (432 - 2 * 5.4f) / 432;
      }
      EXPECT_EQ(nested.item(1).data()->rows, fitted);
      continue;
    }
    Table pasted = target->tables().item(1);
    EXPECT_EQ(pasted.data()->rows, t.data()->rows);
    EXPECT_EQ(pasted.preferredWidth(), 300);
    EXPECT_EQ(pasted.cell(1, 1).range().text(), t.cell(1, 1).range().text());
    EXPECT_EQ(utf8(target->content().text().substr(0, static_cast<std::size_t>(c.at))),
              c.at == 0 ? "" : "x");
    EXPECT_TRUE(c.at == 0 || target->content().text()[1] == u'\r')
        << "the table starts a paragraph";
    target->undo();
    EXPECT_EQ(target->tables().count(), 0);
    EXPECT_EQ(utf8(target->content().text()), "xy\r");
  }
}

// A range over cells of a table takes those cells whole, as a table: the rows between its
// ends, and the columns between them where both ends are in the table. A cell merged from
// a row left out comes as an empty cell.
TEST(ClipboardTest, CellsOfATableComeAsATableOfThem) {
  // intro | A (two columns) B | c d e | f g (e merged down) | outro
  auto source = makeDoc(u"intro\routro");
  Table t = source->tables().add(source->range(6, 6), 3, 3);
  source->mergeCells(t.data(), 1, 1, 1, 2);
  source->mergeCells(t.data(), 2, 3, 3, 3);
  const char16_t* texts[][3] = {{u"A", u"B"}, {u"c", u"d", u"e"}, {u"f", u"g"}};
  for (int row = 1; row <= 3; ++row) {
    for (int column = 1; column <= (row == 2 ? 3 : 2); ++column) {
      t.cell(row, column).range().setText(texts[row - 1][column - 1]);
    }
  }
  t.data()->rows[1][1].width = PreferredWidth{PreferredWidthType::points, 90};
  const Story& story = source->mainStory();
  const std::u16string all = story.substr(0, story.length());
  auto at = [&](const char16_t* text) { return static_cast<std::int64_t>(all.find(text)); };
  const auto rows = t.data()->rows;
  struct Case {
    const char* what;
    std::int64_t from, to;
    const char16_t* text;    // the piece's, cells and rows ending with 7
    std::vector<int> cells;  // per row of its table
  };
  const Case cases[] = {
      {"two cells of a row", at(u"c"), at(u"d") + 1, u"c\ad\a\a", {2}},
      {"down one column", at(u"d"), at(u"g") + 1, u"d\a\ag\a\a", {1, 1}},
      {"a merged cell widens the columns", at(u"A"), at(u"d") + 1, u"A\a\ac\ad\a\a", {1, 2}},
      {"and is taken whole", at(u"B"), at(u"d") + 1, u"A\aB\a\ad\ae\a\a", {2, 2}},
      {"from before the table", 2, at(u"d") + 1, u"tro\rA\aB\a\ac\ad\ae\a\a", {2, 3}},
      {"out of the table", at(u"f"), at(u"outro") + 3, u"f\ag\a\a\aout", {3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Clipboard clipboard;
    auto target = copyInto(clipboard, source->range(c.from, c.to), u"", 0);
    const RichText& piece = *clipboard.text();
    EXPECT_EQ(utf8(piece.text), utf8(c.text));
    ASSERT_EQ(piece.tables.size(), 1u);
    std::vector<int> cells;
    for (const auto& row : piece.tables[0].rows) cells.push_back(static_cast<int>(row.size()));
    EXPECT_EQ(cells, c.cells);
    ASSERT_EQ(target->tables().count(), 1);
    Table pasted = target->tables().item(1);
    EXPECT_EQ(pasted.rowCount(), static_cast<int>(c.cells.size()));
    for (const TableSlot& slot : pasted.data()->rows.front()) EXPECT_FALSE(slot.covered);
  }
  // Whole rows keep their merges and widths.
  Clipboard clipboard;
  copyRange(clipboard, source->range(2, at(u"d") + 1));
  EXPECT_EQ(clipboard.text()->tables[0].rows,
            (std::vector<std::vector<TableSlot>>{rows[0], rows[1]}));
  copyRange(clipboard, source->range(at(u"d"), at(u"g") + 1));
  EXPECT_EQ(clipboard.text()->tables[0].rows[0][0].width, rows[1][1].width);
}

// A note reference comes with its note, formatted; where notes cannot go (a note) it is left
// out.
TEST(ClipboardTest, AFootnotedSentenceComesWithItsNote) {
  auto source = makeDoc(u"One. Two.");
  source->insertNote(StoryType::footnotes, 4, u"the note");
  Note note(source, StoryType::footnotes, source->noteList(StoryType::footnotes).front());
  note.range().setBold(1);
  Clipboard clipboard;
  auto target = copyInto(clipboard, source->range(0, 5), u"x", 1);
  EXPECT_EQ(utf8(clipboard.text()->shownText()), "One.");
  ASSERT_EQ(target->noteList(StoryType::footnotes).size(), 1u);
  Note pasted(target, StoryType::footnotes, target->noteList(StoryType::footnotes).front());
  EXPECT_EQ(utf8(pasted.range().text()), "the note");
  EXPECT_EQ(pasted.range().bold(), kTrue);
  EXPECT_EQ(pasted.reference().start(), 5);
  target->undo();
  EXPECT_EQ(target->noteList(StoryType::footnotes).size(), 0u);
  EXPECT_EQ(utf8(target->content().text()), "x\r");

  Range into = note.range();  // notes do not go into notes
  into.setRange(into.end(), into.end());
  paste(clipboard, into);
  EXPECT_EQ(source->noteList(StoryType::footnotes).size(), 1u);
  EXPECT_EQ(utf8(note.range().text()), "the noteOne.");
}

// A comment mark comes with its comment, its scope cut to what was copied.
TEST(ClipboardTest, ACommentComesWithItsMark) {
  auto source = makeDoc(u"One. Two.");
  source->insertComment(0, 4, u"remark");
  struct Case {
    const char* what;
    std::int64_t from, to;
    const char* scope;
  };
  const Case cases[] = {{"whole", 0, 5, "One."}, {"its scope in part", 2, 5, "e."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Clipboard clipboard;
    auto target = copyInto(clipboard, source->range(c.from, c.to), u"x", 1);
    ASSERT_EQ(target->commentList().size(), 1u);
    Comment pasted(target, target->commentList().front());
    EXPECT_EQ(utf8(pasted.scope().text()), c.scope);
    EXPECT_EQ(utf8(pasted.range().text()), "remark");
    EXPECT_EQ(pasted.author(), Comment(source, source->commentList().front()).author());
    target->undo();
    EXPECT_EQ(target->commentList().size(), 0u);
    EXPECT_EQ(utf8(target->content().text()), "x\r");
  }
}

// A copy over two cells takes their whole row: a comment there keeps its scope from the row's
// start, not from where the copy began.
TEST(ClipboardTest, ACommentInTheRowsACopyTakesKeepsItsScope) {
  struct Case {
    const char* what;
    const char16_t* before;  // the paragraph before the table
    const char* scope;
  };
  const Case cases[] = {{"its scope in the row", u"", "ab"},
                        {"its scope from before the table", u"pre", "ab"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto source = makeDoc(c.before);
    const std::int64_t row = source->content().end() - 1;
    Table t = source->tables().add(source->range(row, row), 1, 2);
    t.cell(1, 1).range().setText(u"abcd");
    t.cell(1, 2).range().setText(u"efgh");
    const std::int64_t a = t.cell(1, 1).range().start();
    source->insertComment(*c.before ? 0 : a, a + 2, u"remark");
    Clipboard clipboard;
    auto target =
        copyInto(clipboard, source->range(a + 1, t.cell(1, 2).range().start() + 1), u"", 0);
    ASSERT_EQ(target->commentList().size(), 1u);
    Comment pasted(target, target->commentList().front());
    EXPECT_EQ(utf8(pasted.scope().text()), c.scope);
    EXPECT_EQ(utf8(pasted.range().text()), "remark");
  }
}

// Word's way: a bookmark held whole comes (a hidden one too); a name the document has keeps
// its own bookmark.
TEST(ClipboardTest, BookmarksHeldWholeComeUnlessTheNameIsTaken) {
  auto source = makeDoc(u"Alpha Beta Gamma\r");
  Story& s = source->mainStory();
  source->addBookmark(u"Whole", s, 6, 10);
  source->addBookmark(u"_Ref1", s, 11, 16, true);  // hidden, as files have them
  source->addBookmark(u"Part", s, 0, 10);
  auto names = [](const std::shared_ptr<Document>& doc) {
    std::string out;
    for (const auto& b : doc->bookmarkList()) {
      out += utf8(b->name) + "=" +
             utf8(doc->range(b->start->position(), b->end->position()).text()) + " ";
    }
    return out;
  };
  Clipboard clipboard;
  auto target = copyInto(clipboard, source->range(6, 16), u"<>", 1);
  EXPECT_EQ(names(target), "Whole=Beta _Ref1=Gamma ");
  target->undo();
  EXPECT_EQ(names(target), "");

  // Text pasted at a bookmark's start goes into it.
  paste(clipboard, source->range(0, 0));
  EXPECT_EQ(names(source), "Whole=Beta _Ref1=Gamma Part=Beta GammaAlpha Beta ");
}

TEST(ClipboardTest, TheSelectionCopiedAsAPictureAndTheFaultSwitch) {
  Application app;
  auto doc = app.documents().add();
  doc->content().setText(u"face text");
  Selection& sel = app.selection();
  sel.setRange(0, 0);
  EXPECT_EQ(errorOf([&] { sel.copyAsPicture(); }), Error::kNotAvailable);
  sel.setRange(0, 4);
  sel.copyAsPicture();
  ASSERT_NE(app.clipboard().picture(), nullptr);
  EXPECT_EQ(utf8(app.clipboard().picture()->data), "face");

  app.clipboard().setCopyAsPictureFault(true);
  sel.setRange(5, 9);
  EXPECT_EQ(errorOf([&] { sel.copyAsPicture(); }), Error::kNotAvailable);
  EXPECT_EQ(utf8(app.clipboard().picture()->data), "face");  // left as it was
}

}  // namespace
}  // namespace word
