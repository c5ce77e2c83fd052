/*
 * Builds and runs the Word(s) Counter dialog. The constructor places every control, parks the Stop
 * button and running total below the visible inside area, and wires the events. The dialog's
 * choices live in the tool state reached through values(), not in the form, so they outlast it.
 * Choosing a section fills the From Page list, and choosing a first page fills the To Page list,
 * keeping frompage and topage current. Count folds the dialog with compactlayout, counts inside
 * the click while stoprequest_ is engaged, then has endofcount restore Word, reports the total and
 * unfolds with fulllayout.
 */
#include "wordtools/documents/word_counter_form.h"

#include <cmath>

#include "base/number.h"
#include "common/list_helpers.h"
#include "platform/forms/constants.h"
#include "platform/forms/host.h"
#include "platform/word/application/application.h"
#include "platform/word/application/browser.h"
#include "platform/word/dialogs/builtin_dialogs.h"
#include "platform/word/document/document.h"
#include "platform/word/document/find.h"
#include "platform/word/document/notes.h"
#include "platform/word/document/pane.h"
#include "platform/word/document/selection.h"
#include "platform/word/document/view.h"
#include "platform/word/document/window.h"
#include "platform/word/text/error.h"
#include "wordtools/documents/occurrence_count.h"
#include "wordtools/documents/word_counter.h"
#include "wordtools/framework/form_size.h"
#include "wordtools/framework/list_timers.h"
#include "wordtools/framework/placement.h"
#include "wordtools/framework/tool_state.h"
#include "wordtools/framework/views.h"
#include "wordtools/framework/word_errors.h"

