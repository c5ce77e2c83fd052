// Word's fields: begin, code, separator, result and end marks in the text, kept as a record.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/word/document/range.h"
#include "platform/word/text/constants.h"
#include "platform/word/text/items.h"

namespace word {

// The field type a field code stands for (its first word), empty when unknown.
FieldType fieldTypeOfCode(const std::u16string& code);

class Field {
 public:
  Field(std::shared_ptr<Document> doc, std::shared_ptr<FieldData> data);
  FieldType type() const;
  Range code() const;
  // The result; an insertion point before the end mark for a field without one.
  Range result() const;
  bool locked() const;
  void setLocked(bool on);
  bool showCodes() const;
  void setShowCodes(bool on);
  // Works the result out again (date and time, page numbers, statistics, file name,
  // sequences, tables of contents); false when the field is locked or its kind is not worked
  // out.
  bool update();
  // Replaces the field with its result as plain text.
  void unlink();
  // Selects the whole field, begin mark to end mark.
  void select();
  // Begin mark to end mark, inclusive.
  Range range() const;
  // The field's 1-based index among its story's fields.
  std::int32_t index() const;
  const std::shared_ptr<FieldData>& data() const { return data_; }

 private:
  const FieldData& live() const;
  std::shared_ptr<Document> doc_;
  std::shared_ptr<FieldData> data_;
};

class Fields {
 public:
  // The fields of start..end, which the collection follows as the text is edited, as a
  // range does: unlinking a field before its end shrinks it.
  Fields(std::shared_ptr<Document> doc, StoryType story, std::int64_t start, std::int64_t end);
  // Every field of the story, however its text changes.
  Fields(std::shared_ptr<Document> doc, StoryType story);
  // Count and Item read the document's list as it is now, as Word's collections do: a loop
  // that unlinks or deletes its fields one by one costs what each one touches.
  std::int32_t count() const;
  Field item(std::int32_t index) const;
  Field first() const { return item(1); }
  Field last() const { return item(count()); }
  // Word's Fields.Add: a field with the given code at the range (which it replaces). The
  // result is worked out as an update would; the other kinds start with an empty one (use
  // addWithResult to give one).
  Field add(const Range& where, FieldType type, const std::u16string& text = u"");
  Field addWithResult(const Range& where, const std::u16string& code, const std::u16string& result);
  // Updates every field of the collection but the locked ones; 0, as Word's when no field
  // failed.
  std::int32_t update();
  // Unlinks every field of the collection; returns nothing, as Word's.
  void unlink();
  void toggleShowCodes();

 private:
  // The fields as they are now, for the calls that act on all of them.
  std::vector<std::shared_ptr<FieldData>> items() const;

  std::shared_ptr<Document> doc_;
  StoryType story_;
  CollectionSpan span_;
};

}  // namespace word
