#include "keystroke/engine/key_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text.h"
#include "keystroke/engine/key_code_cases.h"
#include "keystroke/engine/key_code_line.h"
#include "keystroke/engine/key_names.h"
#include "keystroke/engine/key_text_messages.h"

namespace keystroke {
namespace {

using namespace std::string_literals;

const std::u16string T(1, kTextCodeMarker);
const std::u16string K(1, kKeyCodeMarker);
const std::u16string Z(1, u'\0');

std::string show(std::u16string_view text) {
  std::string out;
  for (char16_t c : text) {
    if (c == u'\0') {
      out += "|";
    } else if (c == kTextCodeMarker) {
      out += "<T>";
    } else if (c == kKeyCodeMarker) {
      out += "<K>";
    } else {
      out += base::toUtf8(std::u16string(1, c));
    }
  }
  return out;
}

struct Converted {
  std::u16string list, display;
  std::int16_t code = -1;
  std::int32_t line = -1;
};

Converted convert(std::u16string text, std::int32_t kind = kKeyListKind) {
  Converted out;
  convertkeytext(text, out.display, kind, out.code, out.line);
  if (out.code == 0) out.list = text;
  return out;
}

TEST(ConvertKeyText, ConvertsLines) {
  struct Case {
    std::u16string text, list, display;
  };
  const Case cases[] = {
      {u"a" + T, u"a" + T + Z, u"a" + T + Z},
      // Blank lines vanish, wherever they stand.
      {u"\r\ra" + T + u"\r\r\rb" + T + u"\r", u"a" + T + Z + u"b" + T + Z,
       u"a" + T + Z + u"b" + T + Z},
      // A marker inside the line moves to its end.
      {u"x" + K + u"y", u"xy" + K + Z, u"xy" + K + Z},
      {u"x" + T + u"y" + T, u"xy" + T + Z, u"xy" + T + Z},
      // Text code keeps what send-keys would read as notation; control characters go.
      {u"a{b}+c\x01" + T, u"a{b}+c" + T + Z, u"a{b}+c" + T + Z},
      // Key code is checked and normalised.
      {u"+%^a" + K, u"^%+a" + K + Z, u"^%+a" + K + Z},
      {u"{up5}" + K, u"{UP 5}" + K + Z, u"{UP 5}" + K + Z},
      // Lines that grow are written back after the lines before them, in order.
      {u"{up5}" + K + u"\r{a5}" + K + u"\r^+\r{ta}" + K,
       u"{UP 5}" + K + Z + u"{a 5}" + K + Z + u"^+" + Z + u"{TAB}" + K + Z,
       u"{UP 5}" + K + Z + u"{a 5}" + K + Z + u"Ctrl++" + Z + u"{TAB}" + K + Z},
      {u"{DELAY 3}" + K, u"{DELAY 3}" + K + Z, u"{DELAY 3}" + K + Z},
      // Composed lines stay composed and read as the editor shows them.
      {u"^a", u"^a" + Z, u"Ctrl+a" + Z},
      {u"+%a", u"%+a" + Z, u"Alt+Shift+a" + Z},
      {u"^{F1}", u"^{F1}" + Z, u"Ctrl+F1" + Z},
      {u"+{UP 5}", u"+{UP 5}" + Z, u"Shift+Up Arrow 5" + Z},
      {u"{TAB}", u"{TAB}" + Z, u"Tab" + Z},
      {u"{tab 3}", u"{TAB 3}" + Z, u"Tab 3" + Z},
      {u"{up5}", u"{UP 5}" + Z, u"Up Arrow 5" + Z},
      {u"%+^{pgdn}", u"^%+{PGDN}" + Z, u"Ctrl+Alt+Shift+Page Down" + Z},
      {u"%{bksp}", u"%{BKSP}" + Z, u"Alt+Backspace" + Z},
      {u"+^^{rigth 2}", u"^+{RIGHT 2}" + Z, u"Ctrl+Shift+Right Arrow 2" + Z},
      {u"{Tba}", u"{TAB}" + Z, u"Tab" + Z},
      {u"%{f1}", u"%{F1}" + Z, u"Alt+F1" + Z},
      // Composed lines with more than one key, or one character braced, become key code.
      {u"^(ab)", u"^(ab)" + K + Z, u"^(ab)" + K + Z},
      {u"^ab", u"^ab" + K + Z, u"^ab" + K + Z},
      {u"^{a}", u"^{a}" + K + Z, u"^{a}" + K + Z},
      {u"{F1}{F2}", u"{F1}{F2}" + K + Z, u"{F1}{F2}" + K + Z},
      {u"{DELAY}", u"{DELAY}" + K + Z, u"{DELAY}" + K + Z},
      {u"^{a3}", u"^{a 3}" + K + Z, u"^{a 3}" + K + Z},
      {u"{delya 5}", u"{DELAY 5}" + K + Z, u"{DELAY 5}" + K + Z},
      {u"abc", u"abc" + K + Z, u"abc" + K + Z},
      // Chr(0) is nothing, and a CR LF pair ends a line like CR.
      {u"a" + T + u"\r\0\rb"s + T, u"a" + T + Z + u"b" + T + Z, u"a" + T + Z + u"b" + T + Z},
      {u"a" + T + u"\r\nb" + K + u"\r\n", u"a" + T + Z + u"b" + K + Z, u"a" + T + Z + u"b" + K + Z},
      // A lone LF is a control character of its line: the line keeps its marker.
      {u"50% off\nnow" + T + u"\r\n^a", u"50% offnow" + T + Z + u"^a" + Z,
       u"50% offnow" + T + Z + u"Ctrl+a" + Z},
      {u"{TAB}\n{TAB}" + K, u"{TAB}{TAB}" + K + Z, u"{TAB}{TAB}" + K + Z},
      {u"a\0b"s + T, u"ab" + T + Z, u"ab" + T + Z},
  };
  for (const auto& [text, list, display] : cases) {
    Converted out = convert(text);
    EXPECT_EQ(out.code, 0) << show(text) << " line " << out.line;
    EXPECT_EQ(show(out.list), show(list)) << show(text);
    EXPECT_EQ(show(out.display), show(display)) << show(text);
  }
}

// Lines that come out longer than they went in, many times over, so that the list and what
// compiling adds outgrow the text they came from.
TEST(ConvertKeyText, ListsLongerThanTheirText) {
  struct Case {
    std::u16string line, list, display, compiled;
  };
  const Case cases[] = {
      // One character alone becomes a key-code line.
      {u"a\r", u"a" + K + Z, u"a" + K + Z, u"a" + K + Z},
      {u"{a1}\r", u"{a 1}" + K + Z, u"{a 1}" + K + Z, u"{a 1}" + K + Z},
      {u"^a^b\r", u"^(ab)" + K + Z, u"^(ab)" + K + Z, u"^(ab)" + K + Z},
      {u"{bs}\r", u"{BS}" + Z, u"Backspace" + Z, u"{BS}" + Z},
      // Compiling triples a text line of braces.
      {u"{}" + T + u"\r", u"{}" + T + Z, u"{}" + T + Z, u"{{}{}}" + T + Z},
  };
  for (const auto& [line, list, display, compiled] : cases) {
    std::u16string text, wantList, wantDisplay, wantCompiled;
    for (int i = 0; i < 5000; ++i) {
      text += line;
      wantList += list;
      wantDisplay += display;
      wantCompiled += compiled;
    }
    Converted out = convert(text, kKeyToTypeTextKind);
    ASSERT_EQ(out.code, 0) << show(line) << " line " << out.line;
    EXPECT_TRUE(out.list == wantList) << show(line);
    EXPECT_TRUE(out.display == wantDisplay) << show(line);
    compilekeylist(out.list);
    EXPECT_TRUE(out.list == wantCompiled) << show(line);
  }
}

TEST(ConvertKeyText, FailsAtTheLine) {
  struct Case {
    std::u16string text;
    std::int16_t code;
    std::int32_t line;
  };
  const Case cases[] = {
      {u"", 1, 1},
      {u"\r\r\r", 1, 1},
      {u"\0\r\n"s, 1, 1},
      {K, 1, 1},
      {u"a" + T + u"\r" + K + K, 1, 2},
      {T, 41, 1},
      {u"\x01\x02" + T, 41, 1},
      {u"a" + T + u"\r\r\rb" + T + u"c" + K, 44, 2},
      {u"^\x01", 43, 1},
      {u"^\x01"
       u"b",
       43, 1},
      {u"a" + K + u"\r^(a^b)" + K, 2, 2},
      {u"(" + K, 4, 1},
      {u"^a+", 9, 1},
      {u"+", 9, 1},
      {u"^{+", 7, 1},
      {u"^{F1", 7, 1},
      {u"{xyz}", 10, 1},
      {u"a{DELAY}", 11, 1},
      {u"^{DELAY}", 11, 1},
      {u"{DELAY 72001}", 12, 1},
      {u"{a9999}", 13, 1},
      {u"^{rigth 9000}", 13, 1},
      {u"x" + T + u"\r{delay999999}" + K, 12, 2},
  };
  for (const auto& [text, code, line] : cases) {
    Converted out = convert(text);
    EXPECT_EQ(out.code, code) << show(text);
    EXPECT_EQ(out.line, line) << show(text);
    EXPECT_TRUE(out.display.empty()) << show(text);
  }
}

TEST(ConvertKeyText, LineCountAndLengthLimits) {
  std::u16string lines;
  for (int i = 0; i < 100000; ++i) lines += u"a" + T + u"\r";
  EXPECT_EQ(convert(lines).code, 0);
  EXPECT_EQ(convert(lines + u"b" + T).code, 45);
  // Too many lines outranks a line that fails.
  Converted failing = convert(u"a" + T + K + u"\r" + lines);
  EXPECT_EQ(failing.code, 45);
  EXPECT_EQ(failing.line, 0);
  EXPECT_FALSE(linecountok(lines + u"\r"));
  EXPECT_TRUE(linecountok(lines));

  struct Case {
    std::size_t length;  // marker included
    char16_t marker;
    std::int32_t kind;
    std::int16_t code;
  };
  const Case cases[] = {
      {2000, kKeyCodeMarker, 1, 0},   {2001, kKeyCodeMarker, 1, 46}, {2001, kKeyCodeMarker, 3, 46},
      {2001, kTextCodeMarker, 2, 46}, {2000, kTextCodeMarker, 1, 0}, {2001, kKeyCodeMarker, 4, 0},
      {2001, kTextCodeMarker, 5, 0},
  };
  for (const auto& [length, marker, kind, code] : cases) {
    Converted out = convert(u"a" + T + u"\r" + std::u16string(length - 1, u'x') + marker, kind);
    EXPECT_EQ(out.code, code) << length << " kind " << kind;
    if (code) {
      EXPECT_EQ(out.line, 2);
    }
  }
}

// The key list editor composes a modifier run with a key of its key list or with one typed
// character, and stores such lines unmarked; loading them back must give the same lines.
TEST(ConvertKeyText, EveryComposableLineSurvivesSaveAndLoad) {
  struct Modifier {
    std::u16string_view item, code;
  };
  const Modifier modifiers[] = {{u"", u""},
                                {u"Ctrl", u"^"},
                                {u"Alt", u"%"},
                                {u"Shift", u"+"},
                                {u"Ctrl+Alt", u"^%"},
                                {u"Ctrl+Shift", u"^+"},
                                {u"Alt+Shift", u"%+"},
                                {u"Ctrl+Alt+Shift", u"^%+"}};
  const std::u16string_view keyItems[] = {
      u"F1",        u"F2",        u"F3",          u"F4",         u"F5",         u"F6",
      u"F7",        u"F8",        u"F9",          u"F10",        u"F11",        u"F12",
      u"F13",       u"F14",       u"F15",         u"F16",        u"Tab",        u"Esc",
      u"Enter",     u"Backspace", u"Insert",      u"Delete",     u"Home",       u"End",
      u"Page Up",   u"Page Down", u"Up Arrow",    u"Down Arrow", u"Left Arrow", u"Right Arrow",
      u"Caps Lock", u"Num Lock",  u"Scroll Lock", u"Pause Break"};
  const std::u16string_view keyCodes[] = {
      u"{F1}",       u"{F2}",        u"{F3}",         u"{F4}",     u"{F5}",   u"{F6}",
      u"{F7}",       u"{F8}",        u"{F9}",         u"{F10}",    u"{F11}",  u"{F12}",
      u"{F13}",      u"{F14}",       u"{F15}",        u"{F16}",    u"{TAB}",  u"{ESC}",
      u"{ENTER}",    u"{BACKSPACE}", u"{INSERT}",     u"{DELETE}", u"{HOME}", u"{END}",
      u"{PGUP}",     u"{PGDN}",      u"{UP}",         u"{DOWN}",   u"{LEFT}", u"{RIGHT}",
      u"{CAPSLOCK}", u"{NUMLOCK}",   u"{SCROLLLOCK}", u"{BREAK}"};
  std::vector<std::pair<std::u16string, std::u16string>> lines;  // key-code line, display
  for (const auto& [item, code] : modifiers) {
    std::u16string prefix = item.empty() ? u"" : std::u16string(item) + u"+";
    for (std::size_t k = 0; k < std::size(keyCodes); ++k) {
      lines.emplace_back(std::u16string(code) + std::u16string(keyCodes[k]),
                         prefix + std::u16string(keyItems[k]));
    }
    if (code.empty()) continue;
    for (char16_t c = u' '; c < 127; ++c) {
      lines.emplace_back(std::u16string(code) + c, prefix + c);
    }
  }
  // Lines typed as text, and lines checked as key code, round-trip as well.
  lines.emplace_back(u"a{b}+c " + T, u"a{b}+c " + T);
  for (const auto& accepted : testing::kAcceptedLines) {
    std::u16string line = std::u16string(accepted.canonical) + K;
    lines.emplace_back(line, line);
  }

  std::u16string list, display, cell;
  for (const auto& [line, shown] : lines) {
    list += line + Z;
    display += shown + Z;
    cell += line + u"\r";
  }
  Converted loaded = convert(cell);
  ASSERT_EQ(loaded.code, 0) << "line " << loaded.line << ": " << show(lines[loaded.line - 1].first);
  EXPECT_EQ(show(loaded.list), show(list));
  EXPECT_EQ(show(loaded.display), show(display));
}

TEST(ConvertKeyText, HelpExamplesOfComposedLines) {
  struct Case {
    std::u16string_view line, display, compiled;
  };
  const Case cases[] = {
      {u"^%++", u"Ctrl+Alt+Shift++", u"^%+{+}"},
      {u"^^", u"Ctrl+^", u"^{^}"},
      {u"^%+", u"Ctrl+Alt++", u"^%{+}"},
      {u"++", u"Shift++", u"+{+}"},
      {u"^(", u"Ctrl+(", u"^{(}"},
      {u"^{", u"Ctrl+{", u"^{{}"},
      {u"^%%", u"Ctrl+Alt+%", u"^%{%}"},
      {u"^}", u"Ctrl+}", u"^{}}"},
      {u"%~", u"Alt+~", u"%{~}"},
      {u"+^", u"Shift+^", u"+{^}"},
      {u"^^a", u"Ctrl+a", u"^a"},
  };
  for (const auto& [line, display, compiled] : cases) {
    Converted out = convert(std::u16string(line));
    EXPECT_EQ(out.code, 0) << show(line);
    EXPECT_EQ(show(out.display), show(std::u16string(display) + Z));
    compilekeylist(out.list);
    EXPECT_EQ(show(out.list), show(std::u16string(compiled) + Z));
  }
}

TEST(CompileKeyList, EscapesWhatSendKeysWouldRead) {
  struct Case {
    std::u16string list, compiled;
  };
  const Case cases[] = {
      {u"", u""},
      {u"+{x}" + T + Z, u"{+}{{}x{}}" + T + Z},
      {u"a^%(b)~[c]" + T + Z, u"a{^}{%}{(}b{)}{~}{[}c{]}" + T + Z},
      {u"^}" + Z, u"^{}}" + Z},
      {u"^+" + Z, u"^{+}" + Z},
      {u"~" + Z, u"{~}" + Z},
      {u"^a" + Z, u"^a" + Z},
      {u"^{F1}" + Z, u"^{F1}" + Z},
      {u"a[b]" + K + Z, u"a{[}b{]}" + K + Z},
      {u"{[ 5}{]}" + K + Z, u"{[ 5}{]}" + K + Z},
      {Z + Z + u"a" + T + Z + Z + u"b" + K + Z, u"a" + T + Z + u"b" + K + Z},
      {u"a" + T + Z + u"ignored", u"a" + T + Z},
  };
  for (const auto& [list, compiled] : cases) {
    std::u16string text = list;
    compilekeylist(text);
    EXPECT_EQ(show(text), show(compiled)) << show(list);
  }
}

TEST(KeyTextHelpers, LimitLength) {
  struct Case {
    std::int32_t kind;
    std::size_t limit;
    std::u16string_view message;
  };
  const Case cases[] = {
      {1, 2000, u"Number Of Characters Can Not Exceed 2,000 Characters"},
      {3, 2000, u"Number Of Characters Can Not Exceed 2,000 Characters"},
      {4, 500000000, u"Number Of Characters Can Not Exceed 500,000,000 Characters"},
      {5, 200000000, u"Number Of Characters Can Not Exceed 200,000,000 Characters"},
  };
  for (const auto& [kind, limit, message] : cases) {
    EXPECT_EQ(keytextlimit(kind), limit);
    std::u16string text(10, u'a'), said;
    EXPECT_TRUE(limitkeytextlength(text, said, kind));
    EXPECT_EQ(said, message);
  }
  std::u16string text(2001, u'a'), said;
  EXPECT_FALSE(limitkeytextlength(text, said, 2));
  EXPECT_EQ(text.size(), 2000u);
}

TEST(KeyTextHelpers, Cleaners) {
  std::u16string text = u"a\tb\rc\x01" + T + K + u"d";
  stripdisallowedchars(text, u"\t\r");
  EXPECT_EQ(show(text), "a\tb\rcd");

  EXPECT_EQ(show(cleanafterprefix(u"a\tb" + K + u"c", u"")), "abc");
  // The prefix is the box's earlier text; only what follows it is cleaned.
  EXPECT_EQ(show(cleanafterprefix(u"ab\tc\x02", u"ab")), "abc");
  EXPECT_EQ(show(cleanafterprefix(u"ab", u"ab")), "ab");

  struct Case {
    std::u16string_view text;
    bool keepLoneZero;
    std::u16string_view result;
  };
  const Case numbers[] = {
      {u"007", false, u"7"},
      {u"0", true, u"0"},
      {u"0", false, u""},
      {u"000", true, u"0"},
      {u"2147483647", false, u"2147483647"},
      {u"2147483648", false, u""},
      {u"12a", true, u""},
      {u"", true, u""},
      {u"-1", true, u""},
      {u"00000000000012", false, u"12"},
  };
  for (const auto& [input, keep, result] : numbers) {
    std::u16string number(input);
    cleannumbertext(number, keep);
    EXPECT_EQ(show(number), show(result)) << show(input);
  }

  EXPECT_EQ(visiblechar(65), u'A');
  EXPECT_EQ(visiblechar(31), u'\x1f');
  EXPECT_FALSE(visiblechar(30));
  EXPECT_FALSE(visiblechar(0x25B2));
  EXPECT_FALSE(visiblechar(0x25CF));

  std::u16string line = u"ab\rcd";
  std::size_t end = 2;
  replacelinerange(line, 0, end, u"xyz");
  EXPECT_EQ(show(line), "xyz\rcd");
  EXPECT_EQ(end, 3u);
}

TEST(KeyTextMessages, EditorAndLoad) {
  struct Case {
    std::int16_t code;
    std::u16string_view editor, load;
  };
  const Case cases[] = {
      {1, u"No Valid Key Exist", u"No Valid Key Exist"},
      {2, u"Double ^, % Or + Exist", u"Double ^, % Or + Exist"},
      {3, u"No Key Between ()", u"No Key Between ()"},
      {4, u") Is Missing", u") Is Missing"},
      {5, u"( Is Missing", u"( Is Missing"},
      {7, u"} Is Missing", u"} Is Missing"},
      {8, u"{ Is Missing", u"{ Is Missing"},
      {9, u"Need A Key After ^, % And +", u"Need A Key After ^, % And +"},
      {10, u"Not Valid Key Code In {}", u"Not Valid Key Code In {}"},
      {11, u"DELAY Must Be In A Separate Line", u"DELAY Must Be In A Separate Line"},
      {12, u"DELAY Can Not Exceed 72,000", u"DELAY Exceed 72,000"},
      {13, u"Key Repeating Number Can Not Exceed 8,175", u"Key Repeating Number Exceed 8,175"},
      {41, u"", u"No Valid Character In Text Code"},
      {43, u"", u"Not Valid Key Exist"},
      {44, u"", u"Both Text And Key Code Marker Exist"},
      {45, u"", u"Number Of Lines Can Not Exceed 100,000 Lines"},
      {46, u"", u"Number Of Characters Can Not Exceed 500,000,000 Characters"},
      {6, u"", u""},
  };
  for (const auto& [code, editor, load] : cases) {
    EXPECT_EQ(keycodemessage(code), editor) << code;
    EXPECT_EQ(keytextloadmessage(code, kKeyToTypeTextKind), load) << code;
  }
}

}  // namespace
}  // namespace keystroke
