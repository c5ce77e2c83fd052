/*
 * Tests for the SelectionMaker dialog, run against documents built in a Word test host. Each test
 * opens a story, places an insertion point and loads the form. It then picks a unit and a count in
 * the two lists, runs a command or a key, and checks the selection, the enabled buttons or the
 * layout that results. The SelectionMakerTest fixture shares doc and maker between its helpers.
 * They are called in the order open, then start, then choose, and TearDown unloads a maker still
 * held at the end. The case tables expect offsets worked out from the fixture stories, and the
 * comment above each table lists the unit boundaries those numbers rest on.
 */
#include "wordtools/framework/selection_maker.h"

#include <gtest/gtest.h>

#include "common/help_markup.h"
#include "platform/forms/forms.h"
#include "platform/forms/user.h"
#include "platform/word/application/application.h"
#include "platform/word/application/browser.h"
#include "platform/word/document/bookmarks.h"
#include "platform/word/document/document.h"
#include "platform/word/document/fields.h"
#include "platform/word/document/find.h"
#include "platform/word/document/notes.h"
#include "platform/word/document/sections.h"
#include "platform/word/document/selection.h"
#include "platform/word/document/units.h"
#include "tool_fixture.h"
#include "wordtools/framework/placement.h"
#include "wordtools/framework/run_frame.h"

namespace wordtools {
namespace {

using testing::ToolTest;

// Words of three letters, two sentences, two paragraphs: positions are easy to read.
constexpr std::u16string_view kPlain = u"One two six. Ten red.\rAll cut fog.";

class SelectionMakerTest : public ToolTest {
 protected:
  // The document added by the most recent open; each open replaces it, so the offsets used in a
  // test refer to the story just set.
  std::shared_ptr<word::Document> doc;
  // Assigned by start or by a direct load. Loops reset it after unloading so that TearDown does
  // not unload the same form a second time.
  std::shared_ptr<SelectionMaker> maker;

