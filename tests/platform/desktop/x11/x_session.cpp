/*
 * Starts a headless X session for tests and drives input in it. `XSession::start` first runs an
 * Xvfb server and learns its display number through a pipe. It then optionally runs a D-Bus
 * session bus with the accessibility bus launcher, and finally runs openbox, each in a process
 * group of its own. Every spawned pid goes into `started_`, which `end`, `exited` and the
 * destructor keep current; the destructor stops the groups newest first. `DISPLAY` and
 * `DBUS_SESSION_BUS_ADDRESS` are set in this process, so every later child inherits them.
 * `KeyRecorder` holds its own connection and window and turns key presses into text.
 */
#include "x_session.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <dbus/dbus.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

extern char** environ;

namespace desktop::x11::testing {

namespace {

// Only against a hang: on a loaded machine a server or bus may take many seconds to start.
constexpr int kStartTimeoutMs = 120'000;
// Appended to timeout messages; 120'000 / 1000 gives " within 120 s".
const std::string kWithin = " within " + std::to_string(kStartTimeoutMs / 1000) + " s";

// A line the child writes to `fd` within the time allowed; empty otherwise.
std::string readLine(int fd, int timeoutMs) {
  std::string line;
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // Keeps reading until the collected text ends in a newline, polling with whatever time remains
  // each round.
  while (line.empty() || line.back() != '\n') {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    if (left.count() <= 0) return {};
    pollfd p{fd, POLLIN, 0};
    // Zero means the time ran out and a negative value means an error; both give an empty result.
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return {};
    char buffer[256];
    ssize_t n = read(fd, buffer, sizeof buffer);
    // Zero means every writer closed the pipe, for example when the child died before writing.
    if (n <= 0) return {};
    line.append(buffer, static_cast<std::size_t>(n));
  }
  line.pop_back();
  return line;
}

// Runs a program in a process group of its own that ends with this process; `keep` stays open
// in the child, and its error output goes to `errors` when that is named.
pid_t spawn(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
            int keep = -1, const std::string& errors = {}) {
  pid_t pid = fork();
  if (pid != 0) {
    // Set on both sides, so that the group exists whichever runs first.
    if (pid > 0) setpgid(pid, pid);
    return pid;
  }
  setpgid(0, 0);
  // The child gets SIGTERM when the thread that forked it dies, so a crashed test leaves no server
  // behind.
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  int null = open("/dev/null", O_RDWR);
  dup2(null, 0);
  // With X11_TEST_VERBOSE set, the child's output and errors reach the terminal; otherwise they go
  // to /dev/null.
  if (!std::getenv("X11_TEST_VERBOSE")) {
    dup2(null, 1);
    dup2(null, 2);
  }
  // The named file takes the error output even in verbose mode; if it cannot be opened, the
  // earlier setting stands.
  if (!errors.empty()) {
    int file = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (file >= 0) dup2(file, 2);
  }
  // Closing inherited descriptors keeps the write ends of other children's pipes out of this
  // child, so a reader still sees end of file when its own writer dies.
  for (int fd = 3; fd < 1024; ++fd) {
    if (fd != keep) ::close(fd);
  }
  for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  // execv does not search PATH, so argv[0] must be a path such as `findProgram` returns; 127
  // reports a failed exec.
  execv(args[0], args.data());
  _exit(127);
}

// Checks `done` every 20 ms and returns true as soon as it holds, false once the time is over.
bool waitFor(auto done, int timeoutMs) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// Whether a window manager manages the windows mapped from now on: it says it is there early
// in its start, and drops the windows mapped before it is done, so a window of our own is
// mapped until the manager takes it.
bool managerRuns(const std::string& display, int timeoutMs) {
  Display* d = XOpenDisplay(display.c_str());
  if (d == nullptr) return false;
  // The manager sets WM_STATE on each window it manages, so the property appearing shows it has
  // taken ours.
  Atom wmState = XInternAtom(d, "WM_STATE", False);
  Window window = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 10, 10, 0, 0, 0);
  auto managed = [&] {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = XGetWindowProperty(d, window, wmState, 0, 2, False, AnyPropertyType, &type,
                                    &format, &count, &after, &data) == Success &&
                 type != None;
    if (data != nullptr) XFree(data);
    return found;
  };
  bool ok = false;
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // Each round remaps the window and allows 500 ms, so a 120 s limit allows about 240 rounds.
  while (!ok && std::chrono::steady_clock::now() < until) {
    XUnmapWindow(d, window);
    XMapWindow(d, window);
    XSync(d, False);
    ok = waitFor(managed, 500);
  }
  XDestroyWindow(d, window);
  XCloseDisplay(d);
  return ok;
}

// Whether a name has an owner on the bus at `address`.
bool nameOwned(const std::string& address, const char* name) {
  DBusError error;
  dbus_error_init(&error);
  // A private connection is closed here without touching any shared connection of the process, and
  // exit on disconnect is turned off so closing it cannot end the process.
  DBusConnection* bus = dbus_connection_open_private(address.c_str(), &error);
  bool owned = false;
  if (bus != nullptr) {
    dbus_connection_set_exit_on_disconnect(bus, FALSE);
    // The bus answers name queries only after registration.
    if (dbus_bus_register(bus, &error)) owned = dbus_bus_name_has_owner(bus, name, &error);
    dbus_connection_close(bus);
    dbus_connection_unref(bus);
  }
  dbus_error_free(&error);
  return owned;
}

}  // namespace

