#include "base/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace base {
namespace {

// ---- Encodings ---------------------------------------------------------------------------

TEST(Utf8, RoundTripsEveryPlane) {
  struct Case {
    std::u16string text;
    std::string utf8;
  };
  const std::vector<Case> cases = {
      {u"", ""},
      {u"abc", "abc"},
      {u"\u00e9", "\xc3\xa9"},
      {u"\u20ac", "\xe2\x82\xac"},
      {u"\uffff", "\xef\xbf\xbf"},
      {u"\U0001F600", "\xf0\x9f\x98\x80"},                   // surrogate pair
      {u"\U0010FFFF", "\xf4\x8f\xbf\xbf"},                   // last code point
      {std::u16string(u"a\0b", 3), std::string("a\0b", 3)},  // embedded NUL kept
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(toUtf8(c.text), c.utf8);
    EXPECT_EQ(fromUtf8(c.utf8), c.text);
    EXPECT_TRUE(isUtf8(c.utf8));
  }
}

TEST(Utf8, LoneSurrogatesBecomeReplacement) {
  const std::vector<std::u16string> cases = {
      std::u16string(1, char16_t{0xD800}),
      std::u16string(1, char16_t{0xDC00}),
      u"a" + std::u16string(1, char16_t{0xDC00}) + std::u16string(1, char16_t{0xD800}),
  };
  const std::vector<std::string> expected = {
      "\xef\xbf\xbd",
      "\xef\xbf\xbd",
      "a\xef\xbf\xbd\xef\xbf\xbd",
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(toUtf8(cases[i]), expected[i]);
  }
}

TEST(Utf8, InvalidBytesBecomeReplacement) {
  struct Case {
    std::string bytes;
    std::u16string text;
  };
  const std::vector<Case> cases = {
      {"\x80", u"\ufffd"},                                // stray continuation
      {"\xff", u"\ufffd"},                                // never valid
      {"\xc0\xaf", u"\ufffd\ufffd"},                      // overlong '/'
      {"\xe0\x80\xaf", u"\ufffd\ufffd\ufffd"},            // overlong three-byte
      {"\xed\xa0\x80", u"\ufffd\ufffd\ufffd"},            // encoded surrogate
      {"\xf4\x90\x80\x80", u"\ufffd\ufffd\ufffd\ufffd"},  // past U+10FFFF
      {"\xe2\x82", u"\ufffd"},                            // cut off at the end
      {"\xe2\x82x", u"\ufffdx"},                          // cut off, next character kept
      {"a\xc3", u"a\ufffd"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    EXPECT_EQ(fromUtf8(c.bytes), c.text);
    EXPECT_FALSE(isUtf8(c.bytes));
  }
}

TEST(Ansi, MapsBothWays) {
  struct Case {
    std::u16string text;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {u"", ""},
      {u"plain", "plain"},
      {u"caf\u00e9 \u00ff", "caf\xe9 \xff"},
      {u"\u20ac\u201c\u201d\u2122\u0160\u0178", "\x80\x93\x94\x99\x8a\x9f"},
      // Undefined bytes come back as C1 controls and go out unchanged.
      {u"\u0081\u008d\u008f\u0090\u009d", "\x81\x8d\x8f\x90\x9d"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    EXPECT_EQ(toAnsi(c.text), c.bytes);
    EXPECT_EQ(fromAnsi(c.bytes), c.text);
  }
}

TEST(Ansi, EveryByteSurvivesARoundTrip) {
  for (int b = 0; b < 256; ++b) {
    std::string bytes(1, static_cast<char>(b));
    ASSERT_EQ(toAnsi(fromAnsi(bytes)), bytes) << b;
  }
}

TEST(Ansi, CharactersOutsideTheCodePageBecomeTheSubstitute) {
  struct Case {
    std::u16string text;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {u"\u0100", "?"},  // Latin Extended-A not in the code page
      {u"\u0080", "?"},  // C1 control the code page maps elsewhere
      {u"a\u4e2db", "a?b"},
      {u"\U0001F600", "?"},  // one character, one substitute
      {std::u16string(1, char16_t{0xD800}) + u"x", "?x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    EXPECT_EQ(toAnsi(c.text), c.bytes);
  }
  EXPECT_EQ(ansiCode(u'\u20ac'), std::optional<std::uint8_t>(0x80));
  EXPECT_EQ(ansiCode(u'\u0080'), std::nullopt);
  EXPECT_EQ(ansiCode(u'\u0100'), std::nullopt);
}

// ---- Characters --------------------------------------------------------------------------

TEST(Characters, AscWAndChrW) {
  struct Case {
    std::u16string text;
    std::int16_t code;
  };
  const std::vector<Case> cases = {
      {u"", 0}, {u"A", 65}, {u"Abc", 65}, {u"\u7fff", 32767}, {u"\u8000", -32768}, {u"\uffff", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    EXPECT_EQ(ascW(c.text), c.code);
    if (!c.text.empty()) {
      EXPECT_EQ(chrW(c.code), c.text.substr(0, 1));
    }
  }
  EXPECT_EQ(chrW(65535), u"\uffff");
  EXPECT_EQ(chrW(65536), u"");
  EXPECT_EQ(chrW(-32769), u"");
  EXPECT_EQ(space(3), u"   ");
  EXPECT_EQ(space(-1), u"");
  EXPECT_EQ(repeatChar(2, u'*'), u"**");
  EXPECT_EQ(repeatChar(0, u'*'), u"");
}

// ---- Case --------------------------------------------------------------------------------

TEST(Case, MapsEveryCoveredScript) {
  struct Case {
    std::u16string lower;
    std::u16string upper;
  };
  const std::vector<Case> cases = {
      {u"abc xyz 123", u"ABC XYZ 123"},
      {u"\u00e0\u00e9\u00fe", u"\u00c0\u00c9\u00de"},                          // Latin-1
      {u"\u0101\u013a\u0148\u014b\u017e", u"\u0100\u0139\u0147\u014a\u017d"},  // Extended-A
      {u"\u00ff", u"\u0178"},  // y diaeresis crosses blocks
      {u"\u03b1\u03c9\u03ac\u03ad\u03cc\u03ce\u03ca",
       u"\u0391\u03a9\u0386\u0388\u038c\u038f\u03aa"},
      {u"\u0430\u044f\u0451\u045f\u0463\u04d1", u"\u0410\u042f\u0401\u040f\u0462\u04d0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.lower));
    EXPECT_EQ(ucase(c.lower), c.upper);
    EXPECT_EQ(lcase(c.upper), c.lower);
    EXPECT_TRUE(equalsNoCase(c.lower, c.upper));
  }
}

TEST(Case, LeavesCharactersWithoutASingleCounterpart) {
  // Sharp s, micro sign, multiplication and division signs, kra, CJK.
  for (char16_t c : std::u16string(u"\u00df\u00b5\u00d7\u00f7\u0138\u4e2d")) {
    EXPECT_EQ(toUpper(c), c) << int{c};
    EXPECT_EQ(toLower(c), c) << int{c};
  }
  EXPECT_EQ(toUpper(u'\u03c2'), u'\u03a3');  // final sigma
  EXPECT_EQ(toUpper(u'\u0131'), u'I');       // dotless i
  EXPECT_EQ(toLower(u'\u0130'), u'i');
}

TEST(Case, UpperAndLowerAreInverseOverTheCoveredRange) {
  // Characters whose case maps to a letter that maps elsewhere.
  const std::u16string oneWay = u"\u0130\u0131\u017f\u03c2";
  for (char16_t c = 0; c < 0x0530; ++c) {
    if (oneWay.find(c) != std::u16string::npos) continue;
    char16_t up = toUpper(c), low = toLower(c);
    if (up != c) {
      EXPECT_EQ(toLower(up), c) << std::hex << int{c};
    }
    if (low != c) {
      EXPECT_EQ(toUpper(low), c) << std::hex << int{c};
    }
  }
}

TEST(Case, StrComp) {
  struct Case {
    std::u16string a, b;
    int binary, text;
  };
  const std::vector<Case> cases = {
      {u"", u"", 0, 0},        {u"", u"a", -1, -1},          {u"a", u"", 1, 1},
      {u"abc", u"abc", 0, 0},  {u"abc", u"ABC", 1, 0},       {u"a", u"B", 1, -1},
      {u"ab", u"abc", -1, -1}, {u"\u00e9", u"\u00c9", 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.a) + " vs " + testing::PrintToString(c.b));
    EXPECT_EQ(strComp(c.a, c.b), c.binary);
    EXPECT_EQ(strComp(c.a, c.b, Compare::text), c.text);
    EXPECT_EQ(equalsNoCase(c.a, c.b), c.text == 0);
  }
}

// ---- Slicing -----------------------------------------------------------------------------

TEST(Slicing, MidLeftRight) {
  struct Case {
    std::int64_t start, length;
    std::u16string expected;
  };
  const std::u16string text = u"Hello";
  const std::vector<Case> cases = {
      {1, -1, u"Hello"}, {2, 3, u"ell"}, {4, 10, u"lo"}, {5, 1, u"o"},
      {6, 1, u""},       {100, -1, u""}, {2, 0, u""},    {0, 2, u"He"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "start " << c.start << " length " << c.length);
    EXPECT_EQ(mid(text, c.start, c.length), c.expected);
  }
  EXPECT_EQ(mid(u"", 1), u"");
  struct Side {
    std::int64_t length;
    std::u16string left, right;
  };
  const std::vector<Side> sides = {
      {-1, u"", u""},          {0, u"", u""},           {2, u"He", u"lo"},
      {5, u"Hello", u"Hello"}, {9, u"Hello", u"Hello"},
  };
  for (const auto& c : sides) {
    SCOPED_TRACE(c.length);
    EXPECT_EQ(left(text, c.length), c.left);
    EXPECT_EQ(right(text, c.length), c.right);
  }
}

TEST(Slicing, TrimRemovesSpacesOnly) {
  struct Case {
    std::u16string text, both, leading, trailing;
  };
  const std::vector<Case> cases = {
      {u"", u"", u"", u""},
      {u"   ", u"", u"", u""},
      {u"  a b  ", u"a b", u"a b  ", u"  a b"},
      {u"\ta\t", u"\ta\t", u"\ta\t", u"\ta\t"},
      {u"\u00a0a ", u"\u00a0a", u"\u00a0a ", u"\u00a0a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    EXPECT_EQ(trim(c.text), c.both);
    EXPECT_EQ(ltrim(c.text), c.leading);
    EXPECT_EQ(rtrim(c.text), c.trailing);
  }
}

// ---- Searching ---------------------------------------------------------------------------

TEST(Searching, InStr) {
  struct Case {
    std::int64_t start;
    std::u16string text, find;
    Compare mode;
    std::int64_t expected;
  };
  const std::vector<Case> cases = {
      {1, u"abcabc", u"bc", Compare::binary, 2},
      {3, u"abcabc", u"bc", Compare::binary, 5},
      {6, u"abcabc", u"bc", Compare::binary, 0},
      {1, u"abcabc", u"BC", Compare::binary, 0},
      {1, u"abcabc", u"BC", Compare::text, 2},
      {1, u"abc", u"abcd", Compare::binary, 0},
      {1, u"", u"a", Compare::binary, 0},
      {1, u"", u"", Compare::binary, 0},     // empty text
      {2, u"abc", u"", Compare::binary, 2},  // empty find gives start
      {4, u"abc", u"", Compare::binary, 4},
      {5, u"abc", u"", Compare::binary, 0},  // start beyond the end
      {9, u"abc", u"c", Compare::binary, 0},
      {0, u"abc", u"a", Compare::binary, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " " << testing::PrintToString(c.text) << " "
                                    << testing::PrintToString(c.find));
    EXPECT_EQ(inStr(c.start, c.text, c.find, c.mode), c.expected);
  }
  EXPECT_EQ(inStr(u"x.y", u"."), 2);
}

TEST(Searching, InStrRev) {
  struct Case {
    std::u16string text, find;
    std::int64_t start;
    Compare mode;
    std::int64_t expected;
  };
  const std::vector<Case> cases = {
      {u"a\\b\\c", u"\\", -1, Compare::binary, 4},
      {u"a\\b\\c", u"\\", 3, Compare::binary, 2},
      {u"abcabc", u"bc", 5, Compare::binary, 2},  // the match must end by start
      {u"abcabc", u"bc", 6, Compare::binary, 5},
      {u"abcabc", u"BC", -1, Compare::text, 5},
      {u"abcabc", u"BC", -1, Compare::binary, 0},
      {u"abc", u"", -1, Compare::binary, 3},
      {u"abc", u"", 2, Compare::binary, 2},
      {u"abc", u"a", 4, Compare::binary, 0},  // start beyond the end
      {u"abc", u"a", 0, Compare::binary, 0},
      {u"", u"", -1, Compare::binary, 0},
      {u"ab", u"abc", -1, Compare::binary, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << testing::PrintToString(c.text) << " "
                                    << testing::PrintToString(c.find) << " " << c.start);
    EXPECT_EQ(inStrRev(c.text, c.find, c.start, c.mode), c.expected);
  }
}

// ---- Building ----------------------------------------------------------------------------

TEST(Building, Replace) {
  struct Case {
    std::u16string text, find, with;
    std::int64_t start, count;
    Compare mode;
    std::u16string expected;
  };
  const std::vector<Case> cases = {
      {u"a-b-c", u"-", u"+", 1, -1, Compare::binary, u"a+b+c"},
      {u"a-b-c", u"-", u"", 1, -1, Compare::binary, u"abc"},
      {u"a-b-c", u"-", u"--", 1, -1, Compare::binary, u"a--b--c"},  // no re-scan
      {u"a-b-c", u"-", u"+", 1, 1, Compare::binary, u"a+b-c"},
      {u"a-b-c", u"-", u"+", 1, 0, Compare::binary, u"a-b-c"},
      {u"a-b-c", u"-", u"+", 3, -1, Compare::binary, u"b+c"},  // result begins at start
      {u"a-b-c", u"-", u"+", 6, -1, Compare::binary, u""},     // start beyond the end
      {u"aAa", u"a", u"x", 1, -1, Compare::binary, u"xAx"},
      {u"aAa", u"a", u"x", 1, -1, Compare::text, u"xxx"},
      {u"aaa", u"aa", u"b", 1, -1, Compare::binary, u"ba"},
      {u"abc", u"", u"x", 1, -1, Compare::binary, u"abc"},
      {u"", u"a", u"x", 1, -1, Compare::binary, u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << testing::PrintToString(c.text) << " start " << c.start << " count " << c.count);
    EXPECT_EQ(replace(c.text, c.find, c.with, c.start, c.count, c.mode), c.expected);
  }
}

TEST(Building, SplitAndJoin) {
  struct Case {
    std::u16string text, delimiter;
    std::vector<std::u16string> parts;
  };
  const std::vector<Case> cases = {
      {u"", u",", {}},
      {u"a", u",", {u"a"}},
      {u"a,b,,c", u",", {u"a", u"b", u"", u"c"}},
      {u",", u",", {u"", u""}},
      {u"a<>b<>", u"<>", {u"a", u"b", u""}},
      {u"a,b", u"", {u"a,b"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    EXPECT_EQ(split(c.text, c.delimiter), c.parts);
    if (!c.delimiter.empty()) {
      EXPECT_EQ(join(c.parts, c.delimiter), c.text);
    }
  }
  EXPECT_EQ(join({}, u","), u"");
  EXPECT_EQ(join({u"x"}, u","), u"x");
}

}  // namespace
}  // namespace base
