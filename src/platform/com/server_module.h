// Helpers for writing an in-process server: the count of live objects and locks behind
// DllCanUnloadNow, the registration of a class under its ProgID, the library's own path, and
// member lookup by name for late-bound calls.
#pragma once

#include <atomic>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/com/com.h"

namespace com {

class ServerCounts {
 public:
  void objectMade() { ++objects_; }
  void objectGone() { --objects_; }
  void lock(bool on) { on ? ++locks_ : --locks_; }
  bool canUnload() const { return objects_ == 0 && locks_ == 0; }

 private:
  std::atomic<std::int32_t> objects_{0};
  std::atomic<std::int32_t> locks_{0};
};

// Writes HKEY_CLASSES_ROOT\<progId>\CLSID and CLSID\{clsid} with its ProgID and its
// InprocServer32 (the library's path). kRegistryWrite when a key or value cannot be written.
HResult registerClass(sys::Registry& registry, const Guid& clsid, std::u16string_view progId,
                      std::u16string_view description, std::u16string_view libraryPath);
// Removes both keys; a registration already gone is no failure.
HResult unregisterClass(sys::Registry& registry, const Guid& clsid, std::u16string_view progId);

// The full path of the shared library (or program) that holds the address.
std::u16string modulePathOf(const void* address);

// The 1-based number of the member called `name` (any case) in `names`, or 0.
std::int32_t memberNumber(std::span<const std::u16string_view> names, std::u16string_view name);

}  // namespace com
