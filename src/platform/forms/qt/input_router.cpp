#include "platform/forms/qt/input_router.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include "platform/forms/qt/control_adapter.h"
#include "platform/forms/qt/form_window.h"
#include "platform/forms/qt/key_codes.h"
#include "platform/forms/qt/model_calls.h"

namespace forms::qt {

InputRouter::InputRouter() { qApp->installEventFilter(this); }

InputRouter::~InputRouter() {
  if (qApp) qApp->removeEventFilter(this);
}

void InputRouter::addWindow(FormWindow& window) { windows_[&window] = &window; }
void InputRouter::removeWindow(FormWindow& window) { windows_.erase(&window); }

void InputRouter::addSurface(QWidget& surface, ControlAdapter& adapter) {
  surfaces_[&surface] = &adapter;
}

void InputRouter::addWatched(QWidget& widget, ControlAdapter& adapter) {
  watched_[&widget] = &adapter;
}

void InputRouter::addOwner(QWidget& widget, ControlAdapter& adapter) {
  owners_[&widget] = &adapter;
}

void InputRouter::removeAdapter(ControlAdapter& adapter) {
  std::erase_if(surfaces_, [&](const auto& kv) { return kv.second == &adapter; });
  std::erase_if(owners_, [&](const auto& kv) { return kv.second == &adapter; });
  std::erase_if(watched_, [&](const auto& kv) { return kv.second == &adapter; });
  if (pressed_ == &adapter) pressed_ = nullptr;
}

FormWindow* InputRouter::formWindowOf(QWidget* widget) const {
  auto it = windows_.find(widget->window());
  if (it == windows_.end() || !it->second->attached()) return nullptr;
  return it->second;
}

ControlAdapter* InputRouter::ownerOf(QWidget* widget) const {
  for (QWidget* w = widget; w; w = w->parentWidget()) {
    auto it = owners_.find(w);
    if (it != owners_.end()) return it->second;
    if (w->isWindow()) break;
  }
  return nullptr;
}

bool InputRouter::eventFilter(QObject* watched, QEvent* event) {
  bool handled = true;  // an event whose handler failed goes no further
  callModel([&] { handled = filter(watched, event); });
  return handled;
}

bool InputRouter::filter(QObject* watched, QEvent* event) {
  if (!watched->isWidgetType()) return false;
  auto* widget = static_cast<QWidget*>(watched);
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod: {
      FormWindow* window = formWindowOf(widget);
      return window && key(*window, event);
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
      FormWindow* window = formWindowOf(widget);
      return window && mouse(*window, widget, event);
    }
    case QEvent::ContextMenu:
      return surfaces_.count(widget) != 0;
    case QEvent::Wheel: {
      auto it = surfaces_.find(widget);
      return it != surfaces_.end() && it->second->ownsWheel();
    }
    case QEvent::FocusIn: {
      // A part Qt handles (a page's tab, a scroll bar) took the focus under the mouse: the
      // control takes it in the model, or the focus goes back where the model has it.
      auto* focus = static_cast<QFocusEvent*>(event);
      if (focus->reason() != Qt::MouseFocusReason) return false;
      FormWindow* window = formWindowOf(widget);
      ControlAdapter* adapter = window ? ownerOf(widget) : nullptr;
      if (!adapter || adapter->control().hasFocus()) return false;
      auto keep = window->form().lifeline();
      if (!adapter->control().setFocus()) window->restoreFocus();
      return false;
    }
    default:
      return false;
  }
}

bool InputRouter::key(FormWindow& window, QEvent* event) {
  Form& form = window.form();
  if (event->type() == QEvent::ShortcutOverride) {
    // Alt+letter and the like come to the model as keys, not as Qt's shortcuts.
    event->accept();
    return true;
  }
  if (event->type() == QEvent::KeyRelease) return true;  // KeyUp fired with the stroke
  auto keep = form.lifeline();
  window.flush();
  if (event->type() == QEvent::InputMethod) {
    // Characters composed by an input method come without a key.
    auto* im = static_cast<QInputMethodEvent*>(event);
    for (QChar c : im->commitString()) {
      if (!window.attached()) break;
      form.keyStroke(0, 0, c.unicode());
    }
    return true;
  }
  KeyStroke k = keyStrokeOf(*static_cast<QKeyEvent*>(event));
  if (k.keyCode == 0 && k.ch == 0) return true;
  Control* target = form.activeControl();
  form.keyStroke(k.keyCode, k.shift, k.ch);
  if (target && window.attached() && form.activeControl() == target) {
    if (ControlAdapter* a = window.adapterOf(*target)) a->keyDone(k.keyCode, k.shift);
  }
  return true;
}

bool InputRouter::mouse(FormWindow& window, QWidget* widget, QEvent* event) {
  auto* me = static_cast<QMouseEvent*>(event);
  auto keep = window.form().lifeline();
  if (auto w = watched_.find(widget); w != watched_.end()) {
    window.flush();
    toAdapter(*w->second, widget, me);
    return false;  // Qt acts on it too
  }
  auto it = surfaces_.find(widget);
  if (it == surfaces_.end()) return formMouse(window, widget, me);
  window.flush();
  toAdapter(*it->second, widget, me);
  return true;
}

bool InputRouter::formMouse(FormWindow& window, QWidget* widget, QMouseEvent* me) {
  // The form's own background.
  if (widget != window.canvas() && widget != &window) return false;
  Form& form = window.form();
  std::int16_t shift = shiftMaskOf(me->modifiers());
  QPoint at = window.canvas()->mapFrom(widget, me->position().toPoint());
  const Scale& s = window.scale();
  float x = s.points(at.x());
  float y = s.points(at.y());
  switch (me->type()) {
    case QEvent::MouseButtonRelease:
      if (formDoubleClicked_) {
        formDoubleClicked_ = false;
      } else {
        form.mouseClick(buttonOf(me->button()), shift, x, y);
      }
      break;
    case QEvent::MouseButtonDblClick:
      formDoubleClicked_ = true;
      form.mouseSecondClick(buttonOf(me->button()), shift, x, y);
      break;
    case QEvent::MouseMove:
      form.mouseMove(buttonsOf(me->buttons()), shift, x, y);
      break;
    default:
      break;
  }
  return true;
}

void InputRouter::toAdapter(ControlAdapter& adapter, QWidget* widget, QMouseEvent* me) {
  std::int16_t shift = shiftMaskOf(me->modifiers());
  QPoint pos = adapter.widget() == widget
                   ? me->position().toPoint()
                   : widget->mapTo(adapter.widget(), me->position().toPoint());
  switch (me->type()) {
    case QEvent::MouseButtonPress:
      pressed_ = &adapter;
      adapter.mousePressed(buttonOf(me->button()), shift, pos);
      break;
    case QEvent::MouseButtonRelease:
      if (pressed_ == &adapter) {
        pressed_ = nullptr;
        adapter.mouseReleased(buttonOf(me->button()), shift, pos);
      }
      break;
    case QEvent::MouseButtonDblClick:
      pressed_ = nullptr;
      adapter.mouseDoubleClicked(buttonOf(me->button()), shift, pos);
      break;
    default:
      adapter.mouseMoved(buttonsOf(me->buttons()), shift, pos);
      break;
  }
}

}  // namespace forms::qt
