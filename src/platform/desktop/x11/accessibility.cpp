#include "platform/desktop/x11/accessibility.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <atspi/atspi-constants.h>
#include <dbus/dbus.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "base/text.h"

namespace desktop::x11 {

namespace {

// Trees bigger than this are cut off: a document with a control per cell would take minutes.
constexpr std::size_t kMostControls = 4000;
constexpr int kDeepest = 64;
constexpr int kBusTimeoutMs = 1500;
// An application that did not answer is asked again only after this long, so that a hung one
// does not cost every question its full time.
constexpr std::int64_t kSilentForMs = 10'000;

constexpr const char* kRegistry = "org.a11y.atspi.Registry";
constexpr const char* kRootPath = "/org/a11y/atspi/accessible/root";
constexpr const char* kNullPath = "/org/a11y/atspi/null";
constexpr const char* kAccessible = "org.a11y.atspi.Accessible";
constexpr const char* kProperties = "org.freedesktop.DBus.Properties";
constexpr const char* kText = "org.a11y.atspi.Text";

std::int64_t clockMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Holds one reference to a message.
class Message {
 public:
  explicit Message(DBusMessage* message) : message_(message) {}
  ~Message() {
    if (message_ != nullptr) dbus_message_unref(message_);
  }
  Message(const Message&) = delete;
  Message& operator=(const Message&) = delete;
  DBusMessage* get() const { return message_; }
  explicit operator bool() const { return message_ != nullptr; }

