#include "base/number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace base {
namespace {

TEST(Number, CStrAndStrOfDoubles) {
  struct Case {
    double value;
    std::u16string text;
  };
  const std::vector<Case> cases = {
      {0.0, u"0"},
      {-0.0, u"0"},
      {1.0, u"1"},
      {-12.0, u"-12"},
      {0.5, u"0.5"},
      {-0.5, u"-0.5"},
      {1234.25, u"1234.25"},
      {0.1 + 0.2, u"0.3"},  // 15 significant digits hide the binary error
      {1.0 / 3.0, u"0.333333333333333"},
      {2.0 / 3.0, u"0.666666666666667"},
      {123456789.123456789, u"123456789.123457"},
      {999999999999999.0, u"999999999999999"},
      {999999999999999.9, u"1E+15"},  // rounding carries into the exponent
      {1e15, u"1E+15"},
      {1e16, u"1E+16"},
      {1.5e16, u"1.5E+16"},
      {-2.5e20, u"-2.5E+20"},
      {1e308, u"1E+308"},
      {0.0001, u"0.0001"},
      {1e-15, u"0.000000000000001"},
      {1.5e-16, u"1.5E-16"},
      {-1.25e-100, u"-1.25E-100"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value);
    EXPECT_EQ(cstr(c.value), c.text);
    EXPECT_EQ(str(c.value), c.text[0] == u'-' ? c.text : u" " + c.text);
  }
}

TEST(Number, CStrAndStrOfIntegers) {
  struct Case {
    std::int64_t value;
    std::u16string cstrText, strText;
  };
  const std::vector<Case> cases = {
      {0, u"0", u" 0"},
      {42, u"42", u" 42"},
      {-42, u"-42", u"-42"},
      {INT64_MIN, u"-9223372036854775808", u"-9223372036854775808"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(cstr(c.value), c.cstrText);
    EXPECT_EQ(str(c.value), c.strText);
  }
  EXPECT_EQ(cstr(std::int32_t{-7}), u"-7");
  EXPECT_EQ(str(std::int32_t{7}), u" 7");
  EXPECT_EQ(cstr(std::size_t{12}), u"12");
  EXPECT_EQ(cstr(std::int16_t{-1}), u"-1");
  EXPECT_EQ(str(std::uint8_t{200}), u" 200");
}

TEST(Number, ValReadsAsBasicDoes) {
  struct Case {
    std::u16string text;
    double value;
  };
  const std::vector<Case> cases = {
      {u"", 0},
      {u"abc", 0},
      {u"  12", 12},
      {u" 1 2 3", 123},  // blanks anywhere
      {u"\t7\n", 7},
      {u"12 34 abc", 1234},
      {u"12abc", 12},
      {u"1,000", 1},
      {u"-3.5", -3.5},
      {u"+4", 4},
      {u"- 4", -4},
      {u"--5", 0},
      {u"-", 0},
      {u".5", 0.5},
      {u"-.25", -0.25},
      {u"1.2.3", 1.2},
      {u"1e3", 1000},
      {u"1D2", 100},
      {u"1.5E-2", 0.015},
      {u"2E", 2},
      {u"2E+x", 2},
      {u"&HFF", 255},
      {u" &h ff", 255},
      {u"&HFFFF", -1},  // fits 16 bits: an Integer
      {u"&HFFFF&", 65535},
      {u"&H10000", 65536},
      {u"&HFFFFFFFF", -1},  // fits 32 bits: a Long
      {u"&H1G", 1},
      {u"&O17", 15},
      {u"&O8", 0},
      {u"&H", 0},
      {u"&X1", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    EXPECT_DOUBLE_EQ(val(c.text), c.value);
  }
  EXPECT_FALSE(std::signbit(val(u"-0")));
}

TEST(Number, ValReadsWhatCStrWrites) {
  for (double v : {0.5, -1234.25, 1.5e16, 1.5e-16, 123456789012345.0}) {
    EXPECT_DOUBLE_EQ(val(cstr(v)), v) << v;
  }
}

TEST(Number, FixedDigitsNeverUsesExponentForm) {
  struct Case {
    double value;
    int decimals;
    std::u16string text;
  };
  const std::vector<Case> cases = {
      {0, 0, u"0"},
      {123, 0, u"123"},
      {1e20, 0, u"100000000000000000000"},
      {12345678901234567890.0, 0, u"12345678901234567168"},
      {3.14159, 2, u"3.14"},
      {-3.14159, 3, u"-3.142"},
      {-0.4, 0, u"0"},
      {-0.001, 2, u"0.00"},
      {7, -1, u"7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " " << c.decimals);
    EXPECT_EQ(fixedDigits(c.value, c.decimals), c.text);
  }
}

}  // namespace
}  // namespace base
