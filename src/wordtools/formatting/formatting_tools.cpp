#include "wordtools/formatting/formatting_tools.h"

#include <string>

#include "platform/forms/constants.h"
#include "platform/forms/host.h"
#include "wordtools/formatting/format_changer.h"
#include "wordtools/formatting/formatter_run.h"
#include "wordtools/formatting/repeater.h"
#include "wordtools/formatting/space_check_engine.h"
#include "wordtools/formatting/space_checker.h"
#include "wordtools/framework/tool_context.h"

namespace wordtools::formatting {

bool owns(Tool tool) {
  switch (tool) {
    case Tool::spaceChecker:
    case Tool::formatChanger:
    case Tool::formatter:
    case Tool::repeater:
      return true;
    default:
      return false;
  }
}

void runcommand(ToolContext& ctx, Tool tool) {
  if (tool == Tool::formatter) return formatter(ctx);
  if (tool == Tool::spaceChecker) return spacechecker(ctx);
  if (tool == Tool::formatChanger) return formatchanger(ctx);
  if (tool == Tool::repeater) return repeater(ctx);
  // Until a tool is built, its command says so, titled with the tool.
  std::u16string_view title = toolInfo(tool).title;
  ctx.host.msgBox(std::u16string(title) + u" Is Not Built Yet.", forms::vbInformation, title);
}

bool runtoolengine(ToolContext& ctx, std::u16string_view name, ProgressRunner& runner) {
  if (name == toolInfo(Tool::spaceChecker).title) {
    cekspasi(ctx, runner);
    return true;
  }
  return false;
}

}  // namespace wordtools::formatting
