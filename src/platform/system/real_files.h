// Files of this machine.
#pragma once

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
  std::filesystem::path programFolder() override;
  // Below $TMPDIR (else /tmp), mode 0700.
  Result<std::filesystem::path> makePrivateTempFolder() override;
  Result<std::u16string> readText(const std::filesystem::path& path) override;
  TextWritten writeText(const std::filesystem::path& path, std::u16string_view text) override;
};

// Characters of text that Windows-1252 has not (a surrogate pair counts once).
std::size_t countNotInAnsi(std::u16string_view text);

}  // namespace sys
