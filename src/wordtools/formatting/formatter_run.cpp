/*
 * Runs the Formatter command and the list behind the dialog's OK. formatter wraps the command in
 * the document-tool frame, offers the selection maker when only an insertion point is selected,
 * then loads, shows and unloads the dialog. runformatorder reads the "Selected Format :" items
 * once and, for each, opens Word's built-in dialog or runs the matching action on the selection,
 * setting formatchanged when a step counts as applied. Step lets a word::Error skip a single
 * statement and records the failure only under the Format Changer.
 */
#include "wordtools/formatting/formatter_run.h"

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "platform/word/application/application.h"
#include "platform/word/application/options.h"
#include "platform/word/dialogs/builtin_dialogs.h"
#include "platform/word/document/clipboard.h"
#include "platform/word/document/document.h"
#include "platform/word/document/pane.h"
#include "platform/word/document/selection.h"
#include "platform/word/document/view.h"
#include "platform/word/document/window.h"
#include "platform/word/text/error.h"
#include "wordtools/formatting/formatter_dialog.h"
#include "wordtools/formatting/formatting_state.h"
#include "wordtools/framework/run_frame.h"
#include "wordtools/framework/tool_state.h"
#include "wordtools/framework/tool_subsystems.h"

namespace wordtools::formatting {

namespace {

// Word's built-in dialog of each item that is one.
std::optional<std::int32_t> dialogofitem(std::u16string_view item) {
  struct Entry {
    std::u16string_view item;
    std::int32_t id;
  };
  static constexpr Entry kDialogs[] = {{u"Font", 174},
                                       {u"Change Case", 322},
                                       {u"Drop Cap", 488},
                                       {u"Tabs", 179},
                                       {u"Paragraph", 175},
                                       {u"Borders and Shading", 189},
                                       {u"Bullets and Numbering", 824},
                                       {u"Style", 180},
                                       {u"Columns", 177}};
  // Highlight, Fill AutoText, Send, Copy and Cut are not in the table and get nullopt, so
  // runformatorder handles them in its own branches; the match is exact and case-sensitive.
  for (const Entry& e : kDialogs) {
    if (e.item == item) return e.id;
  }
  return std::nullopt;
}

// One step of the run: each statement that fails is passed over, and under the Format
// Changer the step then counts as failed.
class Step {
 public:
  explicit Step(bool trapping) : trapping_(trapping) {}
  template <class F>
  void attempt(F&& statement) {
    // Only word::Error is caught; any other exception leaves the run. A failure does not stop the
    // step's next attempt, and without trapping failed() stays false, so a Highlight step counts
    // as applied even after one of its statements failed.
    try {
      statement();
    } catch (const word::Error&) {
      if (trapping_) failed_ = true;
    }
  }
  bool failed() const { return failed_; }

