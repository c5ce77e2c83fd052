// Start-up services: which platform family this is, and the repair of a self-referencing
// "AppID" under two class registrations.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/system/registry.h"

namespace sys {
class PlatformInfo;
}
namespace forms {
class Host;
}

namespace common {

// 1 for the 9x family, 2 for the NT family, 0 when the query fails.
std::int32_t getplatformid(sys::PlatformInfo& platform);

// Removes the value "AppID" of HKEY_CLASSES_ROOT\CLSID\{class id} when it names that class id
// itself, for the suite's two class ids. Needs no write access unless there is something to
// delete; every failure is skipped.
void clearselfappid(sys::Registry& registry);

// Tells the person, in one message box, where the settings went that the registry found
// damaged and moved aside (it looks at its file on first use, so call this after the repair
// above). Says nothing when nothing was moved.
void tellsetasidesettings(forms::Host& host, sys::Registry& registry, std::u16string_view title);

// Whether an "AppID" value names the class id itself: letter case does not matter, nor a
// terminating NUL kept with the text.
bool isselfappid(std::u16string_view value, std::u16string_view classId);

// A string value read with query access only; nothing when the key or the value is missing,
// unreadable or not a string.
std::optional<std::u16string> readregistryvalue(sys::Registry& registry, sys::Root root,
                                                std::u16string_view keyPath,
                                                std::u16string_view valueName);
// Reads a string value of an open key: the status of the query; `value` is set only for a
// string.
sys::RegStatus readstringvalue(sys::Registry& registry, const sys::Key& key,
                               std::u16string_view valueName, std::optional<std::u16string>& value);
// Deletes a value, asking for the right to set values only; failures are not reported.
void deleteregistryvalue(sys::Registry& registry, sys::Root root, std::u16string_view keyPath,
                         std::u16string_view valueName);

}  // namespace common
