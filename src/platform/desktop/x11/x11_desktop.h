// The desktop on an X11 display (and on Wayland through XWayland): top-level windows from the
// window manager's lists, keys through the XTest extension, controls through the
// accessibility bus.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/desktop/desktop.h"

struct _XDisplay;

namespace desktop::x11 {

class Accessibility;
class Keyboard;

class X11Desktop : public Desktop {
 public:
  // Takes over an open display connection and closes it at the end.
  explicit X11Desktop(_XDisplay* display);
  ~X11Desktop() override;
  X11Desktop(const X11Desktop&) = delete;
  X11Desktop& operator=(const X11Desktop&) = delete;

  // Why the controls of other applications cannot be read; empty when they can.
  const std::string& accessibilityProblem() const;
  std::string controlsProblem() override { return accessibilityProblem(); }
  // Told what goes wrong on the way, such as an application that stops answering.
  void onNotice(std::function<void(const std::string&)> notice);

  std::vector<WindowHandle> topLevelWindows() override;
  std::vector<WindowHandle> childWindows(WindowHandle window) override;
  bool exists(WindowHandle window) override;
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
  WindowHandle lastKeyWindow() override;
  // Requests sent on the display connection so far, for measuring what a key costs.
  unsigned long requestsSent();

 private:
  struct Atoms;
  // The top-level window a handle is or is inside.
  unsigned long windowOf(WindowHandle handle);
  std::vector<unsigned long> atomList(unsigned long window, unsigned long property);
  bool hasState(unsigned long window, unsigned long state);
  long wmState(unsigned long window);
  // A message to the window manager about a client window.
  void tellManager(unsigned long window, unsigned long type, long a, long b = 0, long c = 0,
                   long d = 0);
  bool managerSupports(unsigned long atom);
  unsigned long serverTime();
  // Whether the window is the focus or an ancestor of it.
  bool holdsFocus(unsigned long window);
  // Whether the window may be given the keyboard (ICCCM's input hint).
  bool takesInput(unsigned long window);
  // The application's top-level window that the X focus window is or is in; 0 for none.
  WindowHandle clientHolding(unsigned long focus);
  // The X focus window, asked of the server.
  unsigned long askFocus();

  _XDisplay* display_;
  unsigned long root_;
  std::unique_ptr<Atoms> atoms_;
  std::unique_ptr<Keyboard> keyboard_;
  std::unique_ptr<Accessibility> accessibility_;
  // A window of our own whose property changes tell the server's time.
  unsigned long clockWindow_ = 0;
  // The focus as last asked, and the client it was found in: asked before every key, the
  // focus mostly stays where it was, and then nothing more need be read.
  unsigned long focus_ = 0;
  bool focusFresh_ = false;  // focus_ was asked since the guard was called
  unsigned long heldFocus_ = 0;
  WindowHandle holder_ = 0;
  // The focus as first asked after the last key, and whether a key awaits that answer.
  unsigned long keyFocus_ = 0;
  bool keyPending_ = false;
};

// What opening the desktop gave: the desktop, or why there is none; and what does not work.
struct OpenedDesktop {
  std::unique_ptr<Desktop> desktop;
  std::string error;       // no desktop: why
  bool noDisplay = false;  // the display itself cannot be reached
  std::string warning;     // a desktop that cannot read other applications' controls: why
};

// The desktop of the X11 display named by DISPLAY; `notice` hears of troubles met later.
OpenedDesktop openX11Desktop(std::function<void(const std::string&)> notice = {});

}  // namespace desktop::x11
