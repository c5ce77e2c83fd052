// Files that older builds encrypted must decrypt in every later build, although encrypting no
// longer writes their format. The files under tests/data/encryption were made by such a build.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "cipher_files.h"
#include "encryption/file_passes.h"
#include "test_data.h"

namespace encryption {
namespace {

using Bytes = std::vector<std::uint8_t>;

const std::filesystem::path kFolder = suite_tests::testDataFolder() / "encryption";

Bytes readAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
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
  bool storedPlain;
};

std::vector<Golden> goldens() {
  return {
      {"short-text", u"alpha1", u"", true},
      {"one-byte-run", u"alpha1", u"beta22", true},
      {"binary-runs", u"P\x00E4sswort\x20AC\x0416", std::u16string(300, u'z') + u"9", true},
      {"multi-block", u"multi block", u"", false},
  };
}

Bytes plainOf(const Golden& g) {
  return g.storedPlain ? readAll(kFolder / (std::string(g.name) + ".plain")) : multiBlockPlain();
}

TEST(Golden, StoredFilesDecrypt) {
  PosixFileAccess files;
  for (const Golden& g : goldens()) {
    testing::CipherFolder folder;
    sys::SeededGenerator generator;
    sys::OsSecureRandom random;
    const RunKeys keys = testing::quickKeys(g.first, g.second, generator);
    FilePasses passes(keys, generator, random, files);
    const Bytes stored = readAll(kFolder / (std::string(g.name) + ".enc"));

    folder.write("f", stored);
    PassResult result = folder.decrypt(passes, "f");
    ASSERT_TRUE(result.done()) << g.name << ": " << base::toUtf8(result.message);
    EXPECT_EQ(folder.read("f"), plainOf(g)) << g.name;
    EXPECT_EQ(passes.keyring().derivations(), 0) << g.name;

    // Encrypting it again writes the sealed format, which decrypts to the same content.
    ASSERT_TRUE(folder.encrypt(passes, "f").done()) << g.name;
    EXPECT_TRUE(looksSealed(folder.read("f"), 100)) << g.name;
    ASSERT_TRUE(folder.decrypt(passes, "f").done()) << g.name;
    EXPECT_EQ(folder.read("f"), plainOf(g)) << g.name;

    // With another password, or damaged, it is refused as before.
    sys::SeededGenerator other;
    const RunKeys wrong = testing::quickKeys(g.first + u"x", g.second, other);
    FilePasses wrongPasses(wrong, other, random, files);
    Bytes damaged = stored;
    damaged[damaged.size() / 2] ^= 0x04;
    for (const auto& [passes, content] :
         {std::pair<FilePasses*, Bytes>{&wrongPasses, stored}, {&passes, damaged}}) {
      folder.write("f", content);
      EXPECT_EQ(folder.decrypt(*passes, "f").message, u"Error Decrypting :\r" + folder.path("f"))
          << g.name;
      EXPECT_EQ(folder.read("f"), content);
    }
  }
}

}  // namespace
}  // namespace encryption
