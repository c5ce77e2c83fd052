#include "platform/word/text/variable_table.h"

#include "base/text.h"

namespace word {

std::int32_t VariableTable::find(std::u16string_view name) const {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (base::equalsNoCase(entries_[i].first, name)) return static_cast<std::int32_t>(i);
  }
  return -1;
}

std::optional<std::u16string> VariableTable::get(std::u16string_view name) const {
  std::int32_t i = find(name);
  if (i < 0) return std::nullopt;
  return at(i).second;
}

void VariableTable::set(std::u16string_view name, std::u16string_view value) {
  std::int32_t i = find(name);
  if (i < 0) {
    entries_.emplace_back(name, value);
  } else {
    entries_[static_cast<std::size_t>(i)].second = value;
  }
}

bool VariableTable::add(std::u16string_view name, std::u16string_view value) {
  if (find(name) >= 0) return false;
  entries_.emplace_back(name, value);
  return true;
}

bool VariableTable::remove(std::u16string_view name) {
  std::int32_t i = find(name);
  if (i < 0) return false;
  entries_.erase(entries_.begin() + i);
  return true;
}

}  // namespace word
