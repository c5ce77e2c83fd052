// The application opens and saves documents through the file format.
#include <gtest/gtest.h>

#include "docx_test_util.h"
#include "platform/system/atomic_file.h"
#include "platform/word/application.h"
#include "platform/word/docx/zip_package.h"
#include "platform/word/error.h"
#include "platform/word/range.h"
#include "platform/word/word_test_util.h"

namespace word::docx::testing {
namespace {

class DocxApplication : public ::testing::Test {
 protected:
  DocxApplication() { app.setDocumentFiles(&files); }
  std::u16string copyOf(const std::string& name) {
    std::filesystem::copy_file(fixture(name), folder / name);
    return base::fromUtf8((folder / name).string());
  }
  TempFolder folder;
  DocxFiles files;
  Application app;
};

TEST_F(DocxApplication, OpenEditSaveAndOpenAgain) {
  std::u16string path = copyOf("structure.docx");
  auto doc = app.documents().open(path);
  EXPECT_EQ(app.activeDocument(), doc);
  EXPECT_EQ(doc->fullName(), path);
  EXPECT_EQ(doc->name(), u"structure.docx");
  EXPECT_TRUE(doc->saved());
  // Opening it again gives the open document.
  EXPECT_EQ(app.documents().open(path), doc);
  EXPECT_EQ(app.documents().count(), 1);

  doc->range(0, 0).insertBefore(u"Edited ");
  EXPECT_FALSE(doc->saved());
  doc->save();
  EXPECT_TRUE(doc->saved());
  doc->close();
  auto again = app.documents().open(path);
  EXPECT_EQ(storyText(*again, StoryType::mainText).substr(0, 12), u"Edited Intro");
  // Nothing is left beside the file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                          std::filesystem::directory_iterator()),
            1);
}

TEST_F(DocxApplication, SaveAsATemplateAndFailedSaves) {
  auto doc = app.documents().add();
  doc->content().setText(u"Keys");
  std::u16string tpl = base::fromUtf8((folder / "Keys.dotx").string());
  doc->saveAs(tpl);
  EXPECT_EQ(doc->fullName(), tpl);
  auto package = ZipPackage::read(sys::readWholeFile(folder / "Keys.dotx").value());
  ASSERT_TRUE(package.ok());
  EXPECT_NE(package.value().find("[Content_Types].xml")->bytes.find("template.main+xml"),
            std::string::npos);

  // A folder that does not exist: Word's error, and the document keeps its name.
  std::u16string nowhere = base::fromUtf8((folder / "no such folder" / "x.docx").string());
  EXPECT_EQ(word::testing::errorOf([&] { doc->saveAs(nowhere); }), Error::kCommandFailed);
  EXPECT_EQ(doc->fullName(), tpl);
}

TEST_F(DocxApplication, WithoutAFileFormatNothingIsRead) {
  Application plain;
  EXPECT_EQ(word::testing::errorOf([&] { plain.documents().open(copyOf("settings.docx")); }),
            Error::kFileNotFound);
  auto doc = plain.documents().add();
  doc->saveAs(base::fromUtf8((folder / "memory.docx").string()));
  EXPECT_FALSE(std::filesystem::exists(folder / "memory.docx"));
}

}  // namespace
}  // namespace word::docx::testing
