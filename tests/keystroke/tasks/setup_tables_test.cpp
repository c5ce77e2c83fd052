#include "keystroke/tasks/setup_tables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace keystroke {
namespace {

// One user step on the setup pages.
struct Step {
  enum Kind { AppCount, ControlCount, ChooseWindow, SetUpSlot, TypeNameOnly } kind;
  std::int32_t app = 0;    // 1-based
  std::int32_t value = 0;  // count or control number
};

struct AllocationCase {
  const char* name;
  std::vector<Step> steps;
  std::int32_t allocatedApps;
  std::int32_t allocatedControls;
  std::vector<std::int32_t> chosenApps;  // applications whose window choice survives
  std::vector<std::pair<std::int32_t, std::int32_t>> keptSlots;     // (app, control)
  std::vector<std::pair<std::int32_t, std::int32_t>> droppedSlots;  // come back empty
  std::int32_t firstAppControls = 0;                                // checked when not 0
};

// Printed by name: the default printer dumps the struct's bytes, pointers and padding too.
void PrintTo(const AllocationCase& c, std::ostream* os) { *os << c.name; }

std::u16string titleOf(std::int32_t app) { return u"App" + std::u16string(1, u'0' + app); }

void apply(SetupTables& tables, std::int32_t& appCount, const Step& step) {
  switch (step.kind) {
    case Step::AppCount:
      tables.setAppCount(appCount, step.value);
      appCount = step.value;
      break;
    case Step::ControlCount:
      tables.setControlCount(step.app, step.value);
      break;
    case Step::ChooseWindow:
      tables.app(step.app).displayName = titleOf(step.app);
      tables.app(step.app).name = titleOf(step.app);
      break;
    case Step::SetUpSlot:
      tables.task(step.app, step.value).assigned = true;
      tables.task(step.app, step.value).controlName = u"Ctl";
      break;
    case Step::TypeNameOnly:
      tables.task(step.app, step.value).controlName = u"Ctl";
      break;
  }
}

const AllocationCase kCases[] = {
    {"StartUpAllocatesOneAppOneControl", {{Step::AppCount, 0, 1}}, 1, 1, {}, {}, {}},
    {"LoweringAppsKeepsChosenRowsAbove",
     {{Step::AppCount, 0, 1},
      {Step::AppCount, 0, 5},
      {Step::ChooseWindow, 4},
      {Step::ChooseWindow, 5},
      {Step::AppCount, 0, 2}},
     5,
     1,
     {4, 5},
     {},
     {}},
    {"RaisingAppsAgainShowsThemAsTheyWere",
     {{Step::AppCount, 0, 1},
      {Step::AppCount, 0, 5},
      {Step::ChooseWindow, 3},
      {Step::ChooseWindow, 5},
      {Step::ControlCount, 5, 1},
      {Step::SetUpSlot, 5, 1},
      {Step::AppCount, 0, 2},
      {Step::AppCount, 0, 5}},
     5,
     1,
     {3, 5},
     {{5, 1}},
     {}},
    {"LoweringAppsShrinksToHighestChosen",
     {{Step::AppCount, 0, 1},
      {Step::AppCount, 0, 5},
      {Step::ChooseWindow, 3},
      {Step::SetUpSlot, 4, 1},
      {Step::AppCount, 0, 2}},
     3,
     1,
     {3},
     {},
     {}},
    {"RemovedAppsWithoutWindowComeBackEmpty",
     {{Step::AppCount, 0, 1},
      {Step::AppCount, 0, 4},
      {Step::SetUpSlot, 4, 1},
      {Step::AppCount, 0, 2},
      {Step::AppCount, 0, 4}},
     4,
     1,
     {},
     {},
     {{4, 1}}},
    {"VisibleAppWithoutWindowKeepsItsRowWhenCountRises",
     {{Step::AppCount, 0, 1}, {Step::ControlCount, 1, 3}, {Step::AppCount, 0, 3}},
     3,
     3,
     {},
     {},
     {}},
    {"RaisingControlsGrowsAllocation",
     {{Step::AppCount, 0, 2}, {Step::ControlCount, 2, 4}, {Step::SetUpSlot, 2, 4}},
     2,
     4,
     {},
     {{2, 4}},
     {}},
    {"LoweringControlsKeepsHighestSetUpSlot",
     {{Step::AppCount, 0, 1},
      {Step::ControlCount, 1, 6},
      {Step::SetUpSlot, 1, 4},
      {Step::ControlCount, 1, 2}},
     1,
     4,
     {},
     {{1, 4}},
     {}},
    {"RemovedControlsComeBackWhenReAdded",
     {{Step::AppCount, 0, 1},
      {Step::ControlCount, 1, 5},
      {Step::SetUpSlot, 1, 5},
      {Step::ControlCount, 1, 1},
      {Step::ControlCount, 1, 5}},
     1,
     5,
     {},
     {{1, 5}},
     {}},
    {"LoweringControlsKeepsOtherAppsCount",
     {{Step::AppCount, 0, 1},
      {Step::AppCount, 0, 2},
      {Step::ControlCount, 1, 3},
      {Step::ControlCount, 2, 5},
      {Step::ControlCount, 2, 1}},
     2,
     3,
     {},
     {},
     {}},
    {"SlotNeverSetUpIsDropped",
     {{Step::AppCount, 0, 1},
      {Step::ControlCount, 1, 3},
      {Step::SetUpSlot, 1, 1},
      {Step::TypeNameOnly, 1, 2},
      {Step::ControlCount, 1, 5},
      {Step::ControlCount, 1, 3}},
     1,
     3,
     {},
     {{1, 1}},
     {{1, 2}}},
    {"SlotNeverSetUpIsDroppedOnShrink",
     {{Step::AppCount, 0, 1},
      {Step::ControlCount, 1, 4},
      {Step::TypeNameOnly, 1, 4},
      {Step::ControlCount, 1, 1},
      {Step::ControlCount, 1, 4}},
     1,
     4,
     {},
     {},
     {{1, 4}}},
    {"ControlCountOfAnAppNotAllocatedChangesNothing",
     {{Step::ControlCount, 1, 2}, {Step::AppCount, 0, 1}, {Step::ControlCount, 3, 4}},
     1,
     1,
     {},
     {},
     {}},
};

class AllocationTest : public ::testing::TestWithParam<AllocationCase> {};

TEST_P(AllocationTest, KeepsRowsAsTheUserLeftThem) {
  const AllocationCase& c = GetParam();
  SetupTables tables;
  std::int32_t appCount = 0;
  for (const Step& step : c.steps) apply(tables, appCount, step);

  EXPECT_EQ(tables.allocatedApps(), c.allocatedApps);
  EXPECT_EQ(tables.allocatedControls(), c.allocatedControls);
  ASSERT_EQ(static_cast<std::int32_t>(tables.tasks.size()), tables.allocatedApps());
  for (const auto& row : tables.tasks) {
    EXPECT_EQ(static_cast<std::int32_t>(row.size()), tables.allocatedControls());
  }
  for (std::int32_t a = 1; a <= tables.allocatedApps(); ++a) {
    const bool chosen =
        std::find(c.chosenApps.begin(), c.chosenApps.end(), a) != c.chosenApps.end();
    EXPECT_EQ(tables.app(a).displayName, chosen ? titleOf(a) : u"") << "app " << a;
  }
  if (c.firstAppControls != 0) {
    EXPECT_EQ(tables.app(1).controlCount, c.firstAppControls);
  }
  for (const auto& [a, ctl] : c.keptSlots) {
    EXPECT_EQ(tables.task(a, ctl).assigned, std::optional<bool>(true)) << a << "," << ctl;
    EXPECT_EQ(tables.task(a, ctl).controlName, u"Ctl");
  }
  for (const auto& [a, ctl] : c.droppedSlots) {
    EXPECT_EQ(tables.task(a, ctl), ControlTask{}) << a << "," << ctl;
  }
}

INSTANTIATE_TEST_SUITE_P(SetupTables, AllocationTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SetupTablesTest, RaisingAppsAboveAllocationAsksForNewChoices) {
  SetupTables tables;
  EXPECT_FALSE(tables.setAppCount(0, 1));
  EXPECT_TRUE(tables.setAppCount(1, 3));
  tables.app(3).displayName = u"x";
  EXPECT_FALSE(tables.setAppCount(3, 2));
  // Still allocated: no new application to choose.
  EXPECT_FALSE(tables.setAppCount(2, 3));
}

}  // namespace
}  // namespace keystroke
