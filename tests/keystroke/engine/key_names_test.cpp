#include "keystroke/engine/key_names.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "base/text.h"

namespace keystroke {
namespace {

TEST(KeyNames, NamesAndDisplayNames) {
  EXPECT_EQ(keyNames().size(), 39u);
  struct Case {
    std::u16string_view word, name, display;
  };
  const Case cases[] = {
      {u"f1", u"F1", u"F1"},          {u"F16", u"F16", u"F16"},
      {u"tab", u"TAB", u"Tab"},       {u"Delay", u"DELAY", u"Delay"},
      {u"pgup", u"PGUP", u"Page Up"}, {u"bs", u"BS", u"Backspace"},
      {u"Del", u"DEL", u"Delete"},    {u"break", u"BREAK", u"Pause Break"},
      {u"UP", u"UP", u"Up Arrow"},    {u"scrolllock", u"SCROLLLOCK", u"Scroll Lock"},
  };
  for (const auto& [word, name, display] : cases) {
    const KeyName* key = findKeyName(word);
    ASSERT_NE(key, nullptr) << base::toUtf8(word);
    EXPECT_EQ(key->name, name);
    EXPECT_EQ(key->display, display);
  }
  for (std::u16string_view word : {u"F17", u"F0", u"", u"a", u"rigth", u"enter1"}) {
    EXPECT_EQ(findKeyName(word), nullptr) << base::toUtf8(word);
  }
}

TEST(KeyNames, MisspellingTableIsWholeAndUnambiguous) {
  auto table = misspellingTable();
  EXPECT_EQ(table.size(), 185u);
  std::set<std::u16string> words;
  for (const auto& [word, name] : table) {
    EXPECT_TRUE(words.insert(word).second) << base::toUtf8(word);
    EXPECT_EQ(findKeyName(word), nullptr) << base::toUtf8(word);
    EXPECT_EQ(misspeltName(word), name);
  }
  EXPECT_EQ(misspeltNames().size(), 21u);
}

TEST(KeyNames, Misspellings) {
  struct Case {
    std::u16string_view word;
    std::optional<std::u16string_view> name;
  };
  const Case cases[] = {
      {u"ta", u"tab"},
      {u"tb", u"tab"},
      {u"ab", u"tab"},
      {u"atb", u"tab"},
      {u"tba", u"tab"},
      {u"rigth", u"right"},
      {u"bakcspace", u"backspace"},
      {u"bacskpace", u"backspace"},
      {u"bsp", u"bksp"},
      {u"scrollock", u"scrolllock"},
      {u"dela", u"delay"},
      {u"deltee", u"delete"},
      {u"tab", std::nullopt},
      {u"u", std::nullopt},
      {u"pu", std::nullopt},
      {u"f", std::nullopt},
      {u"bks", u"bksp"},
      {u"b", std::nullopt},
      {u"rihgt", u"right"},
      {u"xyz", std::nullopt},
  };
  for (const auto& [word, name] : cases) {
    EXPECT_EQ(misspeltName(word), name) << base::toUtf8(word);
  }
}

TEST(KeyNames, CorrectKeyNameAndDelayAlone) {
  std::u16string name = u"RIGTH";
  bool simple = true;
  std::int16_t code = 0;
  EXPECT_TRUE(correctkeyname(name, u"{RIGTH}a", 0, 6, simple, code));
  EXPECT_EQ(name, u"right");
  EXPECT_TRUE(simple);

  // A misspelt DELAY counts only on a line of its own.
  std::u16string_view text = u"a\r{dela}\rb";
  name = u"dela";
  EXPECT_TRUE(correctkeyname(name, text, 2, 7, simple, code));
  EXPECT_EQ(name, u"delay");
  EXPECT_FALSE(simple);
  name = u"dela";
  EXPECT_FALSE(correctkeyname(name, u"a{dela}", 1, 6, simple, code));
  EXPECT_EQ(code, 11);
  code = 0;
  name = u"xyz";
  EXPECT_FALSE(correctkeyname(name, u"{xyz}", 0, 4, simple, code));
  EXPECT_EQ(code, 0);

  EXPECT_TRUE(isdelayalone(u"{DELAY}", 0, 6));
  EXPECT_TRUE(isdelayalone(text, 2, 7));
  EXPECT_FALSE(isdelayalone(u"a{DELAY}", 1, 7));
  EXPECT_FALSE(isdelayalone(u"{DELAY}b", 0, 6));
}

}  // namespace
}  // namespace keystroke
