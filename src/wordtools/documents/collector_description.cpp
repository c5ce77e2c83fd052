/*
 * Turns the formatting held by a Word Find into one readable line, such as "Font (Bold, Size: 12
 * pt), Paragraph (Centered)". fontgroup and paragraphgroup each gather items into a Group, which
 * joins them with ", " and skips any property equal to kUndefined. Name tables turn underline
 * codes, packed RGB colours and language ids into words, and measuretext writes lengths in the
 * user's measurement unit. describefindformat joins the font group, proofing, language, highlight
 * and paragraph group in that order. markerdescription puts the Find text in front of the result.
 */
#include "wordtools/documents/collector_description.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string_view>
#include <utility>

#include "base/number.h"
#include "platform/word/document/find.h"
#include "platform/word/text/constants.h"
#include "platform/word/text/measures.h"

namespace wordtools::documents {
namespace {

using word::kUndefined;

// kUndefined marks a property the Find does not set; each such property is left out of the
// description.
bool defined(double v) { return v != kUndefined; }

// A single-precision value as the user typed it ("10.5", not 10.5000000000001), with "."
// whatever the locale.
std::u16string singletext(float value) {
  // The float is written with 7 significant digits and read back as a double. The double therefore
  // carries only the digits the float really holds, so 10.5f comes out as 10.5 and 0.1f as 0.1,
  // with no widening tail.
  char buf[32];
  auto done = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 7);
  double shortest = 0;
  std::from_chars(buf, done.ptr, shortest);
  return base::cstr(shortest);
}

// Items joined as ", item", the leading separator dropped when the group is closed.
class Group {
 public:
  // Every item is written with a leading ", ", so a non-empty text always starts with the
  // separator.
  void add(std::u16string_view item) {
    text_ += u", ";
    text_ += item;
  }
  // On and off items of a flag; undefined adds nothing.
  void flag(std::int32_t v, std::u16string_view on, std::u16string_view off = {}) {
    // An undefined flag adds nothing. A zero flag adds `off` only when one is given, so items such
    // as Superscript appear only when they are on.
    if (v == kUndefined) return;
    if (v != 0) {
      add(on);
    } else if (!off.empty()) {
      add(off);
    }
  }
  bool empty() const { return text_.empty(); }
  // Drops the leading ", " that add always writes; an empty group stays empty.
  std::u16string closed() const { return text_.size() >= 2 ? text_.substr(2) : text_; }
  // Gives describefindformat the joined text with its leading separator still in place, so it can
  // trim the ends itself.
  std::u16string& raw() { return text_; }

