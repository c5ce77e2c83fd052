/*
 * Supplies three forms and their helpers. The document chooser (UserForm16) lists the open
 * documents through listopendocuments, and choosedocuments keeps showing it until
 * ctx.state.abortflag changes from none; openotherdocument opens a file through Word's File Open
 * dialog and reactivates the document that was active. The story chooser (UserForm29) is filled by
 * choosestory, which records each row's story type in ctx.state.storyrowtypes after one leading
 * placeholder, and accept opens the picked story's view. RepeatPrompt (UserForm5) writes the
 * button pressed to ctx.state.repeatanswer and the chosen option to repeatposition. All three
 * report back only through ctx.state.
 */
#include "wordtools/framework/choosers.h"

#include <array>

#include "base/text.h"
#include "common/dialog_helpers.h"
#include "common/help_markup.h"
#include "common/help_panel.h"
#include "common/help_topics.h"
#include "common/list_helpers.h"
#include "common/row_index_list.h"
#include "common/units.h"
#include "platform/word/application/application.h"
#include "platform/word/application/options.h"
#include "platform/word/dialogs/builtin_dialogs.h"
#include "platform/word/document/document.h"
#include "platform/word/document/pane.h"
#include "platform/word/document/selection.h"
#include "platform/word/document/tables.h"
#include "platform/word/document/view.h"
#include "platform/word/document/window.h"
#include "platform/word/text/error.h"
#include "wordtools/framework/form_size.h"
#include "wordtools/framework/list_timers.h"
#include "wordtools/framework/placement.h"
#include "wordtools/framework/run_frame.h"
#include "wordtools/framework/tool_state.h"
#include "wordtools/framework/views.h"
#include "wordtools/framework/word_errors.h"