 private:
  bool trapping_;
  bool failed_ = false;
};

void markchanged(ToolContext& ctx) { formattingState(ctx.state).formatchanged = u"rubah"; }

void highlightselection(ToolContext& ctx, Step& step, std::int32_t colour) {
  word::Application& app = ctx.word;
  step.attempt([&] {
    if (static_cast<std::int32_t>(app.options().defaultHighlightColorIndex()) != colour) {
      app.options().setDefaultHighlightColorIndex(static_cast<word::ColorIndex>(colour));
    }
  });
  step.attempt([&] {
    word::View view = app.activeWindow().activePane().view();
    if (!view.showHighlight()) view.setShowHighlight(true);
  });
  // Word's Highlight button would take the colour off text that already has it: the item
  // sets the colour chosen ("None" takes it off).
  step.attempt(
      [&] { app.selection().setHighlightColorIndex(static_cast<word::ColorIndex>(colour)); });
}

void sendselection(ToolContext& ctx, Step& step) {
  word::Application& app = ctx.word;
  step.attempt([&] { word::copyRange(app.clipboard(), app.selection().range()); });
  std::shared_ptr<word::Document> added;
  // If add fails, added stays null and nothing is activated or pasted; otherwise the new document
  // is left active until runformatorder switches back.
  step.attempt([&] { added = app.documents().add(); });
  if (!added) return;
  step.attempt([&] { added->activate(); });
  step.attempt([&] { word::paste(app.clipboard(), app.selection().range()); });
}

}  // namespace

void runformatorder(ToolContext& ctx, FormatterDialog& dialog) {
  dialog.hide();
  const bool trapping = formattingState(ctx.state).currenttool == u"Format Changer";
  // Read before the first step: Fill AutoText's prologue empties the tool state.
  const std::int32_t colour = formattingState(ctx.state).formatter.highlight.index;
  std::u16string active;
  try {
    // When the name cannot be read, active stays empty and the switch back after each item is
    // skipped.
    active = ctx.word.activeDocument()->fullName();
  } catch (const word::Error&) {
  }
  const std::vector<std::u16string> items = dialog.selected.items();
  for (const std::u16string& item : items) {
    // Before each item the selection is brought into view and refreshed; a failure there does not
    // stop the item.
    try {
      word::Window& window = ctx.word.activeWindow();
      window.scrollIntoView(ctx.word.selection().range(), true);
      refreshselection(ctx, true);
    } catch (const word::Error&) {
    }
    Step step(trapping);
    if (const std::optional<std::int32_t> id = dialogofitem(item)) {
      std::int32_t answer = 0;
      step.attempt([&] { answer = ctx.word.dialogs().item(*id).show(); });
      // A failed Show is no OK; Columns never counts.
      if (answer == -1 && !step.failed() && item != u"Columns") markchanged(ctx);
    } else if (item == u"Highlight") {
      highlightselection(ctx, step, colour);
      if (!step.failed()) markchanged(ctx);
    } else if (item == u"Fill AutoText") {
      // Fill AutoText runs outside Step: its word::Error is swallowed, it never fails the step and
      // it never sets formatchanged here; nor do Send, Copy or Cut.
      try {
        ctx.tools.runfillautotext(ctx, false);
      } catch (const word::Error&) {
      }
    } else if (item == u"Send") {
      sendselection(ctx, step);
    } else if (item == u"Copy") {
      step.attempt([&] { word::copyRange(ctx.word.clipboard(), ctx.word.selection().range()); });
    } else if (item == u"Cut") {
      step.attempt([&] { ctx.word.selection().cut(); });
    }
    try {
      // An item that left another document active, such as Send's new document, is followed by
      // activating the original again so the next item acts on it; the result of that call is
      // ignored.
      if (!active.empty() && ctx.word.activeDocument()->fullName() != active) {
        (void)activatedocument(ctx, active);
      }
    } catch (const word::Error&) {
    }
  }
  // Clearing showagain ends showformatter's loop once the run is done.
  ctx.state.showagain = false;
}

void formatter(ToolContext& ctx) {
  std::int32_t zoom = 100;
  std::optional<word::ViewType> viewType;
  begindoctool(ctx, u"Formatter", zoom, viewType, true);
  // With showagain false after begindoctool, or no document open, the command returns here without
  // enddoctool or endtoolrun.
  if (!ctx.state.showagain || ctx.word.documents().count() == 0) return;
  // The view and zoom are put back however the command ends.
  try {
    if (ctx.word.selection().type() == word::SelectionType::insertionPoint) {
      showselectionmaker(ctx, u"Formatter");
      word::Pane pane = ctx.word.activeWindow().activePane();
      if (viewType && *viewType != word::ViewType::printPreview &&
          pane.selectionRange().storyType() == word::StoryType::mainText &&
          ctx.word.activeWindow().view().type() != *viewType) {
        ctx.word.activeWindow().view().setType(*viewType);
      }
    }
    // If the selection maker cleared showagain or left only an insertion point, the dialog is not
    // loaded.
    if (ctx.state.showagain && ctx.word.selection().type() != word::SelectionType::insertionPoint) {
      auto dialog = loadformatter(ctx);
      showformatter(ctx, *dialog);
      if (ctx.state.abortflag != AbortFlag::closed) dialog->unload();
    }
  } catch (...) {
    // The cleanup has its own try so that the first exception, not one from enddoctool, is
    // rethrown; endtoolrun is reached only on the normal path.
    try {
      enddoctool(ctx, zoom, viewType);
    } catch (...) {
      // The frame still owes Word its options; it is told below.
    }
    throw;
  }
  enddoctool(ctx, zoom, viewType);
  endtoolrun(ctx);
}

}  // namespace wordtools::formatting
