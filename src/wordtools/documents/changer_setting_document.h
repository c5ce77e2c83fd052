// The setting document of the Letter And Number Changer: a new document that records the
// levels of a run in tables, so that the user can set them up again by hand.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "wordtools/documents/changer_levels.h"
#include "wordtools/framework/tool_context.h"

namespace word {
class Document;
}

namespace wordtools::documents {

// The number of columns of each level table (the characters' column and one per level) when
// `fit` columns fit across the page; fit is at least 2.
std::vector<std::int32_t> leveltablecolumns(std::int32_t levelcount, std::int32_t fit);

// The document's text and tables, written into `doc` (a new blank document).
void writesettingtables(word::Document& doc, const std::vector<ChangeRow>& rows,
                        std::u16string_view charsetitems);

// Writes the document for the rows (in the change direction) over the set's items, leaves it
// open and offers Word's Save As for it.
void writesettingdocument(ToolContext& ctx, const std::vector<ChangeRow>& rows,
                          std::u16string_view charsetitems, std::u16string_view caption);

}  // namespace wordtools::documents
