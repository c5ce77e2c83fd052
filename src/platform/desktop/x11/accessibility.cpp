#include "platform/desktop/x11/accessibility.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <atspi/atspi.h>
#include <dbus/dbus.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "base/text.h"

namespace desktop::x11 {

namespace {

// Trees bigger than this are cut off: a document with a control per cell would take minutes.
constexpr std::size_t kMostControls = 4000;
constexpr int kDeepest = 64;
constexpr int kBusTimeoutMs = 1500;

AtspiAccessible* cast(void* object) { return static_cast<AtspiAccessible*>(object); }

// Frees what a bus call handed over, and forgets its error.
struct Freer {
  void operator()(gchar* text) const { g_free(text); }
};
using Text = std::unique_ptr<gchar, Freer>;

std::u16string fromBus(gchar* raw) {
  Text text(raw);
  return text ? base::fromUtf8(text.get()) : std::u16string();
}

void forget(GError*& error) {
  if (error != nullptr) g_error_free(error);
  error = nullptr;
}

std::string dbusProblem(DBusError& error, const std::string& what) {
  std::string message = what;
  if (dbus_error_is_set(&error)) message += ": " + std::string(error.message);
  dbus_error_free(&error);
  return message;
}

std::string rootProperty(const char* name) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return {};
  std::string value;
  Atom atom = XInternAtom(display, name, True);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (atom != None &&
      XGetWindowProperty(display, DefaultRootWindow(display), atom, 0, 1024, False, XA_STRING,
                         &type, &format, &count, &after, &data) == Success &&
      data != nullptr) {
    value.assign(reinterpret_cast<char*>(data), count);
  }
  if (data != nullptr) XFree(data);
  XCloseDisplay(display);
  return value;
}

// Finds the accessibility bus the way the bus library will, without letting it start a
// session bus of its own or end the program when there is none. Asks the applications to
// publish their controls. Empty when the bus is reachable, otherwise why it is not; `address`
// is where it is.
std::string findBus(std::string& address) {
  address.clear();
  if (const char* set = std::getenv("AT_SPI_BUS_ADDRESS"); set != nullptr && *set != 0) {
    address = set;
  } else {
    address = rootProperty("AT_SPI_BUS");
  }

  DBusError error;
  dbus_error_init(&error);
  std::string session;
  if (const char* set = std::getenv("DBUS_SESSION_BUS_ADDRESS"); set != nullptr && *set != 0) {
    session = set;
  } else if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr) {
    std::string path = std::string(runtime) + "/bus";
    if (access(path.c_str(), F_OK) == 0) session = "unix:path=" + path;
  }
  if (session.empty() && address.empty()) {
    return "there is no session bus (DBUS_SESSION_BUS_ADDRESS is not set)";
  }
  if (!session.empty()) {
    DBusConnection* bus = dbus_connection_open_private(session.c_str(), &error);
    if (bus == nullptr || !dbus_bus_register(bus, &error)) {
      if (bus != nullptr) {
        dbus_connection_close(bus);
        dbus_connection_unref(bus);
      }
      if (address.empty()) return dbusProblem(error, "the session bus cannot be reached");
      dbus_error_free(&error);
    } else {
      dbus_connection_set_exit_on_disconnect(bus, FALSE);
      // Some toolkits publish their controls only once told that someone reads them.
      if (DBusMessage* set = dbus_message_new_method_call(
              "org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set")) {
        const char* interface = "org.a11y.Status";
        const char* property = "IsEnabled";
        dbus_bool_t on = TRUE;
        DBusMessageIter args, variant;
        dbus_message_iter_init_append(set, &args);
        dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &interface);
        dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &property);
        dbus_message_iter_open_container(&args, DBUS_TYPE_VARIANT, "b", &variant);
        dbus_message_iter_append_basic(&variant, DBUS_TYPE_BOOLEAN, &on);
        dbus_message_iter_close_container(&args, &variant);
        if (DBusMessage* reply =
                dbus_connection_send_with_reply_and_block(bus, set, kBusTimeoutMs, &error)) {
          dbus_message_unref(reply);
        }
        dbus_error_free(&error);
        dbus_message_unref(set);
      }
      if (address.empty()) {
        DBusMessage* call = dbus_message_new_method_call("org.a11y.Bus", "/org/a11y/bus",
                                                         "org.a11y.Bus", "GetAddress");
        DBusMessage* reply =
            call ? dbus_connection_send_with_reply_and_block(bus, call, kBusTimeoutMs, &error)
                 : nullptr;
        const char* found = nullptr;
        if (reply != nullptr &&
            dbus_message_get_args(reply, &error, DBUS_TYPE_STRING, &found, DBUS_TYPE_INVALID)) {
          address = found;
        }
        if (reply != nullptr) dbus_message_unref(reply);
        if (call != nullptr) dbus_message_unref(call);
      }
      dbus_connection_close(bus);
      dbus_connection_unref(bus);
      if (address.empty()) {
        return dbusProblem(error, "the accessibility bus is not running (at-spi-bus-launcher)");
      }
    }
  }

  DBusConnection* a11y = dbus_connection_open_private(address.c_str(), &error);
  if (a11y == nullptr || !dbus_bus_register(a11y, &error)) {
    if (a11y != nullptr) {
      dbus_connection_close(a11y);
      dbus_connection_unref(a11y);
    }
    return dbusProblem(error, "the accessibility bus at " + address + " cannot be reached");
  }
  dbus_connection_close(a11y);
  dbus_connection_unref(a11y);
  dbus_error_free(&error);
  return {};
}

