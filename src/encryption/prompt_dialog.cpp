#include "encryption/prompt_dialog.h"

#include "platform/forms/buttons.h"
#include "platform/forms/constants.h"
#include "platform/forms/label.h"
#include "platform/forms/text_box.h"

namespace encryption {

namespace {
constexpr float kGap = 2.0f;               // points between the question and the answer box
constexpr float kLabelMostHeight = 12.0f;  // the question keeps to one line
}  // namespace

UserForm36::UserForm36(forms::Host& host) : forms::Form(host, u"UserForm36") {
  setCaption(u"Vaultine");
  setWidth(6000);
  setHeight(1600);
  Label1 = &add<forms::Label>(u"Label1");
  Label1->setGeometry(6, 9, 150, 12);
  TextBox1 = &add<forms::TextBox>(u"TextBox1");
  TextBox1->setGeometry(160, 6, 126, 18);
  TextBox1->setPasswordChar(u'#');
  CommandButton1 = &add<forms::CommandButton>(u"CommandButton1");
  CommandButton1->setGeometry(150, 30, 66, 20);
  CommandButton1->setCaption(u"OK");
  CommandButton1->setDefault(true);
  CommandButton1->setEnabled(false);
  CommandButton2 = &add<forms::CommandButton>(u"CommandButton2");
  CommandButton2->setGeometry(220, 30, 66, 20);
  CommandButton2->setCaption(u"Cancel");

  TextBox1->onChange = [this] { TextBox1_Change(); };
  CommandButton1->onClick = [this] { CommandButton1_Click(); };
  CommandButton2->onClick = [this] { CommandButton2_Click(); };
  onQueryClose = [this](std::int16_t& cancel, std::int16_t mode) {
    UserForm_QueryClose(cancel, mode);
  };
  auto escape = [this](std::int16_t& keyCode, std::int16_t shift) { promptescape(keyCode, shift); };
  TextBox1->onKeyDown = escape;
  CommandButton1->onKeyDown = escape;
  CommandButton2->onKeyDown = escape;
}

void UserForm36::TextBox1_Change() { CommandButton1->setEnabled(!TextBox1->text().empty()); }

void UserForm36::CommandButton1_Click() {
  answer_ = TextBox1->text();
  hide();
}

void UserForm36::CommandButton2_Click() { hide(); }

void UserForm36::UserForm_QueryClose(std::int16_t& cancel, std::int16_t closeMode) {
  (void)cancel;
  if (closeMode == forms::vbFormControlMenu) closedByUser_ = true;
}

void UserForm36::promptescape(std::int16_t& keyCode, std::int16_t shift) {
  if (keyCode == forms::vkEscape && (shift & 1) == 0) {
    hide();
    keyCode = 0;
  }
}

void UserForm36::setQuestion(std::u16string_view question) {
  Label1->setCaption(std::u16string(question));
  Label1->setAutoSize(true);
  Label1->setAutoSize(false);
  if (Label1->height() > kLabelMostHeight) Label1->setHeight(kLabelMostHeight);
  // The answer box starts just right of the question and keeps its right edge.
  const float newLeft = Label1->left() + Label1->width() + kGap;
  TextBox1->setGeometry(newLeft, TextBox1->top(), TextBox1->left() - newLeft + TextBox1->width(),
                        TextBox1->height());
}

std::u16string askprompt(forms::Host& host, std::u16string_view question) {
  auto dialog = forms::load<UserForm36>(host);
  dialog->setQuestion(question);
  dialog->show(forms::ShowMode::modal);
  std::u16string answer = dialog->answer();
  if (!dialog->closedByUser()) dialog->unload();
  return answer;
}

}  // namespace encryption
