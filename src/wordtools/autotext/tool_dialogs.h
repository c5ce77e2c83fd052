// What the AutoText tools' own dialogs share around their showing.
#pragma once

#include <initializer_list>
#include <memory>
#include <string_view>

#include "wordtools/framework/dialog_keys.h"
#include "wordtools/framework/tool_context.h"

namespace forms {
class ComboBox;
class Control;
class Form;
class ListBox;
}  // namespace forms

namespace wordtools {
class PairTimers;
}

namespace wordtools::autotext {

// A dialog's timer on the hidden pair-timer form, loaded at the first start and let go with the
// dialog.
class PairTimerUse {
 public:
  explicit PairTimerUse(int number) : number_(number) {}
  void start(ToolContext& ctx, forms::Form& dialog);
  void stop();
  void release();

 private:
  int number_;
  std::shared_ptr<PairTimers> timers_;
};

// Activate and Layout note the dialog's first size; its close box ends the command.
void bindtooldialog(ToolContext& ctx, forms::Form& dialog, DialogKeyState& keys);
// Shows the dialog modally while showagain holds, then unloads it unless its close box did.
void showwhileasked(ToolContext& ctx, forms::Form& dialog);

// KeyDown of the name or content box above an entry list: Down, Up and the page keys (alone,
// with Ctrl or with Shift+Alt) go to the list under it, or to `templates`, or to `opener` when
// that is empty too; Alt+Down, Alt+Up, Alt+Page Down and F4 are swallowed, so that the drop-down
// never opens. False for a key the dialog's own routing takes.
bool entryboxkey(std::int16_t& key, std::int16_t shift, forms::ComboBox& box, forms::ListBox& list,
                 forms::ListBox& templates, forms::Control& opener);

}  // namespace wordtools::autotext
