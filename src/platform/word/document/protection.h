// A document's protection: what kind of editing it still allows, and the password that lifts
// it. Only a salted, stretched digest of the password is kept, never the password itself.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace word {

// Word's WdProtectionType.
enum class ProtectionType : std::int32_t {
  noProtection = -1,
  allowOnlyRevisions = 0,
  allowOnlyComments = 1,
  allowOnlyFormFields = 2,
  allowOnlyReading = 3,
};

class DocumentProtection {
 public:
  // Word's numbers for the errors protecting and unprotecting raise.
  static constexpr std::int32_t kWrongPassword = 5485;  // "The password is incorrect."
  static constexpr std::int32_t kAlreadyProtected = 4605;

  ProtectionType type() const { return type_; }
  bool isProtected() const { return type_ != ProtectionType::noProtection; }
  bool hasPassword() const { return hasPassword_; }

  // Protects against all but `type`; an empty password protects without one. Raises
  // 4605 when the document is protected already.
  void protect(ProtectionType type, std::u16string_view password = u"");
  // Lifts the protection; raises 5485 when the password does not match. Unprotecting an
  // unprotected document does nothing.
  void unprotect(std::u16string_view password = u"");
  // True when the password would unprotect the document (always true without one).
  bool matches(std::u16string_view password) const;

  // The stored digest, for a file writer: SHA-512 over salt and UTF-16LE password,
  // stretched `kSpinCount` times with a little-endian counter, as .docx files keep it.
  static constexpr std::uint32_t kSpinCount = 100000;
  const std::array<unsigned char, 16>& salt() const { return salt_; }
  const std::array<unsigned char, 64>& digest() const { return digest_; }
  // Restores protection read from a file.
  void restore(ProtectionType type, const std::array<unsigned char, 16>& salt,
               const std::array<unsigned char, 64>& digest, bool hasPassword);

 private:
  static std::array<unsigned char, 64> hash(const std::array<unsigned char, 16>& salt,
                                            std::u16string_view password);

  ProtectionType type_ = ProtectionType::noProtection;
  bool hasPassword_ = false;
  std::array<unsigned char, 16> salt_{};
  std::array<unsigned char, 64> digest_{};
};

}  // namespace word
