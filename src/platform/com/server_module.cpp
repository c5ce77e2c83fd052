#include "platform/com/server_module.h"

#include <dlfcn.h>

#include "base/text.h"
#include "platform/system/registry.h"

namespace com {
namespace {

bool writeDefault(sys::Registry& registry, std::u16string_view path, std::u16string_view value) {
  auto key = registry.createKey(sys::Root::classesRoot, path, sys::access::write);
  if (key.status != sys::RegStatus::success) return false;
  return registry.setValue(key.key, u"", sys::RegValue::string(value)) == sys::RegStatus::success;
}

bool removeKey(sys::Registry& registry, std::u16string_view parent, std::u16string_view name) {
  auto key = registry.openKey(sys::Root::classesRoot, parent, sys::access::all);
  if (key.status == sys::RegStatus::fileNotFound) return true;
  if (key.status != sys::RegStatus::success) return false;
  auto status = registry.deleteKey(key.key, name);
  return status == sys::RegStatus::success || status == sys::RegStatus::fileNotFound;
}

}  // namespace

HResult registerClass(sys::Registry& registry, const Guid& clsid, std::u16string_view progId,
                      std::u16string_view description, std::u16string_view libraryPath) {
  const std::u16string classKey = u"CLSID\\" + clsid.text();
  const std::u16string progKey(progId);
  bool ok = writeDefault(registry, progKey, description) &&
            writeDefault(registry, progKey + u"\\CLSID", clsid.text()) &&
            writeDefault(registry, classKey, description) &&
            writeDefault(registry, classKey + u"\\ProgID", progId) &&
            writeDefault(registry, classKey + u"\\InprocServer32", libraryPath);
  return ok ? kOk : kRegistryWrite;
}

HResult unregisterClass(sys::Registry& registry, const Guid& clsid, std::u16string_view progId) {
  bool ok = removeKey(registry, u"", progId) && removeKey(registry, u"CLSID", clsid.text());
  return ok ? kOk : kRegistryWrite;
}

std::u16string modulePathOf(const void* address) {
  Dl_info info{};
  if (dladdr(address, &info) == 0 || !info.dli_fname) return {};
  return base::fromUtf8(info.dli_fname);
}

std::int32_t memberNumber(std::span<const std::u16string_view> names, std::u16string_view name) {
  const std::u16string wanted = base::lcase(name);
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (base::lcase(names[i]) == wanted) return static_cast<std::int32_t>(i + 1);
  }
  return 0;
}

}  // namespace com
