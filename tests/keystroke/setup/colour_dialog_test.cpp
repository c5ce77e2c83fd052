#include "keystroke/setup/colour_dialog.h"

#include <gtest/gtest.h>

#include "editor_fixture.h"
#include "platform/forms/user.h"
#include "platform/system/settings.h"

namespace keystroke {
namespace {

using testing::EditorFixture;

class ColourDialog : public EditorFixture {
 protected:
  std::optional<std::u16string> stored(std::u16string_view key) {
    return sys::Settings(registry).find(u"Quillmate", u"Tapster", key);
  }
  // Opens the colour dialog from the editor, runs the script in it, closes both.
  void fromEditor(std::function<void(forms::User&)> script) {
    field({}, {});
    host.whenShown(u"UserForm31", [](forms::User& u) {
      u.click(u"CommandButton7");
      u.click(u"CommandButton2");
    });
    host.whenShown(u"UserForm34", [script](forms::User& u) {
      script(u);
      u.click(u"CommandButton2");
    });
    editkeylist(host, services, u"Key :", 1);
  }
};

TEST_F(ColourDialog, DefaultsAreTheSystemColours) {
  setupList.setBackColor(forms::rgb(0, 0, 0));
  setupList.setForeColor(forms::rgb(255, 255, 255));
  fromEditor([&](forms::User& u) {
    auto& d = static_cast<UserForm34&>(u.form());
    EXPECT_EQ(d.Label2.backColor(), forms::rgb(0, 0, 0));  // the editor's colours
    u.click(u"CommandButton3");
    u.click(u"OptionButton2");
    u.click(u"CommandButton3");
  });
  EXPECT_EQ(stored(u"BackColor"), u"-2147483643");
  EXPECT_EQ(stored(u"TextColor"), u"-2147483640");
  EXPECT_EQ(setupList.backColor(), forms::kWindowColor);
  EXPECT_EQ(setupList.foreColor(), forms::kWindowTextColor);
}

TEST_F(ColourDialog, ChangeAppliesThePickedColourEverywhere) {
  host.answerColor(forms::rgb(10, 20, 30));
  fromEditor([&](forms::User& u) {
    auto* editor = static_cast<UserForm31*>(host.loadedForm(u"UserForm31"));
    u.doubleClick(u"OptionButton2");  // selects Text Color and opens the picker
    EXPECT_TRUE(static_cast<UserForm34&>(u.form()).OptionButton2.value());
    EXPECT_EQ(editor->TextBox1.foreColor(), forms::rgb(10, 20, 30));
    EXPECT_EQ(editor->ListBox1.foreColor(), forms::rgb(10, 20, 30));
  });
  EXPECT_EQ(setupList.foreColor(), forms::rgb(10, 20, 30));
  EXPECT_EQ(stored(u"TextColor"), u"1971210");
  EXPECT_EQ(stored(u"BackColor"), std::nullopt);
}

TEST_F(ColourDialog, ACancelledPickerChangesNothing) {
  setupList.setBackColor(forms::rgb(1, 2, 3));
  host.answerColor(std::nullopt);
  fromEditor([&](forms::User& u) {
    auto& d = static_cast<UserForm34&>(u.form());
    u.click(u"CommandButton1");
    EXPECT_EQ(d.Label2.backColor(), forms::rgb(1, 2, 3));
  });
  EXPECT_EQ(setupList.backColor(), forms::rgb(1, 2, 3));
  EXPECT_EQ(stored(u"BackColor"), std::nullopt);
}

TEST_F(ColourDialog, LettersWithoutAlt) {
  host.answerColor(forms::rgb(5, 5, 5));
  fromEditor([&](forms::User& u) {
    auto& d = static_cast<UserForm34&>(u.form());
    u.focus(u"CommandButton2");
    u.press('B', 0);  // already selected: nothing
    u.press('T', 0);
    EXPECT_TRUE(d.OptionButton2.value());
    u.focus(u"CommandButton2");
    u.press('C', 0);
  });
  EXPECT_EQ(stored(u"TextColor"), u"328965");
}

TEST_F(ColourDialog, TheCloseBoxLeavesTheDialogToItself) {
  fromEditor([&](forms::User& u) {
    u.closeBox();
    EXPECT_TRUE(state.closedByUser);
  });
  EXPECT_FALSE(state.closedByUser);
}

}  // namespace
}  // namespace keystroke
