// A scripted forms session for GoogleTest: the host's failures become test failures, and
// whatever the script left unused fails the test at its end.
//
//   TEST(MyDialog, OkSaves) {
//     forms::testing::ScriptedSession s;
//     s.host.whenShown(u"UserForm1", [](forms::User& u) { u.click(u"CommandButton1"); });
//     ...
//   }
#pragma once

#include <gtest/gtest.h>

#include "platform/forms/scripted_host.h"
#include "platform/forms/user.h"
#include "platform/system/clock.h"

namespace forms::testing {

struct ScriptedSession {
  sys::VirtualClock clock;
  forms::ScriptedHost host{clock};

  ScriptedSession() {
    host.setFailureHandler([](const std::string& message) { ADD_FAILURE() << message; });
  }
  ~ScriptedSession() { host.verifyDone(); }
  ScriptedSession(const ScriptedSession&) = delete;
  ScriptedSession& operator=(const ScriptedSession&) = delete;
};

}  // namespace forms::testing