 private:
  std::u16string text_;
};

std::u16string fontgroup(word::Font& font) {
  Group g;
  const std::u16string name = font.nameOther();
  if (!name.empty()) g.add(name);
  if (defined(font.size())) g.add(u"Size: " + singletext(font.size()) + u" pt");
  g.flag(font.bold(), u"Bold", u"Not Bold");
  g.flag(font.italic(), u"Italic", u"Not Italic");
  // A colour index of 0 reads as Auto; any other defined colour is named from its RGB value.
  if (font.color() != kUndefined) {
    g.add(u"Color: " +
          (font.colorIndex() == 0 ? std::u16string(u"Auto") : colourname(font.color())));
  }
  if (font.underline() != kUndefined) g.add(underlinename(font.underline()));
  // Only the automatic underline colour reads as Auto; every other value goes through colourname.
  if (const std::int32_t c = font.underlineColor(); c != kUndefined) {
    g.add(u"Underline Color: " + (c == static_cast<std::int32_t>(word::Color::automatic)
                                      ? std::u16string(u"Auto")
                                      : colourname(c)));
  }
  g.flag(font.strikeThrough(), u"Strikethrough", u"Not Strikethrough");
  g.flag(font.doubleStrikeThrough(), u"Double Strikethrough", u"Not Double Strikethrough");
  g.flag(font.superscript(), u"Superscript");
  g.flag(font.subscript(), u"Subscript");
  g.flag(font.shadow(), u"Shadow");
  g.flag(font.outline(), u"Outline");
  g.flag(font.emboss(), u"Emboss");
  g.flag(font.engrave(), u"Engrave");
  g.flag(font.smallCaps(), u"Small Caps", u"Not Small Caps");
  g.flag(font.allCaps(), u"All Caps", u"Not All Caps");
  g.flag(font.hidden(), u"Hidden");
  if (font.scaling() != kUndefined) g.add(u"Char Scale " + base::cstr(font.scaling()) + u"%");
  // The sign picks the wording and the magnitude is shown, so -1.5 gives "Condensed 1.5 pt" and 0
  // gives "Not Expanded / Condensed".
  if (const float s = font.spacing(); defined(s)) {
    if (s < 0) {
      g.add(u"Condensed " + singletext(-s) + u" pt");
    } else if (s > 0) {
      g.add(u"Expanded " + singletext(s) + u" pt");
    } else {
      g.add(u"Not Expanded / Condensed");
    }
  }
  // Position is a whole number of points; 3 gives "Raised 3 pt" and -2 gives "Lowered 2 pt".
  if (const std::int32_t p = font.position(); p != kUndefined) {
    if (p < 0) {
      g.add(u"Lowered " + base::cstr(-p) + u" pt");
    } else if (p == 0) {
      g.add(u"Not Raised / Lowered");
    } else {
      g.add(u"Raised " + base::cstr(p) + u" pt");
    }
  }
  if (defined(font.kerning())) g.add(u"Kern at " + singletext(font.kerning()) + u" pt");
  static constexpr std::array<std::u16string_view, 7> kAnimations = {
      u"No Effect",    u"Las Vegas Lights",    u"Blinking Background",
      u"Sparkle Text", u"Marching Black Ants", u"Marching Red Ants",
      u"Shimmer"};
  // Only animation values 0 to 6 index the table; any other value adds nothing.
  if (const std::int32_t a = font.animation(); a >= 0 && a < 7) g.add(kAnimations[a]);
  // An empty group yields "", so describefindformat can leave the font out entirely.
  return g.empty() ? u"" : u"Font (" + g.closed() + u")";
}

std::u16string paragraphgroup(word::ParagraphFormat& p, word::MeasurementUnit unit) {
  Group g;
  // The three indents share one item that lists only the defined ones. A negative first-line
  // indent is shown as its magnitude after "Hanging", so -18 in points reads " Hanging: 18 pt".
  const float left = p.leftIndent(), right = p.rightIndent(), first = p.firstLineIndent();
  if (defined(left) || defined(right) || defined(first)) {
    std::u16string item = u"Indent: ";
    if (defined(left)) item += u" Left: " + measuretext(left, unit);
    if (defined(right)) item += u" Right: " + measuretext(right, unit);
    if (defined(first)) {
      item += first < 0 ? u" Hanging: " + measuretext(-first, unit)
                        : u" First: " + measuretext(first, unit);
    }
    g.add(item);
  }
  static constexpr std::array<std::u16string_view, 4> kAlignments = {u"Flush Left", u"Centered",
                                                                     u"Flush Right", u"Justified"};
  // Only alignments 0 to 3 are named; any other value adds nothing.
  if (const std::int32_t a = p.alignment(); a >= 0 && a < 4) g.add(kAlignments[a]);
  // Levels 1 to 9 read "Level n" and 10 reads "Body Text"; values outside 1 to 10 add nothing.
  if (const std::int32_t level = p.outlineLevel(); level >= 1 && level <= 10) {
    g.add(level == 10 ? u"Body Text" : u"Level " + base::cstr(level));
  }
  if (const float spacing = p.lineSpacing(); defined(spacing)) {
    std::u16string rule;
    // Rules 0 to 2 have fixed names. Rules 3 and 4 show the spacing in points, and rule 5 shows it
    // in lines through word::pointsToLines.
    switch (p.lineSpacingRule()) {
      case 0:
        rule = u"Single";
        break;
      case 1:
        rule = u"1.5 Lines";
        break;
      case 2:
        rule = u"Double";
        break;
      case 3:
        rule = u"At Least " + singletext(spacing) + u" pt";
        break;
      case 4:
        rule = u"Exactly " + singletext(spacing) + u" pt";
        break;
      case 5:
        rule = u"Multiple " + singletext(word::pointsToLines(spacing)) + u" li";
        break;
      default:
        break;
    }
    g.add(u"Line Spacing " + rule);
  }
  // An Auto flag that is set wins over the numeric value; otherwise a defined value is written in
  // the user's unit.
  auto space = [&](std::int32_t isauto, float value, std::u16string_view name) {
    if (isauto != kUndefined && isauto != 0) {
      g.add(std::u16string(name) + u"Auto");
    } else if (defined(value)) {
      g.add(std::u16string(name) + measuretext(value, unit));
    }
  };
  space(p.spaceBeforeAuto(), p.spaceBefore(), u"Space Before ");
  space(p.spaceAfterAuto(), p.spaceAfter(), u"Space After ");
  g.flag(p.widowControl(), u"Widow/Orphan Control", u"Not Widow/Orphan Control");
  g.flag(p.pageBreakBefore(), u"Page Break Before", u"Not Page Break Before");
  g.flag(p.keepWithNext(), u"Keep With Next", u"Not Keep With Next");
  g.flag(p.keepTogether(), u"Keep Lines Together", u"Not Keep Lines Together");
  g.flag(p.noLineNumber(), u"Suppress Line Numbers", u"Not Suppress Line Numbers");
  // Hyphenation on means the paragraph may be hyphenated.
  g.flag(p.hyphenation(), u"Hyphenate", u"Don't Hyphenate");
  g.flag(p.wordWrap(), u"Word Wrap");
  return g.empty() ? u"" : u"Paragraph (" + g.closed() + u")";
}

// A code and its display name, searched by lookup.
struct Named {
  std::int32_t value;
  std::u16string_view name;
};

// Underline codes with their display names; any code not listed makes underlinename return "".
constexpr Named kUnderlines[] = {
    {0, u"No Underline"},
    {1, u"Underline"},
    {2, u"Word Underline"},
    {3, u"Double Underline"},
    {4, u"Dotted Underline"},
    {6, u"Thick Underline"},
    {7, u"Dashed Underline"},
    {9, u"Dot-Dash Underline"},
    {10, u"Dot-Dot-Dash Underline"},
    {11, u"Wave Underline"},
    {20, u"Dotted Heavy Underline"},
    {23, u"Dashed Heavy Underline"},
    {25, u"Dot-Dash Heavy Underline"},
    {26, u"Dot-Dot-Dash Heavy Underline"},
    {27, u"Wave Heavy Underline"},
    {39, u"Dashed Long Underline"},
    {43, u"Wave Double Underline"},
    {55, u"Dashed Long Heavy Underline"},
};

// A display name keyed by its red, green and blue components, matched by colourname.
struct NamedColour {
  std::u16string_view name;
  std::int32_t red, green, blue;
};

// The table is searched in order, and the first entry whose three components all match gives the
// name.
constexpr NamedColour kColours[] = {
    {u"Black", 0, 0, 0},
    {u"Blue", 0, 0, 255},
    {u"Bright Green", 0, 255, 0},
    {u"Dark Blue", 0, 0, 128},
    {u"Dark Red", 128, 0, 0},
    {u"Dark Yellow", 128, 128, 0},
    {u"Gray-25%", 192, 192, 192},
    {u"Gray-50%", 128, 128, 128},
    {u"Green", 0, 128, 0},
    {u"Pink", 255, 0, 255},
    {u"Red", 255, 0, 0},
    {u"Teal", 0, 128, 128},
    {u"Turquoise", 0, 255, 255},
    {u"Violet", 128, 0, 128},
    {u"White", 255, 255, 255},
    {u"Yellow", 255, 255, 0},
    {u"Plum", 153, 51, 102},
    {u"Lavender", 204, 153, 255},
    {u"Indigo", 51, 51, 153},
    {u"Pale Blue", 153, 204, 255},
    {u"Sky Blue", 0, 204, 255},
    {u"Light Blue", 51, 102, 255},
    {u"Rose", 255, 153, 204},
    {u"Brown", 153, 51, 0},
    {u"Orange", 255, 102, 0},
    {u"Light Orange", 255, 153, 0},
    {u"Gold", 255, 204, 0},
    {u"Tan", 255, 204, 153},
    {u"Olive Green", 51, 51, 0},
    {u"Lime", 153, 204, 0},
    {u"Dark Green", 0, 51, 0},
    {u"Sea Green", 51, 153, 102},
    {u"Light Green", 204, 255, 204},
    {u"Dark Teal", 0, 51, 102},
    {u"Aqua", 51, 204, 204},
    {u"Light Turquoise", 204, 255, 255},
    {u"Light Yellow", 255, 255, 153},
    {u"Gray-40%", 153, 153, 153},
    {u"Gray-80%", 51, 51, 51},
    {u"Blue Gray", 102, 102, 153},
};

// Language ids with their display names; any id not listed makes languagename return "".
constexpr Named kLanguages[] = {
    {1078, u"Afrikaans"},
    {1052, u"Albanian"},
    {1025, u"Arabic (Saudi Arabia)"},
    {5121, u"Arabic (Algeria)"},
    {15361, u"Arabic (Bahrain)"},
    {3073, u"Arabic (Egypt)"},
    {2049, u"Arabic (Iraq)"},
    {11265, u"Arabic (Jordan)"},
    {13313, u"Arabic (Kuwait)"},
    {12289, u"Arabic (Lebanon)"},
    {4097, u"Arabic (Libya)"},
    {6145, u"Arabic (Morocco)"},
    {8193, u"Arabic (Oman)"},
    {16385, u"Arabic (Qatar)"},
    {10241, u"Arabic (Syria)"},
    {7169, u"Arabic (Tunisia)"},
    {14337, u"Arabic (U.A.E.)"},
    {9217, u"Arabic (Yemen)"},
    {1067, u"Armenian"},
    {1101, u"Assamese"},
    {2092, u"Azeri (Cyrillic)"},
    {1068, u"Azeri (Latin)"},
    {1069, u"Basque"},
    {2067, u"Dutch (Belgium)"},
    {2060, u"French (Belgium)"},
    {1093, u"Bengali"},
    {1046, u"Portuguese (Brazil)"},
    {1026, u"Bulgarian"},
    {1109, u"Burmese"},
    {1059, u"Byelorussian"},
    {1027, u"Catalan"},
    {3076, u"Chinese (HongKong)"},
    {5124, u"Chinese (Macao)"},
    {4100, u"Chinese (Singapore)"},
    {1050, u"Croatian"},
    {1029, u"Czech"},
    {1030, u"Danish"},
    {1043, u"Dutch (Netherlands)"},
    {3081, u"English (Australia)"},
    {10249, u"English (Belize)"},
    {4105, u"English (Canadian)"},
    {9225, u"English (Caribbean)"},
    {6153, u"English (Ireland)"},
    {8201, u"English (Jamaica)"},
    {5129, u"English (New Zealand)"},
    {13321, u"English (Philippines)"},
    {7177, u"English (South Africa)"},
    {11273, u"English (Trinidad)"},
    {2057, u"English (U.K.)"},
    {1033, u"English (U.S.)"},
    {12297, u"English (Zimbabwe)"},
    {1061, u"Estonian"},
    {1080, u"Faeroese"},
    {1065, u"Farsi"},
    {1035, u"Finnish"},
    {1036, u"French (France)"},
    {11276, u"French (Cameroon)"},
    {3084, u"French (Canadian)"},
    {12300, u"French (Cote d'Ivoire)"},
    {5132, u"French (Luxembourg)"},
    {13324, u"French (Mali)"},
    {6156, u"French (Monaco)"},
    {8204, u"French (Reunion)"},
    {10252, u"French (Senegal)"},
    {7180, u"French (West Indies)"},
    {9228, u"French (Zaire)"},
    {1122, u"Frisian (Netherlands)"},
    {2108, u"Gaelic (Ireland)"},
    {1084, u"Gaelic (Scotland)"},
    {1110, u"Galician"},
    {1079, u"Georgian"},
    {1031, u"German (Germany)"},
    {3079, u"German (Austria)"},
    {5127, u"German (Liechtenstein)"},
    {4103, u"German (Luxembourg)"},
    {1032, u"Greek"},
    {1095, u"Gujarati"},
    {1037, u"Hebrew"},
    {1081, u"Hindi"},
    {1038, u"Hungarian"},
    {1039, u"Icelandic"},
    {1057, u"Indonesian"},
    {1040, u"Italian (Italy)"},
    {1041, u"Japanese"},
    {1099, u"Kannada"},
    {1120, u"Kashmiri"},
    {1087, u"Kazakh"},
    {1107, u"Khmer"},
    {1088, u"Kirghiz"},
    {1111, u"Konkani"},
    {1042, u"Korean"},
    {1108, u"Lao"},
    {1062, u"Latvian"},
    {1063, u"Lithuanian"},
    {1071, u"Macedonian (FYROM)"},
    {1100, u"Malayalam"},
    {2110, u"Malay (Brunei Darussalam)"},
    {1086, u"Malay"},
    {1082, u"Maltese"},
    {1112, u"Manipuri"},
    {1102, u"Marathi"},
    {2058, u"Spanish (Mexico)"},
    {1104, u"Mongolian"},
    {1121, u"Nepali"},
    {1044, u"Norwegian (Bokmol)"},
    {2068, u"Norwegian (Nynorsk)"},
    {1096, u"Oriya"},
    {1045, u"Polish"},
    {2070, u"Portuguese (Portugal)"},
    {1094, u"Punjabi"},
    {1047, u"Rhaeto-Romanic"},
    {1048, u"Romanian (Rumania)"},
    {2072, u"Romanian (Moldova)"},
    {1049, u"Russian (Russia)"},
    {2073, u"Russian (Moldova)"},
    {1083, u"Sami (Lappish)"},
    {1103, u"Sanskrit"},
    {3098, u"Serbian (Cyrillic)"},
    {2074, u"Serbian (Latin)"},
    {1072, u"Sesotho"},
    {2052, u"Chinese (PRC)"},
    {1113, u"Sindhi"},
    {1051, u"Slovak"},
    {1060, u"Slovenian"},
    {1070, u"Sorbian"},
    {1034, u"Spanish (Spain-Traditional Sort)"},
    {11274, u"Spanish (Argentina)"},
    {16394, u"Spanish (Bolivia)"},
    {13322, u"Spanish (Chile)"},
    {9226, u"Spanish (Colombia)"},
    {5130, u"Spanish (Costa Rica)"},
    {7178, u"Spanish (Dominican Republic)"},
    {12298, u"Spanish (Ecuador)"},
    {17418, u"Spanish (El Salvador)"},
    {4106, u"Spanish (Guatemala)"},
    {18442, u"Spanish (Honduras)"},
    {3082, u"Spanish (Spain-Modern Sort)"},
    {19466, u"Spanish (Nicaragua)"},
    {6154, u"Spanish (Panama)"},
    {15370, u"Spanish (Paraguay)"},
    {10250, u"Spanish (Peru)"},
    {20490, u"Spanish (Puerto Rico)"},
    {14346, u"Spanish (Uruguay)"},
    {8202, u"Spanish (Venezuela)"},
    {1089, u"Swahili"},
    {1053, u"Swedish (Sweden)"},
    {2077, u"Swedish (Finland)"},
    {4108, u"French (Switzerland)"},
    {2055, u"German (Switzerland)"},
    {2064, u"Italian (Switzerland)"},
    {1064, u"Tajik"},
    {1097, u"Tamil"},
    {1092, u"Tatar"},
    {1098, u"Telugu"},
    {1054, u"Thai"},
    {1105, u"Tibetan"},
    {1028, u"Chinese (Taiwan)"},
    {1073, u"Tsonga"},
    {1074, u"Tswana"},
    {1055, u"Turkish"},
    {1090, u"Turkmen"},
    {1058, u"Ukrainian"},
    {1056, u"Urdu"},
    {2115, u"Uzbek (Cyrillic)"},
    {1091, u"Uzbek (Latin)"},
    {1075, u"Venda"},
    {1066, u"Vietnamese"},
    {1106, u"Welsh"},
    {1076, u"Xhosa"},
    {1077, u"Zulu"},
};

// A linear scan that returns the first entry whose value matches, or "" when none does.
template <std::size_t N>
std::u16string lookup(const Named (&table)[N], std::int32_t value) {
  for (const Named& n : table) {
    if (n.value == value) return std::u16string(n.name);
  }
  return u"";
}

}  // namespace

