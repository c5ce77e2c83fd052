#include "platform/forms/qt/key_codes.h"

#include "platform/system/keyboard_layout.h"

namespace forms::qt {
namespace {

// Keys without a character.
std::int16_t specialKey(int key) {
  switch (key) {
    case Qt::Key_Backspace:
      return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return 9;
    case Qt::Key_Clear:
      return 12;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return 13;
    case Qt::Key_Shift:
      return 16;
    case Qt::Key_Control:
      return 17;
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
      return 18;
    case Qt::Key_Pause:
      return 19;
    case Qt::Key_CapsLock:
      return 20;
    case Qt::Key_Escape:
      return 27;
    case Qt::Key_Space:
      return 32;
    case Qt::Key_PageUp:
      return 33;
    case Qt::Key_PageDown:
      return 34;
    case Qt::Key_End:
      return 35;
    case Qt::Key_Home:
      return 36;
    case Qt::Key_Left:
      return 37;
    case Qt::Key_Up:
      return 38;
    case Qt::Key_Right:
      return 39;
    case Qt::Key_Down:
      return 40;
    case Qt::Key_Print:
      return 44;
    case Qt::Key_Insert:
      return 45;
    case Qt::Key_Delete:
      return 46;
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
      return 91;
    case Qt::Key_Super_R:
      return 92;
    case Qt::Key_Menu:
      return 93;
    case Qt::Key_NumLock:
      return 144;
    case Qt::Key_ScrollLock:
      return 145;
    default:
      break;
  }
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
    return static_cast<std::int16_t>(112 + key - Qt::Key_F1);
  return 0;
}

// Keys of the numeric keypad.
std::int16_t keypadKey(int key) {
  if (key >= Qt::Key_0 && key <= Qt::Key_9)
    return static_cast<std::int16_t>(0x60 + key - Qt::Key_0);
  switch (key) {
    case Qt::Key_Asterisk:
      return 0x6A;
    case Qt::Key_Plus:
      return 0x6B;
    case Qt::Key_Minus:
      return 0x6D;
    case Qt::Key_Period:
    case Qt::Key_Comma:
      return 0x6E;
    case Qt::Key_Slash:
      return 0x6F;
    default:
      return 0;
  }
}

}  // namespace

std::int16_t shiftMaskOf(Qt::KeyboardModifiers modifiers) {
  std::int16_t mask = 0;
  if (modifiers & Qt::ShiftModifier) mask |= 1;
  if (modifiers & Qt::ControlModifier) mask |= 2;
  if (modifiers & Qt::AltModifier) mask |= 4;
  return mask;
}

KeyStroke keyStrokeOf(const QKeyEvent& event) {
  KeyStroke k;
  k.shift = shiftMaskOf(event.modifiers());
  int key = event.key();
  QString text = event.text();
  if (!text.isEmpty()) k.ch = text.at(0).unicode();
  if (key == Qt::Key_Return || key == Qt::Key_Enter) k.ch = u'\r';
  if (key == Qt::Key_Tab || key == Qt::Key_Backtab) k.ch = 0;
  if (event.modifiers() & Qt::KeypadModifier) {
    if (std::int16_t v = keypadKey(key)) {
      k.keyCode = v;
      return k;
    }
  }
  if (std::int16_t v = specialKey(key)) {
    k.keyCode = v;
    return k;
  }
  // Printable keys: the US key that types the character (Shift+1 is still the 1 key).
  if (key > 32 && key < 127) {
    static const sys::FakeKeyboardLayout us;
    std::int16_t scan = us.vkKeyScan(static_cast<char16_t>(key));
    if (scan != -1) k.keyCode = static_cast<std::int16_t>(scan & 0xFF);
  }
  return k;
}

std::int16_t buttonOf(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton:
      return 1;
    case Qt::RightButton:
      return 2;
    case Qt::MiddleButton:
      return 4;
    default:
      return 0;
  }
}

std::int16_t buttonsOf(Qt::MouseButtons buttons) {
  std::int16_t mask = 0;
  if (buttons & Qt::LeftButton) mask |= 1;
  if (buttons & Qt::RightButton) mask |= 2;
  if (buttons & Qt::MiddleButton) mask |= 4;
  return mask;
}

}  // namespace forms::qt
