/*
 * Marks tracked changes on characters through the revision mark in their character format, and
 * accepts or rejects them. Document::editText is the way in for edits: untracked edits and undo
 * replays go straight to replaceText, while tracked ones mark the old text deleted with
 * markDeleted and tag the new text with markInserted. typeOverEach handles typing over text: it
 * puts each new character right after the old one it replaces, in one step that rawInterleave and
 * rawUninterleave undo and redo for each other. Revisions gathers a range's marked runs into spans
 * of one change. Revision, Revisions and settleChanges then accept or reject them, working from
 * the last piece back so that earlier positions stay valid.
 */
#include "platform/word/document/revisions.h"

#include <algorithm>

#include "platform/forms/host.h"
#include "platform/system/real_clock.h"
#include "platform/word/document/document.h"
#include "platform/word/document/document_services.h"
#include "platform/word/text/error.h"

namespace word {

namespace {

// A stretch of a story and the revision type its characters carry.
struct Piece {
  std::int64_t start, length;
  int type;
};

// The stretches of start..end whose characters carry a change (only that one, when given),
// neighbours of one kind joined.
std::vector<Piece> changedPieces(Document& doc, Story& s, std::int64_t start, std::int64_t end,
                                 const RevisionMark* only) {
  std::vector<Piece> out;
  if (end <= start) return out;
  s.charRuns().forEach(start, end - start,
                       [&](std::int64_t a, std::int64_t length, std::uint32_t id) {
                         const RevisionMark& m = doc.charFormats().get(id).revision;
                         // Unmarked characters and, when only is given, those of another change
                         // are skipped.
                         if (m.type == 0 || (only && !m.sameChange(*only))) return;
                         // Runs join only when they touch and share a type. Insert runs 10..14 and
                         // 14..20 become the piece (10, 10), but an unmarked run between them
                         // keeps them apart.
                         if (!out.empty() && out.back().type == m.type &&
                             out.back().start + out.back().length == a) {
                           out.back().length += length;
                         } else {
                           out.push_back({a, length, m.type});
                         }
                       });
  return out;
}

void clearMark(CharacterFormat& f) { f.revision = RevisionMark{}; }

// Uses the host's clock when the document has services with a host, else the system's real clock.
double timeNow(Document& doc) {
  DocumentServices* services = doc.services();
  if (services != nullptr && services->host() != nullptr) return services->host()->clock().now();
  sys::RealClock clock;
  return clock.now();
}

}  // namespace

void settleChanges(Document& doc, Story& s, std::int64_t start, std::int64_t end, bool accept,
                   const RevisionMark* only) {
  auto pieces = changedPieces(doc, s, start, end, only);
  // From the last, so that the earlier pieces keep their places.
  for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) {
    std::int64_t a = it->start, b = it->start + it->length;
    // Accepting an insertion or rejecting a deletion keeps the text and drops its mark. The other
    // two cases remove the text.
    if ((it->type == static_cast<int>(RevisionType::insert)) == accept) {
      doc.changeCharFormat(s, a, b, clearMark);
      continue;
    }
    // The length is taken before and after, because replaceText may keep some characters. A
    // 3-character piece whose last character is the story's last mark loses 2, so left is 1 and
    // that kept character is unmarked.
    std::int64_t before = s.length();
    doc.replaceText(s, a, b, u"");
    // What the text must keep (the story's last mark, a cell's end) stays, unmarked.
    std::int64_t left = it->length - (before - s.length());
    if (left > 0) doc.changeCharFormat(s, a, a + left, clearMark);
  }
}

// ---- Tracked editing ----------------------------------------------------------------------

std::uint32_t Document::withoutRevision(std::uint32_t charId) {
  // An unmarked id comes back as it is. Otherwise an unmarked copy is interned, so equal formats
  // share one id.
  const CharacterFormat& f = charFormats_.get(charId);
  if (f.revision.type == 0) return charId;
  CharacterFormat plain = f;
  plain.revision = RevisionMark{};
  return charFormats_.intern(plain);
}

