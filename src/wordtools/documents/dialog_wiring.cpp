/*
 * Connects a tool dialog's events to the shared key routing and right-click help. Each listed
 * control's KeyDown goes to route with the control's topic and kind, and its KeyUp goes to keyup
 * where it takes letters. The form's activation and layout record its size in keys, whose saved
 * width the help panel's right click passes to hidehelppanel.
 */
#include "wordtools/documents/dialog_wiring.h"

#include <string>

#include "wordtools/framework/placement.h"

namespace wordtools::documents {

void wiretoolcontrols(ToolContext& ctx, forms::Form& dialog, ToolHelpDialog& help,
                      DialogKeyState& keys, forms::RichTextBox& helppanel, std::u16string_view mode,
                      std::initializer_list<KeyedControl> controls, KeyRoute route,
                      std::function<void()> keyup) {
  auto remember = [&dialog, &keys] { rememberformsize(dialog, keys.savedHeight, keys.savedWidth); };
  dialog.onActivate = remember;
  dialog.onLayout = remember;
  for (const KeyedControl& k : controls) {
    forms::Control* c = k.control;
    const std::u16string topic(k.topic);
    const common::ControlKind kind = k.kind;
    // The lambda copies the control pointer, topic and kind, because the initializer list and its
    // string_views end with this call.
    c->onKeyDown = [route, c, topic, kind](std::int16_t& key, std::int16_t shift) {
      route(key, shift, topic, kind, *c);
    };
    if (k.lettersAtKeyUp) c->onKeyUp = [keyup](std::int16_t&, std::int16_t) { keyup(); };
    if (!topic.empty()) c->onMouseUp = righthelp(help, topic);
  }
  dialog.onMouseUp = righthelp(help, u"form");
  helppanel.onMouseUp = [&ctx, &dialog, &keys, mode = std::u16string(mode)](
                            std::int16_t button, std::int16_t, float, float) {
    // Only a right click does this, and only while the help panel is shown.
    if (button == forms::kRightButton && keys.helpShown) {
      hidehelppanel(ctx, dialog, keys.savedWidth, keys.helpShown, keys.shownTopic, mode);
    }
  };
}

}  // namespace wordtools::documents
