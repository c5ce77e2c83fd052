// "UserForm20", the selection maker: a small modal dialog in which the user builds Word's
// selection in the active story unit by unit before a tool works on it. It hands the caller
// nothing but the selection and ToolState::showagain (false after Cancel).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/key_routing.h"
#include "platform/forms/forms.h"
#include "platform/word/document/range.h"
#include "wordtools/framework/dialog_keys.h"
#include "wordtools/framework/tool_context.h"

namespace wordtools {

// The selection maker's help for a topic ("form", "button1", "combo2", ...): its text in help
// markup, ending with the list of shortcut keys, and its title. Unknown topics have no text.
void selectionmakerhelp(std::u16string_view topic, std::u16string& text, std::u16string& title);

class SelectionMaker : public forms::Form, public ToolHelpDialog {
 public:
  SelectionMaker(forms::Host& host, ToolContext& ctx);

  forms::Label& label1;
  forms::ComboBox& unitlist;  // ComboBox1
  forms::Label& label2;
  forms::ComboBox& countlist;  // ComboBox2
  forms::CommandButton& shrink;
  forms::CommandButton& extend;
  forms::ScrollBar& endslider;  // ScrollBar4
  forms::CommandButton& restart;
  forms::CommandButton& expand;
  forms::CommandButton& backward;
  forms::CommandButton& forward;
  forms::ScrollBar& startslider;  // ScrollBar3
  forms::CommandButton& cancel;
  forms::CommandButton& close;
  forms::ScrollBar& vscroll;  // ScrollBar1
  forms::ScrollBar& hscroll;  // ScrollBar2
  forms::TextBox& notebox;    // TextBox1
  forms::RichTextBox& helppanel;

  void helpdibuka(std::u16string_view yangbuka, std::int16_t& kode1) override;
  // The KeyDown of every control; a key set to 0 is swallowed.
  void makerkeydown(std::int16_t& key, std::int16_t shift, std::u16string_view topic,
                    common::ControlKind kind, forms::Control& control);
  // The KeyUp: runs the letter remembered at key-down.
  void actonshortcutletter();

  // Start-up: the view, the units the story offers, the counts, the first character.
  void initialise();
  // The button states for the unit and the selection.
  void refresh();
  void doextend();
  void doshrink();
  void doexpand();
  void dorestart();
  void domove(bool forwardMove);

  // Read by the tests: the story's counts and the index of the current units.
  const std::vector<std::int32_t>& unitcounts() const { return unitcounts_; }
  const std::vector<std::int64_t>& unitpositions() const { return unitpositions_; }

 private:
  // In the middle of Word's window, then off the selection, by the size the dialog has now.
  void placeonword();
  std::int32_t count() const;
  std::u16string unit() const { return unitlist.text(); }
  void readunitindexes();
  void syncstartslider();
  void syncendslider();
  void shownotebox();
  // The ranges (start, end) of the story's items of an item unit, in story order.
  // Fields by their result, or by their code while they show it when `codesWhenShown`.
  std::vector<std::pair<std::int64_t, std::int64_t>> storyitems(std::u16string_view unit,
                                                                bool codesWhenShown = false) const;
  void extendbyitems(std::int64_t& newend);
  void shrinkbyitems(std::int64_t& newend, std::int64_t start0);
  void movetonthitem(std::int64_t& pos, bool forwardMove);
  void movefromselecteditems(std::int64_t& pos, bool forwardMove);
  // One pass of a Backward or Forward by a counted unit; false when the move is done.
  bool movecounted(std::u16string_view unit, bool forwardMove, std::int32_t k, std::int64_t& pos);
  bool movefield(bool forwardMove, std::int32_t& k);
  void moveline(bool forwardMove);
  void selectwholeunit();
  // Extend and Shrink by occurrences of the Find text; false when the search wrapped.
  bool extendbyfind(std::int64_t end0, std::int64_t& newend);
  bool shrinkbyfind(std::int64_t start0, std::int64_t end0, std::int64_t& newend);
  void modifiershortcutkey(std::int16_t& key, std::int16_t shift);
  void remembershortcutletter(std::int16_t& key, forms::Control& control);
  void focusfirst(std::initializer_list<forms::CommandButton*> buttons);

  ToolContext& ctx_;
  std::optional<word::Range> storyrange_;
  std::int64_t storyend_ = 0;
  std::vector<std::int32_t> unitcounts_;
  std::vector<std::int64_t> unitpositions_;
  std::int32_t pagecount_ = 0;
  bool savedshowhidden_ = true;
  bool mainstory_ = false;
  std::u16string lastmoveunit_;
  bool indexesstale_ = false;
  bool busy_ = false;
  bool moving_ = false;
  bool resizing_ = false;
  ShortcutLetters letters_;
  float heightbeforebox_ = 0;  // the height before the note box opened; 0 while it is closed
  DialogKeyState keys_;
  // The pane's scroll percentages before a command, for followselection after it.
  std::int32_t scrollv_ = 0;
  std::int32_t scrollh_ = 0;
  void readscroll();
  void follow();
};

}  // namespace wordtools
