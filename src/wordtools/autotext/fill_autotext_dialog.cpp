/*
 * A form that collects the entry name, the format, case and trim options, Fill By Word and the
 * target template for Fill AutoText. The constructor lays out the controls and wires every
 * handler. initialise fills the template list and lists the names already in the templates as
 * names to avoid, offering to stop when one of them holds the same text. It then proposes a name
 * and decides whether OK is enabled. The handlers of the format box, the by-word box and the name
 * box keep the boxes, the case list and OK consistent, with Running flags stopping one handler
 * from re-entering itself. OK and the template buttons go through ending, which reports a failure
 * and closes the dialog.
 */
#include "wordtools/autotext/fill_autotext_dialog.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <memory>

#include "base/text.h"
#include "common/help_markup.h"
#include "common/help_panel.h"
#include "common/keyboard_checks.h"
#include "common/list_helpers.h"
#include "platform/forms/constants.h"
#include "platform/system/keyboard_layout.h"
#include "platform/word/application/application.h"
#include "platform/word/application/options.h"
#include "platform/word/application/templates.h"
#include "platform/word/dialogs/builtin_dialogs.h"
#include "platform/word/document/document.h"
#include "platform/word/document/selection.h"
#include "platform/word/text/error.h"
#include "wordtools/autotext/autotext_state.h"
#include "wordtools/autotext/autotext_templates.h"
#include "wordtools/autotext/entry_lists.h"
#include "wordtools/autotext/entry_text.h"
#include "wordtools/autotext/fill_autotext.h"
#include "wordtools/autotext/tool_dialogs.h"
#include "wordtools/framework/form_size.h"
#include "wordtools/framework/list_timers.h"
#include "wordtools/framework/placement.h"
#include "wordtools/framework/run_frame.h"
#include "wordtools/framework/tool_state.h"

namespace wordtools::autotext {

namespace {

constexpr std::u16string_view kFillFormCode = u"form7";
constexpr std::u16string_view kFillHelpMode = u"refreshpilihantrue";
// Tooltip of the format box while it is unchecked.
constexpr std::u16string_view kAsText = u"Save The Selection In Autotext As Text";

// A guard for a handler that must not run inside itself.
class Running {
 public:
  // Sets the flag for the guard's scope; the destructor clears it on every exit, exceptions
  // included. Callers check the flag first, so it was false before.
  explicit Running(bool& flag) : flag_(flag) { flag_ = true; }
  ~Running() { flag_ = false; }
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;

