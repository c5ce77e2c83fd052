/*
 * Runs one pass of the repeater dialog. A click builds a RepeaterRun, which hides the dialog and
 * resets the shared repeat state, then hands control to the handler for the dialog's current page.
 * Each handler selects its targets in turn and calls askrepeat to prompt. On a yes, repeatword
 * replays Word's last action and makes sure the source document is still the active one. The
 * answer, the position, the abort flag, showagain and the recorded selection all live in
 * ctx_.state, and lost_ stops every loop once the source document can't be brought back. endofpass
 * then restores the recorded selection and either re-initialises the dialog or clears showagain.
 */
#include "wordtools/formatting/repeater_run.h"

#include <string>

#include "base/text.h"
#include "platform/forms/constants.h"
#include "platform/forms/host.h"
#include "platform/word/application/application.h"
#include "platform/word/application/bar_controls.h"
#include "platform/word/application/browser.h"
#include "platform/word/application/command_bars.h"
#include "platform/word/document/bookmarks.h"
#include "platform/word/document/document.h"
#include "platform/word/document/fields.h"
#include "platform/word/document/find.h"
#include "platform/word/document/notes.h"
#include "platform/word/document/pane.h"
#include "platform/word/document/range.h"
#include "platform/word/document/selection.h"
#include "platform/word/document/shapes.h"
#include "platform/word/document/view.h"
#include "platform/word/document/window.h"
#include "platform/word/text/error.h"
#include "wordtools/formatting/formatting_state.h"
#include "wordtools/formatting/repeater.h"
#include "wordtools/formatting/repeater_actions.h"
#include "wordtools/formatting/repeater_dialog.h"
#include "wordtools/framework/choosers.h"
#include "wordtools/framework/list_timers.h"
#include "wordtools/framework/placement.h"
#include "wordtools/framework/run_frame.h"
#include "wordtools/framework/text_units.h"
#include "wordtools/framework/tool_state.h"
#include "wordtools/framework/views.h"
#include "wordtools/framework/word_errors.h"

namespace wordtools::formatting {

namespace {

// Returns the reference mark of note number index: story 2 reads footnotes, story 3 endnotes, and
// any other value comments.
word::Range notereference(word::Document& doc, std::int32_t story, std::int32_t index) {
  if (story == 2) return doc.footnotes().item(index).reference();
  if (story == 3) return doc.endnotes().item(index).reference();
  return doc.comments().item(index).reference();
}
// Uses the same story mapping as notereference: 2 footnotes, 3 endnotes, anything else comments.
std::int32_t notecount(word::Document& doc, std::int32_t story) {
  if (story == 2) return doc.footnotes().count();
  if (story == 3) return doc.endnotes().count();
  return doc.comments().count();
}

}  // namespace

// An insertion point is a selection whose start equals its end.
bool isinsertion(word::Selection& sel) { return sel.start() == sel.end(); }

// Reads the decimal digits at the front of a list entry and stops at the first non-digit, so "12
// see text" gives 12 and text that doesn't start with a digit gives 0.
std::int32_t leadingnumber(const std::u16string& text) {
  std::int32_t n = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') break;
    n = n * 10 + (c - u'0');
  }
  return n;
}

// Returns the note's own text range, unlike notereference, which returns its mark; the story
// mapping is the same.
word::Range repeaternoterange(word::Document& doc, std::int32_t story, std::int32_t index) {
  if (story == 2) return doc.footnotes().item(index).range();
  if (story == 3) return doc.endnotes().item(index).range();
  return doc.comments().item(index).range();
}

RepeaterRun::RepeaterRun(ToolContext& ctx, RepeaterDialog& dialog) : ctx_(ctx), dialog_(dialog) {}

// Each click runs exactly one pass through a new RepeaterRun built on this dialog.
void RepeaterDialog::CommandButton1_Click() { RepeaterRun(ctx_, *this).run(); }

// The run counts as cancelled once the source document is lost or the prompt was answered cancel.
bool RepeaterRun::cancelled() const { return lost_ || ctx_.state.repeatanswer == u"cancel"; }

