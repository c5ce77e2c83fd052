// Presses keys through the XTest extension at the keyboard's real layout: each keysym is found
// on the key and level that type it in the current group; a character the layout lacks is put
// on a spare key (any key the layout leaves empty), which keeps it until the key is needed for
// another one or the keyboard is given back.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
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
  // has passed every key on. `beforeEach` (when given) is asked right before every press, each
  // repeat too, and ends the pressing when it says no.
  void press(const std::vector<KeyEvent>& keys, const std::function<bool()>& beforeEach = {});
  // The X focus window as the server answered right after the last press() (0: none).
  unsigned long focusAfterKeys() const { return focusAfter_; }
  // Whether the client with the focus has handled every key pressed so far; nothing when that
  // cannot be known (it does not take pings, or stopped answering them).
  std::optional<bool> keysHandled();

 private:
  struct Stroke {
    std::uint8_t keycode = 0;
    unsigned modifiers = 0;  // the modifier mask that selects the keysym's level
  };
  // Where the current layout has the keysym, spare keys aside; keycode 0 when nowhere.
  Stroke find(KeySym sym, int group);
  struct Lent;
  // The spare key typing the keysym now; null when none does.
  Lent* lentFor(KeySym sym);
  void findSpares();
  // Puts the keysym `upcoming[from]` on a spare key, together with those the layout lacks that
  // follow it.
  void lend(const std::vector<KeySym>& upcoming, std::size_t from, int group);
  // Writes what the spare keys type to the server's map.
  void writeKeys(std::vector<std::uint8_t> codes);
  // Forgets the spare keys a new layout took over, and marks those it emptied.
  void checkLent();
  // Whether the client with the focus has handled every key pressed so far: its answer to a
  // ping comes after them, as the server queues its events in order. False when it did not
  // answer in time; nothing when it does not take pings or stopped answering them.
  std::optional<bool> targetCaughtUp();
  void pressModifiers(unsigned mask, bool down);
  // Returns how many of the repeats were pressed before `beforeEach` said no.
  std::uint32_t tap(const Stroke& stroke, unsigned extraMask, std::uint32_t repeat,
                    const std::function<bool()>& beforeEach);

  _XDisplay* display_;
  // A connection of our own that hears the answers to pings.
  _XDisplay* listener_ = nullptr;
  // The layout while press() runs (an XkbDescPtr).
  void* map_ = nullptr;
  // The keys of each modifier while press() runs (an XModifierKeymap*): read once, not twice a
  // shifted character.
  void* modifiers_ = nullptr;
  struct Lent {
    std::uint8_t keycode = 0;
    KeySym sym = kNoSymbol;
    bool mapped = false;        // false once a new layout emptied the key
    std::uint64_t lastTap = 0;  // the number of the key's last tap
    std::int64_t lastUsedMs = 0;
  };
  std::uint64_t taps_ = 0;        // key taps sent
  std::uint64_t caughtUpTo_ = 0;  // taps the target has handled for sure
  std::uint32_t pings_ = 0;
  unsigned long focusAfter_ = 0;
  std::vector<unsigned long> silent_;  // windows that did not answer a ping
  std::vector<Lent> lent_;
  std::vector<std::uint8_t> spares_;  // every spare key, lent or not
  std::vector<bool> isSpare_ = std::vector<bool>(256, false);
};

}  // namespace desktop::x11
