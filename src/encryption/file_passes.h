// The two file routines: each turns one file into its result, a temporary file in the run's
// temporary folder. The caller (the batch run) puts the result in the source's place; the
// source itself is only ever read.
//
// Encryption writes the sealed format (sealed_file.h). Decryption reads it, and also reads the
// format of older builds, recognised by the sealed header's absence, in three passes:
// body, then the 12-byte trailer. The body is the transposed form of the XORed form of: the
// run-length coding of the plain content, its CRC-32C (4 bytes, least significant first) and
// the check marker (4 bytes of kCheckMarkerByte).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "encryption/file_access.h"
#include "encryption/key_derivation.h"
#include "encryption/sealed_file.h"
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
  // With FilePasses::leaveUnnamed: the result, still open and without a name (linkAs names it
  // resultPath).
  std::unique_ptr<File> unnamed;

  bool done() const { return outcome == Outcome::done; }
};

class TempFiles;

class FilePasses {
 public:
  // `keys` are the run's (makeRunKeys); the passes keep references to everything given. The
  // key derivation runs when the first file needs it, and once for all the files that share
  // its salt.
  FilePasses(const RunKeys& keys, sys::SeededGenerator& generator, sys::SecureRandom& random,
             FileAccess& files);

  // Encrypts `file` into temp2 (temp1 and temp3 are not needed by this format).
  PassResult encryptsumber(const std::u16string& file, const std::u16string& temp1,
                           const std::u16string& temp2, const std::u16string& temp3);
  // Decrypts `filesumber` into `filehasilzip` (an older build's file through `filehasil` and
  // `fileakhir`).
  PassResult decryptsumber(const std::u16string& filesumber, const std::u16string& filehasil,
                           const std::u16string& fileakhir, const std::u16string& filehasilzip);

  const Keyring& keyring() const { return keyring_; }

  // Called with each result, complete and still without a name, so that what the result must
  // carry is on disk before it can be seen; a message fails the pass, empty lets it be named.
  std::function<std::u16string(File&)> beforeNaming;
  // Called with the source as opened, before a byte of it is read: a message refuses it (it is
  // not the file the caller judged), empty lets it be read.
  std::function<std::u16string(File&)> onSourceOpened;
  // The result is handed over open and unnamed (PassResult::unnamed), so that the caller can
  // put the results of several files on disk together before any is named.
  bool leaveUnnamed = false;

 private:
  void decryptOld(const std::u16string& filesumber, File& source, TempFiles& temps,
                  const std::u16string& filehasil, const std::u16string& fileakhir,
                  const std::u16string& filehasilzip);

  const RunKeys& keys_;
  sys::SeededGenerator& generator_;
  FileAccess& files_;
  Keyring keyring_;
  std::unique_ptr<File> unnamed_;  // the result of the pass under way, when left unnamed
};

}  // namespace encryption
