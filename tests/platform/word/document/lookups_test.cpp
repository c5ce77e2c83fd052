// The items of a range, found by position, are those a walk over the document's whole lists
// finds: on random ranges of a document with nested fields, overlapping bookmarks and every
// other kind of item, between random edits.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/word/document/bookmarks.h"
#include "platform/word/document/fields.h"
#include "platform/word/document/hyperlinks.h"
#include "platform/word/document/notes.h"
#include "platform/word/document/selection.h"
#include "platform/word/document/shapes.h"
#include "platform/word/document/tables.h"
#include "platform/word/word_test_util.h"

namespace word {
namespace {

using testing::makeDoc;

// What each collection of a range holds, by a walk over the whole list, as the old lookups did.
struct Walk {
  Document& d;
  std::int64_t a, b;
  bool collapsed() const { return a == b; }

  std::vector<const FieldData*> fields(bool linksOnly = false) {
    std::vector<const FieldData*> out;
    for (auto& f : d.fieldList()) {
      if (f->story != &d.mainStory() || (linksOnly && f->type != FieldType::hyperlink)) continue;
      std::int64_t fb = f->begin->position(), fe = f->end->position() + 1;
      if (collapsed() ? (fb < a && a < fe) || fb == a : (fb < b && fe > a)) out.push_back(f.get());
    }
    return out;
  }
  std::vector<std::u16string> bookmarks() {
    std::vector<std::u16string> out;
    for (auto& x : d.bookmarkList()) {
      std::int64_t s = x->start->position(), e = std::max(s, x->end->position());
      if (s >= a && e <= b) out.push_back(x->name);
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  std::vector<std::int64_t> pictures() {
    std::vector<std::int64_t> out;
    for (auto& x : d.inlineShapeList()) {
      std::int64_t p = x->at->position();
      if (collapsed() ? p == a : (p >= a && p < b)) out.push_back(p);
    }
    return out;
  }
  std::vector<std::u16string> shapes() {
    std::vector<std::u16string> out;
    for (auto& x : d.shapeList()) {
      std::int64_t p = x->anchor->position();
      if (p >= a && (p < b || p == a)) out.push_back(x->name);
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  std::vector<std::int64_t> notes(StoryType kind) {
    std::vector<std::int64_t> out;
    for (auto& n : d.noteList(kind)) {
      std::int64_t p = n->reference->position();
      if (collapsed() ? p == a : (p >= a && p < b)) out.push_back(p);
    }
    return out;
  }
  std::vector<std::int64_t> comments() {  // their marks
    std::vector<std::int64_t> out;
    for (auto& c : d.commentList()) {
      std::int64_t s = c->scopeStart->position(), e = c->mark->position() + 1;
      if (collapsed() ? (s <= a && a <= e) : (s < b && e > a)) out.push_back(e - 1);
    }
    return out;
  }
  // Where the items of a kind start, in order, as GoTo steps through them.
  std::vector<std::int64_t> places(GoToItem what) {
    std::vector<std::int64_t> out;
    switch (what) {
      case GoToItem::field:
        for (auto& f : d.fieldList()) out.push_back(f->begin->position());
        break;
      case GoToItem::table:
        for (auto& t : d.tableList()) out.push_back(t->start->position());
        break;
      case GoToItem::graphic:
        for (auto& x : d.inlineShapeList()) out.push_back(x->at->position());
        for (auto& x : d.shapeList()) {
          if (x->type == ShapeType::picture) out.push_back(x->anchor->position());
        }
        break;
      case GoToItem::comment:
        for (auto& c : d.commentList()) out.push_back(c->mark->position());
        break;
      default:
        for (auto& x :
             d.noteList(what == GoToItem::footnote ? StoryType::footnotes : StoryType::endnotes)) {
          out.push_back(x->reference->position());
        }
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  std::vector<const TableData*> tables() {
    std::vector<const TableData*> out;
    for (auto& t : d.tableList()) {
      auto m = d.mapTable(*t);
      if (collapsed() ? (m.start <= a && a < m.end) : (m.start < b && m.end > a))
        out.push_back(t.get());
    }
    return out;
  }
};

struct Found {
  Range r;

  std::vector<const FieldData*> fields() {
    std::vector<const FieldData*> out;
    Fields f = r.fields();
    for (int i = 1; i <= f.count(); ++i) out.push_back(f.item(i).data().get());
    return out;
  }
  std::vector<const FieldData*> links() {
    std::vector<const FieldData*> out;
    Hyperlinks h = r.hyperlinks();
    for (int i = 1; i <= h.count(); ++i) out.push_back(h.item(i).field().data().get());
    return out;
  }
  std::vector<std::u16string> bookmarks() {
    std::vector<std::u16string> out;
    Bookmarks x = r.bookmarks();
    for (int i = 1; i <= x.count(); ++i) out.push_back(x.item(i).name());
    // In the order they start.
    for (int i = 2; i <= x.count(); ++i)
      EXPECT_LE(x.item(i - 1).range().start(), x.item(i).range().start());
    std::sort(out.begin(), out.end());
    return out;
  }
  std::vector<std::int64_t> pictures() {
    std::vector<std::int64_t> out;
    InlineShapes x = r.inlineShapes();
    for (int i = 1; i <= x.count(); ++i) out.push_back(x.item(i).range().start());
    return out;
  }
  std::vector<std::u16string> shapes() {
    std::vector<std::u16string> out;
    Shapes x = r.shapeRange();
    for (int i = 1; i <= x.count(); ++i) out.push_back(x.item(i).name());
    std::sort(out.begin(), out.end());
    return out;
  }
  std::vector<std::int64_t> notes(StoryType kind) {
    std::vector<std::int64_t> out;
    Notes x = kind == StoryType::footnotes ? r.footnotes() : r.endnotes();
    for (int i = 1; i <= x.count(); ++i) out.push_back(x.item(i).reference().start());
    return out;
  }
  std::vector<std::int64_t> comments() {
    std::vector<std::int64_t> out;
    Comments x = r.comments();
    for (int i = 1; i <= x.count(); ++i) out.push_back(x.item(i).reference().start());
    return out;
  }
  std::vector<const TableData*> tables() {
    std::vector<const TableData*> out;
    Tables x = r.tables();
    for (int i = 1; i <= x.count(); ++i) out.push_back(x.item(i).data().get());
    return out;
  }
};

// Comments one after another are found as a run of the list; a comment within or across
// another makes their scopes out of order, which the tree over the list answers.
TEST(RangeLookups, CommentsSideBySideWithinAndAcrossOthers) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::int64_t, std::int64_t>> scopes;  // in the order added
  };
  const Case cases[] = {
      {"side by side", {{2, 6}, {8, 9}, {12, 20}, {20, 24}}},
      {"within another", {{2, 20}, {5, 8}, {22, 25}}},
      {"across another", {{2, 10}, {6, 16}, {18, 19}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto doc = makeDoc(u"The comments stand over these words here.");
    // From the last, so that the marks added do not move the scopes still to come.
    auto scopes = c.scopes;
    std::sort(scopes.begin(), scopes.end(), [](auto x, auto y) { return x.second > y.second; });
    for (auto [from, to] : scopes) doc->comments().add(doc->range(from, to), u"c");
    const std::int64_t n = doc->mainStory().length();
    for (std::int64_t a = 0; a < n; ++a) {
      for (std::int64_t b = a; b < n && !::testing::Test::HasFailure(); ++b) {
        SCOPED_TRACE(std::to_string(a) + ".." + std::to_string(b));
        EXPECT_EQ(Found{Range(doc, StoryType::mainText, a, b)}.comments(),
                  (Walk{*doc, a, b}.comments()));
      }
    }
  }
}

TEST(RangeLookups, FindWhatAWalkOfTheWholeListsFinds) {
  std::u16string text;
  for (int i = 0; i < 60; ++i)
    text += u"Some words in paragraph " + std::u16string(1, u'a' + i % 26) + u".\r";
  auto doc = makeDoc(text);
  Document& d = *doc;
  std::mt19937 gen(7);
  auto pos = [&] {
    return static_cast<std::int64_t>(gen() %
                                     static_cast<std::uint32_t>(d.mainStory().length() - 1));
  };
  // A place outside every field and table, so that items go where a user could put them.
  auto plain = [&] {
    for (;;) {
      std::int64_t p = pos();
      if (Range(doc, StoryType::mainText, p, p).fields().count() == 0 &&
          Range(doc, StoryType::mainText, p, p).tables().count() == 0)
        return p;
    }
  };
  for (int i = 0; i < 12; ++i) {
    std::int64_t p = plain();
    Field outer = d.fields().addWithResult(d.range(p, p), u"QUOTE outer", u"outer result");
    // Nested ones in its result, one after another, and one inside the first.
    Range result = outer.result();
    std::int64_t at = result.start() + 2;
    Field inner = d.fields().addWithResult(d.range(at, at), u"QUOTE in", u"inner");
    d.fields().addWithResult(d.range(inner.result().start() + 1, inner.result().start() + 1),
                             u"HYPERLINK \"x\"", u"deep");
    std::int64_t after = inner.range().end() + 1;
    d.fields().addWithResult(d.range(after, after), u"HYPERLINK \"y\"", u"sibling");
  }
  for (int i = 0; i < 10; ++i) {
    std::int64_t p = plain();
    d.fields().addWithResult(d.range(p, p), u"HYPERLINK \"z\"", u"link");
  }
  for (int i = 0; i < 40; ++i) {
    std::int64_t s = pos(), e = std::min(d.mainStory().length() - 1, s + pos() % 80);
    d.bookmarks().add(u"b" + std::u16string(1, u'A' + i / 26) + std::u16string(1, u'a' + i % 26),
                      d.range(s, e));
  }
  for (int i = 0; i < 8; ++i) {
    std::int64_t p = plain();
    d.inlineShapes().add(InlineShapeType::picture, d.range(p, p));
  }
  for (int i = 0; i < 12; ++i) {
    std::int64_t p = pos();
    Range at = d.range(p, p);
    if (i % 3 == 0) {
      d.shapes().addPicture(u"p.png", 1, 1, 10, 10, &at);
    } else {
      d.shapes().addShape(ShapeType::autoShape, 1, 1, 10, 10, &at);
    }
  }
  for (int i = 0; i < 6; ++i) {
    std::int64_t p = plain();
    d.footnotes().add(d.range(p, p));
    p = plain();
    d.endnotes().add(d.range(p, p));
  }
  // Comments over text of any length, some within or across others.
  for (int i = 0; i < 15; ++i) {
    std::int64_t p = plain(), e = std::min(d.mainStory().length() - 1, p + pos() % 200);
    if (Range(doc, StoryType::mainText, e, e).fields().count() == 0)
      d.comments().add(d.range(p, e));
  }
  for (int i = 0; i < 3; ++i) {
    std::int64_t p = plain();
    p = d.unitAt(d.mainStory(), Unit::paragraph, p).first;
    d.tables().add(d.range(p, p), 2, 2);
  }

  auto check = [&](std::int64_t a, std::int64_t b) {
    SCOPED_TRACE(std::to_string(a) + ".." + std::to_string(b));
    Walk w{d, a, b};
    Found f{Range(doc, StoryType::mainText, a, b)};
    EXPECT_EQ(f.fields(), w.fields());
    EXPECT_EQ(f.links(), w.fields(true));
    EXPECT_EQ(f.bookmarks(), w.bookmarks());
    EXPECT_EQ(f.pictures(), w.pictures());
    EXPECT_EQ(f.shapes(), w.shapes());
    EXPECT_EQ(f.notes(StoryType::footnotes), w.notes(StoryType::footnotes));
    EXPECT_EQ(f.notes(StoryType::endnotes), w.notes(StoryType::endnotes));
    EXPECT_EQ(f.tables(), w.tables());
    EXPECT_EQ(f.comments(), w.comments());
    auto table = d.tableAt(d.mainStory(), a);
    auto holding = Walk{d, a, a}.tables();
    EXPECT_EQ(table.get(), holding.empty() ? nullptr : holding.front());
    // The fields next to the selection: the first to begin after its start, the last before.
    const FieldData *next = nullptr, *previous = nullptr;
    for (auto& x : d.fieldList()) {
      if (x->story != &d.mainStory()) continue;
      if (x->begin->position() > a && !next) next = x.get();
      if (x->begin->position() < a) previous = x.get();
    }
    Selection& sel = d.selection();
    sel.setRange(a, a);
    auto n = sel.nextField();
    EXPECT_EQ(n ? n->data().get() : nullptr, next);
    sel.setRange(a, a);
    auto p = sel.previousField();
    EXPECT_EQ(p ? p->data().get() : nullptr, previous);
    // GoTo steps through the items in order, counted from the range's start.
    for (auto [what, places] : {std::pair{GoToItem::field, w.places(GoToItem::field)},
                                {GoToItem::table, w.places(GoToItem::table)},
                                {GoToItem::graphic, w.places(GoToItem::graphic)},
                                {GoToItem::footnote, w.places(GoToItem::footnote)},
                                {GoToItem::endnote, w.places(GoToItem::endnote)},
                                {GoToItem::comment, w.places(GoToItem::comment)}}) {
      SCOPED_TRACE(static_cast<int>(what));
      Range r(doc, StoryType::mainText, a, b);
      auto n = static_cast<std::int32_t>(places.size());
      auto after = static_cast<std::int32_t>(std::upper_bound(places.begin(), places.end(), a) -
                                             places.begin());
      auto before = static_cast<std::int32_t>(std::lower_bound(places.begin(), places.end(), a) -
                                              places.begin());
      // Where GoTo should land: the item's place, or the range's start where there is none.
      auto expect = [&, &places = places](std::int32_t target) {
        return places.empty() || target < 1 || target > n
                   ? a
                   : places[static_cast<std::size_t>(target - 1)];
      };
      for (std::int32_t count : {1, 2, 5}) {
        EXPECT_EQ(r.goTo(what, GoToDirection::next, count).start(), expect(after + count));
        EXPECT_EQ(r.goTo(what, GoToDirection::previous, count).start(), expect(before - count + 1));
        EXPECT_EQ(r.goTo(what, GoToDirection::absolute, count).start(),
                  expect(std::clamp(count, 1, std::max(n, 1))));
      }
      EXPECT_EQ(r.goTo(what, GoToDirection::last).start(), expect(n));
    }
    // The innermost field at a place is the last of those that hold it.
    auto at = d.fieldAt(d.mainStory(), a);
    auto held = Walk{d, a, a + 1}.fields();
    EXPECT_EQ(at.get(), held.empty() ? nullptr : held.back());
  };
  auto checkRandom = [&](int times) {
    for (int i = 0; i < times; ++i) {
      std::int64_t a = pos(), len = gen() % 4 == 0 ? 0 : gen() % 60;
      check(a, std::min(a + len, d.mainStory().length()));
      if (::testing::Test::HasFailure()) return;
    }
  };
  checkRandom(400);
  // Edits that change the fields' nesting: a field unlinked leaves the ones in it to its
  // parent, undone brings it back, text deleted takes fields with it.
  for (int round = 0; round < 30 && !::testing::Test::HasFailure(); ++round) {
    auto& list = d.fieldList();
    switch (gen() % 4) {
      case 0:
        Field(doc, list[gen() % list.size()]).unlink();
        break;
      case 1:
        d.undo();
        break;
      case 2: {
        std::int64_t p = pos();
        d.range(p, std::min(p + 30, d.mainStory().length() - 1)).delete_();
        break;
      }
      default: {
        std::int64_t p = plain();
        d.range(p, p).insertBefore(u"typed ");
      }
    }
    checkRandom(60);
  }
}

// The nesting kept up to date as fields come and go gives what a fresh nesting of the list
// gives: the fields each place of each story lies in, compared every few changes.
TEST(RangeLookups, FieldNestingKeptAsFieldsComeAndGoIsAFreshOne) {
  enum Op { add, addInside, deleteText, deleteLong, deleteMark, unlink, undo, redo };
  struct Case {
    const char* name;
    unsigned seed;
    std::vector<Op> mix;  // drawn from evenly
  };
  const Case cases[] = {
      {"added, many nested", 3, {add, addInside, addInside}},
      {"added and deleted", 5, {add, add, addInside, deleteText, deleteMark}},
      {"unlinked", 7, {add, addInside, unlink, unlink}},
      // A long deletion undone brings many fields back at once.
      {"undone and redone", 11, {add, addInside, deleteText, deleteLong, unlink, undo, undo, redo}},
      {"everything", 13, {add, addInside, deleteText, deleteLong, deleteMark, unlink, undo, redo}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto doc = makeDoc(
        u"One two three four five six seven eight nine ten.\r"
        u"Eleven twelve thirteen fourteen fifteen.\r"
        u"Sixteen seventeen eighteen nineteen twenty.\r");
    Document& d = *doc;
    d.footnotes().add(d.range(3, 3), u"A note with words to hold fields.");
    d.undoHistory().clear();
    std::mt19937 gen(c.seed);
    // Fields in the main text and in the notes, so that the nesting meets a story's end.
    auto story = [&]() -> Story& {
      // The note goes when its mark in the main text does.
      Story& notes = d.story(StoryType::footnotes);
      return gen() % 4 == 0 && notes.length() > 2 ? notes : d.mainStory();
    };
    auto place = [&](Story& s) -> std::int64_t {
      const auto n = static_cast<std::uint32_t>(s.length() - 1);
      return n == 0 ? 0 : gen() % n;
    };
    auto fieldOf = [&](Story& s) -> std::shared_ptr<FieldData> {
      std::vector<std::shared_ptr<FieldData>> in;
      for (auto& f : d.fieldList()) {
        if (f->story == &s) in.push_back(f);
      }
      return in.empty() ? nullptr : in[gen() % in.size()];
    };
    auto addAt = [&](Story& s, std::int64_t p) {
      // Text is typed only outside the marks, as a user can.
      if (s.at(p) == ch::fieldSeparator || s.at(p) == ch::fieldEnd) return;
      d.fields().addWithResult(Range(doc, s.type(), p, p), u"QUOTE q", u"res");
    };
    // The fields around each place of each story, innermost last.
    auto around = [&] {
      std::vector<const FieldData*> out;
      for (StoryType t : {StoryType::mainText, StoryType::footnotes}) {
        Story& s = d.story(t);
        for (std::int64_t p = 0; p < s.length(); ++p) {
          for (auto& f : d.fieldsOver(s, p, p + 1)) out.push_back(f.get());
          out.push_back(nullptr);
        }
      }
      return out;
    };
    std::size_t most = 0;
    for (int step = 1; step <= 140; ++step) {
      Story& s = story();
      // A score of fields first, some in others, for the changes to work on.
      Op op = step <= 20 ? (step % 3 == 0 ? addInside : add) : c.mix[gen() % c.mix.size()];
      // The text is not deleted to nothing.
      if ((op == deleteText || op == deleteLong) && s.length() < 240) op = add;
      switch (op) {
        case add:
          addAt(s, place(s));
          break;
        case addInside:
          if (auto f = fieldOf(s)) {
            const std::int64_t b = f->begin->position(), e = f->end->position();
            // The fields of a note that went with its mark stay listed, with no text left.
            if (e > b)
              addAt(s,
                    b + 1 + static_cast<std::int64_t>(gen() % static_cast<std::uint32_t>(e - b)));
          }
          break;
        case deleteText: {
          const std::int64_t p = place(s);
          Range(doc, s.type(), p, std::min<std::int64_t>(p + 1 + gen() % 12, s.length() - 1))
              .delete_();
          break;
        }
        case deleteLong: {
          const std::int64_t p = place(s) / 2;
          Range(doc, s.type(), p, std::min<std::int64_t>(p + 200, s.length() - 1)).delete_();
          break;
        }
        case deleteMark:
          if (auto f = fieldOf(s)) {
            const std::int64_t b = f->begin->position();
            Range(doc, s.type(), b, b + 1).delete_();
          }
          break;
        case unlink:
          if (auto f = fieldOf(s)) Field(doc, f).unlink();
          break;
        case undo:
          d.undo();
          break;
        case redo:
          d.redo();
          break;
      }
      most = std::max(most, d.fieldList().size());
      if (step % 3 != 0) continue;
      SCOPED_TRACE(step);
      const auto kept = around();
      d.fieldListReordered();
      const auto fresh = around();
      EXPECT_EQ(kept, fresh);
      if (kept != fresh) break;
    }
    EXPECT_GE(most, 12u);
  }
}

}  // namespace
}  // namespace word
