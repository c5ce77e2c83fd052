#include "wordtools/framework/views.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/word/document/document.h"
#include "platform/word/document/notes.h"
#include "platform/word/document/pane.h"
#include "platform/word/document/selection.h"
#include "platform/word/document/view.h"
#include "platform/word/document/window.h"
#include "tool_fixture.h"

namespace wordtools {
namespace {

using testing::ToolTest;

class ViewsTest : public ToolTest {
 protected:
  // A document with a footnote, an endnote and a comment, in normal view.
  std::shared_ptr<word::Document> notedDocument() {
    auto doc = word.documents().add();
    doc->content().setText(u"start middle end");
    doc->footnotes().add(doc->range(5, 5), u"a footnote");
    doc->endnotes().add(doc->range(12, 12), u"an endnote");
    doc->comments().add(doc->range(0, 5), u"a comment");
    doc->activeWindow().view().setType(word::ViewType::normal);
    return doc;
  }
  std::vector<std::u16string> paneStories(word::Window& window) {
    std::vector<std::u16string> names;
    for (std::int32_t k = 1; k <= window.panes().count(); ++k) {
      std::u16string name;
      storyname(name,
                static_cast<std::int32_t>(window.panes().item(k).selectionRange().storyType()));
      names.push_back(name);
    }
    return names;
  }
  void save() {
    bool frames = false;
    saverestorepanes(ctx, frames, true);
    EXPECT_FALSE(frames);
  }
  void restore() {
    bool frames = false;
    saverestorepanes(ctx, frames, false);
  }
};

TEST(StoryName, NamesEveryStoryTypeAndLeavesOthers) {
  const std::u16string_view names[] = {u"Document",
                                       u"Footnotes Story",
                                       u"Endnotes Story",
                                       u"Comments Story",
                                       u"Text Frame Story",
                                       u"Even Pages Header Story",
                                       u"Primary Header Story",
                                       u"Even Pages Footer Story",
                                       u"Primary Footer Story",
                                       u"First Page Header Story",
                                       u"First Page Footer Story"};
  for (std::int32_t type = 1; type <= 11; ++type) {
    std::u16string name;
    storyname(name, type);
    EXPECT_EQ(name, names[type - 1]);
  }
  for (std::int32_t type : {0, 12}) {
    std::u16string name = u"kept";
    storyname(name, type);
    EXPECT_EQ(name, u"kept");
  }
}

TEST_F(ViewsTest, NotesPanesSavedResetAndRestored) {
  struct Case {
    word::SpecialPane pane;
    std::u16string_view story;
    std::int32_t active;
  };
  const Case cases[] = {
      {word::SpecialPane::footnotes, u"Footnotes Story", 1},
      {word::SpecialPane::endnotes, u"Endnotes Story", 2},
      {word::SpecialPane::comments, u"Comments Story", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.story.begin(), c.story.end()));
    auto doc = notedDocument();
    word::Window& window = doc->activeWindow();
    window.view().setSplitSpecial(c.pane);
    window.setSplitVertical(60);
    window.panes().item(c.active).activate();
    save();
    ASSERT_TRUE(state.panelayout);
    EXPECT_EQ(state.panelayout->stories,
              (std::vector<std::u16string>{u"Document", std::u16string(c.story)}));

    resettomainstory(ctx);
    EXPECT_EQ(window.panes().count(), 1);
    EXPECT_EQ(word.selection().storyType(), word::StoryType::mainText);
    // Reset again between save and restore changes nothing.
    resettomainstory(ctx);
    prepareview(ctx);

    restore();
    EXPECT_EQ(paneStories(window),
              (std::vector<std::u16string>{u"Document", std::u16string(c.story)}));
    EXPECT_EQ(window.view().splitSpecial(), c.pane);
    EXPECT_EQ(window.splitVertical(), 60);
    EXPECT_EQ(window.activePane().index(), c.active);
    doc->close();
  }
}

TEST_F(ViewsTest, RestoreClosesWhatWasNotSavedAndReopensWhatWas) {
  auto doc = notedDocument();
  word::Window& window = doc->activeWindow();

  // One pane saved, a notes pane opened since: it is closed.
  save();
  window.view().setSplitSpecial(word::SpecialPane::comments);
  restore();
  EXPECT_EQ(window.panes().count(), 1);
  EXPECT_EQ(word.selection().storyType(), word::StoryType::mainText);

  // As many panes, another story in the second: that pane is swapped for the saved one.
  window.view().setSplitSpecial(word::SpecialPane::footnotes);
  window.setSplitVertical(70);
  window.panes().item(1).activate();
  save();
  window.view().setSplitSpecial(word::SpecialPane::none);
  window.view().setSplitSpecial(word::SpecialPane::comments);
  restore();
  EXPECT_EQ(paneStories(window), (std::vector<std::u16string>{u"Document", u"Footnotes Story"}));
  EXPECT_EQ(window.splitVertical(), 70);
  EXPECT_EQ(window.activePane().index(), 1);

  // Nothing saved in this command: the extra pane is closed, nothing reopened.
  state.panelayout.reset();
  restore();
  EXPECT_EQ(window.panes().count(), 1);
}

TEST_F(ViewsTest, PrepareViewSetsSplitZoomAndLayout) {
  auto doc = notedDocument();
  word::Window& window = doc->activeWindow();

  // In the comments pane: a split of 50 goes down to 20.
  window.view().setSplitSpecial(word::SpecialPane::comments);
  window.setSplitVertical(50);
  window.activePane().view().zoom().setPercentage(60);
  prepareview(ctx);
  EXPECT_EQ(window.splitVertical(), 20);
  EXPECT_EQ(window.activePane().view().zoom().percentage(), 75);

  // In the main text with two panes: up to 80; a zoom of 100 is left.
  window.panes().item(1).activate();
  window.setSplitVertical(50);
  window.activePane().view().zoom().setPercentage(100);
  prepareview(ctx);
  EXPECT_EQ(window.splitVertical(), 80);
  EXPECT_EQ(window.activePane().view().zoom().percentage(), 100);
  EXPECT_EQ(word.windowState(), word::WindowState::maximize);

  resettomainstory(ctx);
  window.view().setType(word::ViewType::printPreview);
  prepareview(ctx);
  EXPECT_EQ(window.view().type(), word::ViewType::printView);
}

TEST_F(ViewsTest, ResetToMainStoryLeavesAnEditingView) {
  auto doc = notedDocument();
  word::Window& window = doc->activeWindow();
  struct Case {
    word::ViewType from, to;
  };
  const Case cases[] = {
      {word::ViewType::outline, word::ViewType::normal},
      {word::ViewType::master, word::ViewType::normal},
      {word::ViewType::printPreview, word::ViewType::printView},
      {word::ViewType::printView, word::ViewType::printView},
  };
  for (const Case& c : cases) {
    window.view().setType(c.from);
    resettomainstory(ctx);
    EXPECT_EQ(window.view().type(), c.to);
  }

  // From a notes pane: one pane, the selection back in the main text where it was.
  doc->range(3, 4).select();
  window.view().setType(word::ViewType::normal);
  window.view().setSplitSpecial(word::SpecialPane::footnotes);
  resettomainstory(ctx);
  EXPECT_EQ(window.panes().count(), 1);
  EXPECT_EQ(word.selection().storyType(), word::StoryType::mainText);
  EXPECT_EQ(word.selection().start(), 3);

  // From the notes in one pane (a seek view): the main text's first character.
  window.view().setType(word::ViewType::printView);
  window.view().setSeekView(word::SeekView::footnotes);
  ASSERT_EQ(word.selection().storyType(), word::StoryType::footnotes);
  resettomainstory(ctx);
  EXPECT_EQ(word.selection().storyType(), word::StoryType::mainText);
  EXPECT_EQ(word.selection().start(), 0);
  EXPECT_EQ(word.selection().end(), 1);
}

}  // namespace
}  // namespace wordtools
