#include "wordtools/documents/changer_run.h"

#include "platform/forms/forms.h"
#include "platform/word/application/application.h"
#include "wordtools/documents/changer_editor.h"
#include "wordtools/framework/run_frame.h"
#include "wordtools/framework/tool_state.h"

namespace wordtools::documents {

void letterandnumberchanger(ToolContext& ctx) {
  if (!refusemacintosh(ctx) || ctx.state.abortflag == AbortFlag::closed) return;
  if (ctx.word.documents().count() == 0) askopendocument(ctx);
  if (ctx.word.documents().count() == 0) return;
  begintoolrun(ctx, true);
  auto editor = forms::load<ChangerEditor>(ctx.host, ctx);
  editor->prepare();
  editor->show();
  if (ctx.state.abortflag != AbortFlag::closed) editor->unload();
  endtoolrun(ctx);
  ctx.word.setStatusBar(u"");
}

void runchanger(ToolContext&, ChangerEditor&) {}

}  // namespace wordtools::documents
