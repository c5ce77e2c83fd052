#include "platform/com/runtime.h"

#include <dlfcn.h>

#include <algorithm>

#include "base/text.h"
#include "platform/system/registry.h"

namespace com {

struct Runtime::Library {
  std::u16string path;
  void* handle = nullptr;
  GetClassObjectFn getClassObject = nullptr;
  CanUnloadNowFn canUnloadNow = nullptr;
};

namespace {

std::optional<std::u16string> defaultValue(sys::Registry& registry, const std::u16string& path) {
  auto key = registry.openKey(sys::Root::classesRoot, path, sys::access::queryValue);
  if (key.status != sys::RegStatus::success) return std::nullopt;
  auto value = registry.queryValue(key.key, u"");
  if (value.status != sys::RegStatus::success || value.value.type != sys::ValueType::string)
    return std::nullopt;
  return value.value.text;
}

HResult callOnce(std::u16string_view libraryPath, const char* entry, sys::Registry& registry) {
  void* handle = dlopen(base::toUtf8(libraryPath).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) return kModuleNotFound;
  auto fn = reinterpret_cast<RegisterServerFn>(dlsym(handle, entry));
  HResult hr = fn ? fn(&registry) : kProcNotFound;
  dlclose(handle);
  return hr;
}

}  // namespace

Runtime::Runtime(sys::Registry& registry, ProcessServices process)
    : registry_(registry), process_(process) {}

Runtime::~Runtime() { freeUnusedLibraries(); }

HResult Runtime::clsidFromProgId(std::u16string_view progId, Guid* clsid) {
  if (!clsid) return kPointer;
  auto text = defaultValue(registry_, std::u16string(progId) + u"\\CLSID");
  if (!text || progId.empty()) return kInvalidClassString;
  auto guid = Guid::parse(*text);
  if (!guid) return kInvalidClassString;
  *clsid = *guid;
  return kOk;
}

Runtime::Library* Runtime::load(const std::u16string& path, HResult& hr) {
  for (auto& lib : libraries_) {
    if (lib->path == path) return lib.get();
  }
  void* handle = dlopen(base::toUtf8(path).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    hr = kModuleNotFound;
    return nullptr;
  }
  auto lib = std::make_unique<Library>();
  lib->path = path;
  lib->handle = handle;
  lib->getClassObject = reinterpret_cast<GetClassObjectFn>(dlsym(handle, kGetClassObject));
  lib->canUnloadNow = reinterpret_cast<CanUnloadNowFn>(dlsym(handle, kCanUnloadNow));
  if (!lib->getClassObject) {
    dlclose(handle);
    hr = kProcNotFound;
    return nullptr;
  }
  libraries_.push_back(std::move(lib));
  return libraries_.back().get();
}

HResult Runtime::getClassObject(const Guid& clsid, Ptr<ClassFactory>& factory) {
  auto path = defaultValue(registry_, u"CLSID\\" + clsid.text() + u"\\InprocServer32");
  if (!path || path->empty()) return kClassNotRegistered;
  HResult hr = kOk;
  Library* lib = load(*path, hr);
  if (!lib) return hr;
  return lib->getClassObject(&clsid, &kIidClassFactory, factory.out());
}

HResult Runtime::createInstance(const Guid& clsid, const Guid& iid, void** object) {
  if (!object) return kPointer;
  *object = nullptr;
  Ptr<ClassFactory> factory;
  HResult hr = getClassObject(clsid, factory);
  if (!succeeded(hr)) return hr;
  return factory->createInstance(process_, iid, object);
}

HResult Runtime::createObject(std::u16string_view progId, Ptr<Dispatch>& object) {
  Guid clsid;
  HResult hr = clsidFromProgId(progId, &clsid);
  if (!succeeded(hr)) return hr;
  return createInstance(clsid, kIidDispatch, object.out());
}

void Runtime::freeUnusedLibraries() {
  std::erase_if(libraries_, [](const std::unique_ptr<Library>& lib) {
    if (!lib->canUnloadNow || lib->canUnloadNow() != kOk) return false;
    dlclose(lib->handle);
    return true;
  });
}

bool Runtime::isLoaded(std::u16string_view path) const {
  return std::any_of(libraries_.begin(), libraries_.end(),
                     [&](const auto& lib) { return lib->path == path; });
}

HResult registerServer(std::u16string_view libraryPath, sys::Registry& registry) {
  return callOnce(libraryPath, kRegisterServer, registry);
}

HResult unregisterServer(std::u16string_view libraryPath, sys::Registry& registry) {
  return callOnce(libraryPath, kUnregisterServer, registry);
}

}  // namespace com
