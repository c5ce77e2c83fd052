// The controls of other applications. Current toolkits draw their controls inside one X
// window, so they are read through the accessibility bus, where each application publishes
// its windows and controls; an application is matched to its X window by process id.
//
// The bus is spoken to directly, on a connection of our own that nothing else dispatches: every
// call waits for its own answer only, and for a bounded time. An application that does not
// answer in that time counts as having no controls.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"

struct DBusConnection;
struct DBusMessage;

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
  // Told, once each time, of an application that stops answering.
  void onNotice(std::function<void(const std::string&)> notice) { notice_ = std::move(notice); }

  // The controls of the window titled `title` of process `processId`, every descendant, depth
  // first; the handles stay the same for the same control.
  std::vector<WindowHandle> controls(WindowHandle window, std::int32_t processId,
                                     const std::u16string& title);

  bool exists(WindowHandle control);
  // The X window a control is in; 0 when the control is unknown.
  WindowHandle windowOf(WindowHandle control);
  // The control around it, or its window.
  WindowHandle parent(WindowHandle control);
  // The class: "button" for push, toggle and radio buttons and check boxes, whose checked
  // state can be asked; otherwise the role as the bus names it ("text", "label").
  std::u16string className(WindowHandle control);
  // What a window message would read: an edit field's content, other controls' names.
  std::optional<std::u16string> text(WindowHandle control, std::int32_t timeoutMs);
  bool isVisible(WindowHandle control);
  bool isEnabled(WindowHandle control);
  // 1 checked, 2 indeterminate, 8 focused.
  std::optional<std::int32_t> buttonState(WindowHandle control, std::int32_t timeoutMs);
  Rect extents(WindowHandle control);

 private:
  struct Node {
    std::string bus;  // the application's name on the bus
    std::string path;
    WindowHandle parent = 0;
    WindowHandle window = 0;
    // Whether it offers text, asked once: some toolkits answer a question on an interface a
    // control lacks with a critical message, which can end the application.
    std::optional<bool> offersText;
  };
  struct Ref {
    std::string bus, path;
  };
  // The answer of one call, or null when there is none in time (or an error).
  DBusMessage* call(const std::string& bus, const std::string& path, const char* interface,
                    const char* method, std::int32_t timeoutMs,
                    const std::function<void(DBusMessage*)>& arguments = {});
  std::vector<Ref> children(const Ref& of, std::int32_t timeoutMs);
  std::u16string name(const Ref& of, std::int32_t timeoutMs);
  // The state bits, by the bus's numbering; nothing when the control does not answer.
  std::optional<std::uint64_t> states(const Ref& of, std::int32_t timeoutMs);
  // Whether the control offers text; false when it does not answer.
  bool offersText(Node& node, std::int32_t timeoutMs);
  std::int32_t processOf(const std::string& bus);
  bool silent(const std::string& bus);
  Node* find(WindowHandle control);
  WindowHandle handleFor(const Ref& ref, WindowHandle parent, WindowHandle window);

  bool available_ = false;
  std::string problem_;
  DBusConnection* bus_ = nullptr;
  std::function<void(const std::string&)> notice_;
  std::map<WindowHandle, Node> nodes_;
  std::map<std::string, WindowHandle> handles_;  // by bus name and path
  std::map<std::string, std::int32_t> processes_;
  // Applications that did not answer, and when: asked again only after a while.
  std::map<std::string, std::int64_t> silentSince_;
  WindowHandle next_ = kControlBit | 1;
};

}  // namespace desktop::x11
