/*
 * Converts run and paragraph properties between WordprocessingML and the model's CharacterFormat
 * and ParagraphFormatValues. It also handles revision marks and their dates, style sheets,
 * table-cell borders and fills, and the page background. The readers set the properties they know.
 * With keepUnknown, they keep any other element as raw XML in fileXml, with fragments separated by
 * NUL bytes. The writers emit only what differs from a base format, add back the kept fragments,
 * and stable-sort every piece by its place in kRunOrder or kParaOrder. StyleSheet parses
 * styles.xml and resolves basedOn chains, starting from the document defaults. It caches the
 * resulting base for each paragraph-style and run-style pair, which the writers compare against.
 */
#include "platform/word/docx/format_xml.h"

#include <unicode/uloc.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

#include "base/date.h"
#include "base/text.h"
#include "platform/word/docx/xml_in.h"
#include "platform/word/docx/xml_out.h"
#include "platform/word/text/constants.h"
#include "platform/word/text/items.h"

namespace word::docx {

namespace {

// A name's index here is its sort key in writeRunProps. A name not listed sorts after all of them,
// and the stable sort keeps such names in the order they were added.
constexpr std::array<std::string_view, 40> kRunOrder = {"rStyle",
                                                        "rFonts",
                                                        "b",
                                                        "bCs",
                                                        "i",
                                                        "iCs",
                                                        "caps",
                                                        "smallCaps",
                                                        "strike",
                                                        "dstrike",
                                                        "outline",
                                                        "shadow",
                                                        "emboss",
                                                        "imprint",
                                                        "noProof",
                                                        "snapToGrid",
                                                        "vanish",
                                                        "webHidden",
                                                        "color",
                                                        "spacing",
                                                        "w",
                                                        "kern",
                                                        "position",
                                                        "sz",
                                                        "szCs",
                                                        "highlight",
                                                        "u",
                                                        "effect",
                                                        "bdr",
                                                        "shd",
                                                        "fitText",
                                                        "vertAlign",
                                                        "rtl",
                                                        "cs",
                                                        "em",
                                                        "lang",
                                                        "eastAsianLayout",
                                                        "specVanish",
                                                        "oMath",
                                                        "rPrChange"};

// The sort key for writeParaProps pieces, used the same way as kRunOrder. The paragraph mark's rPr
// and the section's sectPr are placed near the end.
constexpr std::array<std::string_view, 36> kParaOrder = {"pStyle",
                                                         "keepNext",
                                                         "keepLines",
                                                         "pageBreakBefore",
                                                         "framePr",
                                                         "widowControl",
                                                         "numPr",
                                                         "suppressLineNumbers",
                                                         "pBdr",
                                                         "shd",
                                                         "tabs",
                                                         "suppressAutoHyphens",
                                                         "kinsoku",
                                                         "wordWrap",
                                                         "overflowPunct",
                                                         "topLinePunct",
                                                         "autoSpaceDE",
                                                         "autoSpaceDN",
                                                         "bidi",
                                                         "adjustRightInd",
                                                         "snapToGrid",
                                                         "spacing",
                                                         "ind",
                                                         "contextualSpacing",
                                                         "mirrorIndents",
                                                         "suppressOverlap",
                                                         "jc",
                                                         "textDirection",
                                                         "textAlignment",
                                                         "textboxTightWrap",
                                                         "outlineLvl",
                                                         "divId",
                                                         "cnfStyle",
                                                         "rPr",
                                                         "sectPr",
                                                         "pPrChange"};

// A linear search. A missing name gives N, so with kRunOrder an unknown "foo" gets 40 and sorts
// last.
template <std::size_t N>
int orderOf(const std::array<std::string_view, N>& table, std::string_view name) {
  for (std::size_t i = 0; i < N; ++i) {
    if (table[i] == name) return static_cast<int>(i);
  }
  return static_cast<int>(N);
}

// The local name of a kept element's XML ("<w:rStyle w:val=..." -> "rStyle").
std::string_view fragmentName(std::string_view xml) {
  // Assumes the fragment starts with '<' and reads from the next character up to a space, '/' or
  // '>'. "<w:b/>" gives "b", and an unprefixed "<b/>" also gives "b".
  std::size_t end = 1;
  while (end < xml.size() && xml[end] != ' ' && xml[end] != '/' && xml[end] != '>') ++end;
  std::string_view name = xml.substr(1, end - 1);
  auto colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// fileXml holds fragments separated by NUL bytes, and fn runs once per non-empty fragment.
// "<w:a/>\0\0<w:b/>" calls it twice.
template <typename Fn>
void forEachFragment(std::string_view fileXml, Fn fn) {
  std::size_t start = 0;
  while (start < fileXml.size()) {
    auto end = fileXml.find('\0', start);
    if (end == std::string_view::npos) end = fileXml.size();
    if (end > start) fn(fileXml.substr(start, end - start));
    start = end + 1;
  }
}

void keep(std::string& fileXml, const pugi::xml_node& node) {
  // The separator goes only between fragments, so the string never starts with a NUL.
  if (!fileXml.empty()) fileXml += '\0';
  fileXml += rawXml(node);
}

// A twip is a twentieth of a point: 240 twips are 12 points. The reverse rounds to the nearest
// twip.
double twipsToPoints(long long twips) { return static_cast<double>(twips) / 20.0; }
long long pointsToTwips(double points) { return std::llround(points * 20.0); }

// The model keeps red in the low byte. 255 (0x0000FF) is written as "FF0000".
std::string hexColor(double bgr) {
  auto v = static_cast<std::uint32_t>(static_cast<std::int32_t>(bgr));
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02X%02X%02X", v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
  return buf;
}

// "auto", and any value that is not six characters long, read as automatic. Six characters with a
// non-hex digit give nullopt, and the caller then leaves the property unset. "FF8000" gives 255 |
// 128 << 8 = 33023.
std::optional<double> colorValue(std::string_view hex) {
  if (hex == "auto" || hex.size() != 6) return static_cast<double>(Color::automatic);
  unsigned rgb = 0;
  for (char c : hex) {
    int d = c >= '0' && c <= '9'   ? c - '0'
            : c >= 'a' && c <= 'f' ? c - 'a' + 10
            : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                   : -1;
    if (d < 0) return std::nullopt;
    rgb = rgb * 16 + static_cast<unsigned>(d);
  }
  unsigned r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  return static_cast<double>(r | (g << 8) | (b << 16));
}

// Highlight names and their model numbers. lookup goes from a name to a number, and nameOf goes
// back the other way.
constexpr std::array<std::pair<std::string_view, int>, 17> kHighlights = {{
    {"none", 0},
    {"black", 1},
    {"blue", 2},
    {"cyan", 3},
    {"green", 4},
    {"magenta", 5},
    {"red", 6},
    {"yellow", 7},
    {"white", 8},
    {"darkBlue", 9},
    {"darkCyan", 10},
    {"darkGreen", 11},
    {"darkMagenta", 12},
    {"darkRed", 13},
    {"darkYellow", 14},
    {"darkGray", 15},
    {"lightGray", 16},
}};

// Both "wave" and "wavy" read as 11. nameOf returns the first match, so 11 is always written as
// "wave". The values 5 and 8 have no name, and writeRunProps writes such values as "single".
constexpr std::array<std::pair<std::string_view, int>, 11> kUnderlines = {{
    {"none", 0},
    {"single", 1},
    {"words", 2},
    {"double", 3},
    {"dotted", 4},
    {"thick", 6},
    {"dash", 7},
    {"dotDash", 9},
    {"dotDotDash", 10},
    {"wave", 11},
    {"wavy", 11},
}};

// Tags whose identifier the table below settles: a language ICU maps elsewhere, the file's
// "no language".
constexpr std::array<std::pair<std::string_view, int>, 3> kLanguages = {{
    {"en-US", 1033},
    {"gd-GB", 1084},
    {"x-none", 1024},
}};

// Text animation effect names and their model numbers.
constexpr std::array<std::pair<std::string_view, int>, 7> kEffects = {{
    {"none", 0},
    {"lights", 1},
    {"blinkBackground", 2},
    {"sparkle", 3},
    {"antsBlack", 4},
    {"antsRed", 5},
    {"shimmer", 6},
}};

// A shading the model holds whole: a plain fill, no pattern and no theme colour.
bool plainShading(const pugi::xml_node& shd) {
  // Only the "clear" or "nil" patterns are plain. Any attribute besides val, color and fill, such
  // as a theme one, makes the shading not plain. So does a pattern colour other than auto. Shading
  // that is not plain stays as raw XML instead.
  std::string_view val = attr(shd, "val").value();
  if (val != "clear" && val != "nil") return false;
  for (pugi::xml_attribute a = shd.first_attribute(); a; a = a.next_attribute()) {
    std::string_view n = localName(a);
    if (n != "val" && n != "color" && n != "fill") return false;
  }
  std::string_view color = attr(shd, "color").value();
  return color.empty() || color == "auto";
}

// An on/off attribute; absent reads as off.
bool onOffAttr(const pugi::xml_node& node, std::string_view name) {
  // Only "1", "true" and "on" read as on. Any other value, including a missing attribute, is off.
  std::string_view v = attr(node, name).value();
  return v == "1" || v == "true" || v == "on";
}

template <std::size_t N>
std::optional<int> lookup(const std::array<std::pair<std::string_view, int>, N>& table,
                          std::string_view key) {
  // Returns the first match, or nullopt when the key is not in the table.
  for (const auto& [k, v] : table) {
    if (k == key) return v;
  }
  return std::nullopt;
}

template <std::size_t N>
std::string_view nameOf(const std::array<std::pair<std::string_view, int>, N>& table, int value) {
  // Returns the first name for the value, or an empty view when none has it. Callers test for that
  // empty view.
  for (const auto& [k, v] : table) {
    if (v == value) return k;
  }
  return {};
}

// A language tag ("fr-CA") as a Windows language identifier, through ICU's table.
std::optional<int> languageOf(std::string_view tag) {
  // The table is tried first, so "en-US" gives 1033 without ICU. ICU must read the whole tag, or
  // the tag is refused. An LCID of 0 means ICU has no identifier for it, and that also gives
  // nullopt.
  if (auto v = lookup(kLanguages, tag)) return v;
  std::string t(tag);
  char locale[ULOC_FULLNAME_CAPACITY] = {};
  int32_t parsed = 0;
  UErrorCode status = U_ZERO_ERROR;
  uloc_forLanguageTag(t.c_str(), locale, sizeof locale, &parsed, &status);
  if (U_FAILURE(status) || parsed != static_cast<int32_t>(t.size())) return std::nullopt;
  std::uint32_t id = uloc_getLCID(locale);
  if (id == 0) return std::nullopt;
  return static_cast<int>(id);
}

std::string languageTag(int id) {
  // The table is tried first, as in languageOf. An identifier that ICU cannot place gives an empty
  // string, and the callers then write no Latin language.
  if (std::string_view name = nameOf(kLanguages, id); !name.empty()) return std::string(name);
  char locale[ULOC_FULLNAME_CAPACITY] = {};
  UErrorCode status = U_ZERO_ERROR;
  uloc_getLocaleForLCID(static_cast<std::uint32_t>(id), locale, sizeof locale, &status);
  if (U_FAILURE(status) || !*locale) return {};
  auto tagOf = [](const char* loc) {
    char tag[ULOC_FULLNAME_CAPACITY] = {};
    UErrorCode st = U_ZERO_ERROR;
    uloc_toLanguageTag(loc, tag, sizeof tag, false, &st);
    return U_FAILURE(st) ? std::string() : std::string(tag);
  };
  // Files name a language without its usual script ("zh-TW", not "zh-Hant-TW") where that
  // still means the same identifier.
  char language[ULOC_LANG_CAPACITY] = {}, country[ULOC_COUNTRY_CAPACITY] = {};
  status = U_ZERO_ERROR;
  uloc_getLanguage(locale, language, sizeof language, &status);
  uloc_getCountry(locale, country, sizeof country, &status);
  // The shorter language_COUNTRY tag is used only when it maps back to the same identifier.
  // Otherwise the full locale's tag is used.
  if (!U_FAILURE(status) && *country) {
    std::string tag = tagOf((std::string(language) + "_" + country).c_str());
    if (!tag.empty() && languageOf(tag) == id) return tag;
  }
  return tagOf(locale);
}

// One child element to write and its sort key. Pieces with equal keys keep the order in which they
// were added.
struct Piece {
  int order;
  std::string xml;
};

// Writes only when on/off differs from the base, comparing only zero against non-zero. On over an
// off base gives "<w:b/>", off over an on base gives "<w:b w:val=\"0\"/>", and 1 over 2 gives
// nothing.
void flag(std::vector<Piece>& out, int order, std::string_view name, double v, double base) {
  if ((v != 0) == (base != 0)) return;
  out.push_back({order, "<w:" + std::string(name) + (v != 0 ? "/>" : " w:val=\"0\"/>")});
}

std::string valElement(std::string_view name, std::string_view value) {
  std::string s = "<w:" + std::string(name);
  appendAttr(s, "w:val", value);
  return s + "/>";
}

std::string valElement(std::string_view name, long long value) {
  return valElement(name, std::to_string(value));
}

}  // namespace

// Children are applied in order, so a later element overrides an earlier one for the same
// property. Any element not matched here, including one a test below refused, is kept raw when
// keepUnknown is set.
void applyRunProps(const pugi::xml_node& rPr, CharacterFormat& f, bool keepUnknown) {
  for (pugi::xml_node c = rPr.first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_element) continue;
    std::string_view n = localName(c);
    auto setFlag = [&](CharProp p) { f.set(p, onOff(c) ? 1 : 0); };
    if (n == "rFonts") {
      pugi::xml_attribute a = attr(c, "ascii");
      pugi::xml_attribute h = attr(c, "hAnsi");
      // ascii is preferred and hAnsi stands in for it. nameOther is set only when hAnsi names a
      // different font, so the two match again when written.
      if (!a) a = h;
      if (a) {
        f.name = utf16(a.value());
        f.nameOther = h && std::string_view(h.value()) != a.value() ? utf16(h.value()) : u"";
      } else if (keepUnknown) {
        keep(f.fileXml, c);  // theme fonts only
      }
    } else if (n == "b") {
      setFlag(CharProp::bold);
    } else if (n == "i") {
      setFlag(CharProp::italic);
    } else if (n == "caps") {
      setFlag(CharProp::allCaps);
    } else if (n == "smallCaps") {
      setFlag(CharProp::smallCaps);
    } else if (n == "strike") {
      setFlag(CharProp::strikeThrough);
    } else if (n == "dstrike") {
      setFlag(CharProp::doubleStrikeThrough);
    } else if (n == "outline") {
      setFlag(CharProp::outline);
    } else if (n == "shadow") {
      setFlag(CharProp::shadow);
    } else if (n == "emboss") {
      setFlag(CharProp::emboss);
    } else if (n == "imprint") {
      setFlag(CharProp::engrave);
    } else if (n == "noProof") {
      setFlag(CharProp::noProofing);
    } else if (n == "vanish") {
      setFlag(CharProp::hidden);
    } else if (n == "color") {
      if (auto v = colorValue(attr(c, "val").value())) f.set(CharProp::color, *v);
    } else if (n == "spacing") {
      if (auto v = intAttr(c, "val")) f.set(CharProp::spacing, twipsToPoints(*v));
    } else if (n == "w") {
      if (auto v = intAttr(c, "val")) f.set(CharProp::scaling, static_cast<double>(*v));
    } else if (n == "kern") {
      // kern, position and sz are in half-points: sz 24 gives 12 points.
      if (auto v = intAttr(c, "val")) f.set(CharProp::kerning, static_cast<double>(*v) / 2);
    } else if (n == "position") {
      if (auto v = intAttr(c, "val")) f.set(CharProp::position, static_cast<double>(*v) / 2);
    } else if (n == "sz") {
      if (auto v = intAttr(c, "val")) f.set(CharProp::size, static_cast<double>(*v) / 2);
    } else if (n == "highlight") {
      if (auto v = lookup(kHighlights, attr(c, "val").value())) f.set(CharProp::highlight, *v);
    } else if (n == "u") {
      // A known val sets the underline, and a missing val means single. An unknown val changes
      // nothing, but the color attribute is still read.
      if (auto v = lookup(kUnderlines, attr(c, "val").value())) {
        f.set(CharProp::underline, *v);
      } else if (!attr(c, "val")) {
        f.set(CharProp::underline, 1);
      }
      if (pugi::xml_attribute col = attr(c, "color")) {
        if (auto v = colorValue(col.value())) f.set(CharProp::underlineColor, *v);
      }
    } else if (n == "effect") {
      if (auto v = lookup(kEffects, attr(c, "val").value())) f.set(CharProp::animation, *v);
    } else if (n == "shd" && plainShading(c)) {
      if (auto v = colorValue(attr(c, "fill").value())) f.set(CharProp::shading, *v);
    } else if (n == "vertAlign") {
      std::string_view v = attr(c, "val").value();
      // Both flags are set each time, so "baseline" clears both.
      f.set(CharProp::superscript, v == "superscript" ? 1 : 0);
      f.set(CharProp::subscript, v == "subscript" ? 1 : 0);
    } else if (n == "rStyle") {
      // read by the story reader
    } else if (n == "lang" && (!attr(c, "val") || languageOf(attr(c, "val").value()))) {
      if (pugi::xml_attribute v = attr(c, "val"))
        f.set(CharProp::languageId, *languageOf(v.value()));
      // The East Asian and complex-script languages are not the model's: they stay, without
      // the Latin one, to be joined to it again on writing.
      std::string rest = "<w:lang";
      // Copies only the w:-prefixed attributes other than val.
      for (pugi::xml_attribute a = c.first_attribute(); a; a = a.next_attribute()) {
        std::string_view name = localName(a);
        if (name != "val" && a.name() == "w:" + std::string(name))
          appendAttr(rest, a.name(), a.value());
      }
      // "<w:lang" is 7 characters, so a longer string means at least one attribute was copied. The
      // kept fragment never holds val, so writeRunProps can join the Latin language to it.
      if (keepUnknown && rest.size() > 7) {
        if (!f.fileXml.empty()) f.fileXml += '\0';
        f.fileXml += rest + "/>";
      }
    } else if (n == "ins" || n == "del") {
      // A paragraph mark's own tracked change.
      f.revision = revisionOf(c, n == "ins" ? 1 : 2);
    } else if (keepUnknown) {
      keep(f.fileXml, c);
    }
  }
}

// A missing or unreadable date gives 0, and a missing id gives -1. type is 1 for an insertion and
// 2 for a deletion.
RevisionMark revisionOf(const pugi::xml_node& change, int type) {
  RevisionMark m;
  m.type = type;
  m.author = utf16(attr(change, "author").value());
  m.date = revisionDate(attr(change, "date").value()).value_or(0);
  m.fileId = intAttr(change, "id").value_or(-1);
  return m;
}

// Any type other than 2 is written as an insertion. The date is written only when positive, so a
// mark read without a date writes none. empty gives a self-closing tag.
std::string revisionTag(const RevisionMark& mark, long long id, bool empty) {
  std::string out = mark.type == 2 ? "<w:del" : "<w:ins";
  appendAttr(out, "w:id", id);
  out += " w:author=\"";
  appendAttr(out, std::u16string_view(mark.author));
  out += '"';
  if (mark.date > 0) appendAttr(out, "w:date", revisionDateText(mark.date));
  out += empty ? "/>" : ">";
  return out;
}

// Reads at most 32 characters and needs at least year-month-day. Missing time fields stay 0. The
// result is the day serial plus the time as a fraction of a day: a time of 12:00:00 adds 0.5. The
// day is checked only against 1 to 31, not against the month.
std::optional<double> revisionDate(std::string_view text) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  std::string t(text.substr(0, 32));
  int got = std::sscanf(t.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d", &y, &mo, &d, &h, &mi, &s);
  if (got < 3 || y < 100 || y > 9999 || mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 ||
      mi < 0 || mi > 59 || s < 0 || s > 59) {
    return std::nullopt;
  }
  return base::dateSerial(y, mo, d) + (h * 3600 + mi * 60 + s) / 86400.0;
}

// The fraction is rounded to whole seconds. A rounding that reaches 86400, such as a fraction of
// 0.999999, moves to the next day at 00:00:00.
std::string revisionDateText(double serial) {
  auto day = static_cast<base::DaySerial>(std::floor(serial));
  long long secs = std::llround((serial - day) * 86400.0);
  if (secs >= 86400) {
    ++day;
    secs = 0;
  }
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02lld:%02lld:%02lldZ", base::yearOf(day),
                base::monthOf(day), base::dayOf(day), secs / 3600, secs / 60 % 60, secs % 60);
  return buf;
}