// End offset of the active document's main story. run stores it in mainend_ so that endofpass can
// measure how much the pass grew or shrank the text.
std::int64_t RepeaterRun::mainend() { return ctx_.word.activeDocument()->content().end(); }

void RepeaterRun::collapseunlessinsertion(bool tostart) {
  word::Selection& sel = ctx_.word.selection();
  if (!isinsertion(sel)) sel.collapse(tostart ? word::Collapse::start : word::Collapse::end);
}

// True only when the action kind is empty, "insert table" or "formula", and the lowercased caption
// holds "repeat " plus one of the names, or holds "form field". For example, "repeater (repeat
// paste)" with an empty kind gives true, while the kind "typing" always gives false.
bool RepeaterRun::inserting() const {
  static constexpr std::u16string_view kNames[] = {u"insert", u"typing", u"paste",   u"formula",
                                                   u"object", u"ocx",    u"picture", u"html",
                                                   u"chart",  u"symbol"};
  const std::u16string& kind = formattingState(ctx_.state).repeater.actionkind;
  if (kind != u"insert table" && kind != u"formula" && !kind.empty()) return false;
  for (std::u16string_view name : kNames) {
    if (caption_.find(u"repeat " + std::u16string(name)) != std::u16string::npos) return true;
  }
  return caption_.find(u"form field") != std::u16string::npos;
}

void RepeaterRun::run() {
  // The repeater timer is stopped for the whole pass.
  if (PairTimers* timers = dialog_.timers()) timers->timer(kRepeaterTimer).setEnabled(false);
  dialog_.hide();
  auto& values = formattingState(ctx_.state).repeater;
  mainend_ = mainend();
  // Clearing the position and setting the answer to "no" keeps a previous "yes to all" or a chosen
  // place from carrying into this pass.
  values.objectnames.clear();
  ctx_.state.repeatposition.clear();
  ctx_.state.repeatanswer = u"no";
  // The action is named by the caption the command gave the dialog.
  caption_ = base::lcase(dialog_.caption());
  // Insert-style actions start with the position "depan", so their repeats are placed by
  // collapsing to the start.
  if (inserting()) ctx_.state.repeatposition = u"depan";
  // Page indexes: 0 table, 1 field, 2 text, 3 object, 4 other. Any other value runs no handler and
  // goes straight to endofpass.
  switch (dialog_.pages.value()) {
    case 1:
      fieldpage();
      break;
    case 0:
      tablepage();
      break;
    case 2:
      textpage();
      break;
    case 4:
      otherpage();
      break;
    case 3:
      objectpage();
      break;
    default:
      break;
  }
  if (lost_) {
    // Repeating on would act on whichever document Word made active instead.
    ctx_.state.showagain = false;
    return;
  }
  endofpass();
}

void RepeaterRun::askrepeat() {
  // The zoom is raised to at least 75 percent before prompting, inside ignoring.
  ignoring([&] {
    word::Zoom zoom = ctx_.word.activeWindow().activePane().view().zoom();
    if (zoom.percentage() < 75) zoom.setPercentage(75);
  });
  // After "yes to all" no prompt is shown, and the answer stays as it is for every later target.
  if (ctx_.state.repeatanswer == u"yes to all") return;
  // Callers read whatever the prompt leaves in repeatanswer; it starts as "no" before the prompt
  // opens.
  ctx_.state.repeatanswer = u"no";
  auto prompt = forms::load<RepeatPrompt>(ctx_.host, ctx_);
  prompt->setCaption(dialog_.caption());
  prompt->fitcaption();
  placebesideselection(ctx_, false, *prompt);
  prompt->show();
  // The prompt is unloaded only if it wasn't already closed (abortflag closed). The flag is then
  // cleared for the next prompt.
  if (ctx_.state.abortflag != AbortFlag::closed) prompt->unload();
  ctx_.state.abortflag = AbortFlag::none;
}

void RepeaterRun::repeatword() {
  // Errors from the repeat itself are swallowed. Only failing to get back to the source document
  // marks the run lost.
  ignoring([&] { ctx_.word.activeDocument()->repeat(); });
  const std::u16string& source = formattingState(ctx_.state).repeater.sourcedocument;
  try {
    if (ctx_.word.activeDocument()->fullName() != source && !activatedocument(ctx_, source)) {
      lost_ = true;
    }
  } catch (const word::Error&) {
    lost_ = true;
  }
}

