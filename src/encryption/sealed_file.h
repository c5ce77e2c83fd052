// The encrypted file format: an Argon2id key from the passwords (libsodium), AES-256-GCM over
// the run-length coded content in chunks (OpenSSL).
//
//   offset  bytes  content
//   0       8      kSealedMagic
//   8       1      format version (2)
//   9       1      key derivation (1: Argon2id v1.3)
//   10      4      Argon2id passes, least significant byte first
//   14      4      Argon2id memory in KiB, least significant byte first
//   18      16     salt of the run that wrote the file
//   34      32     this file's random nonce
//   66      ...    chunks of up to kSealedChunk coded bytes, each followed by its 16-byte tag
//
// The run's key is Argon2id over the passwords, the effective second password first, each as
// its UTF-16LE bytes after its length in code units (4 bytes). The file's key is BLAKE2b of the
// file's nonce keyed by the run's key. Chunk i (from 0) is sealed with the 12-byte nonce of i
// (8 bytes, least significant first), three zero bytes and 1 for the last chunk else 0, and
// the 66 header bytes as associated data; so a chunk moved, dropped, added or cut, or a header
// field changed, fails its tag. Nothing outside the tags lets a guess be tested: every check
// goes through the key, so through Argon2id. One run derives its key once and seals every file
// with it; a decryption derives once for each salt and cost it meets.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "encryption/file_access.h"
#include "platform/system/secure_random.h"

namespace encryption {

inline constexpr std::array<std::uint8_t, 8> kSealedMagic = {0x89, 'V',  'L',  'T',
                                                             '\r', '\n', 0x1A, '\n'};
inline constexpr std::size_t kSealedHeaderSize = 66;
inline constexpr std::size_t kSealedChunk = 64 * 1024;
inline constexpr std::size_t kSealedChunkOverhead = 16;
inline constexpr std::size_t kSaltSize = 16;
inline constexpr std::size_t kKeySize = 32;

struct KdfCost {
  std::uint32_t passes = 3;
  std::uint32_t memoryKiB = 256 * 1024;
  auto operator<=>(const KdfCost&) const = default;
};
// What encryption pays once per run: 256 MiB, and about 0.55 s (bench/encryption/run.sh).
inline constexpr KdfCost kDefaultKdfCost{};

using SealKey = std::array<std::uint8_t, kKeySize>;
using Salt = std::array<std::uint8_t, kSaltSize>;

// The keys of one run. The passwords are kept until the run ends and then wiped.
class Keyring {
 public:
  // `second` is the effective second password (the first when the box was left empty).
  Keyring(std::u16string_view first, std::u16string_view second, KdfCost cost,
          sys::SecureRandom& random);
  ~Keyring();
  Keyring(const Keyring&) = delete;
  Keyring& operator=(const Keyring&) = delete;

  struct Sealing {
    const SealKey* key = nullptr;
    Salt salt{};
    KdfCost cost;
  };
  // The run's key for encrypting, derived on first use under a fresh salt; nothing when the
  // system gave no random bytes or the memory could not be had.
  std::optional<Sealing> sealing();
  // The key for a file written with this salt and cost; nothing when it cannot be derived, or
  // when the cost is more than this program writes (such a file is damaged or forged).
  const SealKey* keyFor(const Salt& salt, KdfCost cost);

  // How many times Argon2id ran.
  int derivations() const { return derivations_; }

 private:
  bool ready_ = false;                // the library could be set up
  std::vector<std::uint8_t> secret_;  // the KDF's password input
  KdfCost cost_;
  sys::SecureRandom& random_;
  std::optional<Salt> sealingSalt_;
  std::map<std::pair<Salt, KdfCost>, SealKey> keys_;
  int derivations_ = 0;
};

struct SealedHeader {
  Salt salt{};
  KdfCost cost;
  std::array<std::uint8_t, 32> nonce{};
};

std::array<std::uint8_t, kSealedHeaderSize> writeHeader(const SealedHeader& header);
// Nothing when the bytes are not a header this build reads.
std::optional<SealedHeader> readHeader(std::span<const std::uint8_t> bytes);

// Whether a file of this size that begins with these bytes is in the sealed format (or a
// truncated one: its start matches the magic).
bool looksSealed(std::span<const std::uint8_t> start, std::int64_t size);

// The coded bytes a sealed body of `bodySize` bytes holds; nothing when no body has that size.
std::optional<std::int64_t> openedSize(std::int64_t bodySize);

class ChunkCipher;

// Seals what is written to it into `out`, chunk by chunk, after the header it writes first.
class SealingFile : public File {
 public:
  // Call start() first: false when the header could not be written.
  SealingFile(File& out, const SealKey& key, const Salt& salt, KdfCost cost);
  ~SealingFile() override;
  bool start();
  // Seals the last chunk, tagged final.
  bool finish();

  std::int64_t size() override { return -1; }
  bool seek(std::int64_t) override { return false; }
  bool readExactly(std::span<std::uint8_t>) override { return false; }
  bool writeAll(std::span<const std::uint8_t> bytes) override;
  bool outOfSpace() const override { return out_.outOfSpace(); }

 private:
  bool push(bool last);

  File& out_;
  const SealKey& key_;
  Salt salt_;
  KdfCost cost_;
  std::array<std::uint8_t, kSealedHeaderSize> header_{};
  std::unique_ptr<ChunkCipher> cipher_;
  std::vector<std::uint8_t> chunk_;
  std::vector<std::uint8_t> sealed_;
  std::uint64_t index_ = 0;
};

// Reads the coded bytes of a sealed file back, opening each chunk before any of its bytes is
// given out. A chunk that does not open, a stream cut short or run on past its final chunk
// fails the read with forged() set.
class OpeningFile : public File {
 public:
  // `in` is positioned after the header; `header` is its bytes; `key` the run's.
  OpeningFile(File& in, std::int64_t bodySize, std::span<const std::uint8_t> header,
              const SealKey& key);
  ~OpeningFile() override;

  std::int64_t size() override { return coded_; }
  bool seek(std::int64_t) override { return false; }
  bool readExactly(std::span<std::uint8_t> buffer) override;
  bool writeAll(std::span<const std::uint8_t>) override { return false; }

  // Whether the failure was the content's, not the disk's.
  bool forged() const { return forged_; }
  // Opens what is left after the last byte read (an empty final chunk); true when every chunk
  // was opened, the last one was the final one and no byte was left unread.
  bool complete();

 private:
  bool pull();

  File& in_;
  std::int64_t left_;  // sealed bytes not yet read
  std::int64_t coded_ = 0;
  std::vector<std::uint8_t> header_;
  std::unique_ptr<ChunkCipher> cipher_;
  std::uint64_t index_ = 0;
  std::vector<std::uint8_t> sealed_;
  std::vector<std::uint8_t> opened_;
  std::size_t at_ = 0;  // next byte of opened_ to give out
  bool ready_ = false;
  bool forged_ = false;
  bool finalSeen_ = false;
};

}  // namespace encryption
