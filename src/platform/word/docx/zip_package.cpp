#include "platform/word/docx/zip_package.h"

#include <zip.h>

#include <algorithm>
#include <memory>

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
  ZipPackage package;
  zip_int64_t count = zip_get_num_entries(zip.get(), 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(zip.get(), static_cast<zip_uint64_t>(i), 0, &st) != 0 || !st.name) {
      return Status::failure(Problem::notAPackage, "a damaged zip entry");
    }
    std::string name = st.name;
    if (!name.empty() && name.back() == '/') continue;  // a folder entry
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
      return Status::failure(Problem::encrypted, name);
    }
    std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> file(
        zip_fopen_index(zip.get(), static_cast<zip_uint64_t>(i), 0), zip_fclose);
    if (!file) return Status::failure(Problem::notAPackage, "cannot open the entry " + name);
    std::string bytes;
    bytes.resize(static_cast<std::size_t>(st.size));
    zip_int64_t got = bytes.empty() ? 0 : zip_fread(file.get(), bytes.data(), bytes.size());
    if (got < 0 || static_cast<zip_uint64_t>(got) != st.size) {
      return Status::failure(Problem::notAPackage, "a damaged zip entry " + name);
    }
    std::time_t time = (st.valid & ZIP_STAT_MTIME) ? st.mtime : 0;
    package.parts_.push_back(Part{std::move(name), std::move(bytes), time});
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
