// What the main dialog and the date picker share of their keys and help panel: the router
// every control's KeyDown goes through, and the panel closing on a right-click.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/help_panel.h"
#include "common/key_routing.h"

namespace forms {
class Control;
class Form;
class RichTextBox;
}  // namespace forms

namespace filemanager {

// Esc closes the shown help, the context-menu key asks for help, Alt with minus closes the
// help, then the key goes by the control's kind (Esc ends the program or closes the picker).
void routeformkey(forms::Form& dialog, common::DialogKeys& keys, common::HelpState& help,
                  std::u16string_view formCode, std::int16_t& keyCode, std::int16_t shift,
                  std::u16string_view topic, common::ControlKind kind, forms::Control& control);

// A right-click on the shown panel closes it.
void closehelponrightclick(forms::Form& dialog, forms::RichTextBox& panel, common::HelpState& help);

}  // namespace filemanager
