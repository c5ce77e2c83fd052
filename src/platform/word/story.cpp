#include "platform/word/story.h"

namespace word {

void Story::insert(std::int64_t pos, std::u16string_view text, std::uint32_t charId,
                   std::uint32_t paraId) {
  if (text.empty()) return;
  auto n = static_cast<std::int64_t>(text.size());
  text_.insert(pos, text);
  charRuns_.insert(pos, n, charId);
  paraRuns_.insert(pos, n, paraId);
  anchors_.inserted(pos, n);
  ++version_;
}

void Story::erase(std::int64_t pos, std::int64_t length) {
  if (length <= 0) return;
  text_.erase(pos, length);
  charRuns_.erase(pos, length);
  paraRuns_.erase(pos, length);
  anchors_.erased(pos, length);
  ++version_;
}

}  // namespace word