// "depan" collapses to the start and "belakang" to the end. Any other position repeats over the
// whole selection.
void RepeaterRun::repeatatselection() {
  askrepeat();
  const std::u16string& answer = ctx_.state.repeatanswer;
  if (answer != u"yes" && answer != u"yes to all") return;
  word::Selection& sel = ctx_.word.selection();
  if (ctx_.state.repeatposition == u"depan") sel.collapse(word::Collapse::start);
  if (ctx_.state.repeatposition == u"belakang") sel.collapse(word::Collapse::end);
  repeatword();
}

void RepeaterRun::repeatatinlineshape() {
  word::Selection& sel = ctx_.word.selection();
  // When the selection is an inline shape, the shape itself is selected before prompting.
  if (sel.type() == word::SelectionType::inlineShape) sel.inlineShapes().item(1).select();
  repeatatselection();
  const std::u16string& answer = ctx_.state.repeatanswer;
  // After repeating at "depan", the selection moves one character on so the next step starts past
  // the shape.
  if ((answer == u"yes" || answer == u"yes to all") && ctx_.state.repeatposition == u"depan" &&
      !lost_) {
    ctx_.word.selection().move(word::Unit::character, 1);
  }
}

void RepeaterRun::repeatatmatch(bool tablepage) {
  // The position is saved before the prompt, because the prompt may change it.
  const std::u16string kept = ctx_.state.repeatposition;
  askrepeat();
  const std::u16string& answer = ctx_.state.repeatanswer;
  const std::u16string& position = ctx_.state.repeatposition;
  word::Selection& sel = ctx_.word.selection();
  if (answer == u"yes" || answer == u"yes to all") {
    if (position == u"depan") {
      sel.collapse(word::Collapse::start);
    } else if (position == u"belakang") {
      sel.collapse(word::Collapse::end);
    } else if (position.empty() && caption_ == u"repeater (repeat clear)" && sel.text() == u" ") {
      sel.collapse(word::Collapse::start);
    }
    repeatword();
    if (lost_) return;
    word::Selection& now = ctx_.word.selection();
    // For "depan", the browser's Find target is used to find the match again, and the selection
    // steps one character past it.
    if (position == u"depan") {
      word::Browser& browser = ctx_.word.browser();
      if (browser.target() != word::BrowseTarget::find) browser.setTarget(word::BrowseTarget::find);
      browser.next();
      now.move(word::Unit::character, 1);
    }
    // Collapsing to the end makes the next search start after this match.
    now.collapse(word::Collapse::end);
  } else {
    // On a no, the selection moves one character on so the same text isn't found again.
    sel.move(word::Unit::character, 1);
  }
  // On the table page a place chosen in the prompt holds for one found text only.
  if (tablepage && answer != u"yes to all" && position != kept) {
    ctx_.state.repeatposition = kept;
  }
}

bool RepeaterRun::matchtouchesfield(const forms::CheckBox& including) {
  // Returns false when the "including" box is disabled or ticked, because fields are then allowed.
  if (!including.enabled() || including.value()) return false;
  word::Selection& sel = ctx_.word.selection();
  const std::int64_t s = sel.start();
  const std::int64_t e = sel.end();
  // True when the saved start or end lies inside the selection as it stands after the field step,
  // i.e. inside the neighbouring field.
  auto overlaps = [&] {
    return (sel.start() <= s && s < sel.end()) || (sel.start() < e && e <= sel.end());
  };
  bool touches = false;
  if (sel.fields().count() > 0) {
    touches = true;
  } else if (sel.previousField()) {
    touches = sel.nextField() && overlaps();
  } else if (sel.nextField()) {
    touches = sel.previousField() && overlaps();
  } else {
    std::shared_ptr<word::Document> doc = sel.documentPtr();
    touches = storyhasunits(ctx_, u"field", 0, doc, sel.storyType());
  }
  // The original selection is always restored, whatever the field tests moved.
  sel.setRange(s, e);
  return touches;
}

