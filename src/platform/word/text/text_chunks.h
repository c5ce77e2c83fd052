// UTF-16 text of one story in chunks of a few thousand characters, with sum trees over the
// chunks' lengths and paragraph marks: an edit anywhere costs the size of one chunk and the
// logarithm of their number, and the n-th paragraph mark is found the same way. Reading
// character by character goes through a cached chunk, so walks stay linear.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/word/text/end_sums.h"

namespace word {

class TextChunks {
 public:
  std::int64_t size() const { return total_; }
  char16_t at(std::int64_t pos) const {
    if (pos < cacheStart_ || pos >= cacheEnd_) cache(pos);
    return cacheText_[pos - cacheStart_];
  }
  void insert(std::int64_t pos, std::u16string_view text);
  // Calls job(i) for each i below count, in any order, on any threads.
  using ForEach =
      std::function<void(std::size_t count, const std::function<void(std::size_t)>& job)>;
  // Inserts the pieces of text, one after the other, at the start as insert would: a read
  // document's whole text is copied by several threads when forEach runs the jobs on them.
  void fill(const std::vector<std::u16string_view>& text, const ForEach& forEach);
  void erase(std::int64_t pos, std::int64_t length);
  std::u16string substr(std::int64_t pos, std::int64_t length) const;

  // Paragraph marks (13) and cell marks (7): how many lie before pos, and where the n-th
  // (0-based) is; size() when there are not that many.
  std::int64_t marksBefore(std::int64_t pos) const;
  std::int64_t markPosition(std::int64_t n) const;

  // A piece of the text read by index (what pattern matching walks over).
  class Piece {
   public:
    Piece(const TextChunks& text, std::int64_t pos, std::int64_t length)
        : text_(&text), pos_(pos), length_(static_cast<std::size_t>(length)) {}
    std::size_t size() const { return length_; }
    char16_t operator[](std::size_t i) const {
      return text_->at(pos_ + static_cast<std::int64_t>(i));
    }

   private:
    const TextChunks* text_;
    std::int64_t pos_;
    std::size_t length_;
  };

 private:
  struct Chunk {
    std::u16string text;
    std::int64_t marks = 0;
  };
  // The chunk holding pos and where it starts; the last chunk at the end.
  std::size_t locate(std::int64_t pos, std::int64_t& start) const;
  void cache(std::int64_t pos) const;
  void forget() const { cacheStart_ = cacheEnd_ = 0; }
  void changed(std::size_t chunk, std::int64_t length, std::int64_t marks);
  // The chunk in which the running count of lengths (what = 0) or marks (what = 1) passes
  // value, and the lengths and marks of the chunks before it.
  std::pair<std::size_t, EndSums<2>::Values> find(std::size_t what, std::int64_t value) const;
  // Moves count characters from chunk `from` to its neighbour `to` (the end of one to the start
  // of the next, or the start of one to the end of the one before).
  void moveText(std::size_t from, std::size_t to, std::size_t count);
  // Replaces chunk i by the text cut into chunks of the usual size; the totals stay the
  // caller's to keep.
  void refill(std::size_t i, std::u16string_view text);

  std::vector<Chunk> chunks_;
  std::int64_t total_ = 0;
  std::int64_t totalMarks_ = 0;
  EndSums<2> sums_;
  // The chunk read last.
  mutable std::int64_t cacheStart_ = 0;
  mutable std::int64_t cacheEnd_ = 0;
  mutable const char16_t* cacheText_ = nullptr;
};

}  // namespace word
