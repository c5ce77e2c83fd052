#include "encryption/sealed_file.h"

#include <openssl/evp.h>
#include <sodium.h>

#include <algorithm>
#include <cstring>

namespace encryption {
namespace {

constexpr std::uint8_t kVersion = 2;
constexpr std::uint8_t kArgon2id = 1;
constexpr std::size_t kSealedChunkFull = kSealedChunk + kSealedChunkOverhead;

void putWord(std::uint8_t* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t getWord(const std::uint8_t* at) {
  return at[0] | (std::uint32_t{at[1]} << 8) | (std::uint32_t{at[2]} << 16) |
         (std::uint32_t{at[3]} << 24);
}

void appendText(std::vector<std::uint8_t>& out, std::u16string_view text) {
  std::uint8_t length[4];
  putWord(length, static_cast<std::uint32_t>(text.size()));
  out.insert(out.end(), length, length + 4);
  for (char16_t c : text) {
    out.push_back(static_cast<std::uint8_t>(c));
    out.push_back(static_cast<std::uint8_t>(c >> 8));
  }
}

}  // namespace

Keyring::Keyring(std::u16string_view first, std::u16string_view second, KdfCost cost,
                 sys::SecureRandom& random)
    : cost_(cost), random_(random) {
  // Idempotent; it picks the fastest code for this processor.
  ready_ = sodium_init() >= 0;
  secret_.reserve(8 + 2 * (first.size() + second.size()));
  appendText(secret_, second);
  appendText(secret_, first);
}

Keyring::~Keyring() {
  sodium_memzero(secret_.data(), secret_.size());
  for (auto& [id, key] : keys_) sodium_memzero(key.data(), key.size());
}

std::optional<Keyring::Sealing> Keyring::sealing() {
  if (!sealingSalt_) {
    Salt salt{};
    if (!random_.fill(salt)) return std::nullopt;
    sealingSalt_ = salt;
  }
  const SealKey* key = keyFor(*sealingSalt_, cost_);
  if (key == nullptr) return std::nullopt;
  return Sealing{key, *sealingSalt_, cost_};
}

const SealKey* Keyring::keyFor(const Salt& salt, KdfCost cost) {
  auto known = keys_.find({salt, cost});
  if (known != keys_.end()) return &known->second;
  // Refused before it is paid for: a forged header must not cost time and memory per salt.
  const KdfCost most{std::max(cost_.passes, kDefaultKdfCost.passes),
                     std::max(cost_.memoryKiB, kDefaultKdfCost.memoryKiB)};
  if (!ready_ || cost.passes < 1 || cost.passes > most.passes || cost.memoryKiB > most.memoryKiB) {
    return nullptr;
  }
  SealKey key{};
  ++derivations_;
  if (crypto_pwhash(key.data(), key.size(), reinterpret_cast<const char*>(secret_.data()),
                    secret_.size(), salt.data(), cost.passes,
                    static_cast<std::size_t>(cost.memoryKiB) * 1024,
                    crypto_pwhash_ALG_ARGON2ID13) != 0) {
    return nullptr;
  }
  auto [slot, added] = keys_.emplace(std::pair{salt, cost}, key);
  sodium_memzero(key.data(), key.size());
  return &slot->second;
}

std::array<std::uint8_t, kSealedHeaderSize> writeHeader(const SealedHeader& header) {
  std::array<std::uint8_t, kSealedHeaderSize> bytes{};
  std::copy(kSealedMagic.begin(), kSealedMagic.end(), bytes.begin());
  bytes[8] = kVersion;
  bytes[9] = kArgon2id;
  putWord(&bytes[10], header.cost.passes);
  putWord(&bytes[14], header.cost.memoryKiB);
  std::copy(header.salt.begin(), header.salt.end(), bytes.begin() + 18);
  std::copy(header.nonce.begin(), header.nonce.end(), bytes.begin() + 34);
  return bytes;
}

std::optional<SealedHeader> readHeader(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kSealedHeaderSize ||
      !std::equal(kSealedMagic.begin(), kSealedMagic.end(), bytes.begin()) ||
      bytes[8] != kVersion || bytes[9] != kArgon2id) {
    return std::nullopt;
  }
  SealedHeader header;
  header.cost = {getWord(&bytes[10]), getWord(&bytes[14])};
  std::copy_n(bytes.begin() + 18, kSaltSize, header.salt.begin());
  std::copy_n(bytes.begin() + 34, header.nonce.size(), header.nonce.begin());
  return header;
}

bool looksSealed(std::span<const std::uint8_t> start, std::int64_t size) {
  const std::size_t compared = std::min<std::size_t>(
      kSealedMagic.size(), static_cast<std::size_t>(std::max<std::int64_t>(size, 0)));
  return start.size() >= compared &&
         std::equal(kSealedMagic.begin(), kSealedMagic.begin() + compared, start.begin());
}

std::optional<std::int64_t> openedSize(std::int64_t bodySize) {
  if (bodySize < static_cast<std::int64_t>(kSealedChunkOverhead)) return std::nullopt;
  const std::int64_t full = static_cast<std::int64_t>(kSealedChunkFull);
  // Every chunk but the last is full; the last holds 0 to kSealedChunk bytes. A body that is
  // a whole number of full chunks ends in a full final chunk.
  std::int64_t chunks = (bodySize + full - 1) / full;
  const std::int64_t last = bodySize - (chunks - 1) * full;
  if (last < static_cast<std::int64_t>(kSealedChunkOverhead)) return std::nullopt;
  return bodySize - chunks * static_cast<std::int64_t>(kSealedChunkOverhead);
}

// AES-256-GCM of one file: its key is set once, each chunk gets its own nonce.
class ChunkCipher {
 public:
  // The file's key from the run's key and the file's nonce.
  ChunkCipher(const SealKey& runKey, std::span<const std::uint8_t> fileNonce, bool sealing)
      : context_(EVP_CIPHER_CTX_new()) {
    std::array<std::uint8_t, kKeySize> key{};
    crypto_generichash(key.data(), key.size(), fileNonce.data(), fileNonce.size(), runKey.data(),
                       runKey.size());
    ready_ =
        context_ != nullptr &&
        (sealing
             ? EVP_EncryptInit_ex(context_, EVP_aes_256_gcm(), nullptr, key.data(), nullptr)
             : EVP_DecryptInit_ex(context_, EVP_aes_256_gcm(), nullptr, key.data(), nullptr)) == 1;
    sodium_memzero(key.data(), key.size());
  }
  ~ChunkCipher() { EVP_CIPHER_CTX_free(context_); }
  ChunkCipher(const ChunkCipher&) = delete;
  ChunkCipher& operator=(const ChunkCipher&) = delete;

