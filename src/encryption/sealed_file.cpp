#include "encryption/sealed_file.h"

#include <sodium.h>

#include <algorithm>
#include <cstring>

namespace encryption {
namespace {

using State = crypto_secretstream_xchacha20poly1305_state;
constexpr std::uint8_t kVersion = 1;
constexpr std::uint8_t kArgon2id = 1;
constexpr std::size_t kSealedChunkFull = kSealedChunk + kSealedChunkOverhead;
static_assert(kSealedChunkOverhead == crypto_secretstream_xchacha20poly1305_ABYTES);
static_assert(kKeySize == crypto_secretstream_xchacha20poly1305_KEYBYTES);
static_assert(crypto_secretstream_xchacha20poly1305_HEADERBYTES == 24);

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

State& stateOf(std::vector<std::uint8_t>& bytes) { return *reinterpret_cast<State*>(bytes.data()); }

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
  if (!ready_ || cost.passes < 1 || cost.passes > kHighestKdfCost.passes ||
      cost.memoryKiB > kHighestKdfCost.memoryKiB) {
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

SealingFile::SealingFile(File& out, const SealKey& key, const Salt& salt, KdfCost cost)
    : out_(out), key_(key), salt_(salt), cost_(cost), state_(sizeof(State)) {
  chunk_.reserve(kSealedChunk);
  sealed_.resize(kSealedChunkFull);
}

SealingFile::~SealingFile() {
  sodium_memzero(state_.data(), state_.size());
  chunk_.resize(chunk_.capacity());
  sodium_memzero(chunk_.data(), chunk_.size());
}

bool SealingFile::start() {
  SealedHeader header{salt_, cost_, {}};
  if (crypto_secretstream_xchacha20poly1305_init_push(&stateOf(state_), header.nonce.data(),
                                                      key_.data()) != 0) {
    return false;
  }
  header_ = writeHeader(header);
  return out_.writeAll(header_);
}

bool SealingFile::push(bool last) {
  unsigned long long length = 0;
  const std::uint8_t tag = last ? crypto_secretstream_xchacha20poly1305_TAG_FINAL
                                : crypto_secretstream_xchacha20poly1305_TAG_MESSAGE;
  // The first chunk is bound to the header, so no field of it can be changed unseen.
  const std::uint8_t* ad = first_ ? header_.data() : nullptr;
  const std::size_t adLength = first_ ? header_.size() : 0;
  first_ = false;
  crypto_secretstream_xchacha20poly1305_push(&stateOf(state_), sealed_.data(), &length,
                                             chunk_.data(), chunk_.size(), ad, adLength, tag);
  chunk_.clear();
  return out_.writeAll(std::span<const std::uint8_t>(sealed_.data(), length));
}

bool SealingFile::writeAll(std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    // A full chunk is sealed only when more follows: the last one must carry the final tag.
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
      state_(sizeof(State)),
      sealed_(kSealedChunkFull),
      opened_(kSealedChunk) {
  const auto coded = openedSize(bodySize);
  const auto parsed = readHeader(header);
  if (!coded || !parsed ||
      crypto_secretstream_xchacha20poly1305_init_pull(&stateOf(state_), parsed->nonce.data(),
                                                      key.data()) != 0) {
    forged_ = true;
    return;
  }
  coded_ = *coded;
  ready_ = true;
  opened_.clear();
}

OpeningFile::~OpeningFile() {
  sodium_memzero(state_.data(), state_.size());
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
  opened_.resize(kSealedChunk);
  unsigned long long got = 0;
  std::uint8_t tag = 0;
  const bool bound = !header_.empty();
  if (crypto_secretstream_xchacha20poly1305_pull(
          &stateOf(state_), opened_.data(), &got, &tag, sealed_.data(), length,
          bound ? header_.data() : nullptr, bound ? header_.size() : 0) != 0) {
    forged_ = true;
    return false;
  }
  header_.clear();  // only the first chunk is bound to it
  opened_.resize(got);
  at_ = 0;
  if (tag == crypto_secretstream_xchacha20poly1305_TAG_FINAL) {
    finalSeen_ = true;
    if (left_ != 0) {
      forged_ = true;  // bytes after the final chunk
      return false;
    }
  } else if (left_ == 0) {
    forged_ = true;  // cut off after a whole chunk
    return false;
  }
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