// A paragraph border that is the same line on all four sides, as a WdLineStyle; other borders
// are kept as the file wrote them.
constexpr std::array<std::pair<std::string_view, int>, 6> kBoxLines = {
    {{"none", 0}, {"single", 1}, {"dotted", 2}, {"dashSmallGap", 3}, {"dashed", 4}, {"double", 7}}};

// There must be exactly four elements, each a top, left, bottom or right side, all with the same
// val. Four "single" sides give 1. A "between" side, a differing side, three sides, or a style
// name not in the table each give nullopt.
std::optional<int> boxStyle(const pugi::xml_node& pBdr) {
  std::optional<std::string_view> line;
  int sides = 0;
  for (pugi::xml_node c = pBdr.first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_element) continue;
    std::string_view n = localName(c);
    if (n != "top" && n != "left" && n != "bottom" && n != "right") return std::nullopt;
    std::string_view v = attr(c, "val").value();
    if (line && *line != v) return std::nullopt;
    line = v;
    ++sides;
  }
  if (sides != 4) return std::nullopt;
  return lookup(kBoxLines, *line);
}

// "start" and "end" read as left and right. nameOf returns the first name, so stops are written
// back as "left" and "right".
constexpr std::array<std::pair<std::string_view, int>, 7> kTabAlignments = {{{"left", 0},
                                                                             {"start", 0},
                                                                             {"center", 1},
                                                                             {"right", 2},
                                                                             {"end", 2},
                                                                             {"decimal", 3},
                                                                             {"bar", 4}}};
