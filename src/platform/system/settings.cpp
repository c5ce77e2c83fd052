#include "platform/system/settings.h"

namespace sys {
namespace {

std::u16string sectionPath(std::u16string_view app, std::u16string_view section) {
  std::u16string p(Settings::kBranch);
  p += u'\\';
  p += app;
  p += u'\\';
  p += section;
  return p;
}

bool validName(std::u16string_view name) {
  return !name.empty() && name.find(u'\\') == std::u16string_view::npos;
}

}  // namespace

std::optional<std::u16string> Settings::find(std::u16string_view app, std::u16string_view section,
                                             std::u16string_view key) {
  if (!validName(app) || !validName(section)) return std::nullopt;
  auto open = registry_.openKey(Root::currentUser, sectionPath(app, section), access::read);
  if (open.status != RegStatus::success) return std::nullopt;
  auto q = registry_.queryValue(open.key, key);
  if (q.status != RegStatus::success || q.value.type != ValueType::string) return std::nullopt;
  return std::move(q.value.text);
}

std::u16string Settings::get(std::u16string_view app, std::u16string_view section,
                             std::u16string_view key, std::u16string_view fallback) {
  auto v = find(app, section, key);
  return v ? std::move(*v) : std::u16string(fallback);
}

RegStatus Settings::save(std::u16string_view app, std::u16string_view section,
                         std::u16string_view key, std::u16string_view value) {
  if (!validName(app) || !validName(section)) return RegStatus::invalidParameter;
  auto open = registry_.createKey(Root::currentUser, sectionPath(app, section), access::write);
  if (open.status != RegStatus::success) return open.status;
  return registry_.setValue(open.key, key, RegValue::string(value));
}

RegStatus Settings::remove(std::u16string_view app, std::u16string_view section,
                           std::u16string_view key) {
  if (!validName(app) || !validName(section)) return RegStatus::invalidParameter;
  if (key.empty()) {
    std::u16string appPath(kBranch);
    appPath += u'\\';
    appPath += app;
    auto open = registry_.openKey(Root::currentUser, appPath, access::write);
    if (open.status != RegStatus::success) return open.status;
    return registry_.deleteKey(open.key, section);
  }
  auto open = registry_.openKey(Root::currentUser, sectionPath(app, section), access::write);
  if (open.status != RegStatus::success) return open.status;
  return registry_.deleteValue(open.key, key);
}

}  // namespace sys
