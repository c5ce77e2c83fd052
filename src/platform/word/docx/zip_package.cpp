#include "platform/word/docx/zip_package.h"

#include <zip.h>

#include <algorithm>
#include <memory>
#include <unordered_set>

#include "base/text.h"

namespace word::docx {

namespace {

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
    if (name.size() >= ext.size() && sameName(name.substr(name.size() - ext.size()), ext)) {
      return true;
    }
  }
  return false;
}

// The earliest time a zip entry can hold, for parts that have no time of their own.
std::time_t earliestZipTime() {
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
// Deflate cannot expand data more than about a thousand times.
constexpr zip_uint64_t kMaxDeflateRatio = 1100;

}  // namespace

Result<ZipPackage> ZipPackage::read(std::string_view archive) {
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
  zip_int64_t count = zip_get_num_entries(zip.get(), 0);
  // Every entry's declared size is checked before anything is inflated, so that a few bytes
  // claiming gigabytes cost nothing.
  struct Entry {
    zip_uint64_t index;
    std::string name;
    zip_uint64_t size, compressed;
    std::time_t time;
  };
  std::vector<Entry> entries;
  std::unordered_set<std::string> names;
  std::uint64_t total = 0;
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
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
    total += st.size;
    if (total > kMaxPackageBytes) {
      return Status::failure(Problem::notAPackage,
                             name + ": the parts up to this one claim more than the " +
                                 std::to_string(kMaxPackageBytes) + " bytes a package may hold");
    }
    entries.push_back(Entry{static_cast<zip_uint64_t>(i), std::move(name), st.size,
                            (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : st.size,
                            (st.valid & ZIP_STAT_MTIME) ? st.mtime : 0});
  }
  ZipPackage package;
  package.parts_.reserve(entries.size());
  for (Entry& e : entries) {
    std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> file(zip_fopen_index(zip.get(), e.index, 0),
                                                           zip_fclose);
    if (!file) {
      return Status::failure(Problem::notAPackage, e.name + ": the zip entry cannot be opened");
    }
    // Read in chunks, never past the declared size: what inflates to more is damaged.
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(
        std::min<zip_uint64_t>(e.size, e.compressed * kMaxDeflateRatio + kChunk)));
    char chunk[kChunk];
    for (;;) {
      zip_int64_t got = zip_fread(file.get(), chunk, sizeof chunk);
      if (got < 0) {
        return Status::failure(Problem::notAPackage, e.name + ": the zip entry's data is damaged");
      }
      if (got == 0) break;
      if (bytes.size() + static_cast<std::size_t>(got) > e.size) {
        return Status::failure(Problem::notAPackage,
                               e.name + ": the zip entry holds more than its declared " +
                                   std::to_string(e.size) + " bytes");
      }
      bytes.append(chunk, static_cast<std::size_t>(got));
    }
    if (bytes.size() != e.size) {
      return Status::failure(Problem::notAPackage,
                             e.name + ": the zip entry ends after " + std::to_string(bytes.size()) +
                                 " of its declared " + std::to_string(e.size) + " bytes");
    }
    package.parts_.push_back(Part{std::move(e.name), std::move(bytes), e.time});
  }
  return package;
}

Result<std::string> ZipPackage::write() const {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
  if (!target) return Status::failure(Problem::ioFailed, "no memory for the archive");
  zip_source_keep(target);
  zip_t* zip = zip_open_from_source(target, ZIP_TRUNCATE, &error);
  if (!zip) {
    zip_source_free(target);
    return Status::failure(Problem::ioFailed, "cannot start the archive");
  }
  const std::time_t earliest = earliestZipTime();
  for (const Part& part : parts_) {
    zip_source_t* data = zip_source_buffer(zip, part.bytes.data(), part.bytes.size(), 0);
    zip_int64_t index = data ? zip_file_add(zip, part.name.c_str(), data, ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0) {
      if (data) zip_source_free(data);
      zip_discard(zip);
      zip_source_free(target);
      return Status::failure(Problem::ioFailed, "cannot add " + part.name);
    }
    zip_set_file_compression(zip, static_cast<zip_uint64_t>(index),
                             storedAsIs(part.name) ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 1);
    // The clock would make two writes of one package differ.
    zip_file_set_mtime(zip, static_cast<zip_uint64_t>(index), part.time > 0 ? part.time : earliest,
                       0);
  }
  if (zip_close(zip) != 0) {
    zip_discard(zip);
    zip_source_free(target);
    return Status::failure(Problem::ioFailed, "cannot finish the archive");
  }
  std::string out;
  zip_stat_t st;
  zip_stat_init(&st);
  bool ok = zip_source_stat(target, &st) == 0 && zip_source_open(target) == 0;
  if (ok) {
    out.resize(static_cast<std::size_t>(st.size));
    ok = zip_source_read(target, out.data(), out.size()) == static_cast<zip_int64_t>(out.size());
    zip_source_close(target);
  }
  zip_source_free(target);
  if (!ok) return Status::failure(Problem::ioFailed, "cannot read the archive back");
  return out;
}

const ZipPackage::Part* ZipPackage::find(std::string_view name) const {
  for (const Part& p : parts_) {
    if (sameName(p.name, name)) return &p;
  }
  return nullptr;
}

void ZipPackage::put(std::string_view name, std::string bytes) {
  for (Part& p : parts_) {
    if (sameName(p.name, name)) {
      p.bytes = std::move(bytes);
      return;
    }
  }
  parts_.push_back(Part{std::string(name), std::move(bytes), 0});
}

void ZipPackage::remove(std::string_view name) {
  std::erase_if(parts_, [&](const Part& p) { return sameName(p.name, name); });
}

}  // namespace word::docx
