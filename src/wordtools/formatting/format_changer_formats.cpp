/*
 * Holds the Format Changer's fixed tables (the formats in list order, the colour list and the
 * highlight list) and turns them into what the dialog's boxes show, while applyformat sends one
 * chosen format to Word on the current selection. The dialog finds a format by its list text with
 * changerformatindex and fills the value box from colourlist, highlightlist or cleanfontsize. It
 * then hands the format and a ChangerValue to applyformat, which dispatches on the format's Road.
 * Every road acts on Word's selection at the moment of the call, so the unit must already be
 * selected. Multi Format is not applied here and yields false.
 */
#include "wordtools/formatting/format_changer_formats.h"

#include <cmath>

#include "base/number.h"
#include "base/text.h"
#include "platform/forms/constants.h"
#include "platform/word/application/application.h"
#include "platform/word/application/command_bars.h"
#include "platform/word/application/options.h"
#include "platform/word/dialogs/builtin_dialogs.h"
#include "platform/word/document/font.h"
#include "platform/word/document/pane.h"
#include "platform/word/document/range.h"
#include "platform/word/document/selection.h"
#include "platform/word/document/units.h"
#include "platform/word/document/view.h"
#include "platform/word/document/window.h"
#include "platform/word/text/constants.h"
#include "platform/word/text/error.h"
#include "wordtools/formatting/formatter_settings.h"

