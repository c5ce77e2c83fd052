// The Repeater: what it makes of Word's last action, the names of its targets, the selection
// it widens over tables, and what its command puts back on every way out.
#include "wordtools/formatting/repeater.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/forms/user.h"
#include "platform/word/application/application.h"
#include "platform/word/application/command_bars.h"
#include "platform/word/document/document.h"
#include "platform/word/document/pane.h"
#include "platform/word/document/range.h"
#include "platform/word/document/sections.h"
#include "platform/word/document/selection.h"
#include "platform/word/document/tables.h"
#include "platform/word/document/view.h"
#include "platform/word/document/window.h"
#include "platform/word/text/error.h"
#include "wordtools/formatting/formatting_state.h"
#include "wordtools/formatting/repeater_actions.h"
#include "wordtools/formatting/space_tools.h"
#include "wordtools/framework/class1.h"

namespace wordtools::formatting {
namespace {

using wordtools::testing::FormattingTest;

TEST(RepeaterActions, TipTextGivesTheKindOrARefusal) {
  struct Case {
    std::u16string tip;
    std::u16string text;
    std::u16string kind;
    bool refused;
    bool fieldaction;
  };
  const std::vector<Case> cases{
      {u"&Repeat Bold", u"Repeat Bold", u"", false, false},
      {u"Repeat Distribute Columns Evenly", u"Repeat Distribute Columns Evenly", u"distribute",
       false, false},
      {u"REPEAT distribute ROWS", u"REPEAT distribute ROWS", u"distribute", false, false},
      {u"Repeat Fill Color", u"Repeat Fill Color", u"fill color", true, false},
      {u"&Repeat Merge Cells", u"Repeat Merge Cells", u"merge cell", true, false},
      {u"Repeat Delete Table", u"Repeat Delete Table", u"delete table", false, false},
      {u"Repeat Insert Table", u"Repeat Insert Table", u"insert table", false, false},
      {u"Repeat Auto Format", u"Repeat Auto Format", u"auto format", false, false},
      {u"Repeat AutoFormat Begin", u"Repeat AutoFormat Begin", u"autoformat begin", true, false},
      {u"Repeat Doc Close", u"Repeat Doc Close", u"doc close", true, false},
      // Two names: the one earlier in the list wins, not the one earlier in the text.
      {u"Repeat Sort, Repeat Insert Rows", u"Repeat Sort, Repeat Insert Rows", u"insert row", false,
       false},
      // A name without "repeat " before it names nothing.
      {u"Repeat Typing sort", u"Repeat Typing sort", u"", false, false},
      {u"Repeat Update Fields", u"Repeat Update Fields", u"", false, true},
      {u"Repeat Insert Field", u"Repeat Insert Field", u"", false, false},
      {u"&&Repeat Caption", u"&Repeat Caption", u"caption", false, false},
  };
  for (const Case& c : cases) {
    const RepeatAction a = readrepeataction(c.tip);
    SCOPED_TRACE(std::string(c.tip.begin(), c.tip.end()));
    EXPECT_EQ(a.text, c.text);
    EXPECT_EQ(a.kind, c.kind);
    EXPECT_EQ(a.refused, c.refused);
    EXPECT_EQ(a.fieldaction, c.fieldaction);
  }
}

TEST(RepeaterActions, ObjectActionsTextKindsStoriesAndFieldKinds) {
  EXPECT_TRUE(isobjectaction(u"", u"Repeat Format Picture"));
  EXPECT_TRUE(isobjectaction(u"", u"Repeat Bring In Front of Text"));
  EXPECT_FALSE(isobjectaction(u"sort", u"Repeat Sort Rotate"));
  EXPECT_FALSE(isobjectaction(u"", u"Repeat Bold"));
  for (auto kind : {u"", u"insert table", u"caption"}) EXPECT_TRUE(istextkind(kind));
  for (auto kind : {u"sort", u"formula", u"distribute"}) EXPECT_FALSE(istextkind(kind));

  const std::vector<std::pair<std::u16string, std::pair<int, int>>> stories{
      {u"All", {1, 4}},      {u"Main Text", {1, 1}}, {u"Footnotes", {2, 2}}, {u"Endnotes", {3, 3}},
      {u"Comments", {4, 4}}, {u"main text", {0, 0}}, {u"", {0, 0}}};
  for (const auto& [name, range] : stories) {
    EXPECT_EQ(storyrange(name), range);
  }

  const std::vector<std::pair<std::u16string, std::u16string>> fields{{u"12", u"text"},
                                                                      {u"a\tb\rc", u"text"},
                                                                      {u"", u""},
                                                                      {u"\x01", u"picture"},
                                                                      {u"x\x07", u"picture"}};
  for (const auto& [result, kind] : fields) EXPECT_EQ(fieldkind(result), kind);
}

TEST(RepeaterActions, InlineShapesAreNumberedByNameAndStory) {
  ObjectNamer main;
  EXPECT_EQ(main.name(3, objectplace(1, 0)), u"Shape Picture 1 (In Main Text)");
  EXPECT_EQ(main.name(3, objectplace(1, 0)), u"Shape Picture 2 (In Main Text)");
  // A Type without a name takes the one before it.
  EXPECT_EQ(main.name(12, objectplace(1, 0)), u"Shape Picture 3 (In Main Text)");
  ObjectNamer notes;
  EXPECT_EQ(notes.name(3, objectplace(2, 2)), u"Shape Picture 1 (In Footnotes 2)");

  // The numbers follow a plain text search: a longer name that ends in this one takes its
  // numbers, and "1" is found in "12".
  ObjectNamer lines;
  EXPECT_EQ(lines.name(8, objectplace(1, 0)), u"Linked Picture Horizontal Line 1 (In Main Text)");
  EXPECT_EQ(lines.name(7, objectplace(1, 0)), u"Picture Horizontal Line 2 (In Main Text)");
  EXPECT_EQ(lines.name(6, objectplace(1, 0)), u"Horizontal Line 3 (In Main Text)");

  ObjectNamer many;
  std::u16string last;
  for (int i = 0; i < 12; ++i) last = many.name(1, objectplace(1, 0));
  EXPECT_EQ(last, u"Embedded OLE Object 12 (In Main Text)");
  // No name yet: the entry is a blank and the number, and every number after a blank counts,
  // the note's too.
  ObjectNamer unnamed;
  EXPECT_EQ(unnamed.name(0, objectplace(3, 3)), u" 1 (In Endnotes 3)");
  EXPECT_EQ(unnamed.name(0, objectplace(3, 3)), u" 2 (In Endnotes 3)");
  EXPECT_EQ(unnamed.name(0, objectplace(3, 3)), u" 4 (In Endnotes 3)");
}

class RepeaterTest : public FormattingTest {
 protected:
  Class1 class1{fctx};
  std::shared_ptr<word::Document> doc;

