/*
 * Bookmark wraps one shared BookmarkData of a document, checking on each use that the document is
 * open and the bookmark not deleted; its range is read from the start and end markers' current
 * positions, so it follows edits. Bookmarks is a collection either of the whole document, sorted
 * by name, or of the bookmarks within a span of one story, in the order the document returns them,
 * gathered on first need and then reused. Adding and deleting run inside a Document::Action named
 * Bookmark, and deleting records an undo step that can put the bookmark back and take it away
 * again.
 */
#include "platform/word/document/bookmarks.h"

#include <algorithm>

#include "base/text.h"
#include "platform/word/document/document.h"
#include "platform/word/text/error.h"

namespace word {

Bookmark::Bookmark(std::shared_ptr<Document> doc, std::shared_ptr<BookmarkData> data)
    : doc_(std::move(doc)), data_(std::move(data)) {}

const BookmarkData& Bookmark::live() const {
  doc_->checkOpen();
  if (data_->deleted) Error::objectDeleted();
  return *data_;
}

std::u16string Bookmark::name() const { return live().name; }

Range Bookmark::range() const {
  const BookmarkData& b = live();
  std::int64_t s = b.start->position();
  // The end is clamped to at least the start, so an end marker that lies before the start gives an
  // empty range at the start.
  return Range(doc_, b.story->type(), s, std::max(s, b.end->position()));
}

void Bookmark::delete_() {
  const BookmarkData& b = live();
  StoryType t = b.story->type();
  std::int64_t s = b.start->position(), e = std::max(s, b.end->position());
  Document& d = *doc_;
  Document::Action act(d, u"Bookmark");
  d.removeBookmark(data_);
  // addBack makes steps that undo each other: running it re-adds the bookmark at the saved
  // positions and returns a step that reads the current positions, removes it again and returns a
  // fresh addBack with those, so undo and redo can alternate any number of times.
  struct Step {
    static UndoStep addBack(Document& d, std::shared_ptr<BookmarkData> b, StoryType t,
                            std::int64_t s, std::int64_t e) {
      return UndoStep{[&d, b, t, s, e]() {
        d.addBookmarkRaw(b->name, d.story(t), s, e, b);
        return UndoStep{[&d, b, t]() {
          std::int64_t s2 = b->start->position(), e2 = b->end->position();
          d.removeBookmark(b);
          return addBack(d, b, t, s2, e2);
        }};
      }};
    }
  };
  d.recordStep(Step::addBack(d, data_, t, s, e), u"Bookmark");
}

Bookmarks::Bookmarks(std::shared_ptr<Document> doc, StoryType story, std::int64_t start,
                     std::int64_t end, bool byName)
    : doc_(doc),
      story_(story),
      span_(byName ? CollectionSpan(std::move(doc), story)
                   : CollectionSpan(std::move(doc), story, start, end)),
      byName_(byName) {}

const std::vector<std::shared_ptr<BookmarkData>>& Bookmarks::items() const {
  if (gathered_) return items_;
  gathered_ = true;
  if (!byName_) {
    // The span's bounds as they are now, not as they were when the collection was made.
    auto [start, end] = span_.now();
    items_ = doc_->bookmarksWithin(doc_->story(story_), start, end);
    return items_;
  }
  items_ = doc_->bookmarkList();
  // Sorted with base::strComp in text mode.
  std::sort(items_.begin(), items_.end(), [](const auto& a, const auto& b) {
    return base::strComp(a->name, b->name, base::Compare::text) < 0;
  });
  return items_;
}

Bookmark Bookmarks::item(std::int32_t index) const {
  if (index < 1 || index > count()) Error::noSuchMember();
  return Bookmark(doc_, items()[static_cast<std::size_t>(index - 1)]);
}

Bookmark Bookmarks::item(const std::u16string& name) const {
  // By name, the document's own lookup is used; a span collection walks its gathered items
  // comparing names without case.
  if (byName_) {
    if (auto b = doc_->findBookmark(name)) return Bookmark(doc_, b);
    Error::noSuchMember();
  }
  for (auto& b : items()) {
    if (base::equalsNoCase(b->name, name)) return Bookmark(doc_, b);
  }
  Error::noSuchMember();
}

bool Bookmarks::exists(const std::u16string& name) const {
  if (byName_) return doc_->findBookmark(name) != nullptr;
  return std::any_of(items().begin(), items().end(),
                     [&](const auto& b) { return base::equalsNoCase(b->name, name); });
}

// The action bounds the addition; per the header, an existing bookmark of that name moves to the
// range.
Bookmark Bookmarks::add(const std::u16string& name, const Range& where) {
  Document::Action act(*doc_, u"Bookmark");
  auto b = doc_->addBookmark(name, where.storyRef(), where.start(), where.end());
  return Bookmark(doc_, b);
}

}  // namespace word
