// The about box every program shows on its way out: a name scrolls across its top while the
// suite's picture and texts stand below. It closes itself after ten seconds, or at once when
// the user clicks it or closes its window.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/forms/form.h"

namespace forms {
class Image;
class Label;
}  // namespace forms

namespace common {

class UnitConversion;

class UserForm8 : public forms::Form {
 public:
  UserForm8(forms::Host& host, UnitConversion& units);

  // Sizes and lays the box out around the picture with `name` as the scrolling line, the name
  // drawn in a smaller font (down to 8 points) when it is too wide for the box.
  void prepare(std::u16string_view name);
  // True once the user clicked the box or closed it: the scrolling stops.
  bool closedByUser() const { return closedByUser_; }

  // The name's speed, in points per second, and how long the box stays up.
  static constexpr double kScrollPointsPerSecond = 30.0;
  static constexpr std::int64_t kStepMs = 25;
  static constexpr std::int64_t kShownMs = 10'000;

  forms::Image* Image1;
  forms::Label* Label1;
  forms::Label* Label2;
  forms::Label* Label3;
  forms::Label* Label4;

 private:
  void UserForm_Activate();
  void UserForm_QueryClose(std::int16_t& cancel, std::int16_t closeMode);
  void fitName(float room);

  UnitConversion& units_;
  bool closedByUser_ = false;
};

// Shows the about box modally with `name` and unloads it. Returns whether the user closed it
// (by a click or the window's close box) rather than the ten seconds running out.
bool showaboutbox(forms::Host& host, UnitConversion& units, std::u16string_view name);

// The exit routine of a program that holds a connection it must give up at the end: the about
// box, then `release`. Returns what showaboutbox returns.
bool exitaboutbox(forms::Host& host, UnitConversion& units, std::u16string_view name,
                  const std::function<void()>& release);

}  // namespace common
