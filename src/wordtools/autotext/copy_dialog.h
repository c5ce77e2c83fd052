// "UserForm14", the Autotext Manager's copy dialog: the target template chosen from the loaded
// ones (the source left out), its entries shown as a name and content pair, "Copy As Text" with
// its Case, and OK running the copy (copy_run.h). The Manager shows it while showagain holds;
// the template buttons hide it for Word's Open or Save As dialog and let that loop show it
// again.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/forms/forms.h"
#include "wordtools/autotext/tool_dialogs.h"
#include "wordtools/framework/dialog_keys.h"
#include "wordtools/framework/tool_context.h"

namespace wordtools::autotext {

class CopyDialog : public forms::Form, public ToolHelpDialog {
 public:
  CopyDialog(forms::Host& host, ToolContext& ctx);

  forms::Label& Label1;
  forms::ListBox& ListBox2;              // the target list
  forms::CommandButton& CommandButton3;  // "Other Template"
  forms::CommandButton& CommandButton4;  // "New Template"
  forms::Label& Label3;
  forms::ComboBox& ComboBox1;
  forms::ListBox& ListBox1;  // the target's entry names
  forms::Label& Label4;
  forms::ComboBox& ComboBox2;
  forms::ListBox& ListBox3;    // their contents
  forms::CheckBox& CheckBox1;  // "Copy As Text"
  forms::Label& Label5;
  forms::ComboBox& ComboBox3;            // the Case list
  forms::CommandButton& CommandButton1;  // OK
  forms::CommandButton& CommandButton2;  // Cancel
  forms::RichTextBox& HelpTeks;

  // UserForm_Initialize; the template buttons run it again when the templates changed.
  void initialise();
  void clickothertemplate();
  void clicknewtemplate();
  // OK: the copy run.
  void copy();

  void helpdibuka(std::u16string_view yangbuka, std::int16_t& kode1) override;

 private:
  void targetchanged();
  void astextclicked();
  // The source found again after the templates changed, the target kept, the lists refilled.
  void templatesadded(const std::u16string& sourcefull);
  void starttimer();
  void stoptimer();
  void keydown(std::int16_t& keyCode, std::int16_t shift, std::u16string_view topic,
               common::ControlKind kind, forms::Control& control);

  ToolContext& ctx_;
  std::u16string remembertarget_;
  std::u16string shownentriestemplate_;
  ShortcutLetters letters_;
  static constexpr int kPairTimer = 2;  // Timer2 of the pair-timer form
  PairTimerUse timer_{kPairTimer};
  DialogKeyState keys_;
};

}  // namespace wordtools::autotext
