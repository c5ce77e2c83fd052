// The messages of the key-text error codes.
#pragma once

#include <cstdint>
#include <string>

namespace keystroke {

// The key list editor's message for a key-code error (codes 1..13); "" for other codes.
std::u16string keycodemessage(std::int16_t code);
// The setting-file load's text for a key conversion error (codes 1..13, 41, 43..46); code 46
// names the limit of kind. "" for other codes.
std::u16string keytextloadmessage(std::int16_t code, std::int32_t kind);
// "Number Of Characters Can Not Exceed " + the limit of kind + " Characters".
std::u16string keytextlimitmessage(std::int32_t kind);

}  // namespace keystroke