constexpr std::array<std::pair<std::string_view, int>, 4> kTabLeaders = {
    {{"none", 0}, {"dot", 1}, {"hyphen", 2}, {"underscore", 3}}};

// A tabs element over the stops the style gave: a "clear" takes one away.
void applyTabs(const pugi::xml_node& tabs, std::vector<TabStop>& stops) {
  // A stop at the same position as an existing one replaces it. A "clear" only removes. New stops
  // are inserted so that positions stay in ascending order. With stops at 36 and 72 points, a
  // clear at 720 twips leaves only 72. An unknown val or leader reads as 0.
  for (pugi::xml_node t = tabs.first_child(); t; t = t.next_sibling()) {
    if (t.type() != pugi::node_element || localName(t) != "tab") continue;
    auto pos = intAttr(t, "pos");
    if (!pos) continue;
    double at = twipsToPoints(*pos);
    std::erase_if(stops, [&](const TabStop& s) { return s.position == at; });
    std::string_view val = attr(t, "val").value();
    if (val == "clear") continue;
    TabStop stop{at, lookup(kTabAlignments, val).value_or(0),
                 lookup(kTabLeaders, attr(t, "leader").value()).value_or(0)};
    stops.insert(
        std::find_if(stops.begin(), stops.end(), [&](const TabStop& s) { return s.position > at; }),
        stop);
  }
}

