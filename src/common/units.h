// Points and twips for dialog layout: a form's outer position and size are twips, everything
// inside it points. Each program supplies its own conversion; the base class is the plain
// factor of 20 that the stand-alone programs use and every other one falls back to.
#pragma once

namespace common {

class UnitConversion {
 public:
  virtual ~UnitConversion() = default;
  virtual double twipsofpoints(double points, bool vertical = false) {
    (void)vertical;
    return points * 20.0;
  }
  virtual double pointsoftwips(double twips, bool vertical = false) {
    (void)vertical;
    return twips / 20.0;
  }
};

}  // namespace common
