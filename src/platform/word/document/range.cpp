/*
 * Range is a span of one story of a document, held as two anchors in that story's anchor set so
 * that edits elsewhere move it along. Constructors and assignment attach or detach those anchors,
 * and place clamps and sets them and then calls placed. Every edit opens a Document::Action, whose
 * optional function repeats the edit on another range, and then sets the range over the result.
 * text filters out hidden text and the parts of fields that do not show. Unit movement steps
 * through boundaries from forwardBoundary and backwardBoundary, which treat a field showing its
 * result as one character, and the collection getters build objects over the range's current span.
 */
#include "platform/word/document/range.h"

#include <algorithm>
#include <typeinfo>

#include "base/text.h"
#include "platform/word/document/bookmarks.h"
#include "platform/word/document/document.h"
#include "platform/word/document/fields.h"
#include "platform/word/document/find.h"
#include "platform/word/document/font.h"
#include "platform/word/document/hyperlinks.h"
#include "platform/word/document/notes.h"
#include "platform/word/document/sections.h"
#include "platform/word/document/selection.h"
#include "platform/word/document/shapes.h"
#include "platform/word/document/styles.h"
#include "platform/word/document/tables.h"
#include "platform/word/document/units.h"
#include "platform/word/text/error.h"
#include "platform/word/text/text_units.h"

