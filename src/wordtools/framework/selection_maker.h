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

#include "platform/forms/forms.h"
#include "platform/word/range.h"
#include "wordtools/framework/tool_context.h"

namespace wordtools {

class SelectionMaker : public forms::Form {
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
  std::int32_t count() const;
  std::u16string unit() const { return unitlist.text(); }
  void readunitindexes();
  void syncstartslider();
  void syncendslider();
  void shownotebox();
  // The ranges (start, end) of the story's items of an item unit, in story order.
  std::vector<std::pair<std::int64_t, std::int64_t>> storyitems(std::u16string_view unit) const;
  std::int32_t itemsinselection(std::u16string_view unit) const;
  void extendbyitems(std::int64_t& newend);
  void shrinkbyitems(std::int64_t& newend, std::int64_t start0);
  void movetonthitem(std::int64_t& pos, bool forwardMove);
  void selectwholeunit();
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
};

}  // namespace wordtools
