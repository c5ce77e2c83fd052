/*
 * Exercises the command-bar collection and its controls: adding, naming, finding and deleting bars
 * in the current customization context, per-document bars and settings, protection flags, control
 * copying, button faces moved through the clipboard, and what executing a control does. Bars are
 * reached through app.commandBars(), which follows the active document, or through a document's
 * own commandBars(). A handle fails with kOfficeMethodFailed once its bar or control is deleted or
 * its document closes. Built-in controls with no modelled action are only recorded in
 * app.barStore().executed(), so several tests check that this list stays empty when a control is
 * modelled.
 */
#include "platform/word/application/command_bars.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "base/number.h"
#include "platform/word/application/application.h"
#include "platform/word/document/font.h"
#include "platform/word/document/notes.h"
#include "platform/word/document/tables.h"
#include "platform/word/document/view.h"
#include "platform/word/document/window.h"
#include "platform/word/hosted_app.h"
#include "platform/word/word_test_util.h"

namespace word {
namespace {

using testing::errorOf;
using testing::HostedAppTest;
using testing::utf8;

// New bars go to the document's own context (nullptr: the Normal template).
void customizeIn(Application& app, const std::shared_ptr<Document>& doc) {
  // Sets where app.commandBars().add() stores new bars; a null document selects the Normal
  // template context.
  app.setCustomizationContext(doc ? CustomizationContext::of(doc) : CustomizationContext::normal());
}

// The name a tool makes free: the base, else the base with " 1", " 2" ...
std::u16string uniqueBarName(Application& app, const std::u16string& base) {
  std::u16string name = base;
  // errorOf returns 0 when the lookup finds a bar, so the loop runs while the name is taken. With
  // "Temporary Bar" present, the first name tried is "Temporary Bar 1".
  for (int n = 1; errorOf([&] { app.commandBars().item(name); }) == 0; ++n) {
    name = base + u" " + base::cstr(n);
  }
  return name;
}

TEST(CommandBarsTest, ABarLivesFromAddToDeleteInWordsContext) {
  Application app;
  auto bars = app.commandBars();
  // Built-in bars count here, so a new bar's index comes after them.
  const auto before = bars.count();
  EXPECT_TRUE(bars.item(u"standard").builtIn());
  EXPECT_EQ(errorOf([&] { bars.item(u"No Such Bar"); }), kInvalidArgument);
  // Indexes are 1-based and bounded by count(); one past the end is an invalid argument.
  EXPECT_EQ(errorOf([&] { bars.item(before + 1); }), kInvalidArgument);

  // A new bar is appended at index count()+1, visible and unprotected.
  CommandBar bar = bars.add(u"Temporary Bar", BarPosition::top);
  EXPECT_EQ(bars.count(), before + 1);
  EXPECT_EQ(bar.index(), before + 1);
  EXPECT_EQ(utf8(bars.item(before + 1).name()), "Temporary Bar");
  EXPECT_FALSE(bar.builtIn());
  EXPECT_EQ(bar.position(), BarPosition::top);
  EXPECT_TRUE(bar.visible());
  EXPECT_EQ(bar.protection(), barProtection::none);
  // With no context chosen, new bars go to the Normal template.
  EXPECT_EQ(utf8(bar.context()), "Normal.dotx");
  bar.setVisible(false);
  bar.setPosition(BarPosition::floating);
  // Lookup by name ignores case, and changes made through the handle show in a fresh lookup.
  EXPECT_FALSE(bars.item(u"TEMPORARY BAR").visible());
  EXPECT_EQ(bars.item(u"Temporary Bar").position(), BarPosition::floating);

  bar.delete_();
  EXPECT_EQ(bars.count(), before);
  EXPECT_EQ(errorOf([&] { bars.item(u"Temporary Bar"); }), kInvalidArgument);
  // The deleted bar's handle is stale: reading through it fails.
  EXPECT_EQ(errorOf([&] { bar.name(); }), kOfficeMethodFailed);
  // Built-in bars cannot be deleted.
  EXPECT_EQ(errorOf([&] { bars.item(u"Standard").delete_(); }), kOfficeMethodFailed);
}

TEST(CommandBarsTest, NamesAreUniqueWhereverTheBarsMeet) {
  Application app;
  auto one = app.documents().add();
  auto two = app.documents().add();
  auto bars = app.commandBars();

  bars.add(u"Temporary Bar");
  // A duplicate name is refused regardless of case, and so is the name of a built-in bar.
  EXPECT_EQ(errorOf([&] { bars.add(u"temporary bar"); }), kOfficeMethodFailed);
  EXPECT_EQ(errorOf([&] { bars.add(u"Formatting"); }), kOfficeMethodFailed);
  EXPECT_EQ(utf8(uniqueBarName(app, u"Temporary Bar")), "Temporary Bar 1");
  bars.add(u"Temporary Bar 1");
  EXPECT_EQ(utf8(uniqueBarName(app, u"Temporary Bar")), "Temporary Bar 2");
  // Renaming onto a taken name is refused just as adding it is.
  EXPECT_EQ(errorOf([&] { bars.item(u"Temporary Bar").setName(u"Temporary Bar 1"); }),
            kOfficeMethodFailed);

  // Two documents may each keep a bar of one name; a template bar of it then cannot come.
  customizeIn(app, one);
  bars.add(u"Own Bar");
  customizeIn(app, two);
  bars.add(u"Own Bar");
  customizeIn(app, nullptr);
  // The template context is seen from both documents, so a template bar named Own Bar would clash
  // with each document's bar and is refused.
  EXPECT_EQ(errorOf([&] { bars.add(u"Own Bar"); }), kOfficeMethodFailed);
}

TEST(CommandBarsTest, ADocumentsBarsAreSeenFromItAloneAndCloseWithIt) {
  Application app;
  auto one = app.documents().add();
  auto two = app.documents().add();
  const auto common = app.commandBars().count();

  customizeIn(app, one);
  one->activate();
  CommandBar bar = app.commandBars().add(u"Temporary Bar");
  // A bar in a document context reports that document's full name as its context.
  EXPECT_EQ(utf8(bar.context()), utf8(one->fullName()));
  EXPECT_EQ(one->commandBars().count(), common + 1);
  // The other document's collection neither counts nor finds the bar.
  EXPECT_EQ(two->commandBars().count(), common);
  EXPECT_EQ(errorOf([&] { two->commandBars().item(u"Temporary Bar"); }), kInvalidArgument);
  two->activate();
  // app.commandBars() shows the bars of the active document, so with two active the bar is
  // missing, and it returns once one is active again.
  EXPECT_EQ(errorOf([&] { app.commandBars().item(u"Temporary Bar"); }), kInvalidArgument);
  one->activate();
  EXPECT_EQ(app.commandBars().item(u"Temporary Bar").index(), common + 1);

  // Closing the document removes its bars: the handle fails and the count falls back to the shared
  // bars.
  one->close();
  EXPECT_EQ(errorOf([&] { bar.name(); }), kOfficeMethodFailed);
  EXPECT_EQ(app.commandBars().count(), common);
  // A document made outside any application has no command bars and reports kNotAvailable.
  EXPECT_EQ(errorOf([&] { Document::create()->commandBars(); }), Error::kNotAvailable);
}

TEST(CommandBarsTest, PositionAndProtectionAreKeptPerDocument) {
  Application app;
  auto bars = app.commandBars();
  // Set at application level before any document exists.
  bars.item(u"Forms").setPosition(BarPosition::floating);
  auto one = app.documents().add();
  auto two = app.documents().add();

  // What the tools' prologue does: dock the bar in every document, then float it again.
  for (auto& doc : {one, two}) doc->commandBars().item(u"Forms").setPosition(BarPosition::top);
  EXPECT_EQ(one->commandBars().item(u"Forms").position(), BarPosition::top);
  two->close();
  one->commandBars().item(u"Forms").setPosition(BarPosition::floating);
  EXPECT_EQ(one->commandBars().item(u"Forms").position(), BarPosition::floating);

  auto three = app.documents().add();
  // A document added afterwards sees Forms floating.
  EXPECT_EQ(three->commandBars().item(u"Forms").position(), BarPosition::floating);
  // Set through the application, the protection shows on three's Standard bar but not on one's.
  app.commandBars().item(u"Standard").setProtection(barProtection::noCustomize);
  EXPECT_EQ(three->commandBars().item(u"Standard").protection(), barProtection::noCustomize);
  EXPECT_EQ(one->commandBars().item(u"Standard").protection(), barProtection::none);

  CommandBar locked = three->commandBars().item(u"Standard");
  struct Case {
    const char* what;
    std::function<void()> call;
  };
  // Each edit here must fail on a bar under noCustomize. This includes pasting a face while a
  // picture is on the clipboard and copying a control from another bar onto it.
  const Case refused[] = {
      {"add a control", [&] { locked.controls().add(ControlType::button); }},
      {"delete a control", [&] { locked.controls().item(1).delete_(); }},
      {"change a caption", [&] { locked.controls().item(1).setCaption(u"x"); }},
      {"change a tag", [&] { locked.controls().item(1).setTag(u"x"); }},
      {"change a tip", [&] { locked.controls().item(1).setTooltipText(u"x"); }},
      {"change a description", [&] { locked.controls().item(1).setDescriptionText(u"x"); }},
      {"change a macro", [&] { locked.controls().item(1).setOnAction(u"x"); }},
      {"change a style", [&] { locked.controls().item(1).setStyle(ButtonStyle::icon); }},
      {"paste a face",
       [&] {
         app.clipboard().setPicture(Picture{u"x"});
         locked.controls().item(1).pasteFace();
       }},
      {"copy onto it",
       [&] { one->commandBars().item(u"Formatting").controls().item(3).copy(&locked); }},
  };
  for (const auto& c : refused) {
    EXPECT_EQ(errorOf(c.call), kOfficeMethodFailed) << c.what;
  }
  // The same edit on one's unprotected Standard bar succeeds, so the refusals come from the
  // protection and not from the operation.
  EXPECT_EQ(errorOf([&] { one->commandBars().item(u"Standard").controls().add(); }), 0);

  // Protection values combine with |; with these two set, hiding and moving the bar are refused.
  locked.setProtection(barProtection::noChangeVisible | barProtection::noMove);
  EXPECT_EQ(errorOf([&] { locked.setVisible(false); }), kOfficeMethodFailed);
  EXPECT_EQ(errorOf([&] { locked.setPosition(BarPosition::bottom); }), kOfficeMethodFailed);
}

TEST(CommandBarsTest, ControlsKeepWhatTheToolsWriteAndCopyWithIt) {
  Application app;
  CommandBar bar = app.commandBars().add(u"Temporary Bar");
  auto controls = bar.controls();
  // An id that names no control is rejected as a bad parameter.
  EXPECT_EQ(errorOf([&] { controls.add(ControlType::button, 99999); }), Error::kBadParameter);

  CommandBarControl button = controls.add(ControlType::button);
  button.setCaption(u"&Mine");
  button.setTag(u"7");
  button.setDescriptionText(u"Formatting");
  button.setStyle(ButtonStyle::iconAndCaption);
  button.setState(ButtonState::down);
  // With no tip set, the tooltip is the caption without its & marker: "&Mine" reads "Mine".
  EXPECT_EQ(utf8(button.tooltipText()), "Mine");
  button.setTooltipText(u"3");
  // A position of 1 inserts ahead of the existing button, which moves to index 2; giving an id
  // makes the control built-in.
  CommandBarControl bold = controls.add(ControlType::button, 113, 1);
  EXPECT_EQ(bold.index(), 1);
  EXPECT_EQ(button.index(), 2);
  EXPECT_TRUE(bold.builtIn());
  EXPECT_EQ(bold.id(), 113);

  // Copying onto a null bar keeps the copy on the same bar, here at position 1, with tag,
  // description, tip, style and state carried over; the bar then holds 3 controls.
  CommandBarControl copied = button.copy(nullptr, 1);
  EXPECT_EQ(copied.index(), 1);
  EXPECT_EQ(utf8(copied.tag()), "7");
  EXPECT_EQ(utf8(copied.descriptionText()), "Formatting");
  EXPECT_EQ(utf8(copied.tooltipText()), "3");
  EXPECT_EQ(copied.style(), ButtonStyle::iconAndCaption);
  EXPECT_EQ(copied.state(), ButtonState::down);
  EXPECT_EQ(controls.count(), 3);

  copied.delete_();
  EXPECT_EQ(controls.count(), 2);
  // After delete the copy's handle is stale and two controls remain, so index 3 is out of range.
  EXPECT_EQ(errorOf([&] { copied.caption(); }), kOfficeMethodFailed);
  EXPECT_EQ(errorOf([&] { controls.item(3); }), kInvalidArgument);
}

TEST(CommandBarsTest, FacesGoThroughTheClipboard) {
  Application app;
  auto controls = app.commandBars().add(u"Temporary Bar").controls();
  CommandBarControl from = controls.add(ControlType::button);
  CommandBarControl to = controls.add(ControlType::button);
  // Pasting with nothing on the clipboard fails.
  EXPECT_EQ(errorOf([&] { to.pasteFace(); }), kOfficeMethodFailed);

  app.clipboard().setPicture(Picture{u"smiley"});
  // from takes the "smiley" picture as its face.
  from.pasteFace();
  app.clipboard().setPicture(Picture{u"other"});
  // copyFace replaces the clipboard's "other" picture with from's face, so to receives "smiley".
  from.copyFace();
  EXPECT_EQ(app.clipboard().kind(), Clipboard::Kind::buttonFace);
  to.pasteFace();
  EXPECT_EQ(utf8(to.face().data), "smiley");
  app.clipboard().clear();
  // Once the clipboard is cleared, pasting fails again.
  EXPECT_EQ(errorOf([&] { to.pasteFace(); }), kOfficeMethodFailed);
  // Copying the face of a built-in Formatting control fails.
  EXPECT_EQ(errorOf([&] { app.commandBars().item(u"Formatting").controls().item(1).copyFace(); }),
            kOfficeMethodFailed);
}

TEST(CommandBarsTest, RepeatUndoAndRedoFollowTheEdits) {
  Application app;
  auto bars = app.commandBars();
  auto controls = bars.add(u"Temporary Bar").controls();
  // These controls take the Repeat, Undo and Redo ids, so their enabled state and tips follow the
  // active document's history.
  CommandBarControl repeat = controls.add(ControlType::button, controlId::repeat);
  CommandBarControl undo = controls.add(ControlType::button, controlId::undo);
  CommandBarControl redo = controls.add(ControlType::button, controlId::redo);
  EXPECT_FALSE(undo.enabled());  // no document

  auto doc = app.documents().add();
  struct State {
    bool repeat, undo, redo;
    const char *repeatTip, *undoTip, *redoTip;
  };
  auto expect = [&](const State& s, const char* step) {
    EXPECT_EQ(repeat.enabled(), s.repeat) << step;
    EXPECT_EQ(undo.enabled(), s.undo) << step;
    EXPECT_EQ(redo.enabled(), s.redo) << step;
    EXPECT_EQ(utf8(repeat.tooltipText()), s.repeatTip) << step;
    EXPECT_EQ(utf8(undo.tooltipText()), s.undoTip) << step;
    EXPECT_EQ(utf8(redo.tooltipText()), s.redoTip) << step;
  };
  // With an empty history all three are disabled and their tips begin "Can't".
  expect({false, false, false, "Can't Repeat", "Can't Undo", "Can't Redo"}, "new document");

  // Typed text becomes a Typing action, which both Repeat and Undo offer.
  doc->selection().typeText(u"Hello world");
  expect({true, true, false, "Repeat Typing", "Undo Typing", "Can't Redo"}, "typed");

  doc->selection().setRange(0, 5);
  doc->selection().setBold(kTrue);
  expect({true, true, false, "Repeat Bold", "Undo Bold", "Can't Redo"}, "bold");

  // Undo reverts the bold. Redo then offers Bold, Undo falls back to Typing, and Repeat still
  // offers Bold.
  undo.execute();
  EXPECT_EQ(doc->range(0, 5).bold(), 0);
  expect({true, true, true, "Repeat Bold", "Undo Typing", "Redo Bold"}, "undone");

  redo.execute();
  EXPECT_EQ(doc->range(0, 5).bold(), kTrue);
  doc->selection().setRange(6, 11);
  // Repeat applies the last action, bold, to the new selection "world" at 6 to 11.
  repeat.execute();
  EXPECT_EQ(doc->range(6, 11).bold(), kTrue);

  doc->undoHistory().clear();
  // With the history cleared, executing Undo fails.
  EXPECT_EQ(errorOf([&] { undo.execute(); }), kOfficeMethodFailed);
}

TEST(CommandBarsTest, FontBoxesReadAndFormatTheSelection) {
  Application app;
  auto doc = app.documents().add();
  doc->content().setText(u"small big");
  // Only "big" is 20 points; "small" keeps the default of 12-point Times New Roman.
  doc->range(6, 9).font().setSize(20);
  auto controls = app.commandBars().add(u"Temporary Bar").controls();
  CommandBarControl name = controls.add(ControlType::comboBox, controlId::fontName);
  CommandBarControl size = controls.add(ControlType::comboBox, controlId::fontSize);

  doc->selection().setRange(0, 5);
  EXPECT_EQ(utf8(name.text()), "Times New Roman");
  EXPECT_EQ(utf8(size.text()), "12");
  doc->selection().setRange(0, 9);
  // A selection spanning both sizes has no single size, so the box reads empty.
  EXPECT_EQ(utf8(size.text()), "");

  name.setText(u"Arial");
  // Text set in a box formats the whole selection. The size 10.4 is stored as 10.5, and the last
  // change is one undo entry named Font Size.
  size.setText(u"10.4");
  EXPECT_EQ(utf8(doc->range(0, 9).font().name()), "Arial");
  EXPECT_EQ(doc->range(0, 9).font().size(), 10.5f);
  EXPECT_EQ(utf8(doc->undoHistory().undoNames().front()), "Font Size");
  // Zero, 1639, a unit suffix and empty text are each refused.
  for (const char16_t* bad : {u"0", u"1639", u"12pt", u""}) {
    EXPECT_NE(errorOf([&] { size.setText(bad); }), 0) << utf8(bad);
  }
}

TEST(CommandBarsTest, BuiltInControlsWithoutAModelAreRecordedAndSaidUnavailable) {
  Application app;
  auto doc = app.documents().add();
  auto controls = app.commandBars().add(u"Temporary Bar").controls();
  // These ids have no modelled action, so each click is only recorded.
  for (int id : {750, 144, 782, 796, 173, 3704}) {
    controls.add(ControlType::button, id).execute();
  }
  // Each record keeps the id, the control's name and the document it ran in; the status bar shows
  // the message for the last one.
  const auto& done = app.barStore().executed();
  ASSERT_EQ(done.size(), 6u);
  EXPECT_EQ(done.front().id, 750);
  EXPECT_EQ(utf8(done.front().name), "Properties");
  EXPECT_EQ(utf8(done.back().name), "Table Properties");
  EXPECT_EQ(utf8(done.back().document), utf8(doc->fullName()));
  EXPECT_EQ(utf8(app.statusBar()), "Table Properties is not available here.");

  doc->content().setText(u"word");
  doc->selection().setRange(0, 4);
  // A modelled control, 113 here, bolds the selection and adds no record, so the list stays at 6.
  controls.add(ControlType::button, 113).execute();
  EXPECT_EQ(doc->range(0, 4).bold(), kTrue);
  EXPECT_EQ(done.size(), 6u);
}

// The Tables and Borders commands on the selection's table, each one undoable action.
TEST(CommandBarsTest, TableControlsActOnTheSelectionsTable) {
  struct Case {
    const char* what;
    int id;
    bool firstRowOnly;  // the selection in the first row rather than the whole table
    std::function<void(Table&)> check;
  };
  const std::vector<Case> cases = {
      {"AutoFit to Contents", 3907, false,
       [](Table& t) {
         EXPECT_TRUE(t.allowAutoFit());
         EXPECT_EQ(t.column(2).preferredWidthType(), PreferredWidthType::auto_);
       }},
      {"AutoFit to Window", 3908, false,
       [](Table& t) {
         EXPECT_EQ(t.preferredWidthType(), PreferredWidthType::percent);
         EXPECT_EQ(t.preferredWidth(), 100);
       }},
      {"Fixed Column Width", 3909, false,
       [](Table& t) {
         EXPECT_FALSE(t.allowAutoFit());
         EXPECT_EQ(t.column(1).width(), 100);
         EXPECT_EQ(t.column(2).width(), 200);
       }},
      {"Distribute Columns Evenly", 2067, false,
       [](Table& t) {
         // The 300-point total is split as 150 and 150.
         EXPECT_EQ(t.column(1).width(), 150);
         EXPECT_EQ(t.column(2).width(), 150);
       }},
      // A row as high as its text counts as one line of 12 points.
      {"Distribute Rows Evenly", 2068, false,
       [](Table& t) {
         // Row 1 is 30 points and rows 2 and 3 count 14.4 each, so every row becomes 58.8 / 3 =
         // 19.6.
         for (int r = 1; r <= 3; ++r) EXPECT_FLOAT_EQ(t.row(r).height(), (30 + 2 * 14.4f) / 3);
       }},
      {"Heading Rows Repeat", 805, false, [](Table& t) { EXPECT_TRUE(t.rows().headingFormat()); }},
      {"Heading Rows Repeat in one row", 805, true,
       [](Table& t) {
         EXPECT_TRUE(t.row(1).headingFormat());
         EXPECT_FALSE(t.row(2).headingFormat());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Application app;
    auto doc = app.documents().add();
    // With no table yet, each command is refused with kNotAvailable. The control added here stays
    // on Bar and is run later through item(1).
    EXPECT_EQ(errorOf([&] {
                app.commandBars().add(u"Bar").controls().add(ControlType::button, c.id).execute();
              }),
              Error::kNotAvailable);  // outside a table
    // A 3-row, 2-column table with columns of 100 and 200 points and a first row 30 points high
    // gives every check known starting sizes.
    Table t = doc->tables().add(doc->range(0, 0), 3, 2);
    t.column(1).setWidth(100);
    t.column(2).setWidth(200);
    t.row(1).setHeight(30);
    // The history length before the command, so the check after it sees exactly one new entry.
    const auto steps = doc->undoHistory().undoNames().size();
    c.firstRowOnly ? t.cell(1, 1).select() : t.select();
    app.commandBars().item(u"Bar").controls().item(1).execute();
    c.check(t);
    EXPECT_EQ(doc->undoHistory().undoNames().size(), steps + 1);
    // Undoing that one entry restores the widths, the heading flag and row 2's height of 0,
    // showing the command was a single action.
    doc->undo();
    EXPECT_EQ(t.column(1).width(), 100);
    EXPECT_FALSE(t.row(1).headingFormat());
    EXPECT_EQ(t.row(2).height(), 0);
    // Modelled table commands are not put on the executed list.
    EXPECT_TRUE(app.barStore().executed().empty());
  }
}

TEST(CommandBarsTest, HeadingRowsRepeatTurnsOffWhenEveryTouchedRowIsOne) {
  Application app;
  auto doc = app.documents().add();
  Table t = doc->tables().add(doc->range(0, 0), 2, 2);
  t.row(1).setHeadingFormat(true);
  t.select();
  CommandBarControl heading =
      app.commandBars().add(u"Bar").controls().add(ControlType::button, 805);
  heading.execute();  // one of two: both become heading rows
  EXPECT_TRUE(t.rows().headingFormat());
  // When every touched row is already a heading row, the toggle turns all of them off.
  heading.execute();
  EXPECT_FALSE(t.row(1).headingFormat());
  EXPECT_FALSE(t.row(2).headingFormat());
}

TEST_F(HostedAppTest, FormatAutoShapeOpensFormatObject) {
  auto doc = app.documents().add();
  doc->content().setText(u"text");
  bool shown = false;
  // whenShown runs the handler when the dialog appears; clicking Cancel closes it, and shown
  // proves it opened.
  s.host.whenShown(u"Dialog960", [&shown](forms::User& u) {
    shown = true;
    u.click(u"Cancel");
  });
  app.commandBars().add(u"Bar").controls().add(ControlType::button, 3249).execute();
  EXPECT_TRUE(shown);
  // The click is recorded under its name even though a dialog handled it.
  ASSERT_EQ(app.barStore().executed().size(), 1u);
  EXPECT_EQ(utf8(app.barStore().executed().front().name), "Format AutoShape");
}

TEST(CommandBarsTest, HeaderAndFooterAndCommentsSwitchTheView) {
  Application app;
  auto doc = app.documents().add();
  doc->content().setText(u"text");
  auto controls = app.commandBars().add(u"Temporary Bar").controls();
  CommandBarControl headers = controls.add(ControlType::button, controlId::headerFooter);
  CommandBarControl comments = controls.add(ControlType::button, controlId::comments);
  View view = doc->activeWindow().view();

  // The first click switches to print view and moves to the primary header; the second returns to
  // the main document.
  headers.execute();
  EXPECT_EQ(view.type(), ViewType::printView);
  EXPECT_EQ(view.seekView(), SeekView::primaryHeader);
  headers.execute();
  EXPECT_EQ(view.seekView(), SeekView::mainDocument);

  EXPECT_EQ(errorOf([&] { comments.execute(); }), Error::kNotAvailable);  // none to show
  doc->comments().add(doc->range(0, 4), u"note");
  // With a comment present, the comments pane opens and a second click closes it; neither click is
  // recorded as unmodelled.
  comments.execute();
  EXPECT_EQ(view.splitSpecial(), SpecialPane::comments);
  comments.execute();
  EXPECT_EQ(view.splitSpecial(), SpecialPane::none);
  EXPECT_TRUE(app.barStore().executed().empty());
}

TEST(CommandBarsTest, AClickRunsTheControlsMacro) {
  Application app;
  auto doc = app.documents().add();
  // The macro writes a document variable, which is how the test sees that the click ran it.
  doc->vbProject().addComponent(ComponentType::standardModule, u"Tools",
                                u"Sub Mark()\r\nThisDocument.Variables(\"clicked\") = \"yes\"\r\n"
                                u"End Sub\r\n");
  // The bar goes into this document's context, where the macro's project lives.
  customizeIn(app, doc);
  CommandBarControl button = app.commandBars().add(u"Tools").controls().add();
  button.setCaption(u"&Mark");
  // onAction names the macro as module.procedure.
  button.setOnAction(u"Tools.Mark");
  EXPECT_EQ(utf8(button.onAction()), "Tools.Mark");
  button.execute();
  EXPECT_EQ(utf8(doc->variable(u"clicked").value_or(u"")), "yes");
  // A macro that is not there is an error of the click, as Word reports it.
  button.setOnAction(u"Tools.Missing");
  EXPECT_NE(errorOf([&] { button.execute(); }), 0);
}

}  // namespace
}  // namespace word
