// Pictures, tables and notes copied, pasted, brought back by Undo or kept in AutoText entries,
// then saved and read again.
#include <gtest/gtest.h>

#include <functional>
#include <regex>

#include "docx_test_util.h"
#include "platform/word/document/autotext.h"
#include "platform/word/document/clipboard.h"
#include "platform/word/document/shapes.h"
#include "platform/word/docx/package_index.h"

namespace word::docx::testing {
namespace {

// The bytes of each image the saved main part shows, in order.
std::vector<std::string> savedImages(const std::string& package) {
  const std::string xml = packagePart(package, "word/document.xml");
  auto rels = Relationships::parse(packagePart(package, "word/_rels/document.xml.rels"),
                                   "word/document.xml");
  EXPECT_TRUE(rels.ok());
  std::vector<std::string> images;
  const std::regex embed("r:embed=\"([^\"]+)\"");
  for (std::sregex_iterator it(xml.begin(), xml.end(), embed), end; it != end; ++it) {
    const Relationship* r = rels.ok() ? rels.value().byId((*it)[1].str()) : nullptr;
    EXPECT_NE(r, nullptr) << (*it)[1].str();
    images.push_back(r ? packagePart(package, resolveTarget("word/document.xml", r->target))
                       : std::string());
  }
  return images;
}

Range firstParagraph(Document& doc) { return paragraphRange(doc, 1); }

// The end of the document's text, before its last paragraph mark.
Range endOf(Document& doc) {
  const std::int64_t end = doc.content().end() - 1;
  return doc.range(end, end);
}

// A template's document holding one entry of the range, saved and read back.
std::shared_ptr<Document> templateWithEntry(const Range& range) {
  auto tpl = Document::create();
  tpl->setType(DocumentType::template_);
  AutoTextEntries(tpl).add(u"pic", range);
  return reopen(*tpl, true);
}

struct PicturePath {
  const char* name;
  int pictures;  // in the document saved
  // Acts on the source; gives the document to save.
  std::function<std::shared_ptr<Document>(std::shared_ptr<Document>)> act;
};

TEST(DocxCopiedObjects, APictureKeepsItsImageAndSizeWhereverItGoes) {
  const PicturePath paths[] = {
      {"delete and Undo", 1,
       [](std::shared_ptr<Document> doc) {
         firstParagraph(*doc).delete_();
         EXPECT_EQ(doc->inlineShapes().count(), 0);
         doc->undo();
         return doc;
       }},
      {"delete, Undo, Redo, Undo", 1,
       [](std::shared_ptr<Document> doc) {
         firstParagraph(*doc).delete_();
         doc->undo();
         doc->redo();
         doc->undo();
         return doc;
       }},
      {"Cut and Paste", 1,
       [](std::shared_ptr<Document> doc) {
         Clipboard clipboard;
         copyRange(clipboard, firstParagraph(*doc));
         firstParagraph(*doc).delete_();
         paste(clipboard, endOf(*doc));
         return doc;
       }},
      {"Copy and Paste", 2,
       [](std::shared_ptr<Document> doc) {
         Clipboard clipboard;
         copyRange(clipboard, firstParagraph(*doc));
         paste(clipboard, endOf(*doc));
         return doc;
       }},
      {"Copy, Paste, Undo, Redo", 2,
       [](std::shared_ptr<Document> doc) {
         Clipboard clipboard;
         copyRange(clipboard, firstParagraph(*doc));
         paste(clipboard, endOf(*doc));
         doc->undo();
         doc->redo();
         return doc;
       }},
      {"a paste into another document", 1,
       [](std::shared_ptr<Document> doc) {
         Clipboard clipboard;
         copyRange(clipboard, firstParagraph(*doc));
         auto other = Document::create();
         other->content().setText(u"Other");
         paste(clipboard, endOf(*other));
         return other;
       }},
      {"an AutoText entry inserted", 1,
       [](std::shared_ptr<Document> doc) {
         auto tpl = Document::create();
         AutoTextEntries(tpl).add(u"pic", firstParagraph(*doc));
         auto other = Document::create();
         AutoTextEntries(tpl).item(u"pic").insert(endOf(*other));
         return other;
       }},
      {"an entry of a template saved and read", 1,
       [](std::shared_ptr<Document> doc) {
         auto tpl = templateWithEntry(firstParagraph(*doc));
         auto other = Document::create();
         AutoTextEntries(tpl).item(u"pic").insert(endOf(*other));
         return other;
       }},
  };
  const std::string source = sys::readWholeFile(fixture("copied_objects.docx")).value();
  const std::vector<std::string> sourceImages = savedImages(source);
  ASSERT_EQ(sourceImages.size(), 1u);
  for (const PicturePath& path : paths) {
    SCOPED_TRACE(path.name);
    auto doc = path.act(open("copied_objects.docx"));
    auto saved = writePackage(*doc, false);
    ASSERT_TRUE(saved.ok()) << saved.status().detail;
    EXPECT_EQ(savedImages(saved.value()),
              std::vector<std::string>(static_cast<std::size_t>(path.pictures), sourceImages[0]));
    auto again = readPackage(saved.value(), u"again.docx");
    ASSERT_TRUE(again.ok()) << again.status().detail;
    ASSERT_EQ(again.value()->inlineShapes().count(), path.pictures);
    InlineShape pic = again.value()->inlineShapes().item(path.pictures);
    EXPECT_NEAR(pic.width(), 72, 0.01);
    EXPECT_NEAR(pic.height(), 36, 0.01);
    EXPECT_TRUE(pic.lockAspectRatio());
  }
}

// python-docx finds each picture and its image in what the paths above save.
TEST(DocxCopiedObjects, CopiedPicturesOpenInPythonDocx) {
  if (std::system("/usr/bin/python3 -c 'import docx' 2>/dev/null") != 0) {
    GTEST_SKIP() << "python3-docx is not installed: the saved file was not opened in it";
  }
  TempFolder folder;
  const std::string image = std::to_string(
      savedImages(sys::readWholeFile(fixture("copied_objects.docx")).value()).at(0).size());
  auto doc = open("copied_objects.docx");
  Clipboard clipboard;
  copyRange(clipboard, firstParagraph(*doc));
  paste(clipboard, endOf(*doc));
  auto other = Document::create();
  paste(clipboard, endOf(*other));
  const char* script =
      "import docx, sys; d = docx.Document(sys.argv[1]); "
      "print([(s.width, s.height, len(d.part.related_parts["
      "s._inline.graphic.graphicData.pic.blipFill.blip.embed].blob)) for s in d.inline_shapes])";
  for (auto* saved : {doc.get(), other.get()}) {
    const auto file = folder / "saved.docx";
    ASSERT_TRUE(writeFile(*saved, file).ok());
    const std::string one = "(914400, 457200, " + image + ")";
    EXPECT_EQ(runPython(script, file, folder),
              "[" + one + (saved == doc.get() ? ", " + one : "") + "]\n");
  }
}

}  // namespace
}  // namespace word::docx::testing
