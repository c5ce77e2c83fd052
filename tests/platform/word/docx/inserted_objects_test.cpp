// What the Index and Tables, Format Picture and Theme dialogs change, saved and read again.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "docx_test_util.h"
#include "grey_png.h"
#include "platform/system/atomic_file.h"
#include "platform/word/document/fields.h"
#include "platform/word/document/font.h"
#include "platform/word/document/range.h"
#include "platform/word/document/shapes.h"
#include "platform/word/document/toc.h"
#include "platform/word/document/units.h"

namespace word::docx::testing {
namespace {

TEST(DocxInsertedObjects, ATableOfContentsIsKeptAsAField) {
  auto doc = Document::create();
  doc->content().setText(u"\rFirst\rtext\rSecond");
  doc->content().paragraphs().item(2).format().set(ParaProp::outlineLevel, 1);
  doc->content().paragraphs().item(4).format().set(ParaProp::outlineLevel, 2);
  TocOptions o;
  o.useHyperlinks = true;
  doc->tablesOfContents().add(doc->range(0, 0), o);

  auto again = reopen(*doc);
  ASSERT_EQ(again->tablesOfContents().count(), 1);
  TableOfContents toc = again->tablesOfContents().item(1);
  EXPECT_EQ(toc.range().text(), u"First\t1\rSecond\t1\r");
  EXPECT_TRUE(toc.useHyperlinks());
  EXPECT_EQ(toc.lowerHeadingLevel(), 9);
  std::vector<TabStop> tabs = toc.range().paragraphFormat().tabStops();
  ASSERT_EQ(tabs.size(), 1u);
  EXPECT_EQ(tabs[0].alignment, 2);
  EXPECT_EQ(tabs[0].leader, 1);
  EXPECT_EQ(toc.range().paragraphs().item(2).format().get(ParaProp::leftIndent), 12);
}

TEST(DocxInsertedObjects, APicturesSizeAndAspectLockAreKept) {
  auto doc = open("picture.docx");
  InlineShape pic = doc->inlineShapes().item(1);
  EXPECT_TRUE(pic.lockAspectRatio()) << "the file locks it";
  pic.setHeight(pic.height() * 2);
  EXPECT_NEAR(pic.width(), 113.39, 0.05) << "the width follows";
  pic.setLockAspectRatio(false);
  pic.setWidth(30);

  auto again = reopen(*doc);
  InlineShape kept = again->inlineShapes().item(1);
  EXPECT_NEAR(kept.width(), 30, 0.01);
  EXPECT_NEAR(kept.height(), 113.39, 0.05);
  EXPECT_FALSE(kept.lockAspectRatio());

  kept.setLockAspectRatio(true);
  EXPECT_TRUE(reopen(*again)->inlineShapes().item(1).lockAspectRatio());
}

// A picture's brightness and contrast, as the picture changer darkens it, are saved and read
// back, for a picture the file gave and one inserted from a file alike; put back to a half
// each, the drawing holds no luminance again.
TEST(DocxInsertedObjects, APicturesBrightnessAndContrastAreKept) {
  TempFolder folder;
  const std::filesystem::path png = folder / "p.png";
  ASSERT_TRUE(sys::replaceWholeFile(png, tinyPicture("png")).ok());
  struct Source {
    const char* name;
    std::function<std::shared_ptr<Document>()> make;
  };
  const Source sources[] = {
      {"read from the file", [] { return open("picture.docx"); }},
      {"inserted from a file",
       [&] {
         auto doc = Document::create();
         doc->content().setText(u"a picture: ");
         doc->inlineShapes().addPicture(base::fromUtf8(png.string()), doc->range(11, 11));
         return doc;
       }},
  };
  struct Case {
    const char* name;
    float brightness, contrast;
    const char* lum;  // in the saved drawing; "" for none
  };
  const Case cases[] = {
      {"darkened", 0, 0, "<a:lum bright=\"-100000\" contrast=\"-100000\"/>"},
      {"lighter, less contrast", 0.75f, 0.25f, "<a:lum bright=\"50000\" contrast=\"-50000\"/>"},
      {"darkened, then as it came", 0.5f, 0.5f, ""},
  };
  for (const Source& source : sources) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(source.name) + ", " + c.name);
      auto doc = source.make();
      PictureFormat format = doc->inlineShapes().item(1).pictureFormat();
      format.setBrightness(0);
      format.setContrast(0);
      format.setBrightness(c.brightness);
      format.setContrast(c.contrast);
      const std::string xml = savedDocumentXml(*doc);
      EXPECT_EQ(occurrences(xml, "<a:lum"), *c.lum ? 1 : 0) << xml;
      if (*c.lum) {
        EXPECT_NE(xml.find(c.lum), std::string::npos) << xml;
      }
      auto again = reopen(*doc);
      ASSERT_EQ(again->inlineShapes().count(), 1);
      PictureFormat kept = again->inlineShapes().item(1).pictureFormat();
      EXPECT_FLOAT_EQ(kept.brightness(), c.brightness);
      EXPECT_FLOAT_EQ(kept.contrast(), c.contrast);
      EXPECT_EQ(savedDocumentXml(*again), savedDocumentXml(*reopen(*again)));
    }
  }
}

