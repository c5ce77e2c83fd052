/*
 * Exercises document styles from several sides: the built-in Styles collection, applying paragraph
 * and character styles with undo, redo and repeat, the next style that Enter starts, how a style
 * swaps out what the old style gave while keeping hand-set formatting, reset and copy-paste of
 * styled text, Find by style, and the StyleSheet's own lookup by name and by id. Every test but
 * the last builds its own document with makeDoc and reads paragraphs through para, so no state
 * carries between tests. The last works on a bare StyleSheet and a copy of it.
 */
#include "platform/word/document/styles.h"

#include <gtest/gtest.h>

#include <string>

#include "base/text.h"
#include "platform/word/document/find.h"
#include "platform/word/document/font.h"
#include "platform/word/document/rich_text.h"
#include "platform/word/document/units.h"
#include "platform/word/text/text_units.h"
#include "platform/word/word_test_util.h"

namespace word::testing {
namespace {

// Paragraphs are numbered from 1, and the returned range includes the paragraph mark, so setStyle
// on it covers the whole paragraph.
Range para(Document& d, int i) { return d.content().paragraphs().item(i).range(); }

TEST(Styles, ANewDocumentHasWordsBuiltInStyles) {
  auto doc = makeDoc(u"text");
  Styles styles = doc->styles();
  // A fresh document holds exactly eleven built-in styles, so index 12 below is out of range.
  EXPECT_EQ(styles.count(), 11);
  struct Case {
    std::int32_t index;
    const char* name;
    StyleType type;
    const char* base;
  };
  // Heading indices run downward from heading1: heading1 - 8 reaches "Heading 9", so heading1 - n
  // names "Heading n+1".
  for (const Case& c :
       {Case{builtinStyle::normal, "Normal", StyleType::paragraph, ""},
        Case{builtinStyle::heading1, "Heading 1", StyleType::paragraph, "Normal"},
        Case{builtinStyle::heading1 - 8, "Heading 9", StyleType::paragraph, "Normal"},
        Case{builtinStyle::defaultParagraphFont, "Default Paragraph Font", StyleType::character,
             ""}}) {
    SCOPED_TRACE(c.name);
    Style s = styles.item(c.index);
    EXPECT_EQ(utf8(s.nameLocal()), c.name);
    EXPECT_EQ(s.type(), c.type);
    // Normal and Default Paragraph Font report an empty base style, while the headings are based
    // on Normal.
    EXPECT_EQ(utf8(s.baseStyle()), c.base);
    EXPECT_TRUE(s.builtIn());
  }
  // Lookup by name ignores case, but nameLocal returns the name as the sheet stores it.
  EXPECT_EQ(utf8(styles.item(u"heading 2").nameLocal()), "Heading 2") << "any case";
  EXPECT_EQ(styles.item(u"Heading 2").font().italic(), kTrue);
  EXPECT_EQ(styles.item(u"Heading 1").font().size(), 16);
  EXPECT_EQ(styles.item(u"Heading 1").paragraphFormat().outlineLevel(), 1);
  EXPECT_EQ(styles.item(u"Normal").font().name(), u"Times New Roman");
  // Unknown indices, unknown names and setStyle with an unknown name all fail with the same error.
  EXPECT_EQ(errorOf([&] { styles.item(12); }), Error::kNoSuchMember);
  EXPECT_EQ(errorOf([&] { styles.item(u"Nothing Like It"); }), Error::kNoSuchMember);
  EXPECT_EQ(errorOf([&] { doc->content().setStyle(u"Nothing Like It"); }), Error::kNoSuchMember);
}

TEST(Styles, AParagraphStyleIsSetUndoneAndRedone) {
  auto doc = makeDoc(u"Title\rBody text");
  EXPECT_EQ(utf8(para(*doc, 1).style()), "Normal");
  // Positions 2..3 lie inside "Title", yet a paragraph style still takes the whole paragraph.
  Range mid = doc->range(2, 3);
  mid.setStyle(builtinStyle::heading1);
  EXPECT_EQ(utf8(para(*doc, 1).style()), "Heading 1") << "the whole paragraph";
  EXPECT_EQ(utf8(para(*doc, 2).style()), "Normal");
  // The content spans paragraphs of two styles, so style() reports an empty name rather than
  // either one.
  EXPECT_EQ(utf8(doc->content().style()), "") << "varies";
  EXPECT_EQ(para(*doc, 1).font().size(), 16);
  EXPECT_EQ(para(*doc, 1).font().bold(), kTrue);
  EXPECT_EQ(para(*doc, 1).paragraphFormat().spaceBefore(), 12);
  EXPECT_EQ(para(*doc, 2).font().size(), 12);
  EXPECT_EQ(utf8(doc->undoHistory().undoNames().front()), "Style");

  doc->undo();
  EXPECT_EQ(utf8(para(*doc, 1).style()), "Normal");
  EXPECT_EQ(para(*doc, 1).font().size(), 12);
  // Normal body text has outline level 10, against 1 for Heading 1.
  EXPECT_EQ(para(*doc, 1).paragraphFormat().outlineLevel(), 10);
  doc->redo();
  EXPECT_EQ(utf8(para(*doc, 1).style()), "Heading 1");
  EXPECT_EQ(para(*doc, 1).font().size(), 16);

  // Repeat applies the style to the selection.
  para(*doc, 2).select();
  // Repeat replays the last action, applying Heading 1 to whatever is now selected, and returns
  // true when it did.
  EXPECT_TRUE(doc->repeat());
  EXPECT_EQ(utf8(para(*doc, 2).style()), "Heading 1");
}

TEST(Styles, EnterAtAParagraphsEndStartsOneOfTheStylesNextStyle) {
  struct Case {
    const char* name;
    const char16_t* style;
    // Position 7 is the end of the text, just before the paragraph mark, and 3 falls inside the
    // word.
    std::int64_t at;  // in "Heading" + mark
    const char* first;
    const char* second;
  };
  const Case cases[] = {
      {"at a heading's end", u"Heading 1", 7, "Heading 1", "Normal"},
      {"inside a heading", u"Heading 1", 3, "Heading 1", "Heading 1"},
      {"at the end of a style with no next style", u"Normal", 7, "Normal", "Normal"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto doc = makeDoc(u"Heading");
    para(*doc, 1).setStyle(c.style);
    Selection& s = doc->selection();
    s.setRange(c.at, c.at);
    s.typeParagraph();
    s.typeText(u"x");
    EXPECT_EQ(utf8(para(*doc, 1).style()), c.first);
    EXPECT_EQ(utf8(para(*doc, 2).style()), c.second);
    // The typed "x" sits one past the split point, after the new mark, so its size shows the
    // second paragraph's style: 12 for Normal, 16 for Heading 1.
    EXPECT_EQ(doc->range(c.at + 1, c.at + 2).font().size(),
              std::string(c.second) == "Normal" ? 12 : 16);
    // The paragraph and its style are one step of the typing.
    doc->undo();
    EXPECT_EQ(utf8(doc->content().text()), "Heading\r");
    EXPECT_EQ(utf8(para(*doc, 1).style()), utf8(c.style));
  }
}

TEST(Styles, AStyleReplacesWhatTheOldGaveAndKeepsWhatWasSetByHand) {
  auto doc = makeDoc(u"One two three");
  Range p = para(*doc, 1);
  // Positions 4..7 cover "two", and its italic is direct formatting that later style changes must
  // keep.
  doc->range(4, 7).font().setItalic(kTrue);                      // "two", by hand
  p.paragraphFormat().setAlignment(ParagraphAlignment::center);  // not a heading's
  p.paragraphFormat().setSpaceBefore(30);                        // a heading's own

  p.setStyle(u"Heading 1");
  // Space before is one of Heading 1's own settings, so the hand-set 30 gives way to the style's
  // 12.
  EXPECT_EQ(p.paragraphFormat().spaceBefore(), 12) << "the style's own setting wins";
  EXPECT_EQ(p.paragraphFormat().alignment(), 1) << "set by hand, not by the style";
  EXPECT_EQ(doc->range(4, 7).font().italic(), kTrue);
  EXPECT_EQ(doc->range(0, 3).font().italic(), 0);
  // Untouched text takes Heading 1's Arial and stays upright, since this heading is not italic.
  EXPECT_EQ(doc->range(0, 3).font().name(), u"Arial");

  // Going back to Normal drops everything Heading 1 supplied (bold, size, font, outline level,
  // space before, keep with next), while the hand-set centering and italic remain.
  p.setStyle(u"Normal");
  EXPECT_EQ(utf8(p.style()), "Normal");
  EXPECT_EQ(p.font().bold(), 0);
  EXPECT_EQ(p.font().size(), 12);
  EXPECT_EQ(p.font().name(), u"Times New Roman");
  EXPECT_EQ(p.paragraphFormat().outlineLevel(), 10);
  EXPECT_EQ(p.paragraphFormat().spaceBefore(), 0);
  EXPECT_EQ(p.paragraphFormat().keepWithNext(), 0);
  EXPECT_EQ(p.paragraphFormat().alignment(), 1);
  EXPECT_EQ(doc->range(4, 7).font().italic(), kTrue);
}

TEST(Styles, ACharacterStyleAppliesToTheRangeOverItsParagraphsStyle) {
  auto doc = makeDoc(u"Heading with code");
  // A character style built by hand and added to the sheet, so it can be applied by name like the
  // built-ins.
  StyleData code;
  code.name = u"Code";
  code.id = "Code";
  code.type = StyleType::character;
  code.lookToChange().chars.name = u"Courier New";
  code.lookToChange().charSet.set(kCharPropCount);
  code.lookToChange().charSet.set(kCharPropCount + 1);
  doc->styleSheet().add(code);
  para(*doc, 1).setStyle(u"Heading 1");
  // Positions 13..17 cover the word "code".
  Range word = doc->range(13, 17);
  word.setStyle(u"Code");
  EXPECT_EQ(utf8(word.style()), "Code");
  EXPECT_EQ(word.font().name(), u"Courier New");
  EXPECT_EQ(word.font().bold(), kTrue) << "the heading's, which the style leaves";
  EXPECT_EQ(utf8(doc->range(0, 7).style()), "Heading 1");
  // A character style over part of a paragraph leaves the paragraph's own style name unchanged.
  EXPECT_EQ(utf8(para(*doc, 1).style()), "Heading 1") << "the style covers part of it";

  // The paragraph style changes under the character style.
  para(*doc, 1).setStyle(u"Normal");
  EXPECT_EQ(word.font().name(), u"Courier New");
  // Bold came from the paragraph style, so it follows the switch to Normal, while the character
  // style's font stays on the word.
  EXPECT_EQ(word.font().bold(), 0);
  // Applying Default Paragraph Font removes the character style, so the word reports and shows its
  // paragraph's style again.
  word.setStyle(builtinStyle::defaultParagraphFont);
  EXPECT_EQ(utf8(word.style()), "Normal");
  EXPECT_EQ(word.font().name(), u"Times New Roman");
}

TEST(Styles, ResetLeavesTheStylesLookAndCopiesCarryTheStyle) {
  auto doc = makeDoc(u"Heading\rBody");
  Range h = para(*doc, 1);
  h.setStyle(u"Heading 2");
  h.font().setBold(0);
  h.paragraphFormat().setAlignment(ParagraphAlignment::right);
  // Font reset drops the hand-set bold 0 and returns to what Heading 2 gives, which is bold and
  // italic.
  h.font().reset();
  EXPECT_EQ(h.font().bold(), kTrue);
  EXPECT_EQ(h.font().italic(), kTrue);
  h.paragraphFormat().setSpaceBefore(40);
  // resetParagraphs drops the hand-set alignment and space before but keeps the paragraph's style.
  resetParagraphs(h);
  EXPECT_EQ(h.paragraphFormat().alignment(), 0);
  EXPECT_EQ(h.paragraphFormat().spaceBefore(), 12);
  EXPECT_EQ(utf8(h.style()), "Heading 2");

  RichText copy = copyRich(h);
  Range before = doc->range(8, 8);  // the start of "Body"
  // Because the copied paragraph includes its mark, the paste becomes a paragraph of its own
  // before "Body", carrying Heading 2, and "Body" moves to paragraph 3.
  insertRich(before, copy, true, u"Paste");
  EXPECT_EQ(utf8(para(*doc, 2).style()), "Heading 2");
  EXPECT_EQ(utf8(para(*doc, 3).style()), "Normal");
}

TEST(Styles, FindLooksForAStyle) {
  auto doc = makeDoc(u"Intro\rChapter one\rText\rChapter two");
  para(*doc, 2).setStyle(u"Heading 1");
  para(*doc, 4).setStyle(u"Heading 1");
  Range r = doc->content();
  Find& f = r.find();
  // setStyle resolves the name in any case and stores the style's own spelling.
  f.setStyle(u"heading 1");
  EXPECT_EQ(utf8(f.style()), "Heading 1");
  EXPECT_FALSE(f.execute()) << "Format is off";
  // With format on, a match narrows r to the first Heading 1 paragraph.
  ASSERT_TRUE(f.execute(FindArgs{.format = true}));
  EXPECT_EQ(utf8(r.text()), "Chapter one\r");
  // The next search starts after the previous match: "Intro\r" (6) + "Chapter one\r" (12) +
  // "Text\r" (5) put "Chapter two" at 23, and "two" at 23 + 8 = 31.
  ASSERT_TRUE(f.execute(FindArgs{.findText = u"two", .format = true}));
  EXPECT_EQ(r.start(), 31);
  Range all = doc->content();
  all.find().setStyle(u"Normal");
  // Both "Chapter" paragraphs are Heading 1, so no match exists in Normal text.
  EXPECT_FALSE(all.find().execute(FindArgs{.findText = u"Chapter", .format = true}));
  EXPECT_EQ(errorOf([&] { all.find().setStyle(u"No Such Style"); }), Error::kNoSuchMember);
}

TEST(Styles, TheSheetFindsAddsAndRedefinesByNameInAnyCaseAndById) {
  StyleSheet sheet;
  // A default-constructed sheet already holds the built-in styles, which the counts below build
  // on.
  const std::size_t builtIns = sheet.list().size();
  for (int i = 0; i < 1000; ++i) {
    StyleData s;
    s.name = u"Style " + base::fromUtf8(std::to_string(i));
    s.id = "S" + std::to_string(i);
    s.nextStyle = u"Normal";
    sheet.add(std::move(s));
  }
  ASSERT_EQ(sheet.list().size(), builtIns + 1000);
  for (int i : {0, 517, 999}) {
    const std::string n = std::to_string(i);
    // Name lookup folds case, so "sTYLE 517" finds "Style 517".
    const StyleData* byName = sheet.find(u"sTYLE " + base::fromUtf8(n));
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName->id, "S" + n);
    EXPECT_EQ(sheet.findId("S" + n), byName);
  }
  EXPECT_EQ(sheet.find(u"heading 1")->name, u"Heading 1");
  EXPECT_EQ(sheet.find(u"Style 1000"), nullptr);
  // Ids are compared exactly, so "s1" does not find "S1".
  EXPECT_EQ(sheet.findId("s1"), nullptr) << "ids keep their case";

  // A style of a name the sheet holds, in any case, takes its place.
  StyleData again;
  again.name = u"STYLE 517";
  again.id = "Redone";
  again.type = StyleType::character;
  // Adding a name the sheet already holds replaces that entry in place: the count stays the same,
  // the old id "S517" disappears and the new id finds the new entry.
  sheet.add(again);
  EXPECT_EQ(sheet.list().size(), builtIns + 1000);
  const StyleData* redone = sheet.find(u"style 517");
  ASSERT_NE(redone, nullptr);
  EXPECT_EQ(redone->type, StyleType::character);
  EXPECT_EQ(sheet.findId("Redone"), redone);
  EXPECT_EQ(sheet.findId("S517"), nullptr);
  // Neighbouring entries keep their id lookups after the replacement.
  EXPECT_EQ(sheet.findId("S518"), sheet.find(u"Style 518"));
  // markInFile finds the style by name in any case and sets its inFile flag.
  sheet.markInFile(u"style 999");
  EXPECT_TRUE(sheet.find(u"Style 999")->inFile);

  // Case beyond ASCII.
  StyleData heading;
  heading.name = u"\u00dcberschrift \u00e9t\u00e9";
  heading.id = "Ueberschrift";
  sheet.add(heading);
  // Case folding covers letters beyond ASCII, such as U and E with diacritics, in both directions.
  EXPECT_EQ(sheet.find(u"\u00fcBERSCHRIFT \u00c9T\u00c9"), sheet.findId("Ueberschrift"));

  // A copy grows on its own; what it held stays where it was.
  StyleSheet copy = sheet;
  const StyleData* kept = copy.find(u"Style 999");
  for (int i = 1000; i < 1200; ++i) {
    StyleData s;
    s.name = u"Style " + base::fromUtf8(std::to_string(i));
    s.id = "S" + std::to_string(i);
    copy.add(std::move(s));
  }
  // Pointers into the copy stay valid while it grows by 200 entries.
  EXPECT_EQ(copy.find(u"Style 999"), kept);
  EXPECT_EQ(kept->id, "S999");
  EXPECT_EQ(copy.findId("S1199"), copy.find(u"style 1199"));
  EXPECT_EQ(sheet.find(u"Style 1199"), nullptr);
  EXPECT_EQ(copy.list().size(), sheet.list().size() + 200);
}

}  // namespace
}  // namespace word::testing