namespace wordtools::formatting {

namespace {

// A grey with all three components at level: grey(128) is rgb(128, 128, 128).
constexpr std::int32_t grey(std::int32_t level) { return forms::rgb(level, level, level); }

using V = ValueKind;
using R = Road;

// This order is the order of "Format To Change :" and the index changerformatindex returns. The
// key table finds formats by these exact names, so renaming an entry breaks its shortcut. number
// is read only by the dialog and textcase roads. command is read by command roads, and for value
// formats it is the value box's caption.
constexpr std::array<ChangerFormat, kChangerFormatCount> kFormats = {{
    {u"Font", V::none, R::dialog, 174, u""},
    {u"Case", V::none, R::dialog, 322, u""},
    {u"Drop Cap", V::none, R::dialog, 488, u""},
    {u"Paragraph", V::none, R::dialog, 175, u""},
    {u"Borders And Shading", V::none, R::dialog, 189, u""},
    {u"Bullets And Numbering", V::none, R::dialog, 824, u""},
    {u"Style", V::none, R::dialog, 180, u""},
    {u"Highlight", V::highlight, R::highlight, 0, u"Highlight Color :"},
    {u"Multi Format", V::none, R::multiformat, 0, u""},
    {u"Font Name", V::fontname, R::fontname, 0, u"Font Name :"},
    {u"Font Size", V::fontsize, R::fontsize, 0, u"Font Size :"},
    {u"Font Color", V::colour, R::fontcolour, 0, u"Font Color :"},
    {u"Bold", V::none, R::command, 0, u"Bold"},
    {u"Italic", V::none, R::command, 0, u"Italic"},
    {u"Underline", V::none, R::command, 0, u"Underline"},
    {u"Underline Color", V::colour, R::underlinecolour, 0, u"Underline Color :"},
    {u"lowercase", V::none, R::textcase, 0, u""},
    {u"Sentence case", V::none, R::textcase, 4, u""},
    {u"Title Case", V::none, R::textcase, 2, u""},
    {u"tOGGLE cASE", V::none, R::textcase, 5, u""},
    {u"UPPERCASE", V::none, R::textcase, 1, u""},
    {u"Subscript", V::none, R::command, 0, u"Subscript"},
    {u"Superscript", V::none, R::command, 0, u"Superscript"},
    {u"Align Left", V::none, R::command, 0, u"leftpara"},
    {u"Center", V::none, R::command, 0, u"centerpara"},
    {u"Align Right", V::none, R::command, 0, u"rightpara"},
    {u"Justify", V::none, R::command, 0, u"justifypara"},
    {u"Single Spacing", V::none, R::command, 0, u"SpacePara1"},
    {u"1.5 Spacing", V::none, R::command, 0, u"SpacePara15"},
    {u"Double Spacing", V::none, R::command, 0, u"SpacePara2"},
    {u"Increase Indent", V::none, R::command, 0, u"IncreaseIndent"},
    {u"Decrease Indent", V::none, R::command, 0, u"DecreaseIndent"},
    {u"+ Hanging Indent", V::none, R::command, 0, u"HangingIndent"},
    {u"- Hanging Indent", V::none, R::command, 0, u"Unhang"},
    {u"Shading Color", V::colour, R::shading, 0, u"Shading Color :"},
    {u"Reset Character", V::none, R::command, 0, u"ResetChar"},
    {u"Reset Paragraph", V::none, R::command, 0, u"ResetPara"},
}};

// Word's colour constants; the greys' samples are a shade off their constants.
constexpr ListColour kListColours[] = {
    {u"Black", 0, forms::rgb(0, 0, 0)},
    {u"Dark Red", forms::rgb(128, 0, 0), forms::rgb(128, 0, 0)},
    {u"Red", forms::rgb(255, 0, 0), forms::rgb(255, 0, 0)},
    {u"Pink", forms::rgb(255, 0, 255), forms::rgb(255, 0, 255)},
    {u"Rose", forms::rgb(255, 153, 204), forms::rgb(255, 153, 204)},
    {u"Brown", forms::rgb(153, 51, 0), forms::rgb(153, 51, 0)},
    {u"Orange", forms::rgb(255, 102, 0), forms::rgb(255, 102, 0)},
    {u"Light Orange", forms::rgb(255, 153, 0), forms::rgb(255, 153, 0)},
    {u"Gold", forms::rgb(255, 204, 0), forms::rgb(255, 204, 0)},
    {u"Tan", forms::rgb(255, 204, 153), forms::rgb(255, 204, 153)},
    {u"Olive Green", forms::rgb(51, 51, 0), forms::rgb(51, 51, 0)},
    {u"Dark Yellow", forms::rgb(128, 128, 0), forms::rgb(128, 128, 0)},
    {u"Lime", forms::rgb(153, 204, 0), forms::rgb(153, 204, 0)},
    {u"Yellow", forms::rgb(255, 255, 0), forms::rgb(255, 255, 0)},
    {u"Light Yellow", forms::rgb(255, 255, 153), forms::rgb(255, 255, 153)},
    {u"Dark Green", forms::rgb(0, 51, 0), forms::rgb(0, 51, 0)},
    {u"Green", forms::rgb(0, 128, 0), forms::rgb(0, 128, 0)},
    {u"Sea Green", forms::rgb(51, 153, 102), forms::rgb(51, 153, 102)},
    {u"Bright Green", forms::rgb(0, 255, 0), forms::rgb(0, 255, 0)},
    {u"Light Green", forms::rgb(204, 255, 204), forms::rgb(204, 255, 204)},
    {u"Dark Teal", forms::rgb(0, 51, 102), forms::rgb(0, 51, 102)},
    {u"Teal", forms::rgb(0, 128, 128), forms::rgb(0, 128, 128)},
    {u"Aqua", forms::rgb(51, 204, 204), forms::rgb(51, 204, 204)},
    {u"Turquoise", forms::rgb(0, 255, 255), forms::rgb(0, 255, 255)},
    {u"Light Turquoise", forms::rgb(204, 255, 255), forms::rgb(204, 255, 255)},
    {u"Dark Blue", forms::rgb(0, 0, 128), forms::rgb(0, 0, 128)},
    {u"Blue", forms::rgb(0, 0, 255), forms::rgb(0, 0, 255)},
    {u"Light Blue", forms::rgb(51, 102, 255), forms::rgb(51, 102, 255)},
    {u"Sky Blue", forms::rgb(0, 204, 255), forms::rgb(0, 204, 255)},
    {u"Pale Blue", forms::rgb(153, 204, 255), forms::rgb(153, 204, 255)},
    {u"Indigo", forms::rgb(51, 51, 153), forms::rgb(51, 51, 153)},
    {u"Blue Gray", forms::rgb(102, 102, 153), forms::rgb(102, 102, 153)},
    {u"Violet", forms::rgb(128, 0, 128), forms::rgb(128, 0, 128)},
    {u"Plum", forms::rgb(153, 51, 102), forms::rgb(153, 51, 102)},
    {u"Lavender", forms::rgb(204, 153, 255), forms::rgb(204, 153, 255)},
    {u"Gray 95%", grey(12), grey(12)},
    {u"Gray 90%", grey(25), grey(25)},
    {u"Gray 87.5%", grey(32), grey(32)},
    {u"Gray 85%", grey(38), grey(38)},
    {u"Gray 80%", grey(51), grey(51)},
    {u"Gray 75%", grey(64), grey(64)},
    {u"Gray 70%", grey(76), grey(77)},
    {u"Gray 65%", grey(89), grey(90)},
    {u"Gray 62.5%", grey(96), grey(97)},
    {u"Gray 60%", grey(102), grey(103)},
    {u"Gray 55%", grey(115), grey(115)},
    {u"Gray 50%", grey(128), grey(128)},
    {u"Gray 45%", grey(140), grey(140)},
    {u"Gray 40%", grey(153), grey(153)},
    {u"Gray 37.5%", grey(160), grey(160)},
    {u"Gray 35%", grey(166), grey(166)},
    {u"Gray 30%", grey(179), grey(179)},
    {u"Gray 25%", grey(192), grey(192)},
    {u"Gray 20%", grey(204), grey(205)},
    {u"Gray 15%", grey(217), grey(218)},
    {u"Gray 12.5%", grey(224), grey(225)},
    {u"Gray 10%", grey(230), grey(231)},
    {u"Gray 5%", grey(243), grey(244)},
    {u"White", grey(255), grey(255)},
};

// The value carried by the first colour item, "Automatic" or "No Fill", which has no sample.
constexpr std::int32_t kAutomatic = -16777216;

// The highlight list's names, in its order, by Word's index.
struct HighlightName {
  std::u16string_view name;
  // Word's highlight index, which applyformat passes on. Index 0, "None", gets no sample in
  // highlightlist.
  std::int32_t index;
};
// Listed in the order the highlight box shows them, not in index order.
constexpr HighlightName kHighlights[] = {
    {u"None", 0},         {u"Black", 1},        {u"Dark Red", 13}, {u"Red", 6},
    {u"Pink", 5},         {u"Dark Yellow", 14}, {u"Yellow", 7},    {u"Green", 11},
    {u"Bright Green", 4}, {u"Teal", 10},        {u"Turquoise", 3}, {u"Dark Blue", 9},
    {u"Blue", 2},         {u"Violet", 12},      {u"Gray 50%", 15}, {u"Gray 25%", 16},
    {u"White", 8},
};

// The bar's control at `position`, else the first of the five with the id.
word::CommandBarControl barcontrol(ToolContext& ctx, const std::u16string& bar,
                                   std::int32_t position, std::int32_t id) {
  // The bar is looked up by name on every call; nothing is cached.
  word::CommandBarControls controls = ctx.word.commandBars().item(bar).controls();
  word::CommandBarControl at = controls.item(position);
  // The expected position is tried first. When another control sits there, the first five are
  // scanned for the id. If none matches, the control at position is returned anyway, and setText
  // goes to it.
  if (at.id() == id) return at;
  // Bounded by count, so a bar with fewer than five controls is not read past its end.
  for (std::int32_t i = 1; i <= 5 && i <= controls.count(); ++i) {
    if (controls.item(i).id() == id) return controls.item(i);
  }
  return at;
}

// Word's Underline command would take the underline off text that has one: the colour goes
// on, and a single underline only where there was none.
void underlinewithcolour(word::Selection& selection, std::int32_t colour) {
  // The colour is set first, whatever underline the text already has.
  selection.font().setUnderlineColor(colour);
  const std::int32_t underline = selection.underline();
  // A uniform selection is handled in one call: no underline becomes single, and any other
  // underline style is left as it is.
  if (underline == static_cast<std::int32_t>(word::Underline::none)) {
    selection.setUnderline(word::Underline::single);
  } else if (underline == word::kUndefined) {
    word::Range whole = selection.range();
    word::Units chars = whole.characters();
    for (std::int32_t i = 1; i <= chars.count(); ++i) {
      word::Range c = chars.item(i);
      if (c.underline() == static_cast<std::int32_t>(word::Underline::none)) {
        c.setUnderline(word::Underline::single);
      }
    }
  }
}

}  // namespace

const std::array<ChangerFormat, kChangerFormatCount>& changerformats() { return kFormats; }

// Copies the names in list order, for filling the format box.
std::vector<std::u16string> changerformatnames() {
  std::vector<std::u16string> names;
  for (const ChangerFormat& f : kFormats) names.emplace_back(f.name);
  return names;
}

// A linear search on exact, case-sensitive text, so "lowercase" and "Lowercase" differ. Text that
// names no format gives -1.
std::int32_t changerformatindex(std::u16string_view name) {
  for (std::size_t i = 0; i < kFormats.size(); ++i) {
    if (kFormats[i].name == name) return static_cast<std::int32_t>(i);
  }
  return -1;
}

std::vector<ListColour> colourlist(bool shading) {
  std::vector<ListColour> list;
  // The first item depends on the box: "No Fill" for shading, "Automatic" otherwise. Both carry
  // kAutomatic and no sample, so the box shows its own colour for that item.
  list.push_back({shading ? u"No Fill" : u"Automatic", kAutomatic, std::nullopt});
  for (const ListColour& c : kListColours) list.push_back(c);
  return list;
}

std::vector<ListColour> highlightlist() {
  std::vector<ListColour> list;
  for (const HighlightName& h : kHighlights) {
    std::optional<std::int32_t> sample;
    // Samples come from colourofindex and are read through its result directly, so every non-zero
    // index listed here must be one that colourofindex knows.
    if (h.index != 0) sample = colourofindex(h.index)->rgb;
    list.push_back({h.name, h.index, sample});
  }
  return list;
}

// Example: "012.75" drops the leading 0, keeps "12.7" and the fifth character "5" is skipped,
// giving 12.7 points.
SizeText cleanfontsize(std::u16string_view typed) {
  SizeText out;
  // This exact text gives an empty result with 0 points, which sizeusable rejects.
  if (typed == u"9999999") return out;
  bool point = false;
  int decimals = 0;
  for (char16_t c : typed) {
    if (c >= u'0' && c <= u'9') {
      // At most one digit is kept after the point; later digits are dropped, so "12.75" becomes
      // "12.7".
      if (point && decimals == 1) continue;
      // Zeros before any digit are dropped: "012" becomes "12", and "0" alone becomes empty.
      if (!point && c == u'0' && out.text.empty()) continue;  // no leading zeros
      if (point) ++decimals;
      out.text += c;
    } else if (c == u'.' && !point) {
      point = true;
      if (out.text.empty()) out.text = u"0";
      out.text += c;
    }
  }
  // "0." and "0.5" keep their zero; a size that is only a point goes.
  if (out.text == u"0.") out.text.clear();
  // base::val reads the cleaned text; an empty text gives 0 points.
  out.points = out.text.empty() ? 0 : base::val(out.text);
  // Sizes above 1638 are capped in both the text and the number: "2000" gives "1638".
  if (out.points > 1638) {
    out.text = u"1638";
    out.points = 1638;
  }
  return out;
}

bool applyformat(ToolContext& ctx, const ChangerFormat& format, const ChangerValue& value) {
  word::Application& app = ctx.word;
  word::Selection& selection = app.selection();
  switch (format.road) {
    case Road::dialog:
      // Shows the numbered built-in dialog, where Word applies the user's settings. Only show()
      // returning -1 counts as applied; any other answer reports not applied.
      return app.dialogs().item(format.number).show() == -1;
    case Road::command: {
      const word::RunResult result = app.run(format.command);
      // A failed command becomes word::Error carrying Word's number and description, so callers
      // catch it like any other Word error.
      if (!result.ok()) throw word::Error(result.number, base::toUtf8(result.description));
      return true;
    }
    case Road::textcase:
      // number is cast straight to Word's case enum, so the table's values must be Word's own case
      // codes.
      selection.range().setCase(static_cast<word::CharacterCase>(format.number));
      return true;
    case Road::fontcolour:
      selection.font().setColor(value.pickedcolour);
      return true;
    case Road::underlinecolour:
      underlinewithcolour(selection, value.pickedcolour);
      return true;
    case Road::shading:
      selection.shading().setBackgroundPatternColor(value.pickedcolour);
      return true;
    case Road::highlight: {
      const auto index = static_cast<word::ColorIndex>(value.highlightindex);
      // The default highlight index is written only when it differs. Highlighting is then made
      // visible in the active pane so the result can be seen.
      if (app.options().defaultHighlightColorIndex() != index) {
        app.options().setDefaultHighlightColorIndex(index);
      }
      word::View view = app.activeWindow().activePane().view();
      if (!view.showHighlight()) view.setShowHighlight(true);
      // Word's Highlight button takes the colour off text that has it already: the colour
      // chosen is set ("None" takes it off).
      selection.setHighlightColorIndex(index);
      return true;
    }
    case Road::fontname:
      // Font name and size are typed into the hidden bar's boxes, expected at position 4 with id
      // 1728 and position 5 with id 1731. The text is not checked here, and the call counts as
      // applied.
      barcontrol(ctx, value.barname, 4, 1728).setText(value.text);
      return true;
    case Road::fontsize:
      barcontrol(ctx, value.barname, 5, 1731).setText(value.text);
      return true;
    // Multi Format falls out of the switch, so the result is false.
    case Road::multiformat:
      break;
  }
  return false;
}

}  // namespace wordtools::formatting
