// Sizes of the library's dialogs. Their designed sizes are client areas; sizes the code sets
// at run time are whole windows measured with a frame of 4 by 18 points, which this host's
// frame replaces so that the controls keep their room.
#pragma once

#include "common/units.h"
#include "platform/forms/form.h"
#include "platform/forms/host.h"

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

// A title wider than its window: the window grows by the least that shows it whole, since a
// title bar cannot wrap. Returns the points added.
inline float widenfortitle(forms::Form& form) {
  const float more = form.host().titleWidth(form.caption()) - form.width() / forms::kTwipsPerPoint;
  if (more <= 0) return 0;
  form.setWidth(form.width() + more * forms::kTwipsPerPoint);
  return more;
}

// The font of the library's dialogs, and a control placed in it (points, in its container).
inline forms::Font dialogfont() { return forms::Font{u"Arial", 8.25f}; }
template <class T>
T& placeindialog(T& control, float left, float top, float width, float height) {
  control.setFont(dialogfont());
  control.setGeometry(left, top, width, height);
  return control;
}

// A control where the designer put it, with its place in the tab order.
template <class T>
T& placecontrol(T& control, float left, float top, float width, float height, std::int16_t tab) {
  placeindialog(control, left, top, width, height);
  control.setTabIndex(tab);
  return control;
}

}  // namespace wordtools
