/*
 * Builds the Autotext Inserter and Autotext Sorter dialog in code, wires its events, and holds the
 * two launchers. The constructor lays out both frames, and loadinserter or loadsorter then fits
 * the dialog to one mode; insertmode() reads that mode back from whether the Insert As box is
 * visible. Choosing a template in the template box fills the two entry lists and their boxes, and
 * a PairTimers timer runs while the dialog is up. The handlers coordinate through ctx_.state and
 * the autotext state's inserter fields: lastentered names the control the user last worked in, so
 * each Change handler acts only when its own control started the change. Insert and Undo share
 * insertcount, and the two scroll bars share scrollposition_.
 */
#include "wordtools/autotext/inserter_sorter_dialog.h"

#include <cmath>
#include <cstdlib>

#include "base/text.h"
#include "common/help_panel.h"
#include "common/list_helpers.h"
#include "platform/forms/constants.h"
#include "platform/word/application/application.h"
#include "platform/word/application/templates.h"
#include "platform/word/document/document.h"
#include "platform/word/document/pane.h"
#include "platform/word/document/selection.h"
#include "platform/word/document/view.h"
#include "platform/word/document/window.h"
#include "platform/word/text/error.h"
#include "wordtools/autotext/autotext_state.h"
#include "wordtools/autotext/autotext_templates.h"
#include "wordtools/autotext/entry_lists.h"
#include "wordtools/autotext/entry_sorting.h"
#include "wordtools/autotext/tool_dialogs.h"
#include "wordtools/framework/form_size.h"
#include "wordtools/framework/list_timers.h"
#include "wordtools/framework/placement.h"
#include "wordtools/framework/run_frame.h"
#include "wordtools/framework/text_units.h"
#include "wordtools/framework/tool_state.h"

