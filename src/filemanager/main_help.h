// The context help of the main dialog: the text and title of each topic, and the labels that
// ask for the help of the control they name.
#pragma once

#include <string>
#include <string_view>

#include "common/help_panel.h"
#include "common/units.h"

namespace forms {
class Control;
class Form;
}  // namespace forms

namespace filemanager {

struct HelpText {
  std::u16string text;  // HelpMarkup; "" when the topic has no help
  std::u16string title;
  bool operator==(const HelpText&) const = default;
};

// The topic's text with its appendices, or an empty text for "", "list3" and unknown topics.
HelpText mainhelptext(std::u16string_view topic);

// The control a label describes and that control's topic; empty names for other labels.
struct LabelHelp {
  std::u16string_view control;
  std::u16string_view topic;
};
LabelHelp labelhelp(std::u16string_view label);

// The main dialog's helpdibuka: shows the topic's text in the panel, reaching down to
// `bottom` ("Cancel"); the shown topic again changes nothing, a topic without text forgets
// the shown topic.
void showmainhelp(forms::Form& dialog, common::UnitConversion& units, const forms::Control& bottom,
                  common::HelpState& state, std::u16string_view topic);

}  // namespace filemanager