std::string findProgram(const std::string& name) {
  // Absolute names are only checked for execute permission; other names are searched in each PATH
  // entry in order, for example "/usr/local/bin/Xvfb" before "/usr/bin/Xvfb".
  if (name.starts_with("/")) return access(name.c_str(), X_OK) == 0 ? name : std::string();
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  // Using `<=` also visits the last entry, and an empty entry yields "/" plus the name.
  for (std::size_t start = 0; start <= dirs.size();) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string candidate = dirs.substr(start, end - start) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return {};
}

// On failure, `whyNot` explains why and nullptr is returned. Bus failures do not fail the start;
// they only set `busProblem_`.
std::unique_ptr<XSession> XSession::start(std::string& whyNot, bool buses,
                                          const std::string& display) {
  std::string xvfb = findProgram("Xvfb");
  std::string manager = findProgram("openbox");
  if (xvfb.empty()) {
    whyNot = "Xvfb is not installed (Debian package xvfb): the X11 tests need a display";
    return nullptr;
  }
  if (manager.empty()) {
    whyNot = "openbox is not installed: the X11 tests need a window manager";
    return nullptr;
  }
  // Created before anything is spawned, so an early return destroys it and stops whatever was
  // already started.
  std::unique_ptr<XSession> session(new XSession);

  int pipeFds[2];
  if (pipe(pipeFds) != 0) {
    whyNot = "no pipe for Xvfb";
    return nullptr;
  }
  // With -displayfd, the server picks a free display number and writes it, followed by a newline,
  // to the given descriptor.
  std::vector<std::string> serverArgs{xvfb,        "-displayfd", std::to_string(pipeFds[1]),
                                      "-screen",   "0",          "1024x768x24",
                                      "-nolisten", "tcp",        "-noreset"};
  // A requested display goes right after the program name, where the server expects it.
  if (!display.empty()) serverArgs.insert(serverArgs.begin() + 1, display);
  pid_t server = spawn(serverArgs, {}, pipeFds[1]);
  ::close(pipeFds[1]);
  session->started_.push_back(server);
  std::string number = readLine(pipeFds[0], kStartTimeoutMs);
  ::close(pipeFds[0]);
  if (number.empty()) {
    whyNot = "Xvfb did not start" + kWithin;
    return nullptr;
  }
  // A written "99" gives ":99".
  session->display_ = ":" + number;
  setenv("DISPLAY", session->display_.c_str(), 1);
  // Without -noreset the server starts over whenever its last client leaves, and refuses
  // connections meanwhile; the number comes a moment before it takes them.
  if (!waitFor(
          [&] {
            Display* d = XOpenDisplay(session->display_.c_str());
            if (d != nullptr) XCloseDisplay(d);
            return d != nullptr;
          },
          kStartTimeoutMs)) {
    whyNot = "Xvfb does not take connections" + kWithin;
    return nullptr;
  }

  // The session bus, then the accessibility bus registered on it.
  std::string daemon = findProgram("dbus-daemon");
  std::string launcher = findProgram("/usr/libexec/at-spi-bus-launcher");
  if (!buses) {
    // Clearing these keeps clients from reaching the bus of the surrounding desktop.
    session->busProblem_ = "started without buses";
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    unsetenv("XDG_RUNTIME_DIR");
  } else if (daemon.empty() || launcher.empty()) {
    session->busProblem_ = "dbus-daemon or at-spi-bus-launcher (at-spi2-core) is not installed";
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
  } else if (pipe(pipeFds) == 0) {
    // --print-address writes the bus address to the pipe once the bus listens.
    pid_t bus =
        spawn({daemon, "--session", "--nofork", "--print-address=" + std::to_string(pipeFds[1])},
              {}, pipeFds[1]);
    ::close(pipeFds[1]);
    session->started_.push_back(bus);
    std::string address = readLine(pipeFds[0], kStartTimeoutMs);
    ::close(pipeFds[0]);
    if (address.empty()) {
      session->busProblem_ = "the session bus did not start" + kWithin;
      unsetenv("DBUS_SESSION_BUS_ADDRESS");
    } else {
      setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
      // Spawned after the address is set, so the launcher inherits it.
      session->launch({launcher, "--launch-immediately"});
      // A client asking before the launcher holds its name would have the bus start a second
      // one, which waits out the bus's timeout.
      if (!waitFor([&] { return nameOwned(address, "org.a11y.Bus"); }, kStartTimeoutMs)) {
        session->busProblem_ = "the accessibility bus did not start" + kWithin;
      }
    }
  }
  // Leaves children to find the accessibility bus through the session bus rather than through an
  // inherited address.
  unsetenv("AT_SPI_BUS_ADDRESS");

  session->launch({manager, "--sm-disable"});
  // Clients started before the manager runs could have their windows dropped, so start waits until
  // a window is really managed.
  if (!managerRuns(session->display_, kStartTimeoutMs)) {
    whyNot = "the window manager did not start" + kWithin;
    return nullptr;
  }
  return session;
}

