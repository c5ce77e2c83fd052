// Word's hyperlinks: the HYPERLINK fields of a range (a link read from a file is one too),
// read through their codes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/word/document/fields.h"
#include "platform/word/document/range.h"
#include "platform/word/text/items.h"

namespace word {

class Hyperlink {
 public:
  Hyperlink(std::shared_ptr<Document> doc, std::shared_ptr<FieldData> field);
  // The code's address, the place in the document it names (\l), its tip (\o) and the frame
  // it opens in (\t); "" for what the code does not give.
  std::u16string address() const;
  std::u16string subAddress() const;
  std::u16string screenTip() const;
  std::u16string target() const;
  // What the link shows: the field's result.
  Range range() const;
  std::u16string textToDisplay() const { return range().text(); }
  Field field() const { return Field(doc_, field_); }

 private:
  std::shared_ptr<Document> doc_;
  std::shared_ptr<FieldData> field_;
};

class Hyperlinks {
 public:
  // The links whose fields the range's Fields hold, in their order.
  Hyperlinks(std::shared_ptr<Document> doc, StoryType story, std::int64_t start, std::int64_t end);
  std::int32_t count() const { return static_cast<std::int32_t>(items_.size()); }
  Hyperlink item(std::int32_t index) const;

 private:
  std::shared_ptr<Document> doc_;
  std::vector<std::shared_ptr<FieldData>> items_;
};

}  // namespace word
