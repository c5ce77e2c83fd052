// Data Collector's search step: from the insertion point in the source document, the next
// before marker, datum or after marker of a result column, left selected.
#pragma once

#include <cstdint>
#include <string_view>

#include "wordtools/framework/tool_context.h"

namespace wordtools::documents {

inline constexpr std::u16string_view kNotSpecified = u"Not Specified";
inline constexpr std::u16string_view kTextFormat = u"Text / Format";

// Column ulang (1-based), marker indeks (1 before, 2 datum, 3 after). On success awallokal
// becomes the find's end and the data positions its start and end; on failure selesailokal
// is set and awallokal keeps the value it came with.
void cariyangdikopi(ToolContext& ctx, std::int32_t ulang, std::int32_t indeks, bool& selesailokal,
                    std::int64_t& awallokal, std::int64_t& dataawallokal,
                    std::int64_t& dataakhirlokal);

// The physical page of a position of the active document's main story.
std::int32_t pageat(ToolContext& ctx, std::int64_t position);

}  // namespace wordtools::documents
