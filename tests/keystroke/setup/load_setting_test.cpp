/*
 * Tests loading a saved setting into the main setup dialog, and saving the current setup to a
 * document that can be loaded back. Each test builds setting documents with settingDocument in a
 * scratch folder and starts UserForm30. It scripts the UserForm32 dialog through host.whenShown
 * before clicking CommandButton6, then checks the shared state and the form's controls. Message
 * boxes, the open-file picker and the save-file picker get their answers from host.answerMsgBox,
 * answerOpenFile and answerSaveFile, queued before the call that raises them. Most tests end by
 * expecting host.verifyDone to hold once the script has run.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/number.h"
#include "base/text.h"
#include "common/units.h"
#include "keystroke/engine/key_names.h"
#include "keystroke/engine/setup_fixture.h"
#include "keystroke/engine/target_windows.h"
#include "keystroke/engine/word_fixture.h"
#include "keystroke/engine/word_session.h"
#include "keystroke/setup/load_setting_dialog.h"
#include "keystroke/setup/main_setup_dialog.h"
#include "keystroke/setup/setting_file.h"
#include "keystroke/setup/setting_file_reader.h"
#include "platform/desktop/simulated_desktop.h"
#include "platform/forms/constants.h"
#include "platform/forms/scripted_host.h"
#include "platform/forms/user.h"
#include "platform/system/clock.h"
#include "platform/system/memory_registry.h"
#include "platform/system/platform_info.h"
#include "platform/word/application/application.h"
#include "platform/word/document/document.h"
#include "platform/word/docx/docx_file.h"
#include "setup_world.h"

namespace keystroke {
namespace {

using testing::assigned;
using testing::fillSetup;
using testing::keyField;
using testing::keyLine;

// Real files for the documents a setting names and the setting files saved; removed afterwards.
class ScratchFolder {
 public:
  // The folder name joins the process id with a per-process counter, so test processes running
  // side by side and successive fixtures in one process each get their own folder.
  ScratchFolder() {
    // Shared by every ScratchFolder in the process; it only grows, so no two fixtures reuse a
    // name.
    static int made = 0;
    path_ = std::filesystem::temp_directory_path() /
            ("load-setting-test-" + std::to_string(::getpid()) + "-" + std::to_string(made++));
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
    // The error_code overload keeps the destructor from throwing when removal fails; the folder is
    // then simply left behind.
    std::error_code error;
    std::filesystem::remove_all(path_, error);
  }
  // Only builds the full path as UTF-16 for the Word and host calls; no file is created here.
  std::u16string name(const std::string& file) const {
    return base::fromUtf8((path_ / file).string());
  }

 private:
  std::filesystem::path path_;
};

// Combines the gtest fixture with SetupWorld, which supplies the host, connector, desk, state,
// services and session the tests use.
class LoadSettingTest : public ::testing::Test, public testing::SetupWorld {
 protected:
  LoadSettingTest() {
    // Turns any failure the scripted host reports into a non-fatal test failure, so the test goes
    // on and reports every problem.
    host.setFailureHandler([](const std::string& m) { ADD_FAILURE() << m; });
    connector.app = std::make_shared<word::Application>(&host);
    connector.app->setVisible(true);
    // Documents the application saves and opens are kept in files, the fixture's own store.
    connector.app->setDocumentFiles(&files);
    // Two windows on the simulated desktop: "Ledger" is the target application and "Editor" is the
    // source named by the saved setting.
    ledger = desk.addWindow({.text = u"Ledger"});
    editor = desk.addWindow({.text = u"Editor"});
  }

  std::shared_ptr<UserForm30> start() { return forms::load<UserForm30>(host, services); }

  // The setup the dialog holds before a load: one control of "Ledger" pressing a key.
  void fillPrevious(UserForm30& form) {
    // fillPrevious gives the setup a key press of "x" where settingDocument uses "y", so tests can
    // tell which setup is installed.
    ControlTask task = assigned(TaskKind::PressKeyAtControl);
    task.enterControl = keyField(keyLine(u"{TAB}"));
    task.keyToPress = keyField(keyLine(u"x"));
    fillSetup(state, {{u"Ledger", ledger, {task}}});
    // One entry each, matching the single application and single control put into the tables.
    form.ComboBox3.setList({u"1"});
    form.ComboBox7.setList({u"1"});
  }

  // A saved setting document: "Editor" as the source, two controls of "Ledger".
  std::shared_ptr<word::Document> settingDocument(const std::u16string& fullName) {
    // Built field by field as a SettingData, written to the document's tables by writesettingfile
    // and then saved under fullName. The document stays open, so the load dialog can list it
    // without reading the file.
    SettingData s;
    s.general.wordSource = false;
    s.general.source = u"Editor";
    // The source application is identified by the editor window handle turned into text.
    s.general.applicationId = base::cstr(editor);
    s.general.displayName = u"Editor";
    s.general.cycles = u"5";
    s.general.showMessage = true;
    s.general.buttonStyle = u"OK Cancel";
    s.general.messageText = u"Go ?";
    s.general.appCount = 1;
    s.apps.resize(1);
    s.apps[0].controlCount = 2;
    s.apps[0].name = u"Ledger";
    s.apps[0].windowId = ledger;
    s.apps[0].displayName = u"Ledger";
    ControlTask press = assigned(TaskKind::PressKeyAtControl);
    press.enterControl.keys = keyLine(u"{TAB}");
    press.keyToPress.keys = keyLine(u"y");
    ControlTask type = assigned(TaskKind::TypeAtControl);
    type.enterControl.keys = keyLine(u"{TAB}");
    // A text-code marker and a NUL character follow the typed text; the .docx check further down
    // expects only "typed" in that cell.
    type.typeText = u"typed" + std::u16string(1, kTextCodeMarker) + u'\0';
    s.tasks = {{press, type}};
    auto doc = connector.app->documents().add();
    writesettingfile(*doc, s);
    doc->saveAs(fullName);
    return doc;
  }

  word::docx::DocxFiles files;
  // Declared after files, so the folder and its files are removed before the document store goes
  // away.
  ScratchFolder folder;
  desktop::WindowHandle ledger = 0;
  desktop::WindowHandle editor = 0;
};

// The test expects the tables to be emptied while UserForm32 is up, and Cancel (CommandButton2) to
// put back the applications and tasks, leave settingLoaded false and leave TextBox6 untouched.
TEST_F(LoadSettingTest, CancelPutsThePreviousSetupBack) {
  settingDocument(folder.name("Setting.docx"));
  auto form = start();
  fillPrevious(*form);
  form->TextBox6.setText(u"before");
  // Copied before the click, because the dialog empties state.tables while it is shown.
  const SetupTables previous = state.tables;
  host.whenShown(u"UserForm32", [&](forms::User& u) {
    auto& d = dynamic_cast<UserForm32&>(u.form());
    EXPECT_EQ(d.ComboBox1.items(), std::vector<std::u16string>{u"Setting.docx"});
    EXPECT_TRUE(d.CommandButton1.enabled());
    EXPECT_TRUE(state.tables.apps.empty());  // set aside while the dialog is up
    u.click(u"CommandButton2");
  });
  form->CommandButton6_Click();
  EXPECT_EQ(state.tables.apps, previous.apps);
  EXPECT_EQ(state.tables.tasks, previous.tasks);
  EXPECT_FALSE(state.settingLoaded);
  EXPECT_TRUE(state.setupActive);
  EXPECT_EQ(form->TextBox6.text(), u"before");
  EXPECT_TRUE(host.verifyDone());
}

// Escape pressed while CommandButton1 has focus, and then the close box, must each leave the setup
// as it was. closedByUser stays false, so closing this dialog does not count as closing the main
// form.
TEST_F(LoadSettingTest, EscAndTheCloseBoxLoadNothingEither) {
  settingDocument(folder.name("Setting.docx"));
  auto form = start();
  fillPrevious(*form);
  const SetupTables previous = state.tables;
  host.whenShown(u"UserForm32",
                 [](forms::User& u) { u.pressIn(u"CommandButton1", forms::vkEscape); });
  form->CommandButton6_Click();
  EXPECT_EQ(state.tables.apps, previous.apps);
  host.whenShown(u"UserForm32", [](forms::User& u) { u.closeBox(); });
  form->CommandButton6_Click();
  EXPECT_EQ(state.tables.tasks, previous.tasks);
  EXPECT_FALSE(state.closedByUser);
  EXPECT_TRUE(state.setupActive);
  EXPECT_TRUE(host.verifyDone());
}

// OK (CommandButton1) is expected to copy every general field into the state and the form.
// TextBox6 shows the file name without its folder, and the "OK Cancel" button style selects entry
// 1 of ComboBox13. sourceDocument stays empty because wordSource is false.
TEST_F(LoadSettingTest, OkInstallsTheSettingInTheTablesAndTheControls) {
  settingDocument(folder.name("Setting.docx"));
  auto form = start();
  fillPrevious(*form);
  host.whenShown(u"UserForm32", [](forms::User& u) { u.click(u"CommandButton1"); });
  form->CommandButton6_Click();
  EXPECT_TRUE(state.settingLoaded);
  EXPECT_EQ(form->TextBox6.text(), u"Setting.docx");
  EXPECT_EQ(state.targetAppCount, 1);
  EXPECT_EQ(state.cycleCount, 5);
  EXPECT_EQ(state.sourceAppName, u"Editor");
  EXPECT_EQ(state.sourceAppWindow, editor);
  EXPECT_FALSE(state.sourceDocument.has_value());
  EXPECT_TRUE(form->OptionButton7.value());
  EXPECT_EQ(form->TextBox4.text(), u"5");
  EXPECT_TRUE(form->CheckBox3.value());
  EXPECT_EQ(form->ComboBox13.listIndex(), 1);
  EXPECT_EQ(form->TextBox7.text(), u"Go ?");
  // ASSERT, because the task lookups below index application 1.
  ASSERT_EQ(state.tables.allocatedApps(), 1);
  EXPECT_EQ(state.tables.allocatedControls(), 2);
  EXPECT_EQ(state.tables.app(1).windowId, ledger);
  EXPECT_EQ(state.tables.task(1, 1).keyToPress.keys, keyLine(u"y"));
  EXPECT_EQ(state.tables.task(1, 2).task, TaskKind::TypeAtControl);
  EXPECT_TRUE(form->listsReady());
  EXPECT_TRUE(host.verifyDone());
}

// Only Setting.docx may be listed. Mixed.docx is a valid setting with one extra two-cell table,
// and Narrow.docx has a single one-column table of four rows.
TEST_F(LoadSettingTest, ListsOnlyDocumentsWhoseTablesCanBeASetting) {
  settingDocument(folder.name("Setting.docx"));
  // A valid setting followed by one small table: not a setting file.
  auto mixed = settingDocument(folder.name("Mixed.docx"));
  testing::addTable(*mixed, {{u"a", u"b"}});
  testing::addDocument(*connector.app, folder.name("Narrow.docx"),
                       {{{u"a"}, {u"b"}, {u"c"}, {u"d"}}});
  auto form = start();
  host.whenShown(u"UserForm32", [](forms::User& u) {
    auto& d = dynamic_cast<UserForm32&>(u.form());
    EXPECT_EQ(d.ComboBox1.items(), std::vector<std::u16string>{u"Setting.docx"});
    EXPECT_EQ(d.listedFullNames().size(), 1u);
    u.click(u"CommandButton2");
  });
  form->CommandButton6_Click();
  EXPECT_TRUE(host.verifyDone());
}

// With no open setting document, the combo box and OK start disabled and focus is on
// CommandButton3. Clicking it takes the path from answerOpenFile, opens that file, lists it,
// enables OK and moves focus to the combo box.
TEST_F(LoadSettingTest, WithoutSettingDocumentsOtherFileOpensOneAndReadsIt) {
  const std::u16string file = folder.name("Setting.docx");
  auto saved = settingDocument(file);
  // Saved and closed, so the file can be found only through the open-file picker.
  saved->save();
  saved->close();
  testing::addDocument(*connector.app, folder.name("Small.docx"), {{{u"a", u"b"}}});
  auto form = start();
  host.answerOpenFile(file);
  host.whenShown(u"UserForm32", [](forms::User& u) {
    auto& d = dynamic_cast<UserForm32&>(u.form());
    EXPECT_FALSE(d.ComboBox1.enabled());
    EXPECT_FALSE(d.CommandButton1.enabled());
    EXPECT_EQ(d.activeControl(), &d.CommandButton3);
    u.click(u"CommandButton3");
    EXPECT_EQ(d.ComboBox1.items(), std::vector<std::u16string>{u"Setting.docx"});
    EXPECT_TRUE(d.CommandButton1.enabled());
    EXPECT_EQ(d.activeControl(), &d.ComboBox1);
    u.click(u"CommandButton2");
  });
  form->CommandButton6_Click();
  EXPECT_TRUE(host.verifyDone());
}

TEST_F(LoadSettingTest, AFaultyDocumentKeepsOkDisabledAndSaysWhy) {
  auto doc = settingDocument(folder.name("Setting.docx"));
  // Cell (6, 2) of table 2 is the last row of the application table and holds its control count of
  // 2. Raising it to 3 asks for more task tables than the document has.
  word::Range count = doc->tables().item(2).cell(6, 2).range();
  // Moving the end back one character leaves out the end-of-cell mark, so setText replaces only
  // the cell's text.
  count.setEnd(count.end() - 1);
  count.setText(u"3");
  auto form = start();
  host.answerMsgBox(forms::vbOK,
                    u"Number Of Target Application Is Higher Than Number Of Tables In Selected "
                    u"Document");
  host.whenShown(u"UserForm32", [](forms::User& u) {
    auto& d = dynamic_cast<UserForm32&>(u.form());
    EXPECT_FALSE(d.CommandButton1.enabled());
    EXPECT_FALSE(d.parsed().has_value());
    u.click(u"CommandButton2");
  });
  form->CommandButton6_Click();
  // The rejected document must raise exactly the queued message, with the exclamation icon, while
  // OK stays disabled and parsed() holds no setting.
  ASSERT_FALSE(host.messageBoxes().empty());
  EXPECT_EQ(host.messageBoxes().front().icon(), forms::vbExclamation);
  EXPECT_TRUE(host.verifyDone());
}

// The document is closed while the dialog is up. Pressing R on CommandButton2 must open it again
// from its file, read it again and keep it selected with OK enabled.
TEST_F(LoadSettingTest, RecheckOpensAClosedDocumentAgainAndReadsItAnew) {
  const std::u16string file = folder.name("Setting.docx");
  auto doc = settingDocument(file);
  auto form = start();
  host.whenShown(u"UserForm32", [&](forms::User& u) {
    auto& d = dynamic_cast<UserForm32&>(u.form());
    EXPECT_TRUE(d.CommandButton1.enabled());
    doc->close();
    u.pressIn(u"CommandButton2", 'R');  // the letter works without Alt on a button
    EXPECT_TRUE(session.document(file) != nullptr);
    EXPECT_TRUE(d.CommandButton1.enabled());
    EXPECT_EQ(d.ComboBox1.text(), u"Setting.docx");
    u.click(u"CommandButton2");
  });
  form->CommandButton6_Click();
  EXPECT_TRUE(host.verifyDone());
}

TEST_F(LoadSettingTest, SaveSettingWritesANewDocumentThatSaveAsNames) {
  auto form = start();
  fillPrevious(*form);
  const std::u16string file = folder.name("Saved.docx");
  host.answerSaveFile(file);
  // savesettingfile is expected to write a new document, save it under the name from
  // answerSaveFile, leave its hidden text unshown and put the file on disk.
  EXPECT_EQ(form->savesettingfile(), SaveOutcome::Saved);
  std::shared_ptr<word::Document> saved = session.document(file);
  ASSERT_TRUE(saved);
  EXPECT_FALSE(saved->showHiddenText());
  EXPECT_TRUE(std::filesystem::exists(base::toUtf8(file)));

  // Cancelled: the document stays open, unsaved.
  const std::size_t open = connector.app->documentList().size();
  // With no file chosen, the result is NotSaved and the new document stays open, so the open
  // document count grows by one.
  host.answerSaveFile(std::nullopt);
  EXPECT_EQ(form->savesettingfile(), SaveOutcome::NotSaved);
  EXPECT_EQ(connector.app->documentList().size(), open + 1);
  EXPECT_TRUE(host.verifyDone());
}

TEST_F(LoadSettingTest, ASavedSettingLoadsBackFromItsFile) {
  auto form = start();
  fillPrevious(*form);
  form->TextBox7.setText(u"Saved and loaded");
  // The setup is captured before saving, so the fields loaded back can be compared with what was
  // written.
  const SettingData before = form->currentsetting();
  const std::u16string file = folder.name("Round.docx");
  host.answerSaveFile(file);
  ASSERT_EQ(form->savesettingfile(), SaveOutcome::Saved);
  // Closed, so that loading has to read the file.
  session.document(file)->close();
  // Reopened from disk so the dialog lists it, and what it reads comes from the saved file, not
  // from the document that wrote it.
  connector.app->documents().open(file);
  host.whenShown(u"UserForm32", [](forms::User& u) { u.click(u"CommandButton1"); });
  // Emptied so that the checks below can pass only if loading filled the tables.
  state.tables.clear();
  form->CommandButton6_Click();
  ASSERT_TRUE(state.settingLoaded);
  EXPECT_EQ(form->TextBox7.text(), u"Saved and loaded");
  EXPECT_EQ(state.tables.app(1).name, before.apps[0].name);
  EXPECT_EQ(state.tables.task(1, 1).keyToPress.keys, before.tasks[0][0].keyToPress.keys);
  EXPECT_EQ(state.tables.task(1, 1).enterControl.keys, before.tasks[0][0].enterControl.keys);
  EXPECT_TRUE(host.verifyDone());
}

// The file as another reader of .docx sees it: the headings, and every table with its two
// columns and rows.
TEST_F(LoadSettingTest, TheSavedFileOpensElsewhereWithItsTables) {
  // The test is skipped when the docx module cannot be imported by the python3 at that fixed path.
  if (std::system("/usr/bin/python3 -c 'import docx' 2>/dev/null") != 0) {
    GTEST_SKIP() << "python3-docx is not installed (scripts/setup.sh installs it)";
  }
  const std::u16string file = folder.name("Elsewhere.docx");
  settingDocument(file)->save();
  const std::string out = base::toUtf8(folder.name("tables.txt"));
  // The script prints every paragraph joined by '|', then for each table its row count, column
  // count and second-column cells joined by '|'. stdout and stderr go to the output file.
  const std::string command =
      "/usr/bin/python3 -c 'import docx, sys\n"
      "d = docx.Document(sys.argv[1])\n"
      "print(\"|\".join(p.text for p in d.paragraphs))\n"
      "for t in d.tables:\n"
      "  print(len(t.rows), len(t.columns), \"|\".join(r.cells[1].text for r in t.rows))' '" +
      base::toUtf8(file) + "' > '" + out + "' 2>&1";
  const int rc = std::system(command.c_str());
  std::ifstream in(out);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Checked after reading the output, so a script failure shows python's own message.
  ASSERT_EQ(rc, 0) << text;
  // The key-code marker in UTF-8, which the expected text shows after each key field.
  const std::string K = base::toUtf8(std::u16string(1, kKeyCodeMarker));
  // Column 2 row by row; python-docx shows hidden text, so the key cells' quotes are there.
  // Between the tables: an empty paragraph and the heading of the next table.
  const std::string expected =
      "|Target Application 1||Target Control 1 Target Application 1||"
      "Target Control 2 Target Application 1|\n"
      "9 2 Other Application|Editor|" +
      std::to_string(editor) +
      "|Editor|5|True|OK Cancel|Go ?|1\n"
      "6 2 Ledger|" +
      std::to_string(ledger) +
      "|Ledger|||2\n"
      "7 2 |False|\"{TAB}" +
      K +
      "|True|Press Key At Target Control|"
      "Task At Target Control 1 Target Application 1|\"y" +
      K +
      "\n"
      "7 2 |False|\"{TAB}" +
      K +
      "|True|Type At Target Control|"
      "Task At Target Control 2 Target Application 1|\"typed\n";
  EXPECT_EQ(text, expected);
}

}  // namespace
}  // namespace keystroke
