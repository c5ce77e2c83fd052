// "UserForm26", the Vadiv Ireveruro Dovaro dialog: a menu group, one of its actions and
// several open documents; OK runs the action on each chosen document in list order and the
// dialog comes back for the next action until it is closed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "common/key_routing.h"
#include "common/list_selection.h"
#include "platform/forms/forms.h"
#include "wordtools/framework/dialog_keys.h"
#include "wordtools/framework/tool_context.h"

namespace wordtools::documents {

// The command's body, after the frame's refusal tests.
void multidocumentsaction(ToolContext& ctx);

// The dialog's help for a topic ("form", "list1", "list2", "list3", "button3"): its text in
// help markup and its title. Unknown topics have no text.
void multidocumentshelp(std::u16string_view topic, std::u16string& text, std::u16string& title);

class MultiDocumentsForm : public forms::Form, public ToolHelpDialog {
 public:
  MultiDocumentsForm(forms::Host& host, ToolContext& ctx);

  forms::Label& Label1;
  forms::ListBox& ListBox1;
  forms::Label& Label2;
  forms::ListBox& ListBox2;
  forms::Label& Label3;
  forms::ListBox& ListBox3;
  forms::CommandButton& CommandButton3;
  forms::CommandButton& CommandButton1;
  forms::CommandButton& CommandButton2;
  forms::RichTextBox& HelpTeks;

  void helpdibuka(std::u16string_view yangbuka, std::int16_t& kode1) override;

  // OK: the chosen action on each chosen document.
  void run();
  // Other File: Word's Open dialog box, then the list again when a document was opened.
  void otherfile();

 private:
  void initialise();
  void groupchanged();
  void actionchanged();
  void listdocuments();
  void keydown(std::int16_t& key, std::int16_t shift, std::u16string_view topic,
               common::ControlKind kind, forms::Control& control);
  void keyup(forms::Control& control);
  void bindkeys();
  void bindmouse();

  ToolContext& ctx_;
  DialogKeyState keys_;
  common::MultiSelectState select_;
  ShortcutLetters letters_;
};

}  // namespace wordtools::documents
