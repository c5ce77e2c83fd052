/*
 * Exercises the application window, document windows with their panes and views, conversions
 * between points and other measures, scrolling, screen positions of ranges and shapes, the
 * browser, and some application-wide settings. Most tests build an Application, add a document
 * through addDoc, then drive a Window. window.view() acts on the active pane, so which pane is
 * active decides the view and selection a call reaches. NotesFixture supplies a document with two
 * footnotes in normal view, and BrowseFixture a long text repeating in groups of three paragraphs.
 * Errors are read through errorOf, which gives 0 when a call raises nothing.
 */
#include <gtest/gtest.h>

#include <functional>
#include <tuple>

#include "platform/word/application/application.h"
#include "platform/word/document/find.h"
#include "platform/word/document/notes.h"
#include "platform/word/document/selection.h"
#include "platform/word/document/shapes.h"
#include "platform/word/document/units.h"
#include "platform/word/document/window.h"
#include "platform/word/text/measures.h"
#include "platform/word/word_test_util.h"

namespace word {
namespace {

using testing::errorOf;
using testing::utf8;

// A document of the application with the given main text.
std::shared_ptr<Document> addDoc(Application& app, std::u16string_view text) {
  auto doc = app.documents().add();
  doc->content().setText(text);
  // Clearing after setText keeps the starting text out of the undo history.
  doc->undoHistory().clear();
  return doc;
}

// A document long enough to scroll: forty paragraphs of text.
std::u16string longText() {
  std::u16string text;
  // Each paragraph is 40 characters including its mark; callers join three copies into 120
  // paragraphs.
  for (int i = 0; i < 40; ++i) text += u"Paragraph of some length for scrolling.\r";
  return text;
}

TEST(MeasuresTest, ConvertsBetweenPointsAndTheOtherMeasures) {
  struct Case {
    const char* what;
    std::function<float(float)> convert;
    float in;
    float out;
  };
  ScreenMetrics screen;  // 96 by 96 dots per inch
  ScreenMetrics tall;
  tall.dpiY = 120;
  // Expected values use 72 points per inch, 12 points per pica and per line, and pixels at the
  // screen's dots per inch. At 96 dpi, 72 points are 96 pixels; down the screen whose dpiY is 120
  // they are 120 pixels.
  const Case cases[] = {
      {"inches to points", inchesToPoints, 1.5f, 108},
      {"points to inches", pointsToInches, 36, 0.5f},
      {"centimetres to points", centimetersToPoints, 2.54f, 72},
      {"points to centimetres", pointsToCentimeters, 72, 2.54f},
      {"millimetres to points", millimetersToPoints, 25.4f, 72},
      {"points to millimetres", pointsToMillimeters, 36, 12.7f},
      {"picas to points", picasToPoints, 2, 24},
      {"points to picas", pointsToPicas, 18, 1.5f},
      {"lines to points", linesToPoints, 2, 24},
      {"points to lines", pointsToLines, 18, 1.5f},
      {"points to pixels", [&](float v) { return screen.pointsToPixels(v); }, 72, 96},
      {"pixels to points", [&](float v) { return screen.pixelsToPoints(v); }, 16, 12},
      {"points to pixels down a denser screen",
       [&](float v) { return tall.pointsToPixels(v, true); }, 72, 120},
      {"across it the width's density", [&](float v) { return tall.pointsToPixels(v, false); }, 72,
       96},
      {"pixels to points down it", [&](float v) { return tall.pixelsToPoints(v, true); }, 120, 72},
  };
  for (const auto& c : cases) EXPECT_NEAR(c.convert(c.in), c.out, 1e-4) << c.what;
  // With 1440 twips per inch, that is 1440 / 96 = 15 across the default screen and 1440 / 120 = 12
  // down the taller one.
  EXPECT_FLOAT_EQ(screen.twipsPerPixel(false), 15);
  EXPECT_FLOAT_EQ(tall.twipsPerPixel(true), 12);
}

TEST(AppWindowTest, MaximisedFillsTheScreenAndCannotBeSized) {
  Application app;
  app.setWidth(500);
  app.setLeft(40);
  EXPECT_FLOAT_EQ(app.width(), 500);
  // Usable height leaves out the bars above and below, from 540 points here.
  EXPECT_FLOAT_EQ(app.usableHeight(), 540 - AppWindow::kBarsAbove - AppWindow::kBarsBelow);

  // Maximising keeps the normal bounds, which return when going back to normal. While maximised,
  // size and position setters raise kNotAvailable.
  app.setWindowState(WindowState::maximize);
  EXPECT_FLOAT_EQ(app.left(), 0);
  EXPECT_FLOAT_EQ(app.width(), 768);  // 1024 pixels at 96 dots per inch
  // 768 screen pixels at 96 dots per inch are 576 points.
  EXPECT_FLOAT_EQ(app.height(), 576);
  EXPECT_EQ(errorOf([&] { app.setWidth(300); }), Error::kNotAvailable);
  EXPECT_EQ(errorOf([&] { app.setTop(10); }), Error::kNotAvailable);

  app.setWindowState(WindowState::minimize);
  EXPECT_FLOAT_EQ(app.usableWidth(), 0);
  app.setWindowState(WindowState::normal);
  EXPECT_FLOAT_EQ(app.width(), 500);
  EXPECT_FLOAT_EQ(app.left(), 40);
  // A zero height is refused as out of range.
  EXPECT_EQ(errorOf([&] { app.setHeight(0); }), Error::kValueOutOfRange);
}

TEST(ApplicationWindowsTest, OneWindowPerDocumentWhoseSelectionIsTheDocuments) {
  Application app;
  // With no document open, both the active window and the selection raise kNoDocumentOpen.
  EXPECT_EQ(errorOf([&] { app.activeWindow(); }), Error::kNoDocumentOpen);
  EXPECT_EQ(errorOf([&] { app.selection(); }), Error::kNoDocumentOpen);
  auto first = addDoc(app, u"first");
  auto second = addDoc(app, u"second");

  EXPECT_EQ(app.windows().count(), 2);
  // Window 1 belongs to the second document, the one added last. Names match regardless of case,
  // so "DOCUMENT1" finds the first document's window.
  EXPECT_EQ(&app.windows().item(1), &second->activeWindow());
  EXPECT_EQ(&app.windows().item(u"DOCUMENT1").document(), first.get());
  EXPECT_EQ(errorOf([&] { app.windows().item(3); }), Error::kNoSuchMember);
  EXPECT_EQ(errorOf([&] { app.windows().item(u"Document9"); }), Error::kNoSuchMember);

  EXPECT_EQ(&app.activeWindow().document(), second.get());
  EXPECT_EQ(&app.selection(), &second->selection());
  // Activating a window makes its document active and routes app.selection() to that document's
  // selection.
  app.windows().item(2).activate();
  EXPECT_EQ(app.activeDocument(), first);
  EXPECT_EQ(&app.selection(), &first->selection());
  EXPECT_EQ(utf8(app.activeWindow().caption()), "Document1");

  // Closing a document removes its window, and asking the closed document for its window raises
  // kObjectDeleted.
  first->close();
  EXPECT_EQ(app.windows().count(), 1);
  EXPECT_EQ(errorOf([&] { first->activeWindow(); }), Error::kObjectDeleted);
}

// A document in normal view with two footnotes, the selection on "middle".
struct NotesFixture {
  Application app;
  std::shared_ptr<Document> doc = addDoc(app, u"start middle end");
  Window& window = doc->activeWindow();

