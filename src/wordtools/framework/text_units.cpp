#include "wordtools/framework/text_units.h"

#include <array>

#include "base/text.h"
#include "common/text_helpers.h"
#include "platform/word/application/application.h"
#include "platform/word/document/bookmarks.h"
#include "platform/word/document/document.h"
#include "platform/word/document/fields.h"
#include "platform/word/document/notes.h"
#include "platform/word/document/pane.h"
#include "platform/word/document/range.h"
#include "platform/word/document/selection.h"
#include "platform/word/document/shapes.h"
#include "platform/word/document/tables.h"
#include "platform/word/document/units.h"
#include "platform/word/document/view.h"
#include "platform/word/document/window.h"
#include "platform/word/text/error.h"

namespace wordtools {
namespace {

enum class Kind { none, character, word, sentence, paragraph };

Kind countedKind(std::u16string_view unit) {
  const std::u16string lowered = base::lcase(unit);
  if (lowered == u"char") return Kind::character;
  if (lowered == u"word") return Kind::word;
  if (lowered == u"sent") return Kind::sentence;
  if (lowered == u"para") return Kind::paragraph;
  return Kind::none;
}

// The k-th unit of d; nothing when d has none (where Word raises).
std::optional<word::Range> nthUnit(const word::Range& d, Kind kind, std::int32_t k) {
  try {
    switch (kind) {
      case Kind::character:
        return d.characters().item(k);
      case Kind::word:
        return d.words().item(k);
      case Kind::sentence:
        return d.sentences().item(k);
      case Kind::paragraph:
        return d.paragraphs().item(k).range();
      case Kind::none:
        break;
    }
  } catch (const word::Error&) {
  }
  return std::nullopt;
}

constexpr std::array<std::int32_t, 6> kSteps = {50000, 5000, 500, 50, 5, 1};

// The index in kSteps of the first step that `span` exceeds (else the step 1).
std::size_t firstStep(std::int64_t span) {
  std::size_t i = 0;
  while (i + 1 < kSteps.size() && span <= kSteps[i]) ++i;
  return i;
}

// Whether r holds a k-th unit of the word; `art` admits the shapes anchored in r.
bool holdsUnit(const word::Range& r, std::u16string_view unit, std::int32_t k, bool art) {
  auto within = [k](std::int32_t count) { return k >= 1 && k <= count; };
  auto exists = [&](Kind kind) { return nthUnit(r, kind, k).has_value(); };
  try {
    if (unit == u"char") return exists(Kind::character);
    if (unit == u"word") return exists(Kind::word);
    if (unit == u"sentence") return exists(Kind::sentence);
    if (unit == u"para") return exists(Kind::paragraph);
    if (unit == u"field") return within(r.fields().count());
    if (unit == u"tabel") return within(r.tables().count());
    if (unit == u"gambar") return within(r.inlineShapes().count());
    if (unit == u"foot") return within(r.footnotes().count());
    if (unit == u"end") return within(r.endnotes().count());
    if (unit == u"com") return within(r.comments().count());
    if (unit == u"book") return within(r.bookmarks().count());
    if (art && unit == u"art") return r.shapeRange().count() >= k;
  } catch (const word::Error&) {
  }
  return false;
}

}  // namespace

std::int32_t countunits(const word::Range& range, std::u16string_view unit,
                        std::optional<std::int64_t> start, std::optional<std::int64_t> end,
                        std::optional<std::int32_t> limit) {
  const Kind kind = countedKind(unit);
  if (kind == Kind::none) return 0;
  const bool bounded = start || end;
  const std::int64_t from = start.value_or(range.start());
  const std::int64_t to = end.value_or(range.end());
  if (!bounded && to - from < kSteps[0]) {
    switch (kind) {
      case Kind::character:
        return range.characters().count();
      case Kind::word:
        return range.words().count();
      case Kind::sentence:
        return range.sentences().count();
      default:
        return range.paragraphs().count();
    }
  }

  word::Range d = range.duplicate();
  std::int32_t count = 0;
  const std::optional<std::int64_t> stop =
      limit ? std::optional<std::int64_t>(std::int64_t{*limit} + 1) : std::nullopt;

  // Skip the units that end at or before the start.
  if (bounded && from > 0) {
    std::size_t step = firstStep(from);
    while (true) {
      const auto u = nthUnit(d, kind, kSteps[step]);
      if (!u) {
        if (kSteps[step] == 1) return count;
        ++step;
        continue;
      }
      const std::int64_t p = u->end();
      if (p <= from) {
        d.setRange(p, to);
        if (p == from) break;
        continue;
      }
      if (kSteps[step] > 1) {
        ++step;
        continue;
      }
      // The unit that holds the start counts; when it reaches the end it is the only one.
      count = 1;
      if (p >= to) return count;
      d.setRange(p, to);
      break;
    }
  }

  // Count the units up to the end.
  std::size_t step = firstStep(to - from);
  while (true) {
    const auto u = nthUnit(d, kind, kSteps[step]);
    if (!u) {
      if (kSteps[step] == 1) return count;
      ++step;
      continue;
    }
    const std::int64_t p = u->end();
    if (bounded && p > to) {
      if (kSteps[step] == 1) return count + 1;  // the unit that holds the end
      ++step;
      continue;
    }
    count += kSteps[step];
    if (p == to || (stop && count >= *stop)) return count;
    d.setRange(p, to);
    if (p >= to) return count;
  }
}

void selectnthunit(const word::Range& range, std::int32_t n, std::u16string_view unit) {
  const Kind kind = countedKind(unit);
  const std::int64_t last = range.end();
  if (n < kSteps[0]) {
    if (auto u = nthUnit(range, kind, n)) u->select();
    return;
  }
  word::Range d = range.duplicate();
  std::int32_t done = 0;
  std::size_t step = 0;
  while (true) {
    if (done + kSteps[step] > n) {
      ++step;
      continue;
    }
    const auto u = nthUnit(d, kind, kSteps[step]);
    if (!u) {
      if (kSteps[step] == 1) return;
      ++step;
      continue;
    }
    if (done + kSteps[step] == n) {
      u->select();
      return;
    }
    // Past the range's end Word still answers with the story's last unit: nothing is left.
    if (u->end() >= last) return;
    d.setRange(u->end(), last);
    done += kSteps[step];
  }
}

bool storyhasunits(ToolContext& ctx, std::u16string_view unit, std::int32_t n,
                   std::shared_ptr<word::Document>& document,
                   std::optional<word::StoryType> story) {
  if (unit.empty()) return false;
  try {
    if (!document) document = ctx.word.activeDocument();
    if (!document) return false;
    const word::StoryType type = story ? *story : ctx.word.selection().storyType();
    const word::Range r = document->storyRanges(type);
    return holdsUnit(r, unit, n + 1, true);
  } catch (const word::Error&) {
    return false;
  }
}

bool selectionhasunits(ToolContext& ctx, std::u16string_view unit, std::int32_t n) {
  if (unit.empty()) return false;
  try {
    return holdsUnit(ctx.word.selection().range(), unit, n + 1, false);
  } catch (const word::Error&) {
    return false;
  }
}

void shownotespane(ToolContext& ctx, std::u16string_view kind) {
  auto attempt = [](auto&& step) {
    try {
      step();
      return true;
    } catch (const word::Error&) {
      return false;
    }
  };
  word::Window* window = nullptr;
  if (!attempt([&] { window = &ctx.word.activeWindow(); }) || !window) return;
  struct Notes {
    std::u16string_view kind;
    word::StoryType story;
    std::optional<word::SeekView> seek;
    word::SpecialPane pane;
  };
  static constexpr std::array<Notes, 3> kNotes = {{
      {u"footnotes", word::StoryType::footnotes, word::SeekView::footnotes,
       word::SpecialPane::footnotes},
      {u"endnotes", word::StoryType::endnotes, word::SeekView::endnotes,
       word::SpecialPane::endnotes},
      {u"comments", word::StoryType::comments, std::nullopt, word::SpecialPane::comments},
  }};
  for (const Notes& notes : kNotes) {
    if (notes.kind != kind) continue;
    bool there = false;
    attempt([&] { there = ctx.word.selection().storyType() == notes.story; });
    if (there) break;
    const bool sought = notes.seek && attempt([&] { window->view().setSeekView(*notes.seek); });
    if (!sought) attempt([&] { window->view().setSplitSpecial(notes.pane); });
  }
  attempt([&] {
    if (window->panes().count() >= 2 && window->splitVertical() > 20) window->setSplitVertical(20);
  });
  attempt([&] {
    word::Zoom zoom = window->activePane().view().zoom();
    if (zoom.percentage() <= 74) zoom.setPercentage(75);
  });
}

bool isselectionwholeword(ToolContext& ctx) {
  word::Selection& sel = ctx.word.selection();
  const std::u16string text = sel.text();
  const std::int64_t start = sel.start();
  const std::int64_t end = sel.end();
  word::Range words = sel.range();
  words.expand(word::Unit::word);
  bool whole = false;
  if (words.start() == start) {
    const std::u16string wider = words.text();
    if (wider == text) {
      whole = true;
    } else if (wider.size() > text.size()) {
      const auto code = common::codeatposition(wider, static_cast<std::int64_t>(text.size()) + 1);
      whole = code && *code >= 0 && *code <= 32;
    }
  }
  if (sel.start() != start || sel.end() != end) sel.setRange(start, end);
  return whole;
}

std::u16string lowerleft(std::u16string_view text, std::int64_t n) {
  if (text.empty()) return {};
  return base::lcase(base::left(text, n));
}

}  // namespace wordtools
