/*
 * Makes the current selection the face of a toolbar button, with a preview and an undo.
 * buttonpicturecreator prepares the view, asks for a selection when there is none, and shows
 * ButtonPictureDialog while ctx.state.showagain holds. Afterwards it deletes the two temporary
 * bars and restores the view. The dialog lists the unprotected toolbars that hold buttons, then
 * the chosen bar's buttons, and copies the chosen button onto a visible preview bar. OK first
 * saves the button's face, bar name, index and style as a backup on a hidden undo bar, then pastes
 * the selection as its picture; Undo restores from the newest backup. Dialog rows map to Word
 * indexes through toolbarindexes and buttonindexes in the shared ButtonPictureState, which also
 * holds the bar names and focusmemory.
 */
#include "wordtools/documents/button_picture.h"

#include <optional>
#include <vector>

#include "base/number.h"
#include "common/help_markup.h"
#include "common/help_panel.h"
#include "platform/word/application/application.h"
#include "platform/word/application/command_bars.h"
#include "platform/word/document/pane.h"
#include "platform/word/document/selection.h"
#include "platform/word/document/view.h"
#include "platform/word/document/window.h"
#include "platform/word/text/error.h"
#include "wordtools/documents/dialog_wiring.h"
#include "wordtools/documents/documents_state.h"
#include "wordtools/framework/form_size.h"
#include "wordtools/framework/list_timers.h"
#include "wordtools/framework/placement.h"
#include "wordtools/framework/run_frame.h"
#include "wordtools/framework/tool_state.h"
#include "wordtools/framework/tools.h"

