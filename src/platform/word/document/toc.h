// Tables of contents: TOC fields whose result lists the main text's headings down to a level,
// each with the page the layout puts it on. A heading is a paragraph with an outline level.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/word/document/range.h"
#include "platform/word/text/items.h"

namespace word {

class Document;

// What a table of contents shows, as its field code holds it.
struct TocOptions {
  std::int32_t upperHeadingLevel = 1;
  std::int32_t lowerHeadingLevel = 9;
  bool includePageNumbers = true;
  bool rightAlignPageNumbers = true;
  bool useHyperlinks = false;
};

// The field code for the options (without the TOC keyword's surrounding blanks).
std::u16string tocCode(const TocOptions& options);
TocOptions tocOptionsOf(const FieldData& field);

// Works out the result of a TOC field and puts it in, each entry a paragraph of its own,
// indented by its level; false for a locked field or one without a result.
bool updateTableOfContents(Document& doc, const std::shared_ptr<FieldData>& field);

class TableOfContents {
 public:
  TableOfContents(std::shared_ptr<Document> doc, std::shared_ptr<FieldData> field);
  // The entries: the field's result.
  Range range() const;
  std::int32_t upperHeadingLevel() const { return options().upperHeadingLevel; }
  std::int32_t lowerHeadingLevel() const { return options().lowerHeadingLevel; }
  bool includePageNumbers() const { return options().includePageNumbers; }
  bool rightAlignPageNumbers() const { return options().rightAlignPageNumbers; }
  bool useHyperlinks() const { return options().useHyperlinks; }
  void update();
  void delete_();

 private:
  TocOptions options() const;
  const FieldData& live() const;
  std::shared_ptr<Document> doc_;
  std::shared_ptr<FieldData> field_;
};

class TablesOfContents {
 public:
  explicit TablesOfContents(std::shared_ptr<Document> doc);
  std::int32_t count() const;
  TableOfContents item(std::int32_t index) const;
  // Word's TablesOfContents.Add: a table of contents in place of the range, worked out at
  // once. Levels outside 1..9, or upper below lower, raise 4608.
  TableOfContents add(const Range& where, const TocOptions& options = {});

 private:
  std::shared_ptr<Document> doc_;
};

}  // namespace word
