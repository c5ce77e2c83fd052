// A small dialog with a help panel, lists and a combo box, wired to the common key routing,
// list selection and help routines as the suite's dialogs wire them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/help_markup.h"
#include "common/help_panel.h"
#include "common/help_topics.h"
#include "common/key_routing.h"
#include "common/list_selection.h"
#include "common/units.h"
#include "platform/forms/forms.h"
#include "platform/forms/scripted_host.h"
#include "platform/forms/user.h"

namespace common::testing {

// Esc closes the dialog, recording the flags a program would set.
class RecordingEscape : public EscapeHidesDialog {
 public:
  std::vector<std::u16string> closed;  // form codes, in order

 protected:
  void beforeHide(std::u16string_view formCode) override { closed.emplace_back(formCode); }
};

class TestDialog : public forms::Form, public HelpDialog {
 public:
  TestDialog(forms::Host& host, UnitConversion& units, DialogKeys& keys)
      : forms::Form(host, u"TestDialog"), units_(units), keys_(keys) {
    setWidth(6000);
    setHeight(4000);
    ComboBox1 = &add<forms::ComboBox>(u"ComboBox1");
    ComboBox1->setGeometry(6, 6, 120, 18);
    ListBox1 = &add<forms::ListBox>(u"ListBox1");
    ListBox1->setGeometry(6, 30, 120, 100);
    ListBox1->setMultiSelect(forms::MultiSelect::extended);
    ListBox2 = &add<forms::ListBox>(u"ListBox2");
    ListBox2->setGeometry(130, 30, 100, 100);
    CommandButton1 = &add<forms::CommandButton>(u"CommandButton1");
    CommandButton1->setGeometry(130, 150, 72, 24);
    CommandButton2 = &add<forms::CommandButton>(u"CommandButton2");
    CommandButton2->setGeometry(210, 150, 72, 24);
    Label1 = &add<forms::Label>(u"Label1");
    Label1->setGeometry(6, 150, 100, 12);
    HelpTeks = &add<forms::RichTextBox>(u"HelpTeks");
    HelpTeks->setGeometry(300, 6, 200, kHiddenPanelHeight);
    HelpTeks->setVisible(false);

    onActivate = [this] { help.noteWidth(*this); };
    route(*ComboBox1, u"combo1", ControlKind::combo);
    route(*ListBox2, u"list2", ControlKind::single);
    route(*CommandButton1, u"button1", ControlKind::button);
    route(*HelpTeks, u"", ControlKind::button);
    ComboBox1->onDropButtonClick = [this] { keys_.flipdropdownflag(); };
    HelpTeks->onMouseUp = [this](std::int16_t button, std::int16_t, float, float) {
      if (button == forms::kRightButton && help.shown) {
        closehelppanel(*this, help.savedWidth, help.shown, help.topic);
      }
    };
    Label1->onMouseUp = [this](std::int16_t button, std::int16_t, float, float) {
      if (button == forms::kRightButton) showcontrolhelp(*this, *ListBox2, u"list2");
    };

    ListBox1->onKeyDown = [this](std::int16_t& key, std::int16_t shift) {
      list1.previousRow = ListBox1->listIndex();
      adjustlistkey(key, shift, list1);
      keys_.dialogkeydown(*this, help, u"form90", key, shift, u"list1", ControlKind::multi,
                          *ListBox1);
    };
    ListBox1->onKeyUp = [this](std::int16_t& key, std::int16_t) {
      (void)key;
      std::int16_t shift = list1.storedShift;
      list1Count = keepmultiselection(list1.storedKey, shift, list1, *ListBox1, nullptr);
    };
    ListBox1->onMouseUp = [this](std::int16_t button, std::int16_t shift, float, float) {
      list1Count = onlistmouseup(shift, list1, button, u"list1", *this, *ListBox1, nullptr);
    };
  }

  void helpdibuka(std::u16string_view yangbuka, std::int16_t kode1) override {
    asked.emplace_back(std::u16string(yangbuka) + u"/" + std::u16string(1, u'0' + kode1 % 10));
    std::u16string text;
    std::u16string title;
    HelpTopicShow how;
    if (yangbuka == u"combo1") {
      title = u"Documents";
      text = helpplain(u"Choose a document. ") + helpkey(u"Down") + helpdot();
    } else if (yangbuka == u"list2") {
      title = u"Lines";
      text = helpplain(u"Each line of the list.") + helplistselection();
    } else if (yangbuka == u"list1") {
      title = u"Key cells";
      text = helpplain(u"Cells hold lines of keys.") + helpsettinglines();
      how = {true, 2};
    } else if (yangbuka == u"form") {
      text = helpcontrol(u"Test") + helpplain(u" dialog.");
    }
    showhelptopic(*this, units_, *CommandButton2, help, yangbuka, text, title, how);
  }

  HelpState help;
  MultiSelectState list1;
  std::int32_t list1Count = 0;
  std::vector<std::u16string> asked;  // topic/kode1 of each helpdibuka

  forms::ComboBox* ComboBox1;
  forms::ListBox* ListBox1;
  forms::ListBox* ListBox2;
  forms::CommandButton* CommandButton1;
  forms::CommandButton* CommandButton2;
  forms::Label* Label1;
  forms::RichTextBox* HelpTeks;

 private:
  void route(forms::Control& control, std::u16string topic, ControlKind kind) {
    control.onKeyDown = [this, &control, topic, kind](std::int16_t& key, std::int16_t shift) {
      keys_.dialogkeydown(*this, help, u"form90", key, shift, topic, kind, control);
    };
  }

  UnitConversion& units_;
  DialogKeys& keys_;
};

// A scripted host, a dialog and the program-wide key routing.
class DialogTest : public ::testing::Test {
 protected:
  DialogTest() : host(clock), keys(escape) {
    host.setFailureHandler([](const std::string& m) { ADD_FAILURE() << m; });
    dialog = forms::load<TestDialog>(host, units, keys);
  }
  ~DialogTest() override {
    if (dialog->loaded()) dialog->unload();
  }

  // Shows the dialog modally and runs `script` as the user, then closes it.
  void session(std::function<void(forms::User&)> script) {
    host.whenShown(u"TestDialog", [script](forms::User& u) {
      script(u);
      if (u.form().visible()) u.form().hide();
    });
    dialog->show();
  }

  static std::vector<std::u16string> items(int n) {
    std::vector<std::u16string> out;
    for (int i = 0; i < n; ++i) out.push_back(u"Row " + std::u16string(1, u'A' + i % 26));
    return out;
  }

  sys::VirtualClock clock;
  forms::ScriptedHost host;
  UnitConversion units;
  RecordingEscape escape;
  DialogKeys keys;
  std::shared_ptr<TestDialog> dialog;
};

}  // namespace common::testing