void applyParaProps(const pugi::xml_node& pPr, ParagraphFormatValues& f, bool keepUnknown) {
  for (pugi::xml_node c = pPr.first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_element) continue;
    std::string_view n = localName(c);
    if (n == "jc") {
      std::string_view v = attr(c, "val").value();
      // "start", "left" and any other value read as 0.
      int a = v == "center"                        ? 1
              : (v == "right" || v == "end")       ? 2
              : (v == "both" || v == "distribute") ? 3
                                                   : 0;
      f.set(ParaProp::alignment, a);
    } else if (n == "ind") {
      // left and right fall back to start and end. hanging wins over firstLine and is stored as a
      // negative first-line indent.
      auto left = intAttr(c, "left");
      if (!left) left = intAttr(c, "start");
      auto right = intAttr(c, "right");
      if (!right) right = intAttr(c, "end");
      if (left) f.set(ParaProp::leftIndent, twipsToPoints(*left));
      if (right) f.set(ParaProp::rightIndent, twipsToPoints(*right));
      if (auto h = intAttr(c, "hanging")) {
        f.set(ParaProp::firstLineIndent, -twipsToPoints(*h));
      } else if (auto fl = intAttr(c, "firstLine")) {
        f.set(ParaProp::firstLineIndent, twipsToPoints(*fl));
      }
    } else if (n == "spacing") {
      if (auto v = intAttr(c, "before")) f.set(ParaProp::spaceBefore, twipsToPoints(*v));
      if (auto v = intAttr(c, "after")) f.set(ParaProp::spaceAfter, twipsToPoints(*v));
      if (attr(c, "beforeAutospacing")) {
        f.set(ParaProp::spaceBeforeAuto, onOffAttr(c, "beforeAutospacing") ? 1 : 0);
      }
      if (attr(c, "afterAutospacing")) {
        f.set(ParaProp::spaceAfterAuto, onOffAttr(c, "afterAutospacing") ? 1 : 0);
      }
      if (auto line = intAttr(c, "line")) {
        std::string_view rule = attr(c, "lineRule").value();
        // An exact height is stored without its sign.
        if (rule == "exact") {
          f.set(ParaProp::lineSpacingRule, static_cast<double>(LineSpacingRule::exactly));
          f.set(ParaProp::lineSpacing, twipsToPoints(std::llabs(*line)));
        } else if (rule == "atLeast") {
          f.set(ParaProp::lineSpacingRule, static_cast<double>(LineSpacingRule::atLeast));
          f.set(ParaProp::lineSpacing, twipsToPoints(*line));
        } else {
          // An auto line is in 240ths of a line, and 240, 360 and 480 map to named rules. Any
          // other value stores line/20, so that 12 means single: 276 gives a multiple of 13.8.
          LineSpacingRule r = *line == 240   ? LineSpacingRule::single
                              : *line == 360 ? LineSpacingRule::onePtFive
                              : *line == 480 ? LineSpacingRule::dbl
                                             : LineSpacingRule::multiple;
          f.set(ParaProp::lineSpacingRule, static_cast<double>(r));
          f.set(ParaProp::lineSpacing, static_cast<double>(*line) / 20.0);
        }
      }
    } else if (n == "outlineLvl") {
      // Levels 0 to 8 become 1 to 9, and any other value becomes 10.
      if (auto v = intAttr(c, "val"))
        f.set(ParaProp::outlineLevel, *v >= 0 && *v < 9 ? *v + 1 : 10);
    } else if (n == "keepNext") {
      f.set(ParaProp::keepWithNext, onOff(c) ? 1 : 0);
    } else if (n == "keepLines") {
      f.set(ParaProp::keepTogether, onOff(c) ? 1 : 0);
    } else if (n == "widowControl") {
      f.set(ParaProp::widowControl, onOff(c) ? 1 : 0);
    } else if (n == "pageBreakBefore") {
      f.set(ParaProp::pageBreakBefore, onOff(c) ? 1 : 0);
    } else if (n == "suppressAutoHyphens") {
      // Inverted: suppressing hyphenation sets hyphenation to 0.
      f.set(ParaProp::hyphenation, onOff(c) ? 0 : 1);
    } else if (n == "suppressLineNumbers") {
      f.set(ParaProp::noLineNumber, onOff(c) ? 1 : 0);
    } else if (n == "wordWrap") {
      f.set(ParaProp::wordWrap, onOff(c) ? 1 : 0);
    } else if (n == "tabs") {
      applyTabs(c, f.tabs);
    } else if (n == "framePr" && attr(c, "dropCap")) {
      std::string_view v = attr(c, "dropCap").value();
      f.set(ParaProp::dropCap, v == "drop" ? 1 : v == "margin" ? 2 : 0);
      if (auto lines = intAttr(c, "lines")) f.set(ParaProp::dropCapLines, *lines);
      if (auto space = intAttr(c, "hSpace"))
        f.set(ParaProp::dropCapDistance, twipsToPoints(*space));
    } else if (n == "pBdr" && boxStyle(c)) {
      f.set(ParaProp::boxBorder, *boxStyle(c));
    } else if (n == "numPr") {
      // numId 0 takes the paragraph out of the list its style puts it in.
      if (auto id = intAttr(child(c, "numId"), "val")) f.set(ParaProp::listId, *id);
      if (auto level = intAttr(child(c, "ilvl"), "val")) {
        // The level is clamped to 0 through 8: 12 is stored as 8.
        f.set(ParaProp::listLevel, std::clamp(*level, 0LL, 8LL));
      }
    } else if (n == "sectPr" || n == "rPr" || n == "pStyle") {
      // read by the story reader: the section, the format of the paragraph mark, the style
    } else if (keepUnknown) {
      keep(f.fileXml, c);
    }
  }
}

