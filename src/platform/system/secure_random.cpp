#include "platform/system/secure_random.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>

namespace sys {
namespace {

bool readUrandom(std::span<std::uint8_t> buffer) {
  int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::size_t done = 0;
  while (done < buffer.size()) {
    ssize_t got = ::read(fd, buffer.data() + done, buffer.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  ::close(fd);
  return done == buffer.size();
}

}  // namespace

std::optional<std::uint32_t> SecureRandom::below(std::uint32_t bound) {
  if (bound <= 1) return 0;
  // Values at or above the largest multiple of bound are drawn again, so every n is as likely.
  const std::uint64_t range = std::uint64_t{1} << 32;
  const std::uint64_t limit = range - range % bound;
  for (;;) {
    std::uint8_t raw[4];
    if (!fill(raw)) return std::nullopt;
    std::uint64_t value = raw[0] | (std::uint32_t{raw[1]} << 8) | (std::uint32_t{raw[2]} << 16) |
                          (std::uint32_t{raw[3]} << 24);
    if (value < limit) return static_cast<std::uint32_t>(value % bound);
  }
}

bool OsSecureRandom::fill(std::span<std::uint8_t> buffer) {
  std::size_t done = 0;
  while (done < buffer.size()) {
    ssize_t got = ::getrandom(buffer.data() + done, buffer.size() - done, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno == ENOSYS && readUrandom(buffer.subspan(done));
    done += static_cast<std::size_t>(got);
  }
  return true;
}

bool ScriptedSecureRandom::fill(std::span<std::uint8_t> buffer) {
  if (bytes_.empty()) return false;
  for (auto& byte : buffer) {
    byte = bytes_[next_];
    next_ = (next_ + 1) % bytes_.size();
  }
  return true;
}

}  // namespace sys
