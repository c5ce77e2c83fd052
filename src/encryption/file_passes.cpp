#include "encryption/file_passes.h"

#include <array>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "base/text.h"
#include "encryption/byte_run_coding.h"
#include "encryption/checksum.h"
#include "encryption/decimal_text.h"
#include "encryption/keyed_transforms.h"
#include "encryption/sealed_file.h"

namespace encryption {
namespace {

constexpr std::size_t kSumSize = 4;
constexpr std::size_t kMarkerSize = 4;

using Outcome = PassResult::Outcome;

// Thrown inside a routine to leave it with a message; caught before the routine returns.
struct Failure {
  Outcome outcome;
  std::u16string message;
};

Failure notFound(const std::u16string& path) {
  return {Outcome::notFound, u"Can Not Find :\r" + path};
}
Failure decryptError(const std::u16string& path) {
  return {Outcome::decryptError, u"Error Decrypting :\r" + path};
}
Failure readError(const std::u16string& path) {
  return {Outcome::readError, u"Error Reading From :\r" + path};
}
Failure writeError() { return {Outcome::writeError, u"Error Writing To Temporary File"}; }
Failure createError() { return {Outcome::createError, u"Error Creating Temporary File"}; }

void check(PassFailure failure, const std::u16string& readPath) {
  if (failure == PassFailure::read) throw readError(readPath);
  if (failure == PassFailure::write) throw writeError();
}

std::array<std::uint8_t, kSumSize + kMarkerSize> sumAndMarker(std::uint32_t sum) {
  return {static_cast<std::uint8_t>(sum),
          static_cast<std::uint8_t>(sum >> 8),
          static_cast<std::uint8_t>(sum >> 16),
          static_cast<std::uint8_t>(sum >> 24),
          kCheckMarkerByte,
          kCheckMarkerByte,
          kCheckMarkerByte,
          kCheckMarkerByte};
}

}  // namespace

// The temporary files one routine opened: deleted on every way out except the result's.
class TempFiles {
 public:
  explicit TempFiles(FileAccess& files) : files_(files) {}
  ~TempFiles() {
    for (auto& [path, file] : open_) {
      file.reset();
      if (path != kept_) files_.remove(path);
    }
  }
  TempFiles(const TempFiles&) = delete;
  TempFiles& operator=(const TempFiles&) = delete;

  File& create(const std::u16string& path) {
    auto file = files_.createTemporary(path);
    if (!file) throw createError();
    open_.emplace_back(path, std::move(file));
    return *open_.back().second;
  }
  void discard(const std::u16string& path) {
    for (auto& [openPath, file] : open_) {
      if (openPath == path && file) {
        file.reset();
        files_.remove(path);
      }
    }
  }
  // The result gets its name only now, complete; until then it vanishes with the process.
  // With `handOver` it is given to the caller still without a name.
  void keep(const std::u16string& path, const std::function<std::u16string(File&)>& beforeNaming,
            std::unique_ptr<File>* handOver) {
    for (auto& [openPath, file] : open_) {
      if (openPath != path || !file) continue;
      if (beforeNaming) {
        std::u16string message = beforeNaming(*file);
        if (!message.empty()) throw Failure{Outcome::other, std::move(message)};
      }
      if (handOver != nullptr) {
        *handOver = std::move(file);
      } else if (!file->linkAs(path)) {
        throw createError();
      }
    }
    kept_ = path;
  }

