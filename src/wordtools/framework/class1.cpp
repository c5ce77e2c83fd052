#include "wordtools/framework/class1.h"

#include <exception>
#include <memory>
#include <string>

#include "base/text.h"
#include "platform/forms/constants.h"
#include "platform/forms/form.h"
#include "platform/forms/host.h"
#include "platform/word/text/error.h"
#include "wordtools/framework/run_frame.h"
#include "wordtools/framework/tool_state.h"
#include "wordtools/framework/tool_subsystems.h"

namespace wordtools {
namespace {

// Owed to Word whatever way a command ends: a command that did not reach its end has its
// prologue's changes undone here.
class CommandGuard {
 public:
  explicit CommandGuard(ToolContext& ctx) : ctx_(ctx) { ctx_.state.frame.running = true; }
  ~CommandGuard() {
    if (!finished_) restoreafterfailure(ctx_);
    ctx_.state.frame.running = false;
  }
  CommandGuard(const CommandGuard&) = delete;
  CommandGuard& operator=(const CommandGuard&) = delete;
  void finished() { finished_ = true; }

 private:
  ToolContext& ctx_;
  bool finished_ = false;
};

}  // namespace

void Class1::run(Tool tool) {
  const ToolInfo& info = toolInfo(tool);
  ToolState& state = ctx_.state;
  if (state.frame.running) {
    ctx_.host.msgBox(
        u"Another Tool Is Running. Close It Before Starting " + std::u16string(info.title) + u".",
        forms::vbExclamation, info.title);
    return;
  }
  // Commands never overlap, so a flag left set is from a command that failed: it would
  // otherwise refuse every command after it.
  state.abortflag = AbortFlag::none;
  CommandGuard guard(ctx_);
  try {
    if (refusemacintosh(ctx_)) {
      if (info.launcher) {
        launch(tool);
      } else {
        ctx_.tools.runcommand(ctx_, tool);
      }
    }
    guard.finished();
  } catch (const word::Error& e) {
    tellfailure(ctx_, info.title, base::fromUtf8(e.description()));
  } catch (const std::exception& e) {
    tellfailure(ctx_, info.title, base::fromUtf8(e.what()));
  } catch (...) {
    tellfailure(ctx_, info.title, u"");
  }
}

void Class1::launch(Tool tool) {
  ToolSubsystems& tools = ctx_.tools;
  switch (tool) {
    case Tool::fillAutotext:
      tools.runfillautotext(ctx_, true);
      endtoolrun(ctx_);
      break;
    case Tool::autotextInserter:
      tools.runautotextinserter(ctx_, true);
      endtoolrun(ctx_);
      break;
    case Tool::quillmate:
    case Tool::automaticAutotext:
      // The recorders run their own prologue and epilogue.
      tools.runentryrecorder(ctx_, toolInfo(tool).title);
      break;
    case Tool::autotextSorter:
      begintoolrun(ctx_, true);
      tools.runautotextsorter(ctx_);
      endtoolrun(ctx_);
      break;
    case Tool::autotextComparer:
      begintoolrun(ctx_, true);
      tools.runautotextcomparer(ctx_);
      endtoolrun(ctx_);
      break;
    case Tool::autotextManager:
      autotextmanager();
      break;
    default:
      tools.runcommand(ctx_, tool);
  }
}

void Class1::autotextmanager() {
  begintoolrun(ctx_, true);
  ctx_.tools.rememberopentemplates(ctx_);
  if (std::shared_ptr<forms::Form> dialog = ctx_.tools.loadautotextmanager(ctx_)) {
    ctx_.state.showagain = true;
    // The dialog hides itself after each action and clears showagain to close for good.
    do {
      if (ctx_.state.showagain) dialog->show();
    } while (ctx_.state.showagain);
    // Also after the close box, which only hid it: the next command starts from a fresh
    // dialog.
    dialog->unload();
  }
  ctx_.tools.closenewtemplates(ctx_);
  endtoolrun(ctx_);
}

}  // namespace wordtools
