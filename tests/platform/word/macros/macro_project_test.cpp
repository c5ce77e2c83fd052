/*
 * Tests a macro project that holds VBA-style modules as components and runs their procedures
 * against a document held in memory. Each run returns a RunResult carrying a status (ok, runtime
 * error, compile error or not found), an error number, the module, the line, a description and a
 * message. Code must be added with addComponent before run can find it. The fixture shares one
 * document and one project within each test. Macros report what they did by writing document
 * variables, which the tests read back. Module-level state lasts across runs until that module's
 * text is set again.
 */
#include "platform/word/macros/macro_project.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "base/number.h"
#include "base/text.h"
#include "platform/word/text/error.h"

namespace word {
namespace {

// Joins `times` copies of `piece`; zero or a negative count gives an empty string. It builds the
// 2000-term expression of the "long chain" compile case.
std::u16string repeat(std::u16string_view piece, int times) {
  std::u16string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

class MacroProjectTest : public ::testing::Test {
 protected:
  // The document that macros reach as ThisDocument; every variable they set lands here.
  MemoryMacroDocument document{u"Keys.docx", u"/home/user/Keys.docx"};
  MacroProject project;

  std::u16string variable(std::u16string_view name) const {
    return document.variable(name).value_or(u"<none>");
  }
};

// The macro of the help on macros as key sources, as its text stands (temp1 there is an
// unassigned variable) and as it is meant (temp).
TEST_F(MacroProjectTest, HelpExampleGivesTheKeysOfEachCycle) {
  project.addComponent(
      ComponentType::standardModule, u"Module1",
      u"Private Sub macro1(ByVal temp)\r\n"
      u"temp2 = temp + 1\r\n"
      u"temp3 = \"+a\" + Cstr(temp)\r\n"
      u"ThisDocument.Variables(\"KeyToType\").Value = Cstr(temp2) + Chrw(9650)+ Chrw(13) + "
      u"temp3 + Chrw(9679) + Chrw(13)\r\n"
      u"End Sub\r\n"
      u"Private Sub asWritten(ByVal temp)\r\n"
      u"temp2 = temp + 1\r\n"
      u"temp3 = \"+a\" + Cstr(temp1)\r\n"
      u"ThisDocument.Variables(\"KeyToType\").Value = Cstr(temp2) + Chrw(9650)+ Chrw(13) + "
      u"temp3 + Chrw(9679) + Chrw(13)\r\n"
      u"End Sub\r\n");
  for (std::int32_t cycle = 1; cycle <= 5; ++cycle) {
    SCOPED_TRACE(cycle);
    RunResult result = project.run(u"Module1.macro1", {BasicValue::long_(cycle)}, document);
    ASSERT_TRUE(result.ok()) << base::toUtf8(result.message);
    std::u16string n = base::cstr(cycle);
    EXPECT_EQ(variable(u"KeyToType"), base::cstr(cycle + 1) + u"\u25B2\r+a" + n + u"\u25CF\r");

    ASSERT_TRUE(project.run(u"Module1", u"asWritten", {BasicValue::long_(cycle)}, document).ok());
    EXPECT_EQ(variable(u"KeyToType"), base::cstr(cycle + 1) + u"\u25B2\r+a\u25CF\r");
  }
}

TEST_F(MacroProjectTest, HelpSetupMacroAddsTheVariable) {
  project.addComponent(
      ComponentType::standardModule, u"Module1",
      u"Sub macro1()\r\nThisDocument.Variables.Add \"KeyToType\", \"1\"\r\nEnd Sub");
  // A bare procedure name is found without naming its module.
  ASSERT_TRUE(project.run(u"macro1", {}, document).ok());
  EXPECT_EQ(variable(u"KeyToType"), u"1");
}

TEST_F(MacroProjectTest, CallsPassByReferenceAndByValue) {
  // Trace of "6,3,2". AddOne a makes a 2 (counter 1). AddOne (a) passes a copy, so a stays 2
  // (counter 2). Call AddOne(a) makes a 3 (counter 3). Bump takes a by value, so a stays 3.
  // Module2.Twice a makes a 6 (shared 1). Twice 5 finds Module2's public Sub unqualified (shared
  // 2).
  project.addComponent(
      ComponentType::standardModule, u"Module1",
      u"Option Explicit\r\n"
      u"Dim counter\r\n"
      u"Sub Main()\r\n"
      u"  Dim a\r\n"
      u"  a = 1\r\n"
      u"  AddOne a\r\n"         // by reference: 2
      u"  AddOne (a)\r\n"       // parenthesised: a copy
      u"  Call AddOne(a)\r\n"   // 3
      u"  Bump a\r\n"           // by value
      u"  Module2.Twice a\r\n"  // 6
      u"  Twice 5\r\n"          // a literal by reference changes nothing
      u"  ThisDocument.Variables(\"r\").Value = a & \",\" & counter & \",\" & Module2.shared\r\n"
      u"End Sub\r\n"
      u"Sub AddOne(ByRef v)\r\n"
      u"  v = v + 1\r\n"
      u"  counter = counter + 1\r\n"
      u"End Sub\r\n"
      u"Private Sub Bump(ByVal v As Integer)\r\n"
      u"  v = v + 100\r\n"
      u"End Sub\r\n");
  project.addComponent(ComponentType::standardModule, u"Module2",
                       u"Public shared As Integer\r\n"
                       u"Sub Twice(v)\r\n"
                       u"  v = v * 2: shared = shared + 1\r\n"
                       u"End Sub\r\n");
  // Module and procedure names match regardless of case.
  RunResult result = project.run(u"module1", u"MAIN", {}, document);
  ASSERT_TRUE(result.ok()) << base::toUtf8(result.message);
  EXPECT_EQ(variable(u"r"), u"6,3,2");
}

TEST_F(MacroProjectTest, ModuleVariablesLastUntilTheCodeChanges) {
  VBComponent& module = project.addComponent(
      ComponentType::standardModule, u"Counter",
      u"Dim n\r\nSub Count()\r\nn = n + 1\r\nThisDocument.Variables(\"r\").Value = n\r\nEnd Sub");
  // These results are not checked; only the variable written by the second run is.
  project.run(u"Counter.Count", {}, document);
  project.run(u"Counter.Count", {}, document);
  EXPECT_EQ(variable(u"r"), u"2");
  // Setting the module's text, even to add a comment, drops its module-level state, so n starts
  // empty again and the next run writes 1.
  module.codeModule().setText(module.codeModule().text() + u"\r\n' edited");
  project.run(u"Counter.Count", {}, document);
  EXPECT_EQ(variable(u"r"), u"1");
}

TEST_F(MacroProjectTest, ErrorsNameTheModuleAndLine) {
  project.addComponent(ComponentType::standardModule, u"Module1",
                       u"Sub Divide()\r\n"           // 1
                       u"  x = 1\r\n"                // 2
                       u"  x = x / 0\r\n"            // 3
                       u"End Sub\r\n"                // 4
                       u"Sub CallsOut()\r\n"         // 5
                       u"  Helper.Fail\r\n"          // 6
                       u"End Sub\r\n"                // 7
                       u"Sub Forever()\r\n"          // 8
                       u"  Do\r\n"                   // 9
                       u"  Loop\r\n"                 // 10
                       u"End Sub\r\n"                // 11
                       u"Sub Deep(n)\r\n"            // 12
                       u"  Deep n + 1\r\n"           // 13
                       u"End Sub\r\n"                // 14
                       u"Sub Doubling()\r\n"         // 15
                       u"  s = \"ab\"\r\n"           // 16
                       u"  Do: s = s & s: Loop\r\n"  // 17
                       u"End Sub\r\n"                // 18
                       u"Sub Unknown()\r\n"          // 19
                       u"  NoSuchSub 1\r\n"          // 20
                       u"End Sub\r\n"                // 21
                       u"Function Twice(x)\r\n"      // 22
                       u"  Twice = x * 2\r\n"        // 23
                       u"End Function\r\n");         // 24
  project.addComponent(ComponentType::standardModule, u"Helper",
                       u"Sub Fail()\r\n"
                       u"  y = \"a\" * 2\r\n"
                       u"End Sub\r\n");
  // Each limit ends one case. The 10000 steps stop Forever. The call depth of 50 stops Deep. The
  // string length of 1000 stops Doubling, because "ab" doubles through 2, 4, …, 512 to 1024
  // characters on its ninth pass.
  RunLimits limits;
  limits.steps = 10000;
  limits.callDepth = 50;
  limits.stringLength = 1000;
  struct Case {
    std::u16string procedure;
    std::vector<BasicValue> args;
    RunResult::Status status;
    std::int32_t number;
    std::u16string module;
    std::int32_t line;
  };
  using S = RunResult::Status;
  // An error raised inside a called procedure names the callee's module and line (Helper, 2), not
  // the caller's. Divide given an argument it does not take, and the Function Twice, both fail at
  // their declaration lines.
  const Case cases[] = {
      {u"Divide", {}, S::runtimeError, 11, u"Module1", 3},
      {u"CallsOut", {}, S::runtimeError, 13, u"Helper", 2},
      {u"Forever", {}, S::runtimeError, 18, u"Module1", 9},
      {u"Deep", {BasicValue::integer(1)}, S::runtimeError, 28, u"Module1", 13},
      {u"Doubling", {}, S::runtimeError, 14, u"Module1", 17},
      {u"Unknown", {}, S::runtimeError, 35, u"Module1", 20},
      {u"Divide", {BasicValue::integer(1)}, S::runtimeError, 450, u"Module1", 1},
      {u"Twice", {BasicValue::integer(1)}, S::runtimeError, 438, u"Module1", 22},
      {u"Missing", {}, S::notFound, kMacroNotFound, u"Module1", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(base::toUtf8(c.procedure));
    RunResult result = project.run(u"Module1", c.procedure, c.args, document, limits);
    EXPECT_EQ(result.status, c.status) << base::toUtf8(result.message);
    EXPECT_EQ(result.number, c.number);
    EXPECT_EQ(result.module, c.module);
    EXPECT_EQ(result.line, c.line);
  }
  // However deep calls may go, the run stops before the stack does.
  limits.callDepth = 1'000'000;
  EXPECT_EQ(project.run(u"Module1", u"Deep", {BasicValue::integer(1)}, document, limits).number,
            28);
  // Without limits passed, the defaults apply. The message combines the number, the module, the
  // line and the description.
  EXPECT_EQ(project.run(u"Module1", u"Divide", {}, document).message,
            u"Run-time error 11 in Module1, line 3: Division by zero");
  // An unknown module gives notFound, as an unknown procedure does; the message quotes the name
  // exactly as it was given.
  EXPECT_EQ(project.run(u"NoModule.Divide", {}, document).status, S::notFound);
  EXPECT_EQ(project.run(u"Nowhere", {}, document).message,
            u"Unable to run the specified macro \"Nowhere\"");
  // A three-part name that starts with the project resolves to the module. The run then fails
  // inside Unknown, just as a direct run of it does.
  EXPECT_EQ(project.run(u"Project.Module1.Unknown", {}, document).number, 35);
}

TEST_F(MacroProjectTest, CompileErrorsNameTheirLine) {
  struct Case {
    const char* name;
    std::u16string code;
    std::int32_t line;
    std::u16string description;
  };
  const Case cases[] = {
      {"if without end if", u"Sub Main()\r\nIf x Then\r\nx = 1\r\nEnd Sub", 4,
       u"Block If without End If"},
      {"next without for", u"Sub Main()\r\nx = 1\r\nNext\r\nEnd Sub", 3, u"Next without For"},
      {"unfinished expression", u"Sub Main()\r\nx = 1\r\nx = (1 +\r\nEnd Sub", 3,
       u"Expected: expression"},
      {"unfinished text", u"Sub Main()\r\nx = \"abc\r\nEnd Sub", 2, u"Expected: end of string"},
      {"missing end sub", u"Sub Main()\r\nx = 1\r\n", 2, u"Expected: End Sub"},
      {"wrong next variable", u"Sub Main()\r\nFor i = 1 To 2\r\nNext j\r\nEnd Sub", 3,
       u"Invalid Next control variable reference"},
      {"statement outside a procedure", u"x = 1\r\nSub Main()\r\nEnd Sub", 1,
       u"Invalid outside procedure"},
      {"unsupported statement", u"Sub Main()\r\n\r\nSelect Case x\r\nEnd Sub", 3,
       u"Select is not supported"},
      {"ByRef of another type",
       u"Sub Main()\r\nDim s As String\r\nTake s\r\nEnd Sub\r\nSub Take(n As Integer)\r\nEnd Sub",
       3, u"ByRef argument type mismatch"},
      {"long chain", u"Sub Main()\r\nx = 1" + repeat(u" & 1", 2000) + u"\r\nEnd Sub", 2,
       u"Expression too complex"},
      {"deep nesting",
       u"Sub Main()\r\nx = " + std::u16string(500, u'(') + u"1" + std::u16string(500, u')') +
           u"\r\nEnd Sub",
       2, u"Too many nested expressions or blocks"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case uses a project of its own, so one module's compile error cannot affect the next
    // case.
    MacroProject one;
    one.addComponent(ComponentType::standardModule, u"Module1", c.code);
    RunResult result = one.run(u"Module1", u"Main", {}, document);
    EXPECT_EQ(result.status, RunResult::Status::compileError) << base::toUtf8(result.message);
    EXPECT_EQ(result.line, c.line);
    EXPECT_EQ(result.description, c.description);
    // rfind at position 0 only tests whether the message starts with this prefix.
    EXPECT_EQ(result.message.rfind(u"Compile error in Module1, line ", 0), 0u);
  }
}

// Constructs the interpreter does not know fail the Sub that holds them, when it is run;
// the module's other Subs still run.
TEST_F(MacroProjectTest, AnUnreadableSubFailsOnlyWhenRun) {
  // Broken has no End Sub, so its unfinished text runs into Later. Even so, Later is still found
  // and compiled, and so is every Sub after it.
  project.addComponent(ComponentType::standardModule, u"Module1",
                       u"Sub Good()\r\n"  // 1
                       u"  ThisDocument.Variables(\"r\").Value = \"good\"\r\n"
                       u"End Sub\r\n"          // 3
                       u"Sub Picky(x)\r\n"     // 4
                       u"  Select Case x\r\n"  // 5
                       u"  End Select\r\n"
                       u"End Sub\r\n"       // 7
                       u"Sub Broken()\r\n"  // 8
                       u"  x = \"open\r\n"  // 9
                       u"Sub Later()\r\n"   // 10: Broken has no End Sub
                       u"  Picky 1\r\n"     // 11
                       u"End Sub\r\n"
                       u"Static Sub Kept()\r\n"
                       u"End Sub\r\n");
  // Good runs even though three other Subs in the same module cannot be compiled.
  EXPECT_TRUE(project.run(u"Module1.Good", {}, document).ok());
  EXPECT_EQ(variable(u"r"), u"good");
  struct Case {
    std::u16string procedure;
    std::vector<BasicValue> args;
    RunResult::Status status;
    std::int32_t line;
    std::u16string description;
  };
  using S = RunResult::Status;
  const Case cases[] = {
      {u"Picky", {BasicValue::integer(1)}, S::compileError, 5, u"Select is not supported"},
      {u"Broken", {}, S::compileError, 9, u"Expected: end of string"},
      {u"Later", {}, S::compileError, 5, u"Select is not supported"},
      {u"Kept", {}, S::runtimeError, 13, u"Static procedures are not supported"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(base::toUtf8(c.procedure));
    RunResult result = project.run(u"Module1", c.procedure, c.args, document);
    EXPECT_EQ(result.status, c.status) << base::toUtf8(result.message);
    EXPECT_EQ(result.line, c.line);
    EXPECT_EQ(result.description, c.description);
  }
}

TEST_F(MacroProjectTest, ABrokenModuleStopsOnlyTheMacrosThatNeedIt) {
  project.addComponent(ComponentType::standardModule, u"Good",
                       u"Sub Main()\r\nThisDocument.Variables(\"r\").Value = \"ran\"\r\nEnd Sub\r\n"
                       u"Sub UsesBroken()\r\nBroken.Anything\r\nEnd Sub");
  // The module-level array declaration makes the whole Broken module uncompilable. It is reported,
  // with Broken's own name and line, only by a run that calls into it.
  project.addComponent(ComponentType::standardModule, u"Broken",
                       u"Dim a(3)\r\nSub Anything()\r\nEnd Sub");
  EXPECT_TRUE(project.run(u"Good.Main", {}, document).ok());
  EXPECT_EQ(variable(u"r"), u"ran");
  RunResult result = project.run(u"Good.UsesBroken", {}, document);
  EXPECT_EQ(result.status, RunResult::Status::compileError);
  EXPECT_EQ(result.module, u"Broken");
  EXPECT_EQ(result.line, 1);
  EXPECT_EQ(result.description, u"Arrays are not supported");
}

TEST_F(MacroProjectTest, PrivateSubsAreRunnableButNotCallableFromOtherModules) {
  project.addComponent(ComponentType::standardModule, u"A", u"Sub Main()\r\nHidden\r\nEnd Sub");
  project.addComponent(
      ComponentType::standardModule, u"B",
      u"Private Sub Hidden()\r\nThisDocument.Variables(\"r\").Value = 1\r\nEnd Sub");
  // Private only limits calls from other modules. A run of B.Hidden by its dotted name succeeds,
  // while A's unqualified call to Hidden fails with the same number as an unknown Sub.
  EXPECT_TRUE(project.run(u"B.Hidden", {}, document).ok());
  EXPECT_EQ(project.run(u"A.Main", {}, document).number, 35);
}

TEST_F(MacroProjectTest, NothingRunsWhenCodeIsAdded) {
  project.addComponent(ComponentType::standardModule, u"Module1",
                       u"Sub AutoOpen()\r\nThisDocument.Variables.Add \"opened\", 1\r\nEnd Sub");
  project.addComponent(
      ComponentType::document, u"ThisDocument",
      u"Private Sub Document_Open()\r\nThisDocument.Variables.Add \"opened\", 2\r\nEnd Sub");
  // The project is copied, and the copy runs against the same document. The count of zero shows
  // that neither adding code nor copying the project ran AutoOpen or Document_Open.
  MacroProject copy = project;
  EXPECT_EQ(document.variableCount(), 0);
  EXPECT_TRUE(copy.run(u"ThisDocument.Document_Open", {}, document).ok());
  EXPECT_EQ(variable(u"opened"), u"2");
}

TEST_F(MacroProjectTest, ALockedProjectRunsButCannotBeRead) {
  project.setFileName(u"/home/user/Keys.docx");
  project.addComponent(ComponentType::standardModule, u"Module1",
                       u"Sub Go(x)\r\nThisDocument.Variables(\"r\").Value = x\r\nEnd Sub");
  project.addComponent(ComponentType::classModule, u"Class1", u"");
  EXPECT_EQ(project.components().size(), 2u);
  EXPECT_EQ(project.component(u"module1")->codeModule().procBodyLine(u"Go", ProcKind::procedure),
            1);
  EXPECT_EQ(project.component(u"Nothing"), nullptr);

  // Once the project is locked, the component accessors throw Error 50289, through a const
  // reference as well. storedComponents still lists both components, and runs still work.
  project.setProtection(ProjectProtection::locked);
  EXPECT_EQ(project.protection(), ProjectProtection::locked);
  EXPECT_EQ(project.fileName(), u"/home/user/Keys.docx");
  try {
    project.components();
    FAIL() << "a locked project showed its components";
  } catch (const Error& e) {
    EXPECT_EQ(e.number(), 50289);
  }
  EXPECT_THROW(project.component(u"Module1"), Error);
  const MacroProject& constProject = project;
  EXPECT_THROW(constProject.components(), Error);
  EXPECT_EQ(project.storedComponents().size(), 2u);
  EXPECT_TRUE(project.run(u"Module1.Go", {BasicValue::string(u"k")}, document).ok());
  EXPECT_EQ(variable(u"r"), u"k");
}

}  // namespace
}  // namespace word

namespace word {
namespace {

// A document whose calls fail: Word's error keeps its number, anything else is an error 51.
class FailingDocument : public MemoryMacroDocument {
 public:
  // Name throws an Error whose number the run result keeps (4605). FullName throws a
  // std::runtime_error, which the run reports as error 51.
  FailingDocument() : MemoryMacroDocument(u"F.docx", u"/F.docx") {}
  std::u16string name() const override {
    throw Error(4605, "This method or property is not available");
  }
  std::u16string fullName() const override { throw std::runtime_error("gone"); }
};

TEST(MacroProjectFailureTest, FailuresOfTheDocumentBecomeResults) {
  MacroProject project;
  project.addComponent(ComponentType::standardModule, u"M",
                       u"Sub A()\r\n\r\nx = ThisDocument.Name\r\nEnd Sub\r\n"
                       u"Sub B()\r\nx = ThisDocument.FullName\r\nEnd Sub");
  FailingDocument document;
  RunResult a = project.run(u"M.A", {}, document);
  EXPECT_EQ(a.status, RunResult::Status::runtimeError);
  EXPECT_EQ(a.number, 4605);
  EXPECT_EQ(a.line, 3);
  RunResult b = project.run(u"M.B", {}, document);
  EXPECT_EQ(b.status, RunResult::Status::runtimeError);
  EXPECT_EQ(b.number, 51);
  EXPECT_EQ(b.line, 6);
}

}  // namespace
}  // namespace word
