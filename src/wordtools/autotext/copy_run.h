// The copy run behind OK of the copy dialog: the selected entries of currenttemplate copied into
// targettemplate one by one, each checked for a target entry of the same content and given a
// name free in the target (proposed from its content, else asked with the entry name dialog).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "wordtools/framework/tool_context.h"

namespace wordtools::autotext {

struct CopyOptions {
  bool astext = false;        // "Copy As Text"
  std::int32_t textcase = 0;  // the Case list's row (applycase)
  // The target's entry names as the dialog listed them; the name dialog avoids them.
  std::vector<std::u16string> targetnames;
};

// Copies at.selectedentries; the target is saved when it gained entries. Entries that could
// only be copied with their format (too long for plain text, or holding a picture) are named
// in one message at the end. Ends with showagain false.
void copyentries(ToolContext& ctx, const CopyOptions& options);

}  // namespace wordtools::autotext