// Writes an rPr only when something differs from base or fileXml holds fragments; otherwise out is
// unchanged. Pieces are built in any order and then stable-sorted by kRunOrder before being
// joined.
void writeRunProps(std::string& out, const CharacterFormat& f, const CharacterFormat& base,
                   std::string_view styleId) {
  std::vector<Piece> pieces;
  if (!styleId.empty()) pieces.push_back({0, valElement("rStyle", styleId)});
  auto get = [&](CharProp p) { return f.get(p); };
  auto differs = [&](CharProp p) { return f.get(p) != base.get(p); };
  auto order = [](std::string_view n) { return orderOf(kRunOrder, n); };
  auto otherName = [](const CharacterFormat& c) {
    return c.nameOther.empty() ? c.name : c.nameOther;
  };
  // Fonts are written when either name differs. ascii and cs get the main name and hAnsi gets the
  // other one, which falls back to the main name.
  if (f.name != base.name || otherName(f) != otherName(base)) {
    std::string s = "<w:rFonts";
    std::string name = ::base::toUtf8(f.name);
    appendAttr(s, "w:ascii", name);
    appendAttr(s, "w:hAnsi", ::base::toUtf8(otherName(f)));
    appendAttr(s, "w:cs", name);
    pieces.push_back({order("rFonts"), s + "/>"});
  }
  static constexpr std::pair<CharProp, std::string_view> kFlags[] = {
      {CharProp::bold, "b"},
      {CharProp::italic, "i"},
      {CharProp::allCaps, "caps"},
      {CharProp::smallCaps, "smallCaps"},
      {CharProp::strikeThrough, "strike"},
      {CharProp::doubleStrikeThrough, "dstrike"},
      {CharProp::outline, "outline"},
      {CharProp::shadow, "shadow"},
      {CharProp::emboss, "emboss"},
      {CharProp::engrave, "imprint"},
      {CharProp::noProofing, "noProof"},
      {CharProp::hidden, "vanish"},
  };
  for (const auto& [p, name] : kFlags) flag(pieces, order(name), name, get(p), base.get(p));
  if (differs(CharProp::color)) {
    pieces.push_back(
        {order("color"),
         valElement("color", get(CharProp::color) == static_cast<double>(Color::automatic)
                                 ? std::string("auto")
                                 : hexColor(get(CharProp::color)))});
  }
  if (differs(CharProp::spacing)) {
    pieces.push_back(
        {order("spacing"), valElement("spacing", pointsToTwips(get(CharProp::spacing)))});
  }
  if (differs(CharProp::scaling)) {
    pieces.push_back({order("w"), valElement("w", std::llround(get(CharProp::scaling)))});
  }
  if (differs(CharProp::kerning)) {
    pieces.push_back({order("kern"), valElement("kern", std::llround(get(CharProp::kerning) * 2))});
  }
  if (differs(CharProp::position)) {
    pieces.push_back(
        {order("position"), valElement("position", std::llround(get(CharProp::position) * 2))});
  }
  // sz and szCs get the same half-point value: 12 points writes 24 in both.
  const bool sized = differs(CharProp::size);
  if (sized) {
    long long hp = std::llround(get(CharProp::size) * 2);
    pieces.push_back({order("sz"), valElement("sz", hp)});
    pieces.push_back({order("szCs"), valElement("szCs", hp)});
  }
  if (differs(CharProp::highlight)) {
    std::string_view name = nameOf(kHighlights, static_cast<int>(get(CharProp::highlight)));
    // A highlight number with no name writes nothing.
    if (!name.empty()) pieces.push_back({order("highlight"), valElement("highlight", name)});
  }
  // The whole u element is written when either the style or the colour differs. An unnamed style
  // writes "single", and an automatic colour writes no color attribute.
  if (differs(CharProp::underline) || differs(CharProp::underlineColor)) {
    std::string_view name = nameOf(kUnderlines, static_cast<int>(get(CharProp::underline)));
    std::string s = "<w:u";
    appendAttr(s, "w:val", name.empty() ? std::string_view("single") : name);
    if (get(CharProp::underlineColor) != static_cast<double>(Color::automatic)) {
      appendAttr(s, "w:color", hexColor(get(CharProp::underlineColor)));
    }
    pieces.push_back({order("u"), s + "/>"});
  }
  if (differs(CharProp::animation)) {
    std::string_view name = nameOf(kEffects, static_cast<int>(get(CharProp::animation)));
    if (!name.empty()) pieces.push_back({order("effect"), valElement("effect", name)});
  }
  if (differs(CharProp::shading)) {
    std::string s = "<w:shd";
    appendAttr(s, "w:val", "clear");
    appendAttr(s, "w:color", "auto");
    appendAttr(s, "w:fill",
               get(CharProp::shading) == static_cast<double>(Color::automatic)
                   ? std::string("auto")
                   : hexColor(get(CharProp::shading)));
    pieces.push_back({order("shd"), s + "/>"});
  }
  if (differs(CharProp::superscript) || differs(CharProp::subscript)) {
    // Superscript wins when both flags are set; neither gives "baseline".
    std::string_view v = get(CharProp::superscript) != 0 ? "superscript"
                         : get(CharProp::subscript) != 0 ? "subscript"
                                                         : "baseline";
    pieces.push_back({order("vertAlign"), valElement("vertAlign", v)});
  }
  std::string tag;
  // An identifier that languageTag cannot name leaves the tag empty, so only kept lang fragments
  // are written.
  if (differs(CharProp::languageId)) tag = languageTag(static_cast<int>(get(CharProp::languageId)));
  forEachFragment(f.fileXml, [&](std::string_view x) {
    // The size written above stands for the complex scripts' too: a kept one would repeat it.
    if (sized && fragmentName(x) == "szCs") return;
    if (!tag.empty() && fragmentName(x) == "lang") {
      // One element: the Latin language with the kept ones; a kept Latin one gives way.
      if (x.find("val=") != std::string_view::npos) return;
      std::string joined = valElement("lang", tag);
      // Cuts "<w:lang" from the front and "/>" from the back of the kept fragment, and inserts the
      // rest before the new element's "/>". A kept East Asian attribute thus follows the new w:val
      // in one element.
      joined.insert(joined.size() - 2, x.substr(7, x.size() - 9));
      pieces.push_back({order("lang"), joined});
      tag.clear();
      return;
    }
    pieces.push_back({order(fragmentName(x)), std::string(x)});
  });
  // No kept lang was available to join, so the Latin language is written alone.
  if (!tag.empty()) pieces.push_back({order("lang"), valElement("lang", tag)});
  if (pieces.empty()) return;
  std::stable_sort(pieces.begin(), pieces.end(),
                   [](const Piece& a, const Piece& b) { return a.order < b.order; });
  out += "<w:rPr>";
  for (const Piece& p : pieces) out += p.xml;
  out += "</w:rPr>";
}

