#include "encryption/key_derivation.h"

#include <gtest/gtest.h>

#include <set>

#include "encryption/decimal_text.h"

namespace encryption {
namespace {

bool isPlainNumber(const std::u16string& text) {
  int points = 0;
  for (char16_t c : text) {
    if (c == u'.') {
      ++points;
    } else if (c < u'0' || c > u'9') {
      return false;
    }
  }
  return !text.empty() && points <= 1;
}

TEST(KeyDerivation, EmptySecondPasswordIsTheFirst) {
  sys::SeededGenerator g;
  RunKeys empty = makeRunKeys(u"secret", u"", g);
  RunKeys same = makeRunKeys(u"secret", u"secret", g);
  RunKeys other = makeRunKeys(u"secret", u"other", g);
  EXPECT_EQ(empty.joinedText, u"secretsecret");
  EXPECT_EQ(empty.passwordNumber, same.passwordNumber);
  EXPECT_EQ(other.joinedText, u"othersecret");
  EXPECT_NE(other.passwordNumber, same.passwordNumber);
}

// Long passwords drive the number far past any exponent; it stays digits, and the seed made
// from it still depends on the salt.
TEST(KeyDerivation, PasswordNumberIsPlainDigitsAndTheSeedFollowsTheSalt) {
  const std::u16string passwords[] = {u"abcd", std::u16string(4000, u'z'),
                                      std::u16string(400, u'\x01'), std::u16string(300, u'\xFFFF'),
                                      std::u16string{u'a', 0, 0, 0, 0, u'b'}};
  sys::SeededGenerator g;
  for (const std::u16string& password : passwords) {
    const std::u16string number = passwordnumber(password, g);
    EXPECT_TRUE(isPlainNumber(number)) << password.size();
    std::set<std::u16string> seeds;
    for (std::u16string salt : {u"1234.56789", u"1234.56788", u".987654321", u"98765432.1"}) {
      std::u16string seed = deriveSeed(number, salt, g);
      EXPECT_TRUE(readExactDecimal(seed).has_value()) << password.size();
      seeds.insert(seed);
    }
    EXPECT_EQ(seeds.size(), 4U) << "length " << password.size() << ": " << number.size();
  }
}

TEST(KeyDerivation, NumberTextsWithoutLocaleOrExponent) {
  struct Case {
    double value;
    std::u16string text;
  };
  const Case cases[] = {{0.0, u"0"},
                        {97.0, u"97"},
                        {0.5, u"0.5"},
                        {2.5e-7, u"0.00000025"},
                        {1e21, u"1000000000000000000000"},
                        {123.25, u"123.25"}};
  for (const Case& c : cases) EXPECT_EQ(plainDoubleText(c.value), c.text) << c.value;
  EXPECT_EQ(plainDoubleText(1e300).size(), 301U);

  struct Exact {
    std::u16string text;
    std::optional<std::u16string> canonical;
  };
  const Exact exact[] = {{u"007.50", u"7.5"},
                         {u".5", u"0.5"},
                         {u"12.", u"12"},
                         {u"000", u"0"},
                         {u".", std::nullopt},
                         {u"1.2.3", std::nullopt},
                         {u"1e5", std::nullopt},
                         {std::u16string(28, u'9'), std::u16string(28, u'9')},
                         {u"1" + std::u16string(28, u'0'), std::nullopt}};
  for (const Exact& e : exact) {
    auto value = readExactDecimal(e.text);
    ASSERT_EQ(value.has_value(), e.canonical.has_value());
    if (value) {
      EXPECT_EQ(decimalText(*value), *e.canonical);
    }
  }
  EXPECT_DOUBLE_EQ(readDouble(u"12345.6789"), 12345.6789);
  EXPECT_DOUBLE_EQ(readDouble(u".5x"), 0.5);
  EXPECT_EQ(readDouble(u""), 0.0);
}

TEST(KeyDerivation, SubstitutionTableHoldsElevenDistinctValuesBelow255) {
  sys::SeededGenerator g;
  for (int b11 = 0; b11 < 255; b11 += 17) {
    for (int b12 = 0; b12 < 255; b12 += 23) {
      SubstitutionTable table = buildsubsttable(static_cast<std::uint8_t>(b11),
                                                static_cast<std::uint8_t>(b12), u"joined", g);
      std::set<std::uint8_t> values(table.begin(), table.end());
      EXPECT_EQ(values.size(), 11U);
      EXPECT_EQ(values.count(255), 0U);
    }
  }
}

// The code page's code where it has one (the euro sign is 128 there, as U+0080 is by its own
// code), otherwise the character's own code: characters outside the code page do not fold.
TEST(KeyDerivation, SubstitutionCodesDoNotDependOnTheMachine) {
  sys::SeededGenerator g;
  EXPECT_EQ(buildsubsttable(3, 4, u"\x20AC", g), buildsubsttable(3, 4, u"\x0080", g));
  EXPECT_NE(buildsubsttable(3, 4, u"\x0416", g), buildsubsttable(3, 4, u"\x042F", g));
  EXPECT_NE(buildsubsttable(3, 4, u"\x0416", g), buildsubsttable(3, 4, u"?", g));
}

TEST(KeyDerivation, TrailerRoundTrip) {
  sys::SeededGenerator g;
  sys::OsSecureRandom random;
  const RunKeys keys = makeRunKeys(u"first password", u"second", g);
  for (int i = 0; i < 200; ++i) {
    auto choice = drawTrailerChoice(random);
    ASSERT_TRUE(choice.has_value());
    const std::u16string& salt = choice->salt;
    ASSERT_EQ(salt.size(), 10U);
    EXPECT_NE(salt[0], u'0');
    const auto point = salt.find(u'.');
    EXPECT_LE(point, 8U);
    EXPECT_EQ((salt.substr(0, point) + salt.substr(point + 1)).find_first_not_of(u"0123456789"),
              std::u16string::npos);
    FileKeys written = writetrailer(*choice, keys, g);
    FileKeys read = readtrailer(written.trailer, keys, g);
    EXPECT_EQ(read.salt, salt);
    EXPECT_EQ(read.seed, written.seed);
    EXPECT_EQ(written.trailer[10], choice->byte11);
    EXPECT_EQ(written.trailer[11], choice->byte12);
  }
  sys::ScriptedSecureRandom none({});
  EXPECT_FALSE(drawTrailerChoice(none).has_value());
}

TEST(KeyDerivation, KeyTableHasARowPerCharacterAndNo255) {
  sys::SeededGenerator g;
  KeyTable table = buildkeytable(u"pass123.45", u"123.45", g);
  ASSERT_EQ(table.rows, 10U);
  ASSERT_EQ(table.bytes.size(), 10U * 256U);
  std::set<std::uint8_t> values(table.bytes.begin(), table.bytes.end());
  EXPECT_EQ(values.count(255), 0U);
  EXPECT_GT(values.size(), 200U);
  // The same key text and seed give the same table; another seed another one.
  EXPECT_EQ(buildkeytable(u"pass123.45", u"123.45", g).bytes, table.bytes);
  EXPECT_NE(buildkeytable(u"pass123.46", u"123.46", g).bytes, table.bytes);
}

}  // namespace
}  // namespace encryption
