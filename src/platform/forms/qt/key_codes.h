// Qt's keys and buttons as the forms model counts them: Windows virtual-key codes, the shift
// mask (1 Shift, 2 Ctrl, 4 Alt) and the button numbers (1 left, 2 right, 4 middle).
#pragma once

#include <QKeyEvent>
#include <QMouseEvent>
#include <cstdint>

namespace forms::qt {

struct KeyStroke {
  std::int16_t keyCode = 0;  // 0: no key the model knows
  std::int16_t shift = 0;
  char16_t ch = 0;  // the character the key types, 0 for none
};

KeyStroke keyStrokeOf(const QKeyEvent& event);
std::int16_t shiftMaskOf(Qt::KeyboardModifiers modifiers);
// The button that changed (press, release) or, for a move, the buttons held.
std::int16_t buttonOf(Qt::MouseButton button);
std::int16_t buttonsOf(Qt::MouseButtons buttons);

}  // namespace forms::qt
