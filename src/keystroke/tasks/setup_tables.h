// The task setup that tapster's dialogs edit and the run preparation reads: one record per
// target application and one per target control of each application, plus their allocation.
//
// Applications and controls are numbered from 1 where the user sees them; the tables here are
// 0-based vectors. The allocation may stay above the counts the user chose, so that lowering
// a count and raising it again brings back what was entered.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace keystroke {

enum class TaskKind : std::int16_t {
  None = 0,
  PressKeyAtControl = 1,    // "Press Key At Target Control"
  TypeAtControl = 2,        // "Type At Target Control"
  ReadKeyFromTables = 3,    // "Read Key From Tables"
  PressKeyAtSourceApp = 4,  // "Press Key At Source Application"
  RunMacro = 5,             // "Run A Macro"
};

// Stored values of "Read Key By".
enum class ReadKeyBy : std::int16_t { Column = 4, Row = 5 };

// Required state of a child window: 0 "Yes", 1 "No", 2 "Any".
enum class StateCondition : std::int16_t { Yes = 0, No = 1, Any = 2 };

// One key field is kept twice: the readable list and the KeyList that is sent.
struct KeyField {
  std::u16string display;
  std::u16string keys;
  bool operator==(const KeyField&) const = default;
};

// One target control of one application. The typed texts have no readable list.
struct ControlTask {
  std::u16string controlName;      // "Control ## Name"
  KeyField enterControl;           // "Key To Enter Control"
  std::optional<bool> assigned;    // "Assign Task To Control"; unset while never set up
  TaskKind task = TaskKind::None;  // "Task At Control"
  KeyField keyToPress;             // "Key To Press"
  std::u16string typeText;         // "Key To Type Text" (KeyList)
  std::u16string addText;          // "Key To Add Text" (KeyList)
  std::u16string tablesList;       // "Tables List": table numbers, each followed by Chr(0)
  ReadKeyBy readBy = ReadKeyBy::Column;
  std::int32_t fromColumn = 0;
  std::int32_t toColumn = 0;
  std::u16string addTextWhere;  // "Add Text": "depan", "belakang" or "keduanya"
  KeyField openSourceDialog;    // "Key To Open Dialog Box In Source Application"
  KeyField closeSourceDialog;   // "Key To Close Dialog Box In Source Application"
  KeyField keyAtSourceControl;  // "Key To Press At Active Control In Source Application"
  KeyField keyAtTargetControl;  // "Key To Press At Target Control In Target Application"
  std::optional<bool> closeDialogAfterSourceKey;  // unset until the close keys are first set
  std::u16string macroDocument;                   // "Macro In Document": full name
  std::u16string moduleName;
  std::u16string macroName;
  std::optional<bool> pressMacroResult;  // "Press Macro Result At Target Control"
  bool possibleControl = false;          // act only when the named child window exists
  // Unset until "Possible Control" was first ticked.
  std::optional<StateCondition> enabled;
  std::optional<StateCondition> checked;
  std::int32_t fromRow = 0;
  std::int32_t toRow = 0;
  bool operator==(const ControlTask&) const = default;
};

struct TargetApp {
  std::int32_t controlCount = 0;  // "Number Of Target Control", 1..99
  std::u16string name;            // "Application Name": the title as the window reports it
  KeyField openDialog;            // "Key To Open Dialog Box": pressed at the start of its turn
  KeyField closeDialog;           // "Key To Close Dialog Box": pressed at the end of its turn
  std::int64_t windowId = 0;      // "Application ID": handle of the top-level window
  std::u16string displayName;     // "Display Name"; "" while no window was chosen
  bool operator==(const TargetApp&) const = default;
};

// The two tables and their allocation. apps.size() is the allocated number of applications;
// tasks[a].size() is the allocated number of controls for every application.
class SetupTables {
 public:
  std::vector<TargetApp> apps;
  std::vector<std::vector<ControlTask>> tasks;

  std::int32_t allocatedApps() const { return static_cast<std::int32_t>(apps.size()); }
  std::int32_t allocatedControls() const { return allocatedControls_; }

  // The user set the number of target applications from `oldCount` to `newCount` (both
  // 1-based counts; oldCount 0 at start-up). Returns true when the tables grew, after which
  // the setup dialog disables OK until the new applications are chosen.
  bool setAppCount(std::int32_t oldCount, std::int32_t newCount);
  // The user set application `app`'s (1-based) number of target controls; an application
  // outside the allocation is left alone.
  void setControlCount(std::int32_t app, std::int32_t newCount);

  TargetApp& app(std::int32_t number) { return apps.at(static_cast<std::size_t>(number - 1)); }
  ControlTask& task(std::int32_t appNumber, std::int32_t control) {
    return tasks.at(static_cast<std::size_t>(appNumber - 1))
        .at(static_cast<std::size_t>(control - 1));
  }

  void clear();
  // Takes a whole setup: applications and, for each, the same number of control slots.
  void assign(std::vector<TargetApp> newApps, std::vector<std::vector<ControlTask>> newTasks);

 private:
  void reallocateApps(std::int32_t count, std::int32_t keepVisible);
  void reallocateTasks(std::int32_t appCount, std::int32_t controlCount);

  std::int32_t allocatedControls_ = 0;
};

}  // namespace keystroke
