#include "platform/word/macros/macro_document.h"

#include <algorithm>

#include "base/text.h"

namespace word {

std::optional<std::u16string> MemoryMacroDocument::variable(std::u16string_view name) const {
  for (const auto& [key, value] : variables_) {
    if (base::equalsNoCase(key, name)) return value;
  }
  return std::nullopt;
}

void MemoryMacroDocument::setVariable(std::u16string_view name, std::u16string_view value) {
  for (auto& [key, current] : variables_) {
    if (base::equalsNoCase(key, name)) {
      current = value;
      return;
    }
  }
  variables_.emplace_back(name, value);
}

bool MemoryMacroDocument::addVariable(std::u16string_view name, std::u16string_view value) {
  if (variable(name)) return false;
  variables_.emplace_back(name, value);
  return true;
}

void MemoryMacroDocument::deleteVariable(std::u16string_view name) {
  std::erase_if(variables_,
                [&](const auto& entry) { return base::equalsNoCase(entry.first, name); });
}

}  // namespace word
