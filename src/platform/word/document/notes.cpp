/*
 * Wraps the document's note and comment records as handles and collections. Note and Comment each
 * hold the document and one shared record; every accessor first checks through live() that the
 * document is open and the record not deleted, then builds its ranges from the record's anchor
 * positions. Notes and Comments gather their records once, when constructed: from the main text by
 * reference position, or from the note or comment story by overlap with each item's own region.
 * Adding and deleting go through a Document::Action, so each is one undoable step.
 */
#include "platform/word/document/notes.h"

#include <algorithm>

#include "platform/word/document/document.h"
#include "platform/word/text/error.h"

namespace word {

namespace {

bool inSpan(std::int64_t p, std::int64_t start, std::int64_t end) {
  return start == end ? p == start : (p >= start && p < end);
}

// A caret (start == end) touches a..b at either end inclusively, so a caret just after an item
// still finds it; otherwise the overlap is strict, and 3..5 against 5..8 does not count.
bool overlaps(std::int64_t a, std::int64_t b, std::int64_t start, std::int64_t end) {
  return start == end ? (a <= start && start <= b) : (a < end && b > start);
}

}  // namespace

Note::Note(std::shared_ptr<Document> doc, StoryType kind, std::shared_ptr<NoteData> data)
    : doc_(std::move(doc)), kind_(kind), data_(std::move(data)) {}

// A handle kept after its note is gone raises here rather than reading anchors of a deleted
// record.
const NoteData& Note::live() const {
  doc_->checkOpen();
  if (data_->deleted) Error::objectDeleted();
  return *data_;
}

// The characters at regionStart and at regionEnd are both left out: anchors at 10 and 20 give
// 11..20.
Range Note::range() const {
  const NoteData& n = live();
  return Range(doc_, kind_, n.regionStart->position() + 1, n.regionEnd->position());
}

// One character: the reference mark at the reference anchor.
Range Note::reference() const {
  const NoteData& n = live();
  std::int64_t p = n.reference->position();
  return Range(doc_, StoryType::mainText, p, p + 1);
}

// The record's place in the document's note list, counted from 1.
std::int32_t Note::index() const {
  live();
  auto& list = doc_->noteList(kind_);
  auto it = std::find(list.begin(), list.end(), data_);
  return static_cast<std::int32_t>(it - list.begin()) + 1;
}

// The note is deleted by clearing its reference mark from the main text, as one undoable action
// named Clear.
void Note::delete_() {
  Range r = reference();
  Document::Action act(*doc_, u"Clear");
  doc_->replaceText(r.storyRef(), r.start(), r.end(), u"");
}

Notes::Notes(std::shared_ptr<Document> doc, StoryType kind, StoryType story, std::int64_t start,
             std::int64_t end)
    : doc_(std::move(doc)), kind_(kind) {
  auto& list = doc_->noteList(kind);
  // The scan starts at the first reference at or after start and stops at the first one outside
  // the span; that early stop relies on the list being ordered by reference position.
  if (story == StoryType::mainText) {
    // The list is in the order of the references.
    auto it = firstInStoryAtOrAfter(list, doc_->mainStory(), start,
                                    [](const NoteData& n) { return n.reference; });
    for (; it != list.end() && inSpan((*it)->reference->position(), start, end); ++it) {
      items_.push_back(*it);
    }
    return;
  }
  // A story that is neither the main text nor this kind's own story holds none of these notes.
  if (story != kind) return;
  for (auto& n : list) {
    // regionEnd + 1 makes the region's closing character count, so a span starting right at
    // regionEnd still finds the note.
    if (overlaps(n->regionStart->position(), n->regionEnd->position() + 1, start, end)) {
      items_.push_back(n);
    }
  }
}

Note Notes::item(std::int32_t index) const {
  // 1-based, so index 0 raises as well.
  if (index < 1 || index > count()) Error::noSuchMember();
  return Note(doc_, kind_, items_[static_cast<std::size_t>(index - 1)]);
}

Note Notes::add(const Range& where, const std::u16string& text) {
  // A reference mark can only stand in the main text.
  if (where.storyType() != StoryType::mainText) Error::notAvailable();
  // The callback does the same insertion on a range it is given, then hands that range and the new
  // reference to afterInserted.
  Document::Action act(
      *doc_, kind_ == StoryType::endnotes ? u"Insert Endnote" : u"Insert Footnote",
      [kind = kind_, text](Range& r) {
        Document& d = r.document();
        Note n = (kind == StoryType::endnotes ? d.endnotes() : d.footnotes()).add(r, text);
        afterInserted(r, n.reference());
      });
  // The note's reference goes at the position clearFor returns for the range, not necessarily at
  // where.start().
  const std::int64_t pos = doc_->clearFor(where.storyRef(), where.start(), where.end());
  return Note(doc_, kind_, doc_->insertNote(kind_, pos, text));
}

Comment::Comment(std::shared_ptr<Document> doc, std::shared_ptr<CommentData> data)
    : doc_(std::move(doc)), data_(std::move(data)) {}

const CommentData& Comment::live() const {
  doc_->checkOpen();
  if (data_->deleted) Error::objectDeleted();
  return *data_;
}

Range Comment::range() const {
  const CommentData& c = live();
  return Range(doc_, StoryType::comments, c.regionStart->position() + 1, c.regionEnd->position());
}

// Runs from scopeStart up to the mark, so the mark itself is outside the scope.
Range Comment::scope() const {
  const CommentData& c = live();
  return Range(doc_, StoryType::mainText, c.scopeStart->position(), c.mark->position());
}

Range Comment::reference() const {
  const CommentData& c = live();
  std::int64_t p = c.mark->position();
  return Range(doc_, StoryType::mainText, p, p + 1);
}

std::u16string Comment::author() const { return live().author; }
std::u16string Comment::initial() const { return live().initial; }

std::int32_t Comment::index() const {
  live();
  auto& list = doc_->commentList();
  auto it = std::find(list.begin(), list.end(), data_);
  return static_cast<std::int32_t>(it - list.begin()) + 1;
}

// Like a note, a comment is deleted by clearing its mark from the main text, in one undoable
// action.
void Comment::delete_() {
  Range r = reference();
  Document::Action act(*doc_, u"Delete Comment");
  doc_->replaceText(r.storyRef(), r.start(), r.end(), u"");
}

Comments::Comments(std::shared_ptr<Document> doc, StoryType story, std::int64_t start,
                   std::int64_t end)
    : doc_(std::move(doc)) {
  // In the main text the document itself finds the comments over start..end.
  if (story == StoryType::mainText) {
    items_ = doc_->commentsOver(start, end);
    return;
  }
  if (story != StoryType::comments) return;
  for (auto& c : doc_->commentList()) {
    if (overlaps(c->regionStart->position(), c->regionEnd->position() + 1, start, end))
      items_.push_back(c);
  }
}

Comment Comments::item(std::int32_t index) const {
  if (index < 1 || index > count()) Error::noSuchMember();
  return Comment(doc_, items_[static_cast<std::size_t>(index - 1)]);
}

Comment Comments::add(const Range& scope, const std::u16string& text) {
  // A comment's scope and mark can only be in the main text.
  if (scope.storyType() != StoryType::mainText) Error::notAvailable();
  Document::Action act(*doc_, u"Insert Comment", [text](Range& r) {
    Comment c = r.document().comments().add(r, text);
    afterInserted(r, c.reference());
  });
  // Unlike a note, the scope is not cleared first: the comment is made over its two ends as they
  // stand.
  return Comment(doc_, doc_->insertComment(scope.start(), scope.end(), text));
}

}  // namespace word
