/*
 * Test helpers that compare two documents held in memory, build small DOCX packages by hand, run
 * Python on a file, and inspect the bytes of a saved package. expectSameDocument checks the text
 * and formats of each story first, then walks the lists of fields, tables, notes, comments,
 * bookmarks, shapes, sections, variables and code modules, pairing items by index. minimalPackage
 * is the base that packageWithImage and tests build on. The package inspectors parse parts with
 * pugixml and report problems through non-fatal gtest checks, so helpers that return values keep
 * going and give back what they found.
 */
#include "docx_test_util.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <pugixml.hpp>
#include <set>

#include "platform/word/docx/package_index.h"

namespace word::docx::testing {

namespace {

// Renders each character below 32 as its code in angle brackets, so failed text comparisons show
// paragraph marks and other control characters; for example "a\rb" becomes "a<13>b".
std::string show(const std::u16string &s) {
  std::string out;
  for (char16_t c : s) {
    out += c < 32 ? "<" + std::to_string(c) + ">" : base::toUtf8(std::u16string(1, c));
  }
  return out;
}

// The formats along a story, without what is kept only for the file.
std::vector<std::string> formatsAlong(Document &doc, Story &s) {
  std::vector<std::string> out;
  for (std::int64_t i = 0; i < s.length(); ++i) {
    CharacterFormat c = doc.charFormats().get(s.charFormatAt(i));
    ParagraphFormatValues p = doc.paraFormats().get(s.paraFormatAt(i));
    // One line per position: the character format's name and values, a bar, then the paragraph
    // values, so two stories compare position by position as plain strings.
    std::string line = base::toUtf8(c.name);
    for (double v : c.values) line += " " + std::to_string(v);
    line += " |";
    for (double v : p.values) line += " " + std::to_string(v);
    out.push_back(line);
  }
  return out;
}

}  // namespace

// Text is checked with ASSERT before formats, so the format loop below only runs once both stories
// hold the same text and so the same number of positions. Every list is then paired by index, so
// both documents must hold their items in the same order.
void expectSameDocument(Document &a, Document &b) {
  for (int t = 1; t <= kStoryTypeCount; ++t) {
    auto type = static_cast<StoryType>(t);
    if (type == StoryType::textFrame) continue;
    ASSERT_EQ(show(storyText(a, type)), show(storyText(b, type))) << "story " << t;
    // A story absent from a is skipped here; its text has already matched b's above.
    if (!a.hasStory(type)) continue;
    auto fa = formatsAlong(a, a.story(type)), fb = formatsAlong(b, b.story(type));
    for (std::size_t i = 0; i < fa.size(); ++i) {
      ASSERT_EQ(fa[i], fb[i]) << "story " << t << " at " << i;
    }
  }
  // A missing anchor maps to -1, so a field with no separator matches another with none, and
  // differs from any real position.
  auto pos = [](const Anchor *x) { return x ? x->position() : -1; };
  // The size is asserted before indexing so the pairwise loop never reads past the shorter list.
  ASSERT_EQ(a.fieldList().size(), b.fieldList().size());
  for (std::size_t i = 0; i < a.fieldList().size(); ++i) {
    const auto &x = *a.fieldList()[i], &y = *b.fieldList()[i];
    EXPECT_EQ(x.story->type(), y.story->type());
    EXPECT_EQ(pos(x.begin), pos(y.begin));
    EXPECT_EQ(pos(x.separator), pos(y.separator));
    EXPECT_EQ(pos(x.end), pos(y.end));
    EXPECT_EQ(x.type, y.type);
    EXPECT_EQ(x.locked, y.locked);
  }
  ASSERT_EQ(a.tableList().size(), b.tableList().size());
  for (std::size_t i = 0; i < a.tableList().size(); ++i) {
    const auto &x = *a.tableList()[i], &y = *b.tableList()[i];
    EXPECT_EQ(pos(x.start), pos(y.start));
    ASSERT_EQ(x.rows.size(), y.rows.size());
    for (std::size_t r = 0; r < x.rows.size(); ++r) {
      ASSERT_EQ(x.rows[r].size(), y.rows[r].size()) << "row " << r;
      for (std::size_t c = 0; c < x.rows[r].size(); ++c) {
        EXPECT_EQ(x.rows[r][c].covered, y.rows[r][c].covered) << r << "," << c;
        EXPECT_EQ(x.rows[r][c].span, y.rows[r][c].span) << r << "," << c;
        EXPECT_EQ(x.rows[r][c].width.type, y.rows[r][c].width.type) << r << "," << c;
        // Widths and page measures are compared within 0.05 rather than exactly.
        EXPECT_NEAR(x.rows[r][c].width.value, y.rows[r][c].width.value, 0.05) << r << "," << c;
        EXPECT_EQ(x.rows[r][c].borders, y.rows[r][c].borders) << r << "," << c;
        EXPECT_EQ(x.rows[r][c].shading, y.rows[r][c].shading) << r << "," << c;
      }
    }
    EXPECT_EQ(x.allowAutoFit, y.allowAutoFit);
    EXPECT_EQ(x.width.type, y.width.type);
    EXPECT_NEAR(x.width.value, y.width.value, 0.05);
  }
  // Footnotes and endnotes are kept in separate lists, and each is checked the same way.
  for (StoryType kind : {StoryType::footnotes, StoryType::endnotes}) {
    ASSERT_EQ(a.noteList(kind).size(), b.noteList(kind).size());
    for (std::size_t i = 0; i < a.noteList(kind).size(); ++i) {
      const auto &x = *a.noteList(kind)[i], &y = *b.noteList(kind)[i];
      EXPECT_EQ(pos(x.reference), pos(y.reference));
      EXPECT_EQ(pos(x.regionStart), pos(y.regionStart));
      EXPECT_EQ(pos(x.regionEnd), pos(y.regionEnd));
    }
  }
  ASSERT_EQ(a.commentList().size(), b.commentList().size());
  for (std::size_t i = 0; i < a.commentList().size(); ++i) {
    const auto &x = *a.commentList()[i], &y = *b.commentList()[i];
    EXPECT_EQ(pos(x.scopeStart), pos(y.scopeStart));
    EXPECT_EQ(pos(x.mark), pos(y.mark));
    EXPECT_EQ(pos(x.regionStart), pos(y.regionStart));
    EXPECT_EQ(pos(x.regionEnd), pos(y.regionEnd));
    EXPECT_EQ(x.author, y.author);
    EXPECT_EQ(x.initial, y.initial);
  }
  ASSERT_EQ(a.bookmarkList().size(), b.bookmarkList().size());
  for (std::size_t i = 0; i < a.bookmarkList().size(); ++i) {
    const auto &x = *a.bookmarkList()[i], &y = *b.bookmarkList()[i];
    EXPECT_EQ(x.name, y.name);
    EXPECT_EQ(x.story->type(), y.story->type());
    EXPECT_EQ(pos(x.start), pos(y.start));
    EXPECT_EQ(pos(x.end), pos(y.end));
  }
  ASSERT_EQ(a.inlineShapeList().size(), b.inlineShapeList().size());
  for (std::size_t i = 0; i < a.inlineShapeList().size(); ++i) {
    const auto &x = *a.inlineShapeList()[i], &y = *b.inlineShapeList()[i];
    EXPECT_EQ(pos(x.at), pos(y.at));
    EXPECT_NEAR(x.width, y.width, 0.01);
    EXPECT_NEAR(x.height, y.height, 0.01);
  }
  // Sections are matched by the position of their break character and by the listed setup values
  // only.
  ASSERT_EQ(a.sectionList().size(), b.sectionList().size());
  for (std::size_t i = 0; i < a.sectionList().size(); ++i) {
    const auto &x = *a.sectionList()[i], &y = *b.sectionList()[i];
    EXPECT_EQ(pos(x.breakChar), pos(y.breakChar));
    EXPECT_NEAR(x.setup.pageWidth, y.setup.pageWidth, 0.05);
    EXPECT_NEAR(x.setup.pageHeight, y.setup.pageHeight, 0.05);
    EXPECT_NEAR(x.setup.topMargin, y.setup.topMargin, 0.05);
    EXPECT_NEAR(x.setup.leftMargin, y.setup.leftMargin, 0.05);
    EXPECT_EQ(x.setup.orientation, y.setup.orientation);
    EXPECT_EQ(x.setup.sectionStart, y.setup.sectionStart);
    EXPECT_EQ(x.setup.restartNumbering, y.setup.restartNumbering);
    EXPECT_EQ(x.setup.startingNumber, y.setup.startingNumber);
  }
  ASSERT_EQ(a.variableTable().count(), b.variableTable().count());
  for (std::int32_t i = 0; i < a.variableTable().count(); ++i) {
    EXPECT_EQ(a.variableTable().at(i), b.variableTable().at(i));
  }
  // Code modules are compared in stored order by name, type and full code text, then the project's
  // protection.
  const auto &ma = a.vbProject().storedComponents(), &mb = b.vbProject().storedComponents();
  ASSERT_EQ(ma.size(), mb.size());
  for (std::size_t i = 0; i < ma.size(); ++i) {
    EXPECT_EQ(ma[i].name(), mb[i].name());
    EXPECT_EQ(ma[i].type(), mb[i].type());
    EXPECT_EQ(ma[i].codeModule().text(), mb[i].codeModule().text());
  }
  EXPECT_EQ(a.vbProject().protection(), b.vbProject().protection());
}

// Returns one run holding an mc:AlternateContent: the wps choice anchors a text box whose
// txbxContent holds paragraphs, and fallback goes inside mc:Fallback. docPrMore is appended after
// the fixed id and name attributes, so every box from this helper has docPr id 1.
std::string floatingTextBox(const std::string &docPrMore, const std::string &paragraphs,
                            const std::string &fallback) {
  return "<w:r><mc:AlternateContent><mc:Choice Requires=\"wps\"><w:drawing>"
         "<wp:anchor distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\" simplePos=\"0\" "
         "relativeHeight=\"1\" behindDoc=\"0\" locked=\"0\" layoutInCell=\"1\" "
         "allowOverlap=\"1\"><wp:simplePos x=\"0\" y=\"0\"/><wp:positionH "
         "relativeFrom=\"column\"><wp:posOffset>0</wp:posOffset></wp:positionH><wp:positionV "
         "relativeFrom=\"paragraph\"><wp:posOffset>0</wp:posOffset></wp:positionV><wp:extent "
         "cx=\"914400\" cy=\"457200\"/><wp:wrapNone/><wp:docPr id=\"1\" name=\"Text Box 1\" " +
         docPrMore +
         "/><a:graphic><a:graphicData "
         "uri=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\"><wps:wsp>"
         "<wps:spPr><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></wps:spPr><wps:txbx>"
         "<w:txbxContent>" +
         paragraphs +
         "</w:txbxContent></wps:txbx><wps:bodyPr/></wps:wsp></a:graphicData></a:graphic>"
         "</wp:anchor></w:drawing></mc:Choice><mc:Fallback>" +
         fallback + "</mc:Fallback></mc:AlternateContent></w:r>";
}

// The table gives each length explicitly because the bytes hold zeros; a string_view built from
// the literal alone would end at the first zero.
std::string tinyPicture(std::string_view kind) {
  const std::pair<std::string_view, std::string_view> kPictures[] = {
      {"png",
       {"\x89PNG\r\n\x1A\n\x00\x00\x00\x0DIHDR\x00\x00\x00\x02\x00\x00\x00\x02\x08\x02\x00\x00"
        "\x00\xFD\xD4\x9A\x73\x00\x00\x00\x0EIDAT\x78\x9C\x63\x68\x00\x03\x06\x08\x05\x00\x2A"
        "\x0E\x06\x01\x15\x9E\x42\xD7\x00\x00\x00\x00IEND\xAE\x42\x60\x82",
        71}},
      {"jpeg",
       {"\xFF\xD8\xFF\xDB\x00\x43\x00\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01"
        "\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01"
        "\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01"
        "\x01\x01\x01\x01\x01\x01\x01\x01\xFF\xC0\x00\x0B\x08\x00\x08\x00\x08\x01\x01\x11"
        "\x00\xFF\xC4\x00\x14\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
        "\x00\x00\xFF\xC4\x00\x14\x10\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
        "\x00\x00\x00\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00\x3F\xFF\xD9",
        141}},
      {"gif",
       {"GIF89a\x01\x00\x01\x00\x80\x00\x00\x80\x80\x80\x00\x00\x00\x2C\x00\x00\x00\x00\x01\x00"
        "\x01\x00\x00\x02\x02\x44\x01\x00\x3B",
        35}},
      {"bmp",
       {"BM\x3A\x00\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00\x28\x00\x00\x00\x01\x00\x00\x00\x01"
        "\x00\x00\x00\x01\x00\x18\x00\x00\x00\x00\x00\x04\x00\x00\x00\x13\x0B\x00\x00\x13\x0B"
        "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x80\x80\x80\x00",
        58}},
  };
  // Constructing the std::string from the view copies all of its bytes, zeros included.
  for (const auto &[name, bytes] : kPictures) {
    if (name == kind) return std::string(bytes);
  }
  // An unknown kind records a non-fatal failure and returns an empty string.
  ADD_FAILURE() << "no small picture of kind " << kind;
  return {};
}

// Ids are tracked separately for glossary parts and for all other parts under word/, so a glossary
// may reuse an id used by the main document without a failure.
void expectUniqueDrawingIds(const std::string &package) {
  auto z = ZipPackage::read(package);
  // Non-fatal: value-returning helpers call this and go on.
  if (!z.ok()) {
    ADD_FAILURE() << "not a package: " << z.status().detail;
    return;
  }
  std::map<bool, std::map<std::string, std::string>> seen;  // by glossary: id to its part
  for (const auto &part : z.value().parts()) {
    if (!part.name.starts_with("word/") || !part.name.ends_with(".xml")) continue;
    pugi::xml_document d;
    // A part that does not parse as XML is skipped silently.
    if (!d.load_buffer(part.bytes.data(), part.bytes.size())) continue;
    auto &ids = seen[part.name.starts_with("word/glossary/")];
    std::function<void(const pugi::xml_node &)> walk = [&](const pugi::xml_node &n) {
      const std::string_view name = n.name();
      // With no prefix, find returns npos, and npos + 1 wraps to 0, so the whole name is kept.
      const std::string_view local = name.substr(name.find(':') + 1);
      // mc:Fallback subtrees are not walked, so ids repeated there are not counted.
      if (local == "Fallback") return;
      if (local == "docPr") {
        const std::string id = n.attribute("id").value();
        // emplace keeps the part where the id was first seen; fresh is false on a repeat, and the
        // message names both parts.
        auto [at, fresh] = ids.emplace(id, part.name);
        EXPECT_TRUE(fresh) << "drawing id " << id << " in " << part.name << " and " << at->second;
      }
      for (const pugi::xml_node &c : n.children()) walk(c);
    };
    walk(d);
  }
}

// The script and the path are placed inside single quotes in a shell command, so neither may
// contain a single quote. The path becomes the script's first argument. Standard output and errors
// both go to out.txt in folder and are read back after the call.
std::string runPython(const std::string &script, const std::filesystem::path &file,
                      const TempFolder &folder) {
  std::filesystem::path out = folder / "out.txt";
  std::string command =
      "/usr/bin/python3 -c '" + script + "' '" + file.string() + "' > '" + out.string() + "' 2>&1";
  int rc = std::system(command.c_str());
  std::ifstream in(out);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // On a nonzero exit, the captured output is reported as the failure message and an empty string
  // is returned.
  EXPECT_EQ(rc, 0) << text;
  return rc == 0 ? text : std::string();
}

// Each mainParts entry, from kind to bytes, gets a content-type Override, a relationship and the
// part word/kind.xml. Ids are numbered rId1, rId2 and so on in map order. For example, kind
// "styles" gives /word/styles.xml with type "...wordprocessingml.styles+xml".
ZipPackage minimalPackage(const std::string &documentXml,
                          const std::map<std::string, std::string> &parts,
                          const std::map<std::string, std::string> &mainParts) {
  const std::string types = "application/vnd.openxmlformats-officedocument.wordprocessingml.";
  std::string overrides, rels;
  int id = 0;
  for (const auto &[kind, bytes] : mainParts) {
    overrides +=
        "<Override PartName=\"/word/" + kind + ".xml\" ContentType=\"" + types + kind + "+xml\"/>";
    rels += "<Relationship Id=\"rId" + std::to_string(++id) +
            "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/" +
            kind + "\" Target=\"" + kind + ".xml\"/>";
  }
  ZipPackage z;
  z.put("[Content_Types].xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" "
        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/word/document.xml\" ContentType=\"" +
            types + "document.main+xml\"/>" + overrides + "</Types>");
  z.put("_rels/.rels",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
        "relationships/officeDocument\" Target=\"word/document.xml\"/></Relationships>");
  // Document relationships are written only when mainParts is non-empty. packageWithImage and
  // targetWithItsOwnHeader pass their own word/_rels/document.xml.rels in parts and leave
  // mainParts empty.
  if (!rels.empty()) {
    z.put("word/_rels/document.xml.rels",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
          "<Relationships "
          "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
              rels + "</Relationships>");
  }
  z.put("word/document.xml", documentXml);
  for (const auto &[kind, bytes] : mainParts) z.put("word/" + kind + ".xml", bytes);
  // Extra parts go in last, after the fixed parts.
  for (const auto &[name, bytes] : parts) z.put(name, bytes);
  return z;
}

ZipPackage packageWithImage(const std::string &documentXml, const std::string &png) {
  ZipPackage z = minimalPackage(
      documentXml,
      {{"word/media/image1.png", png},
       {"word/_rels/document.xml.rels",
        "<?xml version=\"1.0\"?>\n<Relationships "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
        "Id=\"rIdImage\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
        "relationships/image\" Target=\"media/image1.png\"/></Relationships>"}});
  std::string types = z.bytesAsRead("[Content_Types].xml");
  // The content types have no png default, so one is inserted before the first Override. The
  // Override for document.xml is always present, so find succeeds.
  types.insert(types.find("<Override"), "<Default Extension=\"png\" ContentType=\"image/png\"/>");
  z.put("[Content_Types].xml", types);
  return z;
}

// Lets gtest print a SectionSeen when a comparison of section lists fails.
std::ostream &operator<<(std::ostream &out, const SectionSeen &s) {
  return out << "{" << s.starts << " | " << s.header << " | " << s.landscape << " | " << s.footer
             << "}";
}

namespace {

// Joins all w:t text in document order with nothing between paragraphs; for example, paragraphs
// "A" and "B" give "AB".
std::string textOf(const pugi::xml_node &node) {
  std::string text;
  for (pugi::xpath_node t : node.select_nodes(".//w:t")) text += t.node().text().get();
  return text;
}

}  // namespace

// A relationship counts as named when document.xml contains r:id="its Id" anywhere as plain text.
// Header and footer relationships that are not named are collected as related.
std::vector<std::string> unnamedHeaderParts(const std::string &package) {
  const std::string rels = packagePart(package, "word/_rels/document.xml.rels");
  const std::string body = packagePart(package, "word/document.xml");
  pugi::xml_document d;
  EXPECT_TRUE(d.load_string(rels.c_str()));
  std::set<std::string> named, related;
  for (pugi::xml_node r : d.document_element().children()) {
    const std::string id = r.attribute("Id").value();
    const std::string target = "word/" + std::string(r.attribute("Target").value());
    if (body.find("r:id=\"" + id + "\"") != std::string::npos) {
      named.insert(target);
    } else if (std::string_view(r.attribute("Type").value()).ends_with("/header") ||
               std::string_view(r.attribute("Type").value()).ends_with("/footer")) {
      related.insert(target);
    }
  }
  // Related and named by nothing, in the package or not.
  std::vector<std::string> out;
  for (const std::string &target : related) {
    // Related targets carry a " (related)" suffix so they can be told apart from parts found in
    // the zip.
    if (!named.count(target)) out.push_back(target + " (related)");
  }
  auto z = ZipPackage::read(package);
  // Every header or footer XML part in the zip that no body reference names is then added, so an
  // empty result means each such part and relationship is in use.
  for (const auto &part : z.value().parts()) {
    const bool headerOrFooter =
        part.name.starts_with("word/header") || part.name.starts_with("word/footer");
    if (headerOrFooter && part.name.ends_with(".xml") && !named.count(part.name)) {
      out.push_back(part.name);
    }
  }
  return out;
}

// A section ends either at a paragraph whose pPr holds a sectPr or at the body's last sectPr. Its
// starts field collects text from the section's blocks, including the paragraph that ends it.
std::vector<SectionSeen> savedSections(const std::string &package) {
  pugi::xml_document d;
  const std::string xml = packagePart(package, "word/document.xml");
  EXPECT_TRUE(d.load_buffer(xml.data(), xml.size()));
  auto rels = Relationships::parse(packagePart(package, "word/_rels/document.xml.rels"),
                                   "word/document.xml");
  EXPECT_TRUE(rels.ok());
  std::vector<SectionSeen> out;
  SectionSeen current;
  // header and footer live outside end() and are not reset, so a section with no default reference
  // of one kind shows the text last seen for that kind. For example, a section with no footer
  // reference that follows one whose footer reads "X" also shows "X".
  std::string header, footer;
  auto end = [&](const pugi::xml_node &sectPr) {
    for (pugi::xml_node ref : sectPr.children()) {
      const std::string_view kind = ref.name();
      if (kind != "w:headerReference" && kind != "w:footerReference") continue;
      // Only default-type references are read; first-page and even-page ones are ignored.
      if (std::string_view(ref.attribute("w:type").value()) != "default") continue;
      std::string &shown = kind == "w:headerReference" ? header : footer;
      const Relationship *r =
          rels.ok() ? rels.value().byId(ref.attribute("r:id").value()) : nullptr;
      EXPECT_NE(r, nullptr);
      if (!r) continue;
      pugi::xml_document part;
      const std::string name = resolveTarget("word/document.xml", r->target);
      const std::string bytes = packagePart(package, name);
      EXPECT_TRUE(part.load_buffer(bytes.data(), bytes.size()));
      // Each reference replaces the shown text with its part's text before the picture markers
      // below are appended.
      shown = textOf(part);
      // Its pictures, by the images their relationships reach.
      auto own = Relationships::parse(packagePart(package, relsPartOf(name)), name);
      for (pugi::xpath_node blip : part.select_nodes("//a:blip")) {
        const Relationship *image =
            own.ok() ? own.value().byId(blip.node().attribute("r:embed").value()) : nullptr;
        // A blip counts as a picture only if its r:embed resolves through the part's own
        // relationships to bytes that start with the PNG signature. Otherwise it is marked " [no
        // image]".
        const bool png =
            image &&
            packagePart(package, resolveTarget(name, image->target)).starts_with("\x89PNG");
        shown += png ? " [picture]" : " [no image]";
      }
    }
    current.header = header;
    current.footer = footer;
    // With no w:orient, or no w:pgSz at all, the value is empty and the section counts as
    // portrait.
    current.landscape =
        std::string_view(sectPr.child("w:pgSz").attribute("w:orient").value()) == "landscape";
    out.push_back(current);
    current = {};
  };
  for (pugi::xml_node block : d.child("w:document").child("w:body").children()) {
    // Text is added only while starts is short of kSectionStart. For example, blocks "Hi" and
    // "There" give "HiThere", which is then cut to the limit.
    if (current.starts.size() < kSectionStart)
      current.starts += textOf(block).substr(0, kSectionStart);
    // Truncating after every block is needed because one block's text can overrun the remaining
    // room.
    current.starts = current.starts.substr(0, kSectionStart);
    if (std::string_view(block.name()) == "w:sectPr") {
      end(block);
    } else if (pugi::xml_node sectPr = block.child("w:pPr").child("w:sectPr")) {
      end(sectPr);
    }
  }
  return out;
}

}  // namespace word::docx::testing
