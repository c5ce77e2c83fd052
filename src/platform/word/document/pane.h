// Word's Pane and Panes: a window shows its document in one pane, or two when it is split
// (a plain split, or a special pane for notes, comments, headers or footers). Each pane keeps
// its own selection; the document's Selection is always the active pane's. Panes are handles
// by index; a closed pane's handle raises 5941.
#pragma once

#include <cstdint>

#include "platform/word/document/range.h"
#include "platform/word/document/view.h"

namespace word {

class Window;

class Pane {
 public:
  Pane(Window& window, int index) : window_(&window), index_(index) {}
  std::int32_t index() const;
  // Makes the pane the active one; the selection becomes the pane's own.
  void activate();
  // Closes the pane (the window must have two); the other becomes the only one.
  void close();
  View view() const;
  // The pane's selection: the document's Selection for the active pane.
  Range selectionRange() const;
  // 0 to 100 of the way through what the pane can scroll; 0 when everything fits.
  // Setting a value outside 0 to 100 raises 4608.
  std::int32_t verticalPercentScrolled() const;
  void setVerticalPercentScrolled(std::int32_t percent);
  std::int32_t horizontalPercentScrolled() const;
  void setHorizontalPercentScrolled(std::int32_t percent);

 private:
  int live() const;
  Window* window_;
  int index_;
};

class Panes {
 public:
  explicit Panes(Window& window) : window_(&window) {}
  std::int32_t count() const;
  // Raises 5941 outside 1..count.
  Pane item(std::int32_t index) const;

 private:
  Window* window_;
};

}  // namespace word
