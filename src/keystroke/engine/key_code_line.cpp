#include "keystroke/engine/key_code_line.h"

#include <algorithm>
#include <array>
#include <bit>
#include <utility>
#include <vector>

#include "base/text.h"
#include "keystroke/engine/key_names.h"

namespace keystroke {

namespace {

constexpr std::size_t npos = std::u16string::npos;

bool isNotKeyChar(char16_t c) { return !isVisibleChar(c); }

bool allDigits(std::u16string_view text) {
  if (text.empty()) return false;
  for (char16_t c : text) {
    if (!isDigitChar(c)) return false;
  }
  return true;
}

char16_t asciiLower(char16_t c) { return c >= u'A' && c <= u'Z' ? c + 32 : c; }
char16_t asciiUpper(char16_t c) { return c >= u'a' && c <= u'z' ? c - 32 : c; }

std::u16string asciiUpper(std::u16string_view text) {
  std::u16string out(text);
  for (char16_t& c : out) c = asciiUpper(c);
  return out;
}

bool startsWithNoCase(std::u16string_view text, std::u16string_view lowerPrefix) {
  if (text.size() < lowerPrefix.size()) return false;
  for (std::size_t i = 0; i < lowerPrefix.size(); ++i) {
    if (asciiLower(text[i]) != lowerPrefix[i]) return false;
  }
  return true;
}

std::size_t findIn(std::u16string_view text, char16_t c, std::size_t from, std::size_t end) {
  for (std::size_t i = from; i < end; ++i) {
    if (text[i] == c) return i;
  }
  return npos;
}

// A structural parenthesis is one not written braced right after "{".
bool isStructural(std::u16string_view text, std::size_t i) {
  return (text[i] == u'(' || text[i] == u')') && (i == 0 || text[i - 1] != u'{');
}

// A modifier with no key after it: last on the line, or right before a group's ")".
bool danglingModifier(std::u16string_view text) {
  if (isModifierChar(text.back())) return true;
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (isModifierChar(text[i]) && text[i + 1] == u')' && isStructural(text, i + 1)) return true;
  }
  return false;
}

bool unbracedModifier(std::u16string_view text, std::size_t i) {
  return isModifierChar(text[i]) && (i == 0 || text[i - 1] != u'{');
}

// The literal pair rewriting, kept for texts where a run right after "{" may fail: which pair
// fails first decides between codes 7 and 10.
void normaliseByPairs(std::u16string& text, std::int16_t& code) {
  static constexpr std::array<std::u16string_view, 6> kPairs{u"%^", u"+^", u"+%",
                                                             u"^^", u"++", u"%%"};
  static constexpr std::array<std::u16string_view, 6> kSorted{u"^%", u"^+", u"%+",
                                                              u"^",  u"+",  u"%"};
  for (bool again = true; again;) {
    again = false;
    for (std::size_t k = 0; k < kPairs.size(); ++k) {
      if (text.find(kPairs[k]) == npos) continue;
      std::u16string braced = u"{" + std::u16string(kPairs[k]);
      if (text.find(braced) != npos) {
        code = text.find(braced + u"}") != npos ? 10 : 7;
        text.clear();
        return;
      }
      text = base::replace(text, kPairs[k], kSorted[k]);
      again = true;
      break;
    }
  }
}

// Each "{}" must be "{{}", "{}}" or "{} " with a "}" before any further "{".
bool checkEmptyBraces(std::u16string_view text, std::int16_t& code) {
  for (std::size_t p = 0; p + 1 < text.size(); ++p) {
    if (text[p] != u'{' || text[p + 1] != u'}') continue;
    if (p > 0 && text[p - 1] == u'{') continue;
    if (p + 2 >= text.size()) {
      code = 10;
      return false;
    }
    if (text[p + 2] == u'}') continue;
    if (text[p + 2] != u' ') {
      code = 10;
      return false;
    }
    std::size_t close = findIn(text, u'}', p + 3, text.size());
    std::size_t open = findIn(text, u'{', p + 3, text.size());
    if (close == npos || (open != npos && open < close)) {
      code = 7;
      return false;
    }
  }
  return true;
}

// The canonical content of a braced key, or a code.
struct BracedKey {
  std::u16string content;
  bool oneChar = false;
  bool delay = false;
};

struct GroupPlace {
  std::u16string_view text;
  std::size_t start;
  std::size_t close;
};

std::int16_t keyPart(std::u16string_view word, const GroupPlace& place, BracedKey& key,
                     std::u16string& out) {
  if (const KeyName* name = findKeyName(word)) {
    if (name->name == u"DELAY") {
      if (!isdelayalone(place.text, place.start, place.close)) return 11;
      key.delay = true;
    }
    out = std::u16string(name->name);
    return 0;
  }
  if (word.size() == 1) {
    if (isNotKeyChar(word[0])) return 10;
    key.oneChar = true;
    out = std::u16string(word);
    return 0;
  }
  std::u16string corrected(word);
  bool simple = true;
  std::int16_t code = 0;
  if (!correctkeyname(corrected, place.text, place.start, place.close, simple, code)) {
    return code == 11 ? 11 : 10;
  }
  key.delay = !simple;
  out = asciiUpper(corrected);
  return 0;
}

std::int16_t spacedKey(std::u16string_view content, const GroupPlace& place, BracedKey& key);

std::int16_t unspacedKey(std::u16string_view content, const GroupPlace& place, BracedKey& key) {
  if (content.size() == 1 || findKeyName(content)) {
    return keyPart(content, place, key, key.content);
  }
  std::u16string_view rest = content.substr(1);
  if (allDigits(rest)) {
    if (content[0] == u'F' || content[0] == u'f') {
      std::size_t zeros = rest.find_first_not_of(u'0');
      std::u16string_view digits = zeros == npos ? std::u16string_view() : rest.substr(zeros);
      if (digits.size() >= 2 && (digits[0] - u'0') * 10 + (digits[1] - u'0') <= 16) return 10;
    }
    return spacedKey(std::u16string(1, content[0]) + u" " + std::u16string(rest), place, key);
  }
  static constexpr std::array<std::u16string_view, 23> kPrefixes{
      u"bs",    u"up",    u"delete", u"insert",  u"delay",    u"del",       u"ins",       u"tab",
      u"esc",   u"end",   u"home",   u"pgup",    u"pgdn",     u"down",      u"left",      u"bksp",
      u"right", u"break", u"enter",  u"numlock", u"capslock", u"backspace", u"scrolllock"};
  for (std::u16string_view prefix : kPrefixes) {
    if (content.size() > prefix.size() && startsWithNoCase(content, prefix) &&
        isDigitChar(content[prefix.size()])) {
      std::u16string_view digits = content.substr(prefix.size());
      if (!allDigits(digits)) return 10;
      return spacedKey(std::u16string(prefix) + u" " + std::u16string(digits), place, key);
    }
  }
  std::size_t firstDigit = 0;
  while (firstDigit < content.size() && !isDigitChar(content[firstDigit])) ++firstDigit;
  std::u16string word(content.substr(0, firstDigit));
  bool simple = true;
  std::int16_t code = 0;
  if (!correctkeyname(word, place.text, place.start, place.close, simple, code)) {
    return code == 11 ? 11 : 10;
  }
  key.delay = !simple;
  if (firstDigit == content.size()) {
    key.content = asciiUpper(word);
    return 0;
  }
  return spacedKey(word + u" " + std::u16string(content.substr(firstDigit)), place, key);
}

std::int16_t spacedKey(std::u16string_view content, const GroupPlace& place, BracedKey& key) {
  // Runs of spaces after the first character shrink to one; a leading space is the space key.
  std::u16string tidy(1, content[0]);
  for (std::size_t i = 1; i < content.size(); ++i) {
    if (content[i] == u' ' && i >= 2 && content[i - 1] == u' ') continue;
    tidy += content[i];
  }
  while (tidy.size() > 1 && tidy.back() == u' ') tidy.pop_back();
  std::u16string_view word, count;
  std::u16string_view view(tidy);
  if (tidy[0] == u' ') {
    word = view.substr(0, 1);
    if (tidy.size() > 1) {
      if (tidy[1] != u' ') return 10;
      count = view.substr(2);
    }
  } else {
    std::size_t space = tidy.find(u' ');
    if (space == npos) return unspacedKey(tidy, place, key);
    word = view.substr(0, space);
    count = view.substr(space + 1);
  }
  std::u16string name;
  if (std::int16_t code = keyPart(word, place, key, name)) return code;
  if (count.empty()) {
    key.content = name;
    return 0;
  }
  if (!allDigits(count)) return 10;
  std::size_t zeros = count.find_first_not_of(u'0');
  count = zeros == npos ? count.substr(count.size() - 1) : count.substr(zeros);
  std::uint32_t value = 0;
  if (count.size() > 6) {
    value = kMaxDelayCount + 1;
  } else {
    for (char16_t c : count) value = value * 10 + (c - u'0');
  }
  if (key.delay && value > kMaxDelayCount) return 12;
  if (!key.delay && value > kMaxKeyRepeat) return 13;
  key.content = name + u" " + std::u16string(count);
  return 0;
}

// The braced key whose "{" stands at start on the line ending at lineEnd: its "}" and its
// canonical content, or a code.
std::int16_t readBracedKey(std::u16string_view text, std::size_t start, std::size_t lineEnd,
                           std::size_t& close, BracedKey& key) {
  close = findIn(text, u'}', start + 1, lineEnd);
  if (close == npos) return 7;
  if (close == start + 1) {
    if (start + 2 >= lineEnd) return 10;
    if (text[start + 2] == u' ') {
      close = findIn(text, u'}', start + 3, lineEnd);
      std::size_t open = findIn(text, u'{', start + 3, lineEnd);
      if (close == npos || (open != npos && open < close)) return 7;
    } else if (text[start + 2] == u'}') {
      close = start + 2;
    } else {
      return 10;
    }
  }
  std::u16string_view content = text.substr(start + 1, close - start - 1);
  GroupPlace place{text, start, close};
  return content.find(u' ') == npos ? unspacedKey(content, place, key)
                                    : spacedKey(content, place, key);
}

// ---- The canonical form of a checked line ------------------------------------------------

// Modifier runs as bits, so that a run is one value: Ctrl 1, Alt 2, Shift 4 (sorted order).
std::uint8_t modifierBit(char16_t c) { return c == u'^' ? 1 : c == u'%' ? 2 : 4; }

struct Item {
  std::uint8_t mods = 0;
  bool group = false;
  std::u16string_view key;  // one character or a whole braced key of the line; empty for a group
  std::vector<Item> children;
};

std::size_t bracedEnd(std::u16string_view text, std::size_t open) {
  if (text[open + 1] == u'}') {
    if (text[open + 2] == u'}') return open + 3;
    return text.find(u'}', open + 3) + 1;
  }
  return text.find(u'}', open + 1) + 1;
}

std::size_t parseItems(std::u16string_view text, std::size_t i, std::vector<Item>& out);

// One item from i: its modifier run with its key or group.
std::size_t parseItem(std::u16string_view text, std::size_t i, Item& item) {
  for (; i < text.size() && isModifierChar(text[i]); ++i) item.mods |= modifierBit(text[i]);
  if (i >= text.size()) return i;
  if (text[i] == u'(') {
    item.group = true;
    return parseItems(text, i + 1, item.children);
  }
  std::size_t end = text[i] == u'{' ? bracedEnd(text, i) : i + 1;
  item.key = text.substr(i, end - i);
  return end;
}

// Items from i up to the ")" that closes their group, or the end.
std::size_t parseItems(std::u16string_view text, std::size_t i, std::vector<Item>& out) {
  while (i < text.size()) {
    if (text[i] == u')') return i + 1;
    Item item;
    i = parseItem(text, i, item);
    out.push_back(std::move(item));
  }
  return i;
}

void writeItems(const std::vector<Item>& items, std::u16string& out) {
  for (const Item& item : items) {
    if (item.mods & 1) out += u'^';
    if (item.mods & 2) out += u'%';
    if (item.mods & 4) out += u'+';
    if (item.group) {
      out += u'(';
      writeItems(item.children, out);
      out += u')';
    } else {
      out += item.key;
    }
  }
}

// A group whose whole content is one group under a single modifier takes that modifier:
// ^(%(+(ab))) -> ^%+(ab).
bool collapseGroups(std::vector<Item>& items) {
  bool changed = false;
  for (Item& item : items) {
    if (!item.group) continue;
    while (item.children.size() == 1 && item.children[0].group &&
           std::has_single_bit(item.children[0].mods)) {
      Item inner = std::move(item.children[0]);
      item.mods |= inner.mods;
      item.children = std::move(inner.children);
      changed = true;
    }
    changed |= collapseGroups(item.children);
  }
  return changed;
}

// A group holding one plain key loses its parentheses: ^(a) -> ^a, ^({F1}) -> ^{F1}.
bool unwrapGroups(std::vector<Item>& items) {
  bool changed = false;
  for (Item& item : items) {
    if (!item.group) continue;
    changed |= unwrapGroups(item.children);
    if (item.children.size() == 1 && !item.children[0].group && item.children[0].mods == 0) {
      item.key = item.children[0].key;
      item.children.clear();
      item.group = false;
      changed = true;
    }
  }
  return changed;
}

// Appends item to a list whose neighbours never share a modifier run, merging it into the
// last item when they do: ^a^b -> ^(ab).
void appendMerged(std::vector<Item>& items, Item item, bool& changed) {
  if (items.empty() || item.mods == 0 || items.back().mods != item.mods) {
    items.push_back(std::move(item));
    return;
  }
  changed = true;
  Item& last = items.back();
  if (!last.group) {
    Item key;
    key.key = last.key;
    last.key = {};
    last.group = true;
    last.children.push_back(std::move(key));
  }
  if (item.group) {
    for (Item& child : item.children) appendMerged(last.children, std::move(child), changed);
  } else {
    Item key;
    key.key = item.key;
    appendMerged(last.children, std::move(key), changed);
  }
}

bool mergeRuns(std::vector<Item>& items) {
  bool changed = false;
  std::vector<Item> merged;
  merged.reserve(items.size());
  for (Item& item : items) {
    if (item.group) changed |= mergeRuns(item.children);
    appendMerged(merged, std::move(item), changed);
  }
  items = std::move(merged);
  return changed;
}

void canonicalise(std::vector<Item>& items) {
  for (bool changed = true; changed;) {
    changed = collapseGroups(items);
    changed |= unwrapGroups(items);
    changed |= mergeRuns(items);
  }
}

// The canonical grouping of a text whose groups hold plain keys only, appended to out in one
// pass; false (out then holds part of it) for any other text. Such a group never collapses,
// a group of one key loses its parentheses, and neighbouring items of one modifier run
// merge into one group: ^a^(bc){F1} -> ^(abc){F1}, ^(a) -> ^a.
bool appendShallowGrouping(std::u16string_view text, std::u16string& out) {
  struct Flat {
    std::u16string_view run, keys;
    std::size_t count;
  };
  // The item from i, or npos when it is not of that kind.
  auto read = [&text](std::size_t i, Flat& item) {
    std::size_t keyStart = i;
    while (keyStart < text.size() && isModifierChar(text[keyStart])) ++keyStart;
    const std::u16string_view run = text.substr(i, keyStart - i);
    if (keyStart == text.size() || text[keyStart] == u')') return npos;
    if (text[keyStart] != u'(') {
      const std::size_t next = text[keyStart] == u'{' ? bracedEnd(text, keyStart) : keyStart + 1;
      item = {run, text.substr(keyStart, next - keyStart), 1};
      return next;
    }
    std::size_t count = 0;
    std::size_t k = keyStart + 1;
    for (; k < text.size() && text[k] != u')'; ++count) {
      if (isModifierChar(text[k]) || text[k] == u'(') return npos;
      k = text[k] == u'{' ? bracedEnd(text, k) : k + 1;
    }
    if (k >= text.size() || count == 0 || run.empty()) return npos;
    item = {run, text.substr(keyStart + 1, k - keyStart - 1), count};
    return k + 1;
  };
  Flat item, more;
  for (std::size_t i = 0; i < text.size();) {
    if ((i = read(i, item)) == npos) return false;
    out += item.run;
    std::size_t after = i;
    if (item.run.empty() || i == text.size() || (after = read(i, more)) == npos ||
        more.run != item.run) {
      if (item.count > 1) out += u'(';
      out += item.keys;
      if (item.count > 1) out += u')';
      continue;
    }
    out += u'(';
    out += item.keys;
    do {
      out += more.keys;
      i = after;
    } while (i < text.size() && (after = read(i, more)) != npos && more.run == item.run);
    out += u')';
  }
  return true;
}

// Appends the canonical grouping of text to out.
void appendCanonicalGrouping(std::u16string_view text, std::u16string& out) {
  // Without groups only neighbouring items with the same modifier run can merge. Texts with
  // groups take the tree here, which the one pass is held to.
  const std::size_t mark = out.size();
  if (text.find(u'(') == npos && appendShallowGrouping(text, out)) return;
  out.resize(mark);
  // A key without modifiers never changes and never merges, so the items between two such
  // keys are put in canonical form on their own and the tree stays small.
  std::vector<Item> segment;
  auto flush = [&] {
    canonicalise(segment);
    writeItems(segment, out);
    segment.clear();
  };
  for (std::size_t i = 0; i < text.size();) {
    Item item;
    i = parseItem(text, i, item);
    if (item.mods == 0 && !item.group) {
      flush();
      out += item.key;
    } else {
      segment.push_back(std::move(item));
    }
  }
  flush();
}

std::u16string canonicalGrouping(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size() + 8);
  appendCanonicalGrouping(text, out);
  return out;
}

