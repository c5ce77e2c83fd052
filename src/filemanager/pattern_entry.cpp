#include "filemanager/pattern_entry.h"

#include <algorithm>
#include <cstdlib>

#include "base/text.h"

namespace filemanager {

namespace {

using std::u16string;
using std::u16string_view;
constexpr auto npos = u16string::npos;
constexpr char16_t kForeignSep = u'\\';
constexpr char16_t kQuote = u'"';

// Each rewriting pass either changes the text or ends the loop; the bound guards against a
// pair of rules that undo each other, which would otherwise spin for ever.
constexpr int kMaxPasses = 64;

bool has(u16string_view t, char16_t c) { return t.find(c) != npos; }
bool has(u16string_view t, u16string_view s) { return t.find(s) != npos; }
bool endsWith(u16string_view t, u16string_view s) {
  return t.size() >= s.size() && t.substr(t.size() - s.size()) == s;
}
bool startsWith(u16string_view t, u16string_view s) { return t.substr(0, s.size()) == s; }

// Removes every `c`; returns how many stood before `caret`.
int removeAll(u16string& t, char16_t c, int caret) {
  int before = 0;
  u16string out;
  out.reserve(t.size());
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i] == c) {
      if (static_cast<int>(i) < caret) ++before;
    } else {
      out += t[i];
    }
  }
  t = std::move(out);
  return before;
}

void eraseAll(u16string& t, char16_t c) { std::erase(t, c); }

std::size_t countOf(u16string_view t, char16_t c) {
  return static_cast<std::size_t>(std::count(t.begin(), t.end(), c));
}

// The star rules of one rewriting pass. `caretNow` is the caret in the current text.
void rewriteStars(u16string& t, bool caretAtEnd, int caretNow, int& caretFix) {
  if (t == u".*" || t == u"*." || t == u"*.*" || !has(t, u'*')) return;
  // A ".*" ends the entry.
  if (auto p = t.rfind(u".*"); p != npos && p + 2 != t.size()) t.erase(p + 2);
  // Earlier "*.*", ".*" and "*." before the last "*.*" say nothing more.
  for (;;) {
    auto q = t.rfind(u"*.*");
    if (q == npos || q < 2) break;
    u16string head = t.substr(0, q);
    u16string cut =
        base::replace(base::replace(base::replace(head, u"*.*", u""), u".*", u""), u"*.", u"");
    if (cut.size() >= head.size()) break;
    t = cut + t.substr(q);
  }
  // A star inside a name, after the name's extension star: drop it.
  {
    auto s = t.rfind(u'*');
    auto p = t.rfind(u"*.");
    if (s != npos && p != npos && static_cast<long>(p) < static_cast<long>(s) - 2) {
      char16_t before = t[s - 1];
      bool afterPlain = s + 1 >= t.size() || (t[s + 1] != kSep && t[s + 1] != u'.');
      if (before != kSep && before != u'.' && afterPlain) {
        if (caretAtEnd) {
          t.erase(s);
        } else {
          t.erase(s, 1);
        }
      }
    }
  }
  // The last star stands for a whole part.
  auto s = t.rfind(u'*');
  if (s == npos) return;
  if (s > 0) {
    if (s + 1 < t.size() && t[s + 1] != kSep && t[s + 1] != u'.') {
      if (t[s - 1] == kSep) {
        t.insert(s + 1, 1, kSep);
      } else {
        t = t.substr(0, s) + u"/*";
      }
    } else if (t[s - 1] != kSep && t[s - 1] != u'.') {
      if (static_cast<int>(s) == caretNow) --caretFix;  // the star after the caret stays put
      t.insert(s, 1, kSep);
    }
  } else if (t.size() > 1 && t[1] != kSep && t[1] != u'.' && (has(t, u'.') || has(t, kSep))) {
    t = u"/*/" + t.substr(1);
  }
  s = t.rfind(u'*');
  if (s >= 2 && t[s - 2] == kSep && t[s - 1] == u'.') t.insert(s - 1, 1, u'*');
  s = t.rfind(u'*');
  if (s >= 1 && t[s - 1] == u'.' && s + 1 < t.size()) {
    t.erase(s + 1);
  } else if (s + 2 < t.size() && t[s + 1] == u'.') {
    for (char16_t c : {u'.', kSep}) {
      auto f = t.find(c, s + 2);
      if (f == npos) continue;
      if (caretAtEnd) {
        t.erase(f);
      } else {
        u16string tail = t.substr(s + 2);
        eraseAll(tail, c);
        t = t.substr(0, s + 2) + tail;
      }
    }
  }
  // Earlier stars, right to left.
  s = t.rfind(u'*');
  for (std::size_t i = s; i > 0;) {
    auto k = t.rfind(u'*', i - 1);
    if (k == npos) break;
    char16_t next = t[k + 1];
    if (next != kSep && next != u'.') {
      if (k == 0) {
        t = u"/*/" + t.substr(1);
        break;
      }
      if (t[k - 1] == kSep) {
        t.insert(k + 1, 1, kSep);
      } else {
        t.replace(k, 1, u"/*/");
      }
    } else if (next == kSep) {
      if (k == 0) {
        t.insert(0, 1, kSep);
        break;
      }
      if (t[k - 1] != kSep) t.insert(k, 1, kSep);
    }
    i = k;
  }
  if (countOf(t, u'*') == 1 && t.size() > 1 && t[0] == u'*' && t[1] == kSep) t.insert(0, 1, kSep);
}

