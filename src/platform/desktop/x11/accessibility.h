// The controls of other applications. Current toolkits draw their controls inside one X
// window, so they are read through the accessibility bus, where each application publishes
// its windows and controls; an application is matched to its X window by process id.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"

namespace desktop::x11 {

// Handles of controls carry this bit; those of X windows never do.
inline constexpr WindowHandle kControlBit = WindowHandle{1} << 40;
inline bool isControl(WindowHandle handle) { return (handle & kControlBit) != 0; }

class Accessibility {
 public:
  // Looks for the bus; when it is not there, every question finds no control and problem()
  // says why.
  Accessibility();
  ~Accessibility();
  Accessibility(const Accessibility&) = delete;
  Accessibility& operator=(const Accessibility&) = delete;

  bool available() const { return available_; }
  const std::string& problem() const { return problem_; }

  // The controls of the window titled `title` of process `processId`, every descendant, depth
  // first; the handles stay the same for the same control.
  std::vector<WindowHandle> controls(WindowHandle window, std::int32_t processId,
                                     const std::u16string& title);

  bool exists(WindowHandle control);
  // The X window a control is in; 0 when the control is unknown.
  WindowHandle windowOf(WindowHandle control);
  // The control around it, or its window.
  WindowHandle parent(WindowHandle control);
  // The role, as the bus names it ("push button", "text").
  std::u16string role(WindowHandle control);
  // What a window message would read: an edit field's content, other controls' names.
  std::optional<std::u16string> text(WindowHandle control, std::int32_t timeoutMs);
  bool isVisible(WindowHandle control);
  bool isEnabled(WindowHandle control);
  // 1 checked, 2 indeterminate, 8 focused.
  std::optional<std::int32_t> buttonState(WindowHandle control, std::int32_t timeoutMs);
  Rect extents(WindowHandle control);

 private:
  struct Node {
    void* object = nullptr;  // AtspiAccessible, one reference held
    WindowHandle parent = 0;
    WindowHandle window = 0;
  };
  Node* find(WindowHandle control);
  WindowHandle handleFor(void* object, WindowHandle parent, WindowHandle window);
  void setTimeout(std::int32_t timeoutMs);

  bool available_ = false;
  std::string problem_;
  std::map<WindowHandle, Node> nodes_;
  std::map<void*, WindowHandle> handles_;
  WindowHandle next_ = kControlBit | 1;
  std::int32_t timeoutMs_ = -1;
};

}  // namespace desktop::x11
