// Counting, testing and selecting text units. Units are named by short words (TextUnitName):
// "char", "word", "sent" and "para" for counting and selecting; "char", "word", "sentence",
// "para", "field", "tabel", "gambar", "foot", "end", "com", "book" (and, for a story only,
// "art" and "line") for the tests for more than n units.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/word/text/constants.h"
#include "wordtools/framework/tool_context.h"

namespace word {
class Document;
class Range;
}  // namespace word

namespace wordtools {

// The number of units of the range, or, when start or end is given, of the units that
// overlap start..end (an empty stretch counts the unit it stands in). Short whole ranges take
// one Count; anything else is probed in steps of 50000 down to 1, so the cost follows the
// units counted. With a limit the count stops as soon as it exceeds the limit and is then
// some number above it. The unit word is taken in any case; another word counts 0.
// An estimate of the count is no limit: a caller that only has one passes none.
std::int32_t countunits(const word::Range& range, std::u16string_view unit,
                        std::optional<std::int64_t> start = std::nullopt,
                        std::optional<std::int64_t> end = std::nullopt,
                        std::optional<std::int32_t> limit = std::nullopt);

// Selects the n-th unit (1-based) of the range; walks in steps above 50000. Selects nothing
// when the range has no n-th unit or the word is not one of the four.
void selectnthunit(const word::Range& range, std::int32_t n, std::u16string_view unit);

// True when the story holds more than n units. A null document means the active one, and
// the caller's pointer is set to it; no story means the selection's. Errors give false.
bool storyhasunits(ToolContext& ctx, std::u16string_view unit, std::int32_t n,
                   std::shared_ptr<word::Document>& document,
                   std::optional<word::StoryType> story = std::nullopt);
// True when the selection holds more than n units.
bool selectionhasunits(ToolContext& ctx, std::u16string_view unit, std::int32_t n);

// Moves into the "footnotes", "endnotes" or "comments" story; then a short notes pane and a
// readable zoom. Steps Word refuses are skipped.
void shownotespane(ToolContext& ctx, std::u16string_view kind);

// True when the selection starts a word and ends at a word's end or before the blank after
// it (so any run of whole words); the selection is left as it was.
bool isselectionwholeword(ToolContext& ctx);

// The first n characters, lower-cased.
std::u16string lowerleft(std::u16string_view text, std::int64_t n);

}  // namespace wordtools
