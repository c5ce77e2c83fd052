#include "keystroke/engine/send_keys.h"

#include <string>

#include "keystroke/engine/key_names.h"

namespace keystroke {

namespace {

constexpr std::size_t npos = std::u16string_view::npos;
constexpr std::uint16_t kVkReturn = 0x0D;

// The unshifted US-layout key that types a character, or 0.
std::uint16_t usVirtualKey(char16_t c) {
  if (c >= u'a' && c <= u'z') return static_cast<std::uint16_t>(c - u'a' + 0x41);
  if (c >= u'A' && c <= u'Z') return static_cast<std::uint16_t>(c - u'A' + 0x41);
  if (c >= u'0' && c <= u'9') return static_cast<std::uint16_t>(c);
  if (c == u' ') return 0x20;
  static constexpr std::u16string_view kShiftedDigits = u")!@#$%^&*(";
  if (std::size_t digit = kShiftedDigits.find(c); digit != npos) {
    return static_cast<std::uint16_t>(u'0' + digit);
  }
  static constexpr std::u16string_view kPlain = u";=,-./`[\\]'";
  static constexpr std::u16string_view kShifted = u":+<_>?~{|}\"";
  static constexpr std::uint16_t kOem[] = {0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF,
                                           0xC0, 0xDB, 0xDC, 0xDD, 0xDE};
  if (std::size_t i = kPlain.find(c); i != npos) return kOem[i];
  if (std::size_t i = kShifted.find(c); i != npos) return kOem[i];
  return 0;
}

bool parseCount(std::u16string_view digits, std::uint32_t& count) {
  if (digits.empty() || digits.size() > 9) return false;
  count = 0;
  for (char16_t c : digits) {
    if (!isDigitChar(c)) return false;
    count = count * 10 + (c - u'0');
  }
  return true;
}

desktop::KeyEvent characterEvent(char16_t c, std::uint8_t mods, std::uint32_t repeat) {
  desktop::KeyEvent event;
  event.virtualKey = usVirtualKey(c);
  event.character = c;
  event.modifiers = mods;
  event.repeat = repeat;
  return event;
}

bool parseBraced(std::u16string_view content, std::uint8_t mods,
                 std::vector<desktop::KeyEvent>& events) {
  std::u16string_view word = content, count;
  if (content.size() > 1) {
    std::size_t space = content.find(u' ', 1);
    if (space != npos) {
      word = content.substr(0, space);
      count = content.substr(space + 1);
    }
  }
  std::uint32_t repeat = 1;
  if (!count.empty() && !parseCount(count, repeat)) return false;
  if (word.size() == 1) {
    events.push_back(characterEvent(word[0], mods, repeat));
    return true;
  }
  const KeyName* key = findKeyName(word);
  if (key == nullptr) return false;
  desktop::KeyEvent event;
  if (key->name == u"DELAY") {
    if (mods != 0) return false;
    event.delayMs = repeat * kDelayStepMs;
  } else {
    event.virtualKey = key->virtualKey;
    event.modifiers = mods;
    event.repeat = repeat;
  }
  events.push_back(event);
  return true;
}

// Reads the items of a whole line. Groups keep the modifiers held around them on a stack of
// their own, so nesting depth costs no call depth.
bool parseItems(std::u16string_view keys, std::vector<desktop::KeyEvent>& events) {
  std::vector<std::uint8_t> outer;  // what was held outside each open group
  std::uint8_t held = 0;
  std::uint8_t pending = 0;
  for (std::size_t i = 0; i < keys.size();) {
    char16_t c = keys[i++];
    std::uint8_t mods = held | pending;
    switch (c) {
      case u'^':
        pending |= desktop::kCtrl;
        continue;
      case u'%':
        pending |= desktop::kAlt;
        continue;
      case u'+':
        pending |= desktop::kShift;
        continue;
      case u'(':
        outer.push_back(held);
        held = mods;
        break;
      case u')':
        if (outer.empty() || pending != 0) return false;
        held = outer.back();
        outer.pop_back();
        break;
      case u'}':
        return false;
      case u'~': {
        desktop::KeyEvent event;
        event.virtualKey = kVkReturn;
        event.modifiers = mods;
        events.push_back(event);
        break;
      }
      case u'{': {
        // "{}}" and "{} n}" hold the "}" key; otherwise the content runs to the next "}".
        std::size_t from = i;
        std::size_t close = npos;
        if (from < keys.size() && keys[from] == u'}') {
          bool doubled = from + 1 < keys.size() && keys[from + 1] == u'}';
          close = doubled ? from + 1 : keys.find(u'}', from + 1);
        } else {
          close = keys.find(u'}', from);
        }
        if (close == npos || close == from) return false;
        if (!parseBraced(keys.substr(from, close - from), mods, events)) return false;
        i = close + 1;
        break;
      }
      default:
        events.push_back(characterEvent(c, mods, 1));
        break;
    }
    pending = 0;
  }
  return outer.empty() && pending == 0;
}

}  // namespace

bool parseSendKeys(std::u16string_view keys, std::vector<desktop::KeyEvent>& events) {
  return parseItems(keys, events);
}

bool parseKeyListLine(std::u16string_view line, std::vector<desktop::KeyEvent>& events) {
  std::u16string keys(line);
  if (keys.find(kTextCodeMarker) != npos) {
    std::erase(keys, kTextCodeMarker);
    return parseSendKeys(keys, events);
  }
  std::erase(keys, kKeyCodeMarker);
  static constexpr std::u16string_view kDelay = u"{delay";
  bool delay = keys.size() >= kDelay.size();
  for (std::size_t i = 0; delay && i < kDelay.size(); ++i) {
    char16_t c = keys[i] >= u'A' && keys[i] <= u'Z' ? keys[i] + 32 : keys[i];
    delay = c == kDelay[i];
  }
  if (delay) {
    std::size_t blank = keys.rfind(u' ');
    std::uint32_t count = 1;
    if (blank != npos) {
      std::u16string_view digits = std::u16string_view(keys).substr(blank + 1);
      if (!digits.empty() && digits.back() == u'}') digits.remove_suffix(1);
      if (!parseCount(digits, count)) return false;
    }
    desktop::KeyEvent pause;
    pause.delayMs = count * kDelayStepMs;
    events.push_back(pause);
    return true;
  }
  return parseSendKeys(keys, events);
}

bool parseKeyList(std::u16string_view list, std::vector<desktop::KeyEvent>& events) {
  std::size_t start = 0;
  for (std::size_t end = list.find(u'\0'); end != npos; end = list.find(u'\0', start)) {
    std::u16string_view line = list.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && !parseKeyListLine(line, events)) return false;
  }
  return true;
}

}  // namespace keystroke
