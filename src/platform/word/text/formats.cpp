/*
 * Gives the hashes FormatTable uses to find interned character and paragraph formats, and the
 * property arrays each format starts with. Both hashOf overloads fold their names into a seed.
 * hashValues then adds every property number and the file XML to that seed and scrambles the
 * result. Values equal by operator== must hash alike, so each field hashed here is also compared
 * there.
 */
#include "platform/word/text/formats.h"

#include <functional>

#include "platform/word/text/constants.h"

namespace word {

namespace {

template <std::size_t N>
std::size_t hashValues(std::size_t h, const std::array<double, N>& values,
                       const std::string& fileXml) {
  // Folds each value into h in turn, so the result depends on which property holds a number as
  // well as on the number itself.
  auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
  // +0.0 and -0.0 compare equal, so they must hash alike.
  for (double v : values) mix(std::hash<double>{}(v == 0 ? 0.0 : v));
  mix(std::hash<std::string>{}(fileXml));
  // The table picks slots by the low bits: spread every bit into them.
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  return h;
}

}  // namespace

std::size_t hashOf(const CharacterFormat& f) {
  std::size_t names = std::hash<std::u16string>{}(f.name) ^
                      (std::hash<std::u16string>{}(f.nameOther) << 1) ^
                      (std::hash<std::u16string>{}(f.style) << 2);
  // Revision fields count only when a change is marked; unmarked formats that differ only in them
  // share a hash and are told apart by operator==.
  if (f.revision.type != 0) {
    names ^= (std::hash<std::u16string>{}(f.revision.author) << 2) ^
             (std::hash<double>{}(f.revision.date) << 3) ^
             static_cast<std::size_t>(f.revision.type + f.revision.fileId * 7);
  }
  return hashValues(names, f.values, f.fileXml);
}

std::size_t hashOf(const ParagraphFormatValues& f) {
  return hashValues(std::hash<std::u16string>{}(f.style), f.values, f.fileXml);
}

std::array<double, kCharPropCount> CharacterFormat::defaults() {
  // Value-initialized, so every property not set below starts at 0, meaning off or none.
  std::array<double, kCharPropCount> v{};
  auto set = [&](CharProp p, double x) { v[static_cast<int>(p)] = x; };
  set(CharProp::size, 12);
  set(CharProp::underlineColor, static_cast<double>(Color::automatic));
  set(CharProp::color, static_cast<double>(Color::automatic));
  set(CharProp::scaling, 100);
  set(CharProp::languageId, static_cast<double>(LanguageId::englishUS));
  set(CharProp::shading, static_cast<double>(Color::automatic));
  return v;
}

std::array<double, kParaPropCount> ParagraphFormatValues::defaults() {
  std::array<double, kParaPropCount> v{};
  auto set = [&](ParaProp p, double x) { v[static_cast<int>(p)] = x; };
  set(ParaProp::lineSpacing, 12);
  set(ParaProp::outlineLevel, 10);  // body text
  set(ParaProp::widowControl, 1);
  set(ParaProp::hyphenation, 1);
  set(ParaProp::wordWrap, 1);
  set(ParaProp::dropCapLines, 3);
  return v;
}

}  // namespace word
