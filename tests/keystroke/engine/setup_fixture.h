// Task setups for the engine's tests, built as the setup dialog would leave them.
#pragma once

#include <string>
#include <vector>

#include "keystroke/engine/key_names.h"
#include "keystroke/tasks/setup_state.h"

namespace keystroke::testing {

// A KeyList line typed literally, and one of key code.
inline std::u16string textLine(std::u16string text) { return text + kTextCodeMarker + u'\0'; }
inline std::u16string keyLine(std::u16string keys) { return keys + kKeyCodeMarker + u'\0'; }
inline KeyField keyField(std::u16string keys) { return {u"shown", std::move(keys)}; }

struct AppSetup {
  AppSetup(std::u16string title, std::int64_t window, std::vector<ControlTask> controls,
           std::u16string openDialog = u"", std::u16string closeDialog = u"")
      : title(std::move(title)),
        window(window),
        controls(std::move(controls)),
        openDialog(std::move(openDialog)),
        closeDialog(std::move(closeDialog)) {}
  std::u16string title;
  std::int64_t window = 0;
  std::vector<ControlTask> controls;
  std::u16string openDialog;
  std::u16string closeDialog;
};

inline ControlTask assigned(TaskKind kind) {
  ControlTask task;
  task.assigned = true;
  task.task = kind;
  return task;
}

inline ControlTask tableReader(std::u16string tables, ReadKeyBy by, std::int32_t fromRow,
                               std::int32_t toRow, std::int32_t fromColumn, std::int32_t toColumn) {
  ControlTask task = assigned(TaskKind::ReadKeyFromTables);
  task.tablesList = std::move(tables);
  task.readBy = by;
  task.fromRow = fromRow;
  task.toRow = toRow;
  task.fromColumn = fromColumn;
  task.toColumn = toColumn;
  return task;
}

inline void fillSetup(SetupState& state, const std::vector<AppSetup>& apps) {
  const auto count = static_cast<std::int32_t>(apps.size());
  state.tables.setAppCount(0, 1);
  state.tables.setAppCount(1, count);
  state.targetAppCount = count;
  for (std::int32_t i = 1; i <= count; ++i) {
    const AppSetup& a = apps[static_cast<std::size_t>(i - 1)];
    state.tables.setControlCount(i, static_cast<std::int32_t>(a.controls.size()));
    TargetApp& app = state.tables.app(i);
    app.name = a.title;
    app.displayName = a.title;
    app.windowId = a.window;
    app.openDialog = keyField(a.openDialog);
    app.closeDialog = keyField(a.closeDialog);
    for (std::size_t j = 0; j < a.controls.size(); ++j) {
      state.tables.task(i, static_cast<std::int32_t>(j + 1)) = a.controls[j];
    }
  }
}

}  // namespace keystroke::testing