namespace wordtools::autotext {

namespace {

// starttimer, stoptimer and onTerminate all use this slot, so the timer that gets disabled is the
// one that was enabled for this dialog.
constexpr int kTimer = 4;         // Timer4 keeps the entry lists together
// The lists' onEnter handlers write 1 or 2 into this entry of pairmaster, recording which list of
// the pair last took focus.
constexpr std::size_t kPair = 3;  // its entry in pairmaster

// A step of the large scroll bar: a tenth or a hundredth of the story, halves to even, at
// least one character.
std::int32_t scrollstep(std::int32_t max, double part) {
  // Example: a 25-character story with part 10 gives 2.5, which becomes 2; with part 100 it gives
  // 0.25, which becomes 0 and is raised to 1.
  const auto step = static_cast<std::int32_t>(std::nearbyint(max / part));
  return step < 1 ? 1 : step;
}

// The inserter checks this before it touches the active window's pane.
bool anydocument(ToolContext& ctx) { return ctx.word.documents().count() > 0; }

}  // namespace

// Each control is added to the form or to its frame, and the member references are bound to what
// add returns. The last argument of placecontrol counts up within each frame.
InserterSorterDialog::InserterSorterDialog(forms::Host& host, ToolContext& ctx,
                                           std::u16string title)
    : forms::Form(host, u"UserForm21"),
      Frame1(add<forms::Frame>(u"Frame1")),
      Label1(Frame1.add<forms::Label>(u"Label1")),
      ComboBox1(Frame1.add<forms::ComboBox>(u"ComboBox1")),
      CommandButton3(Frame1.add<forms::CommandButton>(u"CommandButton3")),
      Frame2(add<forms::Frame>(u"Frame2")),
      Label3(Frame2.add<forms::Label>(u"Label3")),
      ComboBox3(Frame2.add<forms::ComboBox>(u"ComboBox3")),
      ListBox1(Frame2.add<forms::ListBox>(u"ListBox1")),
      Label5(Frame2.add<forms::Label>(u"Label5")),
      ComboBox4(Frame2.add<forms::ComboBox>(u"ComboBox4")),
      ListBox2(Frame2.add<forms::ListBox>(u"ListBox2")),
      Label4(Frame2.add<forms::Label>(u"Label4")),
      ComboBox2(Frame2.add<forms::ComboBox>(u"ComboBox2")),
      CheckBox1(Frame2.add<forms::CheckBox>(u"CheckBox1")),
      ScrollBar1(Frame2.add<forms::ScrollBar>(u"ScrollBar1")),
      ScrollBar2(Frame2.add<forms::ScrollBar>(u"ScrollBar2")),
      CommandButton1(Frame2.add<forms::CommandButton>(u"CommandButton1")),
      CommandButton4(Frame2.add<forms::CommandButton>(u"CommandButton4")),
      CommandButton2(Frame2.add<forms::CommandButton>(u"CommandButton2")),
      HelpTeks(add<forms::RichTextBox>(std::u16string(common::kHelpPanelName))),
      ctx_(ctx) {
  setCaption(std::move(title));
  setFont(dialogfont());
  // This is the insert mode's full size; arrangeforsort later takes 26 points off it.
  setinsidesize(*this, ctx.units, 398.25, 179.25);
  placecontrol(Frame1, 6, 6, 388, 36, 0);
  placecontrol(Label1, 6, 9, 81, 10.5f, 0).setCaption(u"Autotext  In Template :");
  Label1.setAccelerator(u'T');
  placecontrol(ComboBox1, 89, 6, 217, 18, 1);
  ComboBox1.setStyle(forms::ComboStyle::dropDownList);
  ComboBox1.setListRows(4);
  ComboBox1.setShowDropButtonWhen(forms::ShowDropButtonWhen::always);
  ComboBox1.setMatchEntry(forms::MatchEntry::complete);
  placecontrol(CommandButton3, 312, 6, 66, 20, 2).setCaption(u"Other Template");
  CommandButton3.setAccelerator(u'o');
  CommandButton3.setControlTipText(u"Open Other Template File");
  placecontrol(Frame2, 6, 48, 388, 126, 1);
  placecontrol(Label3, 6, 6, 79.5f, 10.5f, 0).setCaption(u"Autotext Entry Name :");
  Label3.setAccelerator(u'A');
  placecontrol(ComboBox3, 6, 18, 150, 18, 1);
  placecontrol(ListBox1, 6, 36, 150, 57, 2);
  placecontrol(Label5, 156, 6, 87, 10.5f, 3).setCaption(u"Autotext Entry Content :");
  Label5.setAccelerator(u'y');
  placecontrol(ComboBox4, 156, 18, 150, 18, 4);
  // The name and content boxes get no drop button, which matches entryboxkey swallowing the keys
  // that would drop them down.
  for (forms::ComboBox* box : {&ComboBox3, &ComboBox4}) {
    box->setShowDropButtonWhen(forms::ShowDropButtonWhen::never);
    box->setMatchEntry(forms::MatchEntry::complete);
  }
  placecontrol(ListBox2, 156, 36, 150, 57, 5);
  placecontrol(Label4, 12, 105, 39, 10.5f, 6).setCaption(u"Insert As :");
  Label4.setAccelerator(u'n');
  placecontrol(ComboBox2, 53, 102, 84, 18, 7);
  ComboBox2.setStyle(forms::ComboStyle::dropDownList);
  ComboBox2.setListRows(2);
  placecontrol(CheckBox1, 196, 102, 69, 18, 8).setCaption(u"Add A Space");
  CheckBox1.setAccelerator(u'S');
  CheckBox1.setControlTipText(u"Add A Space After Inserting Autotext");
  placecontrol(ScrollBar1, 372, 0, 12, 98, 9);
  ScrollBar1.setControlTipText(
      u"Move Insertion Point To The Front Of  Previous Or Next Character. Press F11 To Go To "
      u"This Scrollbar");
  placecontrol(ScrollBar2, 372, 98, 12, 24, 10);
  ScrollBar2.setControlTipText(
      u"Move Insertion Point To The Front Of  One Previous Or Next Character. Press Shift+F11 "
      u"To Go To This Scrollbar");
  for (forms::ScrollBar* bar : {&ScrollBar1, &ScrollBar2}) {
    bar->setOrientation(forms::Orientation::vertical);
  }
  placecontrol(CommandButton1, 312, 24, 54, 20, 11).setCaption(u"Sort");
  CommandButton1.setAccelerator(u'S');
  // Enter runs Insert or Sort, whichever this button does in the current mode.
  CommandButton1.setDefault(true);
  placecontrol(CommandButton4, 312, 48, 54, 20, 12).setCaption(u"Undo");
  CommandButton4.setAccelerator(u'U');
  placecontrol(CommandButton2, 312, 72, 54, 20, 13).setCaption(u"Close");
  HelpTeks.setVisible(false);
  // The help panel sits just past the form's inside width of 398.25, so it stays out of view until
  // shown.
  HelpTeks.setGeometry(398, 6, 200, common::kHiddenPanelHeight);
  HelpTeks.setTabIndex(2);

  onInitialize = [this] { initialise(); };
  // The timer is stopped before the timers are unloaded, because setdialog gave them a pointer to
  // this dialog.
  onTerminate = [this] {
    stoptimer();
    if (timers_) {
      timers_->unload();
      timers_.reset();
    }
  };
  bindtooldialog(ctx_, *this, keys_);

  ComboBox1.onChange = [this] { templatechanged(); };
  // The mode is read from the Insert As box's visibility at each click.
  CommandButton1.onClick = [this] {
    if (insertmode()) {
      insert();
    } else {
      sort();
    }
  };
  CommandButton4.onClick = [this] { undo(); };
  CommandButton2.onClick = [this] { close(); };
  CommandButton3.onClick = [this] { othertemplate(); };
  ScrollBar1.onChange = [this] { scrollbar1changed(); };
  ScrollBar2.onChange = [this] { scrollbar2changed(); };
  for (forms::ComboBox* box : {&ComboBox1, &ComboBox2}) {
    // Each click on a drop button flips dropdownopen. The template box's key handlers then read it
    // to tell an open list from a closed one.
    box->onDropButtonClick = [this] { ctx_.state.dropdownopen = !ctx_.state.dropdownopen; };
  }

  auto& at = autotextState(ctx_.state);
  ListBox1.onEnter = [this] { ctx_.state.pairmaster[kPair] = 1; };
  ListBox2.onEnter = [this] { ctx_.state.pairmaster[kPair] = 2; };
  for (forms::ListBox* list : {&ListBox1, &ListBox2}) {
    forms::ListBox* partner = list == &ListBox1 ? &ListBox2 : &ListBox1;
    const std::u16string name = list == &ListBox1 ? u"list1" : u"list2";
    // Only a list with at least two items marks itself as lastentered; otherwise the mark keeps
    // its earlier value.
    list->onMouseDown = [this, list, name, &at](std::int16_t, std::int16_t, float, float) {
      if (list->listCount() > 1) at.inserter.lastentered = name;
    };
    // The change is mirrored only when this list started it. Example: a click on item 3 of list1
    // sets lastentered to "list1", and list1's change sets list2 to index 3. list2's change then
    // sees "list1" rather than "list2" and returns, so the two lists never bounce indexes back and
    // forth.
    list->onChange = [this, list, partner, name, &at] {
      if (list->listCount() == 0 || at.inserter.lastentered != name) return;
      if (partner->listIndex() != list->listIndex()) partner->setListIndex(list->listIndex());
      trysetfocus(*list);
    };
    list->onKeyDown = [this, list, name, &at](std::int16_t& key, std::int16_t shift) {
      if (list->listCount() > 1) at.inserter.lastentered = name;
      keydown(key, shift, name, common::ControlKind::single, *list);
    };
  }
  // entryboxkey set this mark, so the boxes sync their lists only after the user typed in them,
  // not when syncpairindex itself changes their text.
  ComboBox3.onChange = [this, &at] {
    if (at.inserter.lastentered == u"combo3") {
      syncpairindex(ComboBox3, ListBox1, ListBox2, ComboBox4);
    }
  };
  ComboBox4.onChange = [this, &at] {
    if (at.inserter.lastentered == u"combo4") {
      syncpairindex(ComboBox4, ListBox2, ListBox1, ComboBox3);
    }
  };
  ComboBox3.onKeyDown = [this](std::int16_t& key, std::int16_t shift) {
    entryboxkey(key, shift, ComboBox3, ListBox1);
  };
  ComboBox4.onKeyDown = [this](std::int16_t& key, std::int16_t shift) {
    entryboxkey(key, shift, ComboBox4, ListBox2);
  };
  // Up, Down, PageUp and PageDown with no modifier mark "combo", and so does any other key while
  // the list is open. Esc on an open list, or any other key on a closed one, clears the mark.
  // templatechanged reads the mark: "combo" focuses the box and drops it down again, while an
  // empty mark only focuses it.
  ComboBox1.onKeyDown = [this, &at](std::int16_t& key, std::int16_t shift) {
    const bool open = ctx_.state.dropdownopen;
    const bool moving =
        key == forms::vkDown || key == forms::vkUp || key == forms::vkPrior || key == forms::vkNext;
    if (moving && shift == 0) {
      at.inserter.lastentered = u"combo";
    } else if ((key == forms::vkEscape && shift == 0 && open) || !open) {
      at.inserter.lastentered = u"";
    } else {
      at.inserter.lastentered = u"combo";
    }
    keydown(key, shift, u"combo1", common::ControlKind::combo, ComboBox1);
  };
  ComboBox1.onKeyUp = [this](std::int16_t& key, std::int16_t shift) {
    // Releasing Esc with the list closed moves focus to the name box, but only when that box has
    // entries.
    if (key == forms::vkEscape && shift == 0 && !ctx_.state.dropdownopen &&
        ComboBox3.listCount() > 0) {
      trysetfocus(ComboBox3);
    }
  };
  ComboBox2.onKeyDown = [this](std::int16_t& key, std::int16_t shift) {
    keydown(key, shift, u"combo2", common::ControlKind::combo, ComboBox2);
  };

  struct Keyed {
    forms::Control* control;
    std::u16string_view topic;
  };
  // Each of these controls sends its keys to keydown with its own topic and as a button; an empty
  // topic is passed where no topic is named.
  for (const Keyed& k : {Keyed{&CheckBox1, u"check1"}, Keyed{&ScrollBar1, u"scroll1"},
                         Keyed{&ScrollBar2, u"scroll2"}, Keyed{&CommandButton3, u"button3"},
                         Keyed{&CommandButton4, u"button4"}, Keyed{&CommandButton1, u""},
                         Keyed{&CommandButton2, u""}, Keyed{&Frame1, u""}, Keyed{&Frame2, u""},
                         Keyed{&HelpTeks, u""}}) {
    forms::Control* c = k.control;
    const std::u16string topic(k.topic);
    c->onKeyDown = [this, c, topic](std::int16_t& key, std::int16_t shift) {
      keydown(key, shift, topic, common::ControlKind::button, *c);
    };
  }
  for (forms::Control* c :
       {static_cast<forms::Control*>(&CommandButton1),
        static_cast<forms::Control*>(&CommandButton4),
        static_cast<forms::Control*>(&CommandButton2),
        static_cast<forms::Control*>(&CommandButton3), static_cast<forms::Control*>(&CheckBox1),
        static_cast<forms::Control*>(&ScrollBar1), static_cast<forms::Control*>(&ScrollBar2),
        static_cast<forms::Control*>(&ComboBox2), static_cast<forms::Control*>(&HelpTeks)}) {
    c->onKeyUp = [this](std::int16_t&, std::int16_t) { letters_.run(); };
  }
  addletters();
  bindhelp();
}

std::shared_ptr<InserterSorterDialog> loadinserter(ToolContext& ctx) {
  // The mode is applied after loading. Until arrangeforsort hides ComboBox2, insertmode() reports
  // insert mode.
  auto dialog = forms::load<InserterSorterDialog>(ctx.host, ctx, u"Autotext Inserter");
  dialog->arrangeforinsert();
  return dialog;
}

std::shared_ptr<InserterSorterDialog> loadsorter(ToolContext& ctx) {
  auto dialog = forms::load<InserterSorterDialog>(ctx.host, ctx, u"Autotext Sorter");
  dialog->arrangeforsort();
  return dialog;
}

void InserterSorterDialog::arrangeforinsert() {
  ComboBox2.clear();
  ComboBox2.addItem(u"Formatted Text");
  ComboBox2.addItem(u"Text");
  // Index 0, "Formatted Text", is the text that insert compares to decide whether formatting goes
  // in with the entry.
  ComboBox2.setListIndex(0);
  CommandButton1.setCaption(u"Insert");
  CommandButton1.setAccelerator(u'I');
  // Undo stays disabled until an insertion succeeds.
  CommandButton4.setEnabled(false);
}

// Hides the insert-only controls, takes 26 points off the frame and the form, widens the two
// remaining buttons and lays them out as a pair.
void InserterSorterDialog::arrangeforsort() {
  for (forms::Control* c :
       {static_cast<forms::Control*>(&Label4), static_cast<forms::Control*>(&ComboBox2),
        static_cast<forms::Control*>(&CommandButton4), static_cast<forms::Control*>(&ScrollBar1),
        static_cast<forms::Control*>(&ScrollBar2), static_cast<forms::Control*>(&CheckBox1)}) {
    c->setVisible(false);
  }
  Frame2.setHeight(Frame2.height() - 26);
  // The frame's height is set in points, but the form's height goes through pointstoformunits.
  setHeight(height() - static_cast<float>(pointstoformunits(ctx_, 26, true)));
  CommandButton1.setWidth(66);
  CommandButton2.setWidth(66);
  layoutbuttons();
}

void InserterSorterDialog::initialise() {
  auto& at = autotextState(ctx_.state);
  // A cleared mark makes templatechanged only focus the template box when choosing the remembered
  // item changes it.
  at.inserter.lastentered.clear();
  ctx_.state.currentlist = &ComboBox1;
  // Sort and Other Template run this again, and an earlier run may have disabled the template box
  // when no templates were listed.
  if (!ComboBox1.enabled()) ComboBox1.setEnabled(true);
  ComboBox1.clear();
  bool listed = false;
  if (ctx_.word.templates().count() > 0) {
    filltemplatelist(ctx_, ctx_.state.remembereditem, caption());
    if (ComboBox1.listCount() > 0) {
      fitlistcolumns(ctx_, ComboBox1);
      selectremembereditem(ctx_);
      listed = true;
    }
  }
  if (!listed) {
    // With no template listed, there is nothing to insert or sort.
    CommandButton1.setEnabled(false);
    ComboBox1.setEnabled(false);
  }
  centreonword(ctx_, *this);
  // The box has just been refilled and is not dropped down.
  ctx_.state.dropdownopen = false;
  starttimer();
}

void InserterSorterDialog::starttimer() {
  // The timers are loaded once and reused each time initialise runs.
  if (!timers_) timers_ = forms::load<PairTimers>(host(), ctx_);
  timers_->setdialog(kTimer, this);
  timers_->timer(kTimer).setEnabled(true);
}

void InserterSorterDialog::stoptimer() {
  if (!timers_) return;
  timers_->timer(kTimer).setEnabled(false);
}

void InserterSorterDialog::templatechanged() {
  // Clearing or emptying the box also fires Change; those events are ignored here.
  if (ComboBox1.listCount() == 0 || ComboBox1.text().empty()) return;
  auto& at = autotextState(ctx_.state);
  ctx_.state.remembereditem = ComboBox1.text();
  at.currenttemplate = templateindex(ctx_, ctx_.state.remembereditem);
  try {
    auto t = ctx_.word.templates().item(at.currenttemplate);
    // The lists are refilled only when a different template is chosen. sort clears shownfullname_
    // so that this comparison forces a refill after entries are renamed. A Word error skips the
    // refill and leaves the lists as they were.
    if (base::lcase(t->fullName()) != shownfullname_) {
      fillentrylists(ctx_, shownfullname_, at.currenttemplate, at.inserter.entrycount,
                     {ListBox1, ListBox2, ComboBox3, ComboBox4}, 57, 55, 59);
      CommandButton1.setEnabled(at.inserter.entrycount > 0);
    }
  } catch (const word::Error&) {
  }
  layoutbuttons();
  if (at.inserter.lastentered == u"combo") {
    trysetfocus(ComboBox1);
    ComboBox1.dropDown();
  } else if (at.inserter.lastentered.empty()) {
    trysetfocus(ComboBox1);
  }
}

// The buttons share the height beside the lists in equal gaps.
void InserterSorterDialog::layoutbuttons() {
  if (insertmode()) {
    // Example in insert mode: (57 + 18 − 60) / 4 = 3.75, where 60 is three 20-point buttons. The
    // buttons' tops come out at 21.75, 45.5 and 69.25.
    const float gap = (ListBox1.height() + ComboBox3.height() - 60) / 4;
    CommandButton1.setTop(ComboBox3.top() + gap);
    CommandButton4.setTop(CommandButton1.top() + 20 + gap);
    CommandButton2.setTop(CommandButton4.top() + 20 + gap);
  } else {
    // Example in sort mode: (57 − 40) / 3 ≈ 5.67, so the two buttons' tops are about 41.67 and
    // 67.33.
    const float gap = (ListBox1.height() - 40) / 3;
    CommandButton1.setTop(ListBox1.top() + gap);
    CommandButton2.setTop(CommandButton1.top() + 20 + gap);
  }
}

void InserterSorterDialog::insert() {
  auto& at = autotextState(ctx_.state);
  word::Selection& sel = ctx_.word.selection();
  try {
    auto entry = ctx_.word.templates()
                     .item(at.currenttemplate)
                     ->autoTextEntries()
                     .item(ListBox1.listIndex() + 1);
    entry.insert(sel.range(), ComboBox2.text() == u"Formatted Text");
  } catch (const word::Error&) {
    // Nothing went in, so Undo has nothing more to take back.
    return;
  }
  // insertcount counts Word actions for Undo: one for the entry and one more for the space.
  // Example: two insertions with Add A Space checked make 4, so four Undo clicks take both back.
  ++at.inserter.insertcount;
  if (CheckBox1.value()) {
    try {
      sel.typeText(u" ");
      ++at.inserter.insertcount;
    } catch (const word::Error&) {
    }
  }
  CommandButton4.setEnabled(true);
  // An insertion changes the story's length and the insertion point, so both bars are set again.
  rubahscroll1();
  revealselection(ctx_, *this);
}

void InserterSorterDialog::undo() {
  auto& at = autotextState(ctx_.state);
  bool undone = false;
  try {
    undone = ctx_.word.activeDocument()->undo(1);
  } catch (const word::Error&) {
  }
  // When Word undoes nothing, or fails, the count is dropped and Undo is disabled, even if
  // insertions were still counted.
  if (!undone) {
    at.inserter.insertcount = 0;
    undoended();
    revealselection(ctx_, *this);
    return;
  }
  rubahscroll1();
  if (--at.inserter.insertcount <= 0) {
    at.inserter.insertcount = 0;
    undoended();
  }
  revealselection(ctx_, *this);
}

void InserterSorterDialog::undoended() {
  // Focus is moved because the control being disabled may be the one that has it.
  CommandButton4.setEnabled(false);
  if (CommandButton1.enabled()) {
    trysetfocus(CommandButton1);
  } else {
    trysetfocus(ComboBox1);
  }
}

void InserterSorterDialog::sort() {
  try {
    sortentries(ctx_, u"50%", caption());
  } catch (const word::Error&) {
  }
  ctx_.word.setStatusBar(u"");
  // Clearing the shown name makes the re-listing refill the entry lists with their new names.
  shownfullname_.clear();
  initialise();
}

void InserterSorterDialog::rubahscroll1() {
  // With scrollposition_ at 0, the Change events fired by setMax and setValue on both bars return
  // at once.
  scrollposition_ = 0;
  std::int32_t max = 1;
  std::int32_t value = 1;
  try {
    word::Selection& sel = ctx_.word.selection();
    const word::Range story = ctx_.word.activeDocument()->storyRanges(sel.storyType());
    max = countunits(story, u"char");
    word::Range first = sel.range();
    first.collapse(word::Collapse::start);
    first.moveEnd(word::Unit::character, 1);
    // value is the number of the character that follows the insertion point, counted from 1.
    // Example: in a 500-character story with the point before character 120, max is 500, the large
    // change 50, the small change 5, and the value 120. If Word fails, max stays 1 and both bars
    // are disabled.
    value = countunits(story, u"char", 0, first.end());
  } catch (const word::Error&) {
  }
  ScrollBar1.setMin(1);
  ScrollBar1.setMax(max);
  ScrollBar1.setLargeChange(scrollstep(max, 10));
  ScrollBar1.setSmallChange(scrollstep(max, 100));
  ScrollBar1.setEnabled(max != 1);
  if (ScrollBar1.enabled()) ScrollBar1.setValue(value);
  scrollposition_ = 0;
  ScrollBar2.setMin(1);
  ScrollBar2.setMax(max);
  ScrollBar2.setLargeChange(1);
  ScrollBar2.setSmallChange(1);
  ScrollBar2.setEnabled(max != 1);
  // ScrollBar2 gets the same value as scrollposition_, so its Change event returns without moving
  // anything.
  scrollposition_ = ScrollBar1.value();
  if (ScrollBar2.enabled()) ScrollBar2.setValue(scrollposition_);
}

void InserterSorterDialog::placeatcharacter(std::int32_t n) {
  word::Selection& sel = ctx_.word.selection();
  const word::Range story = ctx_.word.activeDocument()->storyRanges(sel.storyType());
  // The nth character is selected and then collapsed to its start, which matches the meaning of a
  // scroll value.
  selectnthunit(story, n, u"char");
  sel.collapse(word::Collapse::start);
}

void InserterSorterDialog::scrollbar1changed() {
  const std::int32_t value = ScrollBar1.value();
  // The guard skips the events fired while rubahscroll1 resets the bars, and also the echo from
  // ScrollBar2.
  if (scrollposition_ <= 0 || value == scrollposition_) return;
  try {
    const std::int32_t by = value - scrollposition_;
    word::Selection& sel = ctx_.word.selection();
    // Short moves step through the characters one by one, while longer ones jump straight there.
    // Example: 120 to 130 moves right 10 characters; 120 to 170 places the point at character 170.
    if (std::abs(by) <= 20) {
      if (by > 0) {
        sel.moveRight(word::Unit::character, by);
      } else {
        sel.moveLeft(word::Unit::character, -by);
      }
    } else {
      placeatcharacter(value);
    }
  } catch (const word::Error&) {
  }
  scrollposition_ = value;
  ScrollBar2.setValue(scrollposition_);
  revealselection(ctx_, *this);
}

void InserterSorterDialog::scrollbar2changed() {
  const std::int32_t value = ScrollBar2.value();
  if (scrollposition_ <= 0 || value == scrollposition_) return;
  try {
    word::Selection& sel = ctx_.word.selection();
    // At either end of the bar the point is placed exactly, so it matches the bar's end even if
    // single steps drifted.
    if (value == ScrollBar2.min() || value == ScrollBar2.max()) {
      placeatcharacter(value);
    } else if (value > scrollposition_) {
      sel.moveRight(word::Unit::character, 1);
    } else {
      sel.moveLeft(word::Unit::character, 1);
    }
  } catch (const word::Error&) {
  }
  scrollposition_ = value;
  ScrollBar1.setValue(scrollposition_);
  revealselection(ctx_, *this);
}

void InserterSorterDialog::othertemplate() {
  const std::int32_t before = ctx_.word.templates().count();
  // The timer is stopped while Word's Open dialog runs.
  stoptimer();
  openothertemplate(ctx_, *this);
  if (ctx_.word.templates().count() != before) {
    // The shown template's name is remembered before initialise lists the templates again.
    // initialise restarts the timer itself, which is why only the other branch restarts it here.
    ctx_.state.remembereditem = shownfullname_;
    initialise();
  } else {
    starttimer();
  }
  trysetfocus(ComboBox1);
}

void InserterSorterDialog::close() {
  // Clearing showagain ends the inserter's show loop after show returns. The dialog is hidden
  // here, and unloading is left to the launcher.
  ctx_.state.showagain = false;
  hide();
}

void InserterSorterDialog::entryboxkey(std::int16_t& keyCode, std::int16_t shift,
                                       forms::ComboBox& box, forms::ListBox& list) {
  // Setting the mark lets this box's Change event sync the lists.
  autotextState(ctx_.state).inserter.lastentered = &box == &ComboBox3 ? u"combo3" : u"combo4";
  const bool moving = keyCode == forms::vkDown || keyCode == forms::vkUp ||
                      keyCode == forms::vkPrior || keyCode == forms::vkNext;
  if (moving &&
      (shift == 0 || shift == forms::kCtrlMask || shift == forms::kShiftMask + forms::kAltMask)) {
    common::jumptokeylist(keyCode, box, list, ComboBox1, CommandButton3);
    return;
  }
  // The boxes never drop down.
  if ((moving && shift == forms::kAltMask && keyCode != forms::vkPrior) || keyCode == forms::vkF4) {
    keyCode = 0;
    return;
  }
  keydown(keyCode, shift, u"nohelp", common::ControlKind::button, box);
}

// ---- Launchers ----------------------------------------------------------------------------

void insertentries(ToolContext& ctx, bool full) {
  std::int32_t zoom = 0;
  std::optional<word::ViewType> viewType;
  // begindoctool records the zoom and view, and enddoctool puts them back afterwards.
  begindoctool(ctx, u"Autotext Inserter", zoom, viewType, full);
  if (!ctx.state.showagain || !anydocument(ctx)) return;
  word::Pane pane = ctx.word.activeWindow().activePane();
  // A main-text selection in outline or master view is switched to normal view before the dialog
  // opens.
  if (pane.selectionRange().storyType() == word::StoryType::mainText &&
      (pane.view().type() == word::ViewType::outline ||
       pane.view().type() == word::ViewType::master)) {
    pane.view().setType(word::ViewType::normal);
  }
  rememberopentemplates(ctx);
  auto dialog = loadinserter(ctx);
  dialog->rubahscroll1();
  // The autotext state lives in ctx.state across runs, so the count from an earlier run is cleared
  // here.
  autotextState(ctx.state).inserter.insertcount = 0;
  ctx.state.showagain = true;
  // The dialog is shown again for as long as showagain stays true after it hides; Close clears
  // showagain. The selection is brought into view before each showing.
  do {
    revealselection(ctx, *dialog);
    if (ctx.state.showagain) dialog->show();
  } while (ctx.state.showagain);
  // When abortflag is closed, the dialog is not unloaded here.
  if (ctx.state.abortflag != AbortFlag::closed) dialog->unload();
  enddoctool(ctx, zoom, viewType);
  closenewtemplates(ctx);
}

void sorttemplateentries(ToolContext& ctx) {
  // The sorter, unlike the inserter, needs no open document. Its dialog is shown between
  // rememberopentemplates and closenewtemplates, just as the inserter's is.
  rememberopentemplates(ctx);
  auto dialog = loadsorter(ctx);
  showwhileasked(ctx, *dialog);
  closenewtemplates(ctx);
  ctx.word.setStatusBar(u"");
}

}  // namespace wordtools::autotext
