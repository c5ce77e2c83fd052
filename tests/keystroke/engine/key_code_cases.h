// Key-code lines the check accepts, with their canonical form; shared by the tests of the
// check, the conversion and the send-keys reader.
#pragma once

#include <string_view>

namespace keystroke::testing {

struct AcceptedLine {
  std::u16string_view input;
  std::u16string_view canonical;
};

inline constexpr AcceptedLine kAcceptedLines[] = {
    {u"a", u"a"},
    {u"abc", u"abc"},
    {u"~", u"~"},
    {u"a\tb\x01", u"ab"},
    {u"+%^a", u"^%+a"},
    {u"a^^b", u"a^b"},
    {u"^a(", u"^a"},
    {u"a^()", u"a"},
    // An empty group goes with its whole modifier run.
    {u"u^%()", u"u"},
    {u"^+()^~", u"^~"},
    {u"b+%()^5~", u"b^5~"},
    {u"(ab)", u"ab"},
    {u"^(a)", u"^a"},
    {u"^({F1})", u"^{F1}"},
    {u"^({)})", u"^{)}"},
    {u"^(%(ab))", u"^%(ab)"},
    {u"^(%(+(ab)))", u"^%+(ab)"},
    {u"+(^(%(ab)))", u"^%+(ab)"},
    {u"^(a+(ws))", u"^(a+(ws))"},
    {u"^%(ab)", u"^%(ab)"},
    {u"^a^b", u"^(ab)"},
    {u"^(ab)^c", u"^(abc)"},
    {u"^a^(bc)", u"^(abc)"},
    {u"^(ab)^(cd)", u"^(abcd)"},
    {u"^%a^%b", u"^%(ab)"},
    {u"^a^%b", u"^a^%b"},
    {u"^(+a)^(+b)", u"^+(ab)"},
    {u"({DELAY 3})", u"{DELAY 3}"},
    {u"{up5}", u"{UP 5}"},
    {u"{a5}", u"{a 5}"},
    {u"{+5}", u"{+ 5}"},
    {u"{F17}", u"{F 17}"},
    {u"{f1}", u"{F1}"},
    {u"{Tab 3}", u"{TAB 3}"},
    {u"{up   05 }", u"{UP 5}"},
    {u"{UP }", u"{UP}"},
    {u"{rigth}", u"{RIGHT}"},
    {u"{bakcspace}", u"{BACKSPACE}"},
    {u"{bsp}", u"{BKSP}"},
    {u"{bs5}", u"{BS 5}"},
    {u"{rigth5}", u"{RIGHT 5}"},
    {u"{rigth 2}", u"{RIGHT 2}"},
    {u"{Rigth 07}", u"{RIGHT 7}"},
    {u"{x05}", u"{x 5}"},
    {u"{f05}", u"{f 5}"},
    {u"{F5 2}", u"{F5 2}"},
    {u"{delya}", u"{DELAY}"},
    {u"{delay5}", u"{DELAY 5}"},
    {u"{DELAY}", u"{DELAY}"},
    {u"{DELAY 72000}", u"{DELAY 72000}"},
    {u"{DELAY 0}", u"{DELAY 0}"},
    {u"{a 8175}", u"{a 8175}"},
    {u"{a 007}", u"{a 7}"},
    {u"{}}", u"{}}"},
    {u"{} 3}", u"{} 3}"},
    {u"{{}", u"{{}"},
    {u"{^}", u"{^}"},
    {u"{(}", u"{(}"},
    {u"{( 2}", u"{( 2}"},
    {u"{ }", u"{ }"},
    {u"{  5}", u"{  5}"},
    {u"^{}}x", u"^{}}x"},
    {u"%{F4}", u"%{F4}"},
    {u"+{TAB}{ENTER 2}", u"+{TAB}{ENTER 2}"},
    {u"^+(a{LEFT 3}b)", u"^+(a{LEFT 3}b)"},
    {u"^%{DEL}", u"^%{DEL}"},
    {u"a[b]", u"a[b]"},
};

}  // namespace keystroke::testing
