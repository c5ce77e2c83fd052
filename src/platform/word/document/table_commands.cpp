// Sort, Convert to Text and AutoFormat on a table.
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "base/date.h"
#include "base/text.h"
#include "platform/word/document/document.h"
#include "platform/word/document/font.h"
#include "platform/word/document/tables.h"
#include "platform/word/text/error.h"
#include "platform/word/text/items.h"
#include "platform/word/text/story.h"

namespace word {

// ---- Moving cells ---------------------------------------------------------------------------

UndoStep Document::takeCellItems(std::shared_ptr<TableData> t, CellSpans cells,
                                 std::vector<std::vector<std::function<void(std::int64_t)>>>* out) {
  // The table is out of the list meanwhile, so that the first cell does not take it along.
  auto at = std::find(tables_.begin(), tables_.end(), t) - tables_.begin();
  // takeItems returns, per cell, functions that each put one taken item back at a given position;
  // an empty cell adds an empty list so taken stays aligned with cells.
  tables_.erase(tables_.begin() + at);
  std::vector<std::vector<std::function<void(std::int64_t)>>> taken;
  for (const auto& [pos, length] : cells) {
    taken.push_back(length > 0 ? takeItems(*t->story, pos, length)
                               : std::vector<std::function<void(std::int64_t)>>{});
  }
  // Put back at its old index, so the order of tables_ is unchanged.
  tables_.insert(tables_.begin() + at, t);
  // The caller gets a copy; the returned step keeps its own lists.
  if (out) *out = taken;
  // The undo step puts each cell's items back at that cell's old start and returns a redo step
  // that takes them again through takeCellItems with no out list, so undo and redo alternate
  // through these two closures.
  return UndoStep{[this, t, cells = std::move(cells), taken = std::move(taken)]() mutable {
    for (std::size_t i = 0; i < cells.size(); ++i) {
      for (auto& fn : taken[i]) fn(cells[i].first);
    }
    return UndoStep{[this, t, cells = std::move(cells)]() mutable {
      return takeCellItems(t, std::move(cells), nullptr);
    }};
  }};
}

void Document::rebuildTable(const std::shared_ptr<TableData>& t, const CellSpans& cells,
                            const std::vector<std::int64_t>& newStarts, FormattedText all,
                            const std::vector<std::vector<TableSlot>>* rows,
                            const std::u16string& name) {
  // The map is read before anything changes; its start and end fix the span that rawReplace swaps
  // for the new text.
  TableMap m = mapTable(*t);
  StoryType type = t->story->type();
  std::vector<std::vector<std::function<void(std::int64_t)>>> taken;
  recordStep(takeCellItems(t, cells, &taken), name);
  std::vector<std::function<void(std::int64_t)>> restore;
  std::shared_ptr<TableData> made;
  // With rows, a table record is built over the new text first; made receives it so the caller's
  // record can take its place below.
  if (rows) {
    restore.push_back(tableMaker(type, *rows, *t, made));
  }
  for (std::size_t i = 0; i < cells.size(); ++i) {
    for (auto& fn : taken[i]) {
      // shift is the cell's offset in the new text, and base is where that text lands: a table at
      // 100 whose cell now starts at 130 gives shift 30, and the item goes back at 100 + 30.
      restore.push_back(
          [fn, shift = newStarts[i] - m.start](std::int64_t base) { fn(base + shift); });
    }
  }
  // Recorded as a second step under the same name as the taking of the items, so both undo as one
  // action.
  recordStep(rawReplace(type, m.start, m.end - m.start, std::move(all.text), std::move(all.chars),
                        std::move(all.paras), std::move(restore)),
             name);
  // The table the caller holds stays the table: it takes the new record's place.
  if (made) {
    *t = *made;
    // t now holds made's contents, so the list swaps made's pointer for t and the pointer callers
    // hold stays the live table.
    std::replace(tables_.begin(), tables_.end(), made, t);
  }
}

// order lists, for new rows first, first + 1 and so on, the old 1-based row each takes; rows
// outside it keep their place. first = 2 with order {4, 2, 3}: new row 2 is old row 4, row 3 is
// old 2, row 4 is old 3.
void Document::reorderTableRows(const std::shared_ptr<TableData>& t, int first,
                                const std::vector<int>& order) {
  checkOpen();
  if (t->deleted) Error::objectDeleted();
  TableMap m = mapTable(*t);
  Story& s = *t->story;
  auto n = static_cast<int>(t->rows.size());
  auto oldRow = [&](int row) {  // 1-based
    int k = row - first;
    return k >= 0 && k < static_cast<int>(order.size()) ? order[static_cast<std::size_t>(k)] : row;
  };
  CellSpans cells;
  std::vector<std::int64_t> newStarts;
  FormattedText all;
  std::vector<std::vector<TableSlot>> rows;
  for (int r = 1; r <= n; ++r) {
    auto from = static_cast<std::size_t>(oldRow(r) - 1);
    rows.push_back(t->rows[from]);
    for (const CellSpan& c : m.rows[from]) {
      cells.emplace_back(c.start, c.end - c.start);
      // Taken before add, so it is where the cell's text begins in the rebuilt text.
      newStarts.push_back(m.start + all.length());
      all.add(s, c.start, c.end - c.start);
    }
    // Each row's end mark goes after its cells, one character with its own formats.
    all.add(s, m.rowEnds[from], 1);
  }
  rebuildTable(t, cells, newStarts, std::move(all), &rows, u"Sort");
}

std::int64_t Document::convertTableToText(const std::shared_ptr<TableData>& t, char16_t separator) {
  checkOpen();
  if (t->deleted) Error::objectDeleted();
  // The tables nested in its cells become text first, as they cannot stand in a paragraph.
  for (auto& inner : tablesInside(*t)) convertTableToText(inner, separator);
  TableMap m = mapTable(*t);
  Story& s = *t->story;
  CellSpans cells;
  std::vector<std::int64_t> newStarts;
  FormattedText all;
  for (std::size_t r = 0; r < m.rows.size(); ++r) {
    const auto& row = m.rows[r];
    std::size_t paragraphStart = all.paras.size();
    // A row without cells keeps the format of its end mark.
    std::uint32_t lastPara = s.paraFormatAt(m.rowEnds[r]);
    for (std::size_t i = 0; i < row.size(); ++i) {
      const CellSpan& c = row[i];
      // The cell's items go with its text; one at the mark stays after it.
      cells.emplace_back(c.start, c.end - c.start);
      newStarts.push_back(m.start + all.length());
      // The cell's text without its end mark at c.end - 1.
      all.add(s, c.start, c.end - 1 - c.start);
      std::int64_t mark = c.end - 1;
      lastPara = s.paraFormatAt(mark);
      bool last = i + 1 == row.size();
      // A separator after every cell but the last; with paragraph marks the last gets one too, so
      // each cell becomes a paragraph. With tabs a row of "a" and "b" becomes "a\tb\r".
      if (!last || separator == u'\r') all.add(separator, s.charFormatAt(mark), lastPara);
      // With paragraph marks each cell is its own paragraph, so no earlier entry gets restyled.
      if (separator == u'\r') paragraphStart = all.paras.size();
    }
    // The row is one paragraph (with a separator other than paragraph marks): it takes the
    // format of its last cell, as its mark does.
    if (separator != u'\r') {
      for (std::size_t k = paragraphStart; k < all.paras.size(); ++k) all.paras[k].id = lastPara;
      all.add(u'\r', s.charFormatAt(m.rowEnds[r]), lastPara);
    }
  }
  std::int64_t end = m.start + all.length();
  rebuildTable(t, cells, newStarts, std::move(all), nullptr, u"Table To Text");
  // Worked out before all is moved into rebuildTable.
  return end;
}

namespace {

// ---- Sort keys ------------------------------------------------------------------------------

bool digit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The first number in the text, with its sign, thousands commas and decimals.
std::optional<double> numberIn(std::u16string_view text) {
  // Starts at the first digit, or at a point followed by a digit, so ".5" reads as 0.5.
  for (std::size_t i = 0; i < text.size(); ++i) {
    bool point = text[i] == u'.' && i + 1 < text.size() && digit(text[i + 1]);
    if (!digit(text[i]) && !point) continue;
    // A minus or opening parenthesis right before the number makes it negative: "(12)" gives -12.
    bool negative = i > 0 && (text[i - 1] == u'-' || text[i - 1] == u'(');
    double whole = 0, scale = 0;
    for (; i < text.size(); ++i) {
      char16_t c = text[i];
      if (digit(c)) {
        if (scale > 0) {
          scale /= 10;
          whole += (c - u'0') * scale;
        } else {
          whole = whole * 10 + (c - u'0');
        }
      } else if (c == u',' && scale == 0 && i + 1 < text.size() && digit(text[i + 1])) {
        // A comma before any point and followed by a digit is skipped as a thousands comma:
        // "1,234.5" gives 1234.5; a comma after the point ends the number.
        continue;
      } else if (c == u'.' && scale == 0) {
        // A second point ends the number, since scale is already set.
        scale = 1;
      } else {
        break;
      }
    }
    return negative ? -whole : whole;
  }
  return std::nullopt;
}

// Any three or more letters that begin a month's name, in any case, and the first month in order
// wins: "Mar" and "march" give 3, "Jun" gives 6; fewer letters or a longer word give 0.
int monthNamed(std::u16string_view word) {
  if (word.size() < 3) return 0;
  std::u16string w = base::lcase(word);
  for (int m = 1; m <= 12; ++m) {
    std::u16string full = base::lcase(base::monthName(m));
    if (full.compare(0, w.size(), w) == 0) return m;
  }
  return 0;
}

// A date as the text gives it: 2024-03-05, 3/5/2024 (month first), 5 March 2024 or
// March 5, 2024; two-digit years are 1930 to 2029.
std::optional<double> dateIn(std::u16string_view text) {
  std::vector<int> numbers;
  int month = 0;
  std::size_t i = 0;
  bool isoOrder = false;
  // Collects every run of digits as a number and reads only the first run of letters as a month
  // name; a character counts as a letter when its lower and upper case differ. Everything else
  // just separates.
  while (i < text.size()) {
    if (digit(text[i])) {
      int v = 0;
      std::size_t from = i;
      while (i < text.size() && digit(text[i])) v = v * 10 + (text[i++] - u'0');
      // A first number of four digits sets year-first order.
      if (numbers.empty() && i - from == 4) isoOrder = true;
      numbers.push_back(v);
    } else if (base::toLower(text[i]) != base::toUpper(text[i])) {
      std::size_t from = i;
      while (i < text.size() && base::toLower(text[i]) != base::toUpper(text[i])) ++i;
      if (month == 0) month = monthNamed(text.substr(from, i - from));
    } else {
      ++i;
    }
  }
  int y = 0, mo = 0, d = 0;
  // With a month name the first number is the day and the second the year, so "5 March 2024" and
  // "March 5, 2024" read alike.
  if (month != 0 && numbers.size() >= 2) {
    mo = month;
    d = numbers[0];
    y = numbers[1];
  } else if (numbers.size() >= 3) {
    if (isoOrder) {
      y = numbers[0], mo = numbers[1], d = numbers[2];
    } else {
      mo = numbers[0], d = numbers[1], y = numbers[2];
    }
  } else {
    return std::nullopt;
  }
  // 29 becomes 2029 and 30 becomes 1930.
  if (y < 100) y += y < 30 ? 2000 : 1900;
  // A date that cannot exist, such as 2/30/2024, gives no value and so sorts first.
  if (mo < 1 || mo > 12 || d < 1 || y > 9999 || d > base::daysInMonth(y, mo)) return std::nullopt;
  return static_cast<double>(base::dateSerial(y, mo, d));
}

// Text order: letters without regard to case, then, when asked, lower case before upper.
int compareText(std::u16string_view a, std::u16string_view b, bool caseSensitive) {
  // Case-blind order first; case only breaks ties, at the first differing character, lower case
  // first: "apple" before "Apple".
  int folded = base::strComp(a, b, base::Compare::text);
  if (folded != 0 || !caseSensitive) return folded;
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
    if (a[i] == b[i]) continue;
    return base::toLower(a[i]) == a[i] ? -1 : 1;
  }
  return 0;
}

struct Key {
  std::u16string text;
  std::optional<double> value;  // a number or a date; none sorts first
};

int compareKeys(const Key& a, const Key& b, SortFieldType type, bool caseSensitive) {
  if (type == SortFieldType::alphanumeric) return compareText(a.text, b.text, caseSensitive);
  // A missing value sorts before any value; two missing ones are equal.
  if (!a.value || !b.value) return a.value ? 1 : b.value ? -1 : 0;
  return *a.value < *b.value ? -1 : *a.value > *b.value ? 1 : 0;
}

void sortRows(const std::shared_ptr<Document>& doc, const std::shared_ptr<TableData>& t, int first,
              int last, const TableSort& how) {
  Document& d = *doc;
  d.checkOpen();
  if (t->deleted) Error::objectDeleted();
  checkSortable(Table(doc, t));
  std::vector<SortKey> keys;
  for (const SortKey& k : how.keys) {
    // A key of column 0 is skipped; any other outside 1 to 63 raises.
    if (k.column == 0) continue;
    if (k.column < 1 || k.column > 63) Error::badParameter();
    keys.push_back(k);
  }
  // The heading row is left out only when the rows to sort start at row 1.
  if (how.excludeHeader && first == 1) ++first;
  // No keys, or fewer than two rows, leaves the table as it is.
  if (keys.empty() || last - first < 1) return;
  Document::TableMap m = d.mapTable(*t);
  Story& s = *t->story;
  std::vector<std::vector<Key>> rowKeys(static_cast<std::size_t>(last - first + 1));
  std::vector<int> order;
  for (int r = first; r <= last; ++r) {
    order.push_back(r);
    for (const SortKey& k : keys) {
      Key key;
      // The cell of the key's column, without its end mark; a row lacking that column keeps empty
      // text, which gives no number or date.
      for (const auto& c : m.rows[static_cast<std::size_t>(r - 1)]) {
        if (c.column == k.column) key.text = s.substr(c.start, c.end - 1 - c.start);
      }
      if (k.type == SortFieldType::numeric) key.value = numberIn(key.text);
      if (k.type == SortFieldType::date) key.value = dateIn(key.text);
      rowKeys[static_cast<std::size_t>(r - first)].push_back(std::move(key));
    }
  }
  // Keys are compared in turn and descending ones negated; stable_sort keeps rows with equal keys
  // in their old order.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    const auto& ka = rowKeys[static_cast<std::size_t>(a - first)];
    const auto& kb = rowKeys[static_cast<std::size_t>(b - first)];
    for (std::size_t i = 0; i < keys.size(); ++i) {
      int c = compareKeys(ka[i], kb[i], keys[i].type, how.caseSensitive);
      if (keys[i].order == SortOrder::descending) c = -c;
      if (c != 0) return c < 0;
    }
    return false;
  });
  bool moved = false;
  for (std::size_t i = 0; i < order.size(); ++i)
    moved = moved || order[i] != first + static_cast<int>(i);
  // The action is opened whether or not a row moved, and the table is rebuilt only when one did.
  Document::Action act(d, u"Sort");
  if (moved) d.reorderTableRows(t, first, order);
}