  NotesFixture() {
    doc->footnotes().add(doc->range(5, 5), u"first note");
    doc->footnotes().add(doc->range(12, 12), u"second note");
    // Normal view, because a footnotes pane can't open in print layout.
    window.view().setType(ViewType::normal);
    doc->range(7, 13).select();
  }
};

TEST(PaneTest, SplitSpecialOpensTheNotesPaneAndNoneComesBackToTheText) {
  NotesFixture f;
  Range before = f.doc->selection().range();

  // Opening a special pane adds pane 2, makes it active and moves the document's selection into
  // that story. Pane 1 keeps its main-text selection, and the view type stays normal.
  f.window.view().setSplitSpecial(SpecialPane::footnotes);
  EXPECT_EQ(f.window.panes().count(), 2);
  EXPECT_EQ(f.window.activePane().index(), 2);
  EXPECT_EQ(f.window.view().splitSpecial(), SpecialPane::footnotes);
  EXPECT_EQ(f.doc->selection().storyType(), StoryType::footnotes);
  EXPECT_EQ(f.window.panes().item(1).selectionRange().storyType(), StoryType::mainText);
  EXPECT_EQ(f.window.view().type(), ViewType::normal);

  // The main pane keeps its own selection while the notes pane is active.
  f.window.panes().item(1).activate();
  EXPECT_TRUE(f.doc->selection().isEqual(before));
  f.window.panes().item(2).activate();
  EXPECT_EQ(f.doc->selection().storyType(), StoryType::footnotes);

  // Closing the special pane goes back to one pane and restores the selection held before it
  // opened.
  f.window.view().setSplitSpecial(SpecialPane::none);
  EXPECT_EQ(f.window.panes().count(), 1);
  EXPECT_EQ(f.window.view().splitSpecial(), SpecialPane::none);
  EXPECT_TRUE(f.doc->selection().isEqual(before));
  EXPECT_EQ(errorOf([&] { f.window.panes().item(2); }), Error::kNoSuchMember);
}

TEST(PaneTest, SpecialPanesThatCannotOpenRaise) {
  struct Case {
    const char* what;
    ViewType view;
    SpecialPane pane;
    int error;
  };
  // An error of 0 marks a pane that opens. A raising case leaves the single pane, while a
  // successful one makes two. 40 lies outside SpecialPane's values.
  const Case cases[] = {
      {"footnotes in print layout", ViewType::printView, SpecialPane::footnotes,
       Error::kNotAvailable},
      {"endnotes when there are none", ViewType::normal, SpecialPane::endnotes,
       Error::kNotAvailable},
      {"comments when there are none", ViewType::normal, SpecialPane::comments,
       Error::kNotAvailable},
      {"header in print layout", ViewType::printView, SpecialPane::primaryHeader,
       Error::kNotAvailable},
      {"a separator", ViewType::normal, SpecialPane::footnoteSeparator, Error::kNotAvailable},
      {"no such pane", ViewType::normal, static_cast<SpecialPane>(40), Error::kValueOutOfRange},
      {"footnotes in normal view", ViewType::normal, SpecialPane::footnotes, 0},
      {"the current page's footer", ViewType::outline, SpecialPane::currentPageFooter, 0},
  };
  for (const auto& c : cases) {
    // A fresh fixture per case, so every case starts with one pane in normal view.
    NotesFixture f;
    f.window.view().setType(c.view);
    EXPECT_EQ(errorOf([&] { f.window.view().setSplitSpecial(c.pane); }), c.error) << c.what;
    EXPECT_EQ(f.window.panes().count(), c.error ? 1 : 2) << c.what;
  }
}

TEST(PaneTest, HeaderPaneEditsTheSectionsHeaderStory) {
  NotesFixture f;
  f.window.view().setSplitSpecial(SpecialPane::evenPagesFooter);
  EXPECT_EQ(f.doc->selection().storyType(), StoryType::evenPagesFooter);
  // Typed text lands in the even-pages footer story, which reads back ending with its own
  // paragraph mark.
  f.doc->selection().typeText(u"Page foot");
  EXPECT_EQ(utf8(f.doc->storyRanges(StoryType::evenPagesFooter).text()), "Page foot\r");
  // Another special pane takes the second pane's place.
  f.window.view().setSplitSpecial(SpecialPane::footnotes);
  EXPECT_EQ(f.window.panes().count(), 2);
  EXPECT_EQ(f.doc->selection().storyType(), StoryType::footnotes);
}

TEST(PaneTest, PrintLayoutClosesTheNotesPaneButNotTheComments) {
  NotesFixture f;
  f.doc->comments().add(f.doc->range(0, 5), u"remark");
  f.window.view().setSplitSpecial(SpecialPane::footnotes);
  // With the notes pane active, window.view() is that pane's view, and print layout can't be set
  // on it.
  EXPECT_EQ(errorOf([&] { f.window.view().setType(ViewType::printView); }), Error::kNotAvailable)
      << "a notes pane's own view";
  // Switching the main pane to print layout closes the notes pane and returns the selection to the
  // main text.
  f.window.panes().item(1).view().setType(ViewType::printView);
  EXPECT_EQ(f.window.panes().count(), 1);
  EXPECT_EQ(f.doc->selection().storyType(), StoryType::mainText);

  f.window.view().setSplitSpecial(SpecialPane::comments);
  // A comments pane stays open when the main pane switches to web layout.
  f.window.panes().item(1).view().setType(ViewType::web);
  EXPECT_EQ(f.window.panes().count(), 2);
  EXPECT_EQ(f.doc->selection().storyType(), StoryType::comments);
}

TEST(PaneTest, SplitVerticalSplitsMovesAndCloses) {
  Application app;
  auto doc = addDoc(app, u"some text");
  Window& w = doc->activeWindow();
  doc->range(2, 4).select();
  // An unsplit window reports a split of 0.
  EXPECT_EQ(w.splitVertical(), 0);
  EXPECT_FALSE(w.split());

  // Setting a split percentage opens pane 2 at the same selection start and leaves pane 1 active.
  w.setSplitVertical(30);
  EXPECT_TRUE(w.split());
  EXPECT_EQ(w.splitVertical(), 30);
  EXPECT_EQ(w.activePane().index(), 1);
  EXPECT_EQ(w.panes().item(2).selectionRange().start(), 2);
  EXPECT_EQ(w.view().splitSpecial(), SpecialPane::none);

  // Each pane has its own selection and view.
  w.panes().item(2).activate();
  doc->range(5, 9).select();
  // Zoom set through window.view() while pane 2 is active stays with pane 2.
  w.view().zoom().setPercentage(150);
  w.panes().item(1).activate();
  EXPECT_EQ(doc->selection().start(), 2);
  EXPECT_EQ(w.view().zoom().percentage(), 100);
  EXPECT_EQ(w.panes().item(2).view().zoom().percentage(), 150);

  // 101 is refused. 100 removes the split and reads back as 0, and the one remaining pane can't be
  // closed.
  EXPECT_EQ(errorOf([&] { w.setSplitVertical(101); }), Error::kValueOutOfRange);
  w.setSplitVertical(100);
  EXPECT_FALSE(w.split());
  EXPECT_EQ(w.splitVertical(), 0);
  EXPECT_EQ(errorOf([&] { w.activePane().close(); }), Error::kNotAvailable);

  // setSplit(true) splits at 50 percent; closing either pane then leaves one.
  w.setSplit(true);
  EXPECT_EQ(w.splitVertical(), 50);
  w.panes().item(1).close();
  EXPECT_EQ(w.panes().count(), 1);
}

TEST(ViewTest, SeekViewGoesToHeadersAndNotesAndBack) {
  NotesFixture f;
  View view = f.window.view();
  Range before = f.doc->selection().range();
  EXPECT_EQ(errorOf([&] { view.setSeekView(SeekView::primaryHeader); }), Error::kNotAvailable)
      << "normal view";

  // In print layout, seeking moves the selection into the sought story. Seeking back to the main
  // document restores the selection from before.
  view.setType(ViewType::printView);
  view.setSeekView(SeekView::firstPageHeader);
  EXPECT_EQ(f.doc->selection().storyType(), StoryType::firstPageHeader);
  EXPECT_EQ(view.seekView(), SeekView::firstPageHeader);
  view.setSeekView(SeekView::footnotes);
  EXPECT_EQ(view.seekView(), SeekView::footnotes);
  view.setSeekView(SeekView::mainDocument);
  EXPECT_EQ(view.seekView(), SeekView::mainDocument);
  EXPECT_TRUE(f.doc->selection().isEqual(before));

  // Leaving print layout brings a seek view back to the main text.
  view.setSeekView(SeekView::currentPageFooter);
  // Seeking the current page's footer lands in the primary footer story of this document.
  EXPECT_EQ(f.doc->selection().storyType(), StoryType::primaryFooter);
  view.setType(ViewType::normal);
  EXPECT_TRUE(f.doc->selection().isEqual(before));

  view.setType(ViewType::printView);
  EXPECT_EQ(errorOf([&] { view.setSeekView(SeekView::endnotes); }), Error::kNotAvailable)
      << "no endnotes";
  // 11 lies outside SeekView's values.
  EXPECT_EQ(errorOf([&] { view.setSeekView(static_cast<SeekView>(11)); }), Error::kValueOutOfRange);
}

TEST(ViewTest, ZoomAndShowFlagsRoundTrip) {
  Application app;
  auto doc = addDoc(app, u"plain hidden");
  Range hidden = doc->range(6, 12);
  hidden.font().setHidden(kTrue);
  View view = doc->activeWindow().view();

  EXPECT_EQ(view.zoom().percentage(), 100);
  view.zoom().setPercentage(75);
  EXPECT_EQ(view.zoom().percentage(), 75);
  // Zoom percentages of 9 and 501 are both refused.
  for (int bad : {9, 501}) {
    EXPECT_EQ(errorOf([&] { view.zoom().setPercentage(bad); }), Error::kValueOutOfRange) << bad;
  }

  // Hidden text drops out of content().text() until the view shows it, and the view's flag reads
  // back from the document.
  EXPECT_EQ(utf8(doc->content().text()), "plain \r");
  view.setShowHiddenText(true);
  EXPECT_TRUE(doc->showHiddenText());
  EXPECT_EQ(utf8(doc->content().text()), "plain hidden\r");
  view.setShowFieldCodes(true);
  EXPECT_TRUE(doc->showFieldCodes());

  // Each flag carries its expected starting value and its getter and setter, called through member
  // pointers.
  struct Flag {
    const char* name;
    bool initially;
    bool (View::*get)() const;
    void (View::*set)(bool);
  };
  const Flag flags[] = {
      {"ShowAll", false, &View::showAll, &View::setShowAll},
      {"ShowPicturePlaceHolders", false, &View::showPicturePlaceHolders,
       &View::setShowPicturePlaceHolders},
      {"ShowDrawings", true, &View::showDrawings, &View::setShowDrawings},
      {"ShowHighlight", true, &View::showHighlight, &View::setShowHighlight},
      {"Draft", false, &View::draft, &View::setDraft},
      {"TableGridlines", true, &View::tableGridlines, &View::setTableGridlines},
  };
  Window& w = doc->activeWindow();
  // view was taken before the split and belongs to pane 1. The loop checks that a change made
  // through it shows in pane 2.
  w.setSplit(true);
  for (const auto& f : flags) {
    EXPECT_EQ((view.*f.get)(), f.initially) << f.name;
    (view.*f.set)(!f.initially);
    // The window's panes share what they show.
    EXPECT_EQ((w.panes().item(2).view().*f.get)(), !f.initially) << f.name;
  }
  View second = w.panes().item(2).view();
  // After unsplitting, the View kept for pane 2 raises kNoSuchMember.
  w.setSplit(false);
  EXPECT_EQ(errorOf([&] { second.draft(); }), Error::kNoSuchMember);
}

TEST(ScrollTest, PercentScrolledFollowsTheDocumentsLength) {
  Application app;
  auto shortDoc = addDoc(app, u"short");
  Pane shortPane = shortDoc->activeWindow().activePane();
  shortPane.view().setType(ViewType::normal);  // a page is taller than the window
  // The short document fits, so asking for 100 percent leaves the scroll at 0.
  shortPane.setVerticalPercentScrolled(100);
  EXPECT_EQ(shortPane.verticalPercentScrolled(), 0) << "everything fits";

  // Three copies of longText make 120 paragraphs, enough to scroll.
  auto doc = addDoc(app, longText() + longText() + longText());
  Pane pane = doc->activeWindow().activePane();
  EXPECT_EQ(pane.verticalPercentScrolled(), 0);
  pane.setVerticalPercentScrolled(100);
  EXPECT_EQ(pane.verticalPercentScrolled(), 100);
  pane.setVerticalPercentScrolled(40);
  EXPECT_EQ(pane.verticalPercentScrolled(), 40);
  // Negative percentages are refused.
  EXPECT_EQ(errorOf([&] { pane.setVerticalPercentScrolled(-1); }), Error::kValueOutOfRange);

  // The page is wider than the window only when zoomed in.
  EXPECT_EQ(pane.horizontalPercentScrolled(), 0);
  pane.setHorizontalPercentScrolled(100);
  EXPECT_EQ(pane.horizontalPercentScrolled(), 0);
  // At 300 percent the page outgrows the pane's width, so horizontal scrolling takes effect.
  pane.view().zoom().setPercentage(300);
  pane.setHorizontalPercentScrolled(100);
  EXPECT_EQ(pane.horizontalPercentScrolled(), 100);
}

TEST(ScrollTest, ScrollIntoViewBringsARangeToTheTopOrTheBottom) {
  Application app;
  auto doc = addDoc(app, longText() + longText() + longText());
  Window& w = doc->activeWindow();
  Pane pane = w.activePane();
  // Expected pane edges in screen pixels. The top lies below the bars above; the bottom lies
  // usableHeight - 12 points further down.
  float paneTop = app.pointsToPixels(AppWindow::kBarsAbove, true);
  float paneBottom = paneTop + app.pointsToPixels(app.usableHeight() - 12, true);

  Range far = doc->content().paragraphs().item(60).range();
  // true brings the range's top to the pane's top, and false brings its bottom to the pane's
  // bottom.
  w.scrollIntoView(far, true);
  int percent = pane.verticalPercentScrolled();
  EXPECT_GT(percent, 0);
  ScreenRect top = w.getPoint(far);
  EXPECT_NEAR(top.top, paneTop, 1) << "the range's top at the pane's top";

  // Already in view: nothing scrolls to bring its end in, but its start comes to the top.
  Range next = doc->content().paragraphs().item(62).range();
  // Paragraph 62 is already visible after scrolling to 60, so aligning its bottom scrolls nothing.
  w.scrollIntoView(next, false);
  EXPECT_EQ(pane.verticalPercentScrolled(), percent);
  w.scrollIntoView(next, true);
  EXPECT_GT(pane.verticalPercentScrolled(), percent);
  EXPECT_NEAR(w.getPoint(next).top, paneTop, 1);
  // Returns to paragraph 60 before checking alignment at the bottom.
  w.scrollIntoView(far, true);

  Range later = doc->content().paragraphs().item(100).range();
  w.scrollIntoView(later, false);
  ScreenRect bottom = w.getPoint(later);
  EXPECT_NEAR(bottom.top + bottom.height, paneBottom, 1) << "the range's bottom at the bottom";

  // Past the end the scroll stops at its limit.
  w.scrollIntoView(doc->content().paragraphs().last().range(), true);
  // Aligning the last paragraph's top would go past the end, so the scroll stops at 100. Aligning
  // the story start at the bottom stops at 0.
  EXPECT_EQ(pane.verticalPercentScrolled(), 100);
  w.scrollIntoView(doc->range(0, 0), false);
  EXPECT_EQ(pane.verticalPercentScrolled(), 0);
}

TEST(GetPointTest, PlacesTextByTheLayoutTheZoomAndTheScreen) {
  Application app;
  auto doc = addDoc(app, u"abcd efgh");
  Window& w = doc->activeWindow();

  // Print layout: the page 12 points from the window's left and top, margins 90 and 72.
  ScreenRect first = w.getPoint(doc->range(0, 1));
  // Points become pixels at 96/72, so 102 points are 136 pixels and 180 points are 240.
  EXPECT_EQ(first.left, 136);  // (12 + 90) points
  EXPECT_EQ(first.top, 240);   // (96 + 12 + 72) points
  EXPECT_EQ(first.width, 8);   // half of 12 points
  ScreenRect caret = w.getPoint(doc->range(2, 2));
  // Two 8-pixel characters in gives 136 + 2 * 8 = 152. A caret has no width but keeps the line's
  // height.
  EXPECT_EQ(caret.left, 152);
  EXPECT_EQ(caret.width, 0);
  EXPECT_EQ(caret.height, first.height);

  w.view().zoom().setPercentage(200);
  ScreenRect zoomed = w.getPoint(doc->range(0, 1));
  // At 200 percent the window offset doubles too: 102 * 2 = 204 points, which is 272 pixels.
  EXPECT_EQ(zoomed.left, 272);
  EXPECT_EQ(zoomed.width, 16);

  app.setLeft(30);
  // Moving the window right by 30 points adds 40 pixels: 272 + 40 = 312.
  EXPECT_EQ(w.getPoint(doc->range(0, 1)).left, 312);

  Range anchor = doc->range(0, 0);
  // A text box 40 by 20 points, placed at left 100 and top 50, anchored at the story start.
  auto shape = doc->shapes().addShape(ShapeType::textBox, 100, 50, 40, 20, &anchor);
  w.view().zoom().setPercentage(100);
  ScreenRect box = w.getPoint(shape);
  // The window's 40 pixels, plus the text's left edge at 136, plus 100 points as 133 pixels. The
  // 20-point height is 26.67 pixels and reads back as 27.
  EXPECT_EQ(box.left, 40 + 136 + 133);
  EXPECT_EQ(box.height, 27);

  auto note = doc->footnotes().add(doc->range(4, 4), u"note");
  EXPECT_EQ(errorOf([&] { w.getPoint(note.range()); }), Error::kNotAvailable)
      << "no pane shows the notes";
}

TEST(GetPointTest, ADocumentMadeAloneIsPlacedAsInANewApplication) {
  Application app;
  auto opened = addDoc(app, u"abcd efgh");
  auto alone = Document::create();
  alone->content().setText(u"abcd efgh");
  // A document built by Document::create() must place a single character and a later word exactly
  // as a document added to a new Application does.
  for (auto range : {std::pair{0, 1}, std::pair{5, 9}}) {
    ScreenRect a = opened->activeWindow().getPoint(opened->range(range.first, range.second));
    ScreenRect b = alone->activeWindow().getPoint(alone->range(range.first, range.second));
    EXPECT_EQ(std::tie(a.left, a.top, a.width, a.height),
              std::tie(b.left, b.top, b.width, b.height));
  }
}

// Three pages of text with "cat" at the start of each third paragraph.
struct BrowseFixture {
  Application app;
  std::shared_ptr<Document> doc;
  Selection* sel = nullptr;

