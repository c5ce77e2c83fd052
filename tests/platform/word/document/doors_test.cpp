// The doors that put something in over a range: a deletion that cuts into a field takes the
// whole field, and what the door inserts goes where the deletion left the range.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "platform/word/document/clipboard.h"
#include "platform/word/document/fields.h"
#include "platform/word/document/notes.h"
#include "platform/word/document/rich_text.h"
#include "platform/word/document/selection.h"
#include "platform/word/document/shapes.h"
#include "platform/word/document/tables.h"
#include "platform/word/document/units.h"
#include "platform/word/word_test_util.h"

namespace word {
namespace {

using testing::errorOf;
using testing::makeDoc;
using testing::utf8;

using Door = std::function<void(Document&, Range)>;

// "ab" FIELD "efgh": the field put over " cd" of "ab cdefgh".
struct WithField {
  std::shared_ptr<Document> doc = makeDoc(u"ab cdefgh");
  Field field;
  explicit WithField(const std::u16string& code)
      : field(doc->fields().addWithResult(doc->range(2, 5), code, u"RESULT")) {}
};

TEST(Doors, WhatGoesInOverAFieldLandsWhereTheDeletionLeftTheRange) {
  auto clipboard = std::make_shared<Clipboard>();
  const std::pair<const char*, Door> doors[] = {
      {"text", [](Document&, Range r) { r.setText(u"X"); }},
      {"a paragraph", [](Document&, Range r) { r.insertParagraph(); }},
      {"typing",
       [](Document& d, Range r) {
         d.selection().setFrom(r);
         d.selection().typeText(u"X");
       }},
      {"a field", [](Document& d, Range r) { d.fields().add(r, FieldType::page); }},
      {"a footnote", [](Document& d, Range r) { d.footnotes().add(r, u"n"); }},
      {"an endnote", [](Document& d, Range r) { d.endnotes().add(r, u"n"); }},
      {"a shape", [](Document& d, Range r) { d.inlineShapes().add(InlineShapeType::picture, r); }},
      {"a picture", [](Document& d, Range r) { d.inlineShapes().addPicture(u"p.png", r); }},
      {"a line break", [](Document&, Range r) { r.insertBreak(BreakType::line); }},
      {"a page break", [](Document&, Range r) { r.insertBreak(BreakType::page); }},
      {"a section break", [](Document&, Range r) { r.insertBreak(BreakType::sectionNextPage); }},
      {"a table", [](Document& d, Range r) { d.tables().add(r, 1, 1); }},
      {"a piece",
       [](Document& d, Range r) { insertRich(r, copyRich(d.range(0, 1)), true, u"Paste"); }},
      {"a piece unformatted",
       [](Document& d, Range r) { insertRich(r, copyRich(d.range(0, 1)), false, u"Paste"); }},
      {"a paste", [clipboard](Document&, Range r) { paste(*clipboard, r); }},
  };
  struct Place {
    const char* what;
    const char16_t* code;
    // The range, from the field; where the insertion lands and the text after it.
    std::function<std::pair<std::int64_t, std::int64_t>(const Field&)> span;
    std::int64_t lands;
    const char* after;
  };
  const std::u16string plain = u" QUOTE ", link = u" HYPERLINK \"http://x.test/\" ";
  const Place places[] = {
      {"inside its result to past it", plain.c_str(),
       [](const Field& f) { return std::make_pair(f.result().start() + 2, f.range().end() + 1); },
       2, "fgh\r"},
      {"inside its code to past it", plain.c_str(),
       [](const Field& f) { return std::make_pair(f.code().start() + 1, f.range().end()); }, 2,
       "efgh\r"},
      {"inside a hyperlink's text to past it", link.c_str(),
       [](const Field& f) { return std::make_pair(f.result().start() + 1, f.range().end() + 2); },
       2, "gh\r"},
      {"from before it into its result", plain.c_str(),
       [](const Field& f) { return std::make_pair(std::int64_t{1}, f.result().start() + 3); }, 1,
       "efgh\r"},
  };
  for (const Place& p : places) {
    for (const auto& [what, door] : doors) {
      SCOPED_TRACE(std::string(p.what) + ": " + what);
      WithField w(p.code);
      Document& doc = *w.doc;
      copyRange(*clipboard, doc.range(0, 1));
      doc.undoHistory().clear();
      const std::string before = utf8(doc.content().text());
      auto [start, end] = p.span(w.field);
      ASSERT_NO_THROW(door(doc, doc.range(start, end)));
      // Only a door's own field is left, at the landing place.
      ASSERT_EQ(doc.fields().count(), std::string_view(what) == "a field" ? 1 : 0);
      if (std::string_view(what) == "a field") {
        EXPECT_EQ(doc.fields().item(1).range().start(), p.lands);
      }
      const std::string text = utf8(doc.content().text());
      const std::string head = std::string("ab").substr(0, static_cast<std::size_t>(p.lands));
      const std::string tail = p.after;
      EXPECT_GT(text.size(), head.size() + tail.size());
      EXPECT_EQ(text.substr(0, head.size()), head);
      EXPECT_EQ(text.substr(text.size() - std::min(text.size(), tail.size())), tail);
      // One step takes it back.
      doc.undo();
      EXPECT_EQ(utf8(doc.content().text()), before);
      EXPECT_FALSE(doc.undoHistory().canUndo());
    }
  }
}

// A door that cannot put its item in raises before the range is cleared.
TEST(Doors, ARefusedDoorOverAFieldChangesNothing) {
  struct Case {
    const char* what;
    std::function<void(Document&, const Field&)> door;
  };
  const Case cases[] = {
      {"a table of no rows", [](Document& d, const Field& f) { d.tables().add(f.range(), 0, 2); }},
      {"a section break outside the main text",
       [](Document& d, const Field&) {
         Range note = d.footnotes().item(1).range();
         note.insertBreak(BreakType::sectionNextPage);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WithField w(u" QUOTE ");
    Document& doc = *w.doc;
    doc.footnotes().add(doc.range(0, 0), u"note");
    doc.undoHistory().clear();
    const std::string main = utf8(doc.content().text());
    const std::string note = utf8(doc.footnotes().item(1).range().text());
    EXPECT_NE(errorOf([&] { c.door(doc, w.field); }), 0);
    EXPECT_EQ(utf8(doc.content().text()), main);
    EXPECT_EQ(utf8(doc.footnotes().item(1).range().text()), note);
    EXPECT_FALSE(doc.undoHistory().canUndo());
  }
}

// A collection of a range's fields follows the range as the fields before its end go: with
// F1 a F2 b F3 and the fields of F1's start to F2's, unlinking the collection's first field
// while it has one unlinks F1 only.
TEST(Doors, AFieldsCollectionFollowsItsRange) {
  auto doc = makeDoc(u"a b ");
  doc->fields().addWithResult(doc->range(4, 4), u" F3 ", u"3");
  doc->fields().addWithResult(doc->range(2, 2), u" F2 ", u"2");
  doc->fields().addWithResult(doc->range(0, 0), u" F1 ", u"1");
  Fields held = doc->range(0, doc->fields().item(2).range().start()).fields();
  ASSERT_EQ(held.count(), 1);
  held.item(1).unlink();
  EXPECT_EQ(held.count(), 0);
  EXPECT_EQ(doc->fields().count(), 2);
  EXPECT_EQ(utf8(doc->content().text()).substr(0, 3), "1a ");
  // The paragraphs of a range follow it too.
  auto lines = makeDoc(u"ab\rcd\ref");
  Paragraphs paragraphs = lines->range(3, 8).paragraphs();
  lines->range(0, 3).delete_();
  EXPECT_EQ(paragraphs.count(), 2);
  EXPECT_EQ(utf8(paragraphs.item(1).range().text()), "cd\r");
}

}  // namespace
}  // namespace word
