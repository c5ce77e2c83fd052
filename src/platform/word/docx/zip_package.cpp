/*
 * Reads a zip-packaged document into an in-memory list of parts and writes the list back out as a
 * zip. read checks every directory entry's declared sizes first, then loads the parts, inflating
 * stored or deflated data itself with libdeflate and using libzip for other methods. A large
 * deflated part named by the caller may instead stay compressed and pending, for inflatePending to
 * inflate in steps into a buffer the caller supplies. Parts read from the file keep their
 * compressed bytes, so write can copy them unchanged unless put, putPacked or remove replaces
 * them. PackedPart deflates a large part in 256 KiB pieces in parallel and joins the pieces into
 * one deflate stream with a combined CRC.
 */
#include "platform/word/docx/zip_package.h"

#include <isa-l/igzip_lib.h>
#include <libdeflate.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <tuple>
#include <unordered_set>

#include "base/text.h"
#include "platform/word/docx/on_cores.h"

namespace word::docx {

namespace {

// Only ASCII letters are folded, so names that differ only in non-ASCII case are treated as
// different.
bool sameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return (x >= 'A' && x <= 'Z' ? x + 32 : x) == (y >= 'A' && y <= 'Z' ? y + 32 : y);
         });
}

struct ArchiveCloser {
  void operator()(zip_t* z) const { zip_discard(z); }
};

// Already compressed kinds gain nothing from deflating again.
bool storedAsIs(std::string_view name) {
  for (std::string_view ext : {".png", ".jpg", ".jpeg", ".gif", ".zip"}) {
    // The suffix is compared without case, so "image1.PNG" matches ".png".
    if (name.size() >= ext.size() && sameName(name.substr(name.size() - ext.size()), ext)) {
      return true;
    }
  }
  return false;
}

// The earliest time a zip entry can hold, for parts that have no time of their own.
std::time_t earliestZipTime() {
  // Year 80 counts from 1900, giving midnight on 1 January 1980 in local time. tm_isdst = -1 lets
  // mktime work out daylight saving for itself.
  std::tm t{};
  t.tm_year = 80;
  t.tm_mday = 1;
  t.tm_isdst = -1;
  return std::mktime(&t);
}

std::string lowered(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return s;
}

constexpr std::size_t kChunk = 64 * 1024;
constexpr std::uint16_t kUnknownMethod = 0xFFFF;
// Deflate cannot expand data more than about a thousand times.
constexpr zip_uint64_t kMaxDeflateRatio = 1100;

// A deflated part is left for its reader to inflate in steps only above this size.
constexpr zip_uint64_t kPendingAbove = 1u << 20;

// The CRC-32 of the bytes; a large part's in pieces on several threads, combined.
std::uint32_t crcOf(std::string_view bytes) {
  constexpr std::size_t kPiece = 1u << 20;
  // Below 4 MiB a single pass is used. Above that, pieces of 1 MiB are checksummed separately; for
  // example, 5.5 MiB gives six pieces, the last of them half a MiB.
  if (bytes.size() < 4 * kPiece) {
    return static_cast<std::uint32_t>(libdeflate_crc32(0, bytes.data(), bytes.size()));
  }
  std::vector<std::uint32_t> crcs((bytes.size() + kPiece - 1) / kPiece);
  onCores(crcs.size(), [&] {
    return [&](std::size_t i) {
      std::string_view piece = bytes.substr(i * kPiece, kPiece);
      crcs[i] = static_cast<std::uint32_t>(libdeflate_crc32(0, piece.data(), piece.size()));
    };
  });
  // crc32_combine needs the length of the second piece; substr gives the shorter length for the
  // last one.
  uLong crc = crcs[0];
  for (std::size_t i = 1; i < crcs.size(); ++i) {
    crc =
        crc32_combine(crc, crcs[i], static_cast<z_off_t>(bytes.substr(i * kPiece, kPiece).size()));
  }
  return static_cast<std::uint32_t>(crc);
}

}  // namespace

