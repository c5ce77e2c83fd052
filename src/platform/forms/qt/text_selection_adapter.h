// Mouse selection shared by the text box and the rich-text panel: a press puts the caret in
// the model, a drag with the left button extends the selection from there.
#pragma once

#include <algorithm>
#include <cstdlib>

#include "platform/forms/qt/control_adapter.h"

namespace forms::qt {

template <class Box>
class TextSelectionAdapter : public ControlAdapter {
 public:
  TextSelectionAdapter(Box& box, FormWindow& window) : ControlAdapter(box, window), box_(box) {}

  void mousePressed(std::int16_t button, std::int16_t shift, QPoint pos) override {
    pressedButton_ = 0;
    control().mouseClick(button, shift, ptX(pos.x()), ptY(pos.y()));
    if (button != 1 || !box_.hasFocus()) return;
    anchor_ = positionAt(pos);
    box_.setSelStart(anchor_);
    dragging_ = true;
  }
  void mouseReleased(std::int16_t, std::int16_t, QPoint) override { dragging_ = false; }
  void mouseMoved(std::int16_t buttons, std::int16_t shift, QPoint pos) override {
    if (dragging_ && (buttons & 1)) {
      int at = positionAt(pos);
      box_.setSelStart(std::min(anchor_, at));
      box_.setSelLength(std::abs(at - anchor_));
    }
    ControlAdapter::mouseMoved(buttons, shift, pos);
  }

 protected:
  // The model position under a point of the widget.
  virtual int positionAt(QPoint pos) const = 0;

  Box& box_;

 private:
  int anchor_ = 0;
  bool dragging_ = false;
};

}  // namespace forms::qt
