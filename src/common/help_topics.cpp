#include "common/help_topics.h"

#include <initializer_list>
#include <string_view>
#include <vector>

#include "common/help_markup.h"
#include "common/help_panel.h"

namespace common {

namespace {

constexpr std::u16string_view kCrLf = u"\r\n";

// Key names in the key style joined by "+" in the plain style.
std::u16string keyCombination(std::initializer_list<std::u16string_view> keys) {
  std::u16string out;
  bool first = true;
  for (auto key : keys) {
    if (!first) out += helpplain(u"+");
    out += helpkey(key);
    first = false;
  }
  return out;
}

struct ExampleLine {
  std::u16string_view code;
  std::vector<std::vector<std::u16string_view>> groups;  // combinations, separated by ", "
  bool fiveTimes = false;
};

std::u16string exampleLines(const std::vector<ExampleLine>& lines) {
  std::u16string out;
  for (const auto& line : lines) {
    out += helpplain(line.code);
    bool first = true;
    for (const auto& group : line.groups) {
      if (!first) out += helpcomma();
      std::u16string combination;
      for (std::size_t i = 0; i < group.size(); ++i) {
        if (i > 0) combination += helpplain(u"+");
        combination += helpkey(group[i]);
      }
      out += combination;
      first = false;
    }
    if (line.fiveTimes) out += helpplain(u" 5 times");
    out += helpplain(kCrLf);
  }
  return out;
}

}  // namespace

std::u16string helpotherfile() {
  return helpplain(u"After clicking ") + helpcontrol(u"Other File") + helpcomma() +
         helpdialog(u"Open") +
         helpplain(u" dialog box will appear. Select a document to open then click ") +
         helpcontrol(u"Open") + helpdot();
}

std::u16string helplistselection() {
  return helpplain(u" To multi select, use ") + keyCombination({u"Ctrl", u"Click"}) + helpcomma() +
         keyCombination({u"Shift", u"Click"}) + helpcomma() +
         keyCombination({u"Ctrl", u"Shift", u"Click"}) + helpcomma() +
         keyCombination({u"Ctrl", u"Spacebar"}) + helpcomma() +
         keyCombination({u"Ctrl", u"Arrow"}) + helpcomma() + keyCombination({u"Shift", u"Arrow"}) +
         helpplain(u", or ") + keyCombination({u"Ctrl", u"Shift", u"Arrow"}) + helpdot();
}

std::u16string helptextcodeexamples() {
  return exampleLines({
      {u"^a = ", {{u"^", u"a"}}},
      {u"^A = ", {{u"^", u"A"}}},
      {u"%a = ", {{u"%", u"a"}}},
      {u"^{^} = ", {{u"^", u"{", u"^", u"}"}}},
      {u"%{+} = ", {{u"%", u"{", u"+", u"}"}}},
      {u"+a = ", {{u"+", u"a"}}},
      {u"^%a = ", {{u"^", u"%", u"a"}}},
      {u"^%(ab) = ", {{u"^", u"%", u"(", u"a", u"b", u")"}}},
      {u"^{UP} = ", {{u"^", u"{", u"U", u"P", u"}"}}},
      {u"{a 5} = ", {{u"a"}}, true},
      {u"{A 5} = ", {{u"A"}}, true},
      {u"~ = ", {{u"~"}}},
  });
}

std::u16string helpkeycodeexamples() {
  std::u16string out = exampleLines({
      {u"^a = ", {{u"Ctrl", u"a"}}},
      {u"%a = ", {{u"Alt", u"a"}}},
      {u"^{^} = ", {{u"Ctrl", u"^"}}},
      {u"%{+} = ", {{u"Alt", u"+"}}},
      {u"+a = ", {{u"Shift", u"a"}}},
      {u"^%a = ", {{u"Ctrl", u"Alt", u"a"}}},
      {u"^%(ab) = ", {{u"Ctrl", u"Alt", u"a"}, {u"Ctrl", u"Alt", u"b"}}},
      {u"^(a+(ws)) = ", {{u"Ctrl", u"a"}, {u"Ctrl", u"Shift", u"w"}, {u"Ctrl", u"Shift", u"s"}}},
      {u"^{UP} = ", {{u"Ctrl", u"Up Arrow"}}},
      {u"{UP 5} = ", {{u"Up Arrow"}}, true},
      {u"{a 5} = ", {{u"a"}}, true},
      {u"~ = ", {{u"Enter"}}},
      {u"{~ 5} = ", {{u"~"}}, true},
      {u"{BACKSPACE} = ", {{u"Backspace"}}},
      {u"{BS} = ", {{u"Backspace"}}},
      {u"{BKSP} = ", {{u"Backspace"}}},
      {u"{BREAK} = ", {{u"Pause break"}}},
      {u"{CAPSLOCK} = ", {{u"Caps Lock"}}},
      {u"{DELETE} = ", {{u"Delete"}}},
      {u"{DEL} = ", {{u"Delete"}}},
      {u"{DOWN} = ", {{u"Down Arrow"}}},
      {u"{END} = ", {{u"End"}}},
      {u"{ENTER} = ", {{u"Enter"}}},
      {u"{ESC} = ", {{u"Esc"}}},
      {u"{HOME} = ", {{u"Home"}}},
      {u"{INSERT} = ", {{u"Insert"}}},
      {u"{INS} = ", {{u"Insert"}}},
      {u"{LEFT} = ", {{u"Left Arrow"}}},
      {u"{NUMLOCK} = ", {{u"Num Lock"}}},
      {u"{PGDN} = ", {{u"Page Down"}}},
      {u"{PGUP} = ", {{u"Page Up"}}},
      {u"{RIGHT} = ", {{u"Right Arrow"}}},
      {u"{SCROLLLOCK} = ", {{u"Scroll Lock"}}},
      {u"{TAB} = ", {{u"Tab"}}},
      {u"{UP} = ", {{u"Up Arrow"}}},
      {u"{F1} = ", {{u"F1"}}},
  });
  out += helpplain(
      u"\r\n"
      u"{DELAY} = \tTapster will stop running for about\r\n"
      u"\t50 milliseconds\r\n"
      u"\t(1 Second = 1000 milliseconds)\r\n"
      u"\r\n"
      u"{DELAY 20} = Tapster will stop running for\r\n"
      u"\t\tabout 1 second");
  return out;
}

std::u16string helpmacrosource() {
  const std::u16string keyToType = inquotes(u"KeyToType");
  std::u16string text;
  text += u"To use a macro program as a source keys, use this macro syntax :\r\n";
  text += u"Public|Private Sub macroname (byval|byref argument)\r\n";
  text += inquotes(u"argument") +
          u" is used by Tapster to pass cycle number. Changing argument value will not change "
          u"next cycle number.";
  text += u"\r\n\r\n";
  text += u"add " + inquotes(u"ThisDocument.Variables(" + keyToType + u").Value") +
          u" at the end of the macro if the macro result will be pressed at the target control.";
  text += u"\r\n\r\n";
  text += u"To separate line, add Chrw(13) at the end of each line.\r\n";
  text += u"To consider a line as key code, add Chrw(9679) before Chrw(13).\r\n";
  text += u"To consider a line as text code, add Chrw(9650) before Chrw(13).\r\n";
  text +=
      u"When Tapster pressing keys, Tapster will wait until all applications and the operating "
      u"system idle before pressing keys in the next line.";
  text += u"\r\n\r\n";
  text += u"Example:\r\n";
  text += u"Private Sub macro1(ByVal temp)\r\n";
  text += u"temp2 = temp + 1\r\n";
  text += u"temp3 = " + inquotes(u"+a") + u" + Cstr(temp)\r\n";
  text += u"ThisDocument.Variables(" + keyToType +
          u").Value = Cstr(temp2) + Chrw(9650)+ Chrw(13) + temp3 + Chrw(9679) + Chrw(13)\r\n";
  text += u"End Sub\r\n";
  text += u"In cycle 1, " + inquotes(u"temp") + u" value will be 1. In cycle 5, " +
          inquotes(u"temp") + u" value will be 5.";
  text += u"\r\n\r\n";
  text += u"Attention:\r\n";
  text +=
      u"If the macro result contain any character that can not be converted into a key and into " +
      inquotes(u"?") + u" or " + inquotes(u"(") + u", the whole macro result will not be pressed.";
  text += u"\r\n\r\n";
  text += u"Before selected macro is run, the document that contain the macro will be activated.";
  text += u"\r\n\r\n";
  text += u"If the macro can not run, try these solution:\r\n";
  text += u"Copy this macro below to a module in a document and run the macro (Replace " +
          inquotes(u"FullName") +
          u" with the path, name and extention of the document that contains macros. For "
          u"example, " +
          inquotes(u"C:\\Testdoc.doc") + u") :\r\n";
  text += u"Sub macro1()\r\n";
  text += u"Documents(" + inquotes(u"FullName") + u").Activate\r\n";
  text += u"End Sub";
  text += u"\r\n\r\n";
  text += u"Rename the macro if the macro has the same name with other macros in other documents.";
  text += u"\r\n\r\n";
  text +=
      u"Copy this macro below to a module in each documents and run the macro, then save, close "
      u"and reopen the documents if any macro in the documents has never been run by Tapster :";
  text += u"\r\n\r\n";
  text += u"Sub macro1()\r\n";
  text += u"ThisDocument.Variables.Add " + keyToType + u", " + inquotes(u"1") + u"\r\n";
  text += u"End Sub";
  return helpplain(text);
}

std::u16string helpsettinglines() {
  std::u16string out = u"\r\n\r\n";
  out += helpplain(
      u"Each line of keys in a cell in a table in a setting file is separated by "
      u"pressing ");
  out += helpkey(u"Enter");
  out += helpplain(
      u". In editing the file, add Character l (Unicode 25CF in Normal Text font and Geometric "
      u"Shapes subset in Symbol list) at the end of a line if the line want to be considered as "
      u"key code, but don't add character l in key code if the key code is ^%++, ^%+%, ^%+^, "
      u"^%%, ^++, ^%^, ^+^, %+%, %++,^^, %%, ++.\r\n"
      u"Add character \u00D9 (Unicode 25B2 in Normal Text font and Geometric Shapes subset in "
      u"Symbol list) if the line want to be considered as text code.");
  out += u"\r\n\r\nExamples (Key Code):\r\n";
  out += helpkeycodeexamples();
  out += u"\r\n\r\nExamples (Text Code):\r\n";
  out += helptextcodeexamples();
  out += u"\r\n\r\n";
  out += helpmacrosource();
  return out;
}

}  // namespace common
