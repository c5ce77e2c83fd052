// Cases that bound their own process's memory (RLIMIT_DATA in a forked child). The address
// sanitizer's shadow mappings alone pass any such bound, so this program is left out of the
// sanitizer build and runs in a plain build of its own (scripts/test.sh).
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "docx_test_util.h"
#include "platform/system/access_rules.h"
#include "platform/system/atomic_file.h"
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

// A Word opening a document whose save by another user was cut off asks who cut it: that is
// learnt from the keep's record, never by reading all it held, in a process whose memory would
// not hold it.
TEST(DocxHostileFiles, WhoCutOffASaveIsLearntWithoutReadingWhatItKept) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can act as another user";
  constexpr uid_t kWriter = 4321, kReader = 4555;
  constexpr gid_t kUsers = 4400;
  constexpr std::size_t kOld = 128u << 20;
  TempFolder folder;
  ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
  const std::filesystem::path file = folder / "big.docx";
  const std::filesystem::path keep = folder / ".big.docx.old77-1";
  {
    // The file as a cut-off save left it: the first bytes of what it held, the rest not yet.
    std::ofstream(file, std::ios::binary) << std::string(4096, 'o');
    char record[80];
    std::snprintf(record, sizeof record, "%020d %020zu %020d\n", 2, kOld, 0);
    std::ofstream out(keep, std::ios::binary);
    out << "in-place keep 3\n" << record;
    const std::string block(1 << 20, 'o');
    for (std::size_t at = 0; at < kOld; at += block.size()) out << block;
  }
  ASSERT_EQ(::chown(file.c_str(), 0, kUsers), 0);
  ASSERT_EQ(::chmod(file.c_str(), 0664), 0);
  ASSERT_EQ(::chown(keep.c_str(), kWriter, kUsers), 0);
  ASSERT_EQ(::chmod(keep.c_str(), 0644), 0);
  // The user database: the writer is in the file's group.
  sys::setUserGroupsForTesting([](uid_t user) {
    return user == kWriter ? std::vector<gid_t>{kUsers} : std::vector<gid_t>{};
  });
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const rlimit limit{96u << 20, 96u << 20};
    if (::setgroups(0, nullptr) != 0 || ::setresgid(kReader, kReader, kReader) != 0 ||
        ::setresuid(kReader, kReader, kReader) != 0 || ::setrlimit(RLIMIT_DATA, &limit) != 0)
      ::_exit(3);
    const std::string who = sys::unfinishedWriterOf(file);
    std::fprintf(stderr, "cut off by '%s'\n", who.c_str());
    ::_exit(who == "user 4321" ? 0 : 1);
  }
  int how = 0;
  ASSERT_EQ(::waitpid(child, &how, 0), child);
  sys::setUserGroupsForTesting(nullptr);
  ASSERT_TRUE(WIFEXITED(how));  // else it ran out of memory
  EXPECT_EQ(WEXITSTATUS(how), 0);
}

}  // namespace
}  // namespace word::docx::testing
