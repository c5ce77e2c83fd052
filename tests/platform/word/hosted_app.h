// An application whose dialogs a scripted user answers, for the tests that show them.
#pragma once

#include <gtest/gtest.h>

#include "platform/forms/scripted_session.h"
#include "platform/word/application/application.h"

namespace word::testing {

struct HostedAppTest : ::testing::Test {
  forms::testing::ScriptedSession s;
  Application app{&s.host, UserFolders{u"/docs", u"/templates", u"/startup", u"/program"}};
};

}  // namespace word::testing
