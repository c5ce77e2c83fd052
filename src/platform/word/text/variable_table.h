// Named text values kept in the order added, names matching in any case: the storage of
// document variables, shared by documents and the macro tests' stand-in document.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace word {

class VariableTable {
 public:
  // 0-based position of the name, or -1.
  std::int32_t find(std::u16string_view name) const;
  std::optional<std::u16string> get(std::u16string_view name) const;
  // Sets the value, adding the entry when the name is new.
  void set(std::u16string_view name, std::u16string_view value);
  // Adds the entry; false (and nothing changes) when the name is taken.
  bool add(std::u16string_view name, std::u16string_view value);
  // Removes the entry; false when there is none.
  bool remove(std::u16string_view name);
  std::int32_t count() const { return static_cast<std::int32_t>(entries_.size()); }
  const std::pair<std::u16string, std::u16string>& at(std::int32_t index) const {
    return entries_[static_cast<std::size_t>(index)];
  }

 private:
  std::vector<std::pair<std::u16string, std::u16string>> entries_;
};

}  // namespace word
