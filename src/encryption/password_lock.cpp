#include "encryption/password_lock.h"

#include "common/help_panel.h"
#include "encryption/prompt_dialog.h"
#include "platform/forms/buttons.h"
#include "platform/forms/constants.h"
#include "platform/forms/containers.h"
#include "platform/forms/form.h"
#include "platform/forms/host.h"
#include "platform/forms/label.h"
#include "platform/forms/list_box.h"
#include "platform/forms/text_box.h"

namespace encryption {

namespace {

constexpr std::size_t kShortestPassword = 4;
constexpr char16_t kMask = u'#';
constexpr float kTwipsPerPoint = 20.0f;
constexpr float kLockedWidth = 2500.0f;   // twips: room for "Disabled" and Cancel
constexpr float kLockedHeight = 1160.0f;  // Cancel whole below the title bar
constexpr float kUnlockedWidth = 6420.0f;
constexpr char16_t kEnableQuestion[] = u"Password To Enable :";

// Clears a box's guard when the handler leaves by any path.
class Guard {
 public:
  explicit Guard(bool& flag) : flag_(flag) { flag_ = true; }
  ~Guard() { flag_ = false; }
  Guard(const Guard&) = delete;
  Guard& operator=(const Guard&) = delete;

 private:
  bool& flag_;
};

bool sameFirst(const std::u16string& answer, const std::u16string& password) {
  return !answer.empty() && !password.empty() && answer.front() == password.front();
}

}  // namespace

bool runallowed(std::size_t listedFiles, std::u16string_view firstPassword,
                std::u16string_view secondPassword) {
  return listedFiles > 0 && firstPassword.size() >= kShortestPassword &&
         (secondPassword.empty() || secondPassword.size() >= kShortestPassword);
}

void PasswordLock::maskBoth() {
  c_.TextBox1->setPasswordChar(kMask);
  c_.TextBox2->setPasswordChar(kMask);
}

void PasswordLock::CheckBox1_Click() {
  if (inCheckBox1_) return;
  Guard guard(inCheckBox1_);
  forms::Host& host = c_.window->host();
  if (c_.CheckBox1->value()) {
    maskBoth();
    return;
  }
  // A box already in clear (after Generate) is masked again rather than tested.
  if (c_.TextBox1->passwordChar() == 0 || c_.TextBox2->passwordChar() == 0) {
    c_.CheckBox1->setValue(true);
    maskBoth();
    return;
  }
  const std::u16string& first = c_.TextBox1->text();
  const std::u16string& second = c_.TextBox2->text();
  std::u16string answer = u" ";
  bool passed = true;
  if (!first.empty()) {
    answer = askprompt(host, u"First Character In First Password :");
    passed = sameFirst(answer, first);
  }
  if (!answer.empty() && !second.empty()) {
    answer = askprompt(host, u"First Character In Second Password :");
    if (!sameFirst(answer, second)) passed = false;
  }
  if (!passed) {
    c_.CheckBox1->setValue(true);
    maskBoth();
    return;
  }
  c_.TextBox1->setPasswordChar(0);
  c_.TextBox2->setPasswordChar(0);
}

void PasswordLock::CheckBox2_Click() {
  if (inCheckBox2_) return;
  Guard guard(inCheckBox2_);
  forms::Host& host = c_.window->host();
  if (c_.CheckBox2->value()) {
    if (!c_.CheckBox1->value()) c_.CheckBox1->setValue(true);
    std::int32_t change = forms::vbYes;
    if (!lockPassword_.empty()) {
      change = host.msgBox(u"Change Password To Enable ?", forms::vbYesNoCancel | forms::vbQuestion,
                           c_.window->caption());
    }
    if (change == forms::vbCancel) {
      c_.CheckBox2->setValue(false);
      return;
    }
    if (change == forms::vbYes) {
      std::u16string answer = askprompt(host, kEnableQuestion);
      if (!answer.empty()) {
        lockPassword_ = std::move(answer);
      } else if (lockPassword_.empty()) {
        c_.CheckBox2->setValue(false);
        return;
      }
    }
  } else {
    const std::u16string answer = askprompt(host, kEnableQuestion);
    if (answer.empty() || answer != lockPassword_) c_.CheckBox2->setValue(true);
  }
  if (help_.shown) common::closehelppanel(*c_.window, help_.savedWidth, help_.shown, help_.topic);
  layOut(c_.CheckBox2->value());
  common::centeronscreen(*c_.window);
}

void PasswordLock::layOut(bool locked) {
  const bool listed = c_.ListBox1->listCount() > 0;
  c_.CheckBox1->setEnabled(!locked);
  c_.Frame1->setEnabled(!locked);
  c_.Frame1->setVisible(!locked);
  c_.ListBox1->setEnabled(!locked);
  c_.CommandButton1->setVisible(!locked);
  c_.CommandButton1->setEnabled(!locked &&
                                runallowed(static_cast<std::size_t>(c_.ListBox1->listCount()),
                                           c_.TextBox1->text(), c_.TextBox2->text()));
  c_.CommandButton3->setEnabled(!locked);
  c_.CommandButton4->setEnabled(!locked && listed);
  c_.CommandButton8->setEnabled(!locked && listed);
  c_.CommandButton5->setEnabled(!locked);
  c_.CommandButton6->setEnabled(!locked);
  c_.CommandButton7->setEnabled(!locked);
  maskBoth();
  c_.TextBox1->setEnabled(!locked);
  c_.TextBox2->setEnabled(!locked);
  if (locked) {
    c_.CheckBox2->setTop(6);
    c_.CommandButton2->setTop(6);
    c_.CommandButton2->setLeft(68);
    c_.window->setWidth(kLockedWidth);
    c_.window->setHeight(kLockedHeight);
  } else {
    c_.CheckBox2->setLeft(6);
    c_.CheckBox2->setTop(c_.CheckBox1->top() + c_.CheckBox1->height());
    c_.CommandButton2->setTop(c_.CommandButton1->top());
    c_.CommandButton2->setLeft(264);
    c_.window->setWidth(kUnlockedWidth);
    c_.window->setHeight((c_.Label4->top() + 12.0f) * kTwipsPerPoint);
  }
}

}  // namespace encryption
