// Cases that bound their own process's memory (RLIMIT_DATA in a forked child). The address
// sanitizer's shadow mappings alone pass any such bound, so this program is left out of the
// sanitizer build and runs in a plain build of its own (scripts/test.sh).
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "docx_test_util.h"
#include "platform/system/access_rules.h"
#include "platform/system/atomic_file.h"
#include "platform/word/document/document.h"
#include "platform/word/document/range.h"
#include "platform/word/document/shapes.h"
#include "platform/word/document/window.h"
#include "platform/word/docx/zip_package.h"
#include "platform/word/qt/pane_view.h"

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

// A paragraph holding a picture of the image part media/image1.png, in the line or floating,
// shown 208 inches wide and tall.
std::string hugePicture(bool floating) {
  const std::string extent = "<wp:extent cx=\"190195200\" cy=\"190195200\"/>";
  const std::string graphic =
      "<wp:docPr id=\"1\" name=\"Picture 1\"/><a:graphic><a:graphicData "
      "uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic><pic:nvPicPr>"
      "<pic:cNvPr id=\"0\" name=\"p.png\"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill>"
      "<a:blip r:embed=\"rIdImage\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill>"
      "<pic:spPr><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr></pic:pic>"
      "</a:graphicData></a:graphic>";
  const std::string drawing =
      floating ? "<wp:anchor distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\" simplePos=\"0\" "
                 "relativeHeight=\"1\" behindDoc=\"0\" locked=\"0\" layoutInCell=\"1\" "
                 "allowOverlap=\"1\"><wp:simplePos x=\"0\" y=\"0\"/><wp:positionH "
                 "relativeFrom=\"column\"><wp:posOffset>0</wp:posOffset></wp:positionH>"
                 "<wp:positionV relativeFrom=\"paragraph\"><wp:posOffset>0</wp:posOffset>"
                 "</wp:positionV>" +
                     extent + "<wp:wrapNone/>" + graphic + "</wp:anchor>"
               : "<wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\">" + extent + graphic +
                     "</wp:inline>";
  return "<w:p><w:r><w:drawing>" + drawing + "</w:drawing></w:r><w:r><w:t>After</w:t></w:r></w:p>";
}

// A picture shown far larger than a screen costs what the screen shows of it, whether its
// image is damaged (the framed box stands in) or sound and floating (its box): the window
// opens it, in a process of bounded memory, and draws the box. Made at the size shown, the
// box alone took 1.6 GB.
TEST(DocxPictureBounds, APictureShownHugeCostsWhatTheScreenShows) {
  std::string damaged = tinyPicture("png");
  damaged[damaged.find("IDAT") + 6] ^= 1;
  struct Case {
    const char* name;
    bool floating;
    std::string image;
  };
  const Case cases[] = {{"a damaged picture in the line", false, damaged},
                        {"a sound floating picture", true, tinyPicture("png")}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string xml = documentWithBody(hugePicture(c.floating) + "<w:sectPr/>");
    xml.replace(xml.find("<w:document ") + 12, 0,
                std::string(kDrawingNamespaces) +
                    "xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\" ");
    const ZipPackage z = packageWithImage(xml, c.image);
    const std::string zip = z.write().value();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const rlimit limit{512ull << 20, 512ull << 20};
      if (::setrlimit(RLIMIT_DATA, &limit) != 0) ::_exit(3);
      ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
      int argc = 1;
      char name[] = "memory_bounds_test";
      char* argv[] = {name, nullptr};
      QApplication app(argc, argv);
      auto doc = readPackage(zip, u"huge.docx");
      if (!doc.ok()) ::_exit(4);
      const int pictures =
          c.floating ? doc.value()->shapes().count() : doc.value()->inlineShapes().count();
      if (pictures != 1) ::_exit(5);
      word::qt::PaneView pane(doc.value()->activeWindow(), 1, [] {});
      pane.resize(400, 300);
      pane.show();
      pane.applyUpdate();
      QApplication::processEvents();
      // The box fills the viewport from its top left: its light grey, off its edges and
      // diagonals.
      const QImage shot = pane.viewport()->grab().toImage();
      const QColor seen = shot.pixelColor(250, 120);
      std::fprintf(stderr, "drawn: %s\n", seen.name().toUtf8().constData());
      ::_exit(seen == QColor(230, 230, 230) ? 0 : 2);
    }
    int how = 0;
    ASSERT_EQ(::waitpid(child, &how, 0), child);
    ASSERT_TRUE(WIFEXITED(how)) << "signal " << (WIFSIGNALED(how) ? WTERMSIG(how) : 0);
    EXPECT_EQ(WEXITSTATUS(how), 0);  // 2: not drawn as its box; 4, 5: not read as it is
  }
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
