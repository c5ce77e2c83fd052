#include "platform/desktop/x11/x11_desktop.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XRes.h>
#include <X11/extensions/XTest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "base/text.h"
#include "platform/desktop/x11/accessibility.h"
#include "platform/desktop/x11/x11_errors.h"
#include "platform/desktop/x11/x11_keyboard.h"

namespace desktop::x11 {

namespace {

// How long the window manager gets to carry out an activation before it counts as refused.
constexpr auto kActivationWait = std::chrono::milliseconds(500);
constexpr auto kPollInterval = std::chrono::milliseconds(10);

// ICCCM's WM_STATE values and the window manager message's source: a tool acting for the user.
constexpr long kNormalState = 1;
constexpr long kIconicState = 3;
constexpr long kSourcePager = 2;
constexpr long kStateRemove = 0, kStateAdd = 1;

// The Motif hints' flags and bits.
constexpr unsigned long kMwmHintsFunctions = 1, kMwmHintsDecorations = 2;
constexpr unsigned long kMwmFuncAll = 1, kMwmFuncMinimize = 8, kMwmFuncMaximize = 16;
constexpr unsigned long kMwmDecorAll = 1, kMwmDecorMinimize = 0x20, kMwmDecorMaximize = 0x40;

std::u16string fromUtf8(const std::string& text) { return base::fromUtf8(text); }

}  // namespace

struct X11Desktop::Atoms {
  explicit Atoms(Display* d) {
    auto atom = [d](const char* name) { return XInternAtom(d, name, False); };
    clientListStacking = atom("_NET_CLIENT_LIST_STACKING");
    wmState = atom("WM_STATE");
    netWmName = atom("_NET_WM_NAME");
    utf8String = atom("UTF8_STRING");
    clientLeader = atom("WM_CLIENT_LEADER");
    allowedActions = atom("_NET_WM_ALLOWED_ACTIONS");
    actionMinimize = atom("_NET_WM_ACTION_MINIMIZE");
    actionMaximizeHorz = atom("_NET_WM_ACTION_MAXIMIZE_HORZ");
    actionMaximizeVert = atom("_NET_WM_ACTION_MAXIMIZE_VERT");
    motifHints = atom("_MOTIF_WM_HINTS");
    netWmState = atom("_NET_WM_STATE");
    stateAbove = atom("_NET_WM_STATE_ABOVE");
    stateHidden = atom("_NET_WM_STATE_HIDDEN");
    stateMaxVert = atom("_NET_WM_STATE_MAXIMIZED_VERT");
    stateMaxHorz = atom("_NET_WM_STATE_MAXIMIZED_HORZ");
    frameExtents = atom("_NET_FRAME_EXTENTS");
    activeWindow = atom("_NET_ACTIVE_WINDOW");
    closeWindow = atom("_NET_CLOSE_WINDOW");
    restackWindow = atom("_NET_RESTACK_WINDOW");
    wmProtocols = atom("WM_PROTOCOLS");
    wmDeleteWindow = atom("WM_DELETE_WINDOW");
    netWmPid = atom("_NET_WM_PID");
    supported = atom("_NET_SUPPORTED");
    windowType = atom("_NET_WM_WINDOW_TYPE");
    typeNormal = atom("_NET_WM_WINDOW_TYPE_NORMAL");
    clock = atom("_TAPSTER_TIME");
    supportingWmCheck = atom("_NET_SUPPORTING_WM_CHECK");
  }
  Atom clientListStacking, wmState, netWmName, utf8String, clientLeader, allowedActions,
      actionMinimize, actionMaximizeHorz, actionMaximizeVert, motifHints, netWmState, stateAbove,
      stateHidden, stateMaxVert, stateMaxHorz, frameExtents, activeWindow, closeWindow,
      restackWindow, wmProtocols, wmDeleteWindow, netWmPid, supported, windowType, typeNormal,
      clock, supportingWmCheck;
};

namespace {

// A property of 32-bit items (windows, atoms, cardinals); empty when missing or the window is
// gone.
std::vector<unsigned long> longs(Display* d, Window w, Atom property) {
  std::vector<unsigned long> values;
  ErrorTrap trap(d);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(d, w, property, 0, 65536, False, AnyPropertyType, &type, &format, &count,
                         &after, &data) == Success &&
      data != nullptr && format == 32) {
    // Xlib hands 32-bit items over as longs.
    const long* items = reinterpret_cast<const long*>(data);
    for (unsigned long i = 0; i < count; ++i)
      values.push_back(static_cast<unsigned long>(items[i]));
  }
  if (data != nullptr) XFree(data);
  if (trap.failed()) values.clear();
  return values;
}

// A property of bytes; nothing when missing.
std::optional<std::string> bytes(Display* d, Window w, Atom property, Atom wanted) {
  ErrorTrap trap(d);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::optional<std::string> value;
  if (XGetWindowProperty(d, w, property, 0, 65536, False, wanted, &type, &format, &count, &after,
                         &data) == Success &&
      data != nullptr && format == 8 && type != None) {
    value = std::string(reinterpret_cast<char*>(data), count);
  }
  if (data != nullptr) XFree(data);
  if (trap.failed()) return std::nullopt;
  return value;
}

bool contains(const std::vector<unsigned long>& list, unsigned long item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

X11Desktop::X11Desktop(_XDisplay* display)
    : display_(display),
      root_(DefaultRootWindow(display)),
      atoms_(std::make_unique<Atoms>(display)),
      keyboard_(std::make_unique<Keyboard>(display)),
      accessibility_(std::make_unique<Accessibility>()) {
  installErrorHandler();
  clockWindow_ = XCreateSimpleWindow(display_, root_, -10, -10, 1, 1, 0, 0, 0);
  XSelectInput(display_, clockWindow_, PropertyChangeMask);
}

X11Desktop::~X11Desktop() {
  accessibility_.reset();
  keyboard_.reset();
  XDestroyWindow(display_, clockWindow_);
  XCloseDisplay(display_);
}

const std::string& X11Desktop::accessibilityProblem() const { return accessibility_->problem(); }

void X11Desktop::onNotice(std::function<void(const std::string&)> notice) {
  accessibility_->onNotice(std::move(notice));
}

unsigned long X11Desktop::serverTime() {
  // A property change on a window of our own comes back with the server's time.
  unsigned char nothing = 0;
  XChangeProperty(display_, clockWindow_, atoms_->clock, XA_STRING, 8, PropModeReplace, &nothing,
                  0);
  XSync(display_, False);
  XEvent event;
  Time time = CurrentTime;
  while (XCheckTypedWindowEvent(display_, clockWindow_, PropertyNotify, &event)) {
    time = event.xproperty.time;
  }
  return time;
}

bool X11Desktop::managerSupports(unsigned long atom) {
  return contains(longs(display_, root_, atoms_->supported), atom);
}

void X11Desktop::tellManager(unsigned long window, unsigned long type, long a, long b, long c,
                             long d) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = type;
  event.xclient.format = 32;
  event.xclient.data.l[0] = a;
  event.xclient.data.l[1] = b;
  event.xclient.data.l[2] = c;
  event.xclient.data.l[3] = d;
  XSendEvent(display_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XFlush(display_);
}

std::vector<unsigned long> X11Desktop::atomList(unsigned long window, unsigned long property) {
  return longs(display_, window, property);
}

bool X11Desktop::hasState(unsigned long window, unsigned long state) {
  return contains(atomList(window, atoms_->netWmState), state);
}

long X11Desktop::wmState(unsigned long window) {
  std::vector<unsigned long> state = longs(display_, window, atoms_->wmState);
  return state.empty() ? -1 : static_cast<long>(state[0]);
}

unsigned long X11Desktop::windowOf(WindowHandle handle) {
  if (isControl(handle)) return static_cast<unsigned long>(accessibility_->windowOf(handle));
  return static_cast<unsigned long>(handle);
}

// ---- What windows there are ----

std::vector<WindowHandle> X11Desktop::topLevelWindows() {
  std::vector<unsigned long> stacking = longs(display_, root_, atoms_->clientListStacking);
  if (stacking.empty()) {
    // Without a window manager's list: the clients among the root's children, whose frames
    // hold them one or two levels down.
    std::vector<unsigned long> clients;
    auto clientOf = [&](auto& self, Window w, int depth) -> Window {
      if (wmState(w) >= 0) return w;
      if (depth == 0) return None;
      Window rootReturn = None, parentReturn = None, *children = nullptr;
      unsigned int count = 0;
      Window found = None;
      ErrorTrap trap(display_);
      if (XQueryTree(display_, w, &rootReturn, &parentReturn, &children, &count)) {
        for (unsigned int i = 0; i < count && found == None; ++i) {
          found = self(self, children[i], depth - 1);
        }
        if (children != nullptr) XFree(children);
      }
      return found;
    };
    Window rootReturn = None, parentReturn = None, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display_, root_, &rootReturn, &parentReturn, &children, &count)) {
      for (unsigned int i = 0; i < count; ++i) {
        if (Window client = clientOf(clientOf, children[i], 2)) stacking.push_back(client);
      }
      if (children != nullptr) XFree(children);
    }
  }
  std::vector<WindowHandle> windows(stacking.rbegin(), stacking.rend());
  std::stable_partition(windows.begin(), windows.end(),
                        [this](WindowHandle w) { return isTopmost(w); });
  return windows;
}

