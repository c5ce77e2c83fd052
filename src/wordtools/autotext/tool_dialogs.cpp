/*
 * Sets up and shows the AutoText tools' dialogs, with their timers and keys. PairTimerUse loads
 * the shared pair-timer form on its first start, points its numbered timer at the dialog and
 * enables it. Release disables that timer, detaches the dialog and unloads the form.
 * bindtooldialog and showwhileasked work through ctx.state: the close box sets abortflag to closed
 * and clears showagain, which ends the show loop and skips the unload. entryboxkey sends movement
 * keys from a box to the lists below it and swallows the keys that would open its drop-down.
 */
#include "wordtools/autotext/tool_dialogs.h"

#include <string>

#include "common/help_panel.h"
#include "common/list_helpers.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/constants.h"
#include "platform/forms/form.h"
#include "platform/forms/list_box.h"
#include "platform/forms/timer.h"
#include "wordtools/framework/list_timers.h"
#include "wordtools/framework/placement.h"
#include "wordtools/framework/tool_state.h"

namespace wordtools::autotext {

void PairTimerUse::start(ToolContext& ctx, forms::Form& dialog) {
  // The timer form is loaded once per use and kept until release, so later starts only re-point
  // and re-enable the timer.
  if (!timers_) timers_ = forms::load<PairTimers>(ctx.host, ctx);
  timers_->setdialog(number_, &dialog);
  timers_->timer(number_).setEnabled(true);
}

void PairTimerUse::stop() {
  if (timers_) timers_->timer(number_).setEnabled(false);
}

void PairTimerUse::release() {
  stop();
  if (!timers_) return;
  // The dialog pointer is cleared before the form unloads, so the timer no longer refers to a
  // dialog that is going away.
  timers_->setdialog(number_, nullptr);
  timers_->unload();
  timers_.reset();
}

void bindtooldialog(ToolContext& ctx, forms::Form& dialog, DialogKeyState& keys) {
  auto remember = [&dialog, &keys] { rememberformsize(dialog, keys.savedHeight, keys.savedWidth); };
  dialog.onActivate = remember;
  dialog.onLayout = remember;
  dialog.onQueryClose = [&ctx](std::int16_t&, std::int16_t mode) {
    // A close made from code leaves the command running; any other close aborts it and ends the
    // show loop.
    if (mode == forms::vbFormCode) return;
    ctx.state.abortflag = AbortFlag::closed;
    ctx.state.showagain = false;
  };
}

void showwhileasked(ToolContext& ctx, forms::Form& dialog) {
  ctx.state.showagain = true;
  // Each show returns when the dialog hides; a handler that leaves showagain true brings it back.
  do {
    if (ctx.state.showagain) dialog.show();
  } while (ctx.state.showagain);
  if (ctx.state.abortflag != AbortFlag::closed) dialog.unload();
}

bool entryboxkey(std::int16_t& key, std::int16_t shift, forms::ComboBox& box, forms::ListBox& list,
                 forms::ListBox& templates, forms::Control& opener) {
  const bool move =
      key == forms::vkDown || key == forms::vkUp || key == forms::vkPrior || key == forms::vkNext;
  // Plain means no modifier, Ctrl alone, or Shift with Alt; a movement key with any other
  // combination falls through.
  const bool plain =
      shift == 0 || shift == forms::kCtrlMask || shift == (forms::kShiftMask | forms::kAltMask);
  if (move && plain) {
    common::jumptokeylist(key, box, list, templates, opener);
    return true;
  }
  if ((shift == forms::kAltMask &&
       (key == forms::vkDown || key == forms::vkUp || key == forms::vkNext)) ||
      key == forms::vkF4) {
    // Clearing the key keeps the combo box from opening its drop-down.
    key = 0;
    return true;
  }
  return false;
}

}  // namespace wordtools::autotext
