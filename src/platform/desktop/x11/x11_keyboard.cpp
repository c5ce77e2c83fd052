#include "platform/desktop/x11/x11_keyboard.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace desktop::x11 {

namespace {

// Clients read a changed key map when they get round to it, and then translate the keys still
// queued with the map they read: a spare key keeps its keysym at least this long after its
// last press.
constexpr std::int64_t kRemapGraceMs = 1000;

std::int64_t nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Fewer modifier bits first, Caps Lock last: the plainest way to reach a level.
int cost(unsigned mask) {
  int bits = __builtin_popcount(mask);
  return (mask & LockMask) ? bits + 8 : bits;
}

}  // namespace

Keyboard::Stroke Keyboard::find(KeySym sym, int group) {
  Stroke best;
  int bestCost = 1 << 20;
  XkbDescPtr xkb = static_cast<XkbDescPtr>(map_);
  if (xkb == nullptr) {
    KeyCode code = XKeysymToKeycode(display_, sym);
    if (code != 0) best.keycode = code;
    return best;
  }
  for (int code = xkb->min_key_code; code <= xkb->max_key_code; ++code) {
    int groups = XkbKeyNumGroups(xkb, code);
    if (groups == 0) continue;
    int g = group < groups ? group : 0;
    XkbKeyTypePtr type = XkbKeyKeyType(xkb, code, g);
    int width = XkbKeyGroupWidth(xkb, code, g);
    for (int level = 0; level < width; ++level) {
      if (XkbKeySymEntry(xkb, code, level, g) != sym) continue;
      // The cheapest modifier combination the key's type maps to this level.
      int levelCost = level == 0 ? 0 : -1;
      unsigned mask = 0;
      for (int i = 0; level != 0 && i < type->map_count; ++i) {
        const XkbKTMapEntryRec& entry = type->map[i];
        if (!entry.active || entry.level != level) continue;
        if (levelCost < 0 || cost(entry.mods.mask) < levelCost) {
          levelCost = cost(entry.mods.mask);
          mask = entry.mods.mask;
        }
      }
      if (levelCost >= 0 && levelCost < bestCost) {
        bestCost = levelCost;
        best = {static_cast<std::uint8_t>(code), mask};
      }
    }
  }
  return best;
}

Keyboard::~Keyboard() {
  if (lent_.empty()) return;
  for (const Lent& lent : lent_) {
    ::KeySym none[2] = {NoSymbol, NoSymbol};
    XChangeKeyboardMapping(display_, lent.keycode, 2, none, 1);
  }
  XSync(display_, False);
}

std::uint8_t Keyboard::borrowSpare(KeySym sym) {
  // Put on a spare key earlier in this press: the layout read at its start does not show it.
  for (Lent& lent : lent_) {
    if (lent.sym == sym && lent.press == presses_) return lent.keycode;
  }
  if (spares_.empty()) {
    int minCode = 0, maxCode = 0, perCode = 0;
    XDisplayKeycodes(display_, &minCode, &maxCode);
    ::KeySym* map = XGetKeyboardMapping(display_, static_cast<KeyCode>(minCode),
                                        maxCode - minCode + 1, &perCode);
    if (map == nullptr) return 0;
    // From the top: the high keycodes are the ones no keyboard has.
    for (int code = maxCode; code >= minCode && spares_.size() < 8; --code) {
      bool empty = true;
      for (int i = 0; i < perCode; ++i) empty = empty && map[(code - minCode) * perCode + i] == 0;
      if (empty) spares_.push_back(static_cast<std::uint8_t>(code));
    }
    XFree(map);
    if (spares_.empty()) return 0;
  }
  Lent* lent = nullptr;
  // Put there in an earlier press but gone from the layout since (a new layout was loaded).
  for (Lent& earlier : lent_) {
    if (earlier.sym == sym) lent = &earlier;
  }
  if (lent != nullptr) {
    // Mapped again below.
  } else if (lent_.size() < spares_.size()) {
    lent = &lent_.emplace_back(Lent{spares_[lent_.size()], sym, 0, 0});
  } else {
    // Every spare is out: the one pressed longest ago goes to the new character, once its last
    // press is surely read.
    lent = &*std::min_element(lent_.begin(), lent_.end(), [](const Lent& a, const Lent& b) {
      return a.lastUsedMs < b.lastUsedMs;
    });
    std::int64_t wait = lent->lastUsedMs + kRemapGraceMs - nowMs();
    XSync(display_, False);
    if (wait > 0) std::this_thread::sleep_for(std::chrono::milliseconds(wait));
    lent->sym = sym;
  }
  lent->press = presses_;
  ::KeySym syms[2] = {sym, sym};
  XChangeKeyboardMapping(display_, lent->keycode, 2, syms, 1);
  XSync(display_, False);
  return lent->keycode;
}

