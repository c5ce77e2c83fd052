/*
 * Runs the Letter And Number Changer over the documents the user chooses. letterandnumberchanger
 * shows the editor, and the editor's OK calls runchanger. runchanger builds the change rows from
 * the levels, turns Word's typing corrections off for the whole run, and opens the document
 * chooser. ChangerRun::prepare then saves, unprotects and renames each selected document and
 * records its answers in ChangerState::choices at index row + 1. ChangerRun::change runs the
 * engine on each document, restores its view and saves it. A row that fails any step is deselected
 * in the chooser list, so later steps only visit rows that are still selected.
 */
#include "wordtools/documents/changer_run.h"

#include <array>
#include <functional>
#include <vector>

#include "base/text.h"
#include "platform/forms/forms.h"
#include "platform/word/application/application.h"
#include "platform/word/application/options.h"
#include "platform/word/dialogs/builtin_dialogs.h"
#include "platform/word/document/document.h"
#include "platform/word/document/document_files.h"
#include "platform/word/document/fields.h"
#include "platform/word/document/notes.h"
#include "platform/word/document/pane.h"
#include "platform/word/document/range.h"
#include "platform/word/document/selection.h"
#include "platform/word/document/shapes.h"
#include "platform/word/document/view.h"
#include "platform/word/document/window.h"
#include "platform/word/text/error.h"
#include "wordtools/documents/changer_editor.h"
#include "wordtools/documents/changer_setting_document.h"
#include "wordtools/documents/documents_state.h"
#include "wordtools/framework/choosers.h"
#include "wordtools/framework/form_size.h"
#include "wordtools/framework/progress_runner.h"
#include "wordtools/framework/run_frame.h"
#include "wordtools/framework/tool_state.h"
#include "wordtools/framework/tools.h"
#include "wordtools/framework/views.h"
#include "wordtools/framework/word_errors.h"

namespace wordtools::documents {

namespace {

// The number of attempts for each save before the run gives up on it.
constexpr int kTries = 3;

// Word's corrections that would retype what the run types, off for the run and put back at
// its end whatever happens.
class CorrectionsOff {
 public:
  // Each tuple holds a getter, a setter and the value wanted during the run. Only replaceSelection
  // is switched on; every other setting is switched off.
  explicit CorrectionsOff(word::Application& word) {
    word::Options& o = word.options();
    word::AutoCorrect& a = word.autoCorrect();
    using Get = std::function<bool()>;
    using Set = std::function<void(bool)>;
    const std::array<std::tuple<Get, Set, bool>, 18> all = {{
        {[&o] { return o.replaceSelection(); }, [&o](bool v) { o.setReplaceSelection(v); }, true},
        {[&o] { return o.overtype(); }, [&o](bool v) { o.setOvertype(v); }, false},
        {[&o] { return o.autoWordSelection(); }, [&o](bool v) { o.setAutoWordSelection(v); },
         false},
        {[&o] { return o.autoFormatAsYouTypeReplaceQuotes(); },
         [&o](bool v) { o.setAutoFormatAsYouTypeReplaceQuotes(v); }, false},
        {[&o] { return o.autoFormatAsYouTypeReplaceSymbols(); },
         [&o](bool v) { o.setAutoFormatAsYouTypeReplaceSymbols(v); }, false},
        {[&o] { return o.autoFormatAsYouTypeReplaceOrdinals(); },
         [&o](bool v) { o.setAutoFormatAsYouTypeReplaceOrdinals(v); }, false},
        {[&o] { return o.autoFormatAsYouTypeReplaceFractions(); },
         [&o](bool v) { o.setAutoFormatAsYouTypeReplaceFractions(v); }, false},
        {[&o] { return o.autoFormatAsYouTypeReplacePlainTextEmphasis(); },
         [&o](bool v) { o.setAutoFormatAsYouTypeReplacePlainTextEmphasis(v); }, false},
        {[&o] { return o.autoFormatAsYouTypeReplaceHyperlinks(); },
         [&o](bool v) { o.setAutoFormatAsYouTypeReplaceHyperlinks(v); }, false},
        {[&a] { return a.correctInitialCaps; }, [&a](bool v) { a.correctInitialCaps = v; }, false},
        {[&a] { return a.correctSentenceCaps; }, [&a](bool v) { a.correctSentenceCaps = v; },
         false},
        {[&a] { return a.correctDays; }, [&a](bool v) { a.correctDays = v; }, false},
        {[&a] { return a.correctCapsLock; }, [&a](bool v) { a.correctCapsLock = v; }, false},
        {[&a] { return a.replaceText; }, [&a](bool v) { a.replaceText = v; }, false},
        {[&a] { return a.replaceTextFromSpellingChecker; },
         [&a](bool v) { a.replaceTextFromSpellingChecker = v; }, false},
        {[&a] { return a.correctKeyboardSetting; }, [&a](bool v) { a.correctKeyboardSetting = v; },
         false},
        {[&o] { return o.checkSpellingAsYouType(); },
         [&o](bool v) { o.setCheckSpellingAsYouType(v); }, false},
        {[&o] { return o.checkGrammarAsYouType(); },
         [&o](bool v) { o.setCheckGrammarAsYouType(v); }, false},
    }};
    // Every setting's old value is recorded, even when it already has the wanted value, but the
    // setter is only called when the value differs.
    for (const auto& [get, set, value] : all) {
      const bool was = get();
      saved_.push_back({set, was});
      if (was != value) set(value);
    }
  }
  // Writes back every recorded value. runchanger holds this object as a local, so this also runs
  // on its early return and after an error is caught.
  ~CorrectionsOff() {
    for (const auto& [set, was] : saved_) set(was);
  }
  // Copying is deleted so that the saved settings are written back only once.
  CorrectionsOff(const CorrectionsOff&) = delete;
  CorrectionsOff& operator=(const CorrectionsOff&) = delete;

