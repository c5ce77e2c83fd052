/*
 * Describes Word's built-in dialogs that act on a range. Each ActingDialog is a caption plus
 * fields that read a setting from the range as text and apply text back, and some add a finish
 * step that acts once at OK. Font and paragraph fields also keep their reader and setter on the
 * format object itself, so the Find's Format dialogs reuse them against the Find's conditions.
 * SettingsDialogForm lays out any such dialog as labels, check boxes, lists and text boxes, and
 * converts between those controls and setting text. Settings are strings: "" for undefined,
 * "1"/"0" for flags, and numbers rounded to two places.
 */
#include "platform/word/dialogs/acting_dialogs.h"

#include <unicode/uloc.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <tuple>
#include <type_traits>

#include "base/number.h"
#include "base/text.h"
#include "platform/forms/buttons.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/host.h"
#include "platform/forms/label.h"
#include "platform/forms/text_box.h"
#include "platform/word/dialogs/insert_dialogs.h"
#include "platform/word/dialogs/tools_dialogs.h"
#include "platform/word/document/document.h"
#include "platform/word/document/fields.h"
#include "platform/word/document/find.h"
#include "platform/word/document/font.h"
#include "platform/word/document/layout.h"
#include "platform/word/document/protection.h"
#include "platform/word/document/range.h"
#include "platform/word/document/tables.h"
#include "platform/word/document/units.h"
#include "platform/word/document/view.h"
#include "platform/word/document/window.h"
#include "platform/word/text/error.h"
#include "platform/word/text/items.h"