  // Seals `in` into `out` (in.size() + 16 bytes); false on a failure of the library.
  bool seal(std::uint64_t index, bool last, std::span<const std::uint8_t> header,
            std::span<const std::uint8_t> in, std::uint8_t* out) {
    int length = 0;
    const auto nonce = nonceOf(index, last);
    if (!ready_ || EVP_EncryptInit_ex(context_, nullptr, nullptr, nullptr, nonce.data()) != 1 ||
        EVP_EncryptUpdate(context_, nullptr, &length, header.data(),
                          static_cast<int>(header.size())) != 1 ||
        EVP_EncryptUpdate(context_, out, &length, in.data(), static_cast<int>(in.size())) != 1 ||
        EVP_EncryptFinal_ex(context_, out + length, &length) != 1) {
      return false;
    }
    return EVP_CIPHER_CTX_ctrl(context_, EVP_CTRL_GCM_GET_TAG, kSealedChunkOverhead,
                               out + in.size()) == 1;
  }

  // Opens `in` (bytes and their tag) into `out`; false when the tag does not hold.
  bool open(std::uint64_t index, bool last, std::span<const std::uint8_t> header,
            std::span<std::uint8_t> in, std::uint8_t* out) {
    if (in.size() < kSealedChunkOverhead) return false;
    const std::size_t size = in.size() - kSealedChunkOverhead;
    int length = 0;
    const auto nonce = nonceOf(index, last);
    return ready_ && EVP_DecryptInit_ex(context_, nullptr, nullptr, nullptr, nonce.data()) == 1 &&
           EVP_DecryptUpdate(context_, nullptr, &length, header.data(),
                             static_cast<int>(header.size())) == 1 &&
           EVP_DecryptUpdate(context_, out, &length, in.data(), static_cast<int>(size)) == 1 &&
           EVP_CIPHER_CTX_ctrl(context_, EVP_CTRL_GCM_SET_TAG, kSealedChunkOverhead,
                               in.data() + size) == 1 &&
           EVP_DecryptFinal_ex(context_, out + length, &length) == 1;
  }

