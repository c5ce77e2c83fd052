#include "platform/desktop/x11/x11_keyboard.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace desktop::x11 {

namespace {

// Clients read a changed key map when they get round to it, and then translate the keys still
// queued with the map they read: a spare key is given another keysym only once the target has
// handled its last press, or, for a client that does not answer pings, this long after it.
constexpr std::int64_t kRemapGraceMs = 1000;
// How long a ping's answer is waited for: a busy target answers late, after the keys.
constexpr int kPingWaitMs = 3000;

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
    // What a spare key types is known from lent_, which is newer than the layout read.
    if (isSpare_[code]) continue;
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
  std::vector<std::uint8_t> used;
  for (Lent& lent : lent_) {
    if (lent.mapped) used.push_back(lent.keycode);
    lent.mapped = false;
  }
  writeKeys(used);
  if (listener_ != nullptr) XCloseDisplay(listener_);
}

void Keyboard::checkLent() {
  XkbDescPtr xkb = static_cast<XkbDescPtr>(map_);
  if (xkb == nullptr) return;
  std::erase_if(lent_, [&](Lent& lent) {
    int code = lent.keycode;
    if (code < xkb->min_key_code || code > xkb->max_key_code) return false;
    KeySym now = XkbKeyNumGroups(xkb, code) > 0 ? XkbKeySymEntry(xkb, code, 0, 0) : NoSymbol;
    if (now == lent.sym) return false;
    if (now == NoSymbol) {
      lent.mapped = false;
      return false;
    }
    // The new layout uses the key.
    isSpare_[code] = false;
    std::erase(spares_, lent.keycode);
    return true;
  });
}

std::optional<bool> Keyboard::keysHandled() {
  if (caughtUpTo_ >= taps_) return true;
  return targetCaughtUp();
}

std::optional<bool> Keyboard::targetCaughtUp() {
  Window focus = None;
  int revert = 0;
  XGetInputFocus(display_, &focus, &revert);
  if (focus == None || focus == PointerRoot) return std::nullopt;
  Atom protocols = XInternAtom(display_, "WM_PROTOCOLS", False);
  Atom ping = XInternAtom(display_, "_NET_WM_PING", False);
  // The client window that takes pings: the focus or a window around it.
  Window target = None;
  for (Window w = focus; w != None && target == None;) {
    Atom* list = nullptr;
    int count = 0;
    if (XGetWMProtocols(display_, w, &list, &count) != 0) {
      if (std::find(list, list + count, ping) != list + count) target = w;
      XFree(list);
    }
    Window root = None, parent = None, *children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(display_, w, &root, &parent, &children, &n)) break;
    if (children != nullptr) XFree(children);
    w = parent == root ? None : parent;
  }
  // Some clients list pings among their protocols and yet never answer.
  if (target == None || std::find(silent_.begin(), silent_.end(), target) != silent_.end()) {
    return std::nullopt;
  }

  if (listener_ == nullptr) listener_ = XOpenDisplay(DisplayString(display_));
  if (listener_ == nullptr) return std::nullopt;
  Window root = DefaultRootWindow(listener_);
  // Listening only while waiting: the root's other events would pile up unread. A window that
  // goes (a dialog closing on the last key) answers no ping: its going is the answer.
  XSelectInput(listener_, root, SubstructureNotifyMask);
  XSelectInput(listener_, target, StructureNotifyMask);
  XWindowAttributes attributes;
  bool gone =
      !XGetWindowAttributes(listener_, target, &attributes) || attributes.map_state == IsUnmapped;
  const std::uint64_t sent = taps_;
  const long token = static_cast<long>(++pings_);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = target;
  event.xclient.message_type = protocols;
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(ping);
  event.xclient.data.l[1] = token;
  event.xclient.data.l[2] = static_cast<long>(target);
  // Every key tapped so far reached the target's queue before this.
  XSync(display_, False);
  XSendEvent(listener_, target, False, NoEventMask, &event);
  XFlush(listener_);

  bool answered = gone;
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPingWaitMs);
  while (!answered) {
    while (!answered && XPending(listener_) > 0) {
      XEvent got;
      XNextEvent(listener_, &got);
      answered = got.type == ClientMessage && got.xclient.message_type == protocols &&
                 static_cast<Atom>(got.xclient.data.l[0]) == ping && got.xclient.data.l[1] == token;
      gone = (got.type == UnmapNotify && got.xunmap.window == target) ||
             (got.type == DestroyNotify && got.xdestroywindow.window == target);
      answered = answered || gone;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    if (answered || left.count() <= 0) break;
    pollfd fd{ConnectionNumber(listener_), POLLIN, 0};
    poll(&fd, 1, static_cast<int>(left.count()));
  }
  XSelectInput(listener_, root, NoEventMask);
  XSelectInput(listener_, target, NoEventMask);
  XSync(listener_, True);
  if (answered) {
    caughtUpTo_ = std::max(caughtUpTo_, sent);
  } else {
    silent_.push_back(target);
  }
  return answered;
}

