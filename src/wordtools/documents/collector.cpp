/*
 * Runs the Data Collector command from start to finish. It first refuses a frames page, a story
 * with no characters or a protected document, and opens a document first when none is open. It
 * then starts the tool run, saves the panes and the selection, and moves the first pane out of
 * views the collector does not work in. Next it shows the form again and again while `showagain`
 * stays set. At the end it selects the recorded range in the source again, restores the view, and
 * opens Word's Save As for any result document.
 */
#include "wordtools/documents/collector.h"

#include "base/text.h"
#include "platform/forms/form.h"
#include "platform/system/xdg.h"
#include "platform/word/application/application.h"
#include "platform/word/dialogs/builtin_dialogs.h"
#include "platform/word/document/document.h"
#include "platform/word/document/pane.h"
#include "platform/word/document/view.h"
#include "platform/word/document/window.h"
#include "platform/word/text/error.h"
#include "wordtools/documents/collector_form.h"
#include "wordtools/documents/documents_state.h"
#include "wordtools/framework/run_frame.h"
#include "wordtools/framework/text_units.h"
#include "wordtools/framework/tools.h"
#include "wordtools/framework/views.h"

namespace wordtools::documents {
namespace {

// Pane collections here are 1-based, so item 1 is the active window's first pane.
word::View firstpaneview(ToolContext& ctx) {
  return ctx.word.activeWindow().panes().item(1).view();
}

void setfirstpaneviewtype(ToolContext& ctx, word::ViewType type) {
  word::View view = firstpaneview(ctx);
  // The view is set only when it differs, so a pane already in the wanted view is left untouched.
  if (view.type() != type) view.setType(type);
}

}  // namespace

void datacollector(ToolContext& ctx) {
  word::Application& app = ctx.word;
  // A word::Error anywhere below ends the command quietly, skipping the remaining steps.
  try {
    if (ctx.state.abortflag != AbortFlag::none) return;
    if (app.documents().count() > 0) {
      bool frames = false;
      // isframespage reports through its out-parameter, and a frames page ends the command.
      isframespage(ctx, app.activeDocument()->fullName(), frames);
      if (frames) return;
    } else {
      // With no document open, the user is offered one to open; if the count is still zero
      // afterwards the command stops.
      opendocumentandstory(ctx, toolTitle(Tool::dataCollector));
      if (app.documents().count() == 0) return;
    }
    std::shared_ptr<word::Document> doc = app.activeDocument();
    if (!storyhasunits(ctx, u"char", 1, doc, word::StoryType::mainText)) return;
    // A true result from ensureunprotected ends the command.
    if (ensureunprotected(ctx, toolTitle(Tool::dataCollector))) return;
    begintoolrun(ctx, true);
    bool frames = false;
    // Called with true to save the pane state here and with false to restore it later; both calls
    // share `frames`.
    saverestorepanes(ctx, frames, true);
    recordselection(ctx);

    DataCollectorValues& v = documentsState(ctx.state).datacollector;
    // The source is recorded by full name so it can be activated again after the form closes, even
    // if the result document has become active meanwhile.
    v.collectsource = app.activeDocument()->fullName();
    // Remembered so that both the source and the result get the user's view back after any switch
    // below.
    const word::ViewType savedview = firstpaneview(ctx).type();
    switch (savedview) {
      case word::ViewType::outline:
      case word::ViewType::master:
      case word::ViewType::web:
        setfirstpaneviewtype(ctx, word::ViewType::normal);
        break;
      case word::ViewType::printPreview:
        setfirstpaneviewtype(ctx, word::ViewType::printView);
        break;
      default:
        break;
    }

    // The form's OK, Cancel and close-box handlers clear `showagain`, which ends the loop. Showing
    // Word's Find dialog hides the form without clearing it, so the next pass of the loop shows
    // the form again.
    ctx.state.showagain = true;
    auto form = forms::load<DataCollectorForm>(ctx.host, ctx);
    while (ctx.state.showagain) form->show();
    // When the close box was used, abortflag is `closed` and unload is skipped.
    if (ctx.state.abortflag != AbortFlag::closed) form->unload();

    // A source or result closed meanwhile is left alone.
    if (activatedocument(ctx, v.collectsource)) {
      app.activeDocument()->range(ctx.state.recordedstart, ctx.state.recordedend).select();
      setfirstpaneviewtype(ctx, savedview);
      saverestorepanes(ctx, frames, false);
    }
    // Runs only when a result name has been recorded and that document can still be activated.
    if (!v.collectresult.empty() && activatedocument(ctx, v.collectresult)) {
      setfirstpaneviewtype(ctx, savedview);
      // A new result starts in the user's documents folder.
      word::Dialog saveas = app.dialogs().item(word::dialogId::fileSaveAs);
      // The path is the documents folder joined with the result's current name, passed as the
      // dialog's Name setting.
      const auto folder = sys::documentsFolder() / base::toUtf8(app.activeDocument()->name());
      saveas.setSetting(u"Name", base::fromUtf8(folder.string()));
      saveas.show();
    }
    endtoolrun(ctx);
  } catch (const word::Error&) {
  }
}

}  // namespace wordtools::documents
