#include "common/help_markup.h"

#include <gtest/gtest.h>

namespace common {
namespace {

TEST(HelpMarkup, EachMarkerGivesItsStyleAndColour) {
  struct Case {
    std::u16string segment;
    HelpStyle style;
    std::int32_t colour;
  };
  const Case cases[] = {
      {helpplain(u"prose"), HelpStyle::plain, rgb(168, 0, 0)},
      {helpcontrol(u"Other File"), HelpStyle::control, rgb(0, 0, 255)},
      {helpkey(u"Ctrl"), HelpStyle::key, rgb(0, 0, 0)},
      {helpdialog(u"Open"), HelpStyle::dialog, rgb(255, 0, 0)},
  };
  for (const auto& c : cases) {
    auto runs = parseHelpMarkup(c.segment);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].text, c.segment.substr(0, c.segment.size() - 1));
    EXPECT_EQ(runs[0].style, c.style);
    EXPECT_EQ(helpStyleColour(runs[0].style), c.colour);
  }
}

TEST(HelpMarkup, TextWithoutMarkerTakesTheStyleOfTheNextSegment) {
  const std::u16string text =
      u"\r\n\r\nExamples (Key Code):\r\n" + helpkey(u"Ctrl") + helpplain(u"+") + u"tail";
  const std::vector<HelpRun> expected = {
      {u"\r\n\r\nExamples (Key Code):\r\nCtrl", HelpStyle::key},
      {u"+", HelpStyle::plain},
      {u"tail", HelpStyle::plain},  // a malformed ending still shows
  };
  EXPECT_EQ(parseHelpMarkup(text), expected);
}

TEST(HelpMarkup, EmptyTextsGiveNoSegmentAndNoRun) {
  EXPECT_EQ(helpplain(u""), u"");
  EXPECT_EQ(helpkey(u""), u"");
  EXPECT_TRUE(parseHelpMarkup(helpplain(u"a") + helpkey(u"") + std::u16string(1, u'\x02')).size() ==
              1);
  EXPECT_EQ(inquotes(u"x"), u"\"x\"");
}

}  // namespace
}  // namespace common
