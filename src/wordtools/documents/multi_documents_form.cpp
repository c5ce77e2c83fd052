/*
 * Runs the dialog that applies one catalogue action to several open documents. Initialise fills
 * the group list from the catalogue and lists the open documents; changing the group refills the
 * actions, and changing the action sets its tip. OK hides the form, makes the hidden bar once,
 * activates each selected row's document and runs the action on it. It then deletes the bar,
 * reactivates the document that was active at the start and relists the documents if names or the
 * count changed. multidocumentsaction shows the form again each time it returns, until
 * state.showagain is cleared.
 */
#include "wordtools/documents/multi_documents_form.h"

#include <vector>

#include "base/text.h"
#include "common/list_helpers.h"
#include "platform/forms/constants.h"
#include "platform/word/application/application.h"
#include "platform/word/document/document.h"
#include "platform/word/document/pane.h"
#include "platform/word/document/selection.h"
#include "platform/word/document/window.h"
#include "platform/word/text/error.h"
#include "wordtools/documents/documents_state.h"
#include "wordtools/documents/multi_documents_actions.h"
#include "wordtools/documents/multi_documents_catalogue.h"
#include "wordtools/framework/choosers.h"
#include "wordtools/framework/form_size.h"
#include "wordtools/framework/list_timers.h"
#include "wordtools/framework/placement.h"
#include "wordtools/framework/run_frame.h"
#include "wordtools/framework/tool_state.h"
#include "wordtools/framework/tools.h"

