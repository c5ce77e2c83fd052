// Sorting renames entries, never reorders or changes them: recorded entries are named by a
// prefix of their content, and sorting makes names as short as the other entries allow and
// gives the shorter of two related contents (between equal lengths the one first
// alphabetically) the shorter name. It works on the template currenttemplate and runs to its
// end without yielding; progress shows only in Word's status bar.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "wordtools/framework/tool_context.h"

namespace word {
class AutoTextEntry;
class Template;
}  // namespace word

namespace wordtools::autotext {

// Three renaming passes (a backward pass, a forward pass for shorter contents and one for
// equal lengths), then the template saved unless it is Normal. `percent` ("50%", "80%") is
// shown in the status bar; `title` titles the message of a failed save. Fewer than two
// entries: nothing happens.
void sortentries(ToolContext& ctx, std::u16string_view percent, std::u16string_view title);
// The fuller clean-up after a recording run: names shortened, fresh longer names where a
// shorter content must take a name over, names shortened again, the template saved, then
// sortentries("80%"). No entries: nothing happens.
void sortallentries(ToolContext& ctx, std::u16string_view title);

// The first of "1", "2", "3", ... that no entry of the template with that index is named.
std::u16string freeentryname(ToolContext& ctx, std::int32_t index);
// Renames each entry to the shortest prefix of its name (at least 4 characters, not ending in a
// space) that no loaded template uses; a name of 4 characters or fewer, or one with a leading
// or trailing space, stays. A rename Word refuses leaves the entry as it was.
void shortenentrynames(ToolContext& ctx, word::Template& t);
// Swaps the names of two entries through the temporary name; afterwards both are lower case.
// A swap that fails half-way puts both names back: false then.
bool swapentrynames(word::AutoTextEntry& a, word::AutoTextEntry& b, std::u16string_view temporary);

}  // namespace wordtools::autotext
