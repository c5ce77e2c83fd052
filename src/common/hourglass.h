// The hourglass pointer over a form for the length of a scope, put back however it ends.
#pragma once

#include "platform/forms/form.h"

namespace common {

class Hourglass {
 public:
  explicit Hourglass(forms::Form& form) : form_(form) {
    form_.setMousePointer(forms::MousePointer::hourglass);
  }
  ~Hourglass() { form_.setMousePointer(forms::MousePointer::normal); }
  Hourglass(const Hourglass&) = delete;
  Hourglass& operator=(const Hourglass&) = delete;

 private:
  forms::Form& form_;
};

}  // namespace common