namespace word {

namespace {

// This is the upper bound that pageField checks page sizes and margins against.
constexpr double kLargestPage = 1584;  // points: Word's pages go up to 22 inches

std::u16string onOff(double v) {
  // kUndefined, the value for a mixed setting, becomes ""; any non-zero value reads as "1".
  if (v == kUndefined) return u"";
  return v != 0 ? u"1" : u"0";
}

// A setting of the characters' font or the paragraphs' format, read and set through the
// range's or a detached one.
template <class Format>
DialogField onFormat(const char16_t* name, const char16_t* caption, FieldKind kind, Choices choices,
                     std::function<std::u16string(const Format&)> read,
                     std::function<void(Format&, const std::u16string&)> apply) {
  // This chooses at compile time whether the range's font or its paragraph format is read and
  // changed.
  constexpr bool font = std::is_same_v<Format, Font>;
  auto of = [](const Range& r) {
    if constexpr (font) {
      return r.font();
    } else {
      return r.paragraphFormat();
    }
  };
  DialogField f{name,
                caption,
                kind,
                std::move(choices),
                [read, of](const Range& r) { return read(of(r)); },
                [apply, of](Range& r, const std::u16string& v) {
                  // apply works on the object that of returns, and nothing is written back
                  // afterwards, so the change has to reach the range through that object.
                  Format format = of(r);
                  apply(format, v);
                }};
  // The raw format reader and setter are kept as well, so findFields can run them on the Find's
  // font or paragraph format instead of on a range.
  if constexpr (font) {
    f.readFont = std::move(read);
    f.applyFont = std::move(apply);
  } else {
    f.readPara = std::move(read);
    f.applyPara = std::move(apply);
  }
  return f;
}

DialogField charFlag(const char16_t* name, const char16_t* caption, CharProp p) {
  return onFormat<Font>(
      name, caption, FieldKind::check, {}, [p](const Font& f) { return onOff(f.get(p)); },
      [p](Font& f, const std::u16string& v) {
        // "" sets undefined, "1" sets 1, and any other text sets 0.
        f.set(p, v.empty() ? kUndefined : v == u"1" ? 1 : 0);
      });
}

DialogField charNumber(const char16_t* name, const char16_t* caption, CharProp p) {
  return onFormat<Font>(
      name, caption, FieldKind::number, {}, [p](const Font& f) { return numberSetting(f.get(p)); },
      [p](Font& f, const std::u16string& v) { f.set(p, v.empty() ? kUndefined : base::val(v)); });
}

// A number property offered as a list of its values.
DialogField asChoice(DialogField number, Choices choices) {
  // The number's reader and setter are kept; only the control changes, to a list whose values are
  // the number's text.
  number.kind = FieldKind::choice;
  number.choices = std::move(choices);
  return number;
}

DialogField charChoice(const char16_t* name, const char16_t* caption, CharProp p, Choices choices) {
  return asChoice(charNumber(name, caption, p), std::move(choices));
}

DialogField paraFlag(const char16_t* name, const char16_t* caption, ParaProp p,
                     bool inverse = false) {
  return onFormat<ParagraphFormat>(
      name, caption, FieldKind::check, {},
      [p, inverse](const ParagraphFormat& f) {
        // With inverse the box shows the opposite of the property: hyphenation 1 reads "0" under
        // "Don't hyphenate". An undefined value stays "".
        double v = f.get(p);
        if (v == kUndefined || !inverse) return onOff(v);
        return onOff(v == 0 ? 1 : 0);
      },
      [p, inverse](ParagraphFormat& f, const std::u16string& v) {
        // With inverse, a box of "1" sets 0 and "0" sets 1; without it, the box's value is set as
        // given.
        f.set(p, v.empty() ? kUndefined : (v == u"1") != inverse ? 1 : 0);
      });
}

DialogField paraNumber(const char16_t* name, const char16_t* caption, ParaProp p) {
  return onFormat<ParagraphFormat>(
      name, caption, FieldKind::number, {},
      [p](const ParagraphFormat& f) { return numberSetting(f.get(p)); },
      [p](ParagraphFormat& f, const std::u16string& v) {
        f.set(p, v.empty() ? kUndefined : base::val(v));
      });
}

DialogField paraChoice(const char16_t* name, const char16_t* caption, ParaProp p, Choices choices) {
  return asChoice(paraNumber(name, caption, p), std::move(choices));
}

// The values are ColorIndex numbers that the font colour field casts back; "Auto" is 0.
const Choices kColorIndexes = {
    {u"Auto", u"0"},         {u"Black", u"1"},     {u"Blue", u"2"},         {u"Turquoise", u"3"},
    {u"Bright Green", u"4"}, {u"Pink", u"5"},      {u"Red", u"6"},          {u"Yellow", u"7"},
    {u"White", u"8"},        {u"Dark Blue", u"9"}, {u"Teal", u"10"},        {u"Green", u"11"},
    {u"Violet", u"12"},      {u"Dark Red", u"13"}, {u"Dark Yellow", u"14"}, {u"Gray 50%", u"15"},
    {u"Gray 25%", u"16"},
};

ActingDialog fontDialog() {
  ActingDialog d{u"Font", {}};
  // The font name is free text, not a list.
  d.fields.push_back(onFormat<Font>(
      u"Font", u"Font:", FieldKind::text, {}, [](const Font& f) { return f.name(); },
      [](Font& f, const std::u16string& v) { f.setName(v); }));
  d.fields.push_back(charNumber(u"Points", u"Size:", CharProp::size));
  d.fields.push_back(charFlag(u"Bold", u"Bold", CharProp::bold));
  d.fields.push_back(charFlag(u"Italic", u"Italic", CharProp::italic));
  // A style not listed here, such as 5, matches no row, and setValue leaves the list with no row
  // chosen.
  d.fields.push_back(charChoice(u"Underline", u"Underline style:", CharProp::underline,
                                {{u"(none)", u"0"},
                                 {u"Single", u"1"},
                                 {u"Words only", u"2"},
                                 {u"Double", u"3"},
                                 {u"Dotted", u"4"},
                                 {u"Thick", u"6"}}));
  // The colour is read and set through the colour index, but clearing sets the raw color property
  // to undefined.
  d.fields.push_back(onFormat<Font>(
      u"Color", u"Font color:", FieldKind::choice, kColorIndexes,
      [](const Font& f) { return numberSetting(f.colorIndex()); },
      [](Font& f, const std::u16string& v) {
        if (v.empty()) {
          f.set(CharProp::color, kUndefined);
        } else {
          f.setColorIndex(static_cast<ColorIndex>(base::val(v)));
        }
      }));
  d.fields.push_back(charFlag(u"Strikeout", u"Strikethrough", CharProp::strikeThrough));
  d.fields.push_back(
      charFlag(u"DoubleStrikethrough", u"Double strikethrough", CharProp::doubleStrikeThrough));
  // Superscript and subscript exclude each other, as the font's own setters keep them.
  for (auto [name, p, setter] :
       {std::tuple{u"Superscript", CharProp::superscript, &Font::setSuperscript},
        std::tuple{u"Subscript", CharProp::subscript, &Font::setSubscript}}) {
    d.fields.push_back(onFormat<Font>(
        name, name, FieldKind::check, {}, [p = p](const Font& f) { return onOff(f.get(p)); },
        [p = p, setter = setter](Font& f, const std::u16string& v) {
          // Only an empty value bypasses the setter and marks the property undefined.
          if (v.empty()) {
            f.set(p, kUndefined);
          } else {
            (f.*setter)(v == u"1" ? kTrue : 0);
          }
        }));
  }
  d.fields.push_back(charFlag(u"Shadow", u"Shadow", CharProp::shadow));
  d.fields.push_back(charFlag(u"Outline", u"Outline", CharProp::outline));
  d.fields.push_back(charFlag(u"Emboss", u"Emboss", CharProp::emboss));
  d.fields.push_back(charFlag(u"Engrave", u"Engrave", CharProp::engrave));
  d.fields.push_back(charFlag(u"SmallCaps", u"Small caps", CharProp::smallCaps));
  d.fields.push_back(charFlag(u"AllCaps", u"All caps", CharProp::allCaps));
  d.fields.push_back(charFlag(u"Hidden", u"Hidden", CharProp::hidden));
  d.fields.push_back(charNumber(u"Spacing", u"Spacing:", CharProp::spacing));
  d.fields.push_back(charNumber(u"Position", u"Position:", CharProp::position));
  d.fields.push_back(charChoice(u"Animations", u"Animation:", CharProp::animation,
                                {{u"(none)", u"0"},
                                 {u"Las Vegas Lights", u"1"},
                                 {u"Blinking Background", u"2"},
                                 {u"Sparkle Text", u"3"},
                                 {u"Marching Black Ants", u"4"},
                                 {u"Marching Red Ants", u"5"},
                                 {u"Shimmer", u"6"}}));
  return d;
}

ActingDialog paragraphDialog() {
  ActingDialog d{u"Paragraph Formatting", {}};
  d.fields.push_back(
      paraChoice(u"Alignment", u"Alignment:", ParaProp::alignment,
                 {{u"Left", u"0"}, {u"Centered", u"1"}, {u"Right", u"2"}, {u"Justified", u"3"}}));
  // The rows are "Level 1" to "Level 9" with values 1 to 9, then body text as 10.
  Choices levels;
  for (int level = 1; level <= 9; ++level) {
    levels.emplace_back(u"Level " + base::cstr(level), base::cstr(level));
  }
  levels.emplace_back(u"Body text", u"10");
  d.fields.push_back(
      paraChoice(u"OutlineLevel", u"Outline level:", ParaProp::outlineLevel, levels));
  d.fields.push_back(paraNumber(u"LeftIndent", u"Left:", ParaProp::leftIndent));
  d.fields.push_back(paraNumber(u"RightIndent", u"Right:", ParaProp::rightIndent));
  d.fields.push_back(paraNumber(u"FirstIndent", u"First line:", ParaProp::firstLineIndent));
  d.fields.push_back(paraNumber(u"Before", u"Before:", ParaProp::spaceBefore));
  d.fields.push_back(paraFlag(u"SpaceBeforeAuto", u"Auto", ParaProp::spaceBeforeAuto));
  d.fields.push_back(paraNumber(u"After", u"After:", ParaProp::spaceAfter));
  d.fields.push_back(paraFlag(u"SpaceAfterAuto", u"Auto", ParaProp::spaceAfterAuto));
  // The rule before the spacing: a fixed rule brings its own spacing, which a spacing set
  // with it then replaces.
  d.fields.push_back(onFormat<ParagraphFormat>(
      u"LineSpacingRule", u"Line spacing:", FieldKind::choice,
      {{u"Single", u"0"},
       {u"1.5 lines", u"1"},
       {u"Double", u"2"},
       {u"At least", u"3"},
       {u"Exactly", u"4"},
       {u"Multiple", u"5"}},
      [](const ParagraphFormat& f) { return numberSetting(f.get(ParaProp::lineSpacingRule)); },
      [](ParagraphFormat& f, const std::u16string& v) {
        // Clearing sets the raw property to undefined; any other value goes through
        // setLineSpacingRule.
        if (v.empty()) {
          f.set(ParaProp::lineSpacingRule, kUndefined);
        } else {
          f.setLineSpacingRule(static_cast<LineSpacingRule>(base::val(v)));
        }
      }));
  d.fields.push_back(paraNumber(u"LineSpacing", u"At:", ParaProp::lineSpacing));
  d.fields.push_back(paraFlag(u"WidowControl", u"Widow/Orphan control", ParaProp::widowControl));
  d.fields.push_back(paraFlag(u"KeepWithNext", u"Keep with next", ParaProp::keepWithNext));
  d.fields.push_back(paraFlag(u"KeepTogether", u"Keep lines together", ParaProp::keepTogether));
  d.fields.push_back(paraFlag(u"PageBreak", u"Page break before", ParaProp::pageBreakBefore));
  d.fields.push_back(paraFlag(u"NoLineNum", u"Suppress line numbers", ParaProp::noLineNumber));
  // Inverted: a checked box sets hyphenation to 0.
  d.fields.push_back(paraFlag(u"DontHyphen", u"Don't hyphenate", ParaProp::hyphenation, true));
  d.fields.push_back(paraFlag(u"WordWrap", u"Allow Latin text to wrap in the middle of a word",
                              ParaProp::wordWrap, true));
  return d;
}

ActingDialog changeCaseDialog() {
  // The dialog offers a case, not the selection's: it starts on sentence case and OK always
  // applies the case chosen.
  return {u"Change Case",
          {{u"Type",
            u"",
            FieldKind::choice,
            {{u"Sentence case.", u"4"},
             {u"lowercase", u"0"},
             {u"UPPERCASE", u"1"},
             {u"Title Case", u"2"},
             {u"tOGGLE cASE", u"5"}},
            fixedSetting(u"4"),
            [](Range& r, const std::u16string& v) {
              // The chosen value is cast to CharacterCase; for example, "4" is sentence case.
              r.setCase(static_cast<CharacterCase>(base::val(v)));
            },
            true}}};
}

ActingDialog bordersAndShadingDialog() {
  return {u"Borders and Shading",
          {paraChoice(u"Border", u"Setting:", ParaProp::boxBorder,
                      {{u"None", u"0"},
                       {u"Box", u"1"},
                       {u"Box, dotted", u"2"},
                       {u"Box, dashed", u"4"},
                       {u"Box, double", u"7"}}),
           {u"Shading",
            u"Fill:",
            FieldKind::choice,
            {{u"No Fill", u"-16777216"},
             {u"Yellow", u"65535"},
             {u"Bright Green", u"65280"},
             {u"Turquoise", u"16776960"},
             {u"Pink", u"16711935"},
             {u"Blue", u"16711680"},
             {u"Red", u"255"},
             {u"Gray 25%", u"12632256"},
             {u"Gray 50%", u"8421504"},
             {u"Black", u"0"}},
            [](const Range& r) { return numberSetting(r.shading().backgroundPatternColor()); },
            [](Range& r, const std::u16string& v) {
              r.shading().setBackgroundPatternColor(static_cast<std::int32_t>(base::val(v)));
            }}}};
}

// The paragraph that holds the drop cap of the selection's paragraph: that paragraph itself,
// or the one before it, which holds the letter dropped from it.
std::optional<Range> dropCapParagraph(const Range& r) {
  // The paragraph is taken at a collapsed range at the start, so a selection over several
  // paragraphs still gives the first one.
  Paragraphs paragraphs = r.document().range(r.start(), r.start()).paragraphs();
  Range here = paragraphs.item(1).range();
  // A non-zero dropCap marks the paragraph that holds the drop cap.
  if (here.paragraphFormat().get(ParaProp::dropCap) != 0) return here;
  // The paragraph before is checked only in the main text and when there is one; that is where the
  // one-letter paragraph split off from this one sits.
  if (here.start() > 0 && r.storyType() == StoryType::mainText) {
    Range before =
        r.document().range(here.start() - 1, here.start() - 1).paragraphs().item(1).range();
    if (before.paragraphFormat().get(ParaProp::dropCap) != 0) return before;
  }
  return std::nullopt;
}

ActingDialog dropCapDialog() {
  auto dropNumber = [](ParaProp p) {
    return [p](const Range& r) {
      auto drop = dropCapParagraph(r);
      // With no drop cap the field shows the default from ParagraphFormatValues.
      return numberSetting(drop ? drop->paragraphFormat().get(p) : ParagraphFormatValues().get(p));
    };
  };
  auto setDropNumber = [](ParaProp p) {
    return [p](Range& r, const std::u16string& v) {
      // Without a drop cap, the lines and distance settings are ignored.
      if (auto drop = dropCapParagraph(r)) drop->paragraphFormat().set(p, base::val(v));
    };
  };
  ActingDialog d{u"Drop Cap", {}};
  // As Word does, the first letter of the paragraph becomes a paragraph of its own that
  // holds the drop cap; None joins it to its paragraph again.
  d.fields.push_back(
      {u"Position",
       u"Position:",
       FieldKind::choice,
       {{u"None", u"0"}, {u"Dropped", u"1"}, {u"In margin", u"2"}},
       [](const Range& r) {
         // The position reads 0 (None) when no drop cap is found.
         auto drop = dropCapParagraph(r);
         return numberSetting(drop ? drop->paragraphFormat().get(ParaProp::dropCap) : 0);
       },
       [](Range& r, const std::u16string& v) {
         double position = base::val(v);
         if (auto drop = dropCapParagraph(r)) {
           // An existing drop cap only takes the new position.
           if (position != 0) {
             drop->paragraphFormat().set(ParaProp::dropCap, position);
             return;
           }
           drop->paragraphFormat().set(ParaProp::dropCap, 0);
           // The range covers the drop paragraph's last character, its mark; deleting it joins the
           // letter back to its paragraph.
           Range mark(drop->documentPtr(), drop->storyType(), drop->end() - 1, drop->end());
           mark.delete_();
           return;
         }
         // None with no drop cap does nothing.
         if (position == 0) return;
         Range para = r.paragraphs().item(1).range();
         // The paragraph needs at least one letter besides its mark; an empty paragraph (length 1)
         // cannot drop a letter.
         if (para.end() - para.start() < 2) Error::notAvailable();
         Range letter(para.documentPtr(), para.storyType(), para.start(), para.start() + 1);
         // A mark goes in after the first letter: "Hello\r" at 10..16 becomes "H\rello\r", and
         // 10..12 is the new one-letter paragraph.
         letter.insertParagraphAfter();
         Range drop(para.documentPtr(), para.storyType(), para.start(), para.start() + 2);
         drop.paragraphFormat().set(ParaProp::dropCap, position);
         // The range is left on the dropped letter.
         r.setRange(drop.start(), drop.start() + 1);
       }});
  d.fields.push_back({u"DropHeight",
                      u"Lines to drop:",
                      FieldKind::number,
                      {},
                      dropNumber(ParaProp::dropCapLines),
                      setDropNumber(ParaProp::dropCapLines)});
  d.fields.push_back({u"DistFromText",
                      u"Distance from text:",
                      FieldKind::number,
                      {},
                      dropNumber(ParaProp::dropCapDistance),
                      setDropNumber(ParaProp::dropCapDistance)});
  return d;
}

// The sections the range touches, by index.
std::pair<int, int> sectionsOf(const Range& r) {
  Document& d = r.document();
  // Outside the main text, only the first section is used.
  if (r.storyType() != StoryType::mainText) return {1, 1};
  // The end position's section is included, so a range that ends at a section's start touches that
  // section too.
  return {d.sectionAt(r.start()), d.sectionAt(r.end())};
}

// Changes the page settings of the sections the range touches, each change an undo step.
void changeSections(Range& r, const std::function<void(PageSetupValues&)>& edit) {
  auto [first, last] = sectionsOf(r);
  Document& d = r.document();
  for (int i = first; i <= last; ++i) {
    // sectionList is 0-based, while section indexes are 1-based.
    d.changePageSetup(d.sectionList()[static_cast<std::size_t>(i - 1)], edit);
  }
}

ActingDialog columnsDialog() {
  auto read = [](std::function<double(const PageSetupValues&)> get) {
    // The first section's value is read, and "" is returned when any other touched section
    // differs.
    return [get](const Range& r) {
      auto [first, last] = sectionsOf(r);
      double v = get(r.document().pageSetup(first));
      for (int i = first + 1; i <= last; ++i) {
        if (get(r.document().pageSetup(i)) != v) return std::u16string();
      }
      return numberSetting(v);
    };
  };
  ActingDialog d{u"Format Columns",
                 {{u"ColumnNo",
                   u"Number of columns:",
                   FieldKind::number,
                   {},
                   read([](const PageSetupValues& p) { return p.textColumns; }),
                   [](Range& r, const std::u16string& v) {
                     auto n = static_cast<std::int32_t>(base::val(v));
                     // Between 1 and 45 columns; 0 or 46 raise valueOutOfRange before any section
                     // changes.
                     if (n < 1 || n > 45) Error::valueOutOfRange();
                     changeSections(r, [n](PageSetupValues& p) { p.textColumns = n; });
                   }},
                  {u"ColumnSpacing",
                   u"Spacing:",
                   FieldKind::number,
                   {},
                   read([](const PageSetupValues& p) { return p.columnSpacing; }),
                   [](Range& r, const std::u16string& v) {
                     // Any spacing is accepted unchecked and narrowed to float.
                     auto spacing = static_cast<float>(base::val(v));
                     changeSections(r,
                                    [spacing](PageSetupValues& p) { p.columnSpacing = spacing; });
                   }}}};
  d.repeatable = false;
  return d;
}

// A page setting of the sections the range touches; changing one lays the text out again.
DialogField pageField(const char16_t* name, const char16_t* caption,
                      float PageSetupValues::*member) {
  return {name,
          caption,
          FieldKind::number,
          {},
          [member](const Range& r) {
            auto [first, last] = sectionsOf(r);
            // As with the columns, differing values across the touched sections read as "".
            float v = r.document().pageSetup(first).*member;
            for (int i = first + 1; i <= last; ++i) {
              if (r.document().pageSetup(i).*member != v) return std::u16string();
            }
            return numberSetting(v);
          },
          [member](Range& r, const std::u16string& v) {
            double points = base::val(v);
            // A negative size or one above 1584 points raises before any section changes.
            if (points < 0 || points > kLargestPage) Error::valueOutOfRange();
            // Capturing by reference is fine here, because changeSections runs the edit while
            // points is still alive.
            changeSections(r, [&](PageSetupValues& p) { p.*member = static_cast<float>(points); });
          }};
}

ActingDialog pageSetupDialog() {
  ActingDialog d{u"Page Setup", {}};
  // The orientation first: turning the page swaps its width and height, which the sizes
  // given with it then set.
  d.fields.push_back({u"Orientation",
                      u"Orientation:",
                      FieldKind::choice,
                      {{u"Portrait", u"0"}, {u"Landscape", u"1"}},
                      [](const Range& r) {
                        auto [first, last] = sectionsOf(r);
                        auto o = r.document().pageSetup(first).orientation;
                        for (int i = first + 1; i <= last; ++i) {
                          if (r.document().pageSetup(i).orientation != o) return std::u16string();
                        }
                        return numberSetting(static_cast<double>(o));
                      },
                      [](Range& r, const std::u16string& v) {
                        auto o = static_cast<Orientation>(base::val(v));
                        changeSections(r, [o](PageSetupValues& p) {
                          // A section already in that orientation keeps its sizes, so they are not
                          // swapped back.
                          if (p.orientation == o) return;
                          p.orientation = o;
                          // For example, 612 × 792 in portrait becomes 792 × 612 in landscape.
                          std::swap(p.pageWidth, p.pageHeight);
                        });
                      }});
  d.fields.push_back(pageField(u"PageWidth", u"Width:", &PageSetupValues::pageWidth));
  d.fields.push_back(pageField(u"PageHeight", u"Height:", &PageSetupValues::pageHeight));
  d.fields.push_back(pageField(u"TopMargin", u"Top:", &PageSetupValues::topMargin));
  d.fields.push_back(pageField(u"BottomMargin", u"Bottom:", &PageSetupValues::bottomMargin));
  d.fields.push_back(pageField(u"LeftMargin", u"Left:", &PageSetupValues::leftMargin));
  d.fields.push_back(pageField(u"RightMargin", u"Right:", &PageSetupValues::rightMargin));
  d.repeatable = false;
  return d;
}

ActingDialog captionDialog() {
  auto none = fixedSetting(u"");
  // None of the three fields has a setter; only finish reads them.
  ActingDialog d{u"Insert Caption",
                 {{u"Label",
                   u"Label:",
                   FieldKind::choice,
                   {{u"Figure", u"Figure"}, {u"Table", u"Table"}, {u"Equation", u"Equation"}},
                   [](const Range& r) {
                     // The label starts on Table when the range touches a table, and on Figure
                     // otherwise.
                     return std::u16string(r.tables().count() > 0 ? u"Table" : u"Figure");
                   },
                   nullptr},
                  {u"Position",
                   u"Position:",
                   FieldKind::choice,
                   {{u"Above selected item", u"0"}, {u"Below selected item", u"1"}},
                   fixedSetting(u"1"),
                   nullptr},
                  {u"Title", u"Caption:", FieldKind::text, {}, none, nullptr}}};
  d.repeatable = false;
  // A paragraph of its own above or below the selected table or paragraphs: the label, a
  // sequence field that numbers it among the captions of that label, and the title.
  d.finish = [](Range& r, const DialogSettings& setting) {
    // Captions go only in the main text; elsewhere the dialog raises notAvailable.
    if (r.storyType() != StoryType::mainText) Error::notAvailable();
    std::u16string label = setting(u"Label");
    // An empty label falls back to Figure.
    if (label.empty()) label = u"Figure";
    bool above = setting(u"Position") == u"0";
    // The item is the first table the range touches, or else the paragraphs the range covers.
    Range item = r.tables().count() > 0 ? r.tables().item(1).range() : r.duplicate();
    if (r.tables().count() == 0) item.expand(Unit::paragraph);
    std::shared_ptr<Document> doc = r.documentPtr();
    std::int64_t at;
    if (above) {
      // Before a table the caption ends the paragraph before it.
      if (r.tables().count() > 0 && item.start() == 0) Error::notAvailable();
      // Above a table, the caption goes one before the table's start, at the end of the paragraph
      // before it; above paragraphs, at their start. Below a table, it goes just after it; below
      // paragraphs, before their last mark.
      at = r.tables().count() > 0 ? item.start() - 1 : item.start();
    } else {
      at = r.tables().count() > 0 ? item.end() : item.end() - 1;
    }
    // The caption's own mark comes before it where it ends the paragraph it joins.
    bool table = r.tables().count() > 0;
    // There is a leading mark above a table or below paragraphs. For example, below a paragraph
    // ending at 20, at is 19: a "\r" goes in first, and the original mark then ends the caption.
    // Otherwise the caption's trailing "\r" separates it from what follows.
    bool leadingMark = above == table;
    Range place(doc, StoryType::mainText, at, at);
    if (leadingMark) {
      place.insertAfter(u"\r");
      place.collapse(Collapse::end);
    }
    place.insertAfter(label + u" ");
    place.collapse(Collapse::end);
    // The SEQ identifier is the label, so each label is numbered separately, in Arabic numerals.
    Field number = place.fields().add(place, FieldType::seq, label + u" \\* ARABIC");
    Range after = number.range();
    after.collapse(Collapse::end);
    std::u16string rest = setting(u"Title");
    // Without a leading mark, the title carries the closing mark, so rest is never empty there.
    if (!leadingMark) rest += u"\r";
    if (!rest.empty()) after.insertAfter(rest);
  };
  return d;
}

// The document's paragraph and character styles, by name as Word's list shows them; OK applies
// the chosen one as Range.Style does.
ActingDialog styleDialog() {
  DialogField name{u"Name",
                   u"Styles:",
                   FieldKind::choice,
                   {},
                   [](const Range& r) { return r.style(); },
                   [](Range& r, const std::u16string& v) { r.setStyle(v); }};
  // The list is filled per document when the dialog is offered, through offeredFor.
  name.choicesOf = [](Document& doc) {
    Choices names;
    for (const StyleData& s : doc.styleSheet().list()) {
      // Only paragraph and character styles appear, each with its name as both text and value.
      if (s.type == StyleType::paragraph || s.type == StyleType::character)
        names.emplace_back(s.name, s.name);
    }
    // Names are sorted by their upper-cased form, so letter case does not change the order.
    std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) {
      return base::ucase(a.first) < base::ucase(b.first);
    });
    return names;
  };
  return {u"Style", {name}};
}

