// The run behind the Formatter's OK, and its command.
#include "wordtools/formatting/formatter_run.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "formatter_fixture.h"
#include "platform/word/application/application.h"
#include "platform/word/application/options.h"
#include "platform/word/document/clipboard.h"
#include "platform/word/document/pane.h"
#include "platform/word/document/rich_text.h"
#include "platform/word/document/view.h"
#include "platform/word/document/window.h"
#include "wordtools/framework/class1.h"

namespace wordtools::formatting {
namespace {

using testing::FormatterTest;
using Items = std::vector<std::u16string>;

// Tests of the run that pressing OK starts, with helpers that read and answer the Word dialogs it
// opens.
class FormatterRunTest : public FormatterTest {
 protected:
  // The Word dialogs shown, in order.
  std::vector<std::u16string> wordDialogs() {
    std::vector<std::u16string> out;
    for (const auto& s : host.shownForms()) {
      // rfind at position 0 is a prefix test. It keeps the forms whose name starts with "Dialog",
      // in the order they were shown.
      if (s.form.rfind(u"Dialog", 0) == 0) out.push_back(s.form);
    }
    return out;
  }
  // The next show of the Word dialog is answered OK or Cancel.
  void answer(const std::u16string& dialog, bool ok) {
    // The answer applies to the next show of that dialog.
    host.whenShown(dialog, [ok](forms::User& u) { u.click(ok ? u"OK" : u"Cancel"); });
  }
};

// Boxes are ticked in the case's order and OK is pressed. The Word dialogs must come in the tick
// order: boxes 5 then 2 give Dialog175 then Dialog322. formatchanged becomes "rubah" once any
// dialog is confirmed, except Columns: Dialog177 confirmed alone leaves it empty.
TEST_F(FormatterRunTest, WordsDialogsComeInTheOrderAndSayWhetherAnythingChanged) {
  struct Case {
    const char* what;
    std::vector<int> boxes;
    std::vector<std::pair<std::u16string, bool>> answers;
    std::u16string changed;
  };
  const std::vector<Case> cases = {
      {"Paragraph then Change Case",
       {5, 2},
       {{u"Dialog175", true}, {u"Dialog322", true}},
       u"rubah"},
      {"Font cancelled, Style confirmed",
       {1, 9},
       {{u"Dialog174", false}, {u"Dialog180", true}},
       u"rubah"},
      {"both cancelled", {1, 9}, {{u"Dialog174", false}, {u"Dialog180", false}}, u""},
      {"Columns never counts", {10}, {{u"Dialog177", true}}, u""},
      {"the rest of the dialogs",
       {3, 4, 6, 7},
       {{u"Dialog488", true}, {u"Dialog179", false}, {u"Dialog189", false}, {u"Dialog824", false}},
       u"rubah"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // shownForms grows across cases, so only the dialogs shown after this count are compared.
    const std::size_t before = wordDialogs().size();
    std::vector<std::u16string> expected;
    for (const auto& [dialog, ok] : c.answers) {
      answer(dialog, ok);
      expected.push_back(dialog);
    }
    // formatchanged lives in the shared state and would carry over from the previous case.
    values().formatchanged.clear();
    auto d = load();
    for (int n : c.boxes) d->box(n).setValue(true);
    d->ok.press();
    const auto shown = wordDialogs();
    EXPECT_EQ(std::vector<std::u16string>(shown.begin() + static_cast<std::ptrdiff_t>(before),
                                          shown.end()),
              expected);
    EXPECT_EQ(values().formatchanged, c.changed);
    d->unload();
  }
}

// Ticking 5 then 2 gives Paragraph, Change Case, with Change Case selected as the last added.
// Setting the Format Order index to 0 moves it first, so its dialog opens first.
TEST_F(FormatterRunTest, AMovedFormatComesFirst) {
  answer(u"Dialog322", true);
  answer(u"Dialog175", true);
  auto d = load();
  d->box(5).setValue(true);
  d->box(2).setValue(true);
  d->order.setListIndex(0);  // Change Case to position 1
  d->ok.press();
  EXPECT_EQ(wordDialogs(), (Items{u"Dialog322", u"Dialog175"}));
}

// Send copies the selection into a new document, ending with a paragraph mark, and makes the
// original document active again. Highlight is ticked after it so the following step can show
// which selection it lands on.
TEST_F(FormatterRunTest, SendCopiesTheSelectionIntoANewDocumentAndComesBack) {
  auto d = load();
  d->box(12).setValue(true);
  host.whenShown(u"UserForm9", [](forms::User& u) { u.click(u"CommandButton1"); });
  d->box(8).setValue(true);
  d->ok.press();
  ASSERT_EQ(word.documents().count(), 2);
  EXPECT_EQ(word.activeDocument(), doc);
  // The two documents' order is not fixed, so the sent one is whichever is not the original.
  auto sent = word.documents().item(1) == doc ? word.documents().item(2) : word.documents().item(1);
  EXPECT_EQ(sent->content().text(), u"quick brown\r");
  // The Highlight after Send works on the first document's selection again.
  EXPECT_EQ(word.selection().highlightColorIndex(), values().formatter.highlight.index);
}

// Copy puts "quick brown" on the clipboard and leaves the text. In the second half, Cut runs
// before Change Case. It removes "quick brown" and leaves two spaces, so the Change Case dialog
// sees a collapsed selection. Cancelling it leaves formatchanged empty, so Cut alone does not
// count.
TEST_F(FormatterRunTest, CopyAndCut) {
  auto d = load();
  d->copy.setValue(true);
  d->ok.press();
  ASSERT_TRUE(word.clipboard().text());
  EXPECT_EQ(word.clipboard().text()->text, u"quick brown");
  EXPECT_EQ(doc->content().text().substr(0, 26), u"The quick brown fox jumps.");
  d->unload();

  // Cut before Change Case leaves Change Case on the collapsed selection.
  d = load();
  d->cut.setValue(true);
  d->box(2).setValue(true);
  ASSERT_EQ(d->selected.items(), (Items{u"Cut", u"Change Case"}));
  host.whenShown(u"Dialog322", [this](forms::User& u) {
    EXPECT_EQ(word.selection().start(), word.selection().end());
    u.click(u"Cancel");
  });
  d->ok.press();
  EXPECT_EQ(doc->content().text().substr(0, 15), u"The  fox jumps.");
  EXPECT_EQ(values().formatchanged, u"");
}

// A Highlight run sets the chosen colour on the selection, stores it as Word's default and turns
// on showing highlight in the view. It counts as a change even when the text already has that
// colour, and when the choice is None.
TEST_F(FormatterRunTest, HighlightSetsTheChosenColour) {
  struct Case {
    const char* what;
    word::ColorIndex already;  // on the selection before the run
    word::ColorIndex chosen;
  };
  const std::vector<Case> cases = {
      {"on plain text", word::ColorIndex::noHighlight, word::ColorIndex::brightGreen},
      {"on text already in that colour", word::ColorIndex::brightGreen,
       word::ColorIndex::brightGreen},
      {"None takes it off", word::ColorIndex::yellow, word::ColorIndex::noHighlight},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    word.selection().setHighlightColorIndex(c.already);
    // Highlight display is switched off first, so only the run can turn it back on.
    word.activeWindow().activePane().view().setShowHighlight(false);
    auto d = load();
    host.whenShown(u"UserForm9", [](forms::User& u) { u.click(u"CommandButton1"); });
    d->box(8).setValue(true);
    // The index is set after the box is ticked, replacing the colour the picker's OK left.
    values().formatter.highlight.index = static_cast<std::int32_t>(c.chosen);
    d->ok.press();
    EXPECT_EQ(word.selection().highlightColorIndex(), static_cast<std::int32_t>(c.chosen));
    EXPECT_EQ(word.options().defaultHighlightColorIndex(), c.chosen);
    EXPECT_TRUE(word.activeWindow().activePane().view().showHighlight());
    EXPECT_EQ(values().formatchanged, u"rubah");
    d->unload();
  }
}

// Fill AutoText runs before Highlight, and its prologue empties the tool state. The Bright Green
// chosen in the picker must still reach the selection.
TEST_F(FormatterRunTest, HighlightAfterFillAutoTextKeepsItsColour) {
  auto d = load();
  d->box(11).setValue(true);
  host.whenShown(u"UserForm9", [](forms::User& u) {
    u.click(u"Label6");  // Bright Green
    u.click(u"CommandButton1");
  });
  d->box(8).setValue(true);
  d->ok.press();
  EXPECT_EQ(tools.calls, Items{u"runfillautotext"});
  EXPECT_EQ(word.selection().highlightColorIndex(),
            static_cast<std::int32_t>(word::ColorIndex::brightGreen));
}

// Word refuses index 99, so the Highlight step fails. Under the Format Changer a failed step
// leaves formatchanged empty; otherwise it is still set.
TEST_F(FormatterRunTest, UnderTheFormatChangerAFailedStepDoesNotCount) {
  for (bool formatChanger : {false, true}) {
    SCOPED_TRACE(formatChanger);
    auto d = load();
    host.whenShown(u"UserForm9", [](forms::User& u) { u.click(u"CommandButton1"); });
    d->box(8).setValue(true);
    values().formatter.highlight.index = 99;  // Word refuses it
    values().currenttool = formatChanger ? u"Format Changer" : u"";
    values().formatchanged.clear();
    d->ok.press();
    EXPECT_EQ(values().formatchanged, formatChanger ? u"" : u"rubah");
    d->unload();
  }
}

// Drives the Formatter through Class1, as a command runs it, rather than through the dialog
// object.
class FormatterCommandTest : public FormatterTest {
 protected:
  Class1 class1{ctx};
  std::int32_t zoom() { return word.activeWindow().activePane().view().zoom().percentage(); }
};

// OK with Font ticked opens Dialog174. Once the command returns, the Formatter form is unloaded
// and the run frame is no longer marked running.
TEST_F(FormatterCommandTest, RunsTheDialogOnTheSelection) {
  host.whenShown(u"UserForm2", [](forms::User& u) {
    u.click(u"CheckBox1");
    u.click(u"CommandButton1");
  });
  host.whenShown(u"Dialog174", [](forms::User& u) { u.click(u"OK"); });
  class1.Formatter();
  EXPECT_EQ(host.loadedForm(u"UserForm2"), nullptr);
  EXPECT_FALSE(state.frame.running);
}

// With only an insertion point, the selection maker UserForm20 comes first. Closed without a
// selection, it stops the command before the Formatter is shown. Once a selection is made in it,
// the Formatter follows.
TEST_F(FormatterCommandTest, AnInsertionPointAsksForASelectionFirst) {
  doc->range(4, 4).select();
  // The selection maker closed without a selection: no dialog.
  host.whenShown(u"UserForm20", [](forms::User& u) { u.click(u"CommandButton1"); });
  class1.Formatter();
  EXPECT_EQ(tools.calls, Items{u"loadselectionmaker"});
  for (const auto& s : host.shownForms()) EXPECT_NE(s.form, u"UserForm2");

  // A selection made in it: the dialog comes.
  host.whenShown(u"UserForm20", [this](forms::User& u) {
    word.selection().setRange(0, 3);
    u.click(u"CommandButton1");
  });
  host.whenShown(u"UserForm2", [](forms::User& u) { u.click(u"CommandButton2"); });
  class1.Formatter();
}

// Fill AutoText throws partway through the run, and the error message is answered OK. The view's
// zoom is still 50 afterwards and the frame is cleared.
TEST_F(FormatterCommandTest, ACommandThatFailsMidwayStillPutsTheViewBack) {
  word.activeWindow().activePane().view().zoom().setPercentage(50);
  tools.fillautotext = [](ToolContext&) { throw std::runtime_error("broken"); };
  host.whenShown(u"UserForm2", [](forms::User& u) {
    u.choosePage(u"MultiPage1", 1);
    u.click(u"CheckBox11");
    u.click(u"CommandButton1");
  });
  host.answerMsgBox(forms::vbOK, u"Formatter Stopped On An Unexpected Error.");
  class1.Formatter();
  EXPECT_EQ(zoom(), 50);
  EXPECT_FALSE(state.frame.running);
}

}  // namespace
}  // namespace wordtools::formatting