std::int64_t Document::markDeleted(Story& s, std::int64_t start, std::int64_t end,
                                   const RevisionMark& mark) {
  // The story's last paragraph mark cannot go.
  end = std::min(end, s.length() - 1);
  std::vector<Piece> pieces;
  // One piece per run, unjoined, each with its own type, so each run is handled by what it already
  // carries.
  s.charRuns().forEach(start, end - start,
                       [&](std::int64_t a, std::int64_t length, std::uint32_t id) {
                         pieces.push_back({a, length, charFormats_.get(id).revision.type});
                       });
  std::int64_t removed = 0;
  // From the last run back, so that removing an inserted run does not shift the runs still to
  // come.
  for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) {
    std::int64_t a = it->start, b = it->start + it->length;
    switch (static_cast<RevisionType>(it->type)) {
      case RevisionType::insert: {
        // Taking back text that was only inserted leaves no trace.
        std::int64_t before = s.length();
        replaceText(s, a, b, u"");
        removed += before - s.length();
        break;
      }
      case RevisionType::none: {
        RevisionMark deleted = mark;
        deleted.type = static_cast<int>(RevisionType::delete_);
        changeCharFormat(s, a, b, [&deleted](CharacterFormat& f) { f.revision = deleted; });
        break;
      }
      default:
        break;  // deleted already
    }
  }
  // Where the stretch ends after the edits. With start 5, end 15 and a 4-character insertion
  // inside it removed, the result is 11; it never falls before start.
  return std::max(start, end - removed);
}

std::pair<std::int64_t, std::int64_t> Document::editText(Story& s, std::int64_t start,
                                                         std::int64_t end, std::u16string_view text,
                                                         std::optional<std::uint32_t> charId) {
  auto size = static_cast<std::int64_t>(text.size());
  // The returned pair is the new text's span, e - size to e.
  if (!trackRevisions_ || undo_.replaying()) {
    std::int64_t e = replaceText(s, start, end, text, charId);
    return {e - size, e};
  }
  checkOpen();
  if (start > end) std::swap(start, end);
  // Cell and row end marks stay, as they do untracked: the new text goes in before the last
  // cell's mark, not after it into the next cell or at a row's end mark.
  while (!text.empty() && end > start && s.at(end - 1) == ch::cellEnd) --end;
  // Groups the deletion and the insertion into one undoable action.
  Action act(*this, text.empty() ? u"Clear" : u"Typing");
  double now = timeNow(*this);
  // Typing or deleting on from a change of one's own adds to that change, so that a word typed
  // key by key is one change, not one a key.
  auto markFor = [&](RevisionType type, std::int64_t from, std::int64_t to) {
    RevisionMark mark{static_cast<int>(type), userName_, now, -1};
    // Looks at the character just before the stretch and the one just after it, skipping positions
    // outside the story.
    for (std::int64_t p : {from - 1, to}) {
      if (p < 0 || p >= s.length()) continue;
      const RevisionMark& near = charFormats_.get(s.charFormatAt(p)).revision;
      if (near.type == mark.type && near.author == mark.author) return near;
    }
    return mark;
  };
  // Over cells of a table, the cells' contents, as an untracked deletion takes them.
  std::vector<std::pair<std::int64_t, std::int64_t>> pieces;
  if (text.empty()) pieces = blockContents(s, start, end);
  if (pieces.empty()) pieces.emplace_back(start, end);
  std::int64_t at = pieces.front().first;
  // Pieces go from the last back, so the first piece's position is still good when it is reached.
  // at becomes where the first piece's deletion ends, and the new text is put in there, after text
  // kept as deleted.
  for (std::size_t i = pieces.size(); i-- > 0;) {
    auto [from, to] = pieces[i];
    if (to <= from) continue;
    std::int64_t after = markDeleted(s, from, to, markFor(RevisionType::delete_, from, to));
    if (i == 0) at = after;
  }
  if (text.empty()) return {at, at};
  std::int64_t e = replaceText(s, at, at, text, charId);
  markInserted(s, e - size, e);
  return {e - size, e};
}

