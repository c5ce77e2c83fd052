/*
 * Checks changedocument, which walks a Word document's story parts and replaces each counted
 * character using the ChangeRow whose turn it is, going through the rows in a cycle. Each test
 * builds documents with the platform's Word model and runs the engine with a progress check. It
 * then compares story text and character formats with an expected string, with a reference
 * document edited one character at a time, or with the text from before the run once that run is
 * reversed or undone. Snapshot and texts read the main text, footnotes and comments in that order,
 * so every comparison covers all three.
 */
#include "wordtools/documents/changer_engine.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "base/text.h"
#include "platform/forms/scripted_host.h"
#include "platform/system/clock.h"
#include "platform/word/application/application.h"
#include "platform/word/document/document.h"
#include "platform/word/document/fields.h"
#include "platform/word/document/font.h"
#include "platform/word/document/notes.h"
#include "platform/word/document/range.h"
#include "platform/word/document/revisions.h"
#include "platform/word/document/shapes.h"
#include "platform/word/document/tables.h"
#include "platform/word/text/story.h"

namespace wordtools::documents {
namespace {

// Swaps each row's from and to sets, so running again on the result undoes the first run. The same
// characters are counted in the same order and each is mapped back; for example, a row ab to ba
// becomes ba to ab.
std::vector<ChangeRow> reversed(std::vector<ChangeRow> rows) {
  for (ChangeRow& r : rows) std::swap(r.changefrom, r.changeto);
  return rows;
}

// Every story part's text, as the user reads it: main | footnotes | endnotes | comments.
std::u16string texts(word::Document& doc) {
  // The main text comes first with no separator, and each footnote's and comment's text follows
  // after a "|". A change in any of them therefore shows in the one string.
  std::u16string all = doc.content().text();
  auto add = [&all](std::u16string t) { all += u"|" + t; };
  for (std::int32_t i = 1; i <= doc.footnotes().count(); ++i)
    add(doc.footnotes().item(i).range().text());
  for (std::int32_t i = 1; i <= doc.comments().count(); ++i)
    add(doc.comments().item(i).range().text());
  return all;
}

// The progress value has no first member and a check that always answers true, so the engine is
// never told to stop.
EngineProgress always() {
  return {nullptr, [] { return true; }};
}

// Gives each test an Application and one blank document; cases that need several documents add
// their own to the same Application.
class ChangerEngineTest : public ::testing::Test {
 protected:
  word::Application word;
  std::shared_ptr<word::Document> doc = word.documents().add();
};

TEST_F(ChangerEngineTest, ChangesAndReverseGivesTheTextBack) {
  // The first row changes 3 counted characters and the second changes 2, then the rows start over.
  // In "aa-a b,ba cc!a" the a,a,a become x,x,x and b,b become q,q; then a,c,c become x,z,z and the
  // last a becomes p. The "-", " ", "," and "!" are left as they are and not counted.
  const std::vector<ChangeRow> twolevels = {{u"abc", u"xyz", 3}, {u"abc", u"pqr", 2}};
  // A row whose from and to are the same still takes its turn, so "aaaa" gives a, b, a, b.
  const std::vector<ChangeRow> selfpartners = {{u"ab", u"ab", 1}, {u"ab", u"ba", 1}};
  const std::vector<ChangeRow> alternate = {{u"a", u"x", 1}, {u"a", u"y", 1}};
  struct Case {
    const char* name;
    std::function<void(word::Document&)> setup;
    std::vector<ChangeRow> rows;
    std::u16string changed;
  };
  const std::vector<Case> cases = {
      {"3 then 2 characters per level, others not counted",
       [](word::Document& d) { d.content().setText(u"aa-a b,ba cc!a"); }, twolevels,
       u"xx-x q,qx zz!p\r"},
      {"a self-partner counts", [](word::Document& d) { d.content().setText(u"aaaa"); },
       selfpartners, u"abab\r"},
      {"main text, footnotes in order, then comments",
       [](word::Document& d) {
         // The comment mark and footnote references stay in the main text between the changed
         // letters. The two footnotes alternate x and y, and so do the comment's two letters.
         d.content().setText(u"aa bb");
         d.footnotes().add(d.range(1, 1), u"a");
         d.footnotes().add(d.range(4, 4), u"a");
         d.comments().add(d.range(0, 1), u"aa");
       },
       alternate,
       u"x\x05\x02y \x02"
       u"bb\r|x|y|xy"},
      {"a table with a merged cell, row by row",
       [](word::Document& d) {
         // Merging cell (1,1) with (1,2) leaves two cells in the first row, so (1,2) names what
         // was the third column. No expected text is given, so only the change and its reverse are
         // checked.
         d.content().setText(u"a\r");
         word::Table t = d.tables().add(d.range(2, 2), 2, 3);
         t.cell(1, 1).merge(t.cell(1, 2));
         t.cell(1, 1).range().setText(u"a");
         t.cell(1, 2).range().setText(u"aa");
         t.cell(2, 1).range().setText(u"a");
         t.cell(2, 3).range().setText(u"a");
       },
       alternate, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto d = word.documents().add();
    c.setup(*d);
    const std::u16string original = texts(*d);
    EXPECT_EQ(changedocument(*d, c.rows, {}, always()), EngineOutcome::done);
    // An empty expectation skips the exact comparison, but the run must still change something and
    // its reverse must restore it.
    if (!c.changed.empty()) {
      EXPECT_EQ(texts(*d), c.changed);
    }
    EXPECT_NE(texts(*d), original);
    EXPECT_EQ(changedocument(*d, reversed(c.rows), {}, always()), EngineOutcome::done);
    EXPECT_EQ(texts(*d), original);
  }
}

// Fields, notes, a comment, a merged table, a picture, a bold stretch and a tracked insertion.
void structured(word::Document& d) {
  // Later steps use positions in the text as it stands after the earlier ones, and the table goes
  // just before the final paragraph mark. Moving a step therefore moves where the rest land.
  d.content().setText(u"abc cab Abc bca\rcab abc\r");
  d.range(5, 10).font().setBold(1);
  d.content().inlineShapes().add(word::InlineShapeType::picture, d.range(13, 13));
  d.content().fields().addWithResult(d.range(8, 8), u"DATE", u"abc");
  d.footnotes().add(d.range(2, 2), u"a b c abc");
  d.comments().add(d.range(0, 3), u"bca");
  d.setTrackRevisions(true);
  d.range(4, 4).insertBefore(u"cc");
  d.setTrackRevisions(false);
  const std::int64_t end = d.content().end() - 1;
  word::Table t = d.tables().add(d.range(end, end), 2, 3);
  t.cell(1, 1).merge(t.cell(1, 2));
  t.cell(1, 1).range().setText(u"ab");
  t.cell(2, 2).range().setText(u"ca");
  t.cell(2, 3).range().setText(u"bc");
}

using Snapshot = std::vector<std::pair<std::u16string, std::vector<word::CharacterFormat>>>;

// For each story in turn, records its whole text and the character format at every position. Two
// snapshots are equal only when text and formatting match character by character.
Snapshot snapshot(word::Document& d) {
  Snapshot out;
  for (auto type :
       {word::StoryType::mainText, word::StoryType::footnotes, word::StoryType::comments}) {
    word::Story& s = d.story(type);
    std::vector<word::CharacterFormat> formats;
    for (std::int64_t p = 0; p < s.length(); ++p) {
      formats.push_back(d.charFormats().get(s.charFormatAt(p)));
    }
    out.emplace_back(s.substr(0, s.length()), std::move(formats));
  }
  return out;
}

TEST_F(ChangerEngineTest, RunsOfChangesMatchOneEditPerCharacterAndUndoAtOnce) {
  // The first row maps a,b,c,A to b,c,a,X for two counted characters and the second maps a,b,c to
  // c,a,b for three, then the rows repeat.
  const std::vector<ChangeRow> rows = {{u"abcA", u"bcaX", 2}, {u"abc", u"cab", 3}};
  for (bool unlink : {false, true}) {
    SCOPED_TRACE(unlink);
    auto changed = word.documents().add();
    auto reference = word.documents().add();
    structured(*changed);
    structured(*reference);
    const Snapshot before = snapshot(*changed);
    // The run must add exactly one entry to the undo list; the single undo at the end relies on
    // this.
    const auto actions = changed->undoHistory().undoNames().size();
    DocumentChoice choice;
    choice.fieldchoice = unlink;
    ASSERT_EQ(changedocument(*changed, rows, choice, always()), EngineOutcome::done);
    EXPECT_EQ(changed->undoHistory().undoNames().size(), actions + 1);
    // The same characters typed over one at a time.
    if (unlink) {
      // Unlinking from the last field back keeps the indexes of the fields not yet unlinked valid.
      auto fields = reference->content().fields();
      for (std::int32_t i = fields.count(); i >= 1; --i) fields.item(i).unlink();
    }
    for (auto type :
         {word::StoryType::mainText, word::StoryType::footnotes, word::StoryType::comments}) {
      word::Story& a = changed->story(type);
      word::Story& b = reference->story(type);
      // Each change replaces one character by one, so the stories keep their lengths and can be
      // compared position by position.
      ASSERT_EQ(a.length(), b.length());
      for (std::int64_t p = 0; p < a.length(); ++p) {
        if (a.at(p) != b.at(p)) {
          // Only positions that differ are rewritten, one character each. The reference thus shows
          // what typing over each changed character on its own gives, formats included.
          word::Range(reference, type, p, p + 1).setText(std::u16string(1, a.at(p)));
        }
      }
    }
    const Snapshot after = snapshot(*changed);
    EXPECT_NE(after, before);
    EXPECT_EQ(after, snapshot(*reference));
    EXPECT_EQ(changed->content().fields().count(), reference->content().fields().count());
    // The picture must survive the run.
    EXPECT_EQ(changed->content().inlineShapes().count(), 1);
    ASSERT_TRUE(changed->undo(1));
    EXPECT_EQ(snapshot(*changed), before);
  }
}

// With changes tracked, the tool gives what typing each changed character over on its own
// gives (the old one kept, marked deleted, the new one after it, marked inserted, the marks
// carried on from changes of one's own beside a run), whose accepted text is the untracked
// run's; one Undo takes it all back and Redo brings it again.
TEST(ChangerEngineTracked, MatchesOneTrackedEditPerCharacterAndTheUntrackedText) {
  // The virtual clock stamps the tracked changes, so the test can move time forward between setup
  // and run.
  sys::VirtualClock clock;
  forms::ScriptedHost host{clock};
  word::Application word{&host};
  const std::vector<ChangeRow> rows = {{u"abcA", u"bcaX", 2}, {u"abc", u"cab", 3}};
  struct Case {
    const char* name;
    std::function<void(word::Document&)> setup;
    bool unlink;
  };
  // Turns tracking on around one edit only, so the setup's own marks are the only revisions made
  // before the run.
  auto track = [](word::Document& d, std::function<void()> edit) {
    d.setTrackRevisions(true);
    edit();
    d.setTrackRevisions(false);
  };
  const Case cases[] = {
      {"plain text", [](word::Document& d) { d.content().setText(u"abc cab Abc bca\rbb cc\r"); },
       false},
      {"structured, fields left", structured, false},
      {"structured, fields unlinked", structured, true},
      {"beside changes of one's own",
       [&](word::Document& d) {
         d.content().setText(u"xx abcab x cab!\rab\r");
         // Searches the main story as stored, with deleted text included. Every search text used
         // here is present.
         auto at = [&d](std::u16string_view what) {
           return static_cast<std::int64_t>(
               d.mainStory().substr(0, d.mainStory().length()).find(what));
         };
         // A deletion just before a run, an insertion and a deletion just after one (none of
         // them changed), and an insertion inside a run.
         track(d, [&] { d.range(2, 3).delete_(); });
         track(d, [&] { d.range(at(u"b x") + 1, at(u"b x") + 1).insertBefore(u"+"); });
         track(d, [&] { d.range(at(u"!"), at(u"!") + 1).delete_(); });
         track(d, [&] { d.range(at(u"\rab") + 2, at(u"\rab") + 2).insertBefore(u"ca"); });
       },
       false},
      {"by another author beside",
       [&](word::Document& d) {
         d.content().setText(u"abc abc\r");
         const std::u16string me = d.userName();
         // The two insertions are made under another user name and then the name is restored, so
         // the run's marks sit beside another author's.
         d.setUserName(u"Other");
         track(d, [&] { d.range(3, 3).insertBefore(u"ca"); });
         track(d, [&] { d.range(0, 0).insertBefore(u"b"); });
         d.setUserName(me);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto tracked = word.documents().add();
    auto untracked = word.documents().add();
    auto reference = word.documents().add();
    // Every document gets the same setup, so their stories start equal.
    for (auto* d : {&tracked, &untracked, &reference}) c.setup(**d);
    // Later than the changes made above, so that a mark carried on from one tells from a new.
    clock.advanceMs(3600 * 1000);
    DocumentChoice choice;
    choice.fieldchoice = c.unlink;
    const Snapshot before = snapshot(*tracked);
    // The untracked run gives the target text; the tracked run must reach the same text once its
    // marks are accepted.
    ASSERT_EQ(changedocument(*untracked, rows, choice, always()), EngineOutcome::done);
    tracked->setTrackRevisions(true);
    ASSERT_EQ(changedocument(*tracked, rows, choice, always()), EngineOutcome::done);
    // Each character the untracked run changed, typed over on its own with changes tracked.
    if (c.unlink) {
      auto fields = reference->content().fields();
      for (std::int32_t i = fields.count(); i >= 1; --i) fields.item(i).unlink();
    }
    // was is the reference before any edit and now is the untracked result. They have equal
    // lengths in each story, so a position where they differ is one changed character.
    const Snapshot was = snapshot(*reference);
    const Snapshot now = snapshot(*untracked);
    reference->setTrackRevisions(true);
    const word::StoryType types[] = {word::StoryType::mainText, word::StoryType::footnotes,
                                     word::StoryType::comments};
    for (std::size_t k = 0; k < std::size(types); ++k) {
      ASSERT_EQ(was[k].first.size(), now[k].first.size());
      std::int64_t shift = 0;
      for (std::size_t p = 0; p < was[k].first.size(); ++p) {
        if (was[k].first[p] == now[k].first[p]) continue;
        // With tracking on, the replaced character stays in the story marked deleted, so the
        // reference grows as it is edited. shift adds how far the range's end moved past at + 1,
        // so positions taken from was, which has no such marks, still land on the right character.
        const auto at = static_cast<std::int64_t>(p) + shift;
        word::Range one(reference, types[k], at, at + 1);
        one.setText(std::u16string(1, now[k].first[p]));
        shift += one.end() - (at + 1);
      }
    }
    const Snapshot after = snapshot(*tracked);
    EXPECT_NE(after, before);
    EXPECT_EQ(after, snapshot(*reference));
    EXPECT_GT(tracked->revisions().count(), 0);
    // The revision counts must match as well as the text, so the run has to leave the same marks
    // as separate typed edits.
    EXPECT_EQ(tracked->revisions().count(), reference->revisions().count());
    ASSERT_TRUE(tracked->undo(1));
    EXPECT_EQ(snapshot(*tracked), before);
    ASSERT_TRUE(tracked->redo(1));
    EXPECT_EQ(snapshot(*tracked), after);
    // Accepted, the changes leave the untracked run's text.
    for (auto* d : {&tracked, &untracked}) {
      for (word::StoryType type : types) {
        // Accepting in every story of both documents removes deletions and keeps insertions. After
        // that, the tracked text must equal the untracked text.
        word::Range((*d), type, 0, (*d)->story(type).length()).revisions().acceptAll();
      }
    }
    EXPECT_EQ(texts(*tracked), texts(*untracked));
  }
}

TEST_F(ChangerEngineTest, TableCellsInRowOrder) {
  doc->content().setText(u"\r");
  // The merge leaves five cells, each given one "a". Five single-step rows give each cell the next
  // digit, so "12345" shows the cells are walked row by row.
  word::Table t = doc->tables().add(doc->range(0, 0), 2, 3);
  t.cell(1, 1).merge(t.cell(1, 2));
  for (auto [r, c] : {std::pair{1, 1}, {1, 2}, {2, 1}, {2, 2}, {2, 3}}) {
    t.cell(r, c).range().setText(u"a");
  }
  const std::vector<ChangeRow> rows = {
      {u"a", u"1", 1}, {u"a", u"2", 1}, {u"a", u"3", 1}, {u"a", u"4", 1}, {u"a", u"5", 1}};
  changedocument(*doc, rows, {}, always());
  std::u16string cells;
  for (auto [r, c] : {std::pair{1, 1}, {1, 2}, {2, 1}, {2, 2}, {2, 3}}) {
    // Takes only the first character, leaving out the cell's end marks.
    cells += t.cell(r, c).range().text().substr(0, 1);
  }
  EXPECT_EQ(cells, u"12345");
}

TEST_F(ChangerEngineTest, FieldsAreLeftOrUnlinked) {
  // The row swaps a and 1. In "a  a" with the field result "1a" between the spaces, leaving the
  // field changes only the outside letters (1 1a 1). Unlinking turns the result into plain text
  // that is changed too (1 a1 1).
  const std::vector<ChangeRow> rows = {{u"a1", u"1a", 1}};
  for (bool unlink : {false, true}) {
    SCOPED_TRACE(unlink);
    auto d = word.documents().add();
    d->content().setText(u"a  a");
    d->content().fields().addWithResult(d->range(2, 2), u"DATE \\@ \"a\"", u"1a");
    DocumentChoice choice;
    choice.fieldchoice = unlink;
    changedocument(*d, rows, choice, always());
    if (unlink) {
      EXPECT_EQ(d->content().fields().count(), 0);
      EXPECT_EQ(d->content().text(), u"1 a1 1\r");
    } else {
      ASSERT_EQ(d->content().fields().count(), 1);
      EXPECT_EQ(d->content().fields().item(1).code().text(), u"DATE \\@ \"a\"");
      EXPECT_EQ(d->content().fields().item(1).result().text(), u"1a");
      EXPECT_EQ(d->content().text(), u"1 1a 1\r");
      // The reverse run, also leaving fields, gives text and field back as they were.
      changedocument(*d, reversed(rows), choice, always());
      // Only the outside 1s go back to a; the field's result stays 1a.
      EXPECT_EQ(d->content().text(), u"a 1a a\r");
      EXPECT_EQ(d->content().fields().item(1).code().text(), u"DATE \\@ \"a\"");
    }
  }
}

// The picture and shape passes are part of the tool's one action: one Undo takes back the
// text, the pictures' brightness, contrast and colour type, and the shapes' visibility.
TEST_F(ChangerEngineTest, OneUndoTakesBackTheTextPicturesAndShapes) {
  struct Case {
    const char* choice;
    word::PictureFormat::Values before, after;
    const char16_t* shapes;
    bool visibleBefore;
  };
  // Darkening takes brightness and contrast to 0 and keeps grayscale. Lightening sets both to 0.5
  // with the automatic colour type. Hide and Show flip the text box's visibility.
  const Case cases[] = {
      {"Darkening",
       {0.7f, 0.6f, word::PictureColorType::grayscale},
       {0, 0, word::PictureColorType::grayscale},
       u"Hide",
       true},
      {"Lightening",
       {0, 0, word::PictureColorType::grayscale},
       {0.5f, 0.5f, word::PictureColorType::automatic},
       u"Show",
       false},
  };
  // Reads the first picture's brightness, contrast and colour type as one tuple for the
  // comparisons.
  auto values = [](word::Document& d) {
    word::PictureFormat f = d.content().inlineShapes().item(1).pictureFormat();
    return std::tuple{f.brightness(), f.contrast(), f.colorType()};
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choice);
    auto d = word.documents().add();
    d->content().setText(u"ab ba");
    d->content().inlineShapes().add(word::InlineShapeType::picture, d->range(2, 2));
    word::PictureFormat f = d->content().inlineShapes().item(1).pictureFormat();
    f.setColorType(c.before.colorType);
    f.setBrightness(c.before.brightness);
    f.setContrast(c.before.contrast);
    // The text box is a floating shape apart from the inline picture, so the shape choice is
    // checked separately from the picture choice.
    word::Shape box = d->shapes().addTextbox(10, 10, 100, 50);
    box.setVisible(c.visibleBefore);
    const std::u16string text = d->content().text();
    DocumentChoice choice;
    choice.picturechoice = base::fromUtf8(c.choice);
    choice.shapechoice = c.shapes;
    // The swap of a and b also changes the text, so the undo is checked on the text as well.
    ASSERT_EQ(changedocument(*d, {{u"ab", u"ba", 1}}, choice, always()), EngineOutcome::done);
    EXPECT_NE(d->content().text(), text);
    EXPECT_EQ(values(*d), std::tuple(c.after.brightness, c.after.contrast, c.after.colorType));
    EXPECT_EQ(box.visible(), !c.visibleBefore);
    ASSERT_TRUE(d->undo(1));
    EXPECT_EQ(d->content().text(), text);
    EXPECT_EQ(values(*d), std::tuple(c.before.brightness, c.before.contrast, c.before.colorType));
    EXPECT_EQ(box.visible(), c.visibleBefore);
  }
}

TEST_F(ChangerEngineTest, StopEndsTheWalkAndSkipsThePictures) {
  doc->content().setText(u"aaa\raaa\raaa");
  int steps = 0;
  // The check counts its calls and answers false on the second, so the outcome is stopped.
  EngineProgress stopping{nullptr, [&steps] { return ++steps < 2; }};
  DocumentChoice choice;
  choice.shapechoice = u"Hide";
  EXPECT_EQ(changedocument(*doc, {{u"a", u"b", 1}}, choice, stopping), EngineOutcome::stopped);
  // The first two paragraphs are changed and the third keeps its a's, so the walk ended before the
  // third paragraph.
  EXPECT_EQ(doc->content().text(), u"bbb\rbbb\raaa\r");
}

}  // namespace
}  // namespace wordtools::documents