Keyboard::Lent* Keyboard::lentFor(KeySym sym) {
  for (Lent& lent : lent_) {
    if (lent.sym == sym && lent.mapped) return &lent;
  }
  return nullptr;
}

void Keyboard::findSpares() {
  int minCode = 0, maxCode = 0, perCode = 0;
  XDisplayKeycodes(display_, &minCode, &maxCode);
  ::KeySym* map =
      XGetKeyboardMapping(display_, static_cast<KeyCode>(minCode), maxCode - minCode + 1, &perCode);
  if (map == nullptr) return;
  // Every key the layout leaves empty, the high keycodes (those no keyboard has) first.
  for (int code = maxCode; code >= minCode; --code) {
    bool empty = true;
    for (int i = 0; i < perCode; ++i) empty = empty && map[(code - minCode) * perCode + i] == 0;
    if (empty) {
      spares_.push_back(static_cast<std::uint8_t>(code));
      isSpare_[code] = true;
      lent_.push_back(Lent{static_cast<std::uint8_t>(code)});
    }
  }
  XFree(map);
}

void Keyboard::lend(const std::vector<KeySym>& upcoming, std::size_t from, int group) {
  if (spares_.empty()) findSpares();
  if (lent_.empty()) return;
  // The characters the layout lacks from here on, in their order, for half the spare keys:
  // each change of the map costs every client a new reading of it, so they change together.
  const std::size_t batch = std::max<std::size_t>(1, lent_.size() / 2);
  std::vector<KeySym> wanted;
  for (std::size_t i = from; i < upcoming.size() && wanted.size() < batch; ++i) {
    KeySym sym = upcoming[i];
    if (sym == kNoSymbol || std::find(wanted.begin(), wanted.end(), sym) != wanted.end()) continue;
    if (lentFor(sym) == nullptr && find(sym, group).keycode != 0) continue;
    wanted.push_back(sym);
  }
  // Keys that keep what they type; the others go, tapped longest ago first.
  std::vector<Lent*> free;
  for (Lent& lent : lent_) {
    bool keep = lent.mapped && std::find(wanted.begin(), wanted.end(), lent.sym) != wanted.end();
    if (!keep) free.push_back(&lent);
  }
  std::sort(free.begin(), free.end(),
            [](const Lent* a, const Lent* b) { return a->lastTap < b->lastTap; });
  std::vector<std::pair<Lent*, KeySym>> changes;
  std::size_t next = 0;
  for (KeySym sym : wanted) {
    if (lentFor(sym) != nullptr || next >= free.size()) continue;
    changes.emplace_back(free[next++], sym);
  }
  if (changes.empty()) return;

  // A key may type something else only once the target has translated its last tap.
  std::uint64_t lastTap = 0;
  std::int64_t lastUsedMs = 0;
  for (const auto& [lent, sym] : changes) {
    if (lent->sym == kNoSymbol) continue;
    lastTap = std::max(lastTap, lent->lastTap);
    lastUsedMs = std::max(lastUsedMs, lent->lastUsedMs);
  }
  if (lastTap > caughtUpTo_ && targetCaughtUp() != true) {
    std::int64_t wait = lastUsedMs + kRemapGraceMs - nowMs();
    if (wait > 0) std::this_thread::sleep_for(std::chrono::milliseconds(wait));
  }
  for (auto& [lent, sym] : changes) {
    lent->sym = sym;
    lent->mapped = true;
    lent->lastTap = taps_;
  }
  std::vector<std::uint8_t> codes;
  for (const auto& [lent, sym] : changes) codes.push_back(lent->keycode);
  writeKeys(codes);
}

void Keyboard::writeKeys(std::vector<std::uint8_t> codes) {
  if (codes.empty()) return;
  std::sort(codes.begin(), codes.end());
  auto typed = [this](int code) {
    for (const Lent& lent : lent_) {
      if (lent.keycode == code && lent.mapped) return lent.sym;
    }
    return static_cast<KeySym>(NoSymbol);
  };
  // One request for each run of neighbouring spare keys: every change of the map costs every
  // client a new reading of it.
  for (std::size_t first = 0; first < codes.size();) {
    std::size_t last = first;
    while (last + 1 < codes.size()) {
      bool bridged = true;
      for (int code = codes[last] + 1; code < codes[last + 1]; ++code) {
        bridged = bridged && isSpare_[code];
      }
      if (!bridged) break;
      ++last;
    }
    std::vector<::KeySym> syms;
    for (int code = codes[first]; code <= codes[last]; ++code) {
      syms.push_back(typed(code));
      syms.push_back(typed(code));
    }
    XChangeKeyboardMapping(display_, codes[first], 2, syms.data(), codes[last] - codes[first] + 1);
    first = last + 1;
  }
  XSync(display_, False);
}

void Keyboard::pressModifiers(unsigned mask, bool down) {
  if (mask == 0) return;
  auto* map = static_cast<XModifierKeymap*>(modifiers_);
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
}