 private:
  FileAccess& files_;
  std::vector<std::pair<std::u16string, std::unique_ptr<File>>> open_;
  std::u16string kept_;
};

namespace {

std::unique_ptr<File> openSource(FileAccess& files, const std::u16string& path,
                                 const std::function<std::u16string(File&)>& onOpened) {
  auto file = files.openToRead(path);
  if (!file) throw readError(path);
  if (onOpened) {
    if (std::u16string refused = onOpened(*file); !refused.empty())
      throw Failure{Outcome::other, std::move(refused)};
  }
  return file;
}

void rewind(File& file, const std::u16string& path) {
  if (!file.seek(0)) throw readError(path);
}

template <typename Body>
PassResult runGuarded(std::unique_ptr<File>& unnamed, Body body) {
  PassResult result;
  try {
    result.resultPath = body();
  } catch (const Failure& failure) {
    result.outcome = failure.outcome;
    result.message = failure.message;
  } catch (const std::bad_alloc&) {
    result.outcome = Outcome::other;
    result.message = u"Out of memory";
  } catch (const std::exception& error) {
    result.outcome = Outcome::other;
    result.message = base::fromUtf8(error.what());
  }
  if (!result.done()) result.resultPath.clear();
  if (result.done()) result.unnamed = std::move(unnamed);
  unnamed.reset();
  return result;
}

}  // namespace

FilePasses::FilePasses(const RunKeys& keys, sys::SeededGenerator& generator,
                       sys::SecureRandom& random, FileAccess& files)
    : keys_(keys),
      generator_(generator),
      files_(files),
      keyring_(keys.firstPassword, keys.secondPassword, keys.kdfCost, random) {}

PassResult FilePasses::encryptsumber(const std::u16string& file, const std::u16string& temp1,
                                     const std::u16string& temp2, const std::u16string& temp3) {
  (void)temp1;
  (void)temp3;
  return runGuarded(unnamed_, [&]() -> std::u16string {
    if (!files_.exists(file)) throw notFound(file);
    TempFiles temps(files_);
    auto source = openSource(files_, file, onSourceOpened);
    const std::int64_t size = source->size();
    if (size < 0) throw readError(file);
    const std::optional<Keyring::Sealing> sealing = keyring_.sealing();
    if (!sealing) throw Failure{Outcome::other, u"Can Not Make The Key"};

    // One pass: the content coded, sealed chunk by chunk, after the header.
    File& result = temps.create(temp2);
    SealingFile sealed(result, *sealing->key, sealing->salt, sealing->cost);
    if (!sealed.start()) throw writeError();
    check(codeFile(*source, sealed, size, nullptr), file);
    if (!sealed.finish()) throw writeError();
    temps.keep(temp2, beforeNaming, leaveUnnamed ? &unnamed_ : nullptr);
    return temp2;
  });
}

PassResult FilePasses::decryptsumber(const std::u16string& filesumber,
                                     const std::u16string& filehasil,
                                     const std::u16string& fileakhir,
                                     const std::u16string& filehasilzip) {
  return runGuarded(unnamed_, [&]() -> std::u16string {
    if (!files_.exists(filesumber)) throw notFound(filesumber);
    TempFiles temps(files_);
    auto source = openSource(files_, filesumber, onSourceOpened);
    const std::int64_t size = source->size();
    if (size < 0) throw readError(filesumber);
    std::array<std::uint8_t, kSealedHeaderSize> header{};
    const auto start = std::span<std::uint8_t>(header).first(
        static_cast<std::size_t>(std::min<std::int64_t>(size, kSealedHeaderSize)));
    if (!source->readExactly(start)) throw readError(filesumber);
    if (!looksSealed(start, size)) {
      // Written by an older build.
      decryptOld(filesumber, *source, temps, filehasil, fileakhir, filehasilzip);
      return filehasilzip;
    }

    // One pass: every chunk opened (and so checked) before its bytes are decoded; the result
    // is named only when the last chunk proved the whole.
    const std::optional<SealedHeader> parsed = readHeader(start);
    if (!parsed) throw decryptError(filesumber);
    const SealKey* key = keyring_.keyFor(parsed->salt, parsed->cost);
    if (key == nullptr) throw decryptError(filesumber);
    OpeningFile opened(*source, size - static_cast<std::int64_t>(kSealedHeaderSize), header, *key);
    if (opened.forged()) throw decryptError(filesumber);
    File& plain = temps.create(filehasilzip);
    const PassFailure failure = decodeFile(opened, plain, opened.size(), nullptr);
    if (opened.forged() || (failure == PassFailure::none && !opened.complete())) {
      throw decryptError(filesumber);
    }
    check(failure, filesumber);
    temps.keep(filehasilzip, beforeNaming, leaveUnnamed ? &unnamed_ : nullptr);
    return filehasilzip;
  });
}

void FilePasses::decryptOld(const std::u16string& filesumber, File& source, TempFiles& temps,
                            const std::u16string& filehasil, const std::u16string& fileakhir,
                            const std::u16string& filehasilzip) {
  // Pass 1: read the trailer, transpose the body back.
  const std::int64_t size = source.size();
  if (size < static_cast<std::int64_t>(kTrailerSize)) throw readError(filesumber);
  CipherTrailer trailer{};
  if (!source.seek(size - static_cast<std::int64_t>(kTrailerSize)) ||
      !source.readExactly(trailer)) {
    throw readError(filesumber);
  }
  const FileKeys fileKeys = readtrailer(trailer, keys_, generator_);
  const std::int64_t bodySize = size - static_cast<std::int64_t>(kTrailerSize);
  File& untransposed = temps.create(filehasil);
  rewind(source, filesumber);
  check(transposeFile(source, untransposed, bodySize, readDouble(fileKeys.seed),
                      Direction::unscramble, generator_),
        filesumber);

  // Pass 2: XOR back and test the marker.
  rewind(untransposed, filehasil);
  File& coded = temps.create(fileakhir);
  std::array<std::uint8_t, 8> tail{};
  {
    const KeyTable table =
        buildkeytable(keys_.firstPassword + fileKeys.seed, fileKeys.seed, generator_);
    check(xorFile(untransposed, coded, bodySize, table, generator_, tail), filehasil);
  }
  const auto expected = sumAndMarker(0);
  if (bodySize < static_cast<std::int64_t>(tail.size()) ||
      !std::equal(tail.begin() + kSumSize, tail.end(), expected.begin() + kSumSize)) {
    throw decryptError(filesumber);
  }
  const std::uint32_t storedSum = tail[0] | (std::uint32_t{tail[1]} << 8) |
                                  (std::uint32_t{tail[2]} << 16) | (std::uint32_t{tail[3]} << 24);

  // Pass 3: decode, and hand the result on only when its checksum holds.
  temps.discard(filehasil);
  rewind(coded, fileakhir);
  File& plain = temps.create(filehasilzip);
  Crc32c sum;
  check(decodeFile(coded, plain, bodySize - static_cast<std::int64_t>(tail.size()), &sum),
        fileakhir);
  if (sum.value() != storedSum) throw decryptError(filesumber);
  temps.keep(filehasilzip, beforeNaming, leaveUnnamed ? &unnamed_ : nullptr);
}

}  // namespace encryption
