#include "encryption/password_generator.h"

#include "platform/system/secure_random.h"

namespace encryption {

namespace {
constexpr char16_t kFirstTypeable = u'!';
constexpr char16_t kLastTypeable = u'~';
}  // namespace

std::u16string generatepassword(sys::SecureRandom& random) {
  const auto extra = random.below(kLongestPassword - kShortestGenerated + 1);
  if (!extra) return u"";
  std::u16string password;
  const std::size_t length = kShortestGenerated + *extra;
  password.reserve(length);
  for (std::size_t i = 0; i < length; ++i) {
    const auto pick = random.below(kLastTypeable - kFirstTypeable + 1);
    if (!pick) return u"";
    password += static_cast<char16_t>(kFirstTypeable + *pick);
  }
  return password;
}

}  // namespace encryption
