#include "wordtools/autotext/recording_engines.h"

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/text.h"
#include "platform/forms/host.h"
#include "platform/system/clock.h"
#include "platform/word/application/application.h"
#include "platform/word/application/templates.h"
#include "platform/word/document/autotext.h"
#include "platform/word/document/document.h"
#include "platform/word/document/fields.h"
#include "platform/word/document/find.h"
#include "platform/word/document/range.h"
#include "platform/word/text/error.h"
#include "platform/word/text/story.h"
#include "wordtools/autotext/autotext_state.h"
#include "wordtools/autotext/autotext_templates.h"
#include "wordtools/autotext/entry_text.h"
#include "wordtools/autotext/recorder_settings_dialog.h"
#include "wordtools/framework/progress_runner.h"
#include "wordtools/framework/tool_state.h"

namespace wordtools::autotext {

namespace {

using word::Range;

bool unprintableat(std::u16string_view text, std::size_t i) {
  return printablechar(text.substr(i, charunits(text, i)), false).empty();
}

// A word that ends every phrase reaching it.
bool isbreakchar(char16_t c) {
  return c < 32 || c == u'!' || c == u'(' || c == u'*' || c == u',' || c == u'.' ||
         (c >= u':' && c <= u'?') || c == u'^';
}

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

// Every place of every text in the story, compared character by character as Find compares
// them. One pass files each place under its first `gram` characters; a text's places are
// read from the shortest list among those of the grams it holds, checked whole, and kept per
// text, so a rare text never costs a search to the end of the document. Once the lists read
// add up to a few times the story (texts made of common grams, as over a small alphabet),
// a suffix array answers for long lists instead, built once when first needed.
class Occurrences {
 public:
  Occurrences(std::u16string text, bool matchcase, std::size_t gram)
      : text_(std::move(text)), matchcase_(matchcase), gram_(std::max<std::size_t>(gram, 1)) {
    if (!matchcase_) {
      for (char16_t& c : text_) c = base::toLower(c);
    }
    const std::size_t places = text_.size() >= gram_ ? text_.size() - gram_ + 1 : 0;
    std::size_t buckets = 1024;
    while (buckets < places) buckets *= 2;
    mask_ = buckets - 1;
    std::vector<std::uint32_t> bucketof(places);
    first_.assign(buckets + 1, 0);
    for (std::size_t p = 0; p < places; ++p) {
      bucketof[p] = bucket(std::u16string_view(text_).substr(p, gram_));
      ++first_[bucketof[p] + 1];
    }
    for (std::size_t i = 1; i <= buckets; ++i) first_[i] += first_[i - 1];
    places_.resize(places);
    std::vector<std::uint32_t> next(first_.begin(), first_.end() - 1);
    // In story order, so each list is sorted.
    for (std::size_t p = 0; p < places; ++p) {
      places_[next[bucketof[p]]++] = static_cast<std::int32_t>(p);
    }
  }

  // The starts of the occurrences of the text in order, when it occurs at `at` (as the
  // characters compare) and at least `least` times; else none.
  const std::vector<std::int32_t>& of(std::u16string_view text, std::int64_t at,
                                      std::size_t least) {
    std::u16string key(text);
    if (!matchcase_) {
      for (char16_t& c : key) c = base::toLower(c);
    }
    const std::u16string_view all(text_);
    auto occursat = [&](std::int64_t p) {
      return p >= 0 && all.substr(static_cast<std::size_t>(p)).starts_with(key);
    };
    if (key.empty() || at < 0 || at >= static_cast<std::int64_t>(all.size()) || !occursat(at)) {
      return none_;
    }
    auto known = found_.find(key);
    if (known == found_.end()) {
      std::vector<std::int32_t> found;
      if (key.size() < gram_) {
        for (std::size_t p = all.find(key); p != std::u16string_view::npos;
             p = all.find(key, p + 1)) {
          found.push_back(static_cast<std::int32_t>(p));
        }
      } else {
        // The gram of the text filed under the fewest places.
        std::size_t offset = 0;
        std::uint32_t best = 0;
        std::size_t fewest = places_.size() + 1;
        for (std::size_t o = 0; o + gram_ <= key.size(); ++o) {
          const std::uint32_t b = bucket(std::u16string_view(key).substr(o, gram_));
          const std::size_t n = first_[b + 1] - first_[b];
          if (n < fewest) {
            fewest = n;
            offset = o;
            best = b;
          }
        }
        // The lists may cost a few times the story's length in all; past that (texts made of
        // common grams, as over a small alphabet) the suffix array answers.
        if (fewest > 256 && scanned_ > 4 * places_.size() + 4096) {
          if (!suffixes_) suffixes_.emplace(text_, static_cast<std::size_t>(kMostCharacters));
          found = suffixes_->places(key, at);
        } else {
          scanned_ += fewest;
          for (std::size_t i = first_[best]; i < first_[best + 1]; ++i) {
            const std::int64_t p = places_[i] - static_cast<std::int64_t>(offset);
            if (occursat(p)) found.push_back(static_cast<std::int32_t>(p));
          }
        }
      }
      known = found_.emplace(std::move(key), std::move(found)).first;
    }
    return known->second.size() < least ? none_ : known->second;
  }

