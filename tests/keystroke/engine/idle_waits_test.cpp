#include "keystroke/engine/idle_waits.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "keystroke/engine/desktop_fixture.h"

namespace keystroke {
namespace {

using desktop::WindowHandle;

struct Samples {
  std::int32_t value;
  std::int32_t times;
};

class IdleWaitsTest : public testing::DesktopFixture {
 protected:
  IdleWaitsTest() {
    app = desk.addWindow({.text = u"Target"});
    other = desk.addWindow({.text = u"Other"});
    desk.setForeground(other);
  }

  void script(std::initializer_list<Samples> runs) {
    for (const Samples& run : runs) sampler.push(run.value, run.times);
  }
  void stopAtSample(std::int32_t n) {
    sampler.setHook([this, n](std::int32_t taken) {
      if (taken == n) state.runState = RunState::Stop;
    });
  }
  std::int64_t elapsed() { return clock.monotonicMs(); }

  WindowHandle app = 0, other = 0;
};

TEST_F(IdleWaitsTest, AnIdleSystemEndsEveryWaitAtItsFirstSample) {
  EXPECT_EQ(waits.idlewait(), WaitEnd::Idle);
  EXPECT_EQ(waits.settlewait(), WaitEnd::Idle);
  EXPECT_EQ(sampler.taken(), 2);
  WindowHandle handle = app;
  EXPECT_EQ(waits.activatingwait(handle), WaitEnd::Idle);
  EXPECT_EQ(sampler.taken(), 4);  // once before, once after bringing it to the front
  EXPECT_EQ(handle, app);
  EXPECT_EQ(desk.foreground(), app);
  EXPECT_EQ(elapsed(), 0);
}

TEST_F(IdleWaitsTest, IdleWaitTreatsFailedSamplesAsBusy) {
  script({{50, 1}, {-1, 1}, {4, 1}, {3, 1}});
  EXPECT_EQ(waits.idlewait(), WaitEnd::Idle);
  EXPECT_EQ(sampler.taken(), 4);
  EXPECT_EQ(elapsed(), 3 * kSampleIntervalMs);
}

TEST_F(IdleWaitsTest, ActivatingWaitIsStricterBeforeThanAfter) {
  script({{4, 1}, {2, 1}, {6, 1}, {5, 1}});
  WindowHandle handle = app;
  EXPECT_EQ(waits.activatingwait(handle), WaitEnd::Idle);
  EXPECT_EQ(sampler.taken(), 4);
  EXPECT_EQ(desk.foreground(), app);
}

TEST_F(IdleWaitsTest, ActivatingWaitWatchesTheApplicationsOwnProcess) {
  WindowHandle known = desk.addWindow({.text = u"Known", .processId = 4321});
  WindowHandle handle = known;
  waits.activatingwait(handle);
  EXPECT_EQ(sampler.followed(), 4321);
  handle = app;  // no process known: the whole system again
  waits.activatingwait(handle);
  EXPECT_EQ(sampler.followed(), 0);
}

// A box of this program the window manager lets go of late hands the focus on as it goes:
// the target is brought forward only after that, and a Stop meanwhile is heard.
TEST_F(IdleWaitsTest, ActivationWaitsForTheProgramsOwnBoxToGo) {
  for (bool stop : {false, true}) {
    WindowHandle box = desk.addWindow({.text = u"Tapster", .style = 0, .ours = true});
    desk.forceForeground(box);
    desk.window(box).goesAtMs = elapsed() + 50;
    desk.window(box).focusFallsTo = other;
    if (stop) stopAtSample(sampler.taken() + 1);
    WindowHandle handle = app;
    EXPECT_EQ(waits.activatingwait(handle), stop ? WaitEnd::Stopped : WaitEnd::Idle);
    EXPECT_EQ(desk.foreground(), stop ? box : app) << stop;
    EXPECT_EQ(desk.hasKeyboardFocus(app), !stop);
    if (!stop) {
      EXPECT_GE(elapsed(), 50);
    }
    desk.destroy(box);
    desk.setForeground(other);
  }
}

TEST_F(IdleWaitsTest, FailedActivationEmptiesTheHandleAndSkipsTheSecondWait) {
  desk.window(app).refuseForeground = -1;
  WindowHandle handle = app;
  EXPECT_EQ(waits.activatingwait(handle), WaitEnd::Idle);
  EXPECT_EQ(handle, 0);
  EXPECT_EQ(sampler.taken(), 1);
}

// A target closed during the run is reported at once, not after the busy system's bound.
TEST_F(IdleWaitsTest, AWindowThatIsGoneIsNotWaitedFor) {
  sampler.setRest(50);
  desk.destroy(app);
  WindowHandle handle = app;
  EXPECT_EQ(waits.activatingwait(handle), WaitEnd::Idle);
  EXPECT_EQ(handle, 0);
  EXPECT_EQ(sampler.taken(), 0);
  EXPECT_EQ(elapsed(), 0);
}

TEST_F(IdleWaitsTest, SettleWaitCountsBusyAndQuietSamples) {
  struct Case {
    const char* name;
    std::vector<Samples> samples;
    std::int32_t taken;
  } cases[] = {
      {"a short burst ends at the first quiet sample", {{50, 100}, {0, 1}}, 101},
      {"a long busy phase needs 51 quiet samples", {{50, 101}, {0, 60}}, 152},
      {"150 busy then 51 quiet", {{50, 150}, {0, 60}}, 201},
      {"a heavy sample starts the quiet run again", {{50, 150}, {0, 20}, {50, 1}, {0, 60}}, 222},
      {"a failed sample starts it again too", {{50, 150}, {0, 20}, {-1, 1}, {0, 60}}, 222},
      {"a moderate sample takes one off", {{50, 150}, {0, 20}, {20, 1}, {0, 60}}, 203},
      {"a light busy sample leaves the run alone", {{50, 150}, {0, 20}, {8, 1}, {0, 60}}, 202},
      {"a moderate sample before any quiet one", {{50, 150}, {20, 3}, {0, 60}}, 204},
  };
  for (const Case& c : cases) {
    desktop::ScriptedIdleSampler scripted;
    for (const Samples& run : c.samples) scripted.push(run.value, run.times);
    IdleWaits settle{scripted, host, state, windows};
    EXPECT_EQ(settle.settlewait(), WaitEnd::Idle) << c.name;
    EXPECT_EQ(scripted.taken(), c.taken) << c.name;
  }
}

// On a busy system, Stop, or the end of the watched application's process, ends every wait
// within one sample.
TEST_F(IdleWaitsTest, StopOrTheApplicationsEndEndsEveryWaitWithinOneSample) {
  using Wait = std::function<WaitEnd()>;
  WindowHandle handle = app;
  struct Case {
    const char* name;
    Wait wait;
  } cases[] = {
      {"idle", [&] { return waits.idlewait(); }},
      {"settle", [&] { return waits.settlewait(); }},
      {"activating", [&] { return waits.activatingwait(handle); }},
  };
  for (WaitEnd end : {WaitEnd::Stopped, WaitEnd::Gone}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      handle = app;
      state.runState = RunState::Play;
      sampler = desktop::ScriptedIdleSampler({}, 100);
      if (end == WaitEnd::Stopped) {
        stopAtSample(3);
      } else {
        sampler.setHook([this](std::int32_t taken) {
          if (taken == 3) sampler.endFollowed();
        });
      }
      std::int64_t before = elapsed();
      EXPECT_EQ(c.wait(), end);
      EXPECT_EQ(sampler.taken(), 3);
      EXPECT_EQ(elapsed() - before, 2 * kSampleIntervalMs);
      // Ended before the application was brought to the front; once its process is gone,
      // the application is not found.
      const bool lost = end == WaitEnd::Gone && std::string(c.name) == "activating";
      EXPECT_EQ(handle, lost ? 0 : app);
      EXPECT_EQ(desk.foreground(), other);
    }
  }
}

// The window that took the last keys holds the next line while it is still at work on them
// (a dialog closing on its Esc), within the wait limit; one that handled them holds nothing.
TEST_F(IdleWaitsTest, ClosingWaitLastsWhileTheWindowIsAtWorkOnItsKeys) {
  struct Case {
    const char* name;
    std::int64_t goesAtMs;  // -1: it stays, done with its keys
    bool stop;
    WaitEnd end;
    std::int64_t elapsedMs;
  } cases[] = {
      {"goes a moment later", 100, false, WaitEnd::Idle, 100},
      {"stays, done with its keys", -1, false, WaitEnd::Idle, 0},
      {"goes only after the limit", 5000, false, WaitEnd::TimedOut, 1000},
      {"stop pressed", 5000, true, WaitEnd::Stopped, 0},
  };
  waits.setLimitMs(1000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    state.runState = c.stop ? RunState::Stop : RunState::Play;
    const WindowHandle dialog = desk.addWindow({.text = u"Open", .style = 0, .owner = app});
    desk.forceForeground(dialog);
    const std::int64_t before = elapsed();
    if (c.goesAtMs >= 0) desk.window(dialog).goesAtMs = before + c.goesAtMs;
    desk.window(dialog).focusFallsTo = app;
    EXPECT_EQ(waits.closingwait(dialog), c.end);
    EXPECT_EQ(elapsed() - before, c.elapsedMs);
    desk.destroy(dialog);
  }
}

TEST_F(IdleWaitsTest, ABusySystemEndsEachWaitAtTheLimit) {
  sampler.setRest(100);
  waits.setLimitMs(1000);
  EXPECT_EQ(waits.idlewait(), WaitEnd::TimedOut);
  EXPECT_EQ(elapsed(), 1000);
  EXPECT_EQ(waits.settlewait(), WaitEnd::TimedOut);
  EXPECT_EQ(elapsed(), 2000);
  // The application is still brought to the front after the first wait ran out.
  WindowHandle handle = app;
  EXPECT_EQ(waits.activatingwait(handle), WaitEnd::TimedOut);
  EXPECT_EQ(desk.foreground(), app);
  EXPECT_EQ(elapsed(), 4000);
}

}  // namespace
}  // namespace keystroke
