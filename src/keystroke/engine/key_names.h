// Key names of the key-code notation, their display names and their tolerated misspellings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace keystroke {

// Line markers of a KeyList: a text-code line ends with the first, a key-code line with the
// second; a line with neither is a combination composed in the key list editor.
inline constexpr char16_t kTextCodeMarker = u'\u25B2';
inline constexpr char16_t kKeyCodeMarker = u'\u25CF';

inline bool isModifierChar(char16_t c) { return c == u'^' || c == u'%' || c == u'+'; }
inline bool isMarker(char16_t c) { return c == kTextCodeMarker || c == kKeyCodeMarker; }
// Codes 0..30 and the markers are not keys; code 31 is.
inline bool isVisibleChar(char16_t c) { return c > 30 && !isMarker(c); }
inline bool isDigitChar(char16_t c) { return c >= u'0' && c <= u'9'; }

struct KeyName {
  std::u16string_view name;     // upper case, as stored in a key-code line
  std::u16string_view display;  // as the display list shows it for a composed line
  std::uint16_t virtualKey;     // Windows virtual-key value
};

// The 39 key names: F1..F16, then the left column of the name table, then the right column.
std::span<const KeyName> keyNames();
// The key name equal to word in any case, or nullptr.
const KeyName* findKeyName(std::u16string_view word);

// The 21 names (lower case) whose misspellings are accepted, in the order they are tried.
std::span<const std::u16string_view> misspeltNames();
// The name (lower case) a misspelling stands for: the word with one letter deleted or two
// neighbouring letters swapped. Nothing for any other word.
std::optional<std::u16string_view> misspeltName(std::u16string_view lowerWord);
// Every misspelling with its name, in the order the table is built.
std::span<const std::pair<std::u16string, std::u16string_view>> misspellingTable();

// The braced key from start to close ("{" and "}" positions, 0-based) is the whole line of
// text: it begins the text or follows a CR, and ends it or is followed by a CR.
bool isdelayalone(std::u16string_view text, std::size_t start, std::size_t close);

// Corrects a misspelt key name in place to its name in lower case. False when the word is no
// misspelling, and (code 11) for a misspelt DELAY that is not alone on its line; a corrected
// DELAY clears simple.
bool correctkeyname(std::u16string& name, std::u16string_view text, std::size_t start,
                    std::size_t close, bool& simple, std::int16_t& code);

}  // namespace keystroke
