// Waiting for the system to go idle before the next key: the processors' usage is sampled
// every 20 ms while window messages go on running, and every wait gives up at once on Stop.
//
// The idle wait ends at the first sample of at most 3 %. The activating wait waits so, brings
// the application to the front, and waits again with 5 %. The settle wait, used after key
// lines, forgives short bursts but after a long busy phase wants a run of quiet samples.
// Every wait is bounded: a system that never quietens down lets the run go on after the limit.
#pragma once

#include <cstdint>

#include "keystroke/tasks/setup_state.h"
#include "platform/desktop/desktop.h"

namespace desktop {
class IdleSampler;
}
namespace forms {
class Host;
}

namespace keystroke {

class TargetWindows;

enum class WaitEnd {
  Idle,
  Stopped,
  TimedOut,
  Gone,  // the process of the application watched has ended: nothing is left to wait for
};

inline constexpr std::int64_t kSampleIntervalMs = 20;
inline constexpr std::int64_t kDefaultWaitLimitMs = 60'000;
inline constexpr std::int64_t kDefaultFocusLimitMs = 5'000;

class IdleWaits {
 public:
  IdleWaits(desktop::IdleSampler& sampler, forms::Host& host, SetupState& state,
            TargetWindows& windows)
      : sampler_(sampler), host_(host), state_(state), windows_(windows) {}

  // The longest any one wait lasts.
  void setLimitMs(std::int64_t ms) { limitMs_ = ms; }
  // The longest the keyboard may rest on no window before a focus wait gives up.
  void setFocusLimitMs(std::int64_t ms) { focusLimitMs_ = ms; }

  void startidlemeasure();
  // The waits watch that application's process from now on, where it is known.
  void followapp(desktop::WindowHandle app);
  WaitEnd idlewait();
  // Waits for this program's own dialogs to be gone before the activation, and sees that the
  // keyboard focus is still in the window after the second wait. On a failed activation, or
  // when the application's process has ended, the handle becomes 0 and the second wait is left
  // out.
  WaitEnd activatingwait(desktop::WindowHandle& app);
  WaitEnd settlewait();
  // Where the keyboard settled, and whether that is with the application (`withapp`).
  struct Keyboard {
    desktop::WindowHandle holder = 0;  // 0: no window by the focus limit, or Stop
    bool withApp = false;
  };
  // While the keyboard rests on no window (the window manager handing it on from a window that
  // went), or on a window that goes while it is asked about, it is asked again every sample
  // interval, up to the focus limit.
  Keyboard focuswait(desktop::WindowHandle app);
  // Waits while the window that took the last keys (`took`) is still shown and has not handled
  // them: a dialog closing on its last key would take the next ones and drop them, and would
  // be brought forward in the target's place.
  WaitEnd closingwait(desktop::WindowHandle took);

 private:
  // Samples until one is at most `limit` percent.
  WaitEnd waitBelow(std::int32_t limit);
  // Lets window messages run; Stopped on a stop request, TimedOut past the limit.
  std::optional<WaitEnd> pass(std::int64_t startedMs, std::int64_t limitMs);

  desktop::IdleSampler& sampler_;
  forms::Host& host_;
  SetupState& state_;
  TargetWindows& windows_;
  std::int64_t limitMs_ = kDefaultWaitLimitMs;
  std::int64_t focusLimitMs_ = kDefaultFocusLimitMs;
};

}  // namespace keystroke
