// "UserForm1", the Word(s) Counter dialog: shows the text Word's Find looks for, lets the user
// choose the story, section and pages to count in and whether only whole words count, and
// counts inside its Count button's click, folded to a Stop button and a running total.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/key_routing.h"
#include "platform/forms/forms.h"
#include "wordtools/documents/documents_state.h"
#include "wordtools/framework/dialog_keys.h"
#include "wordtools/framework/tool_context.h"

namespace wordtools::documents {

// The dialog's help for a topic ("form", "text1", "check2", "button3", "combo1".."combo4"):
// its text in help markup and its title. Unknown topics have no text.
void wordcounterhelp(std::u16string_view topic, std::u16string& text, std::u16string& title);

class WordCounterForm : public forms::Form, public ToolHelpDialog, public EscapeFlags {
 public:
  WordCounterForm(forms::Host& host, ToolContext& ctx);

  forms::Frame& Frame1;
  forms::Label& Label1;
  forms::TextBox& TextBox1;
  forms::CommandButton& CommandButton3;
  forms::CheckBox& CheckBox2;
  forms::Frame& Frame2;
  forms::Label& Label6;
  forms::ComboBox& ComboBox4;
  forms::Label& Label5;
  forms::ComboBox& ComboBox3;
  forms::Label& Label2;
  forms::ComboBox& ComboBox1;
  forms::Label& Label3;
  forms::ComboBox& ComboBox2;
  forms::CommandButton& CommandButton1;
  forms::CommandButton& CommandButton2;
  forms::CommandButton& CommandButton4;
  forms::Label& Label8;
  forms::Label& Label7;
  forms::RichTextBox& HelpTeks;

  void helpdibuka(std::u16string_view yangbuka, std::int16_t& kode1) override;
  // Esc sets what Close sets.
  void setshowagainflag(bool value) override;
  void settextvalue(std::u16string value) override;

  // Other Text / Format: Word's Find and Replace dialog box, then its Find text.
  void othertext();
  // The count of Count's click.
  void count();
  // True while a count runs.
  bool counting() const { return stoprequest_.has_value(); }
  // Folds the dialog to Stop and the running total for a count, the pointer on Stop.
  void compactlayout();

 private:
  WordCounterValues& values();
  void initialise();
  void sectionchanged();
  void firstpagechanged();
  void lastpagechanged();
  void fulllayout();
  void endofcount();
  // The form's key routine and the letters acted on at key-up.
  void keydown(std::int16_t& key, std::int16_t shift, std::u16string_view topic,
               common::ControlKind kind, forms::Control& control);
  void keyup(std::int16_t key, std::int16_t shift, forms::Control& control);
  void bindkeys();
  void bindmouse();

  ToolContext& ctx_;
  DialogKeyState keys_;
  std::array<std::int32_t, 2> notecounts_{};
  // Empty while no count runs, false while one runs, true once a stop was asked.
  std::optional<bool> stoprequest_;
  ShortcutLetters letters_;
  bool inchange_ = false;
};

}  // namespace wordtools::documents
