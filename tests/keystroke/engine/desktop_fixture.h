// A simulated desktop with scripted processor samples, a scripted host on a virtual clock
// and the engine's window and wait services over them.
#pragma once

#include <gtest/gtest.h>

#include "keystroke/engine/idle_waits.h"
#include "keystroke/engine/target_windows.h"
#include "keystroke/tasks/setup_state.h"
#include "platform/desktop/idle_sampler.h"
#include "platform/desktop/simulated_desktop.h"
#include "platform/forms/scripted_host.h"

namespace keystroke::testing {

class DesktopFixture : public ::testing::Test {
 protected:
  DesktopFixture() {
    host.setFailureHandler([](const std::string& m) { ADD_FAILURE() << m; });
    state.runState = RunState::Play;
    state.useWord = true;
    waits.setFocusLimitMs(200);
  }

  sys::VirtualClock clock;
  forms::ScriptedHost host{clock};
  desktop::SimulatedDesktop desk{&clock};
  desktop::ScriptedIdleSampler sampler;  // idle unless told otherwise
  SetupState state;
  TargetWindows windows{desk};
  IdleWaits waits{sampler, host, state, windows};
};

}  // namespace keystroke::testing
