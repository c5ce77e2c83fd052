#include "keystroke/engine/target_windows.h"

#include <unistd.h>

#include <algorithm>
#include <deque>
#include <map>
#include <set>

#include "base/number.h"
#include "base/text.h"
#include "keystroke/engine/idle_waits.h"
#include "platform/forms/constants.h"
#include "platform/forms/host.h"

namespace keystroke {

using desktop::WindowHandle;

namespace {

constexpr std::int32_t kActivationRounds = 11;
constexpr std::int64_t kPopupCloseWaitMs = 1000;
constexpr std::int32_t kButtonChecked = 1;
constexpr std::int32_t kButtonUnchecked = 0;

std::u16string joined(const std::vector<std::u16string>& items) {
  std::u16string text;
  for (const std::u16string& item : items) {
    text += item;
    text += u'\0';
  }
  return text;
}

bool isWordMainClass(std::u16string_view className) {
  return base::lcase(className).starts_with(u"opusapp");
}

// Whether a required state holds: "Yes" wants `yes`, "No" wants `no`, "Any" anything.
bool conditionHolds(StateCondition condition, std::int32_t value, std::int32_t yes,
                    std::int32_t no) {
  switch (condition) {
    case StateCondition::Yes:
      return value == yes;
    case StateCondition::No:
      return value == no;
    case StateCondition::Any:
      return true;
  }
  return false;
}

}  // namespace

std::u16string ChildTexts::joinedTexts() const { return joined(texts); }
std::u16string ChildTexts::joinedClassNames() const { return joined(classNames); }

std::vector<WindowHandle> TargetWindows::visibleTopWindows() {
  std::vector<WindowHandle> visible;
  for (WindowHandle window : desktop_.topLevelWindows()) {
    if (desktop_.isVisible(window)) visible.push_back(window);
  }
  return visible;
}

std::u16string TargetWindows::styleboxwords(WindowHandle window) {
  std::uint32_t style = desktop_.style(window);
  std::u16string words;
  if (style & desktop::kMaximizeBox) words += u"WS_MAXIMIZEBOX ";
  if (style & desktop::kMinimizeBox) words += u"WS_MINIMIZEBOX ";
  return words;
}

std::vector<std::u16string> TargetWindows::listrunningapps(SetupState& state) {
  state.windowList.clear();
  static const std::int32_t self = static_cast<std::int32_t>(::getpid());
  for (WindowHandle window : desktop_.topLevelWindows()) {
    if (!desktop_.isVisible(window)) continue;
    // Applications have a minimize or maximize box; tool windows and stray dialogs do not.
    // A topmost one would stay above the target while its keys are typed.
    if (styleboxwords(window).empty()) continue;
    desktop_.setTopmost(window, false);
    if (desktop_.parent(window) != 0 || desktop_.owner(window) != 0) continue;
    // This program's own dialogs belong to it as owned windows would: they take no keys.
    if (desktop_.processId(window) == self) continue;
    std::u16string title = desktop_.title(window);
    if (title.empty()) continue;
    state.windowList.push_back({base::trim(title), window, u"", u""});
  }
  for (WindowEntry& entry : state.windowList) {
    ChildTexts children = collectchildtexts(entry.handle, ChildDetail::ClassNames);
    entry.childTexts = children.joinedTexts();
    entry.childClasses = children.joinedClassNames();
  }

  std::vector<std::u16string> names;
  for (const WindowEntry& entry : state.windowList) names.push_back(entry.title);
  // Repeated titles are numbered " (1)", " (2)" in list order. A number whose name another
  // window already has as its title is skipped, so that every listed name is unique.
  std::map<std::u16string, std::int32_t> count;
  for (const std::u16string& name : names) ++count[name];
  std::set<std::u16string> taken(names.begin(), names.end());
  std::map<std::u16string, std::int32_t> lastNumber;
  for (std::u16string& name : names) {
    if (count[name] < 2) continue;
    std::int32_t& number = lastNumber[name];
    std::u16string numbered;
    do {
      numbered = name + u" (" + base::cstr(++number) + u")";
    } while (taken.contains(numbered));
    taken.insert(numbered);
    name = std::move(numbered);
  }
  return names;
}

std::optional<std::u16string> TargetWindows::controlText(WindowHandle window) {
  std::optional<std::int32_t> length = desktop_.getTextLength(window, desktop::kMessageTimeoutMs);
  if (!length || *length <= 0) return std::nullopt;
  std::optional<std::u16string> text = desktop_.getText(window, desktop::kMessageTimeoutMs);
  if (!text) return std::nullopt;
  if (text->size() > static_cast<std::size_t>(*length)) text->resize(*length);
  return text;
}

ChildTexts TargetWindows::collectchildtexts(WindowHandle window, ChildDetail detail) {
  ChildTexts result;
  // A minimised window may not answer for its controls; a maximised one stays as it is.
  desktop_.show(window, desktop::ShowCommand::Restore);
  std::vector<WindowHandle> visible = visibleTopWindows();
  if (visible.empty()) return result;

  auto listChildren = [&](WindowHandle parent) {
    for (WindowHandle child : desktop_.childWindows(parent)) {
      if (!desktop_.isVisible(child)) continue;
      std::optional<std::u16string> text = controlText(child);
      if (!text) continue;
      result.texts.push_back(*text);
      if (detail == ChildDetail::Handles) {
        result.handles.push_back(child);
      } else {
        result.classNames.push_back(base::left(desktop_.className(child), 49));
      }
    }
  };
  listChildren(window);

  // The windows it owns, breadth first: open dialogs, and the dialogs those have open.
  std::vector<WindowHandle> owned;
  std::deque<WindowHandle> queue = {window};
  while (!queue.empty()) {
    WindowHandle looking = queue.front();
    queue.pop_front();
    for (WindowHandle candidate : visible) {
      if (candidate == window || desktop_.owner(candidate) != looking) continue;
      if (std::find(owned.begin(), owned.end(), candidate) != owned.end()) continue;
      owned.push_back(candidate);
      queue.push_back(candidate);
    }
  }
  for (WindowHandle dialog : owned) listChildren(dialog);
  return result;
}

bool TargetWindows::refreshappcontrols(SetupState& state, std::int32_t listIndex) {
  if (listIndex < 0 || static_cast<std::size_t>(listIndex) >= state.windowList.size()) {
    return false;
  }
  WindowEntry& entry = state.windowList[static_cast<std::size_t>(listIndex)];
  if (!desktop_.isVisible(entry.handle)) return false;
  ChildTexts children = collectchildtexts(entry.handle, ChildDetail::ClassNames);
  entry.childTexts = children.joinedTexts();
  entry.childClasses = children.joinedClassNames();
  return true;
}

bool TargetWindows::findtargetcontrol(WindowHandle app, std::u16string_view name,
                                      StateCondition enabled, StateCondition checked) {
  if (name.empty()) return false;
  ChildTexts children = collectchildtexts(app, ChildDetail::Handles);
  const std::u16string wanted = base::lcase(name);
  WindowHandle control = 0;
  for (std::size_t i = 0; i < children.texts.size(); ++i) {
    if (base::lcase(children.texts[i]).find(wanted) != std::u16string::npos) {
      control = children.handles[i];
      break;
    }
  }
  if (control == 0) return false;

  std::int32_t isEnabled = -1;
  if (enabled != StateCondition::Any) isEnabled = desktop_.isEnabled(control) ? 1 : 0;
  std::int32_t state = -1;
  if (checked != StateCondition::Any) {
    // A control that stopped answering is as good as gone.
    std::optional<std::int32_t> answer =
        desktop_.getButtonState(control, desktop::kMessageTimeoutMs);
    if (!answer) return false;
    state = *answer;
  }
  // Only the exact states count: a checked button with the focus is neither "Yes" nor "No".
  return conditionHolds(enabled, isEnabled, 1, 0) &&
         conditionHolds(checked, state, kButtonChecked, kButtonUnchecked);
}

WindowHandle TargetWindows::deepestownedwindow(WindowHandle window,
                                               const std::vector<WindowHandle>& skip) {
  std::vector<WindowHandle> visible = visibleTopWindows();
  std::erase_if(visible, [&](WindowHandle w) {
    return std::find(skip.begin(), skip.end(), w) != skip.end();
  });
  WindowHandle current = window;
  // Each step goes one owner deeper, so there are at most as many steps as windows.
  for (std::size_t step = 0; step < visible.size(); ++step) {
    auto next = std::find_if(visible.begin(), visible.end(), [&](WindowHandle candidate) {
      return candidate != current && desktop_.owner(candidate) == current;
    });
    if (next == visible.end()) break;
    current = *next;
  }
  return current;
}

bool TargetWindows::activateapp(WindowHandle& app) {
  current_ = 0;
  for (std::int32_t round = 0; round < kActivationRounds && desktop_.isVisible(app); ++round) {
    // Looked up every round: a dialog that closed meanwhile is no window to bring forward.
    const WindowHandle target = deepestownedwindow(app);
    desktop_.show(target, desktop::ShowCommand::Restore);
    desktop_.setTopmost(target, false);
    for (int attempt = 0; attempt < 2; ++attempt) {
      desktop_.bringToTop(target);
      desktop_.setForeground(target);
      // Named foreground is not enough: the keys go where the keyboard is.
      if (desktop_.foreground() == target && desktop_.hasKeyboardFocus(target)) {
        current_ = target;
        return true;
      }
    }
  }
  app = 0;
  return false;
}

bool TargetWindows::keyboardwithapp(WindowHandle app) { return withapp(keyboardholder(), app); }

bool TargetWindows::withapp(WindowHandle window, WindowHandle app) {
  if (window == 0) return false;
  // Asked before every key: the common answers come without a round of questions, also for a
  // dialog of the application that keeps the keyboard over many keys.
  if (window == app || window == current_ || (window == withApp_ && app == withAppOf_)) {
    return true;
  }
  const std::int32_t process = desktop_.processId(app);
  const auto ofApp = [&](WindowHandle w) {
    return w == app || w == current_ || (process != 0 && desktop_.processId(w) == process);
  };
  // Each step goes one owner up; a loop of owners ends after as many steps as there are windows.
  const std::size_t windows = desktop_.topLevelWindows().size();
  WindowHandle up = window;
  for (std::size_t step = 0; up != 0 && step <= windows; ++step) {
    if (ofApp(up)) {
      withApp_ = window;
      withAppOf_ = app;
      return true;
    }
    up = desktop_.owner(up);
  }
  return false;
}

bool closewordpopups(bool ask, TargetWindows& windows, IdleWaits& waits, forms::Host& host,
                     SetupState& state) {
  desktop::Desktop& desk = windows.desktop();
  std::vector<WindowHandle> visible = windows.visibleTopWindows();
  if (visible.empty()) return true;

  std::vector<WindowHandle> mains, popups;
  for (WindowHandle window : visible) {
    WindowHandle owner = desk.owner(window);
    if (desk.parent(window) == 0 && owner == 0) {
      if (isWordMainClass(desk.className(window))) mains.push_back(window);
      continue;
    }
    // Follow the owners up to the window that has none.
    WindowHandle root = window;
    for (std::size_t step = 0; step < visible.size() && desk.owner(root) != 0; ++step) {
      root = desk.owner(root);
    }
    if (desk.owner(root) == 0 && isWordMainClass(desk.className(root))) popups.push_back(window);
  }
  if (popups.empty()) return true;

  std::vector<std::u16string> names;
  for (WindowHandle popup : popups) {
    std::optional<std::int32_t> length = desk.getTextLength(popup, desktop::kMessageTimeoutMs);
    if (!length || *length <= 0) continue;
    if (std::optional<std::u16string> text = desk.getText(popup, desktop::kMessageTimeoutMs)) {
      names.push_back(*text);
    }
  }

  bool yes = state.useWord;
  if (ask && state.useWord) {
    std::u16string prompt = u"Close " + base::join(names, u", ") +
                            u" ?\r\nClose Office Assistant And Dock All Floating Toolbar In "
                            u"Microsoft Word Before Pressing Yes";
    yes = host.msgBox(prompt, forms::vbQuestion + forms::vbYesNo, u"") == forms::vbYes;
    if (!yes) {
      state.useWord = false;
      return false;
    }
  }
  if (!yes) return true;

  waits.startidlemeasure();
  for (WindowHandle main : mains) {
    // A window that stays open after being asked often enough is left, and the others
    // are closed around it.
    std::map<WindowHandle, std::int32_t> attempts;
    std::vector<WindowHandle> leftOpen;
    for (;;) {
      WindowHandle popup = windows.deepestownedwindow(main, leftOpen);
      if (popup == main) break;
      if (++attempts[popup] > kPopupCloseAttempts) {
        leftOpen.push_back(popup);
        continue;
      }
      if (!ask && waits.idlewait() == WaitEnd::Stopped) return true;
      desk.close(popup, desktop::kMessageTimeoutMs);
      host.clock().sleepMs(kPopupCloseWaitMs);
    }
  }
  return true;
}

}  // namespace keystroke
