/*
 * Tests the macro scan in three layers. macrodeclarationname takes the name from a Sub header with
 * exactly one untyped parameter. collectmacros gathers the saved, unlocked documents of the
 * application and, for each, its standard modules and their qualifying macros into MacroTables.
 * The setup dialog's scanmacros fills ComboBox9 from those tables, then checks every RunMacro
 * task: it asks before clearing tasks whose document is gone, clears tasks above the application
 * count quietly, and sends a missing document, module or macro to the UserForm33 replacement
 * dialog.
 */
#include "keystroke/setup/macro_scan.h"

#include <gtest/gtest.h>

#include "base/text.h"
#include "common/units.h"
#include "keystroke/engine/setup_fixture.h"
#include "keystroke/engine/target_windows.h"
#include "keystroke/engine/word_fixture.h"
#include "keystroke/engine/word_session.h"
#include "keystroke/setup/main_setup_dialog.h"
#include "platform/desktop/simulated_desktop.h"
#include "platform/forms/constants.h"
#include "platform/forms/scripted_host.h"
#include "platform/forms/user.h"
#include "platform/system/clock.h"
#include "platform/system/memory_registry.h"
#include "platform/system/platform_info.h"
#include "platform/word/application/application.h"
#include "platform/word/document/document.h"
#include "setup_world.h"

