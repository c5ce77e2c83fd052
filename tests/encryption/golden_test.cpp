// Encrypted files written by this format must decrypt in every later build. The files under
// tests/data/encryption were made with fixed salts; SUITE_WRITE_GOLDENS=1 writes them anew
// (only ever when the format changes on purpose, which makes old files unreadable).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "cipher_files.h"
#include "encryption/file_passes.h"

namespace encryption {
namespace {

using Bytes = std::vector<std::uint8_t>;

const std::filesystem::path kFolder = std::filesystem::path(SUITE_TEST_DATA) / "encryption";

Bytes readAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeAll(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// Several blocks of text-like bytes and blank runs, by a formula rather than a stored file.
Bytes multiBlockPlain() {
  Bytes plain(240'000);
  for (std::uint32_t i = 0; i < plain.size(); ++i) {
    plain[i] = i % 1000 < 300 ? 0x20 : static_cast<std::uint8_t>((i * 2654435761U) >> 24);
  }
  return plain;
}

struct Golden {
  const char* name;
  std::u16string first;
  std::u16string second;
  TrailerChoice choice;
  bool storedPlain;
};

std::vector<Golden> goldens() {
  return {
      {"short-text", u"alpha1", u"", {u"1234.56789", 17, 200}, true},
      {"one-byte-run", u"alpha1", u"beta22", {u".987654321", 0, 254}, true},
      {"binary-runs",
       u"P\x00E4sswort\x20AC\x0416",
       std::u16string(300, u'z') + u"9",
       {u"98765432.1", 254, 0},
       true},
      {"multi-block", u"multi block", u"", {u"3141.59265", 99, 98}, false},
  };
}

Bytes plainOf(const Golden& g) {
  return g.storedPlain ? readAll(kFolder / (std::string(g.name) + ".plain")) : multiBlockPlain();
}

TEST(Golden, StoredFilesDecrypt) {
  const bool rewrite = std::getenv("SUITE_WRITE_GOLDENS") != nullptr;
  PosixFileAccess files;
  for (const Golden& g : goldens()) {
    testing::CipherFolder folder;
    sys::SeededGenerator generator;
    sys::OsSecureRandom random;
    const RunKeys keys = makeRunKeys(g.first, g.second, generator);
    FilePasses passes(keys, generator, random, files);
    passes.fixTrailerChoice(g.choice);
    const Bytes plain = plainOf(g);
    const auto stored = kFolder / (std::string(g.name) + ".enc");

    folder.write("f", plain);
    ASSERT_TRUE(folder.encrypt(passes, "f").done()) << g.name;
    if (rewrite) writeAll(stored, folder.read("f"));
    // Encrypting again with the same salt gives the stored file byte for byte ...
    EXPECT_EQ(folder.read("f"), readAll(stored)) << g.name;

    // ... and, what matters most, the stored file decrypts.
    folder.write("g", readAll(stored));
    PassResult result = folder.decrypt(passes, "g");
    ASSERT_TRUE(result.done()) << g.name << ": " << base::toUtf8(result.message);
    EXPECT_EQ(folder.read("g"), plain) << g.name;
  }
}

}  // namespace
}  // namespace encryption
