// The documents tools as the command frame calls on them: Word(s) Counter, Lock Or Unlock Toolbar,
// Letter And Number Changer, Ravoru Zovidar Udizeri, Vadiv Ireveruro Dovaro and Data Collector.
#pragma once

#include <string_view>

#include "wordtools/framework/tools.h"

namespace wordtools {
struct ToolContext;
class ProgressRunner;
}  // namespace wordtools

namespace wordtools::documents {

// Whether the tool is one of this subsystem's.
bool owns(Tool tool);
// The body of the tool's command, after the frame's refusal tests.
void runcommand(ToolContext& ctx, Tool tool);
// The engine of a long run that one of these tools started (the tool's title names it);
// false when the name is none of theirs.
bool runtoolengine(ToolContext& ctx, std::u16string_view name, ProgressRunner& runner);

}  // namespace wordtools::documents
