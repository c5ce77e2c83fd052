#include "platform/forms/timer.h"

#include "platform/forms/form.h"
#include "platform/forms/host.h"

namespace forms {

Timer::Timer() = default;

Timer::~Timer() {
  dying_ = true;
  form().host().timerChanged(*this);
}

void Timer::setInterval(std::int32_t ms) {
  if (ms < 0) ms = 0;
  if (ms == interval_) return;
  interval_ = ms;
  notify(Property::value);
}

bool Timer::running() const { return !dying_ && enabled() && interval_ > 0 && form().loaded(); }

void Timer::propertyChanged(Property p) {
  if (p != Property::enabled && p != Property::value) return;
  if (form().loaded()) form().host().timerChanged(*this);
}

void Timer::tick() {
  if (!running()) return;
  raise(onTimer);
}

}  // namespace forms
