// Ravoru Zovidar Udizeri: "UserForm17" makes the selected text or picture the face of a
// command-bar button. The chosen button is shown, as a copy, on a preview bar at the top; each
// change keeps the button's face and style on a hidden backup bar, so that Undo can put the
// changes back, last first. Both bars last as long as the command.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/forms/forms.h"
#include "wordtools/framework/dialog_keys.h"
#include "wordtools/framework/tool_context.h"

namespace wordtools::documents {

class ButtonPictureDialog : public forms::Form, public ToolHelpDialog {
 public:
  ButtonPictureDialog(forms::Host& host, ToolContext& ctx);

  forms::Label& barlabel;
  forms::ComboBox& barlist;
  forms::Label& buttonlabel;
  forms::ListBox& buttonlist;
  forms::CommandButton& ok;
  forms::CommandButton& undo;
  forms::CommandButton& reselect;
  forms::CommandButton& close;
  forms::TextBox& description;
  forms::RichTextBox& helppanel;

  // Topics "form", "combo1", "list1", "button3" and "button4".
  void helpdibuka(std::u16string_view yangbuka, std::int16_t& kode1) override;

 private:
  void initialise();
  void barchosen();
  void buttonchosen();
  void apply();
  void undolast();
  void selectagain();
  void routepicturekey(std::int16_t& keyCode, std::int16_t shift, std::u16string_view topic,
                       common::ControlKind kind, forms::Control& control);

  ToolContext& ctx_;
  DialogKeyState keys_;
  ShortcutLetters letters_;
};

// The command: the dialog until it is closed, then both temporary bars deleted.
void buttonpicturecreator(ToolContext& ctx);

}  // namespace wordtools::documents
