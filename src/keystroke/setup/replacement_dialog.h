// tapster's replacement dialog: names one thing a task setup refers to that cannot be found
// (an application, a document, a module or a macro) and offers what exists instead.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/help_panel.h"
#include "common/key_routing.h"
#include "common/units.h"
#include "keystroke/tasks/setup_state.h"
#include "platform/forms/buttons.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/form.h"
#include "platform/forms/label.h"
#include "platform/forms/rich_text_box.h"

namespace keystroke {

class TargetWindows;

// The macro scan's findings: documents; per document its modules; per module its macros.
// Inner lists end at their first empty entry, as the scan leaves them.
struct MacroTables {
  std::vector<std::u16string> documents;
  std::vector<std::vector<std::u16string>> modules;
  std::vector<std::vector<std::vector<std::u16string>>> macros;
};

// What a missing item is; the texts are the kinds callers pass.
enum class ReplacementKind {
  SourceApplication,  // "sourceapplikasi"
  TargetApplication,  // "targetapplikasi"
  TableDocument,      // "dokumentabel"
  MacroDocument,      // "dokumen"
  Module,             // "module"
  Macro,              // "prosedur"
};

class UserForm33 : public forms::Form, public common::HelpDialog, public common::EscapeHidesDialog {
 public:
  UserForm33(forms::Host& host, SetupState& state, TargetWindows& windows,
             common::UnitConversion& units);

  // Prepares the dialog for one missing item; `entries` are the caller's list's entries.
  void prepare(std::u16string_view missing, const std::vector<std::u16string>& entries,
               ReplacementKind kind, std::int32_t app, std::int32_t control);
  void salinarraymacro(const MacroTables& tables) { macros_ = tables; }
  void helpdibuka(std::u16string_view yangbuka, std::int16_t kode1) override;

  forms::Label& Label1 = add<forms::Label>(u"Label1");
  forms::Label& Label2 = add<forms::Label>(u"Label2");
  forms::ComboBox& ComboBox1 = add<forms::ComboBox>(u"ComboBox1");
  forms::Label& Label3 = add<forms::Label>(u"Label3");
  forms::ComboBox& ComboBox2 = add<forms::ComboBox>(u"ComboBox2");
  forms::Label& Label4 = add<forms::Label>(u"Label4");
  forms::ComboBox& ComboBox3 = add<forms::ComboBox>(u"ComboBox3");
  forms::CheckBox& CheckBox1 = add<forms::CheckBox>(u"CheckBox1");
  forms::CommandButton& CommandButton3 = add<forms::CommandButton>(u"CommandButton3");
  forms::CommandButton& CommandButton1 = add<forms::CommandButton>(u"CommandButton1");
  forms::CommandButton& CommandButton2 = add<forms::CommandButton>(u"CommandButton2");
  forms::RichTextBox& HelpTeks = add<forms::RichTextBox>(u"HelpTeks");

 private:
  void ComboBox1_Change();
  void ComboBox2_Change();
  void CommandButton1_Click();
  void CommandButton2_Click();
  void CommandButton3_Click();
  void replacementkeydown(std::int16_t& key, std::int16_t& shift, std::u16string_view topic,
                          common::ControlKind kind, forms::Control& control);
  void replacementrunshortcut();
  bool macroKind() const { return ComboBox3.visible(); }

  SetupState& state_;
  TargetWindows& windows_;
  common::UnitConversion& units_;
  MacroTables macros_;
  common::HelpState help_;
  common::DialogKeys keys_{*this};
  std::int16_t pendingLetter_ = 0;
};

}  // namespace keystroke
