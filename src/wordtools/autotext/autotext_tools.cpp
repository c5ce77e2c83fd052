/*
 * Entry points that the command frame calls for the AutoText tools. Each one passes its arguments
 * unchanged to the module that does the work and adds no steps of its own.
 */
#include "wordtools/autotext/autotext_tools.h"

#include <string>

#include "platform/forms/constants.h"
#include "platform/forms/form.h"
#include "platform/forms/host.h"
#include "wordtools/autotext/entry_comparer.h"
#include "wordtools/autotext/fill_autotext.h"
#include "wordtools/autotext/inserter_sorter_dialog.h"
#include "wordtools/autotext/manager_dialog.h"
#include "wordtools/autotext/recording_engines.h"
#include "wordtools/framework/tool_context.h"

namespace wordtools::autotext {

void runfillautotext(ToolContext& ctx, bool full) { fillautotext(ctx, full); }

void runautotextinserter(ToolContext& ctx, bool full) { insertentries(ctx, full); }

void runautotextsorter(ToolContext& ctx) { sorttemplateentries(ctx); }

void runautotextcomparer(ToolContext& ctx) { compareentries(ctx); }

// The recording engines look the name up themselves, and their true or false answer goes back to
// the caller as it is.
bool runtoolengine(ToolContext& ctx, std::u16string_view name, ProgressRunner& runner) {
  return runrecordingengine(ctx, name, runner);
}

std::shared_ptr<forms::Form> loadautotextmanager(ToolContext& ctx) { return loadmanager(ctx); }

}  // namespace wordtools::autotext
