// Which system this is, and who is logged in.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace sys {

// The platform families the suite tells apart, numbered as GetVersionEx numbers them.
enum class PlatformFamily : std::int32_t { unknown = 0, win9x = 1, nt = 2 };

struct PlatformVersion {
  PlatformFamily family = PlatformFamily::unknown;
  std::int32_t major = 0;
  std::int32_t minor = 0;
  std::int32_t build = 0;
};

class PlatformInfo {
 public:
  virtual ~PlatformInfo() = default;
  // Nothing when the query fails.
  virtual std::optional<PlatformVersion> version() = 0;
  // The login name of the user running the program; nothing when it cannot be had.
  virtual std::optional<std::u16string> loginName() = 0;
};

// This machine: the NT family (the one with a kernel idle counter), the kernel's version.
class RealPlatformInfo : public PlatformInfo {
 public:
  std::optional<PlatformVersion> version() override;
  std::optional<std::u16string> loginName() override;
};

class FakePlatformInfo : public PlatformInfo {
 public:
  std::optional<PlatformVersion> versionAnswer = PlatformVersion{PlatformFamily::nt, 5, 0, 2195};
  std::optional<std::u16string> loginAnswer = u"tester";

  std::optional<PlatformVersion> version() override { return versionAnswer; }
  std::optional<std::u16string> loginName() override { return loginAnswer; }
};

}  // namespace sys
