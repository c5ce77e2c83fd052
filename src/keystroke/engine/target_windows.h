// The other applications' windows tapster works on: the running applications for the setup
// dialog, the texts of an application's controls, finding a named control at run time with
// its enabled and checked state, bringing an application (or the dialog it has open) to the
// front, and closing the windows Word has open before tapster takes Word over.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "keystroke/tasks/setup_state.h"
#include "keystroke/tasks/setup_tables.h"
#include "platform/desktop/desktop.h"

namespace forms {
class Host;
}

namespace keystroke {

class IdleWaits;

// What is kept of each child window beside its text.
enum class ChildDetail { ClassNames, Handles };

// The visible child windows of an application and of the windows it owns, in the order they
// were met. Windows without text, or that do not answer in time, are left out.
struct ChildTexts {
  std::vector<std::u16string> texts;
  std::vector<std::u16string> classNames;      // with ChildDetail::ClassNames
  std::vector<desktop::WindowHandle> handles;  // with ChildDetail::Handles

  // Each entry followed by Chr(0), as the window list keeps them.
  std::u16string joinedTexts() const;
  std::u16string joinedClassNames() const;
};

class TargetWindows {
 public:
  explicit TargetWindows(desktop::Desktop& desktop) : desktop_(desktop) {}

  // Lists the running applications into the window list (plain titles, handles, child texts
  // and class names) and returns the entries of the application lists, in the same order,
  // with repeated titles numbered " (1)", " (2)", ...
  std::vector<std::u16string> listrunningapps(SetupState& state);

  ChildTexts collectchildtexts(desktop::WindowHandle window, ChildDetail detail);

  // Collects again the controls of the application at `listIndex` (0-based entry of the
  // application list). False when that window is no longer visible.
  bool refreshappcontrols(SetupState& state, std::int32_t listIndex);

  // Whether the first control whose text holds `name` (any case) exists in the application
  // and is enabled and checked as asked. A control that does not answer counts as missing.
  bool findtargetcontrol(desktop::WindowHandle app, std::u16string_view name,
                         StateCondition enabled, StateCondition checked);

  // Brings the application's innermost open dialog, or the application itself, to the
  // foreground with the keyboard focus. On failure the handle becomes 0 and false is returned.
  bool activateapp(desktop::WindowHandle& app);
  // The window the last activation brought to the front.
  desktop::WindowHandle currentWindow() const { return current_; }
  // Whether keys pressed now stay with the application (`withapp` of the keyboard's window).
  bool keyboardwithapp(desktop::WindowHandle app);
  // Whether keys in `window` stay with the application: it is the window last activated or a
  // window of the application, one of its process or one owned by one of its windows. A window
  // that appeared since is no exception: another program may have opened it. No window (0) is
  // not the application's.
  bool withapp(desktop::WindowHandle window, desktop::WindowHandle app);
  // The top-level window that holds the keyboard; 0 while it rests on none.
  desktop::WindowHandle keyboardholder() { return desktop_.keyboardWindow(); }

  // The innermost visible window `window` owns, through any number of owners; or itself.
  // Windows in `skip` are passed over.
  desktop::WindowHandle deepestownedwindow(desktop::WindowHandle window,
                                           const std::vector<desktop::WindowHandle>& skip = {});

  // The visible top-level windows in z-order.
  std::vector<desktop::WindowHandle> visibleTopWindows();

  // "WS_MAXIMIZEBOX " and "WS_MINIMIZEBOX " for the style boxes the window has.
  std::u16string styleboxwords(desktop::WindowHandle window);

  desktop::Desktop& desktop() { return desktop_; }

 private:
  // A text read by message; nothing for no text or no answer.
  std::optional<std::u16string> controlText(desktop::WindowHandle window);

  desktop::Desktop& desktop_;
  desktop::WindowHandle current_ = 0;
  // The last window found to be with an application, and that application.
  desktop::WindowHandle withApp_ = 0;
  desktop::WindowHandle withAppOf_ = 0;
};

// How many times one of Word's windows is asked to close before it is left open.
inline constexpr std::int32_t kPopupCloseAttempts = 10;

// Closes the windows Word's main windows have open (dialogs, floating bars), asking first
// when `ask` is set. False when the user declined; Word is then not to be used.
bool closewordpopups(bool ask, TargetWindows& windows, IdleWaits& waits, forms::Host& host,
                     SetupState& state);

}  // namespace keystroke
