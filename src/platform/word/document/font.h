// Word's Font and ParagraphFormat. Bound to a range they read the range's formatting (a
// property that varies reads as kUndefined, a font name that varies as "") and write it;
// detached (Find's conditions, Duplicate) they hold values, unset ones as kUndefined.
#pragma once

#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/word/text/constants.h"
#include "platform/word/text/formats.h"

namespace word {

class Range;

class Font {
 public:
  Font();  // detached, every property unset
  explicit Font(const Range& range);
  Font(const Font& other);
  Font& operator=(const Font& other);
  ~Font();

  Font duplicate() const;  // a detached copy of what this font reads now
  bool bound() const { return range_ != nullptr; }

  std::u16string name() const;
  // Sets every script's font, NameOther's too.
  void setName(const std::u16string& name);
  // The font of characters 128 to 255; the name unless set apart.
  std::u16string nameOther() const;
  void setNameOther(const std::u16string& name);
  float size() const { return static_cast<float>(get(CharProp::size)); }
  void setSize(float v) { set(CharProp::size, v); }
  std::int32_t bold() const { return flag(CharProp::bold); }
  void setBold(std::int32_t v) { setFlag(CharProp::bold, v); }
  std::int32_t italic() const { return flag(CharProp::italic); }
  void setItalic(std::int32_t v) { setFlag(CharProp::italic, v); }
  std::int32_t underline() const { return num(CharProp::underline); }
  void setUnderline(Underline v) { set(CharProp::underline, static_cast<double>(v)); }
  std::int32_t underlineColor() const { return num(CharProp::underlineColor); }
  void setUnderlineColor(std::int32_t v) { set(CharProp::underlineColor, v); }
  std::int32_t color() const { return num(CharProp::color); }
  void setColor(std::int32_t v) { set(CharProp::color, v); }
  // The colour as an index of Word's 16 (0 automatic); kUndefined for a colour outside them.
  std::int32_t colorIndex() const;
  void setColorIndex(ColorIndex v);
  std::int32_t animation() const { return num(CharProp::animation); }
  void setAnimation(std::int32_t v) { set(CharProp::animation, v); }
  std::int32_t hidden() const { return flag(CharProp::hidden); }
  void setHidden(std::int32_t v) { setFlag(CharProp::hidden, v); }
  std::int32_t strikeThrough() const { return flag(CharProp::strikeThrough); }
  void setStrikeThrough(std::int32_t v) { setFlag(CharProp::strikeThrough, v); }
  std::int32_t doubleStrikeThrough() const { return flag(CharProp::doubleStrikeThrough); }
  void setDoubleStrikeThrough(std::int32_t v) { setFlag(CharProp::doubleStrikeThrough, v); }
  std::int32_t superscript() const { return flag(CharProp::superscript); }
  void setSuperscript(std::int32_t v);
  std::int32_t subscript() const { return flag(CharProp::subscript); }
  void setSubscript(std::int32_t v);
  std::int32_t allCaps() const { return flag(CharProp::allCaps); }
  void setAllCaps(std::int32_t v) { setFlag(CharProp::allCaps, v); }
  std::int32_t smallCaps() const { return flag(CharProp::smallCaps); }
  void setSmallCaps(std::int32_t v) { setFlag(CharProp::smallCaps, v); }
  std::int32_t shadow() const { return flag(CharProp::shadow); }
  void setShadow(std::int32_t v) { setFlag(CharProp::shadow, v); }
  std::int32_t outline() const { return flag(CharProp::outline); }
  void setOutline(std::int32_t v) { setFlag(CharProp::outline, v); }
  std::int32_t emboss() const { return flag(CharProp::emboss); }
  void setEmboss(std::int32_t v) { setFlag(CharProp::emboss, v); }
  std::int32_t engrave() const { return flag(CharProp::engrave); }
  void setEngrave(std::int32_t v) { setFlag(CharProp::engrave, v); }
  float spacing() const { return static_cast<float>(get(CharProp::spacing)); }
  void setSpacing(float v) { set(CharProp::spacing, v); }
  std::int32_t scaling() const { return num(CharProp::scaling); }
  void setScaling(std::int32_t v) { set(CharProp::scaling, v); }
  std::int32_t position() const { return num(CharProp::position); }
  void setPosition(std::int32_t v) { set(CharProp::position, v); }
  float kerning() const { return static_cast<float>(get(CharProp::kerning)); }
  void setKerning(float v) { set(CharProp::kerning, v); }
  // Clears every condition of a detached font; resets a bound range to the defaults.
  void reset();

  // Layer internals: the raw value (kUndefined when unset or varying) and whether a
  // detached font sets any condition.
  double get(CharProp p) const;
  void set(CharProp p, double v);
  bool anySet() const;
  bool matches(const CharacterFormat& f) const;
  // Writes what a detached font sets into f.
  void applyTo(CharacterFormat& f) const;

 private:
  std::int32_t flag(CharProp p) const;
  std::int32_t num(CharProp p) const;
  void setFlag(CharProp p, std::int32_t v);