// ---- Table formats --------------------------------------------------------------------------

constexpr std::int32_t kNone = static_cast<std::int32_t>(Color::automatic);
constexpr std::int32_t kGray25 = 12632256, kGray50 = 8421504, kPaleGray = 15921906;
constexpr std::int32_t kTeal = 8421376, kDarkBlue = 8388608, kPaleYellow = 13434879;
constexpr std::int32_t kPaleGreen = 13434828, kPaleBlue = 16777164, kYellow = 65535;

// What a format puts on a table: lines (WdLineStyle: 0 none, 1 single, 7 double) on the
// outside, between rows and between columns, the rules that set the special rows and
// columns apart, fills, and bold or italic text.
struct TableLook {
  const char16_t* name;
  std::int32_t id;
  std::int8_t outer, insideH, insideV;
  std::int8_t headingRule, lastRowRule, firstColumnRule;
  std::int32_t headingFill, firstColumnFill, lastRowFill, bodyFill, stripeFill;
  bool headingBold, headingItalic, firstColumnBold, firstColumnItalic, lastRowBold, lastColumnBold;
};

// The looks by WdTableFormat id; the ids run with gaps, and autoFormat raises for any id not
// listed.
constexpr TableLook kTableLooks[] = {
    {u"(none)", 0, 0, 0, 0, 0, 0, 0, kNone, kNone, kNone, kNone, kNone, false, false, false, false,
     false, false},
    {u"Simple 1", 1, 1, 0, 0, 1, 1, 0, kNone, kNone, kNone, kNone, kNone, false, false, false,
     false, false, false},
    {u"Simple 2", 2, 0, 0, 1, 1, 1, 0, kNone, kNone, kNone, kNone, kNone, true, false, true, false,
     true, true},
    {u"Simple 3", 3, 1, 0, 0, 1, 0, 0, kGray50, kNone, kNone, kNone, kNone, true, false, false,
     false, false, false},
    {u"Classic 1", 4, 1, 0, 0, 1, 1, 1, kNone, kNone, kNone, kNone, kNone, false, true, false,
     false, true, false},
    {u"Classic 2", 5, 1, 0, 0, 1, 1, 0, kGray25, kNone, kNone, kNone, kNone, true, false, true,
     false, true, false},
    {u"Classic 3", 6, 1, 1, 1, 1, 1, 1, kGray50, kGray25, kNone, kPaleGray, kNone, true, true, true,
     false, true, false},
    {u"Classic 4", 7, 1, 0, 1, 7, 7, 0, kGray25, kNone, kNone, kNone, kNone, true, false, false,
     false, true, false},
    {u"Colorful 1", 8, 1, 0, 0, 1, 1, 0, kTeal, kNone, kNone, kPaleYellow, kNone, true, false, true,
     false, true, false},
    {u"Colorful 2", 9, 0, 0, 0, 1, 1, 0, kYellow, kNone, kNone, kPaleGreen, kNone, true, true,
     false, false, true, false},
    {u"Colorful 3", 10, 7, 1, 1, 7, 7, 1, kDarkBlue, kPaleBlue, kNone, kNone, kNone, true, false,
     true, false, true, false},
    {u"Grid 1", 16, 1, 1, 1, 1, 1, 1, kNone, kNone, kNone, kNone, kNone, false, false, false, false,
     false, false},
    {u"Grid 2", 17, 1, 1, 1, 7, 7, 1, kNone, kNone, kNone, kNone, kNone, true, false, false, false,
     true, false},
    {u"Grid 3", 18, 1, 1, 1, 1, 1, 7, kGray25, kNone, kNone, kNone, kNone, true, false, true, false,
     true, true},
    {u"Grid 4", 19, 7, 1, 1, 1, 1, 1, kGray25, kGray25, kGray25, kNone, kNone, true, false, true,
     false, true, false},
    {u"List 1", 24, 1, 0, 0, 1, 1, 0, kNone, kNone, kNone, kNone, kPaleGray, true, false, false,
     false, true, false},
    {u"List 2", 25, 1, 0, 0, 1, 1, 0, kGray50, kNone, kNone, kNone, kPaleGreen, true, false, false,
     false, true, false},
    {u"List 3", 26, 1, 1, 0, 7, 1, 0, kNone, kNone, kNone, kNone, kNone, true, false, false, false,
     true, false},
    {u"List 4", 27, 1, 0, 0, 1, 1, 0, kGray25, kNone, kNone, kNone, kPaleBlue, true, true, false,
     false, true, false},
};

