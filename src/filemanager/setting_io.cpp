#include "filemanager/setting_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "base/text.h"
#include "common/program_files.h"
#include "filemanager/file_ops.h"
#include "filemanager/pattern_entry.h"

namespace filemanager {

bool isTextFile(const std::string& path) {
  if (path.size() >= 4 &&
      base::equalsNoCase(base::fromUtf8(path.substr(path.size() - 4)), u".txt")) {
    return true;
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buffer[8192];
  const ssize_t n = ::read(fd, buffer, sizeof buffer);
  ::close(fd);
  return n >= 0 && std::find(buffer, buffer + n, '\0') == buffer + n;
}

std::optional<std::u16string> readSettingFile(std::u16string_view path, sys::Files& files,
                                              forms::Host& host, std::u16string_view title) {
  const std::string p = base::toUtf8(path);
  if (!factsOf(p) || isFolder(p)) {
    host.msgBox(u"Can Not Find '" + std::u16string(path) + u"'.",
                forms::vbInformation + forms::vbOKOnly, title);
    return std::nullopt;
  }
  const std::u16string unreadable = u"Can Not Read '" + std::u16string(path) + u"'.";
  // A pipe or a device (a link to one) is not opened at all: it may never end, or never start.
  struct stat st {};
  if (::stat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    host.msgBox(unreadable, forms::vbInformation + forms::vbOKOnly, title);
    return std::nullopt;
  }
  if (!isTextFile(p)) {
    host.msgBox(u"File Setting Must Be A Text File.", forms::vbInformation + forms::vbOKOnly,
                title);
    return std::nullopt;
  }
  auto text = files.readText(p);
  // Unreadable, or larger than any setting file can be.
  if (!text.ok()) host.msgBox(unreadable, forms::vbInformation + forms::vbOKOnly, title);
  if (!text.ok() || text->empty()) return std::nullopt;
  return *text;
}

bool writeSettingFile(std::u16string_view path, std::u16string_view text, sys::Files& files,
                      forms::Host& host, std::u16string_view title) {
  std::u16string content(text);
  const auto result = common::readwritetextfile(
      path, true, content, files, host, title,
      [&](std::u16string& folder) { common::makefolder(folder, host, title); });
  // A write that failed is told, so that Save Setting never reports a file it did not write.
  if (result == common::TextFileResult::nothing) {
    const std::u16string why = linkRefusal(base::toUtf8(path));
    host.msgBox(u"Can NOT Create File Setting." + (why.empty() ? why : u"\rIt" + why),
                forms::vbExclamation + forms::vbOKOnly, title);
  }
  return result == common::TextFileResult::done;
}

}  // namespace filemanager
