#include "wordtools/autotext/recording_engines.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/text.h"
#include "base/text_set.h"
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
#include "wordtools/autotext/occurrence_index.h"
#include "wordtools/autotext/recorder_settings_dialog.h"
#include "wordtools/framework/progress_runner.h"
#include "wordtools/framework/tool_state.h"

namespace wordtools::autotext {

namespace {

using word::Range;

bool unprintableat(std::u16string_view text, std::size_t i) {
  return unprintablechar(text.substr(i, charunits(text, i)));
}

// A word that ends every phrase reaching it.
bool isbreakchar(char16_t c) {
  return c < 32 || c == u'!' || c == u'(' || c == u'*' || c == u',' || c == u'.' ||
         (c >= u':' && c <= u'?') || c == u'^';
}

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
    // The run changes no field, so a story without any spares asking each word.
    storyfields_ = doc_->content().fields().count() > 0;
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
  // The text of [start, end), read through one range kept for the call: a range made for
  // each read costs more than the read.
  std::u16string textof(std::int64_t start, std::int64_t end) {
    if (!textrange_) {
      textrange_.emplace(doc_->range(start, end));
    } else {
      textrange_->setRange(start, end);
    }
    return textrange_->text();
  }
  bool holdsfield(const Range& r) { return storyfields_ && r.fields().count() > 0; }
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
    // One range and its Find serve every search of the call: nothing else sets its formatting.
    if (!findrange_) {
      findrange_.emplace(doc_->range(from, to));
      findrange_->find().clearFormatting();
    } else {
      findrange_->setRange(from, to);
    }
    Range& r = *findrange_;
    word::Find& find = r.find();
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
  // Where the text occurs, when it does at `at` and at least minwords times in the story's
  // characters; else none.
  const std::vector<std::int32_t>& placesof(std::int64_t at, const std::u16string& text) {
    if (!occurrences_) {
      occurrences_.emplace(doc_->content().storyRef().substr(0, end_), rec_.matchcase,
                           static_cast<std::size_t>(std::clamp(rec_.mincharacters, 1, 6)),
                           OccurrenceIndex::Limits{}, filing_);
    }
    return occurrences_->of(text, at, static_cast<std::size_t>(std::max(rec_.minwords, 1)));
  }
  // The text occurs at `at` and at least minwords times in all from there on, one occurrence
  // after the other, as Finds from each occurrence's end would find them. Only the places the
  // index gives are asked of Find (which leaves out hidden text and field parts).
  bool occursoften(std::int64_t at, const std::u16string& text) {
    return occursoften(at, text, placesof(at, text));
  }
  // The same with the places placesof gave for them.
  bool occursoften(std::int64_t at, const std::u16string& text,
                   const std::vector<std::int32_t>& places) {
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

  // The name the text would be recorded under now; none when it cannot be named or is
  // recorded already. Reads the entries only.
  std::optional<std::u16string> nameof(const std::u16string& text);
  // Adds the occurrence [start, end) holding `text` under the name.
  void add(std::int64_t start, std::int64_t end, const std::u16string& text,
           const std::u16string& name);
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
  bool storyfields_ = true;
  std::optional<OccurrenceIndex> occurrences_;
  OccurrenceIndex::Filing filing_ = OccurrenceIndex::Filing::everyplace;
  std::optional<Range> findrange_;
  std::optional<Range> textrange_;
  // Texts that could not be named. Entries are only added while the engine runs, so a name
  // taken stays taken and the same text fails again: its later occurrences are not retried.
  base::TextSet unnamed_;
};

std::optional<std::u16string> Recording::nameof(const std::u16string& text) {
  if (unnamed_.contains(text)) return std::nullopt;
  if (existed_ && st_.contentchunks.contains(text)) return std::nullopt;
  auto name = proposeentryname(text);
  if (existed_ && name) {
    name = freeprefix(ctx_, text, name->size());
    if (!name) name = resolvenameclash(ctx_, text);
  }
  if (!name) unnamed_.insert(text);
  return name;
}

void Recording::add(std::int64_t start, std::int64_t end, const std::u16string& text,
                    const std::u16string& name) {
  auto target = ctx_.word.templates().item(st_.currenttemplate);
  auto entries = target->autoTextEntries();
  const std::u16string content = base::lcase(base::trim(text));
  word::AutoTextEntry entry = entries.add(base::lcase(name), doc_->range(start, end));
  // Plain lower-case text, whatever formatting the occurrence had.
  entry.setValue(content);
  st_.contentchunks.add(content);
  existed_ = true;
}

bool Recording::record(std::int64_t start, std::int64_t end, const std::u16string& text) {
  const auto name = nameof(text);
  if (name) add(start, end, text, *name);
  return name.has_value();
}

void Recording::words() {
  // Words are trimmed and hold no control character, so places inside words serve.
  filing_ = OccurrenceIndex::Filing::withinwords;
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
    if (text.size() < least || isexception(text)) continue;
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
    const std::int64_t at = w.start() + static_cast<std::int64_t>(raw.find(text));
    // Most words occur too seldom, which the index tells before the look-ups below. A text
    // recorded already, or one that could not be named, is left alone however often it occurs.
    const std::vector<std::int32_t>& places = placesof(at, text);
    if (places.empty()) continue;
    if (st_.contentchunks.contains(text)) continue;
    // Named before the Finds, which change no entry: a word that cannot be named needs none.
    // (Naming asks the index nothing, so the places stay valid.)
    const auto name = nameof(text);
    if (!name || !occursoften(at, text, places)) continue;
    add(at, at + static_cast<std::int64_t>(text.size()), text, *name);
  }
}

void Recording::phrases() {
  std::int64_t pos = 0;
  const auto least = static_cast<std::size_t>(rec_.mincharacters);
  const auto most = static_cast<std::size_t>(kMostCharacters);
  // The phrase's words and their texts, grown one at a time (kept across the walk, so that
  // each start reuses their memory).
  std::vector<Range> words;
  std::vector<std::u16string> texts;
  while (pos < end_ && goon()) {
    words.clear();
    texts.clear();
    Range first = wordat(pos);
    const std::u16string firsttext = first.text();
    progress(first, firsttext);
    auto breaks = [&](const Range& w, const std::u16string& t) {
      return holdsfield(w) || intable(w) || std::any_of(t.begin(), t.end(), isbreakchar);
    };
    if (breaks(first, firsttext)) {
      pos = std::max(first.end(), pos + 1);
      continue;
    }
    // Where the walk goes on when no phrase starting here is recorded: the second word.
    const std::int64_t second = std::max(first.end(), pos + 1);
    words.push_back(std::move(first));
    texts.push_back(firsttext);
    auto exceptionrun = [&]() -> std::optional<std::size_t> {
      // No run to build when there is no exception to find.
      if (rec_.exceptionlist.empty()) return std::nullopt;
      for (std::size_t i = 0; i < texts.size(); ++i) {
        std::u16string run;
        for (std::size_t j = i; j < texts.size(); ++j) {
          run += texts[j];
          if (isexception(run)) return i;
        }
      }
      return std::nullopt;
    };
    auto phrasetext = [&] { return base::trim(textof(pos, words.back().end())); };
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
      words.push_back(std::move(w));
      texts.push_back(std::move(t));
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
  // Reading entries opens no template: the count holds throughout.
  const std::int32_t count = templates.count();
  bool clashed = true;
  while (clashed) {
    clashed = false;
    for (std::int32_t i = 1; i <= count && !clashed; ++i) {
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
