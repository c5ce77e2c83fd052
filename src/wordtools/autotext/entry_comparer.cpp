/*
 * Builds and drives the Autotext Comparer dialog. The constructor lays out the template list, the
 * three mode options and the buttons, and wires keys, shortcut letters and right-click help.
 * initialise refills the template list each time the dialog is shown, and choosingupdate turns the
 * list's marks into comparer.comparedtemplates and comparedcount, enabling Compare once enough
 * templates are marked. Compare hands off to runcomparison with the chosen mode, and helpdibuka
 * supplies the help text for each topic. compareentries calls rememberopentemplates, shows the
 * dialog with Content chosen, then calls closenewtemplates.
 */
#include "wordtools/autotext/entry_comparer.h"

#include "base/text.h"
#include "common/help_markup.h"
#include "common/help_panel.h"
#include "common/help_topics.h"
#include "common/row_index_list.h"
#include "platform/forms/constants.h"
#include "platform/word/application/application.h"
#include "platform/word/application/templates.h"
#include "wordtools/autotext/autotext_state.h"
#include "wordtools/autotext/autotext_templates.h"
#include "wordtools/autotext/tool_dialogs.h"
#include "wordtools/framework/form_size.h"
#include "wordtools/framework/list_timers.h"
#include "wordtools/framework/placement.h"
#include "wordtools/framework/tool_state.h"

