/*
 * Tests a parsed module text that is split into physical lines, a leading declaration section and
 * procedures keyed by name and kind, with every line number counted from 1. A procedure's range
 * starts at the first comment or blank line after whatever comes before it. It runs through its
 * own header and body up to the next procedure's range, and the last one runs to the end of the
 * module. Lookups by name ignore case, but a Property Get and a Property Let of the same name are
 * kept apart by kind. Calls outside these bounds throw Error with a numbered code, and setText
 * parses the module again from scratch.
 */
#include "platform/word/macros/code_module.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text.h"
#include "platform/word/text/error.h"

namespace word {
namespace {

// Declarations with a comment, procedures with comments and blank lines between them, a
// continued declaration, text that only looks like procedure lines, a property pair and a
// trailing comment.
const std::vector<std::u16string> kModule = {
    u"Option Explicit",                  // 1
    u"' counters for the keys",          // 2
    u"Dim count As Integer",             // 3
    u"",                                 // 4
    u"' builds the key text",            // 5
    u"Public Sub Go(x)",                 // 6
    u"  s = \"End Sub\" ' not the end",  // 7
    u"End Sub",                          // 8
    u"",                                 // 9
    u"Private Sub Run(ByRef y, _",       // 10
    u"    z)",                           // 11
    u"' Sub Fake()",                     // 12
    u"End Sub",                          // 13
    u"Property Get Total()",             // 14
    u"End Property",                     // 15
    u"Property Let Total(v)",            // 16
    u"End Property",                     // 17
    u"' trailing note",                  // 18
    u"",                                 // 19
};

std::u16string moduleText() { return base::join(kModule, u"\r\n") + u"\r\n"; }

TEST(CodeModuleTest, CountsLinesAndDeclarations) {
  CodeModule module(u"Keys", moduleText());
  EXPECT_EQ(module.name(), u"Keys");
  EXPECT_EQ(module.countOfLines(), 19);
  EXPECT_EQ(module.countOfDeclarationLines(), 3);
}

TEST(CodeModuleTest, ProceduresOwnTheCommentsAndBlankLinesBeforeThem) {
  CodeModule module(u"Keys", moduleText());
  struct Case {
    std::u16string name;
    ProcKind kind;
    std::int32_t start, body, count;
  };
  const Case cases[] = {
      {u"Go", ProcKind::procedure, 4, 6, 5},
      {u"run", ProcKind::procedure, 9, 10, 5},
      {u"TOTAL", ProcKind::propertyGet, 14, 14, 2},
      {u"Total", ProcKind::propertyLet, 16, 16, 4},  // the last one runs to the module's end
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(base::toUtf8(c.name));
    EXPECT_EQ(module.procStartLine(c.name, c.kind), c.start);
    EXPECT_EQ(module.procBodyLine(c.name, c.kind), c.body);
    EXPECT_EQ(module.procCountLines(c.name, c.kind), c.count);
  }
}

TEST(CodeModuleTest, ProcOfLineNamesTheOwnerAndItsKind) {
  CodeModule module(u"Keys", moduleText());
  struct Case {
    std::int32_t line;
    std::u16string name;
    ProcKind kind;
  };
  const Case cases[] = {
      {1, u"", ProcKind::procedure},         {3, u"", ProcKind::procedure},
      {4, u"Go", ProcKind::procedure},       {8, u"Go", ProcKind::procedure},
      {9, u"Run", ProcKind::procedure},      {11, u"Run", ProcKind::procedure},
      {12, u"Run", ProcKind::procedure},     {14, u"Total", ProcKind::propertyGet},
      {16, u"Total", ProcKind::propertyLet}, {19, u"Total", ProcKind::propertyLet},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // procOfLine leaves kind alone when a line has no owner, so this starting value is what the
    // declaration cases compare against.
    ProcKind kind = ProcKind::procedure;
    EXPECT_EQ(module.procOfLine(c.line, kind), c.name);
    EXPECT_EQ(kind, c.kind);
  }
}

TEST(CodeModuleTest, LinesReadsPhysicalLines) {
  CodeModule module(u"Keys", moduleText());
  // Several lines are joined by CRLF with no break after the last one.
  EXPECT_EQ(module.lines(10, 2), u"Private Sub Run(ByRef y, _\r\n    z)");
  EXPECT_EQ(module.lines(6, 1), u"Public Sub Go(x)");
  EXPECT_EQ(module.lines(18, 5), u"' trailing note\r\n");  // stops at the end
  EXPECT_EQ(module.lines(30, 1), u"");
  EXPECT_EQ(module.lines(1, 0), u"");
}

TEST(CodeModuleTest, QueriesOutsideTheModuleRaiseWordsErrors) {
  CodeModule module(u"Keys", moduleText());
  // Gives the number of the Error the call throws, or 0 when it returns normally.
  auto number = [](auto&& call) {
    try {
      call();
    } catch (const Error& e) {
      return e.number();
    }
    return 0;
  };
  ProcKind kind = ProcKind::procedure;
  EXPECT_EQ(number([&] { module.procOfLine(0, kind); }), 9);
  EXPECT_EQ(number([&] { module.procOfLine(20, kind); }), 9);
  EXPECT_EQ(number([&] { module.lines(0, 1); }), 5);
  EXPECT_EQ(number([&] { module.lines(1, -1); }), 5);
  EXPECT_EQ(number([&] { module.procStartLine(u"Missing", ProcKind::procedure); }), 35);
  EXPECT_EQ(number([&] { module.procStartLine(u"Total", ProcKind::procedure); }), 35);
  EXPECT_EQ(number([&] { module.procBodyLine(u"Go", ProcKind::propertyGet); }), 35);
  EXPECT_EQ(number([&] { module.procCountLines(u"Fake", ProcKind::procedure); }), 35);
}

TEST(CodeModuleTest, ModulesWithoutDeclarationsOrProcedures) {
  struct Case {
    std::u16string text;
    std::int32_t lines, declarations;
  };
  // A comment or blank lines before the first procedure belong to that procedure, not to the
  // declarations. A bare LF also ends a line, and a continued Dim counts as two physical
  // declaration lines.
  const Case cases[] = {
      {u"", 0, 0},
      {u"' header\r\nSub A()\r\nEnd Sub", 3, 0},
      {u"\r\n\r\nSub A()\nEnd Sub\n", 4, 0},
      {u"Option Explicit\r\n\r\n' only a note", 3, 3},
      {u"Dim a, _\r\n  b\r\nSub A()\r\nEnd Sub", 4, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(base::toUtf8(c.text));
    CodeModule module(u"M", c.text);
    EXPECT_EQ(module.countOfLines(), c.lines);
    EXPECT_EQ(module.countOfDeclarationLines(), c.declarations);
  }
  CodeModule noProcedures(u"M", u"Option Explicit\r\n\r\n' only a note");
  // Starts as propertyGet to show that a line with no owner leaves the out-parameter unchanged.
  ProcKind kind = ProcKind::propertyGet;
  EXPECT_EQ(noProcedures.procOfLine(3, kind), u"");
  EXPECT_EQ(kind, ProcKind::propertyGet);
}

TEST(CodeModuleTest, NewTextIsReadAgain) {
  CodeModule module(u"M", u"Sub A()\r\nEnd Sub");
  // Replacing the text drops the old procedures: A is gone and B is found on the line it now has.
  module.setText(u"Dim x\r\nSub B()\r\nEnd Sub");
  EXPECT_EQ(module.countOfDeclarationLines(), 1);
  EXPECT_EQ(module.procStartLine(u"B", ProcKind::procedure), 2);
  EXPECT_THROW(module.procStartLine(u"A", ProcKind::procedure), Error);
  EXPECT_EQ(module.text(), u"Dim x\r\nSub B()\r\nEnd Sub");
}

// The walk a caller makes to list a module's macros: from the first line after the
// declarations, one procedure at a time, reading only each body line.
TEST(CodeModuleTest, WalkingByProcedureVisitsEachBodyLineOnce) {
  CodeModule module(u"Keys", moduleText());
  std::vector<std::u16string> bodies;
  for (std::int32_t line = module.countOfDeclarationLines() + 1; line <= module.countOfLines();
       ++line) {
    ProcKind kind = ProcKind::procedure;
    std::u16string name = module.procOfLine(line, kind);
    // Lines with no owner are skipped one at a time.
    if (name.empty()) continue;
    std::int32_t start = module.procStartLine(name, kind);
    std::int32_t count = module.procCountLines(name, kind);
    bodies.push_back(module.lines(module.procBodyLine(name, kind), 1));
    // Jumps to the last line of this procedure so the loop's increment lands on the next one's
    // start: for Go, 4 + 5 - 1 = 8, then 9 for Run. This relies on each range ending exactly where
    // the next begins.
    line = start + count - 1;
  }
  EXPECT_EQ(bodies,
            (std::vector<std::u16string>{u"Public Sub Go(x)", u"Private Sub Run(ByRef y, _",
                                         u"Property Get Total()", u"Property Let Total(v)"}));
}

}  // namespace
}  // namespace word