ActingDialog tabsDialog() {
  auto none = fixedSetting(u"");
  auto zero = fixedSetting(u"0");
  ActingDialog d{
      u"Tabs",
      {{u"Position", u"Tab stop position:", FieldKind::number, {}, none, nullptr},
       {u"Align",
        u"Alignment:",
        FieldKind::choice,
        {{u"Left", u"0"}, {u"Center", u"1"}, {u"Right", u"2"}, {u"Decimal", u"3"}, {u"Bar", u"4"}},
        zero,
        nullptr},
       {u"Leader",
        u"Leader:",
        FieldKind::choice,
        {{u"None", u"0"}, {u"Dots", u"1"}, {u"Dashes", u"2"}, {u"Lines", u"3"}},
        zero,
        nullptr},
       {u"ClearAll", u"Clear all", FieldKind::check, {}, zero, nullptr}}};
  // OK clears when asked, then sets the stop typed; the stop's position is in points.
  d.finish = [](Range& r, const DialogSettings& setting) {
    ParagraphFormat para = r.paragraphFormat();
    // Clearing runs before the new stop is added, so "Clear all" with a position leaves just that
    // one stop.
    if (setting(u"ClearAll") == u"1") para.clearAllTabStops();
    std::u16string position = setting(u"Position");
    // With no position, only the clear, if chosen, takes effect.
    if (position.empty()) return;
    double at = base::val(position);
    // The position must be from 0 to 1584 points inclusive.
    if (at < 0 || at > 1584) Error::valueOutOfRange();
    // Alignment and leader are passed as the numbers of their rows.
    para.addTabStop({at, static_cast<int>(base::val(setting(u"Align"))),
                     static_cast<int>(base::val(setting(u"Leader")))});
  };
  d.repeatable = false;
  return d;
}

