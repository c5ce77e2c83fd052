#include "wordtools/formatting/space_check_engine.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "base/text.h"
#include "platform/forms/host.h"
#include "platform/word/application/application.h"
#include "platform/word/document/document.h"
#include "platform/word/document/fields.h"
#include "platform/word/document/find.h"
#include "platform/word/document/notes.h"
#include "platform/word/document/pane.h"
#include "platform/word/document/range.h"
#include "platform/word/document/selection.h"
#include "platform/word/document/units.h"
#include "platform/word/document/view.h"
#include "platform/word/document/window.h"
#include "platform/word/text/error.h"
#include "wordtools/formatting/formatting_state.h"
#include "wordtools/formatting/space_case_table.h"
#include "wordtools/framework/progress_runner.h"
#include "wordtools/framework/text_units.h"
#include "wordtools/framework/tool_state.h"
#include "wordtools/framework/views.h"

namespace wordtools::formatting {

namespace {

constexpr std::u16string_view kPleaseWait = u"Please wait...";

// Where a fix starts: from the match itself, from an insertion point, or nowhere.
struct FixFrom {
  enum Kind { leave, match, point } kind = match;
  std::int64_t at = 0;
};

constexpr FixFrom kLeave{FixFrom::leave, 0};
constexpr FixFrom kMatch{FixFrom::match, 0};
constexpr FixFrom pointAt(std::int64_t at) { return {FixFrom::point, at}; }

// The outermost of the match's fields that holds the character at `at`.
const FieldSpan* fieldAt(const MatchFields& m, std::int64_t at) {
  for (const FieldSpan& f : m.fields) {
    if (f.start <= at && at < f.end) return &f;
  }
  return nullptr;
}

bool holdsWholeMatch(const MatchFields& m) {
  if (m.fields.size() == 1 && m.firstInField && m.lastInField) return true;
  // A field nested in the one holding the match makes two.
  for (const FieldSpan& f : m.fields) {
    if (f.start <= m.start && f.end >= m.end) return true;
  }
  return false;
}

// The field rules of the rows whose fix is at one place.
FixFrom fixfrom(std::size_t row, const MatchFields& m) {
  const std::size_t n = m.fields.size();
  if (n == 0) {
    // A field can hold the match even when the match's own fields leave it out.
    return m.firstInField || m.lastInField ? kLeave : kMatch;
  }
  if (holdsWholeMatch(m)) return kLeave;
  const FieldSpan& f = m.fields.front();
  // A field that begins before the match holds its first character, as one that begins at
  // its start does: both are fixed on the field's far side.
  const bool after = f.start > m.start;
  switch (row) {
    case 1:
      // Either space may go: the one outside the field.
      return after ? pointAt(f.start) : pointAt(f.end + 1);
    case 2:
    case 3:
      return m.firstInField ? kLeave : kMatch;
    case 10:
    case 13:
      // The space is the first character: outside the field only when the field is after it.
      return n == 1 && after ? pointAt(f.start) : kLeave;
    case 11:
    case 12:
      return n == 1 && !after ? pointAt(f.end) : kLeave;
    case 5:
    case 6:
    case 8:
    case 9:
      if (n == 1) {
        if (m.firstInField == m.lastInField) return kLeave;
        return m.firstInField ? pointAt(m.end - 1) : pointAt(f.start);
      }
      if (n == 2 && !m.adjacentPair) return pointAt(m.fields[1].start);
      return kLeave;
    default:
      return after ? pointAt(f.start) : pointAt(f.end);
  }
}

// Rows 24 to 27: a space on each side of the operator, each outside any field.
bool spacesAroundGaps(const MatchFields& m, std::int64_t& a, std::int64_t& b) {
  a = m.start + 1;
  b = m.end - 1;
  if (m.fields.empty()) return !m.firstInField && !m.lastInField;
  if (holdsWholeMatch(m)) return false;
  if (m.firstInField) {
    const FieldSpan* f = fieldAt(m, m.start);
    if (f == nullptr) return false;
    a = f->end;
  }
  if (m.lastInField) {
    const FieldSpan* g = fieldAt(m, m.end - 1);
    if (g == nullptr) return false;
    b = g->start;
  }
  // The operator shares a field with a digit: no place for that space outside it.
  return a < b;
}

// No edit may fall inside one of the match's fields.
bool keepsFieldsWhole(const MatchFields& m, const std::vector<SpaceEdit>& edits) {
  for (const SpaceEdit& e : edits) {
    for (const FieldSpan& f : m.fields) {
      if (e.insert ? (f.start < e.at && e.at < f.end) : (f.start <= e.at && e.at < f.end)) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace

FixPlan planfix(std::size_t row, const MatchFields& m) {
  FixPlan plan;
  // Left alone, the search goes on from before the match's last character.
  plan.resume = m.end - 1;
  const SpaceFix fix = spacecase(row).fix;
  std::vector<SpaceEdit> edits;
  std::int64_t resume = 0;
  if (fix == SpaceFix::spacesAround) {
    std::int64_t a = 0;
    std::int64_t b = 0;
    if (!spacesAroundGaps(m, a, b)) return plan;
    edits = {{a, true}, {b, true}};
    resume = b + 2;
  } else {
    const FixFrom from = fixfrom(row, m);
    if (from.kind == FixFrom::leave) return plan;
    const bool atMatch = from.kind == FixFrom::match;
    std::int64_t at = 0;
    switch (fix) {
      case SpaceFix::deleteFirst:
        at = atMatch ? m.start : from.at - 1;
        edits = {{at, false}};
        resume = at - 1;
        break;
      case SpaceFix::spaceBeforeLast:
        at = atMatch ? m.end - 1 : from.at;
        edits = {{at, true}};
        resume = at + 1;
        break;
      default:  // deleteLast
        at = atMatch ? m.end - 1 : from.at;
        edits = {{at, false}};
        resume = at - 1;
        break;
    }
  }
  if (!keepsFieldsWhole(m, edits)) return plan;
  // The second space of rows 24 to 27 goes in after the first.
  if (edits.size() == 2) ++edits[1].at;
  plan.edits = std::move(edits);
  plan.resume = resume;
  return plan;
}

namespace {

class Engine {
 public:
  Engine(ToolContext& ctx, ProgressRunner& runner)
      : ctx_(ctx),
        runner_(runner),
        doc_(ctx.word.activeDocument()),
        cases_(formattingState(ctx.state).spacechecker.cases),
        startMs_(ctx.host.clock().monotonicMs()) {}

  void run();

 private:
  // Lets pending window messages run; false once the user asked to stop.
  bool going() {
    ctx_.host.doEvents();
    return ctx_.state.enginerunning;
  }
  void setprogress(int value) { runner_.progress.setValue(static_cast<float>(value)); }
  // One story kind: the main text once, or each of the n notes. False when stopped.
  bool runkind(word::StoryType story, std::int32_t n);
  bool caserun(std::size_t row, word::StoryType story, const word::Range& scope);
  bool sentencecase(word::StoryType story, const word::Range& text, bool note);
  MatchFields fieldsof(word::StoryType story, std::int64_t start, std::int64_t end,
                       std::size_t row);
  void capitalise(word::StoryType story, const word::Range& unit);
  void setdraft(bool on);

  ToolContext& ctx_;
  ProgressRunner& runner_;
  std::shared_ptr<word::Document> doc_;
  const std::array<bool, kSpaceCaseCount> cases_;
  const std::int64_t startMs_;
  bool storyfields_ = false;  // the story being checked has fields
};

void Engine::setdraft(bool on) {
  try {
    word::View view = ctx_.word.activeWindow().activePane().view();
    if (view.draft() != on) view.setDraft(on);
  } catch (const word::Error&) {
    // A view that cannot show draft is checked as it is.
  }
}

void Engine::run() {
  ctx_.word.setStatusBar(std::u16string(kPleaseWait));
  const std::int32_t footnotes = doc_->footnotes().count();
  const std::int32_t endnotes = doc_->endnotes().count();
  for (int kind = 1; kind <= 3 && ctx_.state.enginerunning; ++kind) {
    resettomainstory(ctx_);
    word::StoryType story = word::StoryType::mainText;
    std::int32_t n = 1;
    if (kind == 1) {
      const int notekinds = (footnotes > 0 ? 1 : 0) + (endnotes > 0 ? 1 : 0);
      setprogress(notekinds == 2 ? 33 : notekinds == 1 ? 50 : 100);
    } else if (kind == 2) {
      story = word::StoryType::footnotes;
      n = footnotes;
      if (n > 0) {
        if (ctx_.word.selection().storyType() != story) shownotespane(ctx_, u"footnotes");
        setprogress(endnotes > 0 ? 67 : 100);
      }
    } else {
      story = word::StoryType::endnotes;
      n = endnotes;
      if (n > 0) {
        setprogress(100);
        if (ctx_.word.selection().storyType() != story) shownotespane(ctx_, u"endnotes");
      }
    }
    if (n > 0) {
      setdraft(true);
      // Draft goes off again however the kind ends.
      struct DraftOff {
        Engine& engine;
        ~DraftOff() { engine.setdraft(false); }
      } draftOff{*this};
      runkind(story, n);
    }
    ctx_.host.doEvents();
  }
}

bool Engine::runkind(word::StoryType story, std::int32_t n) {
  storyfields_ = doc_->storyRanges(story).fields().count() > 0;
  // Asked once: asking the document for its notes gathers them all.
  std::optional<word::Notes> notes;
  if (story == word::StoryType::footnotes) notes = doc_->footnotes();
  if (story == word::StoryType::endnotes) notes = doc_->endnotes();
  for (std::int32_t j = 1; j <= n; ++j) {
    // Each note's pass ends with its note: a later note has passes of its own.
    const word::Range scope = notes ? notes->item(j).range() : doc_->content();
    for (std::size_t row = 1; row <= kSpaceCaseCount; ++row) {
      if (!cases_[row - 1]) continue;
      runner_.showelapsedtime(startMs_);
      const bool done = spacecase(row).fix == SpaceFix::sentenceCase
                            ? sentencecase(story, scope, notes.has_value())
                            : caserun(row, story, scope);
      if (!done || !going()) return false;
    }
    if (!going()) return false;
  }
  return true;
}

MatchFields Engine::fieldsof(word::StoryType story, std::int64_t start, std::int64_t end,
                             std::size_t row) {
  MatchFields m;
  m.start = start;
  m.end = end;
  if (!storyfields_) return m;
  auto fieldsIn = [&](std::int64_t a, std::int64_t b) {
    return word::Range(doc_, story, a, b).fields();
  };
  const word::Fields fields = fieldsIn(start, end);
  for (std::int32_t i = 1; i <= fields.count(); ++i) {
    const word::Range r = fields.item(i).range();
    m.fields.push_back({r.start(), r.end()});
  }
  m.firstInField = fieldsIn(start, start + 1).count() > 0;
  m.lastInField = fieldsIn(end - 1, end).count() > 0;
  if (m.fields.size() == 2 && (row == 5 || row == 6 || row == 8 || row == 9)) {
    // The first field and one character more hold the second as well: they touch.
    m.adjacentPair = fieldsIn(m.fields[0].start, m.fields[0].end + 1).count() > 1;
  }
  return m;
}

bool Engine::caserun(std::size_t row, word::StoryType story, const word::Range& scope) {
  ctx_.word.setStatusBar(std::u16string(kPleaseWait));
  const std::u16string text(spacecase(row).find);
  std::int64_t from = scope.start();
  while (true) {
    if (!going()) return false;
    const std::int64_t end = scope.end();
    if (from >= end) return true;
    // A range searches only itself: the pass never runs on into the next note.
    word::Range found(doc_, story, from, end);
    word::Find& find = found.find();
    find.clearFormatting();
    find.replacement().setText(u"");
    find.setText(text);
    find.setForward(true);
    find.setWrap(word::FindWrap::stop);
    find.setFormat(false);
    find.setMatchCase(false);
    find.setMatchWholeWord(false);
    find.setMatchWildcards(false);
    find.setMatchSoundsLike(false);
    find.setMatchAllWordForms(false);
    if (!find.execute()) return true;
    const MatchFields match = fieldsof(story, found.start(), found.end(), row);
    ctx_.state.recordedstart = static_cast<std::int32_t>(match.start);
    ctx_.state.recordedend = static_cast<std::int32_t>(match.end);
    FixPlan plan = planfix(row, match);
    if (!plan.edits.empty()) {
      const std::int64_t length = found.storyLength();
      bool deleted = false;
      for (const SpaceEdit& e : plan.edits) {
        if (e.insert) {
          word::Range(doc_, story, e.at, e.at).insertBefore(u" ");
        } else {
          word::Range(doc_, story, e.at, e.at + 1).delete_();
          deleted = true;
        }
      }
      // A tracked deletion leaves the space where it was: searching there again would find
      // it again.
      if (deleted && found.storyLength() >= length) plan.resume = std::max(plan.resume, match.end);
    }
    from = std::max(plan.resume, scope.start());
  }
}

void Engine::capitalise(word::StoryType story, const word::Range& unit) {
  const std::int64_t at = unit.start();
  if (at >= unit.end()) return;
  word::Range first(doc_, story, at, at + 1);
  const std::u16string c = first.text();
  // A character that has no capital needs no change, nor the fields asked for.
  if (c.empty() || base::ucase(c) == c) return;
  // A hyperlink that the unit starts inside keeps its text.
  const word::Fields fields = unit.fields();
  if (fields.count() > 0) {
    const word::Field field = fields.first();
    if (field.type() == word::FieldType::hyperlink) {
      const word::Range r = field.range();
      const bool before = r.end() <= at && r.start() < at;
      const bool after = r.start() >= at + 1 && r.end() > at + 1;
      if (!before && !after) return;
    }
  }
  first.setCase(word::CharacterCase::upper);
}

bool Engine::sentencecase(word::StoryType story, const word::Range& text, bool note) {
  ctx_.word.setStatusBar(std::u16string(kPleaseWait));
  // A note's first paragraph starts with its reference mark: its first letter is the note's.
  if (note) capitalise(story, text);
  const word::Paragraphs paragraphs = text.paragraphs();
  if (paragraphs.count() > 0) {
    std::optional<word::Paragraph> p = paragraphs.first();
    while (p && p->range().start() < text.end()) {
      capitalise(story, p->range());
      if (!going()) return false;
      p = p->next();
    }
  }
  const word::Units sentences = text.sentences();
  if (sentences.count() > 0) {
    std::optional<word::Range> s = sentences.first();
    while (s && s->start() < text.end()) {
      capitalise(story, *s);
      if (!going()) return false;
      s = s->next(word::Unit::sentence);
    }
  }
  return true;
}

}  // namespace

void cekspasi(ToolContext& ctx, ProgressRunner& runner) {
  auto doc = ctx.word.activeDocument();
  // One Undo takes the whole check of the document back.
  word::Document::Action action(*doc, u"Space Checker");
  Engine(ctx, runner).run();
}

}  // namespace wordtools::formatting
