// The Autotext Comparer: "UserForm22", where the user marks templates and chooses to compare
// entries by content, by name or by both, and the comparison behind its Compare, which walks
// the marked templates' entries in order and shows each pair it finds in the pair dialog
// (pair_dialog.h).
//
// Pairs come in walk order: for each entry k of each compared template, first the later
// entries of its own template with the same text (content only), then the entries of the later
// templates (same text, or the entry Word finds under k's name). Texts compare in lower case
// with pictures left out, except that an empty entry matches only an empty one and an entry
// with pictures only one with the pictures in the same places.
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

namespace wordtools::autotext {

class ComparerDialog : public forms::Form, public ToolHelpDialog {
 public:
  ComparerDialog(forms::Host& host, ToolContext& ctx);

  forms::Label& Label1;
  forms::ListBox& ListBox1;              // the templates
  forms::CommandButton& CommandButton3;  // Other Template
  forms::OptionButton& OptionButton1;    // Name
  forms::OptionButton& OptionButton2;    // Content
  forms::OptionButton& OptionButton3;    // Both
  forms::CommandButton& CommandButton1;  // Compare
  forms::CommandButton& CommandButton2;  // Close
  forms::RichTextBox& HelpTeks;

  // "content", "name" or "both", by the option chosen.
  std::u16string mode() const;
  void initialise();
  // After the marks changed: the compared templates and whether Compare may run.
  void choosingupdate();
  void compare();
  void othertemplate();
  void close();

  void helpdibuka(std::u16string_view yangbuka, std::int16_t& kode1) override;

 private:
  void optionchosen();
  void keydown(std::int16_t& keyCode, std::int16_t shift, std::u16string_view topic,
               common::ControlKind kind, forms::Control& control);
  void bindhelp();

  ToolContext& ctx_;
  common::MultiSelectState select_;
  ShortcutLetters letters_;
  DialogKeyState keys_;
};

// The comparison behind Compare, with the dialog it hides while pairs are shown.
void runcomparison(ToolContext& ctx, ComparerDialog& dialog);

// The command without its epilogue (autotext_tools.h).
void compareentries(ToolContext& ctx);

}  // namespace wordtools::autotext
