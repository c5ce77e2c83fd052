/*
 * Dispatches the command frame's calls to the documents tools. owns tells which tools belong here,
 * runcommand runs a tool's command body, and runtoolengine maps the name a long run was started
 * under back to its engine.
 */
#include "wordtools/documents/documents_tools.h"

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
  switch (tool) {
    case Tool::wordCounter:
      return wordcounter(ctx);
    case Tool::letterAndNumberChanger:
      letterandnumberchanger(ctx);
      return;
    case Tool::multiDocumentsAction:
      return multidocumentsaction(ctx);
    case Tool::lockOrUnlockToolbar:
      return lockorunlocktoolbar(ctx);
    case Tool::buttonPictureCreator:
      return buttonpicturecreator(ctx);
    case Tool::dataCollector:
      return datacollector(ctx);
    default:
      return;  // another subsystem's tool
  }
}

// Only the Letter And Number Changer and Data Collector have engines here, matched by their
// titles; any other name returns false.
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
