// A registry kept in memory, for tests: nothing touches the user's files.
#pragma once

#include "platform/system/hive_registry.h"

namespace sys {

class MemoryRegistry : public HiveRegistry {
 public:
  // A root that may only be read, as HKEY_CLASSES_ROOT is for a user without rights there.
  void setReadOnly(Root root, bool readOnly) { readOnly_[index(root)] = readOnly; }
  // Every later call fails with this status (ioFailed, badDb...) until set back to success.
  void setFailure(RegStatus status) { failure_ = status; }

  Hive& hive() { return hive_; }

 protected:
  RegStatus withHive(bool change, const Work& work) override;
  bool rootWritable(Root root) const override { return !readOnly_[index(root)]; }

 private:
  static int index(Root r) { return r == Root::classesRoot ? 0 : 1; }
  Hive hive_;
  bool readOnly_[2] = {false, false};
  RegStatus failure_ = RegStatus::success;
};

}  // namespace sys