std::vector<WindowHandle> X11Desktop::childWindows(WindowHandle window) {
  unsigned long top = windowOf(window);
  if (top == 0) return {};
  std::vector<WindowHandle> all =
      accessibility_->controls(static_cast<WindowHandle>(top), processId(top), title(top));
  if (!isControl(window)) return all;
  // A control's own descendants: those with it somewhere above them.
  std::vector<WindowHandle> below;
  for (WindowHandle control : all) {
    for (WindowHandle up = accessibility_->parent(control); isControl(up);
         up = accessibility_->parent(up)) {
      if (up == window) {
        below.push_back(control);
        break;
      }
    }
  }
  return below;
}

bool X11Desktop::exists(WindowHandle window) {
  if (isControl(window)) return accessibility_->exists(window);
  if (window <= 0) return false;
  ErrorTrap trap(display_);
  XWindowAttributes attributes;
  Status ok = XGetWindowAttributes(display_, static_cast<Window>(window), &attributes);
  return !trap.failed() && ok != 0;
}

// ---- What a window is ----

std::u16string X11Desktop::title(WindowHandle window) {
  if (isControl(window)) return accessibility_->text(window, kMessageTimeoutMs).value_or(u"");
  if (window <= 0) return {};
  if (std::optional<std::string> name =
          bytes(display_, window, atoms_->netWmName, atoms_->utf8String)) {
    return fromUtf8(*name);
  }
  ErrorTrap trap(display_);
  XTextProperty property{};
  std::u16string result;
  if (XGetWMName(display_, window, &property) && property.value != nullptr) {
    char** list = nullptr;
    int count = 0;
    if (Xutf8TextPropertyToTextList(display_, &property, &list, &count) >= Success && count > 0 &&
        list != nullptr) {
      result = fromUtf8(list[0]);
    }
    if (list != nullptr) XFreeStringList(list);
    XFree(property.value);
  }
  return result;
}

