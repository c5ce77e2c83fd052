// Two check boxes of the file encryptor's window: "Password Characters" shows or masks both
// password boxes (showing them asks first for each password's first character), and
// "Disabled" locks the window down to itself and Cancel until its password is typed again.
// The lock password lives only in memory, for the rest of the program's life.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace forms {
class CheckBox;
class CommandButton;
class Form;
class Frame;
class Label;
class ListBox;
class TextBox;
}  // namespace forms

namespace common {
struct HelpState;
}

namespace encryption {

// Whether the run may start: a listed file, a first password of at least 4 characters and a
// second one that is empty or has at least 4.
bool runallowed(std::size_t listedFiles, std::u16string_view firstPassword,
                std::u16string_view secondPassword);

// The controls of the main window that the two boxes change.
struct LockControls {
  forms::Form* window = nullptr;
  forms::CheckBox* CheckBox1 = nullptr;            // Password Characters
  forms::CheckBox* CheckBox2 = nullptr;            // Disabled
  forms::TextBox* TextBox1 = nullptr;              // first password
  forms::TextBox* TextBox2 = nullptr;              // second password
  forms::Frame* Frame1 = nullptr;                  // the mode options
  forms::ListBox* ListBox1 = nullptr;              // the files
  forms::CommandButton* CommandButton1 = nullptr;  // run
  forms::CommandButton* CommandButton2 = nullptr;  // Cancel
  forms::CommandButton* CommandButton3 = nullptr;  // Add
  forms::CommandButton* CommandButton4 = nullptr;  // Remove
  forms::CommandButton* CommandButton5 = nullptr;  // Generate (first)
  forms::CommandButton* CommandButton6 = nullptr;  // Generate (second)
  forms::CommandButton* CommandButton7 = nullptr;  // Load
  forms::CommandButton* CommandButton8 = nullptr;  // Save
  forms::Label* Label4 = nullptr;                  // status line, the window's bottom
};

class PasswordLock {
 public:
  PasswordLock(const LockControls& controls, common::HelpState& help) : c_(controls), help_(help) {}

  // The Click handlers of the two boxes; the window binds them.
  void CheckBox1_Click();
  void CheckBox2_Click();

  bool hasLockPassword() const { return !lockPassword_.empty(); }

 private:
  void maskBoth();
  void layOut(bool locked);

  LockControls c_;
  common::HelpState& help_;
  std::u16string lockPassword_;
  bool inCheckBox1_ = false;
  bool inCheckBox2_ = false;
};

}  // namespace encryption
