// HelpMarkup: the in-band markup of every context-help text of the suite.
//
// A help text is a run of segments; each segment is its text followed by one marker character
// that gives the style of the text in front of it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace common {

enum class HelpStyle : char16_t {
  plain = 0,    // prose
  control = 1,  // a control's caption
  key = 2,      // a key or mouse action
  dialog = 3,   // a dialog box's name
};

// Colours as Basic's RGB(r, g, b) = r + 256 g + 65536 b.
constexpr std::int32_t rgb(int r, int g, int b) { return r + 256 * g + 65536 * b; }
inline constexpr std::int32_t kHelpTitleColour = rgb(0, 0, 255);
std::int32_t helpStyleColour(HelpStyle style);

// One stretch of text to show in one style; the marker is not part of the text.
struct HelpRun {
  std::u16string text;
  HelpStyle style;
  bool operator==(const HelpRun&) const = default;
};

// Splits a help text into styled runs: each run ends at the nearest marker. Empty segments
// give no run. Text after the last marker (a malformed text) is shown as plain prose.
std::vector<HelpRun> parseHelpMarkup(std::u16string_view markup);

// Segment builders: the text followed by its marker; "" stays "".
std::u16string helpplain(std::u16string_view text);
std::u16string helpcontrol(std::u16string_view text);
std::u16string helpkey(std::u16string_view text);
std::u16string helpdialog(std::u16string_view text);

// Fixed segments.
std::u16string helpdot();
std::u16string helpcomma();
std::u16string helpbychecking();
std::u16string helpbyclicking();
std::u16string helparrow();
std::u16string helphome();
std::u16string helpend();
std::u16string helppageup();
std::u16string helppagedown();

// Chr(34) + text + Chr(34), no marker.
std::u16string inquotes(std::u16string_view text);

}  // namespace common
