#include "keystroke/engine/key_code_line.h"

#include <gtest/gtest.h>

#include <span>
#include <string>

#include "base/text.h"
#include "keystroke/engine/key_code_cases.h"
#include "keystroke/engine/key_names.h"

namespace keystroke {
namespace {

std::string show(std::u16string_view text) { return base::toUtf8(text); }

TEST(CheckKeyCodeLine, AcceptsAndNormalises) {
  for (const auto& [input, canonical] : testing::kAcceptedLines) {
    std::int16_t code = -1;
    EXPECT_EQ(show(checkkeycodeline(std::u16string(input), code)), show(canonical))
        << show(input) << " code " << code;
  }
}

TEST(CheckKeyCodeLine, CanonicalLinesStayAsTheyAre) {
  for (const auto& accepted : testing::kAcceptedLines) {
    std::int16_t code = 0;
    std::u16string canonical(accepted.canonical);
    EXPECT_EQ(show(checkkeycodeline(canonical, code)), show(canonical)) << code;
  }
}

struct RejectedLine {
  std::u16string_view input;
  std::int16_t code;
};

void expectRejected(std::span<const RejectedLine> cases) {
  for (const auto& [input, expected] : cases) {
    std::int16_t code = 0;
    EXPECT_EQ(show(checkkeycodeline(std::u16string(input), code)), "") << show(input);
    EXPECT_EQ(code, expected) << show(input);
  }
}

TEST(CheckKeyCodeLine, RejectsWithItsCode) {
  const std::u16string markers = {kTextCodeMarker, kKeyCodeMarker};
  const RejectedLine cases[] = {
      {u"", 1},
      {u"\x01\t\r", 1},
      {markers, 1},
      {u"^(a^b)", 2},
      {u"^%(a%b)", 2},
      {u"^(a+(b^c))", 2},
      {u"^()", 3},
      {u"+(^())", 3},
      {u"(", 4},
      {u"(a", 4},
      {u"^(a(b)", 4},
      {u"a)b(c", 4},
      {u")", 5},
      {u"a)", 5},
      {u"{%^", 7},
      {u"a{", 7},
      {u"a{b", 7},
      {u"{(a", 7},
      {u"{} a{}", 7},
      {u"{) 5(a})", 7},
      {u"}a", 8},
      {u"a}", 8},
      {u"a}{b}", 8},
      {u"a(}", 8},
      {u"^", 9},
      {u"a+", 9},
      {u"{%^}", 10},
      {u"{{}}", 10},
      {u"{()}", 10},
      {u"{}", 10},
      {u"{}a", 10},
      {u"{F1}}", 10},
      {u"{(a}", 10},
      {u"{F100}", 10},
      {u"{F016}", 10},
      {u"{xyz}", 10},
      {u"{ a}", 10},
      {u"{up5x}", 10},
      {u"{a 5x}", 10},
      {u"{xy 5}", 10},
      {u"a{DELAY 5}", 11},
      {u"{DELAY}a", 11},
      {u"^{DELAY}", 11},
      {u"a{dela}", 11},
      {u"{DELAY 72001}", 12},
      {u"{DELAY 99999999999}", 12},
      {u"{a 8176}", 13},
      {u"{UP 10000000000}", 13},
  };
  expectRejected(cases);
}

// A modifier left without its key, and counts written without a space, get the same checks
// as everywhere else.
TEST(CheckKeyCodeLine, MendedChecks) {
  const RejectedLine cases[] = {
      {u"^(", 9},
      {u"+((", 9},
      {u"a%(", 9},
      {u"+(a^)", 9},
      {u"(^)", 9},
      {u"(b^)c", 9},
      {u"(U^)^a", 9},
      {u"^+()", 3},
      {u"{a9999}", 13},
      {u"{a08176}", 13},
      {u"{up8176}", 13},
      {u"{rigth9000}", 13},
      {u"{delay999999}", 12},
      {u"{delya72001}", 12},
      {u"a{delay5}", 11},
  };
  expectRejected(cases);
  std::int16_t code = 0;
  EXPECT_EQ(show(checkkeycodeline(u"{a0008175}", code)), "{a 8175}");
  EXPECT_EQ(show(checkkeycodeline(u"{delay072000}", code)), "{DELAY 72000}");
}

// Lines made at random from pieces of the notation, from a fixed seed: whatever the one-pass
// check takes it must give as the step-by-step check does, and it must leave what out held
// before it alone; checkkeycodeline must give the same line and code. Returns how many lines
// the one pass took.
int expectOnePassAgrees(std::span<const std::u16string_view> pieces, std::uint32_t seed,
                        int lines) {
  auto next = [&seed](std::uint32_t bound) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % bound;
  };
  int taken = 0;
  for (int n = 0; n < lines; ++n) {
    std::u16string line;
    for (std::uint32_t k = 1 + next(10); k > 0; --k) line += pieces[next(pieces.size())];
    std::int16_t stepwiseCode = 0, code = 0;
    const std::u16string stepwise = checkkeycodelinestepwise(line, stepwiseCode);
    std::u16string out = u"kept";
    if (quickcheckkeycodeline(line, out)) {
      ++taken;
      EXPECT_EQ(show(out), "kept" + show(stepwise)) << show(line);
    }
    EXPECT_EQ(show(checkkeycodeline(line, code)), show(stepwise)) << show(line);
    if (stepwise.empty()) {
      EXPECT_EQ(code, stepwiseCode) << show(line);
    }
  }
  return taken;
}

// The one-pass check takes the lines that need no repair.
TEST(CheckKeyCodeLine, OnePassAgreesWithTheStepwiseCheck) {
  const std::u16string_view pieces[] = {
      u"a",         u"b",     u"^",   u"%",   u"+",    u"(",       u")",
      u"{",         u"}",     u" ",   u"~",   u"[",    u"5",       u"{up5}",
      u"{a3}",      u"{} 2}", u"{}}", u"{{}", u"{F1}", u"{rigth}", u"{TAB 3}",
      u"{DELAY 2}", u"{} }",  u"{)}", u"{ }", u"^c^d", u"^(ab)",   u"%(b+c)"};
  const int taken = expectOnePassAgrees(pieces, 81, 20000);
  // Both paths are exercised.
  EXPECT_GT(taken, 1000);
  EXPECT_LT(taken, 19000);
}

// It also takes braces and parentheses typed as keys, groups without a modifier (which lose
// their parentheses), neighbouring groups of one run (which merge), and control characters
// (which go); their near misses are left to the full check.
TEST(CheckKeyCodeLine, OnePassAgreesOnLinesItRepairs) {
  const std::u16string_view pieces[] = {
      u"a",       u"^",      u"+",         u"(",         u")",
      u"{",       u"}",      u" ",         u"{{}",       u"{(}",
      u"{)}",     u"{}}",    u"{( 2}",     u"{{ 3}",     u"{(5}",
      u"{( }",    u"{{",     u"{)",        u"(}",        u"()",
      u"(a)",     u"(a+b)",  u"^(cv)",     u"^(a)",      u"^x",
      u"%(y)",    u"^%(ab)", u"+({^}{)})", u"\t",        std::u16string_view(&kKeyCodeMarker, 1),
      u"^({(}a)", u"(^(b))", u"{up5}",     u"{DELAY 2}", u"^({F1}x)"};
  const int taken = expectOnePassAgrees(pieces, 95, 40000);
  EXPECT_GT(taken, 4000);
}

TEST(NormaliseModifiers, SortsRunsAndFailsOnBracedPairs) {
  struct Case {
    std::u16string_view input, output;
    std::int16_t code;
  };
  const Case cases[] = {
      {u"+%^a", u"^%+a", 0}, {u"^^a++b", u"^a+b", 0}, {u"%+%^x", u"^%+x", 0}, {u"{^%}", u"{^%}", 0},
      {u"{%^}", u"", 10},    {u"{%^", u"", 7},        {u"{+^a}", u"", 7},     {u"{^^}", u"", 10},
      {u"{^^%}", u"", 7},    {u"{^%^}", u"", 7},      {u"+^{%^}", u"", 10},
  };
  for (const auto& [input, output, expected] : cases) {
    std::u16string text(input);
    std::int16_t code = 0;
    normalisemodifiers(text, code);
    EXPECT_EQ(show(text), show(output)) << show(input);
    if (output.empty()) {
      EXPECT_EQ(code, expected) << show(input);
    }
  }
}

TEST(CheckKeyGroup, RewritesOneKeyOfAMultiLineText) {
  // The DELAY on a line of its own in the middle of a CR-separated text.
  std::u16string text = u"a\r{delay 07}\rb";
  std::size_t lineEnd = 12;
  bool simple = true;
  std::int16_t code = -1;
  std::size_t end = checkkeygroup(2, lineEnd, text, simple, code);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(show(text), "a\r{DELAY 7}\rb");
  EXPECT_EQ(end, 11u);
  EXPECT_EQ(lineEnd, 11u);
  EXPECT_FALSE(simple);

  text = u"{up5}";
  lineEnd = text.size();
  simple = true;
  EXPECT_EQ(checkkeygroup(0, lineEnd, text, simple, code), 6u);
  EXPECT_EQ(show(text), "{UP 5}");
  EXPECT_EQ(lineEnd, 6u);
  EXPECT_TRUE(simple);

  text = u"{a}b";
  lineEnd = text.size();
  EXPECT_EQ(checkkeygroup(0, lineEnd, text, simple, code), 3u);
  EXPECT_FALSE(simple);

  text = u"{xyz}";
  lineEnd = text.size();
  EXPECT_EQ(checkkeygroup(0, lineEnd, text, simple, code), 0u);
  EXPECT_EQ(code, 10);
  EXPECT_TRUE(text.empty());
}

TEST(StripControlChars, RemovesControlsAndMarkersInRange) {
  std::u16string text =
      u"\x01"
      u"ab\t" +
      std::u16string(1, kKeyCodeMarker) + u"c\x1e\x1f";
  std::size_t to = text.size();
  stripcontrolchars(text, 1, to);
  EXPECT_EQ(show(text),
            "\x01"
            "abc\x1f");
  EXPECT_EQ(to, text.size());
}

}  // namespace
}  // namespace keystroke
