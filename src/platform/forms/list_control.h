// The rows and columns that list boxes and combo boxes share.
#pragma once

#include <string>
#include <vector>

#include "platform/forms/control.h"

namespace forms {

class ListControl : public Control {
 public:
  explicit ListControl(MatchEntry matchEntry = MatchEntry::firstLetter);

  std::int32_t listCount() const { return static_cast<std::int32_t>(rows_.size()); }
  // Adds a row with `text` in column 0 at `index` (-1: at the end). Rows at and after the
  // index move down; the chosen row and selection move with their rows. Returns false
  // (Forms' "invalid argument") when the index is beyond ListCount.
  bool addItem(std::u16string text, std::int32_t index = -1);
  // Removes a row; a removed chosen row leaves ListIndex -1. False when out of range.
  bool removeItem(std::int32_t index);
  // Removes every row; ListIndex becomes -1 (Change when it was not).
  void clear();
  // List(row, column): "" out of range.
  std::u16string list(std::int32_t row, std::int32_t column = 0) const;
  // Sets one cell; false out of range (columns beyond ColumnCount are kept).
  bool setList(std::int32_t row, std::int32_t column, std::u16string text);
  // List = array: replaces every row, one item per row in column 0.
  void setList(const std::vector<std::u16string>& items);
  // Every row's column 0.
  std::vector<std::u16string> items() const;

  // -1 when no row is chosen.
  std::int32_t listIndex() const { return listIndex_; }
  // Chooses a row (-1: none). Fires Change (and Click where the kind does) when it differs;
  // setting the current row fires nothing. False when out of range (nothing changes).
  virtual bool setListIndex(std::int32_t v);

  std::int32_t columnCount() const { return columnCount_; }
  void setColumnCount(std::int32_t v);
  // As Forms keeps it: text such as "80 pt;40 pt"; Val() of it is the first width.
  const std::u16string& columnWidths() const { return columnWidths_; }
  void setColumnWidths(std::u16string v);
  // One width in points, kept as Forms writes it ("80 pt").
  void setColumnWidths(float points);
  // Val() of ColumnWidths: the first column's width as the text gives it.
  float columnWidth() const;
  MatchEntry matchEntry() const { return matchEntry_; }
  void setMatchEntry(MatchEntry v);

  // First row from `from` whose column 0 equals `text` case-insensitively; -1 when none.
  std::int32_t findExact(std::u16string_view text, std::int32_t from = 0) const;
  // First row after `after` (wrapping) whose column 0 begins with `prefix`
  // case-insensitively; -1 when none.
  std::int32_t findPrefix(std::u16string_view prefix, std::int32_t after) const;

 protected:
  // Kind hooks: rows inserted or removed at `index` (count +1 or -1), all cleared.
  virtual void rowsInserted(std::int32_t index) { (void)index; }
  virtual void rowRemoved(std::int32_t index) { (void)index; }
  virtual void rowsCleared() {}
  // After ListIndex changed (by code or user): fire the kind's events.
  virtual void listIndexChanged(bool byUser);
  void storeListIndex(std::int32_t v) { listIndex_ = v; }

  std::vector<std::vector<std::u16string>> rows_;

 private:
  std::int32_t listIndex_ = -1;
  std::int32_t columnCount_ = 1;
  std::u16string columnWidths_;
  MatchEntry matchEntry_ = MatchEntry::firstLetter;
};

}  // namespace forms