ActingDialog zoomDialog() {
  ActingDialog d{u"Zoom",
                 {{u"ZoomPercent",
                   u"Percent:",
                   FieldKind::number,
                   {},
                   [](const Range& r) {
                     // Zoom acts on the document's active window, not on the range.
                     return base::cstr(r.document().activeWindow().view().zoom().percentage());
                   },
                   [](Range& r, const std::u16string& v) {
                     r.document().activeWindow().view().zoom().setPercentage(
                         static_cast<std::int32_t>(base::val(v)));
                   }}}};
  d.repeatable = false;
  return d;
}

ActingDialog protectDialog() {
  auto none = fixedSetting(u"");
  ActingDialog d{u"Protect Document",
                 {{u"Type",
                   u"Protect document for:",
                   FieldKind::choice,
                   {{u"Tracked changes", u"0"}, {u"Comments", u"1"}, {u"Forms", u"2"}},
                   fixedSetting(u"0"),
                   nullptr},
                  {u"Password", u"Password (optional):", FieldKind::text, {}, none, nullptr}}};
  d.repeatable = false;
  d.finish = [](Range& r, const DialogSettings& setting) {
    // The type is cast from the row value; for example, "2" is Forms.
    auto type = static_cast<ProtectionType>(base::val(setting(u"Type")));
    r.document().protect(type, false, setting(u"Password"));
  };
  return d;
}

}  // namespace

