// Randomness that must not be predictable (salts, generated passwords), from the operating
// system. The suite's SeededGenerator is for repeatable streams only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace sys {

class SecureRandom {
 public:
  virtual ~SecureRandom() = default;
  // Fills the buffer; false when the system gave no randomness (the buffer is then unusable).
  [[nodiscard]] virtual bool fill(std::span<std::uint8_t> buffer) = 0;

  // A uniform whole number 0 <= n < bound (bound >= 1), without modulo bias; nothing on failure.
  std::optional<std::uint32_t> below(std::uint32_t bound);
};

// getrandom(2), falling back to /dev/urandom on kernels without it.
class OsSecureRandom : public SecureRandom {
 public:
  bool fill(std::span<std::uint8_t> buffer) override;
};

// For tests: hands out the given bytes in order, starting again after the last; fails when
// the list is empty. (below() draws again on 4-byte groups of 0xFF.., so a list made only of
// those would never end.)
class ScriptedSecureRandom : public SecureRandom {
 public:
  explicit ScriptedSecureRandom(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
  bool fill(std::span<std::uint8_t> buffer) override;

 private:
  std::vector<std::uint8_t> bytes_;
  std::size_t next_ = 0;
};

}  // namespace sys
