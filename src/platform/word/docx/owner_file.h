// The owner file that marks a document as open for editing, so that a second open of it, by
// this program or another user's, is read-only.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace word::docx {

// The file a name comes to, links and dots resolved: one file has one owner file whatever
// name it is opened by. As given where it cannot be resolved.
std::filesystem::path realFile(const std::filesystem::path& file);
// "~$" and the file's name (cut to fit a file name), beside it. file is a realFile.
std::filesystem::path ownerFileOf(const std::filesystem::path& file);
// Marks the file (a realFile) as open for editing by this process under the user's name, in an
// owner file no wider than the file. A mark whose process is gone, or whose id a later process
// has taken, is taken over. When another running process holds the mark, its user's name and
// nothing is marked; "" otherwise, also where no mark can be made (a folder this user may not
// write): the file is then opened as if no one else had it.
std::string claimOwnerFile(const std::filesystem::path& file, std::string_view user);
// Removes the mark when it is this process's.
void releaseOwnerFile(const std::filesystem::path& file);

}  // namespace word::docx
