// Floating shapes in a run: a drawing anchored on the page (text box, shape, picture, group),
// the older vector markup's absolutely placed shapes, and either inside the alternative content
// newer files wrap them in. What the model holds of one is read here, and written back into the
// element kept from the file.
#pragma once

#include <functional>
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
// (0 for none), and the XML with each id in it replaced by one fresh() gives. The alternative
// forms of one shape share their id, and so share the new one; a drawing nested in another (a
// picture in a text box) has an id of its own, and gets a new one of its own.
long long topDrawingId(std::string_view xml);
std::vector<long long> drawingIds(std::string_view xml);
std::string withDrawingIds(std::string_view xml, const std::function<std::string()>& fresh);
// The relationship ids an element names (its images, links and embedded parts), and where each
// value stands in the XML: found(at, length) in the order they come. One pass over the tags, so
// that a value of any length costs its length.
void eachRelationshipId(std::string_view xml,
                        const std::function<void(std::size_t, std::size_t)>& found);
std::vector<std::string> relationshipIds(std::string_view xml);

}  // namespace word::docx
