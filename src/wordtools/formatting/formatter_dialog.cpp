/*
 * Runs a modal Formatter dialog in which the user ticks formats, and edit actions, to apply to the
 * document selection in a chosen order. Ticking a box, a highlight colour or a Copy/Cut/None
 * option puts its caption into ctx_.state and calls toggleformatitem, which keeps the "selected"
 * combo as the ordered list of chosen items and rebuilds the "order" combo as positions 1..n.
 * Picking a position moves the current item, and OK hands the list to runformatorder. Named lists
 * are saved to and loaded from the "formatter" setting file as lowercase comma-terminated items.
 * The moving_ and loadingsetting_ flags stop change handlers from re-entering while the dialog
 * edits its own controls.
 */
#include "wordtools/formatting/formatter_dialog.h"

#include <utility>

#include "base/text.h"
#include "common/dialog_helpers.h"
#include "common/help_markup.h"
#include "common/help_panel.h"
#include "common/keyboard_checks.h"
#include "common/list_helpers.h"
#include "platform/system/keyboard_layout.h"
#include "platform/word/application/application.h"
#include "platform/word/document/pane.h"
#include "platform/word/document/window.h"
#include "platform/word/text/error.h"
#include "wordtools/formatting/formatter_run.h"
#include "wordtools/formatting/formatting_state.h"
#include "wordtools/formatting/highlight_picker.h"
#include "wordtools/framework/form_size.h"
#include "wordtools/framework/list_timers.h"
#include "wordtools/framework/placement.h"
#include "wordtools/framework/text_file_store.h"
#include "wordtools/framework/tool_state.h"