// Dots and blanks beside a "/": removed when pasted, refused when typed (the user is still
// typing the name).
void tidySeparators(u16string& t, bool pasted, bool& valid) {
  if (!has(t, kSep)) return;
  for (char16_t c : {u'.', u' '}) {
    for (std::size_t i = 0; i < t.size();) {
      if (t[i] == kSep && i + 1 < t.size() && t[i + 1] == c) {
        t.erase(i + 1, 1);
        continue;
      }
      if (t[i] == c && i + 1 < t.size() && t[i + 1] == kSep) {
        if (pasted) {
          t.erase(i, 1);
          if (i > 0) --i;
          continue;
        }
        valid = false;
      }
      ++i;
    }
  }
}

}  // namespace

bool isException(u16string_view entry) { return has(entry, u'<'); }

u16string withoutBrackets(u16string_view entry) {
  u16string t(entry);
  eraseAll(t, u'<');
  eraseAll(t, u'>');
  return t;
}

PatternEdit normalisePattern(u16string_view input, int caret, u16string_view previous) {
  PatternEdit r;
  r.text = u16string(input);
  r.caret = caret;
  u16string t(input);
  if (t.empty() || t == u"*" || t == u"/") return r;

  bool valid = true;
  if (has(t, u'>') && !has(t, u'<')) eraseAll(t, u'>');
  if (has(t, kForeignSep)) caret -= removeAll(t, kForeignSep, caret);
  if (has(t, kQuote)) caret -= removeAll(t, kQuote, caret);
  if (auto p = t.find(u'<'); p != npos && p != 0) caret -= removeAll(t, u'<', caret);
  if (auto p = t.find(u'>'); p != npos && p + 1 != t.size()) {
    caret -= removeAll(t, u'>', caret);
    t += u'>';
  }
  if (has(t, u'>') && !has(t, u'<')) eraseAll(t, u'>');

  const bool exception = !t.empty() && t[0] == u'<';
  int taken = 0;
  if (exception) {
    taken = (has(t, u'>') && caret >= static_cast<int>(t.size())) ? 2 : 1;
    caret -= taken;
    t = withoutBrackets(t);
  }

  for (;;) {
    auto p = t.find(u'|');
    if (p == npos || p + 1 >= t.size()) break;
    t.erase(p, 1);
    if (static_cast<int>(p) < caret) --caret;
  }

  const u16string baseText = t;
  // Both lengths without brackets, so that typing into an exception still counts as typing.
  const long previousLength = static_cast<long>(withoutBrackets(previous).size());
  const bool pasted = std::abs(static_cast<long>(t.size()) - previousLength) > 1;
  const bool caretAtEnd = caret >= static_cast<int>(t.size());
  int caretFix = 0;

  // The rewriting runs first, the final checks once after it: checks that ran the rewriting
  // again would undo their own "." before a "|", differently as the caret stands.
  for (int pass = 0; !t.empty() && (has(t, u'*') || has(t, kSep)); ++pass) {
    if (pass == kMaxPasses) {
      valid = false;
      break;
    }
    if (has(t, u"//")) {
      valid = false;
      break;
    }
    const u16string before = t;
    const int caretNow = caret + static_cast<int>(t.size()) - static_cast<int>(baseText.size());
    rewriteStars(t, caretAtEnd, caretNow, caretFix);
    if (t.empty()) break;
    auto lastDot = t.rfind(u'.');
    auto lastSep = t.rfind(kSep);
    if (lastDot != npos && (lastSep == npos || lastDot > lastSep)) t = base::rtrim(t);
    tidySeparators(t, pasted, valid);
    if (t == before) break;
  }

  if (t.size() > 2 && t[0] == kSep && t[1] == u'*' && t.find(kSep, 1) == npos) {
    if (t.find(u'.') == 2) {
      t.erase(0, 1);
    } else {
      valid = false;
    }
  } else if (t.find(u'*') == 1 && countOf(t, kSep) < 2) {
    valid = false;
  }
  if ((!t.empty() && t.back() == kSep) || t == u"." || t.size() > kMaxPatternLength) valid = false;
  if (auto p = t.find(u'|'); p != npos) {
    if (p + 1 == t.size() && p > 0) {
      if (t[p - 1] != u'.') t.insert(p, 1, u'.');
    } else {
      valid = false;
    }
  }

  const bool empty = t.empty();
  u16string baseShown = baseText;
  if (exception) {
    t = u"<" + t + u">";
    baseShown = u"<" + baseShown + u">";
    caret += taken;
  }
  if (empty) valid = false;
  // Add must be able to take what the box offers, and Load must read what Add stores.
  if (valid && !completePattern(t)) valid = false;

  r.valid = valid;
  if (t != input) {
    r.rewritten = true;
    r.text = t;
    int pos = caret + static_cast<int>(t.size()) - static_cast<int>(baseShown.size()) + caretFix;
    const int len = static_cast<int>(t.size());
    r.caret = (pos < 0 || pos > len) ? len : pos;
  } else {
    r.caret = std::clamp(r.caret, 0, static_cast<int>(t.size()));
  }
  return r;
}

