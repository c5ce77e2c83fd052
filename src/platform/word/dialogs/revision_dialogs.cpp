// Highlight Changes sets the document's tracking and marking of changes; Accept or Reject
// Changes goes through the main text's changes from the selection, selecting each, and
// settles them one by one or all at once.
#include <optional>

#include "platform/forms/buttons.h"
#include "platform/forms/host.h"
#include "platform/forms/label.h"
#include "platform/word/application/application.h"
#include "platform/word/dialogs/acting_dialogs.h"
#include "platform/word/dialogs/builtin_dialogs.h"
#include "platform/word/document/field_results.h"
#include "platform/word/document/revisions.h"
#include "platform/word/document/selection.h"

namespace word {

namespace {

// A check field bound to a Document getter and setter pair; "1" turns the switch on and any other
// value turns it off.
DialogField revisionSwitch(const char16_t* name, const char16_t* caption,
                           bool (Document::*get)() const, void (Document::*set)(bool)) {
  return {name,
          caption,
          FieldKind::check,
          {},
          [get](const Range& r) { return flagSetting((r.document().*get)()); },
          [set](Range& r, const std::u16string& v) { (r.document().*set)(v == u"1"); }};
}

}  // namespace

ActingDialog highlightChangesDialog() {
  ActingDialog d{u"Highlight Changes",
                 {revisionSwitch(u"MarkRevisions", u"Track changes while editing",
                                 &Document::trackRevisions, &Document::setTrackRevisions),
                  revisionSwitch(u"ViewRevisions", u"Highlight changes on screen",
                                 &Document::showRevisions, &Document::setShowRevisions),
                  revisionSwitch(u"PrintRevisions", u"Highlight changes in printed document",
                                 &Document::printRevisions, &Document::setPrintRevisions)}};
  // Switches of the document, not edits: Word keeps them out of the undo list.
  d.undoable = false;
  d.repeatable = false;
  // Refreshes the screen only when the document has an application, so the new marking shows at
  // once.
  d.finish = [](Range& r, const auto&) {
    if (Application* app = r.document().application()) app->screenRefresh();
  };
  return d;
}

// Lays out three labels for the author, kind and date of the change, plus seven command buttons.
AcceptRejectForm::AcceptRejectForm(forms::Host& host, const std::u16string& caption)
    : BuiltInDialogForm(host, dialogId::toolsAcceptRejectChanges, caption) {
  setWidth(8200);
  setHeight(3500);
  auto& frame = add<forms::Label>(u"ChangesLabel");
  frame.setCaption(u"Changes");
  frame.setGeometry(6, 6, 200, 14);
  Author = &add<forms::Label>(u"Author");
  Author->setGeometry(12, 24, 220, 14);
  Kind = &add<forms::Label>(u"Kind");
  Kind->setGeometry(12, 40, 220, 14);
  Date = &add<forms::Label>(u"Date");
  Date->setGeometry(12, 56, 220, 14);
  auto button = [&](const char16_t* name, const char16_t* text, float left, float top) {
    auto& b = add<forms::CommandButton>(name);
    b.setCaption(text);
    b.setGeometry(left, top, 72, 22);
    return &b;
  };
  FindPrevious = button(u"FindPrevious", u"<- Find", 246, 20);
  FindNext = button(u"FindNext", u"Find ->", 324, 20);
  Accept = button(u"Accept", u"Accept", 6, 84);
  Reject = button(u"Reject", u"Reject", 84, 84);
  AcceptAll = button(u"AcceptAll", u"Accept All", 6, 112);
  RejectAll = button(u"RejectAll", u"Reject All", 84, 112);
  Undo = button(u"Undo", u"Undo", 162, 112);
  // OK is hidden and Find -> made the default, so Enter moves on to the next change; Cancel
  // becomes Close.
  OK->setVisible(false);
  OK->setDefault(false);
  FindNext->setDefault(true);
  Cancel->setCaption(u"Close");
  Cancel->setGeometry(324, 112, 72, 22);
}

// The button handlers capture this function's locals by reference and share the acted and settled
// counters with present. They run while show is in progress. Returns -1 when any change was
// accepted or rejected, else 0.
std::int32_t Dialog::showAcceptReject(Document& doc) {
  forms::Host& host = *app_.host();
  auto form = forms::load<AcceptRejectForm>(host, caption_);
  AcceptRejectForm* f = form.get();
  Selection& sel = doc.selection();
  bool acted = false;
  int settled = 0;  // actions taken here, which Undo takes back
  // The changes the selection holds, when it is in the main text.
  auto selected = [&]() -> std::optional<Revisions> {
    // Outside the main text nothing counts as selected, so Accept and Reject stay disabled.
    if (sel.storyType() != StoryType::mainText) return std::nullopt;
    return sel.revisions();
  };
  auto present = [&] {
    auto held = selected();
    bool any = held && held->count() > 0;
    if (any) {
      // Only the first change held by the selection is described.
      Revision r = held->item(1);
      f->Author->setCaption(r.author());
      f->Kind->setCaption(r.type() == RevisionType::insert ? u"Inserted" : u"Deleted");
      // A date of zero or less shows as blank.
      f->Date->setCaption(r.date() > 0 ? formatDateTimePicture(r.date(), u"M/d/yyyy H:mm") : u"");
    } else {
      f->Author->setCaption(u"No change selected");
      f->Kind->setCaption(u"");
      f->Date->setCaption(u"");
    }
    bool anyInDocument = doc.revisions().count() > 0;
    f->Accept->setEnabled(any);
    f->Reject->setEnabled(any);
    f->AcceptAll->setEnabled(anyInDocument);
    f->RejectAll->setEnabled(anyInDocument);
    f->FindNext->setEnabled(anyInDocument);
    f->FindPrevious->setEnabled(anyInDocument);
    // Undo is enabled only while actions taken in this dialog remain and the history can undo.
    f->Undo->setEnabled(settled > 0 && doc.undoHistory().canUndo());
    app_.screenRefresh();  // the change shows selected while the dialog stays open
  };
  // Selects the next change after the selection (before it, going back), wrapping round.
  auto find = [&](bool forward) {
    Revisions all = doc.revisions();
    std::int32_t n = all.count();
    if (n == 0) return;
    bool inMain = sel.storyType() == StoryType::mainText;
    // Forward searching starts at the selection's end and backward at its start. Outside the main
    // text, forward takes the first change.
    std::int64_t from = inMain ? (forward ? sel.end() : sel.start()) : 0;
    std::optional<Range> hit;
    for (std::int32_t i = 1; i <= n && forward; ++i) {
      Range r = all.item(i).range();
      // For changes at 5, 20 and 40 with the selection on 20..30, from is 30 and the change at 40
      // is chosen.
      if (r.start() >= from || (!inMain && i == 1)) {
        hit = r;
        break;
      }
    }
    // Going back, this picks the last change ending at or before the selection's start.
    for (std::int32_t i = n; i >= 1 && !forward; --i) {
      Range r = all.item(i).range();
      if (r.end() <= from) {
        hit = r;
        break;
      }
    }
    // Wraps round: with no hit it takes the first change going forward or the last going back.
    if (!hit) hit = all.item(forward ? 1 : n).range();
    hit->select();
  };
  auto settleSelected = [&](bool accept) {
    auto held = selected();
    if (!held || held->count() == 0) return;
    Range r = sel;
    {
      // The scope makes one undo entry named after the button, closed before the selection moves.
      Document::Action act(doc, accept ? u"Accept Change" : u"Reject Change");
      settleChanges(doc, r.storyRef(), r.start(), r.end(), accept);
    }
    acted = true;
    ++settled;
    // Collapsing to the end and finding forward selects the change after the one just settled.
    sel.collapse(Collapse::end);
    find(true);
    present();
  };
  auto settleAll = [&](bool accept) {
    Revisions all = doc.revisions();
    if (accept) {
      all.acceptAll();
    } else {
      all.rejectAll();
    }
    acted = true;
    ++settled;
    sel.collapse(Collapse::start);
    present();
  };
  f->FindNext->onClick = [&] {
    find(true);
    present();
  };
  f->FindPrevious->onClick = [&] {
    find(false);
    present();
  };
  f->Accept->onClick = [&] { settleSelected(true); };
  f->Reject->onClick = [&] { settleSelected(false); };
  f->AcceptAll->onClick = [&] { settleAll(true); };
  f->RejectAll->onClick = [&] { settleAll(false); };
  f->Undo->onClick = [&] {
    // The count drops only when undo succeeds, so Undo stops at the dialog's own actions.
    if (settled > 0 && doc.undo()) --settled;
    present();
  };
  present();
  f->show();
  // The handlers are cleared before unload because they refer to locals of this function.
  for (forms::CommandButton* b :
       {f->FindNext, f->FindPrevious, f->Accept, f->Reject, f->AcceptAll, f->RejectAll, f->Undo}) {
    b->onClick = nullptr;
  }
  form->unload();
  return acted ? -1 : 0;
}

}  // namespace word
