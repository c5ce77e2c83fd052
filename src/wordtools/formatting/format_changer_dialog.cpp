/*
 * Runs the Format Changer dialog: the user picks a format in ComboBox1, a value for it in
 * ComboBox4, a unit kind (character, word, sentence, paragraph, section) in ComboBox2 and a count
 * in ComboBox3, then applies the format to that many units from the current one. initialise counts
 * each unit kind in the selection's story and fills the lists. unitchanged, totalchanged, step and
 * positionchanged then keep unitposition (units before the current one) and unitsleft (the current
 * one and those after it) in the shared changer state in step with the selection and ScrollBar3.
 * change applies the format, or Word's Repeat, and moves past the changed units. The Repeat, Undo
 * and Redo buttons copy the state and tips of the hidden bar's matching controls. busy_, invalue_
 * and intotal_ stop handlers from re-entering when the code itself sets a control.
 */
#include "wordtools/formatting/format_changer_dialog.h"

#include <cmath>
#include <optional>
#include <vector>

#include "base/number.h"
#include "base/text.h"
#include "common/help_panel.h"
#include "common/list_helpers.h"
#include "common/number_box.h"
#include "platform/word/application/application.h"
#include "platform/word/application/command_bars.h"
#include "platform/word/document/document.h"
#include "platform/word/document/font.h"
#include "platform/word/document/pane.h"
#include "platform/word/document/sections.h"
#include "platform/word/document/selection.h"
#include "platform/word/document/units.h"
#include "platform/word/document/window.h"
#include "platform/word/text/constants.h"
#include "platform/word/text/error.h"
#include "wordtools/formatting/formatter_dialog.h"
#include "wordtools/formatting/formatting_state.h"
#include "wordtools/framework/form_size.h"
#include "wordtools/framework/list_timers.h"
#include "wordtools/framework/placement.h"
#include "wordtools/framework/text_units.h"
#include "wordtools/framework/tool_state.h"
#include "wordtools/framework/word_errors.h"

