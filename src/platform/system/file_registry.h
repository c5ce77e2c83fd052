// The user's registry, kept in one hive file. Every call looks at the file under a lock and
// parses it again only when it has changed since, and every change replaces it whole through a
// temporary file, so that programs sharing it see each other's changes and a crash never
// leaves half a hive.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/system/atomic_file.h"
#include "platform/system/hive_registry.h"

namespace sys {

class FileRegistry : public HiveRegistry {
 public:
  // $XDG_CONFIG_HOME/quillmate/registry.hive
  static std::filesystem::path defaultPath();

  explicit FileRegistry(std::filesystem::path hiveFile, ReplaceOptions writeOptions = {});

  // A damaged hive file is renamed aside (to "<name>.damaged-<date and time>") and the
  // registry goes on empty; these are the copies set aside so far, for the caller to report.
  // Anything at the hive's path that is not a regular file of a sane size is set aside too.
  const std::vector<std::filesystem::path>& setAside() const { return setAside_; }
  std::vector<std::filesystem::path> takeSetAside() override;
  const std::string& lastDamage() const { return lastDamage_; }
  const std::filesystem::path& path() const { return path_; }

 protected:
  RegStatus withHive(bool change, const Work& work) override;

 private:
  // Makes cached_ the hive the file holds now.
  RegStatus load();
  RegStatus setAsideDamaged(const std::string& why);
  void removeLeftovers();

  std::filesystem::path path_;
  ReplaceOptions writeOptions_;
  std::vector<std::filesystem::path> setAside_;
  std::size_t setAsideTold_ = 0;
  std::optional<Hive> cached_;
  std::optional<FileStamp> cachedId_;
  // What the last load saw at the path: a change writes only while it still stands there.
  FileVersion loaded_;
  std::string lastDamage_;
};

}  // namespace sys
