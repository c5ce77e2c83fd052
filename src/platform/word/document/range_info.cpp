// Information and GoTo of a range: what the layout and the structure say about where the
// range stands, and where the next page, section, table, field or note begins.
#include <algorithm>
#include <functional>
#include <optional>

#include "base/text.h"
#include "platform/word/document/document.h"
#include "platform/word/document/document_services.h"
#include "platform/word/document/proofing.h"
#include "platform/word/document/range.h"
#include "platform/word/document/sections.h"
#include "platform/word/document/window.h"
#include "platform/word/text/error.h"

namespace word {

namespace {

// Places in order, counted by position and reached by index.
struct Places {
  std::size_t count = 0;
  std::function<std::size_t(std::int64_t)> before;  // how many start before a position
  std::function<std::int64_t(std::size_t)> at;      // where the i-th starts
};

// The places GoTo steps through: those of a list, merged with those of another (floating
// pictures beside the inline ones).
struct ItemPlaces {
  Places listed;
  Places more;

  std::size_t count() const { return listed.count + more.count; }
  std::size_t before(std::int64_t pos) const {
    return listed.before(pos) + (more.count ? more.before(pos) : 0);
  }
  // The k-th place (from 0). A place of the other list has for rank its index plus the listed
  // ones at or before it; the k-th is the other's place of rank k, or else a listed one.
  std::int64_t at(std::size_t k) const {
    auto rank = [&](std::size_t j) { return j + listed.before(more.at(j) + 1); };
    std::size_t lo = 0, hi = more.count;
    while (lo < hi) {
      std::size_t mid = (lo + hi) / 2;
      if (rank(mid) < k) {
        lo = mid + 1;
      } else {
        hi = mid;
      }
    }
    if (lo < more.count && rank(lo) == k) return more.at(lo);
    return listed.at(k - lo);
  }
};

// The items of a list of several stories' items that are in story s.
template <class List, class AnchorOf>
Places storyItems(List& list, const Story& s, AnchorOf anchorOf) {
  const auto lo = static_cast<std::size_t>(firstAtOrAfter(list, s, 0, anchorOf) - list.begin());
  const auto hi = static_cast<std::size_t>(
      std::partition_point(list.begin(), list.end(),
                           [&](const auto& x) { return x->story->type() <= s.type(); }) -
      list.begin());
  Places out;
  out.count = hi - lo;
  out.before = [&list, &s, anchorOf, lo](std::int64_t pos) {
    return static_cast<std::size_t>(firstAtOrAfter(list, s, pos, anchorOf) - list.begin()) - lo;
  };
  out.at = [&list, anchorOf, lo](std::size_t i) { return anchorOf(*list[lo + i])->position(); };
  return out;
}

// The entries of an order of several stories' items that are in story s.
Places orderedItems(const std::vector<ItemOrder>& order, const Story& s) {
  const std::size_t lo = firstAtOrAfter(order, s, 0);
  const auto hi = static_cast<std::size_t>(
      std::partition_point(order.begin(), order.end(),
                           [&](const ItemOrder& x) { return x.type <= s.type(); }) -
      order.begin());
  Places out;
  out.count = hi - lo;
  out.before = [&order, &s, lo](std::int64_t pos) { return firstAtOrAfter(order, s, pos) - lo; };
  out.at = [&order, lo](std::size_t i) { return order[lo + i].anchor->position(); };
  return out;
}

// The items of a list of main text items (notes, comments).
template <class List, class AnchorOf>
Places mainTextItems(List& list, const Story& main, AnchorOf anchorOf) {
  Places out;
  out.count = list.size();
  out.before = [&list, &main, anchorOf](std::int64_t pos) {
    return static_cast<std::size_t>(firstInStoryAtOrAfter(list, main, pos, anchorOf) -
                                    list.begin());
  };
  out.at = [&list, anchorOf](std::size_t i) { return anchorOf(*list[i])->position(); };
  return out;
}

Places listedItems(const std::vector<std::int64_t>& places) {
  Places out;
  out.count = places.size();
  out.before = [&places](std::int64_t pos) {
    return static_cast<std::size_t>(std::lower_bound(places.begin(), places.end(), pos) -
                                    places.begin());
  };
  out.at = [&places](std::size_t i) { return places[i]; };
  return out;
}

// The main text position whose page a range in another story reports.
std::int64_t mainTextPosition(Document& d, StoryType story, std::int64_t pos) {
  switch (story) {
    case StoryType::mainText:
      return pos;
    case StoryType::footnotes:
    case StoryType::endnotes:
      for (auto& n : d.noteList(story)) {
        if (pos <= n->regionEnd->position()) return n->reference->position();
      }
      return 0;
    case StoryType::comments:
      for (auto& c : d.commentList()) {
        if (pos <= c->regionEnd->position()) return c->mark->position();
      }
      return 0;
    default:
      return 0;
  }
}

std::int32_t truth(bool b) { return b ? kTrue : 0; }

}  // namespace

std::int32_t Range::information(Information type) const {
  doc_->checkOpen();
  Story& s = storyRef();
  std::int64_t a = start(), b = end();
  // The active end: the last character of a non-empty range, the position of an empty one.
  std::int64_t active = b > a ? b - 1 : b;
  std::int64_t mainPos = mainTextPosition(*doc_, story_, active);
  Layout& layout = doc_->layout();
  bool header = static_cast<int>(story_) >= static_cast<int>(StoryType::evenPagesHeader);
  switch (type) {
    case Information::activeEndAdjustedPageNumber:
      return adjustedPageNumber(*doc_, header ? 0 : mainPos);
    case Information::activeEndPageNumber:
      return header ? 1 : layout.lineAt(mainPos).page;
    case Information::activeEndSectionNumber:
      return doc_->sectionAt(mainPos);
    case Information::numberOfPagesInDocument:
      return layout.pageCount();
    case Information::firstCharacterLineNumber:
      if (story_ != StoryType::mainText) return -1;
      return layout.lineAt(a).lineOnPage;
    case Information::firstCharacterColumnNumber:
      if (story_ != StoryType::mainText) return -1;
      return static_cast<std::int32_t>(a - layout.lineAt(a).start + 1);
    case Information::horizontalPositionRelativeToPage:
    case Information::horizontalPositionRelativeToTextBoundary: {
      if (story_ != StoryType::mainText) return -1;
      float x = layout.xOffset(a);
      if (type == Information::horizontalPositionRelativeToPage)
        x += doc_->pageSetup(doc_->sectionAt(a)).leftMargin;
      return static_cast<std::int32_t>(x);
    }
    case Information::verticalPositionRelativeToPage:
    case Information::verticalPositionRelativeToTextBoundary: {
      if (story_ != StoryType::mainText) return -1;
      float y = layout.lineAt(a).top;
      if (type == Information::verticalPositionRelativeToPage)
        y += doc_->pageSetup(doc_->sectionAt(a)).topMargin;
      return static_cast<std::int32_t>(y);
    }
    case Information::withInTable:
      return truth(doc_->tableAt(s, a) != nullptr);
    case Information::startOfRangeRowNumber:
    case Information::endOfRangeRowNumber:
    case Information::startOfRangeColumnNumber:
    case Information::endOfRangeColumnNumber:
    case Information::maximumNumberOfRows:
    case Information::maximumNumberOfColumns:
    case Information::atEndOfRowMarker: {
      bool atEnd =
          type == Information::endOfRangeRowNumber || type == Information::endOfRangeColumnNumber;
      std::int64_t p = atEnd ? active : a;
      auto t = doc_->tableAt(s, p);
      if (!t) return type == Information::atEndOfRowMarker ? 0 : -1;
      const auto& m = doc_->mapTable(*t);
      if (type == Information::maximumNumberOfRows)
        return static_cast<std::int32_t>(t->rows.size());
      if (type == Information::maximumNumberOfColumns) {
        std::size_t n = 0;
        for (auto& r : t->rows) n = std::max(n, r.size());
        return static_cast<std::int32_t>(n);
      }
      for (std::size_t r = 0; r < m.rows.size(); ++r) {
        if (p == m.rowEnds[r]) {
          if (type == Information::atEndOfRowMarker) return kTrue;
          bool row = type == Information::startOfRangeRowNumber ||
                     type == Information::endOfRangeRowNumber;
          return row ? static_cast<std::int32_t>(r + 1)
                     : static_cast<std::int32_t>(t->rows[r].size() + 1);
        }
        for (auto& c : m.rows[r]) {
          if (p >= c.start && p < c.end) {
            if (type == Information::atEndOfRowMarker) return 0;
            bool row = type == Information::startOfRangeRowNumber ||
                       type == Information::endOfRangeRowNumber;
            return row ? c.row : c.column;
          }
        }
      }
      return -1;
    }
    case Information::inFootnoteEndnotePane:
      return truth(story_ == StoryType::footnotes || story_ == StoryType::endnotes);
    case Information::inCommentPane:
      return truth(story_ == StoryType::comments);
    case Information::inHeaderFooter:
      return truth(header);
    case Information::inFootnote:
      return truth(story_ == StoryType::footnotes);
    case Information::inEndnote:
      return truth(story_ == StoryType::endnotes);
    case Information::headerFooterType:
      return header ? static_cast<std::int32_t>(story_) - 6 : -1;
    case Information::overType:
      return truth(doc_->editingOptions().overtype);
    case Information::zoomPercentage:
      return doc_->activeWindow().view().zoom().percentage();
    case Information::referenceOfType:
      return -1;
    case Information::inWordMail:
    case Information::inClipboard:
      return truth(false);
    default:
      return 0;
  }
}

Range Range::goTo(GoToItem what, GoToDirection which, std::int32_t count,
                  const std::u16string& name) const {
  doc_->checkOpen();
  if (what == GoToItem::bookmark) {
    for (auto& b : doc_->bookmarkList()) {
      if (base::equalsNoCase(b->name, name)) {
        return Range(documentPtr(), b->story->type(), b->start->position(),
                     std::max(b->start->position(), b->end->position()));
      }
    }
    Error::noSuchMember();
  }
  // The places of the items, in order, in this range's story: positions listed for pages,
  // lines, sections and proofing errors; the other items counted and reached through their
  // lists, which are in story order.
  Story& s = storyRef();
  std::vector<std::int64_t> places;
  Layout& layout = doc_->layout();
  int current = 0;  // the 1-based number of the item holding the range's start
  std::int64_t here = start();
  std::optional<ItemPlaces> items;
  switch (what) {
    case GoToItem::page: {
      if (story_ != StoryType::mainText) return *this;
      int pages = layout.pageCount();
      for (int p = 1; p <= pages; ++p) places.push_back(layout.pageStart(p));
      current = layout.lineAt(here).page;
      break;
    }
    case GoToItem::line: {
      if (story_ != StoryType::mainText) return *this;
      for (auto& l : layout.lines()) places.push_back(l.start);
      current = layout.lineIndex(here) + 1;
      break;
    }
    case GoToItem::section: {
      if (story_ != StoryType::mainText) return *this;
      int n = static_cast<int>(doc_->sectionList().size());
      for (int i = 1; i <= n; ++i) places.push_back(doc_->sectionRange(i).first);
      current = doc_->sectionAt(here);
      break;
    }
    case GoToItem::table:
      items = ItemPlaces{
          storyItems(doc_->tableList(), s, [](const TableData& t) { return t.start; }), {}};
      break;
    case GoToItem::field:
      items = ItemPlaces{
          storyItems(doc_->fieldList(), s, [](const FieldData& f) { return f.begin; }), {}};
      break;
    case GoToItem::graphic:
      // Floating pictures count too, at their anchors, where no inline picture stands.
      items = ItemPlaces{
          storyItems(doc_->inlineShapeList(), s, [](const InlineShapeData& g) { return g.at; }),
          orderedItems(doc_->floatingPictureOrder(), s)};
      break;
    case GoToItem::footnote:
    case GoToItem::endnote:
      if (story_ != StoryType::mainText) return *this;
      items =
          ItemPlaces{mainTextItems(doc_->noteList(what == GoToItem::footnote ? StoryType::footnotes
                                                                             : StoryType::endnotes),
                                   s, [](const NoteData& n) { return n.reference; }),
                     {}};
      break;
    case GoToItem::comment:
      if (story_ != StoryType::mainText) return *this;
      items = ItemPlaces{
          mainTextItems(doc_->commentList(), s, [](const CommentData& c) { return c.mark; }), {}};
      break;
    case GoToItem::spellingError:
    case GoToItem::grammaticalError: {
      DocumentServices* services = doc_->services();
      if (!services) break;
      Proofing& proofing = services->proofing();
      for (auto [a, b] : what == GoToItem::spellingError
                             ? proofing.spellingErrors(*doc_, s, services->ignoredWords())
                             : proofing.grammarErrors(*doc_, s)) {
        places.push_back(a);
      }
      break;
    }
    default:
      Error::badParameter();
  }
  if (!items) {
    std::sort(places.begin(), places.end());
    items = ItemPlaces{listedItems(places), {}};
  }
  if (items->count() == 0) return *this;
  bool paged = what == GoToItem::page || what == GoToItem::line || what == GoToItem::section;
  // Items that start at or before the range's start, and before it.
  const auto atOrBefore = static_cast<int>(items->before(here + 1));
  const auto before = static_cast<int>(items->before(here));
  if (!paged) current = atOrBefore;  // the item holding the start: the last at or before it
  auto n = static_cast<int>(items->count());
  int target = 0;
  switch (which) {
    case GoToDirection::absolute:  // also first
      target = std::clamp(count, 1, n);
      break;
    case GoToDirection::last:
      target = n;
      break;
    case GoToDirection::next:
      // Paged: from the one holding the start; else the items that start after it.
      target = (paged ? current : atOrBefore) + count;
      if (target > n) return *this;
      break;
    case GoToDirection::previous:
      target = paged ? current - count : before - count + 1;
      if (target < 1) return *this;
      break;
  }
  std::int64_t p = items->at(static_cast<std::size_t>(target - 1));
  return Range(documentPtr(), story_, p, p);
}

}  // namespace word
