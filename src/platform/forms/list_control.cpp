#include "platform/forms/list_control.h"

#include <algorithm>

#include "base/number.h"
#include "base/text.h"

namespace forms {

ListControl::ListControl(MatchEntry matchEntry) : matchEntry_(matchEntry) {
  setBackColor(kWindowColor);
}

bool ListControl::addItem(std::u16string text, std::int32_t index) {
  if (index < 0) index = listCount();
  if (index > listCount()) return false;
  std::vector<std::u16string> row(static_cast<size_t>(std::max(1, columnCount_)));
  row[0] = std::move(text);
  rows_.insert(rows_.begin() + index, std::move(row));
  if (listIndex_ >= index) ++listIndex_;
  rowsInserted(index);
  notify(Property::list);
  return true;
}

bool ListControl::removeItem(std::int32_t index) {
  if (index < 0 || index >= listCount()) return false;
  rows_.erase(rows_.begin() + index);
  if (listIndex_ == index) {
    listIndex_ = -1;
  } else if (listIndex_ > index) {
    --listIndex_;
  }
  rowRemoved(index);
  notify(Property::list);
  return true;
}

void ListControl::clear() {
  auto keep = lifeline();
  bool had = listIndex_ != -1;
  rows_.clear();
  listIndex_ = -1;
  rowsCleared();
  notify(Property::list);
  if (had) listIndexChanged(false);
}

std::u16string ListControl::list(std::int32_t row, std::int32_t column) const {
  if (row < 0 || row >= listCount() || column < 0) return u"";
  const auto& r = rows_[static_cast<size_t>(row)];
  if (static_cast<size_t>(column) >= r.size()) return u"";
  return r[static_cast<size_t>(column)];
}

bool ListControl::setList(std::int32_t row, std::int32_t column, std::u16string text) {
  if (row < 0 || row >= listCount() || column < 0) return false;
  auto& r = rows_[static_cast<size_t>(row)];
  if (static_cast<size_t>(column) >= r.size()) r.resize(static_cast<size_t>(column) + 1);
  if (r[static_cast<size_t>(column)] == text) return true;
  r[static_cast<size_t>(column)] = std::move(text);
  notify(Property::list);
  return true;
}

void ListControl::setList(const std::vector<std::u16string>& items) {
  auto keep = lifeline();
  bool had = listIndex_ != -1;
  rows_.clear();
  listIndex_ = -1;
  rowsCleared();
  for (const auto& item : items) {
    std::vector<std::u16string> row(static_cast<size_t>(std::max(1, columnCount_)));
    row[0] = item;
    rows_.push_back(std::move(row));
    rowsInserted(listCount() - 1);
  }
  notify(Property::list);
  if (had) listIndexChanged(false);
}

std::vector<std::u16string> ListControl::items() const {
  std::vector<std::u16string> out;
  out.reserve(rows_.size());
  for (const auto& r : rows_) out.push_back(r[0]);
  return out;
}

bool ListControl::setListIndex(std::int32_t v) {
  if (v < -1 || v >= listCount()) return false;
  if (v == listIndex_) return true;
  auto keep = lifeline();
  listIndex_ = v;
  notify(Property::listIndex);
  listIndexChanged(false);
  return true;
}

void ListControl::listIndexChanged(bool) {
  raiseChange();
  raiseClick();
}

void ListControl::setColumnCount(std::int32_t v) {
  v = std::max(1, v);
  if (v == columnCount_) return;
  columnCount_ = v;
  for (auto& r : rows_) {
    if (r.size() < static_cast<size_t>(v)) r.resize(static_cast<size_t>(v));
  }
  notify(Property::list);
}

void ListControl::setColumnWidths(std::u16string v) {
  assign(columnWidths_, std::move(v), Property::list);
}

void ListControl::setColumnWidths(float points) {
  setColumnWidths(base::cstr(static_cast<double>(points)) + u" pt");
}

float ListControl::columnWidth() const { return static_cast<float>(base::val(columnWidths_)); }

void ListControl::setMatchEntry(MatchEntry v) { assign(matchEntry_, v, Property::style); }

std::int32_t ListControl::findExact(std::u16string_view text, std::int32_t from) const {
  for (std::int32_t i = std::max(0, from); i < listCount(); ++i) {
    if (base::equalsNoCase(rows_[static_cast<size_t>(i)][0], text)) return i;
  }
  return -1;
}

std::int32_t ListControl::findPrefix(std::u16string_view prefix, std::int32_t after) const {
  std::int32_t n = listCount();
  if (n == 0 || prefix.empty()) return -1;
  std::u16string want = base::lcase(prefix);
  for (std::int32_t k = 1; k <= n; ++k) {
    std::int32_t i = ((after < 0 ? -1 : after) + k) % n;
    const auto& t = rows_[static_cast<size_t>(i)][0];
    if (t.size() >= want.size() && base::lcase(t.substr(0, want.size())) == want) return i;
  }
  return -1;
}

}  // namespace forms