// `env` is added on top of the inherited environment; the pid is tracked so the destructor ends
// the child's group.
pid_t XSession::launch(const std::vector<std::string>& argv,
                       const std::map<std::string, std::string>& env, const std::string& errors) {
  pid_t pid = spawn(argv, env, -1, errors);
  started_.push_back(pid);
  return pid;
}

bool XSession::exited(pid_t pid, int* code) {
  int status = 0;
  // WNOHANG makes this return false at once while the child still runs or when the pid is no
  // child; a reaped pid is untracked.
  if (waitpid(pid, &status, WNOHANG) != pid) return false;
  std::erase(started_, pid);
  // -1 when the child ended by a signal.
  if (code != nullptr) *code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return true;
}

void XSession::end(pid_t pid) {
  std::erase(started_, pid);
  // The negative pid signals the whole group, then this waits without a limit for the leader.
  kill(-pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

// The connection opens on first use and stays open until the session ends; a failed open is
// retried on the next call.
_XDisplay* XSession::user() {
  if (user_ == nullptr) user_ = XOpenDisplay(display_.c_str());
  return user_;
}

unsigned long XSession::bareWindow(const char* title) {
  Display* d = user();
  if (d == nullptr) return 0;
  Window window = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 100, 50, 0, 0, 0);
  XStoreName(d, window, title);
  XMapWindow(d, window);
  // The map request reaches the server before returning, though the manager may not have taken the
  // window yet.
  XSync(d, False);
  return window;
}

void XSession::lockCaps(bool on) {
  if (Display* d = user()) {
    // Only the Lock bit is affected: set when `on`, cleared otherwise.
    XkbLockModifiers(d, XkbUseCoreKbd, LockMask, on ? LockMask : 0);
    XSync(d, False);
  }
}

bool XSession::capsLocked() {
  Display* d = user();
  if (d == nullptr) return false;
  XkbStateRec state{};
  XkbGetState(d, XkbUseCoreKbd, &state);
  return (state.locked_mods & LockMask) != 0;
}

void XSession::holdShift(bool down) {
  if (Display* d = user()) {
    // A faked press of the left Shift key stays down until this is called with false.
    XTestFakeKeyEvent(d, XKeysymToKeycode(d, XK_Shift_L), down ? True : False, CurrentTime);
    XSync(d, False);
  }
}

XSession::~XSession() {
  // Closed first, so the server is not kept busy by this client while it stops.
  if (user_ != nullptr) XCloseDisplay(user_);
  // The last started first: clients before the display they run on.
  for (auto it = started_.rbegin(); it != started_.rend(); ++it) {
    kill(-*it, SIGTERM);
    int status = 0;
    // Each group gets 3 s to end after SIGTERM before SIGKILL.
    bool ended = waitFor([&] { return waitpid(*it, &status, WNOHANG) == *it; }, 3000);
    if (!ended) {
      kill(-*it, SIGKILL);
      waitpid(*it, &status, 0);
    }
  }
}

// A connection of its own keeps these key events apart from the one `user` returns, and only key
// presses are selected.
KeyRecorder::KeyRecorder(const std::string& display, const char* title)
    : display_(XOpenDisplay(display.c_str())) {
  if (display_ == nullptr) return;
  window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 200, 100, 0, 0, 0);
  XStoreName(display_, window_, title);
  XSelectInput(display_, window_, KeyPressMask);
  XMapWindow(display_, window_);
  XSync(display_, False);
}