 private:
  bool& flag_;
};

}  // namespace

FillAutoTextDialog::FillAutoTextDialog(forms::Host& host, ToolContext& ctx)
    : forms::Form(host, u"UserForm7"),
      frame1(add<forms::Frame>(u"Frame1")),
      namelabel(frame1.add<forms::Label>(u"Label1")),
      namebox(frame1.add<forms::ComboBox>(u"ComboBox1")),
      withformat(frame1.add<forms::CheckBox>(u"CheckBox1")),
      trimspaces(frame1.add<forms::CheckBox>(u"CheckBox2")),
      caselabel(frame1.add<forms::Label>(u"Label3")),
      caselist(frame1.add<forms::ComboBox>(u"ComboBox2")),
      byword(frame1.add<forms::CheckBox>(u"CheckBox3")),
      frame2(add<forms::Frame>(u"Frame2")),
      templatelabel(frame2.add<forms::Label>(u"Label2")),
      templatelist(frame2.add<forms::ComboBox>(u"ComboBox3")),
      othertemplate(frame2.add<forms::CommandButton>(u"CommandButton3")),
      newtemplate(frame2.add<forms::CommandButton>(u"CommandButton4")),
      ok(add<forms::CommandButton>(u"CommandButton1")),
      cancel(add<forms::CommandButton>(u"CommandButton2")),
      helppanel(add<forms::RichTextBox>(std::u16string(common::kHelpPanelName))),
      ctx_(ctx) {
  setCaption(u"Fill AutoText");
  setFont(dialogfont());
  setinsidesize(*this, ctx.units, 218.25, 189.75);
  placecontrol(frame1, 6, 6, 208, 84, 0);
  placecontrol(namelabel, 6, 9, 25.5f, 10.5f, 0).setCaption(u"Name :");
  namelabel.setAccelerator(u'E');
  placecontrol(namebox, 32, 6, 168, 18, 1);
  namebox.setListRows(5);
  namebox.setControlTipText(u"Autotext Entry Name");
  // The list holds names to avoid: typing must not complete to one of them.
  namebox.setMatchEntry(forms::MatchEntry::none);
  placecontrol(withformat, 6, 30, 113.25f, 18, 2).setCaption(u"Save With Applied Format");
  withformat.setAccelerator(u'S');
  placecontrol(trimspaces, 124, 30, 79.5f, 18, 3).setCaption(u"Remove Spaces");
  trimspaces.setAccelerator(u'R');
  placecontrol(caselabel, 6, 57, 24, 10.5f, 4).setCaption(u"Case :");
  caselabel.setAccelerator(u'C');
  placecontrol(caselist, 32, 54, 80, 18, 5);
  caselist.setStyle(forms::ComboStyle::dropDownList);
  placecontrol(byword, 124, 54, 63, 18, 6).setCaption(u"Fill By Word");
  byword.setAccelerator(u'W');
  placecontrol(frame2, 6, 96, 208, 60, 1);
  placecontrol(templatelabel, 6, 9, 66.75f, 10.5f, 0).setCaption(u"Save in Template :");
  templatelabel.setAccelerator(u'T');
  placecontrol(templatelist, 75, 6, 125, 18, 1);
  templatelist.setStyle(forms::ComboStyle::dropDownList);
  templatelist.setListRows(4);
  placecontrol(othertemplate, 6, 30, 66, 20, 2).setCaption(u"Other Template");
  othertemplate.setAccelerator(u'O');
  othertemplate.setControlTipText(u"Open Other Template File");
  placecontrol(newtemplate, 78, 30, 66, 20, 3).setCaption(u"New Template");
  newtemplate.setAccelerator(u'N');
  newtemplate.setControlTipText(u"Create New Template File");
  placecontrol(ok, 108, 166, 50, 20, 2).setCaption(u"OK");
  // OK is the default button, so Enter triggers it.
  ok.setDefault(true);
  placecontrol(cancel, 164, 166, 50, 20, 3).setCaption(u"Cancel");
  helppanel.setVisible(false);
  // The help panel sits right of the form area at x=218 and starts hidden at the hidden-panel
  // height.
  helppanel.setGeometry(218, 6, 200, common::kHiddenPanelHeight);
  helppanel.setTabIndex(4);

  onInitialize = [this] { initialise(); };
  // Activation and each layout record the form's size under the saved height and width keys.
  auto remember = [this] { rememberformsize(*this, keys_.savedHeight, keys_.savedWidth); };
  onActivate = remember;
  onLayout = remember;
  withformat.onClick = [this] { withformatclicked(); };
  byword.onClick = [this] { bywordclicked(); };
  namebox.onChange = [this] { nameboxchanged(); };
  templatelist.onChange = [this] {
    // Clearing the list raises Change with no items, and that case is skipped; otherwise the
    // chosen name becomes the remembered item and its index becomes the current template.
    if (templatelist.listCount() == 0) return;
    ctx_.state.remembereditem = templatelist.text();
    autotextState(ctx_.state).currenttemplate = templateindex(ctx_, ctx_.state.remembereditem);
  };
  for (forms::ComboBox* box : {&namebox, &caselist, &templatelist}) {
    // Each drop-button click flips dropdownopen, which the Esc handler reads; initialise resets it
    // to false.
    box->onDropButtonClick = [this] { ctx_.state.dropdownopen = !ctx_.state.dropdownopen; };
  }
  // OK, Other Template and New Template run through ending, so a failure is told and closes the
  // dialog; Cancel only clears showagain and hides.
  ok.onClick = ending([this] { savefilledentries(ctx_, *this); });
  cancel.onClick = [this] {
    ctx_.state.showagain = false;
    hide();
  };
  othertemplate.onClick = ending([this] { clickothertemplate(); });
  newtemplate.onClick = ending([this] { clicknewtemplate(); });
  onQueryClose = [this](std::int16_t&, std::int16_t mode) {
    // Only a close from the control menu (the close box) sets abortflag to closed; other close
    // modes change nothing here.
    if (mode != forms::vbFormControlMenu) return;
    ctx_.state.showagain = false;
    ctx_.state.abortflag = AbortFlag::closed;
  };

  // Accelerator letters map to focusing a list, toggling a box or pressing a button; keydown keeps
  // the letter and a later key-up runs it.
  letters_.add({focusitems('E', namebox), focusitems('C', caselist), focusitems('T', templatelist),
                togglebox('S', withformat), togglebox('R', trimspaces), togglebox('W', byword),
                pressbutton('O', othertemplate), pressbutton('N', newtemplate)});

  struct Keyed {
    forms::Control* control;
    std::u16string_view topic;
    common::ControlKind kind;
    bool keyup;
  };
  using common::ControlKind;
  // Every control routes key-down with its help topic and kind; those marked keyup also run any
  // pending letter action on key-up. The name box and the template list get no such key-up.
  for (const Keyed& k :
       {Keyed{&namebox, u"combo1", ControlKind::combo, false},
        Keyed{&caselist, u"combo2", ControlKind::combo, true},
        Keyed{&templatelist, u"combo3", ControlKind::combo, false},
        Keyed{&withformat, u"check1", ControlKind::button, true},
        Keyed{&trimspaces, u"check2", ControlKind::button, true},
        Keyed{&byword, u"check3", ControlKind::button, true},
        Keyed{&othertemplate, u"button3", ControlKind::button, true},
        Keyed{&newtemplate, u"button4", ControlKind::button, true},
        Keyed{&ok, u"", ControlKind::button, true}, Keyed{&cancel, u"", ControlKind::button, true},
        Keyed{&frame1, u"", ControlKind::button, false},
        Keyed{&frame2, u"", ControlKind::button, false},
        Keyed{&helppanel, u"", ControlKind::button, true}}) {
    forms::Control* c = k.control;
    const std::u16string topic(k.topic);
    const ControlKind kind = k.kind;
    c->onKeyDown = [this, c, topic, kind](std::int16_t& key, std::int16_t shift) {
      keydown(key, shift, topic, kind, *c);
    };
    if (k.keyup) c->onKeyUp = [this](std::int16_t&, std::int16_t) { letters_.run(); };
  }
  // Esc let through in the template list while OK cannot act: back to the name.
  templatelist.onKeyUp = [this](std::int16_t& key, std::int16_t shift) {
    if (key == forms::vkEscape && shift == 0 && !ctx_.state.dropdownopen && !ok.enabled()) {
      trysetfocus(namebox);
    }
  };

  // Right-click help topics by control; each label shows its list's topic and names that list as
  // the third item.
  bindrightclickhelp(ctx, *this, *this, keys_, helppanel, kFillHelpMode,
                     {{nullptr, u"form"},
                      {&frame1, u"form"},
                      {&frame2, u"form"},
                      {&namebox, u"combo1"},
                      {&caselist, u"combo2"},
                      {&templatelist, u"combo3"},
                      {&withformat, u"check1"},
                      {&trimspaces, u"check2"},
                      {&byword, u"check3"},
                      {&othertemplate, u"button3"},
                      {&newtemplate, u"button4"},
                      {&namelabel, u"combo1", &namebox},
                      {&caselabel, u"combo2", &caselist},
                      {&templatelabel, u"combo3", &templatelist}});
}

std::function<void()> FillAutoTextDialog::ending(std::function<void()> action) {
  // A successful action returns at once; after a word::Error or std::exception, the failure is
  // told under the dialog's caption and showagain is cleared, which ends the show loop.
  return [this, action = std::move(action)] {
    try {
      action();
      return;
    } catch (const word::Error& e) {
      tellfailure(ctx_, caption(), base::fromUtf8(e.description()));
    } catch (const std::exception& e) {
      tellfailure(ctx_, caption(), base::fromUtf8(e.what()));
    }
    ctx_.state.showagain = false;
    hide();
  };
}

void FillAutoTextDialog::initialise() {
  ToolState& st = ctx_.state;
  auto& at = autotextState(st);
  st.currentlist = &templatelist;
  // The previous item count decides whether names are scanned; an empty list means this is the
  // first initialisation, which clears skipentryscan_.
  std::int32_t noted = templatelist.listCount();
  if (noted > 0) {
    templatelist.clear();
  } else {
    skipentryscan_ = false;
  }
  filltemplatelist(ctx_, st.remembereditem, caption());
  if (templatelist.listCount() > 0) {
    // noted becomes the new count only when the count changed, and 0 otherwise. Example: at the
    // first initialisation 0 becomes 3 and names are scanned; opening a fourth template turns 3
    // into 4 and scans again; an unchanged count gives 0 and no scan.
    noted = templatelist.listCount() != noted ? templatelist.listCount() : 0;
    ok.setEnabled(true);
    fitlistcolumns(ctx_, templatelist);
    selectremembereditem(ctx_);
  } else {
    ok.setEnabled(false);
  }
  // A declined same-text prompt has already cleared showagain, and initialisation stops there.
  if (!skipentryscan_ && noted > 0 && !scanentries()) return;
  // A new name is proposed only while the name in work still equals the proposal, that is, while
  // the user has not changed it.
  if (!skipentryscan_ && proposedname_ == at.fill.fillentryname) proposename();
  const std::u16string name = proposedname_.size() >= 4 && at.fill.fillentryname.empty()
                                  ? proposedname_
                                  : at.fill.fillentryname;
  // The box may hold the name already: its Change still has to take it as the name in work,
  // so that a later initialisation knows the proposal is untouched.
  if (namebox.text() == name) {
    nameboxchanged();
  } else {
    namebox.setText(name);
  }
  // In Fill By Word mode OK is always allowed; otherwise it needs a template and a name of at
  // least 4 characters that is not listed.
  ok.setEnabled(byword.value() || (templatelist.listCount() > 0 && namebox.text().size() > 3 &&
                                   namebox.findExact(namebox.text()) < 0));
  centreonword(ctx_, *this);
  trysetfocus(namebox);
  st.dropdownopen = false;
}

bool FillAutoTextDialog::scanentries() {
  auto& at = autotextState(ctx_.state);
  // Without a proposal the old list of names is dropped before rescanning.
  if (proposedname_.empty() && namebox.listCount() > 0) namebox.clear();
  auto templates = ctx_.word.templates();
  struct Loaded {
    std::shared_ptr<word::Template> t;
    std::int32_t entries;
  };
  std::vector<Loaded> order;
  for (std::int32_t i = 1; i <= templates.count(); ++i) {
    auto t = templates.item(i);
    order.push_back({t, t->autoTextEntries().count()});
  }
  // Templates go in ascending order of entry count; the stable sort keeps collection order for
  // equal counts.
  std::stable_sort(order.begin(), order.end(),
                   [](const Loaded& a, const Loaded& b) { return a.entries < b.entries; });
  for (const Loaded& l : order) {
    const std::u16string full = base::lcase(l.t->fullName());
    // Templates with no entries are skipped, as are those recorded in knowntemplates_ (the ones
    // open when Other Template was clicked), so after Other Template only newly opened templates
    // are scanned.
    if (l.entries == 0 ||
        std::find(knowntemplates_.begin(), knowntemplates_.end(), full) != knowntemplates_.end()) {
      continue;
    }
    auto entries = l.t->autoTextEntries();
    std::int32_t row = 0;
    for (std::int32_t i = 1; i <= l.entries; ++i) {
      auto entry = entries.item(i);
      const std::u16string name = entry.name();
      const std::u16string key = base::ucase(name);
      // Entries come in their own order: each name's place is searched from the last one's.
      while (row < namebox.listCount() && !(base::ucase(namebox.list(row)) > key)) ++row;
      namebox.addItem(name, row);
      const std::u16string content = entry.value();
      // Text equal to the selection, ignoring case, asks whether to go on, with No as the default;
      // any answer but Yes ends the tool.
      if (!base::equalsNoCase(content, at.fill.selectiontext)) continue;
      const std::int32_t answer = ctx_.host.msgBox(
          u"Same Text Exist\rName : " + name + u" (In " + l.t->name() + u")\rText : " + content +
              u"\rContinue Fill Autotext ?",
          forms::vbInformation + forms::vbYesNo + forms::vbDefaultButton2, caption());
      if (answer != forms::vbYes) {
        ctx_.state.showagain = false;
        return false;
      }
    }
  }
  if (namebox.listCount() > 0) fitlistcolumns(ctx_, namebox);
  return true;
}

void FillAutoTextDialog::proposename() {
  auto& at = autotextState(ctx_.state);
  // A previous proposal is shown again and dropped if the list now holds it, in which case a new
  // one is worked out from the selection.
  if (!proposedname_.empty()) {
    namebox.setText(proposedname_);
    if (namebox.findExact(proposedname_) >= 0) proposedname_.clear();
  }
  if (proposedname_.empty()) {
    proposedname_ = proposeentryname(ctx_.word.selection().text(), [this](std::u16string_view n) {
      return namebox.findExact(n) >= 0;
    });
    // A result under 4 characters, such as the "a" fallback, is not put in the box.
    if (proposedname_.size() >= 4) namebox.setText(proposedname_);
  }
  at.fill.selectiontext = ctx_.word.selection().text();
  withformat.setEnabled(true);
  withformat.setValue(true);
  const std::u16string& text = at.fill.selectiontext;
  // After being set checked, the format box stays enabled only if plainvalue accepts the text;
  // otherwise the selection can only be saved with its format, locked on.
  withformat.setEnabled(plainvalue(text));
  // Cleared so that initialise puts the proposal in the box.
  at.fill.fillentryname.clear();
}

void FillAutoTextDialog::withformatclicked() {
  if (inwithformat_) return;
  Running running(inwithformat_);
  // Saving with format rules out a case, trimming and Fill By Word. Because inwithformat_ is set,
  // unchecking the by-word box here does not run its handler.
  if (withformat.value()) {
    withformat.setControlTipText(u"");
    caselist.clear();
    caselist.setEnabled(false);
    trimspaces.setValue(false);
    trimspaces.setEnabled(false);
    byword.setValue(false);
  } else {
    withformat.setControlTipText(std::u16string(kAsText));
    if (caselist.listCount() == 0) {
      caselist.setEnabled(true);
      // Filled once, with rows 0 to 3 in the order applycase expects.
      common::setlistitems(caselist, {u"Original Case", u"lowercase", u"UPPERCASE", u"Title Case"});
      caselist.setText(u"Original Case");
    }
    trimspaces.setEnabled(true);
  }
}

void FillAutoTextDialog::bywordclicked() {
  if (inbyword_ || inwithformat_) return;
  Running running(inbyword_);
  // Fill By Word forces plain text with trimming on and locked. OK is enabled whatever the name,
  // since each word gets a name of its own.
  if (byword.value()) {
    withformat.setValue(false);
    trimspaces.setValue(true);
    trimspaces.setEnabled(false);
    ok.setEnabled(true);
    return;
  }
  if (!withformat.value()) {
    if (withformat.enabled()) {
      trimspaces.setEnabled(true);
    } else {
      // A selection that can only be saved with its format.
      withformat.setValue(true);
      trimspaces.setValue(false);
    }
  }
  // When leaving Fill By Word, OK is turned off for a taken or short name but is never turned on
  // here.
  if (namebox.findExact(namebox.text()) >= 0 || namebox.text().size() < 4) ok.setEnabled(false);
}

void FillAutoTextDialog::nameboxchanged() {
  if (inname_) return;
  Running running(inname_);
  checkentrynamebox(namebox, ok, proposedname_);
  if (namebox.findExact(namebox.text()) < 0) {
    // Only a name not in the list becomes the name in work, so a taken name leaves the previous
    // one in place.
    autotextState(ctx_.state).fill.fillentryname = namebox.text();
  }
  // In Fill By Word mode the typed name does not matter, so OK stays enabled.
  if (byword.value() && byword.enabled()) ok.setEnabled(true);
}

void FillAutoTextDialog::clickothertemplate() {
  // The chosen template is kept as the remembered item, so reinitialising reselects it rather than
  // the newly opened one.
  const std::u16string chosen = currenttemplatename(ctx_);
  auto templates = ctx_.word.templates();
  knowntemplatecount_ = templates.count();
  // Snapshot of the lower-cased full names of the templates already open, which scanentries skips.
  knowntemplates_.clear();
  for (std::int32_t i = 1; i <= knowntemplatecount_; ++i) {
    knowntemplates_.push_back(base::lcase(templates.item(i)->fullName()));
  }
  skipentryscan_ = false;
  openothertemplate(ctx_, *this);
  // Reinitialises only when opening changed the number of templates.
  if (ctx_.word.templates().count() != knowntemplatecount_) {
    ctx_.state.remembereditem = chosen;
    initialise();
  }
  trysetfocus(templatelist);
}

void FillAutoTextDialog::clicknewtemplate() {
  const std::u16string chosen = currenttemplatename(ctx_);
  knowntemplatecount_ = ctx_.word.templates().count();
  // Set so that reinitialising after a new template neither scans names nor proposes a name.
  skipentryscan_ = true;
  if (makenewtemplate(ctx_, *this)) {
    ctx_.state.remembereditem = chosen;
    initialise();
  }
  trysetfocus(templatelist);
}

void FillAutoTextDialog::keydown(std::int16_t& keyCode, std::int16_t shift,
                                 std::u16string_view topic, common::ControlKind kind,
                                 forms::Control& control) {
  std::int16_t s = shift;
  routedialogkey(ctx_, *this, keys_, kFillFormCode, kFillHelpMode, keyCode, s, topic, kind,
                 control);
  // Letters typed into the name box and the template list are theirs.
  if (keyCode == 0 || s != 0 || &control == &namebox || &control == &templatelist) return;
  // An O typed in the case list stays with the list when istypeablekey allows it, rather than
  // pressing Other Template.
  if (&control == &caselist && keyCode == 'O' && common::istypeablekey(ctx_.keyboard, keyCode)) {
    return;
  }
  letters_.keep(keyCode);
}

void FillAutoTextDialog::helpdibuka(std::u16string_view yangbuka, std::int16_t& kode1) {
  using common::helpbychecking;
  using common::helpbyclicking;
  using common::helpcontrol;
  using common::helpdialog;
  using common::helpplain;
  const std::u16string crlf = u"\r\n";
  std::u16string text;
  std::u16string title;
  // The sentence on "Save With Applied Format", its last plain segment ending in `tail`.
  auto aswith = [&](std::u16string_view tail) {
    return helpbychecking() + helpcontrol(u"Save With Applied Format") +
           helpplain(
               u", the selected text will be saved in Autotext including with its format. "
               u"If ") +
           helpcontrol(u"Save With Applied Format") +
           helpplain(
               u" is not checked, when the saved text is inserted, it will use the format "
               u"of location or the first character of selection where it is inserted." +
               std::u16string(tail));
  };
  // The topic picks the title and text; a topic not listed leaves both empty.
  if (yangbuka == u"combo1") {
    title = u"Name";
    text = helpplain(u"Type name for Autotext to be saved here.");
  } else if (yangbuka == u"combo2") {
    title = u"Case";
    text = helpplain(u"To select in what case the selection text is saved in Autotext if ") +
           helpcontrol(u"Save With Applied Format") + helpplain(u" is not checked.");
  } else if (yangbuka == u"combo3") {
    title = u"Save In Template";
    text = helpplain(u"To select a template in where selection will be saved as Autotext.");
  } else if (yangbuka == u"check1") {
    title = u"Save With Applied Format";
    text = aswith(crlf +
                  u"Maximum text length that can be saved without applied format is 255 "
                  u"characters.");
  } else if (yangbuka == u"check2") {
    title = u"Remove Spaces";
    text = helpbychecking() + helpcontrol(u"Remove Spaces") +
           helpplain(
               u", the selected text will be saved in Autotext without spaces at beginning "
               u"and end.");
  } else if (yangbuka == u"check3") {
    title = u"Fill By Word";
    text = helpbychecking() + helpcontrol(u"Fill By Word") +
           helpplain(
               u", each word in selected text will be saved separately in Autotext as text "
               u"and without spaces at beginning and end." +
               crlf +
               u"The name of each word will be taken from the word with the shortest name "
               u"possible." +
               crlf +
               u"The word will not be saved in Autotext if the selected template contains "
               u"the same Autotext entry content with the word and if the word contains "
               u"less than 6 characters also if there is no possible name for the word." +
               crlf + u"Mininum and maximum length of each word is 6 and 255 characters.");
  } else if (yangbuka == u"button3") {
    title = u"Other Template";
    text = helpplain(u"By") + helpothertemplate();
  } else if (yangbuka == u"button4") {
    title = u"New Template";
    text = helpbyclicking() + helpcontrol(u"New Template") +
           helpplain(u", a new template will be created. ") + helpdialog(u"Save As") +
           helpplain(u" dialog box then appear. Type name of the new template then click ") +
           helpcontrol(u"Save") + helpplain(u". If ") + helpcontrol(u"Cancel") +
           helpplain(u" is clicked, the new template name will not appear in ") +
           helpcontrol(u"Save In Template") + common::helpdot();
  } else if (yangbuka == u"form") {
    text = helpplain(
               u"Fill Autotext is used to save selected text or graphic in Autotext in a "
               u"template. It also finds if there is the same Autotext entry content with "
               u"selected text." +
               crlf + crlf +
               u"If selection is not made, a form will appear. Make selection then click ") +
           helpcontrol(u"Close") + helpplain(u"." + crlf + u"A suggested name appear in ") +
           helpcontrol(u"Name") + helpplain(u" or type another name in ") + helpcontrol(u"Name") +
           helpplain(u"." + crlf) + aswith(u" " + crlf + u"In ") + helpcontrol(u"Case") +
           helpplain(u", select in what case the selected text will be saved. " + crlf +
                     u"Select a template to save selection in ") +
           helpcontrol(u"Save In Template") + common::helpkey(u". Click ") +
           helpcontrol(u"Other Template") + helpplain(u" to open other template or click ") +
           helpcontrol(u"New Template") + helpplain(u" to create a new template. After clicking ") +
           helpcontrol(u"Other Template") + common::helpcomma() + helpdialog(u"Open") +
           helpplain(u" dialog box will appear. Select a template to open then click ") +
           helpcontrol(u"Open") + helpplain(u". After clicking ") + helpcontrol(u"New Template") +
           common::helpcomma() + helpdialog(u"Save As") +
           helpplain(
               u" dialog box will appear, type the name of the new template in File Name "
               u"then click ") +
           helpcontrol(u"Save") + helpplain(u". Click ") + helpcontrol(u"OK") +
           helpplain(u" after selecting a template in ") + helpcontrol(u"Save In Template") +
           common::helpdot();
  }
  // The shortcut line is added only to non-empty help, while showtoolhelp is called in every case,
  // passing kode1 through.
  if (!text.empty()) {
    text += helpplain(crlf + crlf + u"Shortcut key To show selection:" + crlf) + helpctrl() +
            helpplus() + common::helpkey(u"\\");
  }
  showtoolhelp(ctx_, *this, ok, keys_, yangbuka, std::move(text), title, kFillHelpMode, kode1);
}

}  // namespace wordtools::autotext
