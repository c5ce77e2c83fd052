// The macro language, one small program per case: each sets r, and the case checks the
// text the document variable "r" receives (or the error the run gives).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text.h"
#include "platform/word/macros/basic_fault.h"
#include "platform/word/macros/macro_document.h"
#include "platform/word/macros/macro_project.h"

namespace word {
namespace {

// One macro case: expected is the text r ends with, or "error N" for a failed run.
struct Case {
  const char* name;
  std::u16string program;  // the body of Sub Main; it sets r
  std::u16string expected;
};

// Runs the body and gives r's text, or "error N" when the run fails.
std::u16string runBody(const std::u16string& body) {
  // A new project and document for each run, so no variables or document state carry over between
  // cases. The wrapper's last line copies r into the document variable, so a body that leaves Main
  // early must write the variable itself.
  MacroProject project;
  project.addComponent(
      ComponentType::standardModule, u"Module1",
      u"Sub Main()\r\n" + body + u"\r\nThisDocument.Variables(\"r\").Value = r\r\nEnd Sub");
  MemoryMacroDocument document(u"Doc1.docx", u"/home/user/Doc1.docx");
  RunResult result = project.run(u"Module1", u"Main", {}, document);
  // Only the error number is kept; the description is dropped.
  if (!result.ok()) return u"error " + base::fromUtf8(std::to_string(result.number));
  return document.variable(u"r").value_or(u"<none>");
}

void check(const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(runBody(c.program), c.expected) << base::toUtf8(c.program);
  }
}

// Worked results: -2 ^ 2 negates after the power, giving -4; -7 Mod 3 keeps the dividend's sign,
// giving -1; Not 0 is -1, so 1 + Not 0 is 0; 6 And 3 is 2 and 1 Or 4 is 5, which join as "25". A
// variable with no declared type widens from 32767 to 32768, while a declared Integer fails
// instead.
TEST(InterpreterTest, ArithmeticAndOperators) {
  check({
      {"precedence", u"r = 1 + 2 * 3 - 4", u"3"},
      {"parentheses", u"r = (1 + 2) * 3", u"9"},
      {"division", u"r = 7 / 2", u"3.5"},
      {"integer division", u"r = 7 \\ 2", u"3"},
      {"mod", u"r = -7 Mod 3", u"-1"},
      {"power", u"r = 2 ^ 10", u"1024"},
      {"minus binds looser than power", u"r = -2 ^ 2", u"-4"},
      {"left to right", u"r = 10 - 4 - 3", u"3"},
      {"Integer sum overflows into Long", u"x = 32767: x = x + 1: r = x", u"32768"},
      {"text plus text joins", u"r = \"a\" + \"b\"", u"ab"},
      {"number text plus number adds", u"r = \"1\" + 2", u"3"},
      {"ampersand joins numbers", u"r = 1 & 2", u"12"},
      {"ampersand of double and boolean", u"r = \"x\" & 1.5 & True", u"x1.5True"},
      {"unassigned is empty text", u"r = x & \"a\"", u"a"},
      {"unassigned is zero", u"r = x + 1", u"1"},
      {"comparison", u"r = (1 < 2)", u"True"},
      {"text comparison is binary", u"r = (\"B\" = \"b\") & (\"abc\" < \"abd\")", u"FalseTrue"},
      {"number against number text", u"r = (10 = \"10\")", u"True"},
      {"not equal", u"r = (2 <> 2)", u"False"},
      {"not", u"r = Not (1 > 2)", u"True"},
      {"not as an operand", u"r = 1 + Not 0", u"0"},
      {"and of conditions", u"r = (1 < 2) And (3 < 2)", u"False"},
      {"bitwise and or", u"r = (6 And 3) & (1 Or 4)", u"25"},
      {"hex literal", u"r = &HFF + &H10", u"271"},
  });
}

// Assigning to an Integer rounds half to even, so 2.5 becomes 2 and 3.5 becomes 4, which join as
// "24". A Boolean holds True for any non-zero number, and a Dim met again inside a loop keeps the
// value the variable already has.
TEST(InterpreterTest, VariablesAndDeclaredTypes) {
  check({
      {"string holds number as text", u"Dim s As String: s = 12: r = s & \"x\"", u"12x"},
      {"integer rounds half to even", u"Dim i As Integer: i = 2.5: r = i: i = 3.5: r = r & i",
       u"24"},
      {"double", u"Dim d As Double: d = 1: r = d / 4", u"0.25"},
      {"boolean", u"Dim b As Boolean: b = 5: r = b", u"True"},
      {"several in one Dim", u"Dim a As Long, b: a = 70000: b = \"x\": r = a & b", u"70000x"},
      {"names ignore case", u"Counter = 1: COUNTER = counter + 1: r = CoUnTeR", u"2"},
      {"keywords ignore case", u"IF 1 < 2 THEN r = CSTR(5) ELSE r = 0", u"5"},
      {"Let", u"Let r = 4", u"4"},
      {"Dim in a loop keeps the value", u"For i = 1 To 3: Dim s As String: s = s & i: Next: r = s",
       u"123"},
  });
}

TEST(InterpreterTest, IfForms) {
  const std::u16string blockIf =
      u"If x > 3 Then\r\n r = \"big\"\r\nElseIf x > 1 Then\r\n r = \"mid\"\r\nElse\r\n r = "
      u"\"small\"\r\nEnd If";
  // In the nested single-line If the outer test is true and the inner one false, so the Else
  // belongs to the inner If and gives "y". A false single-line If skips every statement after its
  // Then, not just the first one.
  check({
      {"block if", u"x = 5\r\n" + blockIf, u"big"},
      {"block elseif", u"x = 2\r\n" + blockIf, u"mid"},
      {"block else", u"x = 0\r\n" + blockIf, u"small"},
      {"block without else", u"r = 1\r\nIf r = 2 Then\r\n r = 3\r\nEnd If", u"1"},
      {"single line else", u"If 1 > 2 Then r = \"a\" Else r = \"b\"", u"b"},
      {"single line several statements", u"If 1 < 2 Then r = \"a\": r = r & \"c\"", u"ac"},
      {"single line not taken", u"r = \"z\": If 1 > 2 Then r = \"a\": r = r & \"c\"", u"z"},
      {"else binds to inner if", u"If 1 < 2 Then If 2 > 3 Then r = \"x\" Else r = \"y\"", u"y"},
      {"condition from number text", u"If \"1\" Then r = \"t\"", u"t"},
  });
}

TEST(InterpreterTest, Loops) {
  // A For counter ends one step past the limit (4 after 1 To 3) and keeps its start value when the
  // body never runs. The limit is read once on entry. A trailing Loop While still runs the body
  // once, and Exit Sub skips the wrapper's copy, so that case writes the variable itself.
  check({
      {"for", u"For i = 1 To 5: r = r & i: Next i", u"12345"},
      {"for step", u"For i = 1 To 10 Step 3\r\n r = r & i\r\nNext", u"14710"},
      {"for negative step", u"For i = 5 To 1 Step -2: r = r & i: Next", u"531"},
      {"for not entered", u"For i = 3 To 1: r = r & i: Next: r = r & \"|\" & i", u"|3"},
      {"counter after loop", u"For i = 1 To 3: Next: r = i", u"4"},
      {"limit read once", u"n = 3: For i = 1 To n: n = 10: r = r & i: Next", u"123"},
      {"exit for",
       u"For i = 1 To 10\r\n If i = 4 Then Exit For\r\n r = r & i\r\nNext\r\nr = r & \"-\" & i",
       u"123-4"},
      {"do while", u"Do While i < 3: i = i + 1: r = r & i: Loop", u"123"},
      {"do until", u"Do Until i >= 3\r\n i = i + 1\r\n r = r & i\r\nLoop", u"123"},
      {"loop while runs once", u"i = 5: Do: r = r & i: i = i + 1: Loop While i < 3", u"5"},
      {"loop until", u"Do: i = i + 1: r = r & i: Loop Until i = 2", u"12"},
      {"exit do", u"Do\r\n i = i + 1\r\n If i = 3 Then Exit Do\r\nLoop\r\nr = i", u"3"},
      {"exit do leaves inner loop only",
       u"For j = 1 To 2\r\n Do\r\n  Exit Do\r\n Loop\r\n r = r & j\r\nNext", u"12"},
      {"exit sub", u"r = \"a\": ThisDocument.Variables(\"r\").Value = r: Exit Sub: r = \"b\"",
       u"a"},
  });
}

TEST(InterpreterTest, CommentsContinuationsAndSeparators) {
  // An apostrophe inside quotes is text, not a comment; " _" at a line's end carries the statement
  // on to the next line.
  check({
      {"comments", u"r = \"a\" ' comment\r\nRem another\r\nr = r & \"b\": Rem end", u"ab"},
      {"quote inside text", u"r = \"it's\" ' and a comment", u"it's"},
      {"doubled quotes", u"r = \"say \"\"hi\"\"\"", u"say \"hi\""},
      {"continuation", u"r = \"a\" & _\r\n    \"b\" & _\r\n    \"c\"", u"abc"},
      {"colons", u"r = 1: r = r + 1: r = r * 5", u"10"},
  });
}

TEST(InterpreterTest, Functions) {
  // Chr and Asc go through a code page, so Chr(128) is U+20AC and Asc turns it back into 128,
  // while a character outside it gives 63. AscW is signed 16-bit, so 40000 comes back as 40000 -
  // 65536 = -25536. Str gives a non-negative number a leading space. Val reads digits across
  // spaces, so 12 + 12 + 0 = 24. InStr gives 3, 4 and 0, joined as "340", and Replace with a start
  // drops the text before that start.
  check({
      {"Chr", u"r = Chr(65) & Chr$(66)", u"AB"},
      {"Chr of code page", u"r = Chr(128)", u"\u20AC"},
      {"ChrW", u"r = ChrW(9650) & ChrW$(9679)", u"\u25B2\u25CF"},
      {"Asc", u"r = Asc(\"A\") & \",\" & Asc(Chr(128))", u"65,128"},
      {"Asc outside the code page", u"r = Asc(ChrW(9650))", u"63"},
      {"AscW", u"r = AscW(ChrW(9650)) & \",\" & AscW(ChrW(40000))", u"9650,-25536"},
      {"CStr", u"r = CStr(1.5) & CStr(True) & CStr(x)", u"1.5True"},
      {"CInt rounds half to even", u"r = CInt(2.5) & CInt(3.5) & CInt(-2.5) & CInt(\" 12 \")",
       u"24-212"},
      {"CLng", u"r = CLng(2.5) & \",\" & CLng(100000)", u"2,100000"},
      {"Str", u"r = Str(5) & \"|\" & Str(-5) & \"|\" & Str(1.5)", u" 5|-5| 1.5"},
      {"Val", u"r = Val(\"12abc\") + Val(\" 1 2 \") + Val(\"abc\")", u"24"},
      {"Len", u"r = Len(\"hello\") & Len(12) & Len(x)", u"520"},
      {"Mid", u"r = Mid(\"hello\", 2, 3) & \"|\" & Mid$(\"hello\", 4) & \"|\" & Mid(\"hi\", 5)",
       u"ell|lo|"},
      {"Left", u"r = Left(\"hello\", 2) & Left$(\"hi\", 9)", u"hehi"},
      {"Right", u"r = Right(\"hello\", 3) & Right(\"hi\", 0)", u"llo"},
      {"Trim", u"r = \"[\" & Trim(\"  a b  \") & \"]\"", u"[a b]"},
      {"LCase UCase", u"r = LCase(\"AbC\") & UCase$(\"AbC\")", u"abcABC"},
      {"InStr",
       u"r = InStr(\"hello\", \"l\") & InStr(4, \"hello\", \"l\") & InStr(\"hello\", \"z\")",
       u"340"},
      {"InStr text compare", u"r = InStr(1, \"HELLO\", \"l\", 1)", u"3"},
      {"Replace", u"r = Replace(\"a-b-c\", \"-\", \"+\")", u"a+b+c"},
      {"Replace count", u"r = Replace(\"a-b-c\", \"-\", \"\", 1, 1)", u"ab-c"},
      {"Replace start", u"r = Replace(\"a-b-c\", \"-\", \"+\", 3)", u"b+c"},
  });
}

TEST(InterpreterTest, InvalidArgumentsRaiseBasicsErrors) {
  // Bounds differ by function: Mid from 0 fails, whereas Mid past the end gives empty text in
  // Functions. A declared Integer overflows where an untyped value would widen, and the smallest
  // Integer negated or divided by -1 becomes a Long. The smallest Long has no wider type, so both
  // of those overflow, while Mod -1 still gives 0.
  check({
      {"Chr past 255", u"r = Chr(256)", u"error 5"},
      {"ChrW past 65535", u"r = ChrW(70000)", u"error 5"},
      {"Asc of empty text", u"r = Asc(\"\")", u"error 5"},
      {"AscW of empty text", u"r = AscW(\"\")", u"error 5"},
      {"CInt overflow", u"r = CInt(40000)", u"error 6"},
      {"CInt of text", u"r = CInt(\"abc\")", u"error 13"},
      {"Integer variable overflow", u"Dim i As Integer: i = 32767: i = i + 1", u"error 6"},
      {"Mid from 0", u"r = Mid(\"abc\", 0)", u"error 5"},
      {"Left negative", u"r = Left(\"abc\", -1)", u"error 5"},
      {"InStr from 0", u"r = InStr(0, \"a\", \"a\")", u"error 5"},
      {"wrong argument count", u"r = Len()", u"error 450"},
      {"division by zero", u"r = 1 / 0", u"error 11"},
      {"double overflow", u"r = 1E300 * 1E300", u"error 6"},
      {"Long divided by -1 past the range", u"x = CLng(-2147483647) - 1: r = x \\ -1", u"error 6"},
      {"Long Mod stays whole", u"x = CLng(-2147483647) - 1: r = x Mod -1", u"0"},
      {"smallest Long negated", u"x = CLng(-2147483647) - 1: r = -x", u"error 6"},
      {"smallest Integer negated becomes a Long", u"x = CInt(-32767) - 1: r = -x", u"32768"},
      {"Integer divided by -1 becomes a Long", u"x = CInt(-32767) - 1: r = x \\ -1", u"32768"},
      {"text times number", u"r = \"a\" * 2", u"error 13"},
      {"text as condition", u"If \"yes\" Then r = 1", u"error 13"},
  });
}

TEST(InterpreterTest, ThisDocument) {
  // Variable names ignore case, so "k" is read back as "K" and adding "K" after "k" fails. Setting
  // Value on a missing variable adds it, and assigning to Variables("k") with no member sets the
  // same value that Item reads.
  check({
      {"name and full name", u"r = ThisDocument.Name & \"|\" & ThisDocument.FullName",
       u"Doc1.docx|/home/user/Doc1.docx"},
      {"add and read",
       u"ThisDocument.Variables.Add \"k\", 12: r = ThisDocument.Variables(\"K\").Value + 1", u"13"},
      {"add with parentheses",
       u"Call ThisDocument.Variables.Add(\"k\", \"v\"): r = ThisDocument.Variables(\"k\")", u"v"},
      {"count",
       u"ThisDocument.Variables.Add \"a\", 1: ThisDocument.Variables.Add \"b\", 2\r\n"
       u"r = ThisDocument.Variables.Count",
       u"2"},
      {"value set adds",
       u"ThisDocument.Variables(\"k\").Value = 5: r = ThisDocument.Variables(\"k\").Name", u"k"},
      {"default member",
       u"ThisDocument.Variables(\"k\") = \"x\": r = ThisDocument.Variables.Item(\"k\")", u"x"},
      {"missing variable", u"r = ThisDocument.Variables(\"none\").Value", u"error 5825"},
      {"name taken", u"ThisDocument.Variables.Add \"k\", 1: ThisDocument.Variables.Add \"K\", 2",
       u"error 5903"},
      {"other objects", u"Selection.TypeText \"x\"", u"error 424"},
      {"other members", u"r = ThisDocument.Content", u"error 438"},
  });
}

}  // namespace
}  // namespace word

