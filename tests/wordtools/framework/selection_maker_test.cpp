#include "wordtools/framework/selection_maker.h"

#include <gtest/gtest.h>

#include "platform/forms/forms.h"
#include "platform/forms/user.h"
#include "platform/word/application.h"
#include "platform/word/bookmarks.h"
#include "platform/word/browser.h"
#include "platform/word/document.h"
#include "platform/word/notes.h"
#include "platform/word/selection.h"
#include "platform/word/units.h"
#include "tool_fixture.h"
#include "wordtools/framework/run_frame.h"

namespace wordtools {
namespace {

using testing::ToolTest;

// Words of three letters, two sentences, two paragraphs: positions are easy to read.
constexpr std::u16string_view kPlain = u"One two six. Ten red.\rAll cut fog.";

class SelectionMakerTest : public ToolTest {
 protected:
  std::shared_ptr<word::Document> doc;
  std::shared_ptr<SelectionMaker> maker;

  void open(std::u16string_view text) {
    doc = word.documents().add();
    doc->content().setText(std::u16string(text));
  }
  void start(std::int64_t at) {
    doc->range(at, at).select();
    maker = forms::load<SelectionMaker>(host, ctx);
  }
  void choose(std::u16string_view unit, std::u16string_view n = u"1") {
    const auto units = maker->unitlist.items();
    auto row = std::find(units.begin(), units.end(), unit) - units.begin();
    ASSERT_LT(row, static_cast<std::ptrdiff_t>(units.size())) << "unit not offered";
    maker->unitlist.setListIndex(static_cast<std::int32_t>(row));
    const auto counts = maker->countlist.items();
    maker->countlist.setListIndex(
        static_cast<std::int32_t>(std::find(counts.begin(), counts.end(), n) - counts.begin()));
  }
  std::pair<std::int64_t, std::int64_t> selected() const {
    return {word.selection().start(), word.selection().end()};
  }
  void TearDown() override {
    if (maker) maker->unload();
  }
};

TEST_F(SelectionMakerTest, UnitsAndCountsFollowTheStory) {
  open(kPlain);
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
  EXPECT_EQ(maker->countlist.listCount(), 19);
  EXPECT_EQ(maker->countlist.list(18), u"100");
}

TEST_F(SelectionMakerTest, FootnoteStoryOffersNoLinePageOrSection) {
  open(kPlain);
  doc->footnotes().add(doc->range(3, 3), u"Note words here.");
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
  enum Cmd { extendCmd, shrinkCmd, forwardCmd, backwardCmd };
  struct Step {
    Cmd cmd;
    std::u16string_view unit, n;
    std::int64_t start, end;
  };
  struct Case {
    const char* name;
    std::int64_t at;
    std::vector<Step> steps;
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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open(kPlain);
    start(c.at);
    for (const Step& s : c.steps) {
      choose(s.unit, s.n);
      const std::int64_t before = word.selection().start();
      switch (s.cmd) {
        case extendCmd:
          maker->doextend();
          break;
        case shrinkCmd:
          maker->doshrink();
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
      }
    }
    maker->unload();
    maker.reset();
  }
}

// Stepping one unit at a time and jumping n units land in the same place.
TEST_F(SelectionMakerTest, JumpsAndStepsAgree) {
  for (std::u16string_view unit : {u"Character", u"Word", u"Sentence"}) {
    SCOPED_TRACE(std::string(unit.begin(), unit.end()));
    open(kPlain);
    start(1);
    choose(unit, u"3");
    maker->domove(true);
    const auto jumped = selected();
    maker->unload();
    open(kPlain);
    start(1);
    choose(unit, u"1");
    for (int i = 0; i < 3; ++i) maker->domove(true);
    EXPECT_EQ(selected(), jumped);
    maker->unload();
    maker.reset();
  }
}

TEST_F(SelectionMakerTest, ShrinkNeverEmptiesTheSelection) {
  open(kPlain);
  start(4);
  for (std::u16string_view unit : {u"Character", u"Word", u"Sentence", u"Paragraph"}) {
    choose(u"All");
    maker->doextend();
    choose(unit, u"10");
    for (int i = 0; i < 4; ++i) maker->doshrink();
    EXPECT_EQ(word.selection().start(), 4);
    EXPECT_GT(word.selection().end(), 4);
  }
}

TEST_F(SelectionMakerTest, ItemsExtendAndShrinkByWholeItems) {
  open(kPlain);
  doc->bookmarks().add(u"a", doc->range(4, 7));
  doc->bookmarks().add(u"b", doc->range(17, 20));
  start(0);
  choose(u"Bookmark", u"2");
  maker->doextend();
  EXPECT_EQ(selected(), std::make_pair(std::int64_t{0}, std::int64_t{20}));
  choose(u"Bookmark", u"1");
  maker->doshrink();
  EXPECT_EQ(selected(), std::make_pair(std::int64_t{0}, std::int64_t{17}));
  // Forward to the next bookmark selects it whole.
  doc->range(0, 1).select();
  choose(u"Bookmark", u"1");
  maker->domove(true);
  EXPECT_EQ(selected(), std::make_pair(std::int64_t{4}, std::int64_t{7}));
}

// Find with nothing to find: the commands fail and Word's browse target is put back.
TEST_F(SelectionMakerTest, BrowseTargetIsPutBack) {
  open(kPlain);
  word.browser().setTarget(word::BrowseTarget::table);
  start(0);
  EXPECT_EQ(word.browser().target(), word::BrowseTarget::table);
  choose(u"Find");
  maker->doextend();
  EXPECT_EQ(word.browser().target(), word::BrowseTarget::table);
  maker->domove(true);
  EXPECT_EQ(word.browser().target(), word::BrowseTarget::table);
  EXPECT_EQ(word.selection().start(), 0);
}

TEST_F(SelectionMakerTest, CancelStopsTheToolCloseLetsItRun) {
  open(kPlain);
  doc->range(4, 4).select();
  struct Case {
    std::u16string_view button;
    bool showagain;
  };
  for (const Case& c : {Case{u"CommandButton2", true}, Case{u"CommandButton6", false}}) {
    state.showagain = true;
    host.whenShown(u"UserForm20", [&](forms::User& u) {
      EXPECT_EQ(u.form().controls().size() > 0, true);
      u.click(u"CommandButton1");  // Extend by one character
      u.click(c.button);
    });
    auto loaded = forms::load<SelectionMaker>(host, ctx);
    loaded->setTag(u"Repeater");
    loaded->show();
    EXPECT_EQ(state.showagain, c.showagain);
    EXPECT_EQ(loaded->cancel.controlTipText(), u"Exit Repeater");
    loaded->unload();
  }
}

}  // namespace
}  // namespace wordtools
