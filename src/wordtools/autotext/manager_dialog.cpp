/*
 * Runs the Autotext Manager form, which copies, renames and deletes Autotext entries and launches
 * the other Autotext tools. The constructor lays out every control and wires its events, shortcut
 * letters and right-click help. initialise fills the template list, and templatechanged fills the
 * name and content lists, or the search hits, for the chosen template. copy, deleteentries and
 * rename all turn the rows held in record_ into entry keys through collectselection. Each of them
 * stops the timer and resets ctx_.state.contentfilled first, then restarts the timer and sets
 * contentfilled to false when done. Much of this state, such as the current template, the selected
 * entries and the abort flag, lives in the shared ctx_.state and autotextState.
 */
#include "wordtools/autotext/manager_dialog.h"

#include <algorithm>
#include <set>

#include "base/number.h"
#include "base/text.h"
#include "common/help_markup.h"
#include "common/help_panel.h"
#include "common/help_topics.h"
#include "common/list_helpers.h"
#include "common/row_index_list.h"
#include "platform/forms/constants.h"
#include "platform/word/application/application.h"
#include "platform/word/application/templates.h"
#include "platform/word/document/autotext.h"
#include "platform/word/text/error.h"
#include "wordtools/autotext/autotext_templates.h"
#include "wordtools/autotext/copy_dialog.h"
#include "wordtools/autotext/entry_lists.h"
#include "wordtools/autotext/entry_name_dialog.h"
#include "wordtools/autotext/tool_dialogs.h"
#include "wordtools/framework/form_size.h"
#include "wordtools/framework/list_timers.h"
#include "wordtools/framework/placement.h"
#include "wordtools/framework/tool_state.h"
#include "wordtools/framework/tools.h"