bool isEditRole(AtspiRole role) {
  switch (role) {
    case ATSPI_ROLE_TEXT:
    case ATSPI_ROLE_ENTRY:
    case ATSPI_ROLE_PASSWORD_TEXT:
    case ATSPI_ROLE_SPIN_BUTTON:
    case ATSPI_ROLE_PARAGRAPH:
    case ATSPI_ROLE_DOCUMENT_TEXT:
    case ATSPI_ROLE_TERMINAL:
      return true;
    default:
      return false;
  }
}

}  // namespace

Accessibility::Accessibility() {
  // The library serves one bus for the whole process, and cannot start over on another.
  static std::string boundTo;
  std::string address;
  std::string problem = findBus(address);
  if (problem.empty() && !boundTo.empty() && boundTo != address) {
    problem = "this process already reads the accessibility bus at " + boundTo;
  }
  if (problem.empty() && boundTo.empty()) {
    if (atspi_init() > 1) problem = "the accessibility library did not start";
    boundTo = address;
  }
  if (!problem.empty()) {
    problem_ = "The controls of other applications cannot be read: " + problem + ".";
    return;
  }
  available_ = true;
}

Accessibility::~Accessibility() {
  for (auto& [handle, node] : nodes_) g_object_unref(cast(node.object));
}

void Accessibility::setTimeout(std::int32_t timeoutMs) {
  if (timeoutMs == timeoutMs_) return;
  timeoutMs_ = timeoutMs;
  atspi_set_timeout(timeoutMs, timeoutMs);
}

Accessibility::Node* Accessibility::find(WindowHandle control) {
  auto it = nodes_.find(control);
  return it == nodes_.end() ? nullptr : &it->second;
}

WindowHandle Accessibility::handleFor(void* object, WindowHandle parent, WindowHandle window) {
  auto it = handles_.find(object);
  if (it != handles_.end()) {
    // The bus hands out one object per control, already held by its node.
    g_object_unref(cast(object));
    Node& node = nodes_[it->second];
    node.parent = parent;
    node.window = window;
    return it->second;
  }
  WindowHandle handle = next_++;
  nodes_[handle] = {object, parent, window};
  handles_[object] = handle;
  return handle;
}

