// Limits set on this process's control group, which bind it as firmly as the machine's size.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sys {

// The text of each file `name` from the cgroup v2 group that `selfGroups` (the text of
// /proc/self/cgroup) names up to the root of the hierarchy mounted at `mount`, innermost
// first: a parent's limit binds its children too. Missing files are left out.
std::vector<std::string> groupFilesUp(std::string_view selfGroups,
                                      const std::filesystem::path& mount, std::string_view name);

// The same for this process: /proc/self/cgroup under /sys/fs/cgroup.
std::vector<std::string> ownGroupFilesUp(std::string_view name);

// The bytes a memory limit file allows: a number, or nothing for "max", an empty text or
// anything else.
std::optional<std::uint64_t> memoryLimitOf(std::string_view text);

// The least memory this process's control groups allow: cgroup v2's memory.max along its
// groups, or v1's limit as a container sees its own group at the mount point.
std::optional<std::uint64_t> groupMemoryLimit();

}  // namespace sys
