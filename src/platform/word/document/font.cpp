/*
 * Implements Font, ParagraphFormat and Shading over one rule: a bound object reads its range's
 * formatting and writes it back, while a detached one keeps values plus a bitset of which
 * conditions are set. Reads walk the range's character runs, or its paragraph marks, and fold the
 * values with combined, so disagreement becomes kUndefined. Writes go through
 * Document::changeCharFormat or changeParaFormat inside a Document::Action, so each write is one
 * undoable step. duplicate turns a bound reading into a detached object, and Find and Replacement
 * then use applyTo and matches on it.
 */
#include "platform/word/document/font.h"

#include <algorithm>
#include <cmath>

#include "platform/word/document/document.h"
#include "platform/word/document/range.h"
#include "platform/word/text/error.h"
#include "platform/word/text/text_units.h"

namespace word {

namespace {

// The name and NameOther flags sit just past the per-property bits, which is why set_ has
// kCharPropCount + 2 bits.
constexpr int kNameBit = kCharPropCount;
constexpr int kNameOtherBit = kCharPropCount + 1;

// Word's 16 indexed colours as WdColor (BGR) values, from index 1.
constexpr std::int32_t kIndexColors[] = {
    0x000000, 0xFF0000, 0xFFFF00, 0x00FF00, 0xFF00FF, 0x0000FF, 0x00FFFF, 0xFFFFFF,
    0x800000, 0x808000, 0x008000, 0x800080, 0x000080, 0x008080, 0x808080, 0xC0C0C0,
};

// An empty nameOther means the characters use their name for NameOther too; setNameOther and
// applyTo store "" when the two would match, to keep this rule.
std::u16string otherName(const CharacterFormat& f) {
  return f.nameOther.empty() ? f.name : f.nameOther;
}

// Calls fn with each distinct character format of the range (the typed format for an
// insertion point).
template <typename Fn>
void eachCharFormat(const Range& r, Fn fn) {
  Document& d = r.document();
  Story& s = r.storyRef();
  std::int64_t a = r.start(), b = r.end();
  // For an insertion point, read the character before it unless that character ends a paragraph;
  // otherwise read the one at the point, clamped to the last character and then to 0. Example:
  // after "Hello" at 5, p is 4.
  if (a == b) {
    std::int64_t p =
        (a > 0 && !units::endsParagraph(s.at(a - 1))) ? a - 1 : std::min(a, s.length() - 1);
    fn(d.charFormats().get(s.charFormatAt(std::max<std::int64_t>(p, 0))));
    return;
  }
  // fn runs once per run over [a, b); equal formats may come more than once, and combined and the
  // name scans tolerate that.
  s.charRuns().forEach(
      a, b - a, [&](std::int64_t, std::int64_t, std::uint32_t id) { fn(d.charFormats().get(id)); });
}

// The paragraph formats of the paragraphs the range touches, read at their marks.
template <typename Fn>
void eachParaFormat(const Range& r, Fn fn) {
  Document& d = r.document();
  Story& s = r.storyRef();
  if (s.length() == 0) return;
  // b is at least start + 1, so an insertion point still reads the paragraph it sits in.
  std::int64_t a = r.start(), b = std::max(r.end(), r.start() + 1);
  std::int64_t p = a;
  while (p < b && p < s.length()) {
    auto para = units::paragraphSpan(s, p);
    // A paragraph's format is read at its mark, the last character of the span.
    fn(d.paraFormats().get(s.paraFormatAt(para.second - 1)));
    // Jumping to the span's end makes each touched paragraph visit once.
    p = para.second;
  }
}

// One value over several formats: kUndefined when they differ.
template <typename Each, typename Get>
double combined(Each each, Get get) {
  // With no formats the result stays kUndefined; once it turns kUndefined it stays so. Example:
  // sizes 12, 12, 14 give 12, then kUndefined.
  double out = kUndefined;
  bool first = true;
  each([&](const auto& f) {
    double v = get(f);
    if (first) {
      out = v;
      first = false;
    } else if (v != out) {
      out = kUndefined;
    }
  });
  return out;
}

double boolValue(std::int32_t v, double current) {
  // kToggle flips current; any other nonzero, kTrue included, means on (1).
  if (v == kToggle) return current != 0 ? 0 : 1;
  return v != 0 ? 1 : 0;
}

}  // namespace

// ---- Font -----------------------------------------------------------------------------------

Font::Font() = default;
// The font holds its own copy of the range, and the copy constructor and assignment copy it again,
// so each Font owns its Range.
Font::Font(const Range& range) : range_(std::make_unique<Range>(range)) {}
Font::Font(const Font& other)
    : range_(other.range_ ? std::make_unique<Range>(*other.range_) : nullptr),
      values_(other.values_),
      set_(other.set_) {}
Font& Font::operator=(const Font& other) {
  if (this != &other) {
    range_ = other.range_ ? std::make_unique<Range>(*other.range_) : nullptr;
    values_ = other.values_;
    set_ = other.set_;
  }
  return *this;
}
Font::~Font() = default;

Font Font::duplicate() const {
  Font f;
  // A detached font is already values, so a plain copy is its duplicate.
  if (!range_) return *this;
  // A name that varies reads as "" and sets nothing.
  if (std::u16string n = name(); !n.empty()) f.setName(n);
  // NameOther is kept only when it differs from the name just set, because a detached nameOther()
  // falls back to the name. Example: all "Arial" for both sets the name alone.
  if (std::u16string other = nameOther(); !other.empty() && other != f.values_.name) {
    f.setNameOther(other);
  }
  // Only properties that are uniform over the range become conditions; varying ones stay unset.
  for (int i = 0; i < kCharPropCount; ++i) {
    double v = get(static_cast<CharProp>(i));
    if (v != kUndefined) f.set(static_cast<CharProp>(i), v);
  }
  return f;
}

std::u16string Font::name() const {
  // Detached: the name only when its condition is set, else "".
  if (!range_) return set_[kNameBit] ? values_.name : u"";
  std::u16string out;
  bool first = true, varies = false;
  eachCharFormat(*range_, [&](const CharacterFormat& f) {
    if (first) {
      out = f.name;
      first = false;
    } else if (f.name != out) {
      varies = true;
    }
  });
  return varies ? u"" : out;
}

void Font::setName(const std::u16string& name) {
  if (!range_) {
    values_.name = name;
    // Setting a name also drops any NameOther condition, so both scripts follow the new name.
    set_[kNameBit] = !name.empty();  // an empty name looks for none
    values_.nameOther.clear();
    set_[kNameOtherBit] = false;
    return;
  }
  Document::Action act(range_->document(), u"Font");
  range_->document().changeCharFormat(range_->storyRef(), range_->start(), range_->end(),
                                      [&](CharacterFormat& f) {
                                        // Clearing nameOther makes every script of these
                                        // characters use the new name.
                                        f.name = name;
                                        f.nameOther.clear();
                                      });
}

std::u16string Font::nameOther() const {
  if (!range_) {
    if (set_[kNameOtherBit]) return values_.nameOther;
    // Without its own NameOther, a detached font reports the name condition, as characters do.
    return set_[kNameBit] ? values_.name : u"";
  }
  std::u16string out;
  bool first = true, varies = false;
  eachCharFormat(*range_, [&](const CharacterFormat& f) {
    if (first) {
      out = otherName(f);
      first = false;
    } else if (otherName(f) != out) {
      varies = true;
    }
  });
  return varies ? u"" : out;
}

void Font::setNameOther(const std::u16string& name) {
  if (!range_) {
    values_.nameOther = name;
    set_[kNameOtherBit] = true;
    return;
  }
  Document::Action act(range_->document(), u"Font");
  range_->document().changeCharFormat(
      range_->storyRef(), range_->start(), range_->end(),
      [&](CharacterFormat& f) { f.nameOther = name == f.name ? u"" : name; });
}

std::int32_t Font::colorIndex() const {
  double c = get(CharProp::color);
  // A varying colour stays kUndefined; automatic maps to 0, and a colour equal to table entry i
  // maps to i + 1.
  if (c == kUndefined) return kUndefined;
  if (c == static_cast<double>(Color::automatic)) return 0;
  for (int i = 0; i < 16; ++i) {
    if (c == kIndexColors[i]) return i + 1;
  }
  return kUndefined;
}

void Font::setColorIndex(ColorIndex v) {
  auto i = static_cast<int>(v);
  // Only 0 to 16 pass: 0 writes automatic, and n writes kIndexColors[n - 1].
  if (i < 0 || i > 16) Error::badParameter();
  set(CharProp::color, i == 0 ? static_cast<double>(Color::automatic) : kIndexColors[i - 1]);
}

double Font::get(CharProp p) const {
  // Detached: the stored value only when its condition bit is set.
  if (!range_) return set_[static_cast<int>(p)] ? values_.get(p) : kUndefined;
  return combined([&](auto fn) { eachCharFormat(*range_, fn); },
                  [&](const CharacterFormat& f) { return f.get(p); });
}

void Font::set(CharProp p, double v) {
  if (!range_) {
    values_.set(p, v);
    // Setting kUndefined clears the condition instead of storing it.
    set_[static_cast<int>(p)] = v != kUndefined;
    return;
  }
  static const std::u16string kNames[] = {u"Font Size", u"Bold", u"Italic", u"Underline"};
  int i = static_cast<int>(p);
  // The action name depends on the CharProp's position: the first four take kNames in order, and
  // the rest are "Font".
  std::u16string name = i < 4 ? kNames[i] : u"Font";
  Document& d = range_->document();
  Document::Action act(d, name);
  d.changeCharFormat(range_->storyRef(), range_->start(), range_->end(),
                     [&](CharacterFormat& f) { f.set(p, v); });
}

std::int32_t Font::flag(CharProp p) const {
  double v = get(p);
  if (v == kUndefined) return kUndefined;
  return v != 0 ? kTrue : 0;
}

// Rounds the raw value to the nearest integer; kUndefined passes through get unchanged before
// rounding.
std::int32_t Font::num(CharProp p) const { return static_cast<std::int32_t>(std::lround(get(p))); }

void Font::setFlag(CharProp p, std::int32_t v) {
  // kUndefined leaves the property alone.
  if (v == kUndefined) return;
  if (v == kToggle) {
    double cur = get(p);
    set(p, cur == kUndefined || cur == 0 ? 1 : 0);
    return;
  }
  set(p, boolValue(v, 0));
}

void Font::setSuperscript(std::int32_t v) {
  setFlag(CharProp::superscript, v);
  // On a bound range, any nonzero v but kUndefined, kToggle included, clears subscript; a detached
  // font keeps both conditions independent.
  if (v != 0 && v != kUndefined && range_) set(CharProp::subscript, 0);
}

void Font::setSubscript(std::int32_t v) {
  setFlag(CharProp::subscript, v);
  if (v != 0 && v != kUndefined && range_) set(CharProp::superscript, 0);
}

void Font::reset() {
  if (!range_) {
    // Clears every condition bit, the two name bits included, and the stored values.
    set_.reset();
    values_ = CharacterFormat{};
    return;
  }
  Document::Action act(range_->document(), u"Reset Character");
  resetCharacters(*range_);
}

bool Font::anySet() const { return set_.any(); }

void Font::applyTo(CharacterFormat& f) const {
  // An empty name is never written, even with its bit set.
  if (set_[kNameBit] && !values_.name.empty()) {
    f.name = values_.name;
    f.nameOther.clear();
  }
  if (set_[kNameOtherBit] && !values_.nameOther.empty())
    f.nameOther = values_.nameOther == f.name ? u"" : values_.nameOther;
  for (int i = 0; i < kCharPropCount; ++i) {
    if (set_[i]) f.values[i] = values_.values[i];
  }
}

bool Font::matches(const CharacterFormat& f) const {
  // Unset conditions are skipped, so a font with nothing set matches any format; NameOther
  // compares through otherName so the fallback counts.
  if (set_[kNameBit] && f.name != values_.name) return false;
  if (set_[kNameOtherBit] && otherName(f) != values_.nameOther) return false;
  for (int i = 0; i < kCharPropCount; ++i) {
    if (set_[i] && f.values[i] != values_.values[i]) return false;
  }
  return true;
}

// ---- ParagraphFormat ------------------------------------------------------------------------

ParagraphFormat::ParagraphFormat() = default;
ParagraphFormat::ParagraphFormat(const Range& range) : range_(std::make_unique<Range>(range)) {}
ParagraphFormat::ParagraphFormat(const ParagraphFormat& other)
    : range_(other.range_ ? std::make_unique<Range>(*other.range_) : nullptr),
      values_(other.values_),
      set_(other.set_) {}
ParagraphFormat& ParagraphFormat::operator=(const ParagraphFormat& other) {
  if (this != &other) {
    range_ = other.range_ ? std::make_unique<Range>(*other.range_) : nullptr;
    values_ = other.values_;
    set_ = other.set_;
  }
  return *this;
}
ParagraphFormat::~ParagraphFormat() = default;

ParagraphFormat ParagraphFormat::duplicate() const {
  if (!range_) return *this;
  ParagraphFormat f;
  // As in Font::duplicate, only properties uniform over the touched paragraphs become conditions.
  for (int i = 0; i < kParaPropCount; ++i) {
    double v = get(static_cast<ParaProp>(i));
    if (v != kUndefined) f.set(static_cast<ParaProp>(i), v);
  }
  return f;
}

double ParagraphFormat::get(ParaProp p) const {
  if (!range_) return set_[static_cast<int>(p)] ? values_.get(p) : kUndefined;
  return combined([&](auto fn) { eachParaFormat(*range_, fn); },
                  [&](const ParagraphFormatValues& f) { return f.get(p); });
}

std::vector<TabStop> ParagraphFormat::tabStops() const {
  // Bound: only the first touched paragraph's tabs; an empty story yields none.
  if (!range_) return values_.tabs;
  std::vector<TabStop> first;
  bool seen = false;
  eachParaFormat(*range_, [&](const ParagraphFormatValues& f) {
    if (!seen) first = f.tabs;
    seen = true;
  });
  return first;
}

void ParagraphFormat::changeParagraphs(const std::function<void(ParagraphFormatValues&)>& change) {
  if (!range_) {
    change(values_);
    return;
  }
  Document& d = range_->document();
  Story& s = range_->storyRef();
  // An empty story has no paragraph to change.
  if (s.length() == 0) return;
  // Whole paragraphs take the format.
  auto [a, b] = units::wholeParagraphs(s, range_->start(), range_->end());
  Document::Action act(d, u"Paragraph Formatting");
  d.changeParaFormat(s, a, b, change);
}

void ParagraphFormat::changeTabs(const std::function<void(std::vector<TabStop>&)>& change) {
  changeParagraphs([&](ParagraphFormatValues& f) { change(f.tabs); });
}

void ParagraphFormat::addTabStop(const TabStop& stop) {
  changeTabs([&](std::vector<TabStop>& tabs) {
    // A stop already at this position is replaced. The new stop goes before the first stop further
    // right. Example: 36, 72 plus 54 gives 36, 54, 72.
    std::erase_if(tabs, [&](const TabStop& t) { return t.position == stop.position; });
    tabs.insert(std::find_if(tabs.begin(), tabs.end(),
                             [&](const TabStop& t) { return t.position > stop.position; }),
                stop);
  });
}

void ParagraphFormat::clearTabStop(double position) {
  changeTabs([&](std::vector<TabStop>& tabs) {
    std::erase_if(tabs, [&](const TabStop& t) { return t.position == position; });
  });
}

void ParagraphFormat::clearAllTabStops() {
  changeTabs([](std::vector<TabStop>& tabs) { tabs.clear(); });
}

void ParagraphFormat::set(ParaProp p, double v) {
  if (!range_) {
    values_.set(p, v);
    set_[static_cast<int>(p)] = v != kUndefined;
    return;
  }
  // The bound path changes the paragraphs only; set_ stays for detached conditions.
  changeParagraphs([&](ParagraphFormatValues& f) { f.set(p, v); });
}

std::int32_t ParagraphFormat::flag(ParaProp p) const {
  double v = get(p);
  if (v == kUndefined) return kUndefined;
  return v != 0 ? kTrue : 0;
}

std::int32_t ParagraphFormat::num(ParaProp p) const {
  return static_cast<std::int32_t>(std::lround(get(p)));
}

void ParagraphFormat::setFlag(ParaProp p, std::int32_t v) {
  if (v == kUndefined) return;
  set(p, boolValue(v, get(p) == kUndefined ? 0 : get(p)));
}

void ParagraphFormat::setLineSpacingRule(LineSpacingRule v) {
  set(ParaProp::lineSpacingRule, static_cast<double>(v));
  // Word sets the spacing that goes with the fixed rules.
  if (v == LineSpacingRule::single) set(ParaProp::lineSpacing, 12);
  if (v == LineSpacingRule::onePtFive) set(ParaProp::lineSpacing, 18);
  if (v == LineSpacingRule::dbl) set(ParaProp::lineSpacing, 24);
}

bool ParagraphFormat::matches(const ParagraphFormatValues& f) const {
  for (int i = 0; i < kParaPropCount; ++i) {
    // As in Font::matches, only set conditions are compared.
    if (set_[i] && f.values[i] != values_.values[i]) return false;
  }
  return true;
}

// ---- Shading --------------------------------------------------------------------------------

Shading::Shading(const Range& range) : range_(std::make_unique<Range>(range)) {}
// The copy takes its own Range, as Font does.
Shading::Shading(const Shading& other) : range_(std::make_unique<Range>(*other.range_)) {}
Shading::~Shading() = default;

std::int32_t Shading::backgroundPatternColor() const {
  // Reads through a temporary bound Font, so shading that varies comes back as kUndefined.
  return static_cast<std::int32_t>(Font(*range_).get(CharProp::shading));
}

void Shading::setBackgroundPatternColor(std::int32_t v) {
  Document& d = range_->document();
  // Writes shading to the range's characters as one "Shading" action.
  Document::Action act(d, u"Shading");
  d.changeCharFormat(range_->storyRef(), range_->start(), range_->end(),
                     [&](CharacterFormat& f) { f.set(CharProp::shading, v); });
}

}  // namespace word
