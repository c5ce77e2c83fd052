#include "platform/word/document/field_list.h"

#include <algorithm>
#include <utility>

namespace word {

void FieldList::settle() {
  auto less = [](const auto& a, const auto& b) {
    return std::make_pair(a->story->type(), a->begin->position()) <
           std::make_pair(b->story->type(), b->begin->position());
  };
  sorted_ = std::min(sorted_, items_.size());
  if (sorted_ < items_.size()) {
    // A reader's fields, put at the back: sorted in with one merge, nested afresh.
    ++changed_;
    auto mid = items_.begin() + static_cast<std::ptrdiff_t>(sorted_);
    std::stable_sort(mid, items_.end(), less);
    std::inplace_merge(items_.begin(), mid, items_.end(), less);
    sorted_ = items_.size();
  }
  if (added_.empty()) return;
  const bool wasNested = nested();
  ++changed_;
  // Each goes in at its place, after the listed ones that do not come after it: in order, so
  // that each lands after the one before and the gap moves only between their places.
  std::stable_sort(added_.begin(), added_.end(), less);
  std::vector<std::size_t> added;
  added.reserve(added_.size());
  std::size_t from = 0;
  for (auto& f : added_) {
    const auto at = static_cast<std::size_t>(
        std::upper_bound(items_.begin() + static_cast<std::ptrdiff_t>(from), items_.end(), f,
                         less) -
        items_.begin());
    items_.insert(at, std::move(f));
    added.push_back(at);
    from = at + 1;
  }
  added_.clear();
  sorted_ = items_.size();
  if (wasNested) nestAdded(added);
}

FieldList::Span FieldList::over(const Story& s, std::int64_t start, std::int64_t end) {
  settle();
  if (!nested()) nest();
  Span span;
  span.from = firstAtOrAfter(order_, s, start);
  // Those that begin before start and hold it: the field just before it and the fields around
  // that one (fields nest), innermost first.
  for (FieldData* f = span.from > 0 ? items_[span.from - 1].get() : nullptr; f; f = f->nestedIn) {
    if (f->story != &s) break;
    if (f->end->position() >= start) span.around.push_back(f);
  }
  std::reverse(span.around.begin(), span.around.end());
  // Then those that begin in the range, told by the order beside the list, which the search
  // has just read around from; past a few, a search for the range's end, so that a long range
  // costs the copy only.
  const std::int64_t last = start == end ? start + 1 : end;
  const AnchorSet::Cut until = s.anchors().cut(last);
  span.to = span.from;
  while (span.to < order_.size() && span.to < span.from + 8 && order_[span.to].type == s.type() &&
         AnchorSet::below(order_[span.to].anchor, until)) {
    ++span.to;
  }
  if (span.to == span.from + 8) span.to = std::max(span.to, firstAtOrAfter(order_, s, last));
  return span;
}

void FieldList::nest() {
  order_.clear();
  order_.reserve(items_.size());
  std::vector<std::pair<FieldData*, std::int64_t>> open;  // and its end
  for (const auto& item : items_) {
    FieldData& f = *item;
    order_.push_back({f.story->type(), f.begin});
    const std::int64_t b = f.begin->position();
    while (!open.empty() && (open.back().first->story != f.story || open.back().second < b)) {
      open.pop_back();
    }
    f.nestedIn = open.empty() ? nullptr : open.back().first;
    open.emplace_back(&f, f.end->position());
  }
  nested_ = changed_;
}

bool FieldList::holds(const FieldData& around, const FieldData& f) {
  return around.story == f.story && around.end->position() >= f.begin->position();
}

void FieldList::drop(std::size_t from, std::size_t to) {
  if (to <= from) return;
  const bool wasNested = nested();
  ++changed_;
  if (wasNested) {
    // The fields that lay in those that go follow them in the list, and only they: each whose
    // field went gets the nearest field around that one that stays and holds it, as a fresh
    // nesting would. The first that lies in none of them ends the search.
    for (std::size_t j = to; j < items_.size(); ++j) {
      FieldData& f = *items_[j];
      bool under = false;
      for (const FieldData* p = f.nestedIn; p && !under; p = p->nestedIn) under = p->deleted;
      if (!under) break;
      FieldData* p = f.nestedIn;
      while (p && (p->deleted || !holds(*p, f))) p = p->nestedIn;
      f.nestedIn = p;
    }
    order_.erase(from, to);
    nested_ = changed_;
  }
  items_.erase(from, to);
}

void FieldList::nestAdded(const std::vector<std::size_t>& added) {
  const std::size_t n = items_.size(), m = added.size();
  if (m == 0 || order_.size() + m != n) return nest();
  // The fields already listed keep the fields around them: no index is kept.
  for (std::size_t a : added) {
    order_.insert(a, ItemOrder{items_[a]->story->type(), items_[a]->begin});
  }
  for (std::size_t a : added) {
    FieldData& f = *items_[a];
    // A field added around fields already listed changes their nesting: nest them all.
    std::size_t next = a + 1;
    while (next < n && std::binary_search(added.begin(), added.end(), next)) ++next;
    if (next < n && holds(f, *items_[next])) return nest();
    // The stack of open fields a fresh nesting would hold here is the chain of fields around
    // the field before.
    FieldData* p = a > 0 ? items_[a - 1].get() : nullptr;
    while (p && !holds(*p, f)) p = p->nestedIn;
    f.nestedIn = p;
  }
  nested_ = changed_;
}

}  // namespace word