void Keyboard::pressModifiers(unsigned mask, bool down) {
  if (mask == 0) return;
  XModifierKeymap* map = XGetModifierMapping(display_);
  if (map == nullptr) return;
  for (int mod = 0; mod < 8; ++mod) {
    if (!(mask & (1u << mod))) continue;
    for (int i = 0; i < map->max_keypermod; ++i) {
      KeyCode code = map->modifiermap[mod * map->max_keypermod + i];
      if (code == 0) continue;
      XTestFakeKeyEvent(display_, code, down ? True : False, CurrentTime);
      break;
    }
  }
  XFreeModifiermap(map);
}

void Keyboard::tap(const Stroke& stroke, unsigned extraMask, std::uint32_t repeat) {
  unsigned mask = (stroke.modifiers | extraMask) & ~static_cast<unsigned>(LockMask);
  pressModifiers(mask, true);
  for (std::uint32_t i = 0; i < repeat; ++i) {
    XTestFakeKeyEvent(display_, stroke.keycode, True, CurrentTime);
    XTestFakeKeyEvent(display_, stroke.keycode, False, CurrentTime);
    // One round trip per key keeps a slow client's queue short.
    XSync(display_, False);
  }
  pressModifiers(mask, false);
  XSync(display_, False);
}

void Keyboard::press(const std::vector<KeyEvent>& keys) {
  ++presses_;
  // Let go of the modifiers the user holds, so that they do not change the keys.
  char held[32] = {};
  XQueryKeymap(display_, held);
  if (XModifierKeymap* map = XGetModifierMapping(display_)) {
    for (int i = 0; i < 8 * map->max_keypermod; ++i) {
      KeyCode code = map->modifiermap[i];
      if (code != 0 && (held[code / 8] & (1 << (code % 8)))) {
        XTestFakeKeyEvent(display_, code, False, CurrentTime);
      }
    }
    XFreeModifiermap(map);
  }
  XkbStateRec state{};
  XkbGetState(display_, XkbUseCoreKbd, &state);
  const bool capsLocked = (state.locked_mods & LockMask) != 0;
  if (capsLocked) XkbLockModifiers(display_, XkbUseCoreKbd, LockMask, 0);
  const int group = state.group;
  map_ = XkbGetMap(display_, XkbAllClientInfoMask, XkbUseCoreKbd);

  for (std::size_t i = 0; i < keys.size(); ++i) {
    const KeyEvent& key = keys[i];
    if (key.isPause()) {
      XSync(display_, False);
      std::this_thread::sleep_for(std::chrono::milliseconds(key.delayMs));
      continue;
    }
    KeySym sym = kNoSymbol;
    if (key.character != 0) {
      char32_t c = key.character;
      if (isHighSurrogate(key.character) && i + 1 < keys.size() &&
          isLowSurrogate(keys[i + 1].character)) {
        c = 0x10000 + ((c - 0xD800) << 10) + (keys[i + 1].character - 0xDC00);
        ++i;
      }
      sym = keySymForCharacter(c);
    } else {
      sym = keySymForVirtualKey(key.virtualKey);
    }
    if (sym == kNoSymbol) continue;

    unsigned extra = 0;
    if (key.modifiers & kCtrl) extra |= ControlMask;
    if (key.modifiers & kAlt) extra |= Mod1Mask;
    // Shift is part of a character already; for named keys it is asked for.
    if ((key.modifiers & kShift) && key.character == 0) extra |= ShiftMask;

    Stroke stroke = find(sym, group);
    if (stroke.keycode == 0) stroke = {borrowSpare(sym), 0};
    if (stroke.keycode == 0) continue;
    tap(stroke, extra, key.repeat);
    for (Lent& lent : lent_) {
      if (lent.keycode == stroke.keycode) lent.lastUsedMs = nowMs();
    }
  }

  if (map_ != nullptr) XkbFreeKeyboard(static_cast<XkbDescPtr>(map_), XkbAllComponentsMask, True);
  map_ = nullptr;
  if (capsLocked) XkbLockModifiers(display_, XkbUseCoreKbd, LockMask, LockMask);
  XSync(display_, False);
}

}  // namespace desktop::x11
