// Cases that bound their own process's memory (RLIMIT_DATA in a forked child). The address
// sanitizer's shadow mappings alone pass any such bound, so this program is left out of the
// sanitizer build and runs in a plain build of its own (scripts/test.sh).
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "docx_test_util.h"
#include "platform/word/document/range.h"
#include "platform/word/docx/zip_package.h"

namespace word::docx::testing {
namespace {

// A small file of empty paragraphs inside the size caps would still take far more memory than
// the process may have: it is refused up front, in a process of bounded memory.
TEST(DocxHostileFiles, AFileThatWouldNeedMoreMemoryThanThereIsIsRefusedUpFront) {
  std::string zip;
  {
    std::string body;
    for (int i = 0; i < 16 << 20; ++i) body += "<w:p/>";
    zip = minimalPackage(documentWithBody(body)).write().value();
  }
  ASSERT_LT(zip.size(), 2u << 20);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const rlimit limit{1ull << 30, 1ull << 30};
    if (::setrlimit(RLIMIT_DATA, &limit) != 0) ::_exit(3);
    auto doc = readPackage(zip, u"bomb.docx");
    if (doc.ok()) ::_exit(1);
    std::fprintf(stderr, "%s\n", doc.status().detail.c_str());
    const bool refused = doc.status().problem == Problem::malformedPart &&
                         doc.status().detail.find("could need up to") != std::string::npos;
    ::_exit(refused ? 0 : 2);
  }
  int how = 0;
  ASSERT_EQ(::waitpid(child, &how, 0), child);
  ASSERT_TRUE(WIFEXITED(how));
  EXPECT_EQ(WEXITSTATUS(how), 0);  // 1: opened; 2: failed on the way
}

// A package the reader here would refuse for its size is not written: the save says why. A
// part of unknown elements is the cheapest way to reach the bound of a process whose memory
// is limited.
TEST(DocxWrittenFiles, ASaveTheReaderWouldRefuseForItsSizeIsRefused) {
  std::string unknown = "<?xml version=\"1.0\"?>\n<x:items xmlns:x=\"urn:x\">";
  while (unknown.size() < (48u << 20)) unknown += "<x:i/>";
  unknown += "</x:items>";
  auto read = readPackage(minimalPackage(documentWithBody("<w:p><w:r><w:t>x</w:t></w:r></w:p>"),
                                         {{"customXml/item1.xml", unknown}})
                              .write()
                              .value(),
                          u"big.docx");
  ASSERT_TRUE(read.ok()) << read.status().detail;
  auto doc = std::move(read).value();
  std::string().swap(unknown);
  TempFolder folder;
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Half of this is what a document may take: less than the 13 bytes per byte of XML that
    // reading the part could cost.
    const rlimit limit{1ull << 30, 1ull << 30};
    if (::setrlimit(RLIMIT_DATA, &limit) != 0) ::_exit(3);
    doc->range(0, 0).insertBefore(u"Edited ");
    Status s = writeFile(*doc, folder / "big.docx");
    std::fprintf(stderr, "%s\n", s.detail.c_str());
    if (s.ok()) ::_exit(1);
    const bool refused = s.detail.find("could need up to") != std::string::npos &&
                         !std::filesystem::exists(folder / "big.docx");
    ::_exit(refused ? 0 : 2);
  }
  int how = 0;
  ASSERT_EQ(::waitpid(child, &how, 0), child);
  ASSERT_TRUE(WIFEXITED(how));
  EXPECT_EQ(WEXITSTATUS(how), 0);  // 1: written; 2: failed otherwise
}

}  // namespace
}  // namespace word::docx::testing
