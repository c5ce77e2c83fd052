/*
 * Runs the Repeater command: after checking that a document with text or shapes is open,
 * unprotected and not a frames page, it wraps the work in begintoolrun and endtoolrun.
 * offertargets keeps the view, maximises Word, lifts the zoom, puts a hidden bar holding Word's
 * Repeat button, and asks confirmaction which action that button would repeat. After the user
 * confirms, it makes sure the selection holds text, then shows RepeaterDialog until showagain is
 * cleared. RepeaterLeftovers records every view setting and the bar before they change, and its
 * destructor puts them back, so the order is keep, change, restore.
 */
#include "wordtools/formatting/repeater.h"

#include <optional>
#include <string>

#include "platform/forms/constants.h"
#include "platform/forms/host.h"
#include "platform/word/application/application.h"
#include "platform/word/application/bar_controls.h"
#include "platform/word/application/command_bars.h"
#include "platform/word/application/customization_context.h"
#include "platform/word/document/document.h"
#include "platform/word/document/fields.h"
#include "platform/word/document/notes.h"
#include "platform/word/document/pane.h"
#include "platform/word/document/range.h"
#include "platform/word/document/selection.h"
#include "platform/word/document/shapes.h"
#include "platform/word/document/tables.h"
#include "platform/word/document/view.h"
#include "platform/word/document/window.h"
#include "platform/word/text/error.h"
#include "wordtools/formatting/formatting_state.h"
#include "wordtools/formatting/repeater_actions.h"
#include "wordtools/formatting/repeater_dialog.h"
#include "wordtools/framework/run_frame.h"
#include "wordtools/framework/text_units.h"
#include "wordtools/framework/tool_state.h"
#include "wordtools/framework/tools.h"
#include "wordtools/framework/views.h"
#include "wordtools/framework/word_errors.h"

namespace wordtools::formatting {

namespace {

// Views zoomed below this percentage are raised to it; higher zooms are left as they are.
constexpr std::int32_t kMinZoom = 75;

// The view of the active window's first pane; every view change and restore in this file uses it.
word::View firstview(ToolContext& ctx) { return ctx.word.activeWindow().panes().item(1).view(); }

void raisezoom(ToolContext& ctx) {
  word::Zoom zoom = firstview(ctx).zoom();
  if (zoom.percentage() < kMinZoom) zoom.setPercentage(kMinZoom);
}

// What the command changes in Word once it has kept the view: the first pane's view, the
// panes and the hidden bar, each put back however the command ends.
class RepeaterLeftovers {
 public:
  explicit RepeaterLeftovers(ToolContext& ctx) : ctx_(ctx) {}
  void keepview() {
    // Kept once, before offertargets changes the view, so the destructor returns to the user's own
    // view type and zoom.
    const word::View view = firstview(ctx_);
    type_ = view.type();
    zoom_ = view.zoom().percentage();
  }
  void keepshow() {
    const word::View view = firstview(ctx_);
    placeholders_ = view.showPicturePlaceHolders();
    drawings_ = view.showDrawings();
  }
  std::optional<word::ViewType> type() const { return type_; }
  void makebar(const std::u16string& name) {
    // The bar is made in the active document's customisation context.
    ctx_.word.setCustomizationContext(word::CustomizationContext::of(ctx_.word.activeDocument()));
    word::CommandBar bar = ctx_.word.commandBars().add(name, word::BarPosition::top);
    // Stored only once the add has returned, so the destructor deletes only a bar that exists.
    bar_ = name;
    bar.setVisible(false);
    bar.controls().add(word::ControlType::button, kRepeatControlId);
  }
  // Looked up by name on each call; makebar must have run first.
  word::CommandBar bar() { return ctx_.word.commandBars().item(*bar_); }
  // Unloading the dialog stops Timer5; a dialog closed by its close box is gone already.
  std::shared_ptr<RepeaterDialog> dialog;
  void unload() {
    // The dialog is unloaded unless a user's close has already set abortflag to closed; the
    // pointer is dropped either way, so a second call does nothing.
    if (dialog && ctx_.state.abortflag != AbortFlag::closed) dialog->unload();
    dialog.reset();
  }
  ~RepeaterLeftovers() {
    // Each restore runs inside ignoring, so one that fails does not stop those after it: the
    // dialog goes first, then the bar, then the view settings, and the panes last.
    ignoring([&] { unload(); });
    if (bar_) ignoring([&] { bar().delete_(); });
    auto view = [&] { return firstview(ctx_); };
    // Only settings that were kept are restored, and each is written only when it differs from the
    // kept value.
    if (placeholders_)
      ignoring([&] {
        if (view().showPicturePlaceHolders() != *placeholders_)
          view().setShowPicturePlaceHolders(*placeholders_);
      });
    if (drawings_)
      ignoring([&] {
        if (view().showDrawings() != *drawings_) view().setShowDrawings(*drawings_);
      });
    if (type_)
      ignoring([&] {
        if (view().type() != *type_) view().setType(*type_);
      });
    if (zoom_)
      ignoring([&] {
        word::Zoom zoom = view().zoom();
        if (zoom.percentage() != *zoom_) zoom.setPercentage(*zoom_);
      });
    ignoring([&] {
      bool frames = false;
      // Called with false, the counterpart of repeater's call with true made before the leftovers
      // existed.
      saverestorepanes(ctx_, frames, false);
    });
  }
  // Not copyable: a copy's destructor would restore the view and delete the bar a second time.
  RepeaterLeftovers(const RepeaterLeftovers&) = delete;
  RepeaterLeftovers& operator=(const RepeaterLeftovers&) = delete;