void Document::markInserted(Story& s, std::int64_t start, std::int64_t end) {
  // Does nothing when untracked, while undo replays, or for an empty stretch.
  if (!trackRevisions_ || undo_.replaying() || end <= start) return;
  RevisionMark mark{static_cast<int>(RevisionType::insert), userName_, timeNow(*this), -1};
  // A neighbouring insertion by the same author lends its mark, so the new text joins that change.
  for (std::int64_t p : {start - 1, end}) {
    if (p < 0 || p >= s.length()) continue;
    const RevisionMark& near = charFormats_.get(s.charFormatAt(p)).revision;
    if (near.type == mark.type && near.author == mark.author) {
      mark = near;
      break;
    }
  }
  changeCharFormat(s, start, end, [&mark](CharacterFormat& f) { f.revision = mark; });
}

// Returns the position after the interleaved text, where old and new characters alternate. Typing
// "ab" over "xy" at 10 gives x a y b over 10..13 and returns 14.
std::int64_t Document::typeOverEach(Story& s, std::int64_t pos, std::u16string_view text) {
  checkOpen();
  const auto n = static_cast<std::int64_t>(text.size());
  if (n == 0) return pos;
  // Ordinary characters without a change of their own are typed over in one step; anything
  // else one character at a time.
  bool plain = trackRevisions_ && !undo_.replaying() && pos >= 0 && pos + n < s.length();
  if (plain) {
    for (std::int64_t i = 0; plain && i < n; ++i) plain = s.at(pos + i) >= 32;
    s.charRuns().forEach(pos, n, [&](std::int64_t, std::int64_t, std::uint32_t id) {
      plain = plain && charFormats_.get(id).revision.type == 0;
    });
  }
  if (!plain) {
    std::int64_t at = pos;
    // Falls back to one tracked edit a character, each starting where the previous insertion
    // ended.
    for (const char16_t& c : text) at = editText(s, at, at + 1, std::u16string_view(&c, 1)).second;
    return at;
  }
  Action act(*this, u"Typing");
  // The marks typing one at a time gives: each character's own, but at the stretch's ends
  // a change of one's own beside it is carried on.
  const double now = timeNow(*this);
  auto markFor = [&](RevisionType type, std::initializer_list<std::int64_t> beside) {
    RevisionMark mark{static_cast<int>(type), userName_, now, -1};
    for (std::int64_t p : beside) {
      if (p < 0 || p >= s.length()) continue;
      const RevisionMark& near = charFormats_.get(s.charFormatAt(p)).revision;
      if (near.type == mark.type && near.author == mark.author) return near;
    }
    return mark;
  };
  // With nothing beside to look at, these are fresh marks. The first, last and inserted marks may
  // instead carry on a neighbouring change of one's own.
  const RevisionMark deleted = markFor(RevisionType::delete_, {});
  const RevisionMark inserted = markFor(RevisionType::insert, {});
  const RevisionMark firstDeleted = markFor(RevisionType::delete_, {pos - 1, pos + 1});
  const RevisionMark lastDeleted =
      n == 1 ? firstDeleted : markFor(RevisionType::delete_, {pos + n});
  const RevisionMark lastInserted = markFor(RevisionType::insert, {pos + n});
  // The marks are most often all alike, and the old ids few: an id given a mark lately is not
  // looked up again. Marks alike are one mark, so that comparing where they stand tells them.
  const RevisionMark* const firstDel = firstDeleted == deleted ? &deleted : &firstDeleted;
  const RevisionMark* const lastDel = lastDeleted == deleted ? &deleted : &lastDeleted;
  const RevisionMark* const lastIns = lastInserted == inserted ? &inserted : &lastInserted;
  struct Marked {
    std::uint32_t from;
    const RevisionMark* mark;
    std::uint32_t id;
  };
  std::vector<Marked> made;
  auto withMark = [&](std::uint32_t id, const RevisionMark* mark) {
    // Only the last 8 entries of made are searched before a new id is interned.
    for (std::size_t k = made.size(); k-- > 0 && k + 8 >= made.size();) {
      if (made[k].from == id && made[k].mark == mark) return made[k].id;
    }
    CharacterFormat f = charFormats_.get(id);
    f.revision = *mark;
    made.push_back({id, mark, charFormats_.intern(f)});
    return made.back().id;
  };
  // Each character's ids, read a run at a time: the new one takes the paragraph of the
  // character after the old one.
  auto idsOf = [](const RunList& list, std::int64_t from, std::int64_t count) {
    std::vector<std::uint32_t> ids;
    ids.reserve(static_cast<std::size_t>(count));
    list.forEach(from, count, [&ids](std::int64_t, std::int64_t length, std::uint32_t id) {
      ids.insert(ids.end(), static_cast<std::size_t>(length), id);
    });
    return ids;
  };
  std::vector<std::uint32_t> charIds = idsOf(s.charRuns(), pos, n);
  // Read from pos + 1, so each new character takes the paragraph format of the character after the
  // old one.
  std::vector<std::uint32_t> paraIds = idsOf(s.paraRuns(), pos + 1, n);
  std::vector<RunList::Run> runs;
  // Inside the stretch, the ids of the character before are most often the ids again.
  std::uint32_t midFrom = 0, midDeleted = 0, midInserted = 0;
  bool mid = false;
  for (std::int64_t i = 0; i < n; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const std::uint32_t id = charIds[k];
    // The first and last characters may get different marks, so the cached mid ids apply only
    // between them.
    const bool inside = i > 0 && i < n - 1;
    std::uint32_t del = 0;
    if (inside && mid && id == midFrom) {
      del = midDeleted;
      charIds[k] = midInserted;
    } else {
      del = withMark(id, i == 0 ? firstDel : i == n - 1 ? lastDel : &deleted);
      charIds[k] = withMark(id, i == n - 1 ? lastIns : &inserted);
      if (inside) {
        mid = true;
        midFrom = id;
        midDeleted = del;
        midInserted = charIds[k];
      }
    }
    // runs holds the deleted ids of the old characters, run-length encoded. Three old characters
    // with one deleted id make a single run of length 3.
    if (!runs.empty() && runs.back().id == del) {
      ++runs.back().length;
    } else {
      runs.push_back({1, del});
    }
  }
  recordStep(rawInterleave(s.type(), pos, std::u16string(text), std::move(charIds),
                           std::move(paraIds), std::move(runs)),
             u"Typing");
  return pos + 2 * n;
}