 private:
  std::vector<std::pair<std::function<void(bool)>, bool>> saved_;
};

// Word's document-file service decides whether two names refer to the same file. Without that
// service, only identical strings count as the same file.
bool samefile(ToolContext& ctx, const std::u16string& a, const std::u16string& b) {
  if (word::DocumentFiles* files = ctx.word.documentFiles()) return files->sameFile(a, b);
  return a == b;
}

// Runs the step until it no longer raises, at most three times.
bool withtries(const std::function<void()>& step) {
  // Only word::Error counts as a failure and is retried. Any other exception leaves at once.
  for (int i = 0; i < kTries; ++i) {
    try {
      step();
      return true;
    } catch (const word::Error&) {
    }
  }
  return false;
}

// Looks in the main text first, then in every footnote, endnote and comment, and stops at the
// first field it finds. Word collections are numbered from 1.
bool hasfields(word::Document& doc) {
  if (doc.content().fields().count() > 0) return true;
  auto footnotes = doc.footnotes();
  for (std::int32_t i = 1; i <= footnotes.count(); ++i) {
    if (footnotes.item(i).range().fields().count() > 0) return true;
  }
  auto endnotes = doc.endnotes();
  for (std::int32_t i = 1; i <= endnotes.count(); ++i) {
    if (endnotes.item(i).range().fields().count() > 0) return true;
  }
  auto comments = doc.comments();
  for (std::int32_t i = 1; i <= comments.count(); ++i) {
    if (comments.item(i).range().fields().count() > 0) return true;
  }
  return false;
}

// Counts only inline pictures. Floating shapes are checked separately, through doc->shapes() in
// preparedocument.
bool haspictures(word::Document& doc) {
  if (doc.content().inlineShapes().count() > 0) return true;
  auto footnotes = doc.footnotes();
  for (std::int32_t i = 1; i <= footnotes.count(); ++i) {
    if (footnotes.item(i).range().inlineShapes().count() > 0) return true;
  }
  auto endnotes = doc.endnotes();
  for (std::int32_t i = 1; i <= endnotes.count(); ++i) {
    if (endnotes.item(i).range().inlineShapes().count() > 0) return true;
  }
  auto comments = doc.comments();
  for (std::int32_t i = 1; i <= comments.count(); ++i) {
    if (comments.item(i).range().inlineShapes().count() > 0) return true;
  }
  return false;
}

// One question on the repeat prompt; the answer, "no" when it was closed or Esc pressed.
std::u16string ask(ToolContext& ctx, std::u16string_view caption, const std::u16string& question,
                   const std::u16string& tip, PromptLayout layout, bool later) {
  // The answer is preset to "no" before the prompt is shown, so closing the prompt without
  // pressing a button yields "no".
  ctx.state.repeatanswer = u"no";
  ctx.state.repeatposition.clear();
  auto prompt = forms::load<RepeatPrompt>(ctx.host, ctx);
  prompt->setCaption(std::u16string(caption));
  prompt->label.setCaption(question);
  prompt->label.setControlTipText(tip);
  layoutprompt(ctx, *prompt, layout, later);
  prompt->fitcaption();
  prompt->show();
  const std::u16string answer = ctx.state.repeatanswer;
  // A prompt that was closed is already gone, so it is not unloaded again. The abort flag is reset
  // so that the next prompt starts from none.
  if (ctx.state.abortflag != AbortFlag::closed) prompt->unload();
  ctx.state.abortflag = AbortFlag::none;
  return answer;
}

// One run over the chooser's list. prepare must come before change, because change relies on
// prepare having deselected the rows that failed.
class ChangerRun {
 public:
  ChangerRun(ToolContext& ctx, forms::ListBox& list, bool reverse, std::u16string caption)
      : ctx_(ctx), list_(list), reverse_(reverse), caption_(std::move(caption)) {}

