#include "platform/word/document/units.h"

#include <algorithm>
#include <vector>

#include "platform/word/document/document.h"
#include "platform/word/text/error.h"

namespace word {

namespace {

// Whether any character of [a, b) reads as the view shows the text.
bool anyShown(Document& d, Story& s, std::int64_t a, std::int64_t b) {
  if (a >= b) return false;
  const auto hidden = d.hiddenSpans(s, a, b);
  return hidden.empty() || hidden.front() != std::pair<std::int64_t, std::int64_t>{0, b - a};
}

}  // namespace

// Words leave out those the view does not show (a field's code while its result shows,
// hidden text while hidden), as the text that reads from them would.
std::pair<std::int64_t, std::int64_t> Units::unitFrom(Story& s, std::int64_t pos) const {
  const auto [spanStart, spanEnd] = span_.now();
  auto u = doc_->unitAt(s, unit_, pos);
  if (unit_ != Unit::word) return u;
  const std::int64_t end = std::max(spanEnd, spanStart + 1);
  while (u.first < end && u.second < s.length() && !anyShown(*doc_, s, u.first, u.second)) {
    u = doc_->unitAt(s, unit_, u.second);
  }
  return u;
}

Units::Units(std::shared_ptr<Document> doc, StoryType story, std::int64_t start, std::int64_t end,
             Unit unit)
    : doc_(doc), story_(story), span_(std::move(doc), story, start, end), unit_(unit) {}

std::int32_t Units::count() const {
  const auto [spanStart, spanEnd] = span_.now();
  Story& s = doc_->story(story_);
  if (s.length() == 0) return 0;
  std::int64_t end = std::max(spanEnd, spanStart + 1);
  std::int64_t p = doc_->unitAt(s, unit_, spanStart).first;
  if (unit_ == Unit::paragraph) {
    // One paragraph, and one more after each mark before the last character counted.
    std::int64_t last = std::min(end, s.length()) - 1;
    return static_cast<std::int32_t>(
        1 + std::max<std::int64_t>(0, s.marksBefore(last) - s.marksBefore(p)));
  }
  std::int32_t n = 0;
  while (p < end && p < s.length()) {
    const auto u = unitFrom(s, p);
    if (u.first >= end || (unit_ == Unit::word && !anyShown(*doc_, s, u.first, u.second))) break;
    ++n;
    p = u.second;
  }
  return n;
}

Range Units::item(std::int32_t index) const {
  const auto [spanStart, spanEnd] = span_.now();
  Story& s = doc_->story(story_);
  if (index < 1 || s.length() == 0) Error::noSuchMember();
  std::int64_t end = std::max(spanEnd, spanStart + 1);
  if (unit_ == Unit::character) {
    std::int64_t p = spanStart + index - 1;
    if (p >= end || p >= s.length()) Error::noSuchMember();
    return Range(doc_, story_, p, p + 1);
  }
  auto u = doc_->unitAt(s, unit_, spanStart);
  std::int64_t from = u.first;
  if (unit_ == Unit::word) {
    u = unitFrom(s, from);
    if (u.first >= end || !anyShown(*doc_, s, u.first, u.second)) Error::noSuchMember();
  }
  if (unit_ == Unit::paragraph) {
    // Paragraph n starts after the (n - 1)-th mark from the first paragraph's start.
    if (index > 1) {
      std::int64_t before = s.marksBefore(from);
      std::int64_t mark = s.markPosition(before + index - 2);
      std::int64_t at = mark + 1;
      if (mark >= s.length() || at >= end || at >= s.length()) Error::noSuchMember();
      std::int64_t next = s.markPosition(before + index - 1);
      u = {at, next < s.length() ? next + 1 : s.length()};
    }
    return Range(doc_, story_, u.first, u.second);
  }
  // Words and sentences: a loop over the items by index goes on from the item asked for
  // last (or the one kept before it), while no edit has reached the text before it.
  std::int32_t i = 1;
  std::int32_t backIndex = 1;
  std::int64_t backStart = from;
  Story::UnitCursor& c = s.unitCursor();
  if (c.unit == unit_ && c.from == from) {
    if (c.index > 1 && c.index <= index && s.unchangedBefore(c.start + 2, c.version)) {
      i = c.index;
      u = unitFrom(s, c.start);
      backIndex = c.backIndex;
      backStart = c.backStart;
    } else if (c.backIndex > 1 && c.backIndex <= index &&
               s.unchangedBefore(c.backStart + 2, c.version)) {
      i = backIndex = c.backIndex;
      u = unitFrom(s, backStart = c.backStart);
    }
    // The lookup kept may have walked a longer range of the same start past this one's end.
    if (u.first >= end) Error::noSuchMember();
  }
  for (; i < index; ++i) {
    if (u.second >= end || u.second >= s.length()) Error::noSuchMember();
    if (u.second - 2 >= u.first) {
      backIndex = i;
      backStart = u.first;
    }
    u = unitFrom(s, u.second);
    if (u.first >= end || (unit_ == Unit::word && !anyShown(*doc_, s, u.first, u.second))) {
      Error::noSuchMember();
    }
  }
  if (backStart + 2 > u.first) {
    // Not far enough back: the walk from the start is the safe place to go on from.
    backIndex = 1;
    backStart = from;
  }
  c = Story::UnitCursor{unit_, from, index, u.first, backIndex, backStart, s.version()};
  return Range(doc_, story_, u.first, u.second);
}

Range Units::last() const {
  const auto [spanStart, spanEnd] = span_.now();
  Story& s = doc_->story(story_);
  if (s.length() == 0) Error::noSuchMember();
  std::int64_t end = std::max(spanEnd, spanStart + 1);
  auto u = doc_->unitAt(s, unit_, std::min(end, s.length()) - 1);
  if (unit_ == Unit::word) {
    while (!anyShown(*doc_, s, u.first, u.second)) {
      if (u.first <= spanStart || u.first == 0) Error::noSuchMember();
      u = doc_->unitAt(s, unit_, u.first - 1);
    }
  }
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
