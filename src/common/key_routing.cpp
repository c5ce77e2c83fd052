#include "common/key_routing.h"

#include "common/help_panel.h"
#include "common/list_selection.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/constants.h"
#include "platform/forms/form.h"
#include "platform/forms/list_box.h"

namespace common {

namespace {

bool isWrapKey(std::int16_t key) {
  return key == forms::vkPrior || key == forms::vkNext || key == forms::vkUp ||
         key == forms::vkDown;
}

bool isCaretKey(std::int16_t key) {
  return key == forms::vkSpace || (key >= forms::vkPrior && key <= forms::vkHome) ||
         key == forms::vkUp || key == forms::vkDown;
}

bool plainShiftOrCtrl(std::int16_t shift) { return shift >= 0 && shift <= 2; }

}  // namespace

void EscapeHidesDialog::buttonkeydown(std::int16_t& keyCode, std::int16_t shift,
                                      std::u16string_view formCode, forms::Form& dialog) {
  if (shift != 0 || keyCode != forms::vkEscape) return;
  beforeHide(formCode);
  keyCode = 0;
  dialog.hide();
  afterHide(formCode, dialog);
}

void DialogKeys::dialogkeydown(forms::Form& dialog, HelpState& help, std::u16string_view formCode,
                               std::int16_t& keyCode, std::int16_t& shift,
                               std::u16string_view topic, ControlKind kind,
                               forms::Control& control) {
  if (keyCode == forms::vkEscape && help.shown && !dropDownShown) {
    closehelppanel(dialog, help.savedWidth, help.shown, help.topic);
    keyCode = 0;
    return;
  }
  if (keyCode == forms::vkApps && !topic.empty()) {
    askforhelp(dialog, topic, forms::vkApps);
    return;
  }
  switch (kind) {
    case ControlKind::button:
      buttonkeydown(keyCode, shift, formCode, dialog);
      break;
    case ControlKind::combo:
      if (auto* combo = dynamic_cast<forms::ComboBox*>(&control)) {
        combokeydown(keyCode, shift, formCode, *combo, dialog);
      }
      break;
    case ControlKind::single:
      if (auto* list = dynamic_cast<forms::ListBox*>(&control)) {
        singlelistkey(keyCode, shift, formCode, *list, dialog);
      }
      break;
    case ControlKind::multi:
      if (auto* list = dynamic_cast<forms::ListBox*>(&control)) {
        // Shift moves the caret like Ctrl here; the range is made at KeyUp from the shift
        // state stored before this rewrite.
        if ((shift == 1 || shift == 3) && isCaretKey(keyCode) && keyCode != forms::vkSpace &&
            list->listCount() > 1) {
          shift = forms::kCtrlMask;
        }
        multilistkeydown(keyCode, shift, formCode, *list, dialog);
      }
      break;
    case ControlKind::none:
      break;
  }
}

void DialogKeys::combokeydown(std::int16_t& keyCode, std::int16_t shift,
                              std::u16string_view formCode, forms::ComboBox& combo,
                              forms::Form& dialog) {
  if (shift == 0 && keyCode == forms::vkEscape) {
    if (!dropDownShown) buttonkeydown(keyCode, shift, formCode, dialog);
    return;  // an open drop-down list closes itself
  }
  if (plainShiftOrCtrl(shift) && isWrapKey(keyCode) && combo.listCount() > 1) {
    wrapcombokey(combo, keyCode);
  }
}

void DialogKeys::singlelistkey(std::int16_t& keyCode, std::int16_t shift,
                               std::u16string_view formCode, forms::ListBox& list,
                               forms::Form& dialog) {
  if (plainShiftOrCtrl(shift) && isWrapKey(keyCode) && list.listCount() > 1) {
    wraplistkey(list, keyCode);
  } else {
    buttonkeydown(keyCode, shift, formCode, dialog);
  }
}

void DialogKeys::multilistkeydown(std::int16_t& keyCode, std::int16_t shift,
                                  std::u16string_view formCode, forms::ListBox& list,
                                  forms::Form& dialog) {
  if (shift == 0 && isWrapKey(keyCode) && list.listCount() > 1) {
    wraplistkey(list, keyCode);
  } else if (shift == forms::kCtrlMask && isCaretKey(keyCode) && list.listCount() > 1) {
    movelistcaret(list, keyCode);
  } else {
    buttonkeydown(keyCode, shift, formCode, dialog);
  }
}

void wraplistkey(const forms::ListBox& list, std::int16_t& keyCode) {
  const std::int32_t last = list.listCount() - 1;
  if ((keyCode == forms::vkNext || keyCode == forms::vkDown) && list.listIndex() == last) {
    keyCode = forms::vkHome;
  } else if ((keyCode == forms::vkPrior || keyCode == forms::vkUp) && list.listIndex() == 0) {
    keyCode = forms::vkEnd;
  }
}

void wrapcombokey(forms::ComboBox& combo, std::int16_t& keyCode) {
  const std::int32_t last = combo.listCount() - 1;
  if (keyCode == forms::vkNext || keyCode == forms::vkDown) {
    if (combo.listIndex() == last) {
      combo.setListIndex(0);
      keyCode = 0;
    }
  } else if (keyCode == forms::vkPrior || keyCode == forms::vkUp) {
    if (combo.listIndex() == 0) {
      combo.setListIndex(last);
      keyCode = 0;
    }
  } else {
    return;
  }
  if (!combo.droppedDown()) combo.dropDown();
}

}  // namespace common
