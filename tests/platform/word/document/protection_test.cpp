/*
 * Checks document protection: it lifts only with the exact password it was set with, and a second
 * protect fails while one is in place. Protection can also be set with no password at all. The
 * password is kept as a salted digest, and restore rebuilds protection from a stored salt and
 * digest that still match case-sensitively.
 */
#include "platform/word/document/protection.h"

#include <gtest/gtest.h>

#include "platform/word/application/application.h"
#include "platform/word/word_test_util.h"

namespace word {
namespace {

using testing::errorOf;

TEST(ProtectionTest, OnlyTheRightPasswordUnprotects) {
  auto doc = testing::makeDoc(u"text");
  EXPECT_EQ(doc->protectionType(), ProtectionType::noProtection);
  doc->unprotect(u"anything");  // nothing to lift

  doc->protect(ProtectionType::allowOnlyComments, false, u"S\u00E9same");
  EXPECT_EQ(doc->protectionType(), ProtectionType::allowOnlyComments);
  EXPECT_EQ(errorOf([&] { doc->protect(ProtectionType::allowOnlyReading); }),
            DocumentProtection::kAlreadyProtected);
  // Each near miss fails: empty, a lower-case first letter, a trailing space, and no accent.
  for (const char16_t* wrong : {u"", u"s\u00E9same", u"S\u00E9same ", u"Sesame"}) {
    EXPECT_EQ(errorOf([&] { doc->unprotect(wrong); }), DocumentProtection::kWrongPassword);
  }
  EXPECT_EQ(doc->protectionType(), ProtectionType::allowOnlyComments);
  doc->unprotect(u"S\u00E9same");
  EXPECT_EQ(doc->protectionType(), ProtectionType::noProtection);

  doc->protect(ProtectionType::allowOnlyFormFields);
  EXPECT_FALSE(doc->protection().hasPassword());
  doc->unprotect();
  EXPECT_EQ(doc->protectionType(), ProtectionType::noProtection);
}

TEST(ProtectionTest, ThePasswordIsKeptOnlyAsASaltedDigest) {
  DocumentProtection a, b;
  a.protect(ProtectionType::allowOnlyReading, u"secret");
  b.protect(ProtectionType::allowOnlyReading, u"secret");
  // Two protects with the same password get different salts, so their digests differ too.
  EXPECT_NE(a.salt(), b.salt());
  EXPECT_NE(a.digest(), b.digest());

  DocumentProtection restored;
  restored.restore(ProtectionType::allowOnlyReading, a.salt(), a.digest(), true);
  EXPECT_FALSE(restored.matches(u"Secret"));
  EXPECT_TRUE(restored.matches(u"secret"));
}

}  // namespace
}  // namespace word
