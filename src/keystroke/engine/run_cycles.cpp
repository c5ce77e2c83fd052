#include "keystroke/engine/run_cycles.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "base/number.h"
#include "base/text.h"
#include "common/about_box.h"
#include "keystroke/engine/idle_waits.h"
#include "keystroke/engine/key_names.h"
#include "keystroke/engine/key_text.h"
#include "keystroke/engine/send_keys.h"
#include "keystroke/engine/stop_window.h"
#include "keystroke/engine/target_windows.h"
#include "keystroke/engine/word_session.h"
#include "keystroke/tasks/setup_state.h"
#include "platform/forms/form.h"
#include "platform/forms/host.h"
#include "platform/word/application/application.h"
#include "platform/word/document/document.h"
#include "platform/word/document/pane.h"
#include "platform/word/document/window.h"
#include "platform/word/text/error.h"

namespace keystroke {

namespace {

constexpr std::u16string_view kTitle = u"Tapster";
constexpr std::u16string_view kTerminated = u"\r\nTapster will Be Terminated";
constexpr std::u16string_view kResultVariable = u"KeyToType";
// How many times a line whose first key another window kept back is sent.
constexpr std::int32_t kLineAttempts = 3;
// A stop request is looked at after every fifth step of a delay.
constexpr std::uint32_t kDelayStepsPerCheck = 5;

// Key-code lines after which the target needs no time to settle.
constexpr std::array<std::u16string_view, 19> kQuickKeys = {
    u"{up}",     u"{down}",      u"{left}",     u"{right}",      u"{bs}",     u"{ins}", u"{bksp}",
    u"{insert}", u"{backspace}", u"{del}",      u"{delete}",     u"{home}",   u"{end}", u"{pgup}",
    u"{pgdn}",   u"{tab}",       u"{capslock}", u"{scrolllock}", u"{numlock}"};

std::u16string inQuotes(std::u16string_view name) { return u"\"" + std::u16string(name) + u"\""; }

std::u16string twoDigits(std::int64_t n) { return (n < 10 ? u"0" : u"") + base::cstr(n); }

// Pieces of a KeyList: every line that a Chr(0) ends.
std::vector<std::u16string_view> keyLines(std::u16string_view keys) {
  std::vector<std::u16string_view> lines;
  std::size_t start = 0;
  for (std::size_t end = keys.find(u'\0'); end != std::u16string_view::npos;
       end = keys.find(u'\0', start)) {
    lines.push_back(keys.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace

std::u16string elapsedtext(double startSerial, double endSerial) {
  constexpr std::int64_t kDaySeconds = 86'400;
  auto split = [](double serial, std::int64_t& day, std::int64_t& seconds) {
    const std::int64_t total = std::llround(serial * kDaySeconds);
    day = total / kDaySeconds;
    seconds = total % kDaySeconds;
  };
  std::int64_t startDay = 0, s = 0, endDay = 0, e = 0;
  split(startSerial, startDay, s);
  split(endSerial, endDay, e);
  auto timeOfDay = [](std::int64_t seconds) {
    return base::cstr(seconds / 3600) + u":" + twoDigits(seconds / 60 % 60) + u":" +
           twoDigits(seconds % 60);
  };
  const std::int64_t days = endDay - startDay;
  if (days <= 0) return timeOfDay(std::max<std::int64_t>(e - s, 0));
  if (e >= s) return base::cstr(days) + u":" + timeOfDay(e - s);
  // Midnight passed without a full day since the start time.
  return (days > 1 ? base::cstr(days - 1) + u":" : u"") + timeOfDay(kDaySeconds + e - s);
}

RunCycles::RunCycles(const RunServices& services, PreparedRun& prepared)
    : s_(services), tables_(prepared.tables) {}

bool RunCycles::stoprequested() {
  s_.host.doEvents();
  return s_.state.runState == RunState::Stop;
}

void RunCycles::keysEnded() {
  if (endedMs_) return;
  endedMs_ = s_.host.clock().monotonicMs();
  endedAt_ = s_.host.clock().now();
}

void RunCycles::abort(std::u16string_view message) {
  aborted_ = true;
  // The time the message stays open is not the run's.
  keysEnded();
  s_.host.msgBox(message, forms::vbCritical, kTitle);
  s_.state.runState = RunState::Stop;
}

void RunCycles::strayed(std::u16string_view name, desktop::WindowHandle holder) {
  std::u16string where = holder == 0 ? u"" : base::trim(s_.desktop.title(holder));
  if (holder != 0 && where.empty()) where = base::trim(s_.desktop.applicationName(holder));
  abort(u"Keys For " + inQuotes(name) + u" May Have Gone To " +
        (where.empty() ? u"Another Window" : inQuotes(where)) + u"." + std::u16string(kTerminated));
}

void RunCycles::unloadStopWindow() {
  if (stopWindow_ && stopWindow_->loaded()) stopWindow_->unload();
  stopWindow_.reset();
}

RunOutcome RunCycles::runcycles(forms::Form* setupDialog) {
  if (setupDialog) setupDialog->unload();
  // A busy machine as a whole never looks idle; the application the run begins with does.
  if (!tables_.apps.empty()) s_.waits.followapp(tables_.apps.front().windowId);
  s_.waits.startidlemeasure();
  stopWindow_ = forms::load<Form1>(s_.host, s_.desktop, s_.state);
  stopWindow_->show(forms::ShowMode::modeless);

  bool allDone = false;
  std::int64_t cycle = 0;
  {
    if (s_.state.sourceDocument) {
      s_.state.cycleCount = countcycles(tables_.readers(), tables_.cells.sizes());
    }
    s_.state.useWord = true;
    s_.waits.idlewait();
    startedMs_ = s_.host.clock().monotonicMs();
    startedAt_ = s_.host.clock().now();
    bool stop = stoprequested();
    while (!stop) {
      ++cycle;
      for (std::size_t i = 0; i < tables_.apps.size() && !stop; ++i) {
        const RunApp& app = tables_.apps[i];
        sendkeyblock(app.openDialog, app.windowId, app.displayName);
        std::vector<RunTask>& controls = tables_.tasks[i];
        for (std::size_t j = 0; j < controls.size() && !stop; ++j) {
          runControl(app, controls[j], cycle);
          stop = stoprequested();
        }
        if (!stop) stop = stoprequested();
        if (!stop) sendkeyblock(app.closeDialog, app.windowId, app.displayName);
      }
      if (stop) break;
      ++completed_;
      stopWindow_->showCycle(cycle);
      allDone = cycle >= s_.state.cycleCount.value_or(0);
      stop = allDone || stoprequested();
    }
  }

  keysEnded();
  const std::int64_t elapsed = *endedMs_ - startedMs_;
  s_.state.runState = RunState::Stop;
  unloadStopWindow();
  s_.host.msgBox(base::cstr(completed_) + (completed_ > 1 ? u" Cycles Have " : u" Cycle Has ") +
                     u"Been Performed In " + elapsedtext(startedAt_, endedAt_),
                 forms::vbInformation, kTitle);
  common::exitaboutbox(s_.host, s_.units, s_.word.userName(), [this] { s_.word.release(); });
  RunOutcome outcome;
  outcome.end = aborted_ ? RunEnd::Aborted : allDone ? RunEnd::Completed : RunEnd::Stopped;
  outcome.cycles = completed_;
  outcome.elapsedMs = elapsed;
  return outcome;
}

void RunCycles::runControl(const RunApp& app, RunTask& task, std::int64_t cycle) {
  const bool reader = task.kind == TaskKind::ReadKeyFromTables;
  if (task.possibleControl && !reader &&
      !s_.windows.findtargetcontrol(app.windowId, task.controlName, task.enabled, task.checked)) {
    return;
  }
  if (task.kind > TaskKind::ReadKeyFromTables || (!task.assigned && !reader)) {
    sendkeyblock(task.enterControl, app.windowId, app.displayName);
  }
  if (!task.assigned) return;
  switch (task.kind) {
    case TaskKind::PressKeyAtControl:
    case TaskKind::TypeAtControl:
      sendkeyblock(task.enterControl + task.keys, app.windowId, app.displayName);
      break;
    case TaskKind::ReadKeyFromTables:
      runTableReader(app, task);
      break;
    case TaskKind::PressKeyAtSourceApp: {
      const desktop::WindowHandle source = s_.state.sourceAppWindow.value_or(0);
      const std::u16string sourceName = s_.state.sourceAppName.value_or(u"");
      const bool closeNow = task.closeDialogAfterSourceKey && !task.closeSourceDialog.empty();
      sendkeyblock(task.keys + task.keyAtSourceControl + (closeNow ? task.closeSourceDialog : u""),
                   source, sourceName);
      if (!task.keyAtTargetControl.empty()) {
        sendkeyblock(task.keyAtTargetControl, app.windowId, app.displayName);
      }
      if (!task.closeDialogAfterSourceKey && !task.closeSourceDialog.empty()) {
        sendkeyblock(task.closeSourceDialog, source, sourceName);
      }
      break;
    }
    case TaskKind::RunMacro:
      runMacro(app, task, cycle);
      break;
    case TaskKind::None:
      break;
  }
}

void RunCycles::runTableReader(const RunApp& app, RunTask& task) {
  if (nextcell(task) != CellStep::Cell) return;
  const ReadPosition& p = task.position;
  const std::u16string* cell = tables_.cells.cell(*p.table, p.row, p.column);
  if (!cell) return;
  if (task.possibleControl &&
      !s_.windows.findtargetcontrol(app.windowId, task.controlName, task.enabled, task.checked)) {
    return;
  }
  sendkeyblock(task.enterControl + cellline(task, *cell), app.windowId, app.displayName);
}

RunCycles::CellStep RunCycles::firstFittingTable(RunTask& task, std::size_t from) {
  ReadPosition& p = task.position;
  for (std::size_t k = from; k < task.tables.size(); ++k) {
    if (stoprequested()) return CellStep::Stopped;
    const std::int32_t t = task.tables[k];
    if (tables_.cells.fits(t, task.fromRow, task.fromColumn)) {
      p.table = t;
      p.entry = k;
      p.row = task.fromRow;
      p.column = task.fromColumn;
      return CellStep::Cell;
    }
  }
  p.exhausted = true;
  return CellStep::NoCell;
}

RunCycles::CellStep RunCycles::nextcell(RunTask& task) {
  ReadPosition& p = task.position;
  if (p.exhausted) return CellStep::NoCell;
  if (!p.table) return firstFittingTable(task, 0);
  const TableSize size = tables_.cells.size(*p.table);
  const bool byColumn = task.readBy == ReadKeyBy::Column;
  const bool moreColumns = p.column < task.toColumn && p.column < size.columns;
  const bool moreRows = p.row < task.toRow && p.row < size.rows;
  if (byColumn && moreColumns) {
    ++p.column;
  } else if (!byColumn && moreRows) {
    ++p.row;
  } else if (byColumn && moreRows) {
    p.column = task.fromColumn;
    ++p.row;
  } else if (!byColumn && moreColumns) {
    p.row = task.fromRow;
    ++p.column;
  } else {
    return firstFittingTable(task, p.entry + 1);
  }
  return CellStep::Cell;
}

std::u16string RunCycles::cellline(const RunTask& task, const std::u16string& cell) const {
  if (task.keys.empty()) return cell;
  std::u16string line = cell;
  const std::u16string& where = task.addTextWhere;
  if (where == u"depan" || where == u"keduanya") line = task.keys + line;
  if (where == u"belakang" || where == u"keduanya") line += task.keys;
  // Cell text and added text go out as one line, in one send.
  std::erase(line, u'\0');
  line += u'\0';
  return line;
}

bool RunCycles::runMacro(const RunApp& app, const RunTask& task, std::int64_t cycle) {
  const std::u16string macro = task.moduleName + u"." + task.macroName;
  if (!s_.word.connectword(false)) {
    // Without Word the run ends quietly; the report still tells what was done.
    s_.state.runState = RunState::Stop;
    return false;
  }
  std::shared_ptr<word::Document> doc = s_.word.document(task.macroDocument);
  if (doc) {
    try {
      doc->deleteVariable(kResultVariable);
      doc->addVariable(kResultVariable, u"");
    } catch (const word::Error&) {
    }
  }
  s_.waits.idlewait();
  bool ran = false;
  if (doc) {
    try {
      doc->activate();
      doc->activeWindow().activePane().activate();
      // Stop (and Ctrl+Break) end a macro that runs on as they end the run: as a failure.
      word::RunLimits limits;
      limits.interrupted = [this] { return stoprequested(); };
      ran = s_.word.application()
                ->run(macro, {word::BasicValue::long_(static_cast<std::int32_t>(cycle))}, limits)
                .ok();
    } catch (const word::Error&) {
    }
  }
  if (!ran) {
    unloadStopWindow();
    abort(u"Can Not Run Macro " + inQuotes(macro) + u" In Document " +
          inQuotes(task.macroDocument) + u"." + std::u16string(kTerminated));
    return false;
  }
  std::u16string result;
  try {
    result = doc->variable(kResultVariable).value_or(u"");
    doc->deleteVariable(kResultVariable);
  } catch (const word::Error&) {
  }
  if (!task.pressMacroResult || result.empty()) return true;
  std::u16string display;
  std::int16_t code = 0;
  std::int32_t line = 0;
  convertkeytext(result, display, kKeyListKind, code, line);
  if (display.empty()) return true;
  compilekeylist(result);
  sendkeyblock(result, app.windowId, app.displayName);
  return true;
}

void RunCycles::sendkeyblock(std::u16string_view keys, desktop::WindowHandle window,
                             std::u16string_view name) {
  if (keys.empty()) return;
  const std::vector<std::u16string_view> lines = keyLines(keys);
  const auto notFound = [&] {
    abort(u"Can Not Find " + inQuotes(name) + u" Application." + std::u16string(kTerminated));
  };
  // Brings the window forward with the keyboard; false when the block ends.
  const auto activate = [&] {
    desktop::WindowHandle activated = window;
    s_.waits.activatingwait(activated);
    if (s_.state.runState == RunState::Stop) return false;
    if (activated == 0) {
      notFound();
      return false;
    }
    return true;
  };
  // The keyboard went to `holder` (0: it settled nowhere). A window is said to have had keys
  // only when one went in while it held the keyboard; with the target gone, the target is what
  // is missing.
  const auto lost = [&](desktop::WindowHandle holder) {
    const bool keyWentThere = holder != 0 && s_.desktop.lastKeyWindow() == holder;
    if (!keyWentThere && !s_.desktop.isVisible(window)) {
      notFound();
    } else {
      strayed(name, holder);
    }
  };
  // Asked right before every key: a window that takes the keyboard can get at most the key on
  // its way as it came, and none that answers its question. While the window manager hands the
  // keyboard on, it rests on no window for a moment: the key waits for it to settle.
  std::optional<desktop::WindowHandle> strayTo;
  desktop::WindowHandle approved = 0;
  bool pressed = false;  // a key of the line went
  const desktop::Desktop::KeyGuard beforeKey = [&] {
    const IdleWaits::Keyboard keyboard = s_.waits.focuswait(window);
    if (s_.state.runState == RunState::Stop) return false;
    if (keyboard.withApp) {
      approved = keyboard.holder;
      pressed = true;
      return true;
    }
    strayTo = keyboard.holder;
    return false;
  };
  // The window the last line went into may be closing on it: the next keys would be lost in it,
  // and it would be brought forward in the target's place.
  const auto closingWait = [&] {
    s_.waits.closingwait(tookKeys_);
    return s_.state.runState != RunState::Stop;
  };
  if (!closingWait() || !activate()) return;
  bool first = true;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::u16string_view line = lines[i];
    if (line.empty()) continue;
    // Another window took the keyboard between two lines, also one that appeared since (the
    // keys may have opened it, or another program): unless it is the application's own, the
    // target is fetched back before the next, or the run ends as for a target that is gone.
    if (!first && (!closingWait() || (!s_.windows.keyboardwithapp(window) && !activate()))) {
      return;
    }
    first = false;
    const bool last = i + 1 == lines.size();
    const bool text = line.find(kTextCodeMarker) != std::u16string_view::npos;
    std::u16string content(line);
    std::erase(content, text ? kTextCodeMarker : kKeyCodeMarker);
    const std::u16string lower = base::lcase(content);
    const bool delay = !text && lower.starts_with(u"{delay");
    if (delay) {
      const std::size_t blank = content.rfind(u' ');
      const double count = blank == std::u16string::npos ? 1 : base::val(content.substr(blank + 1));
      for (std::uint32_t k = 1; k <= count; ++k) {
        s_.host.clock().sleepMs(kDelayStepMs);
        if (k % kDelayStepsPerCheck == 0 && stoprequested()) return;
      }
      if (last) return;
    } else {
      // The keys go to whatever has the focus, also a window of the application the last keys
      // opened.
      std::vector<desktop::KeyEvent> events;
      const bool parsed = parseKeyListLine(line, events);
      bool delivered = true;
      // A window that took the keyboard before the line's first key has none of it: the target
      // is fetched back and the line sent again, as between two lines.
      for (std::int32_t attempt = 1;; ++attempt) {
        strayTo.reset();
        pressed = false;
        if (parsed) delivered = s_.desktop.pressKeys(events, beforeKey);
        if (s_.state.runState == RunState::Stop) return;
        if (!strayTo || pressed || attempt == kLineAttempts || !s_.desktop.isVisible(window)) {
          break;
        }
        if (!activate()) return;
      }
      if (strayTo) {
        lost(*strayTo);
        return;
      }
      // A key pressed as the keyboard left every window went nowhere.
      if (!delivered) {
        lost(0);
        return;
      }
      // The last key may have gone to a window that took the keyboard as it came. One that
      // took it only after the key (the target quitting on it) had none of the line.
      const desktop::WindowHandle took = s_.desktop.lastKeyWindow();
      if (took != 0 && took != approved && !s_.windows.withapp(took, window)) {
        strayed(name, took);
        return;
      }
      tookKeys_ = took;
    }
    if (stoprequested()) return;
    const bool quick = std::find(kQuickKeys.begin(), kQuickKeys.end(), lower) != kQuickKeys.end();
    WaitEnd waited = WaitEnd::Idle;
    if (!text && !delay && !quick && !(content.size() > 1 && content[1] == u' ')) {
      waited = s_.waits.settlewait();
    } else if (!last) {
      waited = s_.waits.idlewait();
    }
    // The application ended under its keys: the rest would go to whatever window comes
    // to the front. After its last line the block is done, and the next one finds it gone.
    if (waited == WaitEnd::Gone &&
        std::any_of(lines.begin() + static_cast<std::ptrdiff_t>(i) + 1, lines.end(),
                    [](std::u16string_view rest) { return !rest.empty(); })) {
      notFound();
      return;
    }
  }
}

}  // namespace keystroke
