// Where per-user files live: the XDG base folders, read from the environment when asked.
#pragma once

#include <filesystem>

namespace sys {

// $XDG_CONFIG_HOME when it is an absolute path, else $HOME/.config.
std::filesystem::path configHome();
// $XDG_DATA_HOME when it is an absolute path, else $HOME/.local/share.
std::filesystem::path dataHome();
// Where the user keeps documents: XDG_DOCUMENTS_DIR of $XDG_CONFIG_HOME/user-dirs.dirs when
// that folder exists, else $HOME/Documents when it exists, else $HOME.
std::filesystem::path documentsFolder();

}  // namespace sys