// The line between two neighbours: a rule that sets one of them apart wins over the plain
// inside line.
std::int8_t between(std::int8_t inside, std::int8_t rule, bool ruled) {
  // With the neighbour set apart and a rule of 7 the line is double; a rule of 0 falls back to the
  // inside line.
  return ruled && rule != 0 ? rule : inside;
}

}  // namespace

const std::vector<std::pair<std::u16string, std::int32_t>>& tableFormats() {
  // Built once, on first call, in the order of kTableLooks.
  static const auto kList = [] {
    std::vector<std::pair<std::u16string, std::int32_t>> out;
    for (const TableLook& l : kTableLooks) out.emplace_back(l.name, l.id);
    return out;
  }();
  return kList;
}

void checkSortable(const Table& table) {
  for (const auto& row : table.data()->rows) {
    for (const TableSlot& slot : row) {
      // covered marks a slot that a vertically merged cell takes up, and any such slot raises.
      if (slot.covered) {
        throw Error(Error::kNotAvailable,
                    "Word cannot sort a table that has vertically merged cells.");
      }
    }
  }
}

void Table::sort(const TableSort& how) {
  const TableData& t = live();
  // Rows 1 to the last: the whole table, less the heading when asked.
  sortRows(doc_, data_, 1, static_cast<int>(t.rows.size()), how);
}

