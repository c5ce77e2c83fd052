// Generated passwords: drawn from the operating system's randomness, from characters a
// person can type again on any keyboard layout.
#pragma once

#include <string>

namespace sys {
class SecureRandom;
}

namespace encryption {

inline constexpr std::size_t kShortestGenerated = 10;
inline constexpr std::size_t kLongestPassword = 4000;

// 10 to 4,000 printable ASCII characters other than the space; "" when the system gives no
// randomness.
std::u16string generatepassword(sys::SecureRandom& random);

}  // namespace encryption