namespace word {

// Collapses the selection at the end of what was inserted, so typing resumes after it.
void afterInserted(Range& selection, const Range& inserted) {
  std::int64_t end = inserted.end();
  selection.setRange(end, end);
}

// ---- Life -----------------------------------------------------------------------------------

Range::Range(std::shared_ptr<Document> doc, StoryType story, std::int64_t start, std::int64_t end)
    : doc_(std::move(doc)), story_(story) {
  doc_->checkOpen();
  Story& s = doc_->story(story_);
  // Positions are clamped to the story and swapped when reversed, so Range(doc, story, 9, 2)
  // covers 2 to 9.
  start = std::clamp<std::int64_t>(start, 0, s.length());
  end = std::clamp<std::int64_t>(end, 0, s.length());
  if (end < start) std::swap(start, end);
  attach(start, end);
}

// A copy adds its own pair of anchors at the same positions, so each range's destructor removes
// only what that range attached.
Range::Range(const Range& other) : doc_(other.documentPtr()), story_(other.story_) {
  attach(other.start(), other.end());
}

Range& Range::operator=(const Range& other) {
  if (this == &other) return *this;
  detach();
  doc_ = other.documentPtr();
  story_ = other.story_;
  attach(other.start(), other.end());
  // The Find was made for the old range and is dropped; find() makes a new one when asked.
  find_.reset();
  return *this;
}

Range::Range(Range&& other) noexcept : story_(other.story_) {
  // The selection keeps its anchors (and holds no owning pointer): a range made from it
  // is a copy.
  if (typeid(other) != typeid(Range)) {
    doc_ = other.documentPtr();
    attach(other.start(), other.end());
    return;
  }
  // The other's Find belongs to it; this range makes its own when asked.
  doc_ = std::move(other.doc_);
  // The anchors move across; nulling them in other makes that range's detach do nothing.
  start_ = other.start_;
  end_ = other.end_;
  other.start_ = other.end_ = nullptr;
}

Range& Range::operator=(Range&& other) noexcept {
  if (this == &other) return *this;
  // Assigning from a Selection copies instead, leaving the selection's anchors where they are.
  if (typeid(other) != typeid(Range)) return *this = static_cast<const Range&>(other);
  detach();
  doc_ = std::move(other.doc_);
  story_ = other.story_;
  start_ = other.start_;
  end_ = other.end_;
  other.start_ = other.end_ = nullptr;
  find_.reset();
  return *this;
}

Range::~Range() { detach(); }

void Range::attach(std::int64_t start, std::int64_t end) {
  AnchorSet& a = doc_->story(story_).anchors();
  start_ = a.add(start, true);
  // The end anchor is added relative to start_ with addAfter; end() still reports the larger of
  // the two positions.
  end_ = a.addAfter(start_, end, false);
}

void Range::detach() {
  // Null anchors, as left behind by a move, mean there is nothing to remove.
  if (!start_) return;
  AnchorSet& a = doc_->story(story_).anchors();
  a.remove(start_);
  a.remove(end_);
  start_ = end_ = nullptr;
}

void Range::rebind(StoryType story, std::int64_t start, std::int64_t end) {
  // Within the same story only the positions change; otherwise the anchors move to the other
  // story's set, first at 0 and then placed.
  if (story == story_) {
    place(start, end);
    return;
  }
  detach();
  story_ = story;
  attach(0, 0);
  place(start, end);
}

std::shared_ptr<Document> Range::documentPtr() const { return doc_->shared_from_this(); }

Story& Range::storyRef() const { return doc_->story(story_); }

std::int64_t Range::storyLength() const { return storyRef().length(); }

std::int64_t Range::start() const { return start_->position(); }

// Taking the larger position keeps end() no earlier than start(), whatever order the anchors are
// in after edits.
std::int64_t Range::end() const { return std::max(start_->position(), end_->position()); }

void Range::place(std::int64_t start, std::int64_t end) {
  doc_->checkOpen();
  std::int64_t n = storyRef().length();
  start = std::clamp<std::int64_t>(start, 0, n);
  end = std::clamp<std::int64_t>(end, 0, n);
  // A reversed pair collapses at start, so place(7, 3) gives 7 to 7, unlike the constructor, which
  // swaps.
  if (end < start) end = start;
  AnchorSet& a = storyRef().anchors();
  a.set(start_, start);
  a.set(end_, end);
  // Every change of position ends in placed.
  placed();
}

// Moving the start past the end drags the end along: with start 2 and end 5, setStart(8) gives 8
// to 8.
void Range::setStart(std::int64_t pos) { place(pos, std::max(pos, end())); }

void Range::setEnd(std::int64_t pos) {
  std::int64_t s = start();
  // Moving the end before the start drags the start along: with start 4 and end 6, setEnd(1) gives
  // 1 to 1.
  if (pos < s) s = pos;
  place(s, pos);
}

void Range::setRange(std::int64_t start, std::int64_t end) { place(start, end); }

// maxCollapsed bounds where setCollapsed and moveCore may put a collapsed range; here it is the
// story length.
std::int64_t Range::maxCollapsed() const { return storyRef().length(); }

void Range::setCollapsed(std::int64_t pos) {
  pos = std::min(pos, maxCollapsed());
  place(pos, pos);
}

// ---- Text -----------------------------------------------------------------------------------

std::u16string Range::text() const {
  doc_->checkOpen();
  Story& s = storyRef();
  std::int64_t a = start(), b = end();
  std::u16string out;
  // An empty range reads as empty without looking at fields.
  if (b <= a) return out;
  // Characters that do not read: hidden text while it is not shown, and the parts of a
  // field that its view does not show (its code, or its result while codes show).
  std::vector<std::pair<std::int64_t, std::int64_t>> skip;
  // Hidden runs are skipped only while hidden text is not shown; each run whose format sets hidden
  // adds its span to skip.
  if (!doc_->showHiddenText()) {
    s.charRuns().forEach(a, b - a, [&](std::int64_t p, std::int64_t n, std::uint32_t id) {
      if (doc_->charFormats().get(id).get(CharProp::hidden) != 0) skip.emplace_back(p, p + n);
    });
  }
  // v is the raw text of the range, skip holds half-open story spans, and out receives the
  // characters outside all of those spans.
  std::u16string v = s.substr(a, b - a);
  auto skipField = [&](const FieldData& f) {
    std::int64_t fb = f.begin->position(), fe = f.end->position();
    std::int64_t sep = f.separator ? f.separator->position() : fe;
    // The end mark, begin mark and separator never read; without a separator sep equals fe, so its
    // entry repeats the end mark's.
    skip.emplace_back(fe, fe + 1);
    skip.emplace_back(fb, fb + 1);
    skip.emplace_back(sep, sep + 1);
    // A range that holds the whole field reads what the field shows; one inside the
    // field's code or result reads that part.
    if (fb < a) return;
    // With codes shown, the result from sep to fe is skipped; otherwise the code from the begin
    // mark through the separator is skipped.
    if (f.showCodes || doc_->showFieldCodes()) {
      skip.emplace_back(sep, fe);
    } else {
      skip.emplace_back(fb, sep + 1);
    }
  };
  // The fields, in story order: those that begin in the range, found by position...
  auto& fields = doc_->fieldList();
  // fieldList is ordered by story and begin position, so partition_point finds the first field of
  // this story that begins at or after pos.
  auto key = [](const std::shared_ptr<FieldData>& f) {
    return std::make_pair(f->story->type(), f->begin->position());
  };
  auto firstFrom = [&](std::int64_t pos) {
    return std::partition_point(fields.begin(), fields.end(), [&](const auto& f) {
      return key(f) < std::make_pair(story_, pos);
    });
  };
  auto inside = firstFrom(a);
  // Each field of this story that begins inside [a, b) is handled.
  for (auto it = inside; it != fields.end() && key(*it) < std::make_pair(story_, b); ++it) {
    skipField(**it);
  }
  // ... and those that begin before it and end in it or after it: their separators and end
  // marks in the range are the ones no field that begins in the range accounts for.
  std::int64_t open = 0, unmatched = 0;
  // Counts the separators and end marks in the range that no begin mark inside it opens: text
  // holding one separator, then one end mark and no begin mark gives unmatched 2.
  for (char16_t c : v) {
    if (c == ch::fieldBegin) {
      ++open;
    } else if (c == ch::fieldEnd) {
      open > 0 ? --open : ++unmatched;
    } else if (c == ch::fieldSeparator && open == 0) {
      ++unmatched;
    }
  }
  // Walks back from the first field inside the range through earlier fields of the same story
  // until every unmatched mark is accounted for, passing over fields that ended before a.
  for (auto it = inside; unmatched > 0 && it != fields.begin();) {
    const FieldData& f = **--it;
    if (f.story != &s) break;
    if (f.end->position() < a) continue;
    skipField(f);
    for (Anchor* mark : {f.separator, f.end}) {
      if (mark && mark->position() >= a && mark->position() < b) --unmatched;
    }
  }
  // Sorting by span start lets the scan below advance k past spans that end at or before p.
  std::sort(skip.begin(), skip.end());
  out.reserve(v.size());
  std::size_t k = 0;
  // For each position, spans ending at or before p are passed over, and p is hidden if any later
  // span that starts at or before p still covers it.
  for (std::int64_t p = a; p < b; ++p) {
    while (k < skip.size() && skip[k].second <= p) ++k;
    bool hidden = false;
    for (std::size_t j = k; j < skip.size() && skip[j].first <= p; ++j) {
      if (p < skip[j].second) {
        hidden = true;
        break;
      }
    }
    if (hidden) continue;
    char16_t c = v[static_cast<std::size_t>(p - a)];
    // A cell end reads as a carriage return followed by the cell end mark.
    if (c == ch::cellEnd) out += u'\r';
    out += c;
  }
  return out;
}

void Range::setText(std::u16string_view text) {
  Document::Action act(*doc_, u"Typing");
  // editText returns the span the new text took, and the range is set to it.
  auto [a, b] = doc_->editText(storyRef(), start(), end(), text);
  place(a, b);
}

void Range::insertBefore(std::u16string_view text) {
  Document::Action act(*doc_, u"Typing");
  std::int64_t e = end(), s = start();
  doc_->editText(storyRef(), s, s, text);
  // The range grows to cover the inserted text as well as what it held: for 4 to 6 and u"ab", it
  // becomes 4 to 8.
  place(s, e + static_cast<std::int64_t>(text.size()));
}

void Range::insertAfter(std::u16string_view text) {
  Document::Action act(*doc_, u"Typing");
  std::int64_t s = start(), e = end();
  doc_->editText(storyRef(), e, e, text);
  // The text goes in at the end and the range grows over it: for 4 to 6 and u"ab", it becomes 4 to
  // 8.
  place(s, e + static_cast<std::int64_t>(text.size()));
}

void Range::insertParagraph() { setText(u"\r"); }
void Range::insertParagraphBefore() { insertBefore(u"\r"); }
void Range::insertParagraphAfter() { insertAfter(u"\r"); }

void Range::insertBreak(BreakType type) {
  // The repeat function inserts the same break at another range and collapses that range after it.
  Document::Action act(*doc_, u"Insert Break", [type](Range& r) {
    r.insertBreak(type);
    r.collapse(Collapse::end);
  });
  // Every type other than line, column and page break is a section break, allowed only in the main
  // text.
  const bool sectionBreak =
      type != BreakType::line && type != BreakType::column && type != BreakType::page;
  if (sectionBreak && story_ != StoryType::mainText) Error::notAvailable();
  // s is the position clearFor returns for the range, where the break character is put.
  const std::int64_t s = doc_->clearFor(storyRef(), start(), end());
  // A table holds no section break: in a cell it is a page break, as a pasted one is.
  if (sectionBreak && doc_->tableAt(storyRef(), s)) type = BreakType::page;
  switch (type) {
    case BreakType::line:
      doc_->replaceText(storyRef(), s, s, std::u16string(1, ch::lineBreak));
      place(s + 1, s + 1);
      return;
    case BreakType::column:
      doc_->replaceText(storyRef(), s, s, std::u16string(1, ch::columnBreak));
      place(s + 1, s + 1);
      return;
    case BreakType::page:
      doc_->replaceText(storyRef(), s, s, std::u16string(1, ch::pageBreak));
      place(s + 1, s + 1);
      return;
    default: {
      // The section start follows the break type; any other section break type starts a new page.
      SectionStart start = type == BreakType::sectionContinuous ? SectionStart::continuous
                           : type == BreakType::sectionEvenPage ? SectionStart::evenPage
                           : type == BreakType::sectionOddPage  ? SectionStart::oddPage
                                                                : SectionStart::newPage;
      // The range ends collapsed after the one break character.
      doc_->insertSectionBreak(s, start);
      place(s + 1, s + 1);
    }
  }
}

std::int32_t Range::delete_(Unit unit, std::int32_t count) {
  doc_->checkOpen();
  std::int64_t s = start(), e = end();
  Document::Action act(*doc_, u"Clear", [unit, count](Range& r) { r.delete_(unit, count); });
  // A non-empty range is deleted whole, whatever the unit and count, and counts as one.
  if (e > s) {
    // A tracked deletion leaves the text: the range ends up after it.
    setCollapsed(doc_->editText(storyRef(), s, e, u"").first);
    return 1;
  }
  if (count == 0) return 0;
  std::int64_t p = s;
  std::int32_t done = 0;
  // Steps up to |count| unit boundaries away, stopping early at the story's start or end.
  for (std::int32_t i = 0; i < std::abs(count); ++i) {
    std::int64_t q = count > 0 ? forwardBoundary(unit, p) : backwardBoundary(unit, p);
    if (q == p) break;
    p = q;
    ++done;
  }
  if (done == 0) return 0;
  std::int64_t a = std::min(s, p), b = std::max(s, p);
  std::int64_t before = storyRef().length();
  bool tracked = doc_->trackRevisions();
  std::int64_t after = doc_->editText(storyRef(), a, b, u"").first;
  // An untracked deletion that left the length unchanged removed nothing and reports 0.
  if (!tracked && storyRef().length() == before) return 0;
  // Deleting forward over text that stays (tracked) moves past it.
  setCollapsed(count > 0 ? after : a);
  // The sign of the result follows the direction: deleting two words backward returns -2.
  return count > 0 ? done : -done;
}

// ---- Units ----------------------------------------------------------------------------------

std::shared_ptr<FieldData> Range::shownFieldAt(std::int64_t pos, bool atEnd) const {
  Story& s = storyRef();
  // Only a begin mark, or an end mark when atEnd is set, can give a shown field; a field showing
  // its codes gives nullptr, so its code is stepped through character by character.
  if (s.at(pos) != (atEnd ? ch::fieldEnd : ch::fieldBegin)) return nullptr;
  for (auto& f : doc_->fieldsOver(s, pos, pos + 1)) {
    if ((atEnd ? f->end : f->begin)->position() != pos) continue;
    if (f->showCodes || doc_->showFieldCodes()) return nullptr;
    return f;
  }
  return nullptr;
}

// Words are those the view shows, so that a step never lands in text that does not show.
std::pair<std::int64_t, std::int64_t> Range::unitFrom(Unit unit, std::int64_t pos) const {
  // Words come from shownWordAt and other units from unitAt; unitBefore asks for the unit that
  // holds pos - 1.
  if (unit == Unit::word) return doc_->shownWordAt(storyRef(), pos, false);
  return doc_->unitAt(storyRef(), unit, pos);
}

std::pair<std::int64_t, std::int64_t> Range::unitBefore(Unit unit, std::int64_t pos) const {
  if (unit == Unit::word) return doc_->shownWordAt(storyRef(), pos, true);
  return doc_->unitAt(storyRef(), unit, pos - 1);
}

std::int64_t Range::forwardBoundary(Unit unit, std::int64_t pos) const {
  Story& s = storyRef();
  std::int64_t n = s.length();
  // At or past the story end there is no further boundary, and returning pos makes callers stop.
  if (pos >= n) return pos;
  if (unit == Unit::story) return n;
  // A field that shows its result is one character to step over.
  if (unit == Unit::character) {
    // Stepping forward from a field's begin mark lands after its end mark.
    if (auto f = shownFieldAt(pos, false)) return f->end->position() + 1;
  }
  return unitFrom(unit, pos).second;
}

std::int64_t Range::backwardBoundary(Unit unit, std::int64_t pos) const {
  if (pos <= 0) return 0;
  if (unit == Unit::story) return 0;
  if (unit == Unit::character) {
    // Stepping back from just after a field's end mark lands on its begin mark.
    if (auto f = shownFieldAt(pos - 1, true)) return f->begin->position();
  }
  return unitBefore(unit, pos).first;
}

void Range::collapse(Collapse direction) {
  std::int64_t p = direction == Collapse::start ? start() : end();
  place(p, p);
}

std::int32_t Range::expand(Unit unit) {
  // Expanding to a line is allowed only for the selection.
  if (unit == Unit::line && !isSelection()) Error::badParameter();
  Story& s = storyRef();
  std::int64_t a = start(), b = end();
  if (s.length() == 0) return 0;
  std::int64_t na, nb;
  if (unit == Unit::story) {
    na = 0;
    nb = s.length();
  } else {
    // The start's unit is looked up at the last character at most, so a range at the story end
    // expands to the last unit, and the result never drops any of the old range.
    auto first = unitFrom(unit, std::min(a, s.length() - 1));
    auto last = b > a ? unitBefore(unit, b) : first;
    na = std::min(first.first, a);
    nb = std::max(last.second, b);
  }
  place(na, nb);
  // Returns how many characters were added: expanding 3 to 5 to the word 0 to 8 returns 6.
  return static_cast<std::int32_t>((nb - na) - (b - a));
}

std::int32_t Range::moveCore(Unit unit, std::int32_t count) {
  doc_->checkOpen();
  if (count == 0) return 0;
  std::int64_t a = start(), b = end();
  int sign = count > 0 ? 1 : -1;
  std::int64_t pos = count > 0 ? b : a;
  std::int32_t moved = 0;
  std::int32_t left = std::abs(count);
  if (b > a) {
    // Collapsing a non-empty range is the first unit of the move.
    moved = sign;
    --left;
  }
  std::int64_t limit = maxCollapsed();
  // A collapsed range stays at or before maxCollapsed, unless the range already starts past it.
  pos = std::min(pos, std::max(limit, a));
  for (; left > 0; --left) {
    std::int64_t q = sign > 0 ? forwardBoundary(unit, pos) : backwardBoundary(unit, pos);
    // Forward steps are cut at the limit; once pos reaches it, the next step stops the loop.
    if (sign > 0 && q > limit) q = limit;
    if (q == pos) break;
    pos = q;
    moved += sign;
  }
  // Moving always leaves the range collapsed; count 1 on a non-empty range simply collapses it at
  // its end.
  place(pos, pos);
  return moved;
}

std::int32_t Range::move(Unit unit, std::int32_t count) { return moveCore(unit, count); }

std::int32_t Range::moveBoundary(bool endSide, Unit unit, std::int32_t count) {
  doc_->checkOpen();
  std::int64_t a = start(), b = end();
  std::int64_t p = endSide ? b : a;
  std::int32_t moved = 0;
  // Each step moves only the chosen boundary; if it crosses the other one, the other follows it.
  for (std::int32_t i = 0; i < std::abs(count); ++i) {
    std::int64_t q = count > 0 ? forwardBoundary(unit, p) : backwardBoundary(unit, p);
    if (q == p) break;
    p = q;
    moved += count > 0 ? 1 : -1;
  }
  if (endSide) {
    place(std::min(a, p), p);
  } else {
    place(p, std::max(b, p));
  }
  return moved;
}

std::int32_t Range::moveStart(Unit unit, std::int32_t count) {
  return moveBoundary(false, unit, count);
}

std::int32_t Range::moveEnd(Unit unit, std::int32_t count) {
  return moveBoundary(true, unit, count);
}

std::int32_t Range::startOf(Unit unit, MovementType extend) {
  Story& s = storyRef();
  std::int64_t a = start(), b = end();
  if (s.length() == 0) return 0;
  // unitBefore(pos + 1) finds the unit that holds pos, with pos clamped to the last character; the
  // return value is the distance moved, negative or zero.
  std::int64_t na =
      unit == Unit::story ? 0 : unitBefore(unit, std::min(a, s.length() - 1) + 1).first;
  if (extend == MovementType::extend) {
    place(na, b);
  } else {
    place(na, na);
  }
  return static_cast<std::int32_t>(na - a);
}

std::int32_t Range::endOf(Unit unit, MovementType extend) {
  Story& s = storyRef();
  std::int64_t a = start(), b = end();
  if (s.length() == 0) return 0;
  // A non-empty range's end goes to the end of the unit holding its last character, never earlier;
  // a collapsed range goes to the end of the unit at it.
  std::int64_t nb = unit == Unit::story ? s.length()
                    : b > a             ? std::max(unitBefore(unit, b).second, b)
                                        : unitFrom(unit, std::min(b, s.length() - 1)).second;
  // When moving rather than extending, the collapsed end is also held at maxCollapsed where that
  // is less than the story length.
  nb = std::min(nb,
                maxCollapsed() < s.length() && extend == MovementType::move ? maxCollapsed() : nb);
  if (extend == MovementType::extend) {
    place(a, nb);
  } else {
    place(nb, nb);
  }
  return static_cast<std::int32_t>(nb - b);
}

std::optional<Range> Range::next(Unit unit, std::int32_t count) const {
  Story& s = storyRef();
  std::int64_t n = s.length();
  std::int64_t p = end();
  if (p >= n || count < 1) return std::nullopt;
  // When the end falls inside a unit, that unit is skipped and counting starts with the next one.
  auto u = unitFrom(unit, p);
  if (u.first < p) {
    p = u.second;
    if (p >= n) return std::nullopt;
    u = unitFrom(unit, p);
  }
  // Each further count steps to the following unit, and running past the story end gives nullopt.
  for (std::int32_t i = 1; i < count; ++i) {
    if (u.second >= n) return std::nullopt;
    u = unitFrom(unit, u.second);
  }
  if (u.first >= n) return std::nullopt;  // nothing after it shows
  return Range(documentPtr(), story_, u.first, u.second);
}

std::optional<Range> Range::previous(Unit unit, std::int32_t count) const {
  Story& s = storyRef();
  std::int64_t p = start();
  if (count < 1) return std::nullopt;
  // The start first goes back to the beginning of the unit that holds it, so that unit is not
  // counted as the previous one.
  if (p > 0) p = unitBefore(unit, std::min(p, s.length() - 1) + 1).first;
  std::pair<std::int64_t, std::int64_t> u{p, p};
  for (std::int32_t i = 0; i < count; ++i) {
    if (u.first <= 0) return std::nullopt;
    u = unitBefore(unit, u.first);
    if (u.second == 0) return std::nullopt;  // nothing before it shows
  }
  return Range(documentPtr(), story_, u.first, u.second);
}

bool Range::isEqual(const Range& other) const {
  // Equal means the same document, the same story and the same positions; equal positions in
  // different stories differ.
  return doc_ == other.doc_ && story_ == other.story_ && start() == other.start() &&
         end() == other.end();
}

bool Range::inRange(const Range& other) const {
  return doc_ == other.doc_ && story_ == other.story_ && start() >= other.start() &&
         end() <= other.end();
}

void Range::select() const { doc_->selection().setFrom(*this); }

// ---- Formatting -----------------------------------------------------------------------------

Font Range::font() const { return Font(*this); }

void Range::setFont(const Font& font) {
  Document::Action act(*doc_, u"Font");
  // A detached copy of the font is applied, so its values are fixed before the formats start
  // changing.
  Font detached = font.duplicate();
  doc_->changeCharFormat(storyRef(), start(), end(),
                         [&](CharacterFormat& f) { detached.applyTo(f); });
}

ParagraphFormat Range::paragraphFormat() const { return ParagraphFormat(*this); }

Shading Range::shading() const { return Shading(*this); }

std::u16string Range::style() const {
  doc_->checkOpen();
  return styleOf(*this);
}

void Range::setStyle(std::u16string_view name) { applyStyle(*this, name); }

void Range::setStyle(std::int32_t builtinStyle) {
  std::u16string name = builtinStyleName(builtinStyle);
  if (name.empty()) Error::noSuchMember();
  applyStyle(*this, name);
}

void Range::setParagraphFormat(const ParagraphFormat& format) {
  // Only the properties the given format defines are set; those that are kUndefined keep the
  // range's own value.
  ParagraphFormat mine(*this);
  Document::Action act(*doc_, u"Paragraph Formatting");
  for (int i = 0; i < kParaPropCount; ++i) {
    double v = format.get(static_cast<ParaProp>(i));
    if (v != kUndefined) mine.set(static_cast<ParaProp>(i), v);
  }
}

namespace {

UndoHistory::RepeatFn repeatFlag(CharProp p, std::int32_t v) {
  // The repeat function applies the flag to another range: kToggle flips it from that range's own
  // state, any other nonzero value sets it, and 0 clears it.
  return [p, v](Range& r) {
    Font f = r.font();
    f.set(p, v == kToggle ? (f.get(p) == 0 ? 1 : 0) : (v != 0 ? 1 : 0));
  };
}

}  // namespace

std::int32_t Range::bold() const { return font().bold(); }
void Range::setBold(std::int32_t value) {
  Document::Action act(*doc_, u"Bold", repeatFlag(CharProp::bold, value));
  font().setBold(value);
}
std::int32_t Range::italic() const { return font().italic(); }
void Range::setItalic(std::int32_t value) {
  Document::Action act(*doc_, u"Italic", repeatFlag(CharProp::italic, value));
  font().setItalic(value);
}
std::int32_t Range::underline() const { return font().underline(); }
void Range::setUnderline(Underline value) {
  Document::Action act(*doc_, u"Underline", [value](Range& r) { r.font().setUnderline(value); });
  font().setUnderline(value);
}
std::int32_t Range::highlightColorIndex() const {
  double v = font().get(CharProp::highlight);
  // kUndefined, for a range of mixed values, is passed through rather than cast.
  return v == kUndefined ? kUndefined : static_cast<std::int32_t>(v);
}
void Range::setHighlightColorIndex(ColorIndex value) {
  Document::Action act(*doc_, u"Highlight",
                       [value](Range& r) { r.font().set(CharProp::highlight, double(value)); });
  font().set(CharProp::highlight, static_cast<double>(value));
}
std::int32_t Range::languageId() const {
  double v = font().get(CharProp::languageId);
  return v == kUndefined ? kUndefined : static_cast<std::int32_t>(v);
}
void Range::setLanguageId(std::int32_t value) {
  Document::Action act(*doc_, u"Language");
  font().set(CharProp::languageId, value);
}
std::int32_t Range::noProofing() const {
  double v = font().get(CharProp::noProofing);
  if (v == kUndefined) return kUndefined;
  // Any nonzero setting reads as kTrue.
  return v != 0 ? kTrue : 0;
}
void Range::setNoProofing(std::int32_t value) {
  Document::Action act(*doc_, u"Language");
  font().set(CharProp::noProofing, value != 0 ? 1 : 0);
}

void Range::setCase(CharacterCase value) {
  // The first pass builds the new text, and the second writes only the stretches that differ.
  std::u16string t = storyRef().substr(start(), end() - start());
  std::u16string out = t;
  bool startWord = true, startSentence = true;
  for (std::size_t i = 0; i < t.size(); ++i) {
    char16_t c = t[i];
    switch (value) {
      case CharacterCase::lower:
        out[i] = base::toLower(c);
        break;
      case CharacterCase::upper:
        out[i] = base::toUpper(c);
        break;
      case CharacterCase::title:
        out[i] = startWord ? base::toUpper(c) : base::toLower(c);
        break;
      case CharacterCase::sentence:
        out[i] = startSentence && units::isWordChar(c) ? base::toUpper(c) : base::toLower(c);
        break;
      case CharacterCase::toggle:
        out[i] = base::toUpper(c) == c ? base::toLower(c) : base::toUpper(c);
        break;
    }
    // Title case capitalises after any character that is not a word character; sentence case
    // capitalises the first word character after ., !, ? or a paragraph end.
    startWord = !units::isWordChar(c);
    if (units::isWordChar(c)) startSentence = false;
    if (c == u'.' || c == u'!' || c == u'?' || units::endsParagraph(c)) startSentence = true;
  }
  // When no character changes, no undo step is recorded.
  if (out == t) return;
  // Only the changed characters are replaced, so formatting and items stay. Tracked, each
  // changed stretch is the user's edit: the old text stays deleted before the new.
  Document::Action act(*doc_, u"Change Case", [value](Range& r) { r.setCase(value); });
  Story& s = storyRef();
  const std::int64_t a = start(), e = end();
  std::int64_t moved = 0;  // what the tracked stretches so far added
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (out[i] == t[i]) continue;
    std::size_t j = i;
    while (j < t.size() && out[j] != t[j]) ++j;
    // moved shifts later stretches by what earlier tracked replacements added, since the old text
    // then stays in the story.
    auto p = a + moved + static_cast<std::int64_t>(i);
    const std::int64_t before = s.length();
    doc_->editText(s, p, p + static_cast<std::int64_t>(j - i),
                   std::u16string_view(out).substr(i, j - i), s.charFormatAt(p));
    moved += s.length() - before;
    i = j;
  }
  // The range is widened by what was added, so it still covers the changed text.
  if (moved != 0) setRange(a, e + moved);
}

