// What the document tools' dialogs share: the wiring of their controls' keys and right-click
// help.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string_view>

#include "common/key_routing.h"
#include "platform/forms/forms.h"
#include "wordtools/framework/dialog_keys.h"
#include "wordtools/framework/form_size.h"
#include "wordtools/framework/tool_context.h"

namespace wordtools::documents {

// A control of a tool dialog: its help topic ("" for none) and the kind its keys route as.
struct KeyedControl {
  forms::Control* control;
  std::u16string_view topic;
  common::ControlKind kind;
  bool lettersAtKeyUp = true;  // false where letters type or choose rows instead
};

using KeyRoute =
    std::function<void(std::int16_t& keyCode, std::int16_t shift, std::u16string_view topic,
                       common::ControlKind kind, forms::Control& control)>;

// Each control's KeyDown goes to `route` and, where it takes letters, its KeyUp to `keyup`; a
// right click asks for the control's topic, one on the form for "form", one on the shown help
// panel closes it and places the dialog by `mode`. The designed size is noted at each
// activation and layout.
void wiretoolcontrols(ToolContext& ctx, forms::Form& dialog, ToolHelpDialog& help,
                      DialogKeyState& keys, forms::RichTextBox& helppanel, std::u16string_view mode,
                      std::initializer_list<KeyedControl> controls, KeyRoute route,
                      std::function<void()> keyup);

}  // namespace wordtools::documents