std::u16string X11Desktop::className(WindowHandle window) {
  if (isControl(window)) return accessibility_->className(window);
  if (window <= 0) return {};
  // WM_CLASS holds the instance and then the class.
  std::optional<std::string> both = bytes(display_, window, XA_WM_CLASS, XA_STRING);
  if (!both) return {};
  std::size_t split = both->find('\0');
  if (split == std::string::npos) return fromUtf8(*both);
  std::string cls = both->substr(split + 1);
  if (std::size_t end = cls.find('\0'); end != std::string::npos) cls.resize(end);
  return fromUtf8(cls);
}

std::uint32_t X11Desktop::style(WindowHandle window) {
  if (isControl(window) || window <= 0) return 0;
  std::vector<unsigned long> actions = atomList(window, atoms_->allowedActions);
  if (!actions.empty()) {
    std::uint32_t style = 0;
    if (contains(actions, atoms_->actionMinimize)) style |= kMinimizeBox;
    if (contains(actions, atoms_->actionMaximizeHorz) ||
        contains(actions, atoms_->actionMaximizeVert)) {
      style |= kMaximizeBox;
    }
    return style;
  }
  std::vector<unsigned long> motif = longs(display_, window, atoms_->motifHints);
  if (motif.size() >= 3 && (motif[0] & (kMwmHintsFunctions | kMwmHintsDecorations))) {
    auto has = [](unsigned long bits, unsigned long all, unsigned long bit) {
      // "All" turns the other bits into exceptions.
      return (bits & all) ? !(bits & bit) : (bits & bit) != 0;
    };
    std::uint32_t style = 0;
    if (motif[0] & kMwmHintsFunctions) {
      if (has(motif[1], kMwmFuncAll, kMwmFuncMinimize)) style |= kMinimizeBox;
      if (has(motif[1], kMwmFuncAll, kMwmFuncMaximize)) style |= kMaximizeBox;
    } else {
      if (has(motif[2], kMwmDecorAll, kMwmDecorMinimize)) style |= kMinimizeBox;
      if (has(motif[2], kMwmDecorAll, kMwmDecorMaximize)) style |= kMaximizeBox;
    }
    return style;
  }
  // No word from the window or the manager: a normal window has both boxes, a dialog none.
  std::vector<unsigned long> types = atomList(window, atoms_->windowType);
  bool normal = types.empty() || types[0] == atoms_->typeNormal;
  Window transientFor = None;
  {
    ErrorTrap trap(display_);
    XGetTransientForHint(display_, window, &transientFor);
  }
  return normal && transientFor == None ? kMinimizeBox | kMaximizeBox : 0;
}