namespace wordtools::autotext {

ComparerDialog::ComparerDialog(forms::Host& host, ToolContext& ctx)
    : forms::Form(host, u"UserForm22"),
      Label1(add<forms::Label>(u"Label1")),
      ListBox1(add<forms::ListBox>(u"ListBox1")),
      CommandButton3(add<forms::CommandButton>(u"CommandButton3")),
      OptionButton1(add<forms::OptionButton>(u"OptionButton1")),
      OptionButton2(add<forms::OptionButton>(u"OptionButton2")),
      OptionButton3(add<forms::OptionButton>(u"OptionButton3")),
      CommandButton1(add<forms::CommandButton>(u"CommandButton1")),
      CommandButton2(add<forms::CommandButton>(u"CommandButton2")),
      HelpTeks(add<forms::RichTextBox>(std::u16string(common::kHelpPanelName))),
      ctx_(ctx) {
  setCaption(u"Autotext Comparer");
  setFont(dialogfont());
  // The inside size goes through ctx.units. Each placecontrol call takes left, top, width, height
  // and tab index; the tab indexes run 0 to 7, and HelpTeks continues with setTabIndex(8).
  setinsidesize(*this, ctx.units, 213.75, 122.25);
  placecontrol(Label1, 6, 6, 105.75f, 10.5f, 0).setCaption(u"Autotext Entries In Template :");
  Label1.setAccelerator(u'T');
  placecontrol(ListBox1, 6, 18, 131.25f, 77, 1);
  // Extended multi-select lets several templates be marked, and integral height is off so
  // initialise can set a height that is not a whole number of rows.
  ListBox1.setMultiSelect(forms::MultiSelect::extended);
  ListBox1.setIntegralHeight(false);
  placecontrol(CommandButton3, 144, 18, 66, 20, 2).setCaption(u"Other Template");
  CommandButton3.setAccelerator(u'O');
  placecontrol(OptionButton1, 6, 102, 40.5f, 18, 3).setCaption(u"Name");
  OptionButton1.setAccelerator(u'N');
  OptionButton1.setControlTipText(u"Compare autotext Entries By Name");
  placecontrol(OptionButton2, 49, 102, 48, 18, 4).setCaption(u"Content");
  OptionButton2.setAccelerator(u'C');
  OptionButton2.setControlTipText(u"Compare Autotext Entries By Content");
  // Content is the default mode, and it needs only one template marked.
  OptionButton2.setValue(true);
  placecontrol(OptionButton3, 101, 102, 36.75f, 18, 5).setCaption(u"Both");
  OptionButton3.setAccelerator(u'B');
  OptionButton3.setControlTipText(u"Compare Autotext Entries By Name And Content");
  placecontrol(CommandButton1, 144, 42, 66, 20, 6).setCaption(u"Compare");
  CommandButton1.setAccelerator(u'p');
  CommandButton1.setDefault(true);
  placecontrol(CommandButton2, 144, 66, 66, 20, 7).setCaption(u"Close");
  // The help panel starts hidden at x = 214, just right of the 213.75-wide inside area;
  // hidehelppanel restores keys_.savedWidth when the panel is closed.
  HelpTeks.setVisible(false);
  HelpTeks.setGeometry(214, 6, 200, common::kHiddenPanelHeight);
  HelpTeks.setTabIndex(8);

  onInitialize = [this] { initialise(); };
  bindtooldialog(ctx_, *this, keys_);
  CommandButton1.onClick = [this] { compare(); };
  CommandButton2.onClick = [this] { close(); };
  CommandButton3.onClick = [this] { othertemplate(); };
  // A double-click on the list opens another template, but only while Other Template is enabled.
  ListBox1.onDblClick = [this] {
    if (!CommandButton3.enabled()) return;
    othertemplate();
    repaint();
  };
  for (forms::OptionButton* option : {&OptionButton1, &OptionButton2, &OptionButton3}) {
    option->onClick = [this] { optionchosen(); };
  }

  // The current row is stored as previousRow before the key is adjusted. The key-up handler then
  // replays select_.storedKey and storedShift through trackmultiselect and recomputes the compared
  // templates.
  ListBox1.onKeyDown = [this](std::int16_t& key, std::int16_t shift) {
    select_.previousRow = ListBox1.listIndex();
    common::adjustlistkey(key, shift, select_);
    keydown(key, shift, u"list1", common::ControlKind::multi, ListBox1);
  };
  ListBox1.onKeyUp = [this](std::int16_t&, std::int16_t) {
    std::int16_t shift = select_.storedShift;
    trackmultiselect(ctx_, select_.storedKey, shift, select_, ListBox1, nullptr);
    choosingupdate();
  };
  ListBox1.onMouseUp = [this](std::int16_t button, std::int16_t shift, float, float) {
    common::onlistmouseup(shift, select_, button, u"list1", *this, ListBox1, nullptr);
    // Only a left-button release recomputes the compared templates.
    if (button == forms::kLeftButton) choosingupdate();
  };
  // T focuses the list, O and P press Other Template and Compare, and N, C and B choose the three
  // options. keydown stores a letter, and each key-up on these controls runs them.
  letters_.add({focusitems('T', ListBox1), pressbutton('O', CommandButton3),
                pressbutton('P', CommandButton1), chooseoption('N', OptionButton1),
                chooseoption('C', OptionButton2), chooseoption('B', OptionButton3)});
  struct Keyed {
    forms::Control* control;
    std::u16string_view topic;
  };
  // Each control routes its key-down with its own help topic; Compare, Close and the help panel
  // have none.
  for (const Keyed& k :
       {Keyed{&OptionButton1, u"option1"}, Keyed{&OptionButton2, u"option2"},
        Keyed{&OptionButton3, u"option3"}, Keyed{&CommandButton3, u"button3"},
        Keyed{&CommandButton1, u""}, Keyed{&CommandButton2, u""}, Keyed{&HelpTeks, u""}}) {
    forms::Control* c = k.control;
    const std::u16string topic(k.topic);
    c->onKeyDown = [this, c, topic](std::int16_t& key, std::int16_t shift) {
      keydown(key, shift, topic, common::ControlKind::button, *c);
    };
    c->onKeyUp = [this](std::int16_t&, std::int16_t) { letters_.run(); };
  }
  bindhelp();
}

std::u16string ComparerDialog::mode() const {
  // Content is checked first, and with neither Content nor Name chosen the mode is "both".
  if (OptionButton2.value()) return u"content";
  return OptionButton1.value() ? u"name" : u"both";
}

void ComparerDialog::initialise() {
  auto& cmp = autotextState(ctx_.state).comparer;
  // Shown again after every comparison: it keeps one place.
  centreonword(ctx_, *this);
  ctx_.state.currentlist = &ListBox1;
  ListBox1.clear();
  // With no templates open, the list stays empty and Compare keeps whatever enabled state it had.
  if (ctx_.word.templates().count() == 0) return;
  std::u16string none;
  // filltemplatelist fills ListBox1. Compare stays disabled and comparedcount is zeroed when it
  // adds no rows.
  filltemplatelist(ctx_, none, caption());
  CommandButton1.setEnabled(false);
  ListBox1.setControlTipText(u"");
  if (ListBox1.listCount() == 0) {
    cmp.comparedcount = 0;
    return;
  }
  fitlistcolumns(ctx_, ListBox1);
  CommandButton1.setEnabled(true);
  // Row 0 starts marked, and select_ is set to match, so the first choosingupdate sees one marked
  // row.
  ListBox1.setSelected(0, true);
  // The list height is settled to 76–80 (aiming at 78) when it falls outside that range. The three
  // 20-high buttons are then spread evenly beside it with gap = (height - 60) / 4. Example: height
  // 78 gives gap 4.5, with button tops at top + 4.5, top + 29 and top + 53.5, leaving 4.5 below
  // the last.
  if (ListBox1.height() < 76 || ListBox1.height() > 80) settlelistheight(ListBox1, 78, 76, 80, 0);
  const float gap = (ListBox1.height() - 60) / 4;
  CommandButton3.setTop(ListBox1.top() + gap);
  CommandButton1.setTop(CommandButton3.top() + 20 + gap);
  CommandButton2.setTop(CommandButton1.top() + 20 + gap);
  select_.anchor = 0;
  select_.selection = common::rowEntry(0);
  choosingupdate();
}

void ComparerDialog::choosingupdate() {
  auto& cmp = autotextState(ctx_.state).comparer;
  if (ListBox1.listCount() == 0) {
    CommandButton1.setEnabled(false);
    return;
  }
  std::int32_t n = common::rowListCount(select_.selection);
  // With nothing recorded as marked, the current row (or row 0 when there is none) is marked, so
  // at least one template is chosen.
  if (n == 0) {
    const std::int32_t row = ListBox1.listIndex() < 0 ? 0 : ListBox1.listIndex();
    ListBox1.setSelected(row, true);
    select_.selection = common::rowEntry(row);
    select_.anchor = row;
    n = 1;
  }
  // Content also compares entries within a single template, so it needs one template; Name and
  // Both need two.
  const std::int32_t needed = OptionButton2.value() ? 1 : 2;
  // Too few marks disable Compare and leave comparedtemplates as it was.
  if (n < needed) {
    CommandButton1.setEnabled(false);
    return;
  }
  // The compared templates are rebuilt from the rows actually selected, in list order. Each row's
  // text is mapped to a template index by templateindex.
  cmp.comparedtemplates.clear();
  for (std::int32_t row = 0; row < ListBox1.listCount(); ++row) {
    if (ListBox1.selected(row)) {
      cmp.comparedtemplates.push_back(templateindex(ctx_, ListBox1.list(row)));
    }
  }
  cmp.comparedcount = static_cast<std::int32_t>(cmp.comparedtemplates.size());
  if (cmp.comparedcount >= needed) CommandButton1.setEnabled(true);
}

// The options act as one group: Compare needs one template by content, two otherwise.
void ComparerDialog::optionchosen() {
  // Uses the count left by the last choosingupdate; choosing an option does not rebuild the list
  // of compared templates.
  const std::int32_t count = autotextState(ctx_.state).comparer.comparedcount;
  CommandButton1.setEnabled(count >= (OptionButton2.value() ? 1 : 2));
}

void ComparerDialog::compare() { runcomparison(ctx_, *this); }

void ComparerDialog::othertemplate() {
  // The dialog is refilled only when opening another template changed the template count.
  const std::int32_t before = ctx_.word.templates().count();
  openothertemplate(ctx_, *this);
  if (ctx_.word.templates().count() != before) initialise();
  trysetfocus(ListBox1);
}

void ComparerDialog::close() {
  // Unlike the hide in runcomparison, Close also clears showagain.
  ctx_.state.showagain = false;
  hide();
}

void ComparerDialog::keydown(std::int16_t& keyCode, std::int16_t shift, std::u16string_view topic,
                             common::ControlKind kind, forms::Control& control) {
  // routedialogkey gets a copy of shift, so the check below still sees the shift the key came
  // with.
  std::int16_t s = shift;
  routedialogkey(ctx_, *this, keys_, u"form22", u"tengah", keyCode, s, topic, kind, control);
  // Only an unmodified key that is still set after routing, and not pressed in the list, is stored
  // as a shortcut letter.
  if (keyCode == 0 || shift != 0 || topic == u"list1") return;
  letters_.keep(keyCode);
}

void ComparerDialog::bindhelp() {
  // Right-clicks show help for their control's topic. A right-click on Label1 shows the list's
  // help under topic list1.
  auto helpon = [this](std::u16string topic) { return righthelp(*this, std::u16string(topic)); };
  CommandButton3.onMouseUp = helpon(u"button3");
  OptionButton1.onMouseUp = helpon(u"option1");
  OptionButton2.onMouseUp = helpon(u"option2");
  OptionButton3.onMouseUp = helpon(u"option3");
  onMouseUp = helpon(u"form");
  Label1.onMouseUp = [this](std::int16_t button, std::int16_t, float, float) {
    if (button == forms::kRightButton) common::showcontrolhelp(*this, ListBox1, u"list1");
  };
  HelpTeks.onMouseUp = [this](std::int16_t button, std::int16_t, float, float) {
    // A right-click on the shown help panel hides it and restores the saved width.
    if (button == forms::kRightButton && keys_.helpShown) {
      hidehelppanel(ctx_, *this, keys_.savedWidth, keys_.helpShown, keys_.shownTopic, u"tengah");
    }
  };
}

void ComparerDialog::helpdibuka(std::u16string_view yangbuka, std::int16_t& kode1) {
  using common::helpcontrol;
  using common::helpplain;
  using common::inquotes;
  // This picture paragraph is shared by the Content help and the Both help.
  const std::u16string pictures =
      u" Autotext Comparer will compare only text. If an Autotext entry contains a picture, the "
      u"picture is considered as character " +
      inquotes(u"*") +
      u". If each of two Autotext entries contains only a picture without other text and the "
      u"pictures are totally different, Autotext Comparer will consider the Autotext entries "
      u"have same content.";
  std::u16string text;
  std::u16string title;
  // Each topic sets a title and a text. "form" sets text without a title, and an unknown topic
  // passes empty strings on to showtoolhelp.
  if (yangbuka == u"button3") {
    title = u"Other Template";
    text = helpplain(u"By") + helpothertemplate();
  } else if (yangbuka == u"list1") {
    title = u"Autotext Entries In Template";
    text = helpplain(u"To select templates that contain Autotext entries to compare.") +
           common::helplistselection();
  } else if (yangbuka == u"option1") {
    title = u"Name";
    text = helpplain(
        u"If selected, Autotext Comparer will compare Autotext Entries name. The same name will "
        u"not happen in a same template.");
  } else if (yangbuka == u"option2") {
    title = u"Content";
    text = helpplain(u"If selected, Autotext Comparer will compare Autotext Entries content." +
                     pictures);
  } else if (yangbuka == u"option3") {
    title = u"Both";
    text = helpplain(
        u"If selected, Autotext Comparer will search Autotext Entries with same name and "
        u"content." +
        pictures);
  } else if (yangbuka == u"form") {
    text = helpplain(
               u"Autotext Comparer is used to search Autotext entries that contain same text "
               u"or same name in selected templates. Autotext Comparer is not sensitive "
               u"case, " +
               inquotes(u"Best Regard") + u" is considered same with " + inquotes(u"best regard") +
               u".\r\n\r\nSelect templates that contain Autotext Entries to compare.") +
           common::helplistselection() + helpplain(u"\r\nClick ") + helpcontrol(u"Other Template") +
           helpplain(u" to open other template. After clicking ") + helpcontrol(u"Other Template") +
           helpplain(u", ") + common::helpdialog(u"Open") +
           helpplain(u" dialog box will appear. Select a template to open then click ") +
           helpcontrol(u"Open") + helpplain(u". Select ") + helpcontrol(u"Content") +
           helpplain(u" to compare the content of Autotext entries content or select ") +
           helpcontrol(u"Name") +
           helpplain(
               u" to compare Autotext entries Name. The same name will not happen in a same "
               u"template. Click ") +
           helpcontrol(u"Compare") +
           helpplain(u".\r\nIf a same name or content exist, a form will appear. Click ") +
           helpcontrol(u"Delete") + helpplain(u" to delete the Autotext entry or ") +
           helpcontrol(u"Rename") + helpplain(u" to rename the Autotext entry.\r\nIf ") +
           helpcontrol(u"Rename") +
           helpplain(u" is clicked, another form will appear. A suggested name appear in ") +
           helpcontrol(u"Autotext Entry Name") + helpplain(u" or type other name in ") +
           helpcontrol(u"Autotext Entry Name") +
           helpplain(u" (minimum name length is four characters). Click ") + helpcontrol(u"OK") +
           helpplain(u". Click ") + helpcontrol(u"OK") +
           helpplain(u" to compare the rest of Autotext or click ") + helpcontrol(u"Exit") +
           helpplain(u" to end comparing.");
  }
  // The text is moved into showtoolhelp together with OptionButton1, the dialog's key state and
  // "tengah".
  showtoolhelp(ctx_, *this, OptionButton1, keys_, yangbuka, std::move(text), title, u"tengah",
               kode1);
}

void compareentries(ToolContext& ctx) {
  // rememberopentemplates before the dialog and closenewtemplates after it bracket the whole time
  // the dialog is shown.
  rememberopentemplates(ctx);
  auto dialog = forms::load<ComparerDialog>(ctx.host, ctx);
  // Content is set again on every load, so each run of the command starts in content mode.
  dialog->OptionButton2.setValue(true);
  showwhileasked(ctx, *dialog);
  closenewtemplates(ctx);
}

}  // namespace wordtools::autotext