bool RepeaterRun::leftnote(std::int32_t noteindex, std::int32_t story) {
  word::Selection& sel = ctx_.word.selection();
  // Returns true when the selection is no longer in the wanted story, has no note of that kind, or
  // sits in a different note than noteindex.
  if (static_cast<std::int32_t>(sel.storyType()) != story) return true;
  std::int32_t index = 0;
  try {
    if (story == 2) index = sel.footnotes().item(1).index();
    if (story == 3) index = sel.endnotes().item(1).index();
    if (story == 4) index = sel.comments().item(1).index();
  } catch (const word::Error&) {
    return true;
  }
  return index != noteindex;
}

StoryParts RepeaterRun::storyparts(std::int32_t story) {
  switch (story) {
    case 2:
      // Each note story pairs its pane name with its dialog list. For story 1, the footnote list
      // fills the slot, and fieldpage doesn't read it for that story.
      return {2, u"footnotes", &dialog_.othernotes[0].list};
    case 3:
      return {3, u"endnotes", &dialog_.othernotes[1].list};
    case 4:
      return {4, u"comments", &dialog_.othernotes[2].list};
    default:
      return {1, u"main text", &dialog_.othernotes[0].list};
  }
}

// ---- "Field" ----

void RepeaterRun::fieldpage() {
  auto& values = formattingState(ctx_.state).repeater;
  // storyrange returns 0 when no story was chosen, and the page then does nothing.
  const auto [first, last] = storyrange(dialog_.fieldsin.text());
  if (first == 0 || last == 0) return;
  // By story and field number: 1 chosen, 0 not.
  std::vector<std::vector<int>> chosen(5, std::vector<int>(values.maxfieldcount + 1, 0));
  std::array<std::int32_t, 5> counts{};
  std::int32_t row = 0;
  // The results list holds one row for each field of kind "text", story by story and field by
  // field. For example, if story 1's kinds are text, code, text for fields 1 to 3, rows 0 and 1
  // stand for fields 1 and 3.
  for (std::int32_t story = first; story <= last; ++story) {
    // Stories without a fieldkinds entry end the scan.
    if (values.fieldkinds.size() <= static_cast<std::size_t>(story)) break;
    for (std::int32_t n = 1; n <= values.maxfieldcount; ++n) {
      if (values.fieldkinds[story][n] != u"text") continue;
      if (row < dialog_.results.listCount() && dialog_.results.selected(row)) {
        chosen[story][n] = 1;
        ++counts[story];
      }
      ++row;
    }
  }
  for (std::int32_t story = first; story <= last && !cancelled(); ++story) {
    if (counts[story] == 0) continue;
    const StoryParts parts = storyparts(story);
    word::Selection* sel = &ctx_.word.selection();
    // For the main story there is one unit, and only if the selection holds any fields. For note
    // stories each entry in the note list is a unit.
    const std::int32_t units =
        story == 1 ? (sel->fields().count() > 0 ? 1 : 0) : parts.list->listCount();
    if (units > 0) resettomainstory(ctx_);
    std::int32_t counter = 0;
    for (std::int32_t u = 1; u <= units && counts[story] != 0; ++u) {
      sel = &ctx_.word.selection();
      std::int32_t count = 0;
      std::int32_t noteindex = 0;
      if (story == 1) {
        count = sel->fields().count();
      } else {
        noteindex = leadingnumber(parts.list->list(u - 1));
        const word::Range note = repeaternoterange(*ctx_.word.activeDocument(), story, noteindex);
        count = note.fields().count();
        if (count > 0) {
          if (static_cast<std::int32_t>(sel->storyType()) != story) shownotespane(ctx_, parts.name);
          repeaternoterange(*ctx_.word.activeDocument(), story, noteindex).select();
        }
      }
      std::int32_t gap = 0;
      for (std::int32_t f = 1; f <= count && counts[story] != 0; ++f) {
        // counter numbers fields across every note of the story, matching the numbering used in
        // chosen.
        ++counter;
        word::Selection& s = ctx_.word.selection();
        // On a note's first field the selection moves to just before that field, and the gap count
        // is reset.
        if (f == 1) {
          s.fields().item(1).select();
          s.move(word::Unit::character, -1);
          gap = 0;
        }
        if (counter >= static_cast<std::int32_t>(chosen[story].size()) ||
            chosen[story][counter] != 1) {
          // gap is how many fields goTo must step to reach the next chosen one: 1 after a chosen
          // field, plus 1 for each field skipped in between.
          ++gap;
          continue;
        }
        if (f > 1) s.goTo(word::GoToItem::field, word::GoToDirection::next, gap);
        gap = 1;
        --counts[story];
        // If the field step left the note, the rest of this story is abandoned.
        if (story > 1 && leftnote(noteindex, story)) {
          counts[story] = 0;
          break;
        }
        // The selection is widened by one character before prompting.
        s.moveEnd(word::Unit::character, 1);
        askrepeat();
        const std::u16string& answer = ctx_.state.repeatanswer;
        const std::u16string& position = ctx_.state.repeatposition;
        if (answer == u"yes" || answer == u"yes to all") {
          // The lock choice applies only to the selection's first field. Any text other than
          // "Lock" or "Unlock" leaves the field as it is.
          const std::u16string lock = dialog_.lock.text();
          if (lock == u"Lock") s.fields().item(1).setLocked(true);
          if (lock == u"Unlock") s.fields().item(1).setLocked(false);
          if (position == u"depan") s.move(word::Unit::character, -1);
          if (position == u"belakang") s.move(word::Unit::character, 1);
          repeatword();
          if (lost_) return;
          if (position == u"depan") {
            ctx_.word.selection().moveEnd(word::Unit::character, 1);
            ctx_.word.selection().move(word::Unit::character, 1);
          }
        } else {
          s.move(word::Unit::character, 1);
          // A cancel returns before fieldkinds is cleared. The list is cleared only when the loops
          // run to their end, which includes the outer loop stopping on cancelled().
          if (answer == u"cancel") return;
        }
      }
    }
  }
  values.fieldkinds.clear();
}

