// The contents of the AutoText entries that exist already, so that a recording run does not
// record a text twice. One set of lower-cased contents: it grows as far as memory allows and
// answers in one look-up however many entries there are.
#pragma once

#include <string>
#include <string_view>

#include "base/text_set.h"

namespace wordtools::autotext {

class ContentChunks {
 public:
  // Adds a content, lower-cased. "" and a content holding Chr(1) (a picture, which would read
  // as two items) are left out.
  void add(std::u16string_view content);
  // True when the text, lower-cased, is one of the contents.
  bool contains(std::u16string_view text) const;
  bool empty() const { return contents_.empty(); }
  void clear() { contents_.clear(); }

 private:
  base::TextSet contents_{base::TextSet::Fold::lower};
};

}  // namespace wordtools::autotext
