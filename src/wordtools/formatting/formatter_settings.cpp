/*
 * Reads and writes the Formatter's saved orders and checks their items. Each line of the text is
 * tidied; one holding a name, a TAB and a comma-ended list of known items becomes a
 * FormatterSetting, while other non-blank lines are kept raw in keptlines and the text after the
 * last line break in tail, so saving writes them back. Names go through settingname, are compared
 * without case and are sorted the same way.
 */
#include "wordtools/formatting/formatter_settings.h"

#include <algorithm>
#include <unordered_set>

#include "base/text.h"
#include "platform/forms/constants.h"

namespace wordtools::formatting {

namespace {

// highlightcolours hands out entries in this order; "None" is the only entry whose RGB value is
// -1.
constexpr std::array<HighlightColour, 17> kColours = {{
    {u"White", 8, forms::rgb(255, 255, 255)},
    {u"Gray-25%", 16, forms::rgb(192, 192, 192)},
    {u"Turquoise", 3, forms::rgb(0, 255, 255)},
    {u"Pink", 5, forms::rgb(255, 0, 255)},
    {u"Yellow", 7, forms::rgb(255, 255, 0)},
    {u"Bright Green", 4, forms::rgb(0, 255, 0)},
    {u"Red", 6, forms::rgb(255, 0, 0)},
    {u"Blue", 2, forms::rgb(0, 0, 255)},
    {u"Black", 1, forms::rgb(0, 0, 0)},
    {u"Gray-50%", 15, forms::rgb(128, 128, 128)},
    {u"Teal", 10, forms::rgb(0, 128, 128)},
    {u"Violet", 12, forms::rgb(128, 0, 128)},
    {u"Dark Yellow", 14, forms::rgb(128, 128, 0)},
    {u"Green", 11, forms::rgb(0, 128, 0)},
    {u"Dark Red", 13, forms::rgb(128, 0, 0)},
    {u"Dark Blue", 9, forms::rgb(0, 0, 128)},
    {u"None", 0, -1},
}};

constexpr std::array<std::u16string_view, 13> kWords = {u"font",
                                                        u"change case",
                                                        u"drop cap",
                                                        u"tabs",
                                                        u"paragraph",
                                                        u"borders and shading",
                                                        u"bullets and numbering",
                                                        u"style",
                                                        u"columns",
                                                        u"fill autotext",
                                                        u"send",
                                                        u"copy",
                                                        u"cut"};

bool isspace16(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

void replaceall(std::u16string& text, std::u16string_view from, std::u16string_view to,
                bool& changed) {
  // One pass of non-overlapping replacements that sets changed only when something was found;
  // replaced text is not rescanned, so replacing double spaces by one turns four spaces into two,
  // which is why tidyline repeats its rounds.
  std::size_t at = text.find(from);
  if (at == std::u16string::npos) return;
  std::u16string out;
  out.reserve(text.size());
  std::size_t start = 0;
  for (; at != std::u16string::npos; at = text.find(from, start)) {
    out.append(text, start, at - start);
    out.append(to);
    start = at + from.size();
  }
  out.append(text, start, std::u16string::npos);
  text = std::move(out);
  changed = true;
}

// A record line as the reader sees it: doubled spaces and TABs single, no spaces around
// the commas, no spaces at the ends, lower case.
std::u16string tidyline(std::u16string_view raw) {
  std::u16string line(raw);
  bool changed = true;
  // Rounds repeat until one changes nothing: "a  ,   b" ends its first round as "a, b" and its
  // second as "a,b".
  while (changed) {
    changed = false;
    replaceall(line, u"  ", u" ", changed);
    replaceall(line, u"\t\t", u"\t", changed);
    replaceall(line, u", ", u",", changed);
    replaceall(line, u" ,", u",", changed);
  }
  const std::size_t first = line.find_first_not_of(u' ');
  if (first == std::u16string::npos) return {};
  line = line.substr(first, line.find_last_not_of(u' ') - first + 1);
  return base::lcase(line);
}

// Whether the items text holds at least one item, each one known, and at most one of copy
// and cut, once.
bool itemsusable(std::u16string_view items) {
  // splititems returns only comma-ended items, so a list without a comma has none; copy and cut
  // together count twice and reject the list.
  if (items.find(u',') == std::u16string_view::npos) return false;
  int copyorcut = 0;
  for (const std::u16string& item : splititems(items)) {
    if (!isformatteritem(item)) return false;
    if (item == u"copy" || item == u"cut") ++copyorcut;
  }
  return copyorcut <= 1;
}

}  // namespace

const std::array<HighlightColour, 17>& highlightcolours() { return kColours; }

// Both lookups scan the table in order and give null when nothing matches; colourofname matches
// names ignoring case.
const HighlightColour* colourofindex(std::int32_t index) {
  for (const HighlightColour& c : kColours) {
    if (c.index == index) return &c;
  }
  return nullptr;
}

const HighlightColour* colourofname(std::u16string_view name) {
  for (const HighlightColour& c : kColours) {
    if (base::equalsNoCase(c.name, name)) return &c;
  }
  return nullptr;
}

std::u16string propercase(std::u16string_view text) {
  std::u16string out(text);
  // Upper case at the start and after a space, TAB, CR or LF, lower case elsewhere: "dARK  red"
  // becomes "Dark  Red".
  bool wordstart = true;
  for (char16_t& c : out) {
    c = wordstart ? base::toUpper(c) : base::toLower(c);
    wordstart = isspace16(c);
  }
  return out;
}

std::u16string settingname(std::u16string_view typed) {
  std::u16string name;
  name.reserve(typed.size());
  // TAB, CR and LF are dropped, leading and repeated spaces skipped and trailing ones removed
  // before proper casing: "  my   order  " gives "My Order".
  for (char16_t c : typed) {
    if (c == u'\t' || c == u'\r' || c == u'\n') continue;
    if (c == u' ' && (name.empty() || name.back() == u' ')) continue;
    name.push_back(c);
  }
  while (!name.empty() && name.back() == u' ') name.pop_back();
  return propercase(name);
}

std::optional<std::size_t> FormatterSettings::find(std::u16string_view name) const {
  // The looked-up name is normalised the same way, so " my  ORDER" finds the row named "My Order".
  const std::u16string key = base::ucase(settingname(name));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (base::ucase(rows[i].name) == key) return i;
  }
  return std::nullopt;
}

bool isformatteritem(std::u16string_view item) {
  // Plain words must match exactly, in lower case. A highlight item needs a lower-case colour
  // name: "highlight (bright green)" passes, while "highlight (Bright Green)" fails the last
  // comparison although colourofname finds that colour.
  if (std::find(kWords.begin(), kWords.end(), item) != kWords.end()) return true;
  constexpr std::u16string_view kHighlight = u"highlight (";
  if (item.size() <= kHighlight.size() || item.substr(0, kHighlight.size()) != kHighlight ||
      item.back() != u')') {
    return false;
  }
  const std::u16string_view name =
      item.substr(kHighlight.size(), item.size() - kHighlight.size() - 1);
  const HighlightColour* colour = colourofname(name);
  return colour && base::lcase(colour->name) == name;
}

std::vector<std::u16string> splititems(std::u16string_view items) {
  std::vector<std::u16string> out;
  std::size_t start = 0;
  // "font,paragraph," gives "font" and "paragraph"; text after the last comma is not returned.
  for (std::size_t comma = items.find(u','); comma != std::u16string_view::npos;
       comma = items.find(u',', start)) {
    out.emplace_back(items.substr(start, comma - start));
    start = comma + 1;
  }
  return out;
}

FormatterSettings readformattersettings(std::u16string_view text) {
  FormatterSettings settings;
  std::unordered_set<std::u16string> seen;  // upper-case names read so far
  std::size_t start = 0;
  auto take = [&](std::u16string_view raw) {
    const std::u16string line = tidyline(raw);
    if (line.empty()) return;  // the empty line between records
    const std::size_t tab = line.find(u'\t');
    // The TAB is found in the tidied line, so kMaxSettingName limits the name after tidying.
    bool usable = tab != std::u16string::npos && tab <= kMaxSettingName;
    std::u16string name;
    if (usable) {
      name = settingname(std::u16string_view(line).substr(0, tab));
      // Checked left to right, so a row rejected for its name or items does not enter seen; only
      // the first usable row of a name, ignoring case, is taken, and later ones go to keptlines.
      usable = !name.empty() && itemsusable(std::u16string_view(line).substr(tab + 1)) &&
               seen.insert(base::ucase(name)).second;
    }
    if (usable) {
      settings.rows.push_back({std::move(name), line.substr(tab + 1)});
    } else {
      settings.keptlines.emplace_back(raw);
    }
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c != u'\r' && c != u'\n') continue;
    take(text.substr(start, i - start));
    // CR LF counts as one break, not two.
    if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  // The text after the last break is never parsed as a record; it is kept verbatim in tail unless
  // it is only spaces and TABs.
  const std::u16string_view tail = text.substr(std::min(start, text.size()));
  if (tail.find_first_not_of(u" \t") != std::u16string_view::npos) settings.tail = tail;
  sortsettings(settings.rows);
  return settings;
}

void sortsettings(std::vector<FormatterSetting>& rows) {
  std::vector<std::pair<std::u16string, FormatterSetting>> keyed;
  keyed.reserve(rows.size());
  for (FormatterSetting& row : rows) keyed.emplace_back(base::ucase(row.name), std::move(row));
  // Upper-cased keys are made once per row; equal keys keep their previous order, and keys compare
  // by code unit.
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = std::move(keyed[i].second);
}

std::u16string writeformattersettings(const FormatterSettings& settings) {
  std::u16string text;
  // Each row is written as name, TAB, items and a blank line, skipping rows with an empty name or
  // items; kept lines and then tail follow, so after a save the kept lines come after all rows.
  for (const FormatterSetting& row : settings.rows) {
    if (row.name.empty() || row.items.empty()) continue;
    text += row.name + u"\t" + row.items + u"\r\n\r\n";
  }
  for (const std::u16string& line : settings.keptlines) text += line + u"\r\n";
  text += settings.tail;
  return text;
}

}  // namespace wordtools::formatting
