// What the suite asks of files beyond reading and copying them: times, attributes, the
// space on a volume, the trash, its own folder, a private temporary folder, and whole text
// files in the system's code page.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system/local_time.h"
#include "platform/system/status.h"

namespace sys {

struct FileTimes {
  // When the file was made, where the file system keeps it; else when its status last
  // changed (createdIsChangeTime then says so).
  Instant created;
  bool createdIsChangeTime = false;
  Instant accessed;
  Instant written;
};

// File attributes as the suite counts them. On Linux read-only is the lack of the owner's
// write permission and hidden a name that starts with a dot; the others are not kept.
namespace attribute {
inline constexpr std::uint32_t normal = 0;
inline constexpr std::uint32_t readOnly = 1;
inline constexpr std::uint32_t hidden = 2;
inline constexpr std::uint32_t system = 4;
inline constexpr std::uint32_t directory = 16;
inline constexpr std::uint32_t archive = 32;
}  // namespace attribute

struct SetAttributesResult {
  Status status;
  std::uint32_t notKept = 0;  // asked-for changes this system cannot make (system, archive...)
};

struct SpaceInfo {
  std::uint64_t freeBytes = 0;  // what this user may still write
  std::uint64_t totalBytes = 0;
};

struct Volume {
  std::filesystem::path root;  // where it is mounted
  bool fixed = true;           // false for a removable disk
  bool readOnly = false;
};

struct TrashedFile {
  std::filesystem::path file;  // where the file now is, in the trash's files/ folder
  std::filesystem::path info;  // its .trashinfo in the trash's info/ folder
};

struct TextWritten {
  Status status;
  std::size_t substituted = 0;  // characters the code page cannot hold, written substituted
};

class Files {
 public:
  virtual ~Files() = default;

  virtual Result<FileTimes> times(const std::filesystem::path& path) = 0;
  // Sets the last access and last write times. Linux keeps the creation time itself, so
  // times.created is not set (and is no failure).
  virtual Status setTimes(const std::filesystem::path& path, const FileTimes& times) = 0;

  virtual Result<std::uint32_t> attributes(const std::filesystem::path& path) = 0;
  virtual SetAttributesResult setAttributes(const std::filesystem::path& path,
                                            std::uint32_t attributes) = 0;

  // Free and total space of the volume that holds path.
  virtual Result<SpaceInfo> space(const std::filesystem::path& path) = 0;
  // The volumes of the machine (its drives), in a stable order.
  virtual std::vector<Volume> volumes() = 0;
  // The folder at which the volume that holds path is mounted (its drive's root).
  virtual Result<std::filesystem::path> volumeRoot(const std::filesystem::path& path) = 0;

  // Moves a file or folder into the user's trash with a .trashinfo record, and checks that it
  // arrived. Fails, leaving the file where it was, when that cannot be done.
  virtual Result<TrashedFile> moveToTrash(const std::filesystem::path& path) = 0;
  // Moves each path as moveToTrash does, in order, telling `each` of every result; when
  // `each` returns false the rest stay where they are.
  virtual void moveAllToTrash(const std::vector<std::filesystem::path>& paths,
                              const std::function<bool(const Result<TrashedFile>&)>& each) {
    for (const auto& path : paths)
      if (!each(moveToTrash(path))) return;
  }

  // The folder that holds the running program.
  virtual std::filesystem::path programFolder() = 0;
  // Makes a fresh folder only this user may enter; the caller removes it.
  virtual Result<std::filesystem::path> makePrivateTempFolder() = 0;

  // A whole text file in the system's code page: UTF-8 here; a file that is not valid UTF-8
  // is read as Windows-1252 (written on Windows). The text is kept as it stands: lines end as
  // the caller wrote them (the suite writes CR LF). notFound when the file does not exist;
  // invalidArgument for what is not a regular file (a pipe, a device, a folder) and damaged
  // for a file larger than the suite's text files can be, neither of them read.
  virtual Result<std::u16string> readText(const std::filesystem::path& path) = 0;
  // Replaces or makes the file (not its folder), through a temporary file and a rename, so
  // that a failed write leaves the old content. A read-only file is refused.
  virtual TextWritten writeText(const std::filesystem::path& path, std::u16string_view text) = 0;
  // As writeText, but the file it writes is this user's alone to read and write (the user's
  // lists of his own files), whatever permissions the file it replaces had.
  virtual TextWritten writePrivateText(const std::filesystem::path& path,
                                       std::u16string_view text) = 0;
  // Makes the folder, whose parent must exist (alreadyExists when the name is taken).
  virtual Status makeFolder(const std::filesystem::path& path) = 0;
};

}  // namespace sys
