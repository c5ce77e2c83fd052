// The text rules every AutoText tool shares: which characters may stand in an entry name, where
// a name may be cut, and the searches in delimited lists. Pure text, no Word.
//
// Positions are 1-based and lengths count UTF-16 units, as the tools' other texts do; a cut
// never splits a surrogate pair, since half a pair written into a template is a broken name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace wordtools::autotext {

// Entry names are at most this many units long.
inline constexpr std::size_t kMaxEntryName = 32;

// The character that stands for a picture or other object in an entry's text.
inline constexpr char16_t kObjectChar = u'\x01';
inline bool holdsobject(std::u16string_view text) {
  return text.find(kObjectChar) != std::u16string_view::npos;
}

// Word takes plain text only up to this length as an entry's value, and none holding an
// object: such an entry keeps its format.
inline constexpr std::size_t kMaxPlainValue = 255;
inline bool plainvalue(std::u16string_view text) {
  return text.size() <= kMaxPlainValue && !holdsobject(text);
}

// A text's length in units, signed as the tools' arithmetic on lengths is.
inline std::int64_t len(std::u16string_view text) { return static_cast<std::int64_t>(text.size()); }

// The character with that code when it may stand in an entry name, else "*" with star and ""
// without. A code is a UTF-16 unit read as a signed 16-bit number (-32768..32767); control
// characters, the line and paragraph separators, the specials at the top of the range and the
// surrogates (alone they are no character) are unprintable, as is any code out of range.
std::u16string printablechar(std::int32_t code, bool star);
// The same for one character of a text: a single unit, or a surrogate pair, which is
// printable as a whole.
std::u16string printablechar(std::u16string_view character, bool star);
// Whether printablechar(character, false) would be empty, without making it.
bool unprintablechar(std::u16string_view character);

// True when cutting the text after `units` units would split a surrogate pair.
bool splitspair(std::u16string_view text, std::size_t units);
// The units of the character that starts at the 0-based position: 2 for a pair, else 1.
std::size_t charunits(std::u16string_view text, std::size_t position);
// The last whole character of the text ("" for "").
std::u16string_view lastchar(std::u16string_view text);
// The text cut to at most `units` units, one fewer where the cut would split a pair.
std::u16string_view wholeprefix(std::u16string_view text, std::size_t units);

// A typed entry name made fit to keep: cut to kMaxEntryName units and every unprintable
// character replaced by "*".
std::u16string fitentryname(std::u16string_view typed);
// True when every character of the name is printable.
bool isprintablename(std::u16string_view name);
// True when the text begins or ends with a space (such a name is refused).
bool hasouterspace(std::u16string_view text);

// Case-insensitive prefix test: text begins with prefix.
bool startsnocase(std::u16string_view text, std::u16string_view prefix);
// One text sorts before another: the upper-cased texts compared unit by unit.
bool sortsbefore(std::u16string_view a, std::u16string_view b);

// Position of the n-th occurrence of find in text (case-sensitive). When find occurs fewer
// than n times, the length of text; nothing when find is "", n is 0 or find does not occur.
std::optional<std::int64_t> nthposition(std::u16string_view text, std::u16string_view find,
                                        std::int64_t n);

// Where item stands as a whole item in list (items each followed by the delimiter), searching
// from start. A match that is the end of a longer item restarts the search after it, but not
// at or beyond limit (negative: the list's length); then the result is -1. Nothing when the
// item is not found. start and limit come back as the search left them.
std::optional<std::int64_t> findlistitem(std::u16string_view list, std::u16string_view item,
                                         std::u16string_view delimiter, std::int64_t& start,
                                         std::int64_t& limit);

}  // namespace wordtools::autotext