bool X11Desktop::isTopmost(WindowHandle window) {
  if (isControl(window) || window <= 0) return false;
  return hasState(window, atoms_->stateAbove);
}

WindowHandle X11Desktop::owner(WindowHandle window) {
  if (isControl(window) || window <= 0) return 0;
  Window transientFor = None;
  {
    ErrorTrap trap(display_);
    if (!XGetTransientForHint(display_, window, &transientFor) || trap.failed()) return 0;
  }
  if (transientFor == None || transientFor == root_) return 0;
  // The manager's list as it stands, front first: asked for every window of every scan, so
  // without reading each window's state as the full list does.
  std::vector<unsigned long> clients = longs(display_, root_, atoms_->clientListStacking);
  std::vector<WindowHandle> tops(clients.rbegin(), clients.rend());
  if (tops.empty()) tops = topLevelWindows();
  if (std::find(tops.begin(), tops.end(), static_cast<WindowHandle>(transientFor)) != tops.end()) {
    return static_cast<WindowHandle>(transientFor);
  }
  // A hidden leader window stands for its group: the owner is the group's main window.
  for (WindowHandle top : tops) {
    if (top == window) continue;
    std::vector<unsigned long> leader = longs(display_, top, atoms_->clientLeader);
    bool inGroup = !leader.empty() && leader[0] == transientFor;
    if (!inGroup) {
      ErrorTrap trap(display_);
      if (XWMHints* hints = XGetWMHints(display_, top)) {
        inGroup = (hints->flags & WindowGroupHint) && hints->window_group == transientFor;
        XFree(hints);
      }
    }
    Window itsOwner = None;
    {
      ErrorTrap trap(display_);
      XGetTransientForHint(display_, top, &itsOwner);
    }
    if (inGroup && itsOwner == None) return top;
  }
  return 0;
}

WindowHandle X11Desktop::parent(WindowHandle window) {
  return isControl(window) ? accessibility_->parent(window) : 0;
}

bool X11Desktop::isVisible(WindowHandle window) {
  if (isControl(window)) return accessibility_->isVisible(window);
  if (window <= 0) return false;
  long state = wmState(window);
  if (state == kIconicState) return true;
  if (state >= 0 && state != kNormalState) return false;
  ErrorTrap trap(display_);
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display_, window, &attributes) || trap.failed()) return false;
  // The manager withdraws a window its client unmapped (a dialog closing) a moment later; the
  // window is gone from the screen at once. Without a manager: what is mapped shows.
  if (state == kNormalState) return attributes.map_state != IsUnmapped;
  return attributes.map_state == IsViewable;
}