// A picture file is read through the bounded reader and taken by what its bytes are, whatever
// its name says: one that is no picture, or does not hold the whole of one (a kind's signature
// alone, a picture cut short or damaged), or is larger than a part may hold, is left out of the
// file and the save says so, naming it. A PNG's pixel data is inflated no further than 64 MB
// to judge it (a file of 6 MB claiming 40000 by 40000 pixels took 22 s): its check sums vouch
// for the rest.
TEST(DocxInsertedObjects, APictureFileIsTakenByItsBytesWithinTheBound) {
  TempFolder folder;
  const std::string png = tinyPicture("png");
  const std::string kNoPicture = ": the file is not a picture (PNG, JPEG, GIF or BMP)";
  std::string damaged = png;
  damaged[damaged.find("IDAT") + 6] ^= 1;  // the check sum no longer holds
  struct Case {
    const char* name;
    std::string bytes;
    std::uint64_t size;  // past the bytes: a file of holes
    std::string told;    // after the file's path; "" when the picture is written
    std::string contentType = "";
  };
  const Case cases[] = {
      {"named.jpg", png, 0, "", "image/png"},
      {"photo.jpeg", tinyPicture("jpeg"), 0, "", "image/jpeg"},
      {"drawn.gif", tinyPicture("gif"), 0, "", "image/gif"},
      {"painted.bmp", tinyPicture("bmp"), 0, "", "image/bmp"},
      {"notes.png", "plain text, not a picture", 0, kNoPicture},
      {"signature.png", png.substr(0, 8), 0, kNoPicture},
      {"cut.png", png.substr(0, png.size() - 12), 0, kNoPicture},
      {"damaged.png", damaged, 0, kNoPicture},
      // 128 MB of pixel data claimed, a stream that stops unfinished after 80: judged on no
      // more than 64 MB, whatever the file claims.
      {"claims.png", grey_png::png(16384, 8192, grey_png::deflatedZeros(80 << 20, false)), 0, "",
       "image/png"},
      {"signature.jpeg", "\xFF\xD8\xFF\xE0 a JPEG", 0, kNoPicture},
      {"cut.jpeg", tinyPicture("jpeg").substr(0, 100), 0, kNoPicture},
      {"signature.gif", "GIF89a a GIF", 0, kNoPicture},
      {"cut.gif", tinyPicture("gif").substr(0, 30), 0, kNoPicture},
      {"signature.bmp", "BM a bitmap", 0, kNoPicture},
      {"cut.bmp", tinyPicture("bmp").substr(0, 56), 0, kNoPicture},
      {"huge.png", png, ZipPackage::kMaxPartBytes + 1,
       ": the picture is larger than the 256 MB a part may hold"},
      {"gone.png", "", 0, ": No such file or directory"},
      {"pipe.png", "", 0, ": not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path file = folder / c.name;
    if (std::string_view(c.name) == "pipe.png") {
      ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    } else if (std::string_view(c.name) != "gone.png") {
      ASSERT_TRUE(sys::replaceWholeFile(file, c.bytes).ok());
      if (c.size) std::filesystem::resize_file(file, c.size);
    }
    auto doc = Document::create();
    doc->content().setText(u"a picture: ");
    doc->inlineShapes().addPicture(base::fromUtf8(file.string()), doc->range(11, 11));
    std::string met;
    ASSERT_TRUE(writeFile(*doc, folder / "out.docx", &met).ok());
    const std::string saved = sys::readWholeFile(folder / "out.docx").value();
    auto package = ZipPackage::read(saved);
    ASSERT_TRUE(package.ok());
    std::vector<std::string> media;
    for (const ZipPackage::Part& p : package.value().parts()) {
      if (p.name.starts_with("word/media/")) media.push_back(p.name);
    }
    if (c.told.empty()) {
      EXPECT_EQ(met, "");
      ASSERT_EQ(media.size(), 1u);
      EXPECT_EQ(package.value().find(media[0])->bytes, c.bytes);
      EXPECT_NE(packagePart(saved, "[Content_Types].xml").find(c.contentType), std::string::npos);
      EXPECT_EQ(reopen(*doc)->inlineShapes().count(), 1);
    } else {
      EXPECT_EQ(met, "A picture was left out of the file: " + file.string() + c.told);
      EXPECT_TRUE(media.empty());
    }
  }
}

// A picture inserted and undone before a save leaves no image part, relationship or content
// type of its own in the file; redone, it is written again with its image.
TEST(DocxInsertedObjects, AnUndonePictureLeavesNoImagePartBehind) {
  TempFolder folder;
  const std::string png = tinyPicture("png");
  const std::filesystem::path file = folder / "drawn.png";
  ASSERT_TRUE(sys::replaceWholeFile(file, png).ok());
  auto doc = Document::create();
  doc->content().setText(u"a picture: ");
  doc->inlineShapes().addPicture(base::fromUtf8(file.string()), doc->range(11, 11));
  // The images the saved file holds; anything else naming media is none of a picture's.
  auto images = [&] {
    auto bytes = writePackage(*doc, false);
    EXPECT_TRUE(bytes.ok());
    std::vector<std::string> out;
    if (!bytes.ok()) return out;
    auto package = ZipPackage::read(bytes.value());
    EXPECT_TRUE(package.ok());
    for (const ZipPackage::Part& p : package.value().parts()) {
      if (p.name.starts_with("word/media/")) out.push_back(p.bytes);
    }
    const bool named = packagePart(bytes.value(), "word/_rels/document.xml.rels").find("media/") !=
                       std::string::npos;
    EXPECT_EQ(named, !out.empty());
    EXPECT_EQ(packagePart(bytes.value(), "[Content_Types].xml").find("/word/media/"),
              std::string::npos);
    return out;
  };
  const std::vector<std::string> one = {png};
  EXPECT_EQ(images(), one);
  doc->undo();
  EXPECT_TRUE(images().empty());
  doc->redo();
  EXPECT_EQ(images(), one);
  EXPECT_EQ(reopen(*doc)->inlineShapes().count(), 1);
}

TEST(DocxInsertedObjects, ThePageColourIsKept) {
  auto doc = Document::create();
  doc->content().setText(u"coloured");
  doc->applyTheme(u"harbor");
  auto again = reopen(*doc);
  EXPECT_EQ(again->backgroundColor(), doc->backgroundColor());
  EXPECT_EQ(again->content().font().name(), doc->content().font().name());

  again->removeTheme();
  again->setBackgroundColor(static_cast<std::int32_t>(Color::automatic));
  EXPECT_EQ(reopen(*again)->backgroundColor(), static_cast<std::int32_t>(Color::automatic));
}

}  // namespace
}  // namespace word::docx::testing
