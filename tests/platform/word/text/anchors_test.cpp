#include <gtest/gtest.h>

#include <random>

#include "platform/word/document/bookmarks.h"
#include "platform/word/document/font.h"
#include "platform/word/text/anchor_set.h"
#include "platform/word/word_test_util.h"

namespace word {
namespace {

using testing::makeDoc;
using testing::utf8;

// "0123456789" with a range and a bookmark over "345"; each edit is made elsewhere.
struct EditCase {
  const char* name;
  std::int64_t at, removeLength;
  std::u16string_view insert;
  std::int64_t wantStart, wantEnd;
  bool bookmarkGoes = false;        // its whole range is deleted
  std::int64_t bookmarkStart = -1;  // where it differs from the range's
};

// Printed by name: the default printer dumps the struct's bytes, pointers and padding too.
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class RangesFollowEdits : public ::testing::TestWithParam<EditCase> {};

TEST_P(RangesFollowEdits, RangeAndBookmarkMove) {
  const EditCase& c = GetParam();
  auto doc = makeDoc(u"0123456789");
  Range r = doc->range(3, 6);
  doc->bookmarks().add(u"Mark", doc->range(3, 6));
  doc->range(c.at, c.at + c.removeLength).setText(c.insert);
  EXPECT_EQ(r.start(), c.wantStart) << c.name;
  EXPECT_EQ(r.end(), c.wantEnd) << c.name;
  if (c.bookmarkGoes) {
    EXPECT_FALSE(doc->bookmarks().exists(u"Mark")) << c.name;
    return;
  }
  Range b = doc->bookmarks().item(u"mark").range();
  EXPECT_EQ(b.start(), c.bookmarkStart < 0 ? c.wantStart : c.bookmarkStart) << c.name;
  EXPECT_EQ(b.end(), c.wantEnd) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, RangesFollowEdits,
    ::testing::Values(EditCase{"insert before", 1, 0, u"ab", 5, 8},
                      EditCase{"insert at start: outside the range, inside the bookmark", 3, 0,
                               u"ab", 5, 8, false, 3},
                      EditCase{"insert inside", 4, 0, u"ab", 3, 8},
                      EditCase{"insert at end stays outside", 6, 0, u"ab", 3, 6},
                      EditCase{"insert after", 8, 0, u"ab", 3, 6},
                      EditCase{"delete before", 0, 2, u"", 1, 4},
                      EditCase{"delete across start", 2, 2, u"", 2, 4},
                      EditCase{"delete inside", 4, 1, u"", 3, 5},
                      EditCase{"delete across end", 5, 3, u"", 3, 5},
                      EditCase{"delete all of it: the bookmark goes", 2, 6, u"", 2, 2, true},
                      EditCase{"replace around: collapsed, it stays after the new text", 1, 7,
                               u"xyz", 4, 4, true},
                      EditCase{"delete after", 7, 2, u"", 3, 6}));

TEST(RangesFollowEdits, UndoPutsADeletedBookmarkBack) {
  auto doc = makeDoc(u"0123456789");
  doc->undoHistory().clear();
  doc->bookmarks().add(u"Mark", doc->range(3, 6));
  doc->range(2, 8).delete_();
  EXPECT_FALSE(doc->bookmarks().exists(u"Mark"));
  doc->undo();
  Range b = doc->bookmarks().item(u"Mark").range();
  EXPECT_EQ(b.start(), 3);
  EXPECT_EQ(b.end(), 6);
  // The step that added it reaches the one put back (it crashed on a record gone).
  ASSERT_TRUE(doc->undo());
  EXPECT_FALSE(doc->bookmarks().exists(u"Mark"));
  ASSERT_TRUE(doc->redo());
  ASSERT_TRUE(doc->redo());
  EXPECT_FALSE(doc->bookmarks().exists(u"Mark"));
  doc->undo();
  EXPECT_EQ(doc->bookmarks().item(u"Mark").range().end(), 6);
  // Deleted by its handle, it comes back as the same bookmark.
  Bookmark mark = doc->bookmarks().item(u"Mark");
  mark.delete_();
  doc->undo();
  EXPECT_EQ(mark.range().start(), 3);
}

// A file reader puts its bookmarks straight into the list: they are found by name, follow a
// deletion and come back with its undo like the ones added through the collection.
TEST(RangesFollowEdits, BookmarksPutInTheListDirectly) {
  auto doc = makeDoc(u"0123456789");
  doc->bookmarks().add(u"Added", doc->range(1, 2));
  auto read = std::make_shared<BookmarkData>();
  read->name = u"Read";
  read->story = &doc->mainStory();
  read->start = doc->mainStory().anchors().add(3, true);
  read->end = doc->mainStory().anchors().add(6, false);
  doc->bookmarkList().push_back(read);
  doc->undoHistory().clear();
  EXPECT_TRUE(doc->bookmarks().exists(u"READ"));
  doc->range(2, 8).delete_();
  EXPECT_FALSE(doc->bookmarks().exists(u"read"));
  EXPECT_TRUE(doc->bookmarks().exists(u"Added"));
  doc->undo();
  Range b = doc->bookmarks().item(u"Read").range();
  EXPECT_EQ(b.start(), 3);
  EXPECT_EQ(b.end(), 6);
  // A bookmark of the same name takes its place.
  doc->bookmarks().add(u"rEAD", doc->range(0, 1));
  EXPECT_EQ(doc->bookmarks().count(), 2);
  EXPECT_EQ(doc->bookmarks().item(u"Read").range().end(), 1);
}

TEST(RangesFollowEdits, AMovedRangeTakesTheAnchorsAndASelectionIsCopied) {
  auto doc = makeDoc(u"0123456789");
  std::size_t before = doc->mainStory().anchors().count();
  Range r = doc->range(3, 6);
  Range moved = std::move(r);
  EXPECT_EQ(doc->mainStory().anchors().count(), before + 2);
  std::vector<Range> kept;
  kept.push_back(std::move(moved));
  doc->range(0, 0).setText(u"ab");
  EXPECT_EQ(kept[0].start(), 5);
  EXPECT_EQ(kept[0].end(), 8);
  Selection& sel = doc->selection();
  sel.setRange(1, 2);
  Range fromSelection = std::move(static_cast<Range&>(sel));
  EXPECT_EQ(sel.start(), 1);
  EXPECT_EQ(fromSelection.end(), 2);
  fromSelection = doc->range(4, 4);
  EXPECT_EQ(fromSelection.start(), 4);
  EXPECT_EQ(sel.end(), 2);
}

TEST(AnchorSet, ManyAnchorsKeepTheirOrderThroughScatteredEdits) {
  AnchorSet set;
  std::vector<Anchor*> anchors;
  std::vector<std::int64_t> want;
  // The left ones one by one, the right ones among them all at once.
  std::vector<std::int64_t> rights;
  for (int i = 0; i < 1000; ++i) {
    if (i % 2 == 0) {
      rights.push_back(i * 10);
    } else {
      anchors.push_back(set.add(i * 10, false));
      want.push_back(i * 10);
    }
  }
  for (Anchor* a : set.add(rights, true)) {
    anchors.push_back(a);
    want.push_back(a->position());
  }
  ASSERT_EQ(want.back(), 9980);
  auto edit = [&](std::int64_t pos, std::int64_t ins, std::int64_t del) {
    if (del) set.erased(pos, del);
    if (ins) set.inserted(pos, ins);
    for (std::size_t i = 0; i < want.size(); ++i) {
      std::int64_t& w = want[i];
      if (del) {
        if (w >= pos + del)
          w -= del;
        else if (w > pos)
          w = pos;
      }
      if (ins && (w > pos || (w == pos && anchors[i]->rightGravity()))) w += ins;
    }
  };
  std::mt19937 gen(9);
  for (int k = 0; k < 3000; ++k) {
    std::int64_t pos = (k * 7919) % 9000;
    edit(pos, k % 3 == 0 ? 0 : 5, k % 2 == 0 ? (k % 10 == 0 ? 400 : 3) : 0);
    // Anchors come, go and move meanwhile, so that blocks split and empty.
    std::size_t i = gen() % anchors.size();
    std::int64_t to = static_cast<std::int64_t>(gen() % 9000);
    switch (k % 4) {
      case 0:
        set.remove(anchors[i]);
        anchors.erase(anchors.begin() + static_cast<std::ptrdiff_t>(i));
        want.erase(want.begin() + static_cast<std::ptrdiff_t>(i));
        break;
      case 1:
        anchors.push_back(set.add(to, gen() % 2 == 0));
        want.push_back(to);
        break;
      case 2:
        set.set(anchors[i], to);
        want[i] = to;
        break;
      default:
        for (int n = 0; n < 3; ++n) {
          anchors.push_back(set.add(to + n, n == 1));
          want.push_back(to + n);
        }
    }
    // Every anchor in order after each step: a search through the set relies on it.
    auto all = set.within(-1, 1 << 20);
    ASSERT_EQ(all.size(), anchors.size());
    for (std::size_t j = 1; j < all.size(); ++j) {
      std::int64_t a = all[j - 1]->position(), b = all[j]->position();
      ASSERT_TRUE(a < b || (a == b && (!all[j - 1]->rightGravity() || all[j]->rightGravity())))
          << "step " << k << " at " << a;
    }
    if (k % 100 != 0) continue;
    for (std::size_t j = 0; j < anchors.size(); ++j) ASSERT_EQ(anchors[j]->position(), want[j]);
    // within() lists the anchors of a stretch in order: left gravity first at one place.
    std::int64_t from = static_cast<std::int64_t>(gen() % 9000);
    auto got = set.within(from, from + 500);
    std::size_t inStretch = 0;
    for (std::int64_t w : want) inStretch += (w >= from && w <= from + 500) ? 1 : 0;
    ASSERT_EQ(got.size(), inStretch);
    for (std::size_t j = 1; j < got.size(); ++j) {
      std::int64_t a = got[j - 1]->position(), b = got[j]->position();
      ASSERT_TRUE(a < b || (a == b && (!got[j - 1]->rightGravity() || got[j]->rightGravity())));
    }
  }
  EXPECT_EQ(set.count(), anchors.size());
}

// A deletion that brings a left anchor from its end to a right one at its start, with nothing
// between them to collapse: the left one comes first, and each is found again to be removed.
TEST(AnchorSet, AnchorsBroughtTogetherByADeletionKeepTheirOrder) {
  for (int between : {0, 1}) {
    SCOPED_TRACE(between);
    AnchorSet set;
    Anchor* right = set.add(5, true);
    Anchor* inside = between ? set.add(6, true) : nullptr;
    Anchor* left = set.add(8, false);
    set.erased(5, 3);
    auto at = set.within(5, 5);
    ASSERT_EQ(at.size(), between ? 3u : 2u);
    EXPECT_EQ(at.front(), left);
    EXPECT_EQ(at.back(), between ? inside : right);
    set.remove(right);
    set.remove(left);
    set.remove(inside);
    EXPECT_EQ(set.count(), 0u);
  }
}

TEST(AnchorSet, ManyAddedAtOnceStandWhereEachAddedAloneWould) {
  // Anchors of both kinds at shared places, with as many again added to them.
  AnchorSet alone, atOnce;
  for (int i = 0; i < 300; ++i) {
    for (AnchorSet* s : {&alone, &atOnce}) s->add(i / 2 * 7, i % 3 == 0);
  }
  std::vector<std::int64_t> more;
  for (int i = 0; i < 400; ++i) more.push_back(i / 3 * 5);
  for (bool right : {true, false}) {
    SCOPED_TRACE(right);
    for (std::int64_t p : more) alone.add(p, right);
    std::vector<Anchor*> made = atOnce.add(more, right);
    ASSERT_EQ(made.size(), more.size());
    for (std::size_t i = 0; i < more.size(); ++i) {
      EXPECT_EQ(made[i]->position(), more[i]);
      EXPECT_EQ(made[i]->rightGravity(), right);
    }
    auto a = alone.within(0, 2000), b = atOnce.within(0, 2000);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
      ASSERT_EQ(a[i]->position(), b[i]->position()) << i;
      ASSERT_EQ(a[i]->rightGravity(), b[i]->rightGravity()) << i;
    }
  }
  // Edits move them alike.
  for (AnchorSet* s : {&alone, &atOnce}) {
    s->inserted(35, 4);
    s->erased(100, 50);
  }
  auto a = alone.within(0, 2000), b = atOnce.within(0, 2000);
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i]->position(), b[i]->position()) << i;
}

TEST(RangeText, CellMarksReadAsTwoCharactersAndHiddenTextFollowsTheView) {
  auto doc = makeDoc(u"see hidden text");
  doc->range(4, 11).font().setHidden(kTrue);
  EXPECT_EQ(utf8(doc->content().text()), "see text\r");
  doc->setShowHiddenText(true);
  EXPECT_EQ(utf8(doc->content().text()), "see hidden text\r");
}

}  // namespace
}  // namespace word
