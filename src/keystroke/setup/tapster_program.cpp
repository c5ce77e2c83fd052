#include "keystroke/setup/tapster_program.h"

#include "common/units.h"
#include "keystroke/engine/idle_waits.h"
#include "keystroke/engine/run_cycles.h"
#include "keystroke/engine/target_windows.h"
#include "keystroke/engine/word_session.h"
#include "keystroke/setup/main_setup_dialog.h"
#include "platform/forms/host.h"

namespace keystroke {

int runtapster(forms::Host& host, TapsterSystem& system) {
  SetupState state;
  TargetWindows windows(system.desktop);
  IdleWaits waits(system.sampler, host, state, windows);
  WordSession word(system.word, host, state);
  word.closePopups = [&](bool ask) { return closewordpopups(ask, windows, waits, host, state); };
  common::UnitConversion units;
  SetupServices services{system.registry, system.platform, state, word, windows, units};

  auto dialog = forms::load<UserForm30>(host, services);
  if (dialog->ended()) {
    dialog->unload();
    return 0;
  }
  dialog->show(forms::ShowMode::modal);
  if (std::optional<PreparedRun>& prepared = dialog->preparedRun()) {
    RunCycles run({host, system.desktop, windows, waits, word, units, state}, *prepared);
    run.runcycles(dialog->loaded() ? dialog.get() : nullptr);
    return 0;
  }
  // Every way out shows the about box once; a dialog hidden some other way leaves the same way.
  if (!dialog->exited()) dialog->exitprogram();
  if (dialog->loaded()) dialog->unload();
  return 0;
}

}  // namespace keystroke
