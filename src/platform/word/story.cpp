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
  edited(pos);
}

void Story::erase(std::int64_t pos, std::int64_t length) {
  if (length <= 0) return;
  text_.erase(pos, length);
  charRuns_.erase(pos, length);
  paraRuns_.erase(pos, length);
  anchors_.erased(pos, length);
  edited(pos);
}

void Story::edited(std::int64_t pos) {
  ++version_;
  editLog_[version_ % kEditLog] = pos;
}

bool Story::unchangedBefore(std::int64_t pos, std::uint64_t since) const {
  if (since > version_ || version_ - since >= kEditLog) return false;
  for (std::uint64_t v = since + 1; v <= version_; ++v) {
    if (editLog_[v % kEditLog] < pos) return false;
  }
  return true;
}

}  // namespace word