namespace wordtools::documents {

namespace {

// The one ButtonPictureState kept in the documents' tool state, so the dialog's handlers and
// buttonpicturecreator see the same bar names and index lists.
ButtonPictureState& picturestate(ToolContext& ctx) {
  return documentsState(ctx.state).buttonpicture;
}

bool insertionpoint(ToolContext& ctx) {
  return ctx.word.selection().type() == word::SelectionType::insertionPoint;
}

// Only when the selection lies in the main text are the view type and hidden-text setting read and
// put back.
bool inmainstory(ToolContext& ctx) {
  return ctx.word.activeWindow().activePane().selectionRange().storyType() ==
         word::StoryType::mainText;
}

// Ascending by text, each swap made in `tags` too: the rows and what they stand for stay
// paired.
void exchangesort(std::vector<std::u16string>& items, std::vector<std::int32_t>& tags) {
  // Each pass puts the smallest remaining text at i, and `tags` must be at least as long as
  // `items`. Example: items {"b","a"} with tags {5,3} become {"a","b"} and {3,5}. The strict
  // comparison never swaps two equal texts with each other.
  for (std::size_t i = 0; i < items.size(); ++i) {
    for (std::size_t j = i + 1; j < items.size(); ++j) {
      if (items[j] < items[i]) {
        std::swap(items[i], items[j]);
        std::swap(tags[i], tags[j]);
      }
    }
  }
}

// barRow picks a bar index from toolbarindexes and buttonRow a control index from buttonindexes;
// at() throws std::out_of_range for a row past either list.
word::CommandBarControl chosenbutton(ToolContext& ctx, std::int32_t barRow,
                                     std::int32_t buttonRow) {
  const ButtonPictureState& st = picturestate(ctx);
  word::CommandBar bar = ctx.word.commandBars().item(st.toolbarindexes.at(barRow));
  return bar.controls().item(st.buttonindexes.at(buttonRow));
}

void deletebar(ToolContext& ctx, const std::u16string& name) {
  // An empty name means the bar was never named in this run, so no lookup is made.
  if (name.empty()) return;
  try {
    ctx.word.commandBars().item(name).delete_();
  } catch (const word::Error&) {
    // Gone with its document already.
  }
}

bool samecontext(const word::CustomizationContext& a, const word::CustomizationContext& b) {
  // Two contexts match when both hold the same document and the same template; an expired
  // reference locks to null, so two expired ones also match.
  return a.document.lock() == b.document.lock() && a.template_.lock() == b.template_.lock();
}

}  // namespace

// Builds the controls and wires their handlers. Geometry is in points inside a 210 by 184.5 client
// area, and the hidden help panel sits just right of it, at x 210.
ButtonPictureDialog::ButtonPictureDialog(forms::Host& host, ToolContext& ctx)
    : forms::Form(host, u"UserForm17"),
      barlabel(add<forms::Label>(u"Label2")),
      barlist(add<forms::ComboBox>(u"ComboBox1")),
      buttonlabel(add<forms::Label>(u"Label4")),
      buttonlist(add<forms::ListBox>(u"ListBox1")),
      ok(add<forms::CommandButton>(u"CommandButton1")),
      undo(add<forms::CommandButton>(u"CommandButton3")),
      reselect(add<forms::CommandButton>(u"CommandButton4")),
      close(add<forms::CommandButton>(u"CommandButton2")),
      description(add<forms::TextBox>(u"TextBox1")),
      helppanel(add<forms::RichTextBox>(std::u16string(common::kHelpPanelName))),
      ctx_(ctx) {
  setCaption(std::u16string(toolTitle(Tool::buttonPictureCreator)));
  setFont(dialogfont());
  setinsidesize(*this, ctx.units, 210, 184.5);
  placeindialog(barlabel, 6, 9, 57, 12).setCaption(u"Toolbar Name :");
  barlabel.setWordWrap(false);
  barlabel.setAccelerator(u'T');
  placeindialog(barlist, 63, 6, 141, 18);
  barlist.setStyle(forms::ComboStyle::dropDownList);
  placeindialog(buttonlabel, 6, 30, 144, 12).setCaption(u"Button List");
  buttonlabel.setAccelerator(u'B');
  placeindialog(buttonlist, 6, 42, 144, 109);
  buttonlist.setControlTipText(u"Original Button Picture Is At Top On The Last Toolbar (if Any)");
  // The four buttons start in a column 24 points apart; barchosen moves the column to stay centred
  // beside the list.
  placeindialog(ok, 156, 50.5f, 48, 18).setCaption(u"OK");
  placeindialog(undo, 156, 74.5f, 48, 18).setCaption(u"Undo");
  undo.setAccelerator(u'U');
  undo.setEnabled(false);
  placeindialog(reselect, 156, 98.5f, 48, 18).setCaption(u"Reselect");
  reselect.setAccelerator(u'R');
  placeindialog(close, 156, 122.5f, 48, 18).setCaption(u"Close");
  placeindialog(description, 6, 156, 198, 24);
  description.setMultiLine(true);
  description.setWordWrap(true);
  description.setLocked(true);
  description.setControlTipText(u"Button Description");
  helppanel.setVisible(false);
  helppanel.setGeometry(210, 6, 200, common::kHiddenPanelHeight);

  onInitialize = [this] { initialise(); };
  barlist.onChange = [this] { barchosen(); };
  // Flipped by each drop-button click. initialise resets it to false, and routepicturekey reads it
  // to decide whether the bar list drops down again after a refresh.
  barlist.onDropButtonClick = [this] { ctx_.state.dropdownopen = !ctx_.state.dropdownopen; };
  buttonlist.onChange = [this] { buttonchosen(); };
  ok.onClick = [this] { apply(); };
  undo.onClick = [this] { undolast(); };
  reselect.onClick = [this] { selectagain(); };
  close.onClick = [this] {
    ctx_.state.showagain = false;
    hide();
  };
  description.onChange = [this] { focustextbox(description, 2); };
  // The close box ends the whole command: abortflag closed stops buttonpicturecreator's show loop
  // and its unload. A close made from code leaves the state as it is.
  onQueryClose = [this](std::int16_t&, std::int16_t mode) {
    if (mode == forms::vbFormCode) return;
    ctx_.state.abortflag = AbortFlag::closed;
    ctx_.state.showagain = false;
  };

  // Accelerator letters: B and T move the focus to the two lists, and U and R press Undo and
  // Reselect.
  letters_.add({focusitems(u'B', buttonlist), focusitems(u'T', barlist), pressbutton(u'U', undo),
                pressbutton(u'R', reselect)});
  wiretoolcontrols(
      ctx, *this, *this, keys_, helppanel, u"refreshpilihantrue",
      {{&barlist, u"combo1", common::ControlKind::combo, false},
       {&buttonlist, u"list1", common::ControlKind::single, false},
       {&ok, u"", common::ControlKind::button},
       {&undo, u"button3", common::ControlKind::button},
       {&reselect, u"button4", common::ControlKind::button},
       {&close, u"", common::ControlKind::button},
       {&description, u"", common::ControlKind::button},
       {&helppanel, u"", common::ControlKind::button}},
      [this](std::int16_t& key, std::int16_t shift, std::u16string_view topic,
             common::ControlKind kind,
             forms::Control& control) { routepicturekey(key, shift, topic, kind, control); },
      [this] { letters_.run(); });
  buttonlist.onMouseDown = [this](std::int16_t, std::int16_t, float, float) {
    // Clicking a list with at least two rows makes buttonchosen put the focus back on it after the
    // refresh.
    if (buttonlist.listCount() >= 2) picturestate(ctx_).focusmemory = u"list";
  };
  barlabel.onMouseUp = [this](std::int16_t button, std::int16_t, float, float) {
    if (button == forms::kRightButton) common::showcontrolhelp(*this, barlist, u"combo1");
  };
  buttonlabel.onMouseUp = [this](std::int16_t button, std::int16_t, float, float) {
    if (button == forms::kRightButton) common::showcontrolhelp(*this, buttonlist, u"list1");
  };
}

void ButtonPictureDialog::initialise() {
  word::Selection& sel = ctx_.word.selection();
  // An insertion point is widened by one character. If it is still an insertion point, there is
  // nothing to take and the dialog stays empty; buttonpicturecreator's show loop checks this
  // before showing it.
  if (insertionpoint(ctx_)) sel.expand(word::Unit::character);
  if (insertionpoint(ctx_)) {
    ctx_.host.msgBox(u"No Character Or Picture Selected", forms::vbExclamation, caption());
    return;
  }
  ButtonPictureState& st = picturestate(ctx_);
  st.focusmemory.clear();
  st.previewbarname = u"Temporary Bar";
  uniquebarname(ctx_, st.previewbarname, 14);
  st.undobarname = u"Temporary Bar Undo";
  uniquebarname(ctx_, st.undobarname, 19);
  st.toolbarindexes.clear();

  std::vector<std::u16string> names;
  word::CommandBars bars = ctx_.word.commandBars();
  // Bars and controls are 1-based. A bar is listed once, at its first button, and only when
  // unprotected. Its Word index is kept beside its name, so sorting the names keeps the pairs
  // together.
  for (std::int32_t i = 1; i <= bars.count(); ++i) {
    word::CommandBar bar = bars.item(i);
    if (bar.protection() != word::barProtection::none) continue;
    word::CommandBarControls controls = bar.controls();
    for (std::int32_t j = 1; j <= controls.count(); ++j) {
      if (controls.item(j).type() != word::ControlType::button) continue;
      st.toolbarindexes.push_back(bar.index());
      names.push_back(bar.name());
      break;
    }
  }

  // The temporary bars are the document's, so they go with it; whatever was the context
  // before gets later bar changes again, rather than a document that may close.
  const word::CustomizationContext found = ctx_.word.customizationContext();
  ctx_.word.setCustomizationContext(word::CustomizationContext::of(ctx_.word.activeDocument()));
  try {
    // buttonchosen copies the chosen button onto the visible preview bar; the hidden undo bar
    // holds apply's backups.
    ctx_.word.commandBars().add(st.previewbarname, word::BarPosition::top).setVisible(true);
    ctx_.word.commandBars().add(st.undobarname, word::BarPosition::top).setVisible(false);
  } catch (...) {
    // When an add fails, the earlier context is restored before the error leaves.
    ctx_.word.setCustomizationContext(found);
    throw;
  }
  if (!samecontext(ctx_.word.customizationContext(), found)) {
    ctx_.word.setCustomizationContext(found);
  }

  // With no bar that has a button, the list stays empty, and barchosen and apply return at once.
  if (!names.empty()) {
    exchangesort(names, st.toolbarindexes);
    for (const auto& name : names) barlist.addItem(name);
    fitlistcolumns(ctx_, barlist);
    barlist.setListIndex(0);
  }
  centreonword(ctx_, *this);
  revealselection(ctx_, *this);
  // The drop-down starts closed for routepicturekey's check.
  ctx_.state.dropdownopen = false;
}

void ButtonPictureDialog::barchosen() {
  if (barlist.listCount() == 0 || barlist.listIndex() < 0) return;
  ButtonPictureState& st = picturestate(ctx_);
  // The indexes and rows are rebuilt together, so after the sort row n of the list maps to
  // buttonindexes[n].
  st.buttonindexes.clear();
  buttonlist.clear();
  std::vector<std::u16string> captions;
  word::CommandBarControls controls =
      ctx_.word.commandBars().item(st.toolbarindexes.at(barlist.listIndex())).controls();
  for (std::int32_t j = 1; j <= controls.count(); ++j) {
    word::CommandBarControl control = controls.item(j);
    if (control.type() != word::ControlType::button) continue;
    captions.push_back(control.caption());
    st.buttonindexes.push_back(control.index());
  }
  // A bar without buttons disables OK and clears the description.
  if (captions.empty()) {
    ok.setEnabled(false);
    description.setText(u"");
  } else {
    ok.setEnabled(true);
    exchangesort(captions, st.buttonindexes);
    for (const auto& c : captions) buttonlist.addItem(c);
    fitlistcolumns(ctx_, buttonlist);
    buttonlist.setListIndex(0);
    if (buttonlist.height() < 107 || buttonlist.height() > 111) {
      settlelistheight(buttonlist, 109, 107, 111, 0);
    }
  }
  // The buttons stand in a column centred beside the list.
  ok.setTop(buttonlist.top() + (buttonlist.height() - 80 - 12) / 2);
  // Example: with the list at top 42 and height 109, OK lands at 42 + (109 − 92) / 2 = 50.5, its
  // place in the constructor, and Undo, Reselect and Close follow at 74.5, 98.5 and 122.5.
  undo.setTop(ok.top() + 24);
  reselect.setTop(undo.top() + 24);
  close.setTop(reselect.top() + 24);
  try {
    // focusmemory decides the focus after a refresh. "combo" refocuses and reopens the bar list,
    // empty refocuses it, and "list" leaves the focus to buttonchosen.
    if (st.focusmemory == u"combo") {
      barlist.setFocus();
      barlist.dropDown();
    } else if (st.focusmemory.empty()) {
      barlist.setFocus();
    }
  } catch (...) {
    // Not shown yet: the focus comes with the Show.
  }
}

void ButtonPictureDialog::buttonchosen() {
  if (buttonlist.listCount() == 0 || buttonlist.listIndex() < 0) return;
  ButtonPictureState& st = picturestate(ctx_);
  word::CommandBar preview = ctx_.word.commandBars().item(st.previewbarname);
  word::CommandBarControls shown = preview.controls();
  while (shown.count() > 0) shown.item(1).delete_();
  word::CommandBarControl button = chosenbutton(ctx_, barlist.listIndex(), buttonlist.listIndex());
  // Only a button with a positive index is copied to the preview, at position 1, and its
  // description is shown from the start.
  if (button.index() > 0) {
    description.setText(button.descriptionText());
    description.setSelStart(0);
    try {
      button.copy(&preview, 1);
    } catch (const word::Error&) {
      // The preview stays empty; the dialog goes on.
      return;
    }
  } else {
    description.setText(u"");
  }
  // A failed copy returns early, which also skips this focus and the screen refresh.
  if (st.focusmemory == u"list") trysetfocus(buttonlist);
  ctx_.word.screenRefresh();
}

void ButtonPictureDialog::apply() {
  if (buttonlist.listCount() == 0) return;
  ButtonPictureState& st = picturestate(ctx_);
  // The caption is read before any change, so the failure message names the button the user chose.
  const std::u16string shownCaption = buttonlist.text();
  word::CommandBarControls backups = ctx_.word.commandBars().item(st.undobarname).controls();
  std::optional<word::CommandBarControl> backup;
  try {
    word::CommandBarControl button =
        chosenbutton(ctx_, barlist.listIndex(), buttonlist.listIndex());
    // The button's own face is copied and pasted onto a new hidden backup before the selection is
    // copied, since that copy replaces the clipboard. The backup records the bar name, the
    // button's index and its style number, which undolast reads back.
    button.copyFace();
    backup.emplace(backups.add(word::ControlType::button));
    backup->setStyle(word::ButtonStyle::icon);
    backup->setState(word::ButtonState::up);
    backup->setDescriptionText(button.parent().name());
    backup->setTag(base::cstr(button.index()));
    backup->setTooltipText(base::cstr(static_cast<std::int32_t>(button.style())));
    backup->pasteFace();
    undo.setEnabled(true);

    // Hidden text and a view that shows the selection let Word copy it; the view is put
    // back afterwards.
    const bool main = inmainstory(ctx_);
    std::optional<word::ViewType> viewType;
    bool hiddenText = false;
    if (main) {
      word::View view = ctx_.word.activeWindow().activePane().view();
      viewType = view.type();
      hiddenText = view.showHiddenText();
    }
    // Restores only the settings that changed, and only in the main story, where they were read.
    auto putviewback = [&] {
      if (!main) return;
      word::View view = ctx_.word.activeWindow().activePane().view();
      if (view.showHiddenText() != hiddenText) view.setShowHiddenText(hiddenText);
      if (view.type() != *viewType) view.setType(*viewType);
    };
    try {
      ctx_.word.selection().copyAsPicture();
      putviewback();
    } catch (const word::Error&) {
      // Outside the main text there is no second try: the error goes to the outer catch and its
      // message.
      if (!main) throw;
      word::View view = ctx_.word.activeWindow().activePane().view();
      // The second try runs in normal view with hidden text shown. The view is put back on either
      // outcome, and a failure to put it back is ignored, so the copy's own outcome decides.
      view.setType(word::ViewType::normal);
      view.setShowHiddenText(true);
      // A second failure is the copy's failure: pasting now would paste the button's own
      // face back and report success.
      try {
        ctx_.word.selection().copyAsPicture();
      } catch (const word::Error&) {
        try {
          putviewback();
        } catch (const word::Error&) {
        }
        throw;
      }
      try {
        putviewback();
      } catch (const word::Error&) {
      }
    }
    // The selection's picture now on the clipboard becomes the button's face, and a button in any
    // other style is switched to icon style.
    button.pasteFace();
    if (button.style() != word::ButtonStyle::icon) button.setStyle(word::ButtonStyle::icon);
  } catch (const word::Error&) {
    ctx_.host.msgBox(u"Can NOT Copy Selection To " + shownCaption + u" Button",
                     forms::vbExclamation, caption());
    // The backup made for this attempt is removed, so Undo never restores a change that did not
    // happen. Undo stays enabled while earlier backups remain.
    if (backup) {
      try {
        backup->delete_();
      } catch (const word::Error&) {
      }
    }
    if (backups.count() == 0) undo.setEnabled(false);
    return;
  }
  // The preview is refreshed to show the new face.
  buttonchosen();
}

void ButtonPictureDialog::undolast() {
  ButtonPictureState& st = picturestate(ctx_);
  if (st.undobarname.empty()) return;
  word::CommandBarControls backups = ctx_.word.commandBars().item(st.undobarname).controls();
  try {
    // The last backup is the newest, so undos go back in reverse order of apply. Its description
    // names the bar, its tag holds the button's index and its tooltip the style number. The old
    // face is pasted back and the backup deleted. Any Word error on the way ends in the message
    // instead.
    word::CommandBarControl backup = backups.item(backups.count());
    const auto index = static_cast<std::int32_t>(base::val(backup.tag()));
    word::CommandBarControl button =
        ctx_.word.commandBars().item(backup.descriptionText()).controls().item(index);
    backup.copyFace();
    button.pasteFace();
    button.setStyle(static_cast<word::ButtonStyle>(base::val(backup.tooltipText())));
    backup.delete_();
  } catch (const word::Error&) {
    ctx_.host.msgBox(u"Can NOT Undo Creating Button Picture", forms::vbExclamation, caption());
  }
  // Undo is disabled once the undo bar holds no backups, and the preview is refreshed either way.
  if (backups.count() == 0) undo.setEnabled(false);
  buttonchosen();
}

void ButtonPictureDialog::selectagain() {
  std::optional<word::ViewType> viewType;
  // The pane's view type is kept before the selection form runs and set back on the window
  // afterwards; a print-preview type is never set back.
  if (inmainstory(ctx_)) viewType = ctx_.word.activeWindow().activePane().view().type();
  hide();
  showselectionmaker(ctx_, toolTitle(Tool::buttonPictureCreator));
  // When the selection form ends the command, the dialog stays hidden and the show loop ends.
  if (!ctx_.state.showagain) return;
  word::View windowView = ctx_.word.activeWindow().view();
  if (inmainstory(ctx_) && viewType && *viewType != word::ViewType::printPreview &&
      windowView.type() != *viewType) {
    windowView.setType(*viewType);
  }
  centreonword(ctx_, *this);
  revealselection(ctx_, *this);
  trysetfocus(barlist);
}

void ButtonPictureDialog::routepicturekey(std::int16_t& keyCode, std::int16_t shift,
                                          std::u16string_view topic, common::ControlKind kind,
                                          forms::Control& control) {
  ButtonPictureState& st = picturestate(ctx_);
  // These notes steer the next refresh. The button list keeps the focus when it has two or more
  // rows. The bar list is marked to reopen when its drop-down is open, or when one of the four key
  // codes is pressed with no modifier on two or more rows.
  if (&control == &buttonlist && buttonlist.listCount() >= 2) st.focusmemory = u"list";
  if (&control == &barlist) {
    const bool paging =
        shift == 0 && (keyCode == 40 || keyCode == 38 || keyCode == 33 || keyCode == 34);
    st.focusmemory =
        ctx_.state.dropdownopen || (barlist.listCount() >= 2 && paging) ? u"combo" : u"";
  }
  // routedialogkey takes the shift by reference; only a key it leaves nonzero with no shift is
  // left for the letter handling.
  std::int16_t s = shift;
  routedialogkey(ctx_, *this, keys_, u"form17", u"refreshpilihantrue", keyCode, s, topic, kind,
                 control);
  if (keyCode == 0 || s != 0) return;
  // The letters act at key-up, and choose rows by their letter inside the two lists.
  letters_.forget();
  if (topic == u"combo1" || topic == u"list1") return;
  letters_.keep(keyCode);
}

void ButtonPictureDialog::helpdibuka(std::u16string_view yangbuka, std::int16_t& kode1) {
  using common::helpcontrol;
  using common::helpplain;
  std::u16string text;
  std::u16string title;
  // Each topic sets the help text and title. "form" has text without a title, and an unknown topic
  // leaves both empty.
  if (yangbuka == u"button4") {
    text = helpplain(u"To select other picture or text. After clicking ") +
           helpcontrol(u"Reselect") +
           helpplain(u", a form will show up. Make selection then click ") + helpcontrol(u"Close") +
           helpplain(u".");
    title = u"Reselect";
  } else if (yangbuka == u"button3") {
    text = helpplain(
        u"To undo creating button picture, starting from the last creating button picture.");
    title = u"Undo";
  } else if (yangbuka == u"form") {
    text = helpplain(
               u"Ravoru Zovidar Udizeri is used to make selected text or picture as a button "
               u"picture (icon).\r\n\r\nIf nothing is selected, a form will show up to make a "
               u"selection; make the selection then click ") +
           helpcontrol(u"Close") + helpplain(u". Select a toolbar in ") +
           helpcontrol(u"Toolbar Name") + helpplain(u" and a button in ") +
           helpcontrol(u"Button List") +
           helpplain(
               u". The selected button is shown at the top on the last toolbar, and its "
               u"description at the bottom of this form. Click ") +
           helpcontrol(u"OK") + helpplain(u" to change or create the button picture.");
  } else if (yangbuka == u"combo1") {
    text = helpplain(u"To select a toolbar where the button is placed");
    title = u"Toolbar Name";
  } else if (yangbuka == u"list1") {
    text = helpplain(u"To select a button that its picture is going to be changed or created");
    title = u"Button List";
  }
  // Only the first topic moves the dialog beside the selection.
  const std::u16string_view placement = keys_.shownTopic.empty() ? u"refreshpilihantrue" : u"";
  showtoolhelp(ctx_, *this, description, keys_, yangbuka, std::move(text), title, placement, kode1);
}

void buttonpicturecreator(ToolContext& ctx) {
  std::int32_t zoom = 0;
  std::optional<word::ViewType> viewType;
  begindoctool(ctx, toolTitle(Tool::buttonPictureCreator), zoom, viewType, true);
  // Nothing more is done when begindoctool ended the command or no document is open.
  if (!ctx.state.showagain || ctx.word.documents().count() == 0) return;
  word::View paneView = ctx.word.activeWindow().activePane().view();
  // Picture placeholders are turned off and drawings on while the tool runs, and the old settings
  // are put back at the end.
  const bool placeholders = paneView.showPicturePlaceHolders();
  const bool drawings = paneView.showDrawings();
  paneView.setShowPicturePlaceHolders(false);
  paneView.setShowDrawings(true);
  // With nothing selected, the selection form is shown first, and the window's view is then set
  // back to the earlier type unless that was print preview.
  if (insertionpoint(ctx)) {
    showselectionmaker(ctx, toolTitle(Tool::buttonPictureCreator));
    word::View windowView = ctx.word.activeWindow().view();
    if (inmainstory(ctx) && viewType && *viewType != word::ViewType::printPreview &&
        windowView.type() != *viewType) {
      windowView.setType(*viewType);
    }
  }
  if (ctx.state.showagain) {
    auto dialog = forms::load<ButtonPictureDialog>(ctx.host, ctx);
    do {
      // A selection that is still an insertion point ends the loop before showing, because
      // initialise leaves the dialog empty then.
      if (insertionpoint(ctx)) break;
      dialog->show();
    } while (ctx.state.showagain);
    // After the close box the dialog is not unloaded here; in either case both temporary bars are
    // deleted.
    if (ctx.state.abortflag != AbortFlag::closed) dialog->unload();
    const ButtonPictureState& st = picturestate(ctx);
    deletebar(ctx, st.previewbarname);
    deletebar(ctx, st.undobarname);
  }
  enddoctool(ctx, zoom, viewType);
  // The pane view is fetched again after enddoctool, and each setting is written only when it
  // differs.
  paneView = ctx.word.activeWindow().activePane().view();
  if (paneView.showPicturePlaceHolders() != placeholders) {
    paneView.setShowPicturePlaceHolders(placeholders);
  }
  if (paneView.showDrawings() != drawings) paneView.setShowDrawings(drawings);
  endtoolrun(ctx);
}

}  // namespace wordtools::documents