std::u16string flagSetting(bool on) { return on ? u"1" : u"0"; }

std::u16string numberSetting(double v) {
  if (v == kUndefined) return u"";
  // The value is rounded to two places: 10.125 gives 1012.5, which rounds to 1013 and reads 10.13.
  return base::cstr(std::round(v * 100) / 100);
}

std::function<std::u16string(const Range&)> fixedSetting(const char16_t* value) {
  // The pointer is captured, not the text; every caller passes a string literal.
  return [value](const Range&) { return std::u16string(value); };
}

const ActingDialog* actingDialog(std::int32_t id) {
  // The table is built once, on the first call, keyed by Word's dialog numbers.
  static const std::map<std::int32_t, ActingDialog> kDialogs = {
      {174, fontDialog()},
      {175, paragraphDialog()},
      {189, bordersAndShadingDialog()},
      {322, changeCaseDialog()},
      {503, protectDialog()},
      {577, zoomDialog()},
      {177, columnsDialog()},
      {178, pageSetupDialog()},
      {357, captionDialog()},
      {179, tabsDialog()},
      {180, styleDialog()},
      {488, dropCapDialog()},
      {974, toolsOptionsDialog()},
      {87, toolsTemplatesDialog()},
      {874, toolsAutoSummarizeDialog()},
      {473, indexAndTablesDialog()},
      {855, themeDialog()},
      {960, formatPictureDialog()},
      {824, bulletsAndNumberingDialog()},
      {197, highlightChangesDialog()},
      {128, tableToTextDialog()},
      {199, tableSortDialog()},
      {563, tableAutoFormatDialog()},
  };
  auto it = kDialogs.find(id);
  // An id not in the table gives nullptr.
  return it == kDialogs.end() ? nullptr : &it->second;
}

