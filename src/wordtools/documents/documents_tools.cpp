#include "wordtools/documents/documents_tools.h"

#include <string>

#include "platform/forms/constants.h"
#include "platform/forms/host.h"
#include "wordtools/documents/button_picture.h"
#include "wordtools/documents/changer_engine.h"
#include "wordtools/documents/changer_run.h"
#include "wordtools/documents/collector.h"
#include "wordtools/documents/collector_run.h"
#include "wordtools/documents/multi_documents_form.h"
#include "wordtools/documents/toolbar_lock.h"
#include "wordtools/documents/word_counter.h"
#include "wordtools/framework/tool_context.h"

namespace wordtools::documents {

bool owns(Tool tool) {
  switch (tool) {
    case Tool::wordCounter:
    case Tool::lockOrUnlockToolbar:
    case Tool::letterAndNumberChanger:
    case Tool::buttonPictureCreator:
    case Tool::multiDocumentsAction:
    case Tool::dataCollector:
      return true;
    default:
      return false;
  }
}

void runcommand(ToolContext& ctx, Tool tool) {
  if (tool == Tool::wordCounter) return wordcounter(ctx);
  if (tool == Tool::letterAndNumberChanger) {
    letterandnumberchanger(ctx);
    return;
  }
  if (tool == Tool::multiDocumentsAction) return multidocumentsaction(ctx);
  if (tool == Tool::lockOrUnlockToolbar) return lockorunlocktoolbar(ctx);
  if (tool == Tool::buttonPictureCreator) return buttonpicturecreator(ctx);
  if (tool == Tool::dataCollector) return datacollector(ctx);
  // Until a tool is built, its command says so, titled with the tool.
  std::u16string_view title = toolInfo(tool).title;
  ctx.host.msgBox(std::u16string(title) + u" Is Not Built Yet.", forms::vbInformation, title);
}

bool runtoolengine(ToolContext& ctx, std::u16string_view name, ProgressRunner& runner) {
  if (name == toolInfo(Tool::letterAndNumberChanger).title) {
    changerengine(ctx, runner);
    return true;
  }
  if (name == toolInfo(Tool::dataCollector).title) {
    datacollect(ctx, runner);
    return true;
  }
  return false;
}

}  // namespace wordtools::documents
