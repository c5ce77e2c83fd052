// Data Collector's run: the result document made from the dialog's settings, then filled row
// by row from the source document by the engine under the progress runner.
#pragma once

#include "wordtools/framework/progress_runner.h"
#include "wordtools/framework/tool_context.h"

namespace wordtools::documents {

// Fixes the page range (from and to as the dialog shows them, from "All" for every page),
// makes the result document and runs the engine.
void startcollection(ToolContext& ctx, std::u16string_view frompage, std::u16string_view topage);
// The engine: rows of data until a whole row finds nothing, the range is left or Stop.
void datacollect(ToolContext& ctx, ProgressRunner& runner);

}  // namespace wordtools::documents
