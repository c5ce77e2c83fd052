#include "platform/word/units.h"

#include "platform/word/document.h"
#include "platform/word/error.h"

namespace word {

Units::Units(std::shared_ptr<Document> doc, StoryType story, std::int64_t start, std::int64_t end,
             Unit unit)
    : doc_(std::move(doc)), story_(story), start_(start), end_(end), unit_(unit) {}

std::int32_t Units::count() const {
  Story& s = doc_->story(story_);
  if (s.length() == 0) return 0;
  std::int64_t end = std::max(end_, start_ + 1);
  std::int64_t p = doc_->unitAt(s, unit_, start_).first;
  std::int32_t n = 0;
  while (p < end && p < s.length()) {
    ++n;
    p = unit_ == Unit::character ? p + 1 : doc_->unitAt(s, unit_, p).second;
  }
  return n;
}

Range Units::item(std::int32_t index) const {
  Story& s = doc_->story(story_);
  if (index < 1 || s.length() == 0) Error::noSuchMember();
  std::int64_t end = std::max(end_, start_ + 1);
  if (unit_ == Unit::character) {
    std::int64_t p = start_ + index - 1;
    if (p >= end || p >= s.length()) Error::noSuchMember();
    return Range(doc_, story_, p, p + 1);
  }
  auto u = doc_->unitAt(s, unit_, start_);
  for (std::int32_t i = 1; i < index; ++i) {
    if (u.second >= end || u.second >= s.length()) Error::noSuchMember();
    u = doc_->unitAt(s, unit_, u.second);
  }
  return Range(doc_, story_, u.first, u.second);
}

Range Units::last() const {
  Story& s = doc_->story(story_);
  if (s.length() == 0) Error::noSuchMember();
  std::int64_t end = std::max(end_, start_ + 1);
  auto u = doc_->unitAt(s, unit_, std::min(end, s.length()) - 1);
  return Range(doc_, story_, u.first, u.second);
}

std::optional<Paragraph> Paragraph::next() const {
  auto r = range_.next(Unit::paragraph, 1);
  if (!r) return std::nullopt;
  return Paragraph(*r);
}

std::optional<Paragraph> Paragraph::previous() const {
  auto r = range_.previous(Unit::paragraph, 1);
  if (!r) return std::nullopt;
  return Paragraph(*r);
}

}  // namespace word
