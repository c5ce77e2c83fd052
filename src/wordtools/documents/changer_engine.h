// The Letter And Number Changer's engine: walks every character of the active document's
// main text, footnotes, endnotes and comments, in document order, and changes each one of
// the set by the current level; then darkens or lightens pictures and hides or shows shapes.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "wordtools/documents/changer_levels.h"
#include "wordtools/framework/tool_context.h"

namespace wordtools {
class ProgressRunner;
}
namespace word {
class Document;
}

namespace wordtools::documents {

// What the walk reports as it goes, and asks whether to go on.
struct EngineProgress {
  std::function<void(double percent)> step;  // at each control character
  std::function<bool()> goon;                // after each step; false stops the walk
};

// Changes the document with the rows (levels in turn) as `choice` says. Returns stopped when
// `goon` said so; Word errors pass to the caller.
EngineOutcome changedocument(word::Document& doc, const std::vector<ChangeRow>& rows,
                             const DocumentChoice& choice, const EngineProgress& progress);

// The runner's engine for the document the run chose (documentindex); its outcome goes to
// the state.
void changerengine(ToolContext& ctx, ProgressRunner& runner);

}  // namespace wordtools::documents
