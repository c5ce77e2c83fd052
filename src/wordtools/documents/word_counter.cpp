/*
 * Starts the Word(s) Counter tool. wordcounter checks for a document (opening one if there is
 * none) and stops on a frames page or a protected document. It then saves the panes, the
 * hidden-text setting and the view, and records the selection. loadwordcounter reads page and
 * section numbers into WordCounterValues and fills the section box. Word's Find dialog is then
 * shown with the selection as literal text, and its Find text is copied into the form, which is
 * shown again as long as showcounteragain stays set. Afterwards the recorded selection, the view
 * and the panes are put back.
 */
#include "wordtools/documents/word_counter.h"

#include <memory>
#include <optional>

#include "base/number.h"
#include "platform/forms/form.h"
#include "platform/word/application/application.h"
#include "platform/word/application/browser.h"
#include "platform/word/dialogs/builtin_dialogs.h"
#include "platform/word/document/document.h"
#include "platform/word/document/find.h"
#include "platform/word/document/pane.h"
#include "platform/word/document/sections.h"
#include "platform/word/document/selection.h"
#include "platform/word/document/units.h"
#include "platform/word/document/view.h"
#include "platform/word/document/window.h"
#include "platform/word/text/error.h"
#include "wordtools/documents/documents_state.h"
#include "wordtools/documents/word_counter_form.h"
#include "wordtools/framework/list_timers.h"
#include "wordtools/framework/run_frame.h"
#include "wordtools/framework/tools.h"
#include "wordtools/framework/views.h"

