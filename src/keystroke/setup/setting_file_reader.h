// Reading a setting file back: every value by its table and row, checked on the way. The first
// fault ends the read with one message that names it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "keystroke/setup/setting_file.h"

namespace word {
class Document;
}

namespace keystroke {

// A truth cell: True for any part of the word "true" ("t", "rue"), any case; False otherwise.
bool truthofcell(std::u16string_view text);

// Empties `name` unless it names a file that exists, exactly as written; with `needsAbsolute`,
// also unless it is an absolute path. CR characters are dropped first.
void checkdocumentname(std::u16string& name, bool needsAbsolute);

struct SettingRead {
  std::optional<SettingData> setting;  // set when the document holds a valid setting
  std::u16string message;              // what is wrong with it otherwise
};

// Reads the setting in `doc`. Hidden text is left out while reading, whatever the view shows,
// so the hidden quote of a key cell is never part of its value; the view is left as it was.
// Applications' display lists of key fields are rebuilt; typed texts keep none.
SettingRead readsettingfile(word::Document& doc);

}  // namespace keystroke
