#include "common/startup_checks.h"

#include "base/text.h"
#include "platform/forms/constants.h"
#include "platform/forms/host.h"
#include "platform/system/platform_info.h"

namespace common {

namespace {

constexpr std::u16string_view kRepairedClassIds[] = {
    u"{B58C2440-A1A3-11d1-B024-006097C9A284}",
    u"{B58C2441-A1A3-11d1-B024-006097C9A284}",
};

}  // namespace

std::int32_t getplatformid(sys::PlatformInfo& platform) {
  const auto version = platform.version();
  return version ? static_cast<std::int32_t>(version->family) : 0;
}

bool isselfappid(std::u16string_view value, std::u16string_view classId) {
  if (!value.empty() && value.back() == u'\0') value.remove_suffix(1);
  return base::equalsNoCase(value, classId);
}

void clearselfappid(sys::Registry& registry) {
  for (auto classId : kRepairedClassIds) {
    const std::u16string path = u"CLSID\\" + std::u16string(classId);
    const auto value = readregistryvalue(registry, sys::Root::classesRoot, path, u"AppID");
    if (value && isselfappid(*value, classId)) {
      deleteregistryvalue(registry, sys::Root::classesRoot, path, u"AppID");
    }
  }
}

std::optional<std::u16string> readregistryvalue(sys::Registry& registry, sys::Root root,
                                                std::u16string_view keyPath,
                                                std::u16string_view valueName) {
  const auto opened = registry.openKey(root, keyPath, sys::access::queryValue);
  if (opened.status != sys::RegStatus::success) return std::nullopt;
  std::optional<std::u16string> value;
  readstringvalue(registry, opened.key, valueName, value);
  return value;
}

sys::RegStatus readstringvalue(sys::Registry& registry, const sys::Key& key,
                               std::u16string_view valueName,
                               std::optional<std::u16string>& value) {
  const auto read = registry.queryValue(key, valueName);
  if (read.status != sys::RegStatus::success) return read.status;
  if (read.value.type == sys::ValueType::string) value = read.value.text;
  return read.status;
}

void deleteregistryvalue(sys::Registry& registry, sys::Root root, std::u16string_view keyPath,
                         std::u16string_view valueName) {
  const auto opened = registry.openKey(root, keyPath, sys::access::setValue);
  if (opened.status != sys::RegStatus::success) return;
  registry.deleteValue(opened.key, valueName);
}

void tellsetasidesettings(forms::Host& host, sys::Registry& registry, std::u16string_view title) {
  const auto aside = registry.takeSetAside();
  if (aside.empty()) return;
  std::u16string prompt = u"The Settings File Was Damaged And Could NOT Be Read. It Was Moved To :";
  for (const auto& path : aside) prompt += u"\r\n" + base::fromUtf8(path.string());
  prompt += u"\r\n\r\nThe Program Goes On With Its Default Settings.";
  host.msgBox(prompt, forms::vbExclamation | forms::vbOKOnly, title);
}

}  // namespace common