// ---- "Object" ----

void RepeaterRun::objectpage() {
  if (!dialog_.shapes.value() && !dialog_.pictures.value()) return;
  if (dialog_.shapes.value()) {
    // The pane's view type is saved so it can be restored after the shapes have been scrolled into
    // view.
    const word::ViewType type = ctx_.word.activeWindow().panes().item(1).view().type();
    const auto& rows = dialog_.shaperows();
    for (std::int32_t r = 0; r < dialog_.shapelist.listCount(); ++r) {
      if (!dialog_.shapelist.selected(r) || r >= static_cast<std::int32_t>(rows.size())) continue;
      // The shape the row names, wherever the repeats before left it; one that is gone is
      // passed over.
      word::Shape shape = rows[r];
      try {
        ctx_.word.activeWindow().scrollIntoView(shape, true);
        shape.select();
      } catch (const word::Error&) {
        continue;
      }
      askrepeat();
      const std::u16string& answer = ctx_.state.repeatanswer;
      if (answer == u"yes" || answer == u"yes to all") {
        word::Selection& sel = ctx_.word.selection();
        if (ctx_.state.repeatposition == u"depan") sel.collapse(word::Collapse::start);
        if (ctx_.state.repeatposition == u"belakang") {
          // "belakang" collapses to the start and then steps one character on, instead of
          // collapsing to the end.
          sel.collapse(word::Collapse::start);
          sel.move(word::Unit::character, 1);
        }
        repeatword();
      }
      if (cancelled()) break;
    }
    if (lost_) return;
    ignoring([&] {
      word::View view = ctx_.word.activeWindow().panes().item(1).view();
      if (view.type() != type) view.setType(type);
    });
  }
  // A cancel among the drawing shapes still leaves the pictures to offer.
  ctx_.state.repeatanswer = u"no";
  if (!ctx_.state.repeatposition.empty()) ctx_.state.repeatposition = u"depan";
  if (!dialog_.pictures.value()) return;
  const auto [first, last] = storyrange(dialog_.picturesin.text());
  if (first == 0 || last == 0) return;
  const auto& rows = dialog_.picturerows();
  for (std::int32_t r = 0; r < dialog_.picturelist.listCount() && !cancelled(); ++r) {
    if (!dialog_.picturelist.selected(r) || r >= static_cast<std::int32_t>(rows.size())) continue;
    // Each row names its own picture, in whichever story and note it is.
    const PictureTarget& target = rows[r];
    try {
      // Asking for the range first makes a picture that has since gone raise an error, so its row
      // is skipped.
      target.shape.range();
      word::Selection& sel = ctx_.word.selection();
      // The selection is moved into the picture's story (the main text, or the notes pane of that
      // story) before the picture is selected.
      if (target.story == 1) {
        if (sel.storyType() != word::StoryType::mainText) resettomainstory(ctx_);
      } else if (static_cast<std::int32_t>(sel.storyType()) != target.story) {
        shownotespane(ctx_, storyparts(target.story).name);
      }
      target.shape.select();
    } catch (const word::Error&) {
      continue;
    }
    repeatatinlineshape();
  }
}

