#include "keystroke/engine/run_preparation.h"

#include <gtest/gtest.h>

#include "base/number.h"
#include "base/text.h"
#include "keystroke/engine/key_text.h"
#include "platform/forms/scripted_host.h"
#include "setup_fixture.h"
#include "word_fixture.h"

namespace keystroke {
namespace {

using namespace std::string_literals;

using testing::addDocument;
using testing::assigned;
using testing::fillSetup;
using testing::keyField;
using testing::keyLine;
using testing::tableReader;
using testing::textLine;

std::u16string compiled(std::u16string keys) {
  compilekeylist(keys);
  return keys;
}

// The cache's text of a cell, or "(none)".
std::string cellOf(const CellCache& cache, std::int32_t t, std::int32_t r, std::int32_t c) {
  const std::u16string* text = cache.cell(t, r, c);
  return text ? base::toUtf8(*text) : "(none)";
}

std::string cellLine(std::u16string text) { return base::toUtf8(compiled(textLine(text))); }

class PrepareTest : public ::testing::Test {
 protected:
  PrepareTest() : host(clock), session(connector, host, state) {
    host.setFailureHandler([](const std::string& m) { ADD_FAILURE() << m; });
    state.useWord = true;
    session.connectword(false);
  }

  PreparedRun prepareFromWord(std::int32_t listedTables, std::size_t limit = kCellTextLimit) {
    state.sourceDocument = u"C:\\Docs\\Source.doc";
    RunSource source{true, listedTables, 50, 50, u"Microsoft Word", u""};
    return preparerun(state, source, session, host, limit);
  }