namespace keystroke {
namespace {

using testing::assigned;
using testing::fillSetup;
using testing::keyField;
using testing::keyLine;
using Names = std::vector<std::u16string>;

// Public, Private or no scope, ByVal or ByRef, any letter case and extra spaces are accepted. The
// test expects no name for anything else: no parameter or several, a type, Optional, an array, a
// trailing comment, an unclosed list, Function, Static or Friend.
TEST(MacroDeclaration, TakesSubsOfOneUntypedParameter) {
  const std::pair<std::u16string, std::optional<std::u16string>> cases[] = {
      {u"Public Sub Go(x)", u"Go"},
      {u"Sub Go(ByVal x)", u"Go"},
      {u"  private sub Run (ByRef y)  ", u"Run"},
      {u"Sub Go()", std::nullopt},
      {u"Sub Go(a, b)", std::nullopt},
      {u"Sub Go(x As Variant)", std::nullopt},
      {u"Sub Go(ByVal x As Long)", std::nullopt},
      {u"Sub Go(Optional x)", std::nullopt},
      {u"Sub Go(x) ' the cycle", std::nullopt},
      {u"Sub Go(x(1))", std::nullopt},
      {u"Sub Go(", std::nullopt},
      {u"Sub Go", std::nullopt},
      {u"Function Go(x)", std::nullopt},
      {u"Static Sub Go(x)", std::nullopt},
      {u"Friend Sub Go(x)", std::nullopt},
      {u"Sub (x)", std::nullopt},
  };
  for (const auto& [line, name] : cases) {
    // The failing line is streamed with the failure so each case can be told apart.
    EXPECT_EQ(macrodeclarationname(line), name) << base::toUtf8(line);
  }
}

// Saves the document under name before adding modules, since collectmacros skips unsaved
// documents. Each module is given as a one-element name list and its lines, joined with CR LF
// after every line.
std::shared_ptr<word::Document> addMacroDocument(word::Application& app, const std::u16string& name,
                                                 const std::vector<std::pair<Names, Names>>& code) {
  auto doc = app.documents().add();
  doc->saveAs(name);
  for (const auto& [module, lines] : code) {
    std::u16string text;
    for (const std::u16string& line : lines) text += line + u"\r\n";
    doc->vbProject().addComponent(word::ComponentType::standardModule, module[0], text);
  }
  return doc;
}

// The smallest module body holding one qualifying macro.
const Names kGo = {u"Public Sub Go(x)", u"  x = x + 1", u"End Sub"};

class CollectMacrosTest : public ::testing::Test {
 protected:
  word::Application app;
};

// Class and document components are left out, and so is the module "Nothing", whose only Sub takes
// no parameter. Modules and their macros are sorted without regard to case ("after" before "Go").
// macros[0][i] holds the macros of modules[0][i].
TEST_F(CollectMacrosTest, ModulesAndMacrosAreSortedAndOnlyMacrosCount) {
  auto doc = addMacroDocument(
      app, u"/docs/keys.docx",
      {{{u"Keys"},
        {u"Option Explicit", u"Dim n", u"", u"' the run calls these", u"Public Sub Go(x)",
         u"End Sub", u"Sub after(ByVal y)", u"End Sub", u"Function Twice(x)", u"End Function",
         u"Property Get Count()", u"End Property", u"Sub Helper()", u"End Sub"}},
       {{u"Extras"}, {u"Private Sub Run(ByRef y)", u"End Sub"}},
       {{u"Nothing"}, {u"Sub Setup()", u"End Sub"}}});
  doc->vbProject().addComponent(word::ComponentType::classModule, u"Klass",
                                u"Public Sub Go(x)\r\nEnd Sub\r\n");
  doc->vbProject().addComponent(word::ComponentType::document, u"ThisDocument",
                                u"Public Sub Go(x)\r\nEnd Sub\r\n");
  MacroTables tables = collectmacros(app);
  EXPECT_EQ(tables.documents, Names{u"/docs/keys.docx"});
  ASSERT_EQ(tables.modules.size(), 1u);
  EXPECT_EQ(tables.modules[0], (Names{u"Extras", u"Keys"}));
  ASSERT_EQ(tables.macros[0].size(), 2u);
  EXPECT_EQ(tables.macros[0][0], Names{u"Run"});
  EXPECT_EQ(tables.macros[0][1], (Names{u"after", u"Go"}));
}

// Documents are sorted without regard to case. Plain.docx has no modules of its own and is left
// out even though Plain.docx.old starts with its name. The locked project and the unsaved document
// are left out as well.
TEST_F(CollectMacrosTest, OnlyUnlockedProjectsOfSavedDocumentsTheirOwn) {
  addMacroDocument(app, u"/docs/Zeta.docx", {{{u"M"}, kGo}});
  addMacroDocument(app, u"/docs/alpha.docx", {{{u"M"}, kGo}});
  // A project is its own document's only: a longer file name that holds this one is another.
  addMacroDocument(app, u"/docs/Plain.docx", {});
  addMacroDocument(app, u"/docs/Plain.docx.old", {{{u"M"}, kGo}});
  addMacroDocument(app, u"/docs/Locked.docx", {{{u"M"}, kGo}})
      ->vbProject()
      .setProtection(word::ProjectProtection::locked);
  auto unsaved = app.documents().add();
  unsaved->vbProject().addComponent(word::ComponentType::standardModule, u"M",
                                    kGo[0] + u"\r\n" + kGo[2]);
  EXPECT_EQ(collectmacros(app).documents,
            (Names{u"/docs/alpha.docx", u"/docs/Plain.docx.old", u"/docs/Zeta.docx"}));
}

// The setup dialog's side: the lists it fills and the macro tasks it checks.
class ScanTest : public ::testing::Test, public testing::SetupWorld {
 protected:
  ScanTest() {
    host.setFailureHandler([](const std::string& m) { ADD_FAILURE() << m; });
    connector.app->setVisible(true);
    ledger = desk.addWindow({.text = u"Ledger"});
  }

  std::shared_ptr<UserForm30> start() { return forms::load<UserForm30>(host, services); }

  // Builds a RunMacro task with a Tab to enter the control and a request to press the macro's
  // result.
  static ControlTask macroTask(std::u16string document, std::u16string module,
                               std::u16string macro) {
    ControlTask task = assigned(TaskKind::RunMacro);
    task.enterControl = keyField(keyLine(u"{TAB}"));
    task.macroDocument = std::move(document);
    task.moduleName = std::move(module);
    task.macroName = std::move(macro);
    task.pressMacroResult = true;
    return task;
  }

