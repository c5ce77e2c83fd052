// The file encryptor's main window: the mode, the list of files, the two passwords, and the
// run that encrypts or decrypts the listed files in place.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/help_panel.h"
#include "common/key_routing.h"
#include "common/units.h"
#include "encryption/file_access.h"
#include "encryption/sealed_file.h"
#include "platform/forms/form.h"

namespace forms {
class CheckBox;
class CommandButton;
class Frame;
class Label;
class ListBox;
class OptionButton;
class RichTextBox;
class TextBox;
}  // namespace forms
namespace sys {
class Files;
class SecureRandom;
class SeededGenerator;
}  // namespace sys

namespace encryption {

class PasswordLock;

struct WindowServices {
  forms::Host& host;
  sys::Files& files;
  FileAccess& access;
  sys::SeededGenerator& generator;
  sys::SecureRandom& random;
  // Where the filter file and the saved lists live (settingsfolder).
  std::u16string settingsFolder;
  // Where Add starts looking for files.
  std::u16string startFolder;
  // What a run pays once for its key (tests make it cheap).
  KdfCost kdfCost = kDefaultKdfCost;
};

// The smallest files each mode takes: an encrypted file is at least its trailer and marks.
inline constexpr std::uintmax_t kMinEncryptBytes = 25;
inline constexpr std::uintmax_t kMinDecryptBytes = 21;
// Longer paths are shown shortened in the list (the list keeps them whole).
inline constexpr std::size_t kLongestShownPath = 2000;

// The display form of a path longer than kLongestShownPath: its folder cut back at a "/" with
// ".../" before the whole file name, or at worst its start and "...".
std::u16string shortenpath(std::u16string_view path);

class UserForm34 : public forms::Form, public common::HelpDialog {
 public:
  UserForm34(forms::Host& host, WindowServices services);
  ~UserForm34() override;

  // The files to run, in list order (the list's rows show them).
  const std::vector<std::u16string>& cipherFileList() const { return list_; }
  // True while a run is going on: keys and changes are ignored.
  bool busy() const { return busy_; }
  // The status line shows the file in work; the window grows to show it.
  void showstatus(const std::u16string& path);
  const std::u16string& filterText() const { return filter_; }

  void helpdibuka(std::u16string_view yangbuka, std::int16_t kode1) override;

  forms::Frame* Frame1;
  forms::OptionButton* OptionButton1;
  forms::OptionButton* OptionButton2;
  forms::Label* Label1;
  forms::ListBox* ListBox1;
  forms::CommandButton* CommandButton3;
  forms::CommandButton* CommandButton4;
  forms::CommandButton* CommandButton7;
  forms::CommandButton* CommandButton8;
  forms::Label* Label2;
  forms::TextBox* TextBox1;
  forms::CommandButton* CommandButton5;
  forms::Label* Label3;
  forms::TextBox* TextBox2;
  forms::CommandButton* CommandButton6;
  forms::CheckBox* CheckBox1;
  forms::CheckBox* CheckBox2;
  forms::CommandButton* CommandButton1;
  forms::CommandButton* CommandButton2;
  forms::Label* Label4;
  forms::RichTextBox* HelpTeks;

 private:
  class ExitOnEscape : public common::EscapeRoutine {
   public:
    explicit ExitOnEscape(UserForm34& window) : window_(window) {}
    void buttonkeydown(std::int16_t& keyCode, std::int16_t shift, std::u16string_view formCode,
                       forms::Form& dialog) override;

   private:
    UserForm34& window_;
  };

  void createControls();
  void bindEvents();
  void routeKeys(forms::Control& control, std::u16string_view topic, common::ControlKind kind,
                 bool shortcutOnKeyUp);
  void rightClickHelp(forms::Control& control, std::u16string_view topic);

  void UserForm_Initialize();
  void UserForm_QueryClose(std::int16_t& cancel, std::int16_t closeMode);
  void OptionButton1_Click() { modeselected(true); }
  void OptionButton2_Click() { modeselected(false); }
  void CommandButton1_Click();
  void CommandButton2_Click() { closeprogram(); }
  void CommandButton3_Click();
  void CommandButton4_Click();
  void CommandButton5_Click();
  void CommandButton6_Click();
  void CommandButton7_Click();
  void CommandButton8_Click();
  void passwordchanged(forms::TextBox& box);

  void modeselected(bool encrypt);
  bool encrypting() const;
  std::uintmax_t minimumSize() const;
  void append(const std::u16string& path);
  void removeentry(std::int32_t row);
  void enablerun();
  void generate(forms::TextBox& box);
  bool confirmpasswords();
  void closeprogram();

  void keyroute(std::int16_t& keyCode, std::int16_t shift, std::u16string_view topic,
                common::ControlKind kind, forms::Control& control);
  void shortcutdown(std::int16_t& keyCode, std::u16string_view topic);
  void shortcutup();
  bool letteravailable(std::int16_t letter) const;
  void actonletter(std::int16_t letter);

  WindowServices s_;
  common::UnitConversion units_;
  common::HelpState help_;
  ExitOnEscape escape_{*this};
  common::DialogKeys keys_{escape_};
  std::unique_ptr<PasswordLock> lock_;
  std::vector<std::u16string> list_;
  std::u16string filter_;
  bool busy_ = false;
  std::int16_t pendingLetter_ = 0;
};

}  // namespace encryption
