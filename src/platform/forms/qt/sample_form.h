// A form with one control of each kind, for render_dialogs to draw when no program has
// listed its own dialogs: a quick look at how every adapter shows its control.
#pragma once

#include "platform/forms/forms.h"

namespace forms::qt {

class SampleForm : public Form {
 public:
  explicit SampleForm(Host& host);
};

}  // namespace forms::qt