std::optional<u16string> canonicalPattern(u16string_view bare) {
  u16string e(bare);
  auto dotAfterLastSep = [](const u16string& t) {
    auto dot = t.rfind(u'.');
    auto sep = t.rfind(kSep);
    return dot != npos && dot + 1 != t.size() && (sep == npos || dot > sep);
  };
  if (!dotAfterLastSep(e)) return std::nullopt;
  if (has(e, kQuote) || has(e, kForeignSep) || has(e, u'<') || has(e, u'>')) return std::nullopt;
  if (auto p = e.find(u'|'); p != npos && (p + 1 != e.size() || p == 0 || e[p - 1] != u'.')) {
    return std::nullopt;
  }

  if (has(e, u'*') || has(e, kSep)) {
    for (int pass = 0;; ++pass) {
      if (pass == kMaxPasses) return std::nullopt;
      const u16string before = e;
      if (has(e, u"//") || has(e, u"**")) return std::nullopt;
      if (endsWith(e, u"*.")) return std::nullopt;
      if (endsWith(e, u".*") && (e == u".*" || (e.size() >= 3 && e[e.size() - 3] == kSep))) {
        return std::nullopt;
      }
      if (has(e, u'*') && e != u"*.*") {
        const std::size_t n = e.size();
        for (std::size_t k = e.rfind(u'*');; k = e.rfind(u'*', k - 1)) {
          if (k == 0) {
            if (n > 2 && e[1] == u'.') break;
            if (n > 2 && e[1] == kSep) {
              e.insert(0, 1, kSep);
              break;
            }
            return std::nullopt;
          }
          const char16_t prev = e[k - 1];
          // A star stands for a whole part: a name, an extension or a folder level.
          if (prev != kSep && prev != u'.') return std::nullopt;
          if (k + 1 == n) {
            u16string head = e.substr(0, k - 1);
            if (prev != u'.' || has(head, u"*.") || has(head, u".*")) return std::nullopt;
          } else {
            const char16_t next = e[k + 1];
            if (prev == kSep && next != u'.' && next != kSep) return std::nullopt;
            if (next == kSep && prev != kSep && prev != u'.') return std::nullopt;
            if (prev == u'.' && next != u'.') return std::nullopt;
            if (next == u'.') {
              if (k + 2 >= n) return std::nullopt;
              if (e.find(u'*', k + 3) != npos) return std::nullopt;
              if (e[k + 2] == u'*' && k + 3 != n) return std::nullopt;
              if (e.find(u'.', k + 2) != npos || e.find(kSep, k + 2) != npos) return std::nullopt;
              u16string head = e.substr(0, k);
              if (has(head, u"*.") || has(head, u".*")) return std::nullopt;
            }
          }
          if (k == 0 || e.rfind(u'*', k - 1) == npos) break;
        }
      }
      while (startsWith(e, u"/*/")) e.erase(0, 2);
      if (e == u"/*.*") e = u"*.*";
      if (has(e, kSep)) {
        for (std::size_t i = 0; i + 1 < e.size(); ++i) {
          const bool sepThenOdd = e[i] == kSep && (e[i + 1] == u'.' || e[i + 1] == u' ');
          const bool oddThenSep = (e[i] == u'.' || e[i] == u' ') && e[i + 1] == kSep;
          if (sepThenOdd || oddThenSep) return std::nullopt;
        }
      }
      if (e == before) break;
    }
  }

  for (u16string before; before != e;) {
    before = e;
    if (startsWith(e, u"?") && has(e, kSep)) e.erase(0, 1);
    if (startsWith(e, u"/*/")) e.erase(0, 2);
  }
  if (e == u"/*.*") e = u"*.*";
  if (e == u"/*" || e == u"/.*" || e == u"/*.") return std::nullopt;
  if (!dotAfterLastSep(e) || e.size() > kMaxPatternLength) return std::nullopt;
  return e;
}

