// Key derivation of the older format, which is only read now: everything its keyed passes
// draw comes from the suite's seeded generator, seeded from the passwords and the per-file
// salt that the file's trailer keeps.
//
// Values of the format fixed here (the same for writing and reading):
// - A character's code is its unsigned 16-bit UTF-16 code; for the substitution table it is
//   its Windows-1252 code where the code page has one, else the 16-bit code, so that the key
//   never depends on the machine.
// - Numbers are written without locale and without exponent form (see decimal_text.h).
// - The 24 operator orderings are kOperatorOrderings below, and the substitution table's
//   first seed is 255 x byte 11 + byte 12.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "encryption/sealed_file.h"
#include "platform/system/secure_random.h"
#include "platform/system/seeded_generator.h"

namespace encryption {

// A draw of the seeded generator (0 to 1) scaled to a table index or a length: Int(scale x r
// + offset), in double precision as the format fixes. The values are never negative, so
// truncation is the floor.
inline std::size_t pick(float r, double scale, double offset = 0.0) {
  return static_cast<std::size_t>(scale * static_cast<double>(r) + offset);
}

// The four operators in every order, in lexicographic order of their characters.
inline constexpr std::array<std::u16string_view, 24> kOperatorOrderings = {
    u"*+-/", u"*+/-", u"*-+/", u"*-/+", u"*/+-", u"*/-+", u"+*-/", u"+*/-",
    u"+-*/", u"+-/*", u"+/*-", u"+/-*", u"-*+/", u"-*/+", u"-+*/", u"-+/*",
    u"-/*+", u"-/+*", u"/*+-", u"/*-+", u"/+*-", u"/+-*", u"/-*+", u"/-+*"};

inline constexpr std::size_t kTrailerSize = 12;
using CipherTrailer = std::array<std::uint8_t, kTrailerSize>;
using SubstitutionTable = std::array<std::uint8_t, 11>;

// What a run fixes before its first file.
struct RunKeys {
  std::u16string firstPassword;
  std::u16string secondPassword;  // the effective one
  KdfCost kdfCost;                // what encrypting pays for the key, once per run
  std::u16string joinedText;      // the effective second password, then the first
  std::u16string passwordNumber;  // passwordnumber(effective second password)
};

// The effective second password is the first one when the second box is empty.
RunKeys makeRunKeys(std::u16string_view firstPassword, std::u16string_view secondPassword,
                    sys::SeededGenerator& generator);

std::u16string passwordnumber(std::u16string_view effectiveSecond, sys::SeededGenerator& generator);

// The per-file choices an encryption makes: the salt (9 digits, the first not 0, with one "."
// at one of positions 1 to 8) and trailer bytes 11 and 12 (0 to 254).
struct TrailerChoice {
  std::u16string salt;
  std::uint8_t byte11 = 0;
  std::uint8_t byte12 = 0;
};
// From the operating system's randomness; nothing when it gave none.
std::optional<TrailerChoice> drawTrailerChoice(sys::SecureRandom& random);

SubstitutionTable buildsubsttable(std::uint8_t byte11, std::uint8_t byte12,
                                  std::u16string_view joinedText, sys::SeededGenerator& generator);

// The trailer and seed of one file.
struct FileKeys {
  CipherTrailer trailer{};
  std::u16string salt;
  std::u16string seed;  // the seed's decimal text
};

FileKeys writetrailer(const TrailerChoice& choice, const RunKeys& keys,
                      sys::SeededGenerator& generator);
FileKeys readtrailer(const CipherTrailer& trailer, const RunKeys& keys,
                     sys::SeededGenerator& generator);

// The seed: the password number's characters drawn in an order the salt seeds, read as a
// number, plus the salt (see the .cpp for the cases that do not fit). It always depends on
// the salt, however short or long the password number.
std::u16string deriveSeed(std::u16string_view passwordNumber, std::u16string_view salt,
                          sys::SeededGenerator& generator);

// One 256-byte row per character of the key text; row r (from 1) starts at (r - 1) x 256.
struct KeyTable {
  std::size_t rows = 0;
  std::vector<std::uint8_t> bytes;
  const std::uint8_t* row(std::size_t r) const { return bytes.data() + (r - 1) * 256; }
};

// The key text is the first password followed by the seed's text.
KeyTable buildkeytable(std::u16string_view keyText, std::u16string_view seed,
                       sys::SeededGenerator& generator);

}  // namespace encryption
