#include "common/help_topics.h"

#include <gtest/gtest.h>

#include "common/help_markup.h"

namespace common {
namespace {

TEST(HelpTopics, ListSelectionNamesTheCombinationsInKeyStyle) {
  std::u16string keys;
  for (const auto& run : parseHelpMarkup(helplistselection())) {
    keys += run.style == HelpStyle::key ? run.text : u"|" + run.text + u"|";
  }
  EXPECT_EQ(keys,
            u"| To multi select, use |Ctrl|+|Click|, |Shift|+|Click|, |Ctrl|+|Shift|+|Click|, "
            u"|Ctrl|+|Spacebar|, |Ctrl|+|Arrow|, |Shift|+|Arrow|, or |Ctrl|+|Shift|+|Arrow|.|");
}

TEST(HelpTopics, MacroExampleUsesTheCycleArgument) {
  const std::u16string text = helpmacrosource();
  EXPECT_NE(text.find(u"temp3 = \"+a\" + Cstr(temp)\r\n"), std::u16string::npos);
  EXPECT_EQ(text.find(u"temp1"), std::u16string::npos);
}

}  // namespace
}  // namespace common
