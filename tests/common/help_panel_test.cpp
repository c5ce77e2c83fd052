#include "common/help_panel.h"

#include <gtest/gtest.h>

#include "test_dialog.h"

namespace common::testing {
namespace {

class HelpPanelTest : public DialogTest {
 protected:
  // What the first show should make of the dialog's width (twips).
  float widenedWidth() const {
    const float panelRight = dialog->HelpTeks->left() + dialog->HelpTeks->width();
    return (dialog->width() / 20 + panelRight - dialog->insideWidth()) * 20;
  }
};

TEST_F(HelpPanelTest, FirstShowWidensTheDialogAndClosingRestoresIt) {
  dialog->help.noteWidth(*dialog);
  const float designed = dialog->width();
  const float widened = widenedWidth();
  dialog->helpdibuka(u"combo1", 0);

  EXPECT_TRUE(dialog->help.shown);
  EXPECT_EQ(dialog->help.topic, u"combo1");
  EXPECT_TRUE(dialog->HelpTeks->visible());
  EXPECT_TRUE(dialog->HelpTeks->locked());
  EXPECT_EQ(dialog->HelpTeks->toolTipText(), kHelpPanelTip);
  EXPECT_FLOAT_EQ(dialog->HelpTeks->height(), 174 - 6);  // down to CommandButton2's bottom
  EXPECT_FLOAT_EQ(dialog->width(), widened);
  EXPECT_EQ(dialog->scrollBars(), forms::ScrollBars::none);
  EXPECT_FLOAT_EQ(dialog->left(), (host.screenWidth() - widened) / 2);

  // Another topic renders in place; the widening is not repeated.
  dialog->helpdibuka(u"list2", 0);
  EXPECT_EQ(dialog->help.topic, u"list2");
  EXPECT_FLOAT_EQ(dialog->width(), widened);

  closehelppanel(*dialog, dialog->help.savedWidth, dialog->help.shown, dialog->help.topic);
  EXPECT_FALSE(dialog->help.shown);
  EXPECT_EQ(dialog->help.topic, u"");
  EXPECT_FALSE(dialog->HelpTeks->visible());
  EXPECT_FLOAT_EQ(dialog->HelpTeks->height(), kHiddenPanelHeight);
  EXPECT_EQ(dialog->HelpTeks->text(), u"");
  EXPECT_FLOAT_EQ(dialog->width(), designed);
  EXPECT_FLOAT_EQ(dialog->left(), (host.screenWidth() - designed) / 2);
}

TEST_F(HelpPanelTest, NarrowScreenGetsAScrollBarThatClosingRemoves) {
  host.setScreen(9000, 7000);  // 450 points: too narrow for the widened dialog
  dialog->help.noteWidth(*dialog);
  const float width = dialog->width();
  const float height = dialog->height();
  dialog->helpdibuka(u"combo1", 0);

  EXPECT_FLOAT_EQ(dialog->width(), width);
  EXPECT_FLOAT_EQ(dialog->height(), height + 240);
  EXPECT_EQ(dialog->scrollBars(), forms::ScrollBars::horizontal);
  EXPECT_FLOAT_EQ(dialog->scrollWidth(), 300 + 200 + 4);
  EXPECT_GT(dialog->scrollLeft(), 0);  // scrolled fully right, the panel in view

  closehelppanel(*dialog, dialog->help.savedWidth, dialog->help.shown, dialog->help.topic);
  EXPECT_EQ(dialog->scrollBars(), forms::ScrollBars::none);
  EXPECT_FLOAT_EQ(dialog->scrollLeft(), 0);
  EXPECT_FLOAT_EQ(dialog->height(), height);
  EXPECT_FLOAT_EQ(dialog->width(), width);
}

TEST_F(HelpPanelTest, SameTopicTwiceChangesNothing) {
  dialog->help.noteWidth(*dialog);
  // list1 shows the key-code examples, whose tab stops are set up before they are shown.
  for (std::u16string_view topic : {u"combo1", u"list1"}) {
    dialog->helpdibuka(topic, 0);
    const std::u16string shown = dialog->HelpTeks->text();
    const std::vector<float> tabs = dialog->HelpTeks->paraAt(0).tabs;
    dialog->setLeft(0);
    dialog->HelpTeks->setSelStart(5);

    dialog->helpdibuka(topic, 93);
    EXPECT_FLOAT_EQ(dialog->left(), 0);          // not centred again
    EXPECT_EQ(dialog->HelpTeks->selStart(), 5);  // not rendered again
    EXPECT_EQ(dialog->HelpTeks->text(), shown);
    EXPECT_EQ(dialog->HelpTeks->paraAt(0).tabs, tabs);
  }
}

TEST_F(HelpPanelTest, EmptyTopicForgetsTheShownTopicAndLeavesThePanel) {
  dialog->help.noteWidth(*dialog);
  dialog->helpdibuka(u"combo1", 0);
  const std::u16string shown = dialog->HelpTeks->text();
  dialog->helpdibuka(u"nohelp", 0);
  EXPECT_EQ(dialog->help.topic, u"");
  EXPECT_TRUE(dialog->help.shown);
  EXPECT_EQ(dialog->HelpTeks->text(), shown);
  dialog->helpdibuka(u"combo1", 0);  // shown again, since the topic was forgotten
  EXPECT_EQ(dialog->help.topic, u"combo1");
}

TEST_F(HelpPanelTest, RendersTitleAndEachStyleInItsColour) {
  dialog->helpdibuka(u"combo1", 0);
  const forms::RichTextBox& panel = *dialog->HelpTeks;
  EXPECT_EQ(panel.text(), u"Documents\r\nChoose a document. Down.");
  struct Expect {
    int pos;
    std::int32_t colour;
    float size;
  };
  const Expect expected[] = {
      {0, forms::rgb(0, 0, 255), 10},  // title
      {11, forms::rgb(168, 0, 0), 8},  // plain
      {30, forms::rgb(0, 0, 0), 8},    // key
      {34, forms::rgb(168, 0, 0), 8},  // the dot
  };
  for (const auto& e : expected) {
    EXPECT_EQ(panel.formatAt(e.pos).color, e.colour) << e.pos;
    EXPECT_FLOAT_EQ(panel.formatAt(e.pos).size, e.size) << e.pos;
    EXPECT_FALSE(panel.formatAt(e.pos).bold);
  }
  EXPECT_FLOAT_EQ(panel.paraAt(0).indent, 5);
  EXPECT_FLOAT_EQ(panel.paraAt(0).rightIndent, 5);
}

TEST_F(HelpPanelTest, SettingLinesShowTheMarkerGlyphsAndKeepTheirTabStops) {
  dialog->helpdibuka(u"list1", 0);
  const std::u16string text = dialog->HelpTeks->text();
  auto countOf = [&](std::u16string_view what) {
    int n = 0;
    for (auto pos = text.find(what); pos != std::u16string::npos; pos = text.find(what, pos + 1)) {
      ++n;
    }
    return n;
  };
  EXPECT_EQ(countOf(u" \u25CF "), 2);
  EXPECT_EQ(countOf(u" \u25B2 "), 1);
  EXPECT_EQ(countOf(u" l "), 0);
  EXPECT_EQ(countOf(u" \u00D9 "), 0);
  EXPECT_NE(text.find(u"Cells hold lines of keys."), std::u16string::npos);  // other l stay
  const auto glyph = static_cast<std::int32_t>(text.find(u'\u25CF'));
  EXPECT_EQ(dialog->HelpTeks->formatAt(glyph).color, forms::rgb(168, 0, 0));
  EXPECT_EQ(dialog->HelpTeks->paraAt(static_cast<std::int32_t>(text.size()) - 1).tabs,
            (std::vector<float>{48, 58}));

  // Any other topic starts without those tab stops.
  dialog->helpdibuka(u"combo1", 0);
  EXPECT_TRUE(dialog->HelpTeks->paraAt(0).tabs.empty());
}

TEST_F(HelpPanelTest, RightClickOnALabelAsksForItsControlOrTheForm) {
  session([](forms::User& u) { u.rightClick(u"Label1"); });
  dialog->ListBox2->setEnabled(false);
  session([](forms::User& u) { u.rightClick(u"Label1"); });
  EXPECT_EQ(dialog->asked, (std::vector<std::u16string>{u"list2/0", u"form/0"}));
}

TEST_F(HelpPanelTest, RightClickOnThePanelClosesIt) {
  session([](forms::User& u) {
    auto& d = static_cast<TestDialog&>(u.form());
    d.helpdibuka(u"combo1", 0);
    EXPECT_TRUE(d.help.shown);
    u.rightClick(u"HelpTeks");
    EXPECT_FALSE(d.help.shown);
  });
}

}  // namespace
}  // namespace common::testing