// ---- One pass for the lines that need no repair ------------------------------------------

// A name or one character run together with its count ("up5", "a3"), the digits from
// `digits` on, as "UP 5" and "a 3"; false for anything else.
bool quickRunTogether(std::u16string_view word, std::size_t digits, bool spaced,
                      std::u16string& out) {
  if (spaced || digits == 0) return false;
  std::u16string_view prefix;
  if (digits == 1) {
    // "F" and digits may be an F key out of range.
    if (!isVisibleChar(word[0]) || asciiLower(word[0]) == u'f') return false;
    prefix = word.substr(0, 1);
  } else {
    const KeyName* name = findKeyName(word.substr(0, digits));
    if (name == nullptr || name->name == u"DELAY" || name->name.starts_with(u'F')) return false;
    prefix = name->name;
  }
  std::u16string_view number = word.substr(digits);
  std::uint32_t value = 0;
  for (char16_t c : number) {
    if (!isDigitChar(c)) return false;
    value = value * 10 + (c - u'0');
    if (value > kMaxKeyRepeat) return false;
  }
  if (number[0] == u'0') return false;
  out += prefix;
  out += u' ';
  out += number;
  return true;
}

// The canonical content of a braced key in the common shapes (a key name, one character,
// either with a count), without building strings; false for anything else.
bool quickBracedContent(std::u16string_view content, std::u16string& out) {
  std::size_t space = content.find(u' ');
  std::u16string_view word = content.substr(0, space);
  std::u16string_view count;
  if (space != npos) {
    count = content.substr(space + 1);
    if (count.empty() || count.size() > 4 || count[0] == u'0') return false;
    std::uint32_t value = 0;
    for (char16_t c : count) {
      if (!isDigitChar(c)) return false;
      value = value * 10 + (c - u'0');
    }
    if (value > kMaxKeyRepeat) return false;
  }
  if (word.size() == 1) {
    if (!isVisibleChar(word[0]) || word[0] == u' ') return false;
    out += word[0];
  } else if (const KeyName* name = findKeyName(word)) {
    if (name->name == u"DELAY") return false;
    out += name->name;
  } else {
    std::size_t digits = 0;
    while (digits < word.size() && !isDigitChar(word[digits])) ++digits;
    if (digits == word.size()) {
      // A misspelt name ("rigth", "rigth 2").
      if (word.size() > 10) return false;
      char16_t lower[10];
      for (std::size_t k = 0; k < word.size(); ++k) lower[k] = asciiLower(word[k]);
      const auto name = misspeltName(std::u16string_view(lower, word.size()));
      if (!name || *name == u"delay") return false;
      for (char16_t c : *name) out += asciiUpper(c);
    } else if (!quickRunTogether(word, digits, space != npos, out)) {
      return false;
    }
  }
  if (!count.empty()) {
    out += u' ';
    out += count;
  }
  return true;
}

