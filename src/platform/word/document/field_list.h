// The document's fields in story order, and the field each lies in, kept so that a change of
// the list costs what it touches: the list keeps a gap where it last changed (a GapVector), the
// nesting is a pointer in each field (FieldData::nestedIn), fields made by edits wait apart
// until the list is next read, and fields that go take the nesting along only for those that
// lay in them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/word/document/story_order.h"
#include "platform/word/text/gap_vector.h"
#include "platform/word/text/items.h"

namespace word {

class FieldList {
 public:
  using Items = GapVector<std::shared_ptr<FieldData>>;

  // The list, the fields added since it was last read put in their places. A reader may add
  // fields at its back: they are sorted in when it is next read.
  Items& items() {
    settle();
    return items_;
  }
  // A field an edit made (or brought back), which goes in at its place when the list is next
  // read, so that adding many costs one pass over the list rather than one each.
  void add(std::shared_ptr<FieldData> f) { added_.push_back(std::move(f)); }
  // A reader that reordered the list says so: the nesting is made again.
  void reordered() { ++changed_; }
  // Takes fields from..to (marked deleted) out of the list, keeping the nesting of those that
  // stay: only those that lay in them get another field around them.
  void drop(std::size_t from, std::size_t to);

  // Where the fields over start..end of a story stand: those that begin before start and hold
  // it (the innermost last), then items()[from, to), those that begin in the range (or, for
  // start == end, at start).
  struct Span {
    std::vector<FieldData*> around;
    std::size_t from = 0, to = 0;
  };
  Span over(const Story& s, std::int64_t start, std::int64_t end);

 private:
  void settle();
  // Which field each field lies in, made again after the list changed otherwise.
  void nest();
  // Nests the fields just merged in at the indices given (ascending): only those that hold no
  // field already listed, which the text they came in with cannot.
  void nestAdded(const std::vector<std::size_t>& added);
  bool nested() const { return nested_ == changed_ && order_.size() == items_.size(); }
  // Whether around holds where f begins, as nesting reads it.
  static bool holds(const FieldData& around, const FieldData& f);

  Items items_;
  std::size_t sorted_ = 0;                         // the leading fields known to be in order
  std::vector<std::shared_ptr<FieldData>> added_;  // made since the list was last read
  GapVector<ItemOrder> order_;                     // the fields' begins, made with the nesting
  std::uint64_t changed_ = 0;                      // counts changes of the list
  std::uint64_t nested_ = ~std::uint64_t{0};       // changed_ when the nesting was made
};

}  // namespace word