 private:
  std::uint32_t bucket(std::u16string_view gram) const {
    std::uint64_t h = 14695981039346656037ULL;
    for (char16_t c : gram) h = (h ^ c) * 1099511628211ULL;
    return static_cast<std::uint32_t>((h ^ (h >> 29)) & mask_);
  }

  std::u16string text_;
  bool matchcase_;
  std::size_t gram_;
  std::size_t mask_ = 0;
  std::vector<std::uint32_t> first_;   // each bucket's first index in places_
  std::vector<std::int32_t> places_;   // the story's places, bucket by bucket, each in order
  std::unordered_map<std::u16string, std::vector<std::int32_t>> found_;
  std::size_t scanned_ = 0;  // places read from the lists so far
  std::optional<SuffixIndex> suffixes_;
  const std::vector<std::int32_t> none_;
};

// One engine call over the active document.
class Recording {
 public:
  Recording(ToolContext& ctx, ProgressRunner& runner)
      : ctx_(ctx),
        runner_(runner),
        st_(autotextState(ctx.state)),
        rec_(st_.recorder),
        doc_(ctx.word.activeDocument()),
        startMs_(ctx.host.clock().monotonicMs()) {
    end_ = doc_->content().end();
    auto templates = ctx_.word.templates();
    for (std::int32_t i = 1; i <= templates.count() && !existed_; ++i) {
      try {
        existed_ = templates.item(i)->autoTextEntries().count() > 0;
      } catch (const word::Error&) {
      }
    }
    ctx_.word.setStatusBar(rec_.recordertitle == kRivuzerud ? u"Please Wait..."
                                                            : u"Please wait...");
  }

  void words();
  void phrases();

 private:
  // The word that starts at pos: never empty, never past the story's end.
  Range wordat(std::int64_t pos) {
    Range r = doc_->range(pos, pos);
    r.moveEnd(word::Unit::word, 1);
    if (r.end() <= pos) r.setRange(pos, std::min(pos + 1, end_));
    if (r.end() > end_) r.setEnd(end_);
    return r;
  }
  bool holdsfield(const Range& r) { return r.fields().count() > 0; }
  bool intable(const Range& r) { return r.information(word::Information::withInTable) != 0; }

  // Lets the runner's Stop act; false once it did.
  bool goon() {
    ctx_.host.doEvents();
    return ctx_.state.enginerunning;
  }
  void progress(const Range& r, const std::u16string& text) {
    if (text.empty() || text[0] < 1 || text[0] > 31 || end_ <= 0) return;
    const auto percent = static_cast<std::int32_t>(100 * r.start() / end_);
    runner_.progress.setValue(static_cast<float>(std::clamp(percent, 0, 100)));
    runner_.showelapsedtime(startMs_);
    ctx_.word.setStatusBar(u"Please Wait..." + base::fromUtf8(std::to_string(percent)) +
                           u"% Complete");
  }

  bool isexception(std::u16string_view text) {
    if (rec_.exceptionlist.empty()) return false;
    std::int64_t start = 1;
    std::int64_t limit = -1;
    auto at = findlistitem(rec_.exceptionlist, base::lcase(base::trim(text)), u",", start, limit);
    return at && *at > 0;
  }