namespace wordtools::documents {

// Selects the main text's first character, range 0 to 1, which moves the selection out of any
// other story.
void selectmaintextstart(ToolContext& ctx) {
  word::Range first = ctx.word.activeDocument()->storyRanges(word::StoryType::mainText);
  first.setRange(0, 1);
  first.select();
}

namespace {

using word::Information;

void selectrecorded(ToolContext& ctx) {
  // The main text is selected first so the recorded range is selected from within it.
  selectmaintextstart(ctx);
  ctx.word.activeDocument()->range(ctx.state.recordedstart, ctx.state.recordedend).select();
}

// Each section's first and last page as the pages show their numbers.
void readsectionpages(ToolContext& ctx, WordCounterValues& v) {
  auto doc = ctx.word.activeDocument();
  word::Selection& sel = ctx.word.selection();
  sel.homeKey(word::Unit::story);
  if (v.sectioncount > 1) {
    word::Sections sections = doc->sections();
    for (std::int32_t i = 1; i <= v.sectioncount; ++i) {
      word::Range range = sections.item(i).range();
      word::Range first = range.characters().first();
      word::Range last = range.characters().last();
      std::optional<word::Range> beforebreak = last.previous(word::Unit::character, 1);
      v.sectionfirstpage[static_cast<std::size_t>(i - 1)] =
          first.information(Information::activeEndAdjustedPageNumber);
      v.sectionlastpage[static_cast<std::size_t>(i - 1)] =
          (beforebreak ? *beforebreak : last).information(Information::activeEndAdjustedPageNumber);
    }
    return;
  }
  // With one section, countsection is 1, so this is index 0.
  const auto s = static_cast<std::size_t>(v.countsection - 1);
  v.sectionfirstpage[s] = sel.information(Information::activeEndAdjustedPageNumber);
  v.sectionlastpage[s] = v.documentpages + v.sectionfirstpage[s] - 1;
  sel.goTo(word::GoToItem::page, word::GoToDirection::absolute, v.startpage);
}

}  // namespace

std::shared_ptr<WordCounterForm> loadwordcounter(ToolContext& ctx) {
  // Every value is read from the selection before readsectionpages moves it. The vectors are sized
  // before readsectionpages writes into them.
  WordCounterValues& v = documentsState(ctx.state).wordcounter;
  word::Selection& sel = ctx.word.selection();
  v.wholewordsonly = false;
  v.startpage = sel.information(Information::activeEndPageNumber);
  v.sectioncount = ctx.word.activeDocument()->sections().count();
  v.documentpages = sel.information(Information::numberOfPagesInDocument);
  v.countsection = sel.information(Information::activeEndSectionNumber);
  v.sectionfirstpage.assign(static_cast<std::size_t>(v.sectioncount), 0);
  v.sectionlastpage.assign(static_cast<std::size_t>(v.sectioncount), 0);
  readsectionpages(ctx, v);

  auto form = forms::load<WordCounterForm>(ctx.host, ctx);
  if (v.sectioncount > 1) {
    // All sits at index 0, so section n sits at index n. For example, with 3 sections and the
    // selection in section 2, the items are All, 1, 2 and 3, and index 2 shows "2".
    form->ComboBox3.addItem(u"All");
    for (std::int32_t i = 1; i <= v.sectioncount; ++i) form->ComboBox3.addItem(base::cstr(i));
    fitlistcolumns(ctx, form->ComboBox3);
    form->ComboBox3.setListIndex(v.countsection);
  } else {
    // A single section is the only item, and the box is disabled.
    form->ComboBox3.addItem(base::cstr(v.countsection));
    form->ComboBox3.setListIndex(0);
    form->ComboBox3.setEnabled(false);
  }
  return form;
}

// In Word's Find text, a caret starts a special code, so it is doubled. A tab becomes ^t and a
// paragraph mark becomes ^p. For example, "a^b" followed by a paragraph mark becomes "a^^b^p".
std::u16string literalfindtext(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (char16_t c : text) {
    switch (c) {
      case u'^':
        out += u"^^";
        break;
      case u'\t':
        out += u"^t";
        break;
      case u'\r':
        out += u"^p";
        break;
      default:
        out += c;
    }
  }
  return out;
}

void wordcounter(ToolContext& ctx) {
  word::Application& app = ctx.word;
  if (app.documents().count() > 0) {
    bool frames = false;
    isframespage(ctx, app.activeDocument()->fullName(), frames);
    // A frames page ends the tool before begintoolrun, so nothing needs to be restored.
    if (frames) return;
  } else {
    opendocumentandstory(ctx, toolTitle(Tool::wordCounter));
    if (app.documents().count() == 0) return;
  }
  // If ensureunprotected returns true, the tool stops before any state is saved.
  if (ensureunprotected(ctx, toolTitle(Tool::wordCounter))) return;
  begintoolrun(ctx, true);
  bool frames = false;
  saverestorepanes(ctx, frames, true);

  WordCounterValues& v = documentsState(ctx.state).wordcounter;
  word::Window& window = app.activeWindow();
  v.savedhiddentext = window.panes().item(1).view().showHiddenText();
  app.browser().setTarget(word::BrowseTarget::page);
  app.selection().find().replacement().setText(u"");
  // With more than one pane open, the selection is moved into the main text first.
  if (window.panes().count() > 1) selectmaintextstart(ctx);
  const word::ViewType savedview = window.panes().item(1).view().type();
  // A web view is switched to normal while counting and put back after the form closes.
  if (savedview == word::ViewType::web) {
    window.panes().item(1).view().setType(word::ViewType::normal);
  }
  resettomainstory(ctx);
  recordselection(ctx);

  auto form = loadwordcounter(ctx);

  selectrecorded(ctx);
  std::u16string findsetting;
  try {
    word::Dialog find = app.dialogs().item(word::dialogId::editFind);
    std::u16string text = app.selection().text();
    // Text of 256 or more characters is cut to its first 255 before escaping, and escaping can
    // lengthen it.
    if (text.size() >= 256) text.resize(255);
    // The selection is looked for as it stands, never as a pattern.
    find.setSetting(u"Find", literalfindtext(text));
    find.setSetting(u"PatternMatch", u"0");
    find.show();
    // This is what the dialog holds after the user closes it. It stays empty if any call above
    // failed.
    findsetting = find.setting(u"Find");
  } catch (const word::Error&) {
  }
  if (app.browser().target() != word::BrowseTarget::find) {
    try {
      app.browser().setTarget(word::BrowseTarget::find);
    } catch (const word::Error&) {
      // If the browser cannot be set to find, counting is disabled here. A non-empty Find text is
      // still copied in below.
      form->TextBox1.setText(u"");
      form->CommandButton1.setEnabled(false);
    }
  }
  if (!findsetting.empty()) form->TextBox1.setText(findsetting);

  v.showcounteragain = true;
  while (v.showcounteragain) form->show();
  if (ctx.state.abortflag != AbortFlag::closed) form->unload();

  // The recorded selection is restored before the panes, just as it was recorded after they were
  // saved.
  selectrecorded(ctx);
  if (savedview == word::ViewType::web) window.panes().item(1).view().setType(savedview);
  saverestorepanes(ctx, frames, false);
  endtoolrun(ctx);
}

}  // namespace wordtools::documents
