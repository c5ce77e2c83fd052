// Filling, sizing and settling the lists and boxes of a dialog.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace forms {
class ComboBox;
class Control;
class Host;
class ListBox;
class ListControl;
}  // namespace forms

namespace common {

// KeyDown of the key list editor's line finder: Down or Page Down hands the focus to the key
// list, which takes the finder's row (or gives it its own when the finder has none). With an
// empty key list the focus goes to the first fallback when it has rows, else to the second.
// The key is always swallowed.
void jumptokeylist(std::int16_t& keyCode, forms::ComboBox& finder, forms::ListBox& keyList,
                   forms::ListControl& firstFallback, forms::Control& secondFallback);

// Adds the numbers from..to by step as rows, clearing the list first when asked. A step of 0
// counts as 1 and is handed back.
void addnumberrange(forms::ListControl& list, std::int32_t from, std::int32_t to, bool clear,
                    std::int32_t& step);

void setlistitems(forms::ListControl& list, const std::vector<std::u16string>& items);

// Fits the list's column to its widest item of more than three characters, measured in a
// hidden auto-size text box; with no such item, a column wider than the list becomes the
// list's width less 12. With `useListFont` false the measuring box keeps its own font.
void sizelistcolumns(forms::Host& host, forms::ListControl& list, bool useListFont = true);

// One nudge of a control whose height came out of bounds: below the lower bound it asks for
// height + 0.5, + 1.0, ...; above, for the upper bound, then upper - 0.1, - 0.2, ...
class HeightNudge {
 public:
  HeightNudge(float height, float upper) : height_(height), upper_(upper) {}
  void step(forms::Control& control, float lower);
  // After the last attempt: a control still above the upper bound is asked for that bound, so
  // a list with no whole-row height in bounds ends a row shorter instead of covering what lies
  // below it. True when it did.
  bool giveUp(forms::Control& control) const;

 private:
  float height_;
  float upper_;
  float up_ = 0.5f;
  float down_ = 0.1f;
};

// Asks for `height` and nudges the control (a list snaps to whole rows) until its height lies
// within lower..upper, at most 50 attempts, letting events run after each; `afterAttempt` runs
// after each attempt too. Given up, it ends no taller than `upper`.
void settleheight(forms::Control& control, float height, float lower, float upper,
                  const std::function<void()>& afterAttempt = {});

// Colours the key lists of the setup dialog: the back colour, or the text colour.
void applykeylistcolour(std::span<forms::Control* const> keyLists, std::int32_t colour,
                        bool isTextColour);

}  // namespace common