// Appends the canonical form of a line that every check passes without changing anything but
// the order of modifiers, the spelling of braced keys, the parentheses of groups without a
// modifier and the grouping, in one pass. False (with a partial line after out's old end)
// whenever the line needs the full check: to be repaired otherwise, or to be rejected with
// its code.
bool quickKeyCodeLineImpl(std::u16string_view line, std::u16string& out) {
  // No default values: only the levels in use are written, as most lines are short.
  struct Level {
    std::size_t items;
    int lastMods;
    int introducer;
  };
  // An open parenthesis: a group under a modifier run has a level of its own; one without
  // loses its parentheses, and its items count in the level around it.
  struct Paren {
    bool modified;
    std::size_t itemsBefore;
  };
  if (line.empty()) return false;
  if (out.capacity() < out.size() + line.size() + 8) out.reserve(out.size() + line.size() + 8);
  // Deeper nesting than this is left to the full check.
  constexpr std::size_t kMaxDepth = 32;
  std::array<Level, kMaxDepth + 1> levelStack;
  levelStack[0] = {0, -1, -1};
  std::size_t depth = 1;
  std::array<Paren, kMaxDepth> parens;
  std::size_t openParens = 0;
  std::array<int, 3> open{};
  // A key without modifiers at the top never changes and never merges, so the items since
  // the last one are put in canonical form on their own, where the grouping has work to do.
  std::size_t segment = out.size();
  bool regroup = false;
  std::u16string grouped;
  auto settle = [&] {
    if (!regroup) return;
    grouped.clear();
    const std::u16string_view stretch = std::u16string_view(out).substr(segment);
    if (!appendShallowGrouping(stretch, grouped)) {
      grouped.clear();
      appendCanonicalGrouping(stretch, grouped);
    }
    out.replace(segment, npos, grouped);
    regroup = false;
  };
  std::uint8_t run = 0;
  auto slot = [](char16_t c) { return c == u'^' ? 0 : c == u'%' ? 1 : 2; };
  auto addItem = [&] {
    Level& level = levelStack[depth - 1];
    if (run != 0 && level.lastMods == run) regroup = true;
    level.lastMods = run;
    ++level.items;
  };
  auto writeRun = [&] {
    if (run & 1) out += u'^';
    if (run & 2) out += u'%';
    if (run & 4) out += u'+';
  };
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char16_t c = line[i];
    if (c < 31 || isMarker(c)) return false;
    if (isModifierChar(c)) {
      if (open[slot(c)] > 0) return false;
      run |= modifierBit(c);
      continue;
    }
    if (c == u'(') {
      if (openParens == kMaxDepth) return false;
      if (run == 0) {
        parens[openParens++] = {false, levelStack[depth - 1].items};
        continue;
      }
      addItem();
      writeRun();
      out += u'(';
      const int introducer = run & 4 ? 2 : run & 2 ? 1 : 0;
      ++open[introducer];
      parens[openParens++] = {true, 0};
      levelStack[depth++] = {0, -1, introducer};
      run = 0;
      continue;
    }
    if (c == u')') {
      if (run != 0 || openParens == 0) return false;
      const Paren paren = parens[--openParens];
      // An empty group goes with the modifiers before it, which the full check does.
      if (!paren.modified) {
        if (levelStack[depth - 1].items == paren.itemsBefore) return false;
        continue;
      }
      if (levelStack[depth - 1].items == 0) return false;
      if (levelStack[depth - 1].items == 1) regroup = true;
      --open[levelStack[depth - 1].introducer];
      --depth;
      out += u')';
      continue;
    }
    if (c == u'}') return false;
    const bool plain = run == 0 && depth == 1;
    if (plain) settle();
    addItem();
    writeRun();
    run = 0;
    if (c != u'{') {
      out += c;
      if (plain) segment = out.size();
      continue;
    }
    std::size_t close = line.find(u'}', i + 1);
    if (close == i + 1) {
      // The "}" key: "{}}", or "{} " and a count up to the next "}".
      if (close + 1 >= line.size()) return false;
      if (line[close + 1] == u'}') {
        out += u"{}}";
        if (plain) segment = out.size();
        i = close + 1;
        continue;
      }
      if (line[close + 1] != u' ') return false;
      close = line.find(u'}', close + 2);
    }
    if (close == npos) return false;
    std::u16string_view content = line.substr(i + 1, close - i - 1);
    // A brace or parenthesis typed as a key stands alone or before a space and its count.
    if ((content[0] == u'{' || content[0] == u'(' || content[0] == u')') && content.size() > 1 &&
        content[1] != u' ') {
      return false;
    }
    for (std::size_t k = 1; k < content.size(); ++k) {
      const char16_t d = content[k];
      if (d == u'{' || d == u'(' || d == u')' || isModifierChar(d) || d == u'}') return false;
    }
    out += u'{';
    if (!quickBracedContent(content, out)) {
      BracedKey key;
      std::size_t end = 0;
      if (readBracedKey(line, i, line.size(), end, key) != 0 || end != close) return false;
      // A DELAY stands alone; readBracedKey has made sure of that.
      out += key.content;
    }
    out += u'}';
    if (plain) segment = out.size();
    i = close;
  }
  if (run != 0 || openParens != 0) return false;
  settle();
  return true;
}

}  // namespace

