// The base of every control, the containers that hold controls, and the events they share.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/forms/constants.h"
#include "platform/forms/font.h"

namespace forms {

class Form;
class Control;

// What changed on a control or form, for a host adapter that mirrors it onto a window.
enum class Property {
  caption,
  text,
  value,
  geometry,  // Left, Top, Width or Height
  visible,
  enabled,
  font,
  foreColor,
  backColor,
  tabOrder,
  tipText,
  list,  // rows or columns added, removed or changed
  listIndex,
  selection,  // Selected(i) of list rows, or SelStart/SelLength of text
  topIndex,
  style,     // any other appearance property (MultiLine, Locked, ScrollBars, Picture...)
  dropDown,  // a combo box's list opened or closed
  focus,
  scroll,  // a form's ScrollLeft/ScrollTop
  mousePointer,
  pages,
  controls,  // a control was added to the form after it was loaded
};

// Stores a new value and runs `tell` when it differs from the old; returns whether it did.
template <class T, class Tell>
bool storeChanged(T& field, T value, Tell&& tell) {
  if (field == value) return false;
  field = std::move(value);
  tell();
  return true;
}

// What a key does with the clipboard in a text or combo box: Ctrl+C and Ctrl+Ins copy,
// Ctrl+X and Shift+Del cut, Ctrl+V and Shift+Ins paste.
enum class ClipboardAction { none, copy, cut, paste };
ClipboardAction clipboardActionOf(std::int16_t keyCode, std::int16_t shift);
// Pasted text as a box takes it: line ends as CR LF in a multi-line box, only the first line
// in a single-line one; cut to `room` characters when room is not negative.
std::u16string pastedText(std::u16string_view text, bool multiLine, std::int32_t room);

using KeyHandler = std::function<void(std::int16_t& keyCode, std::int16_t shift)>;
using KeyPressHandler = std::function<void(std::int16_t& keyAscii)>;
using MouseHandler = std::function<void(std::int16_t button, std::int16_t shift, float x, float y)>;

// Input events that forms and controls share.
struct InputEvents {
  std::function<void()> onClick;
  std::function<void()> onDblClick;
  KeyHandler onKeyDown;  // set keyCode to 0 to swallow the key
  KeyHandler onKeyUp;
  KeyPressHandler onKeyPress;  // set keyAscii to 0 to swallow the character
  MouseHandler onMouseDown;
  MouseHandler onMouseUp;
  MouseHandler onMouseMove;
};

// Holds child controls: the form itself, a Frame, or a page of a MultiPage.
class Container {
 public:
  virtual ~Container() = default;

  // Creates a control of kind T named `name` inside this container. Names are unique per
  // form; the form keeps its controls in creation order.
  template <class T>
  T& add(std::u16string name) {
    auto made = std::make_unique<T>();
    T& ref = *made;
    adopt(std::move(made), std::move(name));
    return ref;
  }

  // Direct children, in creation order.
  const std::vector<Control*>& children() const { return children_; }
  // Direct children in tab order (TabIndex).
  std::vector<Control*> tabOrder() const;

  Form& form() const { return *form_; }
  // Disabled containers disable what they hold.
  virtual bool containerEnabled() const = 0;
  virtual bool containerVisible() const = 0;

 protected:
  explicit Container(Form* form) : form_(form) {}
  void setContainerForm(Form* form) { form_ = form; }

 private:
  friend class Control;
  friend class Form;
  void adopt(std::unique_ptr<Control> control, std::u16string name);

  Form* form_;
  std::vector<Control*> children_;
};

class Control : public InputEvents {
 public:
  Control() = default;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;
  virtual ~Control() = default;

  const std::u16string& name() const { return name_; }
  // The kind's designer name, e.g. "CommandButton".
  virtual std::u16string_view kind() const = 0;
  Form& form() const { return *form_; }
  Container& parent() const { return *parent_; }

  // Geometry in points, relative to the container.
  float left() const { return left_; }
  float top() const { return top_; }
  float width() const { return width_; }
  float height() const { return height_; }
  void setLeft(float v) { setGeometry(v, top_, width_, height_); }
  void setTop(float v) { setGeometry(left_, v, width_, height_); }
  void setWidth(float v) { setGeometry(left_, top_, v, height_); }
  void setHeight(float v) { setGeometry(left_, top_, width_, v); }
  // Move: all four at once (negative sizes become 0).
  void setGeometry(float left, float top, float width, float height);

  bool visible() const { return visible_; }
  void setVisible(bool v);
  bool enabled() const { return enabled_; }
  void setEnabled(bool v);
  // Visible and enabled here and in every container up to the form.
  bool effectivelyVisible() const;
  bool effectivelyEnabled() const;

  std::int16_t tabIndex() const { return tabIndex_; }
  // Renumbers the siblings as Forms does, so tab indexes stay 0..n-1 and unique.
  void setTabIndex(std::int16_t v);
  bool tabStop() const { return tabStop_; }
  void setTabStop(bool v);
  const std::u16string& controlTipText() const { return tip_; }
  void setControlTipText(std::u16string v);
  const Font& font() const { return font_; }
  virtual void setFont(const Font& v);
  void setFontName(std::u16string v);
  void setFontSize(float v);
  void setFontBold(bool v);
  std::int32_t foreColor() const { return foreColor_; }
  void setForeColor(std::int32_t v);
  std::int32_t backColor() const { return backColor_; }
  void setBackColor(std::int32_t v);
  const std::u16string& tag() const { return tag_; }
  void setTag(std::u16string v) { tag_ = std::move(v); }

