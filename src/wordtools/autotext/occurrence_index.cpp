#include "wordtools/autotext/occurrence_index.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <memory>

#include "base/text.h"

namespace wordtools::autotext {

// A suffix array of a folded text, ordered on the first `depth` characters.
class SuffixIndex {
 public:
  SuffixIndex(std::u16string_view text, std::size_t depth) : text_(text) { sortsuffixes(depth); }

  // The starts of the occurrences of the key (folded), which occurs at `at`, in order. They
  // lie around the one at `at` in the array, so a rare key costs a few comparisons.
  std::vector<std::int32_t> places(std::u16string_view key, std::int64_t at) const {
    const std::u16string_view all(text_);
    const std::size_t probe = std::min(key.size(), depth_);
    auto inrun = [&](std::size_t i) {
      return all.substr(static_cast<std::size_t>(sa_[i])).starts_with(key.substr(0, probe));
    };
    const auto here = static_cast<std::size_t>(rank_[static_cast<std::size_t>(at)]);
    // The first index past the run going outwards from `from`, by galloping.
    auto edge = [&](std::size_t from, bool down) {
      std::size_t last = from;  // known in the run
      std::size_t step = 1;
      for (;;) {
        const std::size_t room = down ? last : sa_.size() - 1 - last;
        const std::size_t s = std::min(step, room);
        if (s == 0) return down ? last : last + 1;
        const std::size_t probeat = down ? last - s : last + s;
        if (!inrun(probeat)) {
          std::size_t in = last, out = probeat;
          while ((down ? in - out : out - in) > 1) {
            const std::size_t mid = down ? out + (in - out) / 2 : in + (out - in) / 2;
            (inrun(mid) ? in : out) = mid;
          }
          return down ? in : out;
        }
        last = probeat;
        step *= 2;
      }
    };
    const std::size_t lo = edge(here, true);
    const std::size_t hi = edge(here, false);
    std::vector<std::int32_t> found;
    for (std::size_t i = lo; i < hi; ++i) {
      if (key.size() <= depth_ || all.substr(static_cast<std::size_t>(sa_[i])).starts_with(key)) {
        found.push_back(sa_[i]);
      }
    }
    std::sort(found.begin(), found.end());
    return found;
  }

 private:
  // Prefix doubling with counting sorts, stopped once `depth` characters order the suffixes.
  void sortsuffixes(std::size_t depth) {
    // One more place for the end, which sorts before every character.
    const std::size_t n = text_.size() + 1;
    auto at = [&](std::size_t i) -> std::int32_t { return i < text_.size() ? text_[i] + 1 : 0; };
    std::vector<std::int32_t> p(n), c(n), pn(n), cn(n);
    std::vector<std::int32_t> count(std::max<std::size_t>(n, 0x10001), 0);
    for (std::size_t i = 0; i < n; ++i) ++count[static_cast<std::size_t>(at(i))];
    for (std::size_t i = 1; i < count.size(); ++i) count[i] += count[i - 1];
    for (std::size_t i = n; i-- > 0;) {
      p[static_cast<std::size_t>(--count[static_cast<std::size_t>(at(i))])] =
          static_cast<std::int32_t>(i);
    }
    std::size_t classes = 1;
    c[static_cast<std::size_t>(p[0])] = 0;
    for (std::size_t i = 1; i < n; ++i) {
      if (at(static_cast<std::size_t>(p[i])) != at(static_cast<std::size_t>(p[i - 1]))) ++classes;
      c[static_cast<std::size_t>(p[i])] = static_cast<std::int32_t>(classes - 1);
    }
    // (No division in the loops: the shifts wrap by one subtraction.)
    const auto size = static_cast<std::int32_t>(n);
    for (std::size_t h = 1; h < depth && classes < n; h *= 2) {
      const auto shift = static_cast<std::int32_t>(h);
      for (std::size_t i = 0; i < n; ++i) {
        const std::int32_t before = p[i] - shift;
        pn[i] = before < 0 ? before + size : before;
      }
      std::fill(count.begin(), count.begin() + static_cast<std::ptrdiff_t>(classes), 0);
      for (std::size_t i = 0; i < n; ++i) ++count[static_cast<std::size_t>(c[pn[i]])];
      for (std::size_t i = 1; i < classes; ++i) count[i] += count[i - 1];
      for (std::size_t i = n; i-- > 0;) {
        p[static_cast<std::size_t>(--count[static_cast<std::size_t>(c[pn[i]])])] = pn[i];
      }
      auto second = [&](std::int32_t i) {
        const std::int32_t after = i + shift;
        return c[static_cast<std::size_t>(after >= size ? after - size : after)];
      };
      cn[static_cast<std::size_t>(p[0])] = 0;
      classes = 1;
      for (std::size_t i = 1; i < n; ++i) {
        if (c[p[i]] != c[p[i - 1]] || second(p[i]) != second(p[i - 1])) ++classes;
        cn[static_cast<std::size_t>(p[i])] = static_cast<std::int32_t>(classes - 1);
      }
      c.swap(cn);
    }
    // The end's own place sorts first; no text occurs there.
    p.erase(p.begin());
    sa_ = std::move(p);
    rank_ = std::move(cn);  // its memory, no longer needed for classes
    for (std::size_t i = 0; i < sa_.size(); ++i) {
      rank_[static_cast<std::size_t>(sa_[i])] = static_cast<std::int32_t>(i);
    }
    depth_ = depth;
  }