 private:
  ToolContext& ctx_;
  std::optional<std::u16string> bar_;
  std::optional<word::ViewType> type_;
  std::optional<std::int32_t> zoom_;
  std::optional<bool> placeholders_;
  std::optional<bool> drawings_;
};

bool mainhasunits(ToolContext& ctx, std::int32_t n) {
  std::shared_ptr<word::Document> doc = ctx.word.activeDocument();
  return storyhasunits(ctx, u"char", n, doc, word::StoryType::mainText);
}

bool outsidemaintext(word::Selection& sel) {
  using word::Information;
  // Any nonzero answer for header or footer, WordMail or clipboard counts as outside the main
  // text.
  return sel.information(Information::inHeaderFooter) != 0 ||
         sel.information(Information::inWordMail) != 0 ||
         sel.information(Information::inClipboard) != 0;
}

// Finds the action Word's Repeat button would repeat (selecting a shape or a repeatable object
// first when the button is off) and asks the user to confirm it; false when there is nothing
// to repeat, it cannot be repeated here, or the user says no.
bool confirmaction(ToolContext& ctx, word::CommandBar bar, RepeatAction& action) {
  auto doc = ctx.word.activeDocument();
  word::CommandBarControls controls = bar.controls();
  // Only the control whose id is kRepeatControlId matters; a bar without it gives false.
  for (std::int32_t i = 1; i <= controls.count(); ++i) {
    word::CommandBarControl control = controls.item(i);
    if (control.id() != kRepeatControlId) continue;
    // A disabled Repeat button may only lack a target: first the document's first shape is
    // selected, then tables, fields and inline shapes are tried, the button checked again after
    // each try before the message shows.
    if (!control.enabled()) {
      if (doc->shapes().count() > 0) doc->shapes().item(1).select();
      if (!control.enabled()) findrepeatableobject(ctx, control);
      if (!control.enabled()) {
        ctx.host.msgBox(
            u"No Action To Repeat. Try Starting a Selection IN Table, Field, WordArt, TextBox, "
            u"AutoShape, Picture or Object",
            forms::vbExclamation, toolTitle(Tool::repeater));
        return false;
      }
    }
    // The tip text names the action; readrepeataction drops its leading "&" and finds its kind and
    // whether it is refused.
    action = readrepeataction(control.tooltipText());
    if (action.refused) {
      ctx.host.msgBox(u"Can NOT " + action.text, forms::vbExclamation, toolTitle(Tool::repeater));
      return false;
    }
    if (!mainhasunits(ctx, 1)) {
      // Only shapes to act on: only the actions that reach them.
      if (doc->shapes().count() == 0 || action.fieldaction || !istextkind(action.kind)) {
        // Unlike the other refusals, this one ends without a message.
        return false;
      }
    }
    // Only Yes confirms; No returns false like the failures above.
    return ctx.host.msgBox(action.text + u" ?", forms::vbQuestion | forms::vbYesNo,
                           toolTitle(Tool::repeater)) == forms::vbYes;
  }
  return false;
}

// Before the dialog shows: back to the view it was last used in and to the main story, tables
// the selection touches taken whole, the zoom raised; then the recorded selection again, or the
// whole story when the selection covered all of it.
void prepareselection(ToolContext& ctx, const RepeaterLeftovers& left) {
  // Outline, print preview and master views are not brought back; any other kept type is restored
  // if the view no longer has it.
  const std::optional<word::ViewType> type = left.type();
  if (type && *type != word::ViewType::outline && *type != word::ViewType::printPreview &&
      *type != word::ViewType::master && firstview(ctx).type() != *type) {
    firstview(ctx).setType(*type);
  }
  resettomainstory(ctx);
  selectwholetables(ctx);
  recordselection(ctx);
  raisezoom(ctx);
  auto doc = ctx.word.activeDocument();
  word::Selection& sel = ctx.word.selection();
  // When the recorded character count equals the whole document content's count, the story is
  // selected whole; otherwise the recorded start and end are selected again.
  if (countunits(doc->content(), u"char") == ctx.state.recordedchars) {
    sel.expand(word::Unit::story);
  } else {
    sel.setRange(ctx.state.recordedstart, ctx.state.recordedend);
  }
}

bool hastable(const word::Range& r) { return r.tables().count() != 0; }

void offertargets(ToolContext& ctx, RepeaterLeftovers& left);

}  // namespace

void repeater(ToolContext& ctx) {
  // Every early return comes before begintoolrun, so nothing needs undoing: a closed run, no
  // document, a frames page, no text and no shapes, or a protection check that stops the run.
  if (ctx.state.abortflag == AbortFlag::closed) return;
  if (ctx.word.documents().count() == 0) return;
  auto doc = ctx.word.activeDocument();
  bool frames = false;
  // frames is set by isframespage; past the check it is false, and it is handed on to
  // saverestorepanes.
  isframespage(ctx, doc->fullName(), frames);
  if (frames) return;
  if (!mainhasunits(ctx, 1) && doc->shapes().count() == 0) return;
  if (ensureunprotected(ctx, toolTitle(Tool::repeater))) return;
  begintoolrun(ctx, true);
  // Panes are saved before the leftovers are made; the leftovers' destructor restores them.
  saverestorepanes(ctx, frames, true);
  {
    // Everything the command changed is put back before the epilogue.
    RepeaterLeftovers left(ctx);
    offertargets(ctx, left);
  }
  // Reached only when offertargets returns, by which time the leftovers have already put
  // everything back.
  endtoolrun(ctx);
}

namespace {

// Works only from a selection in the main text; the view is kept before every change, and whatever
// confirmaction selected is undone before the dialog sees the selection.
void offertargets(ToolContext& ctx, RepeaterLeftovers& left) {
  FormattingState::Repeater& values = formattingState(ctx.state).repeater;
  auto doc = ctx.word.activeDocument();
  word::Selection* sel = &ctx.word.selection();
  if (outsidemaintext(*sel)) {
    ctx.host.msgBox(u"Start Selection In Main Text Area", forms::vbInformation,
                    toolTitle(Tool::repeater));
    return;
  }
  values.sourcedocument = doc->fullName();
  // Kept before the main story, window state and zoom change, so the user's own view is what comes
  // back.
  left.keepview();
  resettomainstory(ctx);
  ctx.word.setWindowState(word::WindowState::maximize);
  raisezoom(ctx);
  // Kept just before picture placeholders go off and drawings go on.
  left.keepshow();
  firstview(ctx).setShowPicturePlaceHolders(false);
  firstview(ctx).setShowDrawings(true);
  // The selection is fetched again after the view changes, and its start and end are kept to undo
  // confirmaction's moves.
  sel = &ctx.word.selection();
  const std::int64_t start = sel->start();
  const std::int64_t end = sel->end();

  values.temporarybarname = u"Temporary Bar";
  // The name is made unique among the bars before makebar adds it.
  uniquebarname(ctx, values.temporarybarname, 14);
  left.makebar(values.temporarybarname);
  RepeatAction action;
  // showagain carries the answer: false ends the command once the selection is put back.
  ctx.state.showagain = confirmaction(ctx, left.bar(), action);
  values.actionkind = action.kind;

  resettomainstory(ctx);
  sel = &ctx.word.selection();
  // confirmaction may have selected a shape, table, field or inline shape, so the user's range
  // comes back first.
  if (sel->start() != start || sel->end() != end) sel->setRange(start, end);
  // The loop runs only when the main text has characters; it ends once the selection holds one, or
  // when the selection maker is closed.
  if (ctx.state.showagain && mainhasunits(ctx, 1)) {
    while (ctx.state.showagain) {
      if (selectionhasunits(ctx, u"char", 1)) break;
      if (ctx.word.selection().storyType() != word::StoryType::mainText) {
        // A selection left in another story is moved to the document's first character before the
        // maker opens.
        ctx.word.activeDocument()->range(0, 1).select();
      }
      // The close box ends the command as Cancel does, rather than showing it again.
      if (showselectionmaker(ctx, toolTitle(Tool::repeater))) ctx.state.showagain = false;
    }
  }
  if (ctx.state.showagain) {
    // The action text is stored only for a confirmed action, while actionkind is stored on every
    // run.
    values.lastactiontext = action.text;
    prepareselection(ctx, left);
    left.dialog = forms::load<RepeaterDialog>(ctx.host, ctx);
    // Loading the dialog may already clear showagain, in which case it is never shown.
    if (ctx.state.showagain) {
      left.dialog->setCaption(u"Repeater (" + action.text + u")");
      while (ctx.state.showagain) left.dialog->show();
    }
    // Unloaded here after the last showing; if an exception skips this line, the leftovers'
    // destructor unloads it.
    left.unload();
  }
}

}  // namespace

// Stories are tried in the order main text, footnotes, endnotes, comments, and within each every
// note or comment range in turn.
void findrepeatableobject(ToolContext& ctx, const word::CommandBarControl& repeat) {
  // marker holds T once a table and F once a field has been selected, so each kind is tried at
  // most once in the whole search, while inline shapes are tried in every range; a table in the
  // main text and a field in footnote 2 are selected in that order, leaving marker as "TF".
  std::u16string marker;
  for (std::int32_t k = 1; k <= 4; ++k) {
    resettomainstory(ctx);
    auto doc = ctx.word.activeDocument();
    std::int32_t n = 1;
    std::u16string_view pane;
    word::StoryType story = word::StoryType::mainText;
    if (k == 2) {
      n = doc->footnotes().count();
      pane = u"footnotes";
      story = word::StoryType::footnotes;
    } else if (k == 3) {
      n = doc->endnotes().count();
      pane = u"endnotes";
      story = word::StoryType::endnotes;
    } else if (k == 4) {
      n = doc->comments().count();
      pane = u"comments";
      story = word::StoryType::comments;
    }
    // A notes pane is opened only when the story has entries and the selection is not already in
    // it.
    if (k > 1 && n > 0 && ctx.word.selection().storyType() != story) shownotespane(ctx, pane);
    for (std::int32_t j = 1; j <= n; ++j) {
      const word::Range r = k == 1   ? doc->content()
                            : k == 2 ? doc->footnotes().item(j).range()
                            : k == 3 ? doc->endnotes().item(j).range()
                                     : doc->comments().item(j).range();
      if (marker.find(u'T') == std::u16string::npos && hastable(r)) {
        r.tables().item(1).select();
        marker += u'T';
        // Each selection is checked at once, and the first one that enables Repeat ends the
        // search.
        if (repeat.enabled()) return;
      }
      if (marker.find(u'F') == std::u16string::npos && r.fields().count() > 0) {
        r.fields().item(1).select();
        marker += u'F';
        if (repeat.enabled()) return;
      }
      if (r.inlineShapes().count() > 0) {
        r.inlineShapes().item(1).select();
        if (repeat.enabled()) return;
      }
    }
  }
}

// Decides from the first and last selected characters whether each end of the selection lies in a
// table.
void selectwholetables(ToolContext& ctx) {
  word::Selection& sel = ctx.word.selection();
  auto doc = sel.documentPtr();
  const std::int64_t start = sel.start();
  const std::int64_t end = sel.end();
  const word::StoryType story = sel.storyType();
  // A one-character range at pos, clipped to the story's length.
  auto at = [&](std::int64_t pos) {
    return word::Range(doc, story, pos, std::min(pos + 1, sel.storyLength()));
  };
  const bool first = hastable(at(start));
  // end - 1 is the last selected character; for an empty selection max gives start, so both ends
  // test the same place.
  const bool last = hastable(at(std::max(start, end - 1)));
  const word::Tables tables = sel.tables();
  // Example: a selection from 100 to 150 with a table from 80 to 120 has only its start in a
  // table, so the start moves to 80; with neither end in a table nothing changes.
  if (tables.count() == 1 && first && last) return tables.first().select();
  if (first && !last) return sel.setStart(tables.first().range().start());
  if (!first && last) return sel.setEnd(tables.last().range().end());
  if (first && last && tables.count() > 1) {
    sel.setRange(tables.first().range().start(), tables.last().range().end());
  }
}

}  // namespace wordtools::formatting