// Works like writeRunProps. extra is placed where sectPr goes. markProps, the paragraph mark's
// rPr, is written only when no rPr was kept in fileXml.
void writeParaProps(std::string& out, const ParagraphFormatValues& f,
                    const ParagraphFormatValues& base, std::string_view extra,
                    std::string_view markProps, std::string_view styleId) {
  std::vector<Piece> pieces;
  if (!styleId.empty()) pieces.push_back({0, valElement("pStyle", styleId)});
  auto get = [&](ParaProp p) { return f.get(p); };
  auto differs = [&](ParaProp p) { return f.get(p) != base.get(p); };
  auto order = [](std::string_view n) { return orderOf(kParaOrder, n); };
  flag(pieces, order("keepNext"), "keepNext", get(ParaProp::keepWithNext),
       base.get(ParaProp::keepWithNext));
  flag(pieces, order("keepLines"), "keepLines", get(ParaProp::keepTogether),
       base.get(ParaProp::keepTogether));
  flag(pieces, order("pageBreakBefore"), "pageBreakBefore", get(ParaProp::pageBreakBefore),
       base.get(ParaProp::pageBreakBefore));
  flag(pieces, order("widowControl"), "widowControl", get(ParaProp::widowControl),
       base.get(ParaProp::widowControl));
  // The flag compares "hyphenation is off" for f and base, so turning hyphenation off writes
  // suppressAutoHyphens.
  flag(pieces, order("suppressAutoHyphens"), "suppressAutoHyphens", get(ParaProp::hyphenation) == 0,
       base.get(ParaProp::hyphenation) == 0);
  flag(pieces, order("suppressLineNumbers"), "suppressLineNumbers", get(ParaProp::noLineNumber),
       base.get(ParaProp::noLineNumber));
  flag(pieces, order("wordWrap"), "wordWrap", get(ParaProp::wordWrap),
       base.get(ParaProp::wordWrap));
  // Any spacing difference rewrites before, after and the line values together. The autospacing
  // attributes are written only when either format has them on.
  if (differs(ParaProp::spaceBefore) || differs(ParaProp::spaceAfter) ||
      differs(ParaProp::lineSpacing) || differs(ParaProp::lineSpacingRule) ||
      differs(ParaProp::spaceBeforeAuto) || differs(ParaProp::spaceAfterAuto)) {
    std::string s = "<w:spacing";
    appendAttr(s, "w:before", pointsToTwips(get(ParaProp::spaceBefore)));
    if (get(ParaProp::spaceBeforeAuto) != 0 || base.get(ParaProp::spaceBeforeAuto) != 0) {
      appendAttr(s, "w:beforeAutospacing", get(ParaProp::spaceBeforeAuto) != 0 ? "1" : "0");
    }
    appendAttr(s, "w:after", pointsToTwips(get(ParaProp::spaceAfter)));
    if (get(ParaProp::spaceAfterAuto) != 0 || base.get(ParaProp::spaceAfterAuto) != 0) {
      appendAttr(s, "w:afterAutospacing", get(ParaProp::spaceAfterAuto) != 0 ? "1" : "0");
    }
    auto rule = static_cast<LineSpacingRule>(static_cast<int>(get(ParaProp::lineSpacingRule)));
    double line = get(ParaProp::lineSpacing);
    switch (rule) {
      case LineSpacingRule::exactly:
        appendAttr(s, "w:line", pointsToTwips(line));
        appendAttr(s, "w:lineRule", "exact");
        break;
      case LineSpacingRule::atLeast:
        appendAttr(s, "w:line", pointsToTwips(line));
        appendAttr(s, "w:lineRule", "atLeast");
        break;
      case LineSpacingRule::single:
      case LineSpacingRule::onePtFive:
      case LineSpacingRule::dbl:
        appendAttr(s, "w:line",
                   rule == LineSpacingRule::single ? 240
                   : rule == LineSpacingRule::dbl  ? 480
                                                   : 360);
        appendAttr(s, "w:lineRule", "auto");
        break;
      // A multiple is written as lineSpacing*20: 13.8 gives 276.
      default:
        appendAttr(s, "w:line", std::llround(line * 20));
        appendAttr(s, "w:lineRule", "auto");
    }
    pieces.push_back({order("spacing"), s + "/>"});
  }
  if (differs(ParaProp::leftIndent) || differs(ParaProp::rightIndent) ||
      differs(ParaProp::firstLineIndent)) {
    std::string s = "<w:ind";
    appendAttr(s, "w:left", pointsToTwips(get(ParaProp::leftIndent)));
    appendAttr(s, "w:right", pointsToTwips(get(ParaProp::rightIndent)));
    double first = get(ParaProp::firstLineIndent);
    // A negative first-line indent is written as hanging: -18 points gives a hanging value of 360.
    if (first < 0) {
      appendAttr(s, "w:hanging", pointsToTwips(-first));
    } else {
      appendAttr(s, "w:firstLine", pointsToTwips(first));
    }
    pieces.push_back({order("ind"), s + "/>"});
  }
  if (differs(ParaProp::alignment)) {
    static constexpr std::string_view kJc[] = {"left", "center", "right", "both"};
    // Clamped to 0 through 3: 3 writes "both", and no value writes "distribute".
    int a = std::clamp(static_cast<int>(get(ParaProp::alignment)), 0, 3);
    pieces.push_back({order("jc"), valElement("jc", kJc[a])});
  }
  if (differs(ParaProp::dropCap) || differs(ParaProp::dropCapLines) ||
      differs(ParaProp::dropCapDistance)) {
    int position = static_cast<int>(get(ParaProp::dropCap));
    // Only positions 1 (drop) and 2 (margin) write a frame. Any other value writes nothing here.
    if (position == 1 || position == 2) {
      std::string s = "<w:framePr";
      appendAttr(s, "w:dropCap", position == 1 ? "drop" : "margin");
      appendAttr(s, "w:lines", std::llround(get(ParaProp::dropCapLines)));
      appendAttr(s, "w:hSpace", pointsToTwips(get(ParaProp::dropCapDistance)));
      appendAttr(s, "w:wrap", "around");
      appendAttr(s, "w:vAnchor", "text");
      appendAttr(s, "w:hAnchor", position == 1 ? "text" : "page");
      pieces.push_back({order("framePr"), s + "/>"});
    }
  }
  if (f.tabs != base.tabs) {
    std::string s = "<w:tabs>";
    auto tab = [&](std::string_view val, const TabStop& t) {
      s += "<w:tab";
      appendAttr(s, "w:val", val);
      if (t.leader != 0) appendAttr(s, "w:leader", nameOf(kTabLeaders, t.leader));
      appendAttr(s, "w:pos", pointsToTwips(t.position));
      s += "/>";
    };
    // A base stop with no stop at the same position in f is cleared. Every stop of f is then
    // written, including stops equal to base ones.
    for (const TabStop& b : base.tabs) {
      bool kept = std::any_of(f.tabs.begin(), f.tabs.end(),
                              [&](const TabStop& t) { return t.position == b.position; });
      if (!kept) tab("clear", b);
    }
    for (const TabStop& t : f.tabs) {
      std::string_view align = nameOf(kTabAlignments, t.alignment);
      tab(align.empty() ? "left" : align, t);
    }
    pieces.push_back({order("tabs"), s + "</w:tabs>"});
  }
  if (differs(ParaProp::boxBorder)) {
    std::string_view line = nameOf(kBoxLines, static_cast<int>(get(ParaProp::boxBorder)));
    // An unnamed line style is written as "single". "none" gets no size, space or colour.
    if (line.empty()) line = "single";
    std::string s = "<w:pBdr>";
    for (std::string_view side : {"top", "left", "bottom", "right"}) {
      s += "<w:";
      s += side;
      appendAttr(s, "w:val", line);
      if (line != "none") {
        appendAttr(s, "w:sz", 4LL);
        appendAttr(s, "w:space", side == "top" || side == "bottom" ? 1LL : 4LL);
        appendAttr(s, "w:color", "auto");
      }
      s += "/>";
    }
    pieces.push_back({order("pBdr"), s + "</w:pBdr>"});
  }
  if (differs(ParaProp::listId) || differs(ParaProp::listLevel)) {
    pieces.push_back({order("numPr"),
                      "<w:numPr>" + valElement("ilvl", std::llround(get(ParaProp::listLevel))) +
                          valElement("numId", std::llround(get(ParaProp::listId))) + "</w:numPr>"});
  }
  if (differs(ParaProp::outlineLevel)) {
    // Levels 1 to 9 are written as 0 to 8, and any other level as 9.
    int level = static_cast<int>(get(ParaProp::outlineLevel));
    pieces.push_back(
        {order("outlineLvl"), valElement("outlineLvl", level >= 1 && level <= 9 ? level - 1 : 9)});
  }
  bool keptMark = false;
  forEachFragment(f.fileXml, [&](std::string_view x) {
    keptMark = keptMark || fragmentName(x) == "rPr";
    pieces.push_back({order(fragmentName(x)), std::string(x)});
  });
  if (!keptMark && !markProps.empty()) pieces.push_back({order("rPr"), std::string(markProps)});
  if (!extra.empty()) pieces.push_back({order("sectPr"), std::string(extra)});
  if (pieces.empty()) return;
  std::stable_sort(pieces.begin(), pieces.end(),
                   [](const Piece& a, const Piece& b) { return a.order < b.order; });
  out += "<w:pPr>";
  for (const Piece& p : pieces) out += p.xml;
  out += "</w:pPr>";
}

