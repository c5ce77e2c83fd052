#include "platform/word/document/layout.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "platform/word/document/font.h"
#include "platform/word/document/sections.h"
#include "platform/word/document/units.h"
#include "platform/word/text/items.h"
#include "platform/word/word_test_util.h"

namespace word {
namespace {

using testing::makeDoc;

// With the default page (text 432 x 648 points) and 12 point text a line holds 72
// characters, and a page 45 lines of 14.4 points.
TEST(Layout, LinesAndPagesFromThePageAndFontSizes) {
  std::u16string para;
  for (int i = 0; i < 20; ++i) para += u"wordy wor ";  // 200 characters: 3 lines
  std::u16string text;
  for (int i = 0; i < 20; ++i) text += para + u"\r";
  text.pop_back();
  auto doc = makeDoc(text);
  Range start = doc->range(0, 0);
  EXPECT_EQ(start.information(Information::numberOfPagesInDocument), 2);
  EXPECT_EQ(start.information(Information::firstCharacterLineNumber), 1);
  Range second = doc->range(70, 70);  // lines break after spaces: the 8th "wordy wor "
  EXPECT_EQ(second.information(Information::firstCharacterLineNumber), 2);
  EXPECT_EQ(second.information(Information::firstCharacterColumnNumber), 1);
  // 15 paragraphs of 3 lines fill page 1.
  std::int64_t p16 = 15 * 201;
  EXPECT_EQ(doc->range(p16 - 1, p16 - 1).information(Information::activeEndPageNumber), 1);
  EXPECT_EQ(doc->range(p16, p16).information(Information::activeEndPageNumber), 2);
  EXPECT_EQ(doc->range(p16, p16).information(Information::firstCharacterLineNumber), 1);
  // Lines are units.
  Selection& line = doc->selection();
  line.setRange(75, 75);
  line.expand(Unit::line);
  EXPECT_EQ(line.start(), 70);
  EXPECT_EQ(line.end(), 140);
  // GoTo pages.
  EXPECT_EQ(start.goTo(GoToItem::page, GoToDirection::next).start(), p16);
  EXPECT_EQ(start.goTo(GoToItem::page, GoToDirection::absolute, 9).start(), p16);
  EXPECT_EQ(doc->range(p16 + 5, p16 + 5).goTo(GoToItem::page, GoToDirection::previous).start(), 0);
  // Bigger text takes more room: the same text at 24 points needs more pages.
  doc->content().font().setSize(24);
  EXPECT_GT(start.information(Information::numberOfPagesInDocument), 2);
}

// The layout is worked out again only when text may have moved: a bold or coloured word
// keeps every line, a new size or its undo does not.
TEST(Layout, OnlyEditsThatMoveTextLayItOutAgain) {
  std::u16string text;
  for (int i = 0; i < 60; ++i) text += u"wordy wor wordy wor wordy wor wordy wor wordy wor\r";
  auto doc = makeDoc(text);
  Story& story = doc->mainStory();
  Range start = doc->range(0, 0);
  const std::int32_t pages = start.information(Information::numberOfPagesInDocument);
  const std::uint64_t laid = story.layoutVersion();
  doc->content().setBold(-1);
  doc->range(0, 5).font().setColor(255);
  EXPECT_EQ(story.layoutVersion(), laid);
  doc->content().font().setSize(24);
  EXPECT_NE(story.layoutVersion(), laid);
  EXPECT_GT(start.information(Information::numberOfPagesInDocument), pages);
  doc->undo();
  EXPECT_EQ(start.information(Information::numberOfPagesInDocument), pages);
}

TEST(Layout, PageBreaksAndLandscapeSections) {
  auto doc = makeDoc(u"one\ftwo");
  EXPECT_EQ(doc->range(0, 0).information(Information::numberOfPagesInDocument), 2);
  EXPECT_EQ(doc->range(4, 4).information(Information::activeEndPageNumber), 2);
  // The active end of a range is its last character.
  EXPECT_EQ(doc->range(0, 4).information(Information::activeEndPageNumber), 1);
}

TEST(Layout, ASectionStartsOnTheNextPageOnlyWhenItsStartSaysSo) {
  for (auto [start, pages] :
       {std::pair{SectionStart::newPage, 2}, std::pair{SectionStart::continuous, 1}}) {
    auto doc = makeDoc(u"one\rtwo\rthree");
    doc->sections().add(doc->range(4, 4), start);
    EXPECT_EQ(doc->range(0, 0).information(Information::numberOfPagesInDocument), pages);
    EXPECT_EQ(doc->range(5, 6).information(Information::activeEndPageNumber), pages);
    EXPECT_EQ(doc->range(9, 10).information(Information::activeEndPageNumber), pages);
  }
}

// After an edit the lines are laid out again only from the paragraph before it: each edit
// below, asked after it and after a run of them, gives the lines a whole new layout gives.
TEST(Layout, LayingOutFromTheEditGivesWhatAWholeLayoutGives) {
  std::u16string text;
  for (int i = 0; i < 120; ++i) {
    text += u"wordy wor wordy wor wordy wor wordy wor wordy wor wordy wor wordy wor wor\r";
  }
  auto doc = makeDoc(text);
  const std::int64_t mid = 60 * 75;
  const std::vector<std::pair<const char*, std::function<void()>>> edits = {
      {"text at the end", [&] { doc->content().insertAfter(u"more words to lay out"); }},
      {"a line's worth in the middle",
       [&] { doc->range(mid + 3, mid + 3).insertBefore(std::u16string(80, u'x')); }},
      {"a paragraph mark taken out", [&] { doc->range(mid - 1, mid).delete_(); }},
      {"a bigger font", [&] { doc->range(mid + 100, mid + 110).font().setSize(30); }},
      {"space before a paragraph",
       [&] { doc->range(mid + 200, mid + 200).paragraphFormat().setSpaceBefore(40); }},
      {"a page break before",
       [&] { doc->range(mid + 300, mid + 300).paragraphFormat().setPageBreakBefore(-1); }},
      {"a hard page break", [&] { doc->range(mid + 500, mid + 500).insertBreak(BreakType::page); }},
      {"a section on a new page",
       [&] { doc->range(mid + 800, mid + 800).insertBreak(BreakType::sectionNextPage); }},
      {"text before the section break",
       [&] { doc->range(mid + 790, mid + 790).insertBefore(u"ab "); }},
      {"the first character", [&] { doc->range(0, 1).delete_(); }},
      {"an undo", [&] { doc->undo(); }},
      // Edits after which the later lines are the old ones moved.
      {"a word typed in the middle", [&] { doc->range(mid + 3, mid + 3).insertBefore(u"ab"); }},
      {"a paragraph split", [&] { doc->range(mid + 9, mid + 9).insertParagraphAfter(); }},
      {"a line taken out", [&] { doc->range(mid + 3, mid + 80).delete_(); }},
      {"a smaller font", [&] { doc->range(mid + 400, mid + 410).font().setSize(8); }},
      {"two edits pages apart",
       [&] {
         doc->range(mid + 20, mid + 20).insertBefore(u"one more\r");
         doc->range(mid + 3000, mid + 3000).insertBefore(std::u16string(100, u'y'));
       }},
      {"an undo of the split",
       [&] {
         doc->undo();
         doc->undo();
         doc->undo();
       }},
  };
  auto expectWhole = [&](const char* what) {
    Layout whole(*doc);
    EXPECT_EQ(doc->layout().lines(), whole.lines()) << what;
    EXPECT_EQ(doc->layout().pageCount(), whole.pageCount()) << what;
  };
  for (auto& [what, edit] : edits) {
    edit();
    expectWhole(what);
  }
  for (auto& [what, edit] : edits) edit();
  expectWhole("all at once");
}

}  // namespace
}  // namespace word
