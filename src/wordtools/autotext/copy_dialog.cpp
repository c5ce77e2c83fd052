/*
 * Builds the copy dialog's controls in code and wires their events to state shared through
 * autotextState and ctx_.state. initialise fills the target list from the loaded templates, leaves
 * out the current source and selects the remembered target. Choosing a target refills the paired
 * name and content lists. The lastentered name, set by mouse and key events, decides which list or
 * box drives the pair, so index changes made by the code do not echo back. The template buttons
 * hide the dialog for Word's dialogs and rerun initialise when the number of templates changed; OK
 * hides it and hands the options to copyentries.
 */
#include "wordtools/autotext/copy_dialog.h"

#include "base/text.h"
#include "common/help_markup.h"
#include "common/help_panel.h"
#include "common/list_helpers.h"
#include "platform/forms/constants.h"
#include "platform/word/application/application.h"
#include "platform/word/application/options.h"
#include "platform/word/application/templates.h"
#include "platform/word/dialogs/builtin_dialogs.h"
#include "platform/word/document/document.h"
#include "platform/word/text/error.h"
#include "wordtools/autotext/autotext_state.h"
#include "wordtools/autotext/autotext_templates.h"
#include "wordtools/autotext/copy_run.h"
#include "wordtools/autotext/entry_lists.h"
#include "wordtools/autotext/tool_dialogs.h"
#include "wordtools/framework/form_size.h"
#include "wordtools/framework/list_timers.h"
#include "wordtools/framework/placement.h"
#include "wordtools/framework/run_frame.h"
#include "wordtools/framework/tool_state.h"