namespace wordtools::formatting {

namespace {

using common::helpcontrol;
using common::helpdialog;
using common::helpkey;
using common::helpplain;
using common::inquotes;

// Layout of one check box: caption, accelerator, tooltip, and left, top and width in points; its
// index in kBoxes is its box number minus one.
struct BoxDesign {
  std::u16string_view caption;
  char16_t accelerator;
  std::u16string_view tip;
  float left;
  float top;
  float width;
};

// The first ten go on the Format page and the last two on the Edit page, which is why letters such
// as 'T' and 'S' can appear twice.
constexpr BoxDesign kBoxes[12] = {
    {u"Font", u'f', u"Change Font Format", 6, 6, 70},
    {u"Change Case", u'a', u"Change Case", 6, 28, 72},
    {u"Drop Cap", u'D', u"Drop The First Character of The Current Paragraph", 6, 72, 70},
    {u"Tabs", u'T', u"Change Or Set Tab", 6, 50, 70},
    {u"Paragraph", u'P', u"Change Paragraph Format", 81, 6, 100},
    {u"Borders and Shading", u'B', u"Change Or Add Borders and Shading", 81, 28, 102},
    {u"Bullets and Numbering", u'N', u"Change Or Add Bullets And Numbering", 81, 50, 102},
    {u"Highlight", u'H', u"Apply Highlight", 81, 72, 48},
    {u"Style", u'S', u"Change or Save Style", 184, 6, 56},
    {u"Columns", u'C', u"Change Or Create Column", 184, 28, 56},
    {u"Fill AutoText", u'T', u"Add Autotext Entry", 78, 12, 100},
    {u"Send", u'S', u"Copy Selection And Paste To A New Document", 78, 36, 100},
};

// The item a saved word ticks: the box's number; 0 for none.
int boxofitem(std::u16string_view item) {
  // Saved items are lowercased, so captions are compared in lowercase; for example "borders and
  // shading" gives 6. A saved highlight carries a " (colour)" suffix, so it never matches and
  // gives 0.
  for (int i = 0; i < 12; ++i) {
    if (base::lcase(kBoxes[i].caption) == item) return i + 1;
  }
  // Copy, cut and highlight items all land here and are told apart by the caller.
  return 0;
}

// The three edit options share one slot in the selected list, so toggleformatitem treats them as a
// group.
bool iseditcaption(std::u16string_view c) { return c == u"None" || c == u"Copy" || c == u"Cut"; }

// The names the check topics give the dialogs they open.
constexpr std::u16string_view kCheckNames[10] = {u"Font",
                                                 u"Change Case",
                                                 u"Drop Cap",
                                                 u"Tabs",
                                                 u"Paragraph",
                                                 u"Borders And Shading",
                                                 u"Bullets And Numbering",
                                                 u"",
                                                 u"Style",
                                                 u"Columns"};

// Form-level help text, built from plain runs and control-name runs.
std::u16string formatterhelp() {
  const std::u16string so = helpcontrol(u"Selected Format");
  const std::u16string fo = helpcontrol(u"Format Order");
  return helpplain(
             u"Formatter is used to change several format of selection. Format that can be "
             u"changed are Font, Paragraph, Case, Drop Cap, Tabs, Bullet and Numbering, Borders "
             u"and Shading, Style, Highlight And Column. It can also record selection in "
             u"Autotext (Fill Autotext), copy selection to a new document (Send), and Cut or "
             u"Copy.\r\n\r\nIf selection is not made, a form will appear. Make selection then "
             u"click ") +
         helpcontrol(u"Close") +
         helpplain(
             u". Select Formats to apply to selection. Select format to change its apply "
             u"order in ") +
         so + helpplain(u" then select apply order of the format in ") + fo +
         helpplain(u". For example, selected formats are " + inquotes(u"Paragraph") + u" and " +
                   inquotes(u"Change Case") + u" and format order for paragraph is " +
                   inquotes(u"1") + u". To change case before changing paragraph format, select " +
                   inquotes(u"Change Case") + u" in ") +
         so + helpplain(u" then select " + inquotes(u"1") + u" in ") + fo + helpplain(u". Click ") +
         helpcontrol(u"OK") + helpplain(u". After clicking ") + helpcontrol(u"OK") +
         helpplain(
             u", dialog box of each selected format will appear one after another based on "
             u"the order set in ") +
         so + helpplain(u" and ") + fo + helpplain(u".");
}

// Appended to every help topic that has text.
std::u16string shortcutblock() {
  const std::u16string plus = helpplain(u" + ");
  return helpplain(u"\r\n\r\nShortcut key:") + helpplain(u"\r\nTo show selection:  ") +
         helpkey(u"Ctrl") + plus + helpkey(u"\\") + helpplain(u"\r\n\r\nTo end of selection:  ") +
         helpkey(u"Alt") + plus + helpkey(u"End") +
         helpplain(u"\r\n\r\nTo beginning\r\n of selection:  ") + helpkey(u"Alt") + plus +
         helpkey(u"Home") + helpplain(u"\r\n\r\nTo activate \r\nvertical scrollbar:  ") +
         helpkey(u"Alt") + plus + helpkey(u"8") +
         helpplain(u"\r\n\r\nTo activate \r\nhorisontal scrollbar:  ") + helpkey(u"Alt") + plus +
         helpkey(u"4");
}

}  // namespace

// Builds the controls and their layout, then wires events, key routing, right-click help and
// shortcut letters. bindletters runs last because it reads the boxes array, which the first loop
// fills.
FormatterDialog::FormatterDialog(forms::Host& host, ToolContext& ctx)
    : forms::Form(host, u"UserForm2"),
      pages(add<forms::MultiPage>(u"MultiPage1")),
      formatpage(pages.addPage(u"Page1", u"Format")),
      editpage(pages.addPage(u"Page2", u"Edit")),
      settingpage(pages.addPage(u"Page3", u"Setting")),
      swatch(formatpage.add<forms::Label>(u"Label3")),
      editframe(editpage.add<forms::Frame>(u"Frame1")),
      copy(editframe.add<forms::OptionButton>(u"OptionButton1")),
      cut(editframe.add<forms::OptionButton>(u"OptionButton2")),
      noedit(editframe.add<forms::OptionButton>(u"OptionButton3")),
      settinglabel(settingpage.add<forms::Label>(u"Label4")),
      settingname(settingpage.add<forms::ComboBox>(u"ComboBox3")),
      loadbutton(settingpage.add<forms::CommandButton>(u"CommandButton4")),
      savebutton(settingpage.add<forms::CommandButton>(u"CommandButton3")),
      orderframe(add<forms::Frame>(u"Frame2")),
      label1(orderframe.add<forms::Label>(u"Label1")),
      selected(orderframe.add<forms::ComboBox>(u"ComboBox1")),
      label2(orderframe.add<forms::Label>(u"Label2")),
      order(orderframe.add<forms::ComboBox>(u"ComboBox2")),
      ok(orderframe.add<forms::CommandButton>(u"CommandButton1")),
      cancel(orderframe.add<forms::CommandButton>(u"CommandButton2")),
      vscroll(add<forms::ScrollBar>(u"ScrollBar1")),
      hscroll(add<forms::ScrollBar>(u"ScrollBar2")),
      helppanel(add<forms::RichTextBox>(std::u16string(common::kHelpPanelName))),
      ctx_(ctx) {
  setCaption(u"Formatter");
  setFont(dialogfont());
  // Client area of 270 by 207.75 points, converted through ctx.units.
  setinsidesize(*this, ctx.units, 270, 207.75);
  placeindialog(pages, 6, 6, 246, 114);
  formatpage.setAccelerator(u'o');
  editpage.setAccelerator(u'e');
  settingpage.setAccelerator(u'g');
  // Boxes 1 to 10 go on the Format page and 11 to 12 on the Edit page, named CheckBox1 to
  // CheckBox12.
  for (int i = 0; i < 12; ++i) {
    const BoxDesign& d = kBoxes[i];
    forms::Page& page = i < 10 ? formatpage : editpage;
    auto& b = page.add<forms::CheckBox>(u"CheckBox" + base::fromUtf8(std::to_string(i + 1)));
    placeindialog(b, d.left, d.top, d.width, 18).setCaption(std::u16string(d.caption));
    b.setAccelerator(d.accelerator);
    b.setControlTipText(std::u16string(d.tip));
    boxes[static_cast<std::size_t>(i)] = &b;
  }
  // Sits just right of the Highlight box, whose left of 81 plus width 48 ends at 129.
  placeindialog(swatch, 130, 74, 24, 12).setSpecialEffect(forms::SpecialEffect::sunken);
  placeindialog(editframe, 6, 6, 60, 78);
  placeindialog(copy, 6, 6, 48, 18).setCaption(u"Copy");
  copy.setAccelerator(u'C');
  placeindialog(cut, 6, 28, 48, 18).setCaption(u"Cut");
  cut.setAccelerator(u'u');
  placeindialog(noedit, 6, 50, 48, 18).setCaption(u"None");
  noedit.setAccelerator(u'N');
  placeindialog(settinglabel, 6, 6, 80, 12).setCaption(u"Setting Name :");
  settinglabel.setAccelerator(u's');
  placeindialog(settingname, 6, 18, 234, 18).setStyle(forms::ComboStyle::dropDownCombo);
  settingname.setListRows(4);
  placeindialog(loadbutton, 124, 42, 56, 20).setCaption(u"Load Setting");
  loadbutton.setAccelerator(u'L');
  placeindialog(savebutton, 184, 42, 56, 20).setCaption(u"Save Setting");
  savebutton.setAccelerator(u'v');
  placeindialog(orderframe, 6, 126, 246, 60);
  placeindialog(label1, 6, 9, 64, 12).setCaption(u"Selected Format :");
  label1.setAccelerator(u'r');
  placeindialog(selected, 72, 6, 110, 18).setStyle(forms::ComboStyle::dropDownList);
  selected.setListRows(4);
  placeindialog(label2, 6, 33, 64, 12).setCaption(u"Format Order :");
  label2.setAccelerator(u'm');
  placeindialog(order, 72, 30, 38, 18).setStyle(forms::ComboStyle::dropDownList);
  order.setListRows(3);
  placeindialog(ok, 188, 6, 50, 20).setCaption(u"OK");
  ok.setDefault(true);
  placeindialog(cancel, 188, 30, 50, 20).setCaption(u"Cancel");
  // The scroll bars take the right strip (x 258) and the bottom strip (y 196) of the 270-wide
  // client area.
  placeindialog(vscroll, 258, 0, 12, 196).setOrientation(forms::Orientation::vertical);
  vscroll.setControlTipText(
      u"Scroll Window Vertically. Press Alt+8 To Go To This Scrollbar, Alt+Home To Beginning Of "
      u"Selection, Alt+End To End Of Selection");
  placeindialog(hscroll, 0, 196, 258, 12).setOrientation(forms::Orientation::horizontal);
  hscroll.setControlTipText(u"Scroll Window Horizontally. Press Alt+4 To Go To This Scrollbar");
  helppanel.setVisible(false);
  // At x 274 the panel starts beyond the 270-point client width, so it stays out of view until
  // help is shown.
  helppanel.setGeometry(274, 0, 200, common::kHiddenPanelHeight);

  onInitialize = [this] { initialise(); };
  // Form size is recorded on every activate and layout pass so it can be restored later.
  auto remember = [this] { rememberformsize(*this, keys_.savedHeight, keys_.savedWidth); };
  onActivate = remember;
  onLayout = remember;

  for (int i = 0; i < 12; ++i) {
    forms::CheckBox* b = boxes[static_cast<std::size_t>(i)];
    // Highlight needs a colour before it counts, so it gets its own handler.
    if (i == 7) {
      b->onClick = [this] { clickhighlight(); };
    } else {
      b->onClick = [this, b] { clickbox(*b); };
    }
  }
  // The numbers 1 to 3 index the copy, cut and none buttons inside chooseeditoption.
  copy.onClick = [this] { chooseeditoption(1); };
  cut.onClick = [this] { chooseeditoption(2); };
  noedit.onClick = [this] { chooseeditoption(3); };
  selected.onChange = [this] { selectedchanged(); };
  order.onChange = [this] { orderchanged(); };
  settingname.onChange = [this] { settingnamechanged(); };
  for (forms::ComboBox* combo : {&selected, &order, &settingname}) {
    // Flipped on each drop-button click of any of the three combos; initialise resets it to false.
    combo->onDropButtonClick = [this] { ctx_.state.dropdownopen = !ctx_.state.dropdownopen; };
  }
  ok.onClick = [this] { runformatorder(ctx_, *this); };
  // Clearing showagain ends the show loop in showformatter.
  cancel.onClick = [this] {
    ctx_.state.showagain = false;
    hide();
  };
  savebutton.onClick = [this] { savesetting(); };
  loadbutton.onClick = [this] { loadsetting(); };
  scrollpanewithbars(ctx_, vscroll, hscroll);
  // A close made from code leaves the state alone. A user close marks an abort and stops the
  // dialog from being shown again.
  onQueryClose = [this](std::int16_t&, std::int16_t mode) {
    if (mode == forms::vbFormCode) return;
    ctx_.state.abortflag = AbortFlag::closed;
    ctx_.state.showagain = false;
  };

  struct Keyed {
    forms::Control* control;
    std::u16string topic;
    common::ControlKind kind;
    bool help;  // a right click shows the topic's help
  };
  std::vector<Keyed> keyed;
  // Topics "check1" to "check12" are the ones helpdibuka parses back into box numbers.
  for (int i = 0; i < 12; ++i) {
    keyed.push_back({boxes[static_cast<std::size_t>(i)],
                     u"check" + base::fromUtf8(std::to_string(i + 1)), common::ControlKind::button,
                     true});
  }
  keyed.push_back({&selected, u"combo1", common::ControlKind::combo, true});
  keyed.push_back({&order, u"combo2", common::ControlKind::combo, true});
  keyed.push_back({&settingname, u"combo3", common::ControlKind::combo, true});
  keyed.push_back({&savebutton, u"button3", common::ControlKind::button, true});
  keyed.push_back({&loadbutton, u"button4", common::ControlKind::button, true});
  keyed.push_back({&vscroll, u"scroll1", common::ControlKind::button, false});
  keyed.push_back({&hscroll, u"scroll2", common::ControlKind::button, false});
  // These controls get key routing but no right-click help, since their topic is empty.
  for (forms::Control* c : std::initializer_list<forms::Control*>{&ok, &cancel, &copy, &cut,
                                                                  &noedit, &pages, &helppanel}) {
    keyed.push_back({c, u"", common::ControlKind::button, false});
  }
  // The topic and kind are copied out because the lambdas must not refer to the local keyed
  // vector, which dies when the constructor returns.
  for (const Keyed& k : keyed) {
    forms::Control* c = k.control;
    const std::u16string topic = k.topic;
    const common::ControlKind kind = k.kind;
    c->onKeyDown = [this, c, topic, kind](std::int16_t& key, std::int16_t shift) {
      formatterkeydown(key, shift, topic, kind, *c);
    };
    // A shortcut letter kept during key-down runs on key-up.
    c->onKeyUp = [this](std::int16_t&, std::int16_t) {
      if (letters_.kept()) formatterrunkey();
    };
    if (k.help) {
      c->onMouseUp = righthelp(*this, topic);
    }
  }
  // Right clicks on the form, the pages and both frames show the general "form" topic.
  auto formhelpup = righthelp(*this, u"form");
  onMouseUp = formhelpup;
  pages.onMouseUp = formhelpup;
  editframe.onMouseUp = formhelpup;
  orderframe.onMouseUp = formhelpup;
  // The labels give the help of the combo they name.
  label1.onMouseUp = [this](std::int16_t button, std::int16_t, float, float) {
    if (button == forms::kRightButton) common::showcontrolhelp(*this, selected, u"combo1");
  };
  label2.onMouseUp = [this](std::int16_t button, std::int16_t, float, float) {
    if (button == forms::kRightButton) common::showcontrolhelp(*this, order, u"combo2");
  };
  // A right click on the open help panel closes it.
  helppanel.onMouseUp = [this](std::int16_t button, std::int16_t, float, float) {
    if (button == forms::kRightButton && keys_.helpShown) {
      hidehelppanel(ctx_, *this, keys_.savedWidth, keys_.helpShown, keys_.shownTopic,
                    u"refreshpilihantrue");
    }
  };
  bindletters();
}

// Runs on every load. Choices are cleared before the scroll bars are set up, and selectionattop is
// set before they are synced. Highlight.ok is cleared so a colour from an earlier run does not
// count, and the ordering and save/load controls stay disabled until something is chosen.
void FormatterDialog::initialise() {
  resetformatchoices();
  setupscrollbars(ctx_, *this);
  ctx_.state.selectionattop = true;
  syncscrollbars(ctx_, *this);
  centreonword(ctx_, *this);
  std::u16string text;
  // false reads the file into text; a failed read leaves text as it is.
  loadsavesettingfile(ctx_, u"formatter", false, text);
  settings_ = readformattersettings(text);
  fillsettinglist();
  selected.setEnabled(false);
  order.setEnabled(false);
  ok.setEnabled(false);
  savebutton.setEnabled(false);
  loadbutton.setEnabled(false);
  pages.setValue(0);
  formattingState(ctx_.state).formatter.highlight.ok = false;
  trysetfocus(box(1));
  ctx_.state.dropdownopen = false;
}

// Rebuilds the name list from settings_; column fitting is skipped when the list is empty.
void FormatterDialog::fillsettinglist() {
  settingname.clear();
  for (const FormatterSetting& row : settings_.rows) settingname.addItem(row.name);
  if (settingname.listCount() > 0) fitlistcolumns(ctx_, settingname);
}

// Unticks every box and selects None. The selected list itself is not cleared here, only disabled.
void FormatterDialog::resetformatchoices() {
  for (forms::CheckBox* b : boxes) b->setValue(false);
  copy.setValue(false);
  cut.setValue(false);
  noedit.setValue(true);
  swatch.setVisible(false);
  selected.setEnabled(false);
}

// The caption becomes the item that toggleformatitem adds or removes.
void FormatterDialog::clickbox(forms::CheckBox& b) {
  formattingState(ctx_.state).formatter.lastformatcaption = b.caption();
  toggleformatitem();
}

// Hides the dialog while the picker shows, passing it the swatch to colour. The picker is unloaded
// unless the user closed it, and the abort flag is reset. The result is whether a colour was
// chosen.
bool FormatterDialog::pickhighlight() {
  hide();
  auto picker = forms::load<HighlightPicker>(ctx_.host, ctx_, &swatch);
  picker->show();
  if (ctx_.state.abortflag != AbortFlag::closed) picker->unload();
  ctx_.state.abortflag = AbortFlag::none;
  return formattingState(ctx_.state).formatter.highlight.ok;
}

void FormatterDialog::clickhighlight() {
  // loadsetting ticks Highlight itself with a known colour; this guard stops the picker from
  // opening then.
  if (loadingsetting_) return;
  FormattingState& st = formattingState(ctx_.state);
  forms::CheckBox& highlight = box(8);
  // Ticked with no colour yet: pick one, or untick again if the picker gave none.
  if (highlight.value() && !st.formatter.highlight.ok) {
    if (pickhighlight()) {
      st.formatter.lastformatcaption = u"Highlight";
      toggleformatitem();
    } else {
      highlight.setValue(false);
    }
  } else if (!highlight.value() && st.formatter.highlight.ok) {
    st.formatter.highlight.ok = false;
    st.formatter.lastformatcaption = u"Highlight";
    toggleformatitem();
  }
  swatch.setVisible(highlight.value());
}

// option is 1 for Copy, 2 for Cut and 3 for None.
void FormatterDialog::chooseeditoption(int option) {
  forms::OptionButton* options[3] = {&copy, &cut, &noedit};
  forms::OptionButton& chosen = *options[option - 1];
  // A click that leaves the button unset changes nothing.
  if (!chosen.value()) return;
  for (forms::OptionButton* o : options) {
    if (o != &chosen) o->setValue(false);
  }
  formattingState(ctx_.state).formatter.lastformatcaption = chosen.caption();
  toggleformatitem();
}

// Adds lastformatcaption to the selected list, or removes it if already there, then rebuilds the
// order list. Copy and Cut replace each other and None only removes. For example, with [Font,
// Copy], clicking Cut gives [Font, Cut], and clicking None then gives [Font]. moving_ keeps the
// combo change handlers quiet meanwhile.
void FormatterDialog::toggleformatitem() {
  const std::u16string caption = formattingState(ctx_.state).formatter.lastformatcaption;
  moving_ = true;
  if (!caption.empty()) {
    if (!selected.enabled()) selected.setEnabled(true);
    const bool edit = iseditcaption(caption);
    bool found = false;
    for (std::int32_t i = 0; i < selected.listCount() && !found; ++i) {
      const std::u16string item = selected.list(i);
      if (edit ? (item == u"Copy" || item == u"Cut") : item == caption) {
        found = true;
        // The last item is removed with clear rather than removeItem.
        if (selected.listCount() == 1) {
          selected.clear();
        } else {
          selected.removeItem(i);
        }
        // Copy and Cut go last, one of them at most.
        if (edit && caption != u"None") {
          selected.addItem(caption);
          selected.setListIndex(selected.listCount() - 1);
        }
      }
    }
    if (!found && caption != u"None") {
      selected.addItem(caption);
      selected.setListIndex(selected.listCount() - 1);
    }
  }
  // The order list is rebuilt as 1..count, so three selected items give 1, 2 and 3, with the
  // position of the current item shown.
  order.clear();
  const std::int32_t count = selected.listCount();
  if (count > 0) {
    order.setEnabled(true);
    std::int32_t step = 1;
    common::addnumberrange(order, 1, count, true, step);
    order.setListIndex(selected.listIndex());
  } else {
    selected.setEnabled(false);
    order.setEnabled(false);
  }
  moving_ = false;
  if (count == 0) {
    ok.setEnabled(false);
    savebutton.setEnabled(false);
  } else if (!ok.enabled()) {
    ok.setEnabled(true);
    if (!settingname.text().empty()) savebutton.setEnabled(true);
  }
}

// Choosing an item shows its position in the order list.
void FormatterDialog::selectedchanged() {
  if (moving_) return;
  if (selected.listCount() > 0 && selected.listCount() == order.listCount() &&
      selected.listIndex() != order.listIndex()) {
    order.setListIndex(selected.listIndex());
  }
}

// Moves the current item to the chosen position. For example, [Paragraph, Change Case] with Change
// Case current, choosing "1" gives [Change Case, Paragraph] with the selection following it. It
// returns when the lists differ in length or an index is unset.
void FormatterDialog::orderchanged() {
  if (moving_) return;
  const std::int32_t from = selected.listIndex();
  const std::int32_t to = order.listIndex();
  if (order.listCount() == 0 || order.listCount() != selected.listCount() || from == to ||
      from < 0 || to < 0) {
    return;
  }
  moving_ = true;
  const std::u16string item = selected.list(from);
  selected.removeItem(from);
  selected.addItem(item, to);
  selected.setListIndex(to);
  moving_ = false;
}

// Load is possible only for a known name. Save needs a name and a non-empty selected list. Names
// longer than kMaxSettingName are cut to that length.
void FormatterDialog::settingnamechanged() {
  const std::u16string text = settingname.text();
  if (!text.empty() && settings_.find(text)) {
    loadbutton.setEnabled(true);
  } else {
    loadbutton.setEnabled(false);
    if (text.empty()) {
      savebutton.setEnabled(false);
      return;
    }
  }
  if (text.size() > kMaxSettingName) settingname.setText(text.substr(0, kMaxSettingName));
  if (ok.enabled()) savebutton.setEnabled(true);
}

// Serialises the selected list under the typed name. It works on a copy so a refused redefinition
// or a failed write leaves settings_ unchanged. For example, [Font, Highlight, Cut] is stored as
// "font,highlight (name),cut," with the colour's name in the brackets. New rows are appended and
// sorted; an existing row is replaced in place.
void FormatterDialog::savesetting() {
  const std::u16string name = formatting::settingname(settingname.text());
  if (name.empty()) return;
  FormatterSettings next = settings_;
  const std::optional<std::size_t> existing = next.find(name);
  if (existing) {
    const std::int32_t answer = ctx_.host.msgBox(
        u"Redefine '" + next.rows[*existing].name + u"' ?",
        forms::vbExclamation | forms::vbYesNo | forms::vbDefaultButton2, caption());
    if (answer != forms::vbYes) return;
  }
  std::u16string items;
  const HighlightColorChoice& choice = formattingState(ctx_.state).formatter.highlight;
  for (const std::u16string& item : selected.items()) {
    items += item;
    if (item == u"Highlight") {
      // Named from the index: the swatch's tip may be empty.
      const HighlightColour* colour = colourofindex(choice.index);
      items += u" (" + std::u16string(colour ? colour->name : swatch.controlTipText()) + u")";
    }
    items += u",";
  }
  items = base::lcase(items);
  if (existing) {
    next.rows[*existing] = {name, items};
  } else {
    next.rows.push_back({name, items});
    sortsettings(next.rows);
  }
  std::u16string text = writeformattersettings(next);
  if (text.empty()) return;
  // A write that failed has been told to the user; the list stays as it was.
  if (!loadsavesettingfile(ctx_, u"formatter", true, text)) return;
  settings_ = std::move(next);
  // A replaced row keeps its name, so the list only needs rebuilding for a new one.
  if (!existing) fillsettinglist();
  settingname.setText(u"");
}

// Re-ticks the items of the named setting. Setting values on the boxes and options drives their
// handlers. Tabs and Columns are skipped while hidden, and Edit-page items while that page is
// disabled, which matches arrangeformultiformat.
void FormatterDialog::loadsetting() {
  const std::optional<std::size_t> row = settings_.find(settingname.text());
  if (!row) return;
  const std::vector<std::u16string> items = splititems(settings_.rows[*row].items);
  resetformatchoices();
  FormattingState& st = formattingState(ctx_.state);
  st.formatter.highlight.ok = false;
  for (const std::u16string& item : items) {
    const int number = boxofitem(item);
    if (number == 4 || number == 10) {
      if (box(number).visible()) box(number).setValue(true);
    } else if (number == 11 || number == 12) {
      if (editpage.enabled()) box(number).setValue(true);
    } else if (number != 0) {
      box(number).setValue(true);
    } else if (item == u"copy" || item == u"cut") {
      if (editpage.enabled()) (item == u"copy" ? copy : cut).setValue(true);
    } else if (isformatteritem(item)) {
      // "highlight (colour)"
      const std::u16string name = item.substr(11, item.size() - 12);
      const HighlightColour* colour = colourofname(name);
      // Set while box 8 is ticked so clickhighlight does not open the picker.
      loadingsetting_ = true;
      st.formatter.highlight.ok = true;
      st.formatter.highlight.index = colour->index;
      // A negative rgb falls back to the setting combo's background colour.
      swatch.setBackColor(colour->rgb < 0 ? settingname.backColor() : colour->rgb);
      box(8).setValue(true);
      swatch.setVisible(true);
      swatch.setControlTipText(std::u16string(colour->name));
      st.formatter.lastformatcaption = u"Highlight";
      toggleformatitem();
      loadingsetting_ = false;
    }
  }
  if (ok.enabled()) trysetfocus(ok);
}

// The key and a copy of the shift state pass through the shared dialog key routing first. Only an
// unmodified key that is left over is tried as a shortcut letter.
void FormatterDialog::formatterkeydown(std::int16_t& key, std::int16_t shift,
                                       std::u16string_view topic, common::ControlKind kind,
                                       forms::Control& control) {
  std::int16_t s = shift;
  routedialogkey(ctx_, *this, keys_, u"form2", u"refreshpilihantrue", key, s, topic, kind, control);
  if (key != 0 && s == 0) formattercapturekey(key, topic);
}

// Keeps a registered letter for the key-up handler, except in the setting-name combo and for
// typeable keys in the selected combo, where typing must reach the control. A letter that cannot
// be kept is swallowed in the order combo, which otherwise accepts only digits and control keys.
void FormatterDialog::formattercapturekey(std::int16_t& key, std::u16string_view topic) {
  letters_.forget();
  if (key == 0) return;
  if (letters_.has(key) && topic != u"combo3" &&
      !(topic == u"combo1" && common::istypeablekey(ctx_.keyboard, key))) {
    if (!letters_.keep(key) && topic == u"combo2") key = 0;
    return;
  }
  if (topic == u"combo2" && !isdigitorcontrolkey(ctx_.keyboard, key, false)) key = 0;
}

void FormatterDialog::formatterrunkey() {
  // Errors raised by the platform while the letter's action runs are swallowed so they do not
  // leave the key event.
  try {
    letters_.run();
  } catch (const word::Error&) {
  }
}

void FormatterDialog::bindletters() {
  // A page letter works only when that page is enabled and not already showing. The pages are
  // members, so the captured reference stays valid.
  auto showpage = [this](std::int16_t key, std::int32_t index, const forms::Page& page) {
    return ShortcutLetter{key,
                          [this, index, &page] { return pages.value() != index && page.enabled(); },
                          [this, index] { pages.setValue(index); }};
  };
  // The page and focus letters apply on every page. The lists added next are scoped to page 0, 1
  // or 2, so letters may repeat across pages.
  letters_.add({
      focusitems(u'R', selected),
      focusitems(u'M', order),
      showpage(u'E', 1, editpage),
      showpage(u'G', 2, settingpage),
      showpage(u'O', 0, formatpage),
  });
  // CheckBox1..CheckBox10 in number order.
  constexpr std::u16string_view kFormatLetters = u"FADTPBNHSC";
  for (std::size_t i = 0; i < kFormatLetters.size(); ++i) {
    letters_.add(pages, 0, {togglebox(kFormatLetters[i], box(static_cast<int>(i) + 1))});
  }
  letters_.add(pages, 1,
               {togglebox(u'T', box(11)), togglebox(u'S', box(12)), chooseoption(u'C', copy),
                chooseoption(u'U', cut), chooseoption(u'N', noedit)});
  letters_.add(pages, 2,
               {pressbutton(u'V', savebutton), pressbutton(u'L', loadbutton),
                focusenabled(u'S', settingname)});
}

// Builds the text and title for a topic and hands them to showtoolhelp with the shortcut block
// added. An unknown topic leaves the text empty.
void FormatterDialog::helpdibuka(std::u16string_view topic, std::int16_t& code) {
  std::u16string text;
  std::u16string title;
  if (topic == u"form") {
    text = formatterhelp();
  } else if (topic.substr(0, 5) == u"check") {
    const std::u16string number(topic.substr(5));
    int n = 0;
    // Any non-digit drives n out of the 1 to 12 range, so, for example, "check1x" matches nothing.
    // "check6" gives 6, which is "Borders And Shading".
    for (char16_t c : number) n = c >= u'0' && c <= u'9' ? n * 10 + (c - u'0') : -100;
    if (n >= 1 && n <= 10 && n != 8) {
      const std::u16string name(kCheckNames[n - 1]);
      title = name;
      text = helpplain(u"By checking ") + helpcontrol(name) + helpplain(u", ") + helpdialog(name) +
             helpplain(u" dialog box will appear in order based on set in ") +
             helpcontrol(u"Format Order") + helpplain(u".");
    } else if (n == 8) {
      title = u"Highlight";
      text = helpplain(u"By checking ") + helpcontrol(u"Highlight") +
             helpplain(u", a form will appear. Click highlight color to use then click ") +
             helpcontrol(u"OK") + helpplain(u".");
    } else if (n == 11) {
      title = u"Fill Autotext";
      text = helpplain(u"By checking ") + helpcontrol(u"Fill Autotext") +
             helpplain(u", selection will be saved in Autotext.");
    } else if (n == 12) {
      title = u"Send";
      text = helpplain(u"By checking ") + helpcontrol(u"Send") +
             helpplain(u", Selection will copy the paste it in a new document.");
    }
  } else if (topic == u"combo1") {
    title = u"Selected Format";
    text = helpplain(u"To select a format to change its apply order in ") +
           helpcontrol(u"Format Order") + helpplain(u".");
  } else if (topic == u"combo2") {
    title = u"Format Order";
    text = helpplain(u"To change apply order of a selected format in ") +
           helpcontrol(u"Selected Format") + helpplain(u".");
  } else if (topic == u"combo3") {
    title = u"Setting Name";
    text = helpplain(
        u"To select previously saved setting or to define a name for current setting. Setting "
        u"name length is 2,000 characters max.");
  } else if (topic == u"scroll1") {
    helpscrollvertical(text, title);
  } else if (topic == u"scroll2") {
    helpscrollhorizontal(text, title);
  } else if (topic == u"button3") {
    title = u"Save Setting";
    text = helpplain(u"To save selected formats in a setting file.");
  } else if (topic == u"button4") {
    title = u"Load Setting";
    text = helpplain(u"To select formats based on selected setting.");
  }
  if (!text.empty()) text += shortcutblock();
  showtoolhelp(ctx_, *this, hscroll, keys_, topic, std::move(text), title, u"refreshpilihantrue",
               code);
}

void FormatterDialog::arrangeformultiformat(std::u16string_view title) {
  // Hides the Edit page and unticks and hides Tabs (4) and Columns (10). It then moves Drop Cap
  // into the Tabs slot, moves Highlight and its swatch to the left column, puts Paragraph,
  // Borders, Bullets and Style in the column at 120, and numbers their tab stops 5 to 9.
  editpage.setEnabled(false);
  editpage.setVisible(false);
  for (int number : {10, 4}) {
    box(number).setValue(false);
    box(number).setVisible(false);
  }
  box(3).setTop(50);
  box(8).setLeft(6);
  swatch.setLeft(56);
  box(9).setLeft(120);
  box(9).setTop(72);
  for (int number : {5, 6, 7}) box(number).setLeft(120);
  setCaption(std::u16string(title));
  std::int16_t tab = 5;
  for (int number : {8, 5, 6, 7, 9}) box(number).setTabIndex(tab++);
}

std::shared_ptr<FormatterDialog> loadformatter(ToolContext& ctx) {
  return forms::load<FormatterDialog>(ctx.host, ctx);
}

// Shows the dialog again, revealing the selection first each time, until Cancel or a user close
// clears showagain.
void showformatter(ToolContext& ctx, FormatterDialog& dialog) {
  do {
    revealselection(ctx, dialog);
    dialog.show();
  } while (ctx.state.showagain);
}

}  // namespace wordtools::formatting
