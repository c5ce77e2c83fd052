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

// Each case pairs a fixture with two expected outcomes: the reader's Problem and the error number
// the application throws when it opens the same file. Both paths are checked for every file.
TEST(DocxBadFiles, EachKindOfBadFileGetsItsProblem) {
  struct Case {
    const char* file;
    Problem problem;
    int wordError;
  };
  // The first three files are all reported as damaged, each with its own Problem. The file
  // "missing.docx" is expected not to exist, so it maps to notFound and kFileNotFound rather than
  // to a damage error.
  const Case cases[] = {
      {"not_a_zip.docx", Problem::notAPackage, Error::kFileDamaged},
      {"no_document.docx", Problem::missingPart, Error::kFileDamaged},
      {"bad_xml.docx", Problem::malformedPart, Error::kFileDamaged},
      {"encrypted.docx", Problem::encrypted, Error::kPasswordNeeded},
      {"missing.docx", Problem::notFound, Error::kFileNotFound},
  };
  // The application opens documents through the DocxFiles object set here by pointer, so the error
  // from a failed read reaches the caller as a thrown Error.
  Application app;
  DocxFiles files;
  app.setDocumentFiles(&files);
  for (const Case& c : cases) {
    // The direct read must fail first. The ASSERT stops the test at the first file that reads,
    // because the checks after it assume a failure status.
    auto doc = readFile(fixture(c.file));
    ASSERT_FALSE(doc.ok()) << c.file;
    EXPECT_EQ(doc.status().problem, c.problem) << c.file;
    // A successful open is itself the failure. ADD_FAILURE records it without leaving the loop, so
    // the document count check still runs.
    try {
      app.documents().open(base::fromUtf8(fixture(c.file).string()));
      ADD_FAILURE() << c.file << " opened";
    } catch (const Error& e) {
      EXPECT_EQ(e.number(), c.wordError) << c.file;
    }
    // A failed open must leave no partly opened document in the collection. The count stays zero
    // after every file.
    EXPECT_EQ(app.documents().count(), 0);
  }
}

// A package whose parts are replaced or dropped, from a good one.
std::string alteredPackage(const std::string& part, const std::string* bytes) {
  // The package is built from the readable fixture structure.docx, so each case differs from a
  // good package in one part only. Calling value() on the read and on the write assumes both
  // succeed.
  auto p = ZipPackage::read(sys::readWholeFile(fixture("structure.docx")).value());
  ZipPackage package = std::move(p).value();
  // A null bytes pointer drops the part. Otherwise the part's content is put in its place.
  if (bytes) {
    package.put(part, *bytes);
  } else {
    package.remove(part);
  }
  return package.write().value();
}

TEST(DocxBadFiles, PartsTheDocumentRefersToMustBeThereAndWellFormed) {
  // The string broken is cut inside an open tag, so it is not well-formed XML. The string
  // wrongRoot is well-formed, but its root is not what the part should hold, and it is expected to
  // be reported as malformed too.
  const std::string broken = "<w:footnotes xmlns:w=\"x\"><w:footnote";
  const std::string wrongRoot = "<?xml version=\"1.0\"?><other/>";
  struct Case {
    std::string part;
    const std::string* bytes;
    Problem problem;
  };
  // The bytes members point at the two locals above, which live until the loop ends. A null
  // pointer means the part is removed.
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
    // The detail must name the part. For most parts their first five characters are enough, such
    // as "word/" or "[Cont". For the relationships part, "rels" is looked for instead, since
    // "word/" would not single it out.
    EXPECT_NE(doc.status().detail.find(
                  c.part == "word/_rels/document.xml.rels" ? "rels" : c.part.substr(0, 5)),
              std::string::npos)
        << doc.status().detail;
  }
}

