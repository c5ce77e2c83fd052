#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "base/text.h"
#include "common/units.h"
#include "keystroke/engine/setup_fixture.h"
#include "keystroke/engine/target_windows.h"
#include "keystroke/engine/word_fixture.h"
#include "keystroke/engine/word_session.h"
#include "keystroke/setup/main_setup_dialog.h"
#include "keystroke/setup/replacement_dialog.h"
#include "platform/desktop/simulated_desktop.h"
#include "platform/forms/constants.h"
#include "platform/forms/scripted_host.h"
#include "platform/forms/user.h"
#include "platform/system/clock.h"
#include "platform/system/memory_registry.h"
#include "platform/system/platform_info.h"
#include "platform/word/document/document_files.h"
#include "platform/word/text/error.h"
#include "setup_world.h"

namespace keystroke {
namespace {

using testing::assigned;
using testing::fillSetup;
using testing::keyField;
using testing::keyLine;
using testing::tableReader;

struct MatchCase {
  const char* name;
  std::u16string title;
  std::int64_t handle;
  bool trusted;
  std::optional<std::size_t> found;
};

TEST(FindSavedWindow, MatchesByTitleAndHandleThenByTrustedHandle) {
  std::vector<WindowEntry> rows(2);
  rows[0].title = u"Ledger - April";
  rows[0].handle = 7;
  rows[1].title = u"Editor";
  rows[1].handle = 9;
  const MatchCase cases[] = {
      {"SameTitleAndHandle", u"Editor", 9, false, 1},
      {"SameHandleLongerTitle", u"ledger", 7, true, 0},
      {"SameHandleShorterTitle", u"Ledger - April 2026", 7, true, 0},
      {"SameHandleFromAnotherRun", u"Ledger", 7, false, std::nullopt},
      {"NewHandle", u"Ledger - April", 8, true, std::nullopt},
      {"EmptyTitle", u"", 7, true, std::nullopt},
      {"OtherTitleSameHandle", u"Mail", 7, true, std::nullopt},
  };
  for (const MatchCase& c : cases) {
    std::set<std::int64_t> trusted;
    if (c.trusted) trusted.insert(c.handle);
    EXPECT_EQ(findsavedwindow(rows, c.title, c.handle, trusted), c.found) << c.name;
  }
}

class PagesTest : public ::testing::Test, public testing::SetupWorld {
 protected:
  PagesTest() {
    host.setFailureHandler([](const std::string& m) { ADD_FAILURE() << m; });
    connector.app->setVisible(true);
    ledger = desk.addWindow({.text = u"Ledger"});
    editor = desk.addWindow({.text = u"Editor"});
  }

  std::shared_ptr<UserForm30> start() { return forms::load<UserForm30>(host, services); }

  // Two applications on the same "Ledger" window, one control each.
  void twoOnLedger(UserForm30& form) {
    ControlTask task = assigned(TaskKind::PressKeyAtControl);
    task.enterControl = keyField(keyLine(u"{TAB}"));
    task.keyToPress = keyField(keyLine(u"x"));
    fillSetup(state, {{u"Ledger", ledger, {task}}, {u"Ledger", ledger, {task}}});
    form.ComboBox3.setList({u"1", u"2"});
    form.ComboBox7.setList({u"1"});
  }