  sys::VirtualClock clock;
  forms::ScriptedHost host;
  testing::FakeConnector connector;
  SetupState state;
  WordSession session;
};

TEST_F(PrepareTest, EachTaskKindTakesItsFieldsCompiled) {
  ControlTask press = assigned(TaskKind::PressKeyAtControl);
  press.controlName = u"OK";
  press.enterControl = keyField(keyLine(u"%o"));
  press.keyToPress = keyField(textLine(u"a+b"));
  press.possibleControl = true;
  press.enabled = StateCondition::Yes;
  press.checked = StateCondition::No;
  ControlTask type = assigned(TaskKind::TypeAtControl);
  type.typeText = textLine(u"(x)");
  ControlTask source = assigned(TaskKind::PressKeyAtSourceApp);
  source.openSourceDialog = keyField(keyLine(u"^o"));
  source.closeSourceDialog = keyField(keyLine(u"{ESC}"));
  source.keyAtSourceControl = keyField(textLine(u"1%"));
  source.keyAtTargetControl = keyField(textLine(u"~"));
  source.closeDialogAfterSourceKey = true;
  ControlTask macro = assigned(TaskKind::RunMacro);
  macro.macroDocument = u"C:\\Macros.doc";
  macro.moduleName = u"Module1";
  macro.macroName = u"Next";
  macro.pressMacroResult = true;
  ControlTask unassigned;  // shows a kind and keys, but was never assigned
  unassigned.assigned = false;
  unassigned.task = TaskKind::PressKeyAtControl;
  unassigned.keyToPress = keyField(textLine(u"lost"));
  fillSetup(state, {{u"Target",
                     42,
                     {press, type, source, macro, unassigned},
                     keyLine(u"^n"),
                     keyLine(u"{ESC}")}});
  state.sourceDocument = u"C:\\Old.doc";

  RunSource other{false, 0, 0, 0, u"Source App (2)", u""};
  PreparedRun run = preparerun(state, other, session, host);

  ASSERT_EQ(run.tables.apps.size(), 1u);
  const RunApp& app = run.tables.apps[0];
  EXPECT_EQ(app.controlCount, 5);
  EXPECT_EQ(app.windowId, 42);
  EXPECT_EQ(app.openDialog, compiled(keyLine(u"^n")));
  EXPECT_EQ(app.closeDialog, compiled(keyLine(u"{ESC}")));

  const auto& t = run.tables.tasks.at(0);
  ASSERT_EQ(t.size(), 5u);
  EXPECT_EQ(t[0].controlName, u"OK");
  EXPECT_EQ(t[0].enterControl, compiled(keyLine(u"%o")));
  EXPECT_EQ(t[0].keys, compiled(textLine(u"a+b")));
  EXPECT_NE(t[0].keys, textLine(u"a+b"));  // the plus is escaped for sending
  EXPECT_TRUE(t[0].possibleControl);
  EXPECT_EQ(t[0].enabled, StateCondition::Yes);
  EXPECT_EQ(t[0].checked, StateCondition::No);
  EXPECT_EQ(t[1].keys, compiled(textLine(u"(x)")));
  EXPECT_EQ(t[2].keys, compiled(keyLine(u"^o")));
  EXPECT_EQ(t[2].closeSourceDialog, compiled(keyLine(u"{ESC}")));
  EXPECT_EQ(t[2].keyAtSourceControl, compiled(textLine(u"1%")));
  EXPECT_EQ(t[2].keyAtTargetControl, compiled(textLine(u"~")));
  EXPECT_TRUE(t[2].closeDialogAfterSourceKey);
  EXPECT_EQ(t[3].macroDocument, u"C:\\Macros.doc");
  EXPECT_EQ(t[3].moduleName, u"Module1");
  EXPECT_EQ(t[3].macroName, u"Next");
  EXPECT_TRUE(t[3].pressMacroResult);
  EXPECT_FALSE(t[4].assigned);
  EXPECT_EQ(t[4].kind, TaskKind::PressKeyAtControl);
  EXPECT_EQ(t[4].keys, u"");

  // Another application as source: no document, and the name the user chose.
  EXPECT_FALSE(state.sourceDocument.has_value());
  EXPECT_EQ(state.sourceAppName, u"Source App (2)");
  EXPECT_EQ(run.tables.cells.tableCount(), 0);
}

TEST_F(PrepareTest, AppsAboveTheCountAreDropped) {
  fillSetup(
      state,
      {{u"One", 1, {ControlTask{}}}, {u"Two", 2, {ControlTask{}}}, {u"Three", 3, {ControlTask{}}}});
  state.targetAppCount = 2;
  PreparedRun run = preparerun(state, {}, session, host);
  ASSERT_EQ(run.tables.apps.size(), 2u);
  EXPECT_EQ(run.tables.apps[1].title, u"Two");
}

TEST_F(PrepareTest, ReadsOnlyTheRangesReadersReach) {
  // Table 2 is read by two controls (rows 1-3 and 5-8 of column 2); table 1 by none.
  testing::CellRows nine;
  for (int r = 1; r <= 9; ++r) {
    nine.push_back({u"a" + base::cstr(r), u"b" + base::cstr(r), u"c" + base::cstr(r)});
  }
  addDocument(*connector.app, u"C:\\Docs\\Source.doc", {{{u"x"}}, nine});
  ControlTask upper = tableReader(u"2\0"s, ReadKeyBy::Row, 1, 3, 2, 2);
  ControlTask lower = tableReader(u"2\0"s, ReadKeyBy::Row, 5, 8, 2, 2);
  upper.addText = u"";
  upper.addTextWhere = u"depan";  // nothing to add: the position goes
  lower.addText = textLine(u"-");
  lower.addTextWhere = u"keduanya";
  fillSetup(state, {{u"Target", 7, {upper, lower}}});
  state.windowList.push_back({u"Target", 7, u"", u""});

  PreparedRun run = prepareFromWord(2);
  const CellCache& cells = run.tables.cells;
  EXPECT_EQ(cells.size(1).rows, 0);  // not read
  EXPECT_EQ(cells.size(2).rows, 9);
  EXPECT_EQ(cells.size(2).columns, 3);
  for (int r = 1; r <= 8; ++r) {
    EXPECT_EQ(cellOf(cells, 2, r, 2), cellLine(u"b" + base::cstr(r))) << r;
  }
  EXPECT_EQ(cellOf(cells, 2, 9, 2), "(none)");
  EXPECT_EQ(cellOf(cells, 2, 1, 1), "(none)");
  EXPECT_EQ(run.tables.tasks[0][0].addTextWhere, u"");
  EXPECT_EQ(run.tables.tasks[0][1].addTextWhere, u"keduanya");
  EXPECT_EQ(state.allowedChars, u"\t\r");
  EXPECT_TRUE(state.windowList.empty());
  EXPECT_EQ(state.sourceDocument, u"C:\\Docs\\Source.doc");
}

TEST_F(PrepareTest, TableNumberPastTheListedTablesIsAbsent) {
  addDocument(*connector.app, u"C:\\Docs\\Source.doc", {{{u"x", u"y"}}});
  fillSetup(state, {{u"Target",
                     7,
                     {tableReader(u"1\0"
                                  u"5\0"s,
                                  ReadKeyBy::Row, 1, 9, 1, 9)}}});
  PreparedRun run = prepareFromWord(1);
  EXPECT_EQ(run.tables.cells.tableCount(), 1);
  EXPECT_EQ(cellOf(run.tables.cells, 1, 1, 2), cellLine(u"y"));
  EXPECT_EQ(run.tables.cells.size(5).rows, 0);
  EXPECT_EQ(cellOf(run.tables.cells, 5, 1, 1), "(none)");
  EXPECT_FALSE(run.tables.cells.fits(5, 1, 1));
}

TEST_F(PrepareTest, CellTextsAreCleaned) {
  const std::u16string markers = u"\u25B2m\u25CF";
  addDocument(*connector.app, u"C:\\Docs\\Source.doc",
              {{{u"", u"\x01\x02", u"a\tb", markers, u"x\x0By"}}});
  fillSetup(state, {{u"Target", 7, {tableReader(u"1\0"s, ReadKeyBy::Column, 1, 1, 1, 5)}}});
  PreparedRun run = prepareFromWord(1);
  const CellCache& cells = run.tables.cells;
  EXPECT_EQ(cellOf(cells, 1, 1, 1), "(none)");  // only the end-of-cell mark
  EXPECT_EQ(cellOf(cells, 1, 1, 2), "(none)");  // only control characters
  EXPECT_EQ(cellOf(cells, 1, 1, 3), cellLine(u"a\tb"));
  EXPECT_EQ(cellOf(cells, 1, 1, 4), cellLine(u"m"));
  EXPECT_EQ(cellOf(cells, 1, 1, 5), cellLine(u"xy"));
}

TEST_F(PrepareTest, LongCellIsCutWithANotice) {
  addDocument(*connector.app, u"C:\\Docs\\Source.doc", {{{u"abcdefgh"}}});
  fillSetup(state, {{u"Target", 7, {tableReader(u"1\0"s, ReadKeyBy::Row, 1, 1, 1, 1)}}});
  host.answerMsgBox(forms::vbOK,
                    u"Only The First 100,000,000 Characters In Table 1 Row 1 Column 1");
  PreparedRun run = prepareFromWord(1, 5);
  EXPECT_EQ(cellOf(run.tables.cells, 1, 1, 1), cellLine(u"abcde"));
  EXPECT_EQ(host.messageBoxes().at(0).icon(), forms::vbInformation);
}

TEST_F(PrepareTest, SourceDocumentNoLongerOpenLeavesTheCellsEmpty) {
  fillSetup(state, {{u"Target", 7, {tableReader(u"1\0"s, ReadKeyBy::Row, 1, 1, 1, 1)}}});
  PreparedRun run = prepareFromWord(1);
  EXPECT_TRUE(host.messageBoxes().empty());
  EXPECT_EQ(state.sourceDocument, u"C:\\Docs\\Source.doc");
  EXPECT_EQ(cellOf(run.tables.cells, 1, 1, 1), "(none)");
  EXPECT_FALSE(run.tables.cells.fits(1, 1, 1));
}

TEST_F(PrepareTest, WordSourceWithoutReadersDropsTheDocumentAndRunsOnce) {
  fillSetup(state, {{u"Target", 7, {assigned(TaskKind::PressKeyAtControl)}}});
  state.cycleCount = 25;  // left by a setup whose source was another application
  PreparedRun run = prepareFromWord(3);
  EXPECT_FALSE(state.sourceDocument.has_value());
  EXPECT_EQ(run.tables.cells.tableCount(), 0);
  EXPECT_EQ(state.cycleCount, 1);
}

TEST_F(PrepareTest, OtherApplicationSourceKeepsItsCycleCount) {
  fillSetup(state, {{u"Target", 7, {assigned(TaskKind::PressKeyAtControl)}}});
  state.cycleCount = 25;
  RunSource source{false, 0, 0, 0, u"Editor (1)", u""};
  preparerun(state, source, session, host);
  EXPECT_EQ(state.cycleCount, 25);
}

}  // namespace
}  // namespace keystroke
