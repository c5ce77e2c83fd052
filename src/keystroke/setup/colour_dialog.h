// tapster's colour settings dialog: the back and text colours shared by every control that
// shows key text, applied at once and kept in the per-user settings.
#pragma once

#include <cstdint>
#include <vector>

#include "common/help_panel.h"
#include "common/key_routing.h"
#include "keystroke/tasks/setup_state.h"
#include "platform/forms/buttons.h"
#include "platform/forms/form.h"
#include "platform/forms/label.h"

namespace sys {
class KeyboardLayout;
class Registry;
}  // namespace sys

namespace keystroke {

struct ColourServices {
  SetupState& state;
  sys::Registry& registry;
  sys::KeyboardLayout& keyboard;
  // The key list editor's list, key text box and line finder; the first gives the sample.
  std::vector<forms::Control*> editor;
  // The setup dialog's key lists.
  std::vector<forms::Control*> setupKeyLists;
};

class UserForm34 : public forms::Form, public common::EscapeHidesDialog {
 public:
  UserForm34(forms::Host& host, ColourServices services);

  forms::OptionButton& OptionButton1 = add<forms::OptionButton>(u"OptionButton1");
  forms::OptionButton& OptionButton2 = add<forms::OptionButton>(u"OptionButton2");
  forms::Label& Label2 = add<forms::Label>(u"Label2");
  forms::CommandButton& CommandButton1 = add<forms::CommandButton>(u"CommandButton1");
  forms::CommandButton& CommandButton3 = add<forms::CommandButton>(u"CommandButton3");
  forms::CommandButton& CommandButton2 = add<forms::CommandButton>(u"CommandButton2");
  forms::Label& Label1 = add<forms::Label>(u"Label1");

 private:
  void UserForm_Initialize();
  void chooseOption(forms::OptionButton& option);
  void CommandButton1_Click();
  void CommandButton3_Click();
  void applycolour(std::int32_t colour);
  void keydown(std::int16_t& keyCode, std::int16_t& shift, forms::Control& control);
  void keyup();

  ColourServices s_;
  common::HelpState help_;
  common::DialogKeys keys_{*this};
  bool choosing_ = false;
  std::int16_t pendingLetter_ = 0;
};

}  // namespace keystroke
