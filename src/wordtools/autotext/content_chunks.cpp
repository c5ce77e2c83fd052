/*
 * Fills and queries a lower-folding set of entry contents, skipping empty contents and any that
 * hold a picture mark.
 */
#include "wordtools/autotext/content_chunks.h"

#include "base/text.h"
#include "wordtools/autotext/entry_text.h"

namespace wordtools::autotext {

void ContentChunks::add(std::u16string_view content) {
  if (content.empty() || holdsobject(content)) return;
  contents_.insert(content);
}

bool ContentChunks::contains(std::u16string_view text) const { return contents_.contains(text); }

}  // namespace wordtools::autotext