std::vector<WindowHandle> Accessibility::controls(WindowHandle window, std::int32_t processId,
                                                  const std::u16string& title) {
  std::vector<WindowHandle> found;
  if (!available_ || processId <= 0) return found;
  setTimeout(kBusTimeoutMs);
  GError* error = nullptr;

  // The application of that process.
  AtspiAccessible* desktop = atspi_get_desktop(0);
  if (desktop == nullptr) return found;
  AtspiAccessible* app = nullptr;
  gint apps = atspi_accessible_get_child_count(desktop, &error);
  forget(error);
  for (gint i = 0; i < apps && app == nullptr; ++i) {
    AtspiAccessible* candidate = atspi_accessible_get_child_at_index(desktop, i, &error);
    forget(error);
    if (candidate == nullptr) continue;
    if (static_cast<std::int32_t>(atspi_accessible_get_process_id(candidate, &error)) ==
        processId) {
      app = candidate;
    } else {
      g_object_unref(candidate);
    }
    forget(error);
  }
  g_object_unref(desktop);
  if (app == nullptr) return found;
  // Read every answer fresh: the cache follows changes only while events are handled.
  atspi_accessible_set_cache_mask(app, ATSPI_CACHE_NONE);

  // Its window with that title; else the one that is active; else its first.
  AtspiAccessible* frame = nullptr;
  AtspiAccessible* fallback = nullptr;
  bool fallbackActive = false;
  gint windows = atspi_accessible_get_child_count(app, &error);
  forget(error);
  for (gint i = 0; i < windows; ++i) {
    AtspiAccessible* candidate = atspi_accessible_get_child_at_index(app, i, &error);
    forget(error);
    if (candidate == nullptr) continue;
    std::u16string name = fromBus(atspi_accessible_get_name(candidate, &error));
    forget(error);
    if (name == title) {
      frame = candidate;
      break;
    }
    AtspiStateSet* states = atspi_accessible_get_state_set(candidate);
    bool active = states != nullptr && atspi_state_set_contains(states, ATSPI_STATE_ACTIVE);
    if (states != nullptr) g_object_unref(states);
    if (fallback == nullptr || (active && !fallbackActive)) {
      if (fallback != nullptr) g_object_unref(fallback);
      fallback = candidate;
      fallbackActive = active;
    } else {
      g_object_unref(candidate);
    }
  }
  g_object_unref(app);
  if (frame == nullptr) {
    frame = fallback;
  } else if (fallback != nullptr) {
    g_object_unref(fallback);
  }
  if (frame == nullptr) return found;

  // Depth first, each control before its own.
  struct Level {
    AtspiAccessible* object;
    WindowHandle handle;
    gint next, count;
  };
  std::vector<Level> stack;
  gint count = atspi_accessible_get_child_count(frame, &error);
  forget(error);
  stack.push_back({frame, window, 0, count});
  while (!stack.empty() && found.size() < kMostControls) {
    Level& level = stack.back();
    if (level.next >= level.count || stack.size() > kDeepest) {
      if (stack.size() == 1) g_object_unref(level.object);
      stack.pop_back();
      continue;
    }
    AtspiAccessible* child =
        atspi_accessible_get_child_at_index(level.object, level.next++, &error);
    forget(error);
    if (child == nullptr) continue;
    WindowHandle handle = handleFor(child, level.handle, window);
    found.push_back(handle);
    gint below = atspi_accessible_get_child_count(child, &error);
    forget(error);
    if (below > 0) stack.push_back({child, handle, 0, below});
  }
  if (!stack.empty()) g_object_unref(stack.front().object);

  // Controls of this window that were not met again are gone.
  for (auto it = nodes_.begin(); it != nodes_.end();) {
    if (it->second.window == window &&
        std::find(found.begin(), found.end(), it->first) == found.end()) {
      handles_.erase(it->second.object);
      g_object_unref(cast(it->second.object));
      it = nodes_.erase(it);
    } else {
      ++it;
    }
  }
  return found;
}

bool Accessibility::exists(WindowHandle control) {
  Node* node = find(control);
  if (node == nullptr) return false;
  setTimeout(kBusTimeoutMs);
  AtspiStateSet* states = atspi_accessible_get_state_set(cast(node->object));
  bool defunct = states == nullptr || atspi_state_set_contains(states, ATSPI_STATE_DEFUNCT);
  if (states != nullptr) g_object_unref(states);
  return !defunct;
}

WindowHandle Accessibility::windowOf(WindowHandle control) {
  Node* node = find(control);
  return node == nullptr ? 0 : node->window;
}

WindowHandle Accessibility::parent(WindowHandle control) {
  Node* node = find(control);
  return node == nullptr ? 0 : node->parent;
}

