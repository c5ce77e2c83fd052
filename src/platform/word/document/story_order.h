// Searches of the document's item lists, which are in story order (by story type, then by
// position): by the items' anchors, so that a probe reads an anchor and sums no offsets.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/word/text/anchor_set.h"
#include "platform/word/text/constants.h"
#include "platform/word/text/story.h"

namespace word {

// std::partition_point over a list whose entries point at what pred reads (fetch gives the
// pointer): what the next step may look at is fetched while this step's is read, as a search of
// a long list waits on memory.
template <class It, class Pred, class Fetch>
It partitionFetching(It first, It last, Pred pred, Fetch fetch) {
  auto n = last - first;
  while (n > 0) {
    auto half = n / 2;
    auto rest = n - half - 1;
    It mid = first + half;
    if (half > 0) __builtin_prefetch(fetch(*(first + half / 2)));
    if (rest > 0) __builtin_prefetch(fetch(*(mid + 1 + rest / 2)));
    if (pred(*mid)) {
      first = mid + 1;
      n = rest;
    } else {
      n = half;
    }
  }
  return first;
}

template <class It, class Pred>
It partitionOfRecords(It first, It last, Pred pred) {
  return partitionFetching(first, last, pred, [](const auto& record) { return record.get(); });
}

// Where an item of a list in story order stands, kept beside the list so that a search reads
// the anchors only.
struct ItemOrder {
  StoryType type;
  const Anchor* anchor;
};

// The index of the first entry of an order (a list of ItemOrder) in the story at or after pos,
// or in a later story.
template <class Order>
std::size_t firstAtOrAfter(const Order& order, const Story& story, std::int64_t pos) {
  const AnchorSet::Cut cut = story.anchors().cut(pos);
  const StoryType type = story.type();
  auto it = partitionFetching(
      order.begin(), order.end(),
      [&](const ItemOrder& x) {
        return x.type < type || (x.type == type && AnchorSet::below(x.anchor, cut));
      },
      [](const ItemOrder& x) { return x.anchor; });
  return static_cast<std::size_t>(it - order.begin());
}

// The first item of a list in story order (by story type, then by position) that is in the
// story at or after pos, or in a later story; anchorOf gives an item's anchor. A search costs
// no position sums, only one walk down the story's anchors.
template <class List, class AnchorOf>
auto firstAtOrAfter(List& list, const Story& story, std::int64_t pos, AnchorOf anchorOf) {
  const AnchorSet::Cut cut = story.anchors().cut(pos);
  const StoryType type = story.type();
  return partitionOfRecords(list.begin(), list.end(), [&](const auto& item) {
    StoryType t = item->story->type();
    return t < type || (t == type && AnchorSet::below(anchorOf(*item), cut));
  });
}

// The first item of a list of one story's items in order (notes and comments by their marks in
// the main text) that is at or after pos.
template <class List, class AnchorOf>
auto firstInStoryAtOrAfter(List& list, const Story& story, std::int64_t pos, AnchorOf anchorOf) {
  const AnchorSet::Cut cut = story.anchors().cut(pos);
  return partitionOfRecords(list.begin(), list.end(), [&](const auto& item) {
    return AnchorSet::below(anchorOf(*item), cut);
  });
}

}  // namespace word