std::optional<u16string> completePattern(u16string_view text) {
  const bool exception = isException(text);
  // Trailing blanks would not survive a setting file's line.
  u16string t = base::rtrim(withoutBrackets(text));
  if (t.empty() || t == u".") return std::nullopt;
  for (u16string before; before != t;) {
    before = t;
    if (startsWith(t, u"?") && has(t, kSep)) t.erase(0, 1);
    if (startsWith(t, u"/*/")) t.erase(0, 2);
  }
  if (t == u"/*" || t == u"/*." || t == u"/.*" || t == u"/*.*") t = u"*.*";
  // The name part decides: a dot in a folder name does not make an extension.
  const auto nameAt = t.rfind(kSep) == npos ? 0 : t.rfind(kSep) + 1;
  u16string name = t.substr(nameAt);
  if (!has(name, u'.')) {
    t += u".*";
  } else if (name.back() == u'.') {
    t += u"*";
  } else if (name.find(u'.') == 0 && countOf(name, u'.') == 1) {
    t.insert(nameAt, 1, u'*');
  }
  if (has(t, kQuote) || has(t, kForeignSep)) return std::nullopt;
  auto canonical = canonicalPattern(t);
  if (!canonical) return std::nullopt;
  if (exception && *canonical == u"*.*") return std::nullopt;  // all files cannot be excepted
  if (exception) return u"<" + *canonical + u">";
  return canonical;
}