  // Each group is a 20-character "cat" line followed by two 15-character lines, repeated 40 times.
  // Every group is therefore 50 characters long, and "cat" starts at each multiple of 50.
  BrowseFixture() {
    std::u16string text;
    for (int i = 0; i < 120; ++i)
      text += i % 3 == 0 ? u"cat and more words.\r" : u"no match here.\r";
    doc = addDoc(app, text);
    sel = &doc->selection();
    sel->setRange(0, 0);
  }
};

TEST(BrowserTest, PagesMoveToThePageStartAndStopAtTheEnds) {
  BrowseFixture f;
  Browser& b = f.app.browser();
  EXPECT_EQ(b.target(), BrowseTarget::page);
  ASSERT_GE(f.doc->layout().pageCount(), 3);
  // next() from the story start must land on the start of page 2.
  std::int64_t page2 = f.doc->layout().pageStart(2);

  b.next();
  EXPECT_EQ(f.sel->start(), page2);
  b.previous();
  EXPECT_EQ(f.sel->start(), 0);
  b.previous();
  EXPECT_EQ(f.sel->start(), 0) << "no page before the first";
  EXPECT_EQ(errorOf([&] { b.setTarget(static_cast<BrowseTarget>(13)); }), Error::kValueOutOfRange);
}

TEST(BrowserTest, FindBrowsesTheOccurrencesAndWrapsAroundTheStory) {
  BrowseFixture f;
  Browser& b = f.app.browser();
  f.sel->find().setText(u"cat");
  b.setTarget(BrowseTarget::find);
  std::int64_t second = 3 * 15 + 20;  // after "cat..." and two "no match here." lines

  // From the insertion point at 0, the first next() finds the "cat" right there and selects it.
  b.next();
  EXPECT_EQ(f.sel->start(), 0);
  EXPECT_EQ(f.sel->end(), 3);
  b.next();
  // 65 - 20 + 5 = 50, the start of the second "cat" after the 20-character first line and the two
  // 15-character ones.
  EXPECT_EQ(f.sel->start(), second - 20 + 5) << utf8(f.sel->text());
  b.previous();
  EXPECT_EQ(f.sel->start(), 0);
  // previous() before the first occurrence wraps to the story's last "cat".
  b.previous();
  EXPECT_GT(f.sel->start(), second) << "wrapped to the last";
  EXPECT_TRUE(f.sel->find().forward()) << "the Find keeps its direction";

  // When the text isn't found, the selection stays on the "cat" it held.
  f.sel->find().setText(u"absent");
  std::int64_t at = f.sel->start();
  b.next();
  EXPECT_EQ(f.sel->start(), at);
  EXPECT_EQ(f.sel->end(), at + 3);
}

TEST(BrowserTest, FindIsATargetOnlyWhileTheFindHoldsSomethingToLookFor) {
  Application none;
  // An application with no document can't browse by find.
  EXPECT_EQ(errorOf([&] { none.browser().setTarget(BrowseTarget::find); }), Error::kNotAvailable);

  BrowseFixture f;
  Browser& b = f.app.browser();
  Find& find = f.sel->find();
  EXPECT_EQ(errorOf([&] { b.setTarget(BrowseTarget::find); }), Error::kNotAvailable);
  EXPECT_EQ(b.target(), BrowseTarget::page);

  // Bold formatting alone doesn't count until setFormat(true) turns formatting on.
  find.font().setBold(1);
  EXPECT_EQ(errorOf([&] { b.setTarget(BrowseTarget::find); }), Error::kNotAvailable)
      << "formatting counts only while Format is on";
  find.setFormat(true);
  b.setTarget(BrowseTarget::find);
  EXPECT_EQ(b.target(), BrowseTarget::find);

  // Once formatting is cleared, text to look for is enough on its own.
  b.setTarget(BrowseTarget::page);
  find.clearFormatting();
  find.setText(u"cat");
  b.setTarget(BrowseTarget::find);
  EXPECT_EQ(b.target(), BrowseTarget::find);
}

TEST(BrowserTest, ItemTargetsFollowTheItems) {
  BrowseFixture f;
  // Browsing footnotes lands on the positions they were added at, 30 and 90.
  f.doc->footnotes().add(f.doc->range(30, 30), u"one");
  f.doc->footnotes().add(f.doc->range(90, 90), u"two");
  // Outline level 1 makes paragraph 5 the only heading the browser stops at.
  f.doc->content().paragraphs().item(5).format().setOutlineLevel(1);
  Browser& b = f.app.browser();

  b.setTarget(BrowseTarget::footnote);
  b.next();
  EXPECT_EQ(f.sel->start(), 30);
  b.next();
  EXPECT_EQ(f.sel->start(), 90);
  b.previous();
  EXPECT_EQ(f.sel->start(), 30);

  b.setTarget(BrowseTarget::heading);
  f.sel->setRange(0, 0);
  b.next();
  EXPECT_EQ(f.sel->start(), f.doc->content().paragraphs().item(5).range().start());
  b.next();
  EXPECT_EQ(f.sel->start(), f.doc->content().paragraphs().item(5).range().start())
      << "the only heading";
}

TEST(ApplicationStateTest, RefreshSystemFontsAndTheIgnoreList) {
  Application app;
  // Each screenRefresh call adds one to refreshCount.
  app.screenRefresh();
  app.screenRefresh();
  EXPECT_EQ(app.refreshCount(), 2);
  // The reported operating system starts as "Linux" and can be overwritten.
  EXPECT_EQ(utf8(app.operatingSystem()), "Linux");
  app.setOperatingSystem(u"Macintosh");
  EXPECT_EQ(utf8(app.operatingSystem()), "Macintosh");
  ASSERT_FALSE(app.fontNames().empty());
  EXPECT_TRUE(std::is_sorted(app.fontNames().begin(), app.fontNames().end()));
  // resetIgnoreAll empties the ignored-words list.
  app.ignoredWords().push_back(u"teh");
  app.resetIgnoreAll();
  EXPECT_TRUE(app.ignoredWords().empty());

  EXPECT_FALSE(app.customizationContext().isDocument());
  auto doc = app.documents().add();
  // The context holds the document weakly. Once the document is closed, document.lock() no longer
  // yields it and isDocument() turns false.
  app.setCustomizationContext(CustomizationContext::of(doc));
  EXPECT_EQ(app.customizationContext().document.lock(), doc);
  doc->close();
  EXPECT_FALSE(app.customizationContext().isDocument()) << "a closed document is no context";
}

}  // namespace
}  // namespace word