// Parts no reader parses (the document's properties, the font table, custom XML, a later
// section's header) are checked before a save carries them: one that other readers refuse is
// left out with a word naming it, or, where leaving it out would lose the user's text, the
// file is refused, naming it. A relationship to a part that is not there is left out; an
// external one stays.
TEST(DocxBadFiles, PartsNoReaderParsesAreCheckedBeforeASaveCarriesThem) {
  const std::string core =
      "<?xml version=\"1.0\"?>\n<cp:coreProperties xmlns:cp=\"urn:cp\" "
      "xmlns:dc=\"urn:dc\"><dc:title>TITLE</dc:title></cp:coreProperties>";
  auto titled = [&](const std::string& title) {
    std::string out = core;
    // Replaces the five characters of "TITLE" at its first occurrence. The call assumes the
    // placeholder is present.
    return out.replace(out.find("TITLE"), 5, title);
  };
  // A namespace declaration for the w prefix, added to the root tags of the cut parts. Without it,
  // a namespace error could be reported instead of the cut.
  const std::string w = std::string(" xmlns:w=\"") + kWordNs + "\"";
  auto original = ZipPackage::read(sys::readWholeFile(fixture("structure.docx")).value());
  // The good relationships part gains two entries before its closing tag: an external hyperlink
  // (rId98) that must survive the save, and a customXml relationship (rId99) whose target part is
  // absent.
  std::string rels = original.value().find("word/_rels/document.xml.rels")->bytes;
  rels.insert(rels.find("</Relationships>"),
              "<Relationship Id=\"rId98\" Type=\"http://schemas.openxmlformats.org/"
              "officeDocument/2006/relationships/hyperlink\" Target=\"http://example.com/\" "
              "TargetMode=\"External\"/><Relationship Id=\"rId99\" "
              "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
              "customXml\" Target=\"../customXml/gone.xml\"/>");
  struct Case {
    const char* what;
    std::string part, bytes;
    std::string refused;       // how the message starts, or "" to be opened
    std::string told;          // what the save says it left out
    bool otherReader = false;  // the saved file opened in python-docx, which reads the part
  };
  const Case cases[] = {
      {"the document's properties cut", "docProps/core.xml", core.substr(0, 70), "",
       "docProps/core.xml was left out of the file: the XML ends early at line 2", true},
      {"a NUL by reference in the document's properties", "docProps/core.xml", titled("&#0;"), "",
       "docProps/core.xml was left out of the file: a character reference names a character XML "
       "forbids at line 2"},
      {"a NUL in the document's properties", "docProps/core.xml", titled(std::string(1, '\0')), "",
       "docProps/core.xml was left out of the file: a character XML forbids at line 2"},
      {"a non-character in the document's properties", "docProps/core.xml", titled("\xEF\xBF\xBE"),
       "", "docProps/core.xml was left out of the file: a character XML forbids at line 2"},
      {"an entity no document type defines in the document's properties", "docProps/core.xml",
       titled("a&nbsp;b"), "",
       "docProps/core.xml was left out of the file: a reference to an entity XML does not define "
       "at line 2"},
      {"a bare ampersand in the application's properties", "docProps/app.xml",
       "<Properties a=\"x & y\"/>", "",
       "docProps/app.xml was left out of the file: a reference to an entity XML does not define "
       "at line 1"},
      {"a document type in the application's properties", "docProps/app.xml",
       "<!DOCTYPE p [<!ENTITY e \"'>'<!--\">]><Properties>&#0;<!-- --></Properties>", "",
       "docProps/app.xml was left out of the file: a document type declaration at line 1, which "
       "a part may not hold"},
      {"the font table cut in a tag", "word/fontTable.xml",
       "<w:fonts" + w + "><w:font w:name=\"Ari", "",
       "word/fontTable.xml was left out of the file: the XML is not well-formed at line 1 (Error "
       "parsing element attribute)"},
      {"a part no relationship names, cut", "word/stray.xml", "<w:p" + w + "><w:r>", "",
       "word/stray.xml was left out of the file: the XML ends early at line 1"},
      {"custom XML of two roots", "customXml/item1.xml", "<a/><b/>", "",
       "customXml/item1.xml was left out of the file: the XML has more than one root element"},
      {"a later section's header cut in a tag", "word/header2.xml",
       "<w:hdr" + w + "><w:p><w:r><w:t>Second header</w:t></w:r></w:p><w:p><w:r",
       "word/header2.xml: the XML ends early", ""},
      {"a relationship to a part that is not there", "word/_rels/document.xml.rels", rels, "",
       "The relationship rId99 of word/document.xml was left out of the file: customXml/gone.xml "
       "is not there",
       true},
  };
  // The cross-reader check needs python3 with the docx module. It runs only where that import
  // succeeds, and only for cases marked otherReader.
  const bool python = std::system("/usr/bin/python3 -c 'import docx' 2>/dev/null") == 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto doc = readPackage(alteredPackage(c.part, &c.bytes), u"x.docx");
    // Refused cases check only the read error. The rfind at position 0 is a starts-with test on
    // the detail.
    if (!c.refused.empty()) {
      ASSERT_FALSE(doc.ok());
      EXPECT_EQ(doc.status().problem, Problem::malformedPart);
      EXPECT_EQ(doc.status().detail.rfind(c.refused, 0), 0u) << doc.status().detail;
      continue;
    }
    ASSERT_TRUE(doc.ok()) << doc.status().detail;
    TempFolder folder;
    std::string met;
    // The first save reports in met what it left out, and the text is compared whole.
    ASSERT_TRUE(writeFile(*doc.value(), folder / "x.docx", &met).ok());
    EXPECT_EQ(met, c.told);
    // Told once: the next save has nothing more to say.
    ASSERT_TRUE(writeFile(*doc.value(), folder / "y.docx", &met).ok());
    EXPECT_EQ(met, "");
    const std::string saved = sys::readWholeFile(folder / "x.docx").value();
    auto package = ZipPackage::read(saved);
    ASSERT_TRUE(package.ok());
    // The first word of told is the name of the part that was left out, or "The" for the
    // relationship case. For example, "docProps/core.xml was left out..." gives
    // "docProps/core.xml".
    const std::string left = c.told.substr(0, c.told.find(' '));
    // A part that was left out must be gone from the zip and from the content types, whose
    // overrides name parts with a leading slash.
    if (left != "The") {
      EXPECT_FALSE(package.value().has(left));
      EXPECT_EQ(packagePart(saved, "[Content_Types].xml").find("/" + left), std::string::npos);
    }
    // Neither relationships index may still refer to what was left out. For a part, the name after
    // its first folder is looked for (e.g. "core.xml"); for the relationship case, "gone.xml".
    for (const char* index : {"_rels/.rels", "word/_rels/document.xml.rels"}) {
      const std::string r = packagePart(saved, index);
      EXPECT_EQ(r.find(left == "The" ? "gone.xml" : left.substr(left.find('/') + 1)),
                std::string::npos)
          << r;
    }
    // The external hyperlink relationship, added beside the absent one, must still be in the saved
    // document relationships.
    if (left == "The") {
      EXPECT_NE(packagePart(saved, "word/_rels/document.xml.rels").find("http://example.com/"),
                std::string::npos);
    }
    // The saved file must read back with the same main text, so leaving a part out loses none of
    // the body.
    auto again = readFile(folder / "x.docx");
    ASSERT_TRUE(again.ok()) << again.status().detail;
    EXPECT_EQ(storyText(*again.value(), StoryType::mainText),
              storyText(*doc.value(), StoryType::mainText));
    if (python && c.otherReader) {
      // The other reader must find at least one paragraph and a title value that is not None.
      EXPECT_EQ(runPython("import docx, sys; d = docx.Document(sys.argv[1]); "
                          "print(len(d.paragraphs) > 0, d.core_properties.title is not None)",
                          folder / "x.docx", folder),
                "True True\n");
    }
  }
}

