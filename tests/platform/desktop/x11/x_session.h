// A private X display for a test: Xvfb on a free display number, a session bus with the
// accessibility bus where their programs are installed, and a window manager. Everything it
// starts is ended with it.
#pragma once

#include <sys/types.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

struct _XDisplay;

namespace desktop::x11::testing {

class XSession {
 public:
  // A running session, or nothing with the reason in `whyNot`; without `buses`, a session
  // with neither a session bus nor an accessibility bus. On `display` (":84") when given, else
  // on the first free one.
  static std::unique_ptr<XSession> start(std::string& whyNot, bool buses = true,
                                         const std::string& display = {});
  ~XSession();

  const std::string& display() const { return display_; }
  // Why there is no accessibility bus; empty when there is one.
  const std::string& busProblem() const { return busProblem_; }

  // Starts a program on the display; its process id. Its error output goes to the file
  // `errors` when one is named.
  pid_t launch(const std::vector<std::string>& argv,
               const std::map<std::string, std::string>& env = {}, const std::string& errors = {});
  // Ends a program this session started.
  void end(pid_t pid);
  // Whether a program this session started has ended (and is reaped), with its exit code.
  bool exited(pid_t pid, int* code = nullptr);

  // A plain window of this process's own, titled and mapped, that says nothing of its process.
  unsigned long bareWindow(const char* title);

  // What the user does at the keyboard meanwhile.
  void lockCaps(bool on);
  bool capsLocked();
  void holdShift(bool down);

 private:
  XSession() = default;
  _XDisplay* user();
  _XDisplay* user_ = nullptr;
  std::string display_;
  std::string busProblem_;
  std::vector<pid_t> started_;
};

// A window of the test's own, on a connection of its own, that writes down every key pressed in
// it as the application sees it: "Ctrl+Shift+S", the modifiers held and then the key's symbol
// at that level; the modifier keys themselves are left out.
class KeyRecorder {
 public:
  KeyRecorder(const std::string& display, const char* title);
  ~KeyRecorder();
  KeyRecorder(const KeyRecorder&) = delete;
  KeyRecorder& operator=(const KeyRecorder&) = delete;
  bool opened() const { return display_ != nullptr; }
  // The keys pressed since the last call, blank-separated; waits until `count` came, with a
  // bound only against a hang.
  std::string keys(std::size_t count);

 private:
  _XDisplay* display_ = nullptr;
  unsigned long window_ = 0;
};

// A program on PATH (or at an absolute path) that can be run; empty when there is none.
std::string findProgram(const std::string& name);

}  // namespace desktop::x11::testing
