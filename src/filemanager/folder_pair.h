// Whether two folders can be a source and its target: not the same folder, and the target not
// inside the source, where a run that takes the subfolders would meet its own copies.
#pragma once

#include <string_view>

namespace filemanager {

enum class PairConflict { none, same, inside };

// Paths are compared exactly, letter case included, after resolving "." and ".." and any
// links that exist.
PairConflict pairconflict(std::u16string_view source, std::u16string_view target);

}  // namespace filemanager