// ---- Collections ----------------------------------------------------------------------------

Find& Range::find() {
  // The Find is told whether it serves the selection.
  if (!find_) find_ = std::make_unique<Find>(*this, dynamic_cast<Selection*>(this) != nullptr);
  return *find_;
}

Units Range::characters() const {
  return Units(documentPtr(), story_, start(), end(), Unit::character);
}
Units Range::words() const { return Units(documentPtr(), story_, start(), end(), Unit::word); }
Units Range::sentences() const {
  return Units(documentPtr(), story_, start(), end(), Unit::sentence);
}
Paragraphs Range::paragraphs() const { return Paragraphs(documentPtr(), story_, start(), end()); }
Sections Range::sections() const {
  // Sections exist only in the main text, so other stories get an empty collection.
  if (story_ != StoryType::mainText) return Sections(documentPtr(), 0, 0);
  return Sections(documentPtr(), start(), end());
}

std::pair<std::int64_t, std::int64_t> CollectionSpan::now() const {
  // A collection made over a range follows that range's current span; one made without a range
  // covers the whole story.
  if (range_) return {range_->start(), range_->end()};
  return {0, doc_->story(story_).length()};
}

Fields Range::fields() const { return Fields(documentPtr(), story_, start(), end()); }
Hyperlinks Range::hyperlinks() const { return Hyperlinks(documentPtr(), story_, start(), end()); }
Notes Range::footnotes() const {
  return Notes(documentPtr(), StoryType::footnotes, story_, start(), end());
}
Notes Range::endnotes() const {
  return Notes(documentPtr(), StoryType::endnotes, story_, start(), end());
}
Comments Range::comments() const { return Comments(documentPtr(), story_, start(), end()); }
Bookmarks Range::bookmarks() const {
  return Bookmarks(documentPtr(), story_, start(), end(), false);
}
Tables Range::tables() const { return Tables(documentPtr(), story_, start(), end()); }
InlineShapes Range::inlineShapes() const {
  return InlineShapes(documentPtr(), story_, start(), end());
}
Shapes Range::shapeRange() const { return Shapes(documentPtr(), &storyRef(), start(), end()); }

Cells Range::cells() const {
  std::vector<Cell> out;
  Story& s = storyRef();
  // Only the tables the range reaches are mapped, so that a cell costs the same in a
  // document of many tables.
  for (auto& t : doc_->tablesOver(s, start(), end())) {
    const auto& m = doc_->mapTable(*t);
    for (auto& row : m.rows) {
      for (auto& c : row) {
        // A collapsed range takes the cell it stands in; a non-empty range takes every cell it
        // overlaps.
        bool in = start() == end() ? (c.start <= start() && start() < c.end)
                                   : (c.start < end() && c.end > start());
        if (in) out.emplace_back(documentPtr(), t, c.row, c.column);
      }
    }
  }
  return Cells(documentPtr(), std::move(out));
}

}  // namespace word
