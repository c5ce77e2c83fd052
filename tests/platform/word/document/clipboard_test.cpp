#include "platform/word/document/clipboard.h"

#include <gtest/gtest.h>

#include "platform/word/application/application.h"
#include "platform/word/document/selection.h"
#include "platform/word/document/shapes.h"
#include "platform/word/word_test_util.h"

namespace word {
namespace {

using testing::errorOf;
using testing::makeDoc;
using testing::utf8;

TEST(ClipboardTest, HoldsARangeWithItsFormattingOrAPictureOrAButtonFace) {
  Clipboard clipboard;
  auto target = makeDoc(u"<>");
  EXPECT_EQ(errorOf([&] { paste(clipboard, target->range(1, 1)); }), Error::kCommandFailed);

  auto source = makeDoc(u"big text");
  source->range(0, 3).setBold(1);
  copyRange(clipboard, source->range(0, 8));
  source->content().setText(u"changed");  // the clipboard keeps its own copy
  auto pasted = paste(clipboard, target->range(1, 1));
  EXPECT_EQ(utf8(target->content().text()), "<big text>\r");
  EXPECT_EQ(target->range(1, 4).bold(), kTrue);
  EXPECT_EQ(target->range(4, 9).bold(), 0);
  EXPECT_EQ(utf8(pasted.text()), "big text");

  copyAsPicture(clipboard, target->range(1, 4));
  EXPECT_EQ(clipboard.kind(), Clipboard::Kind::picture);
  EXPECT_EQ(clipboard.text(), nullptr);
  ASSERT_NE(clipboard.picture(), nullptr);
  EXPECT_EQ(utf8(clipboard.picture()->data), "big");
  paste(clipboard, target->range(0, 0));
  EXPECT_EQ(InlineShapes(target, StoryType::mainText, 0, target->content().end()).count(), 1);

  clipboard.setButtonFace(Picture{u"face"});
  EXPECT_EQ(clipboard.kind(), Clipboard::Kind::buttonFace);
  EXPECT_EQ(utf8(clipboard.picture()->data), "face");
}

TEST(ClipboardTest, TheSelectionCopiedAsAPictureAndTheFaultSwitch) {
  Application app;
  auto doc = app.documents().add();
  doc->content().setText(u"face text");
  Selection& sel = app.selection();
  sel.setRange(0, 0);
  EXPECT_EQ(errorOf([&] { sel.copyAsPicture(); }), Error::kNotAvailable);
  sel.setRange(0, 4);
  sel.copyAsPicture();
  ASSERT_NE(app.clipboard().picture(), nullptr);
  EXPECT_EQ(utf8(app.clipboard().picture()->data), "face");

  app.clipboard().setCopyAsPictureFault(true);
  sel.setRange(5, 9);
  EXPECT_EQ(errorOf([&] { sel.copyAsPicture(); }), Error::kNotAvailable);
  EXPECT_EQ(utf8(app.clipboard().picture()->data), "face");  // left as it was
}

}  // namespace
}  // namespace word
