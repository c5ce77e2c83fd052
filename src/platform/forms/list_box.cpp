#include "platform/forms/list_box.h"

#include <algorithm>
#include <cmath>

#include "platform/forms/form.h"
#include "platform/forms/host.h"

namespace forms {

ListBox::ListBox() = default;

float ListBox::rowHeight() const { return form().host().lineHeight(font()); }

std::int32_t ListBox::visibleRows() const {
  float rows = (height() - kBorder) / rowHeight();
  return std::max<std::int32_t>(1, static_cast<std::int32_t>(std::floor(rows + 1e-4f)));
}

void ListBox::snapHeight() {
  if (!integralHeight_ || snapping_) return;
  snapping_ = true;
  float h = static_cast<float>(visibleRows()) * rowHeight() + kBorder;
  if (h != height()) {
    storeGeometry(left(), top(), width(), h);
    notify(Property::geometry);
  }
  snapping_ = false;
}

void ListBox::afterResize() {
  snapHeight();
  clampTop();
}

void ListBox::setIntegralHeight(bool v) {
  if (!assign(integralHeight_, v, Property::style)) return;
  afterResize();
}

void ListBox::clampTop() {
  std::int32_t most = std::max(0, listCount() - visibleRows());
  std::int32_t t = std::clamp(topIndex_, 0, most);
  if (t == topIndex_) return;
  topIndex_ = t;
  notify(Property::topIndex);
}

void ListBox::setTopIndex(std::int32_t v) {
  std::int32_t most = std::max(0, listCount() - visibleRows());
  v = std::clamp(v, 0, most);
  if (v == topIndex_) return;
  topIndex_ = v;
  notify(Property::topIndex);
}

void ListBox::scrollIntoView(std::int32_t row) {
  if (row < 0) return;
  if (row < topIndex_) {
    setTopIndex(row);
  } else if (row >= topIndex_ + visibleRows()) {
    setTopIndex(row - visibleRows() + 1);
  }
}

void ListBox::setMultiSelect(MultiSelect v) {
  if (v == multiSelect_) return;
  multiSelect_ = v;
  std::fill(selected_.begin(), selected_.end(), 0);
  storeListIndex(-1);
  notify(Property::style);
  notify(Property::selection);
}

bool ListBox::selected(std::int32_t row) const {
  if (row < 0 || row >= listCount()) return false;
  return selected_[static_cast<size_t>(row)] != 0;
}

std::vector<std::int32_t> ListBox::selectedRows() const {
  std::vector<std::int32_t> out;
  for (std::int32_t i = 0; i < listCount(); ++i) {
    if (selected_[static_cast<size_t>(i)]) out.push_back(i);
  }
  return out;
}

bool ListBox::storeSelected(std::int32_t row, bool v) {
  char& s = selected_[static_cast<size_t>(row)];
  if ((s != 0) == v) return false;
  s = v ? 1 : 0;
  return true;
}

bool ListBox::setSelected(std::int32_t row, bool v) {
  if (row < 0 || row >= listCount()) return false;
  if (multiSelect_ == MultiSelect::single) {
    if (v) return setListIndex(row);
    if (row == listIndex()) return setListIndex(-1);
    return true;
  }
  if (!storeSelected(row, v)) return true;
  auto keep = lifeline();
  notify(Property::selection);
  raiseChange();
  return true;
}

bool ListBox::setListIndex(std::int32_t v) {
  if (v < -1 || v >= listCount()) return false;
  if (v == listIndex()) return true;
  auto keep = lifeline();
  if (multiSelect_ == MultiSelect::single) {
    std::fill(selected_.begin(), selected_.end(), 0);
    if (v >= 0) selected_[static_cast<size_t>(v)] = 1;
  }
  storeListIndex(v);
  scrollIntoView(v);
  notify(Property::listIndex);
  listIndexChanged(false);
  return true;
}

void ListBox::listIndexChanged(bool) {
  raiseChange();
  if (multiSelect_ == MultiSelect::single) raiseClick();
}

std::u16string ListBox::text() const { return list(listIndex(), 0); }

void ListBox::setText(std::u16string_view v) { setListIndex(findExact(v)); }

void ListBox::rowsInserted(std::int32_t index) {
  selected_.insert(selected_.begin() + index, 0);
  if (anchor_ >= index && listCount() > 1) ++anchor_;
}

void ListBox::rowRemoved(std::int32_t index) {
  selected_.erase(selected_.begin() + index);
  if (anchor_ > index) --anchor_;
  clampTop();
}

void ListBox::rowsCleared() {
  selected_.clear();
  anchor_ = 0;
  if (topIndex_ != 0) {
    topIndex_ = 0;
    notify(Property::topIndex);
  }
}

// ---- The user's mouse and keys ------------------------------------------------------------

void ListBox::selectOnly(std::int32_t row) {
  std::fill(selected_.begin(), selected_.end(), 0);
  if (row >= 0) selected_[static_cast<size_t>(row)] = 1;
}

void ListBox::selectRange(std::int32_t a, std::int32_t b, bool keepOthers) {
  if (!keepOthers) std::fill(selected_.begin(), selected_.end(), 0);
  std::int32_t lo = std::max(0, std::min(a, b));
  std::int32_t hi = std::min(listCount() - 1, std::max(a, b));
  for (std::int32_t i = lo; i <= hi; ++i) selected_[static_cast<size_t>(i)] = 1;
}

void ListBox::moveCaret(std::int32_t row, std::int16_t shift, bool byUser) {
  (void)byUser;
  if (row < 0 || row >= listCount()) return;
  auto keep = lifeline();
  std::vector<char> before = selected_;
  std::int32_t oldIndex = listIndex();
  bool ctrl = (shift & kCtrlMask) != 0;
  bool shiftKey = (shift & kShiftMask) != 0;
  switch (multiSelect_) {
    case MultiSelect::single:
      selectOnly(row);
      break;
    case MultiSelect::multi:
      break;  // the caret moves; Space toggles
    case MultiSelect::extended:
      if (shiftKey) {
        selectRange(anchor_, row, ctrl);
      } else if (!ctrl) {
        selectOnly(row);
        anchor_ = row;
      }
      break;
  }
  storeListIndex(row);
  scrollIntoView(row);
  bool selChanged = before != selected_;
  bool indexChanged = oldIndex != row;
  if (indexChanged) notify(Property::listIndex);
  if (selChanged) notify(Property::selection);
  if (multiSelect_ == MultiSelect::single) {
    if (indexChanged) listIndexChanged(true);
  } else if (selChanged || indexChanged) {
    raiseChange();
  }
}

void ListBox::clickRow(std::int32_t row, std::int16_t shift, std::int16_t button) {
  if (row < 0 || row >= listCount()) return;
  scrollIntoView(row);
  float y = kBorder / 2 + (static_cast<float>(row - topIndex_) + 0.5f) * rowHeight();
  mouseClick(button, shift, width() / 2, y);
}

std::int32_t ListBox::rowAt(float y) const {
  float r = (y - kBorder / 2) / rowHeight();
  if (r < 0) return -1;
  std::int32_t row = topIndex_ + static_cast<std::int32_t>(std::floor(r));
  return row < listCount() ? row : -1;
}

bool ListBox::handleClick(std::int16_t shift, float, float y) {
  std::int32_t row = rowAt(y);
  if (row < 0) return false;
  auto keep = lifeline();
  if (multiSelect_ == MultiSelect::single) {
    moveCaret(row, 0, true);
    return false;
  }
  std::vector<char> before = selected_;
  std::int32_t oldIndex = listIndex();
  bool ctrl = (shift & kCtrlMask) != 0;
  bool shiftKey = (shift & kShiftMask) != 0;
  if (multiSelect_ == MultiSelect::multi) {
    selected_[static_cast<size_t>(row)] ^= 1;
  } else if (shiftKey) {
    selectRange(anchor_, row, ctrl);
  } else if (ctrl) {
    selected_[static_cast<size_t>(row)] ^= 1;
    anchor_ = row;
  } else {
    selectOnly(row);
    anchor_ = row;
  }
  storeListIndex(row);
  bool selChanged = before != selected_;
  if (oldIndex != row) notify(Property::listIndex);
  if (selChanged) notify(Property::selection);
  if (selChanged || oldIndex != row) raiseChange();
  return false;
}

bool ListBox::handleKey(std::int16_t& keyCode, std::int16_t shift) {
  std::int32_t n = listCount();
  if (n == 0) return false;
  std::int32_t caret = listIndex();
  std::int32_t page = visibleRows();
  std::int32_t target = -1;
  switch (keyCode) {
    case vkUp:
      target = caret < 0 ? 0 : std::max(0, caret - 1);
      break;
    case vkDown:
      target = caret < 0 ? 0 : std::min(n - 1, caret + 1);
      break;
    case vkHome:
      target = 0;
      break;
    case vkEnd:
      target = n - 1;
      break;
    case vkNext: {
      std::int32_t bottom = topIndex_ + page - 1;
      target = std::min(n - 1, caret < bottom ? bottom : caret + page - 1);
      if (caret < 0) target = std::min(n - 1, page - 1);
      break;
    }
    case vkPrior:
      target = caret > topIndex_ ? topIndex_ : std::max(0, caret - (page - 1));
      if (caret < 0) target = 0;
      break;
    case vkSpace: {
      if (multiSelect_ == MultiSelect::single || caret < 0)
        return multiSelect_ != MultiSelect::single;
      auto keep = lifeline();
      bool ctrl = (shift & kCtrlMask) != 0;
      if (multiSelect_ == MultiSelect::multi || ctrl) {
        selected_[static_cast<size_t>(caret)] ^= 1;
        anchor_ = caret;
      } else if (shift & kShiftMask) {
        std::vector<char> before = selected_;
        selectRange(anchor_, caret, false);
        if (before == selected_) return true;
      } else {
        std::vector<char> before = selected_;
        selectOnly(caret);
        anchor_ = caret;
        if (before == selected_) return true;
      }
      notify(Property::selection);
      raiseChange();
      return true;
    }
    default:
      return false;
  }
  moveCaret(target, shift, true);
  return true;
}

void ListBox::handleChar(char16_t ch) {
  if (ch <= u' ' || matchEntry() == MatchEntry::none) return;
  std::int32_t row = findPrefix(std::u16string(1, ch), listIndex());
  if (row >= 0) moveCaret(row, 0, true);
}

}  // namespace forms