// ---- "Other" ----

void RepeaterRun::otherpage() {
  if (dialog_.bookmarks.box.value()) {
    const word::ViewType type = ctx_.word.activeWindow().panes().item(1).view().type();
    forms::ListBox& list = dialog_.bookmarks.list;
    for (std::int32_t r = 0; r < list.listCount(); ++r) {
      if (!list.selected(r)) continue;
      try {
        // Bookmarks are selected by the name shown in the list row. A name that no longer exists
        // is skipped.
        ctx_.word.activeDocument()->bookmarks().item(list.list(r)).select();
      } catch (const word::Error&) {
        continue;
      }
      prepareview(ctx_);
      repeatatselection();
      if (cancelled()) break;
    }
    if (lost_) return;
    resettomainstory(ctx_);
    ignoring([&] {
      word::View view = ctx_.word.activeWindow().panes().item(1).view();
      if (view.type() != type) view.setType(type);
    });
  }
  // Note stories run in the order footnotes, endnotes, comments. A cancel in the bookmarks, or in
  // any note story, makes repeatinnotes return early for the rest.
  for (std::int32_t story : {2, 3, 4}) repeatinnotes(story);
  ctx_.state.repeatanswer = u"no";
  if (!ctx_.state.repeatposition.empty()) ctx_.state.repeatposition = u"depan";
}

void RepeaterRun::repeatinnotes(std::int32_t story) {
  const forms::CheckBox& box = dialog_.othernotes[static_cast<std::size_t>(story - 2)].box;
  if (!box.value() || cancelled()) return;
  const StoryParts parts = storyparts(story);
  // The answer is reset only after the cancel check, so a "yes to all" doesn't carry from one
  // story into the next, but a cancel still does.
  ctx_.state.repeatanswer = u"no";
  if (!ctx_.state.repeatposition.empty()) ctx_.state.repeatposition = u"depan";
  resettomainstory(ctx_);
  std::int32_t offset = 0;
  const std::int32_t startcount = notecount(*ctx_.word.activeDocument(), story);
  // "Reference" selects each note's mark in the main text. Otherwise the note text is selected in
  // its pane.
  const bool reference = dialog_.selectwhat.text() == u"Reference";
  for (std::int32_t r = 0; r < parts.list->listCount(); ++r) {
    if (!parts.list->selected(r)) continue;
    const std::int32_t n = leadingnumber(parts.list->list(r)) - offset;
    try {
      word::Document& doc = *ctx_.word.activeDocument();
      if (reference) {
        notereference(doc, story, n).select();
      } else {
        if (static_cast<std::int32_t>(ctx_.word.selection().storyType()) != story)
          shownotespane(ctx_, parts.name);
        repeaternoterange(*ctx_.word.activeDocument(), story, n).select();
      }
    } catch (const word::Error&) {
      continue;
    }
    repeatatselection();
    if (cancelled()) break;
    const std::int32_t now = notecount(*ctx_.word.activeDocument(), story);
    // offset keeps list numbers pointing at the right notes when repeats remove or add notes. For
    // example, with a start count of 5 and 4 notes now, the entry "3" selects note 2.
    if (now != startcount) offset = startcount - now;
  }
}

