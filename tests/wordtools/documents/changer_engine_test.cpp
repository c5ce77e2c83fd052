#include "wordtools/documents/changer_engine.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/word/application/application.h"
#include "platform/word/document/document.h"
#include "platform/word/document/fields.h"
#include "platform/word/document/notes.h"
#include "platform/word/document/range.h"
#include "platform/word/document/tables.h"

namespace wordtools::documents {
namespace {

std::vector<ChangeRow> reversed(std::vector<ChangeRow> rows) {
  for (ChangeRow& r : rows) std::swap(r.changefrom, r.changeto);
  return rows;
}

// Every story part's text, as the user reads it: main | footnotes | endnotes | comments.
std::u16string texts(word::Document& doc) {
  std::u16string all = doc.content().text();
  auto add = [&all](std::u16string t) { all += u"|" + t; };
  for (std::int32_t i = 1; i <= doc.footnotes().count(); ++i)
    add(doc.footnotes().item(i).range().text());
  for (std::int32_t i = 1; i <= doc.comments().count(); ++i)
    add(doc.comments().item(i).range().text());
  return all;
}

EngineProgress always() {
  return {nullptr, [] { return true; }};
}

class ChangerEngineTest : public ::testing::Test {
 protected:
  word::Application word;
  std::shared_ptr<word::Document> doc = word.documents().add();
};

TEST_F(ChangerEngineTest, ChangesAndReverseGivesTheTextBack) {
  const std::vector<ChangeRow> twolevels = {{u"abc", u"xyz", 3}, {u"abc", u"pqr", 2}};
  const std::vector<ChangeRow> selfpartners = {{u"ab", u"ab", 1}, {u"ab", u"ba", 1}};
  const std::vector<ChangeRow> alternate = {{u"a", u"x", 1}, {u"a", u"y", 1}};
  struct Case {
    const char* name;
    std::function<void(word::Document&)> setup;
    std::vector<ChangeRow> rows;
    std::u16string changed;
  };
  const std::vector<Case> cases = {
      {"3 then 2 characters per level, others not counted",
       [](word::Document& d) { d.content().setText(u"aa-a b,ba cc!a"); }, twolevels,
       u"xx-x q,qx zz!p\r"},
      {"a self-partner counts", [](word::Document& d) { d.content().setText(u"aaaa"); },
       selfpartners, u"abab\r"},
      {"main text, footnotes in order, then comments",
       [](word::Document& d) {
         d.content().setText(u"aa bb");
         d.footnotes().add(d.range(1, 1), u"a");
         d.footnotes().add(d.range(4, 4), u"a");
         d.comments().add(d.range(0, 1), u"aa");
       },
       alternate,
       u"x\x05\x02y \x02"
       u"bb\r|x|y|xy"},
      {"a table with a merged cell, row by row",
       [](word::Document& d) {
         d.content().setText(u"a\r");
         word::Table t = d.tables().add(d.range(2, 2), 2, 3);
         t.cell(1, 1).merge(t.cell(1, 2));
         t.cell(1, 1).range().setText(u"a");
         t.cell(1, 2).range().setText(u"aa");
         t.cell(2, 1).range().setText(u"a");
         t.cell(2, 3).range().setText(u"a");
       },
       alternate, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto d = word.documents().add();
    c.setup(*d);
    const std::u16string original = texts(*d);
    EXPECT_EQ(changedocument(*d, c.rows, {}, always()), EngineOutcome::done);
    if (!c.changed.empty()) {
      EXPECT_EQ(texts(*d), c.changed);
    }
    EXPECT_NE(texts(*d), original);
    EXPECT_EQ(changedocument(*d, reversed(c.rows), {}, always()), EngineOutcome::done);
    EXPECT_EQ(texts(*d), original);
  }
}

TEST_F(ChangerEngineTest, TableCellsInRowOrder) {
  doc->content().setText(u"\r");
  word::Table t = doc->tables().add(doc->range(0, 0), 2, 3);
  t.cell(1, 1).merge(t.cell(1, 2));
  for (auto [r, c] : {std::pair{1, 1}, {1, 2}, {2, 1}, {2, 2}, {2, 3}}) {
    t.cell(r, c).range().setText(u"a");
  }
  const std::vector<ChangeRow> rows = {
      {u"a", u"1", 1}, {u"a", u"2", 1}, {u"a", u"3", 1}, {u"a", u"4", 1}, {u"a", u"5", 1}};
  changedocument(*doc, rows, {}, always());
  std::u16string cells;
  for (auto [r, c] : {std::pair{1, 1}, {1, 2}, {2, 1}, {2, 2}, {2, 3}}) {
    cells += t.cell(r, c).range().text().substr(0, 1);
  }
  EXPECT_EQ(cells, u"12345");
}

TEST_F(ChangerEngineTest, FieldsAreLeftOrUnlinked) {
  const std::vector<ChangeRow> rows = {{u"a1", u"1a", 1}};
  for (bool unlink : {false, true}) {
    SCOPED_TRACE(unlink);
    auto d = word.documents().add();
    d->content().setText(u"a  a");
    d->content().fields().addWithResult(d->range(2, 2), u"DATE \\@ \"a\"", u"1a");
    DocumentChoice choice;
    choice.fieldchoice = unlink;
    changedocument(*d, rows, choice, always());
    if (unlink) {
      EXPECT_EQ(d->content().fields().count(), 0);
      EXPECT_EQ(d->content().text(), u"1 a1 1\r");
    } else {
      ASSERT_EQ(d->content().fields().count(), 1);
      EXPECT_EQ(d->content().fields().item(1).code().text(), u"DATE \\@ \"a\"");
      EXPECT_EQ(d->content().fields().item(1).result().text(), u"1a");
      EXPECT_EQ(d->content().text(), u"1 1a 1\r");
      // The reverse run, also leaving fields, gives text and field back as they were.
      changedocument(*d, reversed(rows), choice, always());
      EXPECT_EQ(d->content().text(), u"a 1a a\r");
      EXPECT_EQ(d->content().fields().item(1).code().text(), u"DATE \\@ \"a\"");
    }
  }
}

TEST_F(ChangerEngineTest, StopEndsTheWalkAndSkipsThePictures) {
  doc->content().setText(u"aaa\raaa\raaa");
  int steps = 0;
  EngineProgress stopping{nullptr, [&steps] { return ++steps < 2; }};
  DocumentChoice choice;
  choice.shapechoice = u"Hide";
  EXPECT_EQ(changedocument(*doc, {{u"a", u"b", 1}}, choice, stopping), EngineOutcome::stopped);
  EXPECT_EQ(doc->content().text(), u"bbb\rbbb\raaa\r");
}

}  // namespace
}  // namespace wordtools::documents
