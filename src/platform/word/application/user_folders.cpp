/*
 * Builds the four per-user folder paths under a data folder and creates them on disk, converting
 * between UTF-8 filesystem paths and UTF-16 text.
 */
#include "platform/word/application/user_folders.h"

#include <system_error>

#include "base/text.h"
#include "platform/system/xdg.h"

namespace word {

namespace {

std::u16string text(const std::filesystem::path& p) { return base::fromUtf8(p.string()); }

bool makeFolder(const std::u16string& folder) {
  // An empty path is skipped and counts as made.
  if (folder.empty()) return true;
  std::error_code ec;
  std::filesystem::create_directories(base::toUtf8(folder), ec);
  return !ec;
}

}  // namespace

UserFolders userFoldersUnder(const std::filesystem::path& base) {
  const auto root = base / "word";
  return {text(root / "Documents"), text(root / "Templates"), text(root / "Startup"),
          text(root / "Program")};
}

UserFolders defaultUserFolders() { return userFoldersUnder(sys::dataHome()); }

bool makeUserFolders(const UserFolders& folders) {
  bool ok = makeFolder(folders.documents);
  // Every folder is attempted even after a failure; ok only records that one failed.
  ok = makeFolder(folders.userTemplates) && ok;
  ok = makeFolder(folders.startup) && ok;
  ok = makeFolder(folders.program) && ok;
  // Macros is made only under a non-empty program folder.
  if (!folders.program.empty()) ok = makeFolder(folders.program + u"/Macros") && ok;
  return ok;
}

}  // namespace word
