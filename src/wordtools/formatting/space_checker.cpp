#include "wordtools/formatting/space_checker.h"

#include <memory>
#include <optional>
#include <string>

#include "platform/forms/constants.h"
#include "platform/forms/host.h"
#include "platform/word/application/application.h"
#include "platform/word/dialogs/builtin_dialogs.h"
#include "platform/word/document/document.h"
#include "platform/word/document/pane.h"
#include "platform/word/document/selection.h"
#include "platform/word/document/view.h"
#include "platform/word/document/window.h"
#include "platform/word/text/error.h"
#include "wordtools/formatting/formatting_state.h"
#include "wordtools/formatting/space_checker_dialog.h"
#include "wordtools/framework/choosers.h"
#include "wordtools/framework/progress_runner.h"
#include "wordtools/framework/run_frame.h"
#include "wordtools/framework/tool_state.h"
#include "wordtools/framework/tools.h"
#include "wordtools/framework/views.h"
#include "wordtools/framework/word_errors.h"

namespace wordtools::formatting {

namespace {

// What the command owes Word however it ends: its dialogs unloaded (the options dialog's
// going stops Timer3) and the status bar emptied.
struct CommandLeftovers {
  ToolContext& ctx;
  std::shared_ptr<SpaceCheckerDialog> dialog;
  std::shared_ptr<DocumentChooser> chooser;

  // Unloading a form closed by its close box does nothing.
  void unload() {
    if (dialog) dialog->unload();
    if (chooser) chooser->unload();
    dialog.reset();
    chooser.reset();
  }
  ~CommandLeftovers() {
    try {
      unload();
      ctx.word.setStatusBar(u"");
    } catch (...) {
      // Nothing more can be put back.
    }
  }
};

// The view of the active document as it was before its check, put back however the check
// ends.
class ViewKeeper {
 public:
  // Keeps the panes, the selection's start and the first pane's view.
  explicit ViewKeeper(ToolContext& ctx) : ctx_(ctx) {
    bool frames = false;
    saverestorepanes(ctx_, frames, true);
    word::Window& window = ctx_.word.activeWindow();
    if (window.panes().count() > 1) ctx_.word.activeDocument()->range(0, 1).select();
    start_ = ctx_.word.selection().start();
    const word::View first = window.panes().item(1).view();
    type_ = first.type();
    zoom_ = first.zoom().percentage();
    draft_ = first.draft();
  }
  // The view the engine starts in: normal, in the main text, the selection collapsed.
  void prepare() {
    ctx_.word.activeWindow().panes().item(1).view().setType(word::ViewType::normal);
    resettomainstory(ctx_);
    recordselection(ctx_);
  }
  ~ViewKeeper() {
    ignoring([&] { resettomainstory(ctx_); });
    auto first = [&] { return ctx_.word.activeWindow().panes().item(1).view(); };
    ignoring([&] { first().setType(word::ViewType::normal); });
    ignoring([&] { first().setDraft(draft_); });
    ignoring([&] { ctx_.word.selection().setRange(start_, start_); });
    ignoring([&] {
      if (first().type() != type_) first().setType(type_);
    });
    ignoring([&] {
      word::Zoom zoom = first().zoom();
      if (zoom.percentage() != zoom_) zoom.setPercentage(zoom_);
    });
    ignoring([&] {
      bool frames = false;
      saverestorepanes(ctx_, frames, false);
    });
  }
  ViewKeeper(const ViewKeeper&) = delete;
  ViewKeeper& operator=(const ViewKeeper&) = delete;

 private:
  ToolContext& ctx_;
  std::int64_t start_ = 0;
  word::ViewType type_ = word::ViewType::normal;
  std::int32_t zoom_ = 100;
  bool draft_ = false;
};

// Asks to unprotect each chosen document that is protected; one that stays protected, or
// cannot be made active, is dropped from the choice.
void dropprotected(ToolContext& ctx, forms::ListBox& list) {
  for (std::int32_t row = 0; row < list.listCount(); ++row) {
    if (!list.selected(row)) continue;
    ctx.state.showagain = true;
    const std::u16string name = list.list(row);
    if (!activatedocument(ctx, name)) {
      list.setSelected(row, false);
      continue;
    }
    auto doc = ctx.word.activeDocument();
    if (doc->protectionType() == word::ProtectionType::noProtection) continue;
    ctx.word.dialogs().item(word::dialogId::toolsUnprotectDocument).show();
    if (doc->protectionType() == word::ProtectionType::noProtection) continue;
    ctx.host.msgBox(u"Can NOT Run Space Checker To " + name + u"\r" + name + u" Is Protected",
                    forms::vbExclamation, toolTitle(Tool::spaceChecker));
    list.setSelected(row, false);
  }
}

void checkdocuments(ToolContext& ctx, forms::ListBox& list) {
  dropprotected(ctx, list);
  if (!ctx.state.showagain) return;
  ctx.state.enginerunning = true;
  for (std::int32_t row = 0; row < list.listCount(); ++row) {
    if (!list.selected(row)) continue;
    const std::u16string name = list.list(row);
    // The engine works on the active document: one that cannot be made active is skipped
    // rather than another checked in its place.
    if (!activatedocument(ctx, name)) continue;
    {
      ViewKeeper view(ctx);
      view.prepare();
      runengine(ctx, toolTitle(Tool::spaceChecker), name);
    }
    if (!ctx.state.enginerunning) break;
  }
}

}  // namespace

void spacechecker(ToolContext& ctx) {
  if (ctx.word.documents().count() == 0) {
    askopendocument(ctx);
    if (ctx.word.documents().count() == 0) return;
  }
  begintoolrun(ctx, true);
  ctx.state.abortflag = AbortFlag::none;
  CommandLeftovers left{ctx, nullptr, nullptr};
  left.dialog = forms::load<SpaceCheckerDialog>(ctx.host, ctx);
  left.dialog->show();
  if (ctx.state.showagain) {
    ctx.state.showagain = false;
    formattingState(ctx.state).spacechecker.cases = left.dialog->chosencases();
    std::int32_t count = 0;
    left.chooser = choosedocuments(ctx, count, toolTitle(Tool::spaceChecker));
    if (ctx.state.showagain && count > 0) checkdocuments(ctx, left.chooser->list);
  }
  left.unload();
  endtoolrun(ctx);
  ctx.word.setStatusBar(u"");
}

}  // namespace wordtools::formatting