namespace wordtools::documents {
namespace {

// The "All" item text, compared with the story, section and From Page boxes' text.
constexpr std::u16string_view kAll = u"All";
// Inside size of the full dialog; the Stop button and total are placed 4 below its height, which
// puts them outside the visible area.
constexpr float kCounterInsideWidth = 240;
constexpr float kCounterInsideHeight = 196;
// Side of the square Stop button; in compactlayout it also sets the folded dialog's inside height.
constexpr float kStopSize = 24.75f;

}  // namespace

// The members are initialised in their declaration order, which puts each frame before the
// controls added to it; reordering the header's members would add children to a frame not yet
// made.
WordCounterForm::WordCounterForm(forms::Host& host, ToolContext& ctx)
    : forms::Form(host, u"UserForm1"),
      Frame1(add<forms::Frame>(u"Frame1")),
      Label1(Frame1.add<forms::Label>(u"Label1")),
      TextBox1(Frame1.add<forms::TextBox>(u"TextBox1")),
      CommandButton3(Frame1.add<forms::CommandButton>(u"CommandButton3")),
      CheckBox2(Frame1.add<forms::CheckBox>(u"CheckBox2")),
      Frame2(add<forms::Frame>(u"Frame2")),
      Label6(Frame2.add<forms::Label>(u"Label6")),
      ComboBox4(Frame2.add<forms::ComboBox>(u"ComboBox4")),
      Label5(Frame2.add<forms::Label>(u"Label5")),
      ComboBox3(Frame2.add<forms::ComboBox>(u"ComboBox3")),
      Label2(Frame2.add<forms::Label>(u"Label2")),
      ComboBox1(Frame2.add<forms::ComboBox>(u"ComboBox1")),
      Label3(Frame2.add<forms::Label>(u"Label3")),
      ComboBox2(Frame2.add<forms::ComboBox>(u"ComboBox2")),
      CommandButton1(add<forms::CommandButton>(u"CommandButton1")),
      CommandButton2(add<forms::CommandButton>(u"CommandButton2")),
      CommandButton4(add<forms::CommandButton>(u"CommandButton4")),
      Label8(add<forms::Label>(u"Label8")),
      Label7(add<forms::Label>(u"Label7")),
      HelpTeks(add<forms::RichTextBox>(std::u16string(common::kHelpPanelName))),
      ctx_(ctx) {
  setCaption(u"Word(s) Counter");
  setFont(dialogfont());
  // Frame1 (4..92), Frame2 (98..164) and the buttons (170..190) all fit inside this 196 height.
  setinsidesize(*this, ctx.units, kCounterInsideWidth, kCounterInsideHeight);

  placeindialog(Frame1, 6, 4, 228, 88).setCaption(u" Words To Count");
  placeindialog(Label1, 6, 10, 120, 12).setCaption(u"Text / Format To Count : ");
  // The accelerator letters match the letters bound to these controls in bindkeys (X focuses
  // TextBox1).
  Label1.setAccelerator(u'x');
  placeindialog(TextBox1, 6, 23, 214, 32);
  TextBox1.setMultiLine(true);
  TextBox1.setWordWrap(true);
  // Shows Word's Find text; what is counted is set in Word's own dialog.
  TextBox1.setLocked(true);
  placeindialog(CommandButton3, 6, 60, 92, 20).setCaption(u"Other Text / Format");
  CommandButton3.setAccelerator(u'e');
  placeindialog(CheckBox2, 104, 62, 118, 16).setCaption(u"As  Whole Word(s) Only");
  CheckBox2.setAccelerator(u'y');
  CheckBox2.setControlTipText(u"The First And The Last Word Can Be Part Of A Larger Word");

  placeindialog(Frame2, 6, 98, 228, 66).setCaption(u" Counting Location");
  placeindialog(Label6, 6, 14, 32, 12).setCaption(u"Story :");
  Label6.setAccelerator(u'o');
  placeindialog(ComboBox4, 40, 11, 70, 16);
  placeindialog(Label5, 118, 14, 42, 12).setCaption(u"Section  :");
  Label5.setAccelerator(u's');
  placeindialog(ComboBox3, 162, 11, 58, 16);
  placeindialog(Label2, 6, 40, 46, 12).setCaption(u"From Page :");
  Label2.setAccelerator(u'f');
  placeindialog(ComboBox1, 52, 37, 58, 16);
  placeindialog(Label3, 118, 40, 42, 12).setCaption(u"To Page :");
  Label3.setAccelerator(u't');
  placeindialog(ComboBox2, 162, 37, 58, 16);
  for (forms::ComboBox* combo : {&ComboBox1, &ComboBox2, &ComboBox3, &ComboBox4}) {
    // Drop-down lists allow only listed items, so the texts later read by base::val are list
    // numbers or "All".
    combo->setStyle(forms::ComboStyle::dropDownList);
  }

  placeindialog(CommandButton1, 116, 170, 56, 20).setCaption(u"Count");
  CommandButton1.setAccelerator(u'c');
  placeindialog(CommandButton2, 178, 170, 56, 20).setCaption(u"Close");
  // Stop and the running total wait below the dialog until a count folds it.
  placeindialog(Label8, 2, kCounterInsideHeight + 4, 56, 12).setCaption(u"Total Found :");
  // Starts at "0"; count's callback overwrites it with each running total.
  placeindialog(Label7, 2, kCounterInsideHeight + 16, 56, 12).setCaption(u"0");
  placeindialog(CommandButton4, 60, kCounterInsideHeight + 4, kStopSize, kStopSize);
  CommandButton4.setPicture(u"stop");
  CommandButton4.setControlTipText(u"Stop");
  for (forms::Control* c :
       {static_cast<forms::Control*>(&Label8), static_cast<forms::Control*>(&Label7),
        static_cast<forms::Control*>(&CommandButton4)}) {
    c->setVisible(false);
  }
  // Stop stays disabled until compactlayout enables it for a count.
  CommandButton4.setEnabled(false);
  HelpTeks.setVisible(false);
  // Placed at the inside width's right edge, outside the dialog's inside area while hidden.
  HelpTeks.setGeometry(kCounterInsideWidth, 4, 200, common::kHiddenPanelHeight);

  onInitialize = [this] { initialise(); };
  // fulllayout reads these saved sizes back after a count.
  auto remember = [this] { rememberformsize(*this, keys_.savedHeight, keys_.savedWidth); };
  onActivate = remember;
  onLayout = remember;

  TextBox1.onChange = [this] {
    // cuttext256 may change the text, which would run this handler again; the flag stops that
    // re-entry.
    if (inchange_) return;
    inchange_ = true;
    cuttext256(TextBox1);
    focustextbox(TextBox1, 3);
    inchange_ = false;
  };
  TextBox1.onDblClick = [this] { othertext(); };
  CommandButton3.onClick = [this] { othertext(); };
  CheckBox2.onClick = [this] {
    // Stored in the tool state at once, so the choice is kept there.
    values().wholewordsonly = CheckBox2.value();
    CheckBox2.setControlTipText(CheckBox2.value()
                                    ? u"The First And The Last Word Are NOT Part Of A Larger Word"
                                    : u"The First And The Last Word Can Be Part Of A Larger Word");
  };
  ComboBox3.onChange = [this] { sectionchanged(); };
  ComboBox1.onChange = [this] { firstpagechanged(); };
  ComboBox2.onChange = [this] { lastpagechanged(); };
  CommandButton1.onClick = [this] { count(); };
  // Only sets the flag; count's callback reads it after letting events run.
  CommandButton4.onClick = [this] { stoprequest_ = true; };
  CommandButton2.onClick = [this] {
    // Close clears the show-again flag and the count text before hiding.
    setshowagainflag(false);
    settextvalue(u"");
    hide();
  };
  onQueryClose = [this](std::int16_t& cancel, std::int16_t mode) {
    // A close made by code goes ahead untouched.
    if (mode == forms::vbFormCode) return;
    if (counting()) {
      // The close box stops the count; the dialog comes back with its result.
      stoprequest_ = true;
      cancel = 1;
      return;
    }
    // A user close outside a count also marks the tool as aborted by closing.
    setshowagainflag(false);
    ctx_.state.abortflag = AbortFlag::closed;
  };
  bindkeys();
  bindmouse();
}

WordCounterValues& WordCounterForm::values() { return documentsState(ctx_.state).wordcounter; }

void WordCounterForm::setshowagainflag(bool value) { values().showcounteragain = value; }

void WordCounterForm::settextvalue(std::u16string value) { values().counttext = std::move(value); }

// The note counts read here are reused by count, so a count relies on initialise having run.
void WordCounterForm::initialise() {
  auto doc = ctx_.word.activeDocument();
  // Index 0 holds the footnote count, index 1 the endnote count.
  notecounts_ = {doc->footnotes().count(), doc->endnotes().count()};
  ComboBox4.addItem(u"Main Text");
  if (notecounts_[0] > 0) ComboBox4.addItem(u"Footnotes");
  if (notecounts_[1] > 0) ComboBox4.addItem(u"Endnotes");
  // "All" is inserted at index 0 only when there is more than one story; for a document with
  // footnotes but no endnotes the list is All, Main Text, Footnotes, and index 0 selects All.
  if (ComboBox4.listCount() > 1) ComboBox4.addItem(std::u16string(kAll), 0);
  ComboBox4.setListIndex(0);
  trysetfocus(TextBox1);
  // Reset here; each drop button click in bindmouse toggles it, and keyup reads it.
  ctx_.state.dropdownopen = false;
  // The first pane's hidden-text display is brought back to the saved setting.
  word::View view = ctx_.word.activeWindow().panes().item(1).view();
  if (view.showHiddenText() != values().savedhiddentext) {
    view.setShowHiddenText(values().savedhiddentext);
  }
}

// ---- Counting location -------------------------------------------------------------------

void WordCounterForm::sectionchanged() {
  // Section "All" clears and disables both page boxes and spans pages 1..documentpages; a section
  // number is read from the box and its bounds are taken from the section page lists at index
  // section - 1.
  WordCounterValues& v = values();
  const std::u16string text = ComboBox3.text();
  if (text.empty()) return;
  if (text == kAll) {
    v.countsection = 0;
    for (forms::ComboBox* combo : {&ComboBox1, &ComboBox2}) {
      combo->clear();
      combo->setEnabled(false);
    }
    v.frompage = 1;
    v.topage = v.documentpages;
    ComboBox3.setControlTipText(u"In All Page(s) In This Document");
    return;
  }
  const auto section = static_cast<std::int32_t>(base::val(text));
  v.countsection = section;
  // at() throws std::out_of_range if the section has no entry in the lists.
  const std::int32_t first = v.sectionfirstpage.at(static_cast<std::size_t>(section - 1));
  const std::int32_t last = v.sectionlastpage.at(static_cast<std::size_t>(section - 1));
  ComboBox1.setEnabled(true);
  ComboBox1.clear();
  // "All" is listed only for a section of several pages; a one-page section relabels the box "In
  // Page :".
  if (first < last) {
    ComboBox1.addItem(std::u16string(kAll));
    Label2.setCaption(u"From Page :");
  } else {
    Label2.setCaption(u"In Page :");
  }
  std::int32_t step = 1;
  // Fills the box with the section's page numbers from first to last.
  common::addnumberrange(ComboBox1, first, last, false, step);
  fitlistcolumns(ctx_, ComboBox1);
  if (ComboBox1.listCount() > 0) ComboBox1.setListIndex(0);
  // With "All" first, To Page is disabled; with a single listed page, From Page itself is
  // disabled.
  if (ComboBox1.text() == kAll) {
    ComboBox2.setEnabled(false);
  } else if (ComboBox1.listCount() == 1) {
    ComboBox1.setEnabled(false);
  }
  ComboBox3.setControlTipText(u"");
}

void WordCounterForm::firstpagechanged() {
  WordCounterValues& v = values();
  const std::u16string text = ComboBox1.text();
  const std::int32_t section = v.countsection;
  // Also returns for section 0 ("All"), whose page boxes are cleared.
  if (section < 1 || section > static_cast<std::int32_t>(v.sectionfirstpage.size())) return;
  const std::int32_t first = v.sectionfirstpage[static_cast<std::size_t>(section - 1)];
  const std::int32_t last = v.sectionlastpage[static_cast<std::size_t>(section - 1)];
  if (v.sectioncount == 1) {
    ComboBox1.setControlTipText(text == kAll ? u"In All Pages" : u"");
  } else if (!text.empty()) {
    if (text == kAll) {
      ComboBox1.setControlTipText(u"In All Pages in Section " + base::cstr(section));
    } else {
      ComboBox1.setControlTipText(
          first < last ? u"" : u"Section " + base::cstr(section) + u" Contains Only One Page");
    }
  }
  // "All" spans the whole section, e.g. pages 5..7 for a section covering them.
  if (text == kAll) {
    ComboBox2.clear();
    ComboBox2.setEnabled(false);
    v.frompage = first;
    v.topage = last;
  } else if (!text.empty()) {
    // A single page sets both ends; picking 6 in a 5..7 section gives from = to = 6 and To Page
    // lists 6 and 7.
    const auto page = static_cast<std::int32_t>(base::val(text));
    v.frompage = page;
    v.topage = page;
    ComboBox2.clear();
    // With only one From Page item there is no later page, so To Page stays disabled.
    if (ComboBox1.listCount() >= 2) {
      std::int32_t step = 1;
      common::addnumberrange(ComboBox2, page, last, false, step);
      fitlistcolumns(ctx_, ComboBox2);
      if (ComboBox2.listCount() > 0) ComboBox2.setListIndex(0);
      ComboBox2.setEnabled(true);
    } else {
      ComboBox2.setEnabled(false);
    }
  }
}

void WordCounterForm::lastpagechanged() {
  // While From Page is "All", topage keeps the section's last page.
  if (!ComboBox2.text().empty() && ComboBox1.text() != kAll) {
    values().topage = static_cast<std::int32_t>(base::val(ComboBox2.text()));
  }
}

// ---- Other Text / Format -----------------------------------------------------------------

void WordCounterForm::othertext() {
  // Each step is wrapped in ignoring, so a Word error there does not stop Word's Find dialog from
  // opening.
  hide();
  // Setting page first means a browse target of find afterwards comes from the Find dialog.
  ignoring([&] { ctx_.word.browser().setTarget(word::BrowseTarget::page); });
  ignoring([&] { ctx_.word.selection().find().replacement().setText(u""); });
  bool shown = false;
  std::u16string findtext;
  try {
    word::Dialog find = ctx_.word.dialogs().item(word::dialogId::editFind);
    find.show();
    findtext = find.setting(u"Find");
    shown = true;
  } catch (const word::Error&) {
  }
  if (shown && ctx_.word.browser().target() != word::BrowseTarget::find) {
    try {
      // Switching to find raises word::Error when Find has nothing, which marks the dialog as not
      // used.
      ctx_.word.browser().setTarget(word::BrowseTarget::find);
    } catch (const word::Error&) {
      shown = false;  // nothing to look for
    }
  }
  if (!shown) {
    if (!TextBox1.text().empty()) TextBox1.setText(u"");
    // Count stays disabled until Word's Find holds something to look for.
    CommandButton1.setEnabled(false);
    return;
  }
  TextBox1.setText(findtext);
  // Shows the start of the Find text.
  TextBox1.setSelStart(0);
  CommandButton1.setEnabled(true);
}

// ---- Count -------------------------------------------------------------------------------

void WordCounterForm::compactlayout() {
  for (forms::Control* c :
       {static_cast<forms::Control*>(&Frame1), static_cast<forms::Control*>(&Frame2),
        static_cast<forms::Control*>(&CommandButton1),
        static_cast<forms::Control*>(&CommandButton2)}) {
    c->setVisible(false);
    c->setEnabled(false);
  }
  forms::CommandButton& stop = CommandButton4;
  // Shrinks the inside to the Stop button: with Stop at left 60, width 84.75 and height 24.75.
  setinsidesize(*this, ctx_.units, stop.left() + stop.width(), stop.height());
  widenfortitle(*this);
  stop.setTop(0);
  const float labels = Label8.height() + Label7.height();
  // Centres the two labels on Stop: (24.75 - 24) / 2 = 0.375.
  Label8.setTop((stop.height() - labels) / 2);
  Label7.setTop(Label8.top() + Label8.height());
  Label8.setVisible(true);
  Label7.setVisible(true);
  stop.setEnabled(true);
  stop.setVisible(true);

  setTop(0);
  const double wordwidth = ctx_.word.width();
  const double width = formunitstopoints(ctx_, this->width());
  // Aligns the form's right edge with Word's: Word 800 pt wide and form 100 pt gives left 700 pt,
  // converted to form units; a wider form goes to 0.
  setLeft(width < wordwidth ? static_cast<float>(pointstoformunits(ctx_, wordwidth - width))
                            : 0.0f);
  // The pointer goes onto Stop, so that stopping takes a click.
  const double x = formunitstopoints(ctx_, left()) +
                   (formunitstopoints(ctx_, this->width()) - insideWidth() - 4) + stop.left() +
                   stop.width() / 2;
  const double y = formunitstopoints(ctx_, top(), true) +
                   (formunitstopoints(ctx_, height(), true) - insideHeight() - 4) +
                   stop.height() / 2;
  ctx_.host.setCursorPos(
      static_cast<std::int32_t>(std::lround(ctx_.word.pointsToPixels(static_cast<float>(x)))),
      static_cast<std::int32_t>(
          std::lround(ctx_.word.pointsToPixels(static_cast<float>(y), true))));
  // Repaints now, since the count runs inside the click and the fold must show before it starts.
  repaint();
}

void WordCounterForm::fulllayout() {
  // Empties stoprequest_, so counting() is false again, right-click help returns and the close box
  // closes.
  stoprequest_.reset();
  for (forms::Control* c :
       {static_cast<forms::Control*>(&Frame1), static_cast<forms::Control*>(&Frame2),
        static_cast<forms::Control*>(&CommandButton1),
        static_cast<forms::Control*>(&CommandButton2)}) {
    c->setVisible(true);
    c->setEnabled(true);
  }
  setHeight(keys_.savedHeight);
  setWidth(keys_.savedWidth);
  // Stop and the labels go back below the inside height, as in the constructor.
  const float below = insideHeight() + 4;
  CommandButton4.setTop(below);
  Label8.setTop(below);
  Label7.setTop(below + Label8.height());
  for (forms::Control* c :
       {static_cast<forms::Control*>(&Label8), static_cast<forms::Control*>(&Label7),
        static_cast<forms::Control*>(&CommandButton4)}) {
    c->setVisible(false);
  }
  CommandButton4.setEnabled(false);
  repaint();
  trysetfocus(TextBox1);
}

// What every count owes Word at its end, even one that Word failed: each step on its own.
void WordCounterForm::endofcount() {
  // Each step is in its own ignoring, so a failing step does not skip the later ones.
  WordCounterValues& v = values();
  hide();
  ignoring([&] { resettomainstory(ctx_); });
  ignoring([&] { selectmaintextstart(ctx_); });
  ignoring([&] {
    word::View view = ctx_.word.activeWindow().panes().item(1).view();
    if (view.showHiddenText() != v.savedhiddentext) view.setShowHiddenText(v.savedhiddentext);
  });
  ignoring([&] {
    // Selects the range recorded in the tool state (recordedstart to recordedend).
    ctx_.word.activeDocument()->range(ctx_.state.recordedstart, ctx_.state.recordedend).select();
  });
  ignoring([&] { ctx_.word.browser().setTarget(word::BrowseTarget::find); });
}

void WordCounterForm::count() {
  // Text longer than 256 characters does not start a count.
  if (TextBox1.text().size() > 256) return;
  WordCounterValues& v = values();
  if (keys_.helpShown) {
    hidehelppanel(ctx_, *this, keys_.savedWidth, keys_.helpShown, keys_.shownTopic, u"");
  }
  // Engaging the optional marks a count as running for counting(), onQueryClose and the
  // right-click help.
  stoprequest_ = false;
  v.counttext = TextBox1.text();
  compactlayout();

  CountPlace where;
  where.section =
      ComboBox3.text() == kAll ? 0 : static_cast<std::int32_t>(base::val(ComboBox3.text()));
  v.countsection = where.section;
  where.frompage = v.frompage;
  where.topage = v.topage;
  where.wholewords = v.wholewordsonly;
  where.showhiddentext = v.savedhiddentext;
  where.notecounts = notecounts_;
  const std::u16string story = ComboBox4.text();
  // "All" adds the three stories in the order main text, footnotes, endnotes.
  if (story == kAll || story == u"Main Text") where.stories.push_back(word::StoryType::mainText);
  if (story == kAll || story == u"Footnotes") where.stories.push_back(word::StoryType::footnotes);
  if (story == kAll || story == u"Endnotes") where.stories.push_back(word::StoryType::endnotes);

  Label7.setCaption(u"0");
  // Runs for each total: shows it, lets Stop and the close box run through doEvents, and returns
  // true to stop.
  const CountResult result = countoccurrences(ctx_, where, [this](std::int32_t found) {
    Label7.setCaption(base::cstr(found));
    ctx_.host.doEvents();
    return stoprequest_.value_or(false);
  });
  // Runs whether the count finished, was stopped or failed.
  endofcount();

  // A count that Word broke off is reported as stopped: its total is what it had so far.
  std::u16string message = result.stopped || result.failed ? u"Word(s) Counter Is Stopped.\r" : u"";
  const std::u16string& t = v.counttext;
  if (result.found == 0) {
    // An empty count text means only a format was looked for; a stopped count of 3 for abc reads
    // "Word(s) Counter Is Stopped.\r3 'abc' Found.".
    message += t.empty() ? u"No Text Format Found." : u"No '" + t + u"' Found.";
  } else {
    message +=
        base::cstr(result.found) + (t.empty() ? u" Text Format Found." : u" '" + t + u"' Found.");
  }
  ctx_.host.msgBox(message, forms::vbInformation | forms::vbOKOnly, caption());
  // Unfolds only after the message box is closed.
  fulllayout();
}

}  // namespace wordtools::documents
