// Sizes of the library's dialogs. Their designed sizes are client areas; sizes the code sets
// at run time are whole windows measured with a frame of 4 by 18 points, which this host's
// frame replaces so that the controls keep their room.
#pragma once

#include "common/units.h"
#include "platform/forms/form.h"

namespace wordtools {

inline void setinsidesize(forms::Form& form, common::UnitConversion& units, double width,
                          double height) {
  const auto w = static_cast<float>(units.twipsofpoints(width, false));
  const auto h = static_cast<float>(units.twipsofpoints(height, true));
  form.setWidth(w);
  form.setHeight(h);
  form.setWidth(w + form.width() - form.insideWidth() * forms::kTwipsPerPoint);
  form.setHeight(h + form.height() - form.insideHeight() * forms::kTwipsPerPoint);
}

inline void setwindowsize(forms::Form& form, common::UnitConversion& units, double width,
                          double height) {
  setinsidesize(form, units, width - 4, height - 18);
}

// A control where the designer put it: the dialogs' font, left, top, width and height in
// points, and its place in the tab order.
template <class T>
T& placecontrol(T& control, float left, float top, float width, float height, std::int16_t tab) {
  control.setFont(forms::Font{u"Arial", 8.25f});
  control.setGeometry(left, top, width, height);
  control.setTabIndex(tab);
  return control;
}

}  // namespace wordtools
