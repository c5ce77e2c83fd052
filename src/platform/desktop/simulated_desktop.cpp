#include "platform/desktop/simulated_desktop.h"

#include <algorithm>

#include "base/text.h"
#include "platform/desktop/key_description.h"
#include "platform/system/clock.h"

namespace desktop {

namespace {

constexpr std::uint16_t kVkBack = 0x08;
constexpr std::uint16_t kVkReturn = 0x0D;

bool isEditClass(const std::u16string& name) { return base::equalsNoCase(name, u"edit"); }

}  // namespace

WindowHandle SimulatedDesktop::addWindow(WindowSpec spec) {
  WindowHandle handle = nextHandle_;
  nextHandle_ += 4;
  SimWindow& window = windows_[handle];
  window.handle = handle;
  window.spec = std::move(spec);
  raise(handle);
  return handle;
}

WindowHandle SimulatedDesktop::addChild(WindowHandle parent, WindowSpec spec) {
  SimWindow& owner = window(parent);
  WindowHandle handle = nextHandle_;
  nextHandle_ += 4;
  owner.children.push_back(handle);
  SimWindow& child = windows_[handle];
  child.handle = handle;
  child.parent = parent;
  child.spec = std::move(spec);
  return handle;
}

void SimulatedDesktop::destroy(WindowHandle handle) {
  SimWindow* window = find(handle);
  if (window == nullptr) return;
  std::vector<WindowHandle> children = window->children;
  for (WindowHandle child : children) destroy(child);
  // Owned windows go with their owner.
  std::vector<WindowHandle> owned;
  for (const auto& [other, w] : windows_) {
    if (w.spec.owner == handle && w.parent == 0) owned.push_back(other);
  }
  for (WindowHandle other : owned) destroy(other);
  if (SimWindow* parent = find(window->parent)) {
    std::erase(parent->children, handle);
  }
  std::erase(zOrder_, handle);
  if (foreground_ == handle) foreground_ = 0;
  if (named_ == handle) named_ = 0;
  windows_.erase(handle);
}

SimWindow& SimulatedDesktop::window(WindowHandle handle) { return windows_.at(handle); }

void SimulatedDesktop::setFocus(WindowHandle control) {
  WindowHandle top = topLevelOf(control);
  window(top).focus = control == top ? 0 : control;
  foreground_ = top;
  named_ = 0;
  raise(top);
}

void SimulatedDesktop::afterQueries(std::int32_t queries, std::function<void()> action) {
  pending_.push_back({queries, std::move(action)});
}

std::u16string SimulatedDesktop::receivedText(WindowHandle handle) {
  return describeKeys(window(handle).received);
}

SimWindow* SimulatedDesktop::find(WindowHandle handle) {
  auto it = windows_.find(handle);
  return it == windows_.end() ? nullptr : &it->second;
}

SimWindow* SimulatedDesktop::answering(WindowHandle handle, std::int32_t timeoutMs) {
  SimWindow* window = find(handle);
  if (window == nullptr) return nullptr;
  if (window->hung) {
    if (clock_ != nullptr) clock_->sleepMs(std::max(timeoutMs, 0));
    return nullptr;
  }
  return window;
}

WindowHandle SimulatedDesktop::topLevelOf(WindowHandle handle) {
  SimWindow* window = find(handle);
  while (window != nullptr && window->parent != 0) window = find(window->parent);
  return window == nullptr ? 0 : window->handle;
}

void SimulatedDesktop::raise(WindowHandle handle) {
  SimWindow* window = find(handle);
  if (window == nullptr || window->parent != 0) return;
  std::erase(zOrder_, handle);
  auto front = zOrder_.begin();
  if (!window->spec.topmost) {
    while (front != zOrder_.end() && windows_.at(*front).spec.topmost) ++front;
  }
  zOrder_.insert(front, handle);
}

std::vector<WindowHandle> SimulatedDesktop::topLevelWindows() { return zOrder_; }

std::vector<WindowHandle> SimulatedDesktop::childWindows(WindowHandle handle) {
  std::vector<WindowHandle> result;
  SimWindow* window = find(handle);
  if (window == nullptr) return result;
  for (WindowHandle child : window->children) {
    result.push_back(child);
    std::vector<WindowHandle> below = childWindows(child);
    result.insert(result.end(), below.begin(), below.end());
  }
  return result;
}

bool SimulatedDesktop::exists(WindowHandle handle) { return find(handle) != nullptr; }

std::u16string SimulatedDesktop::title(WindowHandle handle) {
  SimWindow* window = find(handle);
  return window == nullptr ? u"" : window->spec.text;
}

std::u16string SimulatedDesktop::className(WindowHandle handle) {
  SimWindow* window = find(handle);
  return window == nullptr ? u"" : window->spec.className;
}

std::uint32_t SimulatedDesktop::style(WindowHandle handle) {
  SimWindow* window = find(handle);
  return window == nullptr ? 0 : window->spec.style;
}

bool SimulatedDesktop::isTopmost(WindowHandle handle) {
  SimWindow* window = find(handle);
  return window != nullptr && window->spec.topmost;
}

WindowHandle SimulatedDesktop::owner(WindowHandle handle) {
  SimWindow* window = find(handle);
  return window == nullptr ? 0 : window->spec.owner;
}

WindowHandle SimulatedDesktop::parent(WindowHandle handle) {
  SimWindow* window = find(handle);
  return window == nullptr ? 0 : window->parent;
}

bool SimulatedDesktop::isVisible(WindowHandle handle) {
  // A control shows only while every window around it does.
  for (SimWindow* window = find(handle); window != nullptr; window = find(window->parent)) {
    if (!window->spec.visible) return false;
    if (window->parent == 0) return true;
  }
  return false;
}

bool SimulatedDesktop::isMinimized(WindowHandle handle) {
  SimWindow* window = find(handle);
  return window != nullptr && window->minimized;
}

bool SimulatedDesktop::isEnabled(WindowHandle handle) {
  SimWindow* window = find(handle);
  return window != nullptr && window->spec.enabled;
}

Rect SimulatedDesktop::position(WindowHandle handle) {
  SimWindow* window = find(handle);
  return window == nullptr ? Rect{} : window->rect;
}

std::int32_t SimulatedDesktop::processId(WindowHandle handle) {
  SimWindow* window = find(topLevelOf(handle));
  return window == nullptr ? 0 : window->spec.processId;
}

std::u16string SimulatedDesktop::applicationName(WindowHandle handle) {
  SimWindow* window = find(topLevelOf(handle));
  return window == nullptr ? u"" : window->spec.application;
}

std::optional<std::u16string> SimulatedDesktop::getText(WindowHandle handle,
                                                        std::int32_t timeoutMs) {
  SimWindow* window = answering(handle, timeoutMs);
  if (window == nullptr) return std::nullopt;
  return window->spec.text;
}

std::optional<std::int32_t> SimulatedDesktop::getTextLength(WindowHandle handle,
                                                            std::int32_t timeoutMs) {
  SimWindow* window = answering(handle, timeoutMs);
  if (window == nullptr) return std::nullopt;
  return static_cast<std::int32_t>(window->spec.text.size());
}

std::optional<std::int32_t> SimulatedDesktop::getButtonState(WindowHandle handle,
                                                             std::int32_t timeoutMs) {
  SimWindow* window = answering(handle, timeoutMs);
  if (window == nullptr) return std::nullopt;
  return window->spec.buttonState;
}

bool SimulatedDesktop::close(WindowHandle handle, std::int32_t timeoutMs) {
  SimWindow* window = answering(handle, timeoutMs);
  if (window == nullptr) return false;
  ++window->closeRequests;
  if (!window->ignoresClose) destroy(handle);
  return true;
}

bool SimulatedDesktop::show(WindowHandle handle, ShowCommand command) {
  SimWindow* window = find(handle);
  if (window == nullptr) return false;
  switch (command) {
    case ShowCommand::Normal:
      window->spec.visible = true;
      window->minimized = window->maximized = false;
      ++window->showNormalCount;
      break;
    case ShowCommand::Minimize:
      window->spec.visible = true;
      window->minimized = true;
      break;
    case ShowCommand::Maximize:
      window->spec.visible = true;
      window->maximized = true;
      window->minimized = false;
      break;
    case ShowCommand::Hide:
      window->spec.visible = false;
      if (foreground_ == handle) foreground_ = 0;
      break;
    case ShowCommand::Restore:
      window->spec.visible = true;
      window->minimized = false;
      break;
  }
  return true;
}

bool SimulatedDesktop::setPosition(WindowHandle handle, const Rect& rect) {
  SimWindow* window = find(handle);
  if (window == nullptr) return false;
  window->rect = rect;
  return true;
}

bool SimulatedDesktop::setTopmost(WindowHandle handle, bool topmost) {
  SimWindow* window = find(handle);
  if (window == nullptr || window->parent != 0) return false;
  // Making a window that is not topmost "not topmost" leaves its place alone.
  if (!topmost && !window->spec.topmost) return true;
  window->spec.topmost = topmost;
  raise(handle);
  return true;
}

bool SimulatedDesktop::bringToTop(WindowHandle handle) {
  WindowHandle top = topLevelOf(handle);
  if (top == 0) return false;
  raise(top);
  return true;
}

bool SimulatedDesktop::setForeground(WindowHandle handle) {
  WindowHandle top = topLevelOf(handle);
  SimWindow* window = find(top);
  if (window == nullptr || !window->spec.visible) return false;
  if (window->refuseForeground != 0) {
    if (window->refuseForeground > 0) --window->refuseForeground;
    return false;
  }
  tick();
  foreground_ = top;
  named_ = 0;
  raise(top);
  if (window->focusLandsTimes != 0 && find(window->focusLandsOn)) {
    if (window->focusLandsTimes > 0) --window->focusLandsTimes;
    foreground_ = window->focusLandsOn;
    named_ = top;
  }
  return true;
}

WindowHandle SimulatedDesktop::foreground() {
  tick();
  if (find(named_)) return named_;
  return find(foreground_) ? foreground_ : 0;
}

bool SimulatedDesktop::hasKeyboardFocus(WindowHandle handle) {
  tick();
  SimWindow* top = find(foreground_);
  if (top == nullptr || handle == 0) return false;
  if (handle == top->handle) return true;
  // A control: the focus is on it or on a control inside it.
  for (WindowHandle at = top->focus; find(at) != nullptr; at = find(at)->parent) {
    if (at == handle) return true;
  }
  return false;
}

WindowHandle SimulatedDesktop::keyboardWindow() {
  tick();
  const WindowHandle answer = find(foreground_) ? foreground_ : 0;
  // Actions due now run after the answer, as moves that come just after a look.
  std::vector<std::function<void()>> due;
  for (Pending& p : pending_) {
    if (--p.queries == 0) due.push_back(std::move(p.action));
  }
  std::erase_if(pending_, [](const Pending& p) { return p.queries <= 0; });
  for (auto& action : due) action();
  return answer;
}

bool SimulatedDesktop::ownDialogsGone() {
  tick();
  return std::none_of(windows_.begin(), windows_.end(), [](const auto& entry) {
    return entry.second.spec.ours && entry.second.spec.visible;
  });
}

bool SimulatedDesktop::keysHandled() {
  tick();
  const SimWindow* top = find(foreground_);
  return top == nullptr || top->goesAtMs < 0;
}

void SimulatedDesktop::tick() {
  if (clock_ == nullptr) return;
  std::vector<WindowHandle> due;
  for (const auto& [handle, w] : windows_) {
    if (w.goesAtMs >= 0 && w.goesAtMs <= clock_->monotonicMs()) due.push_back(handle);
  }
  for (WindowHandle handle : due) {
    // An owner that went before took this one along.
    SimWindow* going = find(handle);
    if (going == nullptr) continue;
    const WindowHandle fallsTo = going->focusFallsTo;
    destroy(handle);
    if (find(fallsTo)) forceForeground(fallsTo);
  }
}

bool SimulatedDesktop::setCursorPosition(std::int32_t x, std::int32_t y) {
  cursorX_ = x;
  cursorY_ = y;
  return true;
}

bool SimulatedDesktop::pressKeys(const std::vector<KeyEvent>& keys, const KeyGuard& beforeEach) {
  bool lost = false;
  for (const KeyEvent& key : keys) {
    if (key.isPause()) {
      if (clock_ != nullptr) clock_->sleepMs(key.delayMs);
      continue;
    }
    // Asked before each press, a repeated key is pressed one at a time.
    KeyEvent press = key;
    std::uint32_t presses = 1;
    if (beforeEach) {
      press.repeat = 1;
      presses = key.repeat;
    }
    for (std::uint32_t i = 0; i < presses; ++i) {
      if (beforeEach && !beforeEach()) return !lost;
      // Looked up for every key: an earlier one may have opened or closed a window.
      tick();
      SimWindow* top = find(foreground_);
      lastKeyWindow_ = top == nullptr ? 0 : top->handle;
      if (top == nullptr) {
        lost = true;
        continue;
      }
      SimWindow* target = find(top->focus);
      if (target == nullptr || topLevelOf(target->handle) != top->handle) target = top;
      deliver(*target, press);
    }
  }
  return !lost;
}

void SimulatedDesktop::deliver(SimWindow& target, const KeyEvent& key) {
  target.received.push_back(key);
  sent_.push_back({target.handle, key});
  if (isEditClass(target.spec.className) && (key.modifiers & (kCtrl | kAlt)) == 0) {
    std::u16string& text = target.spec.text;
    for (std::uint32_t i = 0; i < key.repeat; ++i) {
      if (key.character != 0) {
        text += key.character;
      } else if (key.virtualKey == kVkBack) {
        if (!text.empty()) text.pop_back();
      } else if (key.virtualKey == kVkReturn && target.spec.multiline) {
        text += u"\r\n";
      }
    }
  }
  // The hook may destroy the target: nothing of it is used afterwards.
  WindowHandle handle = target.handle;
  if (keyHook_) keyHook_(handle, key);
}

}  // namespace desktop
