// What the model does not hold survives an edit in a form other readers open.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <pugixml.hpp>
#include <set>
#include <vector>

#include "docx_test_util.h"
#include "platform/word/bookmark_edits.h"
#include "platform/word/document/bookmarks.h"
#include "platform/word/document/range.h"
#include "platform/word/docx/zip_package.h"

namespace word::docx::testing {
namespace {

// A text box in a run that declares its own namespaces, the way python-docx users add one.
const char* const kTextBoxDocument =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<w:body><w:p><w:r><w:t>Before</w:t></w:r>"
    "<w:r xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
    "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
    "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
    "xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\">"
    "<mc:AlternateContent><mc:Choice Requires=\"wps\"><w:drawing>"
    "<wp:anchor distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\" simplePos=\"0\" "
    "relativeHeight=\"1\" behindDoc=\"0\" locked=\"0\" layoutInCell=\"1\" allowOverlap=\"1\">"
    "<wp:simplePos x=\"0\" y=\"0\"/><wp:positionH relativeFrom=\"column\"><wp:posOffset>0"
    "</wp:posOffset></wp:positionH><wp:positionV relativeFrom=\"paragraph\"><wp:posOffset>0"
    "</wp:posOffset></wp:positionV><wp:extent cx=\"914400\" cy=\"457200\"/><wp:wrapNone/>"
    "<wp:docPr id=\"1\" name=\"Text Box 1\"/><a:graphic><a:graphicData "
    "uri=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\"><wps:wsp>"
    "<wps:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"914400\" cy=\"457200\"/></a:xfrm>"
    "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></wps:spPr><wps:txbx><w:txbxContent>"
    "<w:p><w:r><w:t>In the box</w:t></w:r></w:p></w:txbxContent></wps:txbx><wps:bodyPr/>"
    "</wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing></mc:Choice>"
    "<mc:Fallback/></mc:AlternateContent></w:r><w:r><w:t>After</w:t></w:r></w:p>"
    "<w:sectPr/></w:body></w:document>";

// Wraps kTextBoxDocument in a whole package through minimalPackage. Most tests below start here
// and then replace word/document.xml with z.put, so only the package's other parts carry over into
// them.
ZipPackage textBoxPackage() { return minimalPackage(kTextBoxDocument); }

// Prefixes used in the XML that no element in scope declares.
std::set<std::string> undeclaredPrefixes(const std::string& xml) {
  // A document that fails to parse fails the test through this EXPECT. The walk below would then
  // find no root element and return an empty set, which on its own would pass the caller's check.
  pugi::xml_document d;
  EXPECT_TRUE(d.load_buffer(xml.data(), xml.size()));
  std::set<std::string> missing;
  // Takes the part of a qualified name before its first colon, so "w:t" gives "w". An unprefixed
  // name such as "simplePos" gives "", which check ignores.
  auto prefixOf = [](std::string_view name) {
    auto colon = name.find(':');
    return colon == std::string_view::npos ? std::string() : std::string(name.substr(0, colon));
  };
  // A prefix counts as declared if the element or any ancestor carries xmlns:prefix; "xml" and
  // "xmlns" are bound by XML itself and are skipped. Attribute prefixes are checked from their own
  // element, so a declaration there covers them. For example, mc declared on the text box run
  // covers mc:AlternateContent one level down.
  auto check = [&](const pugi::xml_node& at, const std::string& prefix) {
    if (prefix.empty() || prefix == "xmlns" || prefix == "xml") return;
    for (pugi::xml_node n = at; n; n = n.parent()) {
      if (n.attribute(("xmlns:" + prefix).c_str())) return;
    }
    missing.insert(prefix);
  };
  // Walks every element in document order without recursion. It descends to the first element
  // child, or else moves to the next element sibling of the node or of the nearest ancestor that
  // has one; text and other non-element nodes are stepped over.
  for (pugi::xml_node n = d.document_element(); n;) {
    check(n, prefixOf(n.name()));
    for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
      check(n, prefixOf(a.name()));
    }
    pugi::xml_node next = n.first_child();
    while (next && next.type() != pugi::node_element) next = next.next_sibling();
    // The node has no element child, so the walk climbs until some node has a following element
    // sibling. Reaching the document node, which is not an element, means the whole tree is done.
    if (!next) {
      next = n;
      for (;;) {
        pugi::xml_node s = next.next_sibling();
        while (s && s.type() != pugi::node_element) s = s.next_sibling();
        if (s) {
          next = s;
          break;
        }
        next = next.parent();
        if (!next || next.type() != pugi::node_element) break;
      }
      // Clears the position when the climb stopped at the document node, which ends the outer
      // loop.
      if (next && next.type() != pugi::node_element) next = pugi::xml_node();
    }
    n = next;
  }
  return missing;
}

// The text box run declares mc, wp, a and wps itself, and the model keeps that run as XML it does
// not parse. After an edit the run must still have those declarations wherever it is written, or a
// namespace-aware reader cannot resolve its prefixes.
TEST(DocxEditedFiles, KeptXmlCarriesTheNamespaceDeclarationsInScopeWhereItStood) {
  auto doc = readPackage(textBoxPackage().write().value(), u"box.docx");
  ASSERT_TRUE(doc.ok()) << doc.status().detail;
  // Inserting at 0 puts text into the paragraph that holds the text box, so that paragraph is
  // written anew rather than passed through unchanged.
  doc.value()->range(0, 0).insertBefore(u"Edited. ");
  auto saved = writePackage(*doc.value(), false);
  ASSERT_TRUE(saved.ok()) << saved.status().detail;
  auto package = ZipPackage::read(saved.value());
  ASSERT_TRUE(package.ok());
  const std::string& xml = package.value().find("word/document.xml")->bytes;
  EXPECT_EQ(undeclaredPrefixes(xml), std::set<std::string>{});
  // The text box's own text is not in the story text, so only the saved XML shows that the box was
  // kept.
  EXPECT_NE(xml.find("In the box"), std::string::npos);
  auto again = readPackage(saved.value(), u"again.docx");
  ASSERT_TRUE(again.ok()) << again.status().detail;
  // Position 0 means the inserted text leads the story, ahead of "Before", after a full read of
  // the saved bytes.
  EXPECT_EQ(storyText(*again.value(), StoryType::mainText).find(u"Edited. Before"), 0u);

  // Another reader opens it and finds the text box's text.
  if (std::system("/usr/bin/python3 -c 'import docx' 2>/dev/null") != 0) {
    // A failed import gives a non-zero exit status, and the rest of the test is skipped rather
    // than failed.
    GTEST_SKIP() << "python3-docx is not installed (scripts/setup.sh installs it): the saved "
                    "file was not opened in it";
  }
  TempFolder folder;
  std::filesystem::path file = folder / "box.docx";
  std::ofstream(file, std::ios::binary) << saved.value();
  std::filesystem::path out = folder / "text.txt";
  // The script prints the text of every w:t under the body, one per line, including those inside
  // w:txbxContent, since iter walks all descendants. Errors go into the same file, so a failing
  // run shows them through the assertion message.
  std::string command =
      "/usr/bin/python3 -c 'import docx, sys; d = docx.Document(sys.argv[1]); "
      "print(\"\\n\".join(t.text for t in d.element.body.iter() if t.tag.endswith(\"}t\")))' '" +
      file.string() + "' > '" + out.string() + "' 2>&1";
  int rc = std::system(command.c_str());
  // The output is read before the status is checked, so a non-zero status prints what the script
  // wrote.
  std::ifstream in(out);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(rc, 0) << text;
  EXPECT_NE(text.find("In the box"), std::string::npos) << text;
  // Lines are joined with newlines, so this passes only when "Edited. Before" lies within a single
  // w:t.
  EXPECT_NE(text.find("Edited. Before"), std::string::npos) << text;
}

TEST(DocxEditedFiles, AnInsertionThatComesToSpanParagraphsIsSplitPerParagraph) {
  // The second piece of an insertion is a change of its own: the same author and date under an
  // id no other annotation has (the bookmark holds 4). (A link is a field, which may span
  // paragraphs.)
  struct Case {
    // open is the wrapper's opening tag in the source file. secondOpen is the exact opening tag
    // the second piece must carry, here with id 5.
    const char* open;
    const char* secondOpen;
  };
  const Case cases[] = {
      {"<w:ins w:id=\"3\" w:author=\"Ann\" w:date=\"2020-01-02T00:00:00Z\">",
       "<w:ins w:id=\"5\" w:author=\"Ann\" w:date=\"2020-01-02T00:00:00Z\">"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.open);
    std::string tag(c.open), second(c.secondOpen);
    // Drops the "<" and everything from the first space on, so "<w:ins w:id=..." gives "w:ins".
    // The result is used to close the wrapper and to count its tags.
    std::string name = tag.substr(1, tag.find(' ') - 1);
    ZipPackage z = textBoxPackage();
    // Keeps kTextBoxDocument up to and including "<w:body>" (8 characters past where that tag
    // starts), so the root's namespace declarations stay; the body after it is the test's own.
    z.put("word/document.xml",
          std::string(kTextBoxDocument, std::strstr(kTextBoxDocument, "<w:body>") + 8) +
              "<w:p><w:bookmarkStart w:id=\"4\" w:name=\"B\"/><w:r><w:t>Go </w:t></w:r>"
              "<w:bookmarkEnd w:id=\"4\"/>" +
              tag + "<w:r><w:t>first second</w:t></w:r></" + name +
              "><w:r><w:t> end</w:t></w:r></w:p>"
              "<w:sectPr/></w:body></w:document>");
    auto doc = readPackage(z.write().value(), u"x.docx");
    ASSERT_TRUE(doc.ok()) << doc.status().detail;
    // In "Go first second end\r" the space before "second" is at 8. Replacing 8..9 with "\r"
    // splits the paragraph inside the inserted run.
    auto at =
        static_cast<std::int64_t>(storyText(*doc.value(), StoryType::mainText).find(u" second"));
    doc.value()->range(at, at + 1).setText(u"\r");
    ASSERT_EQ(storyText(*doc.value(), StoryType::mainText), u"Go first\rsecond end\r");
    std::string xml = savedDocumentXml(*doc.value());
    // The trailing space matches only opening tags that carry attributes, so these count the
    // wrapper's copies.
    EXPECT_EQ(occurrences(xml, "<" + name + " "), 2) << xml;
    EXPECT_EQ(occurrences(xml, "</" + name + ">"), 2) << xml;
    // Each paragraph's part of the text is inside its own copy.
    auto first = xml.find(tag);
    ASSERT_NE(first, std::string::npos) << xml;
    auto next = xml.find(second, first + 1);
    ASSERT_NE(next, std::string::npos) << xml;
    // The first copy must hold "first" before its close, and the second copy, searched for past
    // the first, must hold "second" before its own close. The last check places "first" after the
    // opening of the first copy, not ahead of it.
    EXPECT_LT(xml.find("first", first), xml.find("</" + name + ">", first));
    EXPECT_LT(xml.find("second", next), xml.find("</" + name + ">", next));
    EXPECT_GT(xml.find("first"), first);
  }
}

// The outer table's first cell opens with a nested table followed by an empty paragraph, so the
// cell's first child is a table. The edit must not move that table out of its cell, nor move the
// outer table ahead of what stands before it.
TEST(DocxEditedFiles, ATableAtTheStartOfACellStaysInItsCell) {
  // What stands before the outer table (a block the model keeps, a content control) stays
  // before it too.
  const std::string table =
      "<w:tbl><w:tblGrid><w:gridCol w:w=\"2000\"/><w:gridCol w:w=\"2000\"/></w:tblGrid>"
      "<w:tr><w:tc><w:tbl><w:tblGrid><w:gridCol w:w=\"900\"/></w:tblGrid><w:tr><w:tc><w:p>"
      "<w:r><w:t>inner</w:t></w:r></w:p></w:tc></w:tr></w:tbl><w:p/></w:tc><w:tc><w:p><w:r>"
      "<w:t>outer</w:t></w:r></w:p></w:tc></w:tr></w:tbl>";
  struct Case {
    std::string before, after, first, outer;
  };
  // first is the name expected for the body's first child after saving. outer is the path from the
  // root to the outer table, which runs through the content control in the third case.
  const Case cases[] = {
      {"", "", "w:tbl", "w:body/w:tbl"},
      {"<w:altChunk r:id=\"rId9\"/>", "", "w:altChunk", "w:body/w:tbl"},
      {"<w:sdt><w:sdtContent>", "</w:sdtContent></w:sdt>", "w:sdt",
       "w:body/w:sdt/w:sdtContent/w:tbl"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    ZipPackage z = textBoxPackage();
    z.put("word/document.xml",
          std::string(kTextBoxDocument, std::strstr(kTextBoxDocument, "<w:body>") + 8) + c.before +
              table + c.after +
              "<w:p><w:r><w:t>End</w:t></w:r></w:p><w:sectPr/></w:body></w:document>");
    auto doc = readPackage(z.write().value(), u"x.docx");
    ASSERT_TRUE(doc.ok()) << doc.status().detail;
    // length - 1 is just before the last paragraph mark, so " typed" ends the "End" paragraph and
    // the document is saved with an edit in it.
    std::int64_t end = doc.value()->mainStory().length() - 1;
    doc.value()->range(end, end).insertBefore(u" typed");
    std::string xml = savedDocumentXml(*doc.value());
    pugi::xml_document saved;
    ASSERT_TRUE(saved.load_string(xml.c_str())) << xml;
    pugi::xml_node body = saved.document_element().child("w:body");
    EXPECT_STREQ(body.first_child().name(), c.first.c_str()) << xml;
    // Exactly two tables means neither table was dropped or duplicated.
    EXPECT_EQ(body.select_nodes(".//w:tbl").size(), 2u) << xml;
    // Selects the first w:tc of the first row of the outer table, the cell that held the inner
    // table.
    pugi::xml_node cell =
        saved.document_element().select_node((c.outer + "/w:tr/w:tc").c_str()).node();
    pugi::xml_node first = cell.first_child();
    // Cell properties, when written, come first in a cell, so they are passed over.
    if (std::strcmp(first.name(), "w:tcPr") == 0) first = first.next_sibling();
    EXPECT_STREQ(first.name(), "w:tbl") << xml;
    EXPECT_STREQ(first.select_node(".//w:t").node().text().get(), "inner") << xml;
  }
}

// Text typed at a content control's start is in its first paragraph, so in the control (each
// of nested ones); text typed at the start of the paragraph after it is not.
TEST(DocxEditedFiles, TextTypedAtAContentControlsStartStaysInIt) {
  // Each nesting level wraps its content in one content control.
  const std::string open = "<w:sdt><w:sdtContent>", close = "</w:sdtContent></w:sdt>";
  // Depth 1 and depth 3 show the rule holds both for a control alone and for a control nested
  // inside others.
  for (int depth : {1, 3}) {
    SCOPED_TRACE(depth);
    // The middle paragraph sits inside depth content controls, as the path checked below expects;
    // the paragraphs before and after it are outside all of them.
    const std::string body = "<w:p><w:r><w:t>Before</w:t></w:r></w:p>" +
                             nested(depth, open, close, "<w:p><w:r><w:t>x</w:t></w:r></w:p>") +
                             "<w:p><w:r><w:t>After</w:t></w:r></w:p>";
    auto doc = readPackage(minimalPackage(documentWithBody(body)).write().value(), u"x.docx");
    ASSERT_TRUE(doc.ok()) << doc.status().detail;
    // Z goes in first because "Before\r" is 7 units and "x\r" 2 more, so 9 is the start of
    // "After". Had E been inserted at 7 first, "After" would start at 10.
    doc.value()->range(9, 9).insertBefore(u"Z");  // "Before\rx\r|After"
    // 7 is the start of the "x" paragraph, the first position inside the control.
    doc.value()->range(7, 7).insertBefore(u"E");
    ASSERT_EQ(storyText(*doc.value(), StoryType::mainText), u"Before\rEx\rZAfter\r");
    const std::string xml = savedDocumentXml(*doc.value());
    pugi::xml_document saved;
    ASSERT_TRUE(saved.load_string(xml.c_str())) << xml;
    std::string path = "w:body";
    for (int i = 0; i < depth; ++i) path += "/w:sdt/w:sdtContent";
    // Only the innermost control's content is searched; exactly one paragraph there must hold both
    // the typed E and the original x.
    const pugi::xpath_node_set inner =
        saved.document_element().select_nodes((path + "/w:p").c_str());
    ASSERT_EQ(inner.size(), 1u) << xml;
    std::string text;
    for (const pugi::xpath_node& t : inner.first().node().select_nodes(".//w:t"))
      text += t.node().text().get();
    EXPECT_EQ(text, "Ex") << xml;
    // Z stays in the body-level paragraph with "After", so the body still has just its two own
    // paragraphs, and no control was added or lost.
    EXPECT_EQ(saved.document_element().select_nodes("w:body/w:p").size(), 2u) << xml;
    EXPECT_EQ(saved.select_nodes("//w:sdt").size(), static_cast<std::size_t>(depth)) << xml;
  }
}

TEST(DocxEditedFiles, ABookmarkWhoseWholeRangeIsDeletedGoesWithItAndReturnsOnUndo) {
  ZipPackage z = textBoxPackage();
  z.put("word/document.xml",
        std::string(kTextBoxDocument, std::strstr(kTextBoxDocument, "<w:body>") + 8) +
            "<w:p><w:r><w:t>Keep </w:t></w:r><w:bookmarkStart w:id=\"0\" w:name=\"Gone\"/>"
            "<w:r><w:t>marked</w:t></w:r><w:bookmarkEnd w:id=\"0\"/>"
            "<w:bookmarkStart w:id=\"1\" w:name=\"Stays\"/><w:r><w:t> tail</w:t></w:r>"
            "<w:bookmarkEnd w:id=\"1\"/></w:p><w:sectPr/></w:body></w:document>");
  auto opened = readPackage(z.write().value(), u"x.docx");
  ASSERT_TRUE(opened.ok()) << opened.status().detail;
  Document& doc = *opened.value();
  // "Keep marked tail": the deletion takes all of "marked" and part of " tail".
  doc.range(4, 13).delete_();
  ASSERT_EQ(storyText(doc, StoryType::mainText), u"Keepail\r");
  EXPECT_FALSE(doc.bookmarks().exists(u"Gone"));
  EXPECT_TRUE(doc.bookmarks().exists(u"Stays"));
  std::string xml = savedDocumentXml(doc);
  // The bookmark must be gone from the saved file as well as from the collection.
  EXPECT_EQ(xml.find("Gone"), std::string::npos) << xml;
  EXPECT_NE(xml.find("Stays"), std::string::npos) << xml;
  // Undo brings back both the text and the deleted bookmark with its old extent.
  ASSERT_TRUE(doc.undo());
  ASSERT_TRUE(doc.bookmarks().exists(u"Gone"));
  EXPECT_EQ(doc.bookmarks().item(u"Gone").range().text(), u"marked");
  EXPECT_EQ(doc.bookmarks().item(u"Stays").range().text(), u" tail");
}

TEST(DocxEditedFiles, ABookmarkReadFromAFileTakesEditsAsOneAddedInCode) {
  std::string xml =
      std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<w:document xmlns:w=\"") + kWordNs +
      "\"><w:body><w:p><w:r><w:t xml:space=\"preserve\">one </w:t></w:r>"
      "<w:bookmarkStart w:id=\"0\" w:name=\"MyMark\"/><w:r><w:t>two</w:t></w:r>"
      "<w:bookmarkEnd w:id=\"0\"/><w:r><w:t xml:space=\"preserve\"> three</w:t>"
      "</w:r></w:p><w:sectPr/></w:body></w:document>";
  std::string bytes = minimalPackage(xml).write().value();
  // expectBookmarkEdits gets a factory for fresh documents and a function that saves and reopens
  // one. It runs its own edit checks on a bookmark that came from the file.
  ASSERT_NO_FATAL_FAILURE(::word::testing::expectBookmarkEdits(
      [&] {
        auto doc = readPackage(bytes, u"marked.docx");
        EXPECT_TRUE(doc.ok()) << doc.status().detail;
        // When reading fails, the failure is already recorded, and an empty document lets the
        // helper keep running.
        return doc.ok() ? std::move(doc).value() : Document::create();
      },
      [](Document& doc) { return reopen(doc); }));
}

// (Tracked deletions are text of the model: revisions_file_test.cpp.)
TEST(DocxEditedFiles, TextBoxesGoWithTheRangeAroundThemAndComeBackOnUndo) {
  struct Case {
    const char* name;
    std::string xml, kept;
  };
  // Each case gives a whole document part and the text that shows whether the kept object is still
  // written.
  const Case cases[] = {{"text box", kTextBoxDocument, "In the box"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZipPackage z = textBoxPackage();
    z.put("word/document.xml", c.xml);
    auto opened = readPackage(z.write().value(), u"x.docx");
    ASSERT_TRUE(opened.ok()) << opened.status().detail;
    Document& doc = *opened.value();
    // The text box's text is not part of the main story; only the run text around the box is.
    ASSERT_EQ(storyText(doc, StoryType::mainText), u"BeforeAfter\r");
    // Deleting text beside it keeps it; deleting text around it takes it.
    doc.range(0, 3).delete_();
    EXPECT_NE(savedDocumentXml(doc).find(c.kept), std::string::npos);
    // 1..5 covers "reAf", which spans the box's place between "ore" and "After", so the box goes
    // with it.
    doc.range(1, 5).delete_();
    ASSERT_EQ(storyText(doc, StoryType::mainText), u"oter\r");
    EXPECT_EQ(savedDocumentXml(doc).find(c.kept), std::string::npos);
    // Undo reverses only the second deletion, so the XML shows "ore" in a w:t of its own before
    // the box and "After" after it.
    ASSERT_TRUE(doc.undo());
    std::string xml = savedDocumentXml(doc);
    auto at = xml.find(c.kept);
    ASSERT_NE(at, std::string::npos);
    EXPECT_LT(xml.find(">ore<"), at) << xml;
    EXPECT_GT(xml.find(">After<"), at) << xml;
  }
}

}  // namespace
}  // namespace word::docx::testing
