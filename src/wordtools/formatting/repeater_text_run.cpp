// The "Text / Format" page of the Repeater's run: the search of Word's Find and Replace,
// repeated through the chosen stories, each found text offered in turn.
#include <string>

#include "platform/word/application/application.h"
#include "platform/word/application/browser.h"
#include "platform/word/document/document.h"
#include "platform/word/document/find.h"
#include "platform/word/document/range.h"
#include "platform/word/document/selection.h"
#include "wordtools/formatting/repeater_dialog.h"
#include "wordtools/formatting/repeater_run.h"
#include "wordtools/framework/text_units.h"
#include "wordtools/framework/tool_state.h"
#include "wordtools/framework/views.h"

namespace wordtools::formatting {

// Readies one unit of a note story. It returns true when the unit's row on the page's note list is
// not chosen, so the unit is passed over. Otherwise it selects the note named by the row's leading
// number and collapses before it, so the search starts at the note. noteindex is what leftnote
// checks against.
bool RepeaterRun::selecttextnote(std::int32_t& noteindex, std::int32_t unit, std::int32_t story) {
  forms::ListBox& list = dialog_.textnotes[static_cast<std::size_t>(story - 2)].list;
  if (!list.selected(unit - 1)) return true;
  noteindex = leadingnumber(list.list(unit - 1));
  if (static_cast<std::int32_t>(ctx_.word.selection().storyType()) != story) {
    shownotespane(ctx_, storyparts(story).name);
  }
  repeaternoterange(*ctx_.word.activeDocument(), story, noteindex).select();
  ctx_.word.selection().move(word::Unit::character, -1);
  return false;
}

void RepeaterRun::textpage() {
  // The run uses Word's Find and Replace search, so it does nothing unless the browser targets
  // Find.
  if (ctx_.word.browser().target() != word::BrowseTarget::find) return;
  ctx_.word.selection().collapse(word::Collapse::start);
  const std::array<forms::CheckBox*, 4> boxes{&dialog_.inmain, &dialog_.textnotes[0].box,
                                              &dialog_.textnotes[1].box, &dialog_.textnotes[2].box};
  for (std::int32_t s = 1; s <= 4; ++s) {
    if (!boxes[s - 1]->value()) continue;
    const std::int32_t units =
        s == 1 ? 1 : dialog_.textnotes[static_cast<std::size_t>(s - 2)].list.listCount();
    if (units > 0) resettomainstory(ctx_);
    bool finished = false;
    for (std::int32_t u = 1; u <= units && !finished; ++u) {
      std::int32_t noteindex = 0;
      // The end of the user's selection as the repeats move it; the pass's end moves the
      // recorded end itself, once.
      std::int64_t stop = ctx_.state.recordedend;
      std::int64_t end = mainend();
      if (s > 1 && selecttextnote(noteindex, u, s)) continue;
      for (;;) {
        word::Selection& sel = ctx_.word.selection();
        word::Find& find = sel.find();
        find.setWrap(word::FindWrap::stop);
        find.replacement().setText(u"");
        collapseunlessinsertion(true);
        word::FindArgs forward;
        forward.forward = true;
        // With wrap stopped, a failed search means nothing matches from here to the end of the
        // story, so the story's remaining notes are skipped as well.
        if (!sel.find().execute(forward)) {
          finished = true;
          break;
        }
        // In the main text only matches within the recorded selection count; in a note, only
        // matches still in that note. A match past either limit ends the unit, not the story.
        const bool outside = s == 1 ? sel.start() < ctx_.state.recordedstart || sel.end() > stop
                                    : leftnote(noteindex, s);
        if (outside) {
          collapseunlessinsertion(false);
          break;
        }
        const bool passover = matchtouchesfield(dialog_.pagewithfield) ||
                              (dialog_.pagewholeword.value() && !isselectionwholeword(ctx_));
        if (!passover) repeatatmatch(false);
        if (cancelled()) return;
        // A repeat that grows the main text shifts the selection's end by the same amount: if end
        // was 1000 and a repeat inserts 5 characters, mainend becomes 1005 and stop rises by 5.
        if (s == 1 && mainend() != end) {
          stop += mainend() - end;
          end = mainend();
        }
        // The search resumes past this match, whether it was repeated or passed over.
        collapseunlessinsertion(false);
      }
    }
  }
}

}  // namespace wordtools::formatting