  // The occurrence of the text in [from, to), as Word's Find gives it.
  std::optional<std::pair<std::int64_t, std::int64_t>> findin(std::int64_t from, std::int64_t to,
                                                              const std::u16string& text) {
    if (from >= to) return std::nullopt;
    Range r = doc_->range(from, to);
    word::Find& find = r.find();
    find.clearFormatting();
    word::FindArgs args;
    args.findText = text;
    args.matchCase = rec_.matchcase;
    args.matchWholeWord = false;
    args.matchWildcards = false;
    args.matchSoundsLike = false;
    args.matchAllWordForms = false;
    args.forward = true;
    args.wrap = word::FindWrap::stop;
    args.format = false;
    args.replaceWith = std::u16string();
    if (!find.execute(args)) return std::nullopt;
    return std::make_pair(r.start(), r.end());
  }
  // The text occurs at `at` and at least minwords times in all from there on, one occurrence
  // after the other, as Finds from each occurrence's end would find them. Only the places the
  // index gives are asked of Find (which leaves out hidden text and field parts).
  bool occursoften(std::int64_t at, const std::u16string& text) {
    if (!occurrences_) {
      occurrences_.emplace(doc_->content().storyRef().substr(0, end_), rec_.matchcase,
                           static_cast<std::size_t>(std::clamp(rec_.mincharacters, 1, 6)));
    }
    const auto least = static_cast<std::size_t>(std::max(rec_.minwords, 1));
    const std::vector<std::int32_t>& places = occurrences_->of(text, at, least);
    const auto length = static_cast<std::int64_t>(text.size());
    auto findfrom = [&](std::int64_t from) -> std::optional<std::int64_t> {
      for (auto it = std::lower_bound(places.begin(), places.end(), from); it != places.end();
           ++it) {
        if (*it + length > end_) break;
        if (auto m = findin(*it, *it + length, text)) return m->first;
      }
      return std::nullopt;
    };
    auto first = findfrom(at);
    if (!first || *first != at) return false;
    std::int32_t found = 1;
    std::int64_t from = at + length;
    while (found < rec_.minwords) {
      auto next = findfrom(from);
      if (!next) return false;
      ++found;
      from = *next + length;
      if (!goon()) return false;
    }
    return true;
  }

  // Names and adds the occurrence [start, end) holding `text`; true when it was added.
  bool record(std::int64_t start, std::int64_t end, const std::u16string& text);

