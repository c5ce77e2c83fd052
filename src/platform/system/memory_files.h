// Files kept in memory, for tests: folders, file bytes, times and attributes, a trash, and
// failures a test asks for. Paths are taken as given (no "..", no links).
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/system/files.h"

namespace sys {

class MemoryFiles : public Files {
 public:
  struct Node {
    bool folder = false;
    std::string bytes;  // the file's content as stored (UTF-8 for text)
    FileTimes times;
    std::uint32_t attributes = attribute::normal;  // read-only: the rest is not kept, as on disk
  };

  MemoryFiles();

  // Makes the folder and the folders above it.
  void addFolder(const std::filesystem::path& path);
  // Makes the file (and its folders) with these bytes.
  void addFile(const std::filesystem::path& path, std::string bytes);
  bool exists(const std::filesystem::path& path) const;
  // The node at path, or null.
  Node* node(const std::filesystem::path& path);

  // What the next calls answer.
  Instant now;  // the time writes and trashing stamp
  struct FakeVolume {
    Volume volume;
    SpaceInfo space;
  };
  // The volumes, in the order volumes() lists them; a path belongs to the one with the
  // longest root above it. The root volume "/" is there from the start.
  std::vector<FakeVolume> mounted{{Volume{"/", true, false}, SpaceInfo{1ull << 34, 1ull << 36}}};
  std::filesystem::path program = "/opt/suite/bin";
  std::filesystem::path tempRoot = "/tmp";
  std::set<std::filesystem::path> failingWrites;   // writes to these fail with ioFailed
  std::set<std::filesystem::path> failingFolders;  // making these fails with accessDenied
  bool trashAvailable = true;

  // What was trashed: the original path and the node as it was.
  std::vector<std::pair<std::filesystem::path, Node>> trashed;

  Result<FileTimes> times(const std::filesystem::path& path) override;
  Status setTimes(const std::filesystem::path& path, const FileTimes& times) override;
  Result<std::uint32_t> attributes(const std::filesystem::path& path) override;
  SetAttributesResult setAttributes(const std::filesystem::path& path,
                                    std::uint32_t attributes) override;
  Result<SpaceInfo> space(const std::filesystem::path& path) override;
  std::vector<Volume> volumes() override;
  Result<std::filesystem::path> volumeRoot(const std::filesystem::path& path) override;
  Result<TrashedFile> moveToTrash(const std::filesystem::path& path) override;
  std::filesystem::path programFolder() override { return program; }
  Result<std::filesystem::path> makePrivateTempFolder() override;
  Result<std::u16string> readText(const std::filesystem::path& path) override;
  TextWritten writeText(const std::filesystem::path& path, std::u16string_view text) override;
  TextWritten writePrivateText(const std::filesystem::path& path,
                               std::u16string_view text) override;
  Status makeFolder(const std::filesystem::path& path) override;

 private:
  const FakeVolume* volumeOf(const std::filesystem::path& path) const;
  std::map<std::filesystem::path, Node> nodes_;
  int tempCount_ = 0;
};

}  // namespace sys
