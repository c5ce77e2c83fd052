#include "keystroke/setup/key_editor.h"

#include <gtest/gtest.h>

#include "editor_fixture.h"
#include "keystroke/engine/key_code_line.h"
#include "keystroke/engine/key_names.h"
#include "keystroke/engine/key_text.h"
#include "platform/forms/user.h"

namespace keystroke {
namespace {

using testing::EditorFixture;
using testing::expectAgree;
using testing::joinList;
using testing::shown;
using testing::splitList;

const std::u16string T(1, kTextCodeMarker);

// One edit on a field of lines A, B, C with a row chosen, through the dialog's controls.
struct Operation {
  const char* name;
  std::int32_t select;  // row chosen before the edit (-1: none)
  std::int32_t modifier, key;
  const char16_t* text;
  const char16_t* count;
  const char16_t* button;  // "" : none pressed
  const char* display;     // the lines afterwards, "|"-separated
  std::int32_t selected;   // the row chosen afterwards
  bool insertEnabled, deleteEnabled, addEnabled;
};

class EditorOperations : public EditorFixture, public ::testing::WithParamInterface<Operation> {};

TEST_P(EditorOperations, KeepListsAndTextsTogether) {
  const Operation& op = GetParam();
  field({u"A" + T, u"B" + T, u"C" + T}, {u"A" + T, u"B" + T, u"C" + T});
  host.whenShown(u"UserForm31", [&](forms::User& u) {
    auto& e = static_cast<UserForm31&>(u.form());
    if (op.select >= 0) u.clickRow(u"ListBox1", op.select);
    if (op.select < 0) e.ListBox1.setListIndex(-1);
    if (op.modifier > 0) u.chooseRow(u"ComboBox1", op.modifier);
    if (op.key > 0) u.chooseRow(u"ComboBox2", op.key);
    if (*op.text) u.type(u"TextBox1", op.text);
    if (std::u16string_view(op.count) != u"1") u.type(u"ComboBox4", op.count);
    if (*op.button) u.click(op.button);
    expectAgree(e);
    EXPECT_EQ(shown(e.ListBox1.items()), op.display);
    EXPECT_EQ(e.ListBox1.listIndex(), op.selected);
    EXPECT_EQ(e.CommandButton4.enabled(), op.insertEnabled);
    EXPECT_EQ(e.CommandButton5.enabled(), op.insertEnabled);
    EXPECT_EQ(e.CommandButton6.enabled(), op.deleteEnabled);
    EXPECT_EQ(e.CommandButton3.enabled(), op.addEnabled);
    u.click(u"CommandButton2");
  });
  EXPECT_EQ(editkeylist(host, services, u"Key To Press :", 1), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Table, EditorOperations,
    ::testing::Values(Operation{"AddThreeCtrlF1", 1, 1, 1, u"", u"3", u"CommandButton3",
                                "A▲|B▲|C▲|Ctrl+F1|Ctrl+F1|Ctrl+F1", 5, false, true, false},
                      Operation{"InsertTwoBeforeB", 1, 0, 0, u"X", u"2", u"CommandButton4",
                                "A▲|X▲|X▲|B▲|C▲", 3, false, true, false},
                      Operation{"ReplaceBByTwo", 1, 0, 0, u"X", u"2", u"CommandButton5",
                                "A▲|X▲|X▲|C▲", 2, false, true, false},
                      Operation{"DeleteSelectsTheNextLine", 1, 0, 0, u"", u"1", u"CommandButton6",
                                "A▲|C▲", 1, false, true, false},
                      Operation{"DeleteTheLastLineSelectsTheNewLast", 2, 0, 0, u"", u"1",
                                u"CommandButton6", "A▲|B▲", 1, false, true, false},
                      Operation{"NothingChosenDisablesLineButtons", -1, 0, 0, u"X", u"1", u"",
                                "A▲|B▲|C▲", -1, false, false, true},
                      Operation{"ACountOfZeroAddsNothing", 1, 0, 0, u"X", u"0", u"", "A▲|B▲|C▲", 1,
                                false, true, false},
                      Operation{"AltShiftPageDown", 0, 6, 26, u"", u"1", u"CommandButton5",
                                "Alt+Shift+Page Down|B▲|C▲", 0, false, true, false},
                      Operation{"ModifierAndCharacter", 2, 1, 0, u"a", u"1", u"CommandButton3",
                                "A▲|B▲|C▲|Ctrl+a", 3, false, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditorFixture, KeyCodeLinesOfComposedLines) {
  field({}, {});
  host.whenShown(u"UserForm31", [&](forms::User& u) {
    auto& e = static_cast<UserForm31&>(u.form());
    u.chooseRow(u"ComboBox1", 6);
    u.chooseRow(u"ComboBox2", 26);
    u.click(u"CommandButton3");
    u.chooseRow(u"ComboBox2", 34);
    u.click(u"CommandButton3");
    EXPECT_EQ(shown(splitList(e.editedLists()[2])), "%+{PGDN}|{BREAK}");
    EXPECT_EQ(shown(splitList(e.editedLists()[1])), "Alt+Shift+Page Down|Pause Break");
    EXPECT_TRUE(e.CommandButton1.enabled());
    u.click(u"CommandButton1");
  });
  auto lines = editkeylist(host, services, u"Key To Press :", 1);
  ASSERT_TRUE(lines);
  EXPECT_EQ(shown(*lines), "Alt+Shift+Page Down|Pause Break");
  EXPECT_EQ(shown(splitList(state.handoverList[2])), "%+{PGDN}|{BREAK}");
}

TEST_F(EditorFixture, OpensEmptyWithEverythingButEntryDisabled) {
  field({}, {});
  host.whenShown(u"UserForm31", [&](forms::User& u) {
    auto& e = static_cast<UserForm31&>(u.form());
    for (auto* b : {&e.CommandButton1, &e.CommandButton3, &e.CommandButton4, &e.CommandButton5,
                    &e.CommandButton6})
      EXPECT_FALSE(b->enabled()) << base::toUtf8(b->name());
    EXPECT_EQ(base::toUtf8(e.Label1.caption()), "Key To Press :");
    EXPECT_EQ(base::toUtf8(e.ComboBox4.text()), "1");
    u.click(u"CommandButton2");
  });
  EXPECT_EQ(editkeylist(host, services, u"Key To Press :", 1), std::nullopt);
}

TEST_F(EditorFixture, DeletingTheOnlyLineEmptiesEverything) {
  field({u"A" + T}, {u"A" + T});
  host.whenShown(u"UserForm31", [&](forms::User& u) {
    auto& e = static_cast<UserForm31&>(u.form());
    u.click(u"CommandButton6");
    expectAgree(e);
    EXPECT_EQ(e.ListBox1.listCount(), 0);
    EXPECT_EQ(base::toUtf8(e.Label3.caption()), "Key List");
    EXPECT_FALSE(e.CommandButton6.enabled());
    EXPECT_TRUE(e.CommandButton1.enabled());
    u.click(u"CommandButton1");
  });
  auto lines = editkeylist(host, services, u"Key To Press :", 1);
  ASSERT_TRUE(lines);
  EXPECT_TRUE(lines->empty());
  EXPECT_EQ(state.handoverList[1], u"");
}

TEST_F(EditorFixture, AKeyNameTypedInFullAfterItsCompletionIsAdded) {
  field({}, {});
  host.whenShown(u"UserForm31", [&](forms::User& u) {
    auto& e = static_cast<UserForm31&>(u.form());
    u.click(u"CheckBox1");
    u.type(u"TextBox1", u"{scrolllock}");
    EXPECT_EQ(e.TextBox1.text(), u"{SCROLLLOCK}");
    u.click(u"CommandButton3");
    EXPECT_EQ(e.ListBox1.listCount(), 1);
    u.click(u"CommandButton2");
  });
  editkeylist(host, services, u"Key :", 1);
}

TEST_F(EditorFixture, CancelAndTheCloseBoxHandNothingBack) {
  field({u"A" + T}, {u"A" + T});
  const auto before = state.handoverList;
  host.whenShown(u"UserForm31", [&](forms::User& u) {
    u.type(u"TextBox1", u"x");
    u.click(u"CommandButton3");
    u.click(u"CommandButton2");
  });
  EXPECT_EQ(editkeylist(host, services, u"Key :", 1), std::nullopt);
  EXPECT_EQ(state.handoverList, before);
  host.whenShown(u"UserForm31", [&](forms::User& u) {
    u.click(u"CommandButton6");
    u.closeBox();
  });
  EXPECT_EQ(editkeylist(host, services, u"Key :", 1), std::nullopt);
  EXPECT_EQ(state.handoverList, before);
  EXPECT_FALSE(state.closedByUser);
}

TEST_F(EditorFixture, LargeCountsRefillAndAreBounded) {
  std::vector<std::u16string> twenty(20, u"A" + T);
  field(twenty, twenty);
  host.whenShown(u"UserForm31", [&](forms::User& u) {
    auto& e = static_cast<UserForm31&>(u.form());
    u.type(u"ComboBox4", u"150000");
    EXPECT_EQ(base::toUtf8(e.ComboBox4.text()), "99980");
    u.type(u"ComboBox4", u"60");
    u.type(u"TextBox1", u"x");
    u.click(u"CommandButton3");
    expectAgree(e);
    EXPECT_EQ(e.ListBox1.listCount(), 80);
    EXPECT_EQ(e.ListBox1.listIndex(), 79);
    u.click(u"CommandButton2");
  });
  editkeylist(host, services, u"Key :", 1);
}

TEST_F(EditorFixture, TheLineLimitIsABound) {
  std::vector<std::u16string> lines(9990, u"A" + T);
  field(lines, lines);
  host.answerMsgBox(forms::vbOK, u"Number Of Line Can Not Exceed 10,000 Line");
  host.whenShown(u"UserForm31", [&](forms::User& u) {
    auto& e = static_cast<UserForm31&>(u.form());
    u.type(u"ComboBox4", u"20");
    u.type(u"TextBox1", u"x");
    u.click(u"CommandButton3");
    EXPECT_EQ(e.ListBox1.listCount(), 10010);
    EXPECT_FALSE(e.TextBox1.enabled());
    EXPECT_FALSE(e.ComboBox1.enabled());
    EXPECT_FALSE(e.CommandButton3.enabled());
    u.click(u"CommandButton6");
    EXPECT_TRUE(e.TextBox1.enabled());
    u.click(u"CommandButton2");
  });
  editkeylist(host, services, u"Key :", 1);
}

// An editor whose lists take no more than a few items, as a list control that runs out would.
class CrampedEditor : public UserForm31 {
 public:
  using UserForm31::UserForm31;

 protected:
  bool putitem(forms::ListControl& list, std::u16string text, std::int32_t index) override {
    if (&list == &ComboBox3 && list.listCount() >= 4) return false;
    return UserForm31::putitem(list, std::move(text), index);
  }
};

TEST_F(EditorFixture, AFailedEditIsRolledBack) {
  field({u"A" + T, u"B" + T, u"C" + T}, {u"A" + T, u"B" + T, u"C" + T});
  host.answerMsgBox(forms::vbOK, u"Number Of Lines Can Not Exceed 5 Lines");
  host.answerMsgBox(forms::vbOK, u"Number Of Lines Can Not Exceed 5 Lines");
  host.whenShown(u"UserForm31", [&](forms::User& u) {
    auto& e = static_cast<UserForm31&>(u.form());
    u.clickRow(u"ListBox1", 1);
    u.type(u"ComboBox4", u"3");
    u.type(u"TextBox1", u"x");
    u.click(u"CommandButton4");  // insert three: the key-code list takes one
    expectAgree(e);
    EXPECT_EQ(shown(e.ListBox1.items()), "A▲|B▲|C▲");
    EXPECT_EQ(e.ListBox1.listIndex(), 1);
    EXPECT_EQ(base::toUtf8(e.TextBox1.text()), "x");  // the entry is kept for another try
    u.click(u"CommandButton5");  // replace: fails once the key-code list is full
    expectAgree(e);
    EXPECT_EQ(shown(e.ListBox1.items()), "A▲|B▲|C▲");
    EXPECT_FALSE(e.CommandButton1.enabled());
    u.click(u"CommandButton2");
  });
  auto editor = forms::load<CrampedEditor>(host, services);
  EXPECT_EQ(showkeyeditor(editor, services, u"Key :", 1), std::nullopt);
}

// Lines the editor composes of modifiers and one character load back as they were saved.
TEST_F(EditorFixture, ComposedLinesSurviveSavingAndLoading) {
  field({}, {});
  auto e = forms::load<UserForm31>(host, services);
  for (std::int32_t modifier = 1; modifier <= 7; ++modifier) {
    for (char16_t c : std::u16string_view(u"a+^%(){}~[] A\u00e9")) {
      e->TextBox1.setText(u"");
      e->ComboBox2.setListIndex(0);
      e->ComboBox1.setListIndex(modifier);
      e->TextBox1.setText(std::u16string(1, c));
      std::u16string display, key;
      e->buildkeyline(display, key);
      std::u16string saved = key + u"\r";
      std::u16string loadedDisplay;
      std::int16_t code = 0;
      std::int32_t line = 0;
      convertkeytext(saved, loadedDisplay, 1, code, line);
      EXPECT_EQ(code, 0) << base::toUtf8(key);
      EXPECT_EQ(base::toUtf8(saved), base::toUtf8(key + u'\0'));
      EXPECT_EQ(base::toUtf8(loadedDisplay), base::toUtf8(display + u'\0'));
      // What is sent braces the characters the notation reserves.
      std::u16string sent = key + u'\0';
      compilekeylist(sent);
      sent.pop_back();
      EXPECT_FALSE(checkkeycodeline(sent, code).empty()) << base::toUtf8(sent);
    }
  }
  e->unload();
}

TEST(RecordedKeyCode, KeyShiftAndCapsLock) {
  sys::FakeKeyboardLayout keyboard;
  struct Case {
    std::int16_t key, shift;
    bool caps;
    const char* code;
  };
  for (const Case& c :
       {Case{'B', 2, false, "^b"}, Case{'B', 2, true, "^B"}, Case{'V', 3, false, "^+v"},
        Case{116, 1, false, "+{F5}"}, Case{112, 0, false, "{F1}"}, Case{37, 4, false, "%{LEFT}"},
        Case{13, 2, false, "^{ENTER}"}, Case{'K', 4, false, "%k"}, Case{'1', 7, true, "^%+1"},
        Case{186, 2, false, "^;"}, Case{34, 0, false, "{PGDN}"}}) {
    auto code = recordedkeycode(keyboard, c.key, c.shift, c.caps);
    ASSERT_TRUE(code) << c.code;
    EXPECT_EQ(base::toUtf8(*code), c.code);
  }
  EXPECT_EQ(recordedkeycode(keyboard, 0xE7, 2, false), std::nullopt);  // a key with no character
}

TEST_F(EditorFixture, KeysPressedInTheEntryControls) {
  field({}, {});
  host.whenShown(u"UserForm31", [&](forms::User& u) {
    auto& e = static_cast<UserForm31&>(u.form());
    u.focus(u"TextBox1");
    u.press('B', 2);
    EXPECT_EQ(base::toUtf8(e.TextBox1.text()), "^b");
    EXPECT_TRUE(e.CheckBox1.value());
    keyboard.toggledKeys.insert(0x14);
    u.press('B', 2);
    EXPECT_EQ(base::toUtf8(e.TextBox1.text()), "^b^B");
    keyboard.toggledKeys.clear();
    u.press(112, 0);
    EXPECT_EQ(base::toUtf8(e.TextBox1.text()), "^b^B{F1}");
    e.TextBox1.setText(u"");
    u.paste(u"{rigth}");
    EXPECT_EQ(base::toUtf8(e.TextBox1.text()), "{RIGHT}");
    // Alt+A presses Add while Add is enabled.
    u.press('A', 4);
    EXPECT_EQ(shown(e.ListBox1.items()), "{RIGHT}●");

    // In the modifier list, a combination selects modifier and key.
    u.focus(u"ComboBox1");
    u.press(116, 3);
    EXPECT_EQ(base::toUtf8(e.ComboBox1.text()), "Ctrl+Shift");
    EXPECT_EQ(base::toUtf8(e.ComboBox2.text()), "F5");
    u.press(forms::vkUp, 0);
    EXPECT_EQ(base::toUtf8(e.ComboBox1.text()), "No Key");
    EXPECT_EQ(base::toUtf8(e.ComboBox2.text()), "Up Arrow");
    u.press('B', 2);
    EXPECT_EQ(base::toUtf8(e.ComboBox1.text()), "Ctrl");
    EXPECT_EQ(base::toUtf8(e.TextBox1.text()), "b");
    e.ComboBox1.setListIndex(0);
    e.TextBox1.setText(u"");
    u.focus(u"ComboBox1");
    u.press('B', 0);
    u.press('C', 0);
    EXPECT_EQ(base::toUtf8(e.TextBox1.text()), "bc");
    EXPECT_TRUE(e.TextBox1.hasFocus());

    // A shortcut letter on a button presses Add at key-up; in the count box x does nothing.
    u.focus(u"CommandButton7");
    u.press('A', 0);
    EXPECT_EQ(e.ListBox1.listCount(), 2);
    u.focus(u"ComboBox4");
    u.press('X', 0);
    EXPECT_EQ(base::toUtf8(e.ComboBox4.text()), "1");
    u.click(u"CommandButton2");
  });
  editkeylist(host, services, u"Key :", 1);
}

TEST_F(EditorFixture, DeleteAndEnterInTheList) {
  field({u"A" + T, u"B" + T}, {u"A" + T, u"B" + T});
  host.whenShown(u"UserForm31", [&](forms::User& u) {
    auto& e = static_cast<UserForm31&>(u.form());
    u.clickRow(u"ListBox1", 0);
    u.press(forms::vkDelete);
    EXPECT_EQ(shown(e.ListBox1.items()), "B▲");
    EXPECT_TRUE(e.ListBox1.hasFocus());
    u.press(forms::vkReturn);  // nothing entered: OK
  });
  auto lines = editkeylist(host, services, u"Key :", 1);
  ASSERT_TRUE(lines);
  EXPECT_EQ(shown(*lines), "B▲");
  EXPECT_EQ(shown(splitList(state.handoverList[2])), "B▲");
}

TEST_F(EditorFixture, ContextHelpAndEsc) {
  field({}, {});
  host.whenShown(u"UserForm31", [&](forms::User& u) {
    auto& e = static_cast<UserForm31&>(u.form());
    u.rightClick(u"CommandButton2");  // Cancel has no help
    EXPECT_FALSE(e.HelpTeks.visible());
    u.rightClick(u"TextBox1");
    EXPECT_TRUE(e.HelpTeks.visible());
    const std::string text = base::toUtf8(e.HelpTeks.text());
    EXPECT_EQ(text.rfind("Key To Press", 0), 0u) << text;  // titled with the label's name
    EXPECT_NE(text.find("compound keys. All Keys is case sensitive."), std::string::npos);
    u.rightClick(u"ListBox1");
    EXPECT_NE(base::toUtf8(e.HelpTeks.text()).find("Line with character \u25CF"),
              std::string::npos);
    u.press(forms::vkEscape);  // closes the help
    EXPECT_FALSE(e.HelpTeks.visible());
    u.focus(u"CommandButton7");
    u.press(forms::vkEscape);  // then hides the editor like Cancel
  });
  EXPECT_EQ(editkeylist(host, services, u"Key To Press :", 1), std::nullopt);
}

}  // namespace
}  // namespace keystroke
