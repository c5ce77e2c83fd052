// The context-help panel `HelpTeks` of a dialog: rendering HelpMarkup into it, revealing it by
// widening the dialog (or by a horizontal scroll bar on a narrow screen), and closing it.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace forms {
class Control;
class Form;
class RichTextBox;
}  // namespace forms

namespace common {

class UnitConversion;

inline constexpr std::u16string_view kHelpPanelName = u"HelpTeks";
inline constexpr std::u16string_view kHelpPanelTip = u"Right Click Or Press Esc To Close This Help";
// The panel's height while hidden, in points.
inline constexpr float kHiddenPanelHeight = 18.0f;

// Implemented by every dialog form that has a help panel. `yangbuka` is the topic: a control's
// short name in lower case ("combo1", "list2") or "form"; `kode1` is 0 when the help was asked
// with the mouse and 93 when with the context-menu key.
class HelpDialog {
 public:
  virtual ~HelpDialog() = default;
  virtual void helpdibuka(std::u16string_view yangbuka, std::int16_t kode1) = 0;
};

// Asks a form for a topic's help the way the dialogs always did, by name: a form without the
// method ignores the call.
void askforhelp(forms::Form& dialog, std::u16string_view topic, std::int16_t kode1);

// A dialog's help state.
struct HelpState {
  bool shown = false;       // the panel is shown
  std::u16string topic;     // the topic the panel shows; "" when none
  float savedWidth = 0.0f;  // the dialog's designed Width in twips
  // Records the designed width once; dialogs call it at their first Activate or Layout.
  void noteWidth(const forms::Form& dialog);
};

// The dialog's panel, or nullptr when it has none.
forms::RichTextBox* helppanel(forms::Form& dialog);

// Renders `text` (HelpMarkup, with an optional plain title above it) into the dialog's panel.
// On the first show (`shown` false) sizes the panel down to `bottom`'s bottom edge and widens
// the dialog to reveal it, or, when the screen is too narrow, gives the dialog a horizontal
// scroll bar and scrolls fully right. Sets `shown`.
void showhelppanel(forms::Form& dialog, UnitConversion& units, const forms::Control& bottom,
                   bool& shown, std::u16string_view text, std::u16string_view title);

// Renders `text` (HelpMarkup, with an optional plain title above it) into the panel, replacing
// what it showed.
void writehelptext(forms::RichTextBox& panel, std::u16string_view text, std::u16string_view title);

// Hides, empties and unlocks the panel; the focus it had goes back where it came from.
void emptyhelppanel(forms::Form& dialog);

// Hides and empties the panel, undoes the widening or the scroll bar, centres the dialog.
void closehelppanel(forms::Form& dialog, float savedWidth, bool& shown, std::u16string& topic);

// Centres the dialog on the screen in each direction in which it is smaller than the screen.
void centeronscreen(forms::Form& dialog);

// Caret to 0 and no tab stops, so the next topic starts clean.
void resethelpselection(forms::Form& dialog);

// Empties the panel and gives it the tab stops (points) that the next text lines up on.
void preparehelptabstops(forms::RichTextBox& panel, std::initializer_list<float> stops);

// Shows the line markers that help texts write as letters: the first `count` " l " become the
// key-code marker U+25CF, the first " \u00D9 " the text marker U+25B2.
void drawhelpmarkers(forms::Form& dialog, int count);

// A right-click on a label: the help of the control it names, or of the form when that
// control is hidden or disabled.
void showcontrolhelp(forms::Form& dialog, const forms::Control& control, std::u16string_view topic);

// How a dialog's helpdibuka shows one topic's text.
struct HelpTopicShow {
  // The text holds the key-code examples: the panel gets their tab stops before it is shown.
  bool keyCodeExamples = false;
  // How many " l " to turn into the key-code marker (0: the text shows no marker letters).
  int markerCount = 0;
};

// The common steps of every helpdibuka: an empty text clears the shown topic and leaves the
// panel; the topic already shown changes nothing (the panel is not touched before that is
// known); otherwise the text is shown, the topic noted, the dialog centred and kept on the
// screen.
void showhelptopic(forms::Form& dialog, UnitConversion& units, const forms::Control& bottom,
                   HelpState& state, std::u16string_view topic, std::u16string_view text,
                   std::u16string_view title, HelpTopicShow how = {});

}  // namespace common
