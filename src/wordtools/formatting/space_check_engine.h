// The Space Checker's engine: corrects the chosen cases of the space case table in the active
// document's main text, then in each footnote and each endnote, inside the progress runner.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "wordtools/framework/tool_context.h"

namespace wordtools {
class ProgressRunner;
}

namespace wordtools::formatting {

// The engine "cekspasi": runs until every story kind is done or enginerunning is false. The
// document's changes are one undo step "Space Checker".
void cekspasi(ToolContext& ctx, ProgressRunner& runner);

// A field as Word selects it: from its begin mark to just after its end mark.
struct FieldSpan {
  std::int64_t start = 0;
  std::int64_t end = 0;
};

// What Word tells of the fields at a match.
struct MatchFields {
  std::int64_t start = 0;
  std::int64_t end = 0;
  std::vector<FieldSpan> fields;  // the match range's fields, in order
  bool firstInField = false;      // its first character lies in a field
  bool lastInField = false;
  bool adjacentPair = false;  // two fields, the second starting where the first ends
};

// One edit of a fix: a space typed at the position, or the character there deleted.
struct SpaceEdit {
  std::int64_t at = 0;
  bool insert = false;
  bool operator==(const SpaceEdit&) const = default;
};

// A match's fix: the edits in the order made (each position counted after the edits before
// it) and where the next search starts. No edits: the match is left alone.
struct FixPlan {
  std::vector<SpaceEdit> edits;
  std::int64_t resume = 0;
};

// The fix of a match of case `row` (1 to 29) under the field rules: a match inside a field is
// left alone; one that only touches a field is fixed on the side outside it, and no character
// of a field changes.
FixPlan planfix(std::size_t row, const MatchFields& match);

}  // namespace wordtools::formatting