namespace word {
namespace {

// An object whose "Add" sums its argument and whose "Total" reads the sum back.
class Tally : public AutomationObject {
 public:
  // Counts live instances in the test's counter, so the test can see each object made during a run
  // destroyed once the run ends.
  explicit Tally(int& alive) : alive_(alive) { ++alive_; }
  ~Tally() override { --alive_; }
  // Members match ignoring case and only with the right argument count; anything else raises,
  // which the "no such member" case expects to come back as error 438.
  BasicValue call(std::u16string_view member, std::vector<BasicValue> args) override {
    if (base::equalsNoCase(member, u"Add") && args.size() == 1) {
      total_ += args[0].toLong();
      // An empty value for a call that returns nothing.
      return {};
    }
    if (base::equalsNoCase(member, u"Total") && args.empty()) return BasicValue::long_(total_);
    basic::raise(basic::kNotSupported, u"Object doesn't support this property or method");
  }

 private:
  // Refers to the test's counter, which must outlive every Tally made.
  int& alive_;
  std::int32_t total_ = 0;
};

TEST(InterpreterTest, ObjectsMadeByCreateObject) {
  int alive = 0;
  std::vector<std::u16string> asked;
  // Records each ProgID it is asked for; any other name gets nullptr, which the run turns into
  // error 429.
  ObjectCreator creator = [&](std::u16string_view progId) -> std::shared_ptr<AutomationObject> {
    asked.emplace_back(progId);
    if (progId != u"Suite.Tally") return nullptr;
    return std::make_shared<Tally>(alive);
  };
  // Same wrapper as runBody, but the creator is handed to run after the default limits.
  auto run = [&](const std::u16string& body, const ObjectCreator* with) {
    MacroProject project;
    project.addComponent(
        ComponentType::standardModule, u"Module1",
        u"Sub Main()\r\n" + body + u"\r\nThisDocument.Variables(\"r\").Value = r\r\nEnd Sub");
    MemoryMacroDocument document(u"Doc1.docx", u"/home/user/Doc1.docx");
    RunResult result = project.run(u"Module1", u"Main", {}, document, {}, with);
    if (!result.ok()) return u"error " + base::fromUtf8(std::to_string(result.number));
    return document.variable(u"r").value_or(u"<none>");
  };
  const std::vector<Case> cases = {
      {"set and call by name",
       u"Dim t As Object\r\nSet t = CreateObject(\"Suite.Tally\")\r\nt.Add 2\r\nt.add(3)\r\n"
       u"r = t.Total",
       u"5"},
      {"member of the made object", u"r = CreateObject(\"Suite.Tally\").Total()", u"0"},
      {"call on the made object", u"CreateObject(\"Suite.Tally\").Add 1\r\nr = 1", u"1"},
      {"Nothing drops it", u"Set t = CreateObject(\"Suite.Tally\")\r\nSet t = Nothing\r\nr = 1",
       u"1"},
      {"no such ProgID", u"Set t = CreateObject(\"Suite.None\")", u"error 429"},
      {"no such member", u"Set t = CreateObject(\"Suite.Tally\")\r\nt.Subtract 1", u"error 438"},
      {"object never set", u"Dim t\r\nt.Add 1", u"error 91"},
      {"Set of a number", u"Set t = 1", u"error 424"},
      {"object as a number", u"Set t = CreateObject(\"Suite.Tally\")\r\nr = t + 1", u"error 13"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(run(c.program, &creator), c.expected);
    // Holds after failed runs too, so objects still held by variables are released when the run
    // ends.
    EXPECT_EQ(alive, 0);  // released when the macro ends
  }
  asked.clear();
  // With no creator given, CreateObject fails with 429 and the creator is never asked.
  EXPECT_EQ(run(u"Set t = CreateObject(\"Suite.Tally\")", nullptr), u"error 429");
  EXPECT_TRUE(asked.empty());
}

// Does not copy r; these tests only read the result's number and description.
RunResult runWithLimits(const std::u16string& body, const RunLimits& limits) {
  MacroProject project;
  project.addComponent(ComponentType::standardModule, u"Module1",
                       u"Sub Main()\r\n" + body + u"\r\nEnd Sub");
  MemoryMacroDocument document(u"Doc1.docx", u"/home/user/Doc1.docx");
  return project.run(u"Module1", u"Main", {}, document, limits);
}

TEST(InterpreterTest, CtrlBreakInterruptsAnEndlessLoop) {
  RunLimits limits;
  int asked = 0;
  // The check is polled during the run and reports a break on its third poll; asked staying at 3
  // shows polling stops once the break is seen.
  limits.interrupted = [&] { return ++asked == 3; };
  RunResult r = runWithLimits(u"Do\r\nx = x + 1\r\nLoop", limits);
  EXPECT_EQ(r.number, 18);
  EXPECT_EQ(r.description, u"Code execution has been interrupted");
  EXPECT_EQ(asked, 3);
}

// The time a run may take is read from the clock, so slow steps cannot stretch it: a text
// built again at every turn, or a scan of a long text at every turn.
TEST(InterpreterTest, ARunEndsWhenItsTimeIsUp) {
  // Each case names a body that never ends on its own and how the fake clock moves.
  const struct {
    const char* name;
    std::u16string body;
    std::int64_t msPerReading;  // 0: the real clock
  } cases[] = {
      {"endless loop", u"Do\r\nx = x + 1\r\nLoop", 1000},
      {"text built again at every turn", u"Do\r\ns = s & \"x\"\r\nt = s\r\nLoop", 0},
      {"long text scanned at every turn",
       u"s = \"a\"\r\nFor i = 1 To 22\r\ns = s & s\r\nNext\r\nDo\r\nn = InStr(s, \"b\")\r\nLoop",
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RunLimits limits;
    std::int64_t now = 0;
    if (c.msPerReading > 0) {
      limits.timeMs = 5000;
      // Each reading moves the fake clock on by msPerReading, so a 5000 ms limit is passed after a
      // handful of readings, whatever the steps in between.
      limits.clockMs = [&] { return now += c.msPerReading; };
    } else {
      // A real-clock case uses a one-second limit, and the message then says "1 second", singular.
      limits.timeMs = 1000;
    }
    RunResult r = runWithLimits(c.body, limits);
    EXPECT_EQ(r.number, 18);
    EXPECT_EQ(r.description, c.msPerReading > 0
                                 ? u"The macro was stopped after 5 seconds; it may be caught in "
                                   u"an endless loop"
                                 : u"The macro was stopped after 1 second; it may be caught in "
                                   u"an endless loop");
  }
}

TEST(InterpreterTest, TextsPastTheLimitAreRefusedBeforeTheyAreBuilt) {
  RunLimits limits;
  // Texts longer than 1000 characters are refused with error 14; 0 marks a run that ends without
  // an error.
  limits.stringLength = 1000;
  const struct {
    const char* name;
    std::u16string body;
    std::int32_t number;
  } cases[] = {
      {"Replace that grows",
       u"s = \"aaaaaaaaaa\": s = s & s & s & s & s: s = s & s\r\n"
       u"r = Replace(s, \"a\", \"bbbbbbbbbbbbbbbbbbbbbbbb\")",
       14},
      {"Replace within the limit", u"r = Replace(\"abc\", \"b\", \"xyz\")", 0},
      {"Replace counted from its start",
       u"s = \"aaaaaaaaaa\": s = s & s & s & s & s: s = s & s\r\n"
       u"r = Replace(s, \"a\", \"bbbbbbbbbbbbbbbbbbbbbbbb\", 90)",
       0},
      {"doubling by joining", u"s = \"ab\": Do: s = s & s: Loop", 14},
      {"doubling by adding", u"s = \"ab\": Do: s = s + s: Loop", 14},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(runWithLimits(c.body, limits).number, c.number);
  }
}

// Appending to a shared text must not show through an earlier copy: t keeps "ab" while s goes on
// to "abc".
TEST(InterpreterTest, ATextReadBackIsNotChangedByLaterAppends) {
  // Copies share a text until one of them changes; the other must keep what it had.
  check({
      {"copy then append", u"s = \"ab\": t = s: s = s & \"c\": r = t & \"|\" & s", u"ab|abc"},
      {"append in a loop, read back each turn",
       u"For i = 1 To 3: s = s & i: t = s: Next: s = s & \"x\": r = t & \"|\" & s", u"123|123x"},
  });
}

}  // namespace
}  // namespace word
