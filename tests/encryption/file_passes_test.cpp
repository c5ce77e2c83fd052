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
      : keys(makeRunKeys(first, second, generator)), passes(keys, generator, random, files) {}
  sys::SeededGenerator generator;
  sys::OsSecureRandom random;
  RunKeys keys;
  FilePasses passes;
};

Bytes text(std::string_view s) { return {s.begin(), s.end()}; }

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
      {"empty", {}, 20},
      {"one byte", {42}, 21},
      {"25 equal bytes code to 6", Bytes(25, 'x'), 26},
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

TEST_F(FilePassesTest, EachEncryptionDrawsAFreshSalt) {
  const Bytes plain = testing::mixedContent(3000, 2.0);
  CipherRun run(u"pass", u"word", files);
  folder.write("a", plain);
  folder.write("b", plain);
  ASSERT_TRUE(folder.encrypt(run.passes, "a").done());
  ASSERT_TRUE(folder.encrypt(run.passes, "b").done());
  Bytes a = folder.read("a");
  Bytes b = folder.read("b");
  EXPECT_NE(Bytes(a.end() - 12, a.end()), Bytes(b.end() - 12, b.end()));
  EXPECT_NE(a, b);
}

// Every refusal leaves the file as it was and no temporary file behind.
TEST_F(FilePassesTest, RefusedDecryptionsLeaveTheFileAlone) {
  const Bytes plain = testing::mixedContent(5000, 3.0);
  folder.write("good", plain);
  {
    CipherRun run(u"first", u"second", files);
    ASSERT_TRUE(folder.encrypt(run.passes, "good").done());
  }
  const Bytes encrypted = folder.read("good");
  const std::u16string decrypting = u"Error Decrypting :\r" + folder.path("f");
  const std::u16string reading = u"Error Reading From :\r" + folder.path("f");

  struct Case {
    const char* name;
    std::u16string first;
    std::u16string second;
    std::function<Bytes()> content;
    std::u16string message;
  };
  auto flipped = [&](std::size_t at) {
    return [&, at] {
      Bytes b = encrypted;
      b[at] ^= 0x10;
      return b;
    };
  };
  const Case cases[] = {
      {"wrong first password", u"frist", u"second", [&] { return encrypted; }, decrypting},
      {"wrong second password", u"first", u"secnod", [&] { return encrypted; }, decrypting},
      {"second password left empty", u"first", u"", [&] { return encrypted; }, decrypting},
      {"never encrypted", u"first", u"second", [&] { return plain; }, decrypting},
      {"truncated", u"first", u"second",
       [&] { return Bytes(encrypted.begin(), encrypted.end() - 100); }, decrypting},
      {"flipped byte at the start", u"first", u"second", flipped(0), decrypting},
      {"flipped byte in the middle", u"first", u"second", flipped(encrypted.size() / 2),
       decrypting},
      {"flipped byte 11 of the trailer", u"first", u"second", flipped(encrypted.size() - 2),
       decrypting},
      {"shorter than a trailer", u"first", u"second", [] { return Bytes(11, 1); }, reading},
  };
  for (const Case& c : cases) {
    const Bytes before = c.content();
    folder.write("f", before);
    CipherRun run(c.first, c.second, files);
    PassResult result = folder.decrypt(run.passes, "f");
    EXPECT_EQ(result.message, c.message) << c.name;
    EXPECT_TRUE(result.resultPath.empty()) << c.name;
    EXPECT_EQ(folder.read("f"), before) << c.name;
    EXPECT_TRUE(folder.tempFilesLeft().empty()) << c.name;
  }
}

// A damaged body that still ends in the marker is refused by the checksum: flip every byte of
// a small file in turn. A flip in the trailer may leave the salt's value as it was (a trailing
// zero lost); then the content comes back whole, never damaged.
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
      if (result.done() && at >= encrypted.size() - kTrailerSize) {
        ASSERT_EQ(folder.read("f"), plain) << at;
        continue;
      }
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
    for (int n = 1; n <= 3; ++n) {
      const std::u16string temp = folder.temp(n);
      cases.push_back({encrypt, [temp](FaultyFileAccess& f) { f.failOpening(temp); }, create});
      cases.push_back(
          {encrypt, [temp](FaultyFileAccess& f) { f.failWritingAfter(temp, 120'000); }, write});
      // The last few bytes of each file: the marker, the trailer, the end of the content.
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