std::uint32_t Keyboard::tap(const Stroke& stroke, unsigned extraMask, std::uint32_t repeat,
                            const std::function<bool()>& beforeEach) {
  unsigned mask = (stroke.modifiers | extraMask) & ~static_cast<unsigned>(LockMask);
  // Asked before the modifiers go down, so that a refused key leaves none held.
  if (beforeEach && !beforeEach()) return 0;
  pressModifiers(mask, true);
  std::uint32_t pressed = 0;
  for (; pressed < repeat; ++pressed) {
    if (pressed > 0 && beforeEach && !beforeEach()) break;
    XTestFakeKeyEvent(display_, stroke.keycode, True, CurrentTime);
    XTestFakeKeyEvent(display_, stroke.keycode, False, CurrentTime);
    // One round trip per key keeps a slow client's queue short; the guard's question before
    // the next key is that round trip.
    if (!beforeEach) XSync(display_, False);
  }
  pressModifiers(mask, false);
  return pressed;
}

void Keyboard::press(const std::vector<KeyEvent>& keys, const std::function<bool()>& beforeEach) {
  // Let go of the modifiers the user holds, so that they do not change the keys.
  char held[32] = {};
  XQueryKeymap(display_, held);
  modifiers_ = XGetModifierMapping(display_);
  if (auto* map = static_cast<XModifierKeymap*>(modifiers_)) {
    for (int i = 0; i < 8 * map->max_keypermod; ++i) {
      KeyCode code = map->modifiermap[i];
      if (code != 0 && (held[code / 8] & (1 << (code % 8)))) {
        XTestFakeKeyEvent(display_, code, False, CurrentTime);
      }
    }
  }
  XkbStateRec state{};
  XkbGetState(display_, XkbUseCoreKbd, &state);
  const bool capsLocked = (state.locked_mods & LockMask) != 0;
  if (capsLocked) XkbLockModifiers(display_, XkbUseCoreKbd, LockMask, 0);
  const int group = state.group;
  map_ = XkbGetMap(display_, XkbAllClientInfoMask, XkbUseCoreKbd);
  checkLent();

  // What each key types; a character of two halves is typed at its first.
  std::vector<KeySym> syms(keys.size(), kNoSymbol);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const KeyEvent& key = keys[i];
    if (key.isPause()) continue;
    if (key.character == 0) {
      syms[i] = keySymForVirtualKey(key.virtualKey);
      continue;
    }
    char32_t c = key.character;
    if (isHighSurrogate(key.character) && i + 1 < keys.size() &&
        isLowSurrogate(keys[i + 1].character)) {
      c = 0x10000 + ((c - 0xD800) << 10) + (keys[i + 1].character - 0xDC00);
      syms[i] = keySymForCharacter(c);
      ++i;
      continue;
    }
    syms[i] = keySymForCharacter(c);
  }

  for (std::size_t i = 0; i < keys.size(); ++i) {
    const KeyEvent& key = keys[i];
    if (key.isPause()) {
      XSync(display_, False);
      std::this_thread::sleep_for(std::chrono::milliseconds(key.delayMs));
      continue;
    }
    KeySym sym = syms[i];
    if (sym == kNoSymbol) continue;

    // Shift held around a character adds to the level the character is found at: "+a" types
    // "A" and "+1" the layout's shifted 1, as Shift with that key would.
    unsigned extra = 0;
    if (key.modifiers & kCtrl) extra |= ControlMask;
    if (key.modifiers & kAlt) extra |= Mod1Mask;
    if (key.modifiers & kShift) extra |= ShiftMask;

    Stroke stroke = find(sym, group);
    if (stroke.keycode == 0) {
      if (lentFor(sym) == nullptr) lend(syms, i, group);
      if (Lent* lent = lentFor(sym)) stroke = {lent->keycode, 0};
    }
    if (stroke.keycode == 0) continue;
    const std::uint32_t pressed = tap(stroke, extra, key.repeat, beforeEach);
    taps_ += pressed;
    for (Lent& lent : lent_) {
      if (lent.keycode == stroke.keycode) {
        lent.lastTap = taps_;
        lent.lastUsedMs = nowMs();
      }
    }
    if (pressed < key.repeat) break;
  }

  if (map_ != nullptr) XkbFreeKeyboard(static_cast<XkbDescPtr>(map_), XkbAllComponentsMask, True);
  map_ = nullptr;
  if (modifiers_ != nullptr) XFreeModifiermap(static_cast<XModifierKeymap*>(modifiers_));
  modifiers_ = nullptr;
  if (capsLocked) XkbLockModifiers(display_, XkbUseCoreKbd, LockMask, LockMask);
  // Asked right behind the last key, the focus is where that key went.
  int revert = 0;
  focusAfter_ = None;
  XGetInputFocus(display_, &focusAfter_, &revert);
}

}  // namespace desktop::x11
