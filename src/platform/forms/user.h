// The scripted user: what a test's script does to a shown form, as a person would with the
// mouse and keyboard. Every action goes through the controls' input paths, so the dialog's
// handlers fire as they would for a real user. A control name that does not exist is a
// failure of the script (the rest of that action is skipped).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/forms/form.h"

namespace forms {

class ScriptedHost;

class User {
 public:
  User(ScriptedHost& host, Form& form) : host_(host), form_(form) {}

  Form& form() const { return form_; }
  ScriptedHost& host() const { return host_; }
  // The named control of the form, as kind T; a failure of the script when there is none.
  Control& control(std::u16string_view name) const;
  template <class T>
  T& get(std::u16string_view name) const {
    auto* c = dynamic_cast<T*>(&control(name));
    if (!c) missing(name);
    return *c;
  }

  // Mouse: a left click in the middle of the control (focus, the control's reaction,
  // Click), a right click (MouseDown and MouseUp with button 2), a double click.
  void click(std::u16string_view name, std::int16_t shift = 0);
  void rightClick(std::u16string_view name, std::int16_t shift = 0);
  void doubleClick(std::u16string_view name);
  // A click on a row of a list box (shift: 1 Shift, 2 Ctrl); a right click on a row.
  void clickRow(std::u16string_view list, std::int32_t row, std::int16_t shift = 0);
  void doubleClickRow(std::u16string_view list, std::int32_t row);
  // Opens a combo box's list, clicks the row, and the list closes.
  void chooseRow(std::u16string_view combo, std::int32_t row);
  // A click, a double click and a mouse move on the form's background; the close box.
  void clickForm(std::int16_t button = kLeftButton);
  void doubleClickForm();
  void moveOverForm(float x = 1, float y = 1);
  // The mouse moved over the middle of a control, no button held.
  void moveOver(std::u16string_view name);
  void closeBox();

  // Keyboard: the focus moves as by a click or Tab (Exit, Enter).
  void focus(std::u16string_view name);
  // Types the text into the control that has the focus, key by key (KeyDown, KeyPress,
  // KeyUp); CR or LF types Enter.
  void type(std::u16string_view text);
  // Focuses the control, selects all its text as Tab would, then types.
  void type(std::u16string_view name, std::u16string_view text);
  // One key with a shift mask to the control that has the focus (to the form when none).
  void press(std::int16_t keyCode, std::int16_t shift = 0);
  void pressIn(std::u16string_view name, std::int16_t keyCode, std::int16_t shift = 0);
  // Alt+letter.
  void accelerator(char16_t letter);
  // Puts the text on the clipboard and presses Ctrl+V.
  void paste(std::u16string_view text);

  // A scroll bar dragged to a value; a page of a MultiPage chosen by its tab.
  void scrollTo(std::u16string_view name, std::int32_t value);
  // A list box scrolled with its scroll bar so that `row` is the top row.
  void scrollList(std::u16string_view list, std::int32_t row);
  void choosePage(std::u16string_view multiPage, std::int32_t index);
  // A double click on a page's tab: its first click chooses the page.
  void doubleClickTab(std::u16string_view multiPage, std::int32_t index);

  // Lets virtual time pass (timers fire).
  void wait(std::int64_t ms);

 private:
  [[noreturn]] void missing(std::u16string_view name) const;
  ScriptedHost& host_;
  Form& form_;
};

// Thrown out of a script action that cannot go on; the host catches it.
struct ScriptAbort {};

// The virtual-key code and shift mask that type a character on a US keyboard (0 when the
// keyboard has no key for it: it is then delivered as a character only).
struct KeyForChar {
  std::int16_t keyCode = 0;
  std::int16_t shift = 0;
};
KeyForChar keyForChar(char16_t ch);

}  // namespace forms
