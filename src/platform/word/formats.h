// Character and paragraph properties as plain values, and the tables that give each
// distinct set of properties an id for the runs.
#pragma once

#include <array>
#include <cstdint>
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
  count_,
};
inline constexpr int kParaPropCount = static_cast<int>(ParaProp::count_);

struct CharacterFormat {
  std::u16string name = u"Times New Roman";
  std::array<double, kCharPropCount> values = defaults();
  // Properties read from a file that the model does not use, as their XML, so that saving
  // writes them back with the text they belong to.
  std::string fileXml;

  double get(CharProp p) const { return values[static_cast<int>(p)]; }
  void set(CharProp p, double v) { values[static_cast<int>(p)] = v; }
  bool operator==(const CharacterFormat&) const = default;
  static std::array<double, kCharPropCount> defaults();
};

struct ParagraphFormatValues {
  std::array<double, kParaPropCount> values = defaults();
  std::string fileXml;  // as CharacterFormat's

  double get(ParaProp p) const { return values[static_cast<int>(p)]; }
  void set(ParaProp p, double v) { values[static_cast<int>(p)] = v; }
  bool operator==(const ParagraphFormatValues&) const = default;
  static std::array<double, kParaPropCount> defaults();
};

// Interns values: equal values share one id. Id 0 is the default value.
template <typename T>
class FormatTable {
 public:
  FormatTable() { values_.push_back(T{}); }
  const T& get(std::uint32_t id) const { return values_[id]; }
  std::uint32_t intern(const T& value) {
    if (values_[last_] == value) return last_;
    for (std::uint32_t i = 0; i < values_.size(); ++i) {
      if (values_[i] == value) return last_ = i;
    }
    values_.push_back(value);
    return last_ = static_cast<std::uint32_t>(values_.size() - 1);
  }

 private:
  std::vector<T> values_;
  std::uint32_t last_ = 0;
};

}  // namespace word
