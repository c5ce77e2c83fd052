// Tracked changes made by editing, settled through the object model and through the Highlight
// Changes and Accept or Reject Changes dialogs.
#include "platform/word/document/revisions.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/forms/buttons.h"
#include "platform/forms/label.h"
#include "platform/forms/scripted_session.h"
#include "platform/word/application/application.h"
#include "platform/word/dialogs/builtin_dialogs.h"
#include "platform/word/document/autotext.h"
#include "platform/word/document/rich_text.h"
#include "platform/word/hosted_app.h"
#include "platform/word/word_test_util.h"

namespace word {
namespace {

using testing::errorOf;
using testing::utf8;

// The fixture's document holds "one two three" and belongs to user "Dee", so revisions carry that
// author; clearing the undo history keeps undo in the tests from reaching the setup text.
struct RevisionsTest : testing::HostedAppTest {
  RevisionsTest() {
    app.setUserName(u"Dee");
    doc = app.documents().add();
    doc->content().setText(u"one two three");
    doc->undoHistory().clear();
  }
  std::u16string text() { return doc->content().text(); }
  // The changes as "+inserted" and "-deleted" texts in order.
  std::string changes() {
    // Revisions are numbered from 1 to count; each adds its sign and its text, space-separated, so
    // "-two +2" reads as a deletion followed by an insertion.
    std::string out;
    Revisions all = doc->revisions();
    for (std::int32_t i = 1; i <= all.count(); ++i) {
      Revision r = all.item(i);
      if (!out.empty()) out += ' ';
      out += r.type() == RevisionType::insert ? '+' : '-';
      out += utf8(r.range().text());
    }
    return out;
  }
  void track() { doc->setTrackRevisions(true); }

