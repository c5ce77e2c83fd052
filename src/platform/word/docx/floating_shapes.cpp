/*
 * Reads floating shapes out of a run's XML, writes edits back into the XML kept from the file, and
 * renumbers or relinks that XML when a shape is copied. floatingShape passes a run child to
 * collect, which finds a DrawingML anchor or a VML shape, including inside AlternateContent
 * branches. fromAnchor or fromVml then turns what it found into a FloatingShape. reshaped parses
 * the kept XML again and sets the name, visibility, position and size into every anchor and VML
 * shape in it. keptShape rewrites relationship ids with relatedShapeXml and drawing ids with
 * withDrawingIds, then makes the kept run element that follows the shape's anchor.
 */
#include "platform/word/docx/floating_shapes.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string_view>
#include <vector>

#include "base/text.h"
#include "platform/word/docx/origin.h"
#include "platform/word/docx/xml_in.h"

namespace word::docx {

namespace {

// DrawingML lengths are in EMU, at 12700 to the point: an extent cx of 914400 reads as 72 points.
constexpr float kEmuPerPoint = 12700.0f;

// An attribute that is missing or not a number reads as 0 points.
float points(const pugi::xml_node& node, std::string_view name) {
  return static_cast<float>(intAttr(node, name).value_or(0)) / kEmuPerPoint;
}

// The drawing's anchor, or the vector shape, a run child stands for.
struct Forms {
  pugi::xml_node anchor;  // wp:anchor
  pugi::xml_node vml;     // the first shape element of a w:pict
};

// Skips text and any child without the "v:" prefix. Returns an empty node when the pict holds no
// shape, and every caller tests for that.
pugi::xml_node vmlShape(const pugi::xml_node& pict) {
  for (pugi::xml_node c = pict.first_child(); c; c = c.next_sibling()) {
    // A shape type only defines what shapes of that type look like.
    if (c.type() == pugi::node_element && std::string_view(c.name()).starts_with("v:") &&
        localName(c) != "shapetype")
      return c;
  }
  return {};
}

// Goes down through AlternateContent into the children of each branch, recursing, so nested
// AlternateContent is searched too. Each slot is filled only once, so the first drawing or pict in
// document order wins, and an earlier branch beats a later one.
void collect(const pugi::xml_node& node, Forms& f) {
  std::string_view n = localName(node);
  if (n == "drawing") {
    if (!f.anchor) f.anchor = child(node, "anchor");
  } else if (n == "pict") {
    if (!f.vml) f.vml = vmlShape(node);
  } else if (n == "AlternateContent") {
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
      for (pugi::xml_node g = c.first_child(); g; g = g.next_sibling()) collect(g, f);
    }
  }
}

// "margin-left:10pt;width:2in" and the like, in points.
struct VmlStyle {
  // Pairs in the order the style string gave them, so reshaped can write them back in that order.
  // Keys and values are not trimmed.
  std::vector<std::pair<std::string, std::string>> items;
  // A linear search that returns the first pair with exactly this key, or nullptr. A key written
  // with a space before it, such as " width", does not match "width".
  const std::string* get(std::string_view key) const {
    for (auto& [k, v] : items) {
      if (k == key) return &v;
    }
    return nullptr;
  }
};

// Splits on ';' and then on the first ':'. An item with no colon, including an empty one from
// ";;", is dropped. "a:1;;b;c:2" gives the pairs (a,1) and (c,2).
VmlStyle parseStyle(std::string_view s) {
  VmlStyle out;
  while (!s.empty()) {
    std::size_t semi = s.find(';');
    std::string_view item = s.substr(0, semi);
    s = semi == std::string_view::npos ? std::string_view() : s.substr(semi + 1);
    std::size_t colon = item.find(':');
    if (colon == std::string_view::npos) continue;
    out.items.emplace_back(std::string(item.substr(0, colon)), std::string(item.substr(colon + 1)));
  }
  return out;
}

// Reads a leading number with strtod and then matches the rest exactly against a unit. "2in" gives
// 144, "4px" gives 3 and "1cm" about 28.35. "10pt" or a unit it does not know keeps the bare
// number, and a missing value gives 0.
float vmlLength(const std::string* v) {
  if (!v) return 0;
  char* end = nullptr;
  double x = std::strtod(v->c_str(), &end);
  std::string_view unit(end);
  if (unit == "in") return static_cast<float>(x * 72);
  if (unit == "cm") return static_cast<float>(x * 72 / 2.54);
  if (unit == "mm") return static_cast<float>(x * 72 / 25.4);
  if (unit == "px") return static_cast<float>(x * 0.75);
  return static_cast<float>(x);  // points, and the bare numbers of the coordinate space
}

// Rounds to hundredths and trims trailing zeros and a trailing dot. 10.004 rounds to 10, to_string
// gives "10.000000", and the result is "10pt".
std::string pointsText(float v) {
  std::string s = std::to_string(std::round(v * 100) / 100);
  s.erase(s.find_last_not_of('0') + 1);
  if (s.back() == '.') s.pop_back();
  return s + "pt";
}

// Reads the name and the hidden flag from docPr, the size from extent, and the position only from
// posOffset. An axis placed by alignment instead of an offset reads as 0. The kind comes from the
// first child of graphicData; a kind not matched here keeps the default type.
FloatingShape fromAnchor(const pugi::xml_node& a) {
  FloatingShape s;
  pugi::xml_node pr = child(a, "docPr");
  s.name = utf16(attr(pr, "name").value());
  std::string_view hidden = attr(pr, "hidden").value();
  s.visible = !(hidden == "1" || hidden == "true");
  pugi::xml_node extent = child(a, "extent");
  s.width = points(extent, "cx");
  s.height = points(extent, "cy");
  // Offsets are EMU as element text; a missing posOffset gives 0.
  auto offset = [&](std::string_view which) {
    pugi::xml_node o = child(child(a, which), "posOffset");
    return o ? static_cast<float>(std::atoll(o.text().get())) / kEmuPerPoint : 0.0f;
  };
  s.left = offset("positionH");
  s.top = offset("positionV");
  pugi::xml_node data = child(child(a, "graphic"), "graphicData");
  pugi::xml_node what = data.first_child();
  std::string_view kind = what ? localName(what) : std::string_view();
  if (kind == "pic") {
    s.type = ShapeType::picture;
  } else if (kind == "wgp" || kind == "grpSp") {
    s.type = ShapeType::group;
  } else if (kind == "wsp") {
    // The tests go in this order: a text box first, then a warped text effect, then a line or
    // straight connector geometry. A shape matching none of them keeps the default type.
    std::string_view geometry = attr(child(child(what, "spPr"), "prstGeom"), "prst").value();
    if (child(what, "txbx")) {
      s.type = ShapeType::textBox;
    } else if (child(child(what, "bodyPr"), "prstTxWarp")) {
      s.type = ShapeType::textEffect;
    } else if (geometry == "line" || geometry.starts_with("straightConnector")) {
      s.type = ShapeType::line;
    }
  }
  return s;
}

// The id stands as the name, and lengths come from the inline style. The type is chosen by the
// first test that matches: textpath, then textbox, then imagedata, then the element's own name
// (line or group).
FloatingShape fromVml(const pugi::xml_node& v) {
  FloatingShape s;
  std::string_view id = attr(v, "id").value();
  s.name = utf16(id);
  VmlStyle style = parseStyle(attr(v, "style").value());
  // Without a visibility item the shape stays visible. Any value other than "hidden" counts as
  // visible.
  if (const std::string* vis = style.get("visibility")) s.visible = *vis != "hidden";
  // margin-left wins over left when both are present. A missing margin falls back to left, and
  // missing both gives 0. The same choice is made for top.
  s.left = vmlLength(style.get("margin-left"));
  if (!style.get("margin-left")) s.left = vmlLength(style.get("left"));
  s.top = vmlLength(style.get("margin-top"));
  if (!style.get("margin-top")) s.top = vmlLength(style.get("top"));
  s.width = vmlLength(style.get("width"));
  s.height = vmlLength(style.get("height"));
  std::string_view n = localName(v);
  if (child(v, "textpath")) {
    s.type = ShapeType::textEffect;
  } else if (child(v, "textbox")) {
    s.type = ShapeType::textBox;
  } else if (child(v, "imagedata")) {
    s.type = ShapeType::picture;
  } else if (n == "line") {
    s.type = ShapeType::line;
  } else if (n == "group") {
    s.type = ShapeType::group;
  }
  return s;
}

// Only a style item that reads exactly "position:absolute" counts.
bool absolute(const pugi::xml_node& v) {
  const VmlStyle style = parseStyle(attr(v, "style").value());
  const std::string* p = style.get("position");
  return p && *p == "absolute";
}

}  // namespace

