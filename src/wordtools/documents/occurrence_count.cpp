#include "wordtools/documents/occurrence_count.h"

#include <algorithm>
#include <optional>

#include "platform/word/application/application.h"
#include "platform/word/document/document.h"
#include "platform/word/document/find.h"
#include "platform/word/document/notes.h"
#include "platform/word/document/pane.h"
#include "platform/word/document/sections.h"
#include "platform/word/document/selection.h"
#include "platform/word/document/view.h"
#include "platform/word/document/window.h"
#include "platform/word/text/error.h"
#include "wordtools/framework/text_units.h"
#include "wordtools/framework/views.h"

namespace wordtools::documents {
namespace {

using word::Information;
using word::StoryType;

// The note a notes pass searches, and its kind.
struct NoteTarget {
  StoryType story;
  const word::Note& note;
};

class Counter {
 public:
  Counter(ToolContext& ctx, const CountPlace& place, const CountStep& step)
      : ctx_(ctx), place_(place), step_(step) {}

  void run() {
    placestart();
    for (StoryType story : place_.stories) {
      if (story == StoryType::mainText) {
        searchpass(std::nullopt);
      } else {
        notespass(story);
      }
      if (result.stopped || yield()) return;
    }
  }

  CountResult result;

 private:
  // The active pane's selection, asked anew: showing a notes pane changes the pane.
  word::Selection& sel() { return ctx_.word.selection(); }

  // Word may show hidden text while it searches; the user's setting comes back each step.
  void restorehiddentext() {
    word::View view = ctx_.word.activeWindow().panes().item(1).view();
    if (view.showHiddenText() != place_.showhiddentext) {
      view.setShowHiddenText(place_.showhiddentext);
    }
  }

  bool yield() {
    if (step_(result.found)) result.stopped = true;
    return result.stopped;
  }

  void placestart() {
    // The moves below go by the main text only from within it.
    if (sel().storyType() != StoryType::mainText) ctx_.word.activeDocument()->range(0, 0).select();
    if (place_.section == 0) {
      sel().homeKey(word::Unit::story);
      return;
    }
    sel().goTo(word::GoToItem::section, word::GoToDirection::absolute, place_.section);
    const std::int32_t page = sel().information(Information::activeEndAdjustedPageNumber);
    if (place_.frompage > page) {
      sel().goTo(word::GoToItem::page, word::GoToDirection::next, place_.frompage - page);
    }
  }

  std::int32_t pageof(std::int64_t start, std::int64_t end) {
    return ctx_.word.activeDocument()
        ->range(start, end)
        .information(Information::activeEndAdjustedPageNumber);
  }

  // Whether the found text lies in the chosen pages. An occurrence in the main text that runs
  // onto a page of its own counts with the page it starts on.
  bool inpages(bool notes) {
    if (place_.section == 0 || notes) return true;
    const std::int32_t p = sel().information(Information::activeEndAdjustedPageNumber);
    if (p >= place_.frompage && p <= place_.topage) return true;
    const std::int64_t a = sel().start();
    const std::int64_t b = sel().end();
    if (b - a < 1 || p == pageof(a, a + 1)) return false;
    return b - 2 < 0 || p != pageof(b - 2, b - 1);
  }

  // Searches from the selection until the text found leaves the story, the note, the section
  // or the pages.
  void searchpass(std::optional<NoteTarget> note) {
    restorehiddentext();
    word::Find& find = sel().find();
    find.setWrap(word::FindWrap::stop);
    find.replacement().setText(u"");
    word::FindArgs forward;
    forward.forward = true;
    while (find.execute(forward)) {
      // Past the note's own text the selection is in the next note.
      if (note && (sel().storyType() != note->story || sel().start() > note->note.range().end())) {
        return;
      }
      if (place_.section != 0 &&
          sel().information(Information::activeEndSectionNumber) != place_.section) {
        return;
      }
      if (!inpages(note.has_value())) return;
      if (!place_.wholewords || isselectionwholeword(ctx_)) ++result.found;
      sel().move(word::Unit::character, 1);
      restorehiddentext();
      if (yield()) return;
    }
  }

  void notespass(StoryType story) {
    const bool foot = story == StoryType::footnotes;
    auto doc = ctx_.word.activeDocument();
    std::int32_t first = 1;
    std::int32_t count = place_.notecounts[foot ? 0 : 1];
    if (place_.section != 0) {
      word::Range section = doc->sections().item(place_.section).range();
      word::Notes in = foot ? section.footnotes() : section.endnotes();
      // A section without notes of this kind has none to count, whatever the others hold.
      if (in.count() == 0) return;
      first = in.item(1).index();
      count = in.count();
    }
    if (count <= 0) return;
    resettomainstory(ctx_);
    const word::Notes all = foot ? doc->footnotes() : doc->endnotes();
    for (std::int32_t k = first; k < first + count; ++k) {
      const word::Note note = all.item(k);
      if (place_.section != 0) {
        // A note's place is its reference's.
        word::Range reference = note.reference();
        if (reference.information(Information::activeEndSectionNumber) != place_.section) continue;
        const std::int32_t page = reference.information(Information::activeEndAdjustedPageNumber);
        if (page < place_.frompage || page > place_.topage) continue;
      }
      if (sel().storyType() != story) shownotespane(ctx_, foot ? u"footnotes" : u"endnotes");
      word::Range text = note.range();
      text.setEnd(text.start() + 1);
      text.select();
      sel().move(word::Unit::character, -1);
      searchpass(NoteTarget{story, note});
      if (result.stopped || yield()) return;
    }
  }

  ToolContext& ctx_;
  const CountPlace& place_;
  const CountStep& step_;
};

}  // namespace

CountResult countoccurrences(ToolContext& ctx, const CountPlace& place, const CountStep& step) {
  Counter counter(ctx, place, step);
  try {
    counter.run();
  } catch (const word::Error&) {
    counter.result.failed = true;
  }
  return counter.result;
}

}  // namespace wordtools::documents