void sortRowsOf(const Range& range, const TableSort& how) {
  Document& d = range.document();
  auto t = d.tableAt(range.storyRef(), range.start());
  if (!t) Error::notAvailable();
  Document::TableMap m = d.mapTable(*t);
  int first = 0, last = 0;
  // b is the range's last character; max keeps it at a for an empty range.
  std::int64_t a = range.start(), b = std::max(range.end() - 1, a);
  for (std::size_t i = 0; i < m.rowEnds.size(); ++i) {
    std::int64_t rowStart = m.rows[i].empty() ? m.rowEnds[i] : m.rows[i].front().start;
    // first is the first row whose end mark is at or after the range's start, last the last row
    // starting at or before b: a range over rows 2 and 3 gives 2 and 3.
    if (first == 0 && a <= m.rowEnds[i]) first = static_cast<int>(i + 1);
    if (rowStart <= b) last = static_cast<int>(i + 1);
  }
  // A range within one row, or one the rows do not match, sorts the whole table.
  if (first == 0 || last <= first) {
    first = 1;
    last = static_cast<int>(t->rows.size());
  }
  sortRows(range.documentPtr(), t, first, last, how);
}

Range Table::convertToText(TableFieldSeparator separator) {
  switch (separator) {
    case TableFieldSeparator::paragraph:
      return convertToText(u'\r');
    case TableFieldSeparator::tab:
      return convertToText(u'\t');
    case TableFieldSeparator::comma:
    case TableFieldSeparator::defaultListSeparator:
      return convertToText(u',');
  }
  // A separator value outside the enum raises.
  Error::badParameter();
}

