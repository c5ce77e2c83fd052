// The component library of one process: finds a class by its ProgID in the registry, loads
// its server library, asks it for the class object and the object, and unloads libraries
// that report no object or lock alive.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/com.h"

namespace sys {
class Registry;
}

namespace com {

class Runtime {
 public:
  Runtime(sys::Registry& registry, ProcessServices process);
  // Unloads what may go; a library with objects still alive stays loaded.
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // HKEY_CLASSES_ROOT\<progId>\CLSID; kInvalidClassString when the ProgID is not registered.
  HResult clsidFromProgId(std::u16string_view progId, Guid* clsid);
  // The class object from the library registered as the class's InprocServer32, loading it
  // on first use; kClassNotRegistered when the class or its library is not registered.
  HResult getClassObject(const Guid& clsid, Ptr<ClassFactory>& factory);
  HResult createInstance(const Guid& clsid, const Guid& iid, void** object);
  // CreateObject: by ProgID, asking for the late-bound interface.
  HResult createObject(std::u16string_view progId, Ptr<Dispatch>& object);

  // Unloads every loaded library whose DllCanUnloadNow answers yes.
  void freeUnusedLibraries();
  bool isLoaded(std::u16string_view path) const;
  std::size_t loadedCount() const { return libraries_.size(); }

  const ProcessServices& process() const { return process_; }

 private:
  struct Library;
  Library* load(const std::u16string& path, HResult& hr);

  sys::Registry& registry_;
  ProcessServices process_;
  std::vector<std::unique_ptr<Library>> libraries_;
};

// Loads the library, calls its DllRegisterServer (or DllUnregisterServer) with the registry
// and unloads it again.
HResult registerServer(std::u16string_view libraryPath, sys::Registry& registry);
HResult unregisterServer(std::u16string_view libraryPath, sys::Registry& registry);

}  // namespace com
