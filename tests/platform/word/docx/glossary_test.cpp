// A template's AutoText entries are its package's glossary document.
#include <gtest/gtest.h>

#include <fstream>
#include <pugixml.hpp>

#include "docx_test_util.h"
#include "platform/system/atomic_file.h"
#include "platform/word/application/application.h"
#include "platform/word/application/templates.h"
#include "platform/word/document/autotext.h"
#include "platform/word/document/lists.h"
#include "platform/word/document/notes.h"
#include "platform/word/document/range.h"
#include "platform/word/document/rich_text.h"
#include "platform/word/document/shapes.h"
#include "platform/word/docx/zip_package.h"
#include "platform/word/text/error.h"

namespace word::docx::testing {
namespace {

// Namespace URI of office-document relationships. The template builder uses it as the glossary's r
// prefix and as the stem of each relationship Type, appending "/theme", "/numbering", "/hyperlink"
// or "/footnotes" to it.
constexpr const char* kOfficeRelNs =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// The letterhead entry a user made: a table with merged cells, a DATE field, a link and a
// footnote, in a category of its own with a description.
constexpr const char* kLetterhead =
    "<w:docPart><w:docPartPr><w:name w:val=\"Letterhead\"/><w:style w:val=\"Normal\"/>"
    "<w:category><w:name w:val=\"Letters\"/><w:gallery w:val=\"autoTxt\"/></w:category>"
    "<w:types><w:type w:val=\"bbPlcHdr\"/></w:types>"
    "<w:behaviors><w:behavior w:val=\"p\"/></w:behaviors>"
    "<w:description w:val=\"Head &amp; date of a letter\"/>"
    "<w:guid w:val=\"{6F3C2A10-4B1D-4E7A-9C2B-1A2B3C4D5E6F}\"/></w:docPartPr><w:docPartBody>"
    "<w:tbl><w:tblPr><w:tblW w:w=\"6000\" w:type=\"dxa\"/></w:tblPr>"
    "<w:tblGrid><w:gridCol w:w=\"3000\"/><w:gridCol w:w=\"3000\"/></w:tblGrid>"
    "<w:tr><w:trPr><w:tblHeader/></w:trPr><w:tc><w:tcPr><w:tcW w:w=\"6000\" w:type=\"dxa\"/>"
    "<w:gridSpan w:val=\"2\"/></w:tcPr><w:p><w:r><w:t>Acme</w:t></w:r></w:p></w:tc></w:tr>"
    "<w:tr><w:tc><w:tcPr><w:tcW w:w=\"3000\" w:type=\"dxa\"/></w:tcPr><w:p><w:r><w:t>Left</w:t>"
    "</w:r></w:p></w:tc><w:tc><w:tcPr><w:tcW w:w=\"3000\" w:type=\"dxa\"/></w:tcPr><w:p><w:r>"
    "<w:t>Right</w:t></w:r></w:p></w:tc></w:tr></w:tbl>"
    "<w:p><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText xml:space=\"preserve\">"
    " DATE </w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>"
    "1/2/2026</w:t></w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r>"
    "<w:hyperlink r:id=\"rId1\"><w:r><w:t>our site</w:t></w:r></w:hyperlink>"
    "<w:r><w:footnoteReference w:id=\"1\"/></w:r></w:p>"
    "<w:p><w:r><w:t>Dear</w:t></w:r></w:p></w:docPartBody></w:docPart>";

// The name is quoted with single quotes so the rename test can find exactly "'sig'" and expect
// only that attribute to change in the bytes written back. The body is one bold run whose text the
// lookup tests compare against.
constexpr const char* kSignature =
    "<w:docPart><w:docPartPr><w:name w:val='sig'/><w:category><w:name w:val=\"General\"/>"
    "<w:gallery w:val=\"autoTxt\"/></w:category><w:behaviors><w:behavior w:val=\"content\"/>"
    "</w:behaviors><w:guid w:val=\"{0A1B2C3D-0000-4000-8000-000000000001}\"/></w:docPartPr>"
    "<w:docPartBody><w:p><w:r><w:rPr><w:b/></w:rPr><w:t>Yours truly</w:t></w:r></w:p>"
    "</w:docPartBody></w:docPart>";

// Replaces only the first occurrence of what. A missing target records a non-fatal failure naming
// it and returns the text unchanged, so the caller goes on. For example, replaced("<a></T>",
// "</T>", "<b/></T>") gives "<a><b/></T>", which is how the helpers below append before a closing
// tag.
std::string replaced(std::string text, const std::string& what, const std::string& with) {
  auto at = text.find(what);
  EXPECT_NE(at, std::string::npos) << what;
  if (at != std::string::npos) text.replace(at, what.size(), with);
  return text;
}

// The template of the fixture with a theme, numbering, a thumbnail and the two entries above.
std::string userTemplate() {
  // Starts from the fixture template and adds a theme, numbering, a thumbnail and a glossary of
  // the two entries above. Each new part gets the relationship and content type that make it
  // reachable.
  auto package = ZipPackage::read(sys::readWholeFile(fixture("template.dotx")).value()).value();
  // The lambda's deduced return type is a plain string, so it yields a copy that can be edited and
  // put back in place of the part it came from. Every name passed to it must exist in the fixture.
  auto bytes = [&](const char* name) { return package.find(name)->bytes; };
  std::string types = bytes("[Content_Types].xml");
  // The overrides declare the content types of the two new parts under word. They go in just
  // before the closing tag so the XML stays well-formed.
  types = replaced(types, "</Types>",
                   "<Override PartName=\"/word/theme/theme1.xml\" ContentType=\"application/"
                   "vnd.openxmlformats-officedocument.theme+xml\"/><Override PartName=\"/word/"
                   "numbering.xml\" ContentType=\"application/vnd.openxmlformats-officedocument."
                   "wordprocessingml.numbering+xml\"/></Types>");
  package.put("[Content_Types].xml", types);
  package.put("_rels/.rels",
              replaced(bytes("_rels/.rels"), "</Relationships>",
                       "<Relationship Id=\"rId9\" Type=\"http://schemas.openxmlformats.org/"
                       "package/2006/relationships/metadata/thumbnail\" "
                       "Target=\"docProps/thumbnail.jpeg\"/></Relationships>"));
  package.put("word/_rels/document.xml.rels",
              replaced(bytes("word/_rels/document.xml.rels"), "</Relationships>",
                       std::string("<Relationship Id=\"rId7\" Type=\"") + kOfficeRelNs +
                           "/theme\" Target=\"theme/theme1.xml\"/><Relationship Id=\"rId8\" "
                           "Type=\"" +
                           kOfficeRelNs +
                           "/numbering\" Target=\"numbering.xml\"/>"
                           "</Relationships>"));
  package.put("docProps/thumbnail.jpeg", std::string("\xFF\xD8\xFF\xE0 not much of a picture", 27));
  package.put("word/theme/theme1.xml",
              "<?xml version=\"1.0\"?>\n<a:theme xmlns:a=\"http://schemas.openxmlformats.org/"
              "drawingml/2006/main\" name=\"Office\"><a:themeElements/></a:theme>");
  package.put(
      "word/numbering.xml",
      std::string("<?xml version=\"1.0\"?>\n<w:numbering xmlns:w=\"") + kWordNs +
          "\"><w:abstractNum w:abstractNumId=\"0\"><w:lvl w:ilvl=\"0\"><w:start w:val=\"1\"/>"
          "<w:numFmt w:val=\"decimal\"/><w:lvlText w:val=\"%1.\"/></w:lvl></w:abstractNum>"
          "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num></w:numbering>");
  package.put("word/glossary/document.xml",
              std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                          "<w:glossaryDocument xmlns:w=\"") +
                  kWordNs + "\" xmlns:r=\"" + kOfficeRelNs + "\"><w:docParts>" + kLetterhead +
                  "\n" + kSignature + "</w:docParts></w:glossaryDocument>");
  package.put("word/glossary/_rels/document.xml.rels",
              std::string("<?xml version=\"1.0\"?>\n<Relationships xmlns=\"http://schemas."
                          "openxmlformats.org/package/2006/relationships\"><Relationship "
                          "Id=\"rId1\" Type=\"") +
                  kOfficeRelNs +
                  "/hyperlink\" Target=\"https://"
                  "example.com/\" TargetMode=\"External\"/></Relationships>");
  // Serializes the edited package to archive bytes, which callers read back with readPackage or
  // ZipPackage::read, or write to disk.
  return package.write().value();
}

// The glossary's document parts as the package holds them.
std::vector<std::string> docParts(const ZipPackage& package) {
  // The glossary part must exist in the package given. Every caller passes one written from a
  // template that has it.
  const std::string& xml = package.find("word/glossary/document.xml")->bytes;
  // The scan matches only the bare opening tag. "<w:docParts>" and "<w:docPartPr>" are skipped,
  // since neither has '>' right after "docPart". Each search resumes one character past the last
  // match.
  std::vector<std::string> parts;
  for (auto at = xml.find("<w:docPart>"); at != std::string::npos;
       at = xml.find("<w:docPart>", at + 1)) {
    const std::string end = "</w:docPart>";
    // Takes everything from the tag through its closing tag. A tag at 10 whose end tag starts at
    // 50 yields 50 + 12 - 10 = 52 characters, 12 being the length of "</w:docPart>". An entry
    // holds no nested docPart, so the first end tag after the start is its own.
    parts.push_back(xml.substr(at, xml.find(end, at) + end.size() - at));
  }
  // Parts come back in file order, which the tests compare against the order the writer gives the
  // entries.
  return parts;
}

// Reads the fixture template unchanged. This lookup by "GREET" and the next test's lookup by
// "greet" reach the same entry, so entry names match without regard to case.
TEST(DocxGlossary, EntriesAreReadFromTheTemplate) {
  auto tpl = open("template.dotx");
  EXPECT_EQ(tpl->type(), DocumentType::template_);
  ASSERT_EQ(tpl->autoText().count(), 2);
  EXPECT_EQ(tpl->autoText().find(u"GREET")->content.text, u"Hello there");
  EXPECT_EQ(tpl->autoText().find(u"sig")->content.text, u"Yours truly");
}

TEST(DocxGlossary, NewAndChangedEntriesAreWrittenAndReadBack) {
  auto tpl = open("template.dotx");
  CharacterFormat boldFormat;
  boldFormat.set(CharProp::bold, 1);
  RichText bold;
  bold.append(u"Bold words\rand a second line", boldFormat);
  // Adds one paragraph run ending at the text's length. The next line appends a paragraph format,
  // so paraFormats is not empty when the content is written and compared.
  bold.paraRuns.push_back({static_cast<std::int64_t>(bold.text.size()), 0});
  bold.paraFormats.emplace_back();
  tpl->autoText().put(u"added", bold);
  // The remove comes after the put, so the written glossary holds the fixture's other entry and
  // the new one, giving a count of 2 when read back.
  tpl->autoText().remove(tpl->autoText().find(u"sig"));

  auto bytes = writePackage(*tpl, true);
  ASSERT_TRUE(bytes.ok());
  auto before = ZipPackage::read(sys::readWholeFile(fixture("template.dotx")).value()).value();
  auto after = ZipPackage::read(bytes.value()).value();
  // Saving rewrites only the glossary document. Every other fixture part must come back present
  // and byte-identical, and the glossary must differ; comparing same with the name test checks
  // both directions.
  for (const auto& p : before.parts()) {
    bool same = after.find(p.name) && after.find(p.name)->bytes == p.bytes;
    EXPECT_EQ(same, p.name != "word/glossary/document.xml") << p.name;
  }
  // Reading the written bytes again checks that the entry survives with its bold run and second
  // line, not just its text.
  auto again = readPackage(bytes.value(), u"again.dotx");
  ASSERT_TRUE(again.ok());
  AutoTextList& entries = again.value()->autoText();
  ASSERT_EQ(entries.count(), 2);
  EXPECT_EQ(entries.find(u"added")->content, tpl->autoText().find(u"added")->content);
  EXPECT_EQ(entries.find(u"greet")->content.text, u"Hello there");
  EXPECT_FALSE(entries.find(u"sig"));
}

TEST(DocxGlossary, ATemplateMadeInCodeGetsAGlossary) {
  // A document made in code has no glossary to start from, so writing it as a template must
  // produce one from nothing.
  auto doc = Document::create();
  doc->setType(DocumentType::template_);
  doc->autoText().put(u"one", RichText::plain(u"First"));
  TempFolder folder;
  ASSERT_TRUE(writeFile(*doc, folder / "made.dotx").ok());
  auto again = readFile(folder / "made.dotx");
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(again.value()->type(), DocumentType::template_);
  ASSERT_EQ(again.value()->autoText().count(), 1);
  EXPECT_EQ(again.value()->autoText().find(u"one")->content.text, u"First");
}

TEST(DocxGlossary, TheApplicationLoadsTemplatesFromDisk) {
  TempFolder folder;
  // Copying under a name of its own lets the save below overwrite the file without touching the
  // fixture.
  std::filesystem::copy_file(fixture("template.dotx"), folder / "Letters.dotx");
  DocxFiles files;
  Application app;
  app.setDocumentFiles(&files);
  auto t = app.loadTemplate(base::fromUtf8((folder / "Letters.dotx").string()));
  EXPECT_EQ(t->autoTextEntries().count(), 2);
  t->document()->autoText().put(u"more", RichText::plain(u"More text"));
  // save writes back to the file the template was loaded from. Reading that file then shows the
  // fixture's two entries plus "more".
  t->save();
  auto reread = readFile(folder / "Letters.dotx");
  ASSERT_TRUE(reread.ok());
  EXPECT_EQ(reread.value()->autoText().count(), 3);
}

TEST(DocxGlossary, EntriesNothingChangedAreWrittenAsRead) {
  // Reads the userTemplate package with its letterhead and sig entries. The reader's detail goes
  // into the message if the read fails.
  auto read = readPackage(userTemplate(), u"user.dotx");
  ASSERT_TRUE(read.ok()) << read.status().detail;
  auto tpl = std::move(read).value();
  ASSERT_EQ(tpl->autoText().count(), 2);
  // The new name holds '<' and '>', which the writer must escape in the name attribute while
  // keeping the rest of the entry's bytes.
  tpl->autoText().rename(tpl->autoText().find(u"sig"), u"Signature <short>");
  tpl->autoText().put(u"added", RichText::plain(u"Added"));

  auto bytes = writePackage(*tpl, true);
  ASSERT_TRUE(bytes.ok());
  auto parts = docParts(ZipPackage::read(bytes.value()).value());
  // Name order here ignores case: "added", "Letterhead", "Signature <short>". Plain byte order
  // would put "added" last, since 'a' sorts after 'L' and 'S'.
  ASSERT_EQ(parts.size(), 3u);  // in the order of their names
  // Letterhead was neither renamed nor changed, so its bytes are written exactly as read,
  // including its guid, description, table and field.
  EXPECT_EQ(parts[1], kLetterhead);
  // A rename alone still writes the kept bytes, with only the name attribute replaced and escaped.
  EXPECT_EQ(parts[2], replaced(kSignature, "'sig'", "'Signature &lt;short&gt;'"));
  // A new entry goes to the gallery and category Word gives it.
  EXPECT_NE(parts[0].find("<w:name w:val=\"added\"/><w:category><w:name w:val=\"General\"/>"
                          "<w:gallery w:val=\"autoTxt\"/>"),
            std::string::npos);

  // Changed content is written from the model.
  tpl->autoText().put(u"Signature <short>", RichText::plain(u"Regards"));
  // Writes and reads back in one step. The renamed entry now carries the new content from the
  // model.
  auto again = readPackage(writePackage(*tpl, true).value(), u"again.dotx");
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(again.value()->autoText().find(u"signature <short>")->content.text, u"Regards");
  // After two writes, letterhead's kept bytes still equal the constant, so reading a written file
  // keeps them too.
  EXPECT_EQ(again.value()->autoText().find(u"letterhead")->kept->bytes, kLetterhead);
}

TEST(DocxGlossary, EntriesThatShareANameWithAnotherAreAllKept) {
  // "sig" in General, then in other categories: one other, and thousands.
  for (int others : {1, 3000}) {
    // Tags each failure with the number of same-named copies.
    SCOPED_TRACE(others);
    auto package = ZipPackage::read(userTemplate()).value();
    std::string sameNames;
    // Each copy differs from sig only in its category "Letters i" and its text "Sincerely i", so
    // all of them share the name sig.
    for (int i = 0; i < others; ++i) {
      sameNames +=
          replaced(replaced(kSignature, "\"General\"", "\"Letters " + std::to_string(i) + "\""),
                   "Yours truly", "Sincerely " + std::to_string(i));
    }
    // Copies the glossary bytes before put replaces that part.
    const std::string glossary = package.find("word/glossary/document.xml")->bytes;
    package.put("word/glossary/document.xml",
                replaced(glossary, "</w:docParts>", sameNames + "</w:docParts>"));
    auto read = readPackage(package.write().value(), u"user.dotx");
    ASSERT_TRUE(read.ok()) << read.status().detail;
    auto tpl = std::move(read).value();
    // With the copies present, the lookup still gives the General entry, which comes first in the
    // file.
    EXPECT_EQ(tpl->autoText().find(u"sig")->content.text, u"Yours truly");
    tpl->autoText().put(u"added", RichText::plain(u"Added"));

    auto bytes = writePackage(*tpl, true);
    ASSERT_TRUE(bytes.ok());
    auto parts = docParts(ZipPackage::read(bytes.value()).value());
    // Letterhead, sig, added and every copy are written, so no entry sharing a name is dropped.
    EXPECT_EQ(parts.size(), static_cast<std::size_t>(3 + others));
    const std::string written =
        ZipPackage::read(bytes.value()).value().find("word/glossary/document.xml")->bytes;
    // The copies come out contiguous, in their order, byte for byte as inserted.
    EXPECT_NE(written.find(sameNames), std::string::npos);
    EXPECT_NE(written.find(kSignature), std::string::npos);
    auto again = readPackage(bytes.value(), u"again.dotx");
    ASSERT_TRUE(again.ok());
    // After the round trip, the lookup by that name still gives the General entry.
    EXPECT_EQ(again.value()->autoText().find(u"sig")->content.text, u"Yours truly");
  }
}

// A macro's AddIns.Add "T.dotx" names a file in the current folder: the template keeps its
// whole name, and its save writes there, or says why it cannot.
TEST(DocxGlossary, ATemplateAddedByARelativeNameSavesToItsFile) {
  // The file holds the whole userTemplate, so the save below writes a full package.
  TempFolder folder;
  ASSERT_TRUE(sys::replaceWholeFile(folder / "T.dotx", userTemplate()).ok());
  const std::u16string whole = base::fromUtf8((folder / "T.dotx").string());
  // The working folder changes only around add, so the relative name resolves against the temp
  // folder. It is restored at once, so the save and the rest of the run use the original folder.
  const std::filesystem::path was = std::filesystem::current_path();
  std::filesystem::current_path(folder.path());
  DocxFiles files;
  Application app;
  app.setDocumentFiles(&files);
  app.addIns().add(u"T.dotx");
  std::filesystem::current_path(was);
  // The stored name is the absolute path fixed at add time, which is why the later save still
  // reaches the file. item counts from one.
  EXPECT_EQ(app.addIns().item(1)->fullName(), whole);
  auto t = app.templates().item(u"T.dotx");
  EXPECT_EQ(t->fullName(), whole);
  // A template added through addIns is global.
  EXPECT_EQ(t->type(), TemplateType::global);
  t->document()->autoText().put(u"more", RichText::plain(u"More text"));
  t->save();
  auto again = readFile(folder / "T.dotx");
  ASSERT_TRUE(again.ok()) << again.status().detail;
  ASSERT_NE(again.value()->autoText().find(u"more"), nullptr);
  EXPECT_EQ(again.value()->autoText().find(u"more")->content.text, u"More text");

  // A template with no file to go to is not reported saved.
  auto made = app.documents().add(u"", true);
  // The insert gives the new template unsaved content. With no file to go to, save must throw
  // Error and saved() must stay false.
  made->range(0, 0).insertBefore(u"x");
  EXPECT_THROW(made->save(), Error);
  EXPECT_FALSE(made->saved());
}

TEST(DocxGlossary, AnAddInWhoseDocumentClosesKeepsItsWholePackage) {
  TempFolder folder;
  const std::string original = userTemplate();
  ASSERT_TRUE(sys::replaceWholeFile(folder / "Gamma.dotx", original).ok());
  const std::u16string path = base::fromUtf8((folder / "Gamma.dotx").string());
  DocxFiles files;
  Application app;
  app.setDocumentFiles(&files);
  // The same file is both an open document and an add-in. Closing the document must not leave the
  // add-in's template with a closed one.
  auto doc = app.documents().open(path);
  app.addIns().add(path);
  doc->close();
  auto t = app.loadTemplate(path);
  // Loading after the close must give a template whose document is open.
  ASSERT_FALSE(t->document()->closed());
  t->document()->autoText().put(u"more", RichText::plain(u"More text"));
  t->save();

  auto before = ZipPackage::read(original).value();
  auto after = ZipPackage::read(sys::readWholeFile(folder / "Gamma.dotx").value()).value();
  // The saved file has as many parts as the original, and each one except the glossary document is
  // byte-identical. So the theme, numbering, thumbnail and glossary relationships survive the
  // save.
  EXPECT_EQ(after.parts().size(), before.parts().size());
  for (const auto& p : before.parts()) {
    if (p.name == "word/glossary/document.xml") continue;
    ASSERT_TRUE(after.find(p.name)) << p.name;
    EXPECT_EQ(after.find(p.name)->bytes, p.bytes) << p.name;
  }
  auto parts = docParts(after);
  // In name order ignoring case ("Letterhead", "more", "sig"), the untouched letterhead comes
  // first and exactly as read.
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[0], kLetterhead);
}

