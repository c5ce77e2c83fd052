// One job of the file manager as the main dialog holds it: what the setting file stores and
// what a run reads when it starts.
#pragma once

#include <string>
#include <vector>

#include "filemanager/date_filter.h"

namespace filemanager {

enum class Mode { copy, move, remove };
enum class DateRule { newer, older, any };             // against an existing target file
enum class Existence { existOrNot, exist, notExist };  // index of the existence list

struct FolderPair {
  std::u16string source;
  std::u16string target;  // empty in Delete mode
  bool operator==(const FolderPair&) const = default;
};

struct Job {
  Mode mode = Mode::copy;
  std::vector<FolderPair> folders;
  bool subfolders = false;
  DateRule dateRule = DateRule::newer;
  Existence existence = Existence::existOrNot;
  bool bigger = true;
  bool smaller = true;
  bool same = true;
  bool recycle = true;                   // Delete mode: to the trash instead of deleting
  bool showMessage = false;              // ask before each file
  std::vector<std::u16string> patterns;  // the file list; empty = all files
  bool include = true;
  DateKind dateKind = DateKind::notSpecified;
  DateCondition condition = DateCondition::after;
  std::u16string date1;
  std::u16string date2;
  bool operator==(const Job&) const = default;
};

}  // namespace filemanager
