// The shared KeyDown routine of the dialogs: Esc closes an open drop-down first, then the help
// panel, then the dialog; the context-menu key asks for help; the arrow and page keys wrap
// around at the ends of lists and combo boxes.
#pragma once

#include <cstdint>
#include <string_view>

namespace forms {
class ComboBox;
class Control;
class Form;
class ListBox;
}  // namespace forms

namespace common {

struct HelpState;

// How a control takes keys: buttons, text boxes, check boxes, option buttons, the help panel
// and the dialog itself are `button`.
enum class ControlKind { button, combo, single, multi, none };

// What Esc on a button-kind control does in a program (each program's exit routine and
// dialog flags live behind it). EscapeHidesDialog is the usual one.
class EscapeRoutine {
 public:
  virtual ~EscapeRoutine() = default;
  virtual void buttonkeydown(std::int16_t& keyCode, std::int16_t shift,
                             std::u16string_view formCode, forms::Form& dialog) = 0;
};

// Plain Esc hides the dialog and swallows the key; a program hooks in the flags it sets first
// and what follows the hiding (such as unloading the main dialog and running its exit routine).
class EscapeHidesDialog : public EscapeRoutine {
 public:
  void buttonkeydown(std::int16_t& keyCode, std::int16_t shift, std::u16string_view formCode,
                     forms::Form& dialog) override;

 protected:
  virtual void beforeHide(std::u16string_view formCode) { (void)formCode; }
  virtual void afterHide(std::u16string_view formCode, forms::Form& dialog) {
    (void)formCode;
    (void)dialog;
  }
};

// The key routing of one program's dialogs: holds the program's drop-down flag.
class DialogKeys {
 public:
  explicit DialogKeys(EscapeRoutine& escape) : escape_(escape) {}

  // True while a combo box's drop-down list is open: Esc is then left to that list.
  bool dropDownShown = false;
  // Called by every combo box's DropButtonClick (its list opening and closing).
  void flipdropdownflag() { dropDownShown = !dropDownShown; }

  // The KeyDown of any control of a dialog. `topic` is the control's help topic ("" for the
  // help panel); `mode` is handed on to the panel's closing. A key set to 0 is swallowed.
  void dialogkeydown(forms::Form& dialog, HelpState& help, std::u16string_view formCode,
                     std::int16_t& keyCode, std::int16_t& shift, std::u16string_view topic,
                     ControlKind kind, forms::Control& control);

  void buttonkeydown(std::int16_t& keyCode, std::int16_t shift, std::u16string_view formCode,
                     forms::Form& dialog) {
    escape_.buttonkeydown(keyCode, shift, formCode, dialog);
  }
  void combokeydown(std::int16_t& keyCode, std::int16_t shift, std::u16string_view formCode,
                    forms::ComboBox& combo, forms::Form& dialog);
  void singlelistkey(std::int16_t& keyCode, std::int16_t shift, std::u16string_view formCode,
                     forms::ListBox& list, forms::Form& dialog);
  void multilistkeydown(std::int16_t& keyCode, std::int16_t shift, std::u16string_view formCode,
                        forms::ListBox& list, forms::Form& dialog);

 private:
  EscapeRoutine& escape_;
};

// Down or Page Down on the last row becomes Home; Up or Page Up on the first becomes End; the
// list then carries out the key itself.
void wraplistkey(const forms::ListBox& list, std::int16_t& keyCode);
// Down or Page Down on the last item chooses the first, Up or Page Up on the first the last,
// swallowing the key; for these four keys the drop-down list opens.
void wrapcombokey(forms::ComboBox& combo, std::int16_t& keyCode);

}  // namespace common