UndoStep Document::rawInterleave(StoryType type, std::int64_t pos, std::u16string text,
                                 std::vector<std::uint32_t> charIds,
                                 std::vector<std::uint32_t> paraIds,
                                 std::vector<RunList::Run> runs) {
  Story& s = story(type);
  const auto n = static_cast<std::int64_t>(text.size());
  // The old character runs are saved so that undo can restore the unmarked formats.
  auto old = s.charRuns().slice(pos, n);
  s.touch(pos, pos + n, false);
  s.interleave(pos, text, runs, charIds, paraIds);
  // Undoing calls rawUninterleave, which in turn returns the redo step.
  return UndoStep{[this, type, pos, n, old = std::move(old)]() mutable {
    return rawUninterleave(type, pos, n, std::move(old));
  }};
}

UndoStep Document::rawUninterleave(StoryType type, std::int64_t pos, std::int64_t count,
                                   std::vector<RunList::Run> runs) {
  Story& s = story(type);
  std::u16string text(static_cast<std::size_t>(count), u' ');
  std::vector<std::uint32_t> charIds(text.size()), paraIds(text.size());
  // From the last back: the new characters sit at the odd offsets pos + 2i + 1, and erasing later
  // ones first leaves the earlier offsets in place.
  for (std::int64_t i = count; i-- > 0;) {
    const std::int64_t at = pos + 2 * i + 1;
    const auto k = static_cast<std::size_t>(i);
    text[k] = s.at(at);
    charIds[k] = s.charFormatAt(at);
    paraIds[k] = s.paraFormatAt(at);
    s.erase(at, 1);
  }
  // The marked runs are saved for redo before the old runs are put back.
  auto marked = s.charRuns().slice(pos, count);
  s.charRuns().restore(pos, runs);
  s.touch(pos, pos + count, false);
  return UndoStep{[this, type, pos, text = std::move(text), charIds = std::move(charIds),
                   paraIds = std::move(paraIds), marked = std::move(marked)]() mutable {
    return rawInterleave(type, pos, std::move(text), std::move(charIds), std::move(paraIds),
                         std::move(marked));
  }};
}

