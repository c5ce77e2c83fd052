/*
 * Tests the document's Selection: typing under the editing options, moves by character, word, line
 * and section, a field counting as one step, deletion by units, go-to navigation, moves between
 * stories, extend mode, and cutting to the clipboard. Each test or case builds a fresh document,
 * sets the selection with setRange, homeKey or a range's select, then checks the offsets and text
 * that result. The story always ends with a paragraph mark that the insertion point stops before,
 * so "abc" reads "abc\r" and its end key lands at 3. Case tables repeat one check under several
 * settings, with SCOPED_TRACE naming the failing case.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/word/application/application.h"
#include "platform/word/document/bookmarks.h"
#include "platform/word/document/clipboard.h"
#include "platform/word/document/fields.h"
#include "platform/word/document/notes.h"
#include "platform/word/document/shapes.h"
#include "platform/word/document/tables.h"
#include "platform/word/document/units.h"
#include "platform/word/word_steps.h"
#include "platform/word/word_test_util.h"

namespace word {
namespace {

using testing::errorOf;
using testing::makeDoc;
using testing::utf8;

// Trace: "hello" (0..5) replaced by "HI" gives "HI world" and collapses the selection to an
// insertion point after the typed text, at 2.
TEST(Selection, TypingFollowsTheEditingOptions) {
  auto doc = makeDoc(u"hello world");
  Selection& sel = doc->selection();
  sel.setRange(0, 5);
  sel.typeText(u"HI");
  EXPECT_EQ(utf8(doc->content().text()), "HI world\r");
  EXPECT_EQ(sel.type(), SelectionType::insertionPoint);
  EXPECT_EQ(sel.start(), 2);

  // With replaceSelection off, the selected "world" (3..8) is kept and the typed text goes in
  // before it.
  doc->editingOptions().replaceSelection = false;
  sel.setRange(3, 8);
  sel.typeText(u"big ");
  EXPECT_EQ(utf8(doc->content().text()), "HI big world\r");
  doc->editingOptions().replaceSelection = true;

  // In overtype, "BIGGER" typed at 3 writes over the six characters 3..9, "big wo", so the text
  // becomes "HI BIGGERrld".
  doc->editingOptions().overtype = true;
  sel.setRange(3, 3);
  sel.typeText(u"BIGGER");
  EXPECT_EQ(utf8(doc->content().text()), "HI BIGGERrld\r");
  sel.endKey(Unit::story);
  sel.typeText(u"XY");  // overtype stops at the paragraph's end
  EXPECT_EQ(utf8(doc->content().text()), "HI BIGGERrldXY\r");
  doc->editingOptions().overtype = false;

  // A paragraph typed at the story's start makes two paragraphs, and backspace right after it
  // joins them again.
  sel.homeKey(Unit::story);
  sel.typeParagraph();
  EXPECT_EQ(doc->content().paragraphs().count(), 2);
  sel.typeBackspace();
  EXPECT_EQ(utf8(doc->content().text()), "HI BIGGERrldXY\r");
}

// Moving the insertion point past the final mark is refused, with 0 steps reported, but extending
// over it is allowed, so the story's length is 4 for "abc".
TEST(Selection, InsertionPointStaysBeforeTheLastMark) {
  auto doc = makeDoc(u"abc");
  Selection& sel = doc->selection();
  sel.endKey(Unit::story);
  EXPECT_EQ(sel.start(), 3);
  EXPECT_EQ(sel.move(Unit::character, 1), 0);
  EXPECT_EQ(sel.moveEnd(Unit::character, 1), 1);  // the mark can be selected
  EXPECT_EQ(utf8(sel.text()), "\r");
  sel.homeKey(Unit::story, MovementType::extend);
  EXPECT_EQ(sel.start(), 0);
  EXPECT_EQ(sel.end(), 4);
}

// "ab" {DATE|today} "cd": a field that shows its result is one character to the moves.
TEST(Selection, AFieldShowingItsResultIsOneStep) {
  // One case per move: the selection it starts from, the move to run, whether the field's codes
  // show, and the offsets the move must leave.
  struct Case {
    const char* name;
    bool codesShown;
    std::int64_t start, end;
    std::function<void(Selection&)> move;
    std::int64_t wantStart, wantEnd;
  };
  // The field spans 2..15: 19 " DATE " 20 "today" 21.
  const Case cases[] = {
      {"MoveEnd from the field's start", false, 2, 2, [](Selection& s) { s.moveEnd(); }, 2, 16},
      {"MoveEnd over a character and the field", false, 1, 1,
       [](Selection& s) { s.moveEnd(Unit::character, 2); }, 1, 16},
      {"Move right at the field's start", false, 2, 2, [](Selection& s) { s.move(); }, 16, 16},
      {"Move left after the field", false, 16, 16,
       [](Selection& s) { s.move(Unit::character, -1); }, 2, 2},
      {"MoveStart back over the field", false, 16, 17,
       [](Selection& s) { s.moveStart(Unit::character, -1); }, 2, 17},
      {"right arrow", false, 2, 2, [](Selection& s) { s.moveRight(); }, 16, 16},
      {"shift+right arrow", false, 2, 2,
       [](Selection& s) { s.moveRight(Unit::character, 1, MovementType::extend); }, 2, 16},
      {"left arrow", false, 16, 16, [](Selection& s) { s.moveLeft(); }, 2, 2},
      {"codes shown: one mark", true, 2, 2, [](Selection& s) { s.moveEnd(); }, 2, 3},
      {"codes shown: left arrow", true, 16, 16, [](Selection& s) { s.moveLeft(); }, 15, 15},
  };
  // Each hidden-codes case runs once; each codes-shown case runs twice, once by the field's
  // setting and once by the document's.
  for (const Case& c : cases) {
    // Codes show by the field's own setting or by the document's.
    for (bool documentWide : {false, true}) {
      // With the document's setting, codes always show, so it gives no hidden-codes run.
      if (documentWide && !c.codesShown) continue;
      SCOPED_TRACE(std::string(c.name) + (documentWide ? ", the document's setting" : ""));
      auto doc = makeDoc(u"abcd");
      // The field takes 14 characters at 2: the start mark, " DATE " (6), the separator, "today"
      // (5) and the end mark, so it ends at 2 + 14 = 16.
      Field f = doc->fields().addWithResult(doc->range(2, 2), u" DATE ", u"today");
      ASSERT_EQ(f.range().end(), 16);
      // Only one of the two settings shows the codes in a run, so a move cannot pass just because
      // the other setting also shows them.
      f.setShowCodes(c.codesShown && !documentWide);
      doc->setShowFieldCodes(documentWide);
      Selection& sel = doc->selection();
      sel.setRange(c.start, c.end);
      c.move(sel);
      EXPECT_EQ(sel.start(), c.wantStart);
      EXPECT_EQ(sel.end(), c.wantEnd);
    }
  }
}

TEST(Selection, WordStepsLandWhereTheTextShows) {
  // The cases come from wordStepCases; each names a starting place, a step and the place where the
  // selection must end up.
  for (const testing::WordStepCase& c : testing::wordStepCases()) {
    for (bool documentWide : {false, true}) {
      if (documentWide && !c.codesShown) continue;
      SCOPED_TRACE(std::string(c.name) + (documentWide ? ", the document's setting" : ""));
      auto doc = Document::create();
      testing::writeFieldLine(*doc);
      testing::showCodes(*doc, c, documentWide);
      // placeOf turns a case's named place into story offsets in the line that writeFieldLine
      // wrote.
      auto [start, end] = testing::placeOf(*doc, c.from);
      Selection& sel = doc->selection();
      sel.setRange(start, end);
      switch (c.step) {
        case testing::WordStep::right:
          // A word move returns the number of units moved, so a step that could not move shows up
          // as 0 here.
          EXPECT_EQ(sel.move(Unit::word, 1), 1);
          break;
        case testing::WordStep::left:
          EXPECT_EQ(sel.move(Unit::word, -1), -1);
          break;
        case testing::WordStep::extendRight:
          EXPECT_EQ(sel.moveEnd(Unit::word, 1), 1);
          break;
        case testing::WordStep::expand:
          sel.expand(Unit::word);
          break;
      }
      auto [wantStart, wantEnd] = testing::placeOf(*doc, c.want);
      // Both sides go through markedStory, so the expected and the actual selection are compared
      // in the same form rather than as raw offsets.
      EXPECT_EQ(testing::markedStory(*doc, sel.start(), sel.end()),
                testing::markedStory(*doc, wantStart, wantEnd));
    }
  }
}

// Trace: from 4 in "one two three", a word deleted forward takes "two ", leaving "one three"; two
// characters deleted backward from 4 take "e ", leaving "onthree".
TEST(Selection, DeleteByUnits) {
  auto doc = makeDoc(u"one two three");
  Selection& sel = doc->selection();
  sel.setRange(4, 4);
  EXPECT_EQ(sel.delete_(Unit::word, 1), 1);
  EXPECT_EQ(utf8(doc->content().text()), "one three\r");
  EXPECT_EQ(sel.delete_(Unit::character, -2), -2);
  EXPECT_EQ(utf8(doc->content().text()), "onthree\r");
  sel.endKey(Unit::story);
  // At the story's end only the final mark is left to delete, so nothing is taken and 0 is
  // returned.
  EXPECT_EQ(sel.delete_(), 0);  // the final mark stays
  EXPECT_EQ(utf8(doc->content().text()), "onthree\r");
}

// The PAGE field starts at 2; the bookmark covers "a".
TEST(Selection, GoToItemsAndBookmarks) {
  auto doc = makeDoc(u"a b c d");
  doc->fields().addWithResult(doc->range(2, 2), u" PAGE ", u"1");
  doc->bookmarks().add(u"Here", doc->range(0, 1));
  Selection& sel = doc->selection();
  sel.homeKey(Unit::story);
  sel.goToNext(GoToItem::field);
  EXPECT_EQ(sel.start(), 2);
  EXPECT_EQ(sel.type(), SelectionType::insertionPoint);
  // goToNext finds no later field and leaves the selection where it is, still at 2.
  sel.goToNext(GoToItem::field);  // no further field: the selection stays
  EXPECT_EQ(sel.start(), 2);
  // The name is given as "here" while the bookmark was added as "Here", so the match does not
  // depend on case.
  sel.goTo(GoToItem::bookmark, GoToDirection::absolute, 1, u"here");
  EXPECT_EQ(utf8(sel.text()), "a");
  EXPECT_EQ(sel.goTo(GoToItem::section, GoToDirection::absolute, 1).start(), 0);
}

TEST(Selection, GoToGraphicVisitsInlineAndFloatingPictures) {
  // Trace: the inline picture goes in at 1 as a character of its own, which moves "c" from 4 to 5,
  // so the anchor at 5 is the start of the last paragraph.
  auto doc = makeDoc(u"a\rb\rc");
  doc->inlineShapes().add(InlineShapeType::picture, doc->range(1, 1));
  Range anchor = doc->range(5, 5);
  doc->shapes().addPicture(u"p.png", 10, 10, 20, 20, &anchor);
  doc->shapes().addShape(ShapeType::autoShape, 10, 10, 20, 20, &anchor);
  Selection& sel = doc->selection();
  sel.homeKey(Unit::story);
  // The first graphic is the inline picture, at 1.
  sel.goToNext(GoToItem::graphic);
  EXPECT_EQ(sel.start(), 1);
  // The floating picture's anchor, the start of its paragraph; the drawn shape is no graphic.
  sel.goToNext(GoToItem::graphic);
  // The floating picture's stop selects no inline shape, as the next check shows.
  EXPECT_EQ(sel.start(), 5);
  EXPECT_EQ(sel.inlineShapes().count(), 0);
  // The auto shape at the same anchor is not visited, so a third goToNext stays at 5.
  sel.goToNext(GoToItem::graphic);
  EXPECT_EQ(sel.start(), 5);
}

TEST(Selection, MovesBetweenStoriesAndReportsWhereItIs) {
  auto doc = makeDoc(u"main");
  doc->footnotes().add(doc->range(4, 4), u"note text");
  Selection& sel = doc->selection();
  // Selecting a range of the note's story moves the selection into that story.
  doc->footnotes().item(1).range().select();
  EXPECT_EQ(sel.storyType(), StoryType::footnotes);
  EXPECT_EQ(sel.information(Information::inFootnoteEndnotePane), kTrue);
  EXPECT_EQ(sel.information(Information::activeEndPageNumber), 1);
  EXPECT_EQ(utf8(sel.text()), "note text");
  // Selecting a main-text character brings the selection back to the main text.
  doc->content().characters().first().select();
  EXPECT_EQ(sel.storyType(), StoryType::mainText);
  EXPECT_EQ(sel.information(Information::inFootnoteEndnotePane), 0);
  // No e-mail editor and no clipboard view exist here.
  EXPECT_EQ(sel.information(Information::inWordMail), 0);
  EXPECT_EQ(sel.information(Information::inClipboard), 0);
}

TEST(Selection, LinesAreTheSelectionsAndNotesAreLaidOutInLinesToo) {
  // A note paragraph longer than a line of the page.
  std::u16string note;
  // 40 copies of "word " make 200 characters, longer than one line.
  for (int i = 0; i < 40; ++i) note += u"word ";
  auto doc = makeDoc(u"main text\rsecond");
  doc->footnotes().add(doc->range(4, 4), note);
  Selection& sel = doc->selection();

  // Only the selection can expand by lines; a plain Range given Unit::line raises kBadParameter.
  EXPECT_EQ(errorOf([&] { doc->range(0, 1).expand(Unit::line); }), Error::kBadParameter);
  sel.setRange(1, 1);
  sel.expand(Unit::line);
  EXPECT_EQ(sel.start(), 0);
  // The first paragraph is short, so its one line is the whole paragraph, up to and including its
  // mark.
  EXPECT_EQ(sel.end(), doc->content().paragraphs().item(1).range().end());

  Range text = doc->footnotes().item(1).range();
  // setFrom puts the selection in the footnotes story, one character into the note's text.
  sel.setFrom(Range(doc, StoryType::footnotes, text.start() + 1, text.start() + 1));
  sel.expand(Unit::line);
  EXPECT_EQ(sel.start(), 0) << "the note's first line begins with its mark";
  EXPECT_GT(sel.end(), text.start() + 10);
  EXPECT_LT(sel.end(), text.end()) << "a line, not the paragraph";
  EXPECT_EQ(sel.text().back(), u' ') << "broken after a space";

  // setRange keeps the selection in the note story, as the end equal to storyLength below shows.
  sel.setRange(text.start() + 1, text.start() + 1);
  sel.expand(Unit::section);
  EXPECT_EQ(sel.start(), 0);
  EXPECT_EQ(sel.end(), sel.storyLength()) << "a note story is one section";
}

TEST(Selection, ExtendModeMakesEveryMoveExtend) {
  struct Case {
    const char* name;
    void (*move)(Selection&);
    // The two offsets are those an extending move must leave.
    std::int64_t start, end;  // from the insertion point at 2 of "abc def\rghi"
  };
  const Case cases[] = {
      {"moveRight", [](Selection& s) { s.moveRight(Unit::character, 2); }, 2, 4},
      {"moveLeft", [](Selection& s) { s.moveLeft(Unit::character, 1); }, 1, 2},
      {"endKey", [](Selection& s) { s.endKey(); }, 2, 7},
      {"homeKey", [](Selection& s) { s.homeKey(); }, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto doc = makeDoc(u"abc def\rghi");
    Selection& sel = doc->selection();
    sel.setRange(2, 2);
    // With extend mode on, each plain move below extends the selection from its anchor at 2.
    sel.setExtendMode(true);
    EXPECT_TRUE(sel.extendMode());
    c.move(sel);
    EXPECT_EQ(sel.start(), c.start);
    EXPECT_EQ(sel.end(), c.end);
    // With extend mode off again, the same move leaves an insertion point.
    sel.setExtendMode(false);
    sel.setRange(2, 2);
    c.move(sel);
    EXPECT_EQ(sel.start(), sel.end());
  }
}

TEST(Selection, CutMovesTheTextToTheClipboardAsOneAction) {
  // Cut needs an Application, whose clipboard receives the text.
  Application app;
  auto doc = app.documents().add();
  doc->content().setText(u"abcdef");
  // Clearing the history leaves the cut as the only undoable action.
  doc->undoHistory().clear();
  Selection& sel = doc->selection();
  sel.setRange(1, 1);
  // With nothing selected, cut raises kNotAvailable.
  EXPECT_EQ(errorOf([&] { sel.cut(); }), Error::kNotAvailable);
  sel.setRange(1, 3);
  sel.cut();
  EXPECT_EQ(utf8(doc->content().text()), "adef\r");
  ASSERT_NE(app.clipboard().text(), nullptr);
  EXPECT_EQ(utf8(app.clipboard().text()->text), "bc");
  EXPECT_EQ(sel.start(), 1);
  EXPECT_EQ(sel.end(), 1);
  // The removal and the clipboard copy make a single undo entry, named "Cut".
  EXPECT_EQ(doc->undoHistory().undoNames().size(), 1u);
  EXPECT_EQ(utf8(doc->undoHistory().undoNames().front()), "Cut");
  doc->undo();
  EXPECT_EQ(utf8(doc->content().text()), "abcdef\r");
}

TEST(Selection, ARangeCopyIsIndependent) {
  auto doc = makeDoc(u"abcdef");
  Selection& sel = doc->selection();
  sel.setRange(1, 3);
  // range() gives a Range of its own: moving its end leaves the selection at 1..3.
  Range r = sel.range();
  r.moveEnd(Unit::character, 2);
  EXPECT_EQ(sel.end(), 3);
  EXPECT_EQ(r.end(), 5);
  // A duplicate is independent too: collapsing it leaves r at 1..5.
  Range d = r.duplicate();
  d.collapse(Collapse::end);
  EXPECT_EQ(r.start(), 1);
}

}  // namespace
}  // namespace word
