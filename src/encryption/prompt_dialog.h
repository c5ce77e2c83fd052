// The one-line prompt of the file encryptor: a question and a masked answer box. It asks for
// the first characters of the passwords before they are shown in clear, and for the password
// that unlocks a locked window.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/forms/form.h"

namespace forms {
class CommandButton;
class Label;
class TextBox;
}  // namespace forms

namespace encryption {

class UserForm36 : public forms::Form {
 public:
  explicit UserForm36(forms::Host& host);

  // Puts the question in place, the answer box just right of it.
  void setQuestion(std::u16string_view question);

  // What OK took; empty when the user cancelled or closed the dialog.
  const std::u16string& answer() const { return answer_; }
  // True once the user closed the dialog with its close box: it has unloaded itself.
  bool closedByUser() const { return closedByUser_; }

  forms::Label* Label1;
  forms::TextBox* TextBox1;
  forms::CommandButton* CommandButton1;
  forms::CommandButton* CommandButton2;

 private:
  void TextBox1_Change();
  void CommandButton1_Click();
  void CommandButton2_Click();
  void UserForm_QueryClose(std::int16_t& cancel, std::int16_t closeMode);
  void promptescape(std::int16_t& keyCode, std::int16_t shift);

  std::u16string answer_;
  bool closedByUser_ = false;
};

// Asks `question` modally and returns the answer; empty when cancelled or closed.
std::u16string askprompt(forms::Host& host, std::u16string_view question);

}  // namespace encryption