bool X11Desktop::isMinimized(WindowHandle window) {
  if (isControl(window) || window <= 0) return false;
  // The manager marks a window iconic once it has unmapped it, and only then does mapping it
  // bring it back; the hidden state alone may come earlier, and also means "on another desk".
  long state = wmState(window);
  if (state >= 0) return state == kIconicState;
  return hasState(window, atoms_->stateHidden);
}

bool X11Desktop::isEnabled(WindowHandle window) {
  if (isControl(window)) return accessibility_->isEnabled(window);
  return exists(window);
}

Rect X11Desktop::position(WindowHandle window) {
  if (isControl(window)) return accessibility_->extents(window);
  if (window <= 0) return {};
  ErrorTrap trap(display_);
  XWindowAttributes attributes;
  int x = 0, y = 0;
  Window child = None;
  if (!XGetWindowAttributes(display_, window, &attributes) ||
      !XTranslateCoordinates(display_, window, root_, 0, 0, &x, &y, &child) || trap.failed()) {
    return {};
  }
  // The frame's rectangle, as the window functions give it.
  std::vector<unsigned long> frame = longs(display_, window, atoms_->frameExtents);
  long left = 0, right = 0, top = 0, bottom = 0;
  if (frame.size() >= 4) {
    left = static_cast<long>(frame[0]);
    right = static_cast<long>(frame[1]);
    top = static_cast<long>(frame[2]);
    bottom = static_cast<long>(frame[3]);
  }
  return {static_cast<std::int32_t>(x - left), static_cast<std::int32_t>(y - top),
          static_cast<std::int32_t>(attributes.width + left + right),
          static_cast<std::int32_t>(attributes.height + top + bottom)};
}

std::int32_t X11Desktop::processId(WindowHandle window) {
  unsigned long top = windowOf(window);
  if (top == 0 || !exists(top)) return 0;
  // The server knows the process at the other end of a local client's connection, whether or
  // not the window says it.
  int event = 0, error = 0;
  if (XResQueryExtension(display_, &event, &error)) {
    XResClientIdSpec spec{static_cast<XID>(top), XRES_CLIENT_ID_PID_MASK};
    long count = 0;
    XResClientIdValue* values = nullptr;
    std::int32_t pid = 0;
    ErrorTrap trap(display_);
    if (XResQueryClientIds(display_, 1, &spec, &count, &values) == Success) {
      for (long i = 0; i < count; ++i) {
        if (XResGetClientIdType(&values[i]) == XRES_CLIENT_ID_PID) {
          pid = static_cast<std::int32_t>(XResGetClientPid(&values[i]));
        }
      }
      XResClientIdsDestroy(count, values);
    }
    if (!trap.failed() && pid > 0) return pid;
  }
  std::vector<unsigned long> pid = longs(display_, top, atoms_->netWmPid);
  if (pid.empty()) return 0;
  // A process id means something only on the machine the program runs on.
  if (std::optional<std::string> machine =
          bytes(display_, top, XA_WM_CLIENT_MACHINE, AnyPropertyType)) {
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    std::string name = machine->substr(0, machine->find('\0'));
    if (!name.empty() && name != host) return 0;
  }
  return static_cast<std::int32_t>(pid[0]);
}

std::u16string X11Desktop::applicationName(WindowHandle window) {
  unsigned long top = windowOf(window);
  if (top == 0) return {};
  // WM_CLASS's class names the application ("XTerm"); else the process's own name.
  std::u16string name = className(static_cast<WindowHandle>(top));
  if (!name.empty()) return name;
  const std::int32_t pid = processId(static_cast<WindowHandle>(top));
  if (pid <= 0) return {};
  std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
  std::string line;
  if (!std::getline(comm, line)) return {};
  return fromUtf8(line);
}

// ---- Messages ----

std::optional<std::u16string> X11Desktop::getText(WindowHandle window, std::int32_t timeoutMs) {
  if (isControl(window)) return accessibility_->text(window, timeoutMs);
  if (!exists(window)) return std::nullopt;
  return title(window);
}

std::optional<std::int32_t> X11Desktop::getTextLength(WindowHandle window, std::int32_t timeoutMs) {
  std::optional<std::u16string> text = getText(window, timeoutMs);
  if (!text) return std::nullopt;
  return static_cast<std::int32_t>(text->size());
}

