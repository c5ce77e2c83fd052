/*
 * Routes the formatting subsystem's four tools: owns says whether a tool belongs here, runcommand
 * starts the chosen tool's command, and runtoolengine runs the Space Checker's engine when asked
 * for it by that tool's title.
 */
#include "wordtools/formatting/formatting_tools.h"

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
  switch (tool) {
    case Tool::formatter:
      return formatter(ctx);
    case Tool::spaceChecker:
      return spacechecker(ctx);
    case Tool::formatChanger:
      return formatchanger(ctx);
    case Tool::repeater:
      return repeater(ctx);
    default:
      return;  // another subsystem's tool
  }
}

// Matched by the title in the tool table, not by a Tool value; false when the name is not the
// Space Checker's title, so nothing ran.
bool runtoolengine(ToolContext& ctx, std::u16string_view name, ProgressRunner& runner) {
  if (name == toolInfo(Tool::spaceChecker).title) {
    cekspasi(ctx, runner);
    return true;
  }
  return false;
}

}  // namespace wordtools::formatting