  desktop::WindowHandle ledger = 0;
  desktop::WindowHandle editor = 0;
};

TEST_F(PagesTest, ATargetReopenedIsOfferedForReplacementAndReplaceAllMovesEveryUser) {
  auto form = start();
  twoOnLedger(*form);
  form->refreshsetup();
  desk.destroy(ledger);
  const desktop::WindowHandle reopened = desk.addWindow({.text = u"Ledger"});
  int shown = 0;
  host.whenShown(u"UserForm33", [&shown](forms::User& u) {
    ++shown;
    auto& d = dynamic_cast<UserForm33&>(u.form());
    EXPECT_EQ(d.ComboBox1.text(), u"Ledger");  // same title, any case, preselected
    EXPECT_TRUE(d.CheckBox1.visible());
    EXPECT_TRUE(d.CommandButton3.visible());
    EXPECT_EQ(d.tag(), u"Target Application 1 Replacement");
    u.click(u"CheckBox1");
    u.click(u"CommandButton1");
  });
  form->refreshsetup();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(state.tables.app(1).windowId, reopened);
  EXPECT_EQ(state.tables.app(2).windowId, reopened);
  EXPECT_TRUE(form->listsReady());
  EXPECT_TRUE(host.verifyDone());
}

TEST_F(PagesTest, ARetitledWindowIsFoundByItsHandleWithinTheRun) {
  auto form = start();
  twoOnLedger(*form);
  form->refreshsetup();
  desk.window(ledger).spec.text = u"Ledger - April";
  form->refreshsetup();
  EXPECT_EQ(state.tables.app(1).name, u"Ledger - April");
  EXPECT_EQ(state.tables.app(2).windowId, ledger);
  EXPECT_TRUE(host.messageBoxes().empty());
}

TEST_F(PagesTest, AHandleFromASettingFileIsNotTrustedForARetitledWindow) {
  auto form = start();
  twoOnLedger(*form);
  // As a setting file left it: an old title, and the handle an earlier run had, which this
  // run's "Ledger" happens to have too.
  state.tables.app(1).name = state.tables.app(1).displayName = u"Led";
  state.tables.app(2).name = state.tables.app(2).displayName = u"Led";
  state.tables.app(1).windowId = state.tables.app(2).windowId = ledger;
  form->state().appListCount = 2;
  host.whenShown(u"UserForm33", [](forms::User& u) {
    auto& d = dynamic_cast<UserForm33&>(u.form());
    EXPECT_EQ(d.ComboBox1.listIndex(), -1);  // nothing matches: nothing preselected
    u.click(u"CommandButton2");
  });
  host.answerMsgBox(forms::vbOK, u"Run \"Led\" Then Click Refresh");
  form->refreshsetup();
  EXPECT_FALSE(form->listsReady());
  EXPECT_TRUE(host.verifyDone());
}

// A Word source whose new document is smaller than what two table readers ask for.
TEST_F(PagesTest, ChoosingASmallerDocumentFitsTheReadersAndSaysEachThingOnce) {
  testing::addDocument(
      *connector.app, u"/docs/Big.docx",
      {{{u"a", u"b", u"c"}, {u"d", u"e", u"f"}, {u"g", u"h", u"i"}}, {{u"a"}}, {{u"a"}}});
  testing::addDocument(*connector.app, u"/docs/Small.docx", {{{u"a", u"b"}}, {{u"c"}}});
  auto form = start();
  ASSERT_TRUE(form->OptionButton6.value());
  form->ComboBox8.setListIndex(0);  // Big.docx
  ControlTask reader = tableReader(std::u16string(u"1\0"
                                                  u"3\0",
                                                  4),
                                   ReadKeyBy::Row, 1, 3, 2, 3);
  reader.enterControl = keyField(keyLine(u"{TAB}"));
  fillSetup(state, {{u"Ledger", ledger, {reader, reader}}});
  form->ComboBox3.setList({u"1"});
  form->ComboBox7.setList({u"1", u"2"});
  host.answerMsgBox(forms::vbOK, u"Number Of Tables In Selected Document Is Only 2");
  host.answerMsgBox(forms::vbOK, u"Max Number Of Row In A Table In Selected Document Is Only 1");
  host.answerMsgBox(forms::vbOK, u"Max Number Of Column In A Table In Selected Document Is Only 2");
  form->ComboBox8.setListIndex(1);
  EXPECT_EQ(state.sourceDocument, u"/docs/Small.docx");
  EXPECT_EQ(host.messageBoxes().size(), 3u);
  for (std::int32_t c = 1; c <= 2; ++c) {
    const ControlTask& t = state.tables.task(1, c);
    EXPECT_EQ(t.tablesList, std::u16string(u"1\0", 2));
    EXPECT_EQ(t.fromRow, 1);
    EXPECT_EQ(t.toRow, 1);
    EXPECT_EQ(t.fromColumn, 2);
    EXPECT_EQ(t.toColumn, 2);
  }
  EXPECT_EQ(form->ListBox1.listCount(), 2);
  EXPECT_TRUE(host.verifyDone());
}

TEST_F(PagesTest, ALoadedSettingTellsNothingAboutTheOldSetup) {
  testing::addDocument(*connector.app, u"/docs/Big.docx", {{{u"a"}}, {{u"b"}}, {{u"c"}}});
  testing::addDocument(*connector.app, u"/docs/Small.docx", {{{u"a"}}});
  auto form = start();
  form->ComboBox8.setListIndex(0);
  ControlTask reader = tableReader(std::u16string(u"3\0", 2), ReadKeyBy::Row, 1, 1, 1, 1);
  fillSetup(state, {{u"Ledger", ledger, {reader}}});
  form->ComboBox3.setList({u"1"});
  form->ComboBox7.setList({u"1"});
  // As a load leaves it: another document named, then Refresh.
  state.sourceDocument = u"/docs/Small.docx";
  form->show(forms::ShowMode::modeless);
  forms::User(host, *form).click(u"CommandButton4");
  EXPECT_EQ(form->ComboBox8.text(), u"Small.docx");
  EXPECT_EQ(form->ListBox1.listCount(), 1);
  EXPECT_TRUE(host.messageBoxes().empty());
}

TEST_F(PagesTest, AMissingLoadedSourceDocumentIsOfferedNotReplacedSilently) {
  testing::addDocument(*connector.app, u"/docs/Other.docx", {{{u"a"}}});
  auto form = start();
  state.sourceDocument = u"/docs/Gone.docx";
  form->loadedSourceType = u"word";
  host.whenShown(u"UserForm33", [](forms::User& u) {
    auto& d = dynamic_cast<UserForm33&>(u.form());
    EXPECT_EQ(d.ComboBox1.listIndex(), -1);
    EXPECT_FALSE(d.CheckBox1.visible());
    u.click(u"CommandButton2");
  });
  form->refreshsetup();
  EXPECT_TRUE(form->OptionButton7.value());
  EXPECT_FALSE(state.sourceDocument.has_value());
  EXPECT_TRUE(host.verifyDone());
}

// Documents on disk, each read as a document of one table.
struct NamedFiles : word::DocumentFiles {
  std::set<std::u16string> names;
  std::shared_ptr<word::Document> open(const std::u16string& fullName) override {
    if (!names.count(fullName)) word::Error::fileNotFound(fullName);
    auto doc = word::Document::create();
    testing::addTable(*doc, {{u"a"}});
    doc->saveAs(fullName);
    return doc;
  }
  void save(word::Document&, const std::u16string&) override {}
};

TEST_F(PagesTest, ALoadedSourceDocumentOpensReadOnly) {
  NamedFiles files;
  files.names = {u"/docs/Source.docx"};
  connector.app->setDocumentFiles(&files);
  testing::addDocument(*connector.app, u"/docs/Other.docx", {{{u"a"}}});
  auto form = start();
  state.sourceDocument = u"/docs/Source.docx";
  form->refreshsetup();
  auto source = connector.app->findDocument(u"/docs/Source.docx");
  ASSERT_TRUE(source);
  EXPECT_TRUE(source->readOnly());
  EXPECT_EQ(connector.app->activeDocument()->fullName(), u"/docs/Other.docx")
      << "the document that had the focus keeps it";
  EXPECT_EQ(form->ComboBox8.text(), u"Source.docx");
}

TEST_F(PagesTest, EmptyingTheCycleCountLeavesOnlyTheSourcePage) {
  auto form = start();
  form->TextBox4.setText(u"");
  for (forms::Page* page : {&form->Page1, &form->Page3, &form->Page4}) {
    EXPECT_FALSE(page->enabled());
  }
  EXPECT_FALSE(form->CommandButton1.enabled());
  EXPECT_FALSE(form->ComboBox1.enabled());
  form->TextBox4.setText(u"12x");
  EXPECT_EQ(form->TextBox4.text(), u"12");
  EXPECT_EQ(state.cycleCount, 12);
  EXPECT_TRUE(form->Page3.enabled());
}

TEST_F(PagesTest, AnApplicationAboveTheCountIsForgottenWithoutAQuestion) {
  auto form = start();
  twoOnLedger(*form);
  form->refreshsetup();
  state.targetAppCount = 1;
  state.tables.app(1).name = state.tables.app(1).displayName = u"Editor";
  state.tables.app(1).windowId = editor;
  desk.destroy(ledger);
  form->refreshsetup();
  EXPECT_TRUE(state.tables.app(2).name.empty());
  EXPECT_EQ(state.tables.app(2).windowId, 0);
  EXPECT_TRUE(form->listsReady());
  EXPECT_TRUE(host.messageBoxes().empty());
}

TEST_F(PagesTest, ActivateInTheReplacementDialogTellsOfAWindowGone) {
  auto form = start();
  host.whenShown(u"UserForm33", [this](forms::User& u) {
    desk.destroy(editor);
    u.chooseRow(u"ComboBox1", 0);  // "Editor"
    u.click(u"CommandButton3");
    EXPECT_TRUE(u.form().visible());
    // Letters of what is hidden do nothing; R ticks "Replace All".
    u.pressIn(u"CommandButton2", 'M');
    u.pressIn(u"CommandButton2", 'R');
    EXPECT_TRUE(u.get<forms::CheckBox>(u"CheckBox1").value());
    u.click(u"CommandButton2");
  });
  host.answerMsgBox(forms::vbOK, u"Can Not Find \"Editor\" Application.");
  form->askreplacement(u"Mail", form->ComboBox4, ReplacementKind::TargetApplication, 1);
  ASSERT_EQ(host.messageBoxes().size(), 1u);
  EXPECT_EQ(host.messageBoxes()[0].title, u"Target Application 1 Replacement");
  EXPECT_EQ(host.messageBoxes()[0].icon(), forms::vbExclamation);
  EXPECT_EQ(state.replacementChoice, -1);
  EXPECT_TRUE(host.verifyDone());
}

// The replacement dialog, kind by kind.
struct KindCase {
  const char* name;
  ReplacementKind kind;
  std::u16string missing;
  std::u16string message;
  std::u16string caption;
  std::u16string tag;
  bool replaceAll;
  bool activate;
  bool macroLists;
  std::int32_t preselected;
};

class ReplacementKindTest : public PagesTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(ReplacementKindTest, ShowsWhatIsMissingAndCancelPicksNothing) {
  const KindCase& c = GetParam();
  auto form = start();
  form->ComboBox9.setList({u"/d/A.docx", u"/d/D.doc"});
  form->macroTables() = {{u"/d/A.docx", u"/d/D.doc"},
                         {{u"ModA", u""}, {u"Mod0", u"Mod1", u""}},
                         {{{u"MA"}}, {{u"M0"}, {u"M1", u"M2", u""}}}};
  state.handoverList = {u"", u"/d/D.doc", u"Mod1", u"M1"};
  forms::ComboBox& list = c.macroLists ? form->ComboBox9 : form->ComboBox1;
  for (bool ok : {false, true}) {
    host.whenShown(u"UserForm33", [&c, ok](forms::User& u) {
      auto& d = dynamic_cast<UserForm33&>(u.form());
      EXPECT_EQ(d.Label1.caption(), c.message);
      EXPECT_EQ(d.Label2.caption(), c.caption);
      EXPECT_EQ(d.tag(), c.tag);
      EXPECT_EQ(d.CheckBox1.visible(), c.replaceAll);
      EXPECT_EQ(d.CommandButton3.visible(), c.activate);
      EXPECT_EQ(d.ComboBox2.visible(), c.macroLists);
      EXPECT_EQ(d.ComboBox3.visible(), c.macroLists);
      EXPECT_EQ(d.ComboBox1.listIndex(), c.preselected);
      EXPECT_LT((c.macroLists ? d.ComboBox3 : d.ComboBox1).top(), d.CommandButton1.top());
      if (c.macroLists && c.preselected == 1) {
        EXPECT_EQ(d.ComboBox2.text(), u"Mod1");
        EXPECT_EQ(d.ComboBox3.text(), u"M1");
      }
      if (!ok) {
        u.click(u"CommandButton2");
        return;
      }
      if (d.ComboBox1.listIndex() < 0) u.chooseRow(u"ComboBox1", 0);
      u.click(u"CommandButton1");
    });
    form->askreplacement(c.missing, list, c.kind, 2, 3);
    EXPECT_EQ(state.replacementChoice, ok ? std::max(c.preselected, 0) : -1) << ok;
  }
  EXPECT_TRUE(host.verifyDone());
}

const KindCase kKindCases[] = {
    {"SourceApplication", ReplacementKind::SourceApplication, u"editor",
     u"Can Not Find Application : editor.\rPlease Select Replacement Application Below.",
     u"Application Name :", u"Source Application Replacement", false, true, false, 0},
    {"TargetApplication", ReplacementKind::TargetApplication, u"Mail",
     u"Can Not Find Application : Mail.\rPlease Select Replacement Application Below.",
     u"Application Name :", u"Target Application 2 Replacement", true, true, false, -1},
    {"TableDocument", ReplacementKind::TableDocument, u"/d/T.docx",
     u"Can Not Find Document : /d/T.docx.\rPlease Select Replacement Document Below.",
     u"Document Name :", u"Source Application Replacement", false, false, false, -1},
    {"MacroDocument", ReplacementKind::MacroDocument, u"/d/Gone.doc",
     u"Can Not Find Document : /d/Gone.doc.\rPlease Select Replacement Document Below.",
     u"Document Name :", u"Document Replacement (Application 2, Control 3)", true, false, true, -1},
    {"Module", ReplacementKind::Module, u"/d/D.doc",
     u"Can Not Find Module : Mod1\rIn Document : /d/D.doc\rPlease Select Replacement Module "
     u"Below.",
     u"Document Name :", u"Module Replacement (Application 2, Control 3)", true, false, true, 1},
    {"Macro", ReplacementKind::Macro, u"/d/D.doc",
     u"Can Not Find Macro : M1\rIn Document : /d/D.doc\rIn Module : Mod1\rPlease Select "
     u"Replacement Macro Below.",
     u"Document Name :", u"Macro Replacement (Application 2, Control 3)", true, false, true, 1},
};

INSTANTIATE_TEST_SUITE_P(Kinds, ReplacementKindTest, ::testing::ValuesIn(kKindCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PagesTest, AReplacedMacroGoesToEveryTaskThatNamedItWithReplaceAll) {
  auto form = start();
  ControlTask macro = assigned(TaskKind::RunMacro);
  macro.macroDocument = u"/d/D.doc";
  macro.moduleName = u"Mod1";
  macro.macroName = u"Gone";
  ControlTask other = macro;
  other.macroName = u"Kept";
  fillSetup(state, {{u"Ledger", ledger, {macro, other}}, {u"Editor", editor, {macro}}});
  form->ComboBox9.setList({u"/d/D.doc"});
  form->macroTables() = {{u"/d/D.doc"}, {{u"Mod1", u""}}, {{{u"New", u""}}}};
  host.whenShown(u"UserForm33", [](forms::User& u) {
    u.click(u"CheckBox1");
    u.click(u"CommandButton1");
  });
  form->replacemissingmacro(1, 1, ReplacementKind::Macro);
  EXPECT_EQ(state.tables.task(1, 1).macroName, u"New");
  EXPECT_EQ(state.tables.task(1, 2).macroName, u"Kept");
  EXPECT_EQ(state.tables.task(2, 1).macroName, u"New");
  EXPECT_EQ(state.handoverList.size(), 1u);

  // Cancelled: the setup is not ready and the user is told to open the document.
  host.whenShown(u"UserForm33", [](forms::User& u) { u.click(u"CommandButton2"); });
  host.answerMsgBox(forms::vbOK, u"Open Document That Contain \"Kept\" Then Click Refresh");
  form->MultiPage1.setValue(2);
  form->replacemissingmacro(1, 2, ReplacementKind::Macro);
  EXPECT_FALSE(form->listsReady());
  EXPECT_FALSE(form->CommandButton1.enabled());
  EXPECT_EQ(form->MultiPage1.value(), 0);
  EXPECT_EQ(state.tables.task(1, 2).macroName, u"Kept");
  EXPECT_TRUE(host.verifyDone());
}

}  // namespace
}  // namespace keystroke