std::optional<std::int32_t> X11Desktop::getButtonState(WindowHandle window,
                                                       std::int32_t timeoutMs) {
  if (isControl(window)) return accessibility_->buttonState(window, timeoutMs);
  if (!exists(window)) return std::nullopt;
  return 0;
}

bool X11Desktop::close(WindowHandle window, std::int32_t) {
  if (isControl(window) || !exists(window)) return false;
  if (managerSupports(atoms_->closeWindow)) {
    tellManager(window, atoms_->closeWindow, static_cast<long>(serverTime()), kSourcePager);
    return true;
  }
  if (!contains(atomList(window, atoms_->wmProtocols), atoms_->wmDeleteWindow)) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = atoms_->wmProtocols;
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(atoms_->wmDeleteWindow);
  event.xclient.data.l[1] = static_cast<long>(serverTime());
  ErrorTrap trap(display_);
  XSendEvent(display_, window, False, NoEventMask, &event);
  return !trap.failed();
}

// ---- Changing windows ----

bool X11Desktop::show(WindowHandle window, ShowCommand command) {
  if (isControl(window) || !exists(window)) return false;
  ErrorTrap trap(display_);
  int screen = DefaultScreen(display_);
  switch (command) {
    case ShowCommand::Restore:
      // Mapping a minimised or withdrawn window shows it again at the size it had.
      XMapWindow(display_, window);
      break;
    case ShowCommand::Normal:
      XMapWindow(display_, window);
      tellManager(window, atoms_->netWmState, kStateRemove, static_cast<long>(atoms_->stateMaxVert),
                  static_cast<long>(atoms_->stateMaxHorz), kSourcePager);
      break;
    case ShowCommand::Minimize:
      XIconifyWindow(display_, window, screen);
      break;
    case ShowCommand::Maximize:
      XMapWindow(display_, window);
      tellManager(window, atoms_->netWmState, kStateAdd, static_cast<long>(atoms_->stateMaxVert),
                  static_cast<long>(atoms_->stateMaxHorz), kSourcePager);
      break;
    case ShowCommand::Hide:
      XWithdrawWindow(display_, window, screen);
      break;
  }
  return !trap.failed();
}

bool X11Desktop::setPosition(WindowHandle window, const Rect& rect) {
  if (isControl(window) || !exists(window)) return false;
  std::vector<unsigned long> frame = longs(display_, window, atoms_->frameExtents);
  long width = rect.width, height = rect.height;
  if (frame.size() >= 4) {
    width -= static_cast<long>(frame[0] + frame[1]);
    height -= static_cast<long>(frame[2] + frame[3]);
  }
  ErrorTrap trap(display_);
  // The frame's corner goes where asked (the default gravity puts it there).
  XMoveResizeWindow(display_, window, rect.left, rect.top,
                    static_cast<unsigned>(std::max(width, 1L)),
                    static_cast<unsigned>(std::max(height, 1L)));
  return !trap.failed();
}

bool X11Desktop::setTopmost(WindowHandle window, bool topmost) {
  if (isControl(window) || !exists(window)) return false;
  tellManager(window, atoms_->netWmState, topmost ? kStateAdd : kStateRemove,
              static_cast<long>(atoms_->stateAbove), 0, kSourcePager);
  return true;
}

bool X11Desktop::bringToTop(WindowHandle handle) {
  unsigned long window = windowOf(handle);
  if (window == 0 || !exists(window)) return false;
  if (managerSupports(atoms_->restackWindow)) {
    tellManager(window, atoms_->restackWindow, kSourcePager, None, Above);
    return true;
  }
  ErrorTrap trap(display_);
  XRaiseWindow(display_, window);
  return !trap.failed();
}

