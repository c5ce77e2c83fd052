/*
 * Tests list formatting: numbers and bullets applied to paragraphs, how numbers continue or start
 * again, outline levels, number styles, undo, redo and repeat, pasting between documents, and the
 * Bullets and Numbering dialog. Each test builds a document, changes lists through a range's
 * listFormat, and then compares the whole document's numbering as one string built by the strings
 * helper. The dialog test registers the user's scripted actions with the session host before each
 * show, so the handler has to be set before the dialog opens.
 */
#include "platform/word/document/lists.h"

#include <gtest/gtest.h>

#include "platform/forms/scripted_session.h"
#include "platform/word/application/application.h"
#include "platform/word/dialogs/builtin_dialogs.h"
#include "platform/word/document/clipboard.h"
#include "platform/word/document/notes.h"
#include "platform/word/document/units.h"
#include "platform/word/word_test_util.h"

namespace word {
namespace {

using testing::errorOf;
using testing::makeDoc;
using testing::utf8;

// Paragraph numbers are 1-based, as the loop in strings uses them.
Range para(Document& d, int n) { return d.content().paragraphs().item(n).range(); }

// Each paragraph's list string, "-" for one in no list.
std::string strings(Document& d) {
  std::string out;
  std::int32_t n = d.content().paragraphs().count();
  for (std::int32_t i = 1; i <= n; ++i) {
    std::u16string s = para(d, i).listFormat().listString();
    // Strings are joined with single spaces and no leading one, so five paragraphs read like "1.
    // 2. 3. - -".
    out += (i > 1 ? " " : "") + (s.empty() ? std::string("-") : utf8(s));
  }
  return out;
}

TEST(Lists, NumbersCountOnOverTheListAndStartAgainInANewOne) {
  auto doc = makeDoc(u"one\rtwo\rthree\rplain\rfour");
  // The range 0..10 ends inside "three", so a paragraph that is only partly covered is numbered
  // too: the first three paragraphs get numbers and "plain" and "four" do not.
  doc->range(0, 10).listFormat().applyNumberDefault();
  EXPECT_EQ(strings(*doc), "1. 2. 3. - -");
  EXPECT_EQ(para(*doc, 2).listFormat().listType(),
            static_cast<std::int32_t>(ListType::simpleNumbering));
  EXPECT_EQ(para(*doc, 2).listFormat().listValue(), 2);
  // A paragraph in no list reports list type 0.
  EXPECT_EQ(para(*doc, 4).listFormat().listType(), 0);

  // Apart from the list, numbering starts at 1; right after it, it goes on.
  para(*doc, 5).listFormat().applyNumberDefault();
  // "plain" separates "four" from the list, so "four" begins a list of its own at 1.
  EXPECT_EQ(strings(*doc), "1. 2. 3. - 1.");
  para(*doc, 4).listFormat().applyNumberDefault();
  // "plain" comes right after item 3, so it joins that list as 4, while "four" keeps its own list.
  EXPECT_EQ(strings(*doc), "1. 2. 3. 4. 1.");

  // Offset 5 lies inside "two", so the listed paragraphs are "two", "three", "plain" and "four".
  ListParagraphs listed = doc->range(5, doc->content().end()).listParagraphs();
  ASSERT_EQ(listed.count(), 4);  // from "two" on
  EXPECT_EQ(listed.item(4).text(), u"four\r");
  // Asking for an item past the count raises kNoSuchMember.
  EXPECT_EQ(errorOf([&] { listed.item(5); }), Error::kNoSuchMember);

  // Out of the list: the ones after it close up.
  para(*doc, 2).listFormat().removeNumbers();
  // With "two" taken out, "three" and "plain" renumber to 2 and 3, and "four" keeps its own 1.
  EXPECT_EQ(strings(*doc), "1. - 2. 3. 1.");
  // Applying numbers again to numbered paragraphs takes them off, as Word's button does.
  para(*doc, 1).listFormat().applyNumberDefault();
  EXPECT_EQ(strings(*doc), "- - 1. 2. 1.");
}

// A list outside the main text gives its paragraphs in their own story.
TEST(Lists, ListParagraphsOfAnotherStoryStandInIt) {
  auto doc = makeDoc(u"the main text, long enough to hold the note's paragraphs");
  doc->footnotes().add(doc->range(3, 3), u"first\rsecond");
  // Offsets 0 to the story's length cover the whole footnotes story.
  Range notes(doc, StoryType::footnotes, 0, doc->story(StoryType::footnotes).length());
  notes.listFormat().applyNumberDefault();
  ListParagraphs listed = notes.listParagraphs();
  ASSERT_EQ(listed.count(), notes.paragraphs().count());
  for (std::int32_t i = 1; i <= listed.count(); ++i) {
    EXPECT_EQ(listed.item(i).storyType(), StoryType::footnotes) << i;
    EXPECT_EQ(listed.item(i).text(), notes.paragraphs().item(i).range().text()) << i;
  }
}

TEST(Lists, BulletsAndNumbersAreKeptApart) {
  auto doc = makeDoc(u"a\rb\rc");
  para(*doc, 1).listFormat().applyBulletDefault();
  EXPECT_EQ(para(*doc, 1).listFormat().listType(), static_cast<std::int32_t>(ListType::bullet));
  EXPECT_EQ(para(*doc, 1).listFormat().listValue(), 0);
  // A numbered paragraph after a bullet starts a list of its own; a bullet after it does too.
  para(*doc, 2).listFormat().applyNumberDefault();
  para(*doc, 3).listFormat().applyBulletDefault();
  EXPECT_EQ(strings(*doc), "\xE2\x80\xA2 1. \xE2\x80\xA2");
  // Offset 0 is in "a" and offset 4 is in "c", so the two bulleted paragraphs belong to different
  // lists because the numbered "b" lies between them.
  EXPECT_NE(doc->paraFormats().get(doc->mainStory().paraFormatAt(0)).get(ParaProp::listId),
            doc->paraFormats().get(doc->mainStory().paraFormatAt(4)).get(ParaProp::listId));
  // Bullets over a numbered paragraph turn it into a bullet.
  para(*doc, 2).listFormat().applyBulletDefault();
  EXPECT_EQ(strings(*doc), "\xE2\x80\xA2 \xE2\x80\xA2 \xE2\x80\xA2");
}

TEST(Lists, LevelsNumberWithinOneAnother) {
  auto doc = makeDoc(u"a\rb\rc\rd\re\rf\rg");
  ListDefinition outline = numberList(ListNumberStyle::arabic, u".");
  outline.outline = true;
  // levels[1] is level 2. Its pattern puts the level-1 number in front of its own lettered number,
  // which gives "1.a)".
  outline.levels[1] = {ListNumberStyle::lowerLetter, u"%1.%2)", 1};
  outline.levels[2] = {ListNumberStyle::lowerRoman, u"(%3)", 1};
  std::int32_t id = doc->lists().add(outline);
  // Setting listId over the whole main story puts all seven paragraphs in the list at level 1
  // before any levels are changed.
  doc->changeParaFormat(doc->mainStory(), 0, doc->mainStory().length(),
                        [&](ParagraphFormatValues& f) { f.set(ParaProp::listId, id); });
  // Levels then run a=1, b=2, c=2, d=3, e=2, f=1, g=2. After f moves the top level on to 2, the
  // letters under it start again at a.
  for (int n : {2, 3, 5, 7}) para(*doc, n).listFormat().setListLevelNumber(2);
  para(*doc, 4).listFormat().setListLevelNumber(3);
  // A level opens afresh under each new item of the level above.
  EXPECT_EQ(strings(*doc), "1. 1.a) 1.b) (i) 1.c) 2. 2.a)");
  EXPECT_EQ(para(*doc, 2).listFormat().listLevelNumber(), 2);
  EXPECT_EQ(para(*doc, 2).listFormat().listType(),
            static_cast<std::int32_t>(ListType::outlineNumbering));

  // Level 10 is past what this list allows, so the call is refused with kValueOutOfRange.
  EXPECT_EQ(errorOf([&] { para(*doc, 1).listFormat().setListLevelNumber(10); }),
            Error::kValueOutOfRange);
  // A paragraph in no list has no level to change.
  auto plain = makeDoc(u"x");
  plain->content().listFormat().setListLevelNumber(3);
  EXPECT_EQ(plain->content().listFormat().listLevelNumber(), 1);
}

TEST(Lists, NumberStyles) {
  struct Case {
    std::int32_t n;
    ListNumberStyle style;
    const char* want;
  };
  // 28 in upper letters wraps past Z, so it comes out doubled as "BB". Roman numerals give a plain
  // "0" for zero, and the bullet style gives no number text at all.
  const Case cases[] = {
      {4, ListNumberStyle::arabic, "4"},
      {4, ListNumberStyle::lowerRoman, "iv"},
      {1994, ListNumberStyle::upperRoman, "MCMXCIV"},
      {3, ListNumberStyle::lowerLetter, "c"},
      {28, ListNumberStyle::upperLetter, "BB"},
      {7, ListNumberStyle::arabicLZ, "07"},
      {0, ListNumberStyle::lowerRoman, "0"},
      {5, ListNumberStyle::bullet, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(utf8(listNumber(c.n, c.style)), c.want) << c.n << " " << static_cast<int>(c.style);
  }
}

TEST(Lists, EachChangeIsOneUndoableAction) {
  auto doc = makeDoc(u"one\rtwo\rthree");
  doc->content().listFormat().applyNumberDefault();
  EXPECT_EQ(strings(*doc), "1. 2. 3.");
  // The front of undoNames is the most recent action.
  EXPECT_EQ(utf8(doc->undoHistory().undoNames().front()), "Numbering");
  EXPECT_TRUE(doc->undo());
  EXPECT_EQ(strings(*doc), "- - -");
  EXPECT_TRUE(doc->redo());
  EXPECT_EQ(strings(*doc), "1. 2. 3.");
  para(*doc, 2).listFormat().restartAt(7);
  // Restarting at paragraph 2 also carries the following paragraphs on from the new value, so
  // "three" becomes 8.
  EXPECT_EQ(strings(*doc), "1. 7. 8.");
  EXPECT_TRUE(doc->undo());
  EXPECT_EQ(strings(*doc), "1. 2. 3.");
  // Repeat numbers another paragraph.
  auto other = makeDoc(u"x\ry");
  other->content().listFormat().applyBulletDefault();
  other->range(2, 2).select();
  // Both paragraphs already have bullets, so repeating the bullet change on "y" takes its bullet
  // off and only "x" keeps one.
  EXPECT_TRUE(other->repeat());
  EXPECT_EQ(strings(*other), "\xE2\x80\xA2 -");
}

TEST(Lists, CopiedParagraphsBringTheirListAlong) {
  Application app;
  auto from = app.documents().add();
  from->content().setText(u"one\rtwo");
  from->content().listFormat().applyNumberDefault();
  // The copied paragraphs read 4. and 5. before they are copied.
  para(*from, 1).listFormat().restartAt(4);
  copyRange(app.clipboard(), from->content());
  auto to = app.documents().add();
  to->content().setText(u"first\rlast");
  para(*to, 1).listFormat().applyBulletDefault();
  // Offset 6 is the start of "last", so the pasted paragraphs land between the bulleted "first"
  // and "last" and keep their own numbering.
  paste(app.clipboard(), to->range(6, 6));
  EXPECT_EQ(strings(*to), "\xE2\x80\xA2 4. 5. -");
}

// The dialog starts from the selection's list; OK applies the look and the start, Cancel
// nothing.
TEST(Lists, BulletsAndNumberingDialog) {
  forms::testing::ScriptedSession s;
  Application app{&s.host, UserFolders{u"/docs", u"/templates", u"/startup", u"/program"}};
  auto doc = app.documents().add();
  doc->content().setText(u"one\rtwo\rthree");
  doc->range(0, 6).select();
  // With no list at the selection, the gallery setting reads "none".
  EXPECT_EQ(utf8(app.dialogs().item(824).setting(u"Gallery")), "none");

  s.host.whenShown(u"Dialog824", [](forms::User& u) {
    u.chooseRow(u"Gallery", 4);
    u.click(u"Cancel");
  });
  // Cancel makes show return 0 and leaves every paragraph unchanged, while OK below returns -1.
  EXPECT_EQ(app.dialogs().item(824).show(), 0);
  EXPECT_EQ(strings(*doc), "- - -");

  s.host.whenShown(u"Dialog824", [](forms::User& u) {
    u.chooseRow(u"Gallery", 8);  // "i. ii. iii."
    u.click(u"OK");
  });
  EXPECT_EQ(app.dialogs().item(824).show(), -1);
  // The selection 0..6 ends inside "two", so only the first two paragraphs get the chosen style.
  EXPECT_EQ(strings(*doc), "i. ii. -");
  EXPECT_EQ(utf8(doc->undoHistory().undoNames().front()), "Bullets and Numbering");

  doc->range(4, 4).select();
  Dialog again = app.dialogs().item(824);
  // A new dialog reads the gallery setting back from the list at the selection.
  EXPECT_EQ(utf8(again.setting(u"Gallery")), "i.");
  s.host.whenShown(u"Dialog824", [](forms::User& u) {
    u.type(u"StartAt", u"5");
    u.click(u"OK");
  });
  EXPECT_EQ(again.show(), -1);
  // The new start value applies from the selected paragraph, so "two" becomes v while "one" keeps
  // i.
  EXPECT_EQ(strings(*doc), "i. v. -");

  doc->content().select();
  s.host.whenShown(u"Dialog824", [](forms::User& u) {
    u.chooseRow(u"Gallery", 1);
    u.click(u"OK");
  });
  EXPECT_EQ(app.dialogs().item(824).show(), -1);
  EXPECT_EQ(strings(*doc), "\xE2\x80\xA2 \xE2\x80\xA2 \xE2\x80\xA2");
  s.host.whenShown(u"Dialog824", [](forms::User& u) {
    // Gallery row 0 is the "none" choice, so every paragraph leaves its list.
    u.chooseRow(u"Gallery", 0);
    u.click(u"OK");
  });
  EXPECT_EQ(app.dialogs().item(824).show(), -1);
  EXPECT_EQ(strings(*doc), "- - -");
  EXPECT_TRUE(s.host.verifyDone());
}

}  // namespace
}  // namespace word
