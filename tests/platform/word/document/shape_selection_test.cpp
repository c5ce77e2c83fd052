#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/word/document/sections.h"
#include "platform/word/document/shapes.h"
#include "platform/word/word_test_util.h"

namespace word {
namespace {

using testing::errorOf;
using testing::makeDoc;
using testing::utf8;

// Two paragraphs of main text; two shapes anchored to the second one.
struct ShapeDoc {
  std::shared_ptr<Document> doc = makeDoc(u"First line\rSecond line");
  Range second = doc->range(11, 11);
  Shape box = doc->shapes().addTextbox(10, 10, 100, 50, &second);
  Shape star = doc->shapes().addShape(ShapeType::autoShape, 20, 20, 40, 40, &second);
};

TEST(ShapeSelection, ShapeSelectHoldsTheShapeAtItsAnchor) {
  ShapeDoc d;
  Selection& sel = d.doc->selection();
  d.box.select();
  EXPECT_EQ(sel.type(), SelectionType::shape);
  EXPECT_EQ(sel.storyType(), StoryType::mainText);
  EXPECT_EQ(sel.start(), 11);
  EXPECT_EQ(sel.end(), 11);
  ASSERT_EQ(sel.shapeRange().count(), 1);
  EXPECT_EQ(utf8(sel.shapeRange().item(1).name()), "Text Box 1");

  // Adding to the selection, and the whole range selected again through ShapeRange.Select.
  d.star.select(false);
  ASSERT_EQ(sel.shapeRange().count(), 2);
  EXPECT_EQ(utf8(sel.shapeRange().item(2).name()), "AutoShape 2");
  d.box.select();
  EXPECT_EQ(sel.shapeRange().count(), 1);
  d.doc->shapes().select();
  EXPECT_EQ(sel.shapeRange().count(), 2);
  sel.shapeRange().item(2).select();
  EXPECT_EQ(utf8(sel.shapeRange().item(1).name()), "AutoShape 2");

  // Text edited elsewhere leaves the shape selected; the shape deleted does not.
  d.doc->range(0, 0).insertBefore(u"New ");
  EXPECT_EQ(sel.type(), SelectionType::shape);
  EXPECT_EQ(sel.start(), 15);
  d.star.delete_();
  EXPECT_EQ(sel.type(), SelectionType::insertionPoint);
  EXPECT_EQ(sel.shapeRange().count(), 1);  // the text box, anchored where the selection is
}

TEST(ShapeSelection, MovingTheSelectionLetsTheShapeGo) {
  struct Case {
    const char* what;
    std::function<void(Selection&)> move;
    SelectionType after;
  };
  const std::vector<Case> cases = {
      {"collapse", [](Selection& s) { s.collapse(Collapse::end); }, SelectionType::insertionPoint},
      {"move right", [](Selection& s) { s.moveRight(); }, SelectionType::insertionPoint},
      {"extend", [](Selection& s) { s.moveEnd(Unit::word, 1); }, SelectionType::normal},
      {"home key", [](Selection& s) { s.homeKey(Unit::story); }, SelectionType::insertionPoint},
      {"set range", [](Selection& s) { s.setRange(11, 11); }, SelectionType::insertionPoint},
      {"range select", [](Selection& s) { s.document().range(0, 5).select(); },
       SelectionType::normal},
  };
  for (const Case& c : cases) {
    ShapeDoc d;
    Selection& sel = d.doc->selection();
    d.box.select();
    c.move(sel);
    EXPECT_EQ(sel.type(), c.after) << c.what;
    // What the selection now covers is what ShapeRange reads: the shapes anchored in it.
    EXPECT_EQ(sel.shapeRange().count(), sel.range().shapeRange().count()) << c.what;
  }
}

TEST(ShapeSelection, AShapeInAHeaderIsSelectedInTheHeaderStory) {
  ShapeDoc d;
  Range header = d.doc->sections().item(1).header();
  header.setText(u"Heading");
  Shape logo = d.doc->shapes().addPicture(u"logo.png", 0, 0, 30, 30, &header);

  // The document's shapes are those of the main text; the header's are reached through it.
  EXPECT_EQ(d.doc->shapes().count(), 2);
  ASSERT_EQ(header.shapeRange().count(), 1);
  EXPECT_EQ(logo.anchor().storyType(), StoryType::primaryHeader);

  Selection& sel = d.doc->selection();
  d.box.select();
  logo.select(false);  // another story: the header shape replaces the main text's
  EXPECT_EQ(sel.type(), SelectionType::shape);
  EXPECT_EQ(sel.storyType(), StoryType::primaryHeader);
  ASSERT_EQ(sel.shapeRange().count(), 1);
  EXPECT_EQ(sel.shapeRange().item(1).name(), logo.name());
  EXPECT_EQ(sel.information(Information::inHeaderFooter), kTrue);

  sel.moveRight();
  EXPECT_NE(sel.type(), SelectionType::shape);
  EXPECT_EQ(sel.storyType(), StoryType::primaryHeader);

  logo.delete_();
  EXPECT_EQ(header.shapeRange().count(), 0);
  EXPECT_EQ(errorOf([&] { logo.select(); }), 5825);
}

}  // namespace
}  // namespace word
