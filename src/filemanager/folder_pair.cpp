#include "filemanager/folder_pair.h"

#include <filesystem>
#include <system_error>

#include "base/text.h"
#include "filemanager/file_ops.h"

namespace filemanager {

namespace {

std::filesystem::path resolved(std::u16string_view folder) {
  std::filesystem::path p(base::toUtf8(folder));
  std::error_code error;
  std::filesystem::path real = std::filesystem::weakly_canonical(p, error);
  if (error) real = p.lexically_normal();
  // "/a/b/" and "/a/b" are one folder.
  if (!real.has_filename() && real.has_parent_path() && real != real.root_path()) {
    real = real.parent_path();
  }
  return real;
}

}  // namespace

PairConflict pairconflict(std::u16string_view source, std::u16string_view target) {
  if (source == target) return PairConflict::same;
  const std::filesystem::path s = resolved(source);
  const std::filesystem::path t = resolved(target);
  if (s == t) return PairConflict::same;
  auto si = s.begin();
  auto ti = t.begin();
  for (; si != s.end() && ti != t.end(); ++si, ++ti) {
    if (si->empty()) break;  // a trailing separator ends the source
    if (*si != *ti) return PairConflict::none;
  }
  return si == s.end() || si->empty() ? PairConflict::inside : PairConflict::none;
}

std::optional<std::u16string> unreachablefolder(const std::u16string& folder,
                                                std::u16string_view kind) {
  if (folder.find(u'\uFFFD') == std::u16string::npos || isFolder(base::toUtf8(folder)))
    return std::nullopt;
  return folder + u" Is NOT A Valid " + std::u16string(kind) + u" Folder.";
}

}  // namespace filemanager