 private:
  static std::array<std::uint8_t, 12> nonceOf(std::uint64_t index, bool last) {
    std::array<std::uint8_t, 12> nonce{};
    for (int i = 0; i < 8; ++i) nonce[i] = static_cast<std::uint8_t>(index >> (8 * i));
    nonce[11] = last ? 1 : 0;
    return nonce;
  }

  EVP_CIPHER_CTX* context_;
  bool ready_ = false;
};

SealingFile::SealingFile(File& out, const SealKey& key, const Salt& salt, KdfCost cost)
    : out_(out), key_(key), salt_(salt), cost_(cost) {
  chunk_.reserve(kSealedChunk);
  sealed_.resize(kSealedChunkFull);
}

SealingFile::~SealingFile() {
  chunk_.resize(chunk_.capacity());
  sodium_memzero(chunk_.data(), chunk_.size());
}

bool SealingFile::start() {
  SealedHeader header{salt_, cost_, {}};
  randombytes_buf(header.nonce.data(), header.nonce.size());
  header_ = writeHeader(header);
  cipher_ = std::make_unique<ChunkCipher>(key_, header.nonce, true);
  return out_.writeAll(header_);
}

bool SealingFile::push(bool last) {
  if (!cipher_ || !cipher_->seal(index_++, last, header_, chunk_, sealed_.data())) return false;
  const std::size_t length = chunk_.size() + kSealedChunkOverhead;
  chunk_.clear();
  return out_.writeAll(std::span<const std::uint8_t>(sealed_.data(), length));
}

bool SealingFile::writeAll(std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    // A full chunk is sealed only when more follows: the last one must be sealed as the last.
    if (chunk_.size() == kSealedChunk && !push(false)) return false;
    const std::size_t take = std::min(bytes.size(), kSealedChunk - chunk_.size());
    chunk_.insert(chunk_.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(take));
    bytes = bytes.subspan(take);
  }
  return true;
}

bool SealingFile::finish() { return push(true); }

OpeningFile::OpeningFile(File& in, std::int64_t bodySize, std::span<const std::uint8_t> header,
                         const SealKey& key)
    : in_(in),
      left_(bodySize),
      header_(header.begin(), header.end()),
      sealed_(kSealedChunkFull),
      opened_(kSealedChunk) {
  const auto coded = openedSize(bodySize);
  const auto parsed = readHeader(header);
  if (!coded || !parsed) {
    forged_ = true;
    return;
  }
  cipher_ = std::make_unique<ChunkCipher>(key, parsed->nonce, false);
  coded_ = *coded;
  ready_ = true;
  opened_.clear();
}

OpeningFile::~OpeningFile() {
  opened_.resize(opened_.capacity());
  sodium_memzero(opened_.data(), opened_.size());
}

bool OpeningFile::pull() {
  if (finalSeen_ || left_ <= 0) {
    forged_ = true;  // more was asked for than the stream holds
    return false;
  }
  const std::size_t length =
      static_cast<std::size_t>(std::min<std::int64_t>(left_, kSealedChunkFull));
  if (!in_.readExactly(std::span<std::uint8_t>(sealed_.data(), length))) return false;
  left_ -= static_cast<std::int64_t>(length);
  // The chunk that ends the body must have been sealed as the last: a cut or a longer file
  // fails here.
  const bool last = left_ == 0;
  opened_.resize(length - std::min(length, kSealedChunkOverhead));
  if (!cipher_->open(index_++, last, header_, std::span<std::uint8_t>(sealed_.data(), length),
                     opened_.data())) {
    opened_.clear();
    forged_ = true;
    return false;
  }
  at_ = 0;
  finalSeen_ = last;
  return true;
}

bool OpeningFile::complete() {
  if (!ready_ || forged_) return false;
  while (!finalSeen_) {
    if (!pull()) return false;
  }
  return at_ == opened_.size() && left_ == 0;
}

bool OpeningFile::readExactly(std::span<std::uint8_t> buffer) {
  if (!ready_) return false;
  while (!buffer.empty()) {
    if (at_ == opened_.size() && !pull()) return false;
    const std::size_t take = std::min(buffer.size(), opened_.size() - at_);
    std::memcpy(buffer.data(), opened_.data() + at_, take);
    at_ += take;
    buffer = buffer.subspan(take);
  }
  return true;
}

}  // namespace encryption
