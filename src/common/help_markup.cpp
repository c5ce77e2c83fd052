#include "common/help_markup.h"

namespace common {

namespace {

std::u16string segment(std::u16string_view text, HelpStyle style) {
  if (text.empty()) return {};
  std::u16string out(text);
  out.push_back(static_cast<char16_t>(style));
  return out;
}

bool isMarker(char16_t c) { return c <= static_cast<char16_t>(HelpStyle::dialog); }

}  // namespace

std::int32_t helpStyleColour(HelpStyle style) {
  switch (style) {
    case HelpStyle::plain:
      return rgb(168, 0, 0);
    case HelpStyle::control:
      return rgb(0, 0, 255);
    case HelpStyle::key:
      return rgb(0, 0, 0);
    case HelpStyle::dialog:
      return rgb(255, 0, 0);
  }
  return rgb(168, 0, 0);
}

std::vector<HelpRun> parseHelpMarkup(std::u16string_view markup) {
  std::vector<HelpRun> runs;
  std::size_t p = 0;
  while (p < markup.size()) {
    std::size_t end = p;
    while (end < markup.size() && !isMarker(markup[end])) ++end;
    HelpStyle style = end < markup.size() ? static_cast<HelpStyle>(markup[end]) : HelpStyle::plain;
    if (end > p) runs.push_back({std::u16string(markup.substr(p, end - p)), style});
    p = end + 1;
  }
  return runs;
}

std::u16string helpplain(std::u16string_view text) { return segment(text, HelpStyle::plain); }
std::u16string helpcontrol(std::u16string_view text) { return segment(text, HelpStyle::control); }
std::u16string helpkey(std::u16string_view text) { return segment(text, HelpStyle::key); }
std::u16string helpdialog(std::u16string_view text) { return segment(text, HelpStyle::dialog); }

std::u16string helpdot() { return helpplain(u"."); }
std::u16string helpcomma() { return helpplain(u", "); }
std::u16string helpbychecking() { return helpplain(u"By checking "); }
std::u16string helpbyclicking() { return helpplain(u"By clicking "); }
std::u16string helparrow() { return helpkey(u"Arrow"); }
std::u16string helphome() { return helpkey(u"Home"); }
std::u16string helpend() { return helpkey(u"End"); }
std::u16string helppageup() { return helpkey(u"Page Up"); }
std::u16string helppagedown() { return helpkey(u"Page Down"); }

std::u16string inquotes(std::u16string_view text) {
  std::u16string out = u"\"";
  out.append(text);
  out.push_back(u'"');
  return out;
}

}  // namespace common
