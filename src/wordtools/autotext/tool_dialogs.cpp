#include "wordtools/autotext/tool_dialogs.h"

#include "platform/forms/constants.h"
#include "platform/forms/form.h"
#include "wordtools/framework/placement.h"
#include "wordtools/framework/tool_state.h"

namespace wordtools::autotext {

void bindtooldialog(ToolContext& ctx, forms::Form& dialog, DialogKeyState& keys) {
  auto remember = [&dialog, &keys] { rememberformsize(dialog, keys.savedHeight, keys.savedWidth); };
  dialog.onActivate = remember;
  dialog.onLayout = remember;
  dialog.onQueryClose = [&ctx](std::int16_t&, std::int16_t mode) {
    if (mode == forms::vbFormCode) return;
    ctx.state.abortflag = AbortFlag::closed;
    ctx.state.showagain = false;
  };
}

void showwhileasked(ToolContext& ctx, forms::Form& dialog) {
  ctx.state.showagain = true;
  do {
    if (ctx.state.showagain) dialog.show();
  } while (ctx.state.showagain);
  if (ctx.state.abortflag != AbortFlag::closed) dialog.unload();
}

}  // namespace wordtools::autotext
