// Contents with runs of every length among other bytes, the same on every build.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/system/seeded_generator.h"

namespace encryption::testing {

// `alphabet` small values make windows of equal bytes likely also outside the runs.
inline std::vector<std::uint8_t> mixedContent(std::size_t size, double seed, int alphabet = 4) {
  sys::SeededGenerator g;
  g.seed(seed);
  std::vector<std::uint8_t> out;
  out.reserve(size);
  while (out.size() < size) {
    const auto value = static_cast<std::uint8_t>(g.draw() * static_cast<float>(alphabet));
    const float kind = g.draw();
    std::size_t run = kind < 0.1F   ? static_cast<std::size_t>(g.draw() * 3000.0F)
                      : kind < 0.5F ? static_cast<std::size_t>(g.draw() * 12.0F)
                                    : 1;
    for (std::size_t i = 0; i < run && out.size() < size; ++i) out.push_back(value);
  }
  return out;
}

// Bytes without runs to speak of: the coded form is as long as the content.
inline std::vector<std::uint8_t> noise(std::size_t size, double seed) {
  sys::SeededGenerator g;
  g.seed(seed);
  std::vector<std::uint8_t> out(size);
  for (auto& byte : out) byte = static_cast<std::uint8_t>(g.draw() * 256.0F);
  return out;
}

}  // namespace encryption::testing
