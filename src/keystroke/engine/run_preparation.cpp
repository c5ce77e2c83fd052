#include "keystroke/engine/run_preparation.h"

#include <algorithm>

#include "base/number.h"
#include "base/text.h"
#include "keystroke/engine/count_cycles.h"
#include "keystroke/engine/key_names.h"
#include "keystroke/engine/key_text.h"
#include "keystroke/engine/word_session.h"
#include "keystroke/tasks/setup_state.h"
#include "platform/forms/host.h"
#include "platform/word/document/document.h"
#include "platform/word/document/range.h"
#include "platform/word/document/tables.h"
#include "platform/word/text/error.h"

namespace keystroke {

namespace {

// Control characters a cell text keeps: Tab and CR.
constexpr std::u16string_view kCellAllowedChars = u"\t\r";

std::u16string compiled(std::u16string keys) {
  compilekeylist(keys);
  return keys;
}

// The rows and columns some reader reaches in one table; 0 while no reader set a limit.
struct TableUse {
  bool used = false;
  std::int32_t fromRow = 0, toRow = 0, fromColumn = 0, toColumn = 0;

  void widen(const RunTask& task) {
    used = true;
    auto lower = [](std::int32_t& limit, std::int32_t v) {
      if (limit == 0 || v < limit) limit = v;
    };
    auto raise = [](std::int32_t& limit, std::int32_t v) {
      if (limit == 0 || v > limit) limit = v;
    };
    lower(fromRow, task.fromRow);
    raise(toRow, task.toRow);
    lower(fromColumn, task.fromColumn);
    raise(toColumn, task.toColumn);
  }
};

RunTask runTask(const ControlTask& setup) {
  RunTask task;
  task.controlName = setup.controlName;
  task.enterControl = compiled(setup.enterControl.keys);
  task.assigned = setup.assigned.value_or(false);
  task.kind = setup.task;
  task.possibleControl = setup.possibleControl;
  // An unset condition reads as "Yes", as a never-set number reads as 0.
  task.enabled = setup.enabled.value_or(StateCondition::Yes);
  task.checked = setup.checked.value_or(StateCondition::Yes);
  if (!task.assigned) return task;
  switch (task.kind) {
    case TaskKind::PressKeyAtControl:
      task.keys = compiled(setup.keyToPress.keys);
      break;
    case TaskKind::TypeAtControl:
      task.keys = compiled(setup.typeText);
      break;
    case TaskKind::ReadKeyFromTables:
      task.keys = compiled(setup.addText);
      task.tables = tablenumbers(setup.tablesList);
      task.readBy = setup.readBy;
      task.fromColumn = setup.fromColumn;
      task.toColumn = setup.toColumn;
      task.addTextWhere = setup.addTextWhere;
      task.fromRow = setup.fromRow;
      task.toRow = setup.toRow;
      break;
    case TaskKind::PressKeyAtSourceApp:
      task.keys = compiled(setup.openSourceDialog.keys);
      task.closeSourceDialog = compiled(setup.closeSourceDialog.keys);
      task.keyAtSourceControl = compiled(setup.keyAtSourceControl.keys);
      task.keyAtTargetControl = compiled(setup.keyAtTargetControl.keys);
      task.closeDialogAfterSourceKey = setup.closeDialogAfterSourceKey.value_or(false);
      break;
    case TaskKind::RunMacro:
      task.macroDocument = setup.macroDocument;
      task.moduleName = setup.moduleName;
      task.macroName = setup.macroName;
      task.pressMacroResult = setup.pressMacroResult.value_or(false);
      break;
    case TaskKind::None:
      break;
  }
  return task;
}

// The raw text of a cell, or nothing when Word cannot give it.
std::optional<std::u16string> readCell(const word::Table& table, std::int32_t row,
                                       std::int32_t column) {
  try {
    return table.cell(row, column).range().text();
  } catch (const word::Error&) {
    return std::nullopt;
  }
}

void readTable(const word::Table& table, std::int32_t t, const TableUse& use,
               const RunSource& source, std::u16string_view allowed, std::size_t limit,
               forms::Host& host, CellCache& cache) {
  const std::int32_t rows = std::min(table.rowCount(), source.maxRows);
  const std::int32_t columns = std::min(table.columnCount(), source.maxColumns);
  cache.setSize(t, {rows, columns});
  const std::int32_t lastRow = std::min(use.toRow, rows);
  const std::int32_t lastColumn = std::min(use.toColumn, columns);
  for (std::int32_t r = std::max(use.fromRow, 1); r <= lastRow; ++r) {
    for (std::int32_t c = std::max(use.fromColumn, 1); c <= lastColumn; ++c) {
      std::optional<std::u16string> raw = readCell(table, r, c);
      if (!raw) continue;
      std::erase_if(*raw, isMarker);
      std::u16string text = celltext(*raw, false);
      if (text.empty()) continue;
      stripdisallowedchars(text, allowed);
      if (text.empty()) continue;
      if (text.size() > limit) {
        text.resize(limit);
        host.msgBox(u"Only The First 100,000,000 Characters In Table " + base::cstr(t) + u" Row " +
                        base::cstr(r) + u" Column " + base::cstr(c) + u" Will Be Used.",
                    forms::vbInformation, source.dialogTag);
      }
      text += kTextCodeMarker;
      text += u'\0';
      compilekeylist(text);
      cache.setCell(t, r, c, std::move(text));
    }
  }
}

}  // namespace

PreparedRun preparerun(SetupState& state, const RunSource& source, WordSession& word,
                       forms::Host& host, std::size_t cellTextLimit) {
  PreparedRun prepared;
  RunTables& run = prepared.tables;
  SetupTables& setup = state.tables;
  const std::int32_t appCount = std::min(state.targetAppCount.value_or(0), setup.allocatedApps());

  for (std::int32_t i = 1; i <= appCount; ++i) {
    const TargetApp& app = setup.app(i);
    run.apps.push_back({app.controlCount, app.name, compiled(app.openDialog.keys),
                        compiled(app.closeDialog.keys), app.windowId, app.displayName});
  }

  if (!source.wordDocument) {
    state.sourceDocument.reset();
    state.sourceAppName = source.displayName;
  }

  std::vector<TableUse> uses(static_cast<std::size_t>(std::max(source.listedTables, 0)));
  std::int32_t readers = 0;
  for (std::int32_t i = 1; i <= appCount; ++i) {
    std::vector<RunTask>& controls = run.tasks.emplace_back();
    for (std::int32_t j = 1; j <= run.apps[static_cast<std::size_t>(i - 1)].controlCount; ++j) {
      // A slot beyond the allocation was never set up.
      const bool allocated = j <= setup.allocatedControls();
      RunTask task = allocated ? runTask(setup.task(i, j)) : RunTask{};
      if (task.readsTables() && source.wordDocument) {
        if (task.keys.empty()) task.addTextWhere.clear();
        ++readers;
        for (std::int32_t t : task.tables) {
          // A table past those the dialog listed is absent.
          if (t >= 1 && t <= source.listedTables) uses[static_cast<std::size_t>(t - 1)].widen(task);
        }
      }
      controls.push_back(std::move(task));
    }
  }

  state.windowList.clear();

  if (!source.wordDocument || readers == 0) {
    // A Word source without readers runs once, whatever count an earlier setup left.
    if (source.wordDocument) state.cycleCount = countcycles({}, {});
    state.sourceDocument.reset();
    return prepared;
  }

  state.allowedChars = std::u16string(kCellAllowedChars);
  run.cells = CellCache(source.listedTables);
  const std::u16string documentName = state.sourceDocument.value_or(u"");
  std::shared_ptr<word::Document> doc =
      documentName.empty() ? nullptr : word.document(documentName);
  // A document no longer open leaves every cell empty: the readers then type nothing.
  if (!doc) return prepared;
  for (std::int32_t t = 1; t <= source.listedTables; ++t) {
    const TableUse& use = uses[static_cast<std::size_t>(t - 1)];
    if (!use.used) continue;
    try {
      word::Tables tables = doc->tables();
      if (t > tables.count()) continue;
      readTable(tables.item(t), t, use, source, *state.allowedChars, cellTextLimit, host,
                run.cells);
    } catch (const word::Error&) {
      // The table cannot be read; its cells stay empty.
    }
  }
  return prepared;
}

}  // namespace keystroke
