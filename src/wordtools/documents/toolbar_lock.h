// Lock Or Unlock Toolbar: "UserForm10" picks a command bar and locks it against customizing
// (Protection 1) or unlocks it (Protection 0). A hidden bar is shown at the top while it is
// the chosen one, and put back as it was when another is chosen and when the tool ends.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/forms/forms.h"
#include "wordtools/framework/dialog_keys.h"
#include "wordtools/framework/tool_context.h"

namespace wordtools::documents {

class ToolbarLockDialog : public forms::Form, public ToolHelpDialog {
 public:
  ToolbarLockDialog(forms::Host& host, ToolContext& ctx);

  forms::Label& label;
  forms::ComboBox& barlist;
  forms::OptionButton& lock;
  forms::OptionButton& unlock;
  forms::CommandButton& ok;
  forms::CommandButton& close;
  forms::RichTextBox& helppanel;

  // Topics "form", "combo1", "option1" and "option2".
  void helpdibuka(std::u16string_view yangbuka, std::int16_t& kode1) override;

 private:
  void initialise();
  void barchosen();
  void optionclicked(bool locking);
  void apply();
  void routetoolbarkey(std::int16_t& keyCode, std::int16_t shift, std::u16string_view topic,
                       common::ControlKind kind, forms::Control& control);

  ToolContext& ctx_;
  DialogKeyState keys_;
  ShortcutLetters letters_;
};

// The command: the dialog once, then the last previewed bar put back.
void lockorunlocktoolbar(ToolContext& ctx);

}  // namespace wordtools::documents