std::optional<u16string> coveringEntry(const std::vector<u16string>& list, u16string_view entry) {
  const bool exception = isException(entry);
  const u16string t = base::lcase(withoutBrackets(entry));
  for (const auto& item : list) {
    if (isException(item) != exception) continue;
    const u16string other = base::lcase(withoutBrackets(item));
    if (other == t) return item;
    const u16string& shorter = other.size() < t.size() ? other : t;
    const u16string& longer = other.size() < t.size() ? t : other;
    if (!shorter.empty() && (shorter[0] == u'*' || shorter[0] == kSep) &&
        endsWith(longer, shorter)) {
      return item;
    }
  }
  return std::nullopt;
}

namespace {

bool startsAnEnding(char16_t c) { return c == u'*' || c == kSep; }

}  // namespace

bool CoverIndex::covers(u16string_view entry) const {
  const int kind = isException(entry) ? 1 : 0;
  const u16string t = base::lcase(withoutBrackets(entry));
  if (whole_[kind].contains(t)) return true;
  // A shorter entry that begins with "*" or "/" and ends this one.
  for (std::size_t k = 1; k < t.size(); ++k) {
    if (startsAnEnding(t[k]) && whole_[kind].contains(t.substr(k))) return true;
  }
  // A longer entry that this one ends.
  return !t.empty() && startsAnEnding(t[0]) && endings_[kind].contains(t);
}

void CoverIndex::add(u16string_view entry) {
  const int kind = isException(entry) ? 1 : 0;
  u16string t = base::lcase(withoutBrackets(entry));
  for (std::size_t k = 1; k < t.size(); ++k) {
    if (startsAnEnding(t[k])) endings_[kind].insert(t.substr(k));
  }
  whole_[kind].insert(std::move(t));
}

AddOutcome addPattern(const std::vector<u16string>& list, u16string_view text) {
  AddOutcome out;
  auto entry = completePattern(text);
  if (!entry) return out;
  const bool exception = isException(*entry);
  if (withoutBrackets(*entry) == u"*.*") {
    if (exception) return out;  // "all files" cannot be an exception
    out.kind = AddOutcome::Kind::added;
    out.entry = u"*.*";
    out.allFiles = true;
    return out;
  }
  if (!list.empty() && list.front() == u"*.*") return out;
  if (auto existing = coveringEntry(list, *entry)) {
    out.kind = AddOutcome::Kind::duplicate;
    out.existing = *existing;
    return out;
  }
  out.kind = AddOutcome::Kind::added;
  out.entry = *entry;
  return out;
}

u16string existsMessage(u16string_view existing) { return u16string(existing) + u" Exists."; }

LoadedPattern loadPatternLine(u16string_view line) {
  LoadedPattern out;
  u16string e = base::rtrim(line);
  auto refuse = [&] {
    out.kind = LoadedPattern::Kind::refused;
    return out;
  };
  {
    auto dot = e.rfind(u'.');
    auto sep = e.rfind(kSep);
    if (dot == npos || dot + 1 == e.size() || (sep != npos && dot < sep)) return refuse();
  }
  auto gt = e.find(u'>');
  auto lt = e.find(u'<');
  if (gt != npos && gt + 1 != e.size()) return refuse();
  if (lt != npos && lt != 0) return refuse();
  const bool exception = gt != npos || lt != npos;
  e = withoutBrackets(e);
  if (e.empty()) return out;  // "<>": nothing to take
  auto canonical = canonicalPattern(e);
  if (!canonical) {
    if (e.size() > kMaxPatternLength) return out;
    return refuse();
  }
  if (exception && *canonical == u"*.*") return refuse();
  out.kind = LoadedPattern::Kind::taken;
  out.entry = exception ? u"<" + *canonical + u">" : *canonical;
  return out;
}

u16string invalidPatternMessage(u16string_view line) {
  return u"'" + u16string(line) + u"' Is NOT A Valid File Name Or Type.";
}

}  // namespace filemanager
