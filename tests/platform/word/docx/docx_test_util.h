// Fixtures, temporary folders and a whole-document comparison for the package tests.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/text.h"
#include "platform/word/document/document.h"
#include "platform/word/document/range.h"
#include "platform/word/document/units.h"
#include "platform/word/docx/docx_file.h"
#include "platform/word/docx/zip_package.h"
#include "test_data.h"

namespace word::docx::testing {

inline constexpr const char* kWordNs =
    "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

// A main part of that body, its lines: the prolog, the root, then the body.
inline std::string documentWithBody(const std::string& body) {
  return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<w:document xmlns:w=\"") +
         kWordNs +
         "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">\n"
         "<w:body>" +
         body + "</w:body></w:document>";
}

inline std::filesystem::path fixture(const std::string& name) {
  return suite_tests::testDataFolder() / "docx" / name;
}

inline std::shared_ptr<Document> open(const std::string& name) {
  auto doc = readFile(fixture(name));
  if (!doc.ok()) {
    ADD_FAILURE() << name << ": " << doc.status().detail;
    return Document::create();
  }
  return std::move(doc).value();
}

// inner within depth pairs of open and close.
inline std::string nested(int depth, const std::string& open, const std::string& close,
                          const std::string& inner) {
  std::string out;
  out.reserve(depth * (open.size() + close.size()) + inner.size());
  for (int i = 0; i < depth; ++i) out += open;
  out += inner;
  for (int i = 0; i < depth; ++i) out += close;
  return out;
}

// The declarations of the prefixes floatingTextBox uses, for a root's start tag.
inline constexpr const char* kDrawingNamespaces =
    "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
    "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
    "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
    "xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\" "
    "xmlns:x=\"urn:example:x\" ";

// A run holding a floating text box in alternate content: the drawing, with more attributes on
// its docPr (id 1), holding those paragraphs, and the fallback given for older readers. The
// prefixes mc, wp, a and wps are the caller's to declare.
std::string floatingTextBox(const std::string& docPrMore, const std::string& paragraphs,
                            const std::string& fallback = "");

// A small picture that decodes whole, of a kind: "png" (2 by 2, grey), "jpeg", "gif" or "bmp".
std::string tinyPicture(std::string_view kind);

// Each document of the package (the main one, the glossary) numbers its drawings (wp:docPr)
// without repeating an id; the alternative forms of one drawing are one.
void expectUniqueDrawingIds(const std::string& package);

// A reopened copy of what the document writes.
inline std::shared_ptr<Document> reopen(Document& doc, bool asTemplate = false) {
  auto bytes = writePackage(doc, asTemplate);
  EXPECT_TRUE(bytes.ok());
  if (bytes.ok()) expectUniqueDrawingIds(bytes.value());
  auto again = readPackage(bytes.ok() ? bytes.value() : std::string(), u"again.docx");
  if (!again.ok()) {
    ADD_FAILURE() << "reopening: " << again.status().detail;
    return Document::create();
  }
  return std::move(again).value();
}

// The main part as the document writes it.
inline std::string savedDocumentXml(Document& doc) {
  auto saved = writePackage(doc, false);
  EXPECT_TRUE(saved.ok()) << saved.status().detail;
  if (saved.ok()) expectUniqueDrawingIds(saved.value());
  auto package = ZipPackage::read(saved.ok() ? saved.value() : std::string());
  EXPECT_TRUE(package.ok());
  return package.ok() ? package.value().find("word/document.xml")->bytes : std::string();
}

// The bytes of a part of a package given as its bytes; "" when the package or the part is not
// there.
inline std::string packagePart(const std::string& package, const std::string& name) {
  auto z = ZipPackage::read(package);
  EXPECT_TRUE(z.ok());
  const ZipPackage::Part* p = z.ok() ? z.value().find(name) : nullptr;
  return p ? p->bytes : std::string();
}

inline int occurrences(const std::string& s, const std::string& what) {
  int n = 0;
  for (auto at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
  return n;
}

inline Range paragraphRange(Document& doc, int n) {
  return doc.content().paragraphs().item(n).range();
}

inline std::u16string storyText(Document& doc, StoryType type) {
  if (!doc.hasStory(type)) return u"";
  Story& s = doc.story(type);
  return s.substr(0, s.length());
}

// The character format where the text first occurs in the main story.
inline const CharacterFormat& charFormatOf(Document& doc, std::u16string_view text) {
  auto at = storyText(doc, StoryType::mainText).find(text);
  EXPECT_NE(at, std::u16string::npos) << base::toUtf8(std::u16string(text));
  Story& s = doc.mainStory();
  return doc.charFormats().get(
      s.charFormatAt(at == std::u16string::npos ? 0 : static_cast<std::int64_t>(at)));
}

inline const ParagraphFormatValues& paraFormatOf(Document& doc, std::u16string_view text) {
  auto at = storyText(doc, StoryType::mainText).find(text);
  EXPECT_NE(at, std::u16string::npos) << base::toUtf8(std::u16string(text));
  Story& s = doc.mainStory();
  return doc.paraFormats().get(
      s.paraFormatAt(at == std::u16string::npos ? 0 : static_cast<std::int64_t>(at)));
}

// A folder of its own for one test, removed afterwards.
class TempFolder {
 public:
  TempFolder() {
    path_ = std::filesystem::temp_directory_path() /
            ("docx-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  static int& counter() {
    static int n = 0;
    return n;
  }
  std::filesystem::path path_;
};

// Runs a python-docx script on a file; its output, or "" after a failure it reports.
std::string runPython(const std::string& script, const std::filesystem::path& file,
                      const TempFolder& folder);

// A package of the least a document needs (content types, the package's relationship, the
// main part), with further parts added or replaced, and parts the main part refers to given by
// their kind ("styles", "settings"): each is word/<kind>.xml with its content type and
// relationship.
ZipPackage minimalPackage(const std::string& documentXml,
                          const std::map<std::string, std::string>& parts = {},
                          const std::map<std::string, std::string>& mainParts = {});

// minimalPackage's with the PNG image media/image1.png, related to the main part as rIdImage.
ZipPackage packageWithImage(const std::string& documentXml, const std::string& png);

// A section of a saved package as it shows: how its text starts, the text of its default
// header (a section naming none has the one before it), whether it is landscape, and its
// default footer (as its header).
struct SectionSeen {
  std::string starts;
  std::string header;
  bool landscape = false;
  std::string footer = "";
  bool operator==(const SectionSeen&) const = default;
};
std::ostream& operator<<(std::ostream& out, const SectionSeen& s);
inline constexpr std::size_t kSectionStart = 5;  // characters of a section's text it keeps
std::vector<SectionSeen> savedSections(const std::string& package);
// The header and footer parts of a saved package that no section of its main part names, and
// those the main part relates but names nowhere (marked " (related)").
std::vector<std::string> unnamedHeaderParts(const std::string& package);

// The package the document writes.
inline std::string saved(Document& doc) {
  auto bytes = writePackage(doc, false);
  EXPECT_TRUE(bytes.ok()) << bytes.status().detail;
  return bytes.ok() ? bytes.value() : std::string();
}

// Everything the model holds, compared story by story and item by item.
void expectSameDocument(Document& a, Document& b);

}  // namespace word::docx::testing
