// Presses keys through the XTest extension at the keyboard's real layout: each keysym is found
// on the key and level that type it in the current group; a character the layout lacks is put
// on a spare key, which keeps it until the key is needed for another one or the keyboard is
// given back.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/desktop/key_event.h"
#include "platform/desktop/x11/key_symbols.h"

struct _XDisplay;

namespace desktop::x11 {

class Keyboard {
 public:
  explicit Keyboard(_XDisplay* display) : display_(display) {}
  // Empties the spare keys again.
  ~Keyboard();
  Keyboard(const Keyboard&) = delete;
  Keyboard& operator=(const Keyboard&) = delete;

  // Presses the keys in whatever window has the focus: the modifiers the user holds are let go
  // first and Caps Lock is off while typing (and back on afterwards). Returns once the server
  // has passed every key on.
  void press(const std::vector<KeyEvent>& keys);

 private:
  struct Stroke {
    std::uint8_t keycode = 0;
    unsigned modifiers = 0;  // the modifier mask that selects the keysym's level
  };
  // Where the current layout has the keysym; keycode 0 when nowhere.
  Stroke find(KeySym sym, int group);
  // A key with nothing on it, now typing the keysym; 0 when there is none.
  std::uint8_t borrowSpare(KeySym sym);
  void pressModifiers(unsigned mask, bool down);
  void tap(const Stroke& stroke, unsigned extraMask, std::uint32_t repeat);

  _XDisplay* display_;
  // The layout while press() runs (an XkbDescPtr).
  void* map_ = nullptr;
  struct Lent {
    std::uint8_t keycode = 0;
    KeySym sym = kNoSymbol;
    std::int64_t lastUsedMs = 0;
    std::uint64_t press = 0;  // the press() that last put the keysym there
  };
  std::uint64_t presses_ = 0;
  std::vector<Lent> lent_;
  std::vector<std::uint8_t> spares_;
};

}  // namespace desktop::x11