  // Saves, unprotects and renames each chosen document and asks its questions; true when
  // at least one is ready.
  bool prepare();
  void change();

 private:
  ChangerState& st() { return documentsState(ctx_.state).changer; }
  void deselect(std::int32_t row) { list_.setSelected(row, false); }
  // True when any row after this one is still selected. This decides whether "Yes To All Files" is
  // offered.
  bool later(std::int32_t row) const {
    for (std::int32_t r = row + 1; r < list_.listCount(); ++r) {
      if (list_.selected(r)) return true;
    }
    return false;
  }
  void tell(const std::u16string& message) {
    ctx_.host.msgBox(message, forms::vbExclamation, caption_);
  }
  bool isoriginal(const std::u16string& name) {
    for (const auto& original : originals_) {
      if (samefile(ctx_, original, name)) return true;
    }
    return false;
  }
  bool saveundernewname(word::Document& doc);
  bool preparedocument(std::int32_t row);

  ToolContext& ctx_;
  forms::ListBox& list_;
  bool reverse_;
  std::u16string caption_;
  std::vector<std::u16string> originals_;  // every chosen document's file
  // The last answer to the picture question. Once it is "yes to all", later documents keep their
  // picture choice without being asked. shapeanswer_ works the same way for shapes.
  std::u16string pictureanswer_;
  std::u16string shapeanswer_;
};

bool ChangerRun::prepare() {
  const std::int32_t n = list_.listCount();
  // The vector has one more entry than there are rows, because choices are indexed by row + 1 and
  // entry 0 is unused.
  st().choices.assign(static_cast<std::size_t>(n) + 1, DocumentChoice{});
  for (std::int32_t row = 0; row < n; ++row) {
    // All chosen files are collected before any document is prepared. That way an earlier
    // document's Save As cannot overwrite a later document's file.
    if (list_.selected(row)) originals_.push_back(list_.list(row));
  }
  bool ready = false;
  for (std::int32_t row = 0; row < n; ++row) {
    if (!list_.selected(row)) continue;
    try {
      if (preparedocument(row)) ready = true;
    } catch (const word::Error&) {
      deselect(row);
    }
  }
  return ready;
}

// Repeats until the document is saved under a name that is not any chosen document's file, or
// until the user gives up. False means the document stays unchanged.
bool ChangerRun::saveundernewname(word::Document& doc) {
  const std::u16string before = doc.fullName();
  int failures = 0;
  while (true) {
    // The Save As dialog is fetched again on every pass of the loop.
    word::Dialog saveas = ctx_.word.dialogs().item(word::dialogId::fileSaveAs);
    std::u16string chosen;
    try {
      // Left without a name, the box starts in the document's own folder, under its name.
      if (saveas.display() == -1) chosen = saveas.setting(u"Name");
      // Nothing is written over a chosen document's file, not even under another spelling.
      if (!chosen.empty() && !isoriginal(chosen)) {
        doc.saveAs(chosen);
        return true;
      }
    } catch (const word::Error&) {
      // Only errors count toward kTries. A cancelled dialog, or a name that belongs to a chosen
      // document, goes to the question below instead.
      if (++failures < kTries) continue;
      tell(u"Can Not Save " + before + u" Under A New Name." + u"\r" +
           u"This Document Is Not Changed.");
      return false;
    }
    const std::int32_t again =
        ctx_.host.msgBox(u"You Must Change This File Name\rDo You Want To Continue ?",
                         forms::vbYesNo + forms::vbExclamation, caption_);
    // Any answer other than Yes ends this document's preparation.
    if (again != forms::vbYes) return false;
  }
}

// Steps run in this order: activate, save, unprotect, save under a new name, then ask the
// questions. Because the document is saved before it is renamed, its original file keeps its saved
// contents and the engine's changes go only to the copy.
bool ChangerRun::preparedocument(std::int32_t row) {
  const std::u16string name = list_.list(row);
  const auto k = static_cast<std::size_t>(row) + 1;
  if (!activatedocument(ctx_, name)) {
    deselect(row);
    return false;
  }
  std::shared_ptr<word::Document> doc = ctx_.word.activeDocument();
  if (!withtries([&] { doc->saveAsking(); })) {
    tell(u"Can Not Save " + name + u"\r" + u"This Document Is Not Changed.");
    deselect(row);
    return false;
  }
  // If saving gave the document a different name, the list row and originals_ are updated. The new
  // file is then also protected from being overwritten.
  if (!base::equalsNoCase(doc->fullName(), name)) {
    list_.setList(row, 0, doc->fullName());
    originals_.push_back(doc->fullName());
  }
  if (doc->protectionType() != word::ProtectionType::noProtection) {
    ignoring([&] { ctx_.word.dialogs().item(word::dialogId::toolsUnprotectDocument).show(); });
  }
  // The protection is checked again because the unprotect dialog can leave the document protected;
  // errors from that dialog are ignored.
  if (doc->protectionType() != word::ProtectionType::noProtection) {
    tell(u"Can Not Run Letter And Number Changer To " + name + u"\r" + name + u" Is Protected");
    deselect(row);
    return false;
  }
  if (!saveundernewname(*doc)) {
    deselect(row);
    return false;
  }
  // The list row now names the renamed copy, so change() activates the copy and not the original.
  list_.setList(row, 0, doc->fullName());
  DocumentChoice& choice = st().choices[k];
  // This is a reference to the shared repeat answer. A "yes to all" given for one document
  // therefore skips the field question for the documents after it.
  std::u16string& answer = ctx_.state.repeatanswer;
  // Fields are asked about in both directions: reverse must leave alone what the change
  // left alone.
  if (!hasfields(*doc)) {
    // A document without fields is marked true without asking the user.
    choice.fieldchoice = true;
  } else if (answer == u"yes to all") {
    choice.fieldchoice = true;
  } else {
    const std::u16string said = ask(ctx_, caption_, u"Unlink Field(s) And Change Field(s) Result ?",
                                    u"", PromptLayout::fields, later(row));
    if (said == u"cancel") {
      // The shared answer is reset so the next document is asked again, and this document is
      // dropped.
      answer = u"no";
      deselect(row);
      return false;
    }
    answer = said;
    choice.fieldchoice = said == u"yes" || said == u"yes to all";
  }
  if (haspictures(*doc)) {
    choice.picturechoice = reverse_ ? u"Lightening" : u"Darkening";
    if (pictureanswer_ != u"yes to all") {
      // ask() overwrites the shared repeat answer. The field answer is saved here and put back
      // afterwards, so a field "yes to all" survives the picture question.
      const std::u16string keep = answer;
      pictureanswer_ = ask(
          ctx_, caption_, choice.picturechoice + u" All Pictures ?",
          reverse_ ? u"Set Brightness And Contrast To 50 %" : u"Set Brightness And Contrast To 0",
          PromptLayout::pictures, later(row));
      // A "no" clears the choice for this document only. Because pictureanswer_ is then "no", the
      // next document is asked again.
      if (pictureanswer_ == u"no") choice.picturechoice.clear();
      answer = keep;
    }
  }
  if (doc->shapes().count() > 0) {
    choice.shapechoice = reverse_ ? u"Show" : u"Hide";
    if (shapeanswer_ != u"yes to all") {
      const std::u16string keep = answer;
      shapeanswer_ = ask(ctx_, caption_, choice.shapechoice + u" WordArt, AutoShape and TextBox ?",
                         u"", PromptLayout::shapes, later(row));
      if (shapeanswer_ == u"no") choice.shapechoice.clear();
      answer = keep;
    }
  }
  return true;
}

void ChangerRun::change() {
  // Cleared elsewhere to stop the run; the check at the end of the loop reads it after doEvents.
  ctx_.state.enginerunning = true;
  for (std::int32_t row = 0; row < list_.listCount(); ++row) {
    if (!list_.selected(row)) continue;
    const std::u16string name = list_.list(row);
    // A document that cannot be activated is skipped without a message.
    if (!activatedocument(ctx_, name)) continue;
    std::shared_ptr<word::Document> doc = ctx_.word.activeDocument();
    word::Window& window = ctx_.word.activeWindow();
    if (window.panes().count() > 1) ignoring([&] { doc->range(0, 1).select(); });
    // The first pane's view settings are saved here and restored after the engine has finished.
    word::View view = window.panes().item(1).view();
    const word::ViewType type = view.type();
    const std::int32_t zoom = view.zoom().percentage();
    const bool placeholders = view.showPicturePlaceHolders();
    const bool drawings = view.showDrawings();
    const bool draft = view.draft();
    ignoring([&] { view.setType(word::ViewType::normal); });
    resettomainstory(ctx_);
    recordselection(ctx_);
    ChangerState& s = st();
    s.documentindex = row + 1;
    // The outcome is reset so that a document the engine never reports on falls into the "Could
    // Not Finish" branch.
    s.outcome = EngineOutcome::notrun;
    runengine(ctx_, toolTitle(Tool::letterAndNumberChanger), doc->fullName());
    // Each restore step is wrapped separately, so one failing setting does not stop the others.
    // The view is switched to normal first, its draft setting and the cursor are restored while in
    // normal view, and the saved view type is put back near the end.
    ignoring([&] {
      word::View first = ctx_.word.activeWindow().panes().item(1).view();
      ignoring([&] { first.setType(word::ViewType::normal); });
      ignoring([&] { first.setDraft(draft); });
      ignoring([&] {
        // The cursor is collapsed at the start position that recordselection() recorded.
        ctx_.word.selection().setRange(ctx_.state.recordedstart, ctx_.state.recordedstart);
      });
      ignoring([&] {
        if (first.showPicturePlaceHolders() != placeholders)
          first.setShowPicturePlaceHolders(placeholders);
      });
      ignoring([&] {
        if (first.showDrawings() != drawings) first.setShowDrawings(drawings);
      });
      ignoring([&] {
        if (first.type() != type) first.setType(type);
      });
      ignoring([&] {
        if (first.zoom().percentage() != zoom) first.zoom().setPercentage(zoom);
      });
    });
    // A failed save is reported, and the loop still moves on to the next document.
    if (!withtries([&] { doc->save(); })) {
      tell(u"Can Not Save " + doc->fullName() + u"\r" + u"Its Changes Are Not Saved.");
    }
    if (s.outcome == EngineOutcome::stopped) {
      tell(u"Letter And Number Changer Was Stopped." + std::u16string(u"\r") + doc->fullName() +
           u" Is Changed Only In Part.");
    } else if (s.outcome != EngineOutcome::done) {
      tell(u"Letter And Number Changer Could Not Finish " + doc->fullName() + u"\r" +
           u"It Is Changed Only In Part.");
    }
    ctx_.host.doEvents();
    // doEvents lets pending events run. If they cleared enginerunning, the remaining documents are
    // skipped.
    if (!ctx_.state.enginerunning) break;
  }
}

}  // namespace

// Positions the prompt's buttons, in form units, for one question. "Yes To All Files" is shown
// only when another chosen document follows, and Cancel only for the field question. Button rows
// come from the designed tops of yes and yesToAll; only the field layout with later uses two rows.
void layoutprompt(ToolContext& ctx, RepeatPrompt& prompt, PromptLayout layout, bool later) {
  prompt.vertical.setVisible(false);
  prompt.horizontal.setVisible(false);
  const float row1 = prompt.yes.top();
  const float row2 = prompt.yesToAll.top();
  auto at = [](forms::CommandButton& b, float left, float top, float width) {
    b.setGeometry(left, top, width, b.height());
  };
  prompt.yesToAll.setVisible(later);
  if (later) prompt.yesToAll.setCaption(u"Yes To All Files");
  prompt.cancel.setVisible(layout == PromptLayout::fields);
  const float w = prompt.yes.width();
  switch (layout) {
    case PromptLayout::fields:
      prompt.label.setLeft(6);
      prompt.label.setWidth(192);
      if (later) {
        setwindowsize(prompt, ctx.units, 208, 94);
        at(prompt.yes, 25, row1, 66);
        at(prompt.yesToAll, 25, row2, 66);
        at(prompt.no, 116, row1, 66);
        at(prompt.cancel, 116, row2, 66);
      } else {
        setwindowsize(prompt, ctx.units, 208, 66);
        at(prompt.yes, 6, row1, w);
        at(prompt.no, 78, row1, w);
        at(prompt.cancel, 148, row1, w);
      }
      break;
    case PromptLayout::pictures:
      prompt.label.setWidth(144);
      if (later) {
        setwindowsize(prompt, ctx.units, 226, 66);
        prompt.label.setLeft(39);
        at(prompt.yes, 6, row1, 66);
        at(prompt.yesToAll, 78, row1, 66);
        at(prompt.no, 150, row1, 66);
      } else {
        setwindowsize(prompt, ctx.units, 160, 66);
        prompt.label.setLeft(6);
        at(prompt.yes, 20, row1, w);
        at(prompt.no, 90, row1, w);
      }
      break;
    case PromptLayout::shapes:
      prompt.label.setWidth(192);
      if (later) {
        setwindowsize(prompt, ctx.units, 226, 66);
        prompt.label.setLeft(17);
        at(prompt.yes, 6, row1, 66);
        at(prompt.yesToAll, 78, row1, 66);
        at(prompt.no, 150, row1, 66);
      } else {
        setwindowsize(prompt, ctx.units, 208, 66);
        prompt.label.setLeft(8);
        at(prompt.yes, 35, row1, w);
        at(prompt.no, 119, row1, w);
      }
      break;
  }
}

void letterandnumberchanger(ToolContext& ctx) {
  // Returns at once when refusemacintosh returns false or the form was already closed. With no
  // document open, the user is offered to open one.
  if (!refusemacintosh(ctx) || ctx.state.abortflag == AbortFlag::closed) return;
  if (ctx.word.documents().count() == 0) askopendocument(ctx);
  if (ctx.word.documents().count() == 0) return;
  begintoolrun(ctx, true);
  auto editor = forms::load<ChangerEditor>(ctx.host, ctx);
  editor->prepare();
  editor->show();
  // The editor is unloaded only if it was not closed.
  if (ctx.state.abortflag != AbortFlag::closed) editor->unload();
  endtoolrun(ctx);
  ctx.word.setStatusBar(u"");
}

void runchanger(ToolContext& ctx, ChangerEditor& editor) {
  ChangerState& s = documentsState(ctx.state).changer;
  const bool reverse = editor.reversing();
  const bool writesetting = editor.savesetting.value();
  const std::u16string caption = editor.caption();
  // The change rows are built before the levels are cleared below, so the run reads only
  // changerows.
  s.changerows = makechangerows(s.levels, s.levelcount, reverse);
  // The setting document records the levels as a change, whichever way the run goes.
  const std::vector<ChangeRow> settingrows = makechangerows(s.levels, s.levelcount, false);
  // A copy of the character set is kept for the setting document.
  const std::u16string charsetitems = s.charsetitems;
  s.levels.clear();
  // The corrections stay off until this function returns, including the early return just below.
  CorrectionsOff corrections(ctx.word);
  ctx.state.repeatanswer.clear();
  ctx.state.repeatposition.clear();
  if (ctx.word.documents().count() == 0) return;
  std::int32_t count = 0;
  std::shared_ptr<DocumentChooser> chooser;
  try {
    chooser = choosedocuments(ctx, count, toolTitle(Tool::letterAndNumberChanger));
    // Documents are prepared only when the chooser leaves showagain set and at least one document
    // was chosen. The setting document is written only when at least one document was prepared,
    // and only after change() has run.
    if (ctx.state.showagain && count > 0) {
      ChangerRun run(ctx, chooser->list, reverse, caption);
      const bool ready = run.prepare();
      if (ready) run.change();
      if (ready && writesetting) writesettingdocument(ctx, settingrows, charsetitems, caption);
    }
  } catch (const word::Error&) {
  }
  if (chooser && count > 0 && ctx.state.abortflag != AbortFlag::closed) chooser->unload();
  ctx.state.abortflag = AbortFlag::none;
}

}  // namespace wordtools::documents
