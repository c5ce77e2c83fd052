// The registry's rules (paths, rights, status codes) over a hive; subclasses say where the
// hive is kept: in memory for tests, in a file for the programs.
#pragma once

#include <functional>

#include "platform/system/hive.h"
#include "platform/system/registry.h"

namespace sys {

class HiveRegistry : public Registry {
 public:
  OpenResult openKey(Root root, std::u16string_view path, std::uint32_t rights) override;
  OpenResult createKey(Root root, std::u16string_view path, std::uint32_t rights) override;
  QueryResult queryValue(const Key& key, std::u16string_view name) override;
  RegStatus setValue(const Key& key, std::u16string_view name, const RegValue& value) override;
  RegStatus deleteValue(const Key& key, std::u16string_view name) override;
  RegStatus deleteKey(const Key& parent, std::u16string_view subKey) override;
  NamesResult subKeys(const Key& key) override;
  NamesResult valueNames(const Key& key) override;

 protected:
  using Work = std::function<RegStatus(Hive&)>;
  // Runs work on the current hive. With change true, a successful work's hive is kept;
  // a failure to keep it is the result. A hive that cannot be had is the result too.
  virtual RegStatus withHive(bool change, const Work& work) = 0;
  virtual bool rootWritable(Root) const { return true; }

 private:
  OpenResult reachKey(Root root, std::u16string_view path, std::uint32_t rights, bool make);
  RegStatus onKey(const Key& key, std::uint32_t need, bool change,
                  const std::function<RegStatus(HiveKey&)>& work);
};

}  // namespace sys
