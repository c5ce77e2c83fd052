#include "encryption/file_passes.h"

#include <gtest/gtest.h>

#include <functional>

#include "cipher_files.h"
#include "encryption/pass_messages.h"
#include "platform/forms/scripted_host.h"
#include "test_content.h"

namespace encryption {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The run's state as the batch run sets it up, for one pair of passwords.
struct CipherRun {
  CipherRun(std::u16string_view first, std::u16string_view second, FileAccess& files)
      : keys(testing::quickKeys(first, second, generator)),
        passes(keys, generator, random, files) {}
  sys::SeededGenerator generator;
  sys::OsSecureRandom random;
  RunKeys keys;
  FilePasses passes;
};

Bytes text(std::string_view s) { return {s.begin(), s.end()}; }

constexpr std::size_t kHead = kSealedHeaderSize;
constexpr std::size_t kTag = kSealedChunkOverhead;

class FilePassesTest : public ::testing::Test {
 protected:
  testing::CipherFolder folder;
  PosixFileAccess files;
};

TEST_F(FilePassesTest, EncryptThenDecryptGivesTheContentBack) {
  struct Case {
    const char* name;
    Bytes plain;
    std::int64_t encryptedSize;  // -1: not checked
  };
  const Case cases[] = {
      {"empty", {}, kHead + kTag},
      {"one byte", {42}, kHead + 1 + kTag},
      {"25 equal bytes code to 6", Bytes(25, 'x'), kHead + 6 + kTag},
      {"exactly one chunk of coded bytes", testing::noise(kSealedChunk, 1.0),
       kHead + kSealedChunk + kTag},
      {"text", text("The quick brown fox\r\njumps over the lazy dog.\r\n"), -1},
      {"several blocks", testing::mixedContent(350'000, 12.0), -1},
  };
  const std::pair<std::u16string, std::u16string> passwords[] = {
      {u"pass", u""},
      {u"P\x00E4sswort\x20AC\x0416", std::u16string(500, u'q') + u"!"},
  };
  for (const auto& [first, second] : passwords) {
    for (const Case& c : cases) {
      CipherRun run(first, second, files);
      folder.write("file.bin", c.plain);
      PassResult encrypted = folder.encrypt(run.passes, "file.bin");
      ASSERT_TRUE(encrypted.done()) << c.name << ": " << base::toUtf8(encrypted.message);
      EXPECT_TRUE(encrypted.message.empty());
      Bytes cipher = folder.read("file.bin");
      if (c.encryptedSize >= 0) {
        EXPECT_EQ(static_cast<std::int64_t>(cipher.size()), c.encryptedSize);
      }
      EXPECT_NE(cipher, c.plain);
      EXPECT_TRUE(folder.tempFilesLeft().empty()) << c.name;

      PassResult decrypted = folder.decrypt(run.passes, "file.bin");
      ASSERT_TRUE(decrypted.done()) << c.name << ": " << base::toUtf8(decrypted.message);
      EXPECT_EQ(folder.read("file.bin"), c.plain) << c.name;
      EXPECT_TRUE(folder.tempFilesLeft().empty()) << c.name;
    }
  }
}

TEST_F(FilePassesTest, EmptySecondPasswordBehavesAsTheFirst) {
  const Bytes plain = testing::mixedContent(3000, 1.0);
  const std::pair<std::u16string, std::u16string> pairs[] = {{u"", u"same"}, {u"same", u""}};
  for (const auto& [encryptSecond, decryptSecond] : pairs) {
    folder.write("f", plain);
    CipherRun encryptRun(u"same", encryptSecond, files);
    ASSERT_TRUE(folder.encrypt(encryptRun.passes, "f").done());
    CipherRun decryptRun(u"same", decryptSecond, files);
    ASSERT_TRUE(folder.decrypt(decryptRun.passes, "f").done());
    EXPECT_EQ(folder.read("f"), plain);
  }
}

// One key derivation serves a whole run; each file still gets its own nonce, and a guess at
// the passwords cannot be tested without paying for the derivation.
TEST_F(FilePassesTest, TheKeyIsDerivedOncePerRunAndEachFileHasItsOwnNonce) {
  const Bytes plain = testing::mixedContent(3000, 2.0);
  CipherRun run(u"pass", u"word", files);
  std::vector<Bytes> encrypted;
  for (int i = 0; i < 20; ++i) {
    folder.write("f", plain);
    ASSERT_TRUE(folder.encrypt(run.passes, "f").done());
    encrypted.push_back(folder.read("f"));
  }
  EXPECT_EQ(run.passes.keyring().derivations(), 1);
  auto part = [](const Bytes& b, std::size_t from, std::size_t to) {
    return Bytes(b.begin() + static_cast<std::ptrdiff_t>(from),
                 b.begin() + static_cast<std::ptrdiff_t>(to));
  };
  EXPECT_EQ(part(encrypted[0], 18, 34), part(encrypted[1], 18, 34));        // the run's salt
  EXPECT_NE(part(encrypted[0], 34, kHead), part(encrypted[1], 34, kHead));  // each file's nonce
  EXPECT_NE(encrypted[0], encrypted[1]);

  CipherRun back(u"pass", u"word", files);
  for (const Bytes& file : encrypted) {
    folder.write("f", file);
    ASSERT_TRUE(folder.decrypt(back.passes, "f").done());
    EXPECT_EQ(folder.read("f"), plain);
  }
  EXPECT_EQ(back.passes.keyring().derivations(), 1);

  // Another run's salt: derived again, and a wrong guess is refused only after the derivation.
  CipherRun guess(u"pass", u"wort", files);
  folder.write("f", encrypted[0]);
  EXPECT_EQ(folder.decrypt(guess.passes, "f").outcome, PassResult::Outcome::decryptError);
  EXPECT_EQ(guess.passes.keyring().derivations(), 1);
}

// A header asking for more than this program writes is refused before the key is derived, so
// a forged file cannot cost time and memory.
TEST_F(FilePassesTest, AHeaderAskingForMoreThanWeWriteIsRefusedUnpaid) {
  CipherRun run(u"pass", u"word", files);
  folder.write("f", testing::mixedContent(3000, 2.0));
  ASSERT_TRUE(folder.encrypt(run.passes, "f").done());
  const Bytes encrypted = folder.read("f");
  auto put = [](Bytes& b, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
  };
  const KdfCost forged[] = {
      {kDefaultKdfCost.passes + 1, 8},
      {1, kDefaultKdfCost.memoryKiB + 1},
      {16, 1024 * 1024},
      {0xffffffffu, 0xffffffffu},
  };
  for (const KdfCost& cost : forged) {
    SCOPED_TRACE(std::to_string(cost.passes) + " passes, " + std::to_string(cost.memoryKiB));
    Bytes b = encrypted;
    put(b, 10, cost.passes);
    put(b, 14, cost.memoryKiB);
    folder.write("f", b);
    CipherRun back(u"pass", u"word", files);
    const PassResult result = folder.decrypt(back.passes, "f");
    EXPECT_EQ(result.message, u"Error Decrypting :\r" + folder.path("f"));
    EXPECT_EQ(back.passes.keyring().derivations(), 0);
    EXPECT_EQ(folder.read("f"), b);
    EXPECT_TRUE(folder.tempFilesLeft().empty());
  }
}

// Every refusal leaves the file as it was and no temporary file behind.
TEST_F(FilePassesTest, RefusedDecryptionsLeaveTheFileAlone) {
  const Bytes plain = testing::noise(200'000, 3.0);
  folder.write("good", plain);
  {
    CipherRun run(u"first", u"second", files);
    ASSERT_TRUE(folder.encrypt(run.passes, "good").done());
  }
  const Bytes encrypted = folder.read("good");
  const std::u16string decrypting = u"Error Decrypting :\r" + folder.path("f");
  const std::u16string reading = u"Error Reading From :\r" + folder.path("f");
  ASSERT_GT(encrypted.size(), kHead + 3 * (kSealedChunk + kTag));

  struct Case {
    std::string name;
    std::u16string first;
    std::u16string second;
    Bytes content;
    std::u16string message;
  };
  auto flipped = [&](std::size_t at) {
    Bytes b = encrypted;
    b[at] ^= 0x10;
    return b;
  };
  auto cut = [&](std::size_t size) { return Bytes(encrypted.begin(), encrypted.begin() + size); };
  std::vector<Case> cases = {
      {"wrong first password", u"frist", u"second", encrypted, decrypting},
      {"wrong second password", u"first", u"secnod", encrypted, decrypting},
      {"passwords swapped", u"second", u"first", encrypted, decrypting},
      {"second password left empty", u"first", u"", encrypted, decrypting},
      {"never encrypted", u"first", u"second", plain, decrypting},
      {"shorter than an old trailer", u"first", u"second", Bytes(11, 1), reading},
      {"one chunk moved before another", u"first", u"second",
       [&] {
         Bytes b = encrypted;
         std::swap_ranges(b.begin() + kHead, b.begin() + kHead + kSealedChunk + kTag,
                          b.begin() + kHead + kSealedChunk + kTag);
         return b;
       }(),
       decrypting},
      {"a chunk added at the end", u"first", u"second",
       [&] {
         Bytes b = encrypted;
         b.insert(b.end(), encrypted.begin() + kHead,
                  encrypted.begin() + kHead + kSealedChunk + kTag);
         return b;
       }(),
       decrypting},
  };
  // Cut anywhere: in the magic, the header, a chunk, at a chunk's end, a byte short.
  const std::size_t chunkEnd = kHead + kSealedChunk + kTag;
  for (std::size_t size :
       {std::size_t{0}, std::size_t{5}, std::size_t{40}, kHead, std::size_t{70}, chunkEnd - 1,
        chunkEnd, chunkEnd + 1, 2 * chunkEnd - kHead, encrypted.size() - 1}) {
    cases.push_back({"cut to " + std::to_string(size), u"first", u"second", cut(size), decrypting});
  }
  // A bit flipped in each field of the header, in a chunk's sealed bytes and in its tag.
  for (std::size_t at : {std::size_t{0}, std::size_t{8}, std::size_t{9}, std::size_t{10},
                         std::size_t{14}, std::size_t{20}, std::size_t{40}, kHead, chunkEnd - 1,
                         chunkEnd + 100, encrypted.size() - 1}) {
    cases.push_back(
        {"flipped at " + std::to_string(at), u"first", u"second", flipped(at), decrypting});
  }
  for (const Case& c : cases) {
    folder.write("f", c.content);
    CipherRun run(c.first, c.second, files);
    PassResult result = folder.decrypt(run.passes, "f");
    EXPECT_EQ(result.message, c.message) << c.name;
    EXPECT_TRUE(result.resultPath.empty()) << c.name;
    EXPECT_EQ(folder.read("f"), c.content) << c.name;
    EXPECT_TRUE(folder.tempFilesLeft().empty()) << c.name;
  }
}

// Every flipped bit of a small file is refused, whatever it hits.
TEST_F(FilePassesTest, EveryFlippedByteIsRefused) {
  const Bytes plain = text("a small file with a few words in it");
  folder.write("f", plain);
  CipherRun run(u"key1", u"", files);
  ASSERT_TRUE(folder.encrypt(run.passes, "f").done());
  const Bytes encrypted = folder.read("f");
  for (std::size_t at = 0; at < encrypted.size(); ++at) {
    for (std::uint8_t bit : {0x01, 0x80}) {
      Bytes damaged = encrypted;
      damaged[at] ^= bit;
      folder.write("f", damaged);
      PassResult result = folder.decrypt(run.passes, "f");
      ASSERT_EQ(result.message, u"Error Decrypting :\r" + folder.path("f")) << at;
      ASSERT_EQ(folder.read("f"), damaged);
    }
  }
  EXPECT_TRUE(folder.tempFilesLeft().empty());
}

// The failure reaches the user as a critical message box titled with the window's title.
TEST_F(FilePassesTest, MissingFileIsReported) {
  CipherRun run(u"pass", u"", files);
  const std::u16string missing = folder.path("gone");
  EXPECT_EQ(folder.encrypt(run.passes, "gone").message, u"Can Not Find :\r" + missing);
  PassResult result = folder.decrypt(run.passes, "gone");
  EXPECT_EQ(result.outcome, PassResult::Outcome::notFound);
  EXPECT_TRUE(folder.tempFilesLeft().empty());

  sys::VirtualClock clock;
  forms::ScriptedHost host(clock);
  EXPECT_TRUE(showPassFailure(host, result, u"Vaultine"));
  folder.write("here", {1, 2, 3});
  EXPECT_FALSE(showPassFailure(host, folder.encrypt(run.passes, "here"), u"Vaultine"));
  ASSERT_EQ(host.messageBoxes().size(), 1U);
  const forms::MessageBoxRecord& box = host.messageBoxes()[0];
  EXPECT_EQ(box.prompt, u"Can Not Find :\r" + missing);
  EXPECT_EQ(box.title, u"Vaultine");
  EXPECT_EQ(box.icon(), forms::vbCritical);
  EXPECT_EQ(box.buttons(), forms::vbOKOnly);
}

// Failures injected at each file the passes touch: each has its message, the source is
// unchanged and no temporary file stays.
TEST_F(FilePassesTest, FailingFilesAreReportedAndCleanedUp) {
  const Bytes plain = testing::noise(300'000, 4.0);
  folder.write("plain", plain);
  folder.write("cipher", plain);
  {
    CipherRun run(u"pass", u"", files);
    ASSERT_TRUE(folder.encrypt(run.passes, "cipher").done());
  }
  const Bytes cipher = folder.read("cipher");
  const std::u16string create = u"Error Creating Temporary File";
  const std::u16string write = u"Error Writing To Temporary File";
  struct Case {
    bool encrypt;
    std::function<void(FaultyFileAccess&)> inject;
    std::u16string message;
  };
  const std::u16string plainPath = folder.path("plain");
  const std::u16string cipherPath = folder.path("cipher");
  std::vector<Case> cases;
  for (bool encrypt : {true, false}) {
    const std::u16string& source = encrypt ? plainPath : cipherPath;
    cases.push_back({encrypt, [&](FaultyFileAccess& f) { f.failOpening(source); },
                     u"Error Reading From :\r" + source});
    cases.push_back({encrypt, [&](FaultyFileAccess& f) { f.failReadingAfter(source, 150'000); },
                     u"Error Reading From :\r" + source});
    // Encrypting writes only its result (2); decrypting too (3).
    for (int n : {encrypt ? 2 : 3}) {
      const std::u16string temp = folder.temp(n);
      cases.push_back({encrypt, [temp](FaultyFileAccess& f) { f.failOpening(temp); }, create});
      cases.push_back(
          {encrypt, [temp](FaultyFileAccess& f) { f.failWritingAfter(temp, 120'000); }, write});
      // The first bytes: the header of an encrypted file, the start of a decrypted one.
      cases.push_back(
          {encrypt, [temp](FaultyFileAccess& f) { f.failWritingAfter(temp, 0); }, write});
    }
  }
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(i);
    FaultyFileAccess faulty(files);
    c.inject(faulty);
    CipherRun run(u"pass", u"", faulty);
    PassResult result =
        c.encrypt ? folder.encrypt(run.passes, "plain") : folder.decrypt(run.passes, "cipher");
    EXPECT_EQ(result.message, c.message) << c.encrypt;
    EXPECT_EQ(folder.read("plain"), plain);
    EXPECT_EQ(folder.read("cipher"), cipher);
    EXPECT_TRUE(folder.tempFilesLeft().empty()) << base::toUtf8(result.message);
  }
}

TEST_F(FilePassesTest, ReadOnlyFileIsReadWithoutChangingIt) {
  const Bytes plain = testing::mixedContent(2000, 5.0);
  folder.write("ro", plain);
  std::filesystem::permissions(base::toUtf8(folder.path("ro")), std::filesystem::perms::owner_read,
                               std::filesystem::perm_options::replace);
  CipherRun run(u"pass", u"", files);
  PassResult result =
      run.passes.encryptsumber(folder.path("ro"), folder.temp(1), folder.temp(2), folder.temp(3));
  ASSERT_TRUE(result.done());
  EXPECT_EQ(result.resultPath, folder.temp(2));
  EXPECT_EQ(folder.read("ro"), plain);
  EXPECT_EQ(folder.tempFilesLeft(), std::vector<std::string>{"filetemp2"});
}

}  // namespace
}  // namespace encryption
