// Footnotes, endnotes and comments: a mark in the main text and the item's own text in
// its story (the footnotes, endnotes or comments story), in the order of the marks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/word/document/range.h"
#include "platform/word/text/items.h"

namespace word {

class Note {
 public:
  Note(std::shared_ptr<Document> doc, StoryType kind, std::shared_ptr<NoteData> data);
  // The note's text in its story, without its own reference mark and last paragraph mark.
  Range range() const;
  // The reference mark in the main text.
  Range reference() const;
  // 1-based, in the order of the references.
  std::int32_t index() const;
  void delete_();

 private:
  const NoteData& live() const;
  std::shared_ptr<Document> doc_;
  StoryType kind_;
  std::shared_ptr<NoteData> data_;
};

class Notes {
 public:
  // The notes whose reference (in the main text) or own text (in the notes story) lies in
  // start..end of the story.
  Notes(std::shared_ptr<Document> doc, StoryType kind, StoryType story, std::int64_t start,
        std::int64_t end);
  std::int32_t count() const { return static_cast<std::int32_t>(items_.size()); }
  Note item(std::int32_t index) const;
  // Word's Footnotes.Add / Endnotes.Add: a reference at the range's start.
  Note add(const Range& where, const std::u16string& text = u"");

 private:
  std::shared_ptr<Document> doc_;
  StoryType kind_;
  std::vector<std::shared_ptr<NoteData>> items_;
};

class Comment {
 public:
  Comment(std::shared_ptr<Document> doc, std::shared_ptr<CommentData> data);
  Range range() const;
  Range scope() const;
  Range reference() const;
  std::u16string author() const;
  std::u16string initial() const;
  std::int32_t index() const;
  void delete_();

 private:
  const CommentData& live() const;
  std::shared_ptr<Document> doc_;
  std::shared_ptr<CommentData> data_;
};

class Comments {
 public:
  Comments(std::shared_ptr<Document> doc, StoryType story, std::int64_t start, std::int64_t end);
  std::int32_t count() const { return static_cast<std::int32_t>(items_.size()); }
  Comment item(std::int32_t index) const;
  // Word's Comments.Add: a comment on the range, by the document's user.
  Comment add(const Range& scope, const std::u16string& text = u"");

 private:
  std::shared_ptr<Document> doc_;
  std::vector<std::shared_ptr<CommentData>> items_;
};

}  // namespace word
