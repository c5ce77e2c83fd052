#include "keystroke/engine/macro_name.h"

#include <gtest/gtest.h>

#include "base/text.h"

namespace keystroke {
namespace {

TEST(IsValidMacroName, Names) {
  struct Case {
    std::u16string_view name;
    std::int32_t result;
  };
  const Case cases[] = {
      {u"Sub", 0},          {u"PRINT", 0},        {u"DoEvents", 0}, {u"WithEvents", 0},
      {u"ParamArray", 0},   {u"Boolean", 0},      {u"xor", 0},      {u"Sub1", u'1'},
      {u"_a", 0},           {u"1a", 0},           {u"a_1", u'1'},   {u"a-b", 0},
      {u"a b", 0},          {u"x", u'x'},         {u"Z", u'Z'},     {u"Macro\u00e9", 0xE9},
      {u"\u03a3a", u'a'},                          // capital sigma may only come first
      {u"a\u03a3", 0},      {u"\u015aa", u'a'},    // 346: first only
      {u"a\u015a", 0},      {u"\u02cda", 0},       // 717: later only
      {u"a\u02cd", 0x2CD},  {u"a\u2074", 0x2074},  // 8308
      {u"\u2074a", 0},      {u"a\u221e", 0x221E},  // 8734
      {u"a\u2584", 0x2584},                        // 9604
      {u"\u2584a", 0},      {u"\u30fbx", u'x'},    // 12539
      {u"a\u30fc", 0},      {u"a$", 0},
  };
  for (const auto& [name, result] : cases) {
    EXPECT_EQ(isvalidmacroname(name), result) << base::toUtf8(name);
  }
}

}  // namespace
}  // namespace keystroke
