// The per-user folders of this process's Word: documents, user templates, start-up add-ins
// and the program folder, whose "Macros" folder holds the tools' text files.
#pragma once

#include <filesystem>
#include <string>

namespace word {

struct UserFolders {
  std::u16string documents;
  std::u16string userTemplates;
  std::u16string startup;
  std::u16string program;
};

// The folders under a data folder: <base>/word/Documents, .../Templates, .../Startup and
// .../Program (with Program/Macros).
UserFolders userFoldersUnder(const std::filesystem::path& base);
// The folders under the per-user data folder ($XDG_DATA_HOME).
UserFolders defaultUserFolders();
// Makes every folder (and Program/Macros) that does not exist; false when one cannot be made.
bool makeUserFolders(const UserFolders& folders);

}  // namespace word
