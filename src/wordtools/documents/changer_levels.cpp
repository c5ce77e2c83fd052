/*
 * Keeps the editor's character lists as strings of items, each followed by a separator, with the
 * space held as the item Space, and works on one level's free and paired lists. cleancharset and
 * rebuildcharsetitems turn typing in the set box into a set with no refused or repeated
 * characters, along with the items that match it. carrysetchange then brings every level's lists
 * in line with the new set. makechangerows turns the levels in use into the plain from and to
 * strings that the engine maps by position.
 */
#include "wordtools/documents/changer_levels.h"

namespace wordtools::documents {

namespace itemlist {

namespace {

constexpr std::u16string_view kSpace = u"Space";

// Every item, the last included, is followed by a separator.
std::u16string join(const std::vector<std::u16string>& items) {
  std::u16string list;
  for (const auto& item : items) append(list, item);
  return list;
}

}  // namespace

// itemof gives the item Space for a space and the one-character item otherwise. charof reverses
// it, and an empty item gives 0.
std::u16string itemof(char16_t c) {
  return c == u' ' ? std::u16string(kSpace) : std::u16string(1, c);
}

char16_t charof(std::u16string_view item) {
  if (item == kSpace) return u' ';
  return item.empty() ? char16_t{0} : item.front();
}

void append(std::u16string& list, std::u16string_view item) {
  list += item;
  list += kSeparator;
}

// With | standing for the separator, "a|b|" gives a and b. An empty list gives no items, and two
// separators side by side give an empty item.
std::vector<std::u16string> split(std::u16string_view list) {
  std::vector<std::u16string> items;
  std::size_t start = 0;
  while (start < list.size()) {
    std::size_t end = list.find(kSeparator, start);
    if (end == std::u16string_view::npos) end = list.size();
    items.emplace_back(list.substr(start, end - start));
    start = end + 1;
  }
  return items;
}

// 0-based and an exact match, so the item Space is found only as a whole item, never through its
// letters.
std::int32_t position(std::u16string_view list, std::u16string_view item) {
  std::int32_t index = 0;
  std::size_t start = 0;
  while (start < list.size()) {
    std::size_t end = list.find(kSeparator, start);
    if (end == std::u16string_view::npos) end = list.size();
    if (list.substr(start, end - start) == item) return index;
    ++index;
    start = end + 1;
  }
  return -1;
}

bool contains(std::u16string_view list, std::u16string_view item) {
  return position(list, item) >= 0;
}

// Only the first equal item is removed, and the list is rebuilt with a separator after each item.
bool remove(std::u16string& list, std::u16string_view item) {
  auto items = split(list);
  for (auto it = items.begin(); it != items.end(); ++it) {
    if (*it == item) {
      items.erase(it);
      list = join(items);
      return true;
    }
  }
  return false;
}

// Counts separators, which equals the item count because each item is followed by one.
std::size_t count(std::u16string_view list) {
  std::size_t n = 0;
  for (char16_t c : list) n += c == kSeparator ? 1 : 0;
  return n;
}

std::u16string plaintext(std::u16string_view list) {
  std::u16string text;
  for (const auto& item : split(list)) text += charof(item);
  return text;
}

std::u16string fromtext(std::u16string_view text) {
  std::u16string list;
  for (char16_t c : text) append(list, itemof(c));
  return list;
}

}  // namespace itemlist

LevelRow LevelRow::fresh(std::u16string_view charsetitems) {
  LevelRow row;
  row.clear(charsetitems);
  return row;
}

// charsperlevel is left as it was.
void LevelRow::clear(std::u16string_view charsetitems) {
  freebefore = freeafter = std::u16string(charsetitems);
  pairedbefore.clear();
  pairedafter.clear();
}

// Control characters, UTF-16 surrogate halves and the noncharacters U+FFFE and U+FFFF are kept out
// of a set.
bool isrefusedsetchar(char16_t c) {
  return c < 32 || (c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF;
}

std::u16string cleancharset(std::u16string_view typed, std::u16string_view old) {
  std::u16string t(typed);
  std::size_t i = 0;
  // Only the new part of an append is checked. A cut at the end, or no change, is taken as typed.
  if (!old.empty() && t.size() > old.size() && t.starts_with(old)) {
    i = old.size();
  } else if (t.size() <= old.size() && old.starts_with(t)) {
    return t;
  }
  // A character stays when it is not refused and this is its first place. Of two copies, the
  // earlier one is erased when the character's place in old differs from it, and otherwise the one
  // at i goes. For example, old abc typed as babc gives abc, and the loop stops once the text
  // equals old.
  while (i < t.size()) {
    const char16_t c = t[i];
    const std::size_t f = t.find(c);
    if (!isrefusedsetchar(c) && f == i) {
      ++i;
      continue;
    }
    const std::size_t inOld = old.find(c);
    if (inOld != std::u16string_view::npos && inOld != f) {
      t.erase(f, 1);
    } else {
      t.erase(i, 1);
    }
    if (t == old) break;
  }
  return t;
}

void rebuildcharsetitems(std::u16string& charsetitems, std::u16string_view text) {
  const std::u16string plain = itemlist::plaintext(charsetitems);
  if (plain == text) return;
  // A cut or any other edit gives the items of the text itself; only an append keeps them.
  if (text.size() > plain.size() && text.starts_with(plain)) {
    charsetitems += itemlist::fromtext(text.substr(plain.size()));
  } else {
    charsetitems = itemlist::fromtext(text);
  }
}

namespace {

// Takes the item at `index` out of both pair lists; returns the partner's item.
std::u16string removepair(std::u16string& from, std::u16string& partner, std::int32_t index) {
  // An index past a list's end takes nothing from that list, and a missing partner comes back
  // empty.
  auto a = itemlist::split(from);
  auto b = itemlist::split(partner);
  std::u16string other = static_cast<std::size_t>(index) < b.size() ? b[index] : u"";
  if (static_cast<std::size_t>(index) < a.size()) a.erase(a.begin() + index);
  if (static_cast<std::size_t>(index) < b.size()) b.erase(b.begin() + index);
  from.clear();
  partner.clear();
  for (const auto& item : a) itemlist::append(from, item);
  for (const auto& item : b) itemlist::append(partner, item);
  return other;
}

}  // namespace

void carrysetchange(LevelTable& table, std::u16string_view before, std::u16string_view after) {
  std::u16string gone;
  std::u16string added;
  for (char16_t c : before) {
    if (after.find(c) == std::u16string_view::npos) gone += c;
  }
  for (char16_t c : after) {
    if (before.find(c) == std::u16string_view::npos) added += c;
  }
  if (gone.empty() && added.empty()) return;
  auto inset = [&](const std::u16string& item) {
    return !item.empty() && after.find(itemlist::charof(item)) != std::u16string_view::npos;
  };
  // In every level, gone characters leave both free lists, and added ones join both at the end.
  for (LevelRow& row : table) {
    for (std::u16string* free : {&row.freebefore, &row.freeafter}) {
      for (char16_t c : gone) itemlist::remove(*free, itemlist::itemof(c));
      for (char16_t c : added) itemlist::append(*free, itemlist::itemof(c));
    }
    // A pair that loses its Before character is broken, and its After partner returns to the free
    // After list if it is still in the set. For example, changing the set abc to ab with the pair
    // c to a puts a back. The next loop does the same from the After side, and a pair gone on both
    // sides was already removed here.
    for (char16_t c : gone) {
      const std::int32_t k = itemlist::position(row.pairedbefore, itemlist::itemof(c));
      if (k < 0) continue;
      const std::u16string partner = removepair(row.pairedbefore, row.pairedafter, k);
      if (inset(partner)) itemlist::append(row.freeafter, partner);
    }
    for (char16_t c : gone) {
      const std::int32_t k = itemlist::position(row.pairedafter, itemlist::itemof(c));
      if (k < 0) continue;
      const std::u16string partner = removepair(row.pairedafter, row.pairedbefore, k);
      if (inset(partner)) itemlist::append(row.freebefore, partner);
    }
  }
}

std::vector<ChangeRow> makechangerows(const LevelTable& table, std::int32_t levelcount,
                                      bool reverse) {
  std::vector<ChangeRow> rows;
  // Rows stop at levelcount or at the table's end, whichever comes first. Space items become
  // spaces through plaintext.
  for (std::int32_t i = 0; i < levelcount && static_cast<std::size_t>(i) < table.size(); ++i) {
    const LevelRow& level = table[static_cast<std::size_t>(i)];
    ChangeRow row{itemlist::plaintext(level.pairedbefore), itemlist::plaintext(level.pairedafter),
                  level.charsperlevel};
    // Reverse swaps the sides, so the pair a to x changes x back to a.
    if (reverse) std::swap(row.changefrom, row.changeto);
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace wordtools::documents
