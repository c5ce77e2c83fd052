// Links and floating shapes of a file: read into the model, written back as they came unless
// the model changed them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "docx_test_util.h"
#include "platform/system/atomic_file.h"
#include "platform/word/document/fields.h"
#include "platform/word/document/find.h"
#include "platform/word/document/hyperlinks.h"
#include "platform/word/document/range.h"
#include "platform/word/document/selection.h"
#include "platform/word/document/shapes.h"

namespace word::docx::testing {
namespace {

std::int64_t startOf(Document& doc, std::u16string_view text) {
  auto at = storyText(doc, StoryType::mainText).find(text);
  EXPECT_NE(at, std::u16string::npos) << base::toUtf8(std::u16string(text));
  return static_cast<std::int64_t>(at);
}

// The element of the file's main part that holds the text, as the file has it.
std::string elementAround(const std::string& xml, const std::string& text, const std::string& open,
                          const std::string& close) {
  auto at = xml.find(text);
  auto from = xml.rfind(open, at);
  auto to = xml.find(close, at);
  EXPECT_NE(at, std::string::npos) << text;
  return at == std::string::npos ? "" : xml.substr(from, to + close.size() - from);
}

std::string originalDocumentXml() {
  auto package = ZipPackage::read(sys::readWholeFile(fixture("drawings.docx")).value());
  return package.ok() ? package.value().find("word/document.xml")->bytes : std::string();
}

TEST(DocxDrawings, FloatingShapesAreReadWithTheirPlaceAndSize) {
  auto doc = open("drawings.docx");
  struct Case {
    std::u16string name;
    ShapeType type;
    float left, top, width, height;
    std::u16string_view paragraph;  // the text the anchor paragraph starts with
  };
  const Case cases[] = {
      {u"Text Box 1", ShapeType::textBox, 72, 36, 144, 36, u"Box here"},
      {u"Rectangle 2", ShapeType::autoShape, 10, 20, 50, 40, u"Shape here"},
      {u"Picture 3", ShapeType::picture, 200, 0, 60, 60, u"Picture here"},
      {u"WordArt 4", ShapeType::textEffect, 72, 10, 144, 36, u"Art here"},
  };
  Shapes shapes = doc->shapes();
  ASSERT_EQ(shapes.count(), 4);
  for (int i = 1; i <= 4; ++i) {
    const Case& c = cases[i - 1];
    SCOPED_TRACE(base::toUtf8(c.name));
    Shape s = shapes.item(i);
    EXPECT_EQ(s.name(), c.name);
    EXPECT_EQ(s.type(), c.type);
    EXPECT_FLOAT_EQ(s.left(), c.left);
    EXPECT_FLOAT_EQ(s.top(), c.top);
    EXPECT_FLOAT_EQ(s.width(), c.width);
    EXPECT_FLOAT_EQ(s.height(), c.height);
    EXPECT_EQ(s.anchor().start(), startOf(*doc, c.paragraph));
    // A paragraph's range finds the shapes anchored to it.
    auto [from, to] = doc->unitAt(doc->mainStory(), Unit::paragraph, s.anchor().start());
    Range para = doc->range(from, to);
    ASSERT_EQ(para.shapeRange().count(), 1);
    EXPECT_EQ(para.shapeRange().item(1).name(), c.name);
  }
  shapes.item(u"Picture 3").select();
  EXPECT_EQ(doc->selection().type(), SelectionType::shape);
  EXPECT_EQ(doc->selection().shapeRange().item(1).name(), u"Picture 3");
  // A text box's own text stays in the file's element, not a story.
  EXPECT_EQ(storyText(*doc, StoryType::mainText).find(u"Inside the box"), std::u16string::npos);
}

// A picture in the text's line as each writer puts it: inline, or floating. One in alternate
// content is what its first choice is, whatever its fallback says.
TEST(DocxDrawings, PicturesAreReadAsWhatTheyAre) {
  const std::string ns =
      " xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\""
      " xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\""
      " xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"";
  const std::string graphic =
      "<wp:docPr id=\"1\" name=\"Image1\"/><wp:cNvGraphicFramePr><a:graphicFrameLocks "
      "noChangeAspect=\"1\"/></wp:cNvGraphicFramePr><a:graphic><a:graphicData "
      "uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic><pic:nvPicPr>"
      "<pic:cNvPr id=\"1\" name=\"Image1\"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill><a:blip/>"
      "</pic:blipFill><pic:spPr><a:prstGeom prst=\"rect\"/></pic:spPr></pic:pic></a:graphicData>"
      "</a:graphic>";
  const std::string inlined = "<w:drawing><wp:inline" + ns +
                              "><wp:extent cx=\"1270000\" cy=\"635000\"/>" + graphic +
                              "</wp:inline></w:drawing>";
  const std::string floating =
      "<w:drawing><wp:anchor" + ns +
      " simplePos=\"0\" relativeHeight=\"1\" behindDoc=\"0\" locked=\"0\" layoutInCell=\"1\" "
      "allowOverlap=\"1\"><wp:simplePos x=\"0\" y=\"0\"/><wp:positionH relativeFrom=\"column\">"
      "<wp:posOffset>0</wp:posOffset></wp:positionH><wp:positionV relativeFrom=\"paragraph\">"
      "<wp:posOffset>0</wp:posOffset></wp:positionV><wp:extent cx=\"1270000\" cy=\"635000\"/>"
      "<wp:wrapSquare wrapText=\"bothSides\"/>" +
      graphic + "</wp:anchor></w:drawing>";
  // As LibreOffice writes it: a vector fallback placed absolutely.
  const std::string alternate =
      "<mc:AlternateContent "
      "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\"><mc:Choice "
      "Requires=\"wps\">" +
      inlined +
      "</mc:Choice><mc:Fallback><w:pict><v:rect xmlns:v=\"urn:schemas-microsoft-com:vml\" "
      "style=\"position:absolute;width:100pt;height:50pt\"><v:imagedata/></v:rect></w:pict>"
      "</mc:Fallback></mc:AlternateContent>";
  struct Case {
    const char* what;
    std::string run;
    int inlineShapes, floatingShapes;
  };
  const Case cases[] = {
      {"an inline picture in alternate content", alternate, 1, 0},
      {"a plain inline picture", inlined, 1, 0},
      {"a floating picture", floating, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string body = "<w:p><w:r><w:t xml:space=\"preserve\">Picture: </w:t></w:r><w:r>" +
                             c.run +
                             "</w:r><w:r><w:t xml:space=\"preserve\"> end.</w:t></w:r></w:p>";
    auto read = readPackage(minimalPackage(documentWithBody(body)).write().value(), u"x.docx");
    ASSERT_TRUE(read.ok()) << read.status().detail;
    auto doc = std::move(read).value();
    auto again = reopen(*doc);
    for (Document* d : {doc.get(), again.get()}) {
      EXPECT_EQ(d->inlineShapes().count(), c.inlineShapes);
      EXPECT_EQ(d->shapes().count(), c.floatingShapes);
      Range r = d->content();
      r.find().setText(u"^g");
      EXPECT_EQ(r.find().execute(), c.inlineShapes > 0);
      if (c.inlineShapes > 0) {
        EXPECT_EQ(r.start(), 9);
        EXPECT_EQ(d->inlineShapes().item(1).width(), 100);
        EXPECT_EQ(d->inlineShapes().item(1).height(), 50);
      }
    }
  }
}

TEST(DocxDrawings, LinksAndHyperlinkFieldsAreHyperlinkFields) {
  auto doc = open("drawings.docx");
  struct Case {
    std::u16string address, subAddress, text;
  };
  const Case cases[] = {
      {u"https://example.com/page", u"", u"first link"},
      {u"", u"Mark", u"there"},
  };
  Hyperlinks links = doc->hyperlinks();
  ASSERT_EQ(links.count(), 2);
  for (int i = 1; i <= 2; ++i) {
    const Case& c = cases[i - 1];
    Hyperlink h = links.item(i);
    EXPECT_EQ(h.address(), c.address);
    EXPECT_EQ(h.subAddress(), c.subAddress);
    EXPECT_EQ(h.textToDisplay(), c.text);
    EXPECT_EQ(h.field().type(), FieldType::hyperlink);
  }
  Fields fields = doc->fields();
  ASSERT_EQ(fields.count(), 2);
  EXPECT_EQ(fields.item(1).type(), FieldType::hyperlink);
  // The link's text reads as the paragraph shows it; a range inside it is in the field.
  std::int64_t link = startOf(*doc, u"link");
  EXPECT_EQ(doc->range(0, startOf(*doc, u"\r")).text(), u"Intro first link after");
  EXPECT_EQ(doc->range(link, link + 2).fields().count(), 1);
  EXPECT_EQ(doc->range(link, link + 2).hyperlinks().item(1).address(), u"https://example.com/page");
  EXPECT_EQ(doc->range(0, 3).hyperlinks().count(), 0);
}

TEST(DocxDrawings, AnEditElsewhereWritesLinksAndShapesAsTheyCame) {
  auto doc = open("drawings.docx");
  std::int64_t tail = startOf(*doc, u"Tail");
  doc->range(tail, tail).insertBefore(u"Edited ");
  std::string original = originalDocumentXml(), saved = savedDocumentXml(*doc);
  ASSERT_NE(saved.find("Edited Tail"), std::string::npos);
  struct Case {
    const char *inside, *open, *close;
  };
  const Case cases[] = {
      {"Text Box 1", "<mc:AlternateContent>", "</mc:AlternateContent>"},
      {"Rectangle 2", "<w:drawing>", "</w:drawing>"},
      {"Picture 3", "<w:drawing>", "</w:drawing>"},
      {"WordArt 4", "<w:pict>", "</w:pict>"},
  };
  for (const Case& c : cases) {
    std::string element = elementAround(original, c.inside, c.open, c.close);
    EXPECT_NE(saved.find(element), std::string::npos) << element << "\n---\n" << saved;
  }
  // The link's runs are the model's: its element around them is the file's.
  std::string link = elementAround(original, "first ", "<w:hyperlink ", ">");
  auto at = saved.find(link);
  ASSERT_NE(at, std::string::npos) << link;
  EXPECT_LT(saved.find("link</w:t>", at), saved.find("</w:hyperlink>", at));
  // The field stays a field.
  EXPECT_NE(saved.find("HYPERLINK \\l \"Mark\""), std::string::npos);
}

TEST(DocxDrawings, ALinkDeletedAndBroughtBackByUndoIsWrittenAsItCame) {
  auto doc = open("drawings.docx");
  std::string link = elementAround(originalDocumentXml(), "first ", "<w:hyperlink ", ">");
  std::int64_t from = startOf(*doc, u"first"), to = startOf(*doc, u" after");
  // Deleted and restored twice: each undo brings back the record the file's element is kept for.
  doc->range(from - 1, to + 1).delete_();
  ASSERT_EQ(doc->hyperlinks().count(), 1);
  doc->undo();
  doc->redo();
  doc->undo();
  ASSERT_EQ(doc->hyperlinks().count(), 2);
  EXPECT_EQ(doc->hyperlinks().item(1).address(), u"https://example.com/page");
  std::string saved = savedDocumentXml(*doc);
  auto at = saved.find(link);
  ASSERT_NE(at, std::string::npos) << saved;
  EXPECT_LT(saved.find("link</w:t>", at), saved.find("</w:hyperlink>", at));
  EXPECT_EQ(saved.find("HYPERLINK \"https://example.com/page\""), std::string::npos) << saved;
}

// GoTo's graphic step finds a floating picture while its paragraph is there, not once the
// paragraph is deleted, and again after the undo.
TEST(DocxDrawings, GoToFindsAFloatingPictureWhileItsParagraphIsThere) {
  auto doc = open("drawings.docx");
  auto nextGraphic = [&] {
    return doc->range(0, 0).goTo(GoToItem::graphic, GoToDirection::next).start();
  };
  std::int64_t at = startOf(*doc, u"Picture here");
  EXPECT_EQ(nextGraphic(), at);
  doc->range(at, startOf(*doc, u"Art here")).delete_();
  EXPECT_EQ(nextGraphic(), 0) << "no picture left to go to";
  doc->undo();
  EXPECT_EQ(nextGraphic(), at);
}

TEST(DocxDrawings, AChangedLinkIsWrittenAsAField) {
  struct Case {
    const char* name;
    void (*edit)(Document&);
    const char* code;  // in the saved file, as a field's
  };
  const Case cases[] = {
      {"code changed",
       [](Document& d) {
         Range code = d.hyperlinks().item(1).field().code();
         code.setText(u"HYPERLINK \"https://example.com/other\"");
       },
       "HYPERLINK \"https://example.com/other\""},
      {"now over two paragraphs",
       [](Document& d) {
         std::int64_t at = startOf(d, u"link");
         d.range(at, at).insertBefore(u"\r");
       },
       "HYPERLINK \"https://example.com/page\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto doc = open("drawings.docx");
    c.edit(*doc);
    std::string saved = savedDocumentXml(*doc);
    EXPECT_EQ(saved.find("<w:hyperlink "), std::string::npos);
    EXPECT_NE(saved.find(c.code), std::string::npos) << saved;
    auto again = reopen(*doc);
    ASSERT_EQ(again->hyperlinks().count(), 2);
    EXPECT_EQ(base::toUtf8(again->hyperlinks().item(1).address()),
              std::string(c.code).substr(11, std::string(c.code).size() - 12));
  }
}

// The fixture with Rectangle 2 deleted, the text box moved to 100, 50 and the WordArt to 20,
// saved.
std::string savedWithShapesEdited() {
  auto doc = open("drawings.docx");
  doc->shapes().item(u"Rectangle 2").delete_();
  Shape box = doc->shapes().item(u"Text Box 1");
  box.setLeft(100);
  box.setTop(50);
  Shape art = doc->shapes().item(u"WordArt 4");
  art.setLeft(20);
  auto bytes = writePackage(*doc, false);
  EXPECT_TRUE(bytes.ok());
  return bytes.ok() ? bytes.value() : std::string();
}

// What a command printed, or "" when it failed.
std::string commandOutput(const std::string& command, const TempFolder& folder) {
  std::filesystem::path out = folder.path() / "out.txt";
  if (std::system((command + " > '" + out.string() + "' 2>&1").c_str()) != 0) return "";
  std::ifstream in(out);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(DocxDrawings, ADeletedAndAMovedShapeAreSavedSo) {
  std::string bytes = savedWithShapesEdited();
  auto again = readPackage(bytes, u"again.docx");
  ASSERT_TRUE(again.ok()) << again.status().detail;
  Shapes shapes = again.value()->shapes();
  ASSERT_EQ(shapes.count(), 3);
  EXPECT_EQ(shapes.item(1).name(), u"Text Box 1");
  EXPECT_FLOAT_EQ(shapes.item(1).left(), 100);
  EXPECT_FLOAT_EQ(shapes.item(1).top(), 50);
  EXPECT_EQ(shapes.item(2).name(), u"Picture 3");
  EXPECT_FLOAT_EQ(shapes.item(3).left(), 20);
  std::string xml = ZipPackage::read(bytes).value().find("word/document.xml")->bytes;
  // The box's older form moves with it.
  EXPECT_NE(xml.find("margin-left:100pt;margin-top:50pt"), std::string::npos) << xml;
  EXPECT_EQ(xml.find("Rectangle 2"), std::string::npos);
}

// Other readers open the saved file and find the text and the drawings; each is skipped where
// it is not installed.
TEST(DocxDrawings, APythonReaderOpensTheSavedFile) {
  if (std::system("/usr/bin/python3 -c 'import docx' 2>/dev/null") != 0) {
    GTEST_SKIP() << "python3-docx is not installed: the saved file was not opened in it";
  }
  TempFolder folder;
  std::filesystem::path file = folder.path() / "drawings.docx";
  std::ofstream(file, std::ios::binary) << savedWithShapesEdited();
  std::string text = commandOutput(
      "/usr/bin/python3 -c 'import docx, sys; d = docx.Document(sys.argv[1]); "
      "print(\"|\".join(p.text for p in d.paragraphs)); "
      "print(sum(1 for e in d.element.body.iter() if e.tag.endswith(\"}anchor\") or "
      "e.tag.endswith(\"}shape\")))' '" +
          file.string() + "'",
      folder);
  // (It reads no text inside a link, nor a field's code.)
  EXPECT_NE(text.find("Intro  after|See there.|Marked text|Box here|Shape here|Picture here|Art "
                      "here"),
            std::string::npos)
      << text;
  // The box's drawing and its older form, the picture and the WordArt.
  EXPECT_NE(text.find("\n4\n"), std::string::npos) << text;
}

TEST(DocxDrawings, AnOfficeSuiteOpensTheSavedFile) {
  if (std::system("command -v soffice > /dev/null 2>&1") != 0) {
    GTEST_SKIP() << "soffice is not installed: the saved file was not opened in it";
  }
  TempFolder folder;
  std::filesystem::path file = folder.path() / "drawings.docx";
  std::ofstream(file, std::ios::binary) << savedWithShapesEdited();
  // As flat XML, with a profile of its own in the folder, so that nothing is left behind.
  std::string convert = "timeout 300 soffice --headless -env:UserInstallation=file://" +
                        (folder.path() / "profile").string() + " --convert-to fodt --outdir '" +
                        folder.path().string() + "' '" + file.string() + "'";
  ASSERT_NE(commandOutput(convert, folder), "");
  std::ifstream in(folder.path() / "drawings.fodt");
  std::string flat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(flat.empty()) << "no converted file";
  for (const char* text : {"first ", "Marked text", "Box here", "Picture here", "Tail"}) {
    EXPECT_NE(flat.find(text), std::string::npos) << text;
  }
  // The shapes kept, the moved box where it went (100 points across: 1.389 inches).
  for (const char* shape : {"draw:name=\"Text Box 1\"", "draw:name=\"Picture 3\"",
                            "draw:name=\"WordArt 4\"", "svg:x=\"1.389in\""}) {
    EXPECT_NE(flat.find(shape), std::string::npos) << shape;
  }
  EXPECT_EQ(flat.find("Rectangle 2"), std::string::npos);
}

}  // namespace
}  // namespace word::docx::testing
