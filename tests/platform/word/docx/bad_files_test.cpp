// Files that cannot be read say why, and opening runs nothing from the file.
#include <gtest/gtest.h>

#include <fstream>

#include "docx_test_util.h"
#include "platform/system/atomic_file.h"
#include "platform/word/application/application.h"
#include "platform/word/docx/zip_package.h"
#include "platform/word/text/error.h"
#include "platform/word/word_test_util.h"

namespace word::docx::testing {
namespace {

TEST(DocxBadFiles, EachKindOfBadFileGetsItsProblem) {
  struct Case {
    const char* file;
    Problem problem;
    int wordError;
  };
  const Case cases[] = {
      {"not_a_zip.docx", Problem::notAPackage, Error::kFileDamaged},
      {"no_document.docx", Problem::missingPart, Error::kFileDamaged},
      {"bad_xml.docx", Problem::malformedPart, Error::kFileDamaged},
      {"encrypted.docx", Problem::encrypted, Error::kPasswordNeeded},
      {"missing.docx", Problem::notFound, Error::kFileNotFound},
  };
  Application app;
  DocxFiles files;
  app.setDocumentFiles(&files);
  for (const Case& c : cases) {
    auto doc = readFile(fixture(c.file));
    ASSERT_FALSE(doc.ok()) << c.file;
    EXPECT_EQ(doc.status().problem, c.problem) << c.file;
    try {
      app.documents().open(base::fromUtf8(fixture(c.file).string()));
      ADD_FAILURE() << c.file << " opened";
    } catch (const Error& e) {
      EXPECT_EQ(e.number(), c.wordError) << c.file;
    }
    EXPECT_EQ(app.documents().count(), 0);
  }
}

// A package whose parts are replaced or dropped, from a good one.
std::string alteredPackage(const std::string& part, const std::string* bytes) {
  auto p = ZipPackage::read(sys::readWholeFile(fixture("structure.docx")).value());
  ZipPackage package = std::move(p).value();
  if (bytes) {
    package.put(part, *bytes);
  } else {
    package.remove(part);
  }
  return package.write().value();
}

TEST(DocxBadFiles, PartsTheDocumentRefersToMustBeThereAndWellFormed) {
  const std::string broken = "<w:footnotes xmlns:w=\"x\"><w:footnote";
  const std::string wrongRoot = "<?xml version=\"1.0\"?><other/>";
  struct Case {
    std::string part;
    const std::string* bytes;
    Problem problem;
  };
  const Case cases[] = {
      {"word/footnotes.xml", nullptr, Problem::missingPart},
      {"word/footnotes.xml", &broken, Problem::malformedPart},
      {"word/comments.xml", &wrongRoot, Problem::malformedPart},
      {"word/header1.xml", nullptr, Problem::missingPart},
      {"word/styles.xml", &broken, Problem::malformedPart},
      {"[Content_Types].xml", nullptr, Problem::missingPart},
      {"word/_rels/document.xml.rels", &broken, Problem::malformedPart},
  };
  for (const Case& c : cases) {
    auto doc = readPackage(alteredPackage(c.part, c.bytes), u"x.docx");
    ASSERT_FALSE(doc.ok()) << c.part;
    EXPECT_EQ(doc.status().problem, c.problem) << c.part;
    EXPECT_NE(doc.status().detail.find(
                  c.part == "word/_rels/document.xml.rels" ? "rels" : c.part.substr(0, 5)),
              std::string::npos)
        << doc.status().detail;
  }
}

TEST(DocxBadFiles, AFieldThatNeverEndsIsDamage) {
  auto p = ZipPackage::read(sys::readWholeFile(fixture("structure.docx")).value());
  ZipPackage package = std::move(p).value();
  std::string xml = package.find("word/document.xml")->bytes;
  auto end = xml.find("<w:fldChar w:fldCharType=\"end\"/>");
  ASSERT_NE(end, std::string::npos);
  xml.erase(end, std::string("<w:fldChar w:fldCharType=\"end\"/>").size());
  package.put("word/document.xml", xml);
  auto doc = readPackage(package.write().value(), u"x.docx");
  ASSERT_FALSE(doc.ok());
  EXPECT_EQ(doc.status().problem, Problem::malformedPart);
}

TEST(DocxBadFiles, OpeningRunsNoMacro) {
  auto doc = Document::create();
  doc->vbProject().addComponent(
      ComponentType::document, u"ThisDocument",
      u"Sub Document_Open()\r\n    ThisDocument.Variables.Add \"ran\", \"yes\"\r\nEnd Sub\r\n"
      u"Sub AutoOpen()\r\n    ThisDocument.Variables.Add \"auto\", \"yes\"\r\nEnd Sub");
  TempFolder folder;
  ASSERT_TRUE(writeFile(*doc, folder / "macro.docx").ok());
  Application app;
  DocxFiles files;
  app.setDocumentFiles(&files);
  auto opened = app.documents().open(base::fromUtf8((folder / "macro.docx").string()));
  EXPECT_EQ(opened->variableCount(), 0);
  EXPECT_EQ(opened->vbProject().storedComponents().size(), 1u);
  EXPECT_EQ(opened->selection().start(), 0);  // opened with the insertion point at the start
  EXPECT_EQ(opened->selection().end(), 0);
  // The same macros do set what the check above looks for, when run on purpose.
  EXPECT_TRUE(app.run(u"AutoOpen").ok());
  EXPECT_TRUE(app.run(u"ThisDocument.Document_Open").ok());
  EXPECT_EQ(opened->variableCount(), 2);
}

}  // namespace
}  // namespace word::docx::testing