namespace wordtools::autotext {

namespace {

constexpr std::u16string_view kManagerFormCode = u"form13";

}  // namespace

// The member initialisers create every control under its parent frame, so the declaration order of
// the members must match this parent-first order.
ManagerDialog::ManagerDialog(forms::Host& host, ToolContext& ctx)
    : forms::Form(host, u"UserForm13"),
      Frame1(add<forms::Frame>(u"Frame1")),
      Label1(Frame1.add<forms::Label>(u"Label1")),
      ListBox2(Frame1.add<forms::ListBox>(u"ListBox2")),
      CommandButton4(Frame1.add<forms::CommandButton>(u"CommandButton4")),
      Label3(Frame1.add<forms::Label>(u"Label3")),
      ComboBox1(Frame1.add<forms::ComboBox>(u"ComboBox1")),
      ListBox1(Frame1.add<forms::ListBox>(u"ListBox1")),
      Label4(Frame1.add<forms::Label>(u"Label4")),
      ComboBox2(Frame1.add<forms::ComboBox>(u"ComboBox2")),
      ListBox3(Frame1.add<forms::ListBox>(u"ListBox3")),
      CommandButton1(Frame1.add<forms::CommandButton>(u"CommandButton1")),
      CommandButton5(Frame1.add<forms::CommandButton>(u"CommandButton5")),
      CommandButton2(Frame1.add<forms::CommandButton>(u"CommandButton2")),
      Frame2(add<forms::Frame>(u"Frame2")),
      OptionButton1(Frame2.add<forms::OptionButton>(u"OptionButton1")),
      OptionButton2(Frame2.add<forms::OptionButton>(u"OptionButton2")),
      OptionButton3(Frame2.add<forms::OptionButton>(u"OptionButton3")),
      OptionButton4(Frame2.add<forms::OptionButton>(u"OptionButton4")),
      OptionButton5(Frame2.add<forms::OptionButton>(u"OptionButton5")),
      CommandButton6(Frame2.add<forms::CommandButton>(u"CommandButton6")),
      CommandButton3(add<forms::CommandButton>(u"CommandButton3")),
      Frame3(add<forms::Frame>(u"Frame3")),
      Label5(Frame3.add<forms::Label>(u"Label5")),
      TextBox1(Frame3.add<forms::TextBox>(u"TextBox1")),
      OptionButton6(Frame3.add<forms::OptionButton>(u"OptionButton6")),
      OptionButton7(Frame3.add<forms::OptionButton>(u"OptionButton7")),
      OptionButton8(Frame3.add<forms::OptionButton>(u"OptionButton8")),
      CommandButton7(Frame3.add<forms::CommandButton>(u"CommandButton7")),
      HelpTeks(add<forms::RichTextBox>(std::u16string(common::kHelpPanelName))),
      ctx_(ctx) {
  setCaption(std::u16string(toolTitle(Tool::autotextManager)));
  setFont(dialogfont());
  // The inside size is 326.25 by 309 points. Frame3, placed below at top 310, and HelpTeks, placed
  // at left 326, both start outside it.
  setinsidesize(*this, ctx.units, 326.25, 309);
  // Sets a caption and, for a nonzero key, an accelerator. decltype(auto) on the named parameter
  // returns the control by reference, so calls can chain on the same control.
  auto captioned = [](auto& control, std::u16string caption, char16_t key) -> decltype(auto) {
    control.setCaption(std::move(caption));
    if (key != 0) control.setAccelerator(key);
    return control;
  };
  placecontrol(Frame1, 6, 6, 316, 210, 0).setCaption(u"Copy, Rename & Delete");
  captioned(placecontrol(Label1, 6, 10.5f, 78.75f, 10.5f, 0), u"Autotext in Template :", u'T');
  placecontrol(ListBox2, 6, 22.5f, 150, 56.5f, 1).setControlTipText(u"Template Name List");
  captioned(placecontrol(CommandButton4, 162, 41, 66, 20, 2), u"Other Template", u'o');
  CommandButton4.setControlTipText(u"Open Other Template");
  captioned(placecontrol(Label3, 6, 86.4f, 75, 10.5f, 3), u"Autotext Entry Name", u'A');
  placecontrol(ComboBox1, 6, 98.45f, 150, 18, 4);
  placecontrol(ListBox1, 6, 116.45f, 150, 77, 5);
  captioned(placecontrol(Label4, 156, 86.4f, 82.5f, 10.5f, 6), u"Autotext Entry Content", u'y');
  placecontrol(ComboBox2, 156, 98.45f, 150, 18, 7);
  placecontrol(ListBox3, 156, 116.45f, 150, 77, 8);
  // Both entry lists allow extended multi-selection. Integral height is turned off so each list
  // keeps the exact height given above.
  for (forms::ListBox* list : {&ListBox1, &ListBox3}) {
    list->setMultiSelect(forms::MultiSelect::extended);
    list->setIntegralHeight(false);
  }
  captioned(placecontrol(CommandButton1, 256, 15, 50, 20, 9), u"Copy", u'c');
  captioned(placecontrol(CommandButton5, 256, 41, 50, 20, 10), u"Rename", u'R');
  captioned(placecontrol(CommandButton2, 256, 67, 50, 20, 11), u"Delete", u'D');
  placecontrol(Frame2, 6, 222, 316, 54, 1).setCaption(u"Other Tasks");
  captioned(placecontrol(OptionButton1, 6, 6, 62.25f, 18, 0), u"Fill Autotext", u'F');
  OptionButton1.setValue(true);
  captioned(placecontrol(OptionButton2, 6, 24, 81, 18, 1), u"Autotext Inserter", u'I');
  captioned(placecontrol(OptionButton3, 100, 6, 88.5f, 18, 2), u"Autotext Comparer", u'p');
  captioned(placecontrol(OptionButton4, 100, 24, 75.75f, 18, 3), u"Autotext Sorter", u'u');
  captioned(placecontrol(OptionButton5, 199.67f, 6, 105.82f, 18, 4), u"Search Text In Autotext",
            u'x');
  captioned(placecontrol(CommandButton6, 256, 24, 50, 20, 5), u"OK", 0);
  captioned(placecontrol(CommandButton3, 264, 286, 50, 20, 2), u"Close", 0);
  placecontrol(Frame3, 6, 310, 316, 56, 3).setCaption(u"Search Text");
  // The search frame starts disabled and below the visible height; the other code in this file
  // never enables it.
  Frame3.setEnabled(false);
  captioned(placecontrol(Label5, 6, 9, 60.75f, 10.5f, 0), u"Text To Search :", u'h');
  placecontrol(TextBox1, 69, 6, 181, 18, 1);
  captioned(placecontrol(OptionButton6, 6, 30, 77.25f, 18, 2), u"Search In Name", u'N');
  captioned(placecontrol(OptionButton7, 106, 30, 84.75f, 18, 3), u"Search In Content", u'e');
  OptionButton7.setValue(true);
  captioned(placecontrol(OptionButton8, 214, 30, 36.75f, 18, 4), u"Both", u'B');
  captioned(placecontrol(CommandButton7, 256, 6, 50, 20, 5), u"Search", u'S');
  HelpTeks.setVisible(false);
  HelpTeks.setGeometry(326, 6, 200, common::kHiddenPanelHeight);
  HelpTeks.setTabIndex(4);

  bindtooldialog(ctx, *this, keys_);
  // The timer is always stopped. A close made by code passes through. A close by the user is
  // cancelled and the form is hidden instead, with the flags set so the caller knows the user
  // closed it.
  onQueryClose = [this](std::int16_t& cancel, std::int16_t mode) {
    stoptimer();
    if (mode == forms::vbFormCode) return;
    ctx_.state.showagain = false;
    searchmode_ = false;
    ctx_.state.abortflag = AbortFlag::closed;
    cancel = 1;
    hide();
  };
  onInitialize = [this] { initialise(); };
  // The timer is released only when the form is torn down; stoptimer alone keeps it.
  onTerminate = [this] { timer_.release(); };

  ListBox2.onChange = [this] { templatechanged(); };
  auto listentered = [this] {
    // A template list with a single row is not recorded as the last entered control, so
    // templatechanged will not pull focus back to it.
    if (ListBox2.listCount() > 1) lastentered_ = u"list2";
  };
  ListBox2.onMouseDown = [listentered](std::int16_t, std::int16_t, float, float) { listentered(); };
  ListBox2.onKeyDown = [this, listentered](std::int16_t& key, std::int16_t shift) {
    listentered();
    keydown(key, shift, u"list2", common::ControlKind::single, ListBox2);
  };
  ListBox2.onDblClick = [this] {
    // Double-clicking opens another template only while the Other Template button is enabled.
    if (CommandButton4.enabled()) othertemplate();
  };
  // pairmaster[0] records which of the paired lists was entered: 1 for the names and 3 for the
  // contents.
  ListBox1.onEnter = [this] { ctx_.state.pairmaster[0] = 1; };
  ListBox3.onEnter = [this] { ctx_.state.pairmaster[0] = 3; };
  for (forms::ListBox* list : {&ListBox1, &ListBox3}) {
    // Each entry list is paired with the other, so a change of selection in one can be mirrored in
    // its partner.
    forms::ListBox* partner = list == &ListBox1 ? &ListBox3 : &ListBox1;
    const std::u16string topic = list == &ListBox1 ? u"list1" : u"list3";
    list->onKeyDown = [this, list, topic](std::int16_t& key, std::int16_t shift) {
      // The row before the key is saved first, because adjustlistkey and trackmultiselect work
      // from it.
      record_.previousRow = list->listIndex();
      common::adjustlistkey(key, shift, record_);
      keydown(key, shift, topic, common::ControlKind::multi, *list);
    };
    list->onKeyUp = [this, list, partner](std::int16_t& key, std::int16_t shift) {
      ctx_.state.contentfilled.reset();
      std::int16_t stored = record_.storedShift;
      trackmultiselect(ctx_, record_.storedKey, stored, record_, *list, partner);
      selectionchanged();
      // After the selection has been tracked, a plain Delete key deletes the selected entries, but
      // only when the template has entries.
      if (key == forms::vkDelete && shift == 0 && entrycount_ > 0) deleteentries();
    };
    list->onMouseUp = [this, list, partner, topic](std::int16_t button, std::int16_t shift, float,
                                                   float) {
      ctx_.state.contentfilled.reset();
      std::int16_t s = shift;
      common::onlistmouseup(s, record_, button, topic, *this, *list, partner);
      selectionchanged();
    };
  }
  // The name combo drives the name list and the content combo drives the content list. Each tuple
  // also names the opposite list and combo to keep in step.
  for (auto [box, list, other, partner, name] :
       {std::tuple{&ComboBox1, &ListBox1, &ListBox3, &ComboBox2, u"combo1"},
        std::tuple{&ComboBox2, &ListBox3, &ListBox1, &ComboBox1, u"combo2"}}) {
    box->onChange = [this, box = box, list = list, other = other, partner = partner, name = name] {
      // Syncing happens only when the user last typed in this box. Text set by code while the
      // lists fill therefore leaves the selection alone.
      if (lastentered_ == name) syncpairindex(*box, *list, *other, *partner);
    };
    box->onKeyDown = [this, box = box, list = list, name = name](std::int16_t& key,
                                                                 std::int16_t shift) {
      lastentered_ = name;
      // Keys that entryboxkey handles go no further; only the others reach the shared key router,
      // under the "nohelp" topic.
      if (entryboxkey(key, shift, *box, *list, ListBox2, CommandButton4)) return;
      keydown(key, shift, u"nohelp", common::ControlKind::button, *box);
    };
  }

  CommandButton1.onClick = [this] { copy(); };
  CommandButton2.onClick = [this] { deleteentries(); };
  CommandButton5.onClick = [this] { rename(); };
  CommandButton4.onClick = [this] { othertemplate(); };
  CommandButton3.onClick = [this] { close(); };
  CommandButton6.onClick = [this] { runothertask(); };
  CommandButton7.onClick = [this] { search(); };
  // Each frame's options exclude each other by themselves.
  for (forms::OptionButton* option : {&OptionButton6, &OptionButton7, &OptionButton8}) {
    option->onChange = [this] { updatesearchbutton(); };
  }
  TextBox1.onChange = [this] { updatesearchbutton(); };

  using common::ControlKind;
  // The tool options count outside the search, the search options and box in it; a letter
  // chooses its option and focuses it.
  auto option = [this](std::int16_t key, forms::OptionButton& b, bool insearch) {
    return ShortcutLetter{key,
                          [this, &b, insearch] { return searchmode_ == insearch && !b.value(); },
                          [&b] {
                            b.setValue(true);
                            trysetfocus(b);
                          }};
  };
  // C, D, R and O press their buttons, and T, A and Y focus the lists. H and S work only in search
  // mode.
  letters_.add({pressbutton('C', CommandButton1),
                pressbutton('D', CommandButton2),
                pressbutton('R', CommandButton5),
                pressbutton('O', CommandButton4),
                focusitems('T', ListBox2),
                focusitems('A', ComboBox1),
                focusitems('Y', ComboBox2),
                option('F', OptionButton1, false),
                option('I', OptionButton2, false),
                option('P', OptionButton3, false),
                option('U', OptionButton4, false),
                option('X', OptionButton5, false),
                option('N', OptionButton6, true),
                option('E', OptionButton7, true),
                option('B', OptionButton8, true),
                {'H', [this] { return searchmode_ && TextBox1.enabled(); },
                 [this] { trysetfocus(TextBox1); }},
                {'S', [this] { return searchmode_ && CommandButton7.enabled(); },
                 [this] { CommandButton7.press(); }}});

  struct Keyed {
    forms::Control* control;
    std::u16string_view topic;
  };
  for (const Keyed& k :
       {Keyed{&CommandButton4, u"button4"}, Keyed{&OptionButton1, u"option1"},
        Keyed{&OptionButton2, u"option2"}, Keyed{&OptionButton3, u"option3"},
        Keyed{&OptionButton4, u"option4"}, Keyed{&OptionButton5, u"option5"},
        Keyed{&OptionButton6, u"option6"}, Keyed{&OptionButton7, u"option7"},
        Keyed{&OptionButton8, u"option8"}, Keyed{&TextBox1, u"nohelp"}, Keyed{&CommandButton1, u""},
        Keyed{&CommandButton2, u""}, Keyed{&CommandButton3, u""}, Keyed{&CommandButton5, u""},
        Keyed{&CommandButton6, u""}, Keyed{&CommandButton7, u""}, Keyed{&HelpTeks, u""}}) {
    // The pointer and topic are copied because the initializer list only lives for the loop.
    forms::Control* c = k.control;
    const std::u16string topic(k.topic);
    c->onKeyDown = [this, c, topic](std::int16_t& key, std::int16_t shift) {
      keydown(key, shift, topic, ControlKind::button, *c);
    };
    // Every control listed here except TextBox1 runs the kept letter on key-up, so typing text to
    // search never fires a shortcut.
    if (c != &TextBox1) c->onKeyUp = [this](std::int16_t&, std::int16_t) { letters_.run(); };
  }

  // Each entry maps a control to its help topic. nullptr stands for the form itself, and each
  // label also names the list whose help it shows.
  bindrightclickhelp(ctx, *this, *this, keys_, HelpTeks, kManagerHelpMode,
                     {{nullptr, u"form"},
                      {&Frame1, u"form"},
                      {&Frame2, u"form"},
                      {&Frame3, u"form"},
                      {&ListBox2, u"list2"},
                      {&CommandButton4, u"button4"},
                      {&OptionButton1, u"option1"},
                      {&OptionButton2, u"option2"},
                      {&OptionButton3, u"option3"},
                      {&OptionButton4, u"option4"},
                      {&OptionButton5, u"option5"},
                      {&OptionButton6, u"option6"},
                      {&OptionButton7, u"option7"},
                      {&OptionButton8, u"option8"},
                      {&Label1, u"list2", &ListBox2},
                      {&Label3, u"list1", &ListBox1},
                      {&Label4, u"list3", &ListBox3}});
}

void ManagerDialog::starttimer() { timer_.start(ctx_, *this); }

void ManagerDialog::stoptimer() { timer_.stop(); }

// Keeps the current width, converted from twips to points, and sets only the height, given in
// points.
void ManagerDialog::setheightpoints(double height) {
  setwindowsize(*this, ctx_.units, ctx_.units.pointsoftwips(width(), false), height);
}

// Copy, Delete and Rename are always switched on or off together.
void ManagerDialog::enablecommands(bool on) {
  for (forms::CommandButton* b : {&CommandButton1, &CommandButton2, &CommandButton5}) {
    b->setEnabled(on);
  }
}

// Rebuilds the template list from scratch. The timer stays stopped until the list, the list height
// and the button layout have settled.
void ManagerDialog::initialise() {
  stoptimer();
  auto& at = autotextState(ctx_.state);
  lastentered_ = u"list2";
  at.entryindex = 0;
  ctx_.state.currentlist = &ListBox2;
  ListBox2.clear();
  // With no templates the list stays empty, and the check after the block switches the commands
  // off.
  if (ctx_.word.templates().count() > 0) {
    filltemplatelist(ctx_, ctx_.state.remembereditem, caption());
    if (ListBox2.listCount() > 0) {
      fitlistcolumns(ctx_, ListBox2);
      selectlistitem(ctx_, ctx_.state.remembereditem);
      // If the remembered template is not found, the first row is selected instead.
      if (ListBox2.listIndex() < 0) ListBox2.setListIndex(0);
      settlelistheight(ListBox2, 56.5f, 55, 59, ListBox2.listIndex());
      layoutcommands();
    }
  }
  if (ListBox2.listCount() == 0) enablecommands(false);
  starttimer();
}

void ManagerDialog::layoutcommands() {
  const float top = ListBox2.top() + (ListBox2.height() - 20) / 2;
  CommandButton4.setTop(top);
  if (CommandButton5.top() == top) return;
  CommandButton5.setTop(top);
  CommandButton1.setTop(top - 26);
  CommandButton2.setTop(top + 26);
}

// Loads the entries of the template selected in the template list. It refills only when the
// template's full name is not empty and differs from shownfullname_, so clearing shownfullname_
// forces a refill.
void ManagerDialog::templatechanged() {
  auto& at = autotextState(ctx_.state);
  if (ListBox2.listCount() > 0 && ListBox2.listIndex() >= 0) {
    ctx_.state.remembereditem = ListBox2.list(ListBox2.listIndex());
    at.currenttemplate = templateindex(ctx_, ctx_.state.remembereditem);
    const std::u16string full = currenttemplatename(ctx_);
    if (!full.empty() && full != shownfullname_) {
      ctx_.state.contentfilled.reset();
      if (searchmode_) {
        fillhits();
      } else {
        try {
          fillentrylists(ctx_, shownfullname_, at.currenttemplate, entrycount_,
                         {ListBox1, ListBox3, ComboBox1, ComboBox2}, 78, 76, 80);
        } catch (const word::Error&) {
          entrycount_ = 0;
        }
      }
      record_.selection.clear();
      if (entrycount_ > 0) {
        record_.anchor = 0;
        // The record holds each selected row followed by a separator; this value selects just the
        // first row.
        record_.selection = std::u16string(u"0") + u'\x01';
        enablecommands(true);
      } else {
        enablecommands(false);
        ComboBox1.setText(u"");
      }
    }
  }
  // Even when nothing was refilled, the record is passed to the shared state and the content is
  // marked unfilled, the same handoff that selectionchanged makes.
  ctx_.state.pendingselection = record_.selection;
  ctx_.state.contentfilled = false;
  if (lastentered_ == u"list2") trysetfocus(ListBox2);
}

void ManagerDialog::selectionchanged() {
  ctx_.state.pendingselection = record_.selection;
  ctx_.state.contentfilled = false;
  starttimer();
}

// Cleans up record_.selection, keeps only rows that exist in ListBox1, writes the cleaned list
// back, and returns one key per distinct row in ascending order. A key is the entry name when
// names is true, otherwise the 1-based item index. For example, rows 3, 1 and 3 in a four-row list
// keep [3, 1] in the record and give the keys 2 and 4.
std::vector<EntryKey> ManagerDialog::collectselection(bool names) {
  const forms::MousePointer before = mousePointer();
  setMousePointer(forms::MousePointer::hourglass);
  // The record alone says what is selected: rows past the end (left from a longer list)
  // drop out, and an empty record selects nothing, whatever marks the lists still show.
  std::u16string list = record_.selection;
  // A leading or doubled separator stands for no row.
  for (std::size_t at = list.find(u"\x01\x01"); at != std::u16string::npos;
       at = list.find(u"\x01\x01")) {
    // Removing one character of each doubled separator, and repeating, collapses any run of
    // separators to a single one.
    list.erase(at, 1);
  }
  if (!list.empty() && list.front() == common::kRowSeparator) list.erase(0, 1);
  // A trailing separator is added so the last row is closed off like the others before rowListRows
  // reads them.
  if (!list.empty() && list.back() != common::kRowSeparator) list += common::kRowSeparator;
  std::set<std::int32_t> rows;
  std::vector<std::int32_t> kept;
  for (std::int32_t row : common::rowListRows(list)) {
    // Rows below 0 or past the end of ListBox1 are dropped. The set rejects repeats, while kept
    // preserves the order in which rows were recorded.
    if (row >= 0 && row < ListBox1.listCount() && rows.insert(row).second) kept.push_back(row);
  }
  record_.selection = common::rowListOf(kept);
  std::vector<EntryKey> keys;
  std::shared_ptr<word::Template> t;
  try {
    t = ctx_.word.templates().item(autotextState(ctx_.state).currenttemplate);
  } catch (const word::Error&) {
  }
  for (std::int32_t row : rows) {
    if (!names) {
      // Row 0 of the list becomes item 1 of the entries collection.
      keys.emplace_back(row + 1);
      continue;
    }
    try {
      // A name that cannot be looked up is skipped rather than ending the loop.
      if (t) keys.emplace_back(t->autoTextEntries().item(ListBox1.list(row)).name());
    } catch (const word::Error&) {
    }
  }
  setMousePointer(before);
  return keys;
}

void ManagerDialog::copy() {
  stoptimer();
  ctx_.state.contentfilled.reset();
  auto& at = autotextState(ctx_.state);
  // In search mode the lists hold hits rather than the template's rows in order, so entries are
  // passed by name. Otherwise they are passed by index.
  at.selectedentries = collectselection(searchmode_);
  if (!at.selectedentries.empty()) {
    // The template count is taken before the copy dialog opens, because that dialog can open
    // further templates.
    const std::int32_t known = ctx_.word.templates().count();
    hide();
    auto dialog = forms::load<CopyDialog>(host(), ctx_);
    showwhileasked(ctx_, *dialog);
    ctx_.state.abortflag = AbortFlag::none;
    at.selectedentries.clear();
    ctx_.state.showagain = true;
    const std::int32_t now = ctx_.word.templates().count();
    // In search mode the form is re-initialised only if the count differs from the one last seen
    // by the search, and then the search runs again. Otherwise a changed count re-initialises the
    // form, and an unchanged count just reloads the current template.
    if (searchmode_) {
      if (now != at.manager.templatecountseen) {
        initialise();
        at.manager.templatecountseen = now;
      }
      searchagain();
    } else if (now != known) {
      initialise();
    } else {
      templatechanged();
    }
  }
  trysetfocus(ListBox2);
  starttimer();
  ctx_.state.contentfilled = false;
}

void ManagerDialog::deleteentries() {
  if (entrycount_ <= 0) return;
  stoptimer();
  ctx_.state.contentfilled.reset();
  auto& at = autotextState(ctx_.state);
  at.selectedentries = collectselection(searchmode_);
  const std::size_t n = at.selectedentries.size();
  bool deleted = false;
  std::shared_ptr<word::Template> t;
  try {
    t = ctx_.word.templates().item(at.currenttemplate);
  } catch (const word::Error&) {
  }
  if (n > 0 && t) {
    const std::u16string name = t->name();
    std::u16string question;
    // In search mode the lists hold the hits only: "All" would claim the whole template.
    if (n > 1 && static_cast<std::int32_t>(n) == entrycount_ && !searchmode_) {
      question = u"Delete All Autotext Entries In " + name + u" ?";
    } else if (n == 1) {
      std::u16string entryname;
      const EntryKey& key = at.selectedentries.front();
      if (const auto* s = std::get_if<std::u16string>(&key)) {
        entryname = *s;
      } else {
        try {
          entryname = t->autoTextEntries().item(std::get<std::int32_t>(key)).name();
        } catch (const word::Error&) {
        }
      }
      question = u"Delete '" + entryname + u"' In " + name + u" ?";
    } else {
      question = u"Delete " + base::cstr(n) + u" Autotext Entries In " + name + u" ?";
    }
    // The second button, No, is the default, so pressing Enter does not delete.
    if (host().msgBox(question, forms::vbExclamation | forms::vbYesNo | forms::vbDefaultButton2,
                      caption()) == forms::vbYes) {
      // Clearing the shown name makes templatechanged reload the lists after the deletions.
      shownfullname_.clear();
      auto entries = t->autoTextEntries();
      // Keys are deleted from last to first. With index keys in ascending order, removing item 4
      // before item 2 keeps item 2's index valid.
      for (auto it = at.selectedentries.rbegin(); it != at.selectedentries.rend(); ++it) {
        try {
          if (const auto* s = std::get_if<std::u16string>(&*it)) {
            entries.item(*s).delete_();
          } else {
            entries.item(std::get<std::int32_t>(*it)).delete_();
          }
          // deleted becomes true if at least one deletion succeeded; failed deletions are skipped.
          deleted = true;
        } catch (const word::Error&) {
        }
      }
    }
  }
  at.selectedentries.clear();
  if (deleted) {
    // t cannot be null here, because deleted is set only inside the block that required t.
    savechangedtemplate(ctx_, *t, caption());
    if (searchmode_) {
      searchagain();
    } else {
      templatechanged();
    }
  }
  starttimer();
  trysetfocus(ListBox1);
  ctx_.state.contentfilled = false;
}

void ManagerDialog::rename() {
  // Renaming needs at least one recorded row.
  if (record_.selection.empty()) return;
  auto& at = autotextState(ctx_.state);
  setMousePointer(forms::MousePointer::hourglass);
  at.targettemplate = at.currenttemplate;
  stoptimer();
  ctx_.state.contentfilled.reset();
  // A snapshot of every name in the list is taken before the dialog opens, for the name dialog to
  // use.
  at.manager.entrynamelist.clear();
  for (std::int32_t row = 0; row < ListBox1.listCount(); ++row) {
    at.manager.entrynamelist.push_back(ListBox1.list(row));
  }
  at.selectedentries = collectselection(true);
  setMousePointer(forms::MousePointer::normal);
  std::shared_ptr<word::Template> t;
  try {
    t = ctx_.word.templates().item(at.targettemplate);
  } catch (const word::Error&) {
  }
  if (!t) return;
  hide();
  auto namer = forms::load<EntryNameDialog>(host(), ctx_);
  // Finds an entry's current 1-based index by a case-insensitive name match, or returns 0 when it
  // is missing or the lookup fails. Indices move as renames happen, so it is asked again each
  // time.
  auto indexof = [&t](std::u16string_view name) -> std::int32_t {
    try {
      auto entries = t->autoTextEntries();
      for (std::int32_t k = 1; k <= entries.count(); ++k) {
        if (base::equalsNoCase(entries.item(k).name(), name)) return k;
      }
    } catch (const word::Error&) {
    }
    return 0;
  };
  const std::size_t n = at.selectedentries.size();
  std::int32_t renamed = 0;
  for (std::size_t i = 1; i <= n; ++i) {
    const std::u16string old = std::get<std::u16string>(at.selectedentries[i - 1]);
    // An entry that can no longer be found is skipped.
    at.entryindex = indexof(old);
    if (at.entryindex <= 0) continue;
    at.nameaccepted = false;
    at.newentryname.clear();
    namer->prompt.setCaption(u"Please Type Another Name For '" + old + u"'");
    namer->isicombonama(at.manager.entrynamelist, at.targettemplate, EntryKey{at.entryindex}, old,
                        u"", i == 1, i == n, i < n);
    namer->namebox.setText(u"");
    namer->show();
    // A result with no value ends the whole run. An empty new name, or an old name that still
    // exists, counts as not renamed.
    if (!at.nameaccepted.has_value()) break;
    if (at.newentryname.empty() || indexof(old) > 0) continue;
    ++renamed;
    // After the last entry there is no next prompt, so the name box list is left as it is.
    if (i == n) continue;
    // The name box's list follows the rename by name: in search mode it holds the hits only,
    // so an entry's index is no row of it. It stays in the template's order.
    std::vector<std::u16string> listed;
    for (std::int32_t row = 0; row < namer->namebox.listCount(); ++row) {
      if (!base::equalsNoCase(namer->namebox.list(row), old)) {
        listed.push_back(namer->namebox.list(row));
      }
    }
    const std::int32_t newindex = indexof(at.newentryname);
    // The new name goes before the first listed name whose template index is larger. For example,
    // names at indices 2, 5 and 9 with the new name at 7 are listed as 2, 5, 7, 9.
    auto place = std::find_if(listed.begin(), listed.end(),
                              [&](const std::u16string& name) { return indexof(name) > newindex; });
    listed.insert(place, at.newentryname);
    namer->namebox.setList(listed);
  }
  // The name dialog is unloaded here only when the user has not closed it.
  if (ctx_.state.abortflag != AbortFlag::closed) namer->unload();
  ctx_.state.abortflag = AbortFlag::none;
  at.selectedentries.clear();
  // The template is saved and the form rebuilt only if at least one entry was renamed.
  if (renamed > 0) {
    savechangedtemplate(ctx_, *t, caption());
    shownfullname_.clear();
    initialise();
    if (searchmode_) searchagain();
  }
  starttimer();
  trysetfocus(ListBox1);
  ctx_.state.contentfilled = false;
}

// Compares the template count before and after opening another template. Only a change rebuilds
// the lists, trying to reselect the template that was showing by its name.
void ManagerDialog::othertemplate() {
  const std::int32_t known = ctx_.word.templates().count();
  stoptimer();
  ctx_.state.contentfilled.reset();
  openothertemplate(ctx_, *this);
  const std::int32_t now = ctx_.word.templates().count();
  if (now != known) {
    ctx_.state.remembereditem = shownfullname_;
    initialise();
    if (searchmode_) {
      autotextState(ctx_.state).manager.templatecountseen = now;
      searchagain();
    }
  } else {
    // Without a change the timer only needs restarting, because initialise already restarts it on
    // the other path.
    starttimer();
  }
  trysetfocus(ListBox2);
  ctx_.state.contentfilled = false;
}

void ManagerDialog::close() {
  // The help panel is put away first, so it is not showing when the form next appears.
  if (keys_.helpShown) {
    hidehelppanel(ctx_, *this, keys_.savedWidth, keys_.helpShown, keys_.shownTopic,
                  kManagerHelpMode);
  }
  ctx_.state.showagain = false;
  searchmode_ = false;
  stoptimer();
  hide();
}

void ManagerDialog::keydown(std::int16_t& keyCode, std::int16_t shift, std::u16string_view topic,
                            common::ControlKind kind, forms::Control& control) {
  std::int16_t s = shift;
  routedialogkey(ctx_, *this, keys_, kManagerFormCode, kManagerHelpMode, keyCode, s, topic, kind,
                 control);
  // Keys the router has used, shifted keys, and keys from the three lists or the search box are
  // never kept as letters. Buttons and options with an empty or option topic do keep theirs.
  if (keyCode == 0 || shift != 0 || topic == u"list1" || topic == u"list2" || topic == u"list3" ||
      topic == u"nohelp") {
    return;
  }
  letters_.keep(keyCode);
}

void ManagerDialog::helpdibuka(std::u16string_view yangbuka, std::int16_t& kode1) {
  using common::helpcontrol;
  using common::helpplain;
  std::u16string text;
  std::u16string title;
  // Builds the shared sentence for the three search options, with only the searched field
  // changing.
  auto searchtext = [](std::u16string_view where) {
    return helpplain(u"If selected, the text in ") + helpcontrol(u"Text To Search") +
           helpplain(u" will be searched in all Autotext entries " + std::u16string(where) +
                     u" in all active templates");
  };
  auto searchsteps = [] {
    return helpplain(u", a form will appear. Type the text to search in ") +
           helpcontrol(u"Text To Search") + helpplain(u", select ") +
           helpcontrol(u"Search In Name") +
           helpplain(u" to search the text in Autotext entries name or select ") +
           helpcontrol(u"Search In Content") +
           helpplain(u" to search the text in Autotext entries content. Click ") +
           helpcontrol(u"Search") +
           helpplain(u". The Autotext entries search result can be copied, deleted or renamed.");
  };
  // An unknown topic leaves both title and text empty, and the form topic has text but no title.
  if (yangbuka == u"list2") {
    title = u"Autotext In Template";
    text = helpplain(
               u"To select a template that contain the Autotext entries to copy, delete or "
               u"rename. Click ") +
           helpcontrol(u"Other Template") + helpplain(u" to open other template.");
  } else if (yangbuka == u"list1" || yangbuka == u"list3") {
    title = yangbuka == u"list1" ? u"Autotext Entry Name" : u"Autotext Entry Content";
    text = helpplain(u"To select Autotext entries to copy, delete or rename.") +
           common::helplistselection();
  } else if (yangbuka == u"button4") {
    title = u"Other Template";
    text = helpplain(u"By") + helpothertemplate();
  } else if (yangbuka == u"option1") {
    title = u"Fill Autotext";
    text = helpplain(u"To save selection in Autotext.");
  } else if (yangbuka == u"option2") {
    title = u"Autotext Inserter";
    text = helpplain(u"To insert Autotext entries at selection.");
  } else if (yangbuka == u"option3") {
    title = u"Autotext Comparer";
    text = helpplain(u"To find same name or content of Autotext entries in several templates.");
  } else if (yangbuka == u"option4") {
    title = u"Autotext Sorter";
    text = helpplain(
        u"To swap Autotext entries name in a template so that the shortest Autotext entry "
        u"content will have the shortest name.");
  } else if (yangbuka == u"option5") {
    title = u"Search Text In Autotext";
    text = helpplain(
               u"To search text in Autotext entries name or content in all active templates. "
               u"After cliclking ") +
           helpcontrol(u"OK") + searchsteps();
  } else if (yangbuka == u"option6") {
    title = u"Search In Name";
    text = searchtext(u"name");
  } else if (yangbuka == u"option7") {
    title = u"Search In Content";
    text = searchtext(u"content");
  } else if (yangbuka == u"option8") {
    title = u"Both";
    text = searchtext(u"content and name") +
           helpplain(
               u".\r\nOnly Autotext entries that both content and name contain the text will be "
               u"shown.");
  } else if (yangbuka == u"form") {
    text =
        helpplain(
            u"Autotext Manager is used to copy Autotext entries to another template, and to "
            u"delete or rename Autotext entries. \r\n\r\nSelect a template in ") +
        helpcontrol(u"Autotext In Template") +
        helpplain(u" that contain the Autotext entry to copy, delete or rename. Click ") +
        helpcontrol(u"Other Template") + helpplain(u" to open other template. After") +
        helpothertemplate() + helpplain(u" Select Autotext entry to copy, delete or rename.") +
        common::helplistselection() + helpplain(u"\r\nClick ") + helpcontrol(u"Copy") +
        helpplain(
            u" to copy Autotext entries from one template to another template. After "
            u"clicking ") +
        helpcontrol(u"Copy") + helpplain(u", a form will appear. Select destination template in ") +
        helpcontrol(u"Copy To Template") + helpplain(u". Click ") + helpcontrol(u"Other Template") +
        helpplain(u" to open other template. After clicking ") + helpcontrol(u"Other Template") +
        helpplain(u", ") + common::helpdialog(u"Open") +
        helpplain(u" dialog box will appear. Select a template to open then click ") +
        helpcontrol(u"Open") + helpplain(u". Click ") + helpcontrol(u"OK") +
        helpplain(u".\r\nClick ") + helpcontrol(u"Delete") +
        helpplain(u" to delete Autotext entries or click ") + helpcontrol(u"Rename") +
        helpplain(u" to rename an Autotext entry.\r\nAfter clicking ") + helpcontrol(u"Rename") +
        helpplain(u", a form will appear. Type new name for the Autotext entry in ") +
        helpcontrol(u"Autotext Entry Name") +
        helpplain(u". Minimum name length is 4 characters. Click ") + helpcontrol(u"OK") +
        helpplain(u" to rename.\r\nTo perform other Autotext tasks, select ") +
        helpcontrol(u"Fill Autotext") + helpplain(u" to save selection in Autotext, select ") +
        helpcontrol(u"Autotext Inserter") + helpplain(u" to insert Autotext entries, select ") +
        helpcontrol(u"Autotext Comparer") +
        helpplain(
            u" to find same name or content of Autotext entries in several templates, "
            u"select ") +
        helpcontrol(u"Autotext Sorter") +
        helpplain(
            u" to swap Autotext entries name in a template so that the shortest Autotext "
            u"entry content will have the shortest name, select ") +
        helpcontrol(u"Search Text In Autotext") +
        helpplain(
            u" to search text in Autotext entries name or content in all active templates. "
            u"Click ") +
        helpcontrol(u"OK") + helpplain(u".\r\nAfter clicking ") + helpcontrol(u"OK") +
        helpplain(u", if ") + helpcontrol(u"Search Text In Autotext") +
        helpplain(u" is selected, type the text to search in ") + helpcontrol(u"Text To Search") +
        helpplain(u", select ") + helpcontrol(u"Search In Name") +
        helpplain(u" to search the text in Autotext entries name or select ") +
        helpcontrol(u"Search In Content") +
        helpplain(u" to search the text in Autotext entries content. Click ") +
        helpcontrol(u"Search") +
        helpplain(
            u". The Autotext entries search result can be copied, deleted or renamed. Click ") +
        helpcontrol(u"Close") + helpplain(u" to go back to Autotext Manager.");
  }
  // The help is shown against the Close button, using the same help mode as close() and the
  // right-click bindings.
  showtoolhelp(ctx_, *this, CommandButton3, keys_, yangbuka, std::move(text), title,
               kManagerHelpMode, kode1);
}

// Loads the Autotext Manager form on the context's host and returns it.
std::shared_ptr<ManagerDialog> loadmanager(ToolContext& ctx) {
  return forms::load<ManagerDialog>(ctx.host, ctx);
}

}  // namespace wordtools::autotext
