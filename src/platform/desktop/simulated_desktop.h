// A desktop of window objects for tests. Windows record the keys they receive; edit controls
// type the characters into their text; a window can refuse the foreground, ignore a close
// request or hang, so that every message to it times out.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"

namespace sys {
class Clock;
}

namespace desktop {

struct WindowSpec {
  std::u16string text;  // caption or control text
  std::u16string className = u"window";
  std::uint32_t style = kMinimizeBox | kMaximizeBox;
  bool topmost = false;
  bool visible = true;
  bool enabled = true;
  WindowHandle owner = 0;
  std::int32_t buttonState = 0;
  bool multiline = false;            // edit controls: Enter starts a new line
  std::int32_t processId = 0;        // top-level windows: the application's process
  std::u16string application = u"";  // top-level windows: the application's name
  bool ours = false;  // a dialog of the program under test, not another application's
};

struct SimWindow {
  WindowHandle handle = 0;
  WindowSpec spec;
  WindowHandle parent = 0;
  std::vector<WindowHandle> children;
  bool minimized = false;
  bool maximized = false;  // while minimised: the size it comes back to
  Rect rect;
  // Tests' switches.
  bool hung = false;                  // messages time out
  bool ignoresClose = false;          // a close request is answered but the window stays
  std::int32_t refuseForeground = 0;  // refuse that many setForeground calls; -1 always
  // Brought to the front, it is named foreground while the keyboard lands on `focusLandsOn`,
  // as a window manager may hand the focus on: that many times; -1 always.
  WindowHandle focusLandsOn = 0;
  std::int32_t focusLandsTimes = 0;
  // With a clock: the window goes at that time, and the keyboard falls to `focusFallsTo`.
  // Until then it is still at work on the key that closes it (keysHandled says no).
  std::int64_t goesAtMs = -1;
  WindowHandle focusFallsTo = 0;
  // Top-level windows: the control that has the focus inside it (0: the window itself).
  WindowHandle focus = 0;
  // What reached this window.
  std::vector<KeyEvent> received;
  std::int32_t showNormalCount = 0;
  std::int32_t closeRequests = 0;
};

struct SentKey {
  WindowHandle target = 0;
  KeyEvent key;
};

class SimulatedDesktop : public Desktop {
 public:
  // With a clock, hung windows cost their timeout and pauses in key sending take their time.
  explicit SimulatedDesktop(sys::Clock* clock = nullptr) : clock_(clock) {}

  // ---- Building the desktop ----
  // A new top-level window in front of the others of its band; not the foreground.
  WindowHandle addWindow(WindowSpec spec);
  // A child control, after the parent's other children.
  WindowHandle addChild(WindowHandle parent, WindowSpec spec);
  // Removes a window with its children, as if its application had closed it.
  void destroy(WindowHandle window);
  SimWindow& window(WindowHandle handle);
  // Gives a control the focus in its top-level window (and that window the foreground).
  void setFocus(WindowHandle control);
  // The foreground as another program might set it, without refusal.
  void forceForeground(WindowHandle window) {
    foreground_ = window;
    named_ = 0;
  }
  // As a desktop without the means to read controls says why.
  void setControlsProblem(std::string problem) { controlsProblem_ = std::move(problem); }
  // Runs `action` right after the keyboard's window was asked for (keyboardWindow) `queries`
  // more times: the window manager's moves as the suite sees them, such as a hand-over that
  // leaves the keyboard on no window for a query, or a window taking it after a check.
  void afterQueries(std::int32_t queries, std::function<void()> action);
  // Runs after every key a window receives, e.g. to open a dialog on a shortcut.
  void setKeyHook(std::function<void(WindowHandle, const KeyEvent&)> hook) {
    keyHook_ = std::move(hook);
  }

  // ---- The record ----
  const std::vector<SentKey>& sentKeys() const { return sent_; }
  // The keys a window received, written as send-keys text (see describeKeys).
  std::u16string receivedText(WindowHandle window);
  std::int32_t cursorX() const { return cursorX_; }
  std::int32_t cursorY() const { return cursorY_; }

  // ---- Desktop ----
  std::vector<WindowHandle> topLevelWindows() override;
  std::vector<WindowHandle> childWindows(WindowHandle window) override;
  bool exists(WindowHandle window) override;
  std::string controlsProblem() override { return controlsProblem_; }
  std::u16string title(WindowHandle window) override;
  std::u16string className(WindowHandle window) override;
  std::uint32_t style(WindowHandle window) override;
  bool isTopmost(WindowHandle window) override;
  WindowHandle owner(WindowHandle window) override;
  WindowHandle parent(WindowHandle window) override;
  bool isVisible(WindowHandle window) override;
  bool isMinimized(WindowHandle window) override;
  bool isEnabled(WindowHandle window) override;
  Rect position(WindowHandle window) override;
  std::int32_t processId(WindowHandle window) override;
  std::u16string applicationName(WindowHandle window) override;
  std::optional<std::u16string> getText(WindowHandle window, std::int32_t timeoutMs) override;
  std::optional<std::int32_t> getTextLength(WindowHandle window, std::int32_t timeoutMs) override;
  std::optional<std::int32_t> getButtonState(WindowHandle window, std::int32_t timeoutMs) override;
  bool close(WindowHandle window, std::int32_t timeoutMs) override;
  bool show(WindowHandle window, ShowCommand command) override;
  bool setPosition(WindowHandle window, const Rect& rect) override;
  bool setTopmost(WindowHandle window, bool topmost) override;
  bool bringToTop(WindowHandle window) override;
  bool setForeground(WindowHandle window) override;
  WindowHandle foreground() override;
  bool hasKeyboardFocus(WindowHandle window) override;
  WindowHandle keyboardWindow() override;
  bool ownDialogsGone() override;
  bool setCursorPosition(std::int32_t x, std::int32_t y) override;
  bool pressKeys(const std::vector<KeyEvent>& keys, const KeyGuard& beforeEach) override;
  bool keysHandled() override;
  WindowHandle lastKeyWindow() override { return lastKeyWindow_; }

 private:
  SimWindow* find(WindowHandle handle);
  // The window a message reaches, or nullptr (gone, or hung after its timeout).
  SimWindow* answering(WindowHandle handle, std::int32_t timeoutMs);
  WindowHandle topLevelOf(WindowHandle handle);
  // Moves a top-level window to the front of its band.
  void raise(WindowHandle handle);
  void deliver(SimWindow& target, const KeyEvent& key);
  // Carries out what is due by the clock: windows that go.
  void tick();

  sys::Clock* clock_;
  std::map<WindowHandle, SimWindow> windows_;
  std::vector<WindowHandle> zOrder_;  // top-level windows, front first
  WindowHandle nextHandle_ = 0x1000;
  WindowHandle foreground_ = 0;  // where keys go
  WindowHandle named_ = 0;       // named foreground while the keys go elsewhere
  std::int32_t cursorX_ = 0, cursorY_ = 0;
  std::vector<SentKey> sent_;
  WindowHandle lastKeyWindow_ = 0;
  std::function<void(WindowHandle, const KeyEvent&)> keyHook_;
  struct Pending {
    std::int32_t queries = 0;
    std::function<void()> action;
  };
  std::vector<Pending> pending_;
  std::string controlsProblem_;
};

}  // namespace desktop