  // The text is written into a fresh document, and the story then ends in a paragraph mark after
  // it. kPlain has 34 characters, so its story ends at 35, as the case tables expect.
  void open(std::u16string_view text) {
    doc = word.documents().add();
    doc->content().setText(std::u16string(text));
  }
  // Selects which story open(Fixture) builds; the case tables name one per case.
  enum Fixture { plain, lines, pages, sections, fields, finds };
  // Small stories that show each unit's steps.
  void open(Fixture f) {
    switch (f) {
      case plain:
        open(kPlain);
        break;
      // i % 26 cycles the letters, so word 26 is "wordA " again. Forty six-character words make
      // 240 characters, and the paragraph mark at 240 ends the first paragraph at 241, leaving
      // four words on the fourth line.
      case lines: {
        // Four lines of twelve words "wordA " (72 characters), then a short paragraph.
        std::u16string text;
        for (int i = 0; i < 40; ++i) text += u"word" + std::u16string(1, u'A' + i % 26) + u" ";
        open(text + u"\rSecond para.");
        break;
      }
      case pages:
        // "Page one.\r" takes 0..9 and "Page two.\r" 10..19, so 10 and 20 are the paragraph
        // starts.
        open(u"Page one.\rPage two.\rPage three.");
        // The later break goes in first, so the offset 10 below still points at "Page two." With
        // one character per break, pages then start at 0, 11 and 22 and the story ends at 34.
        doc->range(20, 20).insertBreak(word::BreakType::page);
        doc->range(10, 10).insertBreak(word::BreakType::page);
        break;
      case sections:
        open(u"First part.\rSecond part.\rThird part.");
        // As with pages, the back position is split first so that 12 still marks "Second part.";
        // the sections case expects the starts 0, 13 and 27.
        doc->sections().add(doc->range(25, 25));
        doc->sections().add(doc->range(12, 12));
        break;
      case fields:
        // Fields' results "F1" .. "F3" among plain words.
        open(u"aa bb cc dd ee ff gg");
        // The words "bb", "dd" and "ff" sit at 3, 9 and 15. Going back to front keeps each earlier
        // offset valid after a later field has grown the text.
        for (std::int64_t at : {15, 9, 3}) {
          doc->fields().addWithResult(doc->range(at, at + 2), u"QUOTE x", u"F");
        }
        break;
      case finds:
        open(kPlain);
        // The Find text lives on Word's selection, and the maker offers the Find unit only while
        // it is non-empty. In kPlain, "e" sits at 2, 14 and 18.
        word.selection().find().setText(u"e");
        break;
    }
  }
  // The insertion point is set before loading, because the form reads the selection as it loads
  // and starts from the character after the point. For example, at 4 it selects 4..5.
  void start(std::int64_t at) {
    doc->range(at, at).select();
    maker = forms::load<SelectionMaker>(host, ctx);
  }
  // A failing ASSERT here only leaves this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE
  // to end the test. The count defaults to "1", the text the count list opens with.
  void choose(std::u16string_view unit, std::u16string_view n = u"1") {
    const auto units = maker->unitlist.items();
    auto row = std::find(units.begin(), units.end(), unit) - units.begin();
    ASSERT_LT(row, static_cast<std::ptrdiff_t>(units.size())) << "unit not offered";
    maker->unitlist.setListIndex(static_cast<std::int32_t>(row));
    const auto counts = maker->countlist.items();
    maker->countlist.setListIndex(
        static_cast<std::int32_t>(std::find(counts.begin(), counts.end(), n) - counts.begin()));
  }
  // The enabled buttons by letter: Extend, sKrink, eXpand, Restart, bAckward, Forward.
  std::string enabledButtons() const {
    std::string enabled;
    for (auto [letter, button] : {std::pair{'E', &maker->extend},
                                  {'K', &maker->shrink},
                                  {'X', &maker->expand},
                                  {'R', &maker->restart},
                                  {'A', &maker->backward},
                                  {'F', &maker->forward}}) {
      if (button->enabled()) enabled += letter;
    }
    return enabled;
  }
  std::pair<std::int64_t, std::int64_t> selected() const {
    return {word.selection().start(), word.selection().end()};
  }
  // Covers tests that end with a form still loaded, such as the last start in
  // UnitsAndCountsFollowTheStory.
  void TearDown() override {
    if (maker) maker->unload();
  }
};

TEST_F(SelectionMakerTest, UnitsAndCountsFollowTheStory) {
  open(kPlain);
  // Gives Find something to look for, so "Find" appears last among the offered units.
  word.selection().find().setText(u"six");
  start(4);
  EXPECT_EQ(maker->unitlist.items(),
            (std::vector<std::u16string>{u"Character", u"Word", u"Line", u"Sentence", u"Paragraph",
                                         u"Page", u"Section", u"All", u"Find"}));
  // Fewer than 100 characters: the counts stop at 10.
  EXPECT_EQ(maker->countlist.listCount(), 10);
  EXPECT_EQ(maker->countlist.text(), u"1");
  // Opens with the character after the insertion point, by "Character".
  EXPECT_EQ(selected(), std::make_pair(std::int64_t{4}, std::int64_t{5}));
  EXPECT_EQ(maker->unitlist.text(), u"Character");
  EXPECT_FALSE(maker->shrink.enabled());
  EXPECT_FALSE(maker->restart.enabled());
  EXPECT_FALSE(maker->expand.enabled());
  // The next start assigns a new maker, so this one is unloaded here rather than by TearDown.
  maker->unload();

  // Items the story holds are offered; 100 characters add 20 to 100.
  std::u16string longer(kPlain);
  while (longer.size() < 100) longer += u" more";
  open(longer);
  doc->footnotes().add(doc->range(8, 8), u"a note");
  doc->bookmarks().add(u"mark", doc->range(0, 3));
  start(0);
  const auto units = maker->unitlist.items();
  EXPECT_NE(std::find(units.begin(), units.end(), u"Footnote"), units.end());
  EXPECT_NE(std::find(units.begin(), units.end(), u"Bookmark"), units.end());
  EXPECT_EQ(std::find(units.begin(), units.end(), u"Table"), units.end());
  // The counts run 1 to 10 and then 20 to 100 in tens: 10 + 9 = 19 entries, the last at index 18.
  EXPECT_EQ(maker->countlist.listCount(), 19);
  EXPECT_EQ(maker->countlist.list(18), u"100");
}

TEST_F(SelectionMakerTest, FootnoteStoryOffersNoLinePageOrSection) {
  open(kPlain);
  doc->footnotes().add(doc->range(3, 3), u"Note words here.");
  // The form is loaded directly instead of through start, because start would select in the main
  // story; here the first character of the footnote story is selected.
  doc->storyRanges(word::StoryType::footnotes).characters().item(1).select();
  maker = forms::load<SelectionMaker>(host, ctx);
  const auto units = maker->unitlist.items();
  for (std::u16string_view u : {u"Line", u"Page", u"Section"}) {
    EXPECT_EQ(std::find(units.begin(), units.end(), u), units.end())
        << std::string(u.begin(), u.end());
  }
}

// Extend, Shrink and the moves: from a start position, a sequence of (command, unit, n)
// and the selection after each.
TEST_F(SelectionMakerTest, CommandsGiveTheSelectedRange) {
  enum Cmd { extendCmd, shrinkCmd, expandCmd, forwardCmd, backwardCmd };
  struct Step {
    Cmd cmd;
    // n is the count text exactly as it appears in the count list.
    std::u16string_view unit, n;
    std::int64_t start, end;
  };
  struct Case {
    const char* name;
    std::int64_t at;
    std::vector<Step> steps;
    // Cases that leave this out use kPlain.
    Fixture fixture = plain;
  };
  // "One two six. Ten red.\rAll cut fog." Word counts ". " as a word: words start at
  // 0 4 8 11 13 17 20 22 26 30; the story ends at 35 after its last paragraph mark.
  const Case cases[] = {
      {"extend and shrink by characters",
       0,
       {{extendCmd, u"Character", u"3", 0, 4},
        {shrinkCmd, u"Character", u"2", 0, 2},
        {shrinkCmd, u"Character", u"5", 0, 1}}},
      {"extend by words keeps the start",
       5,
       {{extendCmd, u"Word", u"2", 5, 11}, {shrinkCmd, u"Word", u"1", 5, 8}}},
      {"extend by sentence and paragraph",
       0,
       {{extendCmd, u"Sentence", u"1", 0, 13}, {extendCmd, u"Paragraph", u"1", 0, 22}}},
      {"extend to the end of the story", 4, {{extendCmd, u"All", u"1", 4, 35}}},
      {"expand to whole units, the start never later",
       5,
       {{expandCmd, u"Word", u"1", 4, 8},
        {expandCmd, u"Sentence", u"1", 0, 13},
        {expandCmd, u"Paragraph", u"1", 0, 22},
        {expandCmd, u"All", u"1", 0, 35}}},
      {"moves by words",
       0,
       {{forwardCmd, u"Word", u"2", 8, 11},
        {forwardCmd, u"Word", u"1", 11, 13},
        {backwardCmd, u"Word", u"3", 0, 4}}},
      {"moves by characters stop at the ends",
       2,
       {{backwardCmd, u"Character", u"5", 0, 1},
        {forwardCmd, u"Character", u"4", 4, 5},
        {forwardCmd, u"Character", u"10", 14, 15}}},
      {"moves by sentences and paragraphs",
       0,
       {{forwardCmd, u"Sentence", u"1", 13, 22}, {forwardCmd, u"Paragraph", u"1", 22, 35}}},
      // Lines of 72 characters: 0 72 144 216, the last one to 241.
      {"lines",
       0,
       {{extendCmd, u"Line", u"2", 0, 144},
        {shrinkCmd, u"Line", u"1", 0, 72},
        {forwardCmd, u"Line", u"1", 72, 144},
        {forwardCmd, u"Line", u"2", 216, 241},
        {backwardCmd, u"Line", u"1", 144, 216},
        {shrinkCmd, u"Character", u"10", 144, 206},
        {expandCmd, u"Line", u"1", 144, 216}},
       lines},
      // Pages start at 0 11 22; the story ends at 34.
      {"pages",
       2,
       {{extendCmd, u"Page", u"1", 2, 11},
        {extendCmd, u"Page", u"2", 2, 34},
        {shrinkCmd, u"Page", u"1", 2, 22},
        {forwardCmd, u"Page", u"1", 22, 34},
        {forwardCmd, u"Page", u"1", 22, 34},
        {backwardCmd, u"Page", u"2", 0, 11},
        {expandCmd, u"Page", u"1", 0, 11},
        {shrinkCmd, u"Character", u"5", 0, 6},
        {expandCmd, u"Page", u"1", 0, 11}},
       pages},
      // Sections start at 0 13 27.
      {"sections",
       0,
       {{extendCmd, u"Section", u"2", 0, 27},
        {shrinkCmd, u"Section", u"1", 0, 13},
        {forwardCmd, u"Section", u"1", 13, 27},
        {backwardCmd, u"Section", u"1", 0, 13}},
       sections},
      // Fields at 3..14, 18..29, 33..44: NextField finds the first, which counts as one.
      {"fields",
       0,
       {{extendCmd, u"Field", u"2", 0, 29},
        {shrinkCmd, u"Field", u"1", 0, 18},
        {forwardCmd, u"Field", u"1", 18, 19},
        {forwardCmd, u"Field", u"1", 33, 34},
        {backwardCmd, u"Field", u"2", 3, 4}},
       fields},
      // Find "e": at 2, 14 and 18.
      {"find",
       0,
       {{extendCmd, u"Find", u"2", 0, 15},
        {shrinkCmd, u"Find", u"1", 0, 14},
        {forwardCmd, u"Find", u"1", 14, 15},
        {forwardCmd, u"Find", u"2", 18, 19},
        {backwardCmd, u"Find", u"1", 14, 15}},
       finds},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case gets a fresh document, so no selection or field carries over from the previous
    // case.
    open(c.fixture);
    start(c.at);
    for (const Step& s : c.steps) {
      ASSERT_NO_FATAL_FAILURE(choose(s.unit, s.n));
      // Extend and Shrink must keep this start, and Expand may only move it earlier; the checks
      // after the command use it.
      const std::int64_t before = word.selection().start();
      switch (s.cmd) {
        case extendCmd:
          maker->doextend();
          break;
        case shrinkCmd:
          maker->doshrink();
          break;
        case expandCmd:
          maker->doexpand();
          break;
        case forwardCmd:
          maker->domove(true);
          break;
        case backwardCmd:
          maker->domove(false);
          break;
      }
      EXPECT_EQ(selected(), std::make_pair(s.start, s.end))
          << std::string(s.unit.begin(), s.unit.end()) << " "
          << std::string(s.n.begin(), s.n.end());
      if (s.cmd == extendCmd || s.cmd == shrinkCmd) {
        EXPECT_EQ(word.selection().start(), before);
      } else if (s.cmd == expandCmd) {
        EXPECT_LE(word.selection().start(), before);
      }
    }
    maker->unload();
    maker.reset();
  }
}

// The buttons a selection leaves enabled, by their letters: E Extend, K Shrink, X Expand,
// R Restart, A Backward, F Forward.
TEST_F(SelectionMakerTest, ButtonStates) {
  // enabled uses the letters from enabledButtons, in the same order.
  struct Case {
    const char* name;
    Fixture fixture;
    std::int64_t start, end;
    std::u16string_view unit;
    std::string enabled;
  };
  const Case cases[] = {
      {"at the story's end", plain, 34, 35, u"Character", "A"},
      {"the whole story", plain, 0, 35, u"All", "R"},
      {"one whole word", plain, 4, 8, u"Word", "ERAF"},
      {"a word and a half", plain, 4, 10, u"Word", "EKXRAF"},
      {"the first line", lines, 0, 72, u"Line", "ERF"},
      {"inside a line", lines, 80, 90, u"Line", "EXRAF"},
      {"two lines", lines, 72, 216, u"Line", "EKRAF"},
      {"the last page", pages, 22, 34, u"Page", "XRA"},
      {"pages one and two", pages, 2, 20, u"Page", "EKXRF"},
      {"the first section", sections, 0, 13, u"Section", "ERF"},
      {"two sections from inside the first", sections, 5, 27, u"Section", "EKXRF"},
      {"Find's text in the selection", finds, 0, 15, u"Find", "EKRF"},
      {"no Find text in the selection", finds, 3, 10, u"Find", "ERAF"},
      {"fields: before the first", fields, 0, 2, u"Field", "ERF"},
      {"fields: the last one", fields, 33, 44, u"Field", "KRA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open(c.fixture);
    start(0);
    // The selection is set after loading, and refresh recomputes the buttons for it and for the
    // unit chosen next.
    word.selection().setRange(c.start, c.end);
    ASSERT_NO_FATAL_FAILURE(choose(c.unit));
    maker->refresh();
    EXPECT_EQ(enabledButtons(), c.enabled);
    maker->unload();
    maker.reset();
  }
}

TEST_F(SelectionMakerTest, ButtonsAtStartFollowTheFirstSelectedCharacter) {
  struct Case {
    std::int64_t at;
    std::string enabled;
  };
  // With the default unit "Character", the first character (0..1) can only grow or move forward,
  // and the last (34..35) can only move back.
  for (const Case& c : {Case{0, "EF"}, Case{34, "A"}}) {
    SCOPED_TRACE(c.at);
    open(plain);
    start(c.at);
    EXPECT_EQ(enabledButtons(), c.enabled);
    maker->unload();
    maker.reset();
  }
}

// Up to 10 units a move steps unit by unit; beyond, it jumps by index. Both land alike.
TEST_F(SelectionMakerTest, JumpsAndStepsAgree) {
  // A count of 20 takes the jump path, while two moves of 10 step unit by unit. Both must reach
  // the same selection and the same unitpositions.
  for (std::u16string_view unit : {u"Character", u"Word"}) {
    for (bool forwardMove : {true, false}) {
      SCOPED_TRACE(std::string(unit.begin(), unit.end()) + (forwardMove ? " forward" : " back"));
      open(lines);
      start(100);
      ASSERT_NO_FATAL_FAILURE(choose(unit, u"20"));
      maker->domove(forwardMove);
      const auto jumped = selected();
      const auto index = maker->unitpositions();
      // The next open and start replace maker, so this one is unloaded first.
      maker->unload();
      open(lines);
      start(100);
      ASSERT_NO_FATAL_FAILURE(choose(unit, u"10"));
      maker->domove(forwardMove);
      maker->domove(forwardMove);
      EXPECT_EQ(selected(), jumped);
      EXPECT_EQ(maker->unitpositions(), index);
      maker->unload();
      maker.reset();
    }
  }
}

TEST_F(SelectionMakerTest, ShrinkNeverEmptiesTheSelection) {
  open(kPlain);
  start(4);
  for (std::u16string_view unit : {u"Character", u"Word", u"Sentence", u"Paragraph"}) {
    // Each pass extends to the story's end again (4..35) before shrinking, so every unit starts
    // from the same selection.
    ASSERT_NO_FATAL_FAILURE(choose(u"All"));
    maker->doextend();
    ASSERT_NO_FATAL_FAILURE(choose(unit, u"10"));
    // Four shrinks of 10 units ask for far more than the selection holds; the start stays at 4 and
    // at least one character remains.
    for (int i = 0; i < 4; ++i) maker->doshrink();
    EXPECT_EQ(word.selection().start(), 4);
    EXPECT_GT(word.selection().end(), 4);
  }
}

TEST_F(SelectionMakerTest, ItemsExtendAndShrinkByWholeItems) {
  open(kPlain);
  // Bookmark "a" covers 4..7 and "b" covers 17..20.
  doc->bookmarks().add(u"a", doc->range(4, 7));
  doc->bookmarks().add(u"b", doc->range(17, 20));
  start(0);
  ASSERT_NO_FATAL_FAILURE(choose(u"Bookmark", u"2"));
  // From 0..1, two bookmarks take the end to the end of "b" at 20; shrinking one pulls it back to
  // the start of "b" at 17.
  maker->doextend();
  EXPECT_EQ(selected(), std::make_pair(std::int64_t{0}, std::int64_t{20}));
  ASSERT_NO_FATAL_FAILURE(choose(u"Bookmark", u"1"));
  maker->doshrink();
  EXPECT_EQ(selected(), std::make_pair(std::int64_t{0}, std::int64_t{17}));
  // Forward to the next bookmark selects it whole.
  doc->range(0, 1).select();
  ASSERT_NO_FATAL_FAILURE(choose(u"Bookmark", u"1"));
  maker->domove(true);
  EXPECT_EQ(selected(), std::make_pair(std::int64_t{4}, std::int64_t{7}));
}

// Find is offered while Word's Find has something to look for. A search that finds nothing,
// or wraps round the story, leaves the selection and disables the button; Word's browse
// target is put back on every path, a failing one too.
TEST_F(SelectionMakerTest, FindAndTheBrowseTarget) {
  open(kPlain);
  // A target other than Find, so the checks can see whether the maker restores it.
  word.browser().setTarget(word::BrowseTarget::table);
  start(0);
  auto units = maker->unitlist.items();
  EXPECT_EQ(std::find(units.begin(), units.end(), u"Find"), units.end());
  EXPECT_EQ(word.browser().target(), word::BrowseTarget::table);
  maker->unload();

  // "One" occurs only at 0, before the selection made at 10.
  word.selection().find().setText(u"One");  // only before the selection
  start(10);
  ASSERT_NO_FATAL_FAILURE(choose(u"Find"));
  for (auto command : {&SelectionMaker::doextend, &SelectionMaker::doshrink}) {
    (maker.get()->*command)();
    EXPECT_EQ(selected(), std::make_pair(std::int64_t{10}, std::int64_t{11}));
  }
  EXPECT_FALSE(maker->extend.enabled());
  maker->domove(true);
  EXPECT_EQ(selected(), std::make_pair(std::int64_t{10}, std::int64_t{11}));
  EXPECT_FALSE(maker->forward.enabled());
  EXPECT_EQ(word.browser().target(), word::BrowseTarget::table);

  // Find emptied while the dialog is open: Word refuses Find as the target.
  ASSERT_NO_FATAL_FAILURE(choose(u"Find"));
  // The button is enabled by hand so that the move runs with an empty Find text.
  maker->backward.setEnabled(true);
  word.selection().find().setText(u"");
  maker->domove(false);
  EXPECT_EQ(selected(), std::make_pair(std::int64_t{10}, std::int64_t{11}));
  EXPECT_EQ(word.browser().target(), word::BrowseTarget::table);
}

// A footnote reference in the selection with the unit "Footnote" opens the note box below
// the buttons: the dialog grows, and shrinks back when the unit changes.
TEST_F(SelectionMakerTest, NoteBoxGrowsTheDialog) {
  open(kPlain);
  // Notes are added back to front so that each offset points into the original text. With one
  // reference character each, the references land at 3, 7, 12, 18 and 23, and 10..20 holds notes 3
  // and 4.
  for (std::int64_t at : {19, 15, 10, 6, 3}) doc->footnotes().add(doc->range(at, at), u"n");
  doc->footnotes().item(4).range().setText(u"Fourth note text");
  start(0);
  const float height = maker->height();
  word.selection().setRange(0, 0);
  ASSERT_NO_FATAL_FAILURE(choose(u"Footnote"));
  EXPECT_EQ(maker->height(), height);  // nothing in the selection: no box
  word.selection().setRange(10, 20);   // the references of footnotes 3 and 4
  maker->refresh();
  EXPECT_EQ(maker->notebox.text(), u"Fourth note text");
  EXPECT_EQ(maker->notebox.controlTipText(), u"Footnote 4 Content");
  EXPECT_GT(maker->height(), height);
  // The note box must fit inside the grown dialog.
  EXPECT_GE(maker->insideHeight(), maker->notebox.top() + maker->notebox.height());
  ASSERT_NO_FATAL_FAILURE(choose(u"Word"));
  // Changing the unit away from "Footnote" brings back the designed height and clears the box's
  // tip.
  EXPECT_EQ(maker->height(), height);
  EXPECT_EQ(maker->notebox.controlTipText(), u"");
}

TEST_F(SelectionMakerTest, CancelStopsTheToolCloseLetsItRun) {
  open(kPlain);
  doc->range(4, 4).select();
  struct Case {
    std::u16string_view button;
    bool showagain;
  };
  for (const Case& c :
       {Case{u"CommandButton2", true}, Case{u"Esc", true}, Case{u"CommandButton6", false}}) {
    // Reset before each case, so the expectation checks only what this close leaves behind.
    state.showagain = true;
    host.whenShown(u"UserForm20", [&](forms::User& u) {
      EXPECT_EQ(u.form().controls().size() > 0, true);
      u.click(u"CommandButton1");  // Extend by one character
      if (c.button == u"Esc") {
        // 27 is the Escape key code, matching the case name.
        u.press(27);
      } else {
        u.click(c.button);
      }
    });
    auto loaded = forms::load<SelectionMaker>(host, ctx);
    // The tag supplies both the caption and the cancel button's tip, as the checks after show
    // expect.
    loaded->setTag(u"Repeater");
    loaded->show();
    EXPECT_EQ(state.showagain, c.showagain);
    EXPECT_EQ(loaded->cancel.controlTipText(), u"Exit Repeater");
    EXPECT_EQ(loaded->caption(), u"Repeater");
    loaded->unload();
  }
}

// The title names the tool whole, however long its name: the window widens for it, its bars
// and note box with it, and the help panel still stands right of them.
TEST_F(SelectionMakerTest, ALongToolNameShowsWholeInTheTitle) {
  open(kPlain);
  for (std::u16string_view name :
       {u"Repeater", u"Ravoru Zovidar Udizeri", u"Ravoru Zovidar Udizeri Tamelon Vesk"}) {
    auto loaded = forms::load<SelectionMaker>(host, ctx);
    // The width as designed, before the title widens it; more is the extra width, in points.
    const float designed = loaded->width();
    host.whenShown(u"UserForm20", [&](forms::User& u) {
      forms::Form& f = u.form();
      EXPECT_EQ(f.caption(), name);
      // The form's width is divided by kTwipsPerPoint to compare it with the title width in
      // points.
      EXPECT_GE(f.width() / forms::kTwipsPerPoint, host.titleWidth(name));
      const float more = (f.width() - designed) / forms::kTwipsPerPoint;
      // The two scroll bars and the help panel each shift right or widen by the same extra width.
      EXPECT_NEAR(loaded->vscroll.left(), 130 + more, 0.01);
      EXPECT_NEAR(loaded->hscroll.width(), 130 + more, 0.01);
      EXPECT_NEAR(loaded->helppanel.left(), 146 + more, 0.01);
      // Placed by the width it shows: within Word's window, whose left half holds the
      // selection.
      EXPECT_GE(f.left(), pointstoformunits(ctx, word.left()) - 1);
      EXPECT_LE(f.left() + f.width(), pointstoformunits(ctx, word.left() + word.width()) + 1);
      u.click(u"CommandButton2");
    });
    loaded->setTag(std::u16string(name));
    loaded->show();
    loaded->unload();
    // Checks that the whenShown handler was used, so its expectations did run.
    EXPECT_TRUE(host.verifyDone());
  }
}

// Keys with modifiers choose the unit or count and run a command at once; F keys set the
// count and move; Ctrl+End moves the anchor.
TEST_F(SelectionMakerTest, KeyTable) {
  struct Case {
    const char* name;
    std::int64_t at;
    std::u16string_view unit, count;  // chosen before the key
    std::int16_t key, shift;
    std::u16string_view unitAfter, countAfter;
    std::int64_t start, end;
    // The Ctrl+Alt case needs a selection larger than three words to shrink, so it starts from the
    // whole story, 0..35.
    bool wholeStory = false;  // the whole story selected before the key
    bool passes = false;      // the key is left to the control
  };
  // The modifiers are bit flags and combine with |, as in ctrl | alt.
  constexpr std::int16_t ctrl = 2, alt = 4, shift = 1;
  const Case cases[] = {
      {"Ctrl+W: Word, count 1, Extend", 0, u"Character", u"5", 'W', ctrl, u"Word", u"1", 0, 4},
      {"Ctrl+Alt+3 shrinks by three words", 0, u"Word", u"1", '3', ctrl | alt, u"Word", u"3", 0, 30,
       true},
      {"Ctrl+O without footnotes changes nothing", 4, u"Character", u"2", 'O', ctrl, u"Character",
       u"2", 4, 5, false, true},
      {"Ctrl+keypad 2 extends by two", 0, u"Character", u"1", 98, ctrl, u"Character", u"2", 0, 3},
      {"Ctrl+0 is ten", 0, u"Character", u"1", '0', ctrl, u"Character", u"10", 0, 11},
      {"Shift+Ctrl+W moves forward", 0, u"Word", u"1", 'W', shift | ctrl, u"Word", u"1", 4, 8},
      {"Shift+Alt+C moves back", 4, u"Character", u"3", 'C', shift | alt, u"Character", u"3", 1, 2},
      {"F3 moves forward three", 0, u"Character", u"1", 114, 0, u"Character", u"3", 3, 4},
      {"Ctrl+F2 moves back two", 4, u"Character", u"1", 113, ctrl, u"Character", u"2", 2, 3},
      {"Ctrl+End selects the last character", 4, u"Word", u"1", 35, ctrl, u"Word", u"1", 34, 35},
      {"Ctrl+Home selects the first character", 4, u"Word", u"1", 36, ctrl, u"Word", u"1", 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open(kPlain);
    start(c.at);
    if (c.wholeStory) {
      ASSERT_NO_FATAL_FAILURE(choose(u"All"));
      maker->doextend();
    }
    ASSERT_NO_FATAL_FAILURE(choose(c.unit, c.count));
    std::int16_t key = c.key;
    maker->makerkeydown(key, c.shift, u"button1", common::ControlKind::button, maker->extend);
    // A handled key is set to 0 so that the control does not also act on it; passes marks the
    // cases where it must come back unchanged.
    EXPECT_EQ(key, c.passes ? c.key : 0);
    EXPECT_EQ(maker->unitlist.text(), c.unitAfter);
    EXPECT_EQ(maker->countlist.text(), c.countAfter);
    EXPECT_EQ(selected(), std::make_pair(c.start, c.end));
    maker->unload();
    maker.reset();
  }
}

TEST_F(SelectionMakerTest, LettersActAtKeyUpUnlessTheUnitListHasTheFocus) {
  open(kPlain);
  start(0);
  std::int16_t key = 'E';
  // With the unit list focused, the letter is left to the list.
  maker->makerkeydown(key, 0, u"combo1", common::ControlKind::combo, maker->unitlist);
  EXPECT_EQ(key, 'E');  // left to the list
  maker->makerkeydown(key, 0, u"button1", common::ControlKind::button, maker->extend);
  // On a button the letter is swallowed at key-down, and the selection stays 0..1 until
  // actonshortcutletter runs Extend by one character.
  EXPECT_EQ(key, 0);
  EXPECT_EQ(selected(), std::make_pair(std::int64_t{0}, std::int64_t{1}));
  maker->actonshortcutletter();
  EXPECT_EQ(selected(), std::make_pair(std::int64_t{0}, std::int64_t{2}));
  // In the count list a letter whose button is disabled is swallowed; digits pass.
  key = 'X';
  maker->makerkeydown(key, 0, u"combo2", common::ControlKind::combo, maker->countlist);
  // 'X' stands for Expand, which is disabled for 0..2, and 'Q' stands for no button; both are
  // swallowed so the count list does not receive them.
  EXPECT_EQ(key, 0);
  key = 'Q';
  maker->makerkeydown(key, 0, u"combo2", common::ControlKind::combo, maker->countlist);
  EXPECT_EQ(key, 0);
  key = '4';
  maker->makerkeydown(key, 0, u"combo2", common::ControlKind::combo, maker->countlist);
  EXPECT_EQ(key, '4');
  // Ctrl+End then Restart comes back to the new anchor.
  key = 35;
  // 2 is the Ctrl flag and 35 is End, as in KeyTable, so the selection moves to 34..35. Three
  // characters back gives 31..32, which Restart then returns to.
  maker->makerkeydown(key, 2, u"button1", common::ControlKind::button, maker->extend);
  ASSERT_NO_FATAL_FAILURE(choose(u"Character", u"3"));
  maker->domove(false);
  maker->dorestart();
  EXPECT_EQ(selected(), std::make_pair(std::int64_t{31}, std::int64_t{32}));
}

TEST_F(SelectionMakerTest, ExtendHelpText) {
  std::u16string text, title;
  selectionmakerhelp(u"button1", text, title);
  EXPECT_EQ(title, u"Extend");
  std::u16string shown;
  for (const auto& run : common::parseHelpMarkup(text)) {
    // Runs in any style other than plain are shown in brackets, so the expected text marks which
    // words are set apart.
    shown += run.style == common::HelpStyle::plain ? run.text : u"[" + run.text + u"]";
  }
  EXPECT_EQ(shown,
            u"To extend selection by unit and number specified in [Select What] and [Total]."
            u"\r\n\r\nShortcut Key To Extend And Shrink:\r\n"
            u"Character\t[Ctrl] + [C], [Ctrl] + [Alt] + [C]\r\n"
            u"Word\t[Ctrl] + [W], [Ctrl] + [Alt] + [W]\r\n"
            u"Line\t[Ctrl] + [L], [Ctrl] + [Alt] + [L]\r\n"
            u"Sentence\t[Ctrl] + [S], [Ctrl] + [Alt] + [S]\r\n"
            u"Paragraph\t[Ctrl] + [P], [Ctrl] + [Alt] + [P]\r\n"
            u"Page\t[Ctrl] + [A], [Ctrl] + [Alt] + [A]\r\n"
            u"Section\t[Ctrl] + [E], [Ctrl] + [Alt] + [E]\r\n"
            u"All\t[Ctrl] + [N]\r\n"
            u"Table\t[Ctrl] + [T], [Ctrl] + [Alt] + [T]\r\n"
            u"Field\t[Ctrl] + [I], [Ctrl] + [Alt] + [I]\r\n"
            u"Footnote\t[Ctrl] + [O], [Ctrl] + [Alt] + [O]\r\n"
            u"Endnote\t[Ctrl] + [D], [Ctrl] + [Alt] + [D]\r\n"
            u"Comment\t[Ctrl] + [M], [Ctrl] + [Alt] + [M]\r\n"
            u"Bookmark\t[Ctrl] + [B], [Ctrl] + [Alt] + [B]\r\n"
            u"Graphic\t[Ctrl] + [G], [Ctrl] + [Alt] + [G]"
            u"\r\n\r\nShortcut Key To Extend And Shrink In Selected Unit:\r\n"
            u"1 Unit\t[Ctrl] + [1], [Ctrl] + [Alt] + [1]\r\n"
            u"2 Unit\t[Ctrl] + [2], [Ctrl] + [Alt] + [2]\r\n"
            u"10 Unit\t[Ctrl] + [0], [Ctrl] + [Alt] + [0]"
            u"\r\n\r\nShortcut Key To Move Forward And Backward In Selected Unit:\r\n"
            u"1 Unit\t[F1], [Ctrl] + [F1]\r\n"
            u"10 Unit\t[F10], [Ctrl] + [F10]"
            u"\r\n\r\nOther Shortcut Key:\r\n"
            u"To show selection:  [Ctrl] + [\\]\r\n"
            u"To end of selection:  [Alt] + [End]\r\n"
            u"To beginning\r\n of selection:  [Alt] + [Home]\r\n\r\n"
            u"To go to end of story:  [Ctrl] + [End]\r\n"
            u"To go to beginning of story:\r\n[Ctrl] + [Home]\r\n\r\n"
            u"To activate \r\nvertical scrollbar:  [Alt] + [8]\r\n\r\n"
            u"To activate \r\nhorisontal scrollbar:  [Alt] + [4]\r\n\r\n"
            u"To activate \r\nBy Character scrollbar:  [F11]\r\n\r\n"
            u"To activate Extend Or Shrink\r\nscrollbar:  [Ctrl] + [F11]");
  // Close, Cancel and the note box have none.
  selectionmakerhelp(u"", text, title);
  // An empty control name stands for the controls without help.
  EXPECT_TRUE(text.empty());
}

TEST_F(SelectionMakerTest, RightClickShowsHelpOnce) {
  open(kPlain);
  doc->range(0, 0).select();
  host.whenShown(u"UserForm20", [](forms::User& u) {
    u.rightClick(u"CommandButton1");
    auto& panel = u.get<forms::RichTextBox>(u"HelpTeks");
    EXPECT_TRUE(panel.visible());
    const std::u16string first = panel.text();
    // rfind with position 0 tests only whether the text starts with "Extend".
    EXPECT_EQ(first.rfind(u"Extend", 0), 0u);
    u.rightClick(u"CommandButton1");
    // A second right-click on the same button leaves the panel's text as it was.
    EXPECT_EQ(panel.text(), first);
    u.click(u"CommandButton2");
  });
  auto loaded = forms::load<SelectionMaker>(host, ctx);
  loaded->show();
  loaded->unload();
}

}  // namespace
}  // namespace wordtools