bool quickcheckkeycodeline(std::u16string_view line, std::u16string& out) {
  return quickKeyCodeLineImpl(line, out);
}

bool quickcomposedline(std::u16string_view line, std::u16string& out) {
  std::size_t run = 0;
  std::uint8_t mods = 0;
  while (run < line.size() && isModifierChar(line[run])) mods |= modifierBit(line[run++]);
  if (line.size() < run + 3 || line[run] != u'{' || line.back() != u'}') return false;
  const std::u16string_view content = line.substr(run + 1, line.size() - run - 2);
  for (char16_t d : content) {
    if (d < 31 || isMarker(d) || isModifierChar(d) || d == u'{' || d == u'}' || d == u'(' ||
        d == u')') {
      return false;
    }
  }
  out.clear();
  if (mods & 1) out += u'^';
  if (mods & 2) out += u'%';
  if (mods & 4) out += u'+';
  out += u'{';
  const std::size_t at = out.size();
  if (!quickBracedContent(content, out)) return false;
  // A line with one character for its key is checked in full.
  const std::size_t space = out.find(u' ', at);
  if ((space == npos ? out.size() : space) - at < 2) return false;
  out += u'}';
  return true;
}

std::u16string sortmodifierrun(std::u16string_view run) {
  std::u16string out;
  for (char16_t mod : {u'^', u'%', u'+'}) {
    if (run.find(mod) != npos) out += mod;
  }
  return out;
}