namespace wordtools::formatting {

namespace {

// One row per unit kind. The row's index is the unitindex that the rest of the code tests (below
// 4, exactly 4, at most 1), and unitcounts holds that kind's count one slot higher.
struct UnitRow {
  std::u16string_view text;
  std::u16string_view name;  // for the text-unit services; none for sections
  word::Unit unit;
};
// The order is fixed: characters at 0 and sections at 4. Sections have no text-unit name, so they
// are always counted and selected through the story's sections collection.
constexpr UnitRow kUnits[5] = {
    {u"Character", u"char", word::Unit::character}, {u"Word", u"word", word::Unit::word},
    {u"Sentence", u"sent", word::Unit::sentence},   {u"Paragraph", u"para", word::Unit::paragraph},
    {u"Section", u"", word::Unit::section},
};

// Word's half-to-even rounding, at least 1.
std::int32_t barstep(std::int32_t max, std::int32_t part) {
  // nearbyint follows the default round-to-nearest-even mode: 25/10 = 2.5 gives 2, and 35/10 = 3.5
  // gives 4.
  const double v = std::nearbyint(static_cast<double>(max) / part);
  // The floor of 1 keeps a scroll step from being zero on short stories: a count of 4 over 10
  // rounds to 0 and becomes 1.
  return std::max<std::int32_t>(1, static_cast<std::int32_t>(v));
}

// Drops every '&' from the text, so "Undo &Bold" becomes "Undo Bold".
std::u16string withoutampersand(std::u16string t) {
  std::u16string out;
  for (char16_t c : t) {
    if (c != u'&') out += c;
  }
  return out;
}

// Word's last action that typed, inserted, pasted, cleared or closed something.
bool namesediting(const std::u16string& tip) {
  // The match ignores case, so "Paste" and "paste" are treated alike.
  const std::u16string t = base::lcase(tip);
  // Each word must have a space on one side: "Undo Typing" matches through " typing", but a tip
  // that is only "Paste" matches nothing and is kept.
  for (std::u16string_view w : {u"insert", u"paste", u"typing", u"close", u"clear"}) {
    const std::u16string word(w);
    if (t.find(word + u" ") != std::u16string::npos) return true;
    if (t.find(u" " + word) != std::u16string::npos) return true;
  }
  return false;
}

}  // namespace

// Turns a bar control's tooltip into the text for a dialog button, or gives nullopt when the tip
// names an editing action, which leaves that button disabled.
std::optional<std::u16string> changerbuttontip(std::u16string tip, bool cutarguments) {
  tip = withoutampersand(std::move(tip));
  // When arguments are cut, text from the first '(' onwards goes: "Redo Font (x)" becomes "Redo
  // Font ", keeping the space before the bracket. A tip that does not end in ')' is left whole.
  if (cutarguments && !tip.empty() && tip.back() == u')') {
    const std::size_t open = tip.find(u'(');
    if (open != std::u16string::npos) tip = tip.substr(0, open);
  }
  if (namesediting(tip)) return std::nullopt;
  return tip;
}

// Each control is created by name in the member initialisers, then given its place, caption,
// accelerator and handlers below. The form is not counted or filled here; onInitialize does that.
FormatChangerDialog::FormatChangerDialog(forms::Host& host, ToolContext& ctx)
    : forms::Form(host, u"UserForm3"),
      Label1(add<forms::Label>(u"Label1")),
      ComboBox1(add<forms::ComboBox>(u"ComboBox1")),
      Label4(add<forms::Label>(u"Label4")),
      ComboBox4(add<forms::ComboBox>(u"ComboBox4")),
      Label2(add<forms::Label>(u"Label2")),
      ComboBox2(add<forms::ComboBox>(u"ComboBox2")),
      Label3(add<forms::Label>(u"Label3")),
      ComboBox3(add<forms::ComboBox>(u"ComboBox3")),
      ScrollBar3(add<forms::ScrollBar>(u"ScrollBar3")),
      CommandButton4(add<forms::CommandButton>(u"CommandButton4")),
      CommandButton2(add<forms::CommandButton>(u"CommandButton2")),
      CommandButton1(add<forms::CommandButton>(u"CommandButton1")),
      CommandButton5(add<forms::CommandButton>(u"CommandButton5")),
      CommandButton6(add<forms::CommandButton>(u"CommandButton6")),
      CommandButton7(add<forms::CommandButton>(u"CommandButton7")),
      CommandButton3(add<forms::CommandButton>(u"CommandButton3")),
      ScrollBar1(add<forms::ScrollBar>(u"ScrollBar1")),
      ScrollBar2(add<forms::ScrollBar>(u"ScrollBar2")),
      HelpTeks(add<forms::RichTextBox>(std::u16string(common::kHelpPanelName))),
      ctx_(ctx) {
  setCaption(u"Format Changer");
  setFont(dialogfont());
  // Sizes the area inside the frame through the context's units rather than the outer window.
  setinsidesize(*this, ctx.units, 251.25, 138);
  placeindialog(Label1, 6, 9, 72, 12).setCaption(u"Format To Change :");
  Label1.setAccelerator(u'F');
  placeindialog(ComboBox1, 78, 6, 108, 18).setStyle(forms::ComboStyle::dropDownList);
  placeindialog(Label4, 6, 33, 72, 12);
  Label4.setAccelerator(u'o');
  placeindialog(ComboBox4, 78, 30, 108, 18);
  placeindialog(Label2, 6, 57, 72, 12).setCaption(u"Change What :");
  Label2.setAccelerator(u'W');
  placeindialog(ComboBox2, 78, 54, 108, 18).setStyle(forms::ComboStyle::dropDownList);
  placeindialog(Label3, 6, 81, 72, 12).setCaption(u"Total :");
  Label3.setAccelerator(u'T');
  placeindialog(ComboBox3, 78, 78, 50, 18);
  for (forms::ComboBox* c : {&ComboBox1, &ComboBox4, &ComboBox2}) c->setListRows(5);
  for (forms::Label* l : {&Label1, &Label2, &Label3, &Label4}) l->setWordWrap(false);
  ComboBox3.setListRows(4);
  placeindialog(ScrollBar3, 78, 102, 108, 12).setOrientation(forms::Orientation::horizontal);
  placeindialog(CommandButton4, 132, 77, 24, 20).setPicture(u"arrowleft");
  CommandButton4.setAccelerator(u',');
  placeindialog(CommandButton2, 160, 77, 24, 20).setPicture(u"arrowright");
  CommandButton2.setAccelerator(u'.');
  placeindialog(CommandButton1, 192, 6, 44, 20).setCaption(u"Change");
  CommandButton1.setAccelerator(u'C');
  // As the default button, Change also runs when Enter is pressed.
  CommandButton1.setDefault(true);
  placeindialog(CommandButton5, 192, 28, 44, 20).setCaption(u"Repeat");
  CommandButton5.setAccelerator(u'R');
  placeindialog(CommandButton6, 192, 50, 44, 20).setCaption(u"Undo");
  CommandButton6.setAccelerator(u'U');
  placeindialog(CommandButton7, 192, 72, 44, 20).setCaption(u"Redo");
  CommandButton7.setAccelerator(u'e');
  placeindialog(CommandButton3, 192, 94, 44, 20).setCaption(u"Close");
  placeindialog(ScrollBar1, 240, 0, 12, 126).setOrientation(forms::Orientation::vertical);
  ScrollBar1.setControlTipText(
      u"Scroll Window Vertically. Press Alt+8 To Go To This Scrollbar, Alt+Home To Beginning Of "
      u"Selection, Alt+End To End Of Selection");
  placeindialog(ScrollBar2, 0, 126, 240, 12).setOrientation(forms::Orientation::horizontal);
  ScrollBar2.setControlTipText(u"Scroll Window Horizontally. Press Alt+4 To Go To This Scrollbar");
  HelpTeks.setVisible(false);
  // The help panel starts hidden, just to the right of the 251.25-wide inside area, and stays so
  // until it is shown.
  HelpTeks.setGeometry(256, 0, 200, common::kHiddenPanelHeight);
  // Tab order follows this list: the value boxes first, then the arrows, the position bar, the
  // command buttons and the window scroll bars, with Close and the help panel last.
  std::int16_t tab = 0;
  for (forms::Control* c : std::initializer_list<forms::Control*>{
           &ComboBox1, &ComboBox4, &ComboBox2, &ComboBox3, &CommandButton4, &CommandButton2,
           &ScrollBar3, &CommandButton1, &CommandButton5, &CommandButton6, &CommandButton7,
           &ScrollBar1, &ScrollBar2, &CommandButton3, &HelpTeks}) {
    c->setTabIndex(tab++);
  }

  onInitialize = [this] { initialise(); };
  // The form's size is recorded each time it is activated or laid out, under the keys held in
  // keys_.
  auto remember = [this] { rememberformsize(*this, keys_.savedHeight, keys_.savedWidth); };
  onActivate = remember;
  onLayout = remember;
  ComboBox1.onChange = [this] { formatchanged(); };
  ComboBox4.onChange = [this] { valuechanged(); };
  ComboBox2.onChange = [this] { unitchanged(); };
  ComboBox3.onChange = [this] { totalchanged(); };
  ScrollBar3.onChange = [this] { positionchanged(); };
  for (forms::ComboBox* c : {&ComboBox1, &ComboBox2, &ComboBox3, &ComboBox4}) {
    // The flag is flipped, not set, so it only tracks the list correctly while each open and close
    // goes through the drop button. initialise sets it back to false.
    c->onDropButtonClick = [this] { ctx_.state.dropdownopen = !ctx_.state.dropdownopen; };
  }
  CommandButton1.onClick = [this] { change(); };
  CommandButton5.onClick = [this] { repeat(); };
  CommandButton2.onClick = [this] { next(); };
  CommandButton4.onClick = [this] { previous(); };
  CommandButton6.onClick = [this] { undoorredo(false); };
  CommandButton7.onClick = [this] { undoorredo(true); };
  // Close clears showagain, so the caller's loop that shows the dialog while that flag holds
  // stops. The dialog is only hidden here; the caller unloads it.
  CommandButton3.onClick = [this] {
    ctx_.state.showagain = false;
    hide();
  };
  // Closes asked for by code are let through untouched. A close from the user marks the run as
  // closed, so the caller does not unload a form that is already gone.
  onQueryClose = [this](std::int16_t&, std::int16_t mode) {
    if (mode == forms::vbFormCode) return;
    ctx_.state.showagain = false;
    ctx_.state.abortflag = AbortFlag::closed;
  };
  // ScrollBar1 and ScrollBar2 scroll the document window rather than anything on the form.
  scrollpanewithbars(ctx_, ScrollBar1, ScrollBar2);

  // One row per control that takes keys. A row whose help flag is set also shows its topic on a
  // right click.
  struct Keyed {
    forms::Control* control;
    std::u16string topic;
    common::ControlKind kind;
    bool help;  // a right click shows the topic
  };
  const std::vector<Keyed> keyed = {
      {&ComboBox1, u"combo1", common::ControlKind::combo, true},
      {&ComboBox2, u"combo2", common::ControlKind::combo, true},
      {&ComboBox3, u"combo3", common::ControlKind::combo, true},
      {&ComboBox4, u"combo4", common::ControlKind::combo, true},
      {&CommandButton1, u"button1", common::ControlKind::button, true},
      {&CommandButton2, u"button2", common::ControlKind::button, true},
      {&CommandButton4, u"button4", common::ControlKind::button, true},
      {&CommandButton5, u"button5", common::ControlKind::button, true},
      {&CommandButton6, u"button6", common::ControlKind::button, true},
      {&CommandButton7, u"button7", common::ControlKind::button, true},
      {&CommandButton3, u"", common::ControlKind::button, false},
      {&ScrollBar1, u"scroll1", common::ControlKind::button, false},
      {&ScrollBar2, u"scroll2", common::ControlKind::button, false},
      {&ScrollBar3, u"scroll3", common::ControlKind::button, false},
      {&HelpTeks, u"", common::ControlKind::button, false},
  };
  // The vector is local to the constructor, so each lambda captures its own copies of the control
  // pointer, topic and kind, not a reference to the row.
  for (const Keyed& k : keyed) {
    forms::Control* c = k.control;
    const std::u16string topic = k.topic;
    const common::ControlKind kind = k.kind;
    c->onKeyDown = [this, c, topic, kind](std::int16_t& key, std::int16_t shift) {
      changerkeydown(key, shift, topic, kind, *c);
    };
    c->onKeyUp = [this](std::int16_t&, std::int16_t) {
      // A key noted on key-down is only run on key-up, and only once letters_ reports one kept.
      if (letters_.kept()) changerrunkey();
    };
    if (k.help) {
      c->onMouseUp = righthelp(*this, topic);
    }
  }
  // A right click on a bare part of the form shows the form's own topic.
  onMouseUp = righthelp(*this, u"form");
  const std::pair<forms::Label*, std::pair<forms::ComboBox*, std::u16string_view>> labels[] = {
      {&Label1, {&ComboBox1, u"combo1"}},
      {&Label2, {&ComboBox2, u"combo2"}},
      {&Label3, {&ComboBox3, u"combo3"}},
      {&Label4, {&ComboBox4, u"combo4"}},
  };
  // A right click on a label shows the help of the combo box it names, under that box's topic.
  for (const auto& [label, target] : labels) {
    forms::ComboBox* box = target.first;
    const std::u16string topic(target.second);
    label->onMouseUp = [this, box, topic](std::int16_t button, std::int16_t, float, float) {
      if (button == forms::kRightButton) common::showcontrolhelp(*this, *box, topic);
    };
  }
  // A right click on the help panel hides it, but only while it is shown.
  HelpTeks.onMouseUp = [this](std::int16_t button, std::int16_t, float, float) {
    if (button == forms::kRightButton && keys_.helpShown) {
      hidehelppanel(ctx_, *this, keys_.savedWidth, keys_.helpShown, keys_.shownTopic,
                    u"rubahposisiform false");
    }
  };
  bindletters();
}

// All counts and choices live in the shared tool state, not in the form, so multiformat can save
// and put them back around the Formatter.
FormattingState& FormatChangerDialog::values() { return formattingState(ctx_.state); }

// An index outside 0 to 36 falls back to entry 0: -1 reads the first format.
const ChangerFormat& FormatChangerDialog::format() {
  const std::int32_t i = values().changer.formatindex;
  return changerformats()[static_cast<std::size_t>(i >= 0 && i < 37 ? i : 0)];
}

// The range of the whole story that holds the selection, such as the main text or a footnote
// story, not just the visible part.
word::Range FormatChangerDialog::story() {
  word::Selection& selection = ctx_.word.selection();
  return ctx_.word.activeDocument()->storyRanges(selection.storyType());
}

// unitcounts is shifted by one: unitindex 0 (characters) reads slot 1 and unitindex 4 (sections)
// reads slot 5.
std::int32_t FormatChangerDialog::unitcount() {
  const auto& c = values().changer;
  return c.unitcounts[static_cast<std::size_t>(c.unitindex + 1)];
}

// Selects the k-th unit (counted from 1) of the current kind in the story. shownunit_ is the unit
// last selected, or 0 when none is known.
void FormatChangerDialog::selectunit(std::int32_t k) {
  const std::int32_t unit = values().changer.unitindex;
  word::Selection& selection = ctx_.word.selection();
  // Near the unit shown, the walk from it costs the distance, not the position.
  const std::int32_t distance = k - shownunit_;
  // The relative walk is used only for a known shown unit, a nonzero distance within kNearUnits,
  // and a kind other than sections. For example, shown unit 40 and k = 43 move three units forward
  // from the selection.
  if (unit < 4 && shownunit_ > 0 && distance != 0 && std::abs(distance) <= kNearUnits) {
    const word::Range from = selection.range();
    const std::optional<word::Range> to = distance > 0
                                              ? from.next(kUnits[unit].unit, distance)
                                              : from.previous(kUnits[unit].unit, -distance);
    // A walk that finds no neighbour falls through to counting from the story's start.
    if (to) {
      to->select();
      shownunit_ = k;
      return;
    }
  }
  word::Range s = story();
  if (unit == 4) {
    s.sections().item(k).range().select();
  } else {
    selectnthunit(s, k, kUnits[unit].name);
  }
  shownunit_ = k;
}

// Paragraphs and sections are reached through their range. Index 4, and any other value, takes the
// sections branch.
void FormatChangerDialog::selectlastof(const word::Range& range) {
  switch (values().changer.unitindex) {
    case 0:
      range.characters().last().select();
      break;
    case 1:
      range.words().last().select();
      break;
    case 2:
      range.sentences().last().select();
      break;
    case 3:
      range.paragraphs().last().range().select();
      break;
    default:
      range.sections().last().range().select();
      break;
  }
}

// changed starts true, so if the check inside ignoring does not finish, a change is reported and
// the caller counts everything again. Length is compared with storylength_, which initialise
// records.
bool FormatChangerDialog::storychanged(word::StoryType type) {
  bool changed = true;
  ignoring([&] {
    word::Range s = story();
    changed = ctx_.word.selection().storyType() != type || s.end() - s.start() != storylength_;
  });
  return changed;
}

// Selecting the story's last unit directly avoids counting to it. The shown unit becomes the total
// count.
void FormatChangerDialog::selectlastunit() {
  selectlastof(story());
  shownunit_ = unitcount();
}

// Saves the window's scroll percentages before the selection moves; follow later passes them to
// followselection.
void FormatChangerDialog::takescroll() { getscrollpercent(ctx_, savedvertical_, savedhorizontal_); }

void FormatChangerDialog::follow() {
  followselection(ctx_, savedvertical_, savedhorizontal_, *this);
  // The window shows the change and the new unit while the dialog stays open.
  ctx_.word.screenRefresh();
}

// unitsleft includes the current unit. With 3 left, a step of 3 fits and a step of 4 does not; a
// step of 0 never fits.
bool FormatChangerDialog::totalfits() {
  const auto& c = values().changer;
  return c.unitstep > 0 && c.unitstep <= c.unitsleft;
}

// Writes only when the text differs, so an unchanged box is left alone.
void FormatChangerDialog::settext(forms::ComboBox& box, std::u16string_view text) {
  if (box.text() != text) box.setText(std::u16string(text));
}

// Counts every unit kind in the story, fills the lists, and puts the insertion point back where it
// was. It runs again after any change, undo or redo that alters the story.
void FormatChangerDialog::initialise() {
  FormattingState& st = values();
  auto& c = st.changer;
  c.unitcounts.fill(0);
  st.currenttool = u"Format Changer";
  word::Selection& selection = ctx_.word.selection();
  // The selection's start is the point that is kept.
  if (selection.start() != selection.end()) selection.collapse(word::Collapse::start);
  common::setlistitems(ComboBox1, changerformatnames());
  word::Range s = story();
  storylength_ = s.end() - s.start();
  shownunit_ = 0;
  // The count of what lies before the insertion point: an empty stretch at the story's
  // start counts the character it stands in, which is none before it.
  const std::int64_t start = selection.start();
  // Example: an insertion point at the story's start records 0, and one after five characters
  // records 5.
  ctx_.state.recordedchars = start <= s.start() ? 0 : countunits(s, u"char", s.start(), start);
  // Each kind is tested by expanding a copy of the range. A kind Word refuses in this story is
  // left out of ComboBox2 and its count stays 0. That is why unitchanged matches the box's text
  // rather than its index.
  selection.collapse(word::Collapse::end);
  ComboBox2.clear();
  for (std::size_t i = 0; i < 5; ++i) {
    bool offered = true;
    try {
      word::Range probe = selection.range();
      probe.expand(kUnits[i].unit);
    } catch (const word::Error&) {
      offered = false;
    }
    if (!offered) continue;
    c.unitcounts[i + 1] = i == 4 ? s.sections().count() : countunits(s, kUnits[i].name);
    ComboBox2.addItem(std::u16string(kUnits[i].text));
  }
  // A story with no characters ends the tool without showing the dialog.
  if (c.unitcounts[1] == 0) {
    ctx_.state.showagain = false;
    return;
  }
  // The insertion point where it was.
  selectnthunit(s, ctx_.state.recordedchars + 1, u"char");
  selection.collapse(word::Collapse::start);
  // A story of one character ends the tool and hides the dialog.
  if (c.unitcounts[1] <= 1) {
    ctx_.state.showagain = false;
    hide();
    return;
  }
  // The totals offered grow with the character count: a story of 2,500 characters gets the ranges
  // starting at 1, 20 and 200, but not the one starting at 2000.
  std::int32_t by = 1;
  common::addnumberrange(ComboBox3, 1, 10, true, by);
  const std::int32_t chars = c.unitcounts[1];
  if (chars >= 100) common::addnumberrange(ComboBox3, 20, 100, false, by = 10);
  if (chars >= 1000) common::addnumberrange(ComboBox3, 200, 1000, false, by = 100);
  if (chars >= 10000) common::addnumberrange(ComboBox3, 2000, 10000, false, by = 1000);
  setupscrollbars(ctx_, *this);
  // Setting an index that is already 0 is not taken as a change, so the handler is called directly
  // in that case.
  ComboBox1.setListIndex(0);
  if (ComboBox1.listIndex() == 0) formatchanged();
  if (ComboBox2.listIndex() == 0) {
    unitchanged();
  } else {
    ComboBox2.setListIndex(0);
  }
  changerbuttonstates();
  trysetfocus(ComboBox1);
  ctx_.state.dropdownopen = false;
  ctx_.state.selectionattop = false;
  syncscrollbars(ctx_, *this);
  centreonword(ctx_, *this);
  placebesideselection(ctx_, false, *this);
}

void FormatChangerDialog::formatchanged() {
  if (ComboBox1.listCount() == 0) return;
  FormattingState& st = values();
  // A list with nothing picked is treated as the first format.
  st.changer.formatindex = ComboBox1.listIndex() < 0 ? 0 : ComboBox1.listIndex();
  if (totalfits() && !CommandButton1.enabled()) CommandButton1.setEnabled(true);
  const ChangerFormat& f = format();
  // invalue_ keeps valuechanged out while ComboBox4 is cleared and refilled. It is cleared before
  // valuechanged is called on purpose.
  invalue_ = true;
  switch (f.value) {
    // Formats with no value empty and disable the value box. The label's colours go back to
    // Label1's, undoing any tint a colour format gave it.
    case ValueKind::none:
      if (ComboBox4.listCount() > 0) ComboBox4.clear();
      ComboBox4.setText(u"");
      ComboBox4.setEnabled(false);
      if (!Label4.caption().empty()) {
        Label4.setForeColor(Label1.foreColor());
        Label4.setBackColor(Label1.backColor());
        Label4.setCaption(u"");
      }
      invalue_ = false;
      return;
    case ValueKind::fontname:
    case ValueKind::fontsize: {
      ComboBox4.setEnabled(true);
      Label4.setCaption(std::u16string(f.command));
      ComboBox4.clear();
      // Font names and sizes may be typed, so the box allows free text. Sizes are listed from 8 to
      // 36.
      ComboBox4.setStyle(forms::ComboStyle::dropDownCombo);
      if (f.value == ValueKind::fontname) {
        for (const std::u16string& name : ctx_.word.fontNames()) ComboBox4.addItem(name);
        fitlistcolumns(ctx_, ComboBox4);
      } else {
        std::int32_t by = 2;
        common::addnumberrange(ComboBox4, 8, 36, true, by);
      }
      invalue_ = false;
      // The box first shows the selection's current font name or size, then that text is checked.
      refreshvaluebox();
      valuechanged();
      return;
    }
    case ValueKind::colour:
    case ValueKind::highlight: {
      ComboBox4.setEnabled(true);
      Label4.setCaption(std::u16string(f.command));
      ComboBox4.clear();
      // Colours must come from the list. Shading uses its own colour list, chosen by the format's
      // road.
      ComboBox4.setStyle(forms::ComboStyle::dropDownList);
      const auto items =
          f.value == ValueKind::highlight ? highlightlist() : colourlist(f.road == Road::shading);
      for (const ListColour& item : items) ComboBox4.addItem(std::u16string(item.name));
      invalue_ = false;
      if (ComboBox4.listIndex() == 0) {
        valuechanged();
      } else {
        ComboBox4.setListIndex(0);
      }
      return;
    }
  }
  invalue_ = false;
}

void FormatChangerDialog::valuechanged() {
  // The guard also stops the settext call below from coming back in here.
  if (invalue_ || ComboBox4.listCount() == 0) return;
  invalue_ = true;
  FormattingState& st = values();
  const ChangerFormat& f = format();
  switch (f.value) {
    case ValueKind::fontname:
      // A typed font name enables Change only when it matches a listed font exactly and the total
      // fits.
      if (ComboBox4.findExact(ComboBox4.text()) < 0) {
        CommandButton1.setEnabled(false);
      } else {
        CommandButton1.setEnabled(totalfits());
      }
      Label4.setForeColor(Label1.foreColor());
      Label4.setBackColor(Label1.backColor());
      break;
    case ValueKind::fontsize: {
      Label4.setForeColor(Label1.foreColor());
      Label4.setBackColor(Label1.backColor());
      // The typed size is cleaned, used to decide whether Change is enabled, and then written back
      // in its cleaned form.
      const SizeText size = cleanfontsize(ComboBox4.text());
      if (size.text.empty()) {
        CommandButton1.setEnabled(false);
      } else {
        CommandButton1.setEnabled(sizeusable(size) && totalfits());
      }
      settext(ComboBox4, size.text);
      break;
    }
    case ValueKind::colour: {
      // For shading the label's background shows the sample, with its foreground reset; for a font
      // colour its foreground shows the sample, with its background reset. An entry without a
      // sample takes ComboBox1's colour.
      const bool shading = f.road == Road::shading;
      if (shading) {
        Label4.setForeColor(ComboBox1.foreColor());
      } else {
        Label4.setBackColor(ComboBox1.backColor());
      }
      const auto items = colourlist(shading);
      const std::int32_t i = ComboBox4.listIndex() < 0 ? 0 : ComboBox4.listIndex();
      const ListColour& item = items[static_cast<std::size_t>(i)];
      // Kept for applychosenformat, which passes it with the text of the value box.
      pickedcolour_ = item.value;
      if (shading) {
        Label4.setBackColor(item.sample.value_or(ComboBox1.backColor()));
      } else {
        Label4.setForeColor(item.sample.value_or(ComboBox1.foreColor()));
      }
      break;
    }
    case ValueKind::highlight: {
      const auto items = highlightlist();
      const std::int32_t i = ComboBox4.listIndex() < 0 ? 0 : ComboBox4.listIndex();
      const ListColour& item = items[static_cast<std::size_t>(i)];
      // The highlight choice goes into the shared state, where applychosenformat reads it.
      st.changer.highlightindex = item.value;
      Label4.setBackColor(item.sample.value_or(ComboBox1.backColor()));
      break;
    }
    case ValueKind::none:
      break;
  }
  invalue_ = false;
}

void FormatChangerDialog::refreshvaluebox() {
  const ChangerFormat& f = format();
  ignoring([&] {
    word::Font font = ctx_.word.selection().font();
    if (f.value == ValueKind::fontname) {
      ComboBox4.setText(font.name());
    } else if (f.value == ValueKind::fontsize) {
      const float size = font.size();
      // Word gives kUndefined when the selection's sizes are mixed, and the box is then left
      // empty.
      ComboBox4.setText(size == static_cast<float>(word::kUndefined)
                            ? std::u16string()
                            : base::cstr(static_cast<double>(size)));
    }
  });
  // An empty value box that is in use disables Change.
  if (ComboBox4.text().empty() && ComboBox4.enabled()) CommandButton1.setEnabled(false);
}

void FormatChangerDialog::unitchanged() {
  if (ComboBox2.listCount() == 0) return;
  // Scroll is saved only when no other operation is running. wasbusy puts the outer operation's
  // flag back at the end.
  if (!busy_) takescroll();
  const bool wasbusy = busy_;
  busy_ = true;
  auto& c = values().changer;
  for (std::int32_t i = 0; i < 5; ++i) {
    if (kUnits[i].text == ComboBox2.text()) c.unitindex = i;
  }
  word::Selection& selection = ctx_.word.selection();
  word::Range s = story();
  const std::int32_t count = unitcount();
  // Example: 100 characters with 30 before the selection's end give unitsleft 70 and unitposition
  // 30, and unit 31 is selected.
  if (c.unitindex == 0) {
    selection.collapse(word::Collapse::start);
    c.unitsleft =
        selection.end() < 1 ? count : count - countunits(s, u"char", s.start(), selection.end());
  } else if (c.unitindex < 4) {
    selection.expand(kUnits[c.unitindex].unit);
    selection.move(word::Unit::character, -1);
    c.unitsleft = selection.end() > 0
                      ? count - countunits(s, kUnits[c.unitindex].name, s.start(), selection.end())
                      : count;
  } else {
    // For sections: with 5 sections and the selection in the second, unitsleft is 1 + 5 - 2 = 4
    // and unitposition 1.
    selection.expand(word::Unit::section);
    selection.move(word::Unit::character, -1);
    c.unitsleft = 1 + count - selection.sections().first().index();
  }
  c.unitposition = count - c.unitsleft;
  selection.collapse(word::Collapse::end);
  // Clearing the shown unit makes selectunit count from the story's start instead of walking.
  shownunit_ = 0;
  selectunit(c.unitposition + 1);
  if (c.unitsleft > 0) {
    if (ComboBox3.listIndex() == 0) {
      totalchanged();
    } else {
      ComboBox3.setListIndex(0);
    }
  }
  ScrollBar3.setMin(1);
  ScrollBar3.setMax(count);
  // Example: 250 units give a large step of 25 and a small step of 2 (2.5 rounds to even).
  ScrollBar3.setLargeChange(barstep(count, 10));
  ScrollBar3.setSmallChange(barstep(count, 100));
  // A story with a single unit has nothing to scroll through, so the bar is disabled.
  ScrollBar3.setEnabled(count != 1);
  if (ScrollBar3.enabled()) ScrollBar3.setValue(c.unitposition + 1);
  busy_ = wasbusy;
  if (!busy_) follow();
  refreshvaluebox();
}

void FormatChangerDialog::totalchanged() {
  // intotal_ stops re-entry when limitnumberbox rewrites the box's text.
  if (intotal_ || ComboBox3.listCount() == 0) return;
  intotal_ = true;
  auto& c = values().changer;
  if (ComboBox3.findExact(ComboBox3.text()) < 0) common::limitnumberbox(ComboBox3);
  const std::u16string text = ComboBox3.text();
  // base::val reads the typed number; an empty box means a step of 0.
  c.unitstep = text.empty() ? 0 : static_cast<std::int32_t>(base::val(text));
  const std::u16string unit = ComboBox2.text();
  if (!text.empty()) {
    const std::int32_t n = c.unitstep;
    // Example: with 5 units left, a total of 5 hides Next but keeps Change; a total of 6 also
    // disables Change and Repeat.
    if (n >= c.unitsleft) {
      CommandButton2.setVisible(false);
    } else {
      CommandButton2.setVisible(true);
      CommandButton2.setControlTipText(u"Select " + base::cstr(n) + u" " + unit +
                                       u" Next. Shortcut Key Is Alt+.");
    }
    if (n > c.unitsleft) {
      CommandButton1.setEnabled(false);
      CommandButton5.setEnabled(false);
    } else {
      const ValueKind v = format().value;
      // Change stays disabled for a font name that is not listed, for a font size that is neither
      // listed nor usable, and for an empty colour.
      const bool novalue =
          ((v == ValueKind::fontname || v == ValueKind::fontsize) &&
           ComboBox4.findExact(ComboBox4.text()) < 0 &&
           !(v == ValueKind::fontsize && sizeusable(cleanfontsize(ComboBox4.text())))) ||
          (v == ValueKind::colour && ComboBox4.text().empty());
      CommandButton1.setEnabled(!novalue && n > 0);
      CommandButton1.setControlTipText(n > 1 ? u"Change Format Of The Selection Text And Next " +
                                                   base::cstr(n - 1) + u" " + unit
                                             : u"Change Format Of The Selection Text");
      changerbuttonstates();
    }
    // Previous is shown only if that many units lie before the current one: at unitposition 2, a
    // total of 3 hides it.
    if (c.unitposition < n) {
      CommandButton4.setVisible(false);
    } else {
      CommandButton4.setVisible(true);
      CommandButton4.setControlTipText(u"Select " + base::cstr(n) + u" " + unit +
                                       u" Previous. Shortcut Key is Alt+,");
    }
  } else {
    CommandButton2.setVisible(false);
    CommandButton4.setVisible(false);
    CommandButton1.setEnabled(false);
    CommandButton5.setEnabled(false);
    c.unitstep = 0;
  }
  if (ComboBox4.text().empty() && ComboBox4.enabled()) CommandButton1.setEnabled(false);
  intotal_ = false;
}

// Moves the selection a whole total of units forward or back. The counters are changed before the
// selection, and a move larger than the room on that side does nothing.
void FormatChangerDialog::step(bool forward) {
  auto& c = values().changer;
  const std::u16string text = ComboBox3.text();
  c.unitstep = text.empty() ? 0 : static_cast<std::int32_t>(base::val(text));
  const std::int32_t room = forward ? c.unitsleft : c.unitposition;
  if (c.unitstep <= 0 || c.unitstep > room) return;
  busy_ = true;
  takescroll();
  c.unitsleft += forward ? -c.unitstep : c.unitstep;
  c.unitposition += forward ? c.unitstep : -c.unitstep;
  word::Selection& selection = ctx_.word.selection();
  bool walked = false;
  // Characters and words with a step of at most 10 are walked from the selection itself. Each hop
  // goes from the selection's first or last unit to its neighbour.
  if (c.unitindex <= 1 && c.unitstep <= 10) {
    // Unit by unit from the selection: the cost does not grow with the position.
    const word::Unit unit = kUnits[c.unitindex].unit;
    walked = true;
    for (std::int32_t i = 0; i < c.unitstep && walked; ++i) {
      const word::Range sel = selection.range();
      const word::Range edge = c.unitindex == 0
                                   ? (forward ? sel.characters().first() : sel.characters().last())
                                   : (forward ? sel.words().first() : sel.words().last());
      const std::optional<word::Range> n = forward ? edge.next(unit) : edge.previous(unit);
      // The neighbour must touch the selection. If it does not, the walk stops and the unit is
      // selected by position instead.
      const bool joins = n && (forward ? n->start() == sel.end() : n->end() == sel.start());
      if (!joins) {
        walked = false;
        break;
      }
      n->select();
      // A walk that stopped halfway leaves no known unit selected.
      shownunit_ = 0;
      walked = forward ? selection.start() == sel.end() : selection.end() == sel.start();
    }
  }
  if (walked) {
    // Example: a forward word step of 3 from unitposition 9 leaves unitposition 12 and shows unit
    // 13.
    shownunit_ = c.unitposition + 1;
  } else {
    selectunit(c.unitposition + 1);
  }
  ScrollBar3.setValue(c.unitposition + 1);
  totalchanged();
  // Focus stays on the arrow just used, or moves to the other arrow when that one is hidden.
  forms::CommandButton& first = forward ? CommandButton2 : CommandButton4;
  forms::CommandButton& other = forward ? CommandButton4 : CommandButton2;
  if (first.visible()) {
    trysetfocus(first);
  } else if (other.visible()) {
    trysetfocus(other);
  }
  follow();
  refreshvaluebox();
  busy_ = false;
}

void FormatChangerDialog::next() { step(true); }
void FormatChangerDialog::previous() { step(false); }

void FormatChangerDialog::positionchanged() {
  // busy_ is set around every setValue the code makes, so this handler reacts only to the user
  // moving the bar.
  if (busy_) return;
  busy_ = true;
  takescroll();
  auto& c = values().changer;
  const std::int32_t v = ScrollBar3.value();
  // The bar's maximum selects the last unit directly instead of counting to it.
  if (v < ScrollBar3.max()) {
    selectunit(v);
  } else {
    selectlastunit();
  }
  c.unitposition = v - 1;
  // Example: 50 units at value 50 give unitposition 49 and unitsleft 1.
  c.unitsleft = unitcount() - c.unitposition;
  totalchanged();
  follow();
  trysetfocus(ScrollBar3);
  busy_ = false;
}

void FormatChangerDialog::change() {
  auto& c = values().changer;
  const std::u16string text = ComboBox3.text();
  c.unitstep = text.empty() ? 0 : static_cast<std::int32_t>(base::val(text));
  // The story type is read before the change so storychanged can compare against it.
  const word::StoryType type = ctx_.word.selection().storyType();
  if (!totalfits()) return;
  busy_ = true;
  takescroll();
  auto finish = [this] {
    follow();
    refreshvaluebox();
    busy_ = false;
  };
  // The units to change, counted from the current one rather than from the story's start.
  std::optional<word::Range> units;
  try {
    word::Selection& selection = ctx_.word.selection();
    // For a step above 1, the selection is stretched to the end of the unitstep-th unit counted
    // from the selection's start. Sections are indexed across the whole story, at unitposition +
    // unitstep.
    if (c.unitstep > 1) {
      const word::Range rest = ctx_.word.activeDocument()->range(selection.start(), story().end());
      std::int64_t end = 0;
      switch (c.unitindex) {
        case 0:
          end = rest.characters().item(c.unitstep).end();
          break;
        case 1:
          end = rest.words().item(c.unitstep).end();
          break;
        case 2:
          end = rest.sentences().item(c.unitstep).end();
          break;
        case 3:
          end = rest.paragraphs().item(c.unitstep).range().end();
          break;
        default:
          end = story().sections().item(c.unitposition + c.unitstep).range().end();
          break;
      }
      selection.setEnd(end);
    }
    units = selection.range();
  } catch (const word::Error&) {
    // If the units cannot be found, the change is dropped and the window only follows.
    return finish();
  }
  if (!repeatmode_) {
    const Outcome outcome = applychosenformat();
    if (outcome == Outcome::failed) return finish();
    // When nothing was applied, only the first unit of the range is left selected. The counters
    // stay as they were and the window does not follow.
    if (outcome == Outcome::notapplied) {
      ignoring([&] {
        word::Range first = *units;
        first.collapse(word::Collapse::start);
        first.expand(kUnits[c.unitindex].unit);
        first.select();
      });
      busy_ = false;
      return;
    }
  } else {
    // Repeat mode replays Word's last action in place of the chosen format.
    ignoring([&] { ctx_.word.activeDocument()->repeat(); });
  }
  // A change that moved the selection to another story or changed the story's length:
  // everything is counted afresh.
  if (storychanged(type)) {
    initialise();
    return finish();
  }
  auto& after = values().changer;
  ignoring([&] {
    // Example: with 3 units left and a step of 3, the branch below runs. The last unit of the
    // range stays selected, unitposition rises by 2 and unitsleft becomes 1.
    if (after.unitsleft - after.unitstep > 0) {
      after.unitsleft -= after.unitstep;
      after.unitposition += after.unitstep;
      const std::optional<word::Range> next =
          after.unitindex < 4 ? units->next(kUnits[after.unitindex].unit) : std::nullopt;
      if (next) {
        next->select();
        shownunit_ = after.unitposition + 1;
      } else {
        shownunit_ = 0;
        selectunit(after.unitposition + 1);
      }
    } else {
      // The step reached the story's end: its last unit stays selected.
      after.unitsleft = 1;
      after.unitposition = after.unitposition + after.unitstep - 1;
      selectlastof(*units);
      shownunit_ = after.unitposition + 1;
    }
  });
  ScrollBar3.setValue(after.unitposition + 1);
  totalchanged();
  finish();
}

void FormatChangerDialog::repeat() {
  // The flag lasts only for this change, so change calls Word's Repeat and skips
  // applychosenformat.
  repeatmode_ = true;
  change();
  repeatmode_ = false;
}

// After Word's undo or redo, a changed story is counted again. Otherwise unitchanged works out the
// position again from where the selection now is.
void FormatChangerDialog::undoorredo(bool redo) {
  busy_ = true;
  takescroll();
  const word::StoryType type = ctx_.word.selection().storyType();
  ignoring([&] {
    auto doc = ctx_.word.activeDocument();
    if (redo) {
      doc->redo();
    } else {
      doc->undo();
    }
  });
  if (storychanged(type)) {
    initialise();
  } else {
    unitchanged();
    changerbuttonstates();
    follow();
  }
  busy_ = false;
}

// The hidden bar holds Word's Repeat (37), Undo (128) and Redo (129) controls, and each one sets
// the state of its dialog button. A disabled control, or a tip that names an editing action,
// disables the button. With no bar name, nothing changes.
void FormatChangerDialog::changerbuttonstates() {
  const std::u16string bar = values().changer.temporarybarname;
  if (bar.empty()) return;
  ignoring([&] {
    word::CommandBarControls controls = ctx_.word.commandBars().item(bar).controls();
    for (std::int32_t i = 1; i <= controls.count(); ++i) {
      word::CommandBarControl control = controls.item(i);
      const std::int32_t id = control.id();
      if (id != 37 && id != 128 && id != 129) continue;
      forms::CommandButton& button =
          id == 37 ? CommandButton5 : (id == 128 ? CommandButton6 : CommandButton7);
      const std::optional<std::u16string> tip =
          control.enabled() ? changerbuttontip(control.tooltipText(), id != 37) : std::nullopt;
      button.setEnabled(tip.has_value());
      if (!tip) continue;
      if (id == 37) {
        values().changer.repeattip = *tip;
        changerrepeattip();
      } else {
        button.setControlTipText(*tip);
      }
    }
  });
}

// Example: repeattip "Repeat Bold", a total of 3 and unit "Word" give "Repeat Bold To The
// Selection Text And Next 2 Word".
void FormatChangerDialog::changerrepeattip() {
  if (!CommandButton5.enabled()) return;
  const auto& c = values().changer;
  const std::int32_t n = c.unitstep;
  CommandButton5.setControlTipText(n > 1 ? c.repeattip + u" To The Selection Text And Next " +
                                               base::cstr(n - 1) + u" " + ComboBox2.text()
                                         : c.repeattip + u" To The Selection Text");
}

FormatChangerDialog::Outcome FormatChangerDialog::applychosenformat() {
  FormattingState& st = values();
  const ChangerFormat& f = format();
  const std::int32_t index = st.changer.formatindex;
  // Outside repeat mode, formats 0 to 6 and 8 hide the dialog before they are applied.
  if (!repeatmode_ && (index <= 6 || index == 8)) hide();
  st.formatchanged.clear();
  if (f.road == Road::multiformat) {
    multiformat();
    // A Formatter run counts as applied only if it left the marker in formatchanged, which is
    // cleared just above.
    return values().formatchanged == u"rubah" ? Outcome::applied : Outcome::notapplied;
  }
  try {
    ChangerValue value{ComboBox4.text(), pickedcolour_, st.changer.highlightindex,
                       st.changer.temporarybarname};
    if (applyformat(ctx_, f, value)) st.formatchanged = u"rubah";
  } catch (const word::Error&) {
    return Outcome::failed;
  }
  // Formats from index 9 on count as applied whenever applyformat returns without an error.
  if (index >= 9) st.formatchanged = u"rubah";
  return st.formatchanged == u"rubah" ? Outcome::applied : Outcome::notapplied;
}

void FormatChangerDialog::multiformat() {
  // With only an insertion point there is nothing to format. formatchanged stays empty, so the
  // caller sees notapplied.
  if (ctx_.word.selection().type() == word::SelectionType::insertionPoint) return;
  // A tool inside the Formatter (Fill AutoText) empties the tool state: this dialog's
  // values come back afterwards.
  const FormattingState::FormatChanger kept = values().changer;
  const std::int32_t recorded = ctx_.state.recordedchars;
  auto formatter = loadformatter(ctx_);
  values().currenttool = u"Format Changer";
  formatter->arrangeformultiformat(caption());
  showformatter(ctx_, *formatter);
  // The Formatter's own close leaves abortflag and showagain changed. Both are reset so the Format
  // Changer keeps running after the Formatter closes.
  if (ctx_.state.abortflag != AbortFlag::closed) formatter->unload();
  ctx_.state.abortflag = AbortFlag::none;
  ctx_.state.showagain = true;
  ctx_.state.recordedchars = recorded;
  FormattingState& st = values();
  st.changer = kept;
  st.currenttool = u"Format Changer";
}

// Creates the form through the host and hands it the tool context. The caller keeps the shared
// pointer until it unloads the form.
std::shared_ptr<FormatChangerDialog> loadformatchanger(ToolContext& ctx) {
  return forms::load<FormatChangerDialog>(ctx.host, ctx);
}

}  // namespace wordtools::formatting
