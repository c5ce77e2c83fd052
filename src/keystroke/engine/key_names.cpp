#include "keystroke/engine/key_names.h"

#include <array>
#include <unordered_map>
#include <vector>

namespace keystroke {

namespace {

constexpr std::array<KeyName, 39> kKeyNames{{
    {u"F1", u"F1", 0x70},
    {u"F2", u"F2", 0x71},
    {u"F3", u"F3", 0x72},
    {u"F4", u"F4", 0x73},
    {u"F5", u"F5", 0x74},
    {u"F6", u"F6", 0x75},
    {u"F7", u"F7", 0x76},
    {u"F8", u"F8", 0x77},
    {u"F9", u"F9", 0x78},
    {u"F10", u"F10", 0x79},
    {u"F11", u"F11", 0x7A},
    {u"F12", u"F12", 0x7B},
    {u"F13", u"F13", 0x7C},
    {u"F14", u"F14", 0x7D},
    {u"F15", u"F15", 0x7E},
    {u"F16", u"F16", 0x7F},
    {u"TAB", u"Tab", 0x09},
    {u"ESC", u"Esc", 0x1B},
    {u"ENTER", u"Enter", 0x0D},
    {u"BACKSPACE", u"Backspace", 0x08},
    {u"INSERT", u"Insert", 0x2D},
    {u"HOME", u"Home", 0x24},
    {u"END", u"End", 0x23},
    {u"DELETE", u"Delete", 0x2E},
    {u"DELAY", u"Delay", 0x00},
    {u"PGUP", u"Page Up", 0x21},
    {u"PGDN", u"Page Down", 0x22},
    {u"UP", u"Up Arrow", 0x26},
    {u"DOWN", u"Down Arrow", 0x28},
    {u"LEFT", u"Left Arrow", 0x25},
    {u"RIGHT", u"Right Arrow", 0x27},
    {u"CAPSLOCK", u"Caps Lock", 0x14},
    {u"SCROLLLOCK", u"Scroll Lock", 0x91},
    {u"NUMLOCK", u"Num Lock", 0x90},
    {u"BREAK", u"Pause Break", 0x13},
    {u"DEL", u"Delete", 0x2E},
    {u"BS", u"Backspace", 0x08},
    {u"BKSP", u"Backspace", 0x08},
    {u"INS", u"Insert", 0x2D},
}};

constexpr std::array<std::u16string_view, 21> kMisspeltNames{
    u"tab",   u"esc",    u"end",    u"del",     u"ins",      u"home",      u"pgup",
    u"pgdn",  u"down",   u"left",   u"bksp",    u"right",    u"break",     u"delay",
    u"enter", u"delete", u"insert", u"numlock", u"capslock", u"backspace", u"scrolllock"};

char16_t asciiUpper(char16_t c) { return c >= u'a' && c <= u'z' ? c - 32 : c; }

// A word of at most 12 lower-case letters as one number (5 bits a letter); 0 for any other.
std::uint64_t packedWord(std::u16string_view word) {
  if (word.empty() || word.size() > 12) return 0;
  std::uint64_t packed = 0;
  for (char16_t c : word) {
    if (c < u'a' || c > u'z') return 0;
    packed = packed << 5 | static_cast<std::uint64_t>(c - u'a' + 1);
  }
  return packed;
}

struct Misspellings {
  std::vector<std::pair<std::u16string, std::u16string_view>> table;
  std::unordered_map<std::uint64_t, std::u16string_view> index;

  Misspellings() {
    for (std::u16string_view name : kMisspeltNames) {
      auto add = [&](std::u16string word) {
        if (word == name || index.count(packedWord(word))) return;
        index.emplace(packedWord(word), name);
        table.emplace_back(std::move(word), name);
      };
      for (std::size_t i = 0; i < name.size(); ++i) {
        std::u16string word(name);
        word.erase(i, 1);
        add(std::move(word));
      }
      for (std::size_t i = 0; i + 1 < name.size(); ++i) {
        std::u16string word(name);
        std::swap(word[i], word[i + 1]);
        add(std::move(word));
      }
    }
  }
};

const Misspellings& misspellings() {
  static const Misspellings instance;
  return instance;
}

}  // namespace

std::span<const KeyName> keyNames() { return kKeyNames; }

const KeyName* findKeyName(std::u16string_view word) {
  if (word.empty() || word.size() > 10) return nullptr;
  // Names by length and first letter, so that a lookup compares with one or two names.
  static const auto byStart = [] {
    std::array<std::array<std::vector<const KeyName*>, 26>, 11> table;
    for (const KeyName& key : kKeyNames) {
      table[key.name.size()][key.name[0] - u'A'].push_back(&key);
    }
    return table;
  }();
  const char16_t first = asciiUpper(word[0]);
  if (first < u'A' || first > u'Z') return nullptr;
  for (const KeyName* key : byStart[word.size()][first - u'A']) {
    bool same = true;
    for (std::size_t i = 1; i < word.size() && same; ++i)
      same = asciiUpper(word[i]) == key->name[i];
    if (same) return key;
  }
  return nullptr;
}

std::span<const std::u16string_view> misspeltNames() { return kMisspeltNames; }

std::optional<std::u16string_view> misspeltName(std::u16string_view lowerWord) {
  if (lowerWord.empty() || lowerWord.size() > 10) return std::nullopt;
  const auto& index = misspellings().index;
  const std::uint64_t packed = packedWord(lowerWord);
  if (packed == 0) return std::nullopt;
  auto found = index.find(packed);
  if (found == index.end()) return std::nullopt;
  return found->second;
}

std::span<const std::pair<std::u16string, std::u16string_view>> misspellingTable() {
  return misspellings().table;
}

bool isdelayalone(std::u16string_view text, std::size_t start, std::size_t close) {
  bool begins = start == 0 || text[start - 1] == u'\r';
  bool ends = close + 1 >= text.size() || text[close + 1] == u'\r';
  return begins && ends;
}

bool correctkeyname(std::u16string& name, std::u16string_view text, std::size_t start,
                    std::size_t close, bool& simple, std::int16_t& code) {
  std::u16string lower(name);
  for (char16_t& c : lower) {
    if (c >= u'A' && c <= u'Z') c += 32;
  }
  auto corrected = misspeltName(lower);
  if (!corrected) return false;
  if (*corrected == u"delay") {
    if (!isdelayalone(text, start, close)) {
      code = 11;
      return false;
    }
    simple = false;
  }
  name = std::u16string(*corrected);
  return true;
}

}  // namespace keystroke