 private:
  DBusMessage* message_;
};

// The first argument of an answer, entered; false when it is not of that type.
bool first(DBusMessage* reply, int type, DBusMessageIter& iter) {
  return reply != nullptr && dbus_message_iter_init(reply, &iter) &&
         dbus_message_iter_get_arg_type(&iter) == type;
}

std::string stringAt(DBusMessageIter& iter) {
  const char* value = nullptr;
  dbus_message_iter_get_basic(&iter, &value);
  return value != nullptr ? value : "";
}

// An object reference, (so), where the iterator stands.
bool readRef(DBusMessageIter& iter, std::string& bus, std::string& path) {
  if (dbus_message_iter_get_arg_type(&iter) != DBUS_TYPE_STRUCT) return false;
  DBusMessageIter fields;
  dbus_message_iter_recurse(&iter, &fields);
  if (dbus_message_iter_get_arg_type(&fields) != DBUS_TYPE_STRING) return false;
  bus = stringAt(fields);
  if (!dbus_message_iter_next(&fields) ||
      dbus_message_iter_get_arg_type(&fields) != DBUS_TYPE_OBJECT_PATH) {
    return false;
  }
  path = stringAt(fields);
  return !bus.empty() && path != kNullPath;
}

bool has(std::uint64_t states, AtspiStateType state) {
  return (states >> static_cast<int>(state)) & 1;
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

bool isEditRole(std::uint32_t role) {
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

bool isButtonRole(std::uint32_t role) {
  switch (role) {
    case ATSPI_ROLE_PUSH_BUTTON:
    case ATSPI_ROLE_TOGGLE_BUTTON:
    case ATSPI_ROLE_RADIO_BUTTON:
    case ATSPI_ROLE_CHECK_BOX:
      return true;
    default:
      return false;
  }
}

std::string key(const std::string& bus, const std::string& path) { return bus + '\n' + path; }

}  // namespace

Accessibility::Accessibility() {
  std::string address;
  std::string problem = findBus(address);
  if (problem.empty()) {
    DBusError error;
    dbus_error_init(&error);
    bus_ = dbus_connection_open_private(address.c_str(), &error);
    if (bus_ == nullptr || !dbus_bus_register(bus_, &error)) {
      problem = dbusProblem(error, "the accessibility bus at " + address + " cannot be reached");
    } else {
      dbus_connection_set_exit_on_disconnect(bus_, FALSE);
    }
    dbus_error_free(&error);
  }
  if (!problem.empty()) {
    problem_ = "The controls of other applications cannot be read: " + problem + ".";
    if (bus_ != nullptr) {
      dbus_connection_close(bus_);
      dbus_connection_unref(bus_);
      bus_ = nullptr;
    }
    return;
  }
  available_ = true;
}

Accessibility::~Accessibility() {
  if (bus_ == nullptr) return;
  dbus_connection_close(bus_);
  dbus_connection_unref(bus_);
}

DBusMessage* Accessibility::call(const std::string& bus, const std::string& path,
                                 const char* interface, const char* method, std::int32_t timeoutMs,
                                 const std::function<void(DBusMessage*)>& arguments) {
  if (bus_ == nullptr || silent(bus)) return nullptr;
  Message request(dbus_message_new_method_call(bus.c_str(), path.c_str(), interface, method));
  if (!request) return nullptr;
  if (arguments) arguments(request.get());
  DBusError error;
  dbus_error_init(&error);
  DBusMessage* reply = dbus_connection_send_with_reply_and_block(
      bus_, request.get(), timeoutMs > 0 ? timeoutMs : kBusTimeoutMs, &error);
  // What else came in meanwhile is of no interest: nothing here listens for it.
  while (DBusMessage* other = dbus_connection_pop_message(bus_)) dbus_message_unref(other);
  if (reply == nullptr && (dbus_error_has_name(&error, DBUS_ERROR_NO_REPLY) ||
                           dbus_error_has_name(&error, DBUS_ERROR_TIMEOUT))) {
    silentSince_[bus] = clockMs();
    if (notice_ && bus != kRegistry) {
      std::int32_t process = processOf(bus);
      notice_("the application" +
              (process > 0 ? " of process " + std::to_string(process) : std::string()) +
              " does not answer on the accessibility bus within " +
              std::to_string(timeoutMs > 0 ? timeoutMs : kBusTimeoutMs) +
              " ms: it is taken as having no controls");
    }
  }
  dbus_error_free(&error);
  return reply;
}

bool Accessibility::silent(const std::string& bus) {
  auto it = silentSince_.find(bus);
  if (it == silentSince_.end()) return false;
  if (clockMs() - it->second < kSilentForMs) return true;
  silentSince_.erase(it);
  return false;
}

std::vector<Accessibility::Ref> Accessibility::children(const Ref& of, std::int32_t timeoutMs) {
  std::vector<Ref> found;
  Message reply(call(of.bus, of.path, kAccessible, "GetChildren", timeoutMs));
  DBusMessageIter iter;
  if (first(reply.get(), DBUS_TYPE_ARRAY, iter)) {
    DBusMessageIter items;
    dbus_message_iter_recurse(&iter, &items);
    for (; dbus_message_iter_get_arg_type(&items) != DBUS_TYPE_INVALID;
         dbus_message_iter_next(&items)) {
      Ref child;
      if (readRef(items, child.bus, child.path)) found.push_back(std::move(child));
    }
  }
  return found;
}

std::u16string Accessibility::name(const Ref& of, std::int32_t timeoutMs) {
  Message reply(call(of.bus, of.path, kProperties, "Get", timeoutMs, [](DBusMessage* m) {
    const char* interface = kAccessible;
    const char* property = "Name";
    dbus_message_append_args(m, DBUS_TYPE_STRING, &interface, DBUS_TYPE_STRING, &property,
                             DBUS_TYPE_INVALID);
  }));
  DBusMessageIter iter, value;
  if (!first(reply.get(), DBUS_TYPE_VARIANT, iter)) return {};
  dbus_message_iter_recurse(&iter, &value);
  if (dbus_message_iter_get_arg_type(&value) != DBUS_TYPE_STRING) return {};
  return base::fromUtf8(stringAt(value));
}

std::optional<std::uint64_t> Accessibility::states(const Ref& of, std::int32_t timeoutMs) {
  Message reply(call(of.bus, of.path, kAccessible, "GetState", timeoutMs));
  DBusMessageIter iter, words;
  if (!first(reply.get(), DBUS_TYPE_ARRAY, iter)) return std::nullopt;
  dbus_message_iter_recurse(&iter, &words);
  std::uint64_t bits = 0;
  for (int shift = 0; shift < 64 && dbus_message_iter_get_arg_type(&words) == DBUS_TYPE_UINT32;
       shift += 32, dbus_message_iter_next(&words)) {
    dbus_uint32_t word = 0;
    dbus_message_iter_get_basic(&words, &word);
    bits |= static_cast<std::uint64_t>(word) << shift;
  }
  return bits;
}

bool Accessibility::offersText(Node& node, std::int32_t timeoutMs) {
  if (node.offersText) return *node.offersText;
  Message reply(call(node.bus, node.path, kAccessible, "GetInterfaces", timeoutMs));
  DBusMessageIter iter, names;
  if (!first(reply.get(), DBUS_TYPE_ARRAY, iter)) return false;
  bool text = false;
  dbus_message_iter_recurse(&iter, &names);
  for (; dbus_message_iter_get_arg_type(&names) == DBUS_TYPE_STRING;
       dbus_message_iter_next(&names)) {
    if (stringAt(names) == kText) text = true;
  }
  node.offersText = text;
  return text;
}

std::int32_t Accessibility::processOf(const std::string& bus) {
  auto it = processes_.find(bus);
  if (it != processes_.end()) return it->second;
  // The bus itself knows every connection's process; the application is not asked.
  Message reply(call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS,
                     "GetConnectionUnixProcessID", kBusTimeoutMs, [&bus](DBusMessage* m) {
                       const char* name = bus.c_str();
                       dbus_message_append_args(m, DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID);
                     }));
  DBusMessageIter iter;
  std::int32_t process = 0;
  if (first(reply.get(), DBUS_TYPE_UINT32, iter)) {
    dbus_uint32_t value = 0;
    dbus_message_iter_get_basic(&iter, &value);
    process = static_cast<std::int32_t>(value);
    // Names on the bus are never given out twice.
    processes_[bus] = process;
  }
  return process;
}

Accessibility::Node* Accessibility::find(WindowHandle control) {
  auto it = nodes_.find(control);
  return it == nodes_.end() ? nullptr : &it->second;
}

WindowHandle Accessibility::handleFor(const Ref& ref, WindowHandle parent, WindowHandle window) {
  std::string k = key(ref.bus, ref.path);
  auto it = handles_.find(k);
  if (it != handles_.end()) {
    Node& node = nodes_[it->second];
    node.parent = parent;
    node.window = window;
    return it->second;
  }
  WindowHandle handle = next_++;
  nodes_[handle] = {ref.bus, ref.path, parent, window, std::nullopt};
  handles_[k] = handle;
  return handle;
}

std::vector<WindowHandle> Accessibility::controls(WindowHandle window, std::int32_t processId,
                                                  const std::u16string& title) {
  std::vector<WindowHandle> found;
  if (!available_ || processId <= 0) return found;

  // The application of that process.
  std::optional<Ref> app;
  for (Ref& candidate : children({kRegistry, kRootPath}, kBusTimeoutMs)) {
    if (processOf(candidate.bus) == processId) {
      app = std::move(candidate);
      break;
    }
  }
  if (!app) return found;

  // Its window with that title; else the one that is active; else its first.
  std::optional<Ref> frame, fallback;
  bool fallbackActive = false;
  for (Ref& candidate : children(*app, kBusTimeoutMs)) {
    if (name(candidate, kBusTimeoutMs) == title) {
      frame = std::move(candidate);
      break;
    }
    std::optional<std::uint64_t> bits = states(candidate, kBusTimeoutMs);
    bool active = bits && has(*bits, ATSPI_STATE_ACTIVE);
    if (!fallback || (active && !fallbackActive)) {
      fallback = std::move(candidate);
      fallbackActive = active;
    }
  }
  if (!frame) frame = std::move(fallback);

  // Depth first, each control before its own.
  if (frame) {
    struct Level {
      std::vector<Ref> children;
      std::size_t next;
      WindowHandle handle;
    };
    std::vector<Level> stack;
    stack.push_back({children(*frame, kBusTimeoutMs), 0, window});
    while (!stack.empty() && found.size() < kMostControls) {
      Level& level = stack.back();
      if (level.next >= level.children.size() || stack.size() > kDeepest) {
        stack.pop_back();
        continue;
      }
      Ref child = level.children[level.next++];
      WindowHandle handle = handleFor(child, level.handle, window);
      found.push_back(handle);
      std::vector<Ref> below = children(child, kBusTimeoutMs);
      if (!below.empty()) stack.push_back({std::move(below), 0, handle});
    }
  }

  // Controls of this window that were not met again are gone.
  for (auto it = nodes_.begin(); it != nodes_.end();) {
    if (it->second.window == window &&
        std::find(found.begin(), found.end(), it->first) == found.end()) {
      handles_.erase(key(it->second.bus, it->second.path));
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
  std::optional<std::uint64_t> bits = states({node->bus, node->path}, kBusTimeoutMs);
  return bits && !has(*bits, ATSPI_STATE_DEFUNCT);
}

WindowHandle Accessibility::windowOf(WindowHandle control) {
  Node* node = find(control);
  return node == nullptr ? 0 : node->window;
}

WindowHandle Accessibility::parent(WindowHandle control) {
  Node* node = find(control);
  return node == nullptr ? 0 : node->parent;
}

std::u16string Accessibility::className(WindowHandle control) {
  Node* node = find(control);
  if (node == nullptr) return {};
  Message role(call(node->bus, node->path, kAccessible, "GetRole", kBusTimeoutMs));
  DBusMessageIter iter;
  if (first(role.get(), DBUS_TYPE_UINT32, iter)) {
    dbus_uint32_t value = 0;
    dbus_message_iter_get_basic(&iter, &value);
    if (isButtonRole(value)) return u"button";
  }
  Message roleName(call(node->bus, node->path, kAccessible, "GetRoleName", kBusTimeoutMs));
  if (!first(roleName.get(), DBUS_TYPE_STRING, iter)) return {};
  return base::fromUtf8(stringAt(iter));
}

std::optional<std::u16string> Accessibility::text(WindowHandle control, std::int32_t timeoutMs) {
  Node* node = find(control);
  if (node == nullptr) return std::nullopt;
  Ref ref{node->bus, node->path};
  Message role(call(ref.bus, ref.path, kAccessible, "GetRole", timeoutMs));
  DBusMessageIter iter;
  if (!first(role.get(), DBUS_TYPE_UINT32, iter)) return std::nullopt;
  dbus_uint32_t roleValue = 0;
  dbus_message_iter_get_basic(&iter, &roleValue);
  const bool edit = isEditRole(roleValue);
  std::u16string label = name(ref, timeoutMs);
  if (!edit && !label.empty()) return label;

  if (!offersText(*node, timeoutMs)) return label;
  std::int32_t length = 0;
  Message count(call(ref.bus, ref.path, kProperties, "Get", timeoutMs, [](DBusMessage* m) {
    const char* interface = kText;
    const char* property = "CharacterCount";
    dbus_message_append_args(m, DBUS_TYPE_STRING, &interface, DBUS_TYPE_STRING, &property,
                             DBUS_TYPE_INVALID);
  }));
  DBusMessageIter value;
  if (first(count.get(), DBUS_TYPE_VARIANT, iter)) {
    dbus_message_iter_recurse(&iter, &value);
    if (dbus_message_iter_get_arg_type(&value) == DBUS_TYPE_INT32) {
      dbus_message_iter_get_basic(&value, &length);
    }
  }
  std::u16string content;
  if (length > 0) {
    Message got(call(ref.bus, ref.path, kText, "GetText", timeoutMs, [length](DBusMessage* m) {
      dbus_int32_t start = 0, end = length;
      dbus_message_append_args(m, DBUS_TYPE_INT32, &start, DBUS_TYPE_INT32, &end,
                               DBUS_TYPE_INVALID);
    }));
    if (first(got.get(), DBUS_TYPE_STRING, iter)) content = base::fromUtf8(stringAt(iter));
  }
  return content.empty() && !edit ? label : content;
}

bool Accessibility::isVisible(WindowHandle control) {
  Node* node = find(control);
  if (node == nullptr) return false;
  std::optional<std::uint64_t> bits = states({node->bus, node->path}, kBusTimeoutMs);
  return bits && has(*bits, ATSPI_STATE_SHOWING) && has(*bits, ATSPI_STATE_VISIBLE);
}

bool Accessibility::isEnabled(WindowHandle control) {
  Node* node = find(control);
  if (node == nullptr) return false;
  std::optional<std::uint64_t> bits = states({node->bus, node->path}, kBusTimeoutMs);
  return bits && (has(*bits, ATSPI_STATE_ENABLED) || has(*bits, ATSPI_STATE_SENSITIVE));
}

std::optional<std::int32_t> Accessibility::buttonState(WindowHandle control,
                                                       std::int32_t timeoutMs) {
  Node* node = find(control);
  if (node == nullptr) return std::nullopt;
  std::optional<std::uint64_t> bits = states({node->bus, node->path}, timeoutMs);
  if (!bits || has(*bits, ATSPI_STATE_DEFUNCT)) return std::nullopt;
  std::int32_t state = 0;
  // A toggle button shows "checked" as pressed.
  if (has(*bits, ATSPI_STATE_CHECKED) || has(*bits, ATSPI_STATE_PRESSED)) state |= 1;
  if (has(*bits, ATSPI_STATE_INDETERMINATE)) state |= 2;
  if (has(*bits, ATSPI_STATE_FOCUSED)) state |= 8;
  return state;
}

Rect Accessibility::extents(WindowHandle control) {
  Node* node = find(control);
  if (node == nullptr) return {};
  Message reply(call(node->bus, node->path, "org.a11y.atspi.Component", "GetExtents", kBusTimeoutMs,
                     [](DBusMessage* m) {
                       dbus_uint32_t screen = ATSPI_COORD_TYPE_SCREEN;
                       dbus_message_append_args(m, DBUS_TYPE_UINT32, &screen, DBUS_TYPE_INVALID);
                     }));
  DBusMessageIter iter, fields;
  if (!first(reply.get(), DBUS_TYPE_STRUCT, iter)) return {};
  dbus_message_iter_recurse(&iter, &fields);
  std::int32_t values[4] = {};
  for (int i = 0; i < 4 && dbus_message_iter_get_arg_type(&fields) == DBUS_TYPE_INT32;
       ++i, dbus_message_iter_next(&fields)) {
    dbus_message_iter_get_basic(&fields, &values[i]);
  }
  return Rect{values[0], values[1], values[2], values[3]};
}

}  // namespace desktop::x11