std::u16string Accessibility::role(WindowHandle control) {
  Node* node = find(control);
  if (node == nullptr) return {};
  setTimeout(kBusTimeoutMs);
  GError* error = nullptr;
  std::u16string role = fromBus(atspi_accessible_get_role_name(cast(node->object), &error));
  forget(error);
  return role;
}

std::optional<std::u16string> Accessibility::text(WindowHandle control, std::int32_t timeoutMs) {
  Node* node = find(control);
  if (node == nullptr) return std::nullopt;
  setTimeout(timeoutMs);
  AtspiAccessible* object = cast(node->object);
  GError* error = nullptr;
  AtspiRole role = atspi_accessible_get_role(object, &error);
  if (error != nullptr) {
    forget(error);
    return std::nullopt;
  }
  std::u16string name = fromBus(atspi_accessible_get_name(object, &error));
  forget(error);
  if (!isEditRole(role) && !name.empty()) return name;
  AtspiText* text = atspi_accessible_get_text_iface(object);
  if (text == nullptr) return name;
  gint length = atspi_text_get_character_count(text, &error);
  forget(error);
  std::u16string content =
      length > 0 ? fromBus(atspi_text_get_text(text, 0, length, &error)) : std::u16string();
  forget(error);
  g_object_unref(text);
  return content.empty() && !isEditRole(role) ? name : content;
}

bool Accessibility::isVisible(WindowHandle control) {
  Node* node = find(control);
  if (node == nullptr) return false;
  setTimeout(kBusTimeoutMs);
  AtspiStateSet* states = atspi_accessible_get_state_set(cast(node->object));
  if (states == nullptr) return false;
  bool visible = atspi_state_set_contains(states, ATSPI_STATE_SHOWING) &&
                 atspi_state_set_contains(states, ATSPI_STATE_VISIBLE);
  g_object_unref(states);
  return visible;
}

bool Accessibility::isEnabled(WindowHandle control) {
  Node* node = find(control);
  if (node == nullptr) return false;
  setTimeout(kBusTimeoutMs);
  AtspiStateSet* states = atspi_accessible_get_state_set(cast(node->object));
  if (states == nullptr) return false;
  bool enabled = atspi_state_set_contains(states, ATSPI_STATE_ENABLED) ||
                 atspi_state_set_contains(states, ATSPI_STATE_SENSITIVE);
  g_object_unref(states);
  return enabled;
}

std::optional<std::int32_t> Accessibility::buttonState(WindowHandle control,
                                                       std::int32_t timeoutMs) {
  Node* node = find(control);
  if (node == nullptr) return std::nullopt;
  setTimeout(timeoutMs);
  AtspiStateSet* states = atspi_accessible_get_state_set(cast(node->object));
  if (states == nullptr || atspi_state_set_contains(states, ATSPI_STATE_DEFUNCT)) {
    if (states != nullptr) g_object_unref(states);
    return std::nullopt;
  }
  std::int32_t state = 0;
  // A toggle button shows "checked" as pressed.
  if (atspi_state_set_contains(states, ATSPI_STATE_CHECKED) ||
      atspi_state_set_contains(states, ATSPI_STATE_PRESSED)) {
    state |= 1;
  }
  if (atspi_state_set_contains(states, ATSPI_STATE_INDETERMINATE)) state |= 2;
  if (atspi_state_set_contains(states, ATSPI_STATE_FOCUSED)) state |= 8;
  g_object_unref(states);
  return state;
}

Rect Accessibility::extents(WindowHandle control) {
  Node* node = find(control);
  if (node == nullptr) return {};
  setTimeout(kBusTimeoutMs);
  AtspiComponent* component = atspi_accessible_get_component_iface(cast(node->object));
  if (component == nullptr) return {};
  GError* error = nullptr;
  AtspiRect* rect = atspi_component_get_extents(component, ATSPI_COORD_TYPE_SCREEN, &error);
  forget(error);
  g_object_unref(component);
  if (rect == nullptr) return {};
  Rect result{rect->x, rect->y, rect->width, rect->height};
  g_free(rect);
  return result;
}

}  // namespace desktop::x11