namespace wordtools::autotext {

namespace {

constexpr std::u16string_view kCopyFormCode = u"form14";
constexpr std::u16string_view kCopyHelpMode = u"tengah";

}  // namespace

CopyDialog::CopyDialog(forms::Host& host, ToolContext& ctx)
    : forms::Form(host, u"UserForm14"),
      Label1(add<forms::Label>(u"Label1")),
      ListBox2(add<forms::ListBox>(u"ListBox2")),
      CommandButton3(add<forms::CommandButton>(u"CommandButton3")),
      CommandButton4(add<forms::CommandButton>(u"CommandButton4")),
      Label3(add<forms::Label>(u"Label3")),
      ComboBox1(add<forms::ComboBox>(u"ComboBox1")),
      ListBox1(add<forms::ListBox>(u"ListBox1")),
      Label4(add<forms::Label>(u"Label4")),
      ComboBox2(add<forms::ComboBox>(u"ComboBox2")),
      ListBox3(add<forms::ListBox>(u"ListBox3")),
      CheckBox1(add<forms::CheckBox>(u"CheckBox1")),
      Label5(add<forms::Label>(u"Label5")),
      ComboBox3(add<forms::ComboBox>(u"ComboBox3")),
      CommandButton1(add<forms::CommandButton>(u"CommandButton1")),
      CommandButton2(add<forms::CommandButton>(u"CommandButton2")),
      HelpTeks(add<forms::RichTextBox>(std::u16string(common::kHelpPanelName))),
      ctx_(ctx) {
  setCaption(u"Autotext Manager");
  setFont(dialogfont());
  setinsidesize(*this, ctx.units, 309.75, 199.5);
  placecontrol(Label1, 6, 6, 67.5f, 10.5f, 0).setCaption(u"Copy to Template :");
  Label1.setAccelerator(u'T');
  placecontrol(ListBox2, 6, 18, 150, 56.5f, 1).setControlTipText(u"Template Name List");
  placecontrol(CommandButton3, 162, 18, 66, 20, 2).setCaption(u"Other Template");
  CommandButton3.setAccelerator(u'o');
  CommandButton3.setControlTipText(u"Open Other Template File");
  placecontrol(CommandButton4, 162, 44, 66, 20, 3).setCaption(u"New Template");
  CommandButton4.setAccelerator(u'n');
  CommandButton4.setControlTipText(u"Create New Template File");
  placecontrol(Label3, 6, 78, 79.5f, 10.5f, 4).setCaption(u"Autotext Entry Name :");
  Label3.setAccelerator(u'A');
  placecontrol(ComboBox1, 6, 88.5f, 150, 18, 5);
  placecontrol(ListBox1, 6, 106.5f, 150, 57, 6);
  placecontrol(Label4, 156, 78, 82.5f, 10.5f, 7).setCaption(u"Autotext Entry Content");
  Label4.setAccelerator(u'y');
  placecontrol(ComboBox2, 156, 88.5f, 150, 18, 8);
  placecontrol(ListBox3, 156, 106.5f, 150, 57, 9);
  placecontrol(CheckBox1, 46, 174, 69.75f, 18, 10).setCaption(u"Copy As Text");
  CheckBox1.setAccelerator(u'x');
  placecontrol(Label5, 181, 177, 24, 10.5f, 11).setCaption(u"Case :");
  Label5.setAccelerator(u'C');
  placecontrol(ComboBox3, 207, 174, 74, 18, 12);
  // The Case list takes no typed text and stays disabled until "Copy As Text" is checked
  // (astextclicked).
  ComboBox3.setStyle(forms::ComboStyle::dropDownList);
  ComboBox3.setEnabled(false);
  placecontrol(CommandButton1, 240, 18, 66, 20, 13).setCaption(u"OK");
  CommandButton1.setDefault(true);
  placecontrol(CommandButton2, 240, 44, 66, 20, 14).setCaption(u"Cancel");
  HelpTeks.setVisible(false);
  HelpTeks.setGeometry(310, 6, 200, common::kHiddenPanelHeight);
  HelpTeks.setTabIndex(15);

  bindtooldialog(ctx, *this, keys_);
  onInitialize = [this] { initialise(); };
  onTerminate = [this] { timer_.release(); };
  auto& at = autotextState(ctx.state);
  ListBox2.onChange = [this] { targetchanged(); };
  // Links a list to its partner, so that a change in it moves the partner to the same row.
  auto pairlists = [this, &at](forms::ListBox& from, forms::ListBox& to, const char16_t* name) {
    from.onChange = [this, &at, &from, &to, name] {
      // Only the list the user last entered drives the pair. Setting the partner's index fires the
      // partner's onChange, which returns here because lastentered names the other list, so the
      // two lists never echo each other. An empty list has no row to copy.
      if (at.copier.lastentered != name || from.listCount() == 0) return;
      if (from.listIndex() != to.listIndex()) to.setListIndex(from.listIndex());
      trysetfocus(from);
    };
  };
  pairlists(ListBox1, ListBox3, u"list1");
  pairlists(ListBox3, ListBox1, u"list3");
  // Typing in an entry box syncs the lists and the other box only while that box is the one last
  // entered; its key handler below sets that.
  ComboBox1.onChange = [this, &at] {
    if (at.copier.lastentered == u"combo1") syncpairindex(ComboBox1, ListBox1, ListBox3, ComboBox2);
  };
  ComboBox2.onChange = [this, &at] {
    if (at.copier.lastentered == u"combo2") syncpairindex(ComboBox2, ListBox3, ListBox1, ComboBox1);
  };
  // Notes which list of the name and content pair was entered last, as 1 or 3.
  ListBox1.onEnter = [this] { ctx_.state.pairmaster[1] = 1; };
  ListBox3.onEnter = [this] { ctx_.state.pairmaster[1] = 3; };
  // Clicking in a list or pressing a key in it marks it as last entered, but only when it holds
  // more than one item; otherwise lastentered stays on the previous control.
  for (auto [list, name] : {std::pair{&ListBox1, u"list1"}, std::pair{&ListBox2, u"list2"},
                            std::pair{&ListBox3, u"list3"}}) {
    auto enter = [&at, list = list, name = name] {
      if (list->listCount() > 1) at.copier.lastentered = name;
    };
    list->onMouseDown = [enter](std::int16_t, std::int16_t, float, float) { enter(); };
    list->onKeyDown = [this, enter, list = list, name = name](std::int16_t& key,
                                                              std::int16_t shift) {
      enter();
      keydown(key, shift, name, common::ControlKind::single, *list);
    };
  }
  CheckBox1.onClick = [this] { astextclicked(); };
  ComboBox3.onDropButtonClick = [this] { ctx_.state.dropdownopen = !ctx_.state.dropdownopen; };
  CommandButton1.onClick = [this] { copy(); };
  // Cancel clears showagain before hiding, so the Manager stops showing this dialog.
  CommandButton2.onClick = [this] {
    ctx_.state.showagain = false;
    hide();
  };
  CommandButton3.onClick = [this] { clickothertemplate(); };
  CommandButton4.onClick = [this] { clicknewtemplate(); };
  // Letter shortcuts: keydown keeps a letter pressed without shift state on one of the controls
  // below, and their key-up runs its action. O and N press the template buttons, X toggles Copy As
  // Text and C goes to the Case list.
  letters_.add({pressbutton('O', CommandButton3), pressbutton('N', CommandButton4),
                togglebox('X', CheckBox1), focusenabled('C', ComboBox3)});

  using common::ControlKind;
  struct Keyed {
    forms::Control* control;
    std::u16string_view topic;
    ControlKind kind;
  };
  for (const Keyed& k : {Keyed{&ComboBox3, u"combo3", ControlKind::combo},
                         Keyed{&CheckBox1, u"check1", ControlKind::button},
                         Keyed{&CommandButton3, u"button3", ControlKind::button},
                         Keyed{&CommandButton4, u"button4", ControlKind::button},
                         Keyed{&CommandButton1, u"", ControlKind::button},
                         Keyed{&CommandButton2, u"", ControlKind::button},
                         Keyed{&HelpTeks, u"", ControlKind::button}}) {
    forms::Control* c = k.control;
    const std::u16string topic(k.topic);
    const ControlKind kind = k.kind;
    c->onKeyDown = [this, c, topic, kind](std::int16_t& key, std::int16_t shift) {
      keydown(key, shift, topic, kind, *c);
    };
    c->onKeyUp = [this](std::int16_t&, std::int16_t) { letters_.run(); };
  }
  for (auto [box, list, name] : {std::tuple{&ComboBox1, &ListBox1, u"combo1"},
                                 std::tuple{&ComboBox2, &ListBox3, u"combo2"}}) {
    box->onKeyDown = [this, &at, box = box, list = list, name = name](std::int16_t& key,
                                                                      std::int16_t shift) {
      // A key that entryboxkey handles ends here. Any other key makes this box the last entered,
      // so typing in it drives the pair, and is routed with no help topic.
      if (entryboxkey(key, shift, *box, *list, ListBox2, CommandButton3)) return;
      at.copier.lastentered = name;
      keydown(key, shift, u"nohelp", ControlKind::button, *box);
    };
  }

  // Right-click help covers the form and each list, button and box by topic. A label shows its
  // control's topic and also names that control.
  bindrightclickhelp(ctx, *this, *this, keys_, HelpTeks, kCopyHelpMode,
                     {{nullptr, u"form"},
                      {&ListBox2, u"list2"},
                      {&ListBox1, u"list1"},
                      {&ListBox3, u"list3"},
                      {&CommandButton3, u"button3"},
                      {&CommandButton4, u"button4"},
                      {&ComboBox3, u"combo3"},
                      {&CheckBox1, u"check1"},
                      {&Label1, u"list2", &ListBox2},
                      {&Label3, u"list1", &ListBox1},
                      {&Label4, u"list3", &ListBox3},
                      {&Label5, u"combo3", &ComboBox3}});
}

void CopyDialog::starttimer() { timer_.start(ctx_, *this); }

void CopyDialog::stoptimer() { timer_.stop(); }

void CopyDialog::initialise() {
  auto& at = autotextState(ctx_.state);
  // Each run starts from the target list: no entry chosen, and the target list both last entered
  // and current. filltemplatelist adds to the current list without clearing it, hence the clear
  // before it.
  at.entryindex = 0;
  at.copier.lastentered = u"list2";
  ctx_.state.currentlist = &ListBox2;
  ListBox2.clear();
  if (ctx_.word.templates().count() > 0) {
    // When remembertarget_ is a template's name or full name, filltemplatelist turns it into that
    // template's listed name so it can be selected below.
    filltemplatelist(ctx_, remembertarget_, caption());
    std::u16string name;
    std::u16string full;
    // The source is the template the tools work in. When Word cannot give it, name and full name
    // stay empty and only the listed-name test below can still match.
    try {
      auto source = ctx_.word.templates().item(at.currenttemplate);
      name = source->name();
      full = source->fullName();
    } catch (const word::Error&) {
    }
    // Removes the source so it cannot be its own target. A row "Letters" matches a source named
    // "letters.DOT"; a row also matches when it equals the source's listed name. Only the first
    // match is removed.
    for (std::int32_t row = 0; row < ListBox2.listCount(); ++row) {
      const std::u16string listed = ListBox2.list(row) + u".dot";
      if (base::equalsNoCase(listed, name) || base::equalsNoCase(listed, full) ||
          base::equalsNoCase(ListBox2.list(row), listedtemplatename(ctx_, at.currenttemplate))) {
        ListBox2.removeItem(row);
        break;
      }
    }
  }
  if (ListBox2.listCount() > 0) {
    fitlistcolumns(ctx_, ListBox2);
    // Selects the remembered target when it is listed, and otherwise the first row.
    selectlistitem(ctx_, remembertarget_);
    if (ListBox2.listIndex() < 0) ListBox2.setListIndex(0);
    settlelistheight(ListBox2, 56.5f, 55, 59, ListBox2.listIndex());
    // Spaces the two 20-high buttons evenly along the list, with equal gaps above, between and
    // below. A height of 100 gives g = 20: Other Template sits 20 below the list's top and New
    // Template 40 below that, ending 20 above the bottom. OK and Cancel line up with them.
    const float g = (ListBox2.height() - 40) / 3;
    CommandButton3.setTop(ListBox2.top() + g);
    CommandButton4.setTop(CommandButton3.top() + 20 + g);
    CommandButton1.setTop(CommandButton3.top());
    CommandButton2.setTop(CommandButton4.top());
    CommandButton1.setEnabled(true);
    CommandButton3.setCaption(u"Other Template");
    starttimer();
    return;
  }
  // With no target to copy to, OK is disabled, the first button reads "Open Template" and takes
  // the focus, and no target is remembered.
  CommandButton1.setEnabled(false);
  CommandButton3.setCaption(u"Open Template");
  remembertarget_.clear();
  trysetfocus(CommandButton3);
}

void CopyDialog::targetchanged() {
  if (ListBox2.listCount() == 0 || ListBox2.listIndex() < 0) return;
  auto& at = autotextState(ctx_.state);
  remembertarget_ = ListBox2.list(ListBox2.listIndex());
  // The listed name is kept for the next initialise and turned back into a 1-based template index,
  // which is 0 when no template matches.
  at.targettemplate = templateindex(ctx_, remembertarget_);
  try {
    auto t = ctx_.word.templates().item(at.targettemplate);
    // The entry lists are refilled only when the target's lowercase full name differs from the
    // template they show, so choosing the same template again keeps them. A Word error leaves them
    // as they are.
    if (base::lcase(t->fullName()) != shownentriestemplate_) {
      std::int32_t count = 0;
      fillentrylists(ctx_, shownentriestemplate_, at.targettemplate, count,
                     {ListBox1, ListBox3, ComboBox1, ComboBox2}, 57, 55, 59);
    }
  } catch (const word::Error&) {
  }
  if (at.copier.lastentered == u"list2") trysetfocus(ListBox2);
}

void CopyDialog::astextclicked() {
  // Checking enables the Case list, fills it when it is empty and starts it at Original Case.
  // Unchecking clears its items and disables it, so each check fills it anew.
  if (CheckBox1.value()) {
    ComboBox3.setEnabled(true);
    if (ComboBox3.listCount() == 0) {
      common::setlistitems(ComboBox3,
                           {u"Original Case", u"lowercase", u"UPPERCASE", u"Title Case"});
    }
    ComboBox3.setText(u"Original Case");
  } else {
    ComboBox3.clear();
    ComboBox3.setEnabled(false);
  }
}

void CopyDialog::copy() {
  hide();
  CopyOptions options;
  options.astext = CheckBox1.value();
  // Case is the Case list's row, 0 to 3 from Original Case to Title Case. No row (-1) counts as 0,
  // and the case is always 0 when the entries are copied with their format.
  options.textcase = options.astext ? std::max(ComboBox3.listIndex(), 0) : 0;
  // Every name in ListBox1, the target's entry list, goes into targetnames.
  for (std::int32_t row = 0; row < ListBox1.listCount(); ++row) {
    options.targetnames.push_back(ListBox1.list(row));
  }
  copyentries(ctx_, options);
}

void CopyDialog::templatesadded(const std::u16string& sourcefull) {
  auto& at = autotextState(ctx_.state);
  auto templates = ctx_.word.templates();
  // Finds the source again after the templates changed. The first template other than the current
  // index whose lowercase full name equals the source's becomes current; when there is none,
  // currenttemplate stays.
  for (std::int32_t i = 1; i <= templates.count(); ++i) {
    if (i != at.currenttemplate && base::lcase(templates.item(i)->fullName()) == sourcefull) {
      at.currenttemplate = i;
      break;
    }
  }
  // The target is remembered by the full name of the template whose entries were shown.
  // filltemplatelist turns this back into a listed name, so the same target is selected after the
  // refill.
  remembertarget_ = shownentriestemplate_;
  initialise();
}

void CopyDialog::clickothertemplate() {
  const std::u16string source = currenttemplatename(ctx_);
  // Comparing the number of templates before and after opening tells whether one was added.
  const std::int32_t known = ctx_.word.templates().count();
  // The pair timer stops while the dialog is hidden behind Word's Open dialog. A Word error from
  // opening is ignored.
  stoptimer();
  try {
    openothertemplate(ctx_, *this);
  } catch (const word::Error&) {
  }
  // When the count changed, initialise reruns through templatesadded and restarts the timer if any
  // target is listed. Otherwise the timer restarts only when targets are listed.
  if (ctx_.word.templates().count() != known) {
    templatesadded(source);
  } else if (ListBox2.listCount() > 0) {
    starttimer();
  }
  trysetfocus(ListBox2);
}

void CopyDialog::clicknewtemplate() {
  const std::u16string source = currenttemplatename(ctx_);
  if (makenewtemplate(ctx_, *this)) templatesadded(source);
  trysetfocus(ListBox2);
}

void CopyDialog::keydown(std::int16_t& keyCode, std::int16_t shift, std::u16string_view topic,
                         common::ControlKind kind, forms::Control& control) {
  // routedialogkey gets a copy of shift, so the test below sees the shift as it was pressed.
  std::int16_t s = shift;
  routedialogkey(ctx_, *this, keys_, kCopyFormCode, kCopyHelpMode, keyCode, s, topic, kind,
                 control);
  // Letters move in the lists and type in the boxes.
  if (keyCode == 0 || shift != 0 || &control == &ListBox1 || &control == &ListBox2 ||
      &control == &ListBox3 || &control == &ComboBox1 || &control == &ComboBox2) {
    return;
  }
  // A nonzero key pressed without shift state on a button, the checkbox, the Case list or the help
  // panel is kept as a shortcut letter for the key-up to run.
  letters_.keep(keyCode);
}

void CopyDialog::helpdibuka(std::u16string_view yangbuka, std::int16_t& kode1) {
  using common::helpcontrol;
  using common::helpplain;
  std::u16string text;
  std::u16string title;
  // The entry name list and the entry content list share one help sentence.
  const std::u16string_view seeentries = u"To see Autotext entries in selected template.";
  if (yangbuka == u"list2") {
    title = u"Copy To Template";
    text = helpplain(u"To select a destination template of copied Autotext entries. Click ") +
           helpcontrol(u"Other Template") + helpplain(u" to open other template or click ") +
           helpcontrol(u"New Template") + helpplain(u" to create a new template.");
  } else if (yangbuka == u"list1") {
    title = u"Autotext Entry Name";
    text = helpplain(seeentries);
  } else if (yangbuka == u"list3") {
    title = u"Autotext Entry Content";
    text = helpplain(seeentries);
  } else if (yangbuka == u"button4") {
    title = u"New Template";
    text = common::helpbyclicking() + helpcontrol(u"New Template") +
           helpplain(u", a new template will be created. ") + common::helpdialog(u"Save As") +
           helpplain(u" dialog box then appear. Type name of the new template in ") +
           helpcontrol(u"File Name") + helpplain(u" then click ") + helpcontrol(u"Save") +
           helpplain(u". If ") + helpcontrol(u"Cancel") +
           helpplain(u" is clicked, the new template name will not appear in ") +
           helpcontrol(u"Copy To Template") + common::helpdot();
  } else if (yangbuka == u"button3") {
    title = u"Other Template";
    text = helpplain(u"By") + helpothertemplate();
  } else if (yangbuka == u"check1") {
    title = u"Copy As Text";
    text = common::helpbychecking() + helpcontrol(u"Copy As Text") +
           helpplain(
               u", the selected Autotext Entries will be copied into selected template without "
               u"its format.");
  } else if (yangbuka == u"combo3") {
    title = u"Case";
    text = helpplain(
        u"To select in what case the selected Autotext Entries will be copied into selected "
        u"template.");
  }
  // showtoolhelp receives whatever was built. For any topic not listed above, the title and text
  // are both empty.
  showtoolhelp(ctx_, *this, ComboBox3, keys_, yangbuka, std::move(text), title, kCopyHelpMode,
               kode1);
}

}  // namespace wordtools::autotext
