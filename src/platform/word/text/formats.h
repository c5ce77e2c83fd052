// Character and paragraph properties as plain values, and the tables that give each
// distinct set of properties an id for the runs.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace word {

// Character properties other than the font name, each held as a number (booleans as 0/1).
enum class CharProp : int {
  size,
  bold,
  italic,
  underline,
  underlineColor,
  color,
  highlight,
  hidden,
  strikeThrough,
  doubleStrikeThrough,
  superscript,
  subscript,
  allCaps,
  smallCaps,
  shadow,
  outline,
  emboss,
  engrave,
  spacing,
  scaling,
  position,
  kerning,
  languageId,
  noProofing,
  animation,  // Word's text effects, 0 none .. 6 shimmer
  shading,    // the background colour of the characters, a WdColor
  count_,
};
inline constexpr int kCharPropCount = static_cast<int>(CharProp::count_);

enum class ParaProp : int {
  alignment,
  leftIndent,
  rightIndent,
  firstLineIndent,
  spaceBefore,
  spaceAfter,
  lineSpacing,
  lineSpacingRule,
  outlineLevel,
  keepWithNext,
  keepTogether,
  widowControl,
  pageBreakBefore,
  hyphenation,
  noLineNumber,
  spaceBeforeAuto,
  spaceAfterAuto,
  wordWrap,         // on: Latin text wraps at whole words
  dropCap,          // WdDropPosition: 0 none, 1 dropped, 2 in the margin; the paragraph
                    // holds the dropped letter
  dropCapLines,     // lines the letter drops
  dropCapDistance,  // points between the letter and the text
  boxBorder,        // WdLineStyle of a border on all four sides, 0 none
  listId,           // the document's list the paragraph belongs to (ListTable), 0 none
  listLevel,        // its level in that list, 0 to 8
  count_,
};
inline constexpr int kParaPropCount = static_cast<int>(ParaProp::count_);

// A tracked change over the characters, as Word keeps it with their properties: its
// WdRevisionType (0 none, 1 inserted, 2 deleted), who made it and when (a day serial).
// fileId is the change's id in the file it was read from (-1 for one made here).
struct RevisionMark {
  int type = 0;
  std::u16string author;
  double date = 0;
  long long fileId = -1;
  bool operator==(const RevisionMark&) const = default;
  // Pieces of one change: the same kind, author and moment.
  bool sameChange(const RevisionMark& o) const {
    return type == o.type && author == o.author && date == o.date;
  }
};

struct CharacterFormat {
  std::u16string name = u"Times New Roman";
  // The font of characters 128 to 255 when it is not name's.
  std::u16string nameOther;
  // The character style's name; "" for none (the paragraph's own font).
  std::u16string style;
  std::array<double, kCharPropCount> values = defaults();
  // Properties read from a file that the model does not use, as their XML, so that saving
  // writes them back with the text they belong to.
  std::string fileXml;
  RevisionMark revision;

  double get(CharProp p) const { return values[static_cast<int>(p)]; }
  void set(CharProp p, double v) { values[static_cast<int>(p)] = v; }
  bool operator==(const CharacterFormat&) const = default;
  static std::array<double, kCharPropCount> defaults();
};

// A custom tab stop: its position in points, its WdTabAlignment (0 left, 1 centre, 2 right,
// 3 decimal, 4 bar) and WdTabLeader (0 spaces, 1 dots, 2 dashes, 3 lines).
struct TabStop {
  double position = 0;
  int alignment = 0;
  int leader = 0;
  bool operator==(const TabStop&) const = default;
};

struct ParagraphFormatValues {
  // The paragraph style's name; "" for the document's default paragraph style (which a
  // paragraph read from a file may also name).
  std::u16string style;
  std::array<double, kParaPropCount> values = defaults();
  std::vector<TabStop> tabs;  // by position; left out of the hash, which needs only a subset
  std::string fileXml;        // as CharacterFormat's

  double get(ParaProp p) const { return values[static_cast<int>(p)]; }
  void set(ParaProp p, double v) { values[static_cast<int>(p)] = v; }
  bool operator==(const ParagraphFormatValues&) const = default;
  static std::array<double, kParaPropCount> defaults();
};

std::size_t hashOf(const CharacterFormat& f);
std::size_t hashOf(const ParagraphFormatValues& f);

// Interns values: equal values share one id. Id 0 is the default value. A read document
// brings tens of thousands of distinct formats, so the ids are found by hash, in an open
// table of (hash, id) slots that is read without touching the values it does not match.
template <typename T>
class FormatTable {
 public:
  FormatTable() { add(T{}, hashOf(T{})); }
  const T& get(std::uint32_t id) const { return values_[id]; }
  std::size_t size() const { return values_.size(); }
  std::uint32_t intern(const T& value) {
    if (values_[last_] == value) return last_;
    std::size_t h = hashOf(value);
    for (std::size_t i = h & mask_;; i = (i + 1) & mask_) {
      const Slot& slot = slots_[i];
      if (slot.id == kEmpty) break;
      if (slot.hash == h && values_[slot.id] == value) return last_ = slot.id;
    }
    return last_ = add(value, h);
  }

 private:
  static constexpr std::uint32_t kEmpty = 0xffffffffu;
  struct Slot {
    std::size_t hash = 0;
    std::uint32_t id = kEmpty;
  };

  std::uint32_t add(const T& value, std::size_t h) {
    auto id = static_cast<std::uint32_t>(values_.size());
    values_.push_back(value);
    if ((values_.size() + 1) * 2 > slots_.size()) {
      std::vector<Slot> old = std::move(slots_);
      slots_.assign(std::max<std::size_t>(16, old.size() * 2), Slot{});
      mask_ = slots_.size() - 1;
      for (const Slot& s : old) {
        if (s.id != kEmpty) place(s);
      }
    }
    place(Slot{h, id});
    return id;
  }
  void place(const Slot& s) {
    std::size_t i = s.hash & mask_;
    while (slots_[i].id != kEmpty) i = (i + 1) & mask_;
    slots_[i] = s;
  }

  std::deque<T> values_;  // a deque: growing never copies the values
  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
  std::uint32_t last_ = 0;
};

}  // namespace word