void stripcontrolchars(std::u16string& text, std::size_t from, std::size_t& to) {
  std::size_t write = from;
  for (std::size_t read = from; read < to; ++read) {
    if (!isNotKeyChar(text[read])) text[write++] = text[read];
  }
  text.erase(write, to - write);
  to = write;
}

void normalisemodifiers(std::u16string& text, std::int16_t& code) {
  bool risky = false;
  for (std::size_t i = 0; i + 2 < text.size() && !risky; ++i) {
    risky = text[i] == u'{' && isModifierChar(text[i + 1]) && isModifierChar(text[i + 2]);
  }
  if (risky) {
    normaliseByPairs(text, code);
    return;
  }
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (!isModifierChar(text[i])) {
      out += text[i++];
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && isModifierChar(text[end])) ++end;
    out += sortmodifierrun(std::u16string_view(text).substr(i, end - i));
    i = end;
  }
  text = std::move(out);
}

bool checkbracedkeystart(std::u16string_view text, std::u16string_view pattern, std::int16_t& code,
                         std::size_t start, std::size_t end, bool& failed) {
  if (failed) return false;
  for (std::size_t p = start; p + 1 < end; ++p) {
    if (text[p] != pattern[0] || text[p + 1] != pattern[1]) continue;
    std::size_t after = p + 2;
    if (after >= end) {
      code = 7;
    } else if (text[after] == u'}' || (text[after] == u' ' && after + 1 < end)) {
      continue;
    } else {
      std::size_t close = findIn(text, u'}', after, end);
      std::size_t open = findIn(text, u'{', after, end);
      code = close == npos || (open != npos && open < close) ? 7 : 10;
    }
    failed = true;
    return false;
  }
  return true;
}

