// Command bars as a template keeps them from one run of Word to the next: Normal keeps its
// own bars whole, and for Word's built-in bars how they are shown and their buttons' faces.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace word {

struct SavedBarControl {
  std::int32_t id = 1;    // Word's control id; 1 for a control of the template's own
  std::int32_t type = 1;  // MsoControlType
  std::u16string caption;
  std::u16string tag;
  std::u16string tip;
  std::u16string description;
  std::u16string onAction;
  std::int32_t style = 0;  // MsoButtonStyle
  std::u16string face;
  bool operator==(const SavedBarControl&) const = default;
};

struct SavedBar {
  std::u16string name;
  bool builtIn = false;
  std::int32_t position = 1;  // MsoBarPosition
  bool visible = false;
  std::int32_t protection = 0;
  std::vector<SavedBarControl> controls;
  bool operator==(const SavedBar&) const = default;
};

}  // namespace word
