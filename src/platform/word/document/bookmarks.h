// Word's bookmarks: named ranges that follow the text. The document's collection is in
// name order, a range's in position order, as Word's default sorting gives.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/word/document/range.h"
#include "platform/word/text/items.h"

namespace word {

class Bookmark {
 public:
  Bookmark(std::shared_ptr<Document> doc, std::shared_ptr<BookmarkData> data);
  std::u16string name() const;
  Range range() const;
  std::int64_t start() const { return range().start(); }
  std::int64_t end() const { return range().end(); }
  bool empty() const { return start() == end(); }
  void select() const { range().select(); }
  void delete_();

 private:
  const BookmarkData& live() const;
  std::shared_ptr<Document> doc_;
  std::shared_ptr<BookmarkData> data_;
};

class Bookmarks {
 public:
  // byName: the document's collection; otherwise the bookmarks within start..end.
  Bookmarks(std::shared_ptr<Document> doc, StoryType story, std::int64_t start, std::int64_t end,
            bool byName);
  std::int32_t count() const { return static_cast<std::int32_t>(items().size()); }
  Bookmark item(std::int32_t index) const;
  Bookmark item(const std::u16string& name) const;
  bool exists(const std::u16string& name) const;
  // Word's Bookmarks.Add; a bookmark of that name moves to the range.
  Bookmark add(const std::u16string& name, const Range& where);

 private:
  // The bookmarks in their order, gathered when first needed: adding one needs none.
  const std::vector<std::shared_ptr<BookmarkData>>& items() const;

  std::shared_ptr<Document> doc_;
  StoryType story_;
  CollectionSpan span_;
  bool byName_;
  mutable bool gathered_ = false;
  mutable std::vector<std::shared_ptr<BookmarkData>> items_;
};

}  // namespace word
