#include "encryption/filter_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <system_error>

#include "base/text.h"
#include "encryption/batch_run.h"
#include "platform/system/files.h"
#include "platform/system/xdg.h"

namespace encryption {

namespace fs = std::filesystem;

std::u16string settingsfolder(const fs::path& configHome) {
  return base::fromUtf8((configHome / "vaultine").string());
}

std::u16string settingsfolder() { return settingsfolder(sys::configHome()); }

void loadfilterfile(std::u16string& filter, const std::u16string& folder, sys::Files& files,
                    forms::Host& host, std::u16string_view title) {
  const fs::path path = fs::path(base::toUtf8(folder)) / base::toUtf8(kFilterFileName);
  // Its lists name the user's own files: a folder of his that others may read is made his alone.
  struct stat st {};
  if (::lstat(base::toUtf8(folder).c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
      st.st_uid == ::geteuid() && (st.st_mode & 077) != 0)
    (void)::chmod(base::toUtf8(folder).c_str(), st.st_mode & 0700);
  std::error_code error;
  if (fs::exists(path, error)) {
    auto text = files.readText(path);
    if (text.ok() && !text->empty()) filter = std::move(*text);
    return;
  }
  std::u16string made = folder;
  if (!fs::is_directory(base::toUtf8(folder), error)) {
    // The config folder above ours may be missing on a fresh account.
    fs::create_directories(fs::path(base::toUtf8(folder)).parent_path(), error);
    makefoldermaywarn(host, title, made, true);
  }
  filter = std::u16string(kDefaultFilter);
  if (made.empty()) return;
  (void)files.writePrivateText(path, filter);
}

}  // namespace encryption
