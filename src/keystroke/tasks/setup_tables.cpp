#include "keystroke/tasks/setup_tables.h"

#include <algorithm>

namespace keystroke {

bool SetupTables::setAppCount(std::int32_t oldCount, std::int32_t newCount) {
  newCount = std::max(newCount, 1);
  if (apps.empty()) {
    apps.assign(static_cast<std::size_t>(newCount), TargetApp{});
    tasks.assign(static_cast<std::size_t>(newCount), std::vector<ControlTask>(1));
    allocatedControls_ = 1;
    return false;
  }
  const std::int32_t visible = std::min(oldCount, newCount);
  if (newCount > allocatedApps()) {
    reallocateApps(newCount, visible);
    reallocateTasks(newCount, allocatedControls_);
    return true;
  }
  // Rows above the new count stay while a chosen application sits there, so raising the count
  // again shows it as it was.
  std::int32_t keep = newCount;
  for (std::int32_t a = allocatedApps(); a > newCount; --a) {
    if (!app(a).displayName.empty()) {
      keep = a;
      break;
    }
  }
  if (keep < allocatedApps()) {
    reallocateApps(keep, visible);
    reallocateTasks(keep, allocatedControls_);
  }
  return false;
}

void SetupTables::setControlCount(std::int32_t appNumber, std::int32_t newCount) {
  // Only an allocated application has a count to change.
  if (appNumber < 1 || appNumber > allocatedApps()) return;
  app(appNumber).controlCount = newCount;
  if (newCount > allocatedControls_) {
    reallocateTasks(allocatedApps(), newCount);
    return;
  }
  std::int32_t needed = 1;
  for (std::size_t a = 0; a < apps.size(); ++a) {
    needed = std::max(needed, apps[a].controlCount);
    for (std::size_t c = tasks[a].size(); c > 0; --c) {
      if (tasks[a][c - 1].assigned.has_value()) {
        needed = std::max(needed, static_cast<std::int32_t>(c));
        break;
      }
    }
  }
  if (needed < allocatedControls_) reallocateTasks(allocatedApps(), needed);
}

void SetupTables::clear() {
  apps.clear();
  tasks.clear();
  allocatedControls_ = 0;
}

void SetupTables::assign(std::vector<TargetApp> newApps,
                         std::vector<std::vector<ControlTask>> newTasks) {
  apps = std::move(newApps);
  tasks = std::move(newTasks);
  tasks.resize(apps.size());
  std::size_t most = 0;
  for (const auto& controls : tasks) most = std::max(most, controls.size());
  for (auto& controls : tasks) controls.resize(most);
  allocatedControls_ = static_cast<std::int32_t>(most);
}

// An application's row survives when a window was chosen for it or the user could see it
// both before and after the change; other rows start afresh.
void SetupTables::reallocateApps(std::int32_t count, std::int32_t keepVisible) {
  std::vector<TargetApp> fresh(static_cast<std::size_t>(count));
  const std::size_t common = std::min(fresh.size(), apps.size());
  for (std::size_t a = 0; a < common; ++a) {
    if (!apps[a].displayName.empty() || static_cast<std::int32_t>(a) < keepVisible) {
      fresh[a] = std::move(apps[a]);
    }
  }
  apps = std::move(fresh);
}

// Only slots that were ever set up are carried over.
void SetupTables::reallocateTasks(std::int32_t appCount, std::int32_t controlCount) {
  std::vector<std::vector<ControlTask>> fresh(
      static_cast<std::size_t>(appCount),
      std::vector<ControlTask>(static_cast<std::size_t>(controlCount)));
  const std::size_t appsKept = std::min(fresh.size(), tasks.size());
  for (std::size_t a = 0; a < appsKept; ++a) {
    const std::size_t controlsKept = std::min(fresh[a].size(), tasks[a].size());
    for (std::size_t c = 0; c < controlsKept; ++c) {
      if (tasks[a][c].assigned.has_value()) fresh[a][c] = std::move(tasks[a][c]);
    }
  }
  tasks = std::move(fresh);
  allocatedControls_ = controlCount;
}

}  // namespace keystroke
