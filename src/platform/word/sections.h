// Sections of the main text: each ends at its section break (the last at the story's
// end) and keeps its page setup; headers and footers are the document's header and
// footer stories.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/word/items.h"
#include "platform/word/range.h"

namespace word {

// The page number a main text position shows: its physical page counted again from the
// last section before it that restarts the numbering.
std::int32_t adjustedPageNumber(Document& doc, std::int64_t mainPos);

// Word's PageNumbers of a section's headers and footers (they all share the one numbering).
class PageNumbers {
 public:
  explicit PageNumbers(PageSetup& setup) : setup_(setup) {}
  bool restartNumberingAtSection() const { return setup_.restartNumbering; }
  void setRestartNumberingAtSection(bool on) { setup_.restartNumbering = on; }
  std::int32_t startingNumber() const { return setup_.startingNumber; }
  void setStartingNumber(std::int32_t n) { setup_.startingNumber = n; }

 private:
  PageSetup& setup_;
};

class Section {
 public:
  Section(std::shared_ptr<Document> doc, std::shared_ptr<SectionData> data);
  Range range() const;
  std::int32_t index() const;
  PageSetup& pageSetup();
  // The header (footer) story of the kind, made when it does not exist yet.
  Range header(HeaderFooterIndex index = HeaderFooterIndex::primary);
  Range footer(HeaderFooterIndex index = HeaderFooterIndex::primary);
  PageNumbers pageNumbers() { return PageNumbers(pageSetup()); }

 private:
  const SectionData& live() const;
  std::shared_ptr<Document> doc_;
  std::shared_ptr<SectionData> data_;
};

class Sections {
 public:
  Sections(std::shared_ptr<Document> doc, std::int64_t start, std::int64_t end);
  std::int32_t count() const { return last_ - first_ + 1; }
  Section item(std::int32_t index) const;
  Section first() const { return item(1); }
  Section last() const { return item(count()); }
  // Word's Sections.Add: a section break at the range's start.
  Section add(const Range& where, SectionStart start = SectionStart::newPage);

 private:
  std::shared_ptr<Document> doc_;
  int first_ = 1, last_ = 1;
};

}  // namespace word
