// Archives as other readers see them: a large part is deflated in pieces that must join into
// one stream every reader inflates, whether it is given whole or packed in pieces of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>

#include "docx_test_util.h"
#include "platform/word/docx/zip_package.h"

namespace word::docx::testing {
namespace {

// Paragraph-like XML with stretches of noise, so that some of the data packs well and some
// does not at all.
std::string partOfSize(std::size_t size, unsigned seed) {
  std::mt19937 rnd(seed);
  std::string out;
  out.reserve(size + 64);
  while (out.size() < size) {
    if (rnd() % 8 == 0) {
      for (int i = 0; i < 3000; ++i) out += static_cast<char>(rnd());
    } else {
      out += "<w:p><w:r><w:t xml:space=\"preserve\">word " + std::to_string(rnd() % 5000) +
             " and more</w:t></w:r></w:p>";
    }
  }
  out.resize(size);
  return out;
}

TEST(DocxZipArchive, LargePartsComeBackWholeAndTheSameOnEveryWrite) {
  // Around the size where pieces start, an exact number of pieces, one byte over, and many.
  for (std::size_t size : {std::size_t{512 << 10} + 1, std::size_t{1 << 20},
                           std::size_t{1 << 20} + 1, std::size_t{5 << 20} + 12345}) {
    ZipPackage package;
    package.put("word/document.xml", partOfSize(size, static_cast<unsigned>(size)));
    package.put("word/styles.xml", "<w:styles/>");
    auto bytes = package.write();
    ASSERT_TRUE(bytes.ok()) << size;
    EXPECT_LT(bytes.value().size(), size) << size;
    EXPECT_EQ(package.write().value(), bytes.value()) << size;
    auto back = ZipPackage::read(bytes.value());  // checks each entry's CRC
    ASSERT_TRUE(back.ok()) << size << ": " << back.status().detail;
    EXPECT_EQ(back.value().find("word/document.xml")->bytes,
              package.find("word/document.xml")->bytes)
        << size;
  }
}

// The part cut at these sizes and packed, the last piece first.
PackedPart packedIn(const std::string& whole, const std::vector<std::size_t>& sizes) {
  PackedPart out(sizes.size());
  std::size_t at = whole.size();
  for (std::size_t i = sizes.size(); i-- > 0;) {
    at -= sizes[i];
    out.add(i, std::string_view(whole).substr(at, sizes[i]));
  }
  return out;
}

TEST(DocxZipArchive, PartsGivenInPiecesComeBackWhole) {
  struct Case {
    const char* what;
    std::vector<std::size_t> sizes;
  };
  const Case cases[] = {
      {"pieces larger than the window", {300000, 700000, 2}},
      // the window before a piece lies in several pieces before it
      {"short and empty pieces", {1000, 5000, 0, 20000, 3000, 600000, 100, 0, 700000, 10}},
      {"one long piece", {(3u << 20) + 5}},
      {"small pieces", {1000, 0, 2000}},
      {"nothing", {0}},
  };
  for (const Case& c : cases) {
    std::size_t size = 0;
    for (std::size_t n : c.sizes) size += n;
    std::string whole = partOfSize(size, static_cast<unsigned>(size));
    ZipPackage package;
    package.put("word/styles.xml", "<w:styles/>");
    package.put("word/document.xml", "old");
    ASSERT_TRUE(package.putPacked("word/document.xml", packedIn(whole, c.sizes)).ok()) << c.what;
    ASSERT_EQ(package.parts().size(), 2u) << c.what;
    EXPECT_EQ(package.parts()[1].name, "word/document.xml") << c.what;
    EXPECT_TRUE(package.bytesAsRead("word/document.xml") == whole) << c.what;
    auto bytes = package.write();
    ASSERT_TRUE(bytes.ok()) << c.what;
    EXPECT_EQ(package.write().value(), bytes.value()) << c.what;
    auto back = ZipPackage::read(bytes.value());  // checks each entry's CRC
    ASSERT_TRUE(back.ok()) << c.what << ": " << back.status().detail;
    EXPECT_TRUE(back.value().find("word/document.xml")->bytes == whole) << c.what;
    // Given to a reader and written again.
    EXPECT_TRUE(package.takeBytes("word/document.xml") == whole) << c.what;
    auto again = ZipPackage::read(package.write().value());
    ASSERT_TRUE(again.ok()) << c.what;
    EXPECT_TRUE(again.value().find("word/document.xml")->bytes == whole) << c.what;
  }
}

// A large part's CRC is worked out in pieces: it must still find a damaged one.
TEST(DocxZipArchive, ALargePartsCrcIsChecked) {
  std::string part = partOfSize((9u << 20) + 12345, 3);
  ZipPackage package;
  package.put("word/document.xml", part);
  std::string bytes = package.write().value();
  auto back = ZipPackage::read(bytes);
  ASSERT_TRUE(back.ok()) << back.status().detail;
  EXPECT_TRUE(back.value().find("word/document.xml")->bytes == part);
  std::uint32_t crc = back.value().find("word/document.xml")->crc;
  std::string was(reinterpret_cast<const char*>(&crc), 4);
  crc ^= 0x10000u;
  std::string wrong(reinterpret_cast<const char*>(&crc), 4);
  for (std::size_t at = bytes.find(was); at != std::string::npos; at = bytes.find(was, at + 4)) {
    bytes.replace(at, 4, wrong);
  }
  auto damaged = ZipPackage::read(bytes);
  ASSERT_FALSE(damaged.ok());
  EXPECT_EQ(damaged.status().detail, "word/document.xml: the zip entry's data is damaged");
}

// A part left deflated by the read and then given new bytes is not inflated afterwards.
TEST(DocxZipArchive, APartLeftDeflatedThenReplaced) {
  ZipPackage package;
  package.put("word/document.xml", partOfSize(3u << 20, 5));
  auto read = ZipPackage::read(package.write().value(), "word/document.xml");
  ASSERT_TRUE(read.ok()) << read.status().detail;
  ZipPackage& again = read.value();
  ASSERT_GT(again.pendingRoom("word/document.xml"), 0u);
  again.put("word/document.xml", "<new/>");
  EXPECT_TRUE(again.settle().ok());
  auto back = ZipPackage::read(again.write().value());
  ASSERT_TRUE(back.ok()) << back.status().detail;
  EXPECT_EQ(back.value().find("word/document.xml")->bytes, "<new/>");
}

TEST(DocxZipArchive, OtherReadersInflateALargePart) {
  if (std::system("/usr/bin/python3 -c 'import zipfile' 2>/dev/null") != 0) {
    GTEST_SKIP() << "python3 is not installed";
  }
  ZipPackage package;
  std::string part = partOfSize((3 << 20) + 777, 7);
  package.put("word/document.xml", part);
  std::string notes = partOfSize((2 << 20) + 99, 8);
  ASSERT_TRUE(
      package.putPacked("word/footnotes.xml", packedIn(notes, {7000, 20000, 0, 1 << 20, 1021675}))
          .ok());
  TempFolder folder;
  std::filesystem::path file = folder / "large.docx";
  std::ofstream(file, std::ios::binary) << package.write().value();
  std::ofstream(folder / "expected", std::ios::binary) << part;
  std::ofstream(folder / "notes", std::ios::binary) << notes;
  // Its own check of every CRC, then the bytes.
  std::string command =
      "/usr/bin/python3 -c 'import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); "
      "assert z.testzip() is None; "
      "assert z.read(\"word/document.xml\") == open(sys.argv[2], \"rb\").read(); "
      "assert z.read(\"word/footnotes.xml\") == open(sys.argv[3], \"rb\").read()' '" +
      file.string() + "' '" + (folder / "expected").string() + "' '" + (folder / "notes").string() +
      "'";
  EXPECT_EQ(std::system(command.c_str()), 0);
  if (std::system("command -v unzip >/dev/null 2>&1") == 0) {
    EXPECT_EQ(std::system(("unzip -tq '" + file.string() + "' >/dev/null").c_str()), 0);
  }
}

}  // namespace
}  // namespace word::docx::testing
