#include "keystroke/setup/colour_dialog.h"

#include <string>

#include "base/text.h"
#include "common/list_helpers.h"
#include "platform/forms/host.h"
#include "platform/system/settings.h"

namespace keystroke {

UserForm34::UserForm34(forms::Host& host, ColourServices services)
    : forms::Form(host, u"UserForm34"), s_(std::move(services)) {
  setCaption(u"Color");
  setStartUpPosition(forms::StartUpPosition::centerOwner);
  move(0, 0, (192 + 6) * 20, (102 + 24) * 20);
  setFont(forms::Font{u"Arial", 8.25f});
  OptionButton1.setCaption(u"Back Color");
  OptionButton1.setAccelerator(u'B');
  OptionButton1.setGeometry(6, 6, 84, 18);
  OptionButton1.setValue(true);
  OptionButton2.setCaption(u"Text Color");
  OptionButton2.setAccelerator(u'T');
  OptionButton2.setGeometry(100, 6, 84, 18);
  Label2.setCaption(u"[{(Current [({})] Color )}]");
  Label2.setFontName(u"Courier New");
  Label2.setFontSize(9.75f);
  Label2.setTextAlign(forms::TextAlign::center);
  Label2.setSpecialEffect(forms::SpecialEffect::sunken);
  Label2.setGeometry(6, 30, 180, 36);
  CommandButton1.setCaption(u"Change");
  CommandButton1.setAccelerator(u'C');
  CommandButton1.setGeometry(6, 76, 56, 20);
  CommandButton3.setCaption(u"Default");
  CommandButton3.setAccelerator(u'D');
  CommandButton3.setGeometry(68, 76, 56, 20);
  CommandButton2.setCaption(u"Close");
  CommandButton2.setGeometry(130, 76, 56, 20);
  Label1.setVisible(false);
  Label1.setBackColor(forms::kWindowColor);
  Label1.setForeColor(forms::kWindowTextColor);
  Label1.setGeometry(6, 100, 10, 10);
  for (forms::Control* c : std::initializer_list<forms::Control*>{
           &OptionButton1, &OptionButton2, &CommandButton1, &CommandButton3, &CommandButton2}) {
    c->setFontName(u"Arial");
    c->setFontSize(8.25f);
  }

  onInitialize = [this] { UserForm_Initialize(); };
  onActivate = [this] { help_.noteWidth(*this); };
  onQueryClose = [this](std::int16_t&, std::int16_t mode) {
    if (mode == forms::vbFormControlMenu) s_.state.closedByUser = true;
  };
  OptionButton1.onClick = [this] { chooseOption(OptionButton1); };
  OptionButton2.onClick = [this] { chooseOption(OptionButton2); };
  for (forms::OptionButton* o : {&OptionButton1, &OptionButton2}) {
    o->onDblClick = [this, o] {
      chooseOption(*o);
      if (CommandButton1.enabled()) CommandButton1_Click();
    };
  }
  CommandButton1.onClick = [this] { CommandButton1_Click(); };
  CommandButton3.onClick = [this] { CommandButton3_Click(); };
  CommandButton2.onClick = [this] { hide(); };
  for (forms::Control* c : std::initializer_list<forms::Control*>{
           &OptionButton1, &OptionButton2, &CommandButton1, &CommandButton3, &CommandButton2}) {
    c->onKeyDown = [this, c](std::int16_t& key, std::int16_t shift) {
      std::int16_t s = shift;
      keydown(key, s, *c);
    };
    c->onKeyUp = [this](std::int16_t&, std::int16_t) { keyup(); };
  }
}

void UserForm34::UserForm_Initialize() {
  if (!s_.editor.empty() && s_.editor.front()) {
    Label2.setBackColor(s_.editor.front()->backColor());
    Label2.setForeColor(s_.editor.front()->foreColor());
  }
}

void UserForm34::chooseOption(forms::OptionButton& option) {
  if (choosing_) return;
  choosing_ = true;
  option.setValue(true);
  (&option == &OptionButton1 ? OptionButton2 : OptionButton1).setValue(false);
  choosing_ = false;
}

void UserForm34::applycolour(std::int32_t colour) {
  const bool text = !OptionButton1.value();
  if (text) {
    Label2.setForeColor(colour);
  } else {
    Label2.setBackColor(colour);
  }
  for (forms::Control* c : s_.editor) {
    if (!c) continue;
    if (text) {
      c->setForeColor(colour);
    } else {
      c->setBackColor(colour);
    }
  }
  common::applykeylistcolour(s_.setupKeyLists, colour, text);
  sys::Settings(s_.registry)
      .save(u"Quillmate", u"Tapster", text ? u"TextColor" : u"BackColor",
            base::fromUtf8(std::to_string(colour)));
}

void UserForm34::CommandButton1_Click() {
  const std::int32_t current = OptionButton1.value() ? Label2.backColor() : Label2.foreColor();
  // A cancelled picker leaves every colour as it was.
  if (auto chosen = host().colorDialog(current)) applycolour(*chosen);
}

void UserForm34::CommandButton3_Click() {
  applycolour(OptionButton1.value() ? Label1.backColor() : Label1.foreColor());
}

void UserForm34::keydown(std::int16_t& keyCode, std::int16_t& shift, forms::Control& control) {
  keys_.dialogkeydown(*this, help_, u"form37", keyCode, shift, u"", common::ControlKind::button,
                      control);
  if (keyCode == 0 || shift != 0) return;
  bool take = false;
  switch (keyCode) {
    case 'B':
      take = !OptionButton1.value();
      break;
    case 'T':
      take = !OptionButton2.value();
      break;
    case 'C':
      take = CommandButton1.enabled();
      break;
    case 'D':
      take = CommandButton3.enabled();
      break;
    default:
      break;
  }
  if (take) {
    pendingLetter_ = keyCode;
    keyCode = 0;
  }
}

void UserForm34::keyup() {
  const std::int16_t letter = pendingLetter_;
  pendingLetter_ = 0;
  switch (letter) {
    case 'B':
      chooseOption(OptionButton1);
      break;
    case 'T':
      chooseOption(OptionButton2);
      break;
    case 'C':
      CommandButton1_Click();
      break;
    case 'D':
      CommandButton3_Click();
      break;
    default:
      break;
  }
}

}  // namespace keystroke
