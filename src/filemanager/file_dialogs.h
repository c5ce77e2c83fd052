// The open and save boxes of the main dialog: filters, starting folder and name, and the
// save box's loop of text-file checks and the replace question.
#pragma once

#include <string>
#include <string_view>

#include "filemanager/job.h"
#include "platform/forms/host.h"
#include "platform/system/files.h"

namespace filemanager {

class FileDialogs {
 public:
  // `caption` titles the messages: the dialog's caption.
  FileDialogs(forms::Host& host, sys::Files& /*files*/, std::u16string caption)
      : host_(host), caption_(std::move(caption)) {}

  // The chosen full path, or "" when cancelled or the box failed. With `allFiles` the filter
  // offers all files first; without `keepLongPath` a path over 2,000 characters gives only
  // the file's name. "Load Setting" starts in the program's folder.
  std::u16string chooseopenfile(std::u16string_view title, bool allFiles, bool keepLongPath);

  // Asks until the path is a text file to write, or "" when cancelled. "Save Setting"
  // proposes `settingName` (the loaded setting file's name); any other title the report name
  // of `mode`.
  std::u16string choosesavefile(std::u16string_view title, std::u16string_view settingName,
                                Mode mode);

 private:
  forms::Host& host_;
  std::u16string caption_;
  // The box keeps the name from its last use, as one dialog control would.
  std::u16string lastFileName_;
};

// "Shiftwell Copy Report" and its kin.
std::u16string reportfilename(Mode mode);

}  // namespace filemanager
