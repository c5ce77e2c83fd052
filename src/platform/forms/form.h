// A form: a window of controls with the lifecycle and events of a designer-built dialog.
//
// A dialog derives from Form; its constructor creates the controls by their designer names
// and binds their events to member functions. Forms are made with forms::load<T>(...), which
// owns them by shared_ptr so that a form unloaded inside one of its own handlers lives on
// until the handler returns.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/forms/constants.h"
#include "platform/forms/control.h"
#include "platform/forms/font.h"

namespace forms {

class Host;

class Form : public Container, public InputEvents, public std::enable_shared_from_this<Form> {
 public:
  Form(Host& host, std::u16string name);
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;
  ~Form() override;

  Host& host() const { return host_; }
  const std::u16string& name() const { return name_; }

  // ---- Lifecycle ----
  // Fires Initialize then Load once; Show does it when still needed.
  void load();
  bool loaded() const { return loaded_; }
  // True once the form has been unloaded: it is never loaded again.
  bool unloaded() const { return unloaded_; }
  // Shows the form. Modal: runs the host's nested loop and returns when the form is hidden
  // or unloaded. Showing a visible form modelessly only activates it; showing it modally
  // while it is visible does nothing and returns false.
  bool show(ShowMode mode = ShowMode::modal);
  // Hides the form; ends a modal Show.
  void hide();
  // QueryClose with the close mode; unless cancelled: hides, fires Terminate and unloads.
  // Returns whether the form was unloaded (false when cancelled or already unloaded).
  bool unload(std::int16_t closeMode = vbFormCode);
  // The close box of the window: unload with vbFormControlMenu.
  bool closeBox() { return unload(vbFormControlMenu); }
  bool isModal() const { return modal_; }
  // Asks the host to draw the form now.
  void repaint();

  // ---- Properties ----
  const std::u16string& caption() const { return caption_; }
  void setCaption(std::u16string v);
  const std::u16string& tag() const { return tag_; }
  void setTag(std::u16string v) { tag_ = std::move(v); }

  // Outer geometry in twips.
  float left() const { return left_; }
  float top() const { return top_; }
  float width() const { return width_; }
  float height() const { return height_; }
  void setLeft(float v);
  void setTop(float v);
  void setWidth(float v);
  void setHeight(float v);
  void move(float left, float top, float width, float height);

  // Client area in points: the outer size less the border, title bar and scroll bars.
  float insideWidth() const;
  float insideHeight() const;

  ScrollBars scrollBars() const { return scrollBars_; }
  void setScrollBars(ScrollBars v);
  float scrollWidth() const { return scrollWidth_; }
  void setScrollWidth(float v);
  float scrollHeight() const { return scrollHeight_; }
  void setScrollHeight(float v);
  float scrollLeft() const { return scrollLeft_; }
  void setScrollLeft(float v);  // clamped to 0..ScrollWidth - InsideWidth
  float scrollTop() const { return scrollTop_; }
  void setScrollTop(float v);

  bool visible() const { return visible_; }
  // True shows the form modelessly; false hides it.
  void setVisible(bool v);
  bool enabled() const { return enabled_; }
  void setEnabled(bool v);
  std::int32_t backColor() const { return backColor_; }
  void setBackColor(std::int32_t v);
  std::int32_t foreColor() const { return foreColor_; }
  void setForeColor(std::int32_t v);
  const Font& font() const { return font_; }
  void setFont(const Font& v);
  MousePointer mousePointer() const { return mousePointer_; }
  void setMousePointer(MousePointer v);

  // Applied at the first Show. Forms' designer puts centre-on-owner on a new form; here a
  // form stays where its code put it unless it asks (manual, the default).
  StartUpPosition startUpPosition() const { return startUpPosition_; }
  void setStartUpPosition(StartUpPosition v) { startUpPosition_ = v; }

  // Plain forms only.
  BorderStyle borderStyle() const { return borderStyle_; }
  void setBorderStyle(BorderStyle v);
  bool alwaysOnTop() const { return alwaysOnTop_; }
  void setAlwaysOnTop(bool v);
  bool showInTaskbar() const { return showInTaskbar_; }
  void setShowInTaskbar(bool v);
  // False: showing or clicking the form never takes the keyboard focus from another
  // application's window.
  bool takesFocus() const { return takesFocus_; }
  void setTakesFocus(bool v);

  // The control that has the focus, or nullptr: the control itself, also inside a frame or
  // a page (Frame and Page tell which of their own controls holds it).
  Control* activeControl() const { return active_; }

