#include "keystroke/engine/idle_waits.h"

#include "keystroke/engine/target_windows.h"
#include "platform/desktop/idle_sampler.h"
#include "platform/forms/host.h"

namespace keystroke {

namespace {

constexpr std::int32_t kIdleLimit = 3;
constexpr std::int32_t kActivatedLimit = 5;
// The settle wait: more busy samples than this make it want a quiet run.
constexpr std::int32_t kLongBusy = 100;
constexpr std::int32_t kQuietRun = 50;
// Samples above this restart the quiet run; those above kModerate take one off it.
constexpr std::int32_t kHeavy = 30;
constexpr std::int32_t kModerate = 10;

}  // namespace

void IdleWaits::startidlemeasure() { sampler_.start(); }

void IdleWaits::followapp(desktop::WindowHandle app) {
  sampler_.follow(windows_.desktop().processId(app));
}

std::optional<WaitEnd> IdleWaits::pass(std::int64_t startedMs, std::int64_t limitMs) {
  host_.doEvents();
  if (state_.runState == RunState::Stop) return WaitEnd::Stopped;
  sys::Clock& clock = host_.clock();
  if (clock.monotonicMs() - startedMs >= limitMs) return WaitEnd::TimedOut;
  clock.sleepMs(kSampleIntervalMs);
  return std::nullopt;
}

WaitEnd IdleWaits::waitBelow(std::int32_t limit) {
  std::int64_t started = host_.clock().monotonicMs();
  for (;;) {
    std::int32_t usage = sampler_.sample();
    if (sampler_.followedEnded()) return WaitEnd::Gone;
    if (usage >= 0 && usage <= limit) return WaitEnd::Idle;
    if (std::optional<WaitEnd> end = pass(started, limitMs_)) return *end;
  }
}

WaitEnd IdleWaits::idlewait() { return waitBelow(kIdleLimit); }

WaitEnd IdleWaits::activatingwait(desktop::WindowHandle& app) {
  // From here on the waits watch the application that takes the keys.
  followapp(app);
  // A system that stays busy past the limit does not keep the application from the front. A
  // window that is gone has no process to watch: the busy system would hold its abort back.
  if (windows_.desktop().isVisible(app)) {
    const WaitEnd before = waitBelow(kIdleLimit);
    if (before == WaitEnd::Stopped) return before;
    if (before == WaitEnd::Gone) {
      app = 0;
      return before;
    }
  }
  // A dialog of this program that is still going would take the focus with it, maybe to
  // another application, after the target was brought forward.
  const std::int64_t started = host_.clock().monotonicMs();
  while (!windows_.desktop().ownDialogsGone()) {
    const std::optional<WaitEnd> end = pass(started, limitMs_);
    if (end == WaitEnd::Stopped) return *end;
    if (end) break;
  }
  if (!windows_.activateapp(app)) return WaitEnd::Idle;
  const WaitEnd after = waitBelow(kActivatedLimit);
  if (after == WaitEnd::Gone) {
    app = 0;
  } else if (after != WaitEnd::Stopped &&
             !windows_.desktop().hasKeyboardFocus(windows_.currentWindow())) {
    // The focus went elsewhere while the target settled: it is fetched again, or the target
    // counts as lost.
    windows_.activateapp(app);
  }
  return after;
}

WaitEnd IdleWaits::settlewait() {
  std::int64_t started = host_.clock().monotonicMs();
  std::int32_t quiet = 0, busy = 0;
  while (quiet <= kQuietRun) {
    std::int32_t usage = sampler_.sample();
    if (sampler_.followedEnded()) return WaitEnd::Gone;
    if (usage > kIdleLimit || usage < 0) {
      ++busy;
      if (usage > kHeavy || usage < 0) {
        quiet = 0;
      } else if (usage > kModerate && quiet > 0) {
        --quiet;
      }
    } else {
      if (busy <= kLongBusy) return WaitEnd::Idle;
      ++quiet;
    }
    if (std::optional<WaitEnd> end = pass(started, limitMs_)) return *end;
  }
  return WaitEnd::Idle;
}

IdleWaits::Keyboard IdleWaits::focuswait(desktop::WindowHandle app) {
  const std::int64_t started = host_.clock().monotonicMs();
  for (;;) {
    const desktop::WindowHandle holder = windows_.keyboardholder();
    if (holder != 0) {
      if (windows_.withapp(holder, app)) return {holder, true};
      // A window that went while it was asked about (a dialog of the application closing)
      // held the keyboard only on its way out.
      if (windows_.desktop().isVisible(holder)) return {holder, false};
    }
    if (pass(started, focusLimitMs_)) return {};
  }
}

WaitEnd IdleWaits::closingwait(desktop::WindowHandle took) {
  if (took == 0) return WaitEnd::Idle;
  desktop::Desktop& desk = windows_.desktop();
  const std::int64_t started = host_.clock().monotonicMs();
  while (desk.isVisible(took) && !desk.keysHandled()) {
    if (std::optional<WaitEnd> end = pass(started, limitMs_)) return *end;
  }
  return WaitEnd::Idle;
}

}  // namespace keystroke
