// "UserForm3", the Format Changer's dialog: it keeps a position in the selection's story,
// counted in the unit of "Change What :", keeps the current unit selected, and changes the
// format of "Total :" units at a time (format_changer_formats.h), then moves on. Repeat,
// Undo and Redo are Word's; Previous, Next and the position bar walk the story.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/key_routing.h"
#include "platform/forms/forms.h"
#include "platform/word/document/range.h"
#include "wordtools/formatting/format_changer_formats.h"
#include "wordtools/framework/dialog_keys.h"
#include "wordtools/framework/tool_context.h"

namespace wordtools::formatting {

struct FormattingState;

// The tip of Repeat, Undo or Redo from Word's control's tip ("&" dropped; for Undo and Redo
// the arguments in brackets cut off); nothing when Word's last action typed, inserted,
// pasted, cleared or closed something, which the dialog never repeats, undoes or redoes.
std::optional<std::u16string> changerbuttontip(std::u16string tip, bool cutarguments);

class FormatChangerDialog : public forms::Form, public ToolHelpDialog {
 public:
  FormatChangerDialog(forms::Host& host, ToolContext& ctx);

  forms::Label& Label1;
  forms::ComboBox& ComboBox1;  // "Format To Change :"
  forms::Label& Label4;        // the value box's caption and sample
  forms::ComboBox& ComboBox4;  // the value box
  forms::Label& Label2;
  forms::ComboBox& ComboBox2;  // "Change What :"
  forms::Label& Label3;
  forms::ComboBox& ComboBox3;  // "Total :"
  forms::ScrollBar& ScrollBar3;
  forms::CommandButton& CommandButton4;  // Previous
  forms::CommandButton& CommandButton2;  // Next
  forms::CommandButton& CommandButton1;  // Change
  forms::CommandButton& CommandButton5;  // Repeat
  forms::CommandButton& CommandButton6;  // Undo
  forms::CommandButton& CommandButton7;  // Redo
  forms::CommandButton& CommandButton3;  // Close
  forms::ScrollBar& ScrollBar1;
  forms::ScrollBar& ScrollBar2;
  forms::RichTextBox& HelpTeks;

  void helpdibuka(std::u16string_view topic, std::int16_t& code) override;

  // Start-up; again after a step that changed the story's length.
  void initialise();
  void formatchanged();    // ComboBox1_Change
  void valuechanged();     // ComboBox4_Change
  void unitchanged();      // ComboBox2_Change
  void totalchanged();     // ComboBox3_Change
  void positionchanged();  // ScrollBar3_Change
  void change();
  void repeat();
  void next();
  void previous();
  void undoorredo(bool redo);
  void changerbuttonstates();
  void changerrepeattip();
  void refreshvaluebox();
  // Applies the chosen format to the selection: applied, not applied, or failed.
  enum class Outcome { applied, notapplied, failed };
  Outcome applychosenformat();

  // The keys of every control.
  void changerkeydown(std::int16_t& key, std::int16_t& shift, std::u16string_view topic,
                      common::ControlKind kind, forms::Control& control);
  void changershortcutkey(std::int16_t& key, std::int16_t shift);
  void changercapturekey(std::int16_t& key, std::u16string_view topic);
  void changerrunkey();

  std::int32_t pickedcolour() const { return pickedcolour_; }

 private:
  FormattingState& values();
  const ChangerFormat& format();
  // The story of the selection.
  word::Range story();
  std::int32_t unitcount();
  // Selects unit k (from 1) of the story in the chosen unit.
  void selectunit(std::int32_t k);
  // The story's last unit of the kind.
  void selectlastunit();
  // The last unit of the kind in the range.
  void selectlastof(const word::Range& range);
  // Whether the selection left its story or the story's length changed since start-up.
  bool storychanged(word::StoryType type);
  // Next (forward) or Previous (backward) by Total units.
  void step(bool forward);
  void takescroll();
  void follow();
  bool totalfits();
  // Puts the text into the box when it differs (its Change then acts).
  static void settext(forms::ComboBox& box, std::u16string_view text);
  void multiformat();
  // The letters, "." and ",".
  void bindletters();

  ToolContext& ctx_;
  DialogKeyState keys_;
  ShortcutLetters letters_;
  std::int32_t pickedcolour_ = 0;
  bool busy_ = false;  // changerbusy
  bool intotal_ = false;
  bool invalue_ = false;
  bool repeatmode_ = false;
  // The unit the selection holds (from 1), from which near units are walked to; 0 when
  // the selection holds none.
  std::int32_t shownunit_ = 0;
  std::int64_t storylength_ = 0;
  static constexpr std::int32_t kNearUnits = 100;
  std::int32_t savedvertical_ = 0;
  std::int32_t savedhorizontal_ = 0;
};

// Loads the dialog (it initialises as it loads).
std::shared_ptr<FormatChangerDialog> loadformatchanger(ToolContext& ctx);

}  // namespace wordtools::formatting
