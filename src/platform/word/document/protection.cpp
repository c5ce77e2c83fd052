/*
 * Keeps a document's protection state and checks passwords against a salted SHA-512 digest that is
 * stretched by repeated hashing through OpenSSL. protect draws a fresh random salt and stores only
 * the digest. matches recomputes the digest with the stored salt and compares it in constant time.
 * unprotect clears the type, flag, salt and digest together, and restore takes the values a file
 * reader found.
 */
#include "platform/word/document/protection.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>
#include <string>

#include "platform/word/text/error.h"

namespace word {

namespace {

// Lets unique_ptr release the digest context with EVP_MD_CTX_free however hash returns.
struct MdCtxFree {
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

}  // namespace

std::array<unsigned char, 64> DocumentProtection::hash(const std::array<unsigned char, 16>& salt,
                                                       std::u16string_view password) {
  // The salt comes first, then each UTF-16 unit with its low byte before its high byte, so u"A"
  // adds 0x41 then 0x00.
  std::string bytes(salt.begin(), salt.end());
  for (char16_t c : password) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  std::array<unsigned char, 64> h{};
  std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
  unsigned int len = 0;
  EVP_DigestInit_ex(ctx.get(), EVP_sha512(), nullptr);
  EVP_DigestUpdate(ctx.get(), bytes.data(), bytes.size());
  EVP_DigestFinal_ex(ctx.get(), h.data(), &len);
  // The buffer holds the password's bytes, so it is wiped before the stretching loop.
  OPENSSL_cleanse(bytes.data(), bytes.size());
  // Each round hashes the previous 64-byte digest followed by the round number as four
  // little-endian bytes, and writes the result back over h.
  for (std::uint32_t i = 0; i < kSpinCount; ++i) {
    unsigned char counter[4] = {static_cast<unsigned char>(i), static_cast<unsigned char>(i >> 8),
                                static_cast<unsigned char>(i >> 16),
                                static_cast<unsigned char>(i >> 24)};
    EVP_DigestInit_ex(ctx.get(), EVP_sha512(), nullptr);
    EVP_DigestUpdate(ctx.get(), h.data(), h.size());
    EVP_DigestUpdate(ctx.get(), counter, sizeof counter);
    EVP_DigestFinal_ex(ctx.get(), h.data(), &len);
  }
  return h;
}

void DocumentProtection::protect(ProtectionType type, std::u16string_view password) {
  if (isProtected()) {
    throw Error(kAlreadyProtected,
                "This method or property is not available because the document is protected.");
  }
  if (type == ProtectionType::noProtection) Error::badParameter();
  // An empty password leaves salt and digest zeroed, and matches then accepts any password.
  hasPassword_ = !password.empty();
  salt_ = {};
  digest_ = {};
  if (hasPassword_) {
    // A failed random draw raises before type_ is set, so the document stays unprotected.
    if (RAND_bytes(salt_.data(), static_cast<int>(salt_.size())) != 1) Error::commandFailed();
    digest_ = hash(salt_, password);
  }
  type_ = type;
}

bool DocumentProtection::matches(std::u16string_view password) const {
  if (!hasPassword_) return true;
  auto h = hash(salt_, password);
  // CRYPTO_memcmp takes the same time wherever the bytes differ.
  return CRYPTO_memcmp(h.data(), digest_.data(), h.size()) == 0;
}

void DocumentProtection::unprotect(std::u16string_view password) {
  if (!isProtected()) return;
  if (!matches(password)) throw Error(kWrongPassword, "The password is incorrect.");
  type_ = ProtectionType::noProtection;
  hasPassword_ = false;
  salt_ = {};
  digest_ = {};
}

void DocumentProtection::restore(ProtectionType type, const std::array<unsigned char, 16>& salt,
                                 const std::array<unsigned char, 64>& digest, bool hasPassword) {
  type_ = type;
  salt_ = salt;
  digest_ = digest;
  // A password flag read from a file counts only when some protection is also set.
  hasPassword_ = hasPassword && type != ProtectionType::noProtection;
}

}  // namespace word