bool checkbracedkeyend(std::u16string_view text, std::u16string_view pattern, std::int16_t& code,
                       std::size_t start, std::size_t end, bool& failed) {
  if (failed) return false;
  std::size_t lastOpen = npos, lastClose = npos;
  for (std::size_t p = start; p + 1 < end; ++p) {
    if (text[p] == pattern[0] && text[p + 1] == u'}') {
      if (p == start) {
        code = 8;
        failed = true;
      } else if (text[p - 1] != u'{') {
        bool insideBraces = lastOpen != npos && (lastClose == npos || lastClose < lastOpen);
        code = insideBraces ? 10 : 8;
        failed = true;
      }
      if (failed) return false;
    }
    if (text[p] == u'{') lastOpen = p;
    if (text[p] == u'}') lastClose = p;
  }
  return true;
}

std::size_t checkkeygroup(std::size_t start, std::size_t& lineEnd, std::u16string& text,
                          bool& simple, std::int16_t& code, bool recheck) {
  code = 0;
  if (recheck) {
    bool failed = false;
    for (std::u16string_view pattern : {u"{(", u"{{", u"{)"}) {
      checkbracedkeystart(text, pattern, code, start, lineEnd, failed);
    }
    for (std::u16string_view pattern : {u"(}", u"}}", u")}"}) {
      checkbracedkeyend(text, pattern, code, start, lineEnd, failed);
    }
    if (failed) {
      text.clear();
      return 0;
    }
  }
  std::size_t close = 0;
  BracedKey key;
  code = readBracedKey(text, start, lineEnd, close, key);
  if (code) {
    text.clear();
    return 0;
  }
  if (close + 1 < lineEnd || key.oneChar || key.delay) simple = false;
  std::size_t oldLength = close - start - 1;
  text.replace(start + 1, oldLength, key.content);
  lineEnd = lineEnd - oldLength + key.content.size();
  return start + key.content.size() + 2;
}