  // Application 1 runs the macro; application 2, above the count, kept one from before.
  void twoMacroTasks(UserForm30& form, const ControlTask& task) {
    // Both applications hold the same task, but the count of 1 leaves application 2 above it, so
    // the tests can check that tasks kept above the count are handled too.
    fillSetup(state, {{u"Ledger", ledger, {task}}, {u"Ledger", ledger, {task}}});
    state.targetAppCount = 1;
    form.ComboBox3.setList({u"1"});
    form.ComboBox7.setList({u"1"});
  }

  desktop::WindowHandle ledger = 0;
};

// A is listed before b, the first entry is selected, Frame45 is enabled, and there is one module
// list for each document.
TEST_F(ScanTest, ListsTheDocumentsOfferingMacros) {
  addMacroDocument(*connector.app, u"/docs/b.docx", {{{u"M"}, kGo}});
  addMacroDocument(*connector.app, u"/docs/A.docx", {{{u"M"}, kGo}});
  auto form = start();
  form->scanmacros();
  EXPECT_EQ(form->ComboBox9.items(), (Names{u"/docs/A.docx", u"/docs/b.docx"}));
  EXPECT_EQ(form->ComboBox9.listIndex(), 0);
  EXPECT_TRUE(form->Frame45.enabled());
  EXPECT_EQ(form->macroTables().modules.size(), 2u);
}

// With no macro document open, answering No to the clearing question and then OK to the follow-up
// must leave both tasks as they were, the lists not ready and CommandButton1 disabled.
TEST_F(ScanTest, NoAnswerToClearingLeavesEveryMacroTaskAsItWas) {
  testing::addDocument(*connector.app, u"/docs/plain.docx", {});
  auto form = start();
  const ControlTask task = macroTask(u"/docs/gone.docx", u"M", u"Go");
  twoMacroTasks(*form, task);
  host.answerMsgBox(forms::vbNo, u"Can Not Find Document That Contain A Macro.");
  host.answerMsgBox(forms::vbOK, u"Open Documents That Contain Macros Then Click Refresh");
  form->scanmacros();
  EXPECT_EQ(state.tables.task(1, 1), task);
  EXPECT_EQ(state.tables.task(2, 1), task);
  EXPECT_FALSE(form->listsReady());
  EXPECT_FALSE(form->CommandButton1.enabled());
  EXPECT_TRUE(host.verifyDone());
}

// Yes clears both tasks, including the one above the count, down to TaskKind::None while keeping
// the key that enters the control. Frame45 is disabled because no document offers macros.
TEST_F(ScanTest, YesClearsEveryMacroTaskAlike) {
  testing::addDocument(*connector.app, u"/docs/plain.docx", {});
  auto form = start();
  twoMacroTasks(*form, macroTask(u"/docs/gone.docx", u"M", u"Go"));
  host.answerMsgBox(forms::vbYes, u"Can Not Find Document That Contain A Macro.");
  form->scanmacros();
  for (std::int32_t a : {1, 2}) {
    const ControlTask& t = state.tables.task(a, 1);
    EXPECT_EQ(t.task, TaskKind::None) << a;
    EXPECT_TRUE(t.macroDocument.empty() && t.moduleName.empty() && t.macroName.empty()) << a;
    EXPECT_FALSE(t.pressMacroResult.has_value()) << a;
    EXPECT_EQ(t.enterControl.keys, keyLine(u"{TAB}")) << a;
  }
  EXPECT_FALSE(form->Frame45.enabled());
  EXPECT_TRUE(host.verifyDone());
}

// The dialog's tag names the kind of replacement and the application and control. KEYS.docx and
// "m" still match keys.docx and "M", so the third case gets past the document and module checks
// and fails only on the macro name.
TEST_F(ScanTest, AMissingPartGoesToTheReplacementDialogOfItsKind) {
  addMacroDocument(*connector.app, u"/docs/keys.docx", {{{u"M"}, kGo}});
  struct Case {
    const char* name;
    ControlTask task;
    std::u16string tag;
  };
  const Case cases[] = {
      {"DocumentClosed", macroTask(u"/docs/closed.docx", u"M", u"Go"),
       u"Document Replacement (Application 1, Control 1)"},
      {"ModuleGone", macroTask(u"/docs/keys.docx", u"Old", u"Go"),
       u"Module Replacement (Application 1, Control 1)"},
      {"MacroRenamed", macroTask(u"/docs/KEYS.docx", u"m", u"Went"),
       u"Macro Replacement (Application 1, Control 1)"},
  };
  for (const Case& c : cases) {
    auto form = start();
    fillSetup(state, {{u"Ledger", ledger, {c.task}}});
    form->ComboBox3.setList({u"1"});
    form->ComboBox7.setList({u"1"});
    std::u16string tag;
    host.whenShown(u"UserForm33", [&tag](forms::User& u) {
      tag = u.form().tag();
      // Cancelling the replacement dialog must leave the task unchanged and the lists not ready.
      u.click(u"CommandButton2");
    });
    host.answerMsgBox(forms::vbOK);
    form->scanmacros();
    EXPECT_EQ(tag, c.tag) << c.name;
    EXPECT_FALSE(form->listsReady()) << c.name;
    EXPECT_EQ(state.tables.task(1, 1), c.task) << c.name;
    // Each case starts its own form; fillSetup at the top of the loop replaces the tables the
    // previous case left.
    form->unload();
  }
  EXPECT_TRUE(host.verifyDone());
}

// Application 2 is above the count and its document is closed. Its task is cleared as the Yes
// answer would clear it, with no question and no replacement dialog, while task 1 keeps its
// document.
TEST_F(ScanTest, AMissingMacroAboveTheCountIsClearedAsTheQuestionClearsIt) {
  addMacroDocument(*connector.app, u"/docs/keys.docx", {{{u"M"}, kGo}});
  auto form = start();
  twoMacroTasks(*form, macroTask(u"/docs/keys.docx", u"M", u"Go"));
  state.tables.task(2, 1).macroDocument = u"/docs/closed.docx";
  form->scanmacros();
  const ControlTask& kept = state.tables.task(1, 1);
  EXPECT_EQ(kept.macroDocument, u"/docs/keys.docx");
  const ControlTask& cleared = state.tables.task(2, 1);
  EXPECT_EQ(cleared.task, TaskKind::None);
  EXPECT_TRUE(cleared.macroDocument.empty() && cleared.moduleName.empty() &&
              cleared.macroName.empty());
  EXPECT_FALSE(cleared.pressMacroResult.has_value());
  for (const forms::ShownRecord& shown : host.shownForms()) EXPECT_NE(shown.form, u"UserForm33");
  EXPECT_TRUE(form->Frame45.enabled());
}

TEST_F(ScanTest, ATaskThatIsThereAsksNothing) {
  addMacroDocument(*connector.app, u"/docs/keys.docx", {{{u"M"}, kGo}});
  auto form = start();
  // The document path, module and macro name differ from the real ones only in letter case; no
  // message box and no replacement dialog are expected.
  fillSetup(state, {{u"Ledger", ledger, {macroTask(u"/DOCS/keys.docx", u"m", u"GO")}}});
  form->ComboBox3.setList({u"1"});
  form->ComboBox7.setList({u"1"});
  form->scanmacros();
  EXPECT_TRUE(host.messageBoxes().empty());
  for (const forms::ShownRecord& shown : host.shownForms()) EXPECT_NE(shown.form, u"UserForm33");
}

}  // namespace
}  // namespace keystroke
