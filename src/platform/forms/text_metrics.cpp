#include "platform/forms/text_metrics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace forms {
namespace {

// Advance widths in thousandths of an em for the printable ASCII characters 32..126.
constexpr std::uint16_t kArial[95] = {
    278,  278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333, 278, 278,  // ' '../
    556,  556, 556, 556, 556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556,  // 0..?
    1015, 667, 667, 722, 722, 667, 611, 778, 722, 278, 500, 667, 556, 833, 722, 778,  // @..O
    667,  778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 278, 278, 278, 469, 556,  // P.._
    333,  556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833, 556, 556,  // `..o
    556,  556, 333, 500, 278, 556, 500, 722, 500, 500, 500, 334, 260, 334, 584};      // p..~

constexpr std::uint16_t kTahoma[95] = {
    313, 332, 401, 728, 546, 977, 674, 211, 383, 383, 546, 728, 303, 363, 303, 382,  // ' '../
    546, 546, 546, 546, 546, 546, 546, 546, 546, 546, 354, 354, 728, 728, 728, 474,  // 0..?
    909, 601, 589, 601, 678, 561, 521, 667, 675, 373, 417, 588, 498, 771, 667, 708,  // @..O
    551, 708, 621, 557, 584, 656, 597, 902, 581, 576, 559, 383, 382, 383, 728, 546,  // P.._
    546, 525, 553, 461, 553, 526, 318, 553, 558, 229, 282, 498, 229, 846, 558, 543,  // `..o
    553, 553, 360, 446, 334, 558, 498, 742, 495, 498, 444, 478, 382, 478, 728};      // p..~

enum class Family { arial, tahoma, courier };

Family familyOf(const Font& font) {
  auto is = [&](std::u16string_view n) {
    if (font.name.size() != n.size()) return false;
    for (size_t i = 0; i < n.size(); ++i) {
      char16_t a = font.name[i];
      if (a >= u'A' && a <= u'Z') a = static_cast<char16_t>(a + 32);
      if (a != n[i]) return false;
    }
    return true;
  };
  if (is(u"tahoma")) return Family::tahoma;
  if (is(u"courier new") || is(u"courier")) return Family::courier;
  return Family::arial;  // Arial, and the default for every other font
}

// Thousandths of an em; bold adds a tenth.
int unitsOf(Family family, char16_t c) {
  if (family == Family::courier) return 600;
  const std::uint16_t* table = family == Family::tahoma ? kTahoma : kArial;
  if (c >= 32 && c <= 126) return table[c - 32];
  if (c < 32) return 0;
  if (c >= 0x2E80) return 1000;  // ideographs and the like
  return table[u'o' - 32];
}

double emUnitsToPoints(const Font& font, std::int64_t units) {
  double w = static_cast<double>(units) * font.size / 1000.0;
  return font.bold ? w * 1.1 : w;
}

// Width of one line; tabs advance to the next multiple of eight spaces.
double widthOf(const Font& font, std::u16string_view text) {
  Family family = familyOf(font);
  std::int64_t tabStep = 8LL * unitsOf(family, u' ');
  std::int64_t units = 0;
  for (char16_t c : text) {
    if (c == u'\t') {
      units = (units / tabStep + 1) * tabStep;
    } else {
      units += unitsOf(family, c);
    }
  }
  return emUnitsToPoints(font, units);
}

// Breaks text into the lines it shows.
std::vector<std::u16string_view> layoutLines(const Font& font, std::u16string_view text,
                                             float wrapWidth) {
  std::vector<std::u16string_view> paragraphs;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == u'\r' || text[i] == u'\n') {
      paragraphs.push_back(text.substr(start, i - start));
      if (i < text.size() && text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      start = i + 1;
    }
  }
  if (wrapWidth <= 0) return paragraphs;
  std::vector<std::u16string_view> lines;
  for (std::u16string_view p : paragraphs) {
    if (p.empty()) {
      lines.push_back(p);
      continue;
    }
    size_t pos = 0;
    while (pos < p.size()) {
      // Longest run from pos that fits, broken after a space when one is in it.
      size_t end = pos;
      size_t lastBreak = std::u16string_view::npos;
      while (end < p.size()) {
        size_t next = end + 1;
        std::u16string_view candidate = p.substr(pos, next - pos);
        // Trailing spaces do not count toward the width.
        size_t trimmed = candidate.find_last_not_of(u' ');
        double w = trimmed == std::u16string_view::npos
                       ? 0.0
                       : widthOf(font, candidate.substr(0, trimmed + 1));
        if (w > wrapWidth && end > pos) break;
        if (p[end] == u' ') lastBreak = next;
        end = next;
      }
      if (end < p.size() && lastBreak != std::u16string_view::npos && lastBreak > pos) {
        end = lastBreak;
      }
      std::u16string_view line = p.substr(pos, end - pos);
      lines.push_back(line);
      pos = end;
    }
  }
  return lines;
}

}  // namespace

float lineWidth(const Font& font, std::u16string_view text) {
  return static_cast<float>(widthOf(font, text));
}

float lineHeight(const Font& font) {
  // Whole pixels at 96 dots per inch (0.75 point each).
  double px = std::ceil(font.size * 1.2 / 0.75 - 1e-9);
  return static_cast<float>(px * 0.75);
}

TextExtent measureText(const Font& font, std::u16string_view text, float wrapWidth) {
  auto lines = layoutLines(font, text, wrapWidth);
  double width = 0;
  for (auto line : lines) {
    size_t trimmed = line.find_last_not_of(u' ');
    if (wrapWidth > 0 && trimmed != std::u16string_view::npos) line = line.substr(0, trimmed + 1);
    width = std::max(width, widthOf(font, line));
  }
  return {static_cast<float>(width),
          static_cast<float>(lineHeight(font) * static_cast<double>(lines.size()))};
}

int lineCount(const Font& font, std::u16string_view text, float wrapWidth) {
  return static_cast<int>(layoutLines(font, text, wrapWidth).size());
}

}  // namespace forms
