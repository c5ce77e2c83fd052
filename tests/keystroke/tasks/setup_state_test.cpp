#include "keystroke/tasks/setup_state.h"

#include <gtest/gtest.h>

namespace keystroke {
namespace {

TEST(ResetGlobalsTest, EmptiesSetupAndKeepsWordAndPlatformValues) {
  SetupState state;
  state.tables.setAppCount(0, 2);
  state.tables.task(1, 1).assigned = true;
  state.windowList.push_back({u"Notes", 7, u"", u""});
  state.handoverList = {u"", u"a", u"b"};
  state.allowedChars = u"\t\r";
  state.targetAppCount = 2;
  state.cycleCount = 10;
  state.sourceDocument = u"C:\\a.doc";
  state.sourceAppWindow = 9;
  state.sourceAppName = u"Notes";
  state.setupActive = state.closedByUser = state.replaceAll = state.settingLoaded = true;
  state.runState = RunState::Play;
  state.replacementChoice = 3;
  state.appListCount = 4;
  state.useWord = true;
  state.isNT = false;
  state.keyTextKind = 4;

  resetglobals(state);

  EXPECT_EQ(state.tables.allocatedApps(), 0);
  EXPECT_EQ(state.tables.allocatedControls(), 0);
  EXPECT_TRUE(state.windowList.empty());
  EXPECT_TRUE(state.handoverList.empty());
  EXPECT_FALSE(state.allowedChars);
  EXPECT_FALSE(state.targetAppCount);
  EXPECT_FALSE(state.cycleCount);
  EXPECT_FALSE(state.sourceDocument);
  EXPECT_FALSE(state.sourceAppWindow);
  EXPECT_FALSE(state.sourceAppName);
  EXPECT_FALSE(state.setupActive || state.closedByUser || state.replaceAll || state.settingLoaded);
  EXPECT_FALSE(state.runState);
  EXPECT_FALSE(state.replacementChoice);
  EXPECT_EQ(state.appListCount, 0);
  EXPECT_TRUE(state.useWord);
  EXPECT_FALSE(state.isNT);
  EXPECT_EQ(state.keyTextKind, 4);

  // The first setting after a reset starts the tables again.
  state.tables.setAppCount(0, 1);
  EXPECT_EQ(state.tables.allocatedApps(), 1);
  EXPECT_EQ(state.tables.allocatedControls(), 1);
}

}  // namespace
}  // namespace keystroke