std::u16string checkkeycodeline(std::u16string line, std::int16_t& code) {
  code = 0;
  // Most lines need no repair: one pass gives their canonical form.
  if (std::u16string quick; quickKeyCodeLineImpl(line, quick)) return quick;
  // Control characters and markers go before any other check, so the line without them
  // may still take the one pass.
  if (std::any_of(line.begin(), line.end(), isNotKeyChar)) {
    std::size_t length = line.size();
    stripcontrolchars(line, 0, length);
    if (std::u16string quick; quickKeyCodeLineImpl(line, quick)) return quick;
  }
  return checkkeycodelinestepwise(std::move(line), code);
}

std::u16string checkkeycodelinestepwise(std::u16string line, std::int16_t& code) {
  code = 0;
  auto fail = [&](std::int16_t failure) {
    code = failure;
    return std::u16string();
  };
  std::u16string& s = line;
  // 1. Control characters and markers go.
  std::size_t length = s.size();
  stripcontrolchars(s, 0, length);
  if (s.empty()) return fail(1);
  // 2. Modifier runs sorted.
  normalisemodifiers(s, code);
  if (s.empty()) return fail(code);
  // 3-6. Simple shape checks.
  if (isModifierChar(s.back())) return fail(9);
  std::size_t firstClose = s.find(u'}'), firstOpen = s.find(u'{');
  if (s[0] == u'}' || (firstClose != npos && firstOpen != npos && firstClose < firstOpen)) {
    return fail(8);
  }
  if (s.back() == u'{') return fail(7);
  if (s.find(u"{{}}") != npos || s.find(u"{()}") != npos) return fail(10);
  // 7-9. Literal braces.
  bool failed = false;
  for (std::u16string_view pattern : {u"{(", u"{{", u"{)"}) {
    checkbracedkeystart(s, pattern, code, 0, s.size(), failed);
  }
  for (std::u16string_view pattern : {u"(}", u"}}", u")}"}) {
    checkbracedkeyend(s, pattern, code, 0, s.size(), failed);
  }
  if (failed) return fail(code);
  if (!checkEmptyBraces(s, code)) return fail(code);
  // 10. Trailing "(" and leading ")" go; a modifier left last still needs its key.
  while (!s.empty() && s.back() == u'(') s.pop_back();
  if (s.empty()) return fail(4);
  std::size_t leading = s.find_first_not_of(u')');
  if (leading == npos) return fail(5);
  s.erase(0, leading);
  if (isModifierChar(s.back())) return fail(9);
  // 11. Empty groups go with the modifiers before them.
  {
    std::u16string out;
    out.reserve(s.size());
    for (char16_t c : s) {
      bool closesEmpty = c == u')' && !out.empty() && out.back() == u'(' &&
                         (out.size() == 1 || out[out.size() - 2] != u'{');
      if (!closesEmpty) {
        out += c;
        continue;
      }
      out.pop_back();
      // The group's whole modifier run goes with it, so no run is left without its key.
      while (!out.empty() && isModifierChar(out.back()) &&
             (out.size() == 1 || out[out.size() - 2] != u'{')) {
        out.pop_back();
      }
    }
    s = std::move(out);
  }
  if (s.empty()) return fail(3);
  if (isModifierChar(s.back())) return fail(9);
  // 12. Parenthesis balance.
  {
    std::size_t opens = 0, closes = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
      if (!isStructural(s, i)) continue;
      (s[i] == u'(' ? opens : closes) += 1;
    }
    if (opens > closes) return fail(4);
    if (closes > opens) return fail(5);
  }
  // 13. Groups without a modifier lose their parentheses; stray ")" go. A modifier closing a
  // group would be left without its key.
  if (danglingModifier(s)) return fail(9);
  {
    std::u16string out;
    out.reserve(s.size());
    std::vector<bool> modified;
    for (std::size_t i = 0; i < s.size(); ++i) {
      char16_t c = s[i];
      if (!isStructural(s, i)) {
        out += c;
      } else if (c == u'(') {
        bool withModifier = i > 0 && isModifierChar(s[i - 1]);
        modified.push_back(withModifier);
        if (withModifier) out += c;
      } else if (!modified.empty()) {
        if (modified.back()) out += c;
        modified.pop_back();
      }
    }
    if (!modified.empty()) return fail(4);
    // A braced ")" must close before the next group opens.
    std::size_t close = 0, open = 0;
    for (std::size_t p = s.find(u"{)"); p != npos; p = s.find(u"{)", p + 1)) {
      close = std::max(close, p + 2);
      while (close < s.size() && s[close] != u'}') ++close;
      open = std::max(open, p + 2);
      while (open < s.size() && !(s[open] == u'(' && isStructural(s, open))) ++open;
      if (close == s.size() || open < close) return fail(7);
    }
    s = std::move(out);
  }
  if (s.empty()) return fail(3);
  // 14. A group's modifier may not be used again inside it.
  {
    std::array<int, 3> open{};
    std::vector<int> introducers;
    auto slot = [](char16_t c) { return c == u'^' ? 0 : c == u'%' ? 1 : 2; };
    for (std::size_t i = 0; i < s.size(); ++i) {
      if (unbracedModifier(s, i)) {
        if (open[slot(s[i])] > 0) return fail(2);
      } else if (isStructural(s, i) && s[i] == u'(') {
        if (i + 1 < s.size() && s[i + 1] == u')' && isStructural(s, i + 1)) return fail(3);
        introducers.push_back(slot(s[i - 1]));
        ++open[introducers.back()];
      } else if (isStructural(s, i) && !introducers.empty()) {
        --open[introducers.back()];
        introducers.pop_back();
      }
    }
  }
  // 15. Braced keys, left to right.
  {
    std::u16string out;
    out.reserve(s.size() + s.size() / 8);
    for (std::size_t i = 0; i < s.size();) {
      if (s[i] == u'}') return fail(8);
      if (s[i] != u'{') {
        out += s[i++];
        continue;
      }
      std::size_t close = 0;
      BracedKey key;
      if (std::int16_t failure = readBracedKey(s, i, s.size(), close, key)) return fail(failure);
      out += u'{';
      out += key.content;
      out += u'}';
      i = close + 1;
    }
    s = std::move(out);
  }
  // 16-17. Canonical grouping.
  return canonicalGrouping(s);
}

}  // namespace keystroke
