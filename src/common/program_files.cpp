#include "common/program_files.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#include "base/text.h"
#include "common/about_box.h"
#include "common/units.h"
#include "platform/forms/constants.h"
#include "platform/forms/host.h"
#include "platform/system/files.h"
#include "platform/system/platform_info.h"

namespace common {

namespace {

std::filesystem::path pathOf(std::u16string_view text) { return base::toUtf8(text); }

bool isFolder(std::u16string_view path) {
  std::error_code ec;
  return std::filesystem::is_directory(pathOf(path), ec);
}

bool exists(std::u16string_view path) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(pathOf(path), ec));
}

void warn(forms::Host& host, std::u16string_view message, std::u16string_view title) {
  host.msgBox(message, forms::vbExclamation + forms::vbOKOnly, title);
}

}  // namespace

std::u16string unsavedReason(const sys::Status& status) {
  if (status.error != sys::Error::replaced) return {};
  return u"\rIt Was Changed By Another Program Since It Was Opened; It Is Left As It Is.";
}

void makefolder(std::u16string& path, forms::Host& host, std::u16string_view title) {
  // Only the last level: a missing parent is a failure, as the callers expect.
  if (::mkdir(base::toUtf8(path).c_str(), 0777) == 0) return;
  warn(host, u"Can NOT Create " + path, title);
  path.clear();
}

TextFileResult readwritetextfile(std::u16string_view path, bool write, std::u16string& content,
                                 sys::Files& files, forms::Host& host, std::u16string_view title,
                                 const FolderMaker& makeFolder, bool privateFile) {
  if (!write) {
    auto text = files.readText(pathOf(path));
    if (!text.ok() || text->empty()) return TextFileResult::nothing;
    content = std::move(*text);
    return TextFileResult::done;
  }
  if (!exists(path)) {
    const auto slash = path.rfind(u'/');
    if (slash == std::u16string_view::npos) {
      warn(host, u"Can NOT Create File Setting.", title);
      return TextFileResult::told;
    }
    std::u16string folder(path.substr(0, slash));
    if (!folder.empty() && !isFolder(folder)) {
      makeFolder(folder);
      if (folder.empty()) return TextFileResult::told;
    }
  }
  const sys::TextWritten written = privateFile ? files.writePrivateText(pathOf(path), content)
                                               : files.writeText(pathOf(path), content);
  if (const std::u16string why = unsavedReason(written.status); !why.empty()) {
    warn(host, u"Can NOT Save " + std::u16string(path) + why, title);
    return TextFileResult::told;
  }
  return written.status.ok() ? TextFileResult::done : TextFileResult::nothing;
}

void showaboutwithlogin(forms::Host& host, sys::PlatformInfo& platform) {
  UnitConversion twentyTwipsAPoint;
  showaboutbox(host, twentyTwipsAPoint, platform.loginName().value_or(u""));
}

}  // namespace common
