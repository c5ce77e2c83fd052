// Floating shapes in a run: a drawing anchored on the page (text box, shape, picture, group),
// the older vector markup's absolutely placed shapes, and either inside the alternative content
// newer files wrap them in. What the model holds of one is read here, and written back into the
// element kept from the file.
#pragma once

#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/word/text/constants.h"

namespace word::docx {

struct FloatingShape {
  std::u16string name;
  ShapeType type = ShapeType::autoShape;
  bool visible = true;
  float left = 0, top = 0, width = 0, height = 0;  // points
  bool operator==(const FloatingShape&) const = default;
};

// The shape a child of a run holds, if it is one.
std::optional<FloatingShape> floatingShape(const pugi::xml_node& runChild);
// The kept element with the shape's name, visibility, position and size set to now's, in every
// form it holds; the element as it was when it does not parse.
std::string reshaped(const std::string& xml, const FloatingShape& now);

// Drawing ids (a drawing's wp:docPr id), which a file must not repeat: the highest in the XML
// (0 for none), and the XML with every drawing id in it set to id (the alternative forms of one
// shape share it).
long long topDrawingId(std::string_view xml);
std::vector<long long> drawingIds(std::string_view xml);
std::string withDrawingId(std::string_view xml, std::string_view id);
// The relationship ids an element names (its images, links and embedded parts).
std::vector<std::string> relationshipIds(const std::string& xml);

}  // namespace word::docx
