// The count behind Word(s) Counter's Count button: Word's current Find run step by step over
// the chosen stories, one section and a page range of it, and the occurrences that fall there
// counted. Every step yields to the caller, which shows the total and may stop the count.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/word/text/constants.h"
#include "wordtools/framework/tool_context.h"

namespace wordtools::documents {

struct CountPlace {
  // Main text, footnotes and/or endnotes, counted in this order.
  std::vector<word::StoryType> stories;
  std::int32_t section = 0;  // 0: every section, and the pages do not matter
  std::int32_t frompage = 0;
  std::int32_t topage = 0;
  bool wholewords = false;
  // What the first pane's ShowHiddenText is put back to after every step, since a search
  // may show hidden text.
  bool showhiddentext = false;
  // The document's footnotes and endnotes.
  std::array<std::int32_t, 2> notecounts{};
};

struct CountResult {
  std::int32_t found = 0;
  bool stopped = false;  // the step callback asked to stop
  bool failed = false;   // a call to Word failed: the count ended with what it had
};

// Called after every search step, note and story with the total so far; true stops the count.
using CountStep = std::function<bool(std::int32_t found)>;

// Places the selection where the count starts (the start of the main text, or of the section
// and its first page) and counts. A failing Word call ends the count, not the caller.
CountResult countoccurrences(ToolContext& ctx, const CountPlace& place, const CountStep& step);

}  // namespace wordtools::documents
