// "UserForm2", the Formatter's dialog: the user ticks formats and actions on three pages
// ("Format", "Edit", "Setting"); each tick appends its caption to "Selected Format :" and
// each untick removes it; "Format Order :" moves the selected one. OK hides the dialog and
// runs the list on the selection (formatter_run.h); "Setting" saves and loads named orders
// ("Formatter Setting.txt").
//
// Three tools show it, and each drives it the same way:
//   1. The selection is not an insertion point and showagain is true.
//   2. `auto dialog = loadformatter(ctx);` (the dialog initialises itself as it loads).
//      The Format Changer's Multi Format then calls `dialog->arrangeformultiformat(title)`,
//      which hides the page "Edit" and the boxes "Tabs" and "Columns" and takes the
//      Format Changer's title, and sets formattingState(ctx.state).currenttool to
//      "Format Changer" so that the run traps errors step by step. A caller that wants to
//      know whether anything was applied empties formatchanged now.
//   3. `showformatter(ctx, *dialog);` shows it beside the selection again and again until
//      showagain is false (OK, Cancel, Esc and the close box clear it; the highlight box
//      hides it while the colour picker is open and leaves showagain set).
//   4. Unless abortflag is AbortFlag::closed (the close box has closed it already), the
//      caller unloads it: `dialog->unload();`. formatchanged is "rubah" when a step of the
//      run applied a format.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "common/key_routing.h"
#include "platform/forms/forms.h"
#include "wordtools/formatting/formatter_settings.h"
#include "wordtools/framework/dialog_keys.h"
#include "wordtools/framework/tool_context.h"

namespace wordtools::formatting {

class FormatterDialog : public forms::Form, public ToolHelpDialog {
 public:
  FormatterDialog(forms::Host& host, ToolContext& ctx);

  forms::MultiPage& pages;  // MultiPage1: "Format", "Edit", "Setting"
  forms::Page& formatpage;
  forms::Page& editpage;
  forms::Page& settingpage;
  // CheckBox1..CheckBox12, by number - 1: Font, Change Case, Drop Cap, Tabs, Paragraph,
  // Borders and Shading, Bullets and Numbering, Highlight, Style, Columns, Fill AutoText, Send.
  std::array<forms::CheckBox*, 12> boxes{};
  forms::Label& swatch;  // Label3, the chosen highlight colour
  forms::Frame& editframe;
  forms::OptionButton& copy;
  forms::OptionButton& cut;
  forms::OptionButton& noedit;       // "None"
  forms::Label& settinglabel;        // Label4
  forms::ComboBox& settingname;      // ComboBox3
  forms::CommandButton& loadbutton;  // CommandButton4
  forms::CommandButton& savebutton;  // CommandButton3
  forms::Frame& orderframe;          // Frame2
  forms::Label& label1;
  forms::ComboBox& selected;  // ComboBox1, "Selected Format :"
  forms::Label& label2;
  forms::ComboBox& order;  // ComboBox2, "Format Order :"
  forms::CommandButton& ok;
  forms::CommandButton& cancel;
  forms::ScrollBar& vscroll;  // ScrollBar1
  forms::ScrollBar& hscroll;  // ScrollBar2
  forms::RichTextBox& helppanel;

  forms::CheckBox& box(int number) { return *boxes[static_cast<std::size_t>(number - 1)]; }

  void helpdibuka(std::u16string_view topic, std::int16_t& code) override;

  // Adds or removes lastformatcaption in Selected Format and renumbers Format Order.
  void toggleformatitem();
  // The KeyDown of a control: the shared key router, then the dialog's letters.
  void formatterkeydown(std::int16_t& key, std::int16_t shift, std::u16string_view topic,
                        common::ControlKind kind, forms::Control& control);
  // Remembers a letter the dialog acts on (swallowing it); swallows what Format Order
  // cannot take.
  void formattercapturekey(std::int16_t& key, std::u16string_view topic);
  // At KeyUp: acts on the remembered letter.
  void formatterrunkey();
  void savesetting();
  void loadsetting();

  // Multi Format's layout: no page "Edit", no "Tabs" or "Columns", the other boxes moved up
  // and left, and the Format Changer's title as caption.
  void arrangeformultiformat(std::u16string_view caption);

  const FormatterSettings& settings() const { return settings_; }

 private:
  void initialise();
  void resetformatchoices();
  void clickbox(forms::CheckBox& box);
  void clickhighlight();
  void chooseeditoption(int option);
  void selectedchanged();
  void orderchanged();
  void settingnamechanged();
  void fillsettinglist();
  void bindletters();
  // The colour picker for the Highlight box; true when a colour was chosen.
  bool pickhighlight();

  ToolContext& ctx_;
  DialogKeyState keys_;
  ShortcutLetters letters_;
  bool loadingsetting_ = false;
  bool moving_ = false;  // the order combos are being rebuilt: their Change waits
  FormatterSettings settings_;
};

// Loads the dialog (it initialises as it loads).
std::shared_ptr<FormatterDialog> loadformatter(ToolContext& ctx);
// Shows it beside the selection until showagain is false.
void showformatter(ToolContext& ctx, FormatterDialog& dialog);

}  // namespace wordtools::formatting