  // Whether the control can hold the focus at all (labels, frames, images cannot).
  virtual bool canFocus() const { return true; }
  // Gives the control the focus: Exit on the old one, Enter on this one. Returns false
  // (the error Forms would raise) when the control is hidden, disabled, cannot take the
  // focus or its form is not shown, or when the old control's Exit cancelled.
  bool setFocus();
  bool hasFocus() const;

  std::function<void()> onChange;
  std::function<void()> onEnter;
  std::function<void(bool& cancel)> onExit;
  std::function<void()> onDropButtonClick;

  // For a host adapter: told of every property change made from code or by the user.
  std::function<void(Control&, Property)> observer;

  // ---- Input, as the host or the scripted user delivers it ----
  // KeyDown with the control's own handling of the key when no handler swallowed it,
  // KeyPress for a character, KeyUp. `ch` is the character the key types (0 for none).
  void keyStroke(std::int16_t keyCode, std::int16_t shift, char16_t ch = 0);
  // A mouse click at (x, y): MouseDown, the control's own reaction, Click, MouseUp.
  virtual void mouseClick(std::int16_t button, std::int16_t shift, float x, float y);
  void mouseDoubleClick(std::int16_t button, std::int16_t shift, float x, float y);
  // The second press of a double click whose first click was delivered on its own (a host
  // that sees the two presses apart): MouseDown, DblClick, MouseUp.
  void mouseSecondClick(std::int16_t button, std::int16_t shift, float x, float y);
  void mouseMove(std::int16_t button, std::int16_t shift, float x, float y);

 protected:
  // What the control itself does with a key no handler swallowed; returns true when it used
  // the key (so the form does not treat it as Enter/Esc/Tab/accelerator).
  virtual bool handleKey(std::int16_t& keyCode, std::int16_t shift);
  // A typed character that KeyPress did not swallow.
  virtual void handleChar(char16_t ch);
  // The control's own reaction to a left click before Click fires; returns whether Click
  // should fire.
  virtual bool handleClick(std::int16_t shift, float x, float y);
  virtual void handleDoubleClick() {}
  // The control's reaction when its geometry or font changed (list height snapping, auto
  // size). Called after the new values are stored.
  virtual void afterResize() {}
  // Every property change passes here before the observer hears of it.
  virtual void propertyChanged(Property p) { (void)p; }
  // Whether a left click moves the focus here (buttons may decline).
  virtual bool takesFocusOnClick() const { return true; }
  // Lists react while the button is down (Change and Click before MouseUp); buttons and
  // boxes after it is released.
  virtual bool reactsOnMouseDown() const { return false; }
  // The focus left the control (a combo box closes its list).
  virtual void focusLost() {}
  // Tab moved the focus here (text boxes select their text).
  virtual void selectAllOnTab() {}
  // The accelerator letter (0: none) and what Alt+letter does: focus by default.
  virtual char16_t acceleratorKey() const { return 0; }
  virtual void accelerate() { setFocus(); }

  void notify(Property p);
  // What Left, Right, Home and End (Shift extending) and Ctrl+A do to a text or combo box's
  // selection (start, length and the end a Shift selection started from) over text of
  // `length` characters; false for any other key.
  bool moveTextSelection(std::int16_t keyCode, std::int16_t shift, std::int32_t length,
                         std::int32_t& selStart, std::int32_t& selLength, std::int32_t& anchor);
  // Stores a new property value and tells of it; false (and nothing told) when unchanged.
  template <class T>
  bool assign(T& field, T value, Property p) {
    return storeChanged(field, std::move(value), [&] { notify(p); });
  }
  // The owning form, kept alive while a handler runs (empty when not owned by shared_ptr).
  std::shared_ptr<Form> lifeline() const;
  // Runs a handler with the form kept alive until it returns.
  template <class F, class... A>
  void raise(const F& handler, A&&... args);
  void raiseChange();
  void raiseClick();

  // Stores geometry without side effects (for auto size and snapping).
  void storeGeometry(float left, float top, float width, float height);

 private:
  friend class Container;
  friend class Form;

  std::u16string name_;
  Form* form_ = nullptr;
  Container* parent_ = nullptr;
  float left_ = 0, top_ = 0, width_ = 72, height_ = 18;
  bool visible_ = true;
  bool enabled_ = true;
  std::int16_t tabIndex_ = 0;
  bool tabStop_ = true;
  std::u16string tip_;
  Font font_;
  std::int32_t foreColor_ = kButtonTextColor;
  std::int32_t backColor_ = kButtonFaceColor;
  std::u16string tag_;
};

template <class F, class... A>
void Control::raise(const F& handler, A&&... args) {
  if (!handler) return;
  auto keep = lifeline();
  auto copy = handler;  // the handler may replace itself
  copy(std::forward<A>(args)...);
}

}  // namespace forms