// Points are converted with Word's own unit functions and rounded to two decimals. Points
// themselves go through singletext unrounded, and an unknown unit gives the bare number with no
// suffix.
std::u16string measuretext(float points, word::MeasurementUnit unit) {
  float converted = 0;
  std::u16string_view suffix;
  switch (unit) {
    case word::MeasurementUnit::inches:
      converted = word::pointsToInches(points), suffix = u" in";
      break;
    case word::MeasurementUnit::centimeters:
      converted = word::pointsToCentimeters(points), suffix = u" cm";
      break;
    case word::MeasurementUnit::millimeters:
      converted = word::pointsToMillimeters(points), suffix = u" mm";
      break;
    case word::MeasurementUnit::points:
      return singletext(points) + u" pt";
    case word::MeasurementUnit::picas:
      converted = word::pointsToPicas(points), suffix = u" pi";
      break;
    default:
      return singletext(points);
  }
  // Rounds to two decimals by scaling by 100, so a converted 1.2699999 becomes 127 / 100 = 1.27.
  return base::cstr(std::round(static_cast<double>(converted) * 100) / 100) +
         std::u16string(suffix);
}

std::u16string underlinename(std::int32_t underline) { return lookup(kUnderlines, underline); }

std::u16string languagename(std::int32_t languageid) { return lookup(kLanguages, languageid); }

