// The volumes (drives) of this machine, as the mount table lists them.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/system/files.h"

namespace sys {

// The disks mounted from block devices, in mount order, one entry per mount point, from a
// mount table in the form of /proc/self/mounts. removable(device name) says whether a disk
// is removable (for /dev/sdb1, the name "sdb1").
std::vector<Volume> parseMountTable(std::string_view table,
                                    bool (*removable)(std::string_view device));

// Whether the kernel marks the disk holding this partition removable.
bool isRemovableDevice(std::string_view device);

// The mount point that holds path: the highest folder above it on the same device.
std::filesystem::path mountPointOf(const std::filesystem::path& path);

}  // namespace sys
