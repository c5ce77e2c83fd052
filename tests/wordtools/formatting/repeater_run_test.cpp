// The Repeater's OK as a user meets it: the command started on Word's last action, targets
// ticked on a page of its dialog, the repeat prompt answered, and what the repeats did.
#include "wordtools/formatting/repeater_run.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/text.h"
#include "platform/forms/forms.h"
#include "platform/forms/user.h"
#include "platform/word/application/application.h"
#include "platform/word/application/browser.h"
#include "platform/word/document/bookmarks.h"
#include "platform/word/document/document.h"
#include "platform/word/document/fields.h"
#include "platform/word/document/notes.h"
#include "platform/word/document/range.h"
#include "platform/word/document/selection.h"
#include "platform/word/document/shapes.h"
#include "platform/word/document/tables.h"
#include "platform/word/text/error.h"
#include "wordtools/formatting/formatting_state.h"
#include "wordtools/formatting/repeater_dialog.h"
#include "wordtools/formatting/space_tools.h"
#include "wordtools/framework/choosers.h"
#include "wordtools/framework/class1.h"
#include "wordtools/framework/tool_state.h"

namespace wordtools::formatting {
namespace {

using wordtools::testing::FormattingTest;

class RepeaterRunTest : public FormattingTest {
 protected:
  Class1 class1{fctx};
  std::shared_ptr<word::Document> doc;
  // Where each repeat ran.
  struct Repeat {
    word::StoryType story;
    std::int64_t start, end;
    std::u16string text;
  };
  std::vector<Repeat> repeats;
  std::vector<std::u16string> repeated() const {
    std::vector<std::u16string> texts;
    for (const Repeat& r : repeats) texts.push_back(r.text);
    return texts;
  }
  // Runs as part of each repeat, after it is recorded.
  std::function<void(word::Range&)> onrepeat;

  RepeaterRunTest() {
    doc = word.documents().add();
    doc->content().setText(u"Before the table.\rAfter it.\r");
  }