  RepeaterTest() {
    doc = word.documents().add();
    doc->content().setText(u"one two three four\rfive six\r");
  }
  // Makes `name` Word's last repeatable action.
  void lastaction(const std::u16string& name) {
    word::Document::Action act(*doc, name, [](word::Range&) {});
    doc->range(0, 3).setBold(1);
  }
  word::View view() { return doc->activeWindow().panes().item(1).view(); }
  bool barleft() {
    for (const auto& bar : word.commandBars().list()) {
      if (bar.name().starts_with(u"Temporary Bar")) return true;
    }
    return false;
  }
  void expectputback(word::ViewType type, std::int32_t zoom) {
    EXPECT_FALSE(barleft());
    EXPECT_EQ(view().type(), type);
    EXPECT_EQ(view().zoom().percentage(), zoom);
    EXPECT_TRUE(view().showPicturePlaceHolders());
    EXPECT_FALSE(view().showDrawings());
    EXPECT_FALSE(state.frame.running);
    EXPECT_TRUE(host.verifyDone());
  }
  void setview() {
    view().setType(word::ViewType::printView);
    view().zoom().setPercentage(50);
    view().setShowPicturePlaceHolders(true);
    view().setShowDrawings(false);
  }
};

// Each way the command ends before its dialog: its message, and the bar and view put back.
TEST_F(RepeaterTest, EndsWithItsMessageAndPutsEverythingBack) {
  struct Case {
    std::u16string action;  // "" for none
    std::vector<std::pair<std::int32_t, std::u16string>> answers;
  };
  const std::vector<Case> cases{
      {u"Merge Cells", {{forms::vbOK, u"Can NOT Repeat Merge Cells"}}},
      {u"Fill Color", {{forms::vbOK, u"Can NOT Repeat Fill Color"}}},
      {u"", {{forms::vbOK, u"No Action To Repeat. Try Starting a Selection IN Table"}}},
      {u"Bold", {{forms::vbNo, u"Repeat Bold ?"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.action.begin(), c.action.end()));
    if (c.action.empty()) {
      doc = word.documents().add();
      doc->content().setText(u"plain text\r");
    } else {
      lastaction(c.action);
    }
    setview();
    doc->range(4, 4).select();
    for (const auto& [answer, text] : c.answers) host.answerMsgBox(answer, text);
    class1.run(Tool::repeater);
    expectputback(word::ViewType::printView, 50);
    EXPECT_EQ(word.selection().start(), 4);
  }
}

TEST_F(RepeaterTest, ASelectionInAHeaderIsRefused) {
  lastaction(u"Bold");
  setview();
  doc->sections().item(1).header().select();
  host.answerMsgBox(forms::vbOK, u"Start Selection In Main Text Area");
  class1.run(Tool::repeater);
  expectputback(word::ViewType::printView, 50);
}

// Yes to the action with nothing selected: the selection maker asks for a selection; its
// close box ends the command as its Cancel does, rather than showing it again.
TEST_F(RepeaterTest, TheSelectionMakersCloseBoxEndsTheCommand) {
  lastaction(u"Bold");
  setview();
  doc->range(4, 4).select();
  host.answerMsgBox(forms::vbYes, u"Repeat Bold ?");
  host.whenShown(u"UserForm20", [](forms::User& u) { u.closeBox(); });
  class1.run(Tool::repeater);
  int makers = 0;
  for (const auto& s : host.shownForms()) makers += s.form == u"UserForm20";
  EXPECT_EQ(makers, 1);
  expectputback(word::ViewType::printView, 50);
}

// An error after the bar is made still leaves no bar and the view as it was.
TEST_F(RepeaterTest, AnErrorAfterTheBarIsMadePutsEverythingBack) {
  lastaction(u"Bold");
  setview();
  doc->range(4, 4).select();
  host.answerMsgBox(forms::vbYes, u"Repeat Bold ?");
  host.whenShown(u"UserForm20", [](forms::User&) { throw word::Error(5, "failed"); });
  host.answerMsgBox(forms::vbOK, u"Repeater");
  class1.run(Tool::repeater);
  expectputback(word::ViewType::printView, 50);
}

TEST_F(RepeaterTest, SelectWholeTablesWidensOverTheTablesTouched) {
  doc = word.documents().add();
  doc->content().setText(u"before\rafter\rend\r");
  word::Table first = doc->tables().add(doc->range(7, 7), 2, 2);
  const std::int64_t firstStart = first.range().start();
  const std::int64_t firstEnd = first.range().end();
  word::Table second = doc->tables().add(doc->range(firstEnd + 6, firstEnd + 6), 2, 2);
  const std::int64_t secondStart = second.range().start();
  const std::int64_t secondEnd = second.range().end();
  struct Case {
    std::int64_t start, end, wantStart, wantEnd;
  };
  const std::vector<Case> cases{
      {firstStart + 1, firstStart + 1, firstStart, firstEnd},    // inside one table
      {firstStart + 1, firstEnd + 2, firstStart, firstEnd + 2},  // starts in a table
      {2, firstStart + 1, 2, firstEnd},                          // ends in a table
      {firstStart + 1, secondStart + 1, firstStart, secondEnd},  // from table to table
      {0, 3, 0, 3},                                              // no table
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    doc->range(c.start, c.end).select();
    selectwholetables(fctx);
    EXPECT_EQ(word.selection().start(), c.wantStart);
    EXPECT_EQ(word.selection().end(), c.wantEnd);
  }
}

}  // namespace
}  // namespace wordtools::formatting
