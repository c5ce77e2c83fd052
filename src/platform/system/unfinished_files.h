// Files a program keeps under names of its own while it works, where a file system cannot
// make nameless files (vfat, exFAT, network shares). Each is noted in a journal with the
// process that made it, so that a later start removes what a killed run left, wherever it is.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/system/processes.h"

namespace sys {

class UnfinishedFiles {
 public:
  // Records go to `journal`; an empty path keeps no records.
  explicit UnfinishedFiles(std::filesystem::path journal) : journal_(std::move(journal)) {}
  // $XDG_DATA_HOME/<program>/unfinished.
  static std::filesystem::path journalOf(std::string_view program);

  const std::filesystem::path& journal() const { return journal_; }
  // Notes a path (file or folder) of this process, in full. False where the note could not be
  // written: what it was for must not be made then. With no journal there is nothing to note.
  [[nodiscard]] bool note(const std::string& path) const;
  // Hands `remove` each path noted by a process no longer running, and forgets those it settled
  // (returned true); notes of runs still going, and of what `remove` could not settle yet, stay
  // for a later start. `remove` checks that what it finds is its program's own.
  void removeLeftovers(const std::function<bool(const std::string& path)>& remove) const;

 private:
  std::filesystem::path journal_;
};

}  // namespace sys