  std::unique_ptr<Range> range_;
  CharacterFormat values_;
  std::bitset<kCharPropCount + 2> set_;  // last bits: the name, NameOther
};

class ParagraphFormat {
 public:
  ParagraphFormat();
  explicit ParagraphFormat(const Range& range);
  ParagraphFormat(const ParagraphFormat& other);
  ParagraphFormat& operator=(const ParagraphFormat& other);
  ~ParagraphFormat();

  ParagraphFormat duplicate() const;

  std::int32_t alignment() const { return num(ParaProp::alignment); }
  void setAlignment(ParagraphAlignment v) { set(ParaProp::alignment, static_cast<double>(v)); }
  float leftIndent() const { return real(ParaProp::leftIndent); }
  void setLeftIndent(float v) { set(ParaProp::leftIndent, v); }
  float rightIndent() const { return real(ParaProp::rightIndent); }
  void setRightIndent(float v) { set(ParaProp::rightIndent, v); }
  float firstLineIndent() const { return real(ParaProp::firstLineIndent); }
  void setFirstLineIndent(float v) { set(ParaProp::firstLineIndent, v); }
  float spaceBefore() const { return real(ParaProp::spaceBefore); }
  void setSpaceBefore(float v) { set(ParaProp::spaceBefore, v); }
  float spaceAfter() const { return real(ParaProp::spaceAfter); }
  void setSpaceAfter(float v) { set(ParaProp::spaceAfter, v); }
  float lineSpacing() const { return real(ParaProp::lineSpacing); }
  void setLineSpacing(float v) { set(ParaProp::lineSpacing, v); }
  std::int32_t lineSpacingRule() const { return num(ParaProp::lineSpacingRule); }
  void setLineSpacingRule(LineSpacingRule v);
  std::int32_t outlineLevel() const { return num(ParaProp::outlineLevel); }
  void setOutlineLevel(std::int32_t v) { set(ParaProp::outlineLevel, v); }
  std::int32_t keepWithNext() const { return flag(ParaProp::keepWithNext); }
  void setKeepWithNext(std::int32_t v) { setFlag(ParaProp::keepWithNext, v); }
  std::int32_t keepTogether() const { return flag(ParaProp::keepTogether); }
  void setKeepTogether(std::int32_t v) { setFlag(ParaProp::keepTogether, v); }
  std::int32_t widowControl() const { return flag(ParaProp::widowControl); }
  void setWidowControl(std::int32_t v) { setFlag(ParaProp::widowControl, v); }
  std::int32_t pageBreakBefore() const { return flag(ParaProp::pageBreakBefore); }
  void setPageBreakBefore(std::int32_t v) { setFlag(ParaProp::pageBreakBefore, v); }
  std::int32_t hyphenation() const { return flag(ParaProp::hyphenation); }
  void setHyphenation(std::int32_t v) { setFlag(ParaProp::hyphenation, v); }
  std::int32_t noLineNumber() const { return flag(ParaProp::noLineNumber); }
  void setNoLineNumber(std::int32_t v) { setFlag(ParaProp::noLineNumber, v); }
  // On: the space is left to Word (the web's automatic spacing); SpaceBefore is then moot.
  std::int32_t spaceBeforeAuto() const { return flag(ParaProp::spaceBeforeAuto); }
  void setSpaceBeforeAuto(std::int32_t v) { setFlag(ParaProp::spaceBeforeAuto, v); }
  std::int32_t spaceAfterAuto() const { return flag(ParaProp::spaceAfterAuto); }
  void setSpaceAfterAuto(std::int32_t v) { setFlag(ParaProp::spaceAfterAuto, v); }
  std::int32_t wordWrap() const { return flag(ParaProp::wordWrap); }
  void setWordWrap(std::int32_t v) { setFlag(ParaProp::wordWrap, v); }

  // The custom tab stops of the first paragraph; a stop set at a position another has takes
  // its place. Clearing takes one stop, or every stop, from all the paragraphs.
  std::vector<TabStop> tabStops() const;
  void addTabStop(const TabStop& stop);
  void clearTabStop(double position);
  void clearAllTabStops();

  double get(ParaProp p) const;
  void set(ParaProp p, double v);
  bool anySet() const { return set_.any(); }
  bool matches(const ParagraphFormatValues& f) const;

 private:
  std::int32_t flag(ParaProp p) const;
  std::int32_t num(ParaProp p) const;
  float real(ParaProp p) const { return static_cast<float>(get(p)); }
  void setFlag(ParaProp p, std::int32_t v);
  // Changes the whole paragraphs of the range as one action, or the values of a detached format.
  void changeParagraphs(const std::function<void(ParagraphFormatValues&)>& change);
  void changeTabs(const std::function<void(std::vector<TabStop>&)>& change);

  std::unique_ptr<Range> range_;
  ParagraphFormatValues values_;
  std::bitset<kParaPropCount> set_;
};

// Word's Shading of a range's characters.
class Shading {
 public:
  explicit Shading(const Range& range);
  Shading(const Shading& other);
  ~Shading();
  // A WdColor; automatic (no fill) by default, kUndefined where it varies.
  std::int32_t backgroundPatternColor() const;
  void setBackgroundPatternColor(std::int32_t v);

 private:
  std::unique_ptr<Range> range_;
};

}  // namespace word
