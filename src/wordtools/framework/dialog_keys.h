// The keys and context help every dialog of the library shares: the router a control's KeyDown
// goes through, the shortcut keys of all tool dialogs (Esc, folding, F12 placement, repaint,
// document scrolling), the help panel sized against Word's window, and small control helpers.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "common/help_panel.h"
#include "common/key_routing.h"
#include "platform/forms/control.h"
#include "wordtools/framework/tool_context.h"

namespace forms {
class CheckBox;
class ComboBox;
class CommandButton;
class Control;
class Form;
class ListControl;
class MultiPage;
class OptionButton;
class TextBox;
}  // namespace forms
namespace sys {
class KeyboardLayout;
}

namespace wordtools {

// The values a dialog's own Cancel, Close or Exit button gives; Esc gives the same. A dialog
// whose form code's Esc sets its own flags implements this.
class EscapeFlags {
 public:
  virtual ~EscapeFlags() = default;
  virtual void setshowagainflag(bool value) { (void)value; }
  virtual void settextvalue(std::u16string value) { (void)value; }
  virtual void setokflag(bool value) { (void)value; }
  virtual void setexitflag(bool value) { (void)value; }
  // The Autotext Manager's search mode.
  virtual void setsearchflag(bool value) { (void)value; }
};

// Implemented by every tool dialog with a help panel: shows the topic's help and sets `kode1`
// (the key that asked) to 0 when it did. The shared list and label helpers ask through the
// common interface, with a key they do not need back.
class ToolHelpDialog : public common::HelpDialog {
 public:
  virtual void helpdibuka(std::u16string_view yangbuka, std::int16_t& kode1) = 0;
  void helpdibuka(std::u16string_view yangbuka, std::int16_t kode1) final {
    void (ToolHelpDialog::*byRef)(std::u16string_view, std::int16_t&) = &ToolHelpDialog::helpdibuka;
    (this->*byRef)(yangbuka, kode1);
  }
};

// What a dialog keeps for its keys and help.
struct DialogKeyState {
  float savedWidth = 0;   // twips, as designed
  float savedHeight = 0;  // twips, as designed
  bool helpShown = false;
  std::u16string shownTopic;
};

// Routes a control's KeyDown: Esc closes the help panel, the context-menu key asks for help,
// Alt+minus closes it before folding, and the key goes to the handler of the control's kind.
void routedialogkey(ToolContext& ctx, forms::Form& dialog, DialogKeyState& keys,
                    std::u16string_view formCode, std::u16string_view mode, std::int16_t& keyCode,
                    std::int16_t& shift, std::u16string_view topic, common::ControlKind kind,
                    forms::Control& control);
void formshortcutkey(ToolContext& ctx, std::int16_t& keyCode, std::int16_t shift, float savedHeight,
                     std::u16string_view formCode, forms::Form& dialog);
void dialogcombokey(ToolContext& ctx, std::int16_t& keyCode, std::int16_t shift, float savedHeight,
                    std::u16string_view formCode, forms::ComboBox& combo, forms::Form& dialog);

// What Esc sets for the dialog of the form code (its flags and the shared state).
void escapeflags(ToolContext& ctx, std::u16string_view formCode, forms::Form& dialog);

// The keys a tool dialog's text box hands on to the dialog's own keys, whatever the box: Alt
// and Alt+Shift combinations, Tab, Enter, Esc, F12, the folding keys (+, -, = and _ on the
// keypad and the main keys) and the arrows with Page Up, Page Down, Home and End.
bool dialogkeypasses(std::int16_t key, std::int16_t shift);
// Number fields: keys that type no character, digits, Tab, Enter, Esc, Backspace when allowed.
bool isdigitorcontrolkey(const sys::KeyboardLayout& layout, std::int32_t keyCode,
                         bool allowBackspace);

// Shows the help text (with the shortcut-key paragraph appended, which `text` keeps) in the
// dialog's panel; the first show widens the dialog within Word's window, or gives it a
// horizontal scroll bar.
void renderhelp(ToolContext& ctx, forms::Form& dialog, const forms::Control& bottom,
                bool& helpShown, std::u16string& text, std::u16string_view title);
// Closes the panel, undoes the widening and places the dialog by mode: "tengah" centres it,
// "refreshpilihantrue" reveals the selection, "rubahposisiform false" moves it off the
// selection; any other mode leaves it.
void hidehelppanel(ToolContext& ctx, forms::Form& dialog, float savedWidth, bool& helpShown,
                   std::u16string& shownTopic, std::u16string_view mode);
std::u16string helpformshortcutkeys();

// A MouseUp handler that shows `topic`'s help on a right click.
forms::MouseHandler righthelp(ToolHelpDialog& help, std::u16string topic);
// Where a right click shows context help: a control its topic, or a label the help of the
// control it names (`of`).
struct HelpSpot {
  forms::Control* control;
  std::u16string_view topic;
  forms::Control* of = nullptr;
};
// Binds the right clicks: the spots show their help, and one on the shown help panel hides it
// (placing the dialog as `mode` says).
void bindrightclickhelp(ToolContext& ctx, forms::Form& dialog, ToolHelpDialog& help,
                        DialogKeyState& keys, forms::Control& panel, std::u16string_view mode,
                        std::initializer_list<HelpSpot> spots);

std::u16string helpctrl();
std::u16string helpalt();
std::u16string helpshift();
std::u16string helpplus();
void helpscrollvertical(std::u16string& text, std::u16string& title);
void helpscrollhorizontal(std::u16string& text, std::u16string& title);

// The common steps of a dialog's helpdibuka once its text and title are composed: shows the
// topic unless it is empty or already shown, keeps the dialog inside Word's width, places it
// by `placement` (as hidehelppanel's modes) and swallows the key that asked.
void showtoolhelp(ToolContext& ctx, forms::Form& dialog, const forms::Control& bottom,
                  DialogKeyState& keys, std::u16string_view topic, std::u16string text,
                  std::u16string_view title, std::u16string_view placement, std::int16_t& kode1);

// A dialog's shortcut letter (pressed without Alt): whether it can act now, and what it does.
struct ShortcutLetter {
  std::int16_t key;
  std::function<bool()> can;
  std::function<void()> act;
};
// The usual rows: focus a list that has items, focus an enabled control, flip a shown and
// enabled check box, press an enabled button, choose a shown and enabled option not yet chosen.
ShortcutLetter focusitems(std::int16_t key, forms::ListControl& list);
ShortcutLetter focusenabled(std::int16_t key, forms::Control& control);
ShortcutLetter togglebox(std::int16_t key, forms::CheckBox& box);
ShortcutLetter pressbutton(std::int16_t key, forms::CommandButton& button);
ShortcutLetter chooseoption(std::int16_t key, forms::OptionButton& option);

// A dialog's table of shortcut letters. The key press keeps a letter that can act and swallows
// it, so the focused control never types it; the release acts, if the letter still can. A row
// added for a page of a MultiPage counts only while that page shows.
class ShortcutLetters {
 public:
  void add(std::initializer_list<ShortcutLetter> rows);
  void add(const forms::MultiPage& pages, std::int32_t page,
           std::initializer_list<ShortcutLetter> rows);

  // Whether the key is one of the table's letters, on any page, whether or not it can act.
  bool has(std::int16_t key) const;
  // Keeps the key's letter when it can act now, and sets the key to 0.
  bool keep(std::int16_t& key);
  bool kept() const { return kept_ != 0; }
  void forget() { kept_ = 0; }
  // Acts on the kept letter, once.
  void run();

 private:
  struct Row {
    ShortcutLetter letter;
    const forms::MultiPage* pages;
    std::int32_t page;
  };
  const Row* ready(std::int16_t key) const;

  std::vector<Row> rows_;
  std::int16_t kept_ = 0;
};

void trysetfocus(forms::Control& control);
// Focuses the box; a vertical scroll bar when it has more than `lines` lines.
void focustextbox(forms::TextBox& box, std::int32_t lines);
void cuttext256(forms::Control& control);

}  // namespace wordtools
