#include "keystroke/engine/send_keys.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "base/text.h"
#include "keystroke/engine/key_code_cases.h"
#include "keystroke/engine/key_code_line.h"
#include "keystroke/engine/key_names.h"
#include "keystroke/engine/key_text.h"

namespace keystroke {
namespace {

using desktop::KeyEvent;
using Events = std::vector<KeyEvent>;

const std::u16string T(1, kTextCodeMarker);
const std::u16string K(1, kKeyCodeMarker);

KeyEvent key(std::uint16_t vk, std::uint8_t mods = 0, std::uint32_t repeat = 1) {
  KeyEvent event;
  event.virtualKey = vk;
  event.modifiers = mods;
  event.repeat = repeat;
  return event;
}

KeyEvent ch(char16_t c, std::uint16_t vk, std::uint8_t mods = 0, std::uint32_t repeat = 1) {
  KeyEvent event = key(vk, mods, repeat);
  event.character = c;
  return event;
}

KeyEvent pause(std::uint32_t ms) {
  KeyEvent event;
  event.delayMs = ms;
  return event;
}

constexpr std::uint8_t S = desktop::kShift, C = desktop::kCtrl, A = desktop::kAlt;

TEST(ParseSendKeys, Events) {
  struct Case {
    std::u16string_view keys;
    Events events;
  };
  const Case cases[] = {
      {u"ab", {ch(u'a', 0x41), ch(u'b', 0x42)}},
      {u"A1 ", {ch(u'A', 0x41), ch(u'1', 0x31), ch(u' ', 0x20)}},
      {u"~", {key(0x0D)}},
      {u"^a", {ch(u'a', 0x41, C)}},
      {u"^%+{F1}", {key(0x70, C | A | S)}},
      {u"^%(ab)c", {ch(u'a', 0x41, C | A), ch(u'b', 0x42, C | A), ch(u'c', 0x43)}},
      {u"^(a+(ws))", {ch(u'a', 0x41, C), ch(u'w', 0x57, C | S), ch(u's', 0x53, C | S)}},
      {u"{UP 5}", {key(0x26, 0, 5)}},
      {u"{up}", {key(0x26)}},
      {u"{a 5}", {ch(u'a', 0x41, 0, 5)}},
      {u"{  3}", {ch(u' ', 0x20, 0, 3)}},
      {u"{}}", {ch(u'}', 0xDD)}},
      {u"{} 3}", {ch(u'}', 0xDD, 0, 3)}},
      {u"{{}", {ch(u'{', 0xDB)}},
      {u"{+}{^}{%}{~}{(}{)}{[}{]}",
       {ch(u'+', 0xBB), ch(u'^', 0x36), ch(u'%', 0x35), ch(u'~', 0xC0), ch(u'(', 0x39),
        ch(u')', 0x30), ch(u'[', 0xDB), ch(u']', 0xDD)}},
      {u"+{TAB}{BKSP 2}", {key(0x09, S), key(0x08, 0, 2)}},
      {u"{F 17}", {ch(u'F', 0x46, 0, 17)}},
      {u"\u00e9", {ch(u'\u00e9', 0)}},
      {u"{DELAY}", {pause(50)}},
      {u"{DELAY 20}", {pause(1000)}},
  };
  for (const auto& [keys, expected] : cases) {
    Events events;
    EXPECT_TRUE(parseSendKeys(keys, events)) << base::toUtf8(keys);
    EXPECT_EQ(events, expected) << base::toUtf8(keys);
  }
}

TEST(ParseSendKeys, RejectsBrokenNotation) {
  for (std::u16string_view keys : {u"^", u"a+", u"(a", u"a)", u"^(a", u"{", u"{a", u"}", u"{}",
                                   u"{xyz}", u"{a b}", u"^{DELAY}", u"^(a^)"}) {
    Events events;
    EXPECT_FALSE(parseSendKeys(keys, events)) << base::toUtf8(keys);
  }
}

TEST(ParseSendKeys, DeepNestingNeedsNoCallDepth) {
  constexpr std::size_t kDepth = 60'000;
  Events events;
  EXPECT_FALSE(parseSendKeys(std::u16string(kDepth, u'('), events));
  std::u16string nested;
  for (std::size_t i = 0; i < kDepth; ++i) nested += u"^(";
  nested += u"a" + std::u16string(kDepth, u')');
  events.clear();
  ASSERT_TRUE(parseSendKeys(nested, events));
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].modifiers, desktop::kCtrl);
}

