// Character and paragraph properties between the file's rPr/pPr elements and the model's
// formats. What the model does not hold stays in the format's fileXml (elements separated
// by NUL, which XML cannot contain) and is written back in the schema's order.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/word/document/styles.h"
#include "platform/word/docx/docx_status.h"
#include "platform/word/text/formats.h"

namespace word::docx {

// Applies the properties of an rPr (pPr) element; unknown children go to fileXml when keep.
void applyRunProps(const pugi::xml_node& rPr, CharacterFormat& f, bool keep);
void applyParaProps(const pugi::xml_node& pPr, ParagraphFormatValues& f, bool keep);

// Appends <w:rPr> (<w:pPr>) holding the style's id (when given), what differs from base and
// the kept elements; nothing when there is nothing to write. extra is added to the paragraph's
// (a section's sectPr).
void writeRunProps(std::string& out, const CharacterFormat& f, const CharacterFormat& base,
                   std::string_view styleId = {});
// markProps is the paragraph mark's rPr, written unless the kept elements hold one.
void writeParaProps(std::string& out, const ParagraphFormatValues& f,
                    const ParagraphFormatValues& base, std::string_view extra = {},
                    std::string_view markProps = {}, std::string_view styleId = {});

// A table cell's borders (tcBorders: top, left, bottom, right as WdLineStyle, kTableBorder for
// a side not given) and fill (shd, automatic when none or not a plain fill), as the model
// holds them; the writers give "" for what the cell leaves to the table.
std::array<std::int8_t, 4> cellBorders(const pugi::xml_node& tcBorders);
std::int32_t cellFill(const pugi::xml_node& shd);
std::string cellBordersXml(const std::array<std::int8_t, 4>& borders);
std::string cellFillXml(std::int32_t fill);
// A page colour (w:background's color, automatic when none) and the element for one ("" for
// automatic).
std::int32_t backgroundColor(const pugi::xml_node& background);
std::string backgroundXml(std::int32_t color);

// A tracked change's w:ins or w:del element (type 1 or 2): its author, date and id.
RevisionMark revisionOf(const pugi::xml_node& change, int type);
// Its start tag (self-closed for a paragraph mark's rPr), with the id given.
std::string revisionTag(const RevisionMark& mark, long long id, bool empty);
// A w:date value ("2020-01-02T03:04:05Z") as a day serial with the time of day, and back.
std::optional<double> revisionDate(std::string_view text);
std::string revisionDateText(double serial);

// The value attribute of the kept element of that local name ("pStyle", "rStyle"), or "".
std::string keptValue(std::string_view fileXml, std::string_view name);

// The formats text takes from the styles part: defaults, then the paragraph style, then the
// character style, each with its basedOn chain. (The model's own sheet, word::StyleSheet, is
// made from it when a file is read: toModel.)
class StyleSheet {
 public:
  // The format's own implied defaults (no styles part).
  StyleSheet();
  // From the styles part's bytes; a sheet that cannot be parsed gives false.
  Status load(std::string_view stylesXml, std::string_view part);
  // Defaults equal to the model's, for documents written from scratch.
  static StyleSheet modelDefaults();

  struct Base {
    CharacterFormat chars;
    ParagraphFormatValues paras;
  };
  const Base& base(const std::string& paraStyle, const std::string& runStyle);
  bool has(const std::string& id) const { return find(id) != nullptr; }
  // The model's sheet of these styles (styles_part.cpp), with Word's built-in ones the part
  // lacks.
  word::StyleSheet toModel();

 private:
  // Its id and base style's id are the parsed part's own text.
  struct Style {
    pugi::xml_node node;
    std::string_view id;
    std::string_view basedOn;
    bool paragraph = true;
  };
  const Style* find(std::string_view id) const;
  void applyStyle(std::string_view id, Base& into, bool runOnly, int depth);

  std::shared_ptr<pugi::xml_document> xml_;
  Base defaults_;
  std::string defaultParaStyle_;
  // In the part's order, the first of each id, found through byId_.
  std::vector<Style> styles_;
  StyleIndex byId_;
  std::unordered_map<std::string, Base> cache_;
};

// The model's defaults as the styles part of a new document.
std::string defaultStylesXml();

}  // namespace word::docx