  // Makes `name` Word's last action: its repeat bolds the selection (or runs `act`), records
  // where it ran, and stays the action Repeat repeats.
  void lastaction(
      const std::u16string& name,
      std::function<void(word::Range&)> act = [](word::Range& r) { r.setBold(1); }) {
    repeatfn = [this, name, act](word::Range& r) {
      word::Document::Action open(r.document(), name, repeatfn);
      repeats.push_back({r.storyType(), r.start(), r.end(), r.text()});
      act(r);
      if (onrepeat) onrepeat(r);
    };
    word::Document::Action open(*doc, name, repeatfn);
    doc->range(0, 6).setBold(1);
    doc->range(0, 6).setBold(0);
    tip = u"Repeat " + name;
  }
  void boldaction() { lastaction(u"Bold"); }
  std::function<void(word::Range&)> repeatfn;
  std::u16string tip = u"Repeat Bold";
  // A table of `rows` x `columns` after the first paragraph, each cell "r.c".
  word::Table table(std::int32_t rows, std::int32_t columns, std::int64_t at = 18) {
    word::Table t = doc->tables().add(doc->range(at, at), rows, columns);
    for (std::int32_t i = 1; i <= rows; ++i) {
      for (std::int32_t j = 1; j <= columns; ++j) {
        t.cell(i, j).range().setText(base::fromUtf8(std::to_string(i) + "." + std::to_string(j)));
      }
    }
    return t;
  }
  static bool bold(const word::Cell& cell) {
    word::Range r = cell.range();
    r.setEnd(r.end() - 1);
    return r.bold() != 0;
  }
  // The command on the whole document: the dialog is set up by `pick` and OK pressed, the
  // prompts answered in turn, then Close.
  void runrepeater(std::function<void(RepeaterDialog&, forms::User&)> pick,
                   const std::vector<std::function<void(forms::User&)>>& prompts) {
    if (!selected) doc->content().select();
    host.answerMsgBox(forms::vbYes, tip + u" ?");
    host.whenShown(u"UserForm4", [pick](forms::User& u) {
      pick(static_cast<RepeaterDialog&>(u.form()), u);
      u.click(u"CommandButton1");
    });
    for (const auto& p : prompts) host.whenShown(u"UserForm5", p);
    host.whenShown(u"UserForm4", [](forms::User& u) { u.click(u"CommandButton2"); });
    class1.run(Tool::repeater);
  }
  bool selected = false;  // the test made the selection itself
  int prompts() const {
    int n = 0;
    for (const auto& s : host.shownForms()) n += s.form == u"UserForm5";
    return n;
  }
};

void yes(forms::User& u) { u.click(u"CommandButton1"); }
void yestoall(forms::User& u) { u.click(u"CommandButton2"); }
void no(forms::User& u) { u.click(u"CommandButton3"); }
void cancel(forms::User& u) { u.click(u"CommandButton4"); }
void esc(forms::User& u) { u.press(forms::vkEscape); }
void closebox(forms::User& u) { u.closeBox(); }

void chooseitem(forms::ComboBox& combo, std::u16string_view item) {
  for (std::int32_t i = 0; i < combo.listCount(); ++i) {
    if (combo.list(i) == item) {
      combo.setListIndex(i);
      return;
    }
  }
  ADD_FAILURE() << "no item " << base::toUtf8(std::u16string(item));
}

// Rows 2 to 3 of a 4 x 2 table, cell by cell: each answer decides the cells repeated.
TEST_F(RepeaterRunTest, CellsOfTheChosenRowsFollowTheAnswers) {
  using Prompt = std::function<void(forms::User&)>;
  struct Case {
    std::string name;
    std::vector<Prompt> answers;
    std::vector<std::pair<int, int>> bolded;
    int prompts;
  };
  const std::vector<Case> cases{
      {"yes to all", {yestoall}, {{2, 1}, {2, 2}, {3, 1}, {3, 2}}, 1},
      {"yes, no, yes, yes", {yes, no, yes, yes}, {{2, 1}, {3, 1}, {3, 2}}, 4},
      {"cancel ends the page", {yes, cancel}, {{2, 1}}, 2},
      {"esc and the close box count as no", {esc, closebox, yestoall}, {{3, 1}, {3, 2}}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    doc = word.documents().add();
    doc->content().setText(u"Before the table.\rAfter it.\r");
    const word::Table t = table(4, 2);
    boldaction();
    const int before = prompts();
    runrepeater(
        [](RepeaterDialog& d, forms::User&) {
          chooseitem(d.fromrow, u"2");
          chooseitem(d.torow, u"3");
          chooseitem(d.applyto, u"Cell");
        },
        c.answers);
    for (int i = 1; i <= 4; ++i) {
      for (int j = 1; j <= 2; ++j) {
        const bool want =
            std::find(c.bolded.begin(), c.bolded.end(), std::make_pair(i, j)) != c.bolded.end();
        EXPECT_EQ(bold(t.cell(i, j)), want) << i << "," << j;
      }
    }
    EXPECT_EQ(prompts() - before, c.prompts);
    EXPECT_TRUE(host.verifyDone());
  }
}

// Runs Word's Find and Replace on the text, as the user does from either Find button.
std::function<void(forms::User&)> search(std::u16string text, bool wholeword = false) {
  return [text, wholeword](forms::User& u) {
    u.type(u"FindWhat", text);
    if (wholeword) u.click(u"WholeWord");
    u.click(u"FindNext");
    u.click(u"Cancel");
  };
}

// Tables after the first of the paragraphs "a" to "d", each cell given its text.
void maketables(word::Document& doc,
                const std::vector<std::vector<std::vector<std::u16string>>>& tables) {
  doc.content().setText(u"a\rb\rc\rd\r");
  for (std::size_t k = tables.size(); k-- > 0;) {
    const auto& rows = tables[k];
    const std::int64_t at = 2 * static_cast<std::int64_t>(k) + 2;
    word::Table t = doc.tables().add(doc.range(at, at), static_cast<std::int32_t>(rows.size()),
                                     static_cast<std::int32_t>(rows[0].size()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
      for (std::size_t j = 0; j < rows[i].size(); ++j) {
        t.cell(static_cast<std::int32_t>(i + 1), static_cast<std::int32_t>(j + 1))
            .range()
            .setText(rows[i][j]);
      }
    }
  }
}

// "k" for the whole k-th table, "k:i.j" for its cell, then ":" and the text of a found text.
std::string where(word::Document& doc, std::int64_t start, std::int64_t end,
                  const std::u16string& text, bool found) {
  const word::Tables tables = doc.tables();
  for (std::int32_t k = 1; k <= tables.count(); ++k) {
    const word::Table t = tables.item(k);
    const word::Range r = t.range();
    if (start < r.start() || start >= r.end()) continue;
    if (start == r.start() && end == r.end()) return std::to_string(k);
    for (std::int32_t i = 1; i <= t.rows().count(); ++i) {
      for (std::int32_t j = 1; j <= t.columns().count(); ++j) {
        try {
          const word::Range c = t.cell(i, j).range();
          if (start < c.start() || start >= c.end()) continue;
          std::string at = std::to_string(k) + ":" + std::to_string(i) + "." + std::to_string(j);
          return found ? at + ":" + base::toUtf8(text) : at;
        } catch (const word::Error&) {
        }
      }
    }
  }
  return "outside";
}

// The "Table" page: which tables, cells or found texts are offered for the choices made.
TEST_F(RepeaterRunTest, TablePageOffersTheChosenTargets) {
  struct Case {
    std::string name;
    std::u16string applyto;
    std::u16string fromrow, torow;
    std::vector<int> chosen;  // rows of "Tables List"
    std::u16string search;    // "" for none
    bool wholeword;
    std::vector<std::string> repeated;
    std::u16string fromcolumn = u"All";
  };
  const std::vector<Case> cases{
      {"whole tables, the third reached past the second",
       u"Table",
       u"All",
       u"",
       {0, 2},
       u"",
       false,
       {"1", "3"}},
      {"rows 3 to 4 pass the short table over",
       u"Cell",
       u"3",
       u"4",
       {0, 1},
       u"",
       false,
       {"2:3.1", "2:3.2", "2:4.1", "2:4.2"}},
      {"column 2 of every row",
       u"Cell",
       u"All",
       u"",
       {1},
       u"",
       false,
       {"2:1.2", "2:2.2", "2:3.2", "2:4.2"},
       u"2"},
      {"a cell holding the text twice is offered once",
       u"Cell",
       u"All",
       u"",
       {0},
       u"x",
       false,
       {"1:1.1", "1:2.1"}},
      {"every found text of the rows in range",
       u"Text / Format",
       u"1",
       u"1",
       {0, 1},
       u"x",
       false,
       {"1:1.1:x", "1:1.1:x", "2:1.1:x"}},
      {"the first found text decides the table", u"Table", u"All", u"", {0, 1}, u"x", true, {"1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    doc = word.documents().add();
    maketables(*doc, {{{u"x ax", u"b"}, {u"xy", u"c"}},
                      {{u"x1", u"1.2"}, {u"x2", u"2.2"}, {u"3.1", u"3.2"}, {u"4.1", u"4.2"}},
                      {{u"5"}, {u"6"}, {u"7"}}});
    boldaction();
    repeats.clear();
    doc->content().select();
    host.answerMsgBox(forms::vbYes, u"Repeat Bold ?");
    if (!c.search.empty()) {
      host.whenShown(u"UserForm4", [](forms::User& u) { u.click(u"CommandButton4"); });
      host.whenShown(u"Dialog112", search(c.search));
    }
    host.whenShown(u"UserForm4", [&c](forms::User& u) {
      auto& d = static_cast<RepeaterDialog&>(u.form());
      if (c.wholeword) d.tablewholeword.setValue(true);
      chooseitem(d.applyto, c.applyto);
      chooseitem(d.fromrow, c.fromrow);
      if (!c.torow.empty()) chooseitem(d.torow, c.torow);
      chooseitem(d.fromcolumn, c.fromcolumn);
      for (std::int32_t r = 0; r < d.tables.listCount(); ++r) d.tables.setSelected(r, false);
      for (int r : c.chosen) d.tables.setSelected(r, true);
      u.click(u"CommandButton1");
    });
    host.whenShown(u"UserForm5", yestoall);
    host.whenShown(u"UserForm4", [](forms::User& u) { u.click(u"CommandButton2"); });
    class1.run(Tool::repeater);
    std::vector<std::string> got;
    for (const Repeat& r : repeats) {
      got.push_back(where(*doc, r.start, r.end, r.text, c.applyto == u"Text / Format"));
    }
    EXPECT_EQ(got, c.repeated);
    EXPECT_TRUE(host.verifyDone());
  }
}

// The "Text / Format" page: the stories ticked, whole words and fields decide the found texts
// offered.
TEST_F(RepeaterRunTest, TextPageOffersTheFoundTextsOfTheTickedStories) {
  struct Case {
    std::string name;
    bool main, footnotes, comments, wholeword, withfield;
    std::vector<std::pair<word::StoryType, std::u16string>> repeated;
  };
  using word::StoryType;
  const std::vector<Case> cases{
      {"main text, not the field's result",
       true,
       false,
       false,
       false,
       false,
       {{StoryType::mainText, u"year"}, {StoryType::mainText, u"year"}}},
      {"whole words only", true, false, false, true, false, {{StoryType::mainText, u"year"}}},
      {"the field's result too",
       true,
       false,
       false,
       false,
       true,
       {{StoryType::mainText, u"year"},
        {StoryType::mainText, u"year"},
        {StoryType::mainText, u"year"}}},
      {"notes without the main text",
       false,
       true,
       true,
       false,
       false,
       {{StoryType::footnotes, u"year"}, {StoryType::comments, u"year"}}},
      {"comments, not the footnotes left unticked",
       true,
       false,
       true,
       false,
       false,
       {{StoryType::mainText, u"year"},
        {StoryType::mainText, u"year"},
        {StoryType::comments, u"year"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    doc = word.documents().add();
    doc->content().setText(u"The year and the yearly total: \rEnd.\r");
    doc->fields().addWithResult(doc->range(31, 31), u" QUOTE year ", u"year");
    doc->footnotes().add(doc->range(3, 3), u"A year.");
    doc->comments().add(doc->range(0, 3), u"Which year?");
    boldaction();
    repeats.clear();
    word.browser().setTarget(word::BrowseTarget::page);
    doc->content().select();
    host.answerMsgBox(forms::vbYes, u"Repeat Bold ?");
    // The field page opens first; the text page asks for a search at once.
    host.whenShown(u"UserForm4", [](forms::User& u) { u.choosePage(u"MultiPage1", 2); });
    host.whenShown(u"Dialog112", search(u"year"));
    host.whenShown(u"UserForm4", [&c](forms::User& u) {
      auto& d = static_cast<RepeaterDialog&>(u.form());
      d.inmain.setValue(c.main);
      d.textnotes[0].box.setValue(c.footnotes);
      d.textnotes[2].box.setValue(c.comments);
      d.pagewholeword.setValue(c.wholeword);
      d.pagewithfield.setValue(c.withfield);
      u.click(u"CommandButton1");
    });
    if (!c.repeated.empty()) host.whenShown(u"UserForm5", yestoall);
    host.whenShown(u"UserForm4", [](forms::User& u) { u.click(u"CommandButton2"); });
    class1.run(Tool::repeater);
    std::vector<std::pair<word::StoryType, std::u16string>> got;
    for (const Repeat& r : repeats) got.emplace_back(r.story, r.text);
    EXPECT_EQ(got, c.repeated);
    EXPECT_TRUE(host.verifyDone());
  }
}

// A repeat that inserts before each found text: the search still stops at the end of the
// user's selection, and the next pass starts from the selection grown by what was inserted,
// not by twice that.
TEST_F(RepeaterRunTest, InsertionsBeforeMatchesKeepTheStopAtTheSelectionsEnd) {
  doc->content().setText(u"a x b x c x d");
  lastaction(u"Typing", [](word::Range& r) { r.insertBefore(u"ZZ"); });
  doc->range(0, 7).select();
  selected = true;
  host.whenShown(u"Dialog112", search(u"x"));
  host.answerMsgBox(forms::vbYes, u"Repeat Typing ?");
  host.whenShown(u"UserForm4", [](forms::User& u) { u.click(u"CommandButton1"); });
  host.whenShown(u"UserForm5", [](forms::User& u) {
    EXPECT_TRUE(u.get<forms::OptionButton>(u"OptionButton1").value());
    yestoall(u);
  });
  host.whenShown(u"UserForm4", [this](forms::User& u) {
    EXPECT_EQ(state.recordedend, 11);
    EXPECT_EQ(word.selection().text(), u"a ZZx b ZZx");
    u.click(u"CommandButton2");
  });
  class1.run(Tool::repeater);
  EXPECT_EQ(doc->content().text(), u"a ZZx b ZZx c x d\r");
  EXPECT_EQ(repeats.size(), 2u);
  EXPECT_TRUE(host.verifyDone());
}

// "Picture, Object, Control List" lists the pictures of every note; a row repeats on exactly
// the picture it names, even when the selection holds only some of the notes.
TEST_F(RepeaterRunTest, APictureRowRepeatsOnThePictureItNames) {
  doc->content().setText(u"Main text here.\r");
  doc->inlineShapes().add(word::InlineShapeType::picture, doc->range(0, 0));
  doc->footnotes().add(doc->range(5, 5), u"one");
  doc->footnotes().add(doc->range(11, 11), u"two");
  for (std::int32_t n = 1; n <= 2; ++n) {
    const word::Range note = doc->footnotes().item(n).range();
    note.inlineShapes().add(word::InlineShapeType::picture,
                            word::Range(doc, note.storyType(), note.start(), note.start()));
  }
  const std::int64_t second =
      doc->footnotes().item(2).range().inlineShapes().item(1).range().start();
  lastaction(u"Bold", [](word::Range&) {});
  // The second footnote's reference alone.
  doc->range(10, doc->content().end() - 1).select();
  selected = true;
  ASSERT_NO_FATAL_FAILURE(runrepeater(
      [](RepeaterDialog& d, forms::User&) {
        ASSERT_EQ(d.pages.value(), 3);
        for (std::int32_t r = 0; r < d.picturelist.listCount(); ++r) {
          d.picturelist.setSelected(r, d.picturelist.list(r).ends_with(u"(In Footnotes 2)"));
        }
        d.shapes.setValue(false);
      },
      {yestoall}));
  ASSERT_EQ(repeats.size(), 1u);
  EXPECT_EQ(repeats[0].story, word::StoryType::footnotes);
  EXPECT_EQ(repeats[0].start, second);
  EXPECT_TRUE(host.verifyDone());
}

// The drawing shapes chosen are kept themselves: a repeat that adds a shape or removes
// another still leaves each row on its own shape, and a chosen shape that is gone is passed
// over.
TEST_F(RepeaterRunTest, DrawingShapeRowsFollowTheirShapes) {
  struct Case {
    std::string name;
    std::function<void(word::Document&)> first;  // what the first repeat also does
    std::vector<std::u16string> repeated;
  };
  const std::vector<Case> cases{
      {"a shape added", [](word::Document& d) { d.shapes().addTextbox(1, 1, 5, 5); }, {u"A", u"C"}},
      {"another shape removed",
       [](word::Document& d) { d.shapes().item(u"B").delete_(); },
       {u"A", u"C"}},
      {"the next chosen shape removed",
       [](word::Document& d) { d.shapes().item(u"C").delete_(); },
       {u"A"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    doc = word.documents().add();
    doc->content().setText(u"Shapes float over this text.\r");
    for (const char16_t* name : {u"A", u"B", u"C"})
      doc->shapes().addTextbox(10, 10, 50, 20).setName(name);
    std::vector<std::u16string> names;
    bool done = false;
    lastaction(u"Bold", [&](word::Range& r) {
      names.push_back(dynamic_cast<word::Selection&>(r).shapeRange().item(1).name());
      if (!done) c.first(r.document());
      done = true;
    });
    ASSERT_NO_FATAL_FAILURE(runrepeater(
        [](RepeaterDialog& d, forms::User&) {
          ASSERT_EQ(d.pages.value(), 3);
          d.shapelist.setSelected(0, true);
          d.shapelist.setSelected(1, false);
          d.shapelist.setSelected(2, true);
        },
        {yestoall}));
    EXPECT_EQ(names, c.repeated);
    EXPECT_TRUE(host.verifyDone());
  }
}

// A repeat that adds a row above the cell: the cells that then lie past the rows the table
// had are passed over, never read outside the cell grid.
TEST_F(RepeaterRunTest, CellsPastTheGridArePassedOver) {
  doc = word.documents().add();
  maketables(*doc, {{{u"x", u"x"}, {u"x", u"x"}}});
  boldaction();
  bool added = false;
  onrepeat = [&added](word::Range& r) {
    if (!added) r.tables().item(1).rows().add(1);
    added = true;
  };
  doc->content().select();
  selected = true;
  host.whenShown(u"UserForm4", [](forms::User& u) { u.click(u"CommandButton4"); });
  host.whenShown(u"Dialog112", search(u"x"));
  runrepeater([](RepeaterDialog& d, forms::User&) { chooseitem(d.applyto, u"Cell"); }, {yestoall});
  const word::Table t = doc->tables().item(1);
  ASSERT_EQ(t.rows().count(), 3);
  EXPECT_EQ(repeats.size(), 2u);
  EXPECT_TRUE(bold(t.cell(2, 1)));
  EXPECT_TRUE(bold(t.cell(2, 2)));
  EXPECT_FALSE(bold(t.cell(3, 1)));
  EXPECT_FALSE(bold(t.cell(3, 2)));
  EXPECT_TRUE(host.verifyDone());
}

// A repeat after which the document the command started in cannot be made active again:
// nothing more is repeated, in that document or another, and the command ends.
TEST_F(RepeaterRunTest, TheRunStopsWhenTheSourceDocumentIsGone) {
  auto other = word.documents().add();
  other->content().setText(u"Another document.");
  doc->activate();
  maketables(*doc, {{{u"1", u"2"}, {u"3", u"4"}}});
  boldaction();
  onrepeat = [](word::Range& r) { r.document().close(); };
  doc->content().select();
  host.answerMsgBox(forms::vbYes, u"Repeat Bold ?");
  host.whenShown(u"UserForm4", [](forms::User& u) {
    chooseitem(static_cast<RepeaterDialog&>(u.form()).applyto, u"Cell");
    u.click(u"CommandButton1");
  });
  host.whenShown(u"UserForm5", yestoall);
  class1.run(Tool::repeater);
  EXPECT_EQ(repeats.size(), 1u);
  EXPECT_EQ(other->content().text(), u"Another document.\r");
  EXPECT_TRUE(host.verifyDone());
}

// The caption names the action: an inserting one offers before, at or after, starting
// before; any other none.
TEST_F(RepeaterRunTest, TheCaptionDecidesThePlaceOffered) {
  const std::vector<std::pair<std::u16string, std::u16string>> cases{
      {u"Paste", u"depan"},
      {u"Typing", u"depan"},
      {u"Formula", u"depan"},
      {u"Bold", u""},
      {u"Sort", u""},
      {u"Insert Rows", u""},
      {u"Insert Symbol", u"depan"},
      {u"Form Field Options", u"depan"},
  };
  for (const auto& [name, position] : cases) {
    SCOPED_TRACE(base::toUtf8(name));
    doc = word.documents().add();
    maketables(*doc, {{{u"1", u"2"}}});
    lastaction(name);
    doc->content().select();
    host.answerMsgBox(forms::vbYes, tip + u" ?");
    host.whenShown(u"UserForm4", [](forms::User& u) { u.click(u"CommandButton1"); });
    host.whenShown(u"UserForm5", [this, position = position](forms::User& u) {
      EXPECT_EQ(state.repeatposition, position);
      auto& prompt = static_cast<RepeatPrompt&>(u.form());
      EXPECT_EQ(prompt.before.visible(), !position.empty());
      if (!position.empty()) {
        EXPECT_TRUE(prompt.before.value());
      }
      EXPECT_EQ(prompt.caption(), u"Repeater (" + tip + u")");
      cancel(u);
    });
    host.whenShown(u"UserForm4", [](forms::User& u) { u.click(u"CommandButton2"); });
    class1.run(Tool::repeater);
    EXPECT_TRUE(repeats.empty());
    EXPECT_TRUE(host.verifyDone());
  }
}

// A pass that removes the user's selection asks for a new one; closing the selection maker
// then ends the command, as its Cancel does.
TEST_F(RepeaterRunTest, TheSelectionMakersCloseBoxAfterAPassEndsTheCommand) {
  doc->content().setText(u"xy abc");
  doc->bookmarks().add(u"last", doc->range(3, 6));
  lastaction(u"Delete", [](word::Range& r) { r.setText(u""); });
  doc->range(3, 6).select();
  selected = true;
  host.whenShown(u"UserForm20", closebox);
  host.answerMsgBox(forms::vbYes, tip + u" ?");
  host.whenShown(u"UserForm4", [](forms::User& u) {
    EXPECT_EQ(static_cast<RepeaterDialog&>(u.form()).pages.value(), 4);
    u.click(u"CommandButton1");
  });
  host.whenShown(u"UserForm5", yes);
  class1.run(Tool::repeater);
  int makers = 0;
  int dialogs = 0;
  for (const auto& f : host.shownForms()) {
    makers += f.form == u"UserForm20";
    dialogs += f.form == u"UserForm4";
  }
  EXPECT_EQ(makers, 1);
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(doc->content().text(), u"xy \r");
  EXPECT_TRUE(host.verifyDone());
}

// "Field": Yes To All holds for the rest of the pass, "Unlock" unlocks each field first; the
// next pass asks again.
TEST_F(RepeaterRunTest, FieldsAreUnlockedAndYesToAllLastsOnePass) {
  doc->content().setText(u"Fields: \r");
  for (int i = 0; i < 3; ++i) {
    doc->fields().addWithResult(doc->range(8, 8), u" QUOTE n ", u"n").setLocked(true);
  }
  boldaction();
  host.answerMsgBox(forms::vbYes, u"Repeat Bold ?");
  doc->content().select();
  auto chooseall = [](forms::User& u) {
    auto& d = static_cast<RepeaterDialog&>(u.form());
    EXPECT_EQ(d.pages.value(), 1);
    for (std::int32_t r = 0; r < d.results.listCount(); ++r) d.results.setSelected(r, true);
    chooseitem(d.lock, u"Unlock");
    u.click(u"CommandButton1");
  };
  host.whenShown(u"UserForm4", chooseall);
  host.whenShown(u"UserForm5", yestoall);
  host.whenShown(u"UserForm4", chooseall);
  host.whenShown(u"UserForm5", cancel);
  host.whenShown(u"UserForm4", [](forms::User& u) { u.click(u"CommandButton2"); });
  class1.run(Tool::repeater);
  EXPECT_EQ(repeats.size(), 3u);
  EXPECT_EQ(prompts(), 2);
  for (std::int32_t i = 1; i <= 3; ++i) EXPECT_FALSE(doc->fields().item(i).locked());
  EXPECT_TRUE(host.verifyDone());
}

// "Other": Cancel on the second bookmark leaves the rest and the notes; "Reference" repeats
// at a note's mark in the text.
TEST_F(RepeaterRunTest, OtherPageBookmarksAndNoteReferences) {
  doc->content().setText(u"one two three four\r");
  doc->bookmarks().add(u"b1", doc->range(0, 3));
  doc->bookmarks().add(u"b2", doc->range(4, 7));
  doc->bookmarks().add(u"b3", doc->range(8, 13));
  doc->footnotes().add(doc->range(18, 18), u"note");
  boldaction();
  ASSERT_NO_FATAL_FAILURE(runrepeater(
      [](RepeaterDialog& d, forms::User&) {
        ASSERT_EQ(d.pages.value(), 4);
        for (std::int32_t r = 0; r < 3; ++r) d.bookmarks.list.setSelected(r, true);
      },
      {yes, cancel}));
  EXPECT_EQ(repeated(), (std::vector<std::u16string>{u"one"}));

  repeats.clear();
  runrepeater(
      [](RepeaterDialog& d, forms::User&) {
        d.bookmarks.box.setValue(false);
        chooseitem(d.selectwhat, u"Reference");
      },
      {yes});
  ASSERT_EQ(repeats.size(), 1u);
  EXPECT_EQ(repeats[0].story, word::StoryType::mainText);
  EXPECT_EQ(repeats[0].start, doc->footnotes().item(1).reference().start());
  EXPECT_TRUE(host.verifyDone());
}

}  // namespace
}  // namespace wordtools::formatting
