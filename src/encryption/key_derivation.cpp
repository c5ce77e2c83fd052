#include "encryption/key_derivation.h"

#include <cmath>
#include <limits>

#include "base/text.h"
#include "encryption/decimal_text.h"

namespace encryption {
namespace {

std::uint32_t substitutionCode(char16_t c) {
  if (auto code = base::ansiCode(c)) return *code;
  return c;
}

std::u16string digitsText(std::uint64_t value) {
  std::u16string text;
  do {
    text.insert(text.begin(), static_cast<char16_t>(u'0' + value % 10));
    value /= 10;
  } while (value > 0);
  return text;
}

char16_t saltCharacter(std::size_t entry) {
  return entry == 10 ? u'.' : static_cast<char16_t>(u'0' + entry);
}

FileKeys finishKeys(CipherTrailer trailer, std::u16string salt, const RunKeys& keys,
                    sys::SeededGenerator& generator) {
  FileKeys file;
  file.trailer = trailer;
  file.seed = deriveSeed(keys.passwordNumber, salt, generator);
  file.salt = std::move(salt);
  return file;
}

}  // namespace

RunKeys makeRunKeys(std::u16string_view firstPassword, std::u16string_view secondPassword,
                    sys::SeededGenerator& generator) {
  std::u16string second(secondPassword.empty() ? firstPassword : secondPassword);
  RunKeys keys;
  keys.firstPassword = std::u16string(firstPassword);
  keys.secondPassword = second;
  keys.passwordNumber = passwordnumber(second, generator);
  keys.joinedText = second + keys.firstPassword;
  return keys;
}

std::u16string passwordnumber(std::u16string_view effectiveSecond,
                              sys::SeededGenerator& generator) {
  if (effectiveSecond.empty()) return u"0";
  double acc = effectiveSecond[0];
  generator.reset();
  generator.seed(acc);
  std::u16string_view ordering = kOperatorOrderings[pick(generator.draw(), 24.0)];
  for (std::size_t i = 1; i < effectiveSecond.size(); ++i) {
    const double code = effectiveSecond[i];
    generator.seed(code);
    const char16_t op = ordering[pick(generator.draw(), 4.0)];
    double next = acc;
    switch (op) {
      case u'/':
        if (code != 0.0) next = acc / code;
        break;
      case u'+':
        next = acc + code;
        break;
      case u'-':
        next = acc - code;
        break;
      default:
        next = acc * code;
        break;
    }
    // An operation that overflows leaves the number as it was.
    if (std::isfinite(next)) acc = next;
  }
  return plainDoubleText(std::fabs(acc));
}

std::optional<TrailerChoice> drawTrailerChoice(sys::SecureRandom& random) {
  std::u16string digits;
  for (int i = 0; i < 9; ++i) {
    auto digit = random.below(i == 0 ? 9 : 10);
    if (!digit) return std::nullopt;
    digits += static_cast<char16_t>(u'0' + *digit + (i == 0 ? 1 : 0));
  }
  auto point = random.below(8);
  auto byte11 = random.below(255);
  auto byte12 = random.below(255);
  if (!point || !byte11 || !byte12) return std::nullopt;
  TrailerChoice choice;
  choice.salt = digits.substr(0, *point) + u"." + digits.substr(*point);
  choice.byte11 = static_cast<std::uint8_t>(*byte11);
  choice.byte12 = static_cast<std::uint8_t>(*byte12);
  return choice;
}

SubstitutionTable buildsubsttable(std::uint8_t byte11, std::uint8_t byte12,
                                  std::u16string_view joinedText, sys::SeededGenerator& generator) {
  generator.reset();
  generator.seed(255.0 * byte11 + byte12);
  std::u16string codes;
  for (int i = 0; i < 5 && !joinedText.empty(); ++i) {
    const std::size_t at = pick(generator.draw(), static_cast<double>(joinedText.size()));
    codes += digitsText(substitutionCode(joinedText[at]));
  }
  generator.reset();
  generator.seed(readDouble(codes));
  SubstitutionTable table{};
  for (std::size_t entry = 0; entry < table.size(); ++entry) {
    for (;;) {
      const auto x = static_cast<std::uint8_t>(pick(generator.draw(), 255.0));
      bool taken = false;
      for (std::size_t k = 0; k < entry; ++k) taken = taken || table[k] == x;
      if (!taken) {
        table[entry] = x;
        break;
      }
    }
  }
  return table;
}

FileKeys writetrailer(const TrailerChoice& choice, const RunKeys& keys,
                      sys::SeededGenerator& generator) {
  CipherTrailer trailer{};
  trailer[10] = choice.byte11;
  trailer[11] = choice.byte12;
  const SubstitutionTable table =
      buildsubsttable(choice.byte11, choice.byte12, keys.joinedText, generator);
  for (std::size_t i = 0; i < 10 && i < choice.salt.size(); ++i) {
    const char16_t c = choice.salt[i];
    trailer[i] = table[c == u'.' ? 10 : static_cast<std::size_t>(c - u'0')];
  }
  return finishKeys(trailer, choice.salt, keys, generator);
}

FileKeys readtrailer(const CipherTrailer& trailer, const RunKeys& keys,
                     sys::SeededGenerator& generator) {
  const SubstitutionTable table =
      buildsubsttable(trailer[10], trailer[11], keys.joinedText, generator);
  std::u16string salt;
  for (std::size_t i = 0; i < 10; ++i) {
    for (std::size_t entry = 0; entry < table.size(); ++entry) {
      if (table[entry] == trailer[i]) {
        salt += saltCharacter(entry);
        break;
      }
    }
  }
  return finishKeys(trailer, std::move(salt), keys, generator);
}

std::u16string deriveSeed(std::u16string_view passwordNumber, std::u16string_view salt,
                          sys::SeededGenerator& generator) {
  generator.reset();
  generator.seed(readDouble(salt));
  std::u16string shuffled;
  bool pointTaken = false;
  const auto length = static_cast<double>(passwordNumber.size());
  for (std::size_t i = 0; i < passwordNumber.size(); ++i) {
    for (;;) {
      const char16_t c = passwordNumber[pick(generator.draw(), length)];
      if (c == u'.' && pointTaken) continue;
      pointTaken = pointTaken || c == u'.';
      shuffled += c;
      break;
    }
  }
  // The shuffle alone takes few values when the password number is short, so the salt is
  // added to it; where that does not fit, the password number less the salt, else the first
  // 18 significant digits of the shuffled text plus the salt. Every way, the salt counts.
  const ExactDecimal saltValue = readDecimalPrefix(salt).value_or(ExactDecimal{});
  if (auto shuffledValue = readExactDecimal(shuffled)) {
    if (auto seed = addDecimal(*shuffledValue, saltValue)) return decimalText(*seed);
  }
  if (auto number = readExactDecimal(passwordNumber)) {
    if (auto difference = subtractDecimal(*number, saltValue)) return decimalText(*difference);
  }
  std::u16string digits;
  for (char16_t c : shuffled) {
    if (c == u'.' || (c == u'0' && digits.empty())) continue;
    if (digits.size() == 18) break;
    digits += c;
  }
  auto head = readExactDecimal(digits.empty() ? u"0" : digits);
  return decimalText(addDecimal(*head, saltValue).value_or(*head));
}

KeyTable buildkeytable(std::u16string_view keyText, std::u16string_view seed,
                       sys::SeededGenerator& generator) {
  std::uint64_t codeSum = 0;
  for (char16_t c : keyText) codeSum += c;
  double start = 0.0;
  if (auto seedValue = readExactDecimal(seed)) {
    if (auto sum = addWhole(*seedValue, codeSum)) start = readDouble(decimalText(*sum));
  }
  KeyTable table;
  table.rows = keyText.size();
  table.bytes.resize(table.rows * 256);
  generator.reset();
  generator.seed(start);
  std::u16string remaining(keyText);
  for (std::size_t row = 1; row <= table.rows; ++row) {
    const std::size_t at = pick(generator.draw(), static_cast<double>(remaining.size()));
    generator.seed(remaining[at]);
    remaining.erase(at, 1);
    std::uint8_t* out = table.bytes.data() + (row - 1) * 256;
    for (std::size_t column = 0; column < 256; ++column) {
      out[column] = static_cast<std::uint8_t>(pick(generator.draw(), 255.0));
    }
  }
  return table;
}

}  // namespace encryption