KeyRecorder::~KeyRecorder() {
  if (display_ != nullptr) XCloseDisplay(display_);
}

// Collects up to `count` presses within 120 s and may return fewer. Each press is written as
// Ctrl+, Alt+ and Shift+ in that order, then the keysym name, with presses separated by spaces.
std::string KeyRecorder::keys(std::size_t count) {
  std::string written;
  std::size_t seen = 0;
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartTimeoutMs);
  while (seen < count && std::chrono::steady_clock::now() < until) {
    // With nothing queued, the socket is polled for 50 ms so the deadline is checked regularly.
    if (XPending(display_) == 0) {
      pollfd p{ConnectionNumber(display_), POLLIN, 0};
      poll(&p, 1, 50);
      continue;
    }
    XEvent event;
    XNextEvent(display_, &event);
    if (event.type != KeyPress) continue;
    ::KeySym sym = NoSymbol;
    char text[16];
    XLookupString(&event.xkey, text, sizeof text, &sym, nullptr);
    // Presses of modifier keys show only in the prefixes of later keys and are not counted.
    if (IsModifierKey(sym)) continue;
    const unsigned state = event.xkey.state;
    std::string key = (state & ControlMask) ? "Ctrl+" : "";
    if (state & Mod1Mask) key += "Alt+";
    if (state & ShiftMask) key += "Shift+";
    const char* name = XKeysymToString(sym);
    // "?" stands for a keysym without a name.
    key += name != nullptr ? name : "?";
    written += (written.empty() ? "" : " ") + key;
    ++seen;
  }
  return written;
}

}  // namespace desktop::x11::testing