// Any other element name gives nothing without searching further. An anchor wins over a VML form
// found in the same child. An inline drawing has no anchor child, so it can only yield a shape
// through an absolutely placed VML form.
std::optional<FloatingShape> floatingShape(const pugi::xml_node& runChild) {
  std::string_view n = localName(runChild);
  if (n != "drawing" && n != "pict" && n != "AlternateContent") return std::nullopt;
  Forms f;
  collect(runChild, f);
  if (f.anchor) return fromAnchor(f.anchor);
  // A vector shape in the text's line is no floating one.
  if (f.vml && absolute(f.vml)) return fromVml(f.vml);
  return std::nullopt;
}

std::string reshaped(const std::string& xml, const FloatingShape& now) {
  pugi::xml_document d;
  // XML that does not parse comes back unchanged.
  if (!d.load_buffer(xml.data(), xml.size(), kParseFlags)) return xml;
  std::string name = base::toUtf8(now.name);
  auto emu = [](float v) { return std::llround(static_cast<double>(v) * kEmuPerPoint); };
  // All targets are gathered before any edit, so the edits cannot change what the XPath queries
  // find.
  std::vector<pugi::xml_node> anchors, shapes;
  for (pugi::xpath_node x : d.select_nodes("//*[local-name()='anchor']"))
    anchors.push_back(x.node());
  for (pugi::xpath_node x : d.select_nodes("//*[local-name()='pict']")) {
    if (pugi::xml_node v = vmlShape(x.node())) shapes.push_back(v);
  }
  for (pugi::xml_node a : anchors) {
    pugi::xml_node pr = child(a, "docPr");
    // The name is replaced only where docPr already has a name attribute; none is added.
    if (pugi::xml_attribute n = attr(pr, "name")) n.set_value(name.c_str());
    // An existing hidden attribute is always rewritten. A new one is added only to hide the shape,
    // so a visible shape keeps the markup it had.
    if (pugi::xml_attribute h = attr(pr, "hidden")) {
      h.set_value(now.visible ? "0" : "1");
    } else if (!now.visible && pr) {
      pr.append_attribute("hidden") = "1";
    }
    if (pugi::xml_node e = child(a, "extent")) {
      attr(e, "cx").set_value(emu(now.width));
      attr(e, "cy").set_value(emu(now.height));
    }
    // Only an axis that already has a posOffset gets the new offset. An axis placed by alignment
    // keeps its alignment and ignores now's value.
    for (auto [which, v] : {std::pair{"positionH", now.left}, std::pair{"positionV", now.top}}) {
      pugi::xml_node o = child(child(a, which), "posOffset");
      if (o) o.text().set(emu(v));
    }
  }
  for (pugi::xml_node v : shapes) {
    VmlStyle style = parseStyle(attr(v, "style").value());
    auto put = [&](const std::string& key, const std::string& value) {
      for (auto& [k, x] : style.items) {
        if (k == key) {
          x = value;
          return;
        }
      }
      style.items.emplace_back(key, value);
    };
    // Writes margin-left unless the style has only left, which is the same key fromVml read. The
    // position then round-trips into the item it came from. The same applies to top.
    put(style.get("margin-left") || !style.get("left") ? "margin-left" : "left",
        pointsText(now.left));
    put(style.get("margin-top") || !style.get("top") ? "margin-top" : "top", pointsText(now.top));
    put("width", pointsText(now.width));
    put("height", pointsText(now.height));
    // Visibility is written when hiding, or when an item already exists, so an unstyled visible
    // shape gains no new item.
    if (!now.visible || style.get("visibility"))
      put("visibility", now.visible ? "visible" : "hidden");
    std::string text;
    // Rejoins the items with ';' in their original order, with items added by put at the end.
    for (auto& [k, x] : style.items) text += (text.empty() ? "" : ";") + k + ":" + x;
    attr(v, "style").set_value(text.c_str());
    if (pugi::xml_attribute id = attr(v, "id")) id.set_value(name.c_str());
  }
  return rawXml(d.document_element());
}

