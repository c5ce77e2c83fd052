/*
 * Covers the dialog helpers through their effects: where a dialog lands beside the selection or
 * centred on Word, what Esc does per form code, how routed keys fold, unfold, repaint or close
 * help, and how shortcut letters, text cutting, document scroll bars and paired-list timers
 * behave. Placement is checked twice. A table drives the pure placeoffselection function directly,
 * and a fixture test runs the Word-facing wrappers against windows at different origins. The key
 * tests share a fixture whose dialog, button and DialogKeyState stand for one open dialog. A key
 * left at 0 after a call means the helper consumed it, and an unchanged key means it was left to
 * the control.
 */
#include "wordtools/framework/dialog_keys.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "base/number.h"
#include "common/help_markup.h"
#include "platform/forms/forms.h"
#include "platform/word/document/document.h"
#include "platform/word/document/window.h"
#include "tool_fixture.h"
#include "wordtools/framework/list_timers.h"
#include "wordtools/framework/placement.h"

namespace wordtools {
namespace {

using testing::ToolTest;

// ---- Placement beside the selection ---------------------------------------------------

struct PlacementCase {
  const char* name;
  PixelRect dialog;
  // The selection's end character rectangle, always given.
  PixelRect end;                   // the end character
  // Empty in every case that is not scrolled, and in the scrolled cases where the whole selection
  // is not had.
  std::optional<PixelRect> whole;  // the whole selection, when scrolled
  bool scrolled;
  bool atTop;
  // Off the end character and off the whole selection, where the window leaves room.
  bool offEnd = true;
  bool offWhole = true;
};

// Lets gtest print the case name for a failing parameter.
std::ostream& operator<<(std::ostream& os, const PlacementCase& c) { return os << c.name; }

// Strict overlap test. Rectangles that only share an edge do not meet, e.g. a at left 0 width 10
// and b at left 10 fail b.left < a.left + a.width (10 < 10).
bool meets(const PixelRect& a, const PixelRect& b) {
  return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
         b.top < a.top + a.height;
}

class PlacementTable : public ::testing::TestWithParam<PlacementCase> {};

// Word's window is 1000 x 700 pixels; the dialog 300 x 200. Each case runs with the window at
// the screen's origin and away from it, where the same placement moves with the window.
TEST_P(PlacementTable, KeepsInsideTheWindowAndOffTheSelection) {
  const PlacementCase& c = GetParam();
  // Shifts every rectangle of the case by the window's origin, places the dialog, and shifts the
  // result back. Both runs are then compared in window-relative coordinates.
  auto place = [&](double left, double top) {
    auto shifted = [&](PixelRect r) {
      return PixelRect{r.left + left, r.top + top, r.width, r.height};
    };
    PlacementInput in;
    in.dialog = shifted(c.dialog);
    in.windowLeft = left;
    in.windowTop = top;
    in.windowWidth = 1000;
    in.windowHeight = 700;
    in.selectionEnd = shifted(c.end);
    if (c.whole) in.wholeSelection = shifted(*c.whole);
    in.scrolled = c.scrolled;
    in.selectionattop = c.atTop;
    // Same values in every case, so only the rectangles and flags vary across the table.
    in.insideHeight = 180;
    in.gap = 16;
    PixelRect placed = placeoffselection(in);
    return PixelRect{placed.left - left, placed.top - top, placed.width, placed.height};
  };
  // Bounds and overlap are checked on the origin run only; the shifted run must land on the same
  // relative spot.
  const PixelRect placed = place(0, 0);
  EXPECT_GE(placed.left, 0);
  EXPECT_GE(placed.top, 0);
  EXPECT_LE(placed.left + placed.width, 1000);
  EXPECT_LE(placed.top + placed.height, 700);
  if (c.offEnd) {
    EXPECT_FALSE(meets(placed, c.end));
  }
  if (c.whole && c.offWhole) {
    EXPECT_FALSE(meets(placed, *c.whole));
  }
  // E.g. "apart, other half" at window 100,50 gets a dialog input of 700,450, and the placed
  // result minus 100,50 must equal the origin run's left and top.
  const PixelRect away = place(100, 50);
  EXPECT_EQ(std::pair(away.left, away.top), std::pair(placed.left, placed.top))
      << "with Word's window at 100,50";
}

INSTANTIATE_TEST_SUITE_P(
    Placement, PlacementTable,
    ::testing::Values(
        // Not scrolled.
        PlacementCase{
            "apart, other half", {600, 400, 300, 200}, {100, 100, 10, 16}, {}, false, false},
        PlacementCase{
            "apart, same half", {10, 400, 300, 200}, {100, 100, 10, 16}, {}, false, false},
        PlacementCase{
            "covering, room above", {100, 250, 300, 200}, {150, 300, 10, 16}, {}, false, false},
        PlacementCase{
            "covering, room left", {300, 0, 300, 200}, {450, 100, 10, 16}, {}, false, false},
        PlacementCase{
            "covering, room right", {0, 0, 300, 200}, {150, 100, 10, 16}, {}, false, false},
        PlacementCase{
            "covering, room below only", {0, 0, 300, 200}, {150, 100, 800, 16}, {}, false, false},
        PlacementCase{"outside the window, no side free",
                      {-200, 600, 300, 200},
                      {0, 150, 1000, 400},
                      {},
                      false,
                      false,
                      false},
        // Scrolled, the whole selection known.
        PlacementCase{"scrolled, room right",
                      {100, 0, 300, 200},
                      {240, 40, 10, 16},
                      PixelRect{100, 24, 150, 32},
                      true,
                      true},
        PlacementCase{"scrolled, room above",
                      {100, 100, 300, 200},
                      {890, 500, 10, 16},
                      PixelRect{0, 300, 900, 216},
                      true,
                      true},
        PlacementCase{"scrolled, room below",
                      {100, 0, 300, 200},
                      {890, 100, 10, 16},
                      PixelRect{0, 0, 900, 116},
                      true,
                      true},
        PlacementCase{"scrolled, room left",
                      {100, 0, 300, 200},
                      {990, 600, 10, 16},
                      PixelRect{400, 0, 600, 616},
                      true,
                      true},
        PlacementCase{"scrolled, no room, end at top",
                      {100, 0, 300, 200},
                      {500, 20, 10, 16},
                      PixelRect{0, 0, 1000, 700},
                      true,
                      true,
                      true,
                      false},
        // Scrolled, the whole selection not had.
        PlacementCase{
            "scrolled to the top", {400, 250, 300, 200}, {500, 300, 10, 16}, {}, true, true},
        PlacementCase{"scrolled to the bottom, room below",
                      {400, 250, 300, 200},
                      {500, 300, 10, 16},
                      {},
                      true,
                      false},
        PlacementCase{"scrolled to the bottom, none below",
                      {400, 450, 300, 200},
                      {500, 650, 10, 16},
                      {},
                      true,
                      false}));

// ---- Esc by form code -------------------------------------------------------------------

class FlagDialog : public forms::Form, public EscapeFlags {
 public:
  using forms::Form::Form;
  // Each stays empty unless formshortcutkey calls its setter, so the table can tell "never set"
  // from "set to false".
  std::optional<bool> showAgain, ok, exit;
  std::optional<std::u16string> text;
  void setshowagainflag(bool v) override { showAgain = v; }
  void settextvalue(std::u16string v) override { text = std::move(v); }
  void setokflag(bool v) override { ok = v; }
  void setexitflag(bool v) override { exit = v; }
};

struct EscCase {
  const char* formCode;
  // The fixture sets state.showagain to true before the call, so false here means Esc cleared it.
  bool showagain;  // the shared flag afterwards (it starts True)
  const char16_t* repeatanswer;
  AbortFlag abort;
  std::optional<bool> ownShowAgain, ok, exit;
};

std::ostream& operator<<(std::ostream& os, const EscCase& c) { return os << c.formCode; }

class EscTable : public ToolTest, public ::testing::WithParamInterface<EscCase> {};

TEST_P(EscTable, SetsTheFlagsOfTheFormAndHidesIt) {
  const EscCase& c = GetParam();
  // Shown modeless first so that Esc hiding it is visible through visible().
  auto dialog = forms::load<FlagDialog>(host, u"UserForm");
  dialog->show(forms::ShowMode::modeless);
  state.showagain = true;
  std::int16_t key = forms::vkEscape;
  // The form codes are ASCII, so each narrow char is widened as-is into the UTF-16 string.
  const std::u16string code(c.formCode, c.formCode + std::char_traits<char>::length(c.formCode));
  // The key is passed by reference; every listed form code consumes Esc, leaving it 0.
  formshortcutkey(ctx, key, 0, 0, code, *dialog);
  EXPECT_EQ(key, 0);
  EXPECT_FALSE(dialog->visible());
  EXPECT_EQ(state.showagain, c.showagain);
  EXPECT_EQ(state.repeatanswer, c.repeatanswer);
  EXPECT_EQ(state.abortflag, c.abort);
  EXPECT_EQ(dialog->showAgain, c.ownShowAgain);
  EXPECT_EQ(dialog->ok, c.ok);
  EXPECT_EQ(dialog->exit, c.exit);
  // Where the form's own show-again flag is set, its text value is set to empty as well.
  if (c.ownShowAgain) {
    EXPECT_EQ(dialog->text, u"");
  }
}

INSTANTIATE_TEST_SUITE_P(
    FormCodes, EscTable,
    ::testing::Values(EscCase{"form1", true, u"", AbortFlag::none, false, {}, {}},
                      EscCase{"form2", false, u"", AbortFlag::none, {}, {}, {}},
                      EscCase{"form28", false, u"", AbortFlag::none, {}, {}, {}},
                      EscCase{"form5", true, u"no", AbortFlag::none, {}, {}, {}},
                      EscCase{"form9", true, u"", AbortFlag::none, {}, false, {}},
                      EscCase{"form11", false, u"", AbortFlag::none, {}, false, {}},
                      EscCase{"form13", false, u"", AbortFlag::none, {}, {}, {}},
                      EscCase{"form15", true, u"", AbortFlag::none, {}, false, {}},
                      EscCase{"form16", false, u"", AbortFlag::answered, {}, {}, {}},
                      EscCase{"form25", true, u"", AbortFlag::none, {}, {}, true},
                      EscCase{"form12", true, u"", AbortFlag::none, {}, {}, {}}));

// Word's window at the screen's origin and away from it: a dialog centred on Word, or placed
// beside the selection from the screen's corner, ends inside Word's window.
TEST_F(ToolTest, DialogsArePlacedInsideWordWhereverItStands) {
  auto doc = word.documents().add();
  doc->content().setText(u"The quick brown fox jumps over the lazy dog.");
  doc->range(20, 23).select();
  auto dialog = forms::load<forms::Form>(host, u"UserForm2");
  // Form sizes are in twentieths of a point, so 4000 x 3000 is 200 x 150 points; the checks below
  // divide by 20.
  dialog->setWidth(4000);  // 200 x 150 points
  dialog->setHeight(3000);
  // Run with Word at the screen's origin and at 75,37.5 points, so placement must follow the
  // window rather than the screen.
  for (auto [left, top] : {std::pair{0.0f, 0.0f}, std::pair{75.0f, 37.5f}}) {
    SCOPED_TRACE(left);
    word.setLeft(left);
    word.setTop(top);
    word.setWidth(900);
    word.setHeight(600);
    centreonword(ctx, *dialog);
    // Centred means the dialog's middle (left + 100 points) sits at Word's middle (left + 450 of a
    // 900-wide window); likewise vertically with 75 and 300.
    EXPECT_FLOAT_EQ(dialog->left() / 20 + 100, left + 450);
    EXPECT_FLOAT_EQ(dialog->top() / 20 + 75, top + 300);

    // Reset to the screen's corner so placebesideselection must move the dialog into Word's window
    // on its own.
    dialog->setLeft(0);
    dialog->setTop(0);
    placebesideselection(ctx, false, *dialog);
    EXPECT_GE(dialog->left() / 20, left);
    EXPECT_GE(dialog->top() / 20, top);
    EXPECT_LE(dialog->left() / 20 + 200, left + 900);
    EXPECT_LE(dialog->top() / 20 + 150, top + 600);
  }
}

// ---- Keys of a dialog -------------------------------------------------------------------

class DialogKeysTest : public ToolTest {
 protected:
  // A UserForm2 with one button. SetUp records its size as the saved size, so unfolding has 3000
  // to restore.
  std::shared_ptr<forms::Form> dialog = forms::load<forms::Form>(host, u"UserForm2");
  forms::CommandButton& button = dialog->add<forms::CommandButton>(u"CommandButton1");
  DialogKeyState keys;
  void SetUp() override {
    dialog->setWidth(4000);
    dialog->setHeight(3000);
    keys.savedWidth = 4000;
    keys.savedHeight = 3000;
  }
  // Routes the key as pressed on button1 of form2 and returns what is left of it: 0 when handled,
  // the key itself when left to the control.
  std::int16_t press(std::int16_t key, std::int16_t shift) {
    routedialogkey(ctx, *dialog, keys, u"form2", u"", key, shift, u"button1",
                   common::ControlKind::button, button);
    return key;
  }
};

TEST_F(DialogKeysTest, FoldsOnceAndUnfoldsOnlyAFoldedDialog) {
  // Key 189 with Alt folds the dialog to 400 (20 points). A second fold press is not handled,
  // since the dialog is already folded.
  EXPECT_EQ(press(189, forms::kAltMask), 0);
  EXPECT_EQ(dialog->height(), 400);  // 20 points
  EXPECT_EQ(press(189, forms::kAltMask), 189);
  // Key 107 with Alt brings back savedHeight. Repeated on an unfolded dialog, it is left alone.
  EXPECT_EQ(press(107, forms::kAltMask), 0);
  EXPECT_EQ(dialog->height(), 3000);
  EXPECT_EQ(press(107, forms::kAltMask), 107);
}

TEST_F(DialogKeysTest, AltHomeIsLeftToTheControlOutsideTheScrollingDialogs) {
  std::int16_t key = 36;
  // form12 with Alt leaves this key to the control.
  formshortcutkey(ctx, key, forms::kAltMask, 3000, u"form12", *dialog);
  EXPECT_EQ(key, 36);
}

TEST_F(DialogKeysTest, RepaintNeedsADocument) {
  // Key 220 with Ctrl is left unhandled without a document, and is consumed once one is open.
  EXPECT_EQ(press(220, forms::kCtrlMask), 220);
  word.documents().add();
  EXPECT_EQ(press(220, forms::kCtrlMask), 0);
}

TEST_F(DialogKeysTest, AltMinusWithHelpShownClosesItAndFoldsInOnePress) {
  auto& panel = dialog->add<forms::RichTextBox>(u"HelpTeks");
  std::u16string text = common::helpplain(u"Help");
  // Appends the shortcut-key paragraph to the text and sets keys.helpShown; shownTopic is then set
  // to the topic press passes, button1.
  renderhelp(ctx, *dialog, button, keys.helpShown, text, u"Title");
  keys.shownTopic = u"button1";
  ASSERT_TRUE(keys.helpShown);
  EXPECT_TRUE(text.ends_with(helpformshortcutkeys()));
  // One fold press both closes help, hiding the panel, and folds; the width stays 4000 and only
  // the height drops to 400.
  EXPECT_EQ(press(189, forms::kAltMask), 0);
  EXPECT_FALSE(keys.helpShown);
  EXPECT_FALSE(panel.visible());
  EXPECT_EQ(dialog->width(), 4000);
  EXPECT_EQ(dialog->height(), 400);
}

TEST_F(DialogKeysTest, EscInAComboWithItsListOpenOnlyClosesTheList) {
  auto& combo = dialog->add<forms::ComboBox>(u"ComboBox1");
  dialog->show(forms::ShowMode::modeless);
  state.showagain = true;
  state.dropdownopen = true;
  std::int16_t key = forms::vkEscape;
  // While the combo's list is open, Esc must neither hide the dialog nor clear showagain.
  dialogcombokey(ctx, key, 0, 3000, u"form2", combo, *dialog);
  EXPECT_TRUE(dialog->visible());
  EXPECT_TRUE(state.showagain);
  state.dropdownopen = false;
  // With the list closed, the same Esc is handled as on the dialog: consumed, dialog hidden,
  // showagain cleared.
  dialogcombokey(ctx, key, 0, 3000, u"form2", combo, *dialog);
  EXPECT_EQ(key, 0);
  EXPECT_FALSE(dialog->visible());
  EXPECT_FALSE(state.showagain);
}

TEST_F(DialogKeysTest, ShortcutLettersKeepOnlyWhatCanActAndActOnRelease) {
  auto& box = dialog->add<forms::CheckBox>(u"CheckBox1");
  auto& pages = dialog->add<forms::MultiPage>(u"MultiPage1");
  pages.addPage(u"Page1", u"One");
  pages.addPage(u"Page2", u"Two");
  int pressed = 0;
  button.onClick = [&] { ++pressed; };
  ShortcutLetters letters;
  // B presses the button on any page. X toggles the box only while page index 1 of pages shows.
  letters.add({pressbutton(u'B', button)});
  letters.add(pages, 1, {togglebox(u'X', box)});

  std::int16_t key = u'B';
  button.setEnabled(false);
  // keep takes a letter only if its control can act now. A disabled button leaves the key
  // untouched for the control.
  EXPECT_FALSE(letters.keep(key));
  EXPECT_EQ(key, u'B');  // left to the control
  button.setEnabled(true);
  EXPECT_TRUE(letters.keep(key));
  EXPECT_EQ(key, 0);
  // keep only remembers the letter; the action waits for run.
  EXPECT_EQ(pressed, 0);  // not before the release
  letters.run();
  // The second run does nothing, so a kept letter acts once.
  letters.run();
  EXPECT_EQ(pressed, 1);

  // A letter no longer able to act at the release does nothing.
  key = u'B';
  letters.keep(key);
  button.setEnabled(false);
  // run checks again whether the control can act; the button disabled after keep gets no click.
  letters.run();
  EXPECT_EQ(pressed, 1);

  // A page's letter counts only while its page shows, and a hidden box takes none.
  key = u'X';
  // has reports a registered letter whatever page shows; keep refuses X while page 0 is current.
  EXPECT_TRUE(letters.has(key));
  EXPECT_FALSE(letters.keep(key));
  pages.setValue(1);
  box.setVisible(false);
  // On the right page, a hidden box still takes no letter.
  EXPECT_FALSE(letters.keep(key));
  box.setVisible(true);
  EXPECT_TRUE(letters.keep(key));
  letters.run();
  EXPECT_TRUE(box.value());
  EXPECT_FALSE(letters.has(u'Q'));
}

TEST(HelpTexts, ShortcutParagraphEndsWithTheRightEdgeKeys) {
  const std::u16string text = helpformshortcutkeys();
  EXPECT_TRUE(text.starts_with(u"\r\n\r\nMost controls' shortcut key"));
  // The paragraph starts with two CRLF pairs and ends with F12 followed by the \x02 character.
  EXPECT_TRUE(text.ends_with(u"F12\x02"));
}

TEST_F(DialogKeysTest, CutText256KeepsAtMost256) {
  auto& box = dialog->add<forms::TextBox>(u"TextBox1");
  box.setText(std::u16string(256, u'a'));
  cuttext256(box);
  // Text of exactly 256 characters is left as is; 300 is cut down to 256.
  EXPECT_EQ(box.textLength(), 256);
  box.setText(std::u16string(300, u'a'));
  cuttext256(box);
  EXPECT_EQ(box.textLength(), 256);
}

// ---- Document scroll bars ---------------------------------------------------------------

TEST_F(DialogKeysTest, SetupScrollBarsLeavesThePaneWhereItWas) {
  auto doc = word.documents().add();
  std::u16string text;
  // 400 lines give the document enough height for the vertical bar to have something to scroll.
  for (int i = 0; i < 400; ++i) text += u"A line of the document that goes on for a while.\r";
  doc->content().setText(text);
  auto& vertical = dialog->add<forms::ScrollBar>(u"ScrollBar1");
  dialog->add<forms::ScrollBar>(u"ScrollBar2");
  word::Pane pane = word.activeWindow().activePane();
  pane.setVerticalPercentScrolled(30);
  // Read back rather than assumed 30, since the pane reports its own value.
  const std::int32_t before = pane.verticalPercentScrolled();
  setupscrollbars(ctx, *dialog);  // no Change handler scrolls the pane back
  EXPECT_EQ(pane.verticalPercentScrolled(), before);
  // The bar takes the pane's current percent as its value, on a 0 to 100 range, and setting it
  // must not scroll the pane.
  EXPECT_EQ(vertical.value(), before);
  EXPECT_EQ(vertical.max(), 100);
  EXPECT_TRUE(vertical.enabled());
}

TEST_F(DialogKeysTest, SetupScrollBarsDisablesABarWithNothingToScroll) {
  word.documents().add();
  dialog->add<forms::ScrollBar>(u"ScrollBar1");
  auto& horizontal = dialog->add<forms::ScrollBar>(u"ScrollBar2");
  setupscrollbars(ctx, *dialog);  // the page fits the window's width
  // Nothing to scroll sideways gives a max of 0 and a disabled bar.
  EXPECT_EQ(horizontal.max(), 0);
  EXPECT_FALSE(horizontal.enabled());
}

// ---- Paired lists -------------------------------------------------------------------------

class PairedListsTest : public ToolTest {
 protected:
  // Timers loaded with ctx, and the dialog registered as slot 1 in SetUp. Both lists are
  // multi-select with 40 rows at height 78, and IntegralHeight is off.
  std::shared_ptr<PairTimers> timers = forms::load<PairTimers>(host, ctx);
  std::shared_ptr<forms::Form> dialog = forms::load<forms::Form>(host, u"UserForm13");
  forms::ListBox& a = dialog->add<forms::ListBox>(u"ListBox1");
  forms::ListBox& b = dialog->add<forms::ListBox>(u"ListBox3");
  void SetUp() override {
    for (forms::ListBox* l : {&a, &b}) {
      l->setMultiSelect(forms::MultiSelect::multi);
      l->setIntegralHeight(false);
      l->setHeight(78);
      for (int i = 0; i < 40; ++i) l->addItem(u"row " + base::cstr(i));
    }
    timers->setdialog(1, dialog.get());
  }
};

TEST_F(PairedListsTest, TickCopiesTheScrollOfTheListEnteredLast) {
  state.contentfilled = true;
  b.setTopIndex(10);
  // pairmaster[0] names the list entered last: 3 makes ListBox3 (b) the master, whose top row a
  // copies; 1 below makes ListBox1 (a) the master.
  state.pairmaster[0] = 3;
  timers->tick(1);
  EXPECT_EQ(a.topIndex(), 10);
  a.setTopIndex(2);
  state.pairmaster[0] = 1;
  timers->tick(1);
  EXPECT_EQ(b.topIndex(), 2);
}

TEST_F(PairedListsTest, TickHoldsTheHeightsAndMarksThePendingRowsInView) {
  a.setHeight(81);
  // Each pending row index is followed by \x01. The literal is split because "\x0112" would read
  // as a single hex escape.
  state.pendingselection =
      u"0\x01"
      u"12\x01";
  state.contentfilled = false;
  // With the top row at 8, row 12 is in view and row 0 above it.
  a.setTopIndex(8);
  state.pairmaster[0] = 1;
  timers->tick(1);
  // The tick puts a's height back to the 78 set in SetUp.
  EXPECT_EQ(a.height(), 78);
  EXPECT_TRUE(a.selected(12));
  EXPECT_TRUE(b.selected(12));
  EXPECT_FALSE(a.selected(0));  // above the rows the tick marks
  // After marking the pending rows the tick marks the content as filled.
  EXPECT_EQ(state.contentfilled, true);
}

TEST_F(PairedListsTest, WithNothingPendingTheTickOnlyHoldsHeights) {
  b.setTopIndex(5);
  // With contentfilled left unset and nothing pending, b's scroll is not copied to a.
  state.pairmaster[0] = 3;
  timers->tick(1);
  EXPECT_EQ(a.topIndex(), 0);
}

TEST_F(PairedListsTest, TrackMultiSelectLeavesMarksWhileASelectionIsPending) {
  state.pendingselection = u"0\x01";
  common::MultiSelectState sel;
  a.setListIndex(5);
  std::int16_t shift = 0;
  // A click on row 5 is recorded in sel.selection and counted. While a selection is pending,
  // neither list gets the mark.
  const std::int32_t count = trackmultiselect(ctx, common::kMouseClick, shift, sel, a, &b);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(sel.selection, u"5\x01");
  EXPECT_FALSE(a.selected(5));
  EXPECT_FALSE(b.selected(5));
  state.pendingselection.clear();
  a.setListIndex(6);
  // With nothing pending, the click marks its row.
  trackmultiselect(ctx, common::kMouseClick, shift, sel, a, &b);
  EXPECT_TRUE(a.selected(6));
}

}  // namespace
}  // namespace wordtools
