// Timer: fires Timer every Interval milliseconds while enabled and its form is loaded.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/forms/control.h"

namespace forms {

class Timer : public Control {
 public:
  Timer();
  ~Timer() override;
  std::u16string_view kind() const override { return u"Timer"; }
  bool canFocus() const override { return false; }

  std::int32_t interval() const { return interval_; }
  // 0 stops the timer. Changing the interval or enabling restarts the count.
  void setInterval(std::int32_t ms);
  bool timerEnabled() const { return enabled(); }
  // Whether the host should run it: enabled, interval above 0, form loaded.
  bool running() const;

  std::function<void()> onTimer;

  // Called by the host when the interval has passed.
  void tick();

 protected:
  void propertyChanged(Property p) override;

 private:
  friend class Form;
  std::int32_t interval_ = 0;
  bool dying_ = false;
};

}  // namespace forms
