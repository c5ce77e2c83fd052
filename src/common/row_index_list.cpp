#include "common/row_index_list.h"

#include <algorithm>

namespace common {

namespace {

std::u16string digits(std::int32_t row) {
  std::string ascii = std::to_string(row);
  return std::u16string(ascii.begin(), ascii.end());
}

bool contains(const std::vector<std::int32_t>& rows, std::int32_t row) {
  return std::find(rows.begin(), rows.end(), row) != rows.end();
}

}  // namespace

std::u16string rowEntry(std::int32_t row) { return digits(row) + kRowSeparator; }

std::vector<std::int32_t> rowListRows(std::u16string_view list) {
  std::vector<std::int32_t> rows;
  std::int64_t value = 0;
  bool negative = false;
  for (char16_t c : list) {
    if (c == kRowSeparator) {
      rows.push_back(static_cast<std::int32_t>(negative ? -value : value));
      value = 0;
      negative = false;
    } else if (c == u'-') {
      negative = true;
    } else if (c >= u'0' && c <= u'9') {
      value = std::min<std::int64_t>(value * 10 + (c - u'0'), INT32_MAX);
    }
  }
  return rows;
}

std::u16string rowListOf(const std::vector<std::int32_t>& rows) {
  std::u16string out;
  for (auto row : rows) out += rowEntry(row);
  return out;
}

std::int32_t rowListCount(std::u16string_view list) {
  return static_cast<std::int32_t>(std::count(list.begin(), list.end(), kRowSeparator));
}

bool rowListHas(std::u16string_view list, std::int32_t row) {
  const std::u16string entry = rowEntry(row);
  if (list.substr(0, entry.size()) == entry) return true;
  return list.find(kRowSeparator + entry) != std::u16string_view::npos;
}

std::u16string rowRange(std::int32_t a, std::int32_t b) {
  std::u16string out;
  for (std::int32_t row = std::min(a, b); row <= std::max(a, b); ++row) out += rowEntry(row);
  return out;
}

std::u16string mergeExtendedRange(std::u16string_view old, std::u16string_view range,
                                  std::int32_t reference, std::int32_t anchor, std::int32_t idx) {
  const auto rangeRows = rowListRows(range);
  const std::int32_t low = std::min(reference, idx);
  const std::int32_t high = std::max(reference, idx);
  std::u16string before;
  std::u16string after;
  for (auto v : rowListRows(old)) {
    bool outside = v < low || v > high || (reference == idx && v != idx);
    if (!outside || contains(rangeRows, v)) continue;
    bool below = anchor == idx ? v < idx : v < std::min(anchor, idx);
    (below ? before : after) += rowEntry(v);
  }
  return before + std::u16string(range) + after;
}

std::u16string mergeToggledRow(std::u16string_view old, std::u16string_view toggled,
                               std::int32_t idx, std::int32_t lastRow) {
  auto rows = rowListRows(old);
  if (toggled.empty()) {
    rows.erase(std::remove(rows.begin(), rows.end(), idx), rows.end());
    return rowListOf(rows);
  }
  if (rows.empty()) return std::u16string(toggled);
  if (contains(rows, idx)) return std::u16string(old);
  if (idx >= rows.back() || idx == lastRow) {
    rows.push_back(idx);
  } else if (idx <= rows.front() || idx == 0) {
    rows.insert(rows.begin(), idx);
  } else {
    // After the nearest smaller row present, failing that after the nearest larger one.
    auto pos = rows.end();
    for (std::int32_t r = idx - 1; r >= 0 && pos == rows.end(); --r) {
      pos = std::find(rows.begin(), rows.end(), r);
    }
    if (pos == rows.end()) {
      for (std::int32_t r = idx + 1; r <= lastRow && pos == rows.end(); ++r) {
        pos = std::find(rows.begin(), rows.end(), r);
      }
    }
    if (pos == rows.end()) return std::u16string(old);
    rows.insert(pos + 1, idx);
  }
  return rowListOf(rows);
}

SelectionDelta selectionDelta(std::u16string_view old, std::u16string_view now) {
  SelectionDelta delta;
  // A prefix or suffix counts only when it splits the text between whole entries.
  auto wholeEntries = [](std::u16string_view part) {
    return part.empty() || part.back() == kRowSeparator;
  };
  auto startsWith = [](std::u16string_view text, std::u16string_view part) {
    return text.substr(0, part.size()) == part;
  };
  auto endsWith = [](std::u16string_view text, std::u16string_view part) {
    return text.size() >= part.size() && text.substr(text.size() - part.size()) == part;
  };
  if (startsWith(now, old)) {
    delta.select = rowListRows(now.substr(old.size()));
  } else if (endsWith(now, old) && wholeEntries(now.substr(0, now.size() - old.size()))) {
    delta.select = rowListRows(now.substr(0, now.size() - old.size()));
  } else if (startsWith(old, now)) {
    delta.unselect = rowListRows(old.substr(now.size()));
  } else if (endsWith(old, now) && wholeEntries(old.substr(0, old.size() - now.size()))) {
    delta.unselect = rowListRows(old.substr(0, old.size() - now.size()));
  } else {
    const auto oldRows = rowListRows(old);
    const auto nowRows = rowListRows(now);
    for (auto r : nowRows) {
      if (!contains(oldRows, r)) delta.select.push_back(r);
    }
    for (auto r : oldRows) {
      if (!contains(nowRows, r)) delta.unselect.push_back(r);
    }
  }
  return delta;
}

}  // namespace common
