/*
 * Reads Word's Repeat tip into a RepeatAction and answers small questions about it: whether its
 * kind is refused, a text kind or an object action, which stories a list name covers, and whether
 * a field shows text or a picture. kKinds and kObjectActions are searched as substrings of the
 * lower-case tip. ObjectNamer gives each inline object an entry such as "Shape Picture 2 (In Main
 * Text)", keeping for every shape name the numbers already used so that one namer does not hand
 * out a number twice for a name.
 */
#include "wordtools/formatting/repeater_actions.h"

#include <array>

#include "base/text.h"

namespace wordtools::formatting {

namespace {

// name is looked for after "repeat " in the lower-case tip; kind is what RepeatAction keeps, and
// refused marks actions the Repeater turns down.
struct KindName {
  std::u16string_view name;
  std::u16string_view kind;
  bool refused;
};

// Searched in this order: the first name found wins ("distribute row" before "sort", which
// would otherwise not matter, but "delete table" must not be read as "delete cell").
constexpr std::array<KindName, 28> kKinds{{
    {u"split cell", u"split cell", false},
    {u"delete cell", u"delete cell", false},
    {u"insert cell", u"insert cell", false},
    {u"insert row", u"insert row", false},
    {u"insert column", u"insert column", false},
    {u"delete row", u"delete row", false},
    {u"delete column", u"delete column", false},
    {u"merge cell", u"merge cell", true},
    {u"auto format", u"auto format", false},
    {u"distribute row", u"distribute", false},
    {u"table to text", u"table to text", false},
    {u"sort", u"sort", false},
    {u"headings", u"headings", false},
    {u"formula", u"formula", false},
    {u"split table", u"split table", false},
    {u"delete table", u"delete table", false},
    {u"insert table", u"insert table", false},
    {u"distribute column", u"distribute", false},
    {u"caption", u"caption", false},
    {u"replace", u"replace", true},
    {u"close", u"close", true},
    {u"create table", u"create table", true},
    {u"frame", u"frame", true},
    {u"autoformat begin", u"autoformat begin", true},
    {u"theme", u"theme", true},
    {u"fill color", u"fill color", true},
    {u"page setup", u"page setup", true},
    {u"doc close", u"doc close", true},
}};

// Substrings of the lower-case tip that make a tip with no table kind an object action.
constexpr std::array<std::u16string_view, 19> kObjectActions{u"format wordart",
                                                             u"drawing object",
                                                             u"format shape",
                                                             u"format picture",
                                                             u"shadow",
                                                             u"3-d",
                                                             u"rotate",
                                                             u"flip",
                                                             u"nudge",
                                                             u"group",
                                                             u"send behind text",
                                                             u"send to back",
                                                             u"bring to front",
                                                             u"bring forward",
                                                             u"bring in front of text",
                                                             u"align object",
                                                             u"distribute object",
                                                             u"edit wordart",
                                                             u"reshape mode"};

// Entry names by inline shape type, type 1 at index 0; types outside 1 to 11 keep the previous
// name.
constexpr std::array<std::u16string_view, 11> kShapeNames{u"Embedded OLE Object",
                                                          u"Linked OLE Object",
                                                          u"Shape Picture",
                                                          u"Linked Picture",
                                                          u"OLE Control Object",
                                                          u"Horizontal Line",
                                                          u"Picture Horizontal Line",
                                                          u"Linked Picture Horizontal Line",
                                                          u"Picture Bullet",
                                                          u"Script Anchor",
                                                          u"OWS Anchor"};

bool holds(std::u16string_view text, std::u16string_view part) {
  return text.find(part) != std::u16string_view::npos;
}

}  // namespace

RepeatAction readrepeataction(std::u16string_view tip) {
  RepeatAction a;
  a.text = std::u16string(tip);
  // Only one leading "&" is removed; an "&" elsewhere stays in the text.
  if (!a.text.empty() && a.text.front() == u'&') a.text.erase(0, 1);
  const std::u16string lower = base::lcase(a.text);
  // Example: "&Repeat Delete Table" gives the text "Repeat Delete Table" and kind "delete table",
  // not refused; "Repeat Merge Cells" gives "merge cell", refused.
  for (const KindName& k : kKinds) {
    if (holds(lower, u"repeat " + std::u16string(k.name))) {
      a.kind = std::u16string(k.kind);
      a.refused = k.refused;
      break;
    }
  }
  // Only tips with no kind can be field actions; "Repeat Update Field" is one, "Repeat Insert
  // Field" is not.
  a.fieldaction = a.kind.empty() && holds(lower, u"field") && !holds(lower, u"insert field");
  return a;
}

bool istextkind(std::u16string_view kind) {
  // No kind, inserting a table and a caption count as text kinds; every other kind in kKinds does
  // not.
  return kind.empty() || kind == u"insert table" || kind == u"caption";
}

bool isobjectaction(std::u16string_view kind, std::u16string_view text) {
  if (!kind.empty()) return false;
  const std::u16string lower = base::lcase(text);
  for (std::u16string_view name : kObjectActions) {
    if (holds(lower, name)) return true;
  }
  return false;
}

std::pair<std::int32_t, std::int32_t> storyrange(std::u16string_view story) {
  // A name that is neither "All" nor one of the four list names gives {0, 0}.
  if (story == u"All") return {1, 4};
  for (std::int32_t k = 1; k <= 4; ++k) {
    if (story == storylistname(k)) return {k, k};
  }
  return {0, 0};
}

std::u16string_view storylistname(std::int32_t story) {
  switch (story) {
    case 1:
      return u"Main Text";
    case 2:
      return u"Footnotes";
    case 3:
      return u"Endnotes";
    case 4:
      return u"Comments";
    default:
      return u"";
  }
}

std::u16string_view fieldkind(std::u16string_view result) {
  for (char16_t c : result) {
    // Any control character other than tab and carriage return marks a picture result, even among
    // text.
    if (c < 32 && c != 9 && c != 13) return u"picture";
  }
  return result.empty() ? u"" : u"text";
}

std::u16string objectplace(std::int32_t story, std::int32_t index) {
  // Main text has a single range, so its place carries no index; the others read like " (In
  // Footnotes 3)".
  if (story == 1) return u" (In Main Text)";
  return u" (In " + std::u16string(storylistname(story)) + u" " +
         base::fromUtf8(std::to_string(index)) + u")";
}

std::u16string ObjectNamer::name(std::int32_t type, std::u16string_view place) {
  // An out-of-range type leaves previous_ alone, so the entry takes the name last given.
  if (type >= 1 && type <= static_cast<std::int32_t>(kShapeNames.size())) {
    previous_ = std::u16string(kShapeNames[type - 1]);
  }
  // The lowest number is kept per name and only grows: claimed numbers are skipped and the number
  // given is claimed too, so two type-3 calls give "Shape Picture 1" and then "Shape Picture 2".
  std::int64_t& n = lowest_[previous_];
  if (n == 0) n = 1;
  const std::set<std::int64_t>& taken = claimed_[previous_];
  while (taken.count(n)) ++n;
  const std::u16string entry =
      previous_ + u" " + base::fromUtf8(std::to_string(n)) + std::u16string(place);
  claim(entry);
  return entry;
}

// An entry contains "<name> <m>" wherever a blank and digits follow text ending in that
// name, for each m whose digits start those digits; the smallest free number only grows.
void ObjectNamer::claim(std::u16string_view entry) {
  for (std::size_t p = 0; p + 1 < entry.size(); ++p) {
    if (entry[p] != u' ' || entry[p + 1] < u'0' || entry[p + 1] > u'9') continue;
    const std::u16string_view before = entry.substr(0, p);
    std::int64_t m = 0;
    for (std::size_t q = p + 1;
         q < entry.size() && entry[q] >= u'0' && entry[q] <= u'9' && q < p + 18; ++q) {
      m = m * 10 + (entry[q] - u'0');
      if (m == 0) break;  // no number is written with a leading zero
      // The empty key collects every number in the entry, whatever text precedes it.
      claimed_[std::u16string()].insert(m);
      for (std::u16string_view other : kShapeNames) {
        if (before.ends_with(other)) claimed_[std::u16string(other)].insert(m);
      }
    }
  }
}

}  // namespace wordtools::formatting
