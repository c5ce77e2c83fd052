// Files of this machine.
#pragma once

#include <map>

#include "platform/system/atomic_file.h"
#include "platform/system/files.h"

namespace sys {

class RealFiles : public Files {
 public:
  Result<FileTimes> times(const std::filesystem::path& path) override;
  Status setTimes(const std::filesystem::path& path, const FileTimes& times) override;
  Result<std::uint32_t> attributes(const std::filesystem::path& path) override;
  SetAttributesResult setAttributes(const std::filesystem::path& path,
                                    std::uint32_t attributes) override;
  Result<SpaceInfo> space(const std::filesystem::path& path) override;
  // Disks mounted from block devices.
  std::vector<Volume> volumes() override;
  Result<std::filesystem::path> volumeRoot(const std::filesystem::path& path) override;
  // Into $XDG_DATA_HOME/Trash (read when called) or the volume's own trash.
  Result<TrashedFile> moveToTrash(const std::filesystem::path& path) override;
  // Their records synced together, a batch at a time.
  void moveAllToTrash(const std::vector<std::filesystem::path>& paths,
                      const std::function<bool(const Result<TrashedFile>&)>& each) override;
  std::filesystem::path programFolder() override;
  // Below $TMPDIR (else /tmp), mode 0700.
  Result<std::filesystem::path> makePrivateTempFolder() override;
  // A text file read or written is written again only while its name shows what the read saw
  // (or the last write or attribute change of this object left, taken from the file written):
  // another file or a link put at the name since, or a write by another program, is refused
  // (Error::replaced), as is a file that appeared where the read found nothing. A file removed
  // since is refused once, then made again where nothing stands.
  Result<std::u16string> readText(const std::filesystem::path& path) override;
  TextWritten writeText(const std::filesystem::path& path, std::u16string_view text) override;
  TextWritten writePrivateText(const std::filesystem::path& path,
                               std::u16string_view text) override;
  Status makeFolder(const std::filesystem::path& path) override;

 private:
  TextWritten writeTextWith(const std::filesystem::path& path, std::u16string_view text,
                            ReplaceOptions options);
  // Whether the file at path is as its read saw it: a change of this object's own then keeps it
  // so (noteChanged), being no change by another program.
  bool stillAsRead(const std::filesystem::path& path, const ResolvedName& at) const;
  void noteChanged(const std::filesystem::path& path, const ResolvedName& at);
  std::map<std::filesystem::path, FileVersion> read_;
};

// The text files of this system: written as UTF-8 (the locale's code page); read as UTF-8
// when the bytes are valid UTF-8, else as Windows-1252, so that files written on Windows load.
struct SystemTextBytes {
  std::string bytes;
  std::size_t substituted = 0;  // lone surrogates, which UTF-8 cannot hold, written as U+FFFD
};
SystemTextBytes toSystemText(std::u16string_view text);
std::u16string fromSystemText(std::string_view bytes);

// A name that starts with a dot: the system's hidden files.
bool isHiddenName(const std::filesystem::path& path);

}  // namespace sys
