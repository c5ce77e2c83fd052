/*
 * Asks for a new name for one AutoText entry and reports the answer through the shared
 * autotextState. The constructor builds the layout and wires every event. isicombonama then loads
 * one entry's avoid-list, preview and proposal, and must run before each show. Its OK button goes
 * to accept, which checks the name against targettemplate. Depending on entryindex, accept either
 * just sets nameaccepted or renames the entry and saves its template. Cancel and Cancel All go
 * through answer; the key and help handlers share keys_ and letters_ with the framework's routing.
 */
#include "wordtools/autotext/entry_name_dialog.h"

#include "common/help_markup.h"
#include "common/help_panel.h"
#include "platform/forms/constants.h"
#include "platform/word/application/application.h"
#include "platform/word/application/templates.h"
#include "platform/word/text/error.h"
#include "wordtools/autotext/autotext_state.h"
#include "wordtools/autotext/autotext_templates.h"
#include "wordtools/autotext/entry_lists.h"
#include "wordtools/autotext/entry_text.h"
#include "wordtools/framework/form_size.h"
#include "wordtools/framework/list_timers.h"
#include "wordtools/framework/placement.h"
#include "wordtools/framework/tool_state.h"

namespace wordtools::autotext {

namespace {

// A Word error from the lookup, such as a missing index, becomes null, so each caller tests one
// value.
std::shared_ptr<word::Template> templateat(ToolContext& ctx, std::int32_t index) {
  try {
    return ctx.word.templates().item(index);
  } catch (const word::Error&) {
    return nullptr;
  }
}

}  // namespace

EntryNameDialog::EntryNameDialog(forms::Host& host, ToolContext& ctx)
    : forms::Form(host, u"UserForm15"),
      prompt(add<forms::Label>(u"Label2")),
      preview(add<forms::TextBox>(u"TextBox1")),
      namelabel(add<forms::Label>(u"Label1")),
      namebox(add<forms::ComboBox>(u"ComboBox1")),
      cancelall(add<forms::CommandButton>(u"CommandButton3")),
      ok(add<forms::CommandButton>(u"CommandButton1")),
      cancel(add<forms::CommandButton>(u"CommandButton2")),
      helppanel(add<forms::RichTextBox>(std::u16string(common::kHelpPanelName))),
      ctx_(ctx) {
  setCaption(u"Autotext Manager");
  setFont(dialogfont());
  setinsidesize(*this, ctx.units, 233.25, 112.5);
  placecontrol(prompt, 6, 6, 222, 10.5f, 7)
      .setCaption(u"Same Name Exist !.  Please Type Another Name.");
  placecontrol(preview, 6, 24, 222, 28, 6);
  preview.setMultiLine(true);
  // The preview only shows the entry's content: it is locked and drawn in button-face colour.
  preview.setLocked(true);
  preview.setBackColor(forms::kButtonFaceColor);
  placecontrol(namelabel, 6, 63, 79.5f, 10.5f, 0).setCaption(u"Autotext Entry Name :");
  namelabel.setAccelerator(u'A');
  placecontrol(namebox, 88, 60, 141, 18, 1);
  namebox.setShowDropButtonWhen(forms::ShowDropButtonWhen::always);
  // The list holds names to avoid: typing must not complete to one of them.
  namebox.setMatchEntry(forms::MatchEntry::none);
  namebox.setListRows(4);
  placecontrol(cancelall, 6, 90, 50, 20, 4).setCaption(u"Cancel All");
  cancelall.setAccelerator(u'C');
  placecontrol(ok, 123, 90, 50, 20, 2).setCaption(u"OK");
  ok.setDefault(true);
  placecontrol(cancel, 179, 90, 50, 20, 3).setCaption(u"Cancel");
  helppanel.setVisible(false);
  // The help panel is hidden, starts at x 232 and has its own tab stop 5.
  helppanel.setGeometry(232, 0, 200, common::kHiddenPanelHeight);
  helppanel.setTabIndex(5);

  onInitialize = [this] { ctx_.state.dropdownopen = false; };
  // Each activation or layout pass stores the form's size in keys_.
  auto remember = [this] { rememberformsize(*this, keys_.savedHeight, keys_.savedWidth); };
  onActivate = remember;
  onLayout = remember;
  // checkentrynamebox calls setText, which fires this handler again; checking_ makes that nested
  // call return at once. saran_ is the proposal used for completion.
  namebox.onChange = [this] {
    if (checking_) return;
    checking_ = true;
    checkentrynamebox(namebox, ok, saran_);
    checking_ = false;
  };
  // Each drop-button click flips the flag; it is reset to false at load and on every isicombonama.
  namebox.onDropButtonClick = [this] { ctx_.state.dropdownopen = !ctx_.state.dropdownopen; };
  preview.onChange = [this] { focustextbox(preview, 2); };
  ok.onClick = [this] { accept(); };
  cancel.onClick = [this] { answer(false); };
  cancelall.onClick = [this] { answer(std::nullopt); };
  onQueryClose = [this](std::int16_t& cancelclose, std::int16_t mode) {
    if (mode != forms::vbFormControlMenu) return;
    if (gantiterakhir_) {
      ctx_.state.abortflag = AbortFlag::closed;
    } else {
      // More entries follow: the close reads as Cancel.
      cancelclose = 1;
      // hide ends the modal show without unloading, so the same form can serve the next entry.
      hide();
    }
  };

  // Cancel All shows and is enabled together.
  letters_.add({focusenabled('A', namebox), pressbutton('C', cancelall)});

  // Each control gets a help topic and kind for key routing; an empty topic marks a control with
  // no help of its own.
  struct Keyed {
    forms::Control* control;
    std::u16string_view topic;
    common::ControlKind kind;
  };
  for (const Keyed& k : {Keyed{&namebox, u"combo1", common::ControlKind::combo},
                         Keyed{&cancelall, u"button3", common::ControlKind::button},
                         Keyed{&ok, u"", common::ControlKind::button},
                         Keyed{&cancel, u"", common::ControlKind::button},
                         Keyed{&preview, u"", common::ControlKind::button},
                         Keyed{&helppanel, u"", common::ControlKind::button}}) {
    forms::Control* c = k.control;
    const std::u16string topic(k.topic);
    const common::ControlKind kind = k.kind;
    // c, topic and kind are captured by value, since k dies with each pass of the loop.
    c->onKeyDown = [this, c, topic, kind](std::int16_t& key, std::int16_t shift) {
      keydown(key, shift, topic, kind, *c);
    };
    // The name box gets no KeyUp, so letters typed there never run the shortcut letters.
    if (c != &namebox) c->onKeyUp = [this](std::int16_t&, std::int16_t) { letters_.run(); };
  }
  auto helpon = [this](std::u16string_view topic) {
    return righthelp(*this, std::u16string(topic));
  };
  namebox.onMouseUp = helpon(u"combo1");
  cancelall.onMouseUp = helpon(u"button3");
  // The label has no topic of its own: a right click on it shows the name box's help.
  namelabel.onMouseUp = [this](std::int16_t button, std::int16_t, float, float) {
    if (button == forms::kRightButton) common::showcontrolhelp(*this, namebox, u"combo1");
  };
  // A right click on the help panel hides it only while help is shown.
  helppanel.onMouseUp = [this](std::int16_t button, std::int16_t, float, float) {
    if (button == forms::kRightButton && keys_.helpShown) {
      hidehelppanel(ctx_, *this, keys_.savedWidth, keys_.helpShown, keys_.shownTopic, u"tengah");
    }
  };
}

void EntryNameDialog::isicombonama(std::vector<std::u16string>& arraysumber,
                                   std::int32_t indeksarray, const EntryKey& indeksauto,
                                   std::u16string_view nama, std::u16string_view saran,
                                   bool combodiisi, bool gantiterakhir, bool canceldishow) {
  ctx_.state.dropdownopen = false;
  gantiterakhir_ = gantiterakhir;
  saran_ = std::u16string(saran);
  // The list is filled only when asked to and the target has entries. The caller's array is then
  // cut to one empty string, so passing it again would load a single empty row.
  if (combodiisi) {
    auto target = templateat(ctx_, autotextState(ctx_.state).targettemplate);
    std::int32_t count = 0;
    try {
      // A null target or a failed count leaves 0, which leaves the list untouched.
      if (target) count = target->autoTextEntries().count();
    } catch (const word::Error&) {
    }
    if (count > 0) {
      namebox.setList(arraysumber);
      arraysumber.assign(1, std::u16string());
      fitlistcolumns(ctx_, namebox);
    }
  }
  std::u16string content;
  try {
    // The entry is looked up by index or by name, as the variant holds; any Word error leaves the
    // preview empty.
    if (auto source = templateat(ctx_, indeksarray)) {
      auto entries = source->autoTextEntries();
      auto entry = std::holds_alternative<std::int32_t>(indeksauto)
                       ? entries.item(std::get<std::int32_t>(indeksauto))
                       : entries.item(std::get<std::u16string>(indeksauto));
      content = entry.value();
    }
  } catch (const word::Error&) {
  }
  preview.setText(content);
  preview.setSelStart(0);
  preview.setControlTipText(u"Autotext Entry Content For " + std::u16string(nama));
  // A prompt that wraps takes two lines from the top.
  prompt.setAutoSize(true);
  prompt.setAutoSize(false);
  if (prompt.height() >= 2 * host().lineHeight(prompt.font())) {
    prompt.setTop(0);
    prompt.setHeight(22);
  }
  // The width is set again because autosizing may have changed it.
  prompt.setWidth(222);
  cancelall.setVisible(canceldishow);
  cancelall.setEnabled(canceldishow);
  // setText fires the name box's Change, so checkentrynamebox has run before OK is judged below.
  namebox.setText(saran_);
  const std::u16string& text = namebox.text();
  // A stricter rule applies at load: a proposal of "abc" leaves OK disabled until the user types.
  ok.setEnabled(namebox.listIndex() < 0 && text.size() >= 4);
  trysetfocus(namebox);
}

void EntryNameDialog::accept() {
  auto& st = autotextState(ctx_.state);
  const std::u16string name = namebox.text();
  auto target = templateat(ctx_, st.targettemplate);
  // An existing name is added to the list, so the box now matches a row and checkentrynamebox
  // keeps OK off for it.
  if (target && hasentry(*target, name)) {
    ok.setEnabled(false);
    namebox.addItem(name);
    return;
  }
  // An empty or overlong name keeps the dialog open without a message.
  if (name.empty() || name.size() > kMaxEntryName) return;
  // The default button is No; any answer but Yes keeps the dialog open for another name.
  if (name.size() < 4 &&
      ctx_.host.msgBox(u"Autotext Entry Suggestion Will Not Appear If The Name Length Is Less "
                       u"Than 4 Characters. Keep Using '" +
                           name + u"' ?",
                       forms::vbQuestion + forms::vbYesNo + forms::vbDefaultButton2,
                       caption()) != forms::vbYes) {
    return;
  }
  if (st.entryindex == 0) {
    st.nameaccepted = true;
  } else {
    // Word may refuse the name: the user hears of it and can type another.
    std::u16string old;
    try {
      // A missing target is raised as a Word error, so one message covers both failures.
      if (!target) throw word::Error(word::Error::kNoSuchMember, "no template");
      auto entry = target->autoTextEntries().item(st.entryindex);
      // The old name is read before renaming so the message can name it; if item fails, it stays
      // empty.
      old = entry.name();
      entry.setName(name);
    } catch (const word::Error&) {
      ctx_.host.msgBox(u"Can NOT Rename Autotext Entry '" + old + u"' To '" + name + u"'.",
                       forms::vbExclamation + forms::vbOKOnly, caption());
      trysetfocus(namebox);
      return;
    }
    // newentryname is set only after the rename succeeded, then the template is saved.
    st.newentryname = name;
    savechangedtemplate(ctx_, *target, caption());
  }
  hide();
}

void EntryNameDialog::answer(std::optional<bool> accepted) {
  // Cancel passes false; Cancel All passes empty.
  autotextState(ctx_.state).nameaccepted = accepted;
  hide();
}

void EntryNameDialog::setokflag(bool value) { autotextState(ctx_.state).nameaccepted = value; }

void EntryNameDialog::keydown(std::int16_t& keyCode, std::int16_t shift, std::u16string_view topic,
                              common::ControlKind kind, forms::Control& control) {
  // shift is copied because routedialogkey takes it by reference and may change it.
  std::int16_t s = shift;
  routedialogkey(ctx_, *this, keys_, u"form15", u"tengah", keyCode, s, topic, kind, control);
  // Letters typed into the name box are the name.
  if (keyCode == 0 || s != 0 || &control == &namebox) return;
  letters_.keep(keyCode);
}

void EntryNameDialog::helpdibuka(std::u16string_view yangbuka, std::int16_t& kode1) {
  std::u16string text;
  std::u16string title;
  if (yangbuka == u"combo1") {
    text = common::helpplain(u"Type the Autotext entry new name in ") +
           common::helpcontrol(u"Autotext Entry Name");
    title = u"Autotext Entry Name";
  } else if (yangbuka == u"button3") {
    text = common::helpplain(u"By clicking ") + common::helpcontrol(u"Cancel All") +
           common::helpplain(
               u", Autotext Manager will cancel renaming the current and the rest selected "
               u"Autotext Entries.");
    title = u"Cancel All";
  }
  // Any other topic passes empty text and title.
  showtoolhelp(ctx_, *this, ok, keys_, yangbuka, std::move(text), title, u"tengah", kode1);
}

}  // namespace wordtools::autotext