// ---- End of the pass ----

void RepeaterRun::endofpass() {
  auto& values = formattingState(ctx_.state).repeater;
  auto& st = ctx_.state;
  std::shared_ptr<word::Document> source = finddocument(ctx_, values.sourcedocument);
  // When the source's main story has no text, the pass ends unless the active document has shapes
  // and the last action is a text kind that isn't a field action.
  const bool hastext = storyhasunits(ctx_, u"char", 1, source, word::StoryType::mainText);
  if (!hastext) {
    const bool fieldaction = readrepeataction(values.lastactiontext).fieldaction;
    if (ctx_.word.activeDocument()->shapes().count() == 0 || fieldaction ||
        !istextkind(values.actionkind)) {
      st.showagain = false;
      return;
    }
  }
  std::shared_ptr<word::Document> doc = ctx_.word.activeDocument();
  const std::int32_t count = countunits(doc->content(), u"char");
  if (count != values.storycharcount) {
    // The difference in character count is added to the recorded count. For example, a stored
    // count of 100 with 103 now adds 3 to recordedchars.
    st.recordedchars += count - values.storycharcount;
    values.storycharcount = count;
  }
  resettomainstory(ctx_);
  ctx_.word.selection().setRange(st.recordedstart, st.recordedstart);
  // The only place the recorded end follows what the pass inserted or removed.
  if (st.recordedchars > 1 && mainend() != mainend_) st.recordedend += mainend() - mainend_;
  auto reselect = [&] {
    word::Selection& sel = ctx_.word.selection();
    // A recording that covers every character is selected as the whole story, not by offsets.
    if (count == st.recordedchars) {
      sel.expand(word::Unit::story);
    } else {
      sel.setRange(st.recordedstart, st.recordedend);
    }
  };
  reselect();
  const word::ViewType type = ctx_.word.activeWindow().view().type();
  if (hastext) {
    // Loops until the selection holds a character. Only a selection with text, a close box, or a
    // cleared showagain ends the loop.
    while (!selectionhasunits(ctx_, u"char", 1)) {
      // The close box ends the run as Cancel does.
      if (showselectionmaker(ctx_, u"Repeater")) st.showagain = false;
      if (!st.showagain) return;
      st.recordedchars = countunits(ctx_.word.selection().range(), u"char");
    }
  }
  ignoring([&] {
    word::View view = ctx_.word.activeWindow().view();
    if (view.type() != type) view.setType(type);
  });
  // The dialog and the table counts are reset, then whole tables are selected and the selection is
  // recorded anew for the next pass.
  dialog_.resetforpass();
  tablecounts_.fill(0);
  resettomainstory(ctx_);
  selectwholetables(ctx_);
  recordselection(ctx_);
  reselect();
  // The selection is kept so it can be put back if the control checks below move it.
  const std::int64_t start = ctx_.word.selection().start();
  const std::int64_t end = ctx_.word.selection().end();
  word::CommandBarControls controls =
      ctx_.word.commandBars().item(values.temporarybarname).controls();
  for (std::int32_t i = 1; i <= controls.count(); ++i) {
    word::CommandBarControl control = controls.item(i);
    // Only disabled repeat controls on the temporary bar are checked. For each, the first shape is
    // selected and findrepeatableobject is tried, and a control that stays disabled ends the
    // repeater.
    if (control.id() != kRepeatControlId || control.enabled()) continue;
    doc = ctx_.word.activeDocument();
    if (doc->shapes().count() > 0) doc->shapes().item(1).select();
    if (!control.enabled()) findrepeatableobject(ctx_, control);
    if (!control.enabled()) st.showagain = false;
  }
  resettomainstory(ctx_);
  word::Selection& sel = ctx_.word.selection();
  if (sel.start() != start || sel.end() != end) reselect();
  if (!st.showagain) return;
  // The dialog is set up for another pass only while showagain still holds.
  dialog_.initialise();
}

}  // namespace wordtools::formatting