namespace {

// Calls found(start, length) for the value of each drawing id in the XML.
template <typename Found>
void eachDrawingId(std::string_view xml, Found found) {
  // Searches for every "docPr". It must be preceded by ':' or '<', so that it is an element name
  // and not part of another word.
  for (std::size_t at = xml.find("docPr"); at != std::string_view::npos;
       at = xml.find("docPr", at + 5)) {
    if (at == 0 || (xml[at - 1] != ':' && xml[at - 1] != '<')) continue;
    // The name must end at whitespace, '/', '>' or the end of the text. Otherwise it is a longer
    // name such as one that only begins with "docPr".
    const char after = at + 5 < xml.size() ? xml[at + 5] : '>';
    if (after != ' ' && after != '\t' && after != '\n' && after != '\r' && after != '/' &&
        after != '>') {
      continue;
    }
    const std::size_t close = xml.find('>', at);
    if (close == std::string_view::npos) return;
    const std::string_view tag = xml.substr(at, close - at);
    // Only an unprefixed id counts, because the character before it must be whitespace; "r:id" is
    // skipped. The value must be quoted, and only the first such id in a tag is reported. Its
    // offset is at + id + 4, counted from the start of the whole XML.
    for (std::size_t id = tag.find("id="); id != std::string_view::npos;
         id = tag.find("id=", id + 3)) {
      const char before = tag[id - 1];
      if (before != ' ' && before != '\t' && before != '\n' && before != '\r') continue;
      const char quote = id + 3 < tag.size() ? tag[id + 3] : '\0';
      if (quote != '"' && quote != '\'') break;
      const std::size_t end = tag.find(quote, id + 4);
      if (end == std::string_view::npos) break;
      found(at + id + 4, end - id - 4);
      break;
    }
    // The next search resumes past this tag's closing '>'.
    at = close;
  }
}

}  // namespace