TEST(ParseSendKeys, KeyListLines) {
  struct Case {
    std::u16string line;
    Events events;
  };
  const Case cases[] = {
      {u"{+}a" + T, {ch(u'+', 0xBB), ch(u'a', 0x41)}},
      {u"^a" + K, {ch(u'a', 0x41, C)}},
      {u"{DELAY 20}" + K, {pause(1000)}},
      {u"{delay}" + K, {pause(50)}},
      {u"^{F4}", {key(0x73, C)}},
  };
  for (const auto& [line, expected] : cases) {
    Events events;
    EXPECT_TRUE(parseKeyListLine(line, events));
    EXPECT_EQ(events, expected);
  }
  std::u16string list = u"a" + T + u'\0' + u'\0' + u"{DELAY 2}" + K + u'\0';
  Events events;
  EXPECT_TRUE(parseKeyList(list, events));
  EXPECT_EQ(events, (Events{ch(u'a', 0x41), pause(100)}));
}

// Whatever the check accepts, compiled for sending, the reader can press.
TEST(ParseSendKeys, EveryAcceptedLineParses) {
  std::u16string list;
  for (const auto& accepted : testing::kAcceptedLines) {
    std::int16_t code = 0;
    std::u16string checked = checkkeycodeline(std::u16string(accepted.input), code);
    ASSERT_FALSE(checked.empty()) << base::toUtf8(accepted.input);
    list += checked + K + u'\0';
  }
  // Text lines and composed lines as the conversion leaves them.
  std::u16string cell = u"a{b}(c)+^%~[d] " + T + u"\r";
  for (char16_t c = u' '; c < 127; ++c) cell += u"^%" + std::u16string(1, c) + u"\r";
  cell += u"+{UP 5}\r{TAB}\r";
  std::u16string display;
  std::int16_t code = 0;
  std::int32_t line = 0;
  convertkeytext(cell, display, kKeyListKind, code, line);
  ASSERT_EQ(code, 0) << line;
  list += cell;
  compilekeylist(list);
  std::size_t start = 0;
  for (std::size_t end = list.find(u'\0'); end != std::u16string::npos;
       end = list.find(u'\0', start)) {
    std::u16string_view one = std::u16string_view(list).substr(start, end - start);
    start = end + 1;
    Events events;
    EXPECT_TRUE(parseKeyListLine(one, events)) << base::toUtf8(one);
    EXPECT_FALSE(events.empty()) << base::toUtf8(one);
  }
}

// Lines built from notation pieces: whatever the check accepts is already canonical, reads,
// and presses the same keys as the line it came from did.
TEST(ParseSendKeys, CanonicalFormKeepsTheKeys) {
  const std::u16string_view pieces[] = {
      u"^",     u"%",   u"+",   u"(",   u")", u"(",     u")",      u"{F1}",  u"{a 5}",
      u"{} 2}", u"{{}", u"{(}", u"{)}", u"a", u"b",     u"~",      u"{up5}", u"{ }",
      u"{}}",   u"^(",  u"%(",  u"+(",  u"x", u"{tab}", u"{DELAY}"};
  std::mt19937 random(11);
  int accepted = 0;
  for (int n = 0; n < 40000; ++n) {
    std::u16string line;
    for (int i = 1 + random() % 9; i > 0; --i) line += pieces[random() % std::size(pieces)];
    std::int16_t code = 0;
    std::u16string checked = checkkeycodeline(line, code);
    if (checked.empty()) continue;
    ++accepted;
    EXPECT_EQ(base::toUtf8(checkkeycodeline(checked, code)), base::toUtf8(checked));
    Events before, after;
    ASSERT_TRUE(parseSendKeys(checked, after)) << base::toUtf8(line);
    if (parseSendKeys(line, before)) {
      EXPECT_EQ(before, after) << base::toUtf8(line);
    }
  }
  EXPECT_GT(accepted, 4000);
}

TEST(ParseSendKeys, TextLinesTypeWhatTheyHold) {
  std::u16string list = u"a{b}(c)+^%~[d]" + T + u'\0';
  compilekeylist(list);
  Events events;
  ASSERT_TRUE(parseKeyList(list, events));
  std::u16string typed;
  for (const KeyEvent& event : events) {
    EXPECT_EQ(event.modifiers, 0);
    typed += event.character;
  }
  EXPECT_EQ(base::toUtf8(typed), "a{b}(c)+^%~[d]");
}

}  // namespace
}  // namespace keystroke
