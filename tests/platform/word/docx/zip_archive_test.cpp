// Archives as other readers see them: a large part is deflated in pieces that must join into
// one stream every reader inflates.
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

TEST(DocxZipArchive, OtherReadersInflateALargePart) {
  if (std::system("/usr/bin/python3 -c 'import zipfile' 2>/dev/null") != 0) {
    GTEST_SKIP() << "python3 is not installed";
  }
  ZipPackage package;
  std::string part = partOfSize((3 << 20) + 777, 7);
  package.put("word/document.xml", part);
  TempFolder folder;
  std::filesystem::path file = folder / "large.docx";
  std::ofstream(file, std::ios::binary) << package.write().value();
  std::ofstream(folder / "expected", std::ios::binary) << part;
  // Its own check of every CRC, then the bytes.
  std::string command =
      "/usr/bin/python3 -c 'import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); "
      "assert z.testzip() is None; "
      "assert z.read(\"word/document.xml\") == open(sys.argv[2], \"rb\").read()' '" +
      file.string() + "' '" + (folder / "expected").string() + "'";
  EXPECT_EQ(std::system(command.c_str()), 0);
  if (std::system("command -v unzip >/dev/null 2>&1") == 0) {
    EXPECT_EQ(std::system(("unzip -tq '" + file.string() + "' >/dev/null").c_str()), 0);
  }
}

}  // namespace
}  // namespace word::docx::testing
