// The list helpers the library's dialogs share, and the hidden form whose five timers keep the
// two side-by-side lists of five dialogs scrolled alike.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "common/list_selection.h"
#include "platform/forms/form.h"
#include "wordtools/framework/tool_context.h"

namespace forms {
class ListBox;
class ListControl;
class Timer;
}  // namespace forms

namespace wordtools {

// Fits the list's column to its widest item and makes it the current list.
void fitlistcolumns(ToolContext& ctx, forms::ListControl& list);
// Brings the list's height within lower..upper, keeping `row` selected.
void settlelistheight(forms::ListBox& list, float height, float lower, float upper,
                      std::int32_t row);
// Lays out the two lists of a pair alike: height, the wider column, row 0, heights in bounds.
void layoutlistpair(ToolContext& ctx, forms::ListBox& first, forms::ListBox& second, float height,
                    float lower, float upper);
// The multi-selection model of the library's lists; while a pending selection waits for the
// Autotext Manager's timer, the rows' marks are left to that timer.
std::int32_t trackmultiselect(ToolContext& ctx, std::int32_t keyCode, std::int16_t& shift,
                              common::MultiSelectState& state, forms::ListBox& list,
                              forms::ListBox* partner);

// The hidden form "Form1" with Timer1 to Timer5 (100 ms, disabled until a dialog enables its
// own). A dialog with a pair names itself to its timer when it initialises and enables it.
class PairTimers : public forms::Form {
 public:
  PairTimers(forms::Host& host, ToolContext& ctx);
  forms::Timer& timer(int number) { return *timers_.at(number - 1); }
  // The dialog TimerN (1 to 5) keeps in step; nullptr when it is gone.
  void setdialog(int number, forms::Form* dialog) { dialogs_.at(number - 1) = dialog; }
  // One tick of TimerN.
  void tick(int number);

 private:
  ToolContext& ctx_;
  std::array<forms::Timer*, 5> timers_{};
  std::array<forms::Form*, 5> dialogs_{};
};

}  // namespace wordtools