  // ---- Controls ----
  // Every control of the form (in frames and pages too), in creation order.
  const std::vector<Control*>& controls() const { return all_; }
  // By name, case-insensitively as Forms looks names up; nullptr when none.
  Control* control(std::u16string_view name) const;
  template <class T>
  T* find(std::u16string_view name) const {
    return dynamic_cast<T*>(control(name));
  }
  // All focusable controls in tab order, containers' contents after the container.
  std::vector<Control*> tabSequence() const;
  // The first control after `c` in tab order that can take the focus and stops Tab: where
  // a label's accelerator sends the focus.
  Control* focusableAfter(const Control& c) const;

  // ---- Events ----
  std::function<void()> onInitialize;
  std::function<void()> onLoad;  // plain forms
  std::function<void()> onActivate;
  std::function<void()> onDeactivate;
  std::function<void()> onLayout;
  std::function<void(std::int16_t& cancel, std::int16_t closeMode)> onQueryClose;
  std::function<void()> onTerminate;

  // For a host adapter.
  std::function<void(Form&, Property)> observer;

  // ---- Input, as the host or the scripted user delivers it ----
  // A key to the active control (to the form itself when none has the focus).
  void keyStroke(std::int16_t keyCode, std::int16_t shift, char16_t ch = 0);
  // A click, a double click and a move on the form's background (x, y in points).
  void mouseClick(std::int16_t button, std::int16_t shift, float x, float y);
  void mouseDoubleClick(std::int16_t button, std::int16_t shift, float x, float y);
  // The second press of a double click whose first click came on its own: MouseDown,
  // DblClick, MouseUp.
  void mouseSecondClick(std::int16_t button, std::int16_t shift, float x, float y);
  void mouseMove(std::int16_t button, std::int16_t shift, float x, float y);

  // Kept alive while a handler runs (empty when the form is not owned by shared_ptr).
  std::shared_ptr<Form> lifeline();

  // Forms' own handling of Enter (Default button), Esc (Cancel button), Tab and
  // Alt+accelerator for a key the control left alone; returns true when it used the key.
  bool formKey(Control* from, std::int16_t keyCode, std::int16_t shift);
  // After a control, frame or page was hidden or disabled: when it held the focus, the focus
  // moves on in tab order (Exit fires, and cannot cancel), or goes when nothing can take it.
  void settleFocus();
  // What Tab into a text box does: selects all its text.
  void selectAllIn(Control& c) { c.selectAllOnTab(); }

 protected:
  template <class F, class... A>
  void raise(const F& handler, A&&... args) {
    if (!handler) return;
    auto keep = lifeline();
    auto copy = handler;
    copy(std::forward<A>(args)...);
  }

 private:
  friend class Control;
  friend class Container;
  void registerControl(Control& c);
  bool moveFocus(Control* to, bool mayCancel = true);
  void placeAtStartUp();
  void deliverKey(Control* target, std::int16_t keyCode, std::int16_t shift, char16_t ch);
  void appendTabSequence(const Container& c, std::vector<Control*>& out) const;
  void setActive(Control* c) { active_ = c; }
  void notify(Property p);
  template <class T>
  bool assign(T& field, T value, Property p) {
    return storeChanged(field, std::move(value), [&] { notify(p); });
  }
  void focusFirst();
  void sizeChanged();

  Host& host_;
  std::u16string name_;
  bool loaded_ = false;
  bool unloaded_ = false;
  bool visible_ = false;
  bool modal_ = false;
  bool terminated_ = false;
  std::u16string caption_;
  std::u16string tag_;
  float left_ = 0, top_ = 0, width_ = 4800, height_ = 3600;
  ScrollBars scrollBars_ = ScrollBars::none;
  float scrollWidth_ = 0, scrollHeight_ = 0, scrollLeft_ = 0, scrollTop_ = 0;
  bool enabled_ = true;
  std::int32_t backColor_ = kButtonFaceColor;
  std::int32_t foreColor_ = kButtonTextColor;
  Font font_;
  MousePointer mousePointer_ = MousePointer::normal;
  BorderStyle borderStyle_ = BorderStyle::fixedDialog;
  bool alwaysOnTop_ = false;
  bool showInTaskbar_ = true;
  bool takesFocus_ = true;
  StartUpPosition startUpPosition_ = StartUpPosition::manual;
  bool placed_ = false;
  Control* active_ = nullptr;
  std::vector<std::unique_ptr<Control>> owned_;
  std::vector<Control*> all_;

 public:
  bool containerEnabled() const override { return enabled_; }
  bool containerVisible() const override { return true; }
};

// Makes a form of kind T (constructed with the host and `args`) owned by shared_ptr and
// loads it (Initialize, Load). The host keeps it while it is loaded.
template <class T, class... A>
std::shared_ptr<T> load(Host& host, A&&... args) {
  auto form = std::make_shared<T>(host, std::forward<A>(args)...);
  form->load();
  return form;
}

}  // namespace forms
