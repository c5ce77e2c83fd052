#include "platform/word/formats.h"

#include "platform/word/constants.h"

namespace word {

std::array<double, kCharPropCount> CharacterFormat::defaults() {
  std::array<double, kCharPropCount> v{};
  auto set = [&](CharProp p, double x) { v[static_cast<int>(p)] = x; };
  set(CharProp::size, 12);
  set(CharProp::underlineColor, static_cast<double>(Color::automatic));
  set(CharProp::color, static_cast<double>(Color::automatic));
  set(CharProp::scaling, 100);
  set(CharProp::languageId, static_cast<double>(LanguageId::englishUS));
  return v;
}

std::array<double, kParaPropCount> ParagraphFormatValues::defaults() {
  std::array<double, kParaPropCount> v{};
  auto set = [&](ParaProp p, double x) { v[static_cast<int>(p)] = x; };
  set(ParaProp::lineSpacing, 12);
  set(ParaProp::outlineLevel, 10);  // body text
  set(ParaProp::widowControl, 1);
  set(ParaProp::hyphenation, 1);
  return v;
}

}  // namespace word
