// Small text and number routines the dialogs and the key-text code share.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace common {

// Removes (replacement "") or replaces (a replacement of one character) the characters whose
// code lies outside low..high (inside false) or within it (inside true). For the digit filter
// (48..57, inside false, removing) leading zeros go as well. A text "" leaves result untouched;
// a longer replacement gives the text unchanged.
void filtercharrange(std::u16string_view text, std::int32_t low, std::int32_t high,
                     std::u16string_view replacement, std::u16string& result, bool inside);

// AscW of the character at the 1-based position; nothing when the text is "".
std::optional<std::int16_t> codeatposition(std::u16string_view text, std::int64_t position);

// Every doubled unit replaced by one unit until none is left at or after start; each pass
// replaces at most count doublings (-1: all). Text before start is kept.
std::u16string collapserepeats(std::u16string_view text, std::u16string_view unit,
                               std::int64_t start, std::int64_t count);

std::u16string returnwithlength(std::u16string_view text, std::int64_t& length);

// Positions are 1-based; 0 when nothing is found or when the text or the pattern is "".
// searchlowered expects the pattern already in lower case; findlowered lowers only the
// pattern; searchnocase lowers both.
std::int64_t searchlowered(std::u16string_view text, std::u16string_view pattern,
                           std::int64_t start = 1);
std::int64_t findlowered(std::u16string_view text, std::u16string_view pattern,
                         std::int64_t start = 1);
std::int64_t searchnocase(std::u16string_view text, std::u16string_view pattern,
                          std::int64_t start = 1);

// What a number box should show after an edit: digits only, no leading zeros, at most
// 2147483647 and at most `maximum` when given. `caretFromEnd` is the caret's offset as the box
// reports it (SelStart + Len(text) - TextLength). Nothing when the text needs no change.
struct NumberBoxText {
  std::u16string text;
  std::optional<std::int32_t> selStart;  // where the caret goes; nothing: leave it
};
std::optional<NumberBoxText> limitnumbertext(std::u16string_view text, std::int64_t caretFromEnd,
                                             std::optional<std::int64_t> maximum = std::nullopt);

}  // namespace common
