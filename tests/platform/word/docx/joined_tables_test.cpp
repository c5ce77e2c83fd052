// Tables that meet: a story holds two tables back to back only as one, so edits that leave one
// table right after another join them, and a whole table deleted next to another takes all its
// marks; each saved, read back and undone.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "docx_test_util.h"
#include "platform/word/document/clipboard.h"
#include "platform/word/document/tables.h"

namespace word::docx::testing {
namespace {
// Its own names: the test files are compiled together.
namespace joining {

std::string cellTable(const std::string& text) {
  return "<w:tbl><w:tblGrid><w:gridCol w:w=\"2000\"/></w:tblGrid><w:tr><w:tc><w:p><w:r><w:t>" +
         text + "</w:t></w:r></w:p></w:tc></w:tr></w:tbl>";
}

std::string para(const std::string& text) {
  return text.empty() ? "<w:p/>" : "<w:p><w:r><w:t>" + text + "</w:t></w:r></w:p>";
}

std::shared_ptr<Document> withBody(const std::string& body) {
  auto doc = readPackage(minimalPackage(documentWithBody(body + "<w:sectPr/>")).write().value(),
                         u"tables.docx");
  EXPECT_TRUE(doc.ok());
  return doc.value();
}

// The main text with its cell marks as '|' and paragraph marks as '/'.
std::string shown(Document& doc) {
  std::string out;
  for (char16_t c : storyText(doc, StoryType::mainText)) {
    out += c == ch::cellEnd ? '|' : c == ch::paragraph ? '/' : static_cast<char>(c);
  }
  return out;
}

// The tables as rows of their cells' text, ';' between tables.
std::string tablesOf(Document& doc) {
  std::string out;
  Tables tables = doc.tables();
  for (std::int32_t i = 1; i <= tables.count(); ++i) {
    Table t = tables.item(i);
    if (i > 1) out += ";";
    for (std::int32_t r = 1; r <= t.rowCount(); ++r) {
      out += "[";
      const Cells cells = t.row(r).cells();
      for (std::int32_t c = 1; c <= cells.count(); ++c) {
        std::u16string text = cells.item(c).range().text();
        while (!text.empty() && (text.back() == ch::cellEnd || text.back() == ch::paragraph))
          text.pop_back();
        out += std::string(text.begin(), text.end());
      }
      out += "]";
    }
  }
  return out;
}

Range paragraphWith(Document& doc, const std::u16string& text) {
  const std::u16string all = storyText(doc, StoryType::mainText);
  const auto at = static_cast<std::int64_t>(all.find(text));
  return doc.range(at, at + static_cast<std::int64_t>(text.size()) + 1);
}

struct MeetingCase {
  const char* name;
  std::string body;
  std::function<void(Document&)> edit;
  std::string text;    // the main text after the edit
  std::string tables;  // its tables
};

TEST(DocxJoinedTables, TablesThatMeetBecomeOneAndUndoPartsThem) {
  const std::string t1 = cellTable("a"), t2 = cellTable("b"), t3 = cellTable("c");
  auto copyTable = [](Document& doc, int i) {
    Clipboard clipboard;
    copyRange(clipboard, doc.tables().item(i).range());
    return clipboard;
  };
  const MeetingCase cases[] = {
      {"a whole table deleted before a table", t1 + t2 + para("End"),
       [](Document& doc) { doc.tables().item(1).delete_(); }, "b||End/", "[b]"},
      {"a whole table deleted after a table", t1 + t2 + para("End"),
       [](Document& doc) { doc.tables().item(2).delete_(); }, "a||End/", "[a]"},
      {"a whole table deleted between two", t1 + t2 + t3 + para("End"),
       [](Document& doc) { doc.tables().item(2).delete_(); }, "a||c||End/", "[a][c]"},
      {"the paragraph between two tables deleted", t1 + para("x") + t2 + para("End"),
       [](Document& doc) { paragraphWith(doc, u"x").delete_(); }, "a||b||End/", "[a][b]"},
      {"a table pasted right after a table", t1 + para("x") + t2 + para("End"),
       [&](Document& doc) {
         Clipboard clipboard = copyTable(doc, 2);
         const std::int64_t at = paragraphWith(doc, u"x").start();
         paste(clipboard, doc.range(at, at));
       },
       "a||b||x/b||End/", "[a][b];[b]"},
  };
  for (const MeetingCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto doc = withBody(c.body);
    const std::string before = shown(*doc), tablesBefore = tablesOf(*doc);
    c.edit(*doc);
    EXPECT_EQ(shown(*doc), c.text);
    EXPECT_EQ(tablesOf(*doc), c.tables);
    auto again = reopen(*doc);
    EXPECT_EQ(shown(*again), c.text) << "read back";
    EXPECT_EQ(tablesOf(*again), c.tables) << "read back";
    while (doc->undo()) {
    }
    EXPECT_EQ(shown(*doc), before) << "undone";
    EXPECT_EQ(tablesOf(*doc), tablesBefore) << "undone";
    ASSERT_TRUE(doc->redo());
    EXPECT_EQ(tablesOf(*doc), c.tables) << "redone";
  }
}

}  // namespace joining
}  // namespace
}  // namespace word::docx::testing
