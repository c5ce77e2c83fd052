// A control's or form's font.
#pragma once

#include <string>

namespace forms {

struct Font {
  std::u16string name = u"Tahoma";
  float size = 8.0f;  // points
  bool bold = false;
  bool italic = false;
  bool underline = false;

  bool operator==(const Font&) const = default;
};

// What a text occupies, in points.
struct TextExtent {
  float width = 0.0f;
  float height = 0.0f;
};

}  // namespace forms