namespace wordtools::documents {
namespace {

// A Word error counts as zero documents, which stops run's loop and ends the dialog.
std::int32_t opendocuments(ToolContext& ctx) {
  try {
    return ctx.word.documents().count();
  } catch (const word::Error&) {
    return 0;
  }
}

// Empty when there is no active document or the call fails; run treats an empty result after an
// action as a change.
std::u16string activefullname(ToolContext& ctx) {
  try {
    return ctx.word.activeDocument()->fullName();
  } catch (const word::Error&) {
    return {};
  }
}

// The open document a row names, as an index; 0 when none or several match. Two files
// here may differ only in case, so a row is matched exactly: its full name, else the one
// document of that name.
std::int32_t rowdocument(ToolContext& ctx, std::u16string_view row) {
  // Indexes are 1-based in documentList order. For example, two open "a.docx" from different
  // folders with a row reading "a.docx" give names 2, so the result is 0 and the row is skipped. A
  // full-name match returns at once.
  const auto& docs = ctx.word.documentList();
  std::int32_t byname = 0;
  std::int32_t names = 0;
  for (std::size_t i = 0; i < docs.size(); ++i) {
    const auto index = static_cast<std::int32_t>(i + 1);
    if (docs[i]->fullName() == row) return index;
    if (docs[i]->name() == row) {
      byname = index;
      ++names;
    }
  }
  return names == 1 ? byname : 0;
}

// Brings the active pane's selection into view; any Word error is ignored.
void revealtop(ToolContext& ctx) {
  try {
    word::Window& window = ctx.word.activeWindow();
    window.scrollIntoView(window.activePane().selectionRange(), true);
  } catch (const word::Error&) {
  }
}

}  // namespace

MultiDocumentsForm::MultiDocumentsForm(forms::Host& host, ToolContext& ctx)
    : forms::Form(host, u"UserForm26"),
      Label1(add<forms::Label>(u"Label1")),
      ListBox1(add<forms::ListBox>(u"ListBox1")),
      Label2(add<forms::Label>(u"Label2")),
      ListBox2(add<forms::ListBox>(u"ListBox2")),
      Label3(add<forms::Label>(u"Label3")),
      ListBox3(add<forms::ListBox>(u"ListBox3")),
      CommandButton3(add<forms::CommandButton>(u"CommandButton3")),
      CommandButton1(add<forms::CommandButton>(u"CommandButton1")),
      CommandButton2(add<forms::CommandButton>(u"CommandButton2")),
      HelpTeks(add<forms::RichTextBox>(std::u16string(common::kHelpPanelName))),
      ctx_(ctx) {
  setCaption(std::u16string(toolTitle(Tool::multiDocumentsAction)));
  setFont(dialogfont());
  setinsidesize(*this, ctx.units, 353.25, 144);
  placeindialog(Label1, 6, 6, 50, 12).setCaption(u"Menu :");
  Label1.setAccelerator(u'M');
  placeindialog(ListBox1, 6, 18, 50, 120);
  placeindialog(Label2, 62, 6, 130, 12).setCaption(u"Action :");
  Label2.setAccelerator(u'A');
  placeindialog(ListBox2, 62, 18, 130, 120);
  placeindialog(Label3, 198, 6, 149.25f, 12).setCaption(u"Documents :");
  Label3.setAccelerator(u'D');
  placeindialog(ListBox3, 198, 18, 149.25f, 88);
  // Extended multi-select lets one OK run the action on several documents.
  ListBox3.setMultiSelect(forms::MultiSelect::extended);
  placeindialog(CommandButton3, 198, 120, 48, 18).setCaption(u"Other File");
  CommandButton3.setAccelerator(u'O');
  placeindialog(CommandButton1, 252, 120, 45, 18).setCaption(u"OK");
  placeindialog(CommandButton2, 303, 120, 44.25f, 18).setCaption(u"Close");
  HelpTeks.setVisible(false);
  HelpTeks.setGeometry(352, 6, 200, common::kHiddenPanelHeight);

  onInitialize = [this] { initialise(); };
  // The size is saved both on activation and on layout, so a resize by the user is remembered.
  auto remember = [this] { rememberformsize(*this, keys_.savedHeight, keys_.savedWidth); };
  onActivate = remember;
  onLayout = remember;
  ListBox1.onChange = [this] { groupchanged(); };
  ListBox2.onChange = [this] { actionchanged(); };
  CommandButton1.onClick = [this] { run(); };
  // Clearing showagain ends the show loop in multidocumentsaction once the form is hidden.
  CommandButton2.onClick = [this] {
    ctx_.state.showagain = false;
    hide();
  };
  CommandButton3.onClick = [this] { otherfile(); };
  // A double-click opens Other File only while that button is enabled.
  ListBox3.onDblClick = [this] {
    if (!CommandButton3.enabled()) return;
    otherfile();
    repaint();
  };
  // Closes started by code are ignored. A close by the user marks the run aborted and stops the
  // loop; the cancel argument is left untouched, so the close goes ahead.
  onQueryClose = [this](std::int16_t&, std::int16_t mode) {
    if (mode == forms::vbFormCode) return;
    ctx_.state.abortflag = AbortFlag::closed;
    ctx_.state.showagain = false;
  };
  bindkeys();
  bindmouse();
}

void MultiDocumentsForm::initialise() {
  std::vector<std::u16string> groups;
  for (const CatalogueGroup& g : multidocumentscatalogue()) groups.emplace_back(g.name);
  common::setlistitems(ListBox1, groups);
  ListBox1.setListIndex(0);
  listdocuments();
  revealtop(ctx_);
  refreshselection(ctx_, false);
}

void MultiDocumentsForm::listdocuments() {
  std::int32_t row = 0;
  // The row that listopendocuments reports becomes the anchor for extended selection.
  listopendocuments(ctx_, ListBox3, CommandButton1, row, select_.selection, DocumentListKind::list,
                    caption());
  select_.anchor = row;
  // The list is resized only when its height falls outside 86–90, aiming for 88.
  if (ListBox3.height() < 86 || ListBox3.height() > 90) {
    settlelistheight(ListBox3, 88, 86, 90, select_.anchor);
  }
}

void MultiDocumentsForm::groupchanged() {
  const CatalogueGroup* group = findactiongroup(ListBox1.text());
  std::vector<std::u16string> actions;
  if (group) {
    for (const CatalogueAction& a : group->actions) actions.emplace_back(a.caption);
  }
  common::setlistitems(ListBox2, actions);
  // An unknown group leaves the action list empty with nothing selected.
  if (ListBox2.listCount() > 0) ListBox2.setListIndex(0);
}

void MultiDocumentsForm::actionchanged() {
  // With no actions listed there is no tip to set.
  if (ListBox2.listCount() == 0) return;
  const CatalogueAction* action = findaction(ListBox1.text(), ListBox2.text());
  ListBox2.setControlTipText(action ? std::u16string(action->description) : u"");
}

void MultiDocumentsForm::run() {
  // Hidden before running so the form is out of the way; the show loop brings it back afterwards
  // unless showagain is cleared.
  hide();
  const std::u16string group = base::lcase(ListBox1.text());
  const std::u16string action = base::lcase(ListBox2.text());
  // One bar serves every document in this run and is deleted after the loop, even when every row
  // is skipped.
  makeactionbar(ctx_, action);
  const std::u16string start = activefullname(ctx_);
  bool changed = false;
  const std::int32_t rows = ListBox3.listCount();
  for (std::int32_t i = 0; i < rows; ++i) {
    // An action such as Close can close documents; once none are left, the remaining rows are not
    // tried.
    if (opendocuments(ctx_) == 0) break;
    if (!ListBox3.selected(i)) continue;
    // A row that names no open document, or names more than one, is skipped.
    const std::int32_t index = rowdocument(ctx_, ListBox3.list(i));
    if (index == 0 || !activatedocument(ctx_, index)) continue;
    const std::u16string before = activefullname(ctx_);
    runaction(ctx_, group, action);
    const std::u16string after = activefullname(ctx_);
    // Flags a closed document (empty name) or a renamed one (for example after Save As), both of
    // which leave the list rows stale.
    if (after.empty() || after != before) changed = true;
  }
  deleteactionbar(ctx_);
  const std::int32_t count = opendocuments(ctx_);
  // With nothing left open, the dialog is not shown again.
  if (count == 0) {
    ctx_.state.showagain = false;
    return;
  }
  bool found = false;
  // Looks for the document that was active at the start; the first match ends the search, and a
  // failing item is skipped.
  for (std::int32_t i = 1; i <= count && !found; ++i) {
    try {
      found = ctx_.word.documents().item(i)->fullName() == start;
    } catch (const word::Error&) {
    }
    if (found) (void)activatedocument(ctx_, i);
  }
  // Falls back to the first document, for example when the action closed the starting document.
  if (!found) (void)activatedocument(ctx_, 1);
  // Relists when names changed or the number of rows no longer matches the number of open
  // documents.
  if (changed || count != ListBox3.listCount()) listdocuments();
  revealtop(ctx_);
  try {
    refreshselection(ctx_, true);
  } catch (const word::Error&) {
  }
}

void MultiDocumentsForm::otherfile() {
  // The count before and after the Open dialog decides whether a document was added and the list
  // needs refreshing.
  const std::int32_t before = opendocuments(ctx_);
  hide();
  openotherdocument(ctx_);
  if (opendocuments(ctx_) != before) listdocuments();
  trysetfocus(ListBox3);
}

void multidocumentsaction(ToolContext& ctx) {
  // With no document open, offers to open one and returns if there is still none.
  if (ctx.word.documents().count() == 0) {
    askopendocument(ctx);
    if (ctx.word.documents().count() == 0) return;
  }
  // begintoolrun and endtoolrun bracket the whole dialog session.
  begintoolrun(ctx, true);
  auto form = forms::load<MultiDocumentsForm>(ctx.host, ctx);
  ctx.state.showagain = true;
  // Each return from show loops back here; the form is shown again while showagain stays set.
  do {
    if (ctx.state.showagain) form->show();
  } while (ctx.state.showagain);
  // Unloading is skipped when the user closed the window.
  if (ctx.state.abortflag != AbortFlag::closed) form->unload();
  endtoolrun(ctx);
}

}  // namespace wordtools::documents