ActingDialog offeredFor(const ActingDialog& dialog, Document& doc) {
  // This works on a copy, so the shared table never keeps one document's lists.
  ActingDialog offered = dialog;
  for (DialogField& f : offered.fields) {
    // Only fields with choicesOf, such as the style names, get lists from the document.
    if (f.choicesOf) f.choices = f.choicesOf(doc);
  }
  return offered;
}

// ---- The Find's formats ---------------------------------------------------------------------

namespace {

// A setting of the Find's Format dialogs: the field as offered, and how it reads and sets the
// Find's condition ("" for none).
struct FindField {
  DialogField shown;
  std::function<std::u16string(Find&)> read;
  std::function<void(Find&, const std::u16string&)> apply;
  // Set before asCondition turns a check box into a list; describeFindFormat then leaves out the
  // caption.
  bool flag = false;  // offered as a check box elsewhere
};

// The languages the system names, by name: each identifier under the name of its own
// locale (1033 as English (United States), not as one of the places that share it).
Choices languageChoices() {
  // The set keeps each LCID once, in order; locales that give LCID 0 are dropped.
  std::set<std::uint32_t> ids;
  for (std::int32_t i = 0, n = uloc_countAvailable(); i < n; ++i) {
    if (const std::uint32_t id = uloc_getLCID(uloc_getAvailable(i)); id != 0) ids.insert(id);
  }
  Choices out;
  for (const std::uint32_t id : ids) {
    char locale[ULOC_FULLNAME_CAPACITY] = {};
    UErrorCode status = U_ZERO_ERROR;
    uloc_getLocaleForLCID(id, locale, sizeof locale, &status);
    // Failed or empty lookups are skipped.
    if (U_FAILURE(status) || !*locale) continue;
    UChar name[160];
    // Names are in English; a name too long for 160 units sets a failure status and is skipped.
    const std::int32_t length = uloc_getDisplayName(locale, "en", name, 160, &status);
    if (U_FAILURE(status) || length <= 0) continue;
    // The value is the LCID as decimal text, such as "1033".
    out.emplace_back(std::u16string(name, name + length), base::cstr(static_cast<double>(id)));
  }
  // Pairs compare by display name first.
  std::sort(out.begin(), out.end());
  return out;
}

// A flag becomes a list of not looked for, looked for and looked for absent; a list gains a
// first row for not looked for.
DialogField asCondition(DialogField f) {
  if (f.kind == FieldKind::check) {
    // The "" row means not looked for: Bold becomes "", "Bold" = "1" and "Not Bold" = "0", under
    // the caption "Bold:".
    f.choices = {{u"", u""}, {f.caption, u"1"}, {u"Not " + f.caption, u"0"}};
    f.caption = f.caption + u":";
    f.kind = FieldKind::choice;
  } else if (f.kind == FieldKind::choice) {
    // The empty top row means the setting is not looked for.
    f.choices.insert(f.choices.begin(), {u"", u""});
  }
  return f;
}

std::vector<FindField> findFields(std::int32_t id) {
  std::vector<FindField> out;
  // The language dialog is built here, not taken from actingDialog.
  if (id == dialogId::toolsLanguage) {
    out.push_back({{u"Language", u"Language:", FieldKind::choice, languageChoices(), nullptr},
                   [](Find& f) { return numberSetting(f.languageId()); },
                   [](Find& f, const std::u16string& v) {
                     // "" clears the language condition.
                     f.setLanguageId(v.empty() ? kUndefined
                                               : static_cast<std::int32_t>(base::val(v)));
                   }});
    out.push_back(
        {{u"NoProofing", u"Do not check spelling or grammar", FieldKind::check, {}, nullptr},
         [](Find& f) { return onOff(f.noProofing()); },
         [](Find& f, const std::u16string& v) {
           f.setNoProofing(v.empty() ? kUndefined : v == u"1" ? kTrue : 0);
         }});
  } else if (const ActingDialog* d = actingDialog(id)) {
    for (const DialogField& field : d->fields) {
      // Fields made without onFormat, such as the page and column fields, have no format reader
      // and are left out.
      if (field.readFont) {
        out.push_back(
            {field, [r = field.readFont](Find& f) { return r(f.font()); },
             [a = field.applyFont](Find& f, const std::u16string& v) { a(f.font(), v); }});
      } else if (field.readPara) {
        out.push_back({field, [r = field.readPara](Find& f) { return r(f.paragraphFormat()); },
                       [a = field.applyPara](Find& f, const std::u16string& v) {
                         a(f.paragraphFormat(), v);
                       }});
      }
    }
  }
  for (FindField& f : out) {
    // The flag is recorded before asCondition changes the field's kind.
    f.flag = f.shown.kind == FieldKind::check;
    f.shown = asCondition(std::move(f.shown));
  }
  return out;
}

const char16_t* findFormatCaption(std::int32_t id) {
  switch (id) {
    case dialogId::formatFont:
      return u"Font";
    case dialogId::formatParagraph:
      return u"Paragraph";
    default:
      // Any other id is treated as the language dialog.
      return u"Language";
  }
}

}  // namespace

