// A small folder tree in a fresh temporary folder, removed again at the end of the test.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace filemanager::testing {

class TempTree {
 public:
  TempTree() {
    std::string pattern = (std::filesystem::temp_directory_path() / "shiftwell-XXXXXX").string();
    root_ = ::mkdtemp(pattern.data());
  }
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;
  ~TempTree() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  std::string path(const std::string& rel = "") const {
    return rel.empty() ? root_ : root_ + "/" + rel;
  }

  // Makes the file and its folders; `mtime` in seconds since 1970 when not 0.
  void file(const std::string& rel, const std::string& content, long mtime = 0) const {
    std::filesystem::create_directories(std::filesystem::path(path(rel)).parent_path());
    std::ofstream(path(rel), std::ios::binary) << content;
    if (mtime != 0) {
      const timespec times[2] = {{mtime, 0}, {mtime, 0}};
      ::utimensat(AT_FDCWD, path(rel).c_str(), times, 0);
    }
  }
  void folder(const std::string& rel) const { std::filesystem::create_directories(path(rel)); }

  std::string read(const std::string& rel) const {
    std::ifstream in(path(rel), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  bool exists(const std::string& rel) const {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path(rel), ec));
  }

  // Everything below `rel`, sorted: "a/b.txt=content" for files, "a/" for folders.
  std::vector<std::string> listing(const std::string& rel = "") const {
    std::vector<std::string> out;
    const std::filesystem::path top = path(rel);
    for (const auto& e : std::filesystem::recursive_directory_iterator(top)) {
      const std::string name = std::filesystem::relative(e.path(), top).string();
      if (e.is_symlink()) {
        out.push_back(name + "@");
      } else if (e.is_directory()) {
        out.push_back(name + "/");
      } else {
        out.push_back(name + "=" + read((rel.empty() ? "" : rel + "/") + name));
      }
    }
    std::sort(out.begin(), out.end());
    return out;
  }

 private:
  std::string root_;
};

// A fresh folder on another file system than the tree, for moves across: the tmpfs at
// /dev/shm when it is one.
class OtherFileSystem {
 public:
  explicit OtherFileSystem(const TempTree& t) {
    struct stat here {};
    struct stat shm {};
    if (::stat(t.path().c_str(), &here) != 0 || ::stat("/dev/shm", &shm) != 0 ||
        here.st_dev == shm.st_dev) {
      why = "no second file system (a tmpfs at /dev/shm) to move to";
      return;
    }
    std::string folder = "/dev/shm/shiftwell-test-XXXXXX";
    if (::mkdtemp(folder.data()) == nullptr) {
      why = "/dev/shm is not writable";
      return;
    }
    folder_ = folder;
  }
  ~OtherFileSystem() {
    std::error_code ec;
    if (ok()) std::filesystem::remove_all(folder_, ec);
  }
  bool ok() const { return !folder_.empty(); }
  std::string path(const std::string& rel) const {
    return rel.empty() ? folder_ : folder_ + "/" + rel;
  }
  std::string why;

 private:
  std::string folder_;
};

}  // namespace filemanager::testing