// ---- Revision and Revisions -----------------------------------------------------------------

Revisions Document::revisions() {
  checkOpen();
  return Revisions(shared_from_this(), StoryType::mainText, 0, mainStory().length());
}

Revisions Range::revisions() const { return Revisions(documentPtr(), storyType(), start(), end()); }

Revision::Revision(Range range, RevisionMark mark) : range_(std::move(range)), mark_(mark) {}

Range Revision::range() const {
  Document& d = range_.document();
  d.checkOpen();
  // Raises objectDeleted once the mark no longer has characters in its range, for example after
  // the change was accepted.
  if (changedPieces(d, range_.storyRef(), range_.start(), range_.end(), &mark_).empty()) {
    Error::objectDeleted();
  }
  return range_;
}

void Revision::settle(bool accept) {
  Range r = range();
  Document& d = r.document();
  Document::Action act(d, accept ? u"Accept Change" : u"Reject Change");
  settleChanges(d, r.storyRef(), r.start(), r.end(), accept, &mark_);
}

void Revision::accept() { settle(true); }
void Revision::reject() { settle(false); }

Revisions::Revisions(std::shared_ptr<Document> doc, StoryType story, std::int64_t start,
                     std::int64_t end)
    : doc_(std::move(doc)), story_(story) {
  doc_->checkOpen();
  Story& s = doc_->story(story);
  // The span is clamped into the story. A start past the end gives no spans.
  start = std::clamp<std::int64_t>(start, 0, s.length());
  end = std::clamp<std::int64_t>(end, start, s.length());
  if (end <= start) return;
  s.charRuns().forEach(
      start, end - start, [&](std::int64_t a, std::int64_t length, std::uint32_t id) {
        const RevisionMark& m = doc_->charFormats().get(id).revision;
        if (m.type == 0) return;
        // Touching runs join only when they belong to the same change, not merely the same type as
        // in changedPieces.
        if (!spans_.empty() && spans_.back().end == a && spans_.back().mark.sameChange(m)) {
          spans_.back().end = a + length;
        } else {
          spans_.push_back({a, a + length, m});
        }
      });
}

Revision Revisions::item(std::int32_t index) const {
  // Items are numbered from 1.
  if (index < 1 || index > count()) Error::noSuchMember();
  const Span& sp = spans_[static_cast<std::size_t>(index - 1)];
  return Revision(Range(doc_, story_, sp.start, sp.end), sp.mark);
}

void Revisions::settleAll(bool accept) {
  if (spans_.empty()) return;
  Document::Action act(*doc_, accept ? u"Accept All Changes" : u"Reject All Changes");
  Story& s = doc_->story(story_);
  // From the last span back, so earlier spans keep their positions. The spans are then cleared
  // because they no longer match the text.
  for (auto it = spans_.rbegin(); it != spans_.rend(); ++it) {
    settleChanges(*doc_, s, it->start, it->end, accept, &it->mark);
  }
  spans_.clear();
}

void Revisions::acceptAll() { settleAll(true); }
void Revisions::rejectAll() { settleAll(false); }

}  // namespace word
