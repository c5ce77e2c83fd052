// The key-code notation of a KeyList line: validation and canonical form.
//
// A key-code line is send-keys text: modifier runs ("^" Ctrl, "%" Alt, "+" Shift), groups in
// parentheses under a modifier run, braced keys ({F1}, {UP 5}, {a 5}, {}}), "~" for Enter, and
// the program's own pause {DELAY n} on a line of its own. Positions here are 0-based.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace keystroke {

// Largest repeat count of a braced key, and of a DELAY.
inline constexpr std::uint32_t kMaxKeyRepeat = 8175;
inline constexpr std::uint32_t kMaxDelayCount = 72000;

// The modifiers of a run, each once, in the order "^", "%", "+".
std::u16string sortmodifierrun(std::u16string_view run);

// Removes every character of code 0..30 and both markers from text[from, to); to follows the
// shortened length.
void stripcontrolchars(std::u16string& text, std::size_t from, std::size_t& to);

// Sorts every modifier run to "^", "%", "+" and drops doubles (`+%^a` -> `^%+a`). A run right
// after "{" that would need sorting empties the text with code 10 when that pair stands
// braced alone somewhere ({%^}), else 7.
void normalisemodifiers(std::u16string& text, std::int16_t& code);

// The literal-brace checks over text[start, end): each "{" + pattern[1] (pattern "{(", "{{" or
// "{)") must be followed by "}" or by a space that is not last; each pattern[0] + "}" (pattern
// "(}", "}}" or ")}") must follow "{". They do nothing once failed is set, and set it (with
// code 7, 8 or 10) on failure. They return !failed.
bool checkbracedkeystart(std::u16string_view text, std::u16string_view pattern, std::int16_t& code,
                         std::size_t start, std::size_t end, bool& failed);
bool checkbracedkeyend(std::u16string_view text, std::u16string_view pattern, std::int16_t& code,
                       std::size_t start, std::size_t end, bool& failed);

// Checks and rewrites the braced key whose "{" stands at start, on the line that ends at
// lineEnd (the position of the line's CR, or the text's length). Returns the position just
// after its "}" with code 0, and moves lineEnd by the change of length; on failure the text
// becomes empty and code says why. simple is cleared when more follows the key on its line,
// the key is one character, or it is a DELAY. recheck runs the literal-brace checks over the
// rest of the line first (a caller that already checked the whole line skips them).
std::size_t checkkeygroup(std::size_t start, std::size_t& lineEnd, std::u16string& text,
                          bool& simple, std::int16_t& code, bool recheck = true);

// Appends the canonical form of a line that needs no repair (only modifier order, braced
// keys' spelling and grouping change) to out, in one pass. False for every other line, which
// checkkeycodeline then repairs or rejects; out then holds part of a line after its old end.
bool quickcheckkeycodeline(std::u16string_view line, std::u16string& out);

// The canonical form of a composed line that is a modifier run and one braced key name
// (`+^{f1}` -> `^+{F1}`, `{rigth 2}` -> `{RIGHT 2}`), in one pass. False for every other line,
// which the full check takes; out is then undefined.
bool quickcomposedline(std::u16string_view line, std::u16string& out);

// Validates one key-code line (without its marker) and returns it in canonical form, or ""
// with code 1..13 when it is rejected.
std::u16string checkkeycodeline(std::u16string line, std::int16_t& code);

// The same check step by step, without the one pass for lines that need no repair; it gives
// the same result and code as checkkeycodeline for every line.
std::u16string checkkeycodelinestepwise(std::u16string line, std::int16_t& code);

}  // namespace keystroke