namespace wordtools {

namespace {

// Escape's key code, handled by the story chooser as OK.
constexpr std::int16_t kEsc = 27;
// A listed name this long or longer is not added; the message tells the limit as 2047 characters.
constexpr std::size_t kMaxListedName = 2048;

void sizeForm(forms::Form& form, ToolContext& ctx, double width, double height) {
  form.setFont(dialogfont());
  setinsidesize(form, ctx.units, width, height);
}

// Case-insensitive comparison: both names are upper-cased before comparing.
bool sameName(std::u16string_view a, std::u16string_view b) {
  return base::ucase(a) == base::ucase(b);
}

// Row of the first item greater than `entry` under `fold`, or the end.
template <class Fold>
std::int32_t insertionRow(const forms::ListControl& list, std::u16string_view entry, Fold fold) {
  // The list is kept sorted under the same fold, so the first larger item marks the insertion row;
  // equal items go after existing ones. Example: list "A","C" and entry "b" fold to "B"; "A" is
  // not greater, "C" is, so the row is 1.
  const std::u16string key = fold(entry);
  for (std::int32_t i = 0; i < list.listCount(); ++i) {
    if (fold(list.list(i)) > key) return i;
  }
  return list.listCount();
}

// The name a document is listed by: its full name where another open document shares its
// name (the names alone would not tell them apart).
std::u16string listedName(ToolContext& ctx, std::int32_t index) {
  // Documents are indexed from 1; the first other document whose name matches case-insensitively
  // makes this one be listed by its full name.
  auto docs = ctx.word.documents();
  auto doc = docs.item(index);
  const std::u16string name = doc->name();
  for (std::int32_t j = 1; j <= docs.count(); ++j) {
    if (j != index && sameName(docs.item(j)->name(), name)) return doc->fullName();
  }
  return name;
}

// A list whose height is already between 65 and 69 is left alone; otherwise settleheight is asked
// for 67 within 65 to 69, and its callback reselects row only when row is a valid index.
void settleList(forms::ListBox& list, std::int32_t row) {
  if (list.height() >= 65 && list.height() <= 69) return;
  common::settleheight(list, 67, 65, 69, [&list, row] {
    if (row >= 0 && row < list.listCount()) list.setListIndex(row);
  });
}

}  // namespace

// ---- Document chooser ----

void listopendocuments(ToolContext& ctx, forms::ListControl& list, forms::CommandButton& ok,
                       std::int32_t& index, std::u16string& selection, DocumentListKind kind,
                       std::u16string_view title) {
  auto docs = ctx.word.documents();
  // With no open documents OK is disabled and the list is not cleared.
  if (docs.count() == 0) {
    ok.setEnabled(false);
  } else {
    ok.setEnabled(true);
    list.clear();
    for (std::int32_t i = 1; i <= docs.count(); ++i) {
      auto doc = docs.item(i);
      bool frames = false;
      // Frames pages are never listed.
      isframespage(ctx, doc->fullName(), frames);
      if (frames) continue;
      // The combo kind lists only documents that contain at least one table.
      if (kind == DocumentListKind::combo && doc->tables().count() == 0) continue;
      const std::u16string entry = listedName(ctx, i);
      // An over-long entry is always skipped, but the message appears only when the entry is a
      // full name; a plain name of that length is dropped silently.
      if (entry.size() >= kMaxListedName) {
        if (entry == doc->fullName()) {
          ctx.host.msgBox(u"Can NOT Load " + entry + u" Into Document List.\r" +
                              u"Move The Document Into A Directory With Shorter Path.\r" +
                              u"Document Full Name Length Is 2047 Characters Max.",
                          forms::vbExclamation, title);
        }
        continue;
      }
      // Sorted insertion by upper-cased name keeps the list in case-insensitive order.
      list.addItem(entry, insertionRow(list, entry, base::ucase));
    }
    if (list.listCount() > 0) {
      ctx.state.currentlist = &common::fitlistcolumns(ctx.host, list);
      // Only the list kind preselects a row and returns it through index and selection; the combo
      // kind leaves both untouched.
      if (kind == DocumentListKind::list) {
        auto active = ctx.word.activeDocument();
        std::int32_t row = -1;
        // Two paths that differ only in case are listed as two: the exact one is the active.
        for (std::int32_t i = 0; i < list.listCount() && row < 0; ++i) {
          if (list.list(i) == active->fullName() || list.list(i) == active->name()) row = i;
        }
        for (std::int32_t i = 0; i < list.listCount() && row < 0; ++i) {
          if (sameName(list.list(i), active->fullName()) ||
              sameName(list.list(i), active->name())) {
            row = i;
          }
        }
        // When the active document matches no row, the first row is chosen.
        if (row < 0) row = 0;
        // Only a list box has per-row selection; a combo gets just the list index.
        if (auto* box = dynamic_cast<forms::ListBox*>(&list)) box->setSelected(row, true);
        list.setListIndex(row);
        index = row;
        selection = common::rowListOf({row});
      }
    } else {
      // Every open document was filtered out, so OK has nothing to act on.
      ok.setEnabled(false);
    }
  }
  if (kind == DocumentListKind::list) list.setControlTipText(u"File Name List.");
}

DocumentChooser::DocumentChooser(forms::Host& host, ToolContext& ctx)
    : forms::Form(host, u"UserForm16"),
      label(add<forms::Label>(u"Label1")),
      list(add<forms::ListBox>(u"ListBox1")),
      ok(add<forms::CommandButton>(u"CommandButton1")),
      cancel(add<forms::CommandButton>(u"CommandButton2")),
      other(add<forms::CommandButton>(u"CommandButton3")),
      helppanel(add<forms::RichTextBox>(std::u16string(common::kHelpPanelName))),
      ctx_(ctx) {
  // Placeholder caption; loaddocumentchooser replaces it with the tool title.
  setCaption(u"UserForm16");
  sizeForm(*this, ctx, 179.26, 113.24);
  placeindialog(label, 6.01f, 6.01f, 169.99f, 12).setAccelerator(u'R');
  placeindialog(list, 6.01f, 18, 169.99f, 62.5f);
  list.setMultiSelect(forms::MultiSelect::extended);
  list.setControlTipText(u"File Name List");
  placeindialog(ok, 69.99f, 90.99f, 50, 20.01f).setCaption(u"OK");
  placeindialog(cancel, 126, 90.99f, 50, 20.01f).setCaption(u"Cancel");
  placeindialog(other, 6.01f, 90.99f, 50, 20.01f).setCaption(u"Other File");
  other.setAccelerator(u'o');
  other.setControlTipText(u"Open Other File");
  helppanel.setVisible(false);
  helppanel.setGeometry(180, 6.01f, 200, common::kHiddenPanelHeight);

  onInitialize = [this] { initialise(); };
  auto remember = [this] { rememberformsize(*this, keys_.savedHeight, keys_.savedWidth); };
  onActivate = remember;
  onLayout = remember;
  // Walking from the last row down keeps removeItem from shifting rows not yet visited; each
  // surviving row is rewritten to its document's full name.
  ok.onClick = [this] {
    // A document closed while the chooser was open is dropped from the choice rather
    // than ending the command.
    for (std::int32_t i = list.listCount() - 1; i >= 0; --i) {
      try {
        list.setList(i, 0, finddocument(ctx_, list.list(i))->fullName());
      } catch (const word::Error&) {
        list.removeItem(i);
      }
    }
    // With nothing left selected OK is disabled and the form stays up, leaving abortflag as it
    // was.
    if (list.selectedRows().empty()) {
      updateok();
      return;
    }
    // Setting abortflag to answered is what ends the show loop in choosedocuments.
    ctx_.state.showagain = true;
    ctx_.state.abortflag = AbortFlag::answered;
    hide();
  };
  cancel.onClick = [this] {
    ctx_.state.showagain = false;
    ctx_.state.abortflag = AbortFlag::answered;
    hide();
  };
  other.onClick = [this] { otherfile(); };
  // A double click opens another file only while the Other File button is enabled.
  list.onDblClick = [this] {
    if (!other.enabled()) return;
    otherfile();
    repaint();
  };
  list.onChange = [this] { updateok(); };
  // A close not made by code sets abortflag to closed, which both ends the show loop and stops
  // choosedocuments from unloading the form.
  onQueryClose = [this](std::int16_t&, std::int16_t mode) {
    if (mode != forms::vbFormCode) ctx_.state.abortflag = AbortFlag::closed;
  };

  struct Keyed {
    forms::Control* control;
    std::u16string_view topic;
    common::ControlKind kind;
  };
  letters_.add({pressbutton(u'O', other), focusitems(u'R', list)});
  // Each control's topic and kind for routing; only the list routes as multi-select and records
  // rows.
  for (const Keyed& k : {Keyed{&ok, u"", common::ControlKind::button},
                         Keyed{&cancel, u"", common::ControlKind::button},
                         Keyed{&other, u"button3", common::ControlKind::button},
                         Keyed{&helppanel, u"", common::ControlKind::button},
                         Keyed{&list, u"list1", common::ControlKind::multi}}) {
    forms::Control* c = k.control;
    const std::u16string topic(k.topic);
    const common::ControlKind kind = k.kind;
    // Only the list adjusts keys against the selection and tracks the selection on key up; the
    // other controls run the shortcut letters.
    const bool fromList = c == &list;
    c->onKeyDown = [this, c, topic, kind, fromList](std::int16_t& key, std::int16_t shift) {
      if (fromList) common::adjustlistkey(key, shift, select_);
      keydown(key, shift, topic, kind, *c);
    };
    c->onKeyUp = [this, fromList](std::int16_t&, std::int16_t) { keyup(fromList); };
  }
  label.onMouseUp = [this](std::int16_t button, std::int16_t, float, float) {
    if (button == forms::kRightButton) common::showcontrolhelp(*this, list, u"list1");
  };
  other.onMouseUp = righthelp(*this, u"button3");
  // No partner list is passed: this chooser's list is not paired. OK is refreshed after every
  // mouse selection.
  list.onMouseUp = [this](std::int16_t button, std::int16_t shift, float, float) {
    common::onlistmouseup(shift, select_, button, u"list1", *this, list, nullptr);
    updateok();
  };
  helppanel.onMouseUp = [this](std::int16_t button, std::int16_t, float, float) {
    if (button == forms::kRightButton && keys_.helpShown) {
      hidehelppanel(ctx_, *this, keys_.savedWidth, keys_.helpShown, keys_.shownTopic, u"tengah");
    }
  };
}

void DocumentChooser::updateok() { ok.setEnabled(!list.selectedRows().empty()); }

// Also run again by otherfile when the document count changes; row comes back as the active
// document's row and becomes the selection anchor.
void DocumentChooser::initialise() {
  std::int32_t row = 0;
  listopendocuments(ctx_, list, ok, row, select_.selection, DocumentListKind::list, tag());
  select_.anchor = row;
  settleList(list, select_.anchor);
  updateok();
}

// The chooser is hidden while the File Open dialog shows; abortflag stays none, so the loop in
// choosedocuments keeps showing it. The list is refilled only when the number of open documents
// changed.
void DocumentChooser::otherfile() {
  const std::int32_t before = ctx_.word.documents().count();
  hide();
  openotherdocument(ctx_);
  if (ctx_.word.documents().count() != before) initialise();
  common::trysetfocus(list);
}

void DocumentChooser::helpdibuka(std::u16string_view topic, std::int16_t& code) {
  std::u16string text;
  std::u16string title;
  if (topic == u"list1") {
    text = common::helpplain(u"To select documents to where " + tag() + u" will be working.") +
           common::helplistselection();
    title = u"Run " + tag() + u" To";
  } else if (topic == u"button3") {
    text = common::helpotherfile();
    title = u"Other File";
  }
  showtoolhelp(ctx_, *this, ok, keys_, topic, std::move(text), title, u"tengah", code);
}

// Unlike the options dialog, this one tests the routed shift s, not the event's shift.
void DocumentChooser::keydown(std::int16_t& keyCode, std::int16_t shift, std::u16string_view topic,
                              common::ControlKind kind, forms::Control& control) {
  const bool fromList = &control == &list;
  if (fromList && list.listCount() > 0) select_.previousRow = list.listIndex();
  std::int16_t s = shift;
  routedialogkey(ctx_, *this, keys_, u"form16", u"tengah", keyCode, s, topic, kind, control);
  // The letters belong to the list while it has the focus.
  if (keyCode == 0 || s != 0 || fromList) return;
  letters_.keep(keyCode);
}

// List key up tracks the multi-selection from the key and shift stored at key down and then
// refreshes OK; other controls run the pending shortcut letter.
void DocumentChooser::keyup(bool fromList) {
  if (fromList) {
    std::int16_t shift = select_.storedShift;
    trackmultiselect(ctx_, select_.storedKey, shift, select_, list, nullptr);
    updateok();
    return;
  }
  letters_.run();
}

// The tag carries the title: initialise passes it to listopendocuments as the message title, and
// the help texts read it.
std::shared_ptr<DocumentChooser> loaddocumentchooser(ToolContext& ctx, std::u16string_view title) {
  auto chooser = forms::load<DocumentChooser>(ctx.host, ctx);
  chooser->setTag(std::u16string(title));
  // The title is what a person reads the chooser by, not the designer's name.
  chooser->setCaption(std::u16string(title));
  widenfortitle(*chooser);
  chooser->label.setCaption(u"Run " + std::u16string(title) + u" To :");
  return chooser;
}

std::shared_ptr<DocumentChooser> choosedocuments(ToolContext& ctx, std::int32_t& count,
                                                 std::u16string_view title) {
  // A confirmation left over from an earlier question must not count as this one's.
  ctx.state.showagain = false;
  auto chooser = loaddocumentchooser(ctx, title);
  // The form is shown again and again until a handler sets abortflag to answered or closed.
  ctx.state.abortflag = AbortFlag::none;
  while (ctx.state.abortflag == AbortFlag::none) chooser->show();
  // On OK, count is the number of rows still listed after OK dropped closed documents, not the
  // number selected.
  if (ctx.state.showagain) {
    count = chooser->list.listCount();
  } else {
    count = 0;
    // On Cancel the form is unloaded here; after OK it stays loaded so the caller can read its
    // list.
    if (ctx.state.abortflag != AbortFlag::closed) chooser->unload();
  }
  // closed is kept so the caller can tell the form was closed; any other value is reset to none.
  if (ctx.state.abortflag != AbortFlag::closed) ctx.state.abortflag = AbortFlag::none;
  return chooser;
}

// Word errors from the dialog are swallowed; the document active before is reactivated by full
// name, and with no document open beforehand nothing is reactivated.
void openotherdocument(ToolContext& ctx, word::FilePathKind folder) {
  std::u16string active;
  try {
    if (ctx.word.documents().count() > 0) active = ctx.word.activeDocument()->fullName();
    word::Dialog open = ctx.word.dialogs().item(word::dialogId::fileOpen);
    open.setSetting(u"Name", ctx.word.options().defaultFilePath(folder) + u"/");
    open.show();
  } catch (const word::Error&) {
  }
  if (!active.empty()) (void)activatedocument(ctx, active);
}

// ---- Story chooser ----

bool asksforstory(std::u16string_view title) {
  // Only tools with these five titles get the story question.
  static constexpr std::array<std::u16string_view, 5> kTitles = {
      u"Ravoru Zovidar Udizeri", u"Fill Autotext", u"Format Changer", u"Autotext Inserter",
      u"Formatter"};
  for (auto t : kTitles) {
    if (t == title) return true;
  }
  return false;
}

StoryChooser::StoryChooser(forms::Host& host, ToolContext& ctx)
    : forms::Form(host, u"UserForm29"),
      label(add<forms::Label>(u"Label1")),
      list(add<forms::ListBox>(u"ListBox1")),
      ok(add<forms::CommandButton>(u"CommandButton1")),
      ctx_(ctx) {
  // Placeholder caption; choosestory replaces it with the tool title.
  setCaption(u"Form1");
  sizeForm(*this, ctx, 214.5, 119.99);
  placeindialog(label, 6.01f, 6.01f, 203.98f, 12)
      .setCaption(u"Document Contain Stories. Select A Story To Activate");
  placeindialog(list, 6.01f, 24.01f, 204.01f, 67.01f);
  placeindialog(ok, 159.99f, 96.01f, 50, 20.01f).setCaption(u"OK");
  ok.onClick = [this] { accept(); };
  auto remember = [this] { rememberformsize(*this, keys_.savedHeight, keys_.savedWidth); };
  onActivate = remember;
  onLayout = remember;
  // Esc answers as OK does: the question has no Cancel.
  list.onKeyDown = [this](std::int16_t& k, std::int16_t s) {
    // Escape is cleared so it goes no further, then answers as OK.
    if (k == kEsc && s == 0) {
      k = 0;
      accept();
      return;
    }
    routedialogkey(ctx_, *this, keys_, u"form29", u"", k, s, u"", common::ControlKind::single,
                   list);
  };
  ok.onKeyDown = [this](std::int16_t& k, std::int16_t s) {
    if (k == kEsc && s == 0) {
      k = 0;
      accept();
      return;
    }
    formshortcutkey(ctx_, k, s, keys_.savedHeight, u"form29", *this);
  };
  // Closing by code does nothing more; any other close still opens the picked story, then marks
  // the run closed.
  onQueryClose = [this](std::int16_t&, std::int16_t mode) {
    if (mode == forms::vbFormCode) return;
    accept();
    ctx_.state.abortflag = AbortFlag::closed;
  };
}

namespace {

// A story's way in: a seek view where one exists, otherwise a split pane.
struct StoryView {
  word::StoryType type;
  std::optional<word::SeekView> seek;
  word::SpecialPane pane;
};

// Comments have no seek view, so they are opened only as a split pane.
constexpr std::array<StoryView, 9> kStoryViews = {{
    {word::StoryType::footnotes, word::SeekView::footnotes, word::SpecialPane::footnotes},
    {word::StoryType::endnotes, word::SeekView::endnotes, word::SpecialPane::endnotes},
    {word::StoryType::comments, std::nullopt, word::SpecialPane::comments},
    {word::StoryType::evenPagesHeader, word::SeekView::evenPagesHeader,
     word::SpecialPane::evenPagesHeader},
    {word::StoryType::primaryHeader, word::SeekView::primaryHeader,
     word::SpecialPane::primaryHeader},
    {word::StoryType::evenPagesFooter, word::SeekView::evenPagesFooter,
     word::SpecialPane::evenPagesFooter},
    {word::StoryType::primaryFooter, word::SeekView::primaryFooter,
     word::SpecialPane::primaryFooter},
    {word::StoryType::firstPageHeader, word::SeekView::firstPageHeader,
     word::SpecialPane::firstPageHeader},
    {word::StoryType::firstPageFooter, word::SeekView::firstPageFooter,
     word::SpecialPane::firstPageFooter},
}};

// Tries the seek view on the active pane first; if it is absent or raises a Word error, the split
// pane is tried; its errors are ignored too. A type missing from the table opens nothing.
void openStory(word::Window& window, word::StoryType type) {
  for (const auto& entry : kStoryViews) {
    if (entry.type != type) continue;
    if (entry.seek) {
      try {
        window.activePane().view().setSeekView(*entry.seek);
        return;
      } catch (const word::Error&) {
      }
    }
    try {
      window.view().setSplitSpecial(entry.pane);
    } catch (const word::Error&) {
    }
    return;
  }
}

}  // namespace

void StoryChooser::accept() {
  // storyrowtypes starts with one placeholder, so list row r maps to types[r + 1]; an unselected
  // row, a row past the table, or type value 1 opens nothing.
  const std::int32_t row = list.listIndex();
  const auto& types = ctx_.state.storyrowtypes;
  if (row >= 0 && static_cast<std::size_t>(row) + 1 < types.size() && types[row + 1] != 1) {
    const auto type = static_cast<word::StoryType>(types[row + 1]);
    word::Window& window = ctx_.word.activeWindow();
    ignoring([&] {
      word::View view = window.activePane().view();
      // Print preview is changed to print view before any story is opened.
      if (view.type() == word::ViewType::printPreview) view.setType(word::ViewType::printView);
    });
    // With the window split, the main story is restored first so openStory starts from a single
    // pane.
    if (window.panes().count() > 1) resettomainstory(ctx_);
    openStory(window, type);
    ignoring([&] {
      word::Window& w = ctx_.word.activeWindow();
      // If opening the view did not move the selection into the story, its first character is
      // selected and the selection collapsed to its start.
      if (w.activePane().selectionRange().storyType() != type) {
        word::Range first = ctx_.word.activeDocument()->storyRanges(type);
        first.setRange(first.start(), first.start() + 1);
        first.select();
        ctx_.word.selection().collapse(word::Collapse::start);
      }
    });
    ignoring([&] {
      word::Window& w = ctx_.word.activeWindow();
      // A split at 21 or more is brought back to 20.
      if (w.panes().count() >= 2 && w.splitVertical() >= 21) w.setSplitVertical(20);
    });
    ignoring([&] {
      word::View view = ctx_.word.activeWindow().activePane().view();
      // Zoom of 74 percent or less is raised to 75.
      if (view.zoom().percentage() <= 74) view.zoom().setPercentage(75);
    });
  }
  // The form is hidden whether or not a story was opened.
  hide();
}

void opendocumentandstory(ToolContext& ctx, std::u16string_view title) {
  // Returns when File Open left no document open.
  ctx.word.dialogs().item(word::dialogId::fileOpen).show();
  if (ctx.word.documents().count() == 0) return;
  ctx.word.setWindowState(word::WindowState::maximize);
  // This Word shows no frames pages, so only the story question is asked.
  choosestory(ctx, title);
}

void choosestory(ToolContext& ctx, std::u16string_view title) {
  auto doc = ctx.word.activeDocument();
  const std::vector<word::Range> stories = doc->storyRangeList();
  // The question is asked only when the document has more than one story and the tool's title is
  // one of asksforstory's.
  if (stories.size() > 1 && asksforstory(title)) {
    // Entry 0 is the placeholder that accept skips when mapping rows to types.
    ctx.state.storyrowtypes.assign(1, 0);
    auto chooser = forms::load<StoryChooser>(ctx.host, ctx);
    chooser->list.clear();
    chooser->setTag(std::u16string(title));
    // The title is what a person reads the chooser by, not the designer's name.
    chooser->setCaption(std::u16string(title));
    widenfortitle(*chooser);
    // Stories are numbered by type, not by position: walk the ones the document has.
    for (const word::Range& story : stories) {
      const auto type = static_cast<std::int32_t>(story.storyType());
      // Text frames get no row and no type entry, keeping rows and types aligned.
      if (story.storyType() == word::StoryType::textFrame) continue;
      std::u16string name;
      storyname(name, type);
      // The main text gets a fixed label in place of storyname's.
      if (story.storyType() == word::StoryType::mainText) name = u"Main Text Story";
      ctx.state.storyrowtypes.push_back(type);
      chooser->list.addItem(name);
    }
    if (chooser->list.listCount() > 0) chooser->list.setListIndex(0);
    settleList(chooser->list, 0);
    chooser->show();
    // A form closed by its close box is not unloaded again; unlike choosedocuments, abortflag is
    // then reset to none even after closed.
    if (ctx.state.abortflag != AbortFlag::closed) chooser->unload();
    ctx.state.abortflag = AbortFlag::none;
  }
  // The selection is collapsed to its start whether or not the question was asked.
  ignoring([&] { ctx.word.selection().collapse(word::Collapse::start); });
}

// ---- Repeat prompt ----

RepeatPrompt::RepeatPrompt(forms::Host& host, ToolContext& ctx)
    : forms::Form(host, u"UserForm5"),
      label(add<forms::Label>(u"Label1")),
      before(add<forms::OptionButton>(u"OptionButton1")),
      at(add<forms::OptionButton>(u"OptionButton2")),
      after(add<forms::OptionButton>(u"OptionButton3")),
      yes(add<forms::CommandButton>(u"CommandButton1")),
      yesToAll(add<forms::CommandButton>(u"CommandButton2")),
      no(add<forms::CommandButton>(u"CommandButton3")),
      cancel(add<forms::CommandButton>(u"CommandButton4")),
      vertical(add<forms::ScrollBar>(u"ScrollBar1")),
      horizontal(add<forms::ScrollBar>(u"ScrollBar2")),
      ctx_(ctx) {
  setCaption(u"Repeater");
  sizeForm(*this, ctx, 217.5, 126);
  auto bold = dialogfont();
  bold.bold = true;
  placeindialog(label, 6.01f, 6.01f, 144, 11.99f).setCaption(u"Apply Repeat To This Selection ?");
  label.setFont(bold);
  placeindialog(before, 6.01f, 24.01f, 133.51f, 18).setCaption(u"Apply  Repeat Before Selection");
  before.setAccelerator(u'B');
  placeindialog(at, 6.01f, 47.99f, 114.75f, 18).setCaption(u"Apply Repeat At Selection");
  at.setAccelerator(u'S');
  placeindialog(after, 6.01f, 72, 125.26f, 18).setCaption(u"Apply Repeat After Selection");
  after.setAccelerator(u'r');
  placeindialog(yes, 150.01f, 18, 50, 20.01f).setCaption(u"Yes");
  yes.setAccelerator(u'Y');
  placeindialog(yesToAll, 150.01f, 42.01f, 50, 20.01f).setCaption(u"Yes To All");
  yesToAll.setAccelerator(u'A');
  placeindialog(no, 150.01f, 66.02f, 50, 20.01f).setCaption(u"No");
  no.setAccelerator(u'N');
  placeindialog(cancel, 150.01f, 90, 50, 20.01f).setCaption(u"Cancel");
  placeindialog(vertical, 205.99f, 0, 11.99f, 114.01f).setOrientation(forms::Orientation::vertical);
  vertical.setControlTipText(
      u"Scroll Window Vertically. Press Alt+8 To Go To This Scrollbar, Alt+Home To Beginning "
      u"Of Seleection, Alt+End To End Of Selection");
  placeindialog(horizontal, 0, 114.01f, 205.99f, 11.99f)
      .setOrientation(forms::Orientation::horizontal);
  horizontal.setControlTipText(u"Scroll Window Horizontally. Press Alt+4 To Go To This Scrollbar");

  onInitialize = [this] {
    const std::u16string& position = ctx_.state.repeatposition;
    // With no remembered position the options are hidden and disabled, the form shrinks to 166 by
    // 106, and the four buttons move into a two-by-two grid with the scrollbars brought in to
    // match.
    if (position.empty()) {
      for (forms::OptionButton* o : {&before, &at, &after}) {
        o->setVisible(false);
        o->setEnabled(false);
      }
      setwindowsize(*this, ctx_.units, 166, 106);
      label.setLeft(6);
      yes.setGeometry(13, 24, yes.width(), yes.height());
      yesToAll.setGeometry(13, 50, yesToAll.width(), yesToAll.height());
      no.setGeometry(86, 24, no.width(), no.height());
      cancel.setGeometry(86, 50, cancel.width(), cancel.height());
      vertical.setGeometry(150, vertical.top(), vertical.width(), 76);
      horizontal.setGeometry(0, 76, 150, horizontal.height());
    } else if (position == u"depan") {
      before.setValue(true);
    } else if (position == u"ganti") {
      at.setValue(true);
    } else if (position == u"belakang") {
      after.setValue(true);
    }
    setupscrollbars(ctx_, *this);
    // selectionattop is set before the scrollbars are synced.
    ctx_.state.selectionattop = true;
    syncscrollbars(ctx_, *this);
    centreonword(ctx_, *this);
    common::trysetfocus(yes);
  };
  auto remember = [this] {
    // Only the height is kept; the width is discarded.
    float width = 0;
    rememberformsize(*this, savedHeight_, width);
  };
  onActivate = remember;
  onLayout = remember;
  // The answer is recorded as a word in repeatanswer, which the caller reads after the form hides.
  yes.onClick = [this] { answer(u"yes"); };
  yesToAll.onClick = [this] { answer(u"yes to all"); };
  no.onClick = [this] { answer(u"no"); };
  cancel.onClick = [this] { answer(u"cancel"); };
  const std::array<std::pair<forms::OptionButton*, std::u16string_view>, 3> options = {
      {{&before, u"depan"}, {&at, u"ganti"}, {&after, u"belakang"}}};
  for (const auto& [option, word] : options) {
    option->onClick = [this, option = option, word = word] {
      // repeatposition changes only when the clicked option ends up set.
      if (option->value()) ctx_.state.repeatposition = std::u16string(word);
    };
  }
  scrollpanewithbars(ctx_, vertical, horizontal);
  letters_.add({chooseoption(u'B', before), chooseoption(u'S', at), chooseoption(u'R', after),
                pressbutton(u'Y', yes), pressbutton(u'A', yesToAll), pressbutton(u'N', no)});
  // Every control shares one key down and key up handler.
  for (forms::Control* c : controls()) {
    c->onKeyDown = [this](std::int16_t& k, std::int16_t s) { keydown(k, s); };
    c->onKeyUp = [this](std::int16_t&, std::int16_t) { keyup(); };
  }
  onQueryClose = [this](std::int16_t&, std::int16_t mode) {
    if (mode != forms::vbFormCode) ctx_.state.abortflag = AbortFlag::closed;
  };
}

void RepeatPrompt::fitcaption() {
  // When widening for the title made the form wider, the vertical bar moves right and the
  // horizontal bar lengthens by the same amount so both stay at the edges.
  const float more = widenfortitle(*this);
  if (more <= 0) return;
  vertical.setLeft(vertical.left() + more);
  horizontal.setWidth(horizontal.width() + more);
}

void RepeatPrompt::answer(std::u16string_view word) {
  ctx_.state.repeatanswer = std::u16string(word);
  hide();
}

void RepeatPrompt::keydown(std::int16_t& keyCode, std::int16_t shift) {
  // A key consumed by the form shortcuts, or pressed with shift, is not kept as a letter.
  formshortcutkey(ctx_, keyCode, shift, savedHeight_, u"form5", *this);
  if (keyCode == 0 || shift != 0) return;
  letters_.keep(keyCode);
}

void RepeatPrompt::keyup() { letters_.run(); }

}  // namespace wordtools
