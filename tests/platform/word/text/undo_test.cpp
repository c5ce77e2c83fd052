#include <gtest/gtest.h>

#include "platform/word/document/font.h"
#include "platform/word/word_test_util.h"

namespace word {
namespace {

using testing::makeDoc;
using testing::utf8;

std::vector<std::string> names(const std::vector<std::u16string>& v) {
  std::vector<std::string> out;
  for (auto& s : v) out.push_back(utf8(s));
  return out;
}

TEST(Undo, NamesUndoRedoAndTypingJoins) {
  auto doc = makeDoc(u"text");
  Selection& sel = doc->selection();
  sel.endKey(Unit::story);
  sel.typeText(u" a");
  sel.typeText(u"b");  // joins the typing before it
  doc->content().setBold(kTrue);
  doc->range(0, 1).delete_();
  EXPECT_EQ(names(doc->undoHistory().undoNames()),
            (std::vector<std::string>{"Clear", "Bold", "Typing"}));
  EXPECT_EQ(utf8(doc->content().text()), "ext ab\r");

  EXPECT_TRUE(doc->undo(2));
  EXPECT_EQ(utf8(doc->content().text()), "text ab\r");
  EXPECT_EQ(doc->content().bold(), 0);
  EXPECT_EQ(names(doc->undoHistory().redoNames()), (std::vector<std::string>{"Bold", "Clear"}));
  EXPECT_TRUE(doc->redo(1));
  EXPECT_EQ(doc->content().bold(), kTrue);
  EXPECT_TRUE(doc->undo(5));
  EXPECT_EQ(utf8(doc->content().text()), "text\r");
  EXPECT_FALSE(doc->undo());
  EXPECT_TRUE(doc->redo(3));
  EXPECT_EQ(utf8(doc->content().text()), "ext ab\r");
  // A new action forgets what could be redone.
  doc->range(0, 0).insertBefore(u"n");
  EXPECT_FALSE(doc->undoHistory().canRedo());
}

// Typing joins the typing before it only while the caret stays where that left it: after the caret
// moves, typing is an action of its own, which one Undo takes away alone.
TEST(Undo, TypingElsewhereIsAnActionOfItsOwn) {
  auto doc = makeDoc(u"one two");
  Selection& sel = doc->selection();
  sel.setRange(3, 3);
  sel.typeText(u"C");
  sel.typeText(u"D");  // where the last typing ended: joins it
  sel.endKey(Unit::story);
  sel.typeText(u"3");
  EXPECT_EQ(names(doc->undoHistory().undoNames()), (std::vector<std::string>{"Typing", "Typing"}));
  EXPECT_TRUE(doc->undo());
  EXPECT_EQ(utf8(doc->content().text()), "oneCD two\r");
  // Moved away and back to where the typing ended, the caret types an action of its own too.
  sel.setRange(0, 0);
  sel.setRange(5, 5);
  sel.typeText(u"E");
  EXPECT_TRUE(doc->undo());
  EXPECT_EQ(utf8(doc->content().text()), "oneCD two\r");
}

TEST(Undo, RepeatAppliesTheLastRepeatableActionToTheSelection) {
  auto doc = makeDoc(u"one two");
  Selection& sel = doc->selection();
  EXPECT_FALSE(doc->undoHistory().canRepeat());
  sel.setRange(0, 3);
  sel.setItalic(kTrue);
  EXPECT_EQ(utf8(doc->undoHistory().repeatName()), "Italic");
  sel.setRange(4, 7);
  EXPECT_TRUE(doc->repeat());
  EXPECT_EQ(doc->range(4, 7).italic(), kTrue);
  sel.collapse(Collapse::end);
  sel.typeText(u"!");
  EXPECT_EQ(utf8(doc->undoHistory().repeatName()), "Typing");
  EXPECT_TRUE(doc->repeat());
  EXPECT_EQ(utf8(doc->content().text()), "one two!!\r");
}

TEST(Undo, FormattingThatVariesReadsUndefined) {
  auto doc = makeDoc(u"mixed");
  doc->range(0, 2).font().setSize(20);
  EXPECT_EQ(doc->content().font().size(), static_cast<float>(kUndefined));
  EXPECT_EQ(doc->range(0, 2).font().size(), 20.0f);
  doc->range(0, 2).font().setName(u"Arial");
  EXPECT_EQ(utf8(doc->content().font().name()), "");
  EXPECT_EQ(utf8(doc->range(0, 1).font().name()), "Arial");
  doc->undo();
  EXPECT_EQ(utf8(doc->content().font().name()), "Times New Roman");
  doc->content().paragraphFormat().setAlignment(ParagraphAlignment::center);
  EXPECT_EQ(doc->range(2, 2).paragraphFormat().alignment(), 1);
  EXPECT_EQ(utf8(doc->undoHistory().undoNames().front()), "Paragraph Formatting");
}

}  // namespace
}  // namespace word