Range Table::convertToText(char16_t separator) {
  Range whole = range();
  std::int64_t start = whole.start();
  // Marks of the table's own kind cannot part its text.
  if (separator < u' ' && separator != u'\t' && separator != u'\r') Error::badParameter();
  Document::Action act(*doc_, u"Table To Text");
  std::int64_t end = doc_->convertTableToText(data_, separator);
  // From the table's old start to the end of the text it became.
  return Range(doc_, whole.storyType(), start, end);
}

void Table::autoFormat(std::int32_t format, const AutoFormatOptions& options) {
  live();
  const TableLook* look = nullptr;
  for (const TableLook& l : kTableLooks) {
    // The last look of that id is taken; every id in kTableLooks is listed once.
    if (l.id == format) look = &l;
  }
  if (!look) Error::badParameter();
  Document& d = *doc_;
  Document::Action act(d, u"Auto Format");
  auto rowCount = static_cast<int>(data_->rows.size());
  // The grid's width is the largest sum of spans over the rows.
  int widest = 0;
  for (const auto& row : data_->rows) {
    int g = 0;
    for (const TableSlot& slot : row) g += slot.span;
    widest = std::max(widest, g);
  }
  // Where a cell stands: its row and the first and last grid columns it covers (0-based).
  struct Place {
    bool heading, lastRow, firstColumn, lastColumn;
    int bodyRow;  // counted among the rows that are neither heading nor last, for stripes
  };
  auto placeOf = [&](int r, int g0, int g1) {
    Place p{};
    p.heading = options.headingRows && r == 0;
    // A one-row table has no last row, so its only row is never both heading and last.
    p.lastRow = options.lastRow && r == rowCount - 1 && rowCount > 1;
    p.firstColumn = options.firstColumn && g0 == 0;
    p.lastColumn = options.lastColumn && g1 == widest - 1 && widest > 1;
    // Rows are counted from the first row after the heading, and odd counts take the stripe fill:
    // with a heading, 0-based rows 2, 4 and so on.
    p.bodyRow = r - (options.headingRows ? 1 : 0);
    return p;
  };
  changeTableLayout(d, *data_, [&](TableData& t) {
    for (int r = 0; r < rowCount; ++r) {
      int g = 0;
      for (TableSlot& slot : t.rows[static_cast<std::size_t>(r)]) {
        int g0 = g, g1 = g + slot.span - 1;
        g += slot.span;
        Place p = placeOf(r, g0, g1);
        if (options.borders) {
          bool underHeading = options.headingRows && r == 1;
          bool aboveLast = options.lastRow && r == rowCount - 1 && r > 0;
          bool belowHeading = options.headingRows && r == 0;
          bool beforeLast = options.lastRow && r == rowCount - 2;
          // The four edges as this code sets them: 0 faces the row above, 2 the row below, 1 the
          // column before, 3 the column after. An outer edge takes the outside line; an inner one
          // takes the inside line unless a heading or last-row rule applies, and the last-row rule
          // wins when both do, as in a two-row table.
          slot.borders[0] = r == 0
                                ? look->outer
                                : between(between(look->insideH, look->headingRule, underHeading),
                                          look->lastRowRule, aboveLast);
          slot.borders[2] = r == rowCount - 1
                                ? look->outer
                                : between(between(look->insideH, look->headingRule, belowHeading),
                                          look->lastRowRule, beforeLast);
          // The edge after the first column takes the first-column rule on both sides: the left
          // edge of a cell starting at grid column 1, the right edge of one starting at 0.
          slot.borders[1] = g0 == 0 ? look->outer
                                    : between(look->insideV, look->firstColumnRule,
                                              options.firstColumn && g0 == 1);
          slot.borders[3] = g1 == widest - 1 ? look->outer
                                             : between(look->insideV, look->firstColumnRule,
                                                       options.firstColumn && g0 == 0);
        }
        if (options.shading) {
          // Fills are laid in rising order of rank (body, stripe, first column, last row,
          // heading), so the heading's fill wins, and it is set even when it is none.
          std::int32_t fill = look->bodyFill;
          if (look->stripeFill != kNone && p.bodyRow >= 0 && p.bodyRow % 2 == 1)
            fill = look->stripeFill;
          if (p.firstColumn && look->firstColumnFill != kNone) fill = look->firstColumnFill;
          if (p.lastRow && look->lastRowFill != kNone) fill = look->lastRowFill;
          if (p.heading) fill = look->headingFill;
          slot.shading = fill;
        }
      }
    }
    // Preferred widths are cleared on the table and on every cell, so the layout can size them.
    if (options.autoFit) {
      t.allowAutoFit = true;
      t.width = PreferredWidth{};
      for (auto& row : t.rows) {
        for (TableSlot& slot : row) slot.width = PreferredWidth{};
      }
    }
  });
  // Bold and italic are a second pass over the text, still inside the Auto Format action.
  if (!options.font) return;
  Document::TableMap m = d.mapTable(*data_);
  for (const auto& cells : m.rows) {
    for (const Document::CellSpan& c : cells) {
      auto r = c.row - 1;
      int g0 = 0;
      const auto& slots = data_->rows[static_cast<std::size_t>(r)];
      // g0 is the sum of the spans of the slots before this cell.
      for (int k = 0; k + 1 < c.column; ++k) g0 += slots[static_cast<std::size_t>(k)].span;
      int g1 = g0 + slots[static_cast<std::size_t>(c.column - 1)].span - 1;
      Place p = placeOf(r, g0, g1);
      bool bold = (p.heading && look->headingBold) || (p.firstColumn && look->firstColumnBold) ||
                  (p.lastRow && look->lastRowBold) || (p.lastColumn && look->lastColumnBold);
      // The first column's italic is left off in the heading row.
      bool italic = (p.heading && look->headingItalic) ||
                    (p.firstColumn && !p.heading && look->firstColumnItalic);
      // The row's end mark takes its last cell's look, as a file gives it back.
      bool lastInRow = c.column == static_cast<int>(slots.size());
      std::int64_t end = lastInRow ? m.rowEnds[static_cast<std::size_t>(r)] + 1 : c.end;
      Font font = Range(doc_, data_->story->type(), c.start, end).font();
      // Both are set either way, so a cell that is not set apart loses bold and italic it had.
      font.setBold(bold ? kTrue : 0);
      font.setItalic(italic ? kTrue : 0);
    }
  }
}

}  // namespace word
