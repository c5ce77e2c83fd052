/*
 * Tests the dialog that copies AutoText entries from the current template into another open
 * template, using the AutoTextTest fixture's host, context and template helpers. Each test makes
 * its templates and sets at.currenttemplate before forms::load creates the dialog, then either
 * works the controls directly or queues scripts with host.whenShown that act on UserForm14 while
 * show() runs. Tests that script the form end by checking host.verifyDone(). TemplateFilesTest
 * points the user-templates folder at a folder of its own on disk, so the Other Template and New
 * Template buttons open and save real files through DocxFiles.
 */
#include "wordtools/autotext/copy_dialog.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "common/help_panel.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/constants.h"
#include "platform/forms/list_box.h"
#include "platform/forms/user.h"
#include "platform/word/application/application.h"
#include "platform/word/application/options.h"
#include "platform/word/docx/docx_file.h"
#include "wordtools/autotext/autotext_fixture.h"
#include "wordtools/autotext/tool_dialogs.h"
#include "wordtools/framework/tool_state.h"

namespace wordtools::autotext::testing {
namespace {

class CopyDialogTest : public AutoTextTest {
 protected:
  // Copies the rows in display order, so tests can compare whole lists; a list with no rows gives
  // an empty vector.
  std::vector<std::u16string> rows(const forms::ListControl& list) {
    std::vector<std::u16string> out;
    for (std::int32_t i = 0; i < list.listCount(); ++i) out.push_back(list.list(i));
    return out;
  }
  // The dialog copying from an empty Src, with an empty Dst beside it.
  std::shared_ptr<CopyDialog> withtwotemplates() {
    // The source index is set before the load, so the loaded dialog copies from Src.
    at.currenttemplate = indexOf(makeTemplate(u"/home/user/Templates/Src.dotx"));
    // The handle is dropped: Dst only has to be open to be offered as a target.
    makeTemplate(u"/home/user/Templates/Dst.dotx");
    return forms::load<CopyDialog>(host, ctx);
  }
};

TEST_F(CopyDialogTest, ListsTheTargetsWithoutTheSourceAndShowsTheChosenOnesEntries) {
  auto source = makeTemplate(u"/home/user/Templates/Src.dotx", {{u"abcd", u"one"}});
  makeTemplate(u"/home/user/Templates/Dst.dotx", {{u"wxyz", u"two"}, {u"klmn", u"three"}});
  at.currenttemplate = indexOf(source);
  auto dialog = forms::load<CopyDialog>(host, ctx);
  const auto targets = rows(dialog->ListBox2);
  // Counting instead of find also catches a source listed more than once.
  EXPECT_EQ(std::count(targets.begin(), targets.end(), u"Src"), 0);
  // ASSERT rather than EXPECT, because the next line selects the row findExact returns for Dst.
  ASSERT_EQ(std::count(targets.begin(), targets.end(), u"Dst"), 1);
  dialog->ListBox2.setListIndex(dialog->ListBox2.findExact(u"Dst"));
  EXPECT_EQ(dialog->CommandButton3.caption(), u"Other Template");
  EXPECT_TRUE(dialog->CommandButton1.enabled());
  // Rows follow the name order, not the creation order: Dst was made with wxyz then klmn, yet klmn
  // comes first, and ListBox3 shows each row's content beside it ("three" for klmn, "two" for
  // wxyz).
  EXPECT_EQ(rows(dialog->ListBox1), (std::vector<std::u16string>{u"klmn", u"wxyz"}));
  EXPECT_EQ(rows(dialog->ListBox3), (std::vector<std::u16string>{u"three", u"two"}));
}

TEST_F(CopyDialogTest, WithNoOtherTemplateOnlyOpeningOneIsOffered) {
  // After this the only template is Normal, which the ASSERT confirms, so index 1 is a source with
  // nothing to copy to.
  word.normalTemplate();
  ASSERT_EQ(word.templates().count(), 1);
  at.currenttemplate = 1;
  auto dialog = forms::load<CopyDialog>(host, ctx);
  EXPECT_EQ(dialog->ListBox2.listCount(), 0);
  EXPECT_FALSE(dialog->CommandButton1.enabled());
  EXPECT_EQ(dialog->CommandButton3.caption(), u"Open Template");
  makeTemplate(u"/home/user/Templates/Dst.dotx");
  // initialise reads the templates again, so the Dst made after loading now fills the list and
  // flips the button back to Other Template.
  dialog->initialise();
  EXPECT_EQ(rows(dialog->ListBox2), (std::vector<std::u16string>{u"Dst"}));
  EXPECT_TRUE(dialog->CommandButton1.enabled());
  EXPECT_EQ(dialog->CommandButton3.caption(), u"Other Template");
}

TEST_F(CopyDialogTest, CopyAsTextGovernsTheCaseListAndOkCopiesInTheChosenCase) {
  auto source = makeTemplate(u"/home/user/Templates/Src.dotx", {{u"abcd", u"hello"}});
  auto target = makeTemplate(u"/home/user/Templates/Dst.dotx");
  at.currenttemplate = indexOf(source);
  // Selects the source's single entry, the one OK copies.
  at.selectedentries = {EntryKey{1}};
  auto dialog = forms::load<CopyDialog>(host, ctx);
  dialog->ListBox2.setListIndex(dialog->ListBox2.findExact(u"Dst"));
  EXPECT_FALSE(dialog->ComboBox3.enabled());
  dialog->CheckBox1.setValue(true);
  EXPECT_TRUE(dialog->ComboBox3.enabled());
  // Checking the box fills the case list and picks Original Case; unchecking empties it again, as
  // listCount 0 below shows.
  EXPECT_EQ(dialog->ComboBox3.text(), u"Original Case");
  dialog->CheckBox1.setValue(false);
  EXPECT_FALSE(dialog->ComboBox3.enabled());
  EXPECT_EQ(dialog->ComboBox3.listCount(), 0);
  dialog->CheckBox1.setValue(true);
  // Row 2 copies in upper case: "hello" arrives in Dst as "HELLO".
  dialog->ComboBox3.setListIndex(2);
  // Set beforehand, so finding it false proves that OK ended the dialog.
  state.showagain = true;
  dialog->CommandButton1.press();
  EXPECT_FALSE(state.showagain);
  EXPECT_EQ(entriesOf(*target), (std::vector<Entry>{{u"abcd", u"HELLO"}}));
}

TEST_F(CopyDialogTest, DownInAnEmptyNameBoxGoesToTheTargetList) {
  auto dialog = withtwotemplates();
  dialog->ListBox2.setListIndex(dialog->ListBox2.findExact(u"Dst"));
  host.whenShown(u"UserForm14", [](forms::User& u) {
    // ComboBox1 is the name box, empty in this dialog, and Down in it moves the focus to the
    // target list.
    u.pressIn(u"ComboBox1", forms::vkDown);
    EXPECT_EQ(u.form().activeControl(), u.form().control(u"ListBox2"));
    // Closes the form so show() returns and the test can check verifyDone.
    u.click(u"CommandButton2");
  });
  dialog->show();
  EXPECT_TRUE(host.verifyDone());
}

TEST_F(CopyDialogTest, RightClicksShowTheControlsHelpButNotTheBackgrounds) {
  auto dialog = withtwotemplates();
  host.whenShown(u"UserForm14", [&dialog](forms::User& u) {
    // A right click on the form's background leaves the help panel hidden.
    u.clickForm(forms::kRightButton);
    EXPECT_FALSE(dialog->HelpTeks.visible());
    u.rightClick(u"CheckBox1");
    EXPECT_TRUE(dialog->HelpTeks.visible());
    // A right click on the help panel itself hides it again.
    u.rightClick(std::u16string(common::kHelpPanelName));
    EXPECT_FALSE(dialog->HelpTeks.visible());
    u.click(u"CommandButton2");
  });
  dialog->show();
  EXPECT_TRUE(host.verifyDone());
}

TEST_F(CopyDialogTest, XTogglesCopyAsTextAndCReachesTheCaseListOnlyWhileEnabled) {
  auto dialog = withtwotemplates();
  host.whenShown(u"UserForm14", [&dialog](forms::User& u) {
    // 'C' leaves the focus on CommandButton1 while the case list is still disabled.
    u.pressIn(u"CommandButton1", 'C');
    EXPECT_EQ(u.form().activeControl(), &dialog->CommandButton1);
    // 'X' toggles Copy as Text from whichever control has the focus.
    u.pressIn(u"CommandButton1", 'X');
    EXPECT_TRUE(dialog->CheckBox1.value());
    u.pressIn(u"CheckBox1", 'C');
    EXPECT_EQ(u.form().activeControl(), &dialog->ComboBox3);
    u.pressIn(u"CommandButton1", 'X');
    EXPECT_FALSE(dialog->CheckBox1.value());
    u.click(u"CommandButton2");
  });
  dialog->show();
  EXPECT_TRUE(host.verifyDone());
}

TEST_F(CopyDialogTest, CancelAndEscEndTheDialog) {
  auto source = makeTemplate(u"/home/user/Templates/Src.dotx");
  makeTemplate(u"/home/user/Templates/Dst.dotx");
  at.currenttemplate = indexOf(source);
  // One pass clicks Cancel and one presses Esc; each loads its own dialog and unloads it
  // afterwards, so the second pass starts fresh.
  for (bool esc : {false, true}) {
    auto dialog = forms::load<CopyDialog>(host, ctx);
    // Reset on each pass, so each way of closing must clear it by itself.
    state.showagain = true;
    host.whenShown(u"UserForm14", [esc](forms::User& u) {
      if (esc) {
        u.pressIn(u"CommandButton2", forms::vkEscape);
      } else {
        u.click(u"CommandButton2");
      }
    });
    dialog->show();
    EXPECT_FALSE(state.showagain);
    dialog->unload();
  }
  EXPECT_TRUE(host.verifyDone());
}

// The template buttons on real files: a folder of the test's own as the user-templates folder,
// removed afterwards.
class TemplateFilesTest : public CopyDialogTest {
 protected:
  // The process id and test name keep the folders of parallel runs and of separate tests apart;
  // the member is initialised before the constructor body creates it.
  std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                 ("copy-dialog-" + std::to_string(::getpid()) + "-" +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
  // Given to word in the constructor, so templates are saved to and opened from real files.
  word::docx::DocxFiles docx;

  TemplateFilesTest() {
    std::filesystem::create_directories(folder);
    word.setDocumentFiles(&docx);
    // The Open File dialog is expected to start in this folder, as the last check of the first
    // test shows.
    word.options().setDefaultFilePath(word::FilePathKind::userTemplates,
                                      base::fromUtf8(folder.string()));
  }
  ~TemplateFilesTest() override {
    // The error_code overload does not throw, so a failed removal cannot escape the destructor.
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  static constexpr std::size_t npos = std::u16string::npos;
  std::u16string file(std::string_view name) {
    return base::fromUtf8((folder / std::string(name)).string());
  }
  // The dialog copying from Src, with nothing else loaded; each show runs one script.
  std::shared_ptr<CopyDialog> alone() {
    // Only Src lives in the test folder, with one entry for New Template to copy.
    at.currenttemplate = indexOf(makeTemplate(file("Src.dotx"), {{u"abcd", u"one"}}));
    return forms::load<CopyDialog>(host, ctx);
  }
};

TEST_F(TemplateFilesTest, OtherTemplateListsTheOpenedTemplateAndACancelChangesNothing) {
  auto closed = makeTemplate(file("Disk.dotx"), {{u"wxyz", u"two"}});
  // Saved and then closed, Disk exists on disk but is not among the listed targets until it is
  // opened.
  closed->document()->save();
  closed->document()->close(word::SaveOptions::doNotSave);
  auto dialog = alone();
  const auto before = rows(dialog->ListBox2);
  ASSERT_EQ(std::count(before.begin(), before.end(), u"Disk"), 0);
  // Answers are used in order: the first Open File is cancelled, the second picks Disk.sotx's
  // file.
  host.answerOpenFile(std::nullopt);
  host.answerOpenFile(file("Disk.dotx"));
  // Each showing runs the next script: click Other Template (cancelled), check nothing changed and
  // click again (Disk opened), then check Disk is listed.
  host.whenShown(u"UserForm14", [](forms::User& u) { u.click(u"CommandButton3"); });
  host.whenShown(u"UserForm14", [this, &dialog, before](forms::User& u) {
    EXPECT_EQ(rows(dialog->ListBox2), before);
    u.click(u"CommandButton3");
  });
  host.whenShown(u"UserForm14", [this, &dialog](forms::User& u) {
    const auto after = rows(dialog->ListBox2);
    EXPECT_EQ(std::count(after.begin(), after.end(), u"Disk"), 1);
    u.clickRow(u"ListBox2", dialog->ListBox2.findExact(u"Disk"));
    EXPECT_EQ(rows(dialog->ListBox1), (std::vector<std::u16string>{u"wxyz"}));
    EXPECT_TRUE(dialog->CommandButton1.enabled());
    EXPECT_EQ(dialog->CommandButton3.caption(), u"Other Template");
    u.click(u"CommandButton2");
  });
  showwhileasked(ctx, *dialog);
  EXPECT_TRUE(host.verifyDone());
  // The first recorded file dialog began in the user-templates folder set in the constructor.
  EXPECT_EQ(utf8(host.dialogs().front().file.initialDir), folder.string());
}

TEST_F(TemplateFilesTest, NewTemplateIsListedOnceSavedAndCopiedIntoOnDisk) {
  auto dialog = alone();
  at.selectedentries = {EntryKey{1}};
  // The first Save As is cancelled and the second saves Fresh.dotx in the test folder.
  host.answerSaveFile(std::nullopt);
  host.answerSaveFile(file("Fresh.dotx"));
  host.whenShown(u"UserForm14", [](forms::User& u) { u.click(u"CommandButton4"); });
  host.whenShown(u"UserForm14", [this, &dialog](forms::User& u) {
    // The unsaved template of a cancelled Save As is no file to copy into.
    for (const auto& row : rows(dialog->ListBox2)) EXPECT_EQ(row.rfind(u"Template", 0), npos);
    EXPECT_EQ(dialog->ListBox2.findExact(u"Fresh"), -1);
    u.click(u"CommandButton4");
  });
  host.whenShown(u"UserForm14", [this, &dialog](forms::User& u) {
    u.clickRow(u"ListBox2", dialog->ListBox2.findExact(u"Fresh"));
    // The newly saved template has no entries yet.
    EXPECT_EQ(dialog->ListBox1.listCount(), 0);
    // OK copies the selected abcd entry into Fresh.
    u.click(u"CommandButton1");
  });
  showwhileasked(ctx, *dialog);
  EXPECT_TRUE(host.verifyDone());
  // Reopening from disk shows the copy reached the saved file, not only the open template.
  auto reread = docx.open(file("Fresh.dotx"));
  EXPECT_EQ(word::AutoTextEntries(reread).count(), 1);
}

}  // namespace
}  // namespace wordtools::autotext::testing