// Unpacks a colour with red in the low byte, then green, then blue. For 65535: blue = 65535 /
// 65536 = 0, green = 65535 / 256 = 255, red = 65535 - 255 * 256 = 255, which is Yellow. An RGB
// with no table entry, such as 1, reads "Custom Color RGB(1,0,0)".
std::u16string colourname(std::int32_t rgb) {
  std::int32_t value = rgb;
  const std::int32_t blue = std::max(value / 65536, 0);
  value -= blue * 65536;
  const std::int32_t green = std::max(value / 256, 0);
  value -= green * 256;
  const std::int32_t red = value;
  for (const NamedColour& c : kColours) {
    if (c.red == red && c.green == green && c.blue == blue) return std::u16string(c.name);
  }
  return u"Custom Color RGB(" + base::cstr(red) + u"," + base::cstr(green) + u"," +
         base::cstr(blue) + u")";
}

std::u16string describefindformat(word::Find& find, word::MeasurementUnit unit) {
  Group all;
  // Font items are nested inside "Font (...)", so the font group is added as a single item here.
  if (std::u16string font = fontgroup(find.font()); !font.empty()) all.add(font);
  // A noProofing value of 0 is described as "Proof Text" rather than being left out.
  all.flag(find.noProofing(), u"No Proofing", u"Proof Text");
  if (find.languageIdOther() != kUndefined) all.add(languagename(find.languageIdOther()));
  // Highlight is mentioned only when it is defined and nonzero.
  if (find.highlight() != kUndefined && find.highlight() != 0) all.add(u"Highlight");
  if (std::u16string para = paragraphgroup(find.paragraphFormat(), unit); !para.empty()) {
    all.add(para);
  }
  // The raw text is used so both ends can be trimmed. A trailing ", " is left when the last item
  // added is empty, such as a language id the table lacks.
  std::u16string out = std::move(all.raw());
  if (out.starts_with(u", ")) out.erase(0, 2);
  if (out.ends_with(u", ")) out.resize(out.size() - 2);
  return out;
}

// With Find text "abc" and format "Font (Bold)" this gives "Text (abc), Font (Bold)". With no Find
// text it gives the format alone, and with no format it gives the text part alone.
std::u16string markerdescription(std::u16string_view findtext, std::u16string_view format) {
  if (findtext.empty()) return std::u16string(format);
  std::u16string out = u"Text (" + std::u16string(findtext) + u")";
  if (!format.empty()) out += u", " + std::u16string(format);
  return out;
}

}  // namespace wordtools::documents