bool X11Desktop::setForeground(WindowHandle handle) {
  unsigned long window = windowOf(handle);
  if (window == 0 || !isVisible(window)) return false;
  if (managerSupports(atoms_->activeWindow)) {
    // The manager restores a minimised window it activates, and leaves a maximised one be.
    tellManager(window, atoms_->activeWindow, kSourcePager, static_cast<long>(serverTime()),
                static_cast<long>(foreground()));
  } else {
    ErrorTrap trap(display_);
    if (isMinimized(window)) XMapWindow(display_, window);
    XRaiseWindow(display_, window);
    XSetInputFocus(display_, window, RevertToParent, CurrentTime);
    if (trap.failed()) return false;
  }
  auto until = std::chrono::steady_clock::now() + kActivationWait;
  // Keys go to it only once it is in front, no longer minimised and holds the X input focus:
  // the manager may name it active before the focus has moved.
  while (foreground() != static_cast<WindowHandle>(window) || isMinimized(window) ||
         !holdsFocus(window)) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(kPollInterval);
  }
  return true;
}

WindowHandle X11Desktop::foreground() {
  std::vector<unsigned long> active = longs(display_, root_, atoms_->activeWindow);
  if (!active.empty()) return static_cast<WindowHandle>(active[0]);
  // No manager says it: the window with the focus, up to the client it is in.
  Window focus = None;
  int revert = 0;
  XGetInputFocus(display_, &focus, &revert);
  ErrorTrap trap(display_);
  while (focus != None && focus != PointerRoot && focus != root_ && wmState(focus) < 0) {
    Window rootReturn = None, parentReturn = None, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display_, focus, &rootReturn, &parentReturn, &children, &count)) return 0;
    if (children != nullptr) XFree(children);
    if (parentReturn == root_) break;
    focus = parentReturn;
  }
  if (focus == None || focus == PointerRoot || focus == root_) return 0;
  return static_cast<WindowHandle>(focus);
}

bool X11Desktop::holdsFocus(unsigned long window) {
  ErrorTrap trap(display_);
  Window focus = None;
  int revert = 0;
  XGetInputFocus(display_, &focus, &revert);
  // Up from the focus to the root: an application may focus a window inside its own.
  while (focus != None && focus != PointerRoot && focus != root_) {
    if (focus == window) return true;
    Window rootReturn = None, parentReturn = None, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display_, focus, &rootReturn, &parentReturn, &children, &count) ||
        trap.failed()) {
      return false;
    }
    if (children != nullptr) XFree(children);
    focus = parentReturn;
  }
  return false;
}

bool X11Desktop::hasKeyboardFocus(WindowHandle handle) {
  if (!isControl(handle) && handle <= 0) return false;
  // A control is only known as far as the window it is in.
  unsigned long window = windowOf(handle);
  return window != 0 && holdsFocus(window);
}

unsigned long X11Desktop::askFocus() {
  Window focus = None;
  int revert = 0;
  XGetInputFocus(display_, &focus, &revert);
  focus_ = focus;
  focusFresh_ = true;
  // The first answer after a key is where that key went.
  if (keyPending_) keyFocus_ = focus;
  keyPending_ = false;
  return focus;
}

WindowHandle X11Desktop::keyboardWindow() { return clientHolding(askFocus()); }

WindowHandle X11Desktop::clientHolding(unsigned long focus) {
  if (focus == None || focus == PointerRoot || focus == root_) return 0;
  // The server moves the focus off a window the moment it stops showing: while the focus stays
  // on the same window, it is still in the client it was found in.
  if (focus == heldFocus_) return holder_;
  // Up from the focus to the client it is in. The manager's frames and its own windows are in
  // none: while it hands the focus on, the keyboard may rest there.
  const bool managed = !longs(display_, root_, atoms_->supportingWmCheck).empty();
  const std::vector<unsigned long> clients = longs(display_, root_, atoms_->clientListStacking);
  ErrorTrap trap(display_);
  WindowHandle holder = 0;
  for (Window w = focus; w != None && w != root_;) {
    if (managed ? contains(clients, w) : wmState(w) >= 0) {
      // A window unmapped on its way out may hold the focus until the manager moves it on.
      XWindowAttributes attributes;
      const bool shows = XGetWindowAttributes(display_, w, &attributes) && !trap.failed() &&
                         attributes.map_state == IsViewable;
      holder = shows ? static_cast<WindowHandle>(w) : 0;
      break;
    }
    Window rootReturn = None, parentReturn = None, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display_, w, &rootReturn, &parentReturn, &children, &count) || trap.failed()) {
      return 0;
    }
    if (children != nullptr) XFree(children);
    // No manager: the window under the root that holds the focus.
    if (parentReturn == root_ && !managed) {
      holder = static_cast<WindowHandle>(w);
      break;
    }
    w = parentReturn;
  }
  // Only a client found is kept: the manager lists a new window a moment after mapping it.
  if (holder != 0) {
    heldFocus_ = focus;
    holder_ = holder;
  }
  return holder;
}