  std::shared_ptr<Document> doc;
};

TEST_F(RevisionsTest, TrackedEditsKeepTheOldTextMarkedAndMarkTheNew) {
  struct Case {
    const char* name;
    std::function<void(Document&)> edit;
    std::u16string text;
    std::string changes;
  };
  // Selects a..b and types t, so a nonempty selection is typed over.
  auto typeAt = [](std::int64_t a, std::int64_t b, std::u16string t) {
    return [=](Document& d) {
      d.range(a, b).select();
      d.selection().typeText(t);
    };
  };
  // Offsets are into "one two three": "one" is 0..3 and "two" 4..7. Deleted text stays in text()
  // with its mark, which is why typing over "two" reads "two2".
  const Case cases[] = {
      {"typing", typeAt(3, 3, u" new"), u"one new two three\r", "+ new"},
      {"deleting a range", [](Document& d) { d.range(4, 8).delete_(); }, u"one two three\r",
       "-two "},
      {"typing over a selection", typeAt(4, 7, u"2"), u"one two2 three\r", "-two +2"},
      {"range text", [](Document& d) { d.range(0, 3).setText(u"1"); }, u"one1 two three\r",
       "-one +1"},
      {"backspace and delete",
       [](Document& d) {
         // Traced: the caret is at 3; the first backspace marks "e" and the second "n". The
         // forward deletes step over the marked "n" and "e", then mark the space, giving one
         // change, "ne ".
         d.range(3, 3).select();
         d.selection().typeBackspace();  // the caret stays before the deleted "e"
         d.selection().typeBackspace();
         d.selection().delete_(Unit::character, 1);  // moves over the deleted "n"
         d.selection().delete_(Unit::character, 1);  // and "e"
         d.selection().delete_(Unit::character, 1);  // and deletes the space
       },
       u"one two three\r", "-ne "},
      {"taking back one's own insertion",
       [](Document& d) {
         d.range(3, 3).select();
         d.selection().typeText(u"xy");
         d.selection().typeBackspace();
         d.range(0, 4).delete_();  // "one" and "x": "x" goes, "one" is marked
       },
       u"one two three\r", "-one"},
      {"insertions before and after",
       [](Document& d) {
         // After "<" goes in at 4, "two" sits at 5..8, so 8 is just after it and ">" lands there.
         d.range(4, 7).insertBefore(u"<");
         d.range(8, 8).insertAfter(u">");
       },
       u"one <two> three\r", "+< +>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    doc->content().setText(u"one two three");
    doc->setTrackRevisions(true);
    c.edit(*doc);
    EXPECT_EQ(utf8(text()), utf8(c.text));
    EXPECT_EQ(changes(), c.changes);
    // One undo takes the whole edit back, marks and all.
    doc->setTrackRevisions(false);
    while (doc->undoHistory().canUndo() && doc->revisions().count() > 0) doc->undo();
    EXPECT_EQ(utf8(text()), "one two three\r");
  }
}

// What the tools put in goes through the same tracking as typing: an AutoText entry is an
// insertion (what it replaces a deletion), a case change deletes the old text and inserts the
// new; Reject All gives back the text before either.
TEST_F(RevisionsTest, AnAutoTextEntryAndACaseChangeAreTrackedAndRejectAllUndoesThem) {
  // The entry "head" holds "Chapter One" with "Chapter" bold.
  auto tpl = app.documents().add(u"", true);
  auto source = app.documents().add();
  source->content().setText(u"Chapter One");
  source->range(0, 7).setBold(1);
  AutoTextEntries(tpl).add(u"head", source->range(0, 11));
  auto entry = [&](std::int64_t a, std::int64_t b, bool rich) {
    return [=](Document& d) { AutoTextEntries(tpl).item(u"head").insert(d.range(a, b), rich); };
  };
  // withCase always changes 0..7, "one two"; upper case replaces each word whole, while title case
  // marks only the first letters it changes.
  auto withCase = [](CharacterCase c) { return [c](Document& d) { d.range(0, 7).setCase(c); }; };
  struct Case {
    const char* name;
    std::function<void(Document&)> edit;
    std::u16string text;
    std::string changes;
  } cases[] = {
      {"an entry as formatted text", entry(4, 4, true), u"one Chapter Onetwo three\r",
       "+Chapter One"},
      {"an entry as text", entry(4, 4, false), u"one Chapter Onetwo three\r", "+Chapter One"},
      {"an entry over a selection", entry(4, 7, true), u"one twoChapter One three\r",
       "-two +Chapter One"},
      {"upper case", withCase(CharacterCase::upper), u"oneONE twoTWO three\r",
       "-one +ONE -two +TWO"},
      {"title case", withCase(CharacterCase::title), u"oOne tTwo three\r", "-o +O -t +T"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    doc->content().setText(u"one two three");
    track();
    c.edit(*doc);
    EXPECT_EQ(utf8(text()), utf8(c.text));
    EXPECT_EQ(changes(), c.changes);
    // Reject All drops the insertions and restores the deletions.
    doc->revisions().rejectAll();
    EXPECT_EQ(utf8(text()), "one two three\r");
    doc->setTrackRevisions(false);
  }
  // Lower case over capitals, and the entry's bold stays as the entry had it.
  doc->content().setText(u"ONE two");
  track();
  doc->range(0, 3).setCase(CharacterCase::lower);
  EXPECT_EQ(changes(), "-ONE +one");
  doc->revisions().rejectAll();
  EXPECT_EQ(utf8(text()), "ONE two\r");
  // "Chapter" is the first seven characters of the inserted entry and must still be bold.
  Range put = AutoTextEntries(tpl).item(u"head").insert(doc->range(0, 0), true);
  EXPECT_EQ(doc->range(put.start(), put.start() + 7).bold(), kTrue);
}

TEST_F(RevisionsTest, AChangeCarriesTheUserAndTheTimeAndTypingBesideItIsPlain) {
  // A minute passes on the virtual clock before the edit, and the revision's date must equal the
  // clock's time then.
  s.host.virtualClock().advanceMs(60'000);
  double now = s.host.clock().now();
  track();
  doc->range(3, 3).insertAfter(u"!");
  Revision r = doc->revisions().item(1);
  EXPECT_EQ(r.author(), u"Dee");
  EXPECT_DOUBLE_EQ(r.date(), now);
  doc->setTrackRevisions(false);
  // After "!" at 3, offset 4 is right after the insertion; untracked text there does not join it,
  // so "+!" stays the only change.
  doc->range(4, 4).insertAfter(u"?");  // just after the insertion, untracked
  EXPECT_EQ(changes(), "+!");
  EXPECT_EQ(utf8(text()), "one!? two three\r");
  // Another author's insertion is another change, even beside the first.
  track();
  app.setUserName(u"Eve");
  // Offset 4 lies between "!" and "?"; Eve's insertion is a second revision, item 2.
  doc->range(4, 4).insertAfter(u"#");
  EXPECT_EQ(changes(), "+! +#");
  EXPECT_EQ(doc->revisions().item(2).author(), u"Eve");
}

TEST_F(RevisionsTest, TypingOrDeletingKeyByKeyAddsToOnesOwnChange) {
  track();
  double first = s.host.clock().now();
  doc->range(3, 3).select();
  // Each key is a separate typeText a second apart, yet the four keys make one insertion dated at
  // the first key.
  for (char16_t c : std::u16string(u" new")) {
    doc->selection().typeText(std::u16string(1, c));
    s.host.virtualClock().advanceMs(1'000);
  }
  // " new" takes 3..7, so "two" is 8..11; the three backspaces mark it as one deletion.
  doc->range(11, 11).select();  // after "two"
  for (int i = 0; i < 3; ++i) {
    doc->selection().typeBackspace();
    s.host.virtualClock().advanceMs(1'000);
  }
  EXPECT_EQ(changes(), "+ new -two");
  EXPECT_DOUBLE_EQ(doc->revisions().item(1).date(), first);  // the first key's time
  // Another author's typing beside it is a change of its own.
  app.setUserName(u"Eve");
  // Offset 7 is right after " new"; Eve's "!" sits between Dee's changes and is listed between
  // them.
  doc->range(7, 7).select();
  doc->selection().typeText(u"!");
  EXPECT_EQ(changes(), "+ new +! -two");
}

TEST_F(RevisionsTest, ACopyOfChangedTextIsPlainText) {
  track();
  doc->range(3, 3).insertAfter(u"!");
  doc->setTrackRevisions(false);
  // The copy is taken with tracking off; pasting it at 14, the end of "one! two three", adds
  // "one!" with no revision of its own.
  RichText copied = copyRich(doc->range(0, 4));
  Range end = doc->range(14, 14);
  insertRich(end, copied, true, u"Paste");
  EXPECT_EQ(utf8(text()), "one! two threeone!\r");
  EXPECT_EQ(changes(), "+!");
}

TEST_F(RevisionsTest, RangeRevisionsAreCutToTheRangeAndSettleOnlyThere) {
  track();
  doc->range(0, 13).delete_();
  ASSERT_EQ(changes(), "-one two three");
  // The range 4..7 sees only its own part of the deletion, "two".
  Revisions some = doc->range(4, 7).revisions();
  ASSERT_EQ(some.count(), 1);
  EXPECT_EQ(some.item(1).range().text(), u"two");
  // Accepting removes "two" from the text; what is left of the deletion reads as one change, "one
  // three", with two spaces.
  some.acceptAll();
  EXPECT_EQ(utf8(text()), "one  three\r");
  EXPECT_EQ(changes(), "-one  three");
  // Rejecting over 0..2 restores "on" and leaves "e  three" deleted; a collapsed range at 0 sees
  // no revision.
  doc->range(0, 2).revisions().rejectAll();
  EXPECT_EQ(changes(), "-e  three");
  EXPECT_EQ(doc->range(0, 0).revisions().count(), 0);
}

// ---- The dialogs -------------------------------------------------------------------------------

TEST_F(RevisionsTest, HighlightChangesSetsTheThreeSwitchesOnOkOnly) {
  // On the form named "Dialog197", MarkRevisions starts off and ViewRevisions on, and each click
  // flips one box.
  s.host.whenShown(u"Dialog197", [](forms::User& u) {
    EXPECT_FALSE(u.get<forms::CheckBox>(u"MarkRevisions").value());
    EXPECT_TRUE(u.get<forms::CheckBox>(u"ViewRevisions").value());
    u.click(u"MarkRevisions");
    u.click(u"ViewRevisions");
    u.click(u"PrintRevisions");
    u.click(u"Cancel");
  });
  // Cancel returns 0 and keeps all three switches as they were: track off, show and print on.
  EXPECT_EQ(app.dialogs().item(dialogId::toolsRevisions).show(), 0);
  EXPECT_FALSE(doc->trackRevisions());
  EXPECT_TRUE(doc->showRevisions());
  EXPECT_TRUE(doc->printRevisions());

  s.host.whenShown(u"Dialog197", [](forms::User& u) {
    u.click(u"MarkRevisions");
    u.click(u"ViewRevisions");
    u.click(u"PrintRevisions");
    u.click(u"OK");
  });
  // OK returns -1 and applies all three flips; the dialog's MarkRevisions setting then reads "1".
  Dialog d = app.dialogs().item(dialogId::toolsRevisions);
  EXPECT_EQ(d.show(), -1);
  EXPECT_TRUE(doc->trackRevisions());
  EXPECT_FALSE(doc->showRevisions());
  EXPECT_FALSE(doc->printRevisions());
  EXPECT_EQ(d.setting(u"MarkRevisions"), u"1");
  EXPECT_EQ(utf8(s.host.shownForms().front().caption), "Highlight Changes");
}

// One scripted run of the Accept or Reject Changes dialog: the main text and changes() expected
// afterwards, and what show returns.
struct AcceptRejectCase {
  const char* name;
  std::function<void(forms::User&)> script;
  std::string text;
  std::string changes;
  std::int32_t answer;
};

TEST_F(RevisionsTest, AcceptOrRejectChangesWalksTheChangesFromTheSelection) {
  // "one" deleted, "ONE" inserted, "three" deleted: three changes.
  auto prepare = [&] {
    // After prepare the text is "oneONE two three": "one" at 0..3 is deleted, "ONE" at 3..6
    // inserted, and "three" at 11..16 deleted.
    doc->content().setText(u"one two three");
    doc->undoHistory().clear();
    track();
    doc->range(0, 3).setText(u"ONE");
    doc->range(11, 16).delete_();
    doc->setTrackRevisions(false);
    ASSERT_EQ(changes(), "-one +ONE -three");
    doc->range(7, 7).select();  // after "ONE", inside " two "
  };
  auto label = [](forms::User& u, const char16_t* name) {
    return utf8(u.get<forms::Label>(name).caption());
  };
  // show returns -1 in each case where a change was accepted or rejected, and 0 when the dialog
  // only closed, even after finding a change.
  const AcceptRejectCase cases[] = {
      {"close at once",
       [&](forms::User& u) {
         EXPECT_EQ(label(u, u"Author"), "No change selected");
         EXPECT_FALSE(u.get<forms::CommandButton>(u"Accept").enabled());
         u.click(u"Cancel");
       },
       "oneONE two three\r", "-one +ONE -three", 0},
      {"find next, then reject it",
       [&](forms::User& u) {
         u.click(u"FindNext");
         EXPECT_EQ(utf8(doc->selection().text()), "three");
         EXPECT_EQ(label(u, u"Author"), "Dee");
         EXPECT_EQ(label(u, u"Kind"), "Deleted");
         u.click(u"Reject");
         u.click(u"Cancel");
       },
       "oneONE two three\r", "-one +ONE", -1},
      {"find previous wraps back to the insertion, accept it and go on",
       [&](forms::User& u) {
         u.click(u"FindPrevious");
         EXPECT_EQ(utf8(doc->selection().text()), "ONE");
         EXPECT_EQ(label(u, u"Kind"), "Inserted");
         u.click(u"Accept");
         // The next change is selected at once.
         EXPECT_EQ(utf8(doc->selection().text()), "three");
         u.click(u"Accept");
         u.click(u"Cancel");
       },
       "oneONE two \r", "-one", -1},
      {"find next wraps to the first",
       [&](forms::User& u) {
         u.click(u"FindNext");
         u.click(u"FindNext");
         EXPECT_EQ(utf8(doc->selection().text()), "one");
         u.click(u"Accept");
         u.click(u"Cancel");
       },
       "ONE two three\r", "+ONE -three", -1},
      {"accept all",
       [](forms::User& u) {
         u.click(u"AcceptAll");
         u.click(u"Cancel");
       },
       "ONE two \r", "", -1},
      {"reject all",
       [](forms::User& u) {
         u.click(u"RejectAll");
         u.click(u"Cancel");
       },
       "one two three\r", "", -1},
      {"undo takes back what the dialog did",
       [&](forms::User& u) {
         // Undo stays disabled until the dialog has done something; one Undo restores all three
         // changes and disables itself again.
         EXPECT_FALSE(u.get<forms::CommandButton>(u"Undo").enabled());
         u.click(u"AcceptAll");
         EXPECT_FALSE(u.get<forms::CommandButton>(u"AcceptAll").enabled());
         u.click(u"Undo");
         EXPECT_TRUE(u.get<forms::CommandButton>(u"AcceptAll").enabled());
         EXPECT_FALSE(u.get<forms::CommandButton>(u"Undo").enabled());
         u.click(u"Cancel");
       },
       "oneONE two three\r", "-one +ONE -three", -1},
  };
  for (const AcceptRejectCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(prepare());
    s.host.whenShown(u"Dialog506", c.script);
    EXPECT_EQ(app.dialogs().item(dialogId::toolsAcceptRejectChanges).show(), c.answer);
    EXPECT_EQ(utf8(text()), c.text);
    EXPECT_EQ(changes(), c.changes);
  }

  // A change made in the last minute of a day shows that day and minute, not 24:00.
  s.clock.advanceMs((15 * 3600 - 1) * 1000);  // 23:59:59
  ASSERT_NO_FATAL_FAILURE(prepare());
  s.host.whenShown(u"Dialog506", [&](forms::User& u) {
    u.click(u"FindNext");
    EXPECT_EQ(label(u, u"Date"), "1/1/2026 23:59");
    u.click(u"Cancel");
  });
  EXPECT_EQ(app.dialogs().item(dialogId::toolsAcceptRejectChanges).show(), 0);
}

TEST_F(RevisionsTest, AcceptOrRejectChangesOnADocumentWithoutChangesOffersOnlyClose) {
  // With no revisions every action button is disabled and Cancel reads "Close"; asking the empty
  // collection for item 1 raises kNoSuchMember.
  s.host.whenShown(u"Dialog506", [](forms::User& u) {
    for (const char16_t* b : {u"Accept", u"Reject", u"AcceptAll", u"RejectAll", u"FindNext"}) {
      EXPECT_FALSE(u.get<forms::CommandButton>(b).enabled()) << utf8(b);
    }
    EXPECT_EQ(utf8(u.get<forms::CommandButton>(u"Cancel").caption()), "Close");
    u.click(u"Cancel");
  });
  EXPECT_EQ(app.dialogs().item(dialogId::toolsAcceptRejectChanges).show(), 0);
  EXPECT_EQ(errorOf([&] { doc->revisions().item(1); }), Error::kNoSuchMember);
}

}  // namespace
}  // namespace word