// Ids that do not parse as a long long are skipped and not counted.
std::vector<long long> drawingIds(std::string_view xml) {
  std::vector<long long> out;
  eachDrawingId(xml, [&](std::size_t at, std::size_t n) {
    long long v = 0;
    const char* first = xml.data() + at;
    if (std::from_chars(first, first + n, v).ec == std::errc()) out.push_back(v);
  });
  return out;
}

// For ids 3, 7 and 5 this gives 7; with no parsable ids it gives 0.
long long topDrawingId(std::string_view xml) {
  const std::vector<long long> ids = drawingIds(xml);
  return ids.empty() ? 0 : *std::max_element(ids.begin(), ids.end());
}

// Old values map to new ones by their text, so every repeat of an old id gets the same fresh one.
// fresh runs once per distinct value. The text between ids is copied unchanged.
std::string withDrawingIds(std::string_view xml, const std::function<std::string()>& fresh) {
  std::map<std::string_view, std::string> given;
  std::string out;
  std::size_t done = 0;
  eachDrawingId(xml, [&](std::size_t at, std::size_t n) {
    auto [it, added] = given.try_emplace(xml.substr(at, n));
    if (added) it->second = fresh();
    out.append(xml, done, at - done);
    out += it->second;
    done = at + n;
  });
  out.append(xml, done);
  return out;
}

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A prefixed attribute whose local name is one that names a relationship.
bool namesRelationship(std::string_view name) {
  // "r:embed" and "o:id" count. "id" has no prefix and ":id" has an empty one, so neither counts.
  const std::size_t colon = name.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  const std::string_view local = name.substr(colon + 1);
  return local == "embed" || local == "id" || local == "link" || local == "pict";
}

}  // namespace

