// What the setup dialog is opened with in the tests: a scripted host on a virtual clock, a
// simulated desktop, a fake Word, and the services built on them.
#pragma once

#include "common/units.h"
#include "keystroke/engine/target_windows.h"
#include "keystroke/engine/word_fixture.h"
#include "keystroke/engine/word_session.h"
#include "keystroke/setup/main_setup_dialog.h"
#include "platform/desktop/simulated_desktop.h"
#include "platform/forms/scripted_host.h"
#include "platform/system/clock.h"
#include "platform/system/keyboard_layout.h"
#include "platform/system/memory_registry.h"
#include "platform/system/platform_info.h"

namespace keystroke::testing {

struct SetupWorld {
  // With a fake keyboard the key list editor reads typed keys through it, not the machine's.
  explicit SetupWorld(bool fakeKeyboard = false)
      : services{registry,
                 platform,
                 state,
                 session,
                 windows,
                 units,
                 fakeKeyboard ? &keyboard : nullptr} {}

  sys::VirtualClock clock;
  forms::ScriptedHost host{clock};
  desktop::SimulatedDesktop desk{&clock};
  sys::MemoryRegistry registry;
  sys::FakePlatformInfo platform;
  sys::FakeKeyboardLayout keyboard;
  FakeConnector connector;
  SetupState state;
  TargetWindows windows{desk};
  WordSession session{connector, host, state};
  common::UnitConversion units;
  SetupServices services;
};

}  // namespace keystroke::testing