Result<ZipPackage> ZipPackage::read(std::string_view archive, std::string_view leaveDeflated) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(archive.data(), archive.size(), 0, &error);
  if (!source) return Status::failure(Problem::notAPackage, "the file cannot be read as a zip");
  std::unique_ptr<zip_t, ArchiveCloser> zip(zip_open_from_source(source, ZIP_RDONLY, &error));
  if (!zip) {
    zip_source_free(source);
    zip_error_fini(&error);
    return Status::failure(Problem::notAPackage, "the file is not a zip archive");
  }
  // Folder entries are skipped, and parts are numbered by their position in the directory so that
  // later opens can go by index.
  zip_int64_t count = zip_get_num_entries(zip.get(), 0);
  // Every entry's declared size is checked before anything is inflated, so that a few bytes
  // claiming gigabytes cost nothing.
  struct Entry {
    zip_uint64_t index;
    std::string name;
    zip_uint64_t size, compressed;
    std::time_t time;
    std::uint16_t method;
    bool hasCrc;
    std::uint32_t crc;
  };
  std::vector<Entry> entries;
  std::unordered_set<std::string> names;
  std::uint64_t total = 0;
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    // An entry without a name or a known size cannot be bounded, so it fails the whole read.
    if (zip_stat_index(zip.get(), static_cast<zip_uint64_t>(i), 0, &st) != 0 || !st.name ||
        !(st.valid & ZIP_STAT_SIZE)) {
      return Status::failure(Problem::notAPackage,
                             "entry " + std::to_string(i + 1) + " of the zip directory is damaged");
    }
    std::string name = st.name;
    if (!name.empty() && name.back() == '/') continue;  // a folder entry
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
      return Status::failure(Problem::encrypted, name + ": the zip entry is encrypted");
    }
    // Part names compare without case: a second entry of one name is a damaged package.
    if (!names.insert(lowered(name)).second) {
      return Status::failure(Problem::notAPackage, name + ": the zip holds this part twice");
    }
    if (st.size > kMaxPartBytes) {
      return Status::failure(Problem::notAPackage,
                             name + ": the part claims " + std::to_string(st.size) +
                                 " bytes, more than the " + std::to_string(kMaxPartBytes) +
                                 " a part may hold");
    }
    // A part's stored bytes lie inside the archive: a larger claim would have its buffer
    // allocated and zeroed before the short read refuses it.
    if ((st.valid & ZIP_STAT_COMP_SIZE) && st.comp_size > archive.size()) {
      return Status::failure(Problem::notAPackage,
                             name + ": the zip entry claims " + std::to_string(st.comp_size) +
                                 " stored bytes, more than the " + std::to_string(archive.size()) +
                                 " of the whole file");
    }
    // The running total makes read fail at the first entry that pushes the sum past
    // kMaxPackageBytes.
    total += st.size;
    if (total > kMaxPackageBytes) {
      return Status::failure(Problem::notAPackage,
                             name + ": the parts up to this one claim more than the " +
                                 std::to_string(kMaxPackageBytes) + " bytes a package may hold");
    }
    // Without a known compressed size or method, the method becomes kUnknownMethod, which sends
    // the part through libzip below.
    entries.push_back(Entry{static_cast<zip_uint64_t>(i), std::move(name), st.size,
                            (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : st.size,
                            (st.valid & ZIP_STAT_MTIME) ? st.mtime : 0,
                            (st.valid & ZIP_STAT_COMP_METHOD) && (st.valid & ZIP_STAT_COMP_SIZE)
                                ? st.comp_method
                                : kUnknownMethod,
                            (st.valid & ZIP_STAT_CRC) != 0, st.crc});
  }
  ZipPackage package;
  package.parts_.reserve(entries.size());
  std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> inflater(
      libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
  if (!inflater) throw std::bad_alloc();
  for (Entry& e : entries) {
    auto damaged = [&](const std::string& what) {
      return Status::failure(Problem::notAPackage, e.name + ": " + what);
    };
    // Stored entries, and deflated entries with a nonzero compressed size, are read raw
    // (ZIP_FL_COMPRESSED) and decoded here. Anything else goes through libzip's own decoding.
    bool direct = e.method == ZIP_CM_STORE || (e.method == ZIP_CM_DEFLATE && e.compressed > 0);
    std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> file(
        zip_fopen_index(zip.get(), e.index, direct ? ZIP_FL_COMPRESSED : 0), zip_fclose);
    if (!file) return damaged("the zip entry cannot be opened");
    Part part{e.name, {}, e.time, false, 0, 0, {}, false, 0};
    if (direct) {
      // The stored data whole, then inflated at once into the declared size: what inflates to
      // more is damaged.
      std::string stored(static_cast<std::size_t>(e.compressed), '\0');
      if (zip_fread(file.get(), stored.data(), stored.size()) !=
          static_cast<zip_int64_t>(stored.size())) {
        return damaged("the zip entry's data is damaged");
      }
      // Only a deflated part with a known CRC, larger than 1 MiB and named in leaveDeflated, is
      // kept compressed. Its bytes stay empty, its size and CRC come from the directory, and they
      // are checked only when inflatePending runs.
      if (e.method == ZIP_CM_DEFLATE && e.hasCrc && e.size > kPendingAbove &&
          !leaveDeflated.empty() && sameName(e.name, leaveDeflated)) {
        part.asRead = part.taken = part.pending = true;
        part.method = ZIP_CM_DEFLATE;
        part.size = static_cast<std::size_t>(e.size);
        part.crc = e.crc;
        part.stored = std::move(stored);
        package.parts_.push_back(std::move(part));
        continue;
      }
      if (e.method == ZIP_CM_STORE) {
        if (stored.size() != e.size) {
          return damaged("the zip entry holds " + std::to_string(stored.size()) +
                         " bytes, not its declared " + std::to_string(e.size));
        }
        part.bytes = std::move(stored);
        // stored is emptied, so the part keeps no second copy of a stored entry; write copies it
        // from bytes.
        stored.clear();
      } else {
        // Deflate cannot expand data more than about a thousand times.
        std::size_t room = static_cast<std::size_t>(
            std::min<zip_uint64_t>(e.size, e.compressed * kMaxDeflateRatio + kChunk));
        part.bytes.resize(room);
        std::size_t got = 0;
        libdeflate_result r = libdeflate_deflate_decompress(
            inflater.get(), stored.data(), stored.size(), part.bytes.data(), room, &got);
        if (r == LIBDEFLATE_INSUFFICIENT_SPACE) {
          return damaged("the zip entry holds more than its declared " + std::to_string(e.size) +
                         " bytes");
        }
        if (r != LIBDEFLATE_SUCCESS) return damaged("the zip entry's data is damaged");
        if (got != e.size) {
          return damaged("the zip entry ends after " + std::to_string(got) + " of its declared " +
                         std::to_string(e.size) + " bytes");
        }
      }
      // Checks both stored and inflated data. The computed CRC is kept even when the directory
      // gave none.
      std::uint32_t crc = crcOf(part.bytes);
      if (e.hasCrc && crc != e.crc) return damaged("the zip entry's data is damaged");
      part.asRead = true;
      part.method = static_cast<std::uint16_t>(e.method);
      part.crc = crc;
      // For deflated parts the compressed bytes are kept next to the inflated ones, so write can
      // reuse them without compressing again.
      part.stored = std::move(stored);
      package.parts_.push_back(std::move(part));
      continue;
    }
    // Other methods through libzip, in chunks, never past the declared size.
    std::string& bytes = part.bytes;
    bytes.reserve(static_cast<std::size_t>(
        std::min<zip_uint64_t>(e.size, e.compressed * kMaxDeflateRatio + kChunk)));
    char chunk[kChunk];
    for (;;) {
      zip_int64_t got = zip_fread(file.get(), chunk, sizeof chunk);
      if (got < 0) return damaged("the zip entry's data is damaged");
      if (got == 0) break;
      // Checked before appending, so bytes never grows past the declared size.
      if (bytes.size() + static_cast<std::size_t>(got) > e.size) {
        return damaged("the zip entry holds more than its declared " + std::to_string(e.size) +
                       " bytes");
      }
      bytes.append(chunk, static_cast<std::size_t>(got));
    }
    if (bytes.size() != e.size) {
      return damaged("the zip entry ends after " + std::to_string(bytes.size()) +
                     " of its declared " + std::to_string(e.size) + " bytes");
    }
    package.parts_.push_back(std::move(part));
  }
  return package;
}

