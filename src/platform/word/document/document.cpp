#include "platform/word/document/document.h"

#include <algorithm>
#include <tuple>
#include <unordered_set>

#include "base/text.h"
#include "platform/word/document/bookmarks.h"
#include "platform/word/document/fields.h"
#include "platform/word/document/hyperlinks.h"
#include "platform/word/document/notes.h"
#include "platform/word/document/range.h"
#include "platform/word/document/sections.h"
#include "platform/word/document/selection.h"
#include "platform/word/document/shapes.h"
#include "platform/word/document/tables.h"
#include "platform/word/document/window.h"
#include "platform/word/text/error.h"
#include "platform/word/text/text_units.h"

namespace word {

namespace {

bool hasSpecial(std::u16string_view text) {
  for (char16_t c : text) {
    if (c == ch::fieldBegin || c == ch::fieldSeparator || c == ch::fieldEnd || c == ch::cellEnd ||
        c == ch::pictureAnchor || c == ch::noteReference || c == ch::commentMark ||
        c == ch::pageBreak)
      return true;
  }
  return false;
}

}  // namespace

// ---- Life -----------------------------------------------------------------------------------

Document::Document() = default;

Document::~Document() {
  selection_.reset();
  layout_.reset();
}

std::shared_ptr<Document> Document::create() {
  std::shared_ptr<Document> doc(new Document());
  doc->stories_[0] = std::make_unique<Story>(StoryType::mainText);
  doc->stories_[0]->insert(0, u"\r", 0, 0);
  doc->sections_.push_back(std::make_shared<SectionData>());
  // The selection must not keep its own document alive.
  std::shared_ptr<Document> self(std::shared_ptr<Document>(), doc.get());
  doc->selection_ = std::make_unique<Selection>(self);
  doc->layout_ = std::make_unique<Layout>(*doc);
  return doc;
}

void Document::checkOpen() const {
  if (closed_) Error::objectDeleted();
}

Story& Document::story(StoryType type) {
  auto i = static_cast<std::size_t>(type) - 1;
  if (i >= stories_.size()) Error::badParameter();
  if (!stories_[i]) stories_[i] = std::make_unique<Story>(type);
  return *stories_[i];
}

bool Document::hasStory(StoryType type) const {
  auto i = static_cast<std::size_t>(type) - 1;
  return i < stories_.size() && stories_[i] && stories_[i]->length() > 0;
}

Range Document::content() { return storyRanges(StoryType::mainText); }

Range Document::range(std::int64_t start, std::int64_t end) {
  checkOpen();
  return Range(shared_from_this(), StoryType::mainText, start, end);
}

Range Document::storyRanges(StoryType type) {
  checkOpen();
  if (!hasStory(type)) Error::noSuchMember();
  return Range(shared_from_this(), type, 0, story(type).length());
}

std::vector<Range> Document::storyRangeList() {
  checkOpen();
  std::vector<Range> out;
  for (int t = 1; t <= kStoryTypeCount; ++t) {
    if (hasStory(static_cast<StoryType>(t))) out.push_back(storyRanges(static_cast<StoryType>(t)));
  }
  return out;
}

Selection& Document::selection() {
  checkOpen();
  return *selection_;
}

Window& Document::activeWindow() {
  checkOpen();
  if (!window_) window_ = std::make_unique<Window>(*this);
  return *window_;
}

Layout& Document::layout() { return *layout_; }

Sections Document::sections() {
  checkOpen();
  return Sections(shared_from_this(), 0, mainStory().length());
}
Fields Document::fields() {
  checkOpen();
  return Fields(shared_from_this(), StoryType::mainText);
}
Hyperlinks Document::hyperlinks() {
  checkOpen();
  return Hyperlinks(shared_from_this(), StoryType::mainText, 0, mainStory().length());
}
Notes Document::footnotes() {
  checkOpen();
  return Notes(shared_from_this(), StoryType::footnotes, StoryType::footnotes, 0,
               story(StoryType::footnotes).length());
}
Notes Document::endnotes() {
  checkOpen();
  return Notes(shared_from_this(), StoryType::endnotes, StoryType::endnotes, 0,
               story(StoryType::endnotes).length());
}
Comments Document::comments() {
  checkOpen();
  return Comments(shared_from_this(), StoryType::comments, 0, story(StoryType::comments).length());
}
Bookmarks Document::bookmarks() {
  checkOpen();
  return Bookmarks(shared_from_this(), StoryType::mainText, 0, 0, true);
}
Tables Document::tables() {
  checkOpen();
  return Tables(shared_from_this(), StoryType::mainText, 0, mainStory().length());
}
InlineShapes Document::inlineShapes() {
  checkOpen();
  return InlineShapes(shared_from_this(), StoryType::mainText, 0, mainStory().length());
}
Shapes Document::shapes() {
  checkOpen();
  return Shapes(shared_from_this());
}

Styles Document::styles() {
  checkOpen();
  return Styles(shared_from_this());
}

bool Document::undo(int times) {
  checkOpen();
  return undo_.undo(times);
}

bool Document::redo(int times) {
  checkOpen();
  return undo_.redo(times);
}

bool Document::canRepeat() {
  checkOpen();
  if (!undo_.canRepeat()) return false;
  if (!undo_.repeatNeedsTable()) return true;
  Selection& s = selection();
  return tableAt(s.storyRef(), s.start()) != nullptr;
}

bool Document::repeat() {
  if (!canRepeat()) return false;
  auto fn = undo_.repeatAction();
  // The repeat is itself an action of that name, so Repeat still offers it afterwards.
  Action act(*this, undo_.repeatName(), fn, false, undo_.repeatNeedsTable());
  fn(selection());
  return true;
}

void Document::recordRepeatableAction(const std::u16string& name, bool inTable) {
  checkOpen();
  Action act(
      *this, name,
      [name, inTable](Range& r) { r.document().recordRepeatableAction(name, inTable); }, false,
      inTable);
  struct Nothing {
    static UndoStep step() {
      return UndoStep{[] { return step(); }};
    }
  };
  recordStep(Nothing::step(), name);
}

Document::Action::Action(Document& d, const std::u16string& name, UndoHistory::RepeatFn repeat,
                         bool mergeable, bool inTable)
    : doc_(d) {
  doc_.undo_.begin(name, std::move(repeat), mergeable, inTable);
}

Document::Action::~Action() { doc_.undo_.end(); }

void Document::recordStep(UndoStep step, const std::u16string& name) {
  undo_.record(std::move(step), name);
}

// ---- Editing --------------------------------------------------------------------------------

std::uint32_t Document::typedCharFormat(Story& s, std::int64_t pos) {
  if (pos > 0 && !units::endsParagraph(s.at(pos - 1))) return s.charFormatAt(pos - 1);
  if (pos < s.length()) return s.charFormatAt(pos);
  return pos > 0 ? s.charFormatAt(pos - 1) : 0;
}

UndoStep Document::rawReplace(StoryType type, std::int64_t pos, std::int64_t length,
                              std::u16string text, std::vector<RunList::Run> charRuns,
                              std::vector<RunList::Run> paraRuns,
                              std::vector<std::function<void(std::int64_t)>> restore) {
  Story& s = story(type);
  std::u16string removed = s.substr(pos, length);
  auto removedChar = s.charRuns().slice(pos, length);
  auto removedPara = s.paraRuns().slice(pos, length);
  std::vector<std::function<void(std::int64_t)>> taken;
  if (length > 0) taken = takeItems(s, pos, length);
  s.erase(pos, length);
  if (!text.empty()) {
    s.insert(pos, text, 0, 0);
    s.charRuns().restore(pos, charRuns);
    s.paraRuns().restore(pos, paraRuns);
  }
  for (auto& fn : restore) fn(pos);
  auto inserted = static_cast<std::int64_t>(text.size());
  // A step runs once (its inverse takes its place), so it hands its state on by moving.
  return UndoStep{[this, type, pos, inserted, removed = std::move(removed),
                   removedChar = std::move(removedChar), removedPara = std::move(removedPara),
                   taken = std::move(taken)]() mutable {
    return rawReplace(type, pos, inserted, std::move(removed), std::move(removedChar),
                      std::move(removedPara), std::move(taken));
  }};
}

std::vector<std::pair<std::int64_t, std::int64_t>> Document::deletableSpans(Story& s,
                                                                            std::int64_t start,
                                                                            std::int64_t end) {
  std::vector<std::int64_t> kept;  // positions that stay
  std::int64_t n = s.length();
  if (end >= n && (s.type() == StoryType::mainText || n > 0)) {
    // The story's last paragraph mark stays.
    if (end == n && start < n) kept.push_back(n - 1);
  }
  std::u16string text = s.substr(start, end - start);
  bool special = hasSpecial(text);
  bool marks = std::any_of(text.begin(), text.end(), units::endsParagraph);
  for (auto& t : tables_) {
    if (!marks) break;
    if (t->story != &s) continue;
    // The mark before a table goes only with a paragraph that goes whole: anything else would
    // pour that text into the first cell. Tables it parted meet then and become one.
    std::int64_t ts = t->start->position();
    if (ts <= start || ts > end) continue;
    if (ts < end && mapTable(*t).end <= end) continue;  // the table goes too
    // A cell mark there is another table's (the row end of a table just before, or a cell of
    // the one it is nested in): its own table keeps it or takes it.
    if (s.at(ts - 1) == ch::cellEnd) continue;
    if (units::paragraphSpan(s, ts - 1).first < start) kept.push_back(ts - 1);
  }
  if (special) {
    for (auto& t : tablesReaching(s, start, end)) {
      TableMap m = mapTable(*t);
      if (m.end <= start || m.start >= end) continue;
      if (m.start >= start && m.end <= end) continue;  // the whole table goes
      for (auto& row : m.rows) {
        for (auto& c : row) {
          if (c.end - 1 >= start && c.end - 1 < end) kept.push_back(c.end - 1);
        }
      }
      for (auto re : m.rowEnds) {
        if (re >= start && re < end) kept.push_back(re);
      }
    }
  }
  if (s.type() == StoryType::footnotes || s.type() == StoryType::endnotes ||
      s.type() == StoryType::comments) {
    auto keepRegion = [&](Anchor* a, Anchor* b) {
      std::int64_t p = a->position(), q = b->position();
      if (p >= start && p < end) kept.push_back(p);
      if (q >= start && q < end) kept.push_back(q);
    };
    if (s.type() == StoryType::comments) {
      for (auto& c : comments_) keepRegion(c->regionStart, c->regionEnd);
    } else {
      for (auto& nd : noteList(s.type())) keepRegion(nd->regionStart, nd->regionEnd);
    }
  }
  std::sort(kept.begin(), kept.end());
  kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
  std::vector<std::pair<std::int64_t, std::int64_t>> spans;
  std::int64_t from = start;
  for (auto k : kept) {
    if (k > from) spans.emplace_back(from, k);
    from = k + 1;
  }
  if (end > from) spans.emplace_back(from, end);
  return spans;
}

std::int64_t Document::deleteCoveredRows(Story& s, std::int64_t start, std::int64_t end) {
  std::vector<std::shared_ptr<TableData>> reached;
  for (auto& t : tables_) {
    if (t->story == &s && t->start->position() < end) reached.push_back(t);
  }
  // A row that merges with one that goes gets its own mark: end follows such shifts.
  Anchor* endAnchor = nullptr;
  for (auto it = reached.rbegin(); it != reached.rend(); ++it) {
    // Rows of a table nested in this one may have gone already, moving the range's end.
    if (endAnchor) end = endAnchor->position();
    TableMap m = mapTable(**it);
    if (m.end <= start || (m.start >= start && m.end <= end)) continue;
    auto covered = [&](int r) {
      auto i = static_cast<std::size_t>(r - 1);
      std::int64_t rowStart = m.rows[i].empty() ? m.rowEnds[i] : m.rows[i].front().start;
      return rowStart >= start && m.rowEnds[i] < end;
    };
    for (int r = static_cast<int>(m.rows.size()); r >= 1; --r) {
      if (!covered(r)) continue;
      int last = r;
      while (r > 1 && covered(r - 1)) --r;
      if (!endAnchor) endAnchor = s.anchors().add(end, false);
      deleteTableRows(*it, r, last);
    }
  }
  if (!endAnchor) return end;
  end = endAnchor->position();
  s.anchors().remove(endAnchor);
  return end;
}

void Document::checkNotRowEnd(const Story& s, std::int64_t pos) {
  if (pos < 0 || pos >= s.length() || s.at(pos) != ch::cellEnd) return;
  const auto t = tableAt(s, pos);
  if (!t) return;
  const auto& ends = mapTable(*t).rowEnds;
  if (std::binary_search(ends.begin(), ends.end(), pos)) Error::notAvailable();
}

std::int64_t Document::clearFor(Story& s, std::int64_t start, std::int64_t end) {
  checkNotRowEnd(s, start);
  return end > start ? replaceText(s, start, end, u"") : start;
}

std::int64_t Document::replaceText(Story& s, std::int64_t start, std::int64_t end,
                                   std::u16string_view text, std::optional<std::uint32_t> charId) {
  return replaceWith(s, start, end, text, charId, {});
}

std::int64_t Document::insertPiece(Story& s, std::int64_t pos, std::u16string_view text,
                                   const std::vector<FieldSpan>& fields,
                                   const std::vector<TableSpan>& tables) {
  if (fields.empty() && tables.empty()) return replaceText(s, pos, pos, text);
  StoryType type = s.type();
  // The piece's tables nest in the cell they go into, and fit in it as a table added there.
  std::int32_t outerLevel = 0;
  std::vector<TableSpan> fitted;
  if (!tables.empty()) {
    if (auto outer = tableAt(s, pos)) {
      outerLevel = outer->nestingLevel;
      fitted = tables;
      const float room = textWidthAt(*this, s, pos);
      for (TableSpan& span : fitted) {
        if (span.nestingLevel == 1) fitTableTo(span.rows, span.width, room);
      }
    }
  }
  auto make = [this, type, fields, tables = fitted.empty() ? tables : std::move(fitted),
               outerLevel](std::int64_t base) {
    Story& st = story(type);
    for (const FieldSpan& span : fields) {
      auto f = std::make_shared<FieldData>();
      f->story = &st;
      f->begin = st.anchors().add(base + span.begin, true);
      f->separator = span.separator >= 0 ? st.anchors().add(base + span.separator, true) : nullptr;
      f->end = st.anchors().add(base + span.end, true);
      f->type = span.type;
      f->locked = span.locked;
      fields_.add(std::move(f));
    }
    const std::size_t added = tables_.size();
    for (const TableSpan& span : tables) {
      auto t = std::make_shared<TableData>();
      t->story = &st;
      t->start = st.anchors().add(base + span.start, false);
      t->nestingLevel = outerLevel + span.nestingLevel;
      t->rows = span.rows;
      t->allowAutoFit = span.allowAutoFit;
      t->width = span.width;
      t->fileLook = span.fileLook;
      tables_.push_back(std::move(t));
    }
    if (!tables.empty()) settleTables(added);
  };
  return replaceWith(s, pos, pos, text, std::nullopt, {make});
}

std::int64_t Document::replaceWith(Story& s, std::int64_t start, std::int64_t end,
                                   std::u16string_view text, std::optional<std::uint32_t> charId,
                                   std::vector<std::function<void(std::int64_t)>> items) {
  checkOpen();
  if (start > end) std::swap(start, end);
  start = std::clamp<std::int64_t>(start, 0, s.length());
  end = std::clamp<std::int64_t>(end, 0, s.length());
  // A deletion that cuts into a field takes the whole field; only one that holds a field's
  // mark can.
  auto holdsFieldMark = [&](std::int64_t from, std::int64_t to) {
    std::u16string t = s.substr(from, to - from);
    return t.find_first_of(u"\x13\x14\x15") != std::u16string::npos;
  };
  if (end > start && holdsFieldMark(start, end)) {
    bool grew = true;
    while (grew) {
      grew = false;
      for (auto& f : fieldsOver(s, start, end)) {
        std::int64_t b = f->begin->position(), e = f->end->position() + 1;
        if (b >= end || e <= start) continue;
        if (b >= start && e <= end) continue;
        bool marksInside =
            (b >= start && b < end) || (e - 1 >= start && e - 1 < end) ||
            (f->separator && f->separator->position() >= start && f->separator->position() < end);
        if (!marksInside) continue;
        start = std::min(start, b);
        end = std::max(end, e);
        grew = true;
      }
    }
  }
  // The text lands at start whatever goes: the row's end mark there is kept.
  if (!text.empty()) checkNotRowEnd(s, start);
  // A deletion whose ends lie in different cells of one table empties the cells of its block;
  // the cells are done last first so that the earlier ones stay where they are.
  std::vector<std::pair<std::int64_t, std::int64_t>> pieces;
  if (text.empty()) pieces = blockContents(s, start, end);
  if (pieces.empty()) {
    pieces.emplace_back(start, end);
  } else {
    start = pieces.front().first;
  }
  std::vector<UndoStep> inverses;
  StoryType type = s.type();
  std::vector<std::shared_ptr<BookmarkData>> endingThere;
  std::uint32_t cid = 0, pid = 0;
  for (std::size_t i = pieces.size(); i-- > 0;) {
    auto [from, to] = pieces[i];
    if (to > from && hasSpecial(s.substr(from, to - from))) to = deleteCoveredRows(s, from, to);
    if (i == 0) {
      end = to;
      // Text that replaces a bookmark's last characters takes their place inside it.
      if (end > start && !text.empty()) {
        for (Anchor* a : s.anchors().within(end, end)) {
          auto* item = static_cast<const ItemData*>(a->tag());
          if (!item || item->kind != ItemKind::bookmark) continue;
          auto* b = const_cast<BookmarkData*>(static_cast<const BookmarkData*>(item));
          if (b->end == a && b->start->position() < start) {
            endingThere.push_back(b->shared_from_this());
          }
        }
      }
      cid = charId ? *charId
                   : withoutRevision(end > start && !units::endsParagraph(s.at(start))
                                         ? s.charFormatAt(start)
                                         : typedCharFormat(s, start));
      pid = s.length() == 0 ? 0 : s.paraFormatAt(std::min(start, s.length() - 1));
    }
    auto spans = to > from ? deletableSpans(s, from, to)
                           : std::vector<std::pair<std::int64_t, std::int64_t>>{};
    for (auto it = spans.rbegin(); it != spans.rend(); ++it) {
      inverses.push_back(rawReplace(type, it->first, it->second - it->first, u"", {}, {}, {}));
    }
  }
  std::int64_t at = start;
  if (!text.empty()) {
    auto n = static_cast<std::int64_t>(text.size());
    inverses.push_back(
        rawReplace(type, at, 0, std::u16string(text), {{n, cid}}, {{n, pid}}, std::move(items)));
  }
  for (auto& b : endingThere) {
    if (!b->deleted) s.anchors().set(b->end, at + static_cast<std::int64_t>(text.size()));
  }
  joinMeetingTables(s, start, at + static_cast<std::int64_t>(text.size()), inverses);
  if (!inverses.empty()) {
    // One step for the whole replacement: undo runs the inverses in reverse order.
    struct Multi {
      static UndoStep make(std::vector<UndoStep> steps) {
        return UndoStep{[steps = std::move(steps)]() mutable {
          std::vector<UndoStep> back;
          for (auto i = steps.rbegin(); i != steps.rend(); ++i) back.push_back(i->apply());
          return make(std::move(back));
        }};
      }
    };
    recordStep(inverses.size() == 1 ? std::move(inverses[0]) : Multi::make(std::move(inverses)),
               text.empty() ? u"Clear" : u"Typing");
  }
  return at + static_cast<std::int64_t>(text.size());
}

UndoStep Document::rawOvertype(StoryType type, std::int64_t pos, std::u16string text,
                               std::vector<RunList::Run> charRuns) {
  Story& s = story(type);
  const auto n = static_cast<std::int64_t>(text.size());
  std::u16string old = s.substr(pos, n);
  // No runs: the formats stay (and stay on undo).
  std::vector<RunList::Run> oldRuns;
  if (!charRuns.empty()) oldRuns = s.charRuns().slice(pos, n);
  s.overwrite(pos, text);
  if (!charRuns.empty()) s.charRuns().restore(pos, charRuns);
  return UndoStep{[this, type, pos, old = std::move(old), oldRuns = std::move(oldRuns)]() mutable {
    return rawOvertype(type, pos, std::move(old), std::move(oldRuns));
  }};
}

void Document::overtype(Story& s, std::int64_t pos, std::u16string_view text) {
  checkOpen();
  const auto n = static_cast<std::int64_t>(text.size());
  if (n == 0 || pos < 0 || pos + n > s.length()) return;
  auto runs = s.charRuns().slice(pos, n);
  bool tracked = false;
  for (RunList::Run& r : runs) {
    const std::uint32_t plain = withoutRevision(r.id);
    tracked = tracked || plain != r.id;
    r.id = plain;
  }
  if (!tracked) runs.clear();
  recordStep(rawOvertype(s.type(), pos, std::u16string(text), std::move(runs)), u"Typing");
}

namespace {

UndoStep restoreRuns(Document& d, StoryType type, bool chars, std::int64_t pos,
                     std::vector<RunList::Run> runs) {
  Story& s = d.story(type);
  RunList& list = chars ? s.charRuns() : s.paraRuns();
  std::int64_t len = 0;
  for (auto& r : runs) len += r.length;
  auto old = list.slice(pos, len);
  list.restore(pos, runs);
  s.touch(pos, pos + len, true);
  return UndoStep{[&d, type, chars, pos, old = std::move(old)]() mutable {
    return restoreRuns(d, type, chars, pos, std::move(old));
  }};
}

}  // namespace

namespace {

// Gives each run of start..end its changed format; returns the runs as they were.
template <typename T>
std::vector<RunList::Run> changeRuns(FormatTable<T>& table, RunList& runs, std::int64_t start,
                                     std::int64_t end, const std::function<void(T&)>& change) {
  auto old = runs.slice(start, end - start);
  std::vector<RunList::Run> next;
  for (auto& r : old) {
    T f = table.get(r.id);
    change(f);
    next.push_back({r.length, table.intern(f)});
  }
  runs.restore(start, next);
  return old;
}

}  // namespace

void Document::changeCharFormat(Story& s, std::int64_t start, std::int64_t end,
                                const std::function<void(CharacterFormat&)>& change) {
  checkOpen();
  if (end <= start) return;
  // Only a new size moves the text on the page (the layout measures nothing else).
  bool resized = false;
  auto old =
      changeRuns<CharacterFormat>(charFormats_, s.charRuns(), start, end, [&](CharacterFormat& f) {
        const double size = f.get(CharProp::size);
        change(f);
        resized = resized || f.get(CharProp::size) != size;
      });
  s.touch(start, end, resized);
  StoryType type = s.type();
  recordStep(UndoStep{[this, type, start, old = std::move(old)]() mutable {
               return restoreRuns(*this, type, true, start, std::move(old));
             }},
             u"Font");
}

void Document::changeParaFormat(Story& s, std::int64_t start, std::int64_t end,
                                const std::function<void(ParagraphFormatValues&)>& change) {
  checkOpen();
  if (end <= start) return;
  auto old = changeRuns(paraFormats_, s.paraRuns(), start, end, change);
  s.touch(start, end, true);
  StoryType type = s.type();
  recordStep(UndoStep{[this, type, start, old = std::move(old)]() mutable {
               return restoreRuns(*this, type, false, start, std::move(old));
             }},
             u"Paragraph Formatting");
}

void Document::setRuns(Story& s, std::int64_t start, std::vector<RunList::Run> chars,
                       std::vector<RunList::Run> paras, const std::u16string& name) {
  checkOpen();
  StoryType type = s.type();
  std::vector<UndoStep> back;
  if (!chars.empty()) back.push_back(restoreRuns(*this, type, true, start, std::move(chars)));
  if (!paras.empty()) back.push_back(restoreRuns(*this, type, false, start, std::move(paras)));
  for (auto& step : back) recordStep(std::move(step), name);
}

// ---- Items taken out by a deletion, and how to put them back --------------------------------

std::vector<std::function<void(std::int64_t)>> Document::takeItems(Story& s, std::int64_t pos,
                                                                   std::int64_t length) {
  std::vector<std::function<void(std::int64_t)>> out;
  std::int64_t end = pos + length;
  AnchorSet& anchors = s.anchors();
  auto inside = [&](Anchor* a) {
    std::int64_t p = a->position();
    return p >= pos && p < end;
  };
  // Bookmarks only collapse; they are put back where they were. Those with an end in
  // pos+1..end are found through their anchors' tags.
  indexBookmarks();
  std::vector<std::shared_ptr<BookmarkData>> reached;
  std::unordered_set<const void*> seen;
  for (Anchor* a : anchors.within(pos + 1, end)) {
    if (!a->tag() || !seen.insert(a->tag()).second) continue;
    auto* item = static_cast<const ItemData*>(a->tag());
    if (item->kind != ItemKind::bookmark) continue;
    auto* bm = const_cast<BookmarkData*>(static_cast<const BookmarkData*>(item));
    reached.push_back(bm->shared_from_this());
  }
  for (auto& b : reached) {
    if (b->story != &s) continue;
    std::int64_t bs = b->start->position(), be = b->end->position();
    // A bookmark whose whole range goes goes with it, and comes back on undo.
    if (bs < be ? bs >= pos && be <= end : bs > pos && bs < end) {
      out.push_back([this, type = s.type(), b, rs = bs - pos, re = be - pos](std::int64_t base) {
        addBookmarkRaw(b->name, story(type), base + rs, base + re, b);
      });
      removeBookmark(b);
      continue;
    }
    bool si = bs > pos && bs <= end, ei = be > pos && be <= end;
    if (!si && !ei) continue;
    out.push_back([b, si, ei, rs = bs - pos, re = be - pos](std::int64_t base) {
      if (b->deleted) return;
      AnchorSet& a = b->story->anchors();
      if (si) a.set(b->start, base + rs);
      if (ei) a.set(b->end, base + re);
    });
  }
  if (origin_) {
    // The origin stays alive as long as what can put its parts back.
    // What it takes may hold floating shapes, which go with it and come back with the undo.
    for (auto& fn : origin_->takeKept(s, pos, length)) {
      ++shapesChanged_;
      out.push_back([this, keep = origin_, fn = std::move(fn)](std::int64_t base) {
        fn(base);
        ++shapesChanged_;
      });
    }
  }
  // A pasted container goes with the whole text it holds, and comes back with the undo.
  for (const auto& w : wrappers_) {
    if (w->deleted || w->story != &s) continue;
    const std::int64_t ws = w->start->position(), we = w->end->position();
    if (ws < pos || we > end) continue;
    w->deleted = true;
    out.push_back([w, rs = ws - pos, re = we - pos](std::int64_t base) {
      w->deleted = false;
      w->story->anchors().set(w->start, base + rs);
      w->story->anchors().set(w->end, base + re);
    });
  }
  // A pasted floating shape goes with its whole paragraph, and comes back with the undo.
  for (const auto& sh : shapes_) {
    if (!sh->fileLook || sh->deleted || sh->story != &s || !sh->anchor || !inside(sh->anchor)) {
      continue;
    }
    if (units::paragraphSpan(s, sh->anchor->position()).second > end) continue;
    sh->deleted = true;
    ++shapesChanged_;
    out.push_back([this, sh, rel = sh->anchor->position() - pos](std::int64_t base) {
      sh->deleted = false;
      sh->story->anchors().set(sh->anchor, base + rel);
      ++shapesChanged_;
    });
  }
  bool beforeParagraph = length > 0 && end < s.length() && units::endsParagraph(s.at(end - 1));
  for (auto& t : tables_) {
    if (!beforeParagraph) break;
    if (t->story != &s || t->start->position() != end) continue;
    // Text that comes back just before a table goes before it, not into its first cell.
    out.push_back([t, length](std::int64_t base) {
      if (!t->deleted) t->story->anchors().set(t->start, base + length);
    });
  }
  if (!hasSpecial(s.substr(pos, length))) return out;

  StoryType type = s.type();
  FieldList::Items& fields = fields_.items();
  // The items inside are a run of each list, which is in story order: found by position.
  auto inRun = [&](auto& list, auto anchorOf) {
    auto first = firstAtOrAfter(list, s, pos, anchorOf);
    auto last = first;
    while (last != list.end() && (*last)->story == &s && inside(anchorOf(**last))) ++last;
    return std::make_pair(static_cast<std::size_t>(first - list.begin()),
                          static_cast<std::size_t>(last - list.begin()));
  };
  auto [fieldsFrom, fieldsTo] = inRun(fields, [](const FieldData& f) { return f.begin; });
  for (auto it = fields.begin() + static_cast<std::ptrdiff_t>(fieldsFrom);
       it != fields.begin() + static_cast<std::ptrdiff_t>(fieldsTo); ++it) {
    auto f = *it;
    std::int64_t b = f->begin->position();
    std::int64_t sep = f->separator ? f->separator->position() - b : -1;
    std::int64_t e = f->end->position() - b;
    // The same record comes back, so that what the file kept of the field (a link's
    // element) and the handles that hold it still reach it.
    out.push_back([this, type, rb = b - pos, sep, e, f](std::int64_t base) {
      Story& st = story(type);
      f->deleted = false;
      f->story = &st;
      std::int64_t at = base + rb;
      f->begin = st.anchors().add(at, true);
      f->separator = sep >= 0 ? st.anchors().add(at + sep, true) : nullptr;
      f->end = st.anchors().add(at + e, true);
      fields_.add(f);
      sortBy(StoryType::mainText);
    });
    f->deleted = true;
    anchors.remove(f->begin);
    if (f->separator) anchors.remove(f->separator);
    anchors.remove(f->end);
  }
  fields_.drop(fieldsFrom, fieldsTo);
  auto [tablesFrom, tablesTo] = inRun(tables_, [](const TableData& t) { return t.start; });
  // A table whose first cell the text starts stays when it reaches past the text (the table
  // around one nested at the start of its first cell).
  std::vector<std::shared_ptr<TableData>> goingTables;
  std::vector<std::shared_ptr<TableData>> staying;
  for (std::size_t i = tablesFrom; i < tablesTo; ++i) {
    const auto& t = tables_[i];
    const bool stays = t->start->position() == pos && mapTable(*t).end > end;
    (stays ? staying : goingTables).push_back(t);
  }
  tables_.erase(tables_.begin() + static_cast<std::ptrdiff_t>(tablesFrom),
                tables_.begin() + static_cast<std::ptrdiff_t>(tablesTo));
  tables_.insert(tables_.begin() + static_cast<std::ptrdiff_t>(tablesFrom), staying.begin(),
                 staying.end());
  for (auto& t : goingTables) {
    // The same record comes back, as it was, so that the steps and handles that hold it
    // still reach it; its start stays before text typed at the table's first cell.
    TableData copy = *t;
    out.push_back([this, type, rs = t->start->position() - pos, t, copy](std::int64_t base) {
      Story& st = story(type);
      *t = copy;
      t->deleted = false;
      t->story = &st;
      t->start = st.anchors().add(base + rs, false);
      tables_.push_back(t);
      sortBy(type);
    });
    t->deleted = true;
    anchors.remove(t->start);
  }
  auto [picturesFrom, picturesTo] =
      inRun(inlineShapes_, [](const InlineShapeData& x) { return x.at; });
  std::vector<std::shared_ptr<InlineShapeData>> picturesInside(
      inlineShapes_.begin() + static_cast<std::ptrdiff_t>(picturesFrom),
      inlineShapes_.begin() + static_cast<std::ptrdiff_t>(picturesTo));
  inlineShapes_.erase(inlineShapes_.begin() + static_cast<std::ptrdiff_t>(picturesFrom),
                      inlineShapes_.begin() + static_cast<std::ptrdiff_t>(picturesTo));
  for (auto& sh : picturesInside) {
    // The same record comes back, so that what the file kept of the picture (its drawing and
    // image) still applies.
    out.push_back([this, type, rs = sh->at->position() - pos, sh](std::int64_t base) {
      Story& st = story(type);
      sh->deleted = false;
      sh->story = &st;
      sh->at = st.anchors().add(base + rs, true);
      inlineShapes_.push_back(sh);
      sortBy(type);
    });
    sh->deleted = true;
    anchors.remove(sh->at);
  }
  if (type != StoryType::mainText) return out;

  for (auto it = sections_.begin(); it != sections_.end();) {
    auto sec = *it;
    if (!sec->breakChar || !inside(sec->breakChar)) {
      ++it;
      continue;
    }
    // The same record comes back, so that what the file kept of the section comes with it.
    out.push_back([this, sec, rs = sec->breakChar->position() - pos](std::int64_t base) {
      sec->deleted = false;
      sec->breakChar = mainStory().anchors().add(base + rs, true);
      sections_.push_back(sec);
      sortBy(StoryType::mainText);
    });
    sec->deleted = true;
    anchors.remove(sec->breakChar);
    it = sections_.erase(it);
  }
  // Notes and comments take their text in their own story with them. Later ones go
  // first so that the earlier regions keep their positions; they come back in order.
  std::vector<std::function<void(std::int64_t)>> regions;
  struct Region {
    std::int64_t start, length;
    std::u16string text;
    std::vector<RunList::Run> chars, paras;
  };
  auto cut = [](Story& st, Anchor* a, Anchor* b) {
    Region r;
    r.start = a->position();
    r.length = b->position() + 1 - r.start;
    r.text = st.substr(r.start, r.length);
    r.chars = st.charRuns().slice(r.start, r.length);
    r.paras = st.paraRuns().slice(r.start, r.length);
    st.anchors().remove(a);
    st.anchors().remove(b);
    st.erase(r.start, r.length);
    return r;
  };
  auto paste = [](Story& st, const Region& r) {
    st.insert(r.start, r.text, 0, 0);
    st.charRuns().restore(r.start, r.chars);
    st.paraRuns().restore(r.start, r.paras);
    return std::make_pair(st.anchors().add(r.start, true),
                          st.anchors().add(r.start + r.length - 1, true));
  };
  // Notes and comments are the main text's, in the order of their marks there.
  auto inMainRun = [&](auto& list, auto anchorOf) {
    auto first = firstInStoryAtOrAfter(list, s, pos, anchorOf);
    auto last = first;
    while (last != list.end() && inside(anchorOf(**last))) ++last;
    return std::make_pair(static_cast<std::size_t>(first - list.begin()),
                          static_cast<std::size_t>(last - list.begin()));
  };
  for (StoryType kind : {StoryType::footnotes, StoryType::endnotes}) {
    auto& list = noteList(kind);
    auto [notesFrom, notesTo] = inMainRun(list, [](const NoteData& n) { return n.reference; });
    for (std::size_t i = notesTo; i-- > notesFrom;) {
      auto nd = list[i];
      std::int64_t refRel = nd->reference->position() - pos;
      Region r = cut(*nd->noteStory, nd->regionStart, nd->regionEnd);
      nd->deleted = true;
      anchors.remove(nd->reference);
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      regions.push_back([this, kind, refRel, r = std::move(r), paste](std::int64_t base) {
        Story& st = story(kind);
        auto nn = std::make_shared<NoteData>();
        nn->noteStory = &st;
        std::tie(nn->regionStart, nn->regionEnd) = paste(st, r);
        nn->reference = mainStory().anchors().add(base + refRel, true);
        noteList(kind).push_back(nn);
        sortBy(kind);
      });
    }
  }
  auto [commentsFrom, commentsTo] =
      inMainRun(comments_, [](const CommentData& c) { return c.mark; });
  for (std::size_t i = commentsTo; i-- > commentsFrom;) {
    auto c = comments_[i];
    std::int64_t markRel = c->mark->position() - pos;
    std::int64_t scopeRel = c->scopeStart->position() - pos;
    Region r = cut(story(StoryType::comments), c->regionStart, c->regionEnd);
    c->deleted = true;
    anchors.remove(c->mark);
    anchors.remove(c->scopeStart);
    comments_.erase(comments_.begin() + static_cast<std::ptrdiff_t>(i));
    ++commentsChanged_;
    regions.push_back([this, markRel, scopeRel, r = std::move(r), paste, author = c->author,
                       initial = c->initial](std::int64_t base) {
      Story& st = story(StoryType::comments);
      auto nc = std::make_shared<CommentData>();
      std::tie(nc->regionStart, nc->regionEnd) = paste(st, r);
      nc->mark = mainStory().anchors().add(base + markRel, true);
      nc->scopeStart = mainStory().anchors().add(base + scopeRel, true);
      nc->author = author;
      nc->initial = initial;
      comments_.push_back(nc);
      ++commentsChanged_;
      sortBy(StoryType::comments);
    });
  }
  out.insert(out.end(), std::make_move_iterator(regions.rbegin()),
             std::make_move_iterator(regions.rend()));
  return out;
}

namespace {

// The lists are kept in order as items come and go; an item just put at the back moves to
// its place (after the items at the same place), without sorting the whole list again.
template <class List, class Less>
void settleLast(List& list, Less less) {
  if (list.size() < 2 || !less(list.back(), list[list.size() - 2])) return;
  auto item = std::move(list.back());
  list.pop_back();
  auto at = std::upper_bound(list.begin(), list.end(), item, less);
  list.insert(at, std::move(item));
}

// Tables by story, then start; at one start the outer one first.
auto tableOrder(const std::shared_ptr<TableData>& t) {
  return std::make_tuple(t->story->type(), t->start->position(), t->nestingLevel);
}

}  // namespace

void Document::resettleTable(const std::shared_ptr<TableData>& t) {
  auto it = std::find(tables_.begin(), tables_.end(), t);
  if (it == tables_.end()) return;
  tables_.erase(it);
  auto at = std::upper_bound(tables_.begin(), tables_.end(), t, [](const auto& a, const auto& b) {
    return tableOrder(a) < tableOrder(b);
  });
  tables_.insert(at, t);
}

void Document::settleTables(std::size_t from) {
  auto less = [](const auto& a, const auto& b) { return tableOrder(a) < tableOrder(b); };
  auto mid = tables_.begin() + static_cast<std::ptrdiff_t>(std::min(from, tables_.size()));
  std::stable_sort(mid, tables_.end(), less);
  std::inplace_merge(tables_.begin(), mid, tables_.end(), less);
}

void Document::sortBy(StoryType) {
  // Items of several stories share a list: order by story, then by position.
  auto byAnchor = [](auto get) {
    return [get](const auto& a, const auto& b) { return get(a) < get(b); };
  };
  settleLast(tables_, byAnchor(tableOrder));
  settleLast(inlineShapes_, byAnchor([](const auto& x) {
               return std::make_pair(x->story->type(), x->at->position());
             }));
  settleLast(sections_, [](const auto& a, const auto& b) {
    if (!a->breakChar) return false;
    if (!b->breakChar) return true;
    return a->breakChar->position() < b->breakChar->position();
  });
  for (auto* list : {&footnotes_, &endnotes_}) {
    settleLast(*list, [](const auto& a, const auto& b) {
      return a->reference->position() < b->reference->position();
    });
  }
  settleLast(comments_, [](const auto& a, const auto& b) {
    return a->mark->position() < b->mark->position();
  });
}

}  // namespace word
