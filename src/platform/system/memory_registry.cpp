#include "platform/system/memory_registry.h"

namespace sys {

RegStatus MemoryRegistry::withHive(bool change, const Work& work) {
  if (failure_ != RegStatus::success) return failure_;
  if (!change) return work(hive_);
  // Work on a copy so that a failed change leaves nothing half done.
  Hive copy = hive_;
  RegStatus s = work(copy);
  if (s == RegStatus::success) hive_ = std::move(copy);
  return s;
}

}  // namespace sys