ActingDialog findFormatDialog(std::int32_t id) {
  ActingDialog offered{findFormatCaption(id), {}};
  // This gives the fields as the Find's format dialog offers them, without reading any Find.
  for (const FindField& f : findFields(id)) offered.fields.push_back(f.shown);
  return offered;
}

bool showFindFormat(forms::Host& host, std::int32_t id, Find& find) {
  std::vector<FindField> fields = findFields(id);
  ActingDialog offered{findFormatCaption(id), {}};
  for (const FindField& f : fields) offered.fields.push_back(f.shown);
  auto form = forms::load<SettingsDialogForm>(host, id, offered.action, offered);
  std::vector<std::u16string> shown;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    // What the form shows after setValue is recorded, so a value with no row reads back as "".
    form->setValue(offered.fields[i], fields[i].read(find));
    shown.push_back(form->value(offered.fields[i]));
  }
  form->show();
  // The answer is read before unload, as are the values below, while the controls still exist.
  const bool answered = form->answered;
  std::vector<std::u16string> chosen;
  for (const DialogField& f : offered.fields) chosen.push_back(form->value(f));
  form->unload();
  if (!answered) return false;
  // What the user left alone stays as the Find had it.
  for (std::size_t i = 0; i < fields.size(); ++i) {
    // Values are compared with what the form showed, not with what the Find held.
    if (chosen[i] != shown[i]) fields[i].apply(find, chosen[i]);
  }
  return true;
}

std::u16string describeFindFormat(Find& find) {
  std::u16string out;
  for (std::int32_t id :
       {dialogId::formatFont, dialogId::formatParagraph, dialogId::toolsLanguage}) {
    for (const FindField& f : findFields(id)) {
      // The Find dialog's own lists show these.
      if (f.shown.name == u"Bold" || f.shown.name == u"Italic" || f.shown.name == u"Underline") {
        continue;
      }
      const std::u16string v = f.read(find);
      // An empty value is not looked for and is left out.
      if (v.empty()) continue;
      std::u16string item = v;
      for (const auto& [text, value] : f.shown.choices) {
        // The value's row text replaces it when one matches.
        if (value == v) item = text;
      }
      // A flag reads as its row text, "Shadow" or "Not Shadow"; other fields get their caption
      // first, as in "Size: 12".
      if (!f.flag) item = f.shown.caption + u" " + item;
      // Items are joined with ", ".
      out += (out.empty() ? u"" : u", ") + item;
    }
  }
  return out;
}