  ToolContext& ctx_;
  ProgressRunner& runner_;
  AutoTextState& st_;
  AutoTextState::Recorder& rec_;
  std::shared_ptr<word::Document> doc_;
  std::int64_t startMs_;
  std::int64_t end_ = 0;
  bool existed_ = false;
  std::optional<Occurrences> occurrences_;
  // Texts that could not be named. Entries are only added while the engine runs, so a name
  // taken stays taken and the same text fails again: its later occurrences are not retried.
  std::unordered_set<std::u16string> unnamed_;
};

bool Recording::record(std::int64_t start, std::int64_t end, const std::u16string& text) {
  if (unnamed_.contains(text)) return false;
  auto name = proposeentryname(text);
  if (existed_ && name) {
    if (st_.contentchunks.contains(text)) return false;
    name = freeprefix(ctx_, text, name->size());
    if (!name) name = resolvenameclash(ctx_, text);
  }
  if (!name) {
    unnamed_.insert(text);
    return false;
  }
  auto target = ctx_.word.templates().item(st_.currenttemplate);
  auto entries = target->autoTextEntries();
  const std::u16string content = base::lcase(base::trim(text));
  word::AutoTextEntry entry = entries.add(base::lcase(*name), doc_->range(start, end));
  // Plain lower-case text, whatever formatting the occurrence had.
  entry.setValue(content);
  st_.contentchunks.add(content);
  existed_ = true;
  return true;
}

void Recording::words() {
  std::int64_t pos = 0;
  while (pos < end_ && goon()) {
    const Range w = wordat(pos);
    const std::int64_t next = std::max(w.end(), pos + 1);
    const std::u16string raw = w.text();
    progress(w, raw);
    pos = next;
    const auto least = static_cast<std::size_t>(rec_.mincharacters);
    if (raw.size() < least || raw.size() > static_cast<std::size_t>(kMostCharacters)) continue;
    if (holdsfield(w)) continue;
    const std::u16string text = base::trim(raw);
    if (text.size() < least || isexception(text) || st_.contentchunks.contains(text)) continue;
    if (std::any_of(text.begin(), text.end(),
                    [](char16_t c) { return c == u'(' || c == u'^' || c < 32; })) {
      continue;
    }
    bool printable = true;
    for (std::size_t i = 0; i < std::min<std::size_t>(4, text.size()); i += charunits(text, i)) {
      if (unprintableat(text, i)) printable = false;
    }
    if (!printable) continue;
    // A digit, an English letter or anything outside printable ASCII: punctuation is no word.
    if (std::none_of(text.begin(), text.end(), [](char16_t c) {
          return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
                 c > 126;
        })) {
      continue;
    }
    // A text that could not be named is left alone however often it occurs.
    if (unnamed_.contains(text)) continue;
    const std::int64_t at = w.start() + static_cast<std::int64_t>(raw.find(text));
    if (!occursoften(at, text)) continue;
    record(at, at + static_cast<std::int64_t>(text.size()), text);
  }
}

void Recording::phrases() {
  std::int64_t pos = 0;
  const auto least = static_cast<std::size_t>(rec_.mincharacters);
  const auto most = static_cast<std::size_t>(kMostCharacters);
  while (pos < end_ && goon()) {
    const Range first = wordat(pos);
    const std::u16string firsttext = first.text();
    progress(first, firsttext);
    auto breaks = [&](const Range& w, const std::u16string& t) {
      return holdsfield(w) || intable(w) || std::any_of(t.begin(), t.end(), isbreakchar);
    };
    if (breaks(first, firsttext)) {
      pos = std::max(first.end(), pos + 1);
      continue;
    }
    // The phrase's words and their texts, grown one at a time.
    std::vector<Range> words{first};
    std::vector<std::u16string> texts{firsttext};
    // Where the walk goes on when no phrase starting here is recorded: the second word.
    const std::int64_t second = std::max(first.end(), pos + 1);
    auto exceptionrun = [&]() -> std::optional<std::size_t> {
      for (std::size_t i = 0; i < texts.size(); ++i) {
        std::u16string run;
        for (std::size_t j = i; j < texts.size(); ++j) {
          run += texts[j];
          if (isexception(run)) return i;
        }
      }
      return std::nullopt;
    };
    auto phrasetext = [&] { return base::trim(doc_->range(pos, words.back().end()).text()); };
    // Adds the next word; false when it ends the phrase (next: where the walk goes on).
    std::int64_t next = second;
    auto grow = [&]() {
      const std::int64_t at = words.back().end();
      if (at >= end_) return false;
      Range w = wordat(at);
      std::u16string t = w.text();
      if (breaks(w, t)) {
        next = std::max(w.end(), second);
        return false;
      }
      words.push_back(w);
      texts.push_back(t);
      return true;
    };
    // The first candidate: two words or more, long enough.
    bool candidate = false;
    for (;;) {
      if (auto run = exceptionrun()) {
        next = (*run + 1 < words.size()) ? words[*run + 1].start() : words.back().end();
        break;
      }
      const std::u16string t = phrasetext();
      if (t.size() > most) break;
      if (words.size() >= 2 && t.size() >= least) {
        candidate = true;
        break;
      }
      if (!grow()) break;
    }
    if (!candidate) {
      pos = std::max(next, pos + 1);
      continue;
    }
    std::u16string phrase = phrasetext();
    bool printable = true;
    for (std::size_t i = 0; i < std::min<std::size_t>(4, phrase.size());
         i += charunits(phrase, i)) {
      if (unprintableat(phrase, i)) printable = false;
    }
    if (!printable || !occursoften(pos, phrase)) {
      pos = second;
      continue;
    }
    // The longest phrase from here that still occurs often enough.
    std::size_t kept = words.size();
    while (grow()) {
      if (exceptionrun()) break;
      const std::u16string longer = phrasetext();
      if (longer.size() > most) break;
      if (longer == phrase) continue;  // a word that adds nothing after trimming
      if (!occursoften(pos, longer)) break;
      phrase = longer;
      kept = words.size();
      if (!ctx_.state.enginerunning) break;
    }
    const std::int64_t phraseend = words[kept - 1].end();
    const std::int64_t stop = pos + static_cast<std::int64_t>(phrase.size());
    pos = record(pos, stop, phrase) || st_.contentchunks.contains(phrase)
              ? std::max(phraseend, pos + 1)
              : second;
  }
}

}  // namespace

bool runrecordingengine(ToolContext& ctx, std::u16string_view name, ProgressRunner& runner) {
  if (name == kQuillmate) {
    quillmatedua(ctx, runner);
  } else if (name == kRivuzerud) {
    automatictextdua(ctx, runner);
  } else {
    return false;
  }
  return true;
}

void quillmatedua(ToolContext& ctx, ProgressRunner& runner) {
  try {
    Recording(ctx, runner).words();
  } catch (const word::Error&) {
    // Word failed under the engine: the run goes on with the next document.
  }
}

void automatictextdua(ToolContext& ctx, ProgressRunner& runner) {
  try {
    Recording(ctx, runner).phrases();
  } catch (const word::Error&) {
  }
}

std::optional<std::u16string> proposeentryname(std::u16string_view text) {
  std::size_t length = text.size() >= 2 ? text.size() - 2 : 0;
  for (;;) {
    if (length < 4) return std::nullopt;
    std::u16string_view name = wholeprefix(text, length);
    if (name.size() < 4) return std::nullopt;
    std::size_t cut = name.size();
    for (std::size_t i = 0; i < name.size(); i += charunits(name, i)) {
      if (unprintableat(name, i)) {
        cut = i;
        break;
      }
    }
    if (cut < name.size()) {
      length = cut;
      continue;
    }
    if (name.back() == u' ') {
      length = name.size() - 1;
      continue;
    }
    return std::u16string(name);
  }
}

std::optional<std::u16string> freeprefix(ToolContext& ctx, std::u16string_view text,
                                         std::size_t length) {
  for (std::size_t l = std::min(length, text.size()); l >= 4; --l) {
    if (splitspair(text, l)) continue;
    const std::u16string name(text.substr(0, l));
    if (name.back() == u' ') continue;
    if (!anytemplatehasentry(ctx, name)) return name;
  }
  return std::nullopt;
}

std::optional<std::u16string> resolvenameclash(ToolContext& ctx, std::u16string_view text) {
  if (text.size() < 6) return std::nullopt;
  std::size_t length = text.size() - 2;
  std::u16string name = base::lcase(text.substr(0, length));
  std::u16string targetname;
  auto templates = ctx.word.templates();
  try {
    targetname = templates.item(autotextState(ctx.state).currenttemplate)->fullName();
  } catch (const word::Error&) {
    return std::nullopt;
  }
  bool clashed = true;
  while (clashed) {
    clashed = false;
    for (std::int32_t i = 1; i <= templates.count() && !clashed; ++i) {
      auto t = templates.item(i);
      std::u16string entryname;
      std::u16string content;
      try {
        auto entry = t->autoTextEntries().find(name);
        if (!entry) continue;
        entryname = entry->name();
        content = entry->value();
      } catch (const word::Error&) {
        continue;  // an entry that cannot be read counts as none
      }
      clashed = true;
      const std::u16string v = base::lcase(content);
      const bool outgrown = v.starts_with(name) && t->fullName() == targetname &&
                            v.size() > length + 2 && length < 30 &&
                            v.starts_with(base::lcase(entryname));
      if (!outgrown) return std::nullopt;
      // A longer beginning of the text itself: a name taken from the other entry's content
      // would call up that content, not this one.
      ++length;
      while (length < text.size() && (splitspair(text, length) || text[length - 1] == u' ' ||
                                      unprintableat(text, length - 1))) {
        if (!splitspair(text, length) && text[length - 1] != u' ') return std::nullopt;
        ++length;
      }
      if (length >= text.size()) return std::nullopt;
      name = base::lcase(text.substr(0, length));
    }
  }
  return name;
}

}  // namespace wordtools::autotext
