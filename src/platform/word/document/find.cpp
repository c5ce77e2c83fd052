#include "platform/word/document/find.h"

#include <algorithm>
#include <tuple>
#include <vector>

#include "base/text.h"
#include "platform/word/document/document.h"
#include "platform/word/document/range.h"
#include "platform/word/text/error.h"
#include "platform/word/text/items.h"
#include "platform/word/text/text_units.h"

namespace word {

Find::Find(Range& parent, bool selection) : parent_(parent), selection_(selection) {}
Find::~Find() = default;

void Find::clearFormatting() {
  font_.reset();
  paragraphFormat_ = ParagraphFormat();
  highlight_ = kUndefined;
  languageId_ = kUndefined;
  noProofing_ = kUndefined;
  style_.clear();
}

void Find::setStyle(std::u16string_view name) {
  if (name.empty()) {
    style_.clear();
    return;
  }
  const StyleData* s = parent_.document().styleSheet().find(name);
  if (!s) Error::noSuchMember();
  style_ = s->name;
  paragraphStyle_ = s->type == StyleType::paragraph;
}

bool Find::formatActive() const {
  return format_ && (font_.anySet() || paragraphFormat_.anySet() || highlight_ != kUndefined ||
                     languageId_ != kUndefined || noProofing_ != kUndefined || !style_.empty());
}

bool Find::formatFits(std::int64_t start, std::int64_t end) {
  Document& d = parent_.document();
  Story& s = parent_.storyRef();
  bool byParagraph = !style_.empty() && paragraphStyle_;
  bool byCharacter = !style_.empty() && !paragraphStyle_;
  bool ok = true;
  s.charRuns().forEach(start, end - start, [&](std::int64_t, std::int64_t, std::uint32_t id) {
    if (!ok) return;
    const CharacterFormat& f = d.charFormats().get(id);
    if (!font_.matches(f)) ok = false;
    if (highlight_ != kUndefined && (f.get(CharProp::highlight) != 0) != (highlight_ != 0))
      ok = false;
    if (languageId_ != kUndefined && f.get(CharProp::languageId) != languageId_) ok = false;
    if (noProofing_ != kUndefined && (f.get(CharProp::noProofing) != 0) != (noProofing_ != 0))
      ok = false;
    if (byCharacter && f.style != style_) ok = false;
  });
  if (!ok || (!paragraphFormat_.anySet() && !byParagraph)) return ok;
  std::int64_t p = start;
  while (p < end) {
    auto para = units::paragraphSpan(s, p);
    const ParagraphFormatValues& pf = d.paraFormats().get(s.paraFormatAt(para.second - 1));
    if (!paragraphFormat_.matches(pf)) return false;
    if (byParagraph && d.styleSheet().paragraphName(pf.style) != style_) return false;
    p = para.second;
  }
  return true;
}

namespace {

std::int64_t firstWindow = 1024;

}  // namespace

std::int64_t Find::setFirstWindow(std::int64_t chars) {
  std::swap(firstWindow, chars);
  return chars;
}

std::optional<FindPattern::Match> Find::search(const FindPattern& pattern, std::int64_t from,
                                               std::int64_t to, bool forward) {
  // What the search must skip is listed only for a window from where it starts, widened
  // while the answer may depend on what lies beyond: listing it to the story's end made a
  // loop of searches cost the square of the document.
  for (std::int64_t w = std::max<std::int64_t>(firstWindow, 1);; w *= 2) {
    if (w >= to - from) return searchWindow(pattern, from, to, forward, false).match;
    WindowResult r = forward ? searchWindow(pattern, from, from + w, true, true)
                             : searchWindow(pattern, to - w, to, false, true);
    if (r.decided) return std::move(r.match);
  }
}

Find::WindowResult Find::searchWindow(const FindPattern& pattern, std::int64_t from,
                                      std::int64_t to, bool forward, bool cut) {
  if (to <= from) return {};
  Story& s = parent_.storyRef();
  bool fmt = formatActive();
  TextChunks::Piece v = s.piece(from, to - from);
  // The search runs over the text as shown; a match is mapped back to the story, from its
  // first shown character to its last, across whatever is hidden between.
  ShownText shown(v, parent_.document().hiddenSpans(s, from, to), cut && forward);
  auto toStory = [&](std::int64_t i, bool end) {
    if (end && i > 0) return from + shown.raw(static_cast<std::size_t>(i - 1)) + 1;
    return from + shown.raw(static_cast<std::size_t>(i));
  };
  auto accept = [&](std::int64_t a, std::int64_t b) {
    return !fmt || formatFits(toStory(a, false), toStory(b, true));
  };
  // Forward, a match stands when nothing was read past the window; backward, when it starts
  // after the window's start, which its tests of the character before take for the text's.
  auto result = [&](std::optional<FindPattern::Match> m) -> WindowResult {
    if (cut && (!m || (forward ? shown.overrun() : m->start <= 0))) return {std::nullopt, false};
    if (!m) return {};
    const std::int64_t start = m->start;
    for (auto& g : m->groups) {
      if (g.first < 0) continue;
      // An empty group sits just after the shown character before it, not after what is
      // hidden next: at the match's end that would be past the match.
      std::int64_t a = toStory(g.first, g.second == g.first && g.first > start);
      g = {a, g.second > g.first ? toStory(g.second, true) : a};
    }
    m->start = toStory(m->start, false);
    m->end = toStory(m->end, true);
    return {std::move(m), true};
  };
  if (!pattern.empty()) {
    if (pattern.tellsNotesApart()) {
      // Every mark in the endnotes story is an endnote's; in the main text, those of the
      // endnotes' references.
      std::vector<std::int64_t> endnotes;
      if (s.type() == StoryType::mainText) {
        for (auto& n : parent_.document().noteList(StoryType::endnotes)) {
          std::int64_t p = n->reference->position();
          if (p >= from && p < to)
            endnotes.push_back(static_cast<std::int64_t>(shown.shown(p - from)));
        }
        std::sort(endnotes.begin(), endnotes.end());
      }
      NoteMarkedText<ShownText> marked(shown, endnotes, s.type() == StoryType::endnotes);
      return result(forward ? pattern.first(marked, 0, accept) : pattern.last(marked, 0, accept));
    }
    return result(forward ? pattern.first(shown, 0, accept) : pattern.last(shown, 0, accept));
  }
  if (!fmt) return {};
  // Formatting alone: the first (last) stretch of shown characters that has it.
  auto fits = [&](std::int64_t p) { return accept(p, p + 1); };
  const auto known = static_cast<std::int64_t>(shown.known());
  FindPattern::Match m;
  if (forward) {
    std::int64_t p = 0;
    while (p < known && !fits(p)) ++p;
    std::int64_t e = p;
    while (e < known && fits(e)) ++e;
    // A stretch reaching the window's end may go on past it.
    if (p >= known || (cut && e >= known)) return result(std::nullopt);
    m.start = p;
    m.end = e;
  } else {
    std::int64_t e = known;
    while (e > 0 && !fits(e - 1)) --e;
    std::int64_t p = e;
    while (p > 0 && fits(p - 1)) --p;
    if (e <= 0) return result(std::nullopt);
    m.start = p;
    m.end = e;
  }
  m.groups.assign(10, {-1, -1});
  return result(m);
}

std::pair<std::int64_t, std::int64_t> Find::replaceMatch(const FindPattern::Match& m) {
  Document& d = parent_.document();
  Story& s = parent_.storyRef();
  std::u16string found = s.substr(m.start, m.end - m.start);
  std::u16string with =
      FindPattern::expandReplacement(replacement_.text(), found, m, matchWildcards_);
  if (!matchCase_ && !matchWildcards_ && !with.empty() && base::toLower(with[0]) == with[0]) {
    // Word keeps the found text's capitals: all capitals, or a capital first letter.
    bool letters = false, allUpper = true;
    for (char16_t c : found) {
      if (base::toUpper(c) != base::toLower(c)) {
        letters = true;
        if (base::toUpper(c) != c) allUpper = false;
      }
    }
    if (letters && allUpper && found.size() > 1) {
      with = base::ucase(with);
    } else if (!found.empty() && base::toUpper(found[0]) == found[0] &&
               base::toLower(found[0]) != found[0]) {
      with[0] = base::toUpper(with[0]);
    }
  }
  std::int64_t endNew = d.replaceText(s, m.start, m.end, with);
  std::int64_t startNew = endNew - static_cast<std::int64_t>(with.size());
  if (format_ && endNew > startNew) {
    Font& rf = replacement_.font();
    std::int32_t hl = replacement_.highlight();
    if (rf.anySet() || hl != kUndefined) {
      d.changeCharFormat(s, startNew, endNew, [&](CharacterFormat& f) {
        rf.applyTo(f);
        if (hl != kUndefined) {
          f.set(CharProp::highlight, hl != 0 ? static_cast<double>(ColorIndex::yellow) : 0);
        }
      });
    }
  }
  return {startNew, endNew};
}

bool Find::replaceAll(const FindPattern& pattern) {
  Document& d = parent_.document();
  std::int64_t a = parent_.start(), b = parent_.end();
  Story& s = parent_.storyRef();
  // The stretches to search, as ranges so that they follow the replacements.
  std::vector<Range> parts;
  auto doc = parent_.documentPtr();
  StoryType story = parent_.storyType();
  if (a < b) {
    parts.emplace_back(doc, story, a, b);
  } else {
    if (forward_) {
      parts.emplace_back(doc, story, a, s.length());
      if (wrap_ == FindWrap::cont) parts.emplace_back(doc, story, 0, a);
    } else {
      parts.emplace_back(doc, story, 0, a);
      if (wrap_ == FindWrap::cont) parts.emplace_back(doc, story, a, s.length());
    }
  }
  Document::Action act(d, u"Replace All");
  int count = 0;
  for (Range& part : parts) {
    std::int64_t pos = part.start();
    while (true) {
      auto m = search(pattern, pos, part.end(), true);
      if (!m) break;
      // What of the match cannot be removed (a story's last paragraph mark, a note's own
      // mark in the note) stays after the replacement: the search goes on past it.
      Range rest(doc, story, m->end, m->end);
      auto [ns, ne] = replaceMatch(*m);
      ++count;
      pos = std::max(ne, rest.end());
      // An empty replacement of an empty-able match must still move on.
      if (ne == ns && m->end == m->start) ++pos;
    }
  }
  scope_.reset();
  found_ = count > 0;
  return found_;
}

bool Find::execute(const FindArgs& args) {
  Document& d = parent_.document();
  d.checkOpen();
  if (args.findText) text_ = *args.findText;
  if (args.matchCase) matchCase_ = *args.matchCase;
  if (args.matchWholeWord) matchWholeWord_ = *args.matchWholeWord;
  if (args.matchWildcards) matchWildcards_ = *args.matchWildcards;
  if (args.matchSoundsLike) matchSoundsLike_ = *args.matchSoundsLike;
  if (args.matchAllWordForms) matchAllWordForms_ = *args.matchAllWordForms;
  if (args.forward) forward_ = *args.forward;
  if (args.wrap) wrap_ = *args.wrap;
  if (args.format) format_ = *args.format;
  if (args.replaceWith) replacement_.setText(*args.replaceWith);
  ReplaceMode mode = args.replace.value_or(ReplaceMode::none);

  FindPattern pattern(text_, matchCase_, matchWholeWord_, matchWildcards_);
  found_ = false;
  if (pattern.empty() && !formatActive()) return false;
  if (mode == ReplaceMode::all) return replaceAll(pattern);

  Story& s = parent_.storyRef();
  StoryType story = parent_.storyType();
  std::int64_t a = parent_.start(), b = parent_.end();
  bool cont = scope_ && scope_->story == story && scope_->matchStart == a && scope_->matchEnd == b;
  // The scope must not keep the document alive: the selection's Find lives in it.
  std::shared_ptr<Document> weak(std::shared_ptr<Document>(), &d);
  if (!cont) {
    scope_ = std::make_unique<Scope>();
    scope_->story = story;
    bool closed = a < b && (!selection_ || wrap_ != FindWrap::cont);
    scope_->open = !closed;
    scope_->wrapped = false;
    std::int64_t origin = forward_ ? a : b;
    scope_->limits = closed ? std::make_unique<Range>(weak, story, a, b)
                            : std::make_unique<Range>(weak, story, origin, origin);
    scope_->sought = sought();
  } else if (scope_->open && (scope_->ended || !(scope_->sought == sought()))) {
    // A round that found nothing more, or looked for something else, is over: another starts
    // after the match, with nothing searched yet.
    std::int64_t origin = forward_ ? b : a;
    scope_->limits = std::make_unique<Range>(weak, story, origin, origin);
    scope_->wrapped = false;
    scope_->ended = false;
    scope_->sought = sought();
  }
  Scope& sc = *scope_;
  std::int64_t n = s.length();
  std::optional<FindPattern::Match> m;
  if (!sc.open) {
    std::int64_t ls = sc.limits->start(), le = sc.limits->end();
    m = forward_ ? search(pattern, cont ? b : a, le, true)
                 : search(pattern, ls, cont ? a : b, false);
  } else {
    std::int64_t origin = sc.limits->start();
    // After wrapping, the search ends where it began: a match must start before the
    // origin (end after it, backwards), though it may run across it.
    auto beforeOrigin = [&](std::optional<FindPattern::Match> x) {
      if (x && (forward_ ? x->start >= origin : x->end <= origin)) x.reset();
      return x;
    };
    if (forward_) {
      std::int64_t from = cont ? b : a;
      m = sc.wrapped ? beforeOrigin(search(pattern, from, n, true))
                     : search(pattern, from, n, true);
      if (!m && !sc.wrapped && wrap_ == FindWrap::cont) {
        sc.wrapped = true;
        m = beforeOrigin(search(pattern, 0, n, true));
      }
    } else {
      std::int64_t to = cont ? a : b;
      m = sc.wrapped ? beforeOrigin(search(pattern, 0, to, false)) : search(pattern, 0, to, false);
      if (!m && !sc.wrapped && wrap_ == FindWrap::cont) {
        sc.wrapped = true;
        m = beforeOrigin(search(pattern, 0, n, false));
      }
    }
  }
  if (!m) {
    sc.ended = sc.open;
    return false;
  }
  found_ = true;
  std::int64_t ms = m->start, me = m->end;
  if (mode == ReplaceMode::one) {
    Document::Action act(d, u"Replace");
    std::tie(ms, me) = replaceMatch(*m);
  }
  parent_.setRange(ms, me);
  sc.matchStart = parent_.start();
  sc.matchEnd = parent_.end();
  return true;
}

}  // namespace word