// Uses only the first fragment with this name. It finds ':val="' or ' val="', both 6 characters,
// and reads up to the next double quote. A missing fragment or a value with no quote gives "".
std::string keptValue(std::string_view fileXml, std::string_view name) {
  std::string found;
  forEachFragment(fileXml, [&](std::string_view x) {
    if (!found.empty() || fragmentName(x) != name) return;
    auto at = x.find(":val=\"");
    std::size_t skip = 6;
    if (at == std::string_view::npos) {
      at = x.find(" val=\"");
    }
    if (at == std::string_view::npos) return;
    auto start = at + skip;
    auto end = x.find('"', start);
    if (end != std::string_view::npos) found = std::string(x.substr(start, end - start));
  });
  return found;
}

// ---- Styles --------------------------------------------------------------------------------

StyleSheet::StyleSheet() {
  // What a file means where it says nothing: 10 points, no widow control.
  defaults_.chars.set(CharProp::size, 10);
  // A value that a file's docDefaults sets replaces this one when load reads it.
  defaults_.paras.set(ParaProp::widowControl, 0);
}

// Uses the model's own defaults, without the values the constructor sets.
StyleSheet StyleSheet::modelDefaults() {
  StyleSheet s;
  s.defaults_ = Base{};
  return s;
}

// docDefaults are applied on top of the current defaults, without resetting them first. Only
// paragraph and character styles are indexed, and the first default paragraph style is remembered.
// The cached bases are cleared because they may depend on the old styles.
Status StyleSheet::load(std::string_view stylesXml, std::string_view part) {
  xml_ = std::make_shared<pugi::xml_document>();
  if (Status s = parseXml(*xml_, stylesXml, part, "styles"); !s.ok()) return s;
  styles_.clear();
  byId_.clear();
  defaultParaStyle_.clear();
  pugi::xml_node root = xml_->document_element();
  if (pugi::xml_node dd = child(root, "docDefaults")) {
    if (pugi::xml_node rPr = child(child(dd, "rPrDefault"), "rPr")) {
      applyRunProps(rPr, defaults_.chars, false);
    }
    if (pugi::xml_node pPr = child(child(dd, "pPrDefault"), "pPr")) {
      applyParaProps(pPr, defaults_.paras, false);
    }
  }
  std::size_t count = 0;
  // Counts every child of the root, which can only be more than the number of styles, so the
  // reserve is enough.
  for (pugi::xml_node s = root.first_child(); s; s = s.next_sibling()) count += 1;
  styles_.reserve(count);
  byId_.reserve(count);
  for (pugi::xml_node s = root.first_child(); s; s = s.next_sibling()) {
    if (localName(s) != "style") continue;
    std::string_view type = attr(s, "type").value();
    if (type != "paragraph" && type != "character") continue;
    Style style{s, attr(s, "styleId").value(), attr(child(s, "basedOn"), "val").value(),
                type == "paragraph"};
    std::string_view isDefault = attr(s, "default").value();
    if (style.paragraph && defaultParaStyle_.empty() &&
        (isDefault == "1" || isDefault == "true" || isDefault == "on")) {
      defaultParaStyle_ = style.id;
    }
    if (find(style.id)) continue;  // the first of an id holds
    byId_.add(StyleIndex::hashOf(style.id), static_cast<std::uint32_t>(styles_.size()));
    styles_.push_back(style);
  }
  cache_.clear();
  return {};
}

