// Showing a stored value in a control runs the control's handling exactly once: by the event
// the new value raises, or directly when the control already shows that value and so raises
// none.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/forms/buttons.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/list_control.h"

namespace keystroke {

inline void selectorrefresh(forms::ListControl& list, std::int32_t index,
                            const std::function<void()>& handling) {
  if (list.listIndex() == index) {
    handling();
  } else {
    list.setListIndex(index);
  }
}

inline void selectorrefresh(forms::CheckBox& box, bool value,
                            const std::function<void()>& handling) {
  if (box.value() == value) {
    handling();
  } else {
    box.setValue(value);
  }
}

// Selects the option.
inline void selectorrefresh(forms::OptionButton& option, const std::function<void()>& handling) {
  if (option.value()) {
    handling();
  } else {
    option.setValue(true);
  }
}

inline void selectorrefreshtext(forms::ComboBox& box, const std::u16string& text,
                                const std::function<void()>& handling) {
  if (box.text() == text) {
    handling();
  } else {
    box.setText(text);
  }
}

}  // namespace keystroke
