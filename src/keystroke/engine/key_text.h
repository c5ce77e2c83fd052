// Whole key texts: conversion of CR-separated key text into a KeyList and its display list,
// compiling a KeyList for sending, the length limits per key text kind, and the character
// cleaners the dialogs and the run preparation use.
//
// A KeyList is a string of lines, each followed by Chr(0); a line ends with kTextCodeMarker
// (typed literally), kKeyCodeMarker (key code) or no marker (a combination composed in the key
// list editor). Outside memory the lines are separated by CR.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace keystroke {

// KeyTextKind: 1-3 key lists, 4 "Key To Type Text", 5 "Key To Add Text".
inline constexpr std::int32_t kKeyListKind = 1;
inline constexpr std::int32_t kKeyToTypeTextKind = 4;
inline constexpr std::int32_t kKeyToAddTextKind = 5;
inline constexpr std::size_t kMaxKeyTextLines = 100000;

// The length limit of a key line or text of a kind: 2,000, 500,000,000 or 200,000,000.
std::size_t keytextlimit(std::int32_t kind);

// Converts CR-separated key text (a CR LF pair ends a line too; a lone LF is a control
// character of its line) into a KeyList, validating and
// normalising every line. On success code is 0, text is the KeyList and display the display
// list. On failure display is "", code is 1..13 or 41, 43..46 and line the 1-based number of
// the failing line (0 for 45); text is then left as it was.
void convertkeytext(std::u16string& text, std::u16string& display, std::int32_t kind,
                    std::int16_t& code, std::int32_t& line);

// Turns a checked KeyList into the form that is sent, in place: text-code lines are escaped so
// that send-keys types them literally, a composed line's last character is braced where the
// notation needs it, and "[" "]" of key-code lines are braced. Empty lines vanish.
void compilekeylist(std::u16string& list);

// False (and the text cut to the limit) when the text is longer than the limit of kind; the
// message is set in every case.
bool limitkeytextlength(std::u16string& text, std::u16string& message, std::int32_t kind);

// Removes every character of code 0..30 not listed in allowed, and both markers.
void stripdisallowedchars(std::u16string& text, std::u16string_view allowed);

// The text without characters of code 0..30 and markers; when it begins with prefix (already
// clean) and is longer, only the part after the prefix is cleaned.
std::u16string cleanafterprefix(std::u16string_view text, std::u16string_view prefix);

// Empties the text unless it is all digits; drops leading zeros (a lone "0" stays when
// keepLoneZero); empties it when the value does not fit a 32-bit signed integer.
void cleannumbertext(std::u16string& text, bool keepLoneZero);

// The character of a code, or nothing for codes 0..30, the markers and codes no character has.
std::optional<char16_t> visiblechar(std::int32_t code);

// At most 100,000 CR characters.
bool linecountok(std::u16string_view text);

// Replaces text[start, end) and moves end by the change of length.
void replacelinerange(std::u16string& text, std::size_t start, std::size_t& end,
                      std::u16string_view replacement);

}  // namespace keystroke
