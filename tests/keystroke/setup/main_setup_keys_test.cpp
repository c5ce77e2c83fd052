/*
 * Tests the setup dialog's keyboard handling. It covers what a plain letter does at key-down and
 * at key-up, depending on the page, the frame and the focused control, and which of two buttons
 * sharing a letter wins. It also covers Alt+E in a key list, the drop-down keys on an empty name
 * list, double-clicking the dialog and the menu key for help. Each test loads a fresh UserForm30
 * through the fixture. It then drives the form either directly through its methods or through a
 * forms::User that presses keys and clicks inside the scripted host.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/text.h"
#include "common/units.h"
#include "keystroke/engine/target_windows.h"
#include "keystroke/engine/word_fixture.h"
#include "keystroke/engine/word_session.h"
#include "keystroke/setup/main_setup_dialog.h"
#include "platform/desktop/simulated_desktop.h"
#include "platform/forms/constants.h"
#include "platform/forms/scripted_host.h"
#include "platform/forms/user.h"
#include "platform/system/clock.h"
#include "platform/system/keyboard_layout.h"
#include "platform/system/memory_registry.h"
#include "platform/system/platform_info.h"
#include "setup_world.h"

namespace keystroke {
namespace {

class SetupKeysTest : public ::testing::Test, public testing::SetupWorld {
 protected:
  // Host failures become non-fatal gtest failures, so one test reports every scripted mismatch
  // instead of stopping at the first. The two desktop windows exist before any form is loaded.
  SetupKeysTest() : SetupWorld(true) {
    host.setFailureHandler([](const std::string& m) { ADD_FAILURE() << m; });
    connector.app->setVisible(true);
    desk.addWindow({.text = u"Ledger"});
    desk.addWindow({.text = u"Editor"});
  }

  // Showing the form modeless returns control to the test at once, so the test can press keys and
  // read the form's state while the form stays up.
  std::shared_ptr<UserForm30> start() {
    auto form = forms::load<UserForm30>(host, services);
    form->show(forms::ShowMode::modeless);
    return form;
  }
};

// What a key without modifiers does at key-down, by the shown page and task frame and the
// control the key goes down in: whether the control still gets it, and the letter kept for
// the key-up.
TEST_F(SetupKeysTest, KeyDownLettersAndNumberFields) {
  // page is the MultiPage1 value set before the key goes down. topic names the control the key
  // goes down in. keyAfter is what checkshortcutletter leaves in the key it was given, where 0
  // means the control does not get the key. pending is the letter held for the key-up, with 0 for
  // none.
  struct Case {
    const char* name;
    std::int32_t page;
    std::int32_t kind;  // task kind entry shown on the task page, -1 for none
    std::u16string topic;
    std::int16_t key;
    std::int16_t keyAfter;
    std::int16_t pending;
  };
  // For example, 'N' in check1 on page 3 is zeroed and held for the key-up, but the same 'N' in
  // combo15 stays with the box and nothing is held.
  const Case cases[] = {
      {"TargetOnThePage", 3, -1, u"check1", 'N', 0, 'N'},
      {"TypedIntoTheNameBox", 3, -1, u"combo15", 'N', 'N', 0},
      {"AnotherPagesLetter", 2, -1, u"check1", 'C', 0, 'C'},
      {"TheShownPagesLetterIsItsOwnTarget", 3, -1, u"check1", 'C', 0, 'C'},
      {"NotALetterOfTheDialog", 3, -1, u"check1", 'I', 'I', 0},
      {"ADisabledTargetLeavesTheLetter", 3, -1, u"check1", 'P', 'P', 0},
      {"DigitInTheCycles", 1, -1, u"text4", '5', '5', 0},
      {"BackspaceInTheCycles", 1, -1, u"text4", forms::vkBack, forms::vkBack, 0},
      {"OtherLetterInTheCyclesIsSwallowed", 1, -1, u"text4", 'X', 0, 0},
      {"ShortcutFromTheCycles", 1, -1, u"text4", 'W', 0, 'W'},
      {"BackspaceInFromColumn", 4, 2, u"combo11", forms::vkBack, 0, 0},
      {"FromColumnKeepsItsC", 4, 2, u"combo11", 'C', 'C', 0},
      {"ToColumnKeepsItsM", 4, 2, u"combo12", 'M', 'M', 0},
      {"TaskKindKeepsItsT", 4, 0, u"combo5", 'T', 'T', 0},
      {"TaskKindGivesOtherLetters", 4, 0, u"combo5", 'K', 0, 'K'},
      {"AHiddenFramesLetterIsFree", 4, 0, u"option4", 'Y', 'Y', 0},
      {"AFramesLetter", 4, 2, u"option4", 'Y', 0, 'Y'},
      {"AnEmptyKeyListGivesLetters", 4, 0, u"list5", 'K', 0, 'K'},
  };
  auto form = start();
  // One form serves every case, so a case with kind -1 keeps whatever ComboBox5 index an earlier
  // case set.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.kind >= 0) form->ComboBox5.setListIndex(c.kind);
    form->MultiPage1.setValue(c.page);
    std::int16_t key = c.key;
    form->checkshortcutletter(key, c.topic);
    EXPECT_EQ(key, c.keyAfter);
    EXPECT_EQ(form->pendingShortcut(), c.pending);
  }
  // A key list with lines takes its letters.
  form->MultiPage1.setValue(4);
  form->ComboBox5.setListIndex(0);
  form->ListBox5.addItem(u"Ctrl+K");
  std::int16_t key = 'K';
  form->checkshortcutletter(key, u"list5");
  EXPECT_EQ(key, 'K');
  EXPECT_EQ(form->pendingShortcut(), 0);
}

TEST_F(SetupKeysTest, LettersActAtKeyUp) {
  auto form = start();
  forms::User user(host, *form);
  user.choosePage(u"MultiPage1", 3);
  user.focus(u"CheckBox1");
  // The held N acts at the key-up: focus moves to ComboBox6 on Page4, that box shows "1", and
  // nothing is left pending.
  user.press('N');
  EXPECT_EQ(form->Page4.activeControl(), &form->ComboBox6);
  EXPECT_EQ(form->ComboBox6.text(), u"1");
  EXPECT_EQ(form->pendingShortcut(), 0);

  user.focus(u"ComboBox15");
  // A letter typed into the name box is not a shortcut. It lands lowercase, and the task table's
  // control name for application 1, control 1 follows the box.
  user.press('N');
  EXPECT_EQ(form->ComboBox15.text(), u"n");
  EXPECT_EQ(form->state().tables.task(1, 1).controlName, u"n");

  user.press('C', forms::kShiftMask);  // not a shortcut with Shift
  EXPECT_EQ(form->ComboBox15.text(), u"nC");

  user.focus(u"CheckBox1");
  // From CheckBox1, S switches MultiPage1 to page 1.
  user.press('S');
  EXPECT_EQ(form->MultiPage1.value(), 1);
  user.focus(u"OptionButton6");
  user.press('N');  // "Number Of Cycle :" in the frame "Other Application"
  EXPECT_EQ(form->Frame4.activeControl(), &form->TextBox4);
  // Inside the cycles box D is a shortcut rather than input: it switches to page 4 and leaves the
  // box's text as it was.
  user.press('D');
  EXPECT_EQ(form->TextBox4.text(), u"1");  // the letter never reached the box
  EXPECT_EQ(form->MultiPage1.value(), 4);

  // The task kind takes its own letters.
  user.focus(u"ComboBox5");
  user.press('T');
  EXPECT_EQ(form->ComboBox5.text(), u"Type At Target Control");
  EXPECT_EQ(form->MultiPage1.value(), 4);
}

// Both buttons answer V. While CommandButton8 is enabled it alone is clicked, and only once it is
// disabled does V reach CommandButton7.
TEST_F(SetupKeysTest, ActivateComesBeforeSaveSetting) {
  auto form = start();
  forms::User user(host, *form);
  int activated = 0;
  int saved = 0;
  form->CommandButton8.onClick = [&activated] { ++activated; };
  form->CommandButton7.onClick = [&saved] { ++saved; };
  form->CommandButton7.setEnabled(true);
  form->CommandButton8.setEnabled(true);
  user.focus(u"CheckBox3");
  user.press('V');
  EXPECT_EQ(activated, 1);
  EXPECT_EQ(saved, 0);
  form->CommandButton8.setEnabled(false);
  user.focus(u"CheckBox3");
  user.press('V');
  EXPECT_EQ(activated, 1);
  EXPECT_EQ(saved, 1);
}

TEST_F(SetupKeysTest, AltEInAKeyListOpensTheEditorOnce) {
  auto form = start();
  forms::User user(host, *form);
  user.choosePage(u"MultiPage1", 4);
  user.focus(u"ListBox5");
  // vkHome is used only for its key-up, which makes list5 the current key list.
  user.press(forms::vkHome);  // its key-up makes it the list Edit Key works on
  EXPECT_EQ(form->currentKeyList(), u"list5");
  int opened = 0;
  // The scripted handler counts each showing of UserForm31 and closes it with CommandButton2, so a
  // second opening would show up as a count of 2.
  host.whenShown(u"UserForm31", [&opened](forms::User& u) {
    ++opened;
    u.click(u"CommandButton2");
  });
  user.press('E', forms::kAltMask);
  EXPECT_EQ(opened, 1);
  // Shift+E and Ctrl+E must neither open the editor again nor leave E pending.
  for (std::int16_t shift : {forms::kShiftMask, forms::kCtrlMask}) {
    user.press('E', shift);
    EXPECT_EQ(form->pendingShortcut(), 0);
  }
  EXPECT_EQ(opened, 1);
  EXPECT_TRUE(host.verifyDone());
}

TEST_F(SetupKeysTest, ANameListWithoutNamesDoesNotDropDown) {
  auto form = start();
  forms::User user(host, *form);
  user.choosePage(u"MultiPage1", 3);
  user.focus(u"ComboBox15");
  ASSERT_EQ(form->ComboBox15.listCount(), 0);
  // F4 and Alt+Down are both tried. Neither drops down the empty list, and the form's own record
  // of a shown drop-down stays false.
  user.press(forms::vkF4);
  user.press(forms::vkDown, forms::kAltMask);
  EXPECT_FALSE(form->ComboBox15.droppedDown());
  EXPECT_FALSE(form->keys().dropDownShown);
}

TEST_F(SetupKeysTest, DoubleClickingTheDialogIsOkOnlyWhileOkIsEnabled) {
  auto form = start();
  forms::User user(host, *form);
  int ok = 0;
  form->CommandButton1.onClick = [&ok] { ++ok; };
  // OK starts disabled here, so the first double-click does nothing.
  user.doubleClickForm();
  EXPECT_EQ(ok, 0);
  form->CommandButton1.setEnabled(true);
  user.doubleClickForm();
  EXPECT_EQ(ok, 1);
}

TEST_F(SetupKeysTest, TheMenuKeyShowsTheFocusedControlsHelpAndARightClickOnItClosesIt) {
  auto form = start();
  forms::User user(host, *form);
  user.choosePage(u"MultiPage1", 3);
  user.focus(u"ComboBox6");
  // The menu key shows HelpTeks for the focused control's topic.
  user.press(forms::vkApps);
  EXPECT_TRUE(form->HelpTeks.visible());
  EXPECT_EQ(form->help().topic, u"combo6");
  user.rightClick(u"Label9");  // a label asks for its list's help
  EXPECT_EQ(form->help().topic, u"list4");
  // A right-click on the help itself hides it.
  user.rightClick(u"HelpTeks");
  EXPECT_FALSE(form->help().shown);
}

}  // namespace
}  // namespace keystroke
