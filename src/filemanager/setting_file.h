// The setting file: a whole job as text sections separated by form feeds. Loading checks
// every folder and file entry, since the file may have been edited by hand.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/date.h"
#include "filemanager/job.h"

namespace filemanager {

// The text of a setting file for `job`, or nothing when the job has no complete folder
// list to save. Calendar dates are written ISO 8601.
std::optional<std::u16string> formatSetting(const Job& job);

struct Notice {
  enum class Icon { information, exclamation };
  std::u16string text;
  Icon icon = Icon::exclamation;
};

struct LoadedSetting {
  bool loaded = false;          // false: the text is not a setting file, nothing changed
  Job job;                      // the dialog's job with what the file covers replaced
  std::vector<Notice> notices;  // one per bad folder or entry, in file order
};

// Reads a setting file's text over `current`. `folderExists` tells whether a folder is
// there; `today` bounds the relative dates.
LoadedSetting parseSetting(std::u16string_view text, const Job& current,
                           const std::function<bool(const std::u16string&)>& folderExists,
                           base::DaySerial today);

}  // namespace filemanager