// The glossary's own footnotes part, holding the letterhead's note and its separators.
constexpr const char* kLetterheadNote =
    "<w:footnote w:id=\"1\"><w:p><w:r><w:footnoteRef/></w:r><w:r><w:t xml:space=\"preserve\">"
    " Founded 1901</w:t></w:r></w:p></w:footnote>";

// An entry made with a footnote and a comment keeps them through its template's file; the
// letterhead, kept as read, still finds its note there; inserted, each brings what it holds.
TEST(DocxGlossary, EntriesKeepTheirNotesAndCommentsInTheTemplate) {
  // Gives the glossary its own footnotes part: separators with ids -1 and 0, plus note 1, which
  // the letterhead's footnoteReference w:id="1" names. Its relationship takes rId2 because rId1 is
  // the hyperlink.
  auto package = ZipPackage::read(userTemplate()).value();
  package.put("word/glossary/footnotes.xml",
              std::string("<?xml version=\"1.0\"?>\n<w:footnotes xmlns:w=\"") + kWordNs +
                  "\"><w:footnote w:type=\"separator\" w:id=\"-1\"><w:p><w:r><w:separator/>"
                  "</w:r></w:p></w:footnote><w:footnote w:type=\"continuationSeparator\" "
                  "w:id=\"0\"><w:p><w:r><w:continuationSeparator/></w:r></w:p></w:footnote>" +
                  kLetterheadNote + "</w:footnotes>");
  package.put(
      "word/glossary/_rels/document.xml.rels",
      replaced(package.find("word/glossary/_rels/document.xml.rels")->bytes, "</Relationships>",
               std::string("<Relationship Id=\"rId2\" Type=\"") + kOfficeRelNs +
                   "/footnotes\" Target=\"footnotes.xml\"/></Relationships>"));
  auto read = readPackage(package.write().value(), u"user.dotx");
  ASSERT_TRUE(read.ok()) << read.status().detail;
  auto tpl = std::move(read).value();
  // Reading resolves the letterhead's footnote reference through the glossary's own footnotes
  // part, giving one note with its body text.
  const RichText& letterhead = tpl->autoText().find(u"Letterhead")->content;
  ASSERT_EQ(letterhead.notes.size(), 1u);
  EXPECT_EQ(base::toUtf8(letterhead.notes[0].body.text), " Founded 1901");

  auto source = Document::create();
  // "Call us today" is 13 characters long. The note at 13 therefore sits at its end, and the
  // comment from 5 to 7 spans "us".
  source->content().setText(u"Call us today");
  source->insertNote(StoryType::footnotes, 13, u"Ask for Ann");
  source->insertComment(5, 7, u"which number?");
  source->commentList().front()->author = u"Ann Reviewer";
  // The copied range runs from 0 to one before the story's end.
  tpl->autoText().put(u"call", copyRich(source->range(0, source->content().end() - 1)));

  auto bytes = writePackage(*tpl, true);
  ASSERT_TRUE(bytes.ok());
  auto saved = ZipPackage::read(bytes.value()).value();
  const std::string& notes = saved.find("word/glossary/footnotes.xml")->bytes;
  EXPECT_NE(notes.find(kLetterheadNote), std::string::npos) << notes;
  // The ids read are -1, 0 and 1, so the new entry's note gets 2 and cannot be confused with the
  // letterhead's.
  EXPECT_NE(notes.find("w:id=\"2\""), std::string::npos) << notes;  // above the ids read
  // The new comment needs a glossary comments part, related from the glossary document and
  // declared in the content types.
  ASSERT_TRUE(saved.find("word/glossary/comments.xml"));
  EXPECT_NE(saved.find("word/glossary/_rels/document.xml.rels")->bytes.find("comments.xml"),
            std::string::npos);
  EXPECT_NE(saved.find("[Content_Types].xml")->bytes.find("/word/glossary/comments.xml"),
            std::string::npos);

  auto again = readPackage(bytes.value(), u"again.dotx");
  ASSERT_TRUE(again.ok()) << again.status().detail;
  // The letterhead is still kept as read, although its footnotes part was written again with the
  // new note added.
  EXPECT_EQ(again.value()->autoText().find(u"letterhead")->kept->bytes, kLetterhead);
  struct Case {
    const char16_t* entry;
    const char* note;
    const char* comment;  // "" for none
  };
  const Case cases[] = {{u"letterhead", " Founded 1901", ""},
                        {u"call", "Ask for Ann", "which number?"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(base::toUtf8(c.entry));
    auto into = Document::create();
    into->content().setText(u"x");
    Range at = into->range(1, 1);
    // Each entry is inserted after the lone "x" of a fresh document. Exactly one footnote must
    // arrive, and a comment only for the entry made with one.
    insertRich(at, again.value()->autoText().find(c.entry)->content, true, u"AutoText");
    ASSERT_EQ(into->noteList(StoryType::footnotes).size(), 1u);
    Note note(into, StoryType::footnotes, into->noteList(StoryType::footnotes).front());
    EXPECT_EQ(base::toUtf8(note.range().text()), c.note);
    ASSERT_EQ(into->commentList().size(), *c.comment ? 1u : 0u);
    if (!*c.comment) continue;
    Comment comment(into, into->commentList().front());
    EXPECT_EQ(base::toUtf8(comment.range().text()), c.comment);
    // The comment's scope is still "us", the span it was made on.
    EXPECT_EQ(base::toUtf8(comment.scope().text()), "us");
    EXPECT_EQ(comment.author(), u"Ann Reviewer");
  }
}

// An entry whose table holds a table: read with both, written from the model with the inner
// one in its cell, and inserted nested as it was.
TEST(DocxGlossary, AnEntryWithANestedTableKeepsItThroughTheModel) {
  // The first outer cell holds "Head", then the one-column inner table, then an empty paragraph.
  // The second cell holds "right".
  const std::string entry =
      "<w:docPart><w:docPartPr><w:name w:val=\"Nested\"/><w:category><w:name "
      "w:val=\"General\"/><w:gallery w:val=\"autoTxt\"/></w:category></w:docPartPr>"
      "<w:docPartBody><w:tbl><w:tblGrid><w:gridCol w:w=\"3000\"/><w:gridCol w:w=\"3000\"/>"
      "</w:tblGrid><w:tr><w:tc><w:p><w:r><w:t>Head</w:t></w:r></w:p><w:tbl><w:tblPr><w:tblW "
      "w:w=\"2000\" w:type=\"dxa\"/></w:tblPr><w:tblGrid><w:gridCol w:w=\"2000\"/></w:tblGrid>"
      "<w:tr><w:tc><w:p><w:r><w:t>inner</w:t></w:r></w:p></w:tc></w:tr></w:tbl><w:p/></w:tc>"
      "<w:tc><w:p><w:r><w:t>right</w:t></w:r></w:p></w:tc></w:tr></w:tbl><w:p/></w:docPartBody>"
      "</w:docPart>";
  auto package = ZipPackage::read(userTemplate()).value();
  package.put("word/glossary/document.xml",
              replaced(package.find("word/glossary/document.xml")->bytes, "</w:docParts>",
                       entry + "</w:docParts>"));
  auto read = readPackage(package.write().value(), u"user.dotx");
  ASSERT_TRUE(read.ok()) << read.status().detail;
  auto tpl = std::move(read).value();
  const RichText nested = tpl->autoText().find(u"Nested")->content;
  // The entry reads as two tables: the outer at level 1 and the inner at level 2.
  ASSERT_EQ(nested.tables.size(), 2u);
  EXPECT_EQ(nested.tables[0].nestingLevel, 1);
  EXPECT_EQ(nested.tables[1].nestingLevel, 2);
  // The copy has no kept bytes, so the writer must build its XML from the model.
  tpl->autoText().put(u"Copy", nested);

  auto bytes = writePackage(*tpl, true);
  ASSERT_TRUE(bytes.ok());
  auto parts = docParts(ZipPackage::read(bytes.value()).value());
  ASSERT_EQ(parts.size(), 4u);  // Copy, Letterhead, Nested, sig
  // Nested was untouched, so it comes out as read.
  EXPECT_EQ(parts[2], entry);
  // parts[0] is the copy. The fragment gets a w namespace declaration before it is parsed.
  pugi::xml_document copy;
  ASSERT_TRUE(copy.load_string(
      replaced(parts[0], "<w:docPart>", std::string("<w:docPart xmlns:w=\"") + kWordNs + "\">")
          .c_str()));
  // "//w:tc/w:tbl" matches only a table whose parent is a cell, that is, the inner one.
  pugi::xml_node inner = copy.select_node("//w:tc/w:tbl").node();
  ASSERT_TRUE(inner) << parts[0];
  EXPECT_STREQ(inner.select_node(".//w:t").node().text().get(), "inner");
  // The inner table must be followed by a paragraph in its cell, as in the entry.
  EXPECT_STREQ(inner.next_sibling().name(), "w:p");

  auto again = readPackage(bytes.value(), u"again.dotx");
  ASSERT_TRUE(again.ok()) << again.status().detail;
  // The model, written and read again, equals the one it came from.
  EXPECT_EQ(again.value()->autoText().find(u"copy")->content, nested);
  auto into = Document::create();
  Range at = into->range(0, 0);
  insertRich(at, again.value()->autoText().find(u"copy")->content, true, u"AutoText");
  // Inserting the copy yields two tables, with the second nested at level 2 as read.
  ASSERT_EQ(into->tableList().size(), 2u);
  EXPECT_EQ(into->tableList()[1]->nestingLevel, 2);
}

// An entry made from a paragraph with a floating picture or shape keeps it as a copy does: saved
// in the template (the image related from the glossary), read by another Word and inserted, the
// shape is there with its image.
TEST(DocxGlossary, AnEntryKeepsTheFloatingShapesOfItsParagraph) {
  struct Case {
    int paragraph;  // of the fixture
    const char16_t* shape;
    std::size_t images;
  };
  // Paragraph 1 of the fixture holds a picture, so its entry brings one image. Paragraph 2 holds a
  // shape with no image.
  const Case cases[] = {{1, u"Pic1", 1}, {2, u"Shape2", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(base::toUtf8(c.shape));
    auto source = open("floating_pictures.docx");
    auto tpl = open("template.dotx");
    tpl->autoText().put(u"floating", copyRich(paragraphRange(*source, c.paragraph)));
    auto bytes = writePackage(*tpl, true);
    ASSERT_TRUE(bytes.ok());
    // A fatal failure inside the helper stops this case.
    ASSERT_NO_FATAL_FAILURE(expectUniqueDrawingIds(bytes.value()));
    std::size_t images = 0;
    const ZipPackage saved = ZipPackage::read(bytes.value()).value();
    for (const auto& part : saved.parts()) {
      // Counts image parts stored under the glossary's own media folder; each bool adds 0 or 1.
      images += part.name.starts_with("word/glossary/media/");
    }
    EXPECT_EQ(images, c.images);

    auto again = readPackage(bytes.value(), u"again.dotx");
    ASSERT_TRUE(again.ok()) << again.status().detail;
    const RichText& entry = again.value()->autoText().find(u"floating")->content;
    // Read back, the entry holds exactly one shape, named as in the source.
    ASSERT_EQ(entry.shapes.size(), 1u);
    EXPECT_EQ(entry.shapes[0].name, c.shape);
    // Another entry of it, beside the one kept as read: its drawing takes an id of its own.
    again.value()->autoText().put(u"again", entry);
    auto twice = writePackage(*again.value(), true);
    ASSERT_TRUE(twice.ok());
    ASSERT_NO_FATAL_FAILURE(expectUniqueDrawingIds(twice.value()));
    // The shape is checked after the inserted document is written and read again. shapes().item
    // counts from one.
    auto into = reopen(*Document::create());
    Range at = into->range(0, 0);
    insertRich(at, entry, true, u"AutoText");
    auto back = reopen(*into);
    ASSERT_EQ(back->shapes().count(), 1);
    EXPECT_EQ(back->shapes().item(1).name(), c.shape);
  }
}

// An entry made from a python-docx document's bullets, numbers and "Table Grid" table, in a
// LibreOffice template holding none of them: its template's file defines every list and style
// its glossary names, and another Word inserts it with its numbers and table style, in the
// window as in another reader.
TEST(DocxGlossary, AnEntryOfListsAndATableNamesWhatItsTemplateDefines) {
  // std::system returns nonzero when python3 is missing or cannot import docx. The test is then
  // skipped rather than failed.
  if (std::system("/usr/bin/python3 -c 'import docx' 2>/dev/null") != 0) {
    GTEST_SKIP() << "python3-docx is not installed (scripts/setup.sh installs it)";
  }
  TempFolder folder;
  const std::filesystem::path source = folder / "source.docx";
  // The script builds a two-cell "Table Grid" table, one "List Bullet" paragraph and two "List
  // Number" paragraphs, and saves them to the path given as its first argument.
  runPython(
      "import docx, sys\n"
      "d = docx.Document()\n"
      "d.add_table(rows=1, cols=2).style = \"Table Grid\"\n"
      "for t, s in [(\"Dot\", \"List Bullet\"), (\"One\", \"List Number\"),\n"
      "             (\"Two\", \"List Number\")]:\n"
      "    d.add_paragraph(t, style=s)\n"
      "d.save(sys.argv[1])\n",
      source, folder);
  auto from = readFile(source);
  ASSERT_TRUE(from.ok()) << from.status().detail;
  // Joins the text of each list mark in the main story, with a space after each, so two documents
  // can be compared mark by mark.
  auto marks = [](Document& doc) {
    std::string out;
    for (const ListMark& m : listMarks(doc, doc.mainStory())) out += base::toUtf8(m.text) + " ";
    return out;
  };
  // This template has none of the entry's lists or styles, so every definition the entry needs
  // must be brought in with it.
  auto tpl = open("libreoffice_no_headers.docx");
  AutoTextEntries(tpl).add(u"lists", from.value()->content());
  auto bytes = writePackage(*tpl, true);
  ASSERT_TRUE(bytes.ok()) << bytes.status().detail;
  const std::string glossary = packagePart(bytes.value(), "word/glossary/document.xml");
  const std::string numbering = packagePart(bytes.value(), "word/numbering.xml");
  const std::string styles = packagePart(bytes.value(), "word/styles.xml");
  // Every numId, tblStyle or pStyle value in the glossary must be defined in the template: a numId
  // as w:numId in numbering.xml, a style as w:styleId in styles.xml. For example, w:pStyle
  // w:val="X" needs w:styleId="X" in styles.
  for (const std::string_view tag : {"numId", "tblStyle", "pStyle"}) {
    const std::string named = "<w:" + std::string(tag) + " w:val=\"";
    for (auto at = glossary.find(named); at != std::string::npos;
         at = glossary.find(named, at + 1)) {
      const std::size_t from = at + named.size();
      // The id runs from just after the opening quote up to the next quote.
      const std::string id = glossary.substr(from, glossary.find('"', from) - from);
      const std::string& defining = tag == "numId" ? numbering : styles;
      EXPECT_NE(defining.find("w:" + std::string(tag == "numId" ? "numId" : "styleId") + "=\"" +
                              id + "\""),
                std::string::npos)
          << tag << " " << id;
    }
  }
  auto again = readPackage(bytes.value(), u"again.dotx");
  ASSERT_TRUE(again.ok()) << again.status().detail;
  auto into = reopen(*Document::create());
  Range at = into->range(0, 0);
  insertRich(at, again.value()->autoText().find(u"lists")->content, true, u"AutoText");
  // Inserted from the reread template, the list marks match those of the source document.
  EXPECT_EQ(marks(*into), marks(*from.value()));
  const std::filesystem::path file = folder / "inserted.docx";
  {
    // The stream closes at the end of the block, so the file is complete before the script reads
    // it.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << saved(*into);
  }
  // The script collects the numIds the numbering part defines. For each paragraph with text, it
  // looks for a numId in the paragraph's own properties, then in its style's, and reports whether
  // that id is defined; a paragraph with neither would print None. The expected output is the
  // table style's name and True for all three paragraphs.
  EXPECT_EQ(runPython("import docx, sys\n"
                      "d = docx.Document(sys.argv[1])\n"
                      "W = \"{http://schemas.openxmlformats.org/wordprocessingml/2006/main}\"\n"
                      "nums = {x.get(W + \"numId\") for x in\n"
                      "        d.part.numbering_part.element.findall(W + \"num\")}\n"
                      "def num(p):\n"
                      "    for e in [p._p, p.style.element]:\n"
                      "        x = e.find(W + \"pPr/\" + W + \"numPr/\" + W + \"numId\")\n"
                      "        if x is not None: return x.get(W + \"val\") in nums\n"
                      "print(d.tables[0].style.name, [num(p) for p in d.paragraphs if p.text])\n",
                      file, folder),
            "Table Grid [True, True, True]\n");
}

// However its document, its loading and its install as an add-in come one after another, a
// template file is one template: listed at most once, readable, with the entries of its file.
TEST(DocxGlossary, ATemplateFileIsOneTemplateWhateverTheOrderOfItsDocumentAndAddIn) {
  // The steps a case can chain: open the file as a document, close the last one opened, load it as
  // a template, or install it as an add-in.
  enum Step { open, close, load, install };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    bool listed;
  };
  // Only the orders that install the file expect it in the template list. Loading and opening
  // alone leave it out.
  const Case cases[] = {
      {"opened, closed, opened again, installed, closed",
       {open, close, open, install, close},
       true},
      {"opened, installed, closed", {open, install, close}, true},
      {"opened, closed, installed", {open, close, install}, true},
      {"installed, opened, closed", {install, open, close}, true},
      {"loaded, opened, installed, closed", {load, open, install, close}, true},
      {"loaded, opened, closed", {load, open, close}, false},
      {"opened, closed, loaded", {open, close, load}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case runs with its own folder, copy and application, so no state carries over between
    // cases.
    TempFolder folder;
    std::filesystem::copy_file(fixture("template.dotx"), folder / "T.dotx");
    const std::u16string path = base::fromUtf8((folder / "T.dotx").string());
    DocxFiles files;
    Application app;
    app.setDocumentFiles(&files);
    std::shared_ptr<Document> doc;
    for (Step step : c.steps) {
      switch (step) {
        case open:
          doc = app.documents().open(path);
          // Opening the file makes the template for that path use the opened document itself.
          EXPECT_EQ(app.loadTemplate(path)->document(), doc);
          break;
        case close:
          // Close acts on the document last opened; every case opens before it closes.
          doc->close();
          break;
        case load:
          app.loadTemplate(path);
          break;
        case install:
          app.addIns().add(path, true);
          break;
      }
    }
    // Whatever the order, loading at the end gives an open document with the file's two entries.
    auto t = app.loadTemplate(path);
    EXPECT_FALSE(t->document()->closed());
    EXPECT_EQ(t->autoTextEntries().count(), 2);
    int listed = 0;
    // No listed template may hold a closed document. The one with this path must be the very
    // object loadTemplate returned, and it appears at most once.
    for (const auto& each : app.templateList()) {
      EXPECT_FALSE(each->document()->closed()) << base::toUtf8(each->fullName());
      if (each->fullName() != path) continue;
      ++listed;
      EXPECT_EQ(each, t);
      EXPECT_EQ(each->autoTextEntries().count(), 2);
    }
    EXPECT_EQ(listed, c.listed ? 1 : 0);
  }
}

}  // namespace
}  // namespace word::docx::testing
