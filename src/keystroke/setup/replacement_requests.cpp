// How the setup dialog asks for a replacement of something its setup names but cannot find.
#include "base/text.h"
#include "common/help_markup.h"
#include "keystroke/setup/macro_scan.h"
#include "keystroke/setup/main_setup_dialog.h"
#include "platform/forms/constants.h"
#include "platform/forms/host.h"

namespace keystroke {

void UserForm30::askreplacement(std::u16string_view missing, forms::ComboBox& list,
                                ReplacementKind kind, std::int32_t app, std::int32_t control) {
  SetupState& state = s_.state;
  auto dialog = forms::load<UserForm33>(host(), state, s_.windows, s_.units);
  if (kind == ReplacementKind::MacroDocument || kind == ReplacementKind::Module ||
      kind == ReplacementKind::Macro) {
    dialog->salinarraymacro(macroTables_);
  }
  dialog->prepare(missing, list.items(), kind, app, control);
  state.replacementChoice = -1;
  state.replaceAll = false;
  if (onReplacementDialog) onReplacementDialog(*dialog);
  dialog->show(forms::ShowMode::modal);
  if (!state.closedByUser && dialog->loaded()) dialog->unload();
  state.closedByUser = false;
  repaint();
  setMousePointer(forms::MousePointer::hourglass);
}

void UserForm30::replacemissingmacro(std::int32_t app, std::int32_t control, ReplacementKind kind) {
  SetupState& state = s_.state;
  SetupTables& tables = state.tables;
  const bool inRange = app >= 1 && app <= state.targetAppCount.value_or(0) &&
                       app <= tables.allocatedApps() && control >= 1 &&
                       control <= tables.app(app).controlCount &&
                       control <= tables.allocatedControls();
  if (!inRange || tables.task(app, control).task != TaskKind::RunMacro) {
    if (app >= 1 && app <= tables.allocatedApps() && control >= 1 &&
        control <= tables.allocatedControls()) {
      clearmacrotask(tables.task(app, control));
    }
    return;
  }
  ControlTask& task = tables.task(app, control);
  state.handoverList = {u"", task.macroDocument, task.moduleName, task.macroName};
  const std::u16string oldDocument = base::lcase(task.macroDocument);
  const std::u16string oldModule = base::lcase(task.moduleName);
  const std::u16string oldMacro = base::lcase(task.macroName);
  askreplacement(task.macroDocument, ComboBox9, kind, app, control);

  if (state.replacementChoice.value_or(-1) == -1) {
    listsReady_ = false;
    CommandButton1.setEnabled(false);
    std::u16string message;
    switch (kind) {
      case ReplacementKind::MacroDocument:
        message = u"Open " + state.handoverList[1] + u"\r Then Click Refresh";
        break;
      case ReplacementKind::Module:
        message = u"Open Document That Contain " + common::inquotes(state.handoverList[2]) +
                  u" Then Click Refresh";
        break;
      case ReplacementKind::Macro:
        message = u"Open Document That Contain " + common::inquotes(state.handoverList[3]) +
                  u" Then Click Refresh";
        break;
      default:
        break;
    }
    if (!message.empty()) host().msgBox(message, forms::vbInformation, tag());
    MultiPage1.setValue(0);
    state.handoverList.resize(1);
    return;
  }
  auto take = [&state](ControlTask& t) {
    t.macroDocument = state.handoverList[1];
    t.moduleName = state.handoverList[2];
    t.macroName = state.handoverList[3];
  };
  if (state.replaceAll) {
    for (std::int32_t a = app; a <= tables.allocatedApps(); ++a) {
      if (tables.app(a).controlCount < 1) continue;
      for (std::int32_t c = 1; c <= tables.allocatedControls(); ++c) {
        ControlTask& t = tables.task(a, c);
        if (base::lcase(t.macroDocument) == oldDocument && base::lcase(t.moduleName) == oldModule &&
            base::lcase(t.macroName) == oldMacro) {
          take(t);
        }
      }
    }
  } else {
    take(task);
  }
  state.handoverList.resize(1);
}

}  // namespace keystroke
