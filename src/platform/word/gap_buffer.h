// UTF-16 text of one story as a gap buffer: an edit costs the distance from the previous
// edit, so a walk that edits as it goes stays linear in the story's length.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace word {

class GapBuffer {
 public:
  std::int64_t size() const { return static_cast<std::int64_t>(buf_.size() - gapLength()); }
  char16_t at(std::int64_t pos) const {
    auto p = static_cast<std::size_t>(pos);
    return p < gapStart_ ? buf_[p] : buf_[p + gapLength()];
  }
  void insert(std::int64_t pos, std::u16string_view text);
  void erase(std::int64_t pos, std::int64_t length);
  std::u16string substr(std::int64_t pos, std::int64_t length) const;
  // The text pos..pos+length as one piece; moves the gap out of the way when it lies inside.
  std::u16string_view view(std::int64_t pos, std::int64_t length);

 private:
  std::size_t gapLength() const { return gapEnd_ - gapStart_; }
  void moveGap(std::size_t pos);
  void reserveGap(std::size_t needed);

  std::vector<char16_t> buf_;
  std::size_t gapStart_ = 0;
  std::size_t gapEnd_ = 0;
};

}  // namespace word
