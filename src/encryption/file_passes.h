// The two file routines: each turns one file into its result, a temporary file in the run's
// temporary folder, through three passes. The caller (the batch run) puts the result in the
// source's place; the source itself is only ever read.
//
// Encrypted file: body, then the 12-byte trailer. The body is the transposed form of the XORed
// form of: the run-length coding of the plain content, its CRC-32C (4 bytes, least significant
// first) and the check marker (4 bytes of kCheckMarkerByte).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "encryption/file_access.h"
#include "encryption/key_derivation.h"
#include "platform/system/secure_random.h"
#include "platform/system/seeded_generator.h"

namespace encryption {

inline constexpr std::uint8_t kCheckMarkerByte = 0xA5;

struct PassResult {
  enum class Outcome { done, notFound, decryptError, readError, writeError, createError, other };
  Outcome outcome = Outcome::done;
  // The message to show (critical icon, OK), empty when done.
  std::u16string message;
  // When done: the temporary file that holds the result. No other temporary file is left, and
  // none at all after a failure.
  std::u16string resultPath;

  bool done() const { return outcome == Outcome::done; }
};

class FilePasses {
 public:
  // `keys` are the run's (makeRunKeys); the passes keep references to everything given.
  FilePasses(const RunKeys& keys, sys::SeededGenerator& generator, sys::SecureRandom& random,
             FileAccess& files)
      : keys_(keys), generator_(generator), random_(random), files_(files) {}

  // Encrypts `file` into temp2 (through temp3 and temp1).
  PassResult encryptsumber(const std::u16string& file, const std::u16string& temp1,
                           const std::u16string& temp2, const std::u16string& temp3);
  // Decrypts `filesumber` into `filehasilzip` (through `filehasil` and `fileakhir`).
  PassResult decryptsumber(const std::u16string& filesumber, const std::u16string& filehasil,
                           const std::u16string& fileakhir, const std::u16string& filehasilzip);

  // Makes the next encryptions use this salt and these trailer bytes instead of fresh random
  // ones (for reproducible files in tests).
  void fixTrailerChoice(std::optional<TrailerChoice> choice) { fixedChoice_ = std::move(choice); }

 private:
  const RunKeys& keys_;
  sys::SeededGenerator& generator_;
  sys::SecureRandom& random_;
  FileAccess& files_;
  std::optional<TrailerChoice> fixedChoice_;
};

}  // namespace encryption
