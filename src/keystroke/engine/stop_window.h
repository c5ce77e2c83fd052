// The small always-on-top window a run shows in the top-right corner of the screen: the number
// of the cycle performed and a Stop button, the only way to end a run early.
#pragma once

#include <cstdint>

#include "platform/forms/form.h"

namespace desktop {
class Desktop;
}

namespace forms {
class CommandButton;
class Label;
}  // namespace forms

namespace keystroke {

struct SetupState;

class Form1 : public forms::Form {
 public:
  Form1(forms::Host& host, desktop::Desktop& desktop, SetupState& state);

  // Shows the number of the cycle just performed.
  void showCycle(std::int64_t cycle);

  forms::Label* Label1;  // the cycle number
  forms::Label* Label2;
  forms::CommandButton* Command2;

 private:
  void Form_Load();
  void Form_Activate();
  void Command2_Click();
  // Keys the run sends while this window has the focus must not press Stop.
  static void swallowKey(std::int16_t& keyCode, std::int16_t shift);

  desktop::Desktop& desktop_;
  SetupState& state_;
};

}  // namespace keystroke
