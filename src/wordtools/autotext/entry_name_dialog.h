// "UserForm15": the small dialog in which the user types a new name for one AutoText entry.
// The Autotext Manager's Rename, the copy dialog and the comparer use it, loading it once for
// a row of entries: for each entry they set the prompt (Label2's caption), targettemplate and
// entryindex, call isicombonama, set nameaccepted to false (or clear newentryname), show it
// modally and read the answer:
// - nameaccepted empty: "Cancel All", the row ends;
// - entryindex 0: nameaccepted true after OK, the name in ComboBox1 (read while loaded);
// - entryindex not 0: after OK the entry carries the new name (newentryname) and its template
//   is saved.
// After the last entry they unload it unless abortflag is set (its close box then unloaded it),
// and clear abortflag.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/forms/forms.h"
#include "wordtools/autotext/autotext_state.h"
#include "wordtools/framework/dialog_keys.h"
#include "wordtools/framework/tool_context.h"

namespace wordtools::autotext {

class EntryNameDialog : public forms::Form, public ToolHelpDialog, public EscapeFlags {
 public:
  EntryNameDialog(forms::Host& host, ToolContext& ctx);

  forms::Label& prompt;
  forms::TextBox& preview;
  forms::Label& namelabel;
  forms::ComboBox& namebox;
  forms::CommandButton& cancelall;
  forms::CommandButton& ok;
  forms::CommandButton& cancel;
  forms::RichTextBox& helppanel;

  // Prepares the dialog for one entry: the names to avoid (`arraysumber`, loaded into the name
  // box when `combodiisi` and targettemplate has entries, the caller's array then reduced to one
  // empty element), the content of entry `indeksauto` of template `indeksarray` in the preview
  // (`nama` in its tip), the proposed name `saran` in the name box, and "Cancel All" shown
  // while more entries follow (`canceldishow`). `gantiterakhir`: this is the row's last entry,
  // so the close box really closes the dialog.
  void isicombonama(std::vector<std::u16string>& arraysumber, std::int32_t indeksarray,
                    const EntryKey& indeksauto, std::u16string_view nama, std::u16string_view saran,
                    bool combodiisi, bool gantiterakhir, bool canceldishow);
  // OK: the name is checked against targettemplate, then either accepted or given to the entry.
  void accept();
  // The dialog's context help: "combo1" and "button3".
  void helpdibuka(std::u16string_view yangbuka, std::int16_t& kode1) override;
  // Esc answers as Cancel.
  void setokflag(bool value) override;

 private:
  void keydown(std::int16_t& keyCode, std::int16_t shift, std::u16string_view topic,
               common::ControlKind kind, forms::Control& control);
  void answer(std::optional<bool> accepted);

  ToolContext& ctx_;
  std::u16string saran_;
  bool gantiterakhir_ = true;
  ShortcutLetters letters_;
  bool checking_ = false;  // the name box's Change runs inside itself
  DialogKeyState keys_;
};

}  // namespace wordtools::autotext
