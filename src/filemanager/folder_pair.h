// Whether two folders can be a source and its target: not the same folder, and the target not
// inside the source, where a run that takes the subfolders would meet its own copies.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace filemanager {

enum class PairConflict { none, same, inside };

// Paths are compared exactly, letter case included, after resolving "." and ".." and any
// links that exist.
PairConflict pairconflict(std::u16string_view source, std::u16string_view target);

// A folder whose name holds bytes that are not UTF-8 reaches us with those bytes replaced, so
// it cannot be found by that name. For such a folder, the message that refuses it
// ("... Is NOT A Valid Source Folder."); `kind` is "Source" or "Target".
std::optional<std::u16string> unreachablefolder(const std::u16string& folder,
                                                std::u16string_view kind);

}  // namespace filemanager