  std::u16string_view text_;
  std::size_t depth_ = 0;
  std::vector<std::int32_t> sa_;
  std::vector<std::int32_t> rank_;  // each start's index in sa_
};

namespace {

// No text a recorder looks for starts with a space or a control character (they are trimmed
// or end the text), so such places are not filed; a text that does is searched directly.
bool mayStart(char16_t c) { return c > u' '; }

// The gram hash: a polynomial, so that each window's rolls on from the one before.
constexpr std::uint64_t kWeight = 0x100000001b3ULL;
// The suffix array orders suffixes this far: the longest text a recorder looks for.
constexpr std::size_t kDepth = 32;
// Lists up to this long are read at every ask rather than kept.
constexpr std::size_t kShortList = 16;

// A character as compared without letter case. ASCII is folded here: most text is, and a call
// for each character costs more than the rest of the index's pass over it.
char16_t fold(char16_t c) {
  if (c >= 0x80) return base::toLower(c);
  return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
}

std::uint64_t mix(std::uint64_t hash) { return (hash ^ (hash >> 31)) * 0x9e3779b97f4a7c15ULL; }

}  // namespace

OccurrenceIndex::OccurrenceIndex(std::u16string text, bool matchcase, std::size_t gram)
    : OccurrenceIndex(std::move(text), matchcase, gram, Limits{}) {}

OccurrenceIndex::OccurrenceIndex(std::u16string text, bool matchcase, std::size_t gram,
                                 Limits limits, Filing filing)
    : text_(std::move(text)),
      matchcase_(matchcase),
      filing_(filing),
      gram_(std::max<std::size_t>(gram, 1)),
      limits_(limits) {
  if (!matchcase_) {
    for (char16_t& c : text_) c = fold(c);
  }
  for (std::size_t i = 1; i < gram_; ++i) topweight_ *= kWeight;
  const std::size_t windows = text_.size() >= gram_ ? text_.size() - gram_ + 1 : 0;
  // Calls back for each window filed, with the gram hash rolled on from the window before.
  auto eachwindow = [&](auto&& file) {
    std::uint64_t h = 0;
    std::size_t run = 0;  // the characters above a space that end at the window's end
    if (filing_ == Filing::withinwords) {
      // Few windows lie inside words: only theirs are hashed, rolled on within a word.
      for (std::size_t i = 0; i + 1 < gram_ && i < text_.size(); ++i) {
        run = mayStart(text_[i]) ? run + 1 : 0;
      }
      for (std::size_t p = 0; p < windows; ++p) {
        const char16_t last = text_[p + gram_ - 1];
        run = mayStart(last) ? run + 1 : 0;
        if (run < gram_) continue;
        h = run > gram_ ? (h - text_[p - 1] * topweight_) * kWeight + last
                        : hashof(std::u16string_view(text_).substr(p, gram_));
        file(p, h);
      }
      return;
    }
    for (std::size_t i = 0; i + 1 < gram_ && i < text_.size(); ++i) h = h * kWeight + text_[i];
    for (std::size_t p = 0; p < windows; ++p) {
      h = h * kWeight + text_[p + gram_ - 1];
      if (mayStart(text_[p])) file(p, h);
      h -= text_[p] * topweight_;
    }
  };
  // The places filed, counted without hashing: the windows eachwindow calls back for.
  std::size_t filed = 0;
  for (std::size_t p = 0, run = 0; p < text_.size(); ++p) {
    run = mayStart(text_[p]) ? run + 1 : 0;
    if (p + 1 < gram_) continue;
    filed += filing_ == Filing::withinwords ? run >= gram_ : mayStart(text_[p + 1 - gram_]);
  }
  if (limits_.budget == static_cast<std::size_t>(-1)) limits_.budget = 4 * filed + 4096;
  // About four places a bucket; the memory stays a few bytes a character, which matters more
  // for a long document than the odd extra place to check. Places inside words are few, and
  // one a bucket leaves most words that occur once alone in theirs, told without reading it.
  buckets_ = std::max<std::size_t>(filing_ == Filing::withinwords ? filed : filed / 4, 1024);
  first_.assign(buckets_ + 1, 0);
  keepgrams_ = filing_ == Filing::withinwords && gram_ <= kLongestKeptGram;
  // Which gram hashes are filed more than once, in a bit a hash among eight a place: small
  // enough to stay in the cache, it tells most texts that occur once without the lists.
  std::vector<std::uint64_t> seen;
  if (keepgrams_) {
    twicemask_ = std::bit_ceil(std::max<std::size_t>(8 * filed, 4096)) - 1;
    seen.assign((twicemask_ + 1) / 64, 0);
    twice_.assign((twicemask_ + 1) / 64, 0);
  }
  eachwindow([&](std::size_t, std::uint64_t h) {
    ++first_[bucketof(h)];
    if (keepgrams_) {
      const TwiceBit b = twicebit(h);
      if (seen[b.word] & b.one) twice_[b.word] |= b.one;
      seen[b.word] |= b.one;
    }
  });
  std::uint32_t sum = 0;
  for (std::size_t b = 0; b < buckets_; ++b) {
    const std::uint32_t n = first_[b];
    first_[b] = sum;
    sum += n;
  }
  first_[buckets_] = sum;
  (keepgrams_ ? grams_.resize(sum) : places_.resize(sum));
  // In story order, so each list is sorted; each bucket's start ends up where the next
  // one's was, so the starts move one bucket on afterwards.
  eachwindow([&](std::size_t p, std::uint64_t h) {
    const std::uint32_t i = first_[bucketof(h)]++;
    if (keepgrams_) {
      FiledGram& f = grams_[i];
      f.place = static_cast<std::int32_t>(p);
      f.gram.fill(0);
      std::copy_n(text_.begin() + static_cast<std::ptrdiff_t>(p), gram_, f.gram.begin());
    } else {
      places_[i] = Filed{static_cast<std::int32_t>(p), checkof(h)};
    }
  });
  std::copy_backward(first_.begin(), first_.begin() + static_cast<std::ptrdiff_t>(buckets_),
                     first_.end());
  first_[0] = 0;
}

OccurrenceIndex::~OccurrenceIndex() = default;

std::uint32_t OccurrenceIndex::bucketof(std::uint64_t hash) const {
  return static_cast<std::uint32_t>(((mix(hash) >> 32) * buckets_) >> 32);
}

// The low half of the mix, which the bucket does not use.
std::uint32_t OccurrenceIndex::checkof(std::uint64_t hash) {
  return static_cast<std::uint32_t>(mix(hash));
}

OccurrenceIndex::TwiceBit OccurrenceIndex::twicebit(std::uint64_t hash) const {
  const std::size_t bit = mix(hash) & twicemask_;
  return TwiceBit{bit / 64, std::uint64_t{1} << (bit % 64)};
}

std::uint64_t OccurrenceIndex::hashof(std::u16string_view gram) {
  std::uint64_t h = 0;
  for (char16_t c : gram) h = h * kWeight + c;
  return h;
}

const std::vector<std::int32_t>& OccurrenceIndex::of(std::u16string_view text, std::int64_t at,
                                                     std::size_t least) {
  static const std::vector<std::int32_t> none;
  std::u16string key(text);
  if (!matchcase_) {
    for (char16_t& c : key) c = fold(c);
  }
  if (key.empty() || at < 0 || at >= static_cast<std::int64_t>(text_.size())) return none;
  if (keepgrams_ && least >= 2 && key.size() >= gram_) {
    // Each filed gram of a text found twice is filed twice or more. Asked first: it tells
    // most texts without reading the story at `at`, a cache miss on a long one.
    for (std::size_t o = 0; o + gram_ <= key.size(); ++o) {
      const std::u16string_view g = std::u16string_view(key).substr(o, gram_);
      if (!filedgram(g)) continue;
      const TwiceBit b = twicebit(hashof(g));
      if (!(twice_[b.word] & b.one)) return none;
    }
  }
  if (!std::u16string_view(text_).substr(static_cast<std::size_t>(at)).starts_with(key)) {
    return none;
  }
  const std::optional<Gram> filedas =
      key.size() < gram_ || !mayStart(key[0]) ? std::nullopt : rarest(key);
  const bool direct = !filedas;
  const Gram gram = filedas.value_or(Gram{});
  // Every place of the text is in its gram's bucket.
  if (!direct && gram.places < least) return none;
  // A short list is read again sooner than a map of every text asked for is searched, and
  // such a map outgrows the caches on a long document.
  if (!direct && gram.places <= std::min(kShortList, limits_.longlist)) {
    scan(key, gram, last_);
    return last_.size() < least ? none : last_;
  }
  if (auto known = found_.find(key); known != found_.end()) {
    return known->second.size() < least ? none : known->second;
  }
  std::vector<std::int32_t> found = direct ? search(key) : fromlists(key, gram, at);
  if (found.size() < least) return none;
  return found_.emplace(std::move(key), std::move(found)).first->second;
}

std::vector<std::int32_t> OccurrenceIndex::search(std::u16string_view key) const {
  const std::u16string_view all(text_);
  std::vector<std::int32_t> found;
  for (std::size_t p = all.find(key); p != std::u16string_view::npos; p = all.find(key, p + 1)) {
    found.push_back(static_cast<std::int32_t>(p));
  }
  return found;
}

bool OccurrenceIndex::filedgram(std::u16string_view gram) const {
  if (filing_ == Filing::everyplace) return mayStart(gram[0]);
  return std::all_of(gram.begin(), gram.end(), mayStart);
}

// The gram of the text filed under the fewest places.
std::optional<OccurrenceIndex::Gram> OccurrenceIndex::rarest(std::u16string_view key) const {
  std::optional<Gram> best;
  for (std::size_t o = 0; o + gram_ <= key.size(); ++o) {
    const std::u16string_view g = key.substr(o, gram_);
    if (!filedgram(g)) continue;
    const std::uint64_t h = hashof(g);
    const std::uint32_t b = bucketof(h);
    const std::size_t n = first_[b + 1] - first_[b];
    if (!best || n < best->places) best = Gram{o, b, n, checkof(h)};
  }
  return best;
}

std::vector<std::int32_t> OccurrenceIndex::fromlists(std::u16string_view key, const Gram& gram,
                                                     std::int64_t at) {
  // Past the budget (texts made of common grams, as over a small alphabet) long lists go to
  // the suffix array instead.
  if (gram.places > limits_.longlist && scanned_ >= limits_.budget) {
    if (!suffixes_) suffixes_ = std::make_unique<SuffixIndex>(text_, kDepth);
    return suffixes_->places(key, at);
  }
  scanned_ += gram.places;
  std::vector<std::int32_t> found;
  scan(key, gram, found);
  return found;
}

void OccurrenceIndex::scan(std::u16string_view key, const Gram& gram,
                           std::vector<std::int32_t>& found) const {
  const std::u16string_view all(text_);
  found.clear();
  if (keepgrams_) {
    const std::u16string_view own = key.substr(gram.offset, gram_);
    const bool whole = own.size() == key.size();
    for (std::size_t i = first_[gram.bucket]; i < first_[gram.bucket + 1]; ++i) {
      const FiledGram& f = grams_[i];
      // (A loop, not memcmp: most grams differ at their first character.)
      std::size_t same = 0;
      while (same < own.size() && own[same] == f.gram[same]) ++same;
      if (same < own.size()) continue;
      const std::int64_t p = f.place - static_cast<std::int64_t>(gram.offset);
      if (whole || (p >= 0 && all.substr(static_cast<std::size_t>(p)).starts_with(key))) {
        found.push_back(static_cast<std::int32_t>(p));
      }
    }
    return;
  }
  for (std::size_t i = first_[gram.bucket]; i < first_[gram.bucket + 1]; ++i) {
    // Other grams share the bucket: their check rules most out before the text is read, which
    // on a long document is a cache miss for each.
    if (places_[i].check != gram.check) continue;
    const std::int64_t p = places_[i].place - static_cast<std::int64_t>(gram.offset);
    if (p >= 0 && all.substr(static_cast<std::size_t>(p)).starts_with(key)) {
      found.push_back(static_cast<std::int32_t>(p));
    }
  }
}

}  // namespace wordtools::autotext