bool X11Desktop::takesInput(unsigned long window) {
  // ICCCM's input hint alone: a window that declines it (the stop window) may still list
  // WM_TAKE_FOCUS, as the toolkit does for all its windows.
  ErrorTrap trap(display_);
  XWMHints* hints = XGetWMHints(display_, window);
  // Without the hint a window counts as taking input, as window managers treat it.
  bool input = hints == nullptr || !(hints->flags & InputHint) || hints->input != False;
  if (hints != nullptr) XFree(hints);
  return input;
}

bool X11Desktop::ownDialogsGone() {
  static const std::int32_t self = static_cast<std::int32_t>(::getpid());
  // The manager's list: a window leaves it once the manager has let go of it, and has handed
  // the focus on by then.
  for (unsigned long window : longs(display_, root_, atoms_->clientListStacking)) {
    if (processId(static_cast<WindowHandle>(window)) == self && takesInput(window)) return false;
  }
  return true;
}

bool X11Desktop::setCursorPosition(std::int32_t x, std::int32_t y) {
  XWarpPointer(display_, None, root_, 0, 0, 0, 0, x, y);
  XFlush(display_);
  return true;
}

bool X11Desktop::pressKeys(const std::vector<KeyEvent>& keys, const KeyGuard& beforeEach) {
  bool lost = false;
  keyboard_->press(keys, [&] {
    focusFresh_ = false;
    if (beforeEach && !beforeEach()) return false;
    // The server drops a key pressed while the focus is on no window. A guard that looked at
    // the keyboard has just asked where the focus is.
    const unsigned long focus = focusFresh_ ? focus_ : askFocus();
    if (focus == None) lost = true;
    keyPending_ = true;
    return true;
  });
  if (keyPending_) keyFocus_ = keyboard_->focusAfterKeys();
  keyPending_ = false;
  return !lost;
}

bool X11Desktop::keysHandled() { return keyboard_->keysHandled().value_or(true); }

WindowHandle X11Desktop::lastKeyWindow() { return clientHolding(keyFocus_); }

unsigned long X11Desktop::requestsSent() { return NextRequest(display_) - 1; }

// ---- Opening ----

OpenedDesktop openX11Desktop(std::function<void(const std::string&)> notice) {
  OpenedDesktop opened;
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || *name == 0) {
    opened.error =
        "tapster presses keys in the windows of an X11 display, and DISPLAY is not set: run it "
        "inside a desktop session (on Wayland, XWayland provides the display).";
    opened.noDisplay = true;
    return opened;
  }
  Display* display = XOpenDisplay(name);
  if (display == nullptr) {
    opened.error = std::string("the X11 display \"") + name +
                   "\" (DISPLAY) cannot be reached; start it from the desktop or set DISPLAY "
                   "to a display that runs";
    opened.noDisplay = true;
    return opened;
  }
  // Before any request: Xlib's own handler ends the program at the first error.
  installErrorHandler();
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
    XCloseDisplay(display);
    opened.error = std::string("The X11 display \"") + name +
                   "\" has no XTest extension: tapster cannot press keys there.";
    return opened;
  }
  int opcode = 0;
  major = XkbMajorVersion;
  minor = XkbMinorVersion;
  if (!XkbQueryExtension(display, &opcode, &event, &error, &major, &minor)) {
    XCloseDisplay(display);
    opened.error = std::string("The X11 display \"") + name +
                   "\" has no keyboard extension (XKB): tapster cannot read the layout.";
    return opened;
  }
  auto desktop = std::make_unique<X11Desktop>(display);
  opened.warning = desktop->accessibilityProblem();
  if (notice) desktop->onNotice(std::move(notice));
  opened.desktop = std::move(desktop);
  return opened;
}

}  // namespace desktop::x11