// A hand-written scan over the tags. It skips comments, CDATA, processing instructions,
// declarations and end tags whole, and reads the attributes only of start tags. Offsets are
// reported from the start of xml.
void eachRelationshipId(std::string_view xml,
                        const std::function<void(std::size_t, std::size_t)>& found) {
  constexpr auto npos = std::string_view::npos;
  const std::size_t n = xml.size();
  std::size_t i = 0;
  auto skipTo = [&](std::string_view end) {
    const std::size_t at = xml.find(end, i);
    i = at == npos ? n : at + end.size();
  };
  while ((i = xml.find('<', i)) != npos) {
    const std::string_view rest = xml.substr(i);
    if (rest.starts_with("<!--")) {
      skipTo("-->");
    } else if (rest.starts_with("<![CDATA[")) {
      skipTo("]]>");
    } else if (rest.starts_with("<?")) {
      skipTo("?>");
    } else if (rest.starts_with("<!") || rest.starts_with("</")) {
      skipTo(">");
    } else {
      // Steps past the element name, which ends at whitespace, '>' or '/'.
      ++i;
      while (i < n && !isSpace(xml[i]) && xml[i] != '>' && xml[i] != '/') ++i;
      // The attributes, up to the tag's end.
      while (i < n && xml[i] != '>') {
        if (isSpace(xml[i]) || xml[i] == '/') {
          ++i;
          continue;
        }
        const std::size_t name = i;
        while (i < n && !isSpace(xml[i]) && xml[i] != '=' && xml[i] != '>' && xml[i] != '/') ++i;
        const std::string_view attribute = xml.substr(name, i - name);
        while (i < n && isSpace(xml[i])) ++i;
        // An attribute without '=' is passed over, and the loop goes on from the next character.
        if (i >= n || xml[i] != '=') continue;
        ++i;
        while (i < n && isSpace(xml[i])) ++i;
        if (i >= n || (xml[i] != '"' && xml[i] != '\'')) continue;
        const std::size_t end = xml.find(xml[i], i + 1);
        // A value with no closing quote ends the whole scan.
        if (end == npos) return;
        // Empty values are not reported.
        if (end > i + 1 && namesRelationship(attribute)) found(i + 1, end - i - 1);
        i = end + 1;
      }
    }
  }
}

std::vector<std::string> relationshipIds(std::string_view xml) {
  std::vector<std::string> out;
  eachRelationshipId(xml,
                     [&](std::size_t at, std::size_t n) { out.emplace_back(xml.substr(at, n)); });
  return out;
}

// Asks relate for a new id for each related part of the shape. If any part gets an empty id, the
// whole copy fails with nullopt. Relationship ids in the XML that are not in the map stay as they
// are.
std::optional<std::string> relatedShapeXml(const ShapeData& shape, const RelateShapePart& relate) {
  std::map<std::string, std::string> ids;
  for (const ShapeFileLook::Related& r : shape.fileLook->related) {
    std::string id = relate(r.type, r.image, r.target);
    if (id.empty()) return std::nullopt;
    ids[r.id] = std::move(id);
  }
  std::string xml;
  const std::string& from = shape.fileLook->xml;
  std::size_t done = 0;
  eachRelationshipId(from, [&](std::size_t at, std::size_t n) {
    auto id = ids.find(from.substr(at, n));
    if (id == ids.end()) return;
    xml.append(from, done, at - done);
    xml += id->second;
    done = at + n;
  });
  xml.append(from, done);
  return xml;
}

// Fails when relatedShapeXml does. Otherwise the element gets the rewritten relationship ids and
// fresh drawing ids, is placed at the shape's anchor position in its story, and takes the
// character format there.
std::optional<KeptElement> keptShape(const std::shared_ptr<ShapeData>& shape,
                                     const RelateShapePart& relate,
                                     const std::function<std::string()>& freshDrawingId) {
  std::optional<std::string> xml = relatedShapeXml(*shape, relate);
  if (!xml) return std::nullopt;
  Story& s = *shape->story;
  const std::int64_t pos = shape->anchor->position();
  KeptElement k;
  k.story = &s;
  // It moves as the shape's anchor does: text typed where the paste began goes before it.
  k.at = s.anchors().add(pos, true);
  k.level = Level::run;
  k.xml = withDrawingIds(*xml, freshDrawingId);
  // The position is clamped to the last character, and to 0 for an empty story. With length 5 and
  // pos 9 the format is read at 4; with length 0 it is read at 0.
  k.charId = s.charFormatAt(std::min(pos, std::max<std::int64_t>(s.length() - 1, 0)));
  k.shape = shape;
  // Records the shape's values in the FloatingShape form that reshaped takes.
  k.asRead = FloatingShape{shape->name, shape->type,  shape->visible, shape->left,
                           shape->top,  shape->width, shape->height};
  return k;
}

}  // namespace word::docx