const StyleSheet::Style* StyleSheet::find(std::string_view id) const {
  // The hash index gives candidates and the lambda checks the real id, so two ids with the same
  // hash do not mix. kNone means no match.
  const std::uint32_t i =
      byId_.find(StyleIndex::hashOf(id), [&](std::uint32_t k) { return styles_[k].id == id; });
  return i == StyleIndex::kNone ? nullptr : &styles_[i];
}

void StyleSheet::applyStyle(std::string_view id, Base& into, bool runOnly, int depth) {
  const Style* found = find(id);
  // The depth limit stops a basedOn cycle, such as A based on B and B on A, after 21 calls.
  if (!found || depth > 20) return;
  const Style& s = *found;
  // The base style is applied first so that this style's own properties override it. A style based
  // on itself does not recurse. Unknown elements are never kept here.
  if (!s.basedOn.empty() && s.basedOn != id) applyStyle(s.basedOn, into, runOnly, depth + 1);
  if (!runOnly) {
    if (pugi::xml_node pPr = child(s.node, "pPr")) applyParaProps(pPr, into.paras, false);
  }
  if (pugi::xml_node rPr = child(s.node, "rPr")) applyRunProps(rPr, into.chars, false);
}

const StyleSheet::Base& StyleSheet::base(const std::string& paraStyle,
                                         const std::string& runStyle) {
  // The NUL keeps pairs apart, such as ("ab","c") and ("a","bc").
  std::string key = paraStyle + '\0' + runStyle;
  auto it = cache_.find(key);
  if (it != cache_.end()) return it->second;
  Base b = defaults_;
  // An empty paragraph style uses the default paragraph style. A character style adds only its run
  // properties.
  applyStyle(paraStyle.empty() ? defaultParaStyle_ : paraStyle, b, false, 0);
  if (!runStyle.empty()) applyStyle(runStyle, b, true, 0);
  // A base never carries kept fragments, so comparing against it never depends on raw XML.
  b.chars.fileXml.clear();
  b.paras.fileXml.clear();
  return cache_.emplace(std::move(key), std::move(b)).first->second;
}

std::string defaultStylesXml() {
  CharacterFormat c;
  ParagraphFormatValues p;
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:styles "
      "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:docDefaults>"
      "<w:rPrDefault>";
  // The defaults are written as the differences from what an empty StyleSheet implies, which is 10
  // points and no widow control. So the file says what the model means where the implied value is
  // different.
  StyleSheet implied;
  writeRunProps(out, c, implied.base("", "").chars);
  out += "</w:rPrDefault><w:pPrDefault>";
  writeParaProps(out, p, implied.base("", "").paras);
  out +=
      "</w:pPrDefault></w:docDefaults><w:style w:type=\"paragraph\" w:default=\"1\" "
      "w:styleId=\"Normal\"><w:name w:val=\"Normal\"/></w:style></w:styles>";
  return out;
}

// ---- Table cells ------------------------------------------------------------------------------

namespace {

// "nil" and "none" both read as 0. Writing 0 uses "nil" explicitly, not nameOf.
constexpr std::array<std::pair<std::string_view, int>, 7> kCellLines = {{{"nil", 0},
                                                                         {"none", 0},
                                                                         {"single", 1},
                                                                         {"dotted", 2},
                                                                         {"dashSmallGap", 3},
                                                                         {"dashed", 4},
                                                                         {"double", 7}}};

}  // namespace

// kTableBorder on a side means the cell gives no border of its own there. "start" and "end" read
// as left and right.
std::array<std::int8_t, 4> cellBorders(const pugi::xml_node& tcBorders) {
  std::array<std::int8_t, 4> out{kTableBorder, kTableBorder, kTableBorder, kTableBorder};
  for (pugi::xml_node c = tcBorders.first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_element) continue;
    std::string_view n = localName(c);
    int side = n == "top"                    ? 0
               : n == "left" || n == "start" ? 1
               : n == "bottom"               ? 2
               : n == "right" || n == "end"  ? 3
                                             : -1;
    if (side < 0) continue;
    // Lines the model has no style for read as single ones.
    out[static_cast<std::size_t>(side)] =
        static_cast<std::int8_t>(lookup(kCellLines, attr(c, "val").value()).value_or(1));
  }
  return out;
}

std::int32_t cellFill(const pugi::xml_node& shd) {
  constexpr auto automatic = static_cast<std::int32_t>(Color::automatic);
  // Shading that is not plain, or a fill that is not valid hex, gives automatic.
  if (!plainShading(shd)) return automatic;
  auto v = colorValue(attr(shd, "fill").value());
  return v ? static_cast<std::int32_t>(*v) : automatic;
}

std::string cellBordersXml(const std::array<std::int8_t, 4>& borders) {
  std::string out;
  const char* sides[] = {"top", "left", "bottom", "right"};
  for (std::size_t i = 0; i < 4; ++i) {
    // Sides that hold kTableBorder are left out. If all four are, the result is an empty string
    // with no tcBorders element.
    if (borders[i] == kTableBorder) continue;
    std::string_view line = borders[i] == 0 ? "nil" : nameOf(kCellLines, borders[i]);
    if (line.empty()) line = "single";
    out += "<w:";
    out += sides[i];
    appendAttr(out, "w:val", line);
    // Only a real line gets a size, space and colour; "nil" is written bare.
    if (borders[i] != 0) out += " w:sz=\"4\" w:space=\"0\" w:color=\"auto\"";
    out += "/>";
  }
  return out.empty() ? out : "<w:tcBorders>" + out + "</w:tcBorders>";
}

std::string cellFillXml(std::int32_t fill) {
  // An automatic fill writes nothing.
  if (fill == static_cast<std::int32_t>(Color::automatic)) return "";
  std::string out = "<w:shd w:val=\"clear\" w:color=\"auto\"";
  appendAttr(out, "w:fill", hexColor(fill));
  return out + "/>";
}

std::int32_t backgroundColor(const pugi::xml_node& background) {
  // A colour that is not valid hex gives automatic, and "auto" also reads as automatic.
  auto v = colorValue(attr(background, "color").value());
  return v ? static_cast<std::int32_t>(*v) : static_cast<std::int32_t>(Color::automatic);
}

std::string backgroundXml(std::int32_t color) {
  // An automatic background writes no element.
  if (color == static_cast<std::int32_t>(Color::automatic)) return "";
  std::string out = "<w:background";
  appendAttr(out, "w:color", hexColor(color));
  return out + "/>";
}

}  // namespace word::docx
