// Per-user program settings keyed by application, section and key, kept as string values
// under HKEY_CURRENT_USER\Software\Program Settings\<application>\<section>.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/system/registry.h"

namespace sys {

class Settings {
 public:
  explicit Settings(Registry& registry) : registry_(registry) {}

  // GetSetting: the stored text, else fallback (also when the value is not a string or the
  // store cannot be read).
  std::u16string get(std::u16string_view app, std::u16string_view section, std::u16string_view key,
                     std::u16string_view fallback = {});
  // The stored text, or nothing when there is none.
  std::optional<std::u16string> find(std::u16string_view app, std::u16string_view section,
                                     std::u16string_view key);
  // SaveSetting: makes the keys that are missing.
  RegStatus save(std::u16string_view app, std::u16string_view section, std::u16string_view key,
                 std::u16string_view value);
  // DeleteSetting: one key, or the whole section when key is empty. fileNotFound when there
  // was nothing to delete.
  RegStatus remove(std::u16string_view app, std::u16string_view section,
                   std::u16string_view key = {});

  static constexpr std::u16string_view kBranch = u"Software\\Program Settings";

 private:
  Registry& registry_;
};

}  // namespace sys
