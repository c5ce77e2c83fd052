// The text-unit collections of a range (Characters, Words, Sentences) and its Paragraphs.
// Items are whole units that overlap the range; indexing past the last one raises 5941.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "platform/word/document/font.h"
#include "platform/word/document/range.h"
#include "platform/word/text/constants.h"

namespace word {

class Units {
 public:
  Units(std::shared_ptr<Document> doc, StoryType story, std::int64_t start, std::int64_t end,
        Unit unit);
  std::int32_t count() const;
  Range item(std::int32_t index) const;
  Range first() const { return item(1); }
  Range last() const;

 private:
  // The unit at pos; for words, the first from there that the view shows.
  std::pair<std::int64_t, std::int64_t> unitFrom(Story& s, std::int64_t pos) const;

  std::shared_ptr<Document> doc_;
  StoryType story_;
  CollectionSpan span_;
  Unit unit_;
};

class Paragraph {
 public:
  explicit Paragraph(Range range) : range_(std::move(range)) {}
  Range range() const { return range_; }
  ParagraphFormat format() const { return ParagraphFormat(range_); }
  std::int32_t alignment() const { return format().alignment(); }
  void setAlignment(ParagraphAlignment a) { format().setAlignment(a); }
  std::int32_t outlineLevel() const { return format().outlineLevel(); }
  std::optional<Paragraph> next() const;
  std::optional<Paragraph> previous() const;

 private:
  Range range_;
};

class Paragraphs {
 public:
  Paragraphs(std::shared_ptr<Document> doc, StoryType story, std::int64_t start, std::int64_t end)
      : units_(std::move(doc), story, start, end, Unit::paragraph) {}
  std::int32_t count() const { return units_.count(); }
  Paragraph item(std::int32_t index) const { return Paragraph(units_.item(index)); }
  Paragraph first() const { return item(1); }
  Paragraph last() const { return Paragraph(units_.last()); }

 private:
  Units units_;
};

}  // namespace word