// Erasing the first end field character leaves a field that begins but never ends. Reading must
// refuse the package as malformed rather than open it.
TEST(DocxBadFiles, AFieldThatNeverEndsIsDamage) {
  auto p = ZipPackage::read(sys::readWholeFile(fixture("structure.docx")).value());
  ZipPackage package = std::move(p).value();
  std::string xml = package.find("word/document.xml")->bytes;
  auto end = xml.find("<w:fldChar w:fldCharType=\"end\"/>");
  ASSERT_NE(end, std::string::npos);
  // Erasing exactly the marker's own length removes just that empty element, so the XML stays
  // well-formed and only the field structure is wrong.
  xml.erase(end, std::string("<w:fldChar w:fldCharType=\"end\"/>").size());
  package.put("word/document.xml", xml);
  auto doc = readPackage(package.write().value(), u"x.docx");
  ASSERT_FALSE(doc.ok());
  EXPECT_EQ(doc.status().problem, Problem::malformedPart);
}

TEST(DocxBadFiles, OpeningRunsNoMacro) {
  auto doc = Document::create();
  // Each macro adds one document variable when run, so variableCount shows afterwards whether
  // either one ran.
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
  // Zero variables shows that neither macro ran on open. The stored component count shows that the
  // project was still read from the file.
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