namespace {

void put16(std::string& out, std::uint32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}

void put32(std::string& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

void put64(std::string& out, std::uint64_t v) {
  put32(out, static_cast<std::uint32_t>(v));
  put32(out, static_cast<std::uint32_t>(v >> 32));
}

// What a 32-bit field of an entry holds when the value is in its zip64 extra field.
constexpr std::uint64_t kZip32 = 0xFFFFFFFFu;

// The version an entry needs: zip64 fields, deflate, or nothing.
std::uint32_t needed(std::uint16_t method, bool zip64) {
  // 45 for zip64 fields, 20 for deflate, 10 for stored data.
  return zip64 ? 45 : method == ZIP_CM_STORE ? 10 : 20;
}

// The time as a zip entry holds it: local time, to two seconds, from 1980 on.
std::pair<std::uint16_t, std::uint16_t> dosTime(std::time_t time) {
  std::tm t{};
  // A time that cannot be converted, or one before 1980, becomes date 1980-01-01 (month 1, day 1
  // packed as (1 << 5) | 1) with clock 0.
  if (!localtime_r(&time, &t) || t.tm_year < 80) return {0, (1 << 5) | 1};
  // The year field has seven bits counting from 1980, so 2107 (207) is the latest year it can
  // hold.
  if (t.tm_year > 207) t.tm_year = 207;
  // Seconds are halved; for example, 14:30:51 packs as (14 << 11) | (30 << 5) | 25.
  auto clock = static_cast<std::uint16_t>((t.tm_hour << 11) | (t.tm_min << 5) | (t.tm_sec / 2));
  auto date =
      static_cast<std::uint16_t>(((t.tm_year - 80) << 9) | ((t.tm_mon + 1) << 5) | t.tm_mday);
  return {clock, date};
}

// A large part is deflated in pieces on several threads.
constexpr std::size_t kPieceBytes = 256 * 1024;

// The part whole, deflated; false when memory runs out.
bool deflateInPieces(std::string_view bytes, std::string& packed, std::uint32_t& crc) {
  try {
    std::size_t size = 0;
    // The combined size is not needed here; only the packed stream and the CRC are used.
    return PackedPart::of(bytes).join(packed, crc, size);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace

Result<std::string> ZipPackage::write() const {
  // Level 1: a part of megabytes is compressed on every save of an edit.
  std::unique_ptr<libdeflate_compressor, void (*)(libdeflate_compressor*)> deflater(
      libdeflate_alloc_compressor(1), libdeflate_free_compressor);
  if (!deflater) return Status::failure(Problem::ioFailed, "no memory for the archive");
  const std::time_t earliest = earliestZipTime();
  struct Written {
    std::uint64_t offset, compressed, size;
    std::uint32_t crc;
    std::uint16_t method, time, date, flags;
  };
  std::vector<Written> written;
  written.reserve(parts_.size());
  std::size_t estimate = 22;
  for (const Part& p : parts_) {
    estimate +=
        76 + 2 * p.name.size() + (p.asRead ? p.stored.size() + p.bytes.size() : p.bytes.size() / 4);
  }
  std::string out;
  out.reserve(estimate);
  std::string packed;
  for (const Part& part : parts_) {
    // A part whose bytes were taken has empty bytes, so its inflated length comes from part.size.
    std::size_t size = part.taken ? part.size : part.bytes.size();
    Written w{};
    w.offset = out.size();
    w.size = size;
    std::string_view data;
    if (part.asRead) {
      // A part kept as read goes out exactly as it was read: raw bytes for stored entries, the
      // original compressed stream otherwise.
      data = part.method == ZIP_CM_STORE ? std::string_view(part.bytes) : part.stored;
      w.method = part.method;
      w.crc = part.crc;
    } else if (part.bytes.size() > 2 * kPieceBytes && !storedAsIs(part.name)) {
      if (!deflateInPieces(part.bytes, packed, w.crc)) {
        return Status::failure(Problem::ioFailed, "no memory for the archive");
      }
      w.method = ZIP_CM_DEFLATE;
      data = packed;
      if (packed.size() >= part.bytes.size()) {
        w.method = ZIP_CM_STORE;
        data = part.bytes;
      }
    } else {
      w.crc = static_cast<std::uint32_t>(libdeflate_crc32(0, part.bytes.data(), part.bytes.size()));
      w.method = ZIP_CM_STORE;
      data = part.bytes;
      if (!storedAsIs(part.name) && !part.bytes.empty()) {
        // XML packs to well under half: room for that first, and for the worst only when needed.
        packed.resize(part.bytes.size() / 2 + 1024);
        std::size_t n = libdeflate_deflate_compress(
            deflater.get(), part.bytes.data(), part.bytes.size(), packed.data(), packed.size());
        // libdeflate returns 0 when the output does not fit, so the second try uses the worst-case
        // bound.
        if (n == 0) {
          packed.resize(libdeflate_deflate_compress_bound(deflater.get(), part.bytes.size()));
          n = libdeflate_deflate_compress(deflater.get(), part.bytes.data(), part.bytes.size(),
                                          packed.data(), packed.size());
        }
        // Deflated output is used only when it is strictly smaller than the original.
        if (n > 0 && n < part.bytes.size()) {
          data = std::string_view(packed.data(), n);
          w.method = ZIP_CM_DEFLATE;
        }
      }
    }
    w.compressed = data.size();
    // The clock would make two writes of one package differ.
    std::tie(w.time, w.date) = dosTime(part.time > 0 ? part.time : earliest);
    bool ascii = std::all_of(part.name.begin(), part.name.end(),
                             [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    // Bit 11 marks the name as UTF-8 and is set only for names with a byte of 0x80 or above.
    w.flags = ascii ? 0 : 0x0800;  // the name is UTF-8
    // Either size reaching 0xFFFFFFFF switches the local header to zip64.
    const bool large = w.size >= kZip32 || w.compressed >= kZip32;
    put32(out, 0x04034b50);
    put16(out, needed(w.method, large));
    put16(out, w.flags);
    put16(out, w.method);
    put16(out, w.time);
    put16(out, w.date);
    put32(out, w.crc);
    put32(out, large ? kZip32 : static_cast<std::uint32_t>(w.compressed));
    put32(out, large ? kZip32 : static_cast<std::uint32_t>(w.size));
    put16(out, static_cast<std::uint32_t>(part.name.size()));
    // The zip64 extra field: a 4-byte header followed by two 8-byte sizes, uncompressed first.
    put16(out, large ? 20 : 0);
    out += part.name;
    if (large) {
      put16(out, 0x0001);
      put16(out, 16);
      put64(out, w.size);
      put64(out, w.compressed);
    }
    out += data;
    written.push_back(w);
  }
  const std::uint64_t directory = out.size();
  for (std::size_t i = 0; i < parts_.size(); ++i) {
    const Written& w = written[i];
    // Values past the 32-bit fields go in the entry's extra field, in this order.
    std::string extra;
    // Only the values that overflow go in, in this fixed order. For example, an offset of 5 GB
    // with small sizes gives 8 bytes of extra, and an extra-field length of 12.
    for (std::uint64_t v : {w.size, w.compressed, w.offset}) {
      if (v >= kZip32) put64(extra, v);
    }
    const bool large = !extra.empty();
    put32(out, 0x02014b50);
    put16(out, needed(w.method, large));
    // The "made by" and "needed" versions are written with the same value.
    put16(out, needed(w.method, large));
    put16(out, w.flags);
    put16(out, w.method);
    put16(out, w.time);
    put16(out, w.date);
    put32(out, w.crc);
    put32(out, static_cast<std::uint32_t>(std::min(w.compressed, kZip32)));
    put32(out, static_cast<std::uint32_t>(std::min(w.size, kZip32)));
    put16(out, static_cast<std::uint32_t>(parts_[i].name.size()));
    put16(out, large ? static_cast<std::uint32_t>(extra.size() + 4) : 0);
    put16(out, 0);  // comment
    put16(out, 0);  // disk
    put16(out, 0);  // internal attributes
    put32(out, 0);  // external attributes
    put32(out, static_cast<std::uint32_t>(std::min(w.offset, kZip32)));
    out += parts_[i].name;
    if (large) {
      put16(out, 0x0001);
      put16(out, static_cast<std::uint32_t>(extra.size()));
      out += extra;
    }
  }
  const std::uint64_t directorySize = out.size() - directory;
  const std::uint64_t entries = parts_.size();
  // More entries than 65,535, or a directory past 4 GB, takes the zip64 end records.
  if (entries >= 0xFFFF || directory >= kZip32 || directorySize >= kZip32) {
    const std::uint64_t record = out.size();
    put32(out, 0x06064b50);
    // 44 is the sum of the fields after this one: 2 + 2 + 4 + 4 + 8 + 8 + 8 + 8.
    put64(out, 44);  // the size of what follows
    put16(out, 45);
    put16(out, 45);
    put32(out, 0);
    put32(out, 0);
    put64(out, entries);
    put64(out, entries);
    put64(out, directorySize);
    put64(out, directory);
    put32(out, 0x07064b50);
    put32(out, 0);
    // The locator holds the offset of the zip64 record, with disk 0 out of a total of 1.
    put64(out, record);
    put32(out, 1);
  }
  put32(out, 0x06054b50);
  put16(out, 0);
  put16(out, 0);
  // The classic end record holds counts clamped to 0xFFFF and sizes and offsets clamped to
  // 0xFFFFFFFF, so readers look to the zip64 record instead.
  put16(out, static_cast<std::uint32_t>(std::min<std::uint64_t>(entries, 0xFFFF)));
  put16(out, static_cast<std::uint32_t>(std::min<std::uint64_t>(entries, 0xFFFF)));
  put32(out, static_cast<std::uint32_t>(std::min(directorySize, kZip32)));
  put32(out, static_cast<std::uint32_t>(std::min(directory, kZip32)));
  put16(out, 0);
  return out;
}

const ZipPackage::Part* ZipPackage::find(std::string_view name) const {
  for (const Part& p : parts_) {
    if (sameName(p.name, name)) return &p;
  }
  return nullptr;
}

std::size_t ZipPackage::pendingRoom(std::string_view name) const {
  const Part* p = find(name);
  // Zero when the part is missing or already inflated. Otherwise the caller's buffer must hold
  // this many bytes, at most the declared size.
  if (!p || !p->pending) return 0;
  // Deflate cannot expand data more than about a thousand times.
  return static_cast<std::size_t>(std::min<std::uint64_t>(
      p->size, static_cast<std::uint64_t>(p->stored.size()) * kMaxDeflateRatio + kChunk));
}

Status ZipPackage::inflatePending(std::string_view name, char* into,
                                  const std::function<void(std::size_t)>& ready) {
  Part* part = nullptr;
  for (Part& p : parts_) {
    // There is no break, so with several matching names the last pending one is used. With no
    // pending part the call returns success and writes nothing.
    if (sameName(p.name, name) && p.pending) part = &p;
  }
  if (!part) return {};
  auto damaged = [&](const std::string& what) {
    return Status::failure(Problem::notAPackage, part->name + ": " + what);
  };
  const std::size_t room = pendingRoom(name);
  // In steps, so that what has arrived can be read while the rest is inflated.
  constexpr std::size_t kStep = 256 * 1024;
  // The isal state is allocated on the heap because inflate_state is large.
  auto state = std::make_unique<inflate_state>();
  isal_inflate_init(state.get());
  state->next_in = reinterpret_cast<std::uint8_t*>(part->stored.data());
  state->avail_in = static_cast<std::uint32_t>(part->stored.size());
  std::size_t done = 0;
  std::uint32_t crc = 0;
  bool ended = false;
  while (!ended) {
    // Each step allows at most 256 KiB of output, and never more than the room left in the
    // caller's buffer.
    std::size_t step = std::min(kStep, room - done);
    state->next_out = reinterpret_cast<std::uint8_t*>(into + done);
    state->avail_out = static_cast<std::uint32_t>(step);
    int r = isal_inflate(state.get());
    std::size_t got = step - state->avail_out;
    // Checked as it comes: what is handed on may be parsed in place.
    crc = static_cast<std::uint32_t>(libdeflate_crc32(crc, into + done, got));
    done += got;
    if (r != ISAL_DECOMP_OK && r != ISAL_END_INPUT && r != ISAL_OUT_OVERFLOW) {
      return damaged("the zip entry's data is damaged");
    }
    ended = state->block_state == ISAL_BLOCK_FINISH;
    // The buffer is full but the stream has not reached its final block: more output would follow.
    if (!ended && done == room) {
      return damaged("the zip entry holds more than its declared " + std::to_string(part->size) +
                     " bytes");
    }
    if (!ended && got == 0 && state->avail_in == 0) {
      return damaged("the zip entry's data is damaged");  // ends before its last block
    }
    // ready is not called on this break; the call after the loop reports the final count once
    // everything has been checked.
    if (done == part->size || ended) break;
    if (ready) ready(done);
  }
  // With the declared bytes out and no final block seen, a one-byte output window shows whether
  // the stream would produce more.
  if (!ended) {
    // All the bytes it declares are there: anything more is too much.
    std::uint8_t extra;
    state->next_out = &extra;
    state->avail_out = 1;
    if (int r = isal_inflate(state.get());
        r != ISAL_DECOMP_OK && r != ISAL_END_INPUT && r != ISAL_OUT_OVERFLOW) {
      return damaged("the zip entry's data is damaged");
    }
    if (state->avail_out == 0) {
      return damaged("the zip entry holds more than its declared " + std::to_string(part->size) +
                     " bytes");
    }
    if (state->block_state != ISAL_BLOCK_FINISH) return damaged("the zip entry's data is damaged");
  }
  if (done != part->size) {
    return damaged("the zip entry ends after " + std::to_string(done) + " of its declared " +
                   std::to_string(part->size) + " bytes");
  }
  if (crc != part->crc) return damaged("the zip entry's data is damaged");
  // The part's bytes stay empty and taken stays set, so bytesAsRead inflates its stored copy
  // again.
  part->pending = false;
  if (ready) ready(done);
  return {};
}

Status ZipPackage::settle(std::string_view except) {
  for (std::size_t i = 0; i < parts_.size(); ++i) {
    // The part named by except stays pending; any other is inflated into a scratch buffer that is
    // then dropped, which checks its data and clears pending.
    if (!parts_[i].pending || sameName(parts_[i].name, except)) continue;
    std::unique_ptr<char[]> buffer(new char[pendingRoom(parts_[i].name)]);
    if (Status s = inflatePending(parts_[i].name, buffer.get(), nullptr); !s.ok()) return s;
  }
  return {};
}

std::string ZipPackage::takeBytes(std::string_view name) {
  for (Part& p : parts_) {
    if (!sameName(p.name, name)) continue;
    // After a first take, later calls get a fresh copy inflated from the stored bytes.
    if (p.taken) return bytesAsRead(name);
    // Stored and rewritten parts hand out a copy, because write still needs their bytes.
    if (!p.asRead || p.method != ZIP_CM_DEFLATE) return p.bytes;
    // A deflated part read from the file gives its bytes away by move; write then copies the kept
    // compressed stream, using size as the length.
    p.taken = true;
    p.size = p.bytes.size();
    std::string out = std::move(p.bytes);
    p.bytes = std::string();
    return out;
  }
  return {};
}

std::string ZipPackage::bytesAsRead(std::string_view name) const {
  const Part* p = find(name);
  if (!p) return {};
  if (!p->taken) return p->bytes;
  std::string out(p->size, '\0');
  std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> inflater(
      libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
  if (!inflater) throw std::bad_alloc();
  // It inflated to exactly this when it was read.
  if (libdeflate_deflate_decompress(inflater.get(), p->stored.data(), p->stored.size(), out.data(),
                                    out.size(), nullptr) != LIBDEFLATE_SUCCESS) {
    // An empty string is returned if the inflation does not succeed.
    out.clear();
  }
  return out;
}

void ZipPackage::put(std::string_view name, std::string bytes) {
  for (Part& p : parts_) {
    if (sameName(p.name, name)) {
      p.bytes = std::move(bytes);
      // New bytes replace whatever was still to be inflated.
      p.asRead = p.taken = p.pending = false;
      p.stored.clear();
      return;
    }
  }
  // A new part has time 0, which write turns into the earliest zip time.
  parts_.push_back(Part{std::string(name), std::move(bytes), 0, false, 0, 0, {}, false, 0});
}

Status ZipPackage::putPacked(std::string_view name, PackedPart packed) {
  std::string stored;
  std::uint32_t crc = 0;
  std::size_t size = 0;
  try {
    if (!packed.join(stored, crc, size)) {
      return Status::failure(Problem::ioFailed,
                             std::string(name) + ": the part could not be compressed");
    }
  } catch (const std::bad_alloc&) {
    return Status::failure(Problem::ioFailed, "no memory for the archive");
  }
  // put creates the entry or resets an existing one, so find_if below always finds it.
  put(name, std::string());
  Part& p = *std::find_if(parts_.begin(), parts_.end(),
                          [&](const Part& x) { return sameName(x.name, name); });
  // Marked as read and taken, so write copies the joined stream and uses size as the length.
  p.asRead = p.taken = true;
  p.method = ZIP_CM_DEFLATE;
  p.crc = crc;
  p.stored = std::move(stored);
  p.size = size;
  return {};
}

PackedPart PackedPart::of(std::string_view bytes) {
  // Pieces of 256 KiB, rounded up: 600 KiB gives three pieces of 256, 256 and 88 KiB. An empty
  // part gives none.
  PackedPart part((bytes.size() + kPieceBytes - 1) / kPieceBytes);
  if (part.count() == 0) return part;
  onCores(part.count(), [&] {
    return [&](std::size_t i) {
      std::size_t at = i * kPieceBytes;
      // Each index writes only its own piece, so the pieces can be filled concurrently.
      part.add(i, bytes.substr(at, std::min(kPieceBytes, bytes.size() - at)));
    };
  });
  return part;
}

void PackedPart::add(std::size_t i, std::string_view bytes) {
  Piece& piece = pieces_.at(i);
  // ok stays false if deflate fails partway, which makes join refuse the part.
  piece.ok = false;
  piece.size = bytes.size();
  piece.crc = static_cast<std::uint32_t>(libdeflate_crc32(0, bytes.data(), bytes.size()));
  piece.packed.clear();
  if (bytes.empty()) {
    piece.ok = true;
    return;
  }
  // Kept by the thread from piece to piece: the pool's threads outlive the call.
  thread_local std::vector<std::uint8_t> level(ISAL_DEF_LVL1_DEFAULT);
  isal_zstream z;
  isal_deflate_init(&z);
  z.level = 1;
  z.level_buf = level.data();
  z.level_buf_size = static_cast<std::uint32_t>(level.size());
  z.gzip_flag = IGZIP_DEFLATE;
  z.flush = SYNC_FLUSH;  // byte-aligned, not final: the pieces joined are one stream
  z.end_of_stream = 0;
  z.next_in = reinterpret_cast<std::uint8_t*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<std::uint32_t>(bytes.size());
  // XML packs to about a fifth; data that does not pack goes out in stored blocks, a little
  // larger than it came, with more room made for it.
  piece.packed.resize(bytes.size() / 4 + 1024);
  for (;;) {
    z.next_out = reinterpret_cast<std::uint8_t*>(piece.packed.data()) + z.total_out;
    z.avail_out = static_cast<std::uint32_t>(piece.packed.size() - z.total_out);
    if (isal_deflate(&z) != COMP_OK) return;
    // Done only when all input is consumed and room is left over, so that the sync flush has been
    // written out in full.
    if (z.avail_in == 0 && z.avail_out > 0) break;
    piece.packed.resize(piece.packed.size() * 2);
  }
  piece.packed.resize(z.total_out);
  piece.ok = true;
}

bool PackedPart::join(std::string& stored, std::uint32_t& crc, std::size_t& size) {
  // A final block with nothing in it ends the stream: the pieces end with sync flushes.
  constexpr std::string_view kEnd("\x03\x00", 2);
  std::size_t total = kEnd.size();
  for (const Piece& p : pieces_) {
    // Any piece that failed or was never added rejects the whole part before anything is written.
    if (!p.ok) return false;
    total += p.packed.size();
  }
  stored.clear();
  stored.reserve(total);
  uLong joined = 0;
  size = 0;
  for (Piece& p : pieces_) {
    stored += p.packed;
    // Each piece's buffer is released once copied, so a join uses up the packed pieces.
    std::string().swap(p.packed);
    // Combining per-piece CRCs with their lengths gives the CRC of the whole part without reading
    // it again.
    joined = crc32_combine(joined, p.crc, static_cast<z_off_t>(p.size));
    size += p.size;
  }
  stored += kEnd;
  crc = static_cast<std::uint32_t>(joined);
  return true;
}

void ZipPackage::remove(std::string_view name) {
  // Every part whose name matches without case is removed.
  std::erase_if(parts_, [&](const Part& p) { return sameName(p.name, name); });
}

}  // namespace word::docx
