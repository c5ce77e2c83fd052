// The run: cycle after cycle, every target application is brought to the front and every
// target control gets the keys its task asks for (key lists, typed text, the next table cell,
// keys at the source application, a macro's result), with idle waits between the lines. The
// run ends after the cycle count, on Stop or on an abort, reports and shows the about box.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "keystroke/engine/run_preparation.h"
#include "keystroke/engine/run_tables.h"
#include "platform/desktop/desktop.h"

namespace common {
class UnitConversion;
}
namespace forms {
class Form;
class Host;
}  // namespace forms

namespace keystroke {

class IdleWaits;
class TargetWindows;
class WordSession;
class Form1;
struct SetupState;

// What the run works with; all of it outlives the run.
struct RunServices {
  forms::Host& host;
  desktop::Desktop& desktop;
  TargetWindows& windows;
  IdleWaits& waits;
  WordSession& word;
  common::UnitConversion& units;
  SetupState& state;
};

enum class RunEnd {
  Completed,  // the cycle count was reached
  Stopped,    // Stop was pressed, or a macro task found no Word
  Aborted,    // a window was lost or a macro failed
};

struct RunOutcome {
  RunEnd end = RunEnd::Completed;
  std::int64_t cycles = 0;  // cycles completed
  std::int64_t elapsedMs = 0;
};

// The elapsed time of a run as the report shows it, from the wall times (day serials) at its
// start and end: the time of day between them ("2:00:00"), after the number of days and ":"
// once a whole day has passed ("1:0:05:00").
std::u16string elapsedtext(double startSerial, double endSerial);

class RunCycles {
 public:
  RunCycles(const RunServices& services, PreparedRun& prepared);

  // Performs the run. The setup dialog (when given) is unloaded first; at the end the report
  // and the about box are shown and Word is released. Returns when the program is to end:
  // the caller goes straight back to the top level.
  RunOutcome runcycles(forms::Form* setupDialog);

  // Activates the window and sends the lines of a compiled KeyList with waits. On an abort
  // it tells the user and sets the run state to stop.
  void sendkeyblock(std::u16string_view keys, desktop::WindowHandle window,
                    std::u16string_view name);
  // Lets pending messages run (a click on Stop); true once the run state is stop.
  bool stoprequested();

 private:
  enum class CellStep { Cell, NoCell, Stopped };

  void runControl(const RunApp& app, RunTask& task, std::int64_t cycle);
  void runTableReader(const RunApp& app, RunTask& task);
  // Runs a control's macro; false when the run must end.
  bool runMacro(const RunApp& app, const RunTask& task, std::int64_t cycle);
  CellStep nextcell(RunTask& task);
  // The first table of `task`'s list from entry `from` on that fits, letting messages run
  // before each.
  CellStep firstFittingTable(RunTask& task, std::size_t from);
  std::u16string cellline(const RunTask& task, const std::u16string& cell) const;
  // Tells the user why the run ends and marks it stopped.
  void abort(std::u16string_view message);
  // A line for `name` may have reached another window, `holder` (0: none): the run ends and
  // says where, by the window's title or else its application's name.
  void strayed(std::u16string_view name, desktop::WindowHandle holder);
  // The keys are over: the run's elapsed time ends here, the first time.
  void keysEnded();
  void unloadStopWindow();
  void finish(bool report);

  RunServices s_;
  RunTables& tables_;
  std::shared_ptr<Form1> stopWindow_;
  bool aborted_ = false;
  std::int64_t completed_ = 0;
  std::int64_t startedMs_ = 0;
  double startedAt_ = 0;  // wall time, for the report
  std::optional<std::int64_t> endedMs_;
  // The window the last key line went into, in whatever block: it may be closing on it.
  desktop::WindowHandle tookKeys_ = 0;
  double endedAt_ = 0;
};

}  // namespace keystroke