// ---- Form -----------------------------------------------------------------------------------

SettingsDialogForm::SettingsDialogForm(forms::Host& host, std::int32_t id,
                                       const std::u16string& caption, const ActingDialog& dialog)
    : BuiltInDialogForm(host, id, caption) {
  // A long dialog goes on in a second column at a group's start, as a tab would begin.
  constexpr float kColumn = 336, kTallest = 300;
  // top runs down the current column from 6; left moves to the second column; bottom keeps the
  // first column's height.
  float top = 6, left = 0, bottom = 0;
  int groups = 0;
  for (const DialogField& f : dialog.fields) {
    if (!f.group.empty()) {
      // A column breaks only at a group heading, once, after the first group, and only when the
      // first column has passed 300.
      if (groups > 0 && top > kTallest && left == 0) {
        bottom = top;
        top = 6;
        left = kColumn;
      }
      // The first heading in a column sits at the top with a smaller gap.
      bool first = top == 6;
      auto& heading = add<forms::Label>(u"Group" + base::cstr(++groups));
      heading.setCaption(f.group);
      heading.setFontBold(true);
      heading.setGeometry(left + 6, top + (first ? 0 : 4), 324, 14);
      top += first ? 16 : 20;
    }
    forms::Control* control = nullptr;
    if (f.kind == FieldKind::check) {
      auto& box = add<forms::CheckBox>(f.name);
      box.setCaption(f.caption);
      box.setGeometry(left + 6, top, 300, 16);
      control = &box;
      top += 18;
    } else {
      auto& label = add<forms::Label>(f.name + u"Label");
      label.setGeometry(left + 6, top + 2, 110, 14);
      label.setCaption(f.caption);
      // A caption too long for one line wraps: the label and its row take all its lines.
      label.setAutoSize(true);
      label.setAutoSize(false);
      // The label's height is at least one 14-point line.
      label.setHeight(std::max(label.height(), 14.0f));
      if (f.kind == FieldKind::choice) {
        auto& combo = add<forms::ComboBox>(f.name);
        // A drop-down list only, showing texts; values stay in choices and are matched by row
        // index.
        combo.setStyle(forms::ComboStyle::dropDownList);
        for (const auto& [text, value] : f.choices) combo.addItem(text);
        combo.setGeometry(left + 120, top, 210, 18);
        control = &combo;
      } else {
        auto& box = add<forms::TextBox>(f.name);
        // A browse button narrows the box to make room for the button.
        box.setGeometry(left + 120, top, f.browse ? 140 : 210, 18);
        control = &box;
        if (f.browse) addBrowse(f, box, left + 264, top);
      }
      // Each row is at least 22 high, or the label's lines plus 6.
      top += std::max(22.0f, label.height() + 6);
    }
    // Controls are keyed by field name, and value and setValue look them up with at(), so each
    // name must appear once in a dialog.
    controls_[f.name] = control;
  }
  // The height comes from the taller column.
  top = std::max(top, bottom);
  // Form size is given in units twenty times those of the control geometry.
  setWidth((left + kColumn + 6) * 20);
  setHeight((top + 60) * 20);
  // The buttons go below the last row.
  placeButtons(top + 6);
  // OK and Cancel at the right, under the last column.
  OK->setLeft(left + 186);
  Cancel->setLeft(left + 264);
}

void SettingsDialogForm::addBrowse(const DialogField& field, forms::TextBox& box, float left,
                                   float top) {
  auto& button = add<forms::CommandButton>(field.name + u"Browse");
  button.setCaption(field.browse->caption);
  button.setGeometry(left, top - 1, 66, 20);
  // The browse settings and the box pointer are copied, so the handler does not refer to the field
  // afterwards.
  DialogField::Browse browse = *field.browse;
  forms::TextBox* target = &box;
  button.onClick = [this, browse, target] {
    std::optional<std::u16string> chosen;
    if (browse.filter.empty()) {
      // An empty filter means browsing for a folder.
      chosen = host().browseForFolder(browse.caption, target->text());
    } else {
      forms::FileDialogOptions options;
      options.title = caption();
      options.filter = browse.filter;
      auto cut = target->text().find_last_of(u'/');
      // The initial folder is the text before its last "/".
      if (cut != std::u16string::npos) options.initialDir = target->text().substr(0, cut);
      chosen = host().openFileDialog(options);
    }
    // A cancelled browse leaves the text as it was.
    if (chosen) target->setText(*chosen);
  };
}

std::u16string SettingsDialogForm::value(const DialogField& field) const {
  forms::Control* c = controls_.at(field.name);
  switch (field.kind) {
    case FieldKind::check:
      return flagSetting(static_cast<forms::CheckBox*>(c)->value());
    case FieldKind::choice: {
      std::int32_t i = static_cast<forms::ComboBox*>(c)->listIndex();
      // No row chosen, or a row past the choices, reads as "".
      if (i < 0 || i >= static_cast<std::int32_t>(field.choices.size())) return u"";
      return field.choices[static_cast<std::size_t>(i)].second;
    }
    default:
      return static_cast<forms::TextBox*>(c)->text();
  }
}

void SettingsDialogForm::setValue(const DialogField& field, const std::u16string& value) {
  forms::Control* c = controls_.at(field.name);
  switch (field.kind) {
    case FieldKind::check:
      static_cast<forms::CheckBox*>(c)->setValue(value == u"1");
      return;
    case FieldKind::choice: {
      // A value with no matching row sets the list to -1, which chooses no row.
      auto it = std::find_if(field.choices.begin(), field.choices.end(),
                             [&](const auto& choice) { return choice.second == value; });
      static_cast<forms::ComboBox*>(c)->setListIndex(
          it == field.choices.end() ? -1 : static_cast<std::int32_t>(it - field.choices.begin()));
      return;
    }
    default:
      static_cast<forms::TextBox*>(c)->setText(value);
  }
}

}  // namespace word
