#include "platform/forms/form.h"

#include <algorithm>
#include <cmath>

#include "base/text.h"
#include "platform/forms/buttons.h"
#include "platform/forms/containers.h"
#include "platform/forms/host.h"
#include "platform/forms/label.h"
#include "platform/forms/text_box.h"
#include "platform/forms/timer.h"

namespace forms {
namespace {

// Border and title bar of a designer form, in points.
constexpr float kBorderWidth = 6.0f;
constexpr float kBorderHeight = 24.0f;
constexpr float kScrollBarSize = 12.0f;

char16_t upper(char16_t c) { return base::toUpper(c); }

// The control that stands for a container in the one around it: the frame itself, a page's
// MultiPage; nullptr for the form.
Control* holderOf(Container& c) {
  if (auto* f = dynamic_cast<Frame*>(&c)) return f;
  if (auto* p = dynamic_cast<Page*>(&c)) return &p->multiPage();
  return nullptr;
}

// A control and the frames and MultiPages around it, innermost first.
std::vector<Control*> focusPath(Control* c) {
  std::vector<Control*> out;
  for (Control* at = c; at; at = holderOf(at->parent())) out.push_back(at);
  return out;
}

}  // namespace

Form::Form(Host& host, std::u16string name) : Container(this), host_(host), name_(std::move(name)) {
  caption_ = name_;
}

Form::~Form() {
  // A form dropped while loaded leaves the host; controls go first, while the form is
  // whole, so timers can tell the host they are gone.
  if (loaded_) {
    loaded_ = false;
    host_.formUnloaded(*this);
  }
  active_ = nullptr;
  all_.clear();
  while (!owned_.empty()) owned_.pop_back();
}

std::shared_ptr<Form> Form::lifeline() { return weak_from_this().lock(); }

void Form::registerControl(Control& c) { all_.push_back(&c); }

Control* Form::control(std::u16string_view name) const {
  for (Control* c : all_) {
    if (base::equalsNoCase(c->name(), name)) return c;
  }
  return nullptr;
}

void Form::notify(Property p) {
  if (observer) observer(*this, p);
}

// ---- Lifecycle ----------------------------------------------------------------------------

void Form::load() {
  if (loaded_ || unloaded_) return;
  auto keep = lifeline();
  loaded_ = true;
  host_.formLoaded(*this);
  raise(onInitialize);
  raise(onLoad);
  for (Control* c : all_) {
    if (auto* t = dynamic_cast<Timer*>(c)) host_.timerChanged(*t);
  }
}

bool Form::show(ShowMode mode) {
  auto keep = lifeline();
  if (!loaded_) load();
  if (!loaded_) return false;
  if (visible_) {
    if (mode == ShowMode::modal) return false;  // already shown: cannot become modal
    raise(onActivate);
    return true;
  }
  if (!placed_) {
    placed_ = true;
    placeAtStartUp();
  }
  visible_ = true;
  modal_ = mode == ShowMode::modal;
  notify(Property::visible);
  host_.formShown(*this, modal_);
  if (visible_) raise(onActivate);
  if (visible_) raise(onLayout);
  if (visible_) {
    // Showing fires no Enter: the focus is where it was left, else on the first control.
    if (active_ == nullptr) focusFirst();
    if (active_) active_->notify(Property::focus);
  }
  if (modal_ && visible_) host_.runModal(*this);
  modal_ = false;
  return true;
}

void Form::placeAtStartUp() {
  if (startUpPosition_ == StartUpPosition::manual) return;
  float screenW = host_.screenWidth();
  float screenH = host_.screenHeight();
  Form* owner = startUpPosition_ == StartUpPosition::centerOwner ? host_.ownerFor(*this) : nullptr;
  float l = owner ? owner->left() : 0;
  float t = owner ? owner->top() : 0;
  float w = owner ? owner->width() : screenW;
  float h = owner ? owner->height() : screenH;
  // Centred, but kept on the screen.
  float left = std::clamp(l + (w - width_) / 2, 0.0f, std::max(0.0f, screenW - width_));
  float top = std::clamp(t + (h - height_) / 2, 0.0f, std::max(0.0f, screenH - height_));
  move(std::round(left), std::round(top), width_, height_);
}

void Form::hide() {
  if (!visible_) return;
  visible_ = false;
  notify(Property::visible);
  host_.formHidden(*this);
}

bool Form::unload(std::int16_t closeMode) {
  if (!loaded_) return false;
  auto keep = lifeline();
  std::int16_t cancel = 0;
  raise(onQueryClose, cancel, closeMode);
  if (cancel != 0 || !loaded_) return false;
  hide();
  loaded_ = false;
  unloaded_ = true;
  raise(onTerminate);
  for (Control* c : all_) {
    if (auto* t = dynamic_cast<Timer*>(c)) host_.timerChanged(*t);
  }
  host_.formUnloaded(*this);
  return true;
}

void Form::setVisible(bool v) {
  if (v) {
    show(ShowMode::modeless);
  } else {
    hide();
  }
}

void Form::repaint() { host_.repaint(*this); }

// ---- Properties ---------------------------------------------------------------------------

void Form::setCaption(std::u16string v) { assign(caption_, std::move(v), Property::caption); }

void Form::move(float left, float top, float width, float height) {
  width = std::max(0.0f, width);
  height = std::max(0.0f, height);
  bool resized = width != width_ || height != height_;
  if (left == left_ && top == top_ && !resized) return;
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  notify(Property::geometry);
  if (resized) sizeChanged();
}

void Form::setLeft(float v) { move(v, top_, width_, height_); }
void Form::setTop(float v) { move(left_, v, width_, height_); }
void Form::setWidth(float v) { move(left_, top_, v, height_); }
void Form::setHeight(float v) { move(left_, top_, width_, v); }

void Form::sizeChanged() {
  setScrollLeft(scrollLeft_);
  setScrollTop(scrollTop_);
  if (visible_) raise(onLayout);
}

float Form::insideWidth() const {
  float w = width_ / kTwipsPerPoint;
  if (borderStyle_ != BorderStyle::none) w -= kBorderWidth;
  if (scrollBars_ == ScrollBars::vertical || scrollBars_ == ScrollBars::both) w -= kScrollBarSize;
  return std::max(0.0f, w);
}

float Form::insideHeight() const {
  float h = height_ / kTwipsPerPoint;
  if (borderStyle_ != BorderStyle::none) h -= kBorderHeight;
  if (scrollBars_ == ScrollBars::horizontal || scrollBars_ == ScrollBars::both) {
    h -= kScrollBarSize;
  }
  return std::max(0.0f, h);
}

void Form::setScrollBars(ScrollBars v) {
  if (!assign(scrollBars_, v, Property::style)) return;
  setScrollLeft(scrollLeft_);
  setScrollTop(scrollTop_);
}

void Form::setScrollWidth(float v) {
  if (v == scrollWidth_) return;
  scrollWidth_ = std::max(0.0f, v);
  notify(Property::scroll);
  setScrollLeft(scrollLeft_);
}

void Form::setScrollHeight(float v) {
  if (v == scrollHeight_) return;
  scrollHeight_ = std::max(0.0f, v);
  notify(Property::scroll);
  setScrollTop(scrollTop_);
}

void Form::setScrollLeft(float v) {
  float most = std::max(0.0f, scrollWidth_ - insideWidth());
  v = std::clamp(v, 0.0f, most);
  if (v == scrollLeft_) return;
  scrollLeft_ = v;
  notify(Property::scroll);
}

void Form::setScrollTop(float v) {
  float most = std::max(0.0f, scrollHeight_ - insideHeight());
  v = std::clamp(v, 0.0f, most);
  if (v == scrollTop_) return;
  scrollTop_ = v;
  notify(Property::scroll);
}

void Form::setEnabled(bool v) { assign(enabled_, v, Property::enabled); }

void Form::setBackColor(std::int32_t v) { assign(backColor_, v, Property::backColor); }

void Form::setForeColor(std::int32_t v) { assign(foreColor_, v, Property::foreColor); }

void Form::setFont(const Font& v) { assign(font_, v, Property::font); }

void Form::setMousePointer(MousePointer v) { assign(mousePointer_, v, Property::mousePointer); }

void Form::setBorderStyle(BorderStyle v) { assign(borderStyle_, v, Property::style); }

void Form::setAlwaysOnTop(bool v) { assign(alwaysOnTop_, v, Property::style); }

void Form::setShowInTaskbar(bool v) { assign(showInTaskbar_, v, Property::style); }
void Form::setTakesFocus(bool v) { assign(takesFocus_, v, Property::style); }

// ---- Focus --------------------------------------------------------------------------------

void Form::appendTabSequence(const Container& c, std::vector<Control*>& out) const {
  for (Control* child : c.tabOrder()) {
    out.push_back(child);
    if (auto* frame = dynamic_cast<Frame*>(child)) appendTabSequence(*frame, out);
    if (auto* mp = dynamic_cast<MultiPage*>(child)) {
      if (Page* p = mp->selectedPage()) appendTabSequence(*p, out);
    }
  }
}

std::vector<Control*> Form::tabSequence() const {
  std::vector<Control*> all;
  appendTabSequence(*this, all);
  std::vector<Control*> out;
  for (Control* c : all) {
    if (c->canFocus() && c->effectivelyVisible() && c->effectivelyEnabled()) out.push_back(c);
  }
  return out;
}

Control* Form::focusableAfter(const Control& c) const {
  std::vector<Control*> all;
  appendTabSequence(*this, all);
  auto it = std::find(all.begin(), all.end(), &c);
  if (it == all.end()) return nullptr;
  for (++it; it != all.end(); ++it) {
    Control* n = *it;
    if (n->canFocus() && n->tabStop() && n->effectivelyVisible() && n->effectivelyEnabled()) {
      return n;
    }
  }
  return nullptr;
}

void Form::focusFirst() {
  for (Control* c : tabSequence()) {
    if (c->tabStop()) {
      active_ = c;
      return;
    }
  }
}

bool Form::moveFocus(Control* to, bool mayCancel) {
  auto keep = lifeline();
  if (active_ == to) return true;
  if (!visible_) {
    // Not shown yet: the control takes the focus when the form shows.
    active_ = to;
    return true;
  }
  // Exit and Enter fire in the innermost container the two share: a control in a frame or a
  // page entered from outside it is entered as its frame or MultiPage, not itself.
  auto from = focusPath(active_);
  auto into = focusPath(to);
  size_t shared = 0;
  while (shared < from.size() && shared < into.size() &&
         from[from.size() - 1 - shared] == into[into.size() - 1 - shared]) {
    ++shared;
  }
  Control* leaving = shared < from.size() ? from[from.size() - 1 - shared] : nullptr;
  Control* entering = shared < into.size() ? into[into.size() - 1 - shared] : nullptr;
  if (Control* old = active_) {
    if (leaving) {
      bool cancel = false;
      leaving->raise(leaving->onExit, cancel);
      if (cancel && mayCancel) return false;
      if (active_ != old) return active_ == to;  // Exit moved the focus itself
    }
    old->focusLost();
  }
  active_ = to;
  if (to) {
    to->notify(Property::focus);
    if (entering) entering->raise(entering->onEnter);
  }
  return true;
}

void Form::settleFocus() {
  Control* gone = active_;
  if (!gone || !loaded_ || (gone->effectivelyVisible() && gone->effectivelyEnabled())) return;
  // On to the next control in tab order that can take the focus, as Tab would go.
  std::vector<Control*> order;
  appendTabSequence(*this, order);
  size_t n = order.size();
  size_t at = n == 0 ? 0 : n - 1;
  for (Control* c : focusPath(gone)) {
    auto it = std::find(order.begin(), order.end(), c);
    if (it != order.end()) {
      at = static_cast<size_t>(it - order.begin());
      break;
    }
  }
  Control* to = nullptr;
  for (size_t k = 1; k <= n && !to; ++k) {
    Control* c = order[(at + k) % n];
    if (c != gone && c->canFocus() && c->tabStop() && c->effectivelyVisible() &&
        c->effectivelyEnabled()) {
      to = c;
    }
  }
  moveFocus(to, false);
}

// ---- Input --------------------------------------------------------------------------------

void Form::deliverKey(Control* target, std::int16_t keyCode, std::int16_t shift, char16_t ch) {
  auto keep = lifeline();
  if (keyCode == 0) {
    // A character no key types: KeyPress only.
    if (ch == 0) return;
    std::int16_t ascii = static_cast<std::int16_t>(ch);
    if (target) {
      target->raise(target->onKeyPress, ascii);
      if (ascii != 0 && active_ == target) target->handleChar(static_cast<char16_t>(ascii));
    } else {
      raise(onKeyPress, ascii);
    }
    return;
  }
  std::int16_t k = keyCode;
  if (target) {
    target->raise(target->onKeyDown, k, shift);
  } else {
    raise(onKeyDown, k, shift);
  }
  bool used = false;
  if (k != 0 && target && active_ == target) used = target->handleKey(k, shift);
  if (k != 0 && !used) used = formKey(target, k, shift);
  if (k != 0 && !used && ch != 0 && (shift & (kCtrlMask | kAltMask)) == 0) {
    std::int16_t ascii = static_cast<std::int16_t>(ch);
    if (target) {
      target->raise(target->onKeyPress, ascii);
      if (ascii != 0 && active_ == target) target->handleChar(static_cast<char16_t>(ascii));
    } else {
      raise(onKeyPress, ascii);
    }
  }
  // The key comes up wherever the focus is by then.
  std::int16_t up = keyCode;
  Control* now = loaded_ ? active_ : nullptr;
  if (now) {
    now->raise(now->onKeyUp, up, shift);
  } else if (loaded_) {
    raise(onKeyUp, up, shift);
  }
}

void Form::keyStroke(std::int16_t keyCode, std::int16_t shift, char16_t ch) {
  deliverKey(active_, keyCode, shift, ch);
}

void Form::mouseClick(std::int16_t button, std::int16_t shift, float x, float y) {
  auto keep = lifeline();
  raise(onMouseDown, button, shift, x, y);
  raise(onMouseUp, button, shift, x, y);
  if (button == kLeftButton) raise(onClick);
}

void Form::mouseDoubleClick(std::int16_t button, std::int16_t shift, float x, float y) {
  auto keep = lifeline();
  mouseClick(button, shift, x, y);
  mouseSecondClick(button, shift, x, y);
}

void Form::mouseSecondClick(std::int16_t button, std::int16_t shift, float x, float y) {
  auto keep = lifeline();
  raise(onMouseDown, button, shift, x, y);
  raise(onDblClick);
  raise(onMouseUp, button, shift, x, y);
}

void Form::mouseMove(std::int16_t button, std::int16_t shift, float x, float y) {
  raise(onMouseMove, button, shift, x, y);
}

bool Form::formKey(Control* from, std::int16_t keyCode, std::int16_t shift) {
  auto visibleEnabled = [](Control* c) {
    return c->effectivelyVisible() && c->effectivelyEnabled();
  };
  if (keyCode == vkReturn && shift == 0) {
    for (Control* c : all_) {
      auto* b = dynamic_cast<CommandButton*>(c);
      if (b && b->isDefault() && visibleEnabled(b)) {
        b->press();
        return true;
      }
    }
    // Without a Default button, Enter in a text box moves on as Tab does.
    if (dynamic_cast<TextBox*>(from)) return formKey(from, vkTab, 0);
    return false;
  }
  if (keyCode == vkEscape && shift == 0) {
    for (Control* c : all_) {
      auto* b = dynamic_cast<CommandButton*>(c);
      if (b && b->isCancel() && visibleEnabled(b)) {
        b->press();
        return true;
      }
    }
    return false;
  }
  if (keyCode == vkTab && (shift & ~kShiftMask) == 0) {
    auto seq = tabSequence();
    std::vector<Control*> stops;
    for (Control* c : seq) {
      if (c->tabStop() || c == from) stops.push_back(c);
    }
    if (stops.empty()) return true;
    auto it = std::find(stops.begin(), stops.end(), from);
    size_t i = it == stops.end() ? 0 : static_cast<size_t>(it - stops.begin());
    size_t n = stops.size();
    size_t next = it == stops.end() ? 0 : ((shift & kShiftMask) ? (i + n - 1) % n : (i + 1) % n);
    Control* to = stops[next];
    if (to->setFocus()) to->selectAllOnTab();
    return true;
  }
  if ((shift & kAltMask) && keyCode >= u'0' && keyCode <= u'Z') {
    char16_t letter = static_cast<char16_t>(keyCode);
    // Pages of the shown MultiPages first, then the controls.
    for (Control* c : all_) {
      auto* mp = dynamic_cast<MultiPage*>(c);
      if (!mp || !visibleEnabled(mp)) continue;
      for (std::int32_t i = 0; i < mp->pageCount(); ++i) {
        Page& p = mp->page(i);
        if (p.accelerator() && upper(p.accelerator()) == letter && p.visible() && p.enabled()) {
          mp->setValue(i);
          return true;
        }
      }
    }
    for (Control* c : all_) {
      if (!visibleEnabled(c)) continue;
      char16_t acc = c->acceleratorKey();
      if (acc == 0 || upper(acc) != letter) continue;
      c->accelerate();
      return true;
    }
  }
  return false;
}

}  // namespace forms
