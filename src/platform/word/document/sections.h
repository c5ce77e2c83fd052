// Sections of the main text: each ends at its section break (the last at the story's
// end) and keeps its page setup; headers and footers are the document's header and
// footer stories.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/word/document/range.h"
#include "platform/word/text/items.h"

namespace word {

// The page number a main text position shows: its physical page counted again from the
// last section before it that restarts the numbering.
std::int32_t adjustedPageNumber(Document& doc, std::int64_t mainPos);

// Word's PageSetup of one section. Every change is an undoable "Page Setup" step and lays the
// text out again.
class PageSetup {
 public:
  PageSetup(std::shared_ptr<Document> doc, std::shared_ptr<SectionData> data);
  const PageSetupValues& values() const;

  float pageWidth() const { return values().pageWidth; }
  void setPageWidth(float v) { setPoints(&PageSetupValues::pageWidth, v); }
  float pageHeight() const { return values().pageHeight; }
  void setPageHeight(float v) { setPoints(&PageSetupValues::pageHeight, v); }
  float topMargin() const { return values().topMargin; }
  void setTopMargin(float v) { setPoints(&PageSetupValues::topMargin, v); }
  float bottomMargin() const { return values().bottomMargin; }
  void setBottomMargin(float v) { setPoints(&PageSetupValues::bottomMargin, v); }
  float leftMargin() const { return values().leftMargin; }
  void setLeftMargin(float v) { setPoints(&PageSetupValues::leftMargin, v); }
  float rightMargin() const { return values().rightMargin; }
  void setRightMargin(float v) { setPoints(&PageSetupValues::rightMargin, v); }
  float headerDistance() const { return values().headerDistance; }
  void setHeaderDistance(float v) { setPoints(&PageSetupValues::headerDistance, v); }
  float footerDistance() const { return values().footerDistance; }
  void setFooterDistance(float v) { setPoints(&PageSetupValues::footerDistance, v); }
  Orientation orientation() const { return values().orientation; }
  // Turning the page swaps its width and height, as Word's does.
  void setOrientation(Orientation o);
  SectionStart sectionStart() const { return values().sectionStart; }
  void setSectionStart(SectionStart start);
  // Word's TextColumns: evenly spaced columns.
  std::int32_t textColumnsCount() const { return values().textColumns; }
  void setTextColumnsCount(std::int32_t n);
  float textColumnsSpacing() const { return values().columnSpacing; }
  void setTextColumnsSpacing(float v) { setPoints(&PageSetupValues::columnSpacing, v); }

  // What PageNumbers sets.
  void setRestartNumbering(bool on);
  void setStartingNumber(std::int32_t n);

 private:
  void setPoints(float PageSetupValues::*member, float v);
  void change(const std::function<void(PageSetupValues&)>& edit);
  std::shared_ptr<Document> doc_;
  std::shared_ptr<SectionData> data_;
};

// Word's PageNumbers of a section's headers and footers (they all share the one numbering).
class PageNumbers {
 public:
  explicit PageNumbers(PageSetup setup) : setup_(std::move(setup)) {}
  bool restartNumberingAtSection() const { return setup_.values().restartNumbering; }
  void setRestartNumberingAtSection(bool on) { setup_.setRestartNumbering(on); }
  std::int32_t startingNumber() const { return setup_.values().startingNumber; }
  void setStartingNumber(std::int32_t n) { setup_.setStartingNumber(n); }

 private:
  PageSetup setup_;
};

class Section {
 public:
  Section(std::shared_ptr<Document> doc, std::shared_ptr<SectionData> data);
  Range range() const;
  std::int32_t index() const;
  PageSetup pageSetup();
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
