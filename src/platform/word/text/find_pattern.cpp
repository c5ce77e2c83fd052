/*
 * Compiles Word's Find text into a list of tokens and matches it by backtracking over any text
 * type that offers size() and operator[]. The constructor parses the pattern once. The header's
 * first and last call canStart and then matchAt at each position, and matchAt runs matchFrom
 * recursively, recording group edges and sharing one Failed record of the token and position pairs
 * that already failed. NoteMarkedText and ShownText are views that change what a search reads:
 * endnote marks read as a separate character, and hidden stretches are skipped, with offsets
 * mapped back to the piece. expandReplacement builds the replacement text from a Match.
 */
#include "platform/word/text/find_pattern.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/text.h"
#include "platform/word/text/error.h"
#include "platform/word/text/story.h"
#include "platform/word/text/text_chunks.h"
#include "platform/word/text/text_units.h"

namespace word {

namespace {

// A max this large marks a token with no upper count. matchFrom tests for it to take the rest of
// the text as its limit and to mark whole runs as failed.
constexpr int kUnbounded = 1 << 30;

// Raised for every pattern the constructor rejects: an unknown ^ code in wildcard mode, unbalanced
// groups, a bad {} count, an unclosed or reversed set range, or a trailing backslash.
[[noreturn]] void badPattern() {
  throw Error(5560, "The Find What text contains a Pattern Match expression which is not valid.");
}

// ^ codes shared by plain and wildcard searches: the character they stand for, or 0.
char16_t caretChar(char16_t c) {
  switch (c) {
    case u'p':
      return ch::paragraph;
    case u't':
      return ch::tab;
    case u'^':
      return u'^';
    case u'm':
      return ch::pageBreak;
    case u'b':
      return ch::pageBreak;
    case u'l':
      return ch::lineBreak;
    case u'n':
      return ch::columnBreak;
    case u's':
      return ch::nonBreakingSpace;
    case u'~':
      return ch::nonBreakingHyphen;
    case u'-':
      return ch::optionalHyphen;
    case u'f':
      return ch::noteReference;
    case u'e':
      return ch::noteReference;
    case u'a':
      return ch::commentMark;
    case u'g':
      return ch::pictureAnchor;
    case u'd':
      return ch::fieldBegin;
    default:
      return 0;
  }
}

// ^nnn: a character by its decimal code; returns digits read.
std::size_t caretNumber(std::u16string_view t, std::size_t i, char16_t& out) {
  // Reads at most five digits, starting at the character after the ^. For "^13x" it reads 13,
  // stops at x and returns 2. A return of 0 sends the caller on to the letter codes.
  std::size_t j = i;
  int v = 0;
  while (j < t.size() && j - i < 5 && t[j] >= u'0' && t[j] <= u'9') v = v * 10 + (t[j++] - u'0');
  if (j == i) return 0;
  out = static_cast<char16_t>(v);
  return j - i;
}

}  // namespace

// Wildcard searches always match case and never apply whole word, as the initializers force.
FindPattern::FindPattern(std::u16string_view t, bool matchCase, bool wholeWord, bool wildcards)
    : matchCase_(matchCase || wildcards), wholeWord_(wholeWord && !wildcards) {
  // Groups are numbered 1, 2, … in the order of their '(' characters. openGroups is a stack, so
  // each ')' closes the most recently opened group.
  int groups = 0;
  std::vector<int> openGroups;
  for (std::size_t i = 0; i < t.size(); ++i) {
    char16_t c = t[i];
    Token tok;
    // A ^ as the last character skips this branch and is read as a plain '^' in both modes.
    if (c == u'^' && i + 1 < t.size()) {
      char16_t code = t[++i];
      char16_t num = 0;
      std::size_t digits = caretNumber(t, i, num);
      if (digits) {
        tok.c = num;
        // Leaves i on the last digit so that the loop's ++i steps past it: with i on '1' in "^13",
        // two digits move i to '3'.
        i += digits - 1;
        // ^2 stands for a note mark of either kind.
        if (num == ch::noteReference) {
          // As a set of both characters, ^2 matches a note mark whether or not a NoteMarkedText
          // turned it into kEndnoteMark.
          tok.kind = Token::set;
          tok.ranges = {{ch::noteReference, ch::noteReference}, {kEndnoteMark, kEndnoteMark}};
        }
      } else if (code == u'?' && !wildcards) {
        tok.kind = Token::any;
      } else if (code == u'#' && !wildcards) {
        tok.kind = Token::digit;
      } else if (code == u'$' && !wildcards) {
        tok.kind = Token::letter;
      } else if (code == u'w' && !wildcards) {
        tok.kind = Token::whitespace;
        // min stays 1, so ^w takes one or more whitespace characters.
        tok.max = kUnbounded;
      } else if (code == u'f' || code == u'e') {
        tok.c = code == u'f' ? ch::noteReference : kEndnoteMark;
        // The caller must then search a NoteMarkedText, where endnote marks read as kEndnoteMark,
        // so ^f matches only the plain mark.
        notesApart_ = true;
      } else if (char16_t m = caretChar(code)) {
        tok.c = m;
      } else {
        if (wildcards) badPattern();
        tok.c = code;  // an unknown code stands for itself
      }
      tokens_.push_back(tok);
      continue;
    }
    // Without wildcards, every other character is a literal, including ? * [ ( and \.
    if (!wildcards) {
      tok.c = c;
      tokens_.push_back(tok);
      continue;
    }
    switch (c) {
      case u'?':
        tok.kind = Token::any;
        break;
      case u'*':
        tok.kind = Token::any;
        tok.min = 0;
        tok.max = kUnbounded;
        tok.lazy = true;
        break;
      case u'@': {
        if (tokens_.empty() || tokens_.back().kind == Token::open) badPattern();
        // @ lets the previous token repeat without an upper bound and keeps its min. It is
        // rejected at the start and right after '('.
        tokens_.back().max = kUnbounded;
        continue;
      }
      case u'{': {
        if (tokens_.empty()) badPattern();
        // The count ("{n}", "{n,}" or "{n,m}", with ';' also taken as the separator) applies to
        // the previous token. For "{2,}", hi reads as -1 and becomes kUnbounded. "{,3}" gives lo
        // -1 and is rejected. "{3}" sets both ends to 3.
        std::size_t close = t.find(u'}', i);
        if (close == std::u16string_view::npos) badPattern();
        std::u16string_view spec = t.substr(i + 1, close - i - 1);
        std::size_t comma = spec.find_first_of(u",;");
        auto num = [](std::u16string_view v) {
          if (v.empty()) return -1;
          int n = 0;
          for (char16_t d : v) {
            if (d < u'0' || d > u'9') badPattern();
            n = n * 10 + (d - u'0');
          }
          return n;
        };
        int lo = num(comma == std::u16string_view::npos ? spec : spec.substr(0, comma));
        int hi = comma == std::u16string_view::npos ? lo : num(spec.substr(comma + 1));
        if (lo < 0) badPattern();
        if (comma != std::u16string_view::npos && hi < 0) hi = kUnbounded;
        if (hi < lo) badPattern();
        tokens_.back().min = lo;
        tokens_.back().max = hi;
        // i moves to the '}', so the loop's ++i resumes after the count.
        i = close;
        continue;
      }
      case u'[': {
        std::size_t j = i + 1;
        tok.kind = Token::set;
        // A '!' right after '[' negates the set.
        if (j < t.size() && t[j] == u'!') {
          tok.negate = true;
          ++j;
        }
        bool closed = false;
        for (; j < t.size(); ++j) {
          // A ']' closes the set only after at least one member, so "[]]" matches ']'.
          if (t[j] == u']' && j > i + 1 + (tok.negate ? 1 : 0)) {
            closed = true;
            break;
          }
          char16_t a = t[j];
          if (a == u'\\' && j + 1 < t.size()) a = t[++j];
          // "a-z" becomes a range. A '-' followed by ']' is literal, so "[a-]" holds 'a' and '-'.
          // A backslash takes the next character literally.
          if (j + 2 < t.size() && t[j + 1] == u'-' && t[j + 2] != u']') {
            char16_t b = t[j + 2];
            if (b < a) badPattern();
            tok.ranges.emplace_back(a, b);
            j += 2;
          } else {
            tok.ranges.emplace_back(a, a);
          }
        }
        if (!closed) badPattern();
        // i is left on the ']' so that the loop's ++i continues after the set.
        i = j;
        break;
      }
      case u'<':
        tok.kind = Token::wordStart;
        break;
      case u'>':
        tok.kind = Token::wordEnd;
        break;
      case u'(':
        tok.kind = Token::open;
        tok.group = ++groups;
        openGroups.push_back(groups);
        break;
      case u')':
        if (openGroups.empty()) badPattern();
        tok.kind = Token::close;
        tok.group = openGroups.back();
        openGroups.pop_back();
        break;
      case u'\\':
        // A backslash makes the next character literal. One at the very end has nothing to escape.
        if (i + 1 >= t.size()) badPattern();
        tok.c = t[++i];
        break;
      default:
        tok.c = c;
    }
    tokens_.push_back(tok);
  }
  // Any '(' still open at the end is rejected.
  if (!openGroups.empty()) badPattern();
}

// Tests one character against a token that consumes characters. Anchors and group marks consume
// none and return false here.
bool FindPattern::one(const Token& t, char16_t c) const {
  switch (t.kind) {
    case Token::literal:
      // Without matchCase, both sides are lowercased before they are compared.
      return matchCase_ ? c == t.c : base::toLower(c) == base::toLower(t.c);
    case Token::any:
      return true;
    case Token::digit:
      return c >= u'0' && c <= u'9';
    case Token::letter:
      return units::isWordChar(c) && !(c >= u'0' && c <= u'9') && c != u'_';
    case Token::whitespace:
      return c == u' ' || c == ch::tab || c == ch::nonBreakingSpace;
    case Token::set: {
      bool in = false;
      for (auto& [a, b] : t.ranges) in = in || (c >= a && c <= b);
      // Membership in any range, inverted for a [!] set.
      return in != t.negate;
    }
    default:
      return false;
  }
}

template <typename Text>
bool FindPattern::canStart(const Text& text, std::size_t p) const {
  if (tokens_.empty()) return false;
  const Token& t = tokens_[0];
  // Only a leading literal that must occur at least once can reject a start cheaply, including p
  // at the text's end. Every other first token defers to matchAt.
  if (t.kind == Token::literal && t.min >= 1) return p < text.size() && one(t, text[p]);
  return true;
}

template <typename Text>
bool FindPattern::matchFrom(const Text& text, std::size_t ti, std::size_t p, std::size_t& end,
                            std::vector<std::pair<std::int64_t, std::int64_t>>& groups, int depth,
                            Failed& failed) const {
  // Past this depth the branch reports no match instead of recursing further.
  if (depth > 10000) return false;
  if (ti == tokens_.size()) {
    end = p;
    return true;
  }
  // Counts each token tried at a position, as read by steps().
  ++steps_;
  auto next = [&](std::size_t at) {
    return matchFrom(text, ti + 1, at, end, groups, depth + 1, failed);
  };
  const Token& t = tokens_[ti];
  switch (t.kind) {
    case Token::wordStart:
      // < needs a word character at p and none before it. > needs one before p and none at p.
      // Neither consumes any text.
      if (p < text.size() && units::isWordChar(text[p]) &&
          (p == 0 || !units::isWordChar(text[p - 1])))
        return next(p);
      return false;
    case Token::wordEnd:
      if (p > 0 && units::isWordChar(text[p - 1]) &&
          (p == text.size() || !units::isWordChar(text[p])))
        return next(p);
      return false;
    case Token::open: {
      // The group edge is set before the rest is tried and put back if the rest fails, so a later
      // alternative sees the groups as they were.
      auto saved = groups[static_cast<std::size_t>(t.group)];
      groups[static_cast<std::size_t>(t.group)].first = static_cast<std::int64_t>(p);
      if (next(p)) return true;
      groups[static_cast<std::size_t>(t.group)] = saved;
      return false;
    }
    case Token::close: {
      auto saved = groups[static_cast<std::size_t>(t.group)].second;
      groups[static_cast<std::size_t>(t.group)].second = static_cast<std::int64_t>(p);
      if (next(p)) return true;
      groups[static_cast<std::size_t>(t.group)].second = saved;
      return false;
    }
    default:
      break;
  }
  // Only a token of a varying count branches: its tries in vain are kept. One of no upper
  // bound that failed from p failed from every later position of the run of characters it
  // took: the tries from there are a part of those from p. So a failure marks the run, and a
  // try that reaches a marked position has nothing left to try.
  const bool varies = t.min != t.max;
  const bool unbounded = t.max == kUnbounded;
  if (varies && failed.has(ti, p)) return false;
  // The count is capped by both max and what is left of the text: max 3 at p = size - 2 gives
  // limit 2, and a min of 3 then fails at once.
  std::size_t limit =
      t.max == kUnbounded ? text.size() - p : std::min<std::size_t>(t.max, text.size() - p);
  const auto min = static_cast<std::size_t>(t.min);
  if (min > limit) return false;
  // The first min characters must all match before any count is tried.
  for (std::size_t k = 0; k < min; ++k) {
    if (!one(t, text[p + k])) return false;
  }
  // Whether the tries from p + k on were all made from a marked position of the run.
  auto triedFrom = [&](std::size_t k) {
    // Taking k characters from p ends where taking min characters from p + k - min ends. If that
    // later start is marked, every try ending there or further has failed already. With min 1 and
    // k 3, p + 2 is checked.
    return unbounded && k > min && failed.has(ti, p + k - min);
  };
  std::size_t reach = min;  // how far the run was read
  if (t.lazy) {
    // As few as will do, looking no further ahead than each try needs.
    for (std::size_t k = min;; ++k) {
      reach = k;
      if (triedFrom(k)) break;
      if (next(p + k)) return true;
      if (k == limit || !one(t, text[p + k])) break;
    }
  } else {
    // A greedy token reads the longest run first, stopping at a count whose end a marked position
    // covers, then tries counts downward from most to min.
    std::size_t most = min;
    while (most < limit && one(t, text[p + most]) && !triedFrom(most + 1)) ++most;
    reach = most;
    for (std::size_t k = most + 1; k-- > min;) {
      if (next(p + k)) return true;
    }
  }
  // Fixed-count tokens are not recorded. A bounded varying token marks only p, because from a
  // later position its limit reaches further.
  if (!varies) return false;
  if (!unbounded) {
    failed.add(ti, p);
    return false;
  }
  // Up to the first position an earlier failure marked, which marked the rest of the run.
  for (std::size_t at = p; at <= p + reach && failed.add(ti, at); ++at) {
  }
  return false;
}

template <typename Text>
std::optional<FindPattern::Match> FindPattern::matchAt(const Text& text, std::size_t p,
                                                       Failed& failed) const {
  // Ten slots, so \1..\9 index directly. Slot 0 is unused and {-1, -1} marks an unset group.
  std::vector<std::pair<std::int64_t, std::int64_t>> groups(10, {-1, -1});
  std::size_t end = 0;
  if (!matchFrom(text, 0, p, end, groups, 0, failed)) return std::nullopt;
  if (end == p) return std::nullopt;  // Word finds nothing empty
  if (wholeWord_) {
    // Rejects a match whose start or end falls between two word characters, that is, inside a
    // word.
    if (p > 0 && units::isWordChar(text[p - 1]) && units::isWordChar(text[p])) return std::nullopt;
    if (end < text.size() && units::isWordChar(text[end]) && units::isWordChar(text[end - 1]))
      return std::nullopt;
  }
  Match m;
  m.start = static_cast<std::int64_t>(p);
  m.end = static_cast<std::int64_t>(end);
  m.groups = std::move(groups);
  return m;
}

template <typename Text>
char16_t NoteMarkedText<Text>::operator[](std::size_t i) const {
  // Only a note mark can change. It reads as kEndnoteMark when all marks are endnotes or when its
  // offset is found by binary search in the sorted list.
  char16_t c = text_[i];
  if (c != ch::noteReference) return c;
  if (all_ ||
      std::binary_search(endnotes_.begin(), endnotes_.end(), static_cast<std::int64_t>(i))) {
    return kEndnoteMark;
  }
  return c;
}

ShownText::ShownText(const TextChunks::Piece& piece,
                     const std::vector<std::pair<std::int64_t, std::int64_t>>& hidden, bool more)
    : piece_(piece), more_(more) {
  // Each stretch between hidden ranges becomes a segment pairing its shown start with its raw
  // start. For a piece of 10 with hidden [2,4) and [6,7), the segments are {0,0}, {2,4} and {4,7},
  // and size_ is 7.
  std::int64_t at = 0;
  for (auto [a, b] : hidden) {
    if (a > at) {
      segments_.push_back({size_, at});
      size_ += static_cast<std::size_t>(a - at);
    }
    at = std::max(at, b);
  }
  auto n = static_cast<std::int64_t>(piece.size());
  if (n > at) {
    segments_.push_back({size_, at});
    size_ += static_cast<std::size_t>(n - at);
  }
}

std::int64_t ShownText::raw(std::size_t i) const {
  // Finds the last segment starting at or before i and offsets into it: with the segments above, i
  // = 5 gives 7 + 1 = 8.
  if (i >= size_) return static_cast<std::int64_t>(piece_.size());
  auto it = std::upper_bound(segments_.begin(), segments_.end(), i,
                             [](std::size_t v, const Segment& s) { return v < s.shownStart; });
  --it;
  return it->rawStart + static_cast<std::int64_t>(i - it->shownStart);
}

// An offset inside a hidden range is clamped to the next segment's shown start: with the segments
// above, p = 3 gives min(2, 3) = 2 and p = 6 gives 4. An offset before the first segment gives 0.
std::size_t ShownText::shown(std::int64_t p) const {
  auto it = std::upper_bound(segments_.begin(), segments_.end(), p,
                             [](std::int64_t v, const Segment& s) { return v < s.rawStart; });
  if (it == segments_.begin()) return 0;
  --it;
  std::size_t next = std::next(it) == segments_.end() ? size_ : std::next(it)->shownStart;
  return std::min(next, it->shownStart + static_cast<std::size_t>(p - it->rawStart));
}

// The templates are defined only in this file, so each text type that callers search with must be
// instantiated here.
template class NoteMarkedText<TextChunks::Piece>;
template class NoteMarkedText<ShownText>;
template bool FindPattern::canStart(const NoteMarkedText<ShownText>&, std::size_t) const;
template std::optional<FindPattern::Match> FindPattern::matchAt(const NoteMarkedText<ShownText>&,
                                                                std::size_t, Failed&) const;
template bool FindPattern::canStart(const ShownText&, std::size_t) const;
template std::optional<FindPattern::Match> FindPattern::matchAt(const ShownText&, std::size_t,
                                                                Failed&) const;
template bool FindPattern::canStart(const NoteMarkedText<TextChunks::Piece>&, std::size_t) const;
template std::optional<FindPattern::Match> FindPattern::matchAt(
    const NoteMarkedText<TextChunks::Piece>&, std::size_t, Failed&) const;
template bool FindPattern::canStart(const std::u16string_view&, std::size_t) const;
template bool FindPattern::canStart(const TextChunks::Piece&, std::size_t) const;
template std::optional<FindPattern::Match> FindPattern::matchAt(const std::u16string_view&,
                                                                std::size_t, Failed&) const;
template std::optional<FindPattern::Match> FindPattern::matchAt(const TextChunks::Piece&,
                                                                std::size_t, Failed&) const;

// Moves the match and every set group edge by base. An unset -1 stays unset.
FindPattern::Match FindPattern::shift(Match m, std::int64_t base) {
  m.start += base;
  m.end += base;
  for (auto& g : m.groups) {
    if (g.first >= 0) g.first += base;
    if (g.second >= 0) g.second += base;
  }
  return m;
}

// Replacement ^ codes follow the Find codes, with ^& inserting the whole found text. An unknown
// code inserts its own character.
std::u16string FindPattern::expandReplacement(std::u16string_view r, std::u16string_view found,
                                              const Match& match, bool wildcards) {
  std::u16string out;
  for (std::size_t i = 0; i < r.size(); ++i) {
    char16_t c = r[i];
    if (c == u'^' && i + 1 < r.size()) {
      char16_t code = r[++i];
      char16_t num = 0;
      std::size_t digits = caretNumber(r, i, num);
      if (digits) {
        out += num;
        i += digits - 1;
      } else if (code == u'&') {
        out += found;
      } else if (code == u'p') {
        out += ch::paragraph;
      } else if (char16_t m = caretChar(code)) {
        out += m;
      } else {
        out += code;
      }
      continue;
    }
    if (wildcards && c == u'\\' && i + 1 < r.size()) {
      char16_t d = r[++i];
      if (d >= u'1' && d <= u'9') {
        // Group offsets are absolute, so they are taken relative to match.start. With a start of
        // 10, group {12,15} inserts found.substr(2, 3). An unset group inserts nothing.
        auto& g = match.groups[static_cast<std::size_t>(d - u'0')];
        if (g.first >= 0 && g.second >= g.first) {
          out += found.substr(static_cast<std::size_t>(g.first - match.start),
                              static_cast<std::size_t>(g.second - g.first));
        }
      } else {
        // A backslash before any other character inserts that character.
        out += d;
      }
      continue;
    }
    out += c;
  }
  return out;
}

}  // namespace word
