// The AutoText tools as the command frame calls on them.
#pragma once

#include <memory>
#include <string_view>

namespace forms {
class Form;
}

namespace wordtools {
struct ToolContext;
class ProgressRunner;
}  // namespace wordtools

namespace wordtools::autotext {

// Fill AutoText and the Autotext Inserter without the command's epilogue; full runs the
// command's prologue first.
void runfillautotext(ToolContext& ctx, bool full);
void runautotextinserter(ToolContext& ctx, bool full);
// A word recorder (Quillmate or Rivuzerud Orididor, by title): a whole command of its own.
void runentryrecorder(ToolContext& ctx, std::u16string_view title);
void runautotextsorter(ToolContext& ctx);
void runautotextcomparer(ToolContext& ctx);
// Notes the open templates; closes those opened since (autotext_templates.h).
void rememberopentemplates(ToolContext& ctx);
void closenewtemplates(ToolContext& ctx);
// Runs the engine of that name when it is one of the AutoText tools'; false otherwise.
bool runtoolengine(ToolContext& ctx, std::u16string_view name, ProgressRunner& runner);
// The Autotext Manager dialog, loaded; null when there is none to show.
std::shared_ptr<forms::Form> loadautotextmanager(ToolContext& ctx);

}  // namespace wordtools::autotext
