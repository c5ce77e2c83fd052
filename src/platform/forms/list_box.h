// ListBox: rows with single, simple or extended selection, whole-row height and TopIndex.
#pragma once

#include <vector>

#include "platform/forms/list_control.h"

namespace forms {

class ListBox : public ListControl {
 public:
  ListBox();
  std::u16string_view kind() const override { return u"ListBox"; }

  MultiSelect multiSelect() const { return multiSelect_; }
  // Switching the mode clears the selection.
  void setMultiSelect(MultiSelect v);
  bool selected(std::int32_t row) const;
  // Selects or unselects a row. In single mode selecting a row chooses it (ListIndex).
  // Change fires when the row's state changes. False when out of range.
  bool setSelected(std::int32_t row, bool v);
  // Rows selected, ascending.
  std::vector<std::int32_t> selectedRows() const;

  // In single mode, ListIndex chooses and selects the row; in the multi modes it moves the
  // caret only. Either way the row is scrolled into view.
  bool setListIndex(std::int32_t v) override;

  // The first row shown. Kept between 0 and ListCount - visibleRows, so that the last page
  // is full.
  std::int32_t topIndex() const { return topIndex_; }
  void setTopIndex(std::int32_t v);
  // Whole rows the list shows at its height (at least 1).
  std::int32_t visibleRows() const;
  float rowHeight() const;
  // With IntegralHeight (the default) Height snaps down to whole rows plus the border.
  bool integralHeight() const { return integralHeight_; }
  void setIntegralHeight(bool v);

  // The chosen row's column 0 ("" when none). Setting it chooses the first row equal to it
  // case-insensitively, or none.
  std::u16string text() const;
  void setText(std::u16string_view v);

  // For a user's click on a row (by the scripted user or a host). Extended mode: plain
  // click selects only the row, Shift a range from the anchor, Ctrl toggles the row,
  // Ctrl+Shift adds the range.
  void clickRow(std::int32_t row, std::int16_t shift = 0, std::int16_t button = kLeftButton);
  // The row at a y position in points from the list's top; -1 below the last row.
  std::int32_t rowAt(float y) const;

  // Border, top and bottom together, in points.
  static constexpr float kBorder = 3.0f;

 protected:
  bool handleKey(std::int16_t& keyCode, std::int16_t shift) override;
  void handleChar(char16_t ch) override;
  bool handleClick(std::int16_t shift, float x, float y) override;
  void afterResize() override;
  void rowsInserted(std::int32_t index) override;
  void rowRemoved(std::int32_t index) override;
  void rowsCleared() override;
  void listIndexChanged(bool byUser) override;
  bool reactsOnMouseDown() const override { return true; }

 private:
  void moveCaret(std::int32_t row, std::int16_t shift, bool byUser);
  void selectOnly(std::int32_t row);
  void selectRange(std::int32_t a, std::int32_t b, bool keepOthers);
  bool storeSelected(std::int32_t row, bool v);
  void scrollIntoView(std::int32_t row);
  void clampTop();
  void snapHeight();

  MultiSelect multiSelect_ = MultiSelect::single;
  std::vector<char> selected_;
  std::int32_t topIndex_ = 0;
  std::int32_t anchor_ = 0;
  bool integralHeight_ = true;
  bool snapping_ = false;
};

}  // namespace forms
