/*
 * Edits the settings of the letter and number changer and, on OK, hides itself and hands them to
 * runchanger. The settings are a status, a number of levels and a character set, plus one LevelRow
 * per level. Each row has free Before and After item lists and two parallel paired lists, so the
 * k-th paired Before item changes to the k-th paired After item. The state lives in the shared
 * ChangerState reached through st(), not in the controls. The handlers rebuild the lists from the
 * current row (levelchange), move items between free and paired lists (dochange, doundochange and
 * the randomizers), and recompute which buttons are enabled (updatelevelbuttons,
 * updateresetbutton, updateok). Keys on every control go through routechangerkey.
 */
#include "wordtools/documents/changer_editor.h"

#include <algorithm>
#include <array>
#include <string>
#include <unordered_map>

#include "base/number.h"
#include "base/text.h"
#include "common/dialog_helpers.h"
#include "common/help_markup.h"
#include "common/help_panel.h"
#include "common/keyboard_checks.h"
#include "common/list_helpers.h"
#include "common/number_box.h"
#include "platform/system/keyboard_layout.h"
#include "wordtools/documents/changer_run.h"
#include "wordtools/documents/documents_state.h"
#include "wordtools/framework/form_size.h"
#include "wordtools/framework/placement.h"
#include "wordtools/framework/tool_state.h"

namespace wordtools::documents {

namespace {

// Caption of the second status entry, added by prepare; the first entry is "Change".
constexpr std::u16string_view kReverse = u"Reverse Changing";
// Tip put on the level and character lists while the status is reversing, and cleared to empty
// otherwise.
constexpr std::u16string_view kSameSetting = u"Set With The Same Setting As Change Status";

// Positions the control, sets its caption and returns the same control, so a caller can chain
// setAccelerator onto it.
template <class T>
T& placed(T& control, std::u16string caption, float left, float top, float width, float height) {
  placeindialog(control, left, top, width, height).setCaption(std::move(caption));
  return control;
}

// Returns an empty string when no row is selected; every caller treats empty as "nothing to do".
std::u16string chosen(const forms::ComboBox& list) {
  return list.listIndex() >= 0 ? list.list(list.listIndex()) : std::u16string();
}

bool oneof(std::u16string_view topic, std::initializer_list<std::u16string_view> topics) {
  return std::find(topics.begin(), topics.end(), topic) != topics.end();
}

}  // namespace

// Linear search for the first row whose text equals item exactly, letter case included; returns -1
// when no row matches, as for an empty list.
std::int32_t rowof(const forms::ListControl& list, std::u16string_view item) {
  for (std::int32_t i = 0; i < list.listCount(); ++i) {
    if (list.list(i) == item) return i;
  }
  return -1;
}

// Each control is added to the container it sits in: frame1 and frame2 sit inside frame3. The
// positions given below are relative to that container.
ChangerEditor::ChangerEditor(forms::Host& host, ToolContext& ctx)
    : forms::Form(host, u"UserForm12"),
      frame3(add<forms::Frame>(u"Frame3")),
      frame2(frame3.add<forms::Frame>(u"Frame2")),
      frame1(frame3.add<forms::Frame>(u"Frame1")),
      label1(frame2.add<forms::Label>(u"Label1")),
      label2(frame1.add<forms::Label>(u"Label2")),
      label3(frame1.add<forms::Label>(u"Label3")),
      label4(add<forms::Label>(u"Label4")),
      label5(frame3.add<forms::Label>(u"Label5")),
      label6(add<forms::Label>(u"Label6")),
      label7(frame3.add<forms::Label>(u"Label7")),
      label8(frame2.add<forms::Label>(u"Label8")),
      label9(frame2.add<forms::Label>(u"Label9")),
      label10(frame1.add<forms::Label>(u"Label10")),
      label11(frame1.add<forms::Label>(u"Label11")),
      label12(add<forms::Label>(u"Label12")),
      before(frame2.add<forms::ComboBox>(u"ComboBox1")),
      after(frame2.add<forms::ComboBox>(u"ComboBox2")),
      paired(frame1.add<forms::ComboBox>(u"ComboBox3")),
      levelcountbox(add<forms::ComboBox>(u"ComboBox4")),
      levelbox(frame3.add<forms::ComboBox>(u"ComboBox5")),
      status(add<forms::ComboBox>(u"ComboBox6")),
      perlevel(frame3.add<forms::ComboBox>(u"ComboBox7")),
      charset(add<forms::TextBox>(u"TextBox1")),
      change(frame2.add<forms::CommandButton>(u"CommandButton1")),
      cancel(add<forms::CommandButton>(u"CommandButton2")),
      undochange(frame1.add<forms::CommandButton>(u"CommandButton3")),
      ok(add<forms::CommandButton>(u"CommandButton4")),
      dontchange(frame2.add<forms::CommandButton>(u"CommandButton5")),
      dontchangerest(frame2.add<forms::CommandButton>(u"CommandButton6")),
      undoallchange(frame1.add<forms::CommandButton>(u"CommandButton7")),
      randomize(frame2.add<forms::CommandButton>(u"CommandButton8")),
      randomizerestbutton(frame2.add<forms::CommandButton>(u"CommandButton9")),
      randomizeall(add<forms::CommandButton>(u"CommandButton10")),
      reset(add<forms::CommandButton>(u"CommandButton11")),
      savesetting(add<forms::CheckBox>(u"CheckBox1")),
      helppanel(add<forms::RichTextBox>(std::u16string(common::kHelpPanelName))),
      ctx_(ctx),
      layout_(ctx.keyboard) {
  setCaption(u"Letter and Number Changer");
  setFont(dialogfont());
  // The inside size is 300 by 338 units. The help panel is later placed at left 302, just past
  // that width, and starts hidden.
  setinsidesize(*this, ctx.units, 300, 338);

  placed(label6, u"Status :", 6, 8, 40, 12).setAccelerator(u'S');
  placeindialog(status, 48, 6, 100, 16);
  placed(label4, u"Number Of Level :", 156, 8, 70, 12).setAccelerator(u'n');
  placeindialog(levelcountbox, 228, 6, 66, 16);
  placed(label12, u"Characters To Change :", 6, 28, 120, 12).setAccelerator(u'g');
  placeindialog(charset, 6, 40, 288, 18);

  placeindialog(frame3, 6, 62, 288, 192);
  placed(label5, u"Level :", 6, 8, 30, 12).setAccelerator(u'L');
  placeindialog(levelbox, 38, 6, 44, 16);
  placed(label7, u"Number Of Character(s) For Level  xx :", 90, 8, 148, 12).setAccelerator(u'C');
  placeindialog(perlevel, 238, 6, 44, 16);

  placed(frame2, u"Letters and Numbers In Level ## To Change", 6, 28, 276, 88);
  placed(label8, u"Before :", 6, 14, 36, 12).setAccelerator(u'B');
  placeindialog(before, 42, 12, 50, 16);
  placed(label1, u"Change To :", 100, 14, 50, 12);
  placed(label9, u"After :", 154, 14, 30, 12).setAccelerator(u'A');
  placeindialog(after, 186, 12, 50, 16);
  placed(change, u"Change", 6, 36, 84, 20).setAccelerator(u'h');
  placed(randomize, u"Randomize", 96, 36, 84, 20).setAccelerator(u'z');
  placed(dontchange, u"Don't Change", 186, 36, 84, 20).setAccelerator(u'D');
  placed(dontchangerest, u"Don't Change The Rest", 6, 60, 130, 20).setAccelerator(u'R');
  placed(randomizerestbutton, u"Randomize The Rest", 140, 60, 130, 20).setAccelerator(u'm');

  placed(frame1, u"Level ## Change Setting", 6, 120, 276, 64);
  placed(label10, u"Before :", 6, 14, 36, 12).setAccelerator(u'e');
  placeindialog(paired, 42, 12, 50, 16);
  placed(label2, u"Change To :", 100, 14, 50, 12);
  placed(label11, u"After :", 154, 14, 30, 12);
  placeindialog(label3, 186, 12, 50, 16).setSpecialEffect(forms::SpecialEffect::sunken);
  placed(undochange, u"Undo change", 6, 36, 130, 20).setAccelerator(u'u');
  placed(undoallchange, u"Undo All Change", 140, 36, 130, 20).setAccelerator(u'o');

  placed(randomizeall, u"Randomize All Levels", 6, 264, 140, 20).setAccelerator(u'v');
  placed(reset, u"Reset", 152, 264, 70, 20).setAccelerator(u'R');
  placed(savesetting, u"Save Setting In A File", 6, 290, 140, 16).setAccelerator(u'F');
  savesetting.setValue(true);
  placed(ok, u"OK", 170, 312, 60, 20);
  placed(cancel, u"Cancel", 234, 312, 60, 20);
  helppanel.setVisible(false);
  helppanel.setGeometry(302, 6, 220, common::kHiddenPanelHeight);

  // Tab order as the dialog reads, top to bottom.
  auto taborder = [](std::initializer_list<forms::Control*> controls) {
    // Numbers the given controls from 0 in list order. The four calls each restart at 0 because
    // each call covers one container: the form, frame3, frame2 and frame1.
    std::int16_t i = 0;
    for (forms::Control* c : controls) c->setTabIndex(i++);
  };
  taborder({&status, &levelcountbox, &charset, &frame3, &randomizeall, &reset, &savesetting, &ok,
            &cancel});
  taborder({&levelbox, &perlevel, &frame2, &frame1});
  taborder(
      {&before, &after, &change, &randomize, &dontchange, &dontchangerest, &randomizerestbutton});
  taborder({&paired, &undochange, &undoallchange});
  // The drop-down list style lets only existing items be chosen. The per-level count list is left
  // out, so a number can be typed into it; perlevelchange then limits it with limitnumberbox.
  for (forms::ComboBox* c : {&before, &after, &paired, &levelcountbox, &levelbox, &status}) {
    c->setStyle(forms::ComboStyle::dropDownList);
  }
  // The character lists take typed characters exactly, letter case and all.
  for (forms::ComboBox* c : {&before, &after, &paired}) c->setMatchEntry(forms::MatchEntry::none);

  // Each time the form initialises, the character set goes back to the default, both as box text
  // and as state items, and the drop-down flag is reset.
  onInitialize = [this] {
    charsettext_ = std::u16string(kDefaultCharset);
    charset.setText(charsettext_);
    charset.setSelStart(0);
    st().charsetitems = itemlist::fromtext(kDefaultCharset);
    ctx_.state.dropdownopen = false;
  };
  // Stores the form's size into keys_ on activation and on every layout; the help panel code uses
  // the stored width.
  auto remember = [this] { rememberformsize(*this, keys_.savedHeight, keys_.savedWidth); };
  onActivate = remember;
  onLayout = remember;
  // Any close that does not come from code, such as the title-bar close, sets the abort flag to
  // closed. Cancel and OK only hide the form.
  onQueryClose = [this](std::int16_t&, std::int16_t mode) {
    if (mode != forms::vbFormCode) ctx_.state.abortflag = AbortFlag::closed;
  };

  status.onChange = [this] { statuschange(); };
  levelcountbox.onChange = [this] { levelcountchange(); };
  levelbox.onChange = [this] { levelchange(); };
  perlevel.onChange = [this] { perlevelchange(); };
  before.onChange = [this] { beforechoice(); };
  paired.onChange = [this] { pairedchoice(); };
  charset.onChange = [this] { charsetchange(); };

  change.onClick = [this] { dochange(); };
  dontchange.onClick = [this] { dodontchange(); };
  randomize.onClick = [this] { dorandomize(); };
  dontchangerest.onClick = [this] { dodontchangerest(); };
  randomizerestbutton.onClick = [this] { dorandomizerest(); };
  randomizeall.onClick = [this] { dorandomizealllevels(); };
  undochange.onClick = [this] { doundochange(); };
  undoallchange.onClick = [this] { doundoallchange(); };
  reset.onClick = [this] { doreset(); };
  cancel.onClick = [this] { hide(); };
  // The form is hidden before the changer runs, and runchanger receives this editor.
  ok.onClick = [this] {
    hide();
    runchanger(ctx_, *this);
  };

  // One entry per control that takes routed keys. The topic names the help shown for it, and the
  // kind tells routedialogkey how to treat it.
  struct Keyed {
    forms::Control* control;
    std::u16string_view topic;
    common::ControlKind kind;
  };
  // The last of the 25 entries is a null terminator, which the loop below skips.
  const std::array<Keyed, 25> keyed = {{
      {&change, u"button1", common::ControlKind::button},
      {&undochange, u"button3", common::ControlKind::button},
      {&dontchange, u"button5", common::ControlKind::button},
      {&dontchangerest, u"button6", common::ControlKind::button},
      {&undoallchange, u"button7", common::ControlKind::button},
      {&randomize, u"button8", common::ControlKind::button},
      {&randomizerestbutton, u"button9", common::ControlKind::button},
      {&randomizeall, u"button10", common::ControlKind::button},
      {&reset, u"button11", common::ControlKind::button},
      {&savesetting, u"check1", common::ControlKind::button},
      {&charset, u"text1", common::ControlKind::button},
      {&cancel, u"", common::ControlKind::button},
      {&ok, u"", common::ControlKind::button},
      {&frame1, u"", common::ControlKind::button},
      {&frame2, u"", common::ControlKind::button},
      {&frame3, u"", common::ControlKind::button},
      {&helppanel, u"", common::ControlKind::button},
      {&before, u"combo1", common::ControlKind::combo},
      {&after, u"combo2", common::ControlKind::combo},
      {&paired, u"combo3", common::ControlKind::combo},
      {&levelcountbox, u"combo4", common::ControlKind::combo},
      {&levelbox, u"combo5", common::ControlKind::combo},
      {&status, u"combo6", common::ControlKind::combo},
      {&perlevel, u"combo7", common::ControlKind::combo},
      {nullptr, u"", common::ControlKind::none},
  }};
  // The shortcut letters must be bound before any key handler can consult letters_.
  bindletters();
  for (const Keyed& k : keyed) {
    if (k.control == nullptr) continue;
    forms::Control* c = k.control;
    const std::u16string topic(k.topic);
    const common::ControlKind kind = k.kind;
    // The topic is copied into an owned string, and each handler holds its own control, topic and
    // kind.
    c->onKeyDown = [this, c, topic, kind](std::int16_t& key, std::int16_t shift) {
      routechangerkey(key, shift, topic, kind, *c);
    };
    // Controls with an empty topic still route keys but get no right-click help.
    const bool helpOnMouse = !topic.empty();
    if (helpOnMouse) {
      c->onMouseUp = righthelp(*this, topic);
    }
  }
  // On key release the pending shortcut letter is run. This gives the letters chosen in
  // takeshortcutletter their effect after the key goes up.
  for (forms::Control* c : std::initializer_list<forms::Control*>{
           &change, &cancel, &undochange, &ok, &dontchange, &dontchangerest, &undoallchange,
           &randomize, &randomizerestbutton, &randomizeall, &reset, &levelcountbox, &levelbox,
           &status, &perlevel, &savesetting, &helppanel}) {
    c->onKeyUp = [this](std::int16_t&, std::int16_t) { letters_.run(); };
  }
  for (forms::ComboBox* c :
       {&before, &after, &paired, &levelcountbox, &levelbox, &status, &perlevel}) {
    // Flips the flag on each press of a drop button, so it tracks whether a list is open;
    // onInitialize sets it back to false.
    c->onDropButtonClick = [this] { ctx_.state.dropdownopen = !ctx_.state.dropdownopen; };
  }
  // A right click on the form background, the two "Change To" labels or any frame shows the
  // whole-form help.
  auto formhelp = righthelp(*this, u"form");
  onMouseUp = formhelp;
  for (forms::Control* c :
       {static_cast<forms::Control*>(&label1), static_cast<forms::Control*>(&label2),
        static_cast<forms::Control*>(&frame1), static_cast<forms::Control*>(&frame2),
        static_cast<forms::Control*>(&frame3)}) {
    c->onMouseUp = formhelp;
  }
  struct Labelled {
    forms::Label* label;
    forms::Control* control;
    std::u16string_view topic;
  };
  // A right click on a caption label shows the help of the control it names. For example, "Status
  // :" shows the help for combo6.
  for (const Labelled& l :
       {Labelled{&label4, &levelcountbox, u"combo4"}, Labelled{&label5, &levelbox, u"combo5"},
        Labelled{&label6, &status, u"combo6"}, Labelled{&label7, &perlevel, u"combo7"},
        Labelled{&label8, &before, u"combo1"}, Labelled{&label9, &after, u"combo2"},
        Labelled{&label10, &paired, u"combo3"}, Labelled{&label12, &charset, u"text1"}}) {
    forms::Control* control = l.control;
    const std::u16string topic(l.topic);
    l.label->onMouseUp = [this, control, topic](std::int16_t button, std::int16_t, float, float) {
      if (button == forms::kRightButton) common::showcontrolhelp(*this, *control, topic);
    };
  }
  // A right click on the help panel closes it, and only does so when it is showing.
  helppanel.onMouseUp = [this](std::int16_t button, std::int16_t, float, float) {
    if (button == forms::kRightButton && keys_.helpShown) {
      hidehelppanel(ctx_, *this, keys_.savedWidth, keys_.helpShown, keys_.shownTopic, u"tengah");
    }
  };
}

// All editor data lives in the shared tool state, so it outlives this form object.
ChangerState& ChangerEditor::st() const { return documentsState(ctx_.state).changer; }

// Returns the row of currentlevel, clamped to 1 through the number of rows. For example, with
// currentlevel 0 and 3 rows it returns row 1; with currentlevel 5 it returns row 3. The rows must
// not be empty, which the callers check first.
LevelRow& ChangerEditor::current() const {
  ChangerState& s = st();
  const auto level = static_cast<std::size_t>(std::max(s.currentlevel, 1));
  return s.levels[std::min(level, s.levels.size()) - 1];
}

const std::u16string& ChangerEditor::charsetitems() const { return st().charsetitems; }

// Fills the level count list with 1 to 99 and the status list, then selects the first entry of
// each. levelcount is set to 0 first, so levelcountchange treats the selected count as new rather
// than as a shrink or a raise from an earlier count.
void ChangerEditor::prepare() {
  std::int32_t step = 1;
  common::addnumberrange(levelcountbox, 1, 99, true, step);
  common::setlistitems(status, {u"Change", std::u16string(kReverse)});
  st().levelcount = 0;
  status.setListIndex(0);
  levelcountbox.setListIndex(0);
}

// ---- Handlers of the lists ----

void ChangerEditor::statuschange() {
  // Reversing disables every random button. Otherwise Randomize All is enabled, and the other two
  // random buttons need at least two Before items to draw from.
  const bool reverse = reversing();
  for (forms::ComboBox* c : {&before, &after, &levelcountbox, &perlevel}) {
    c->setControlTipText(reverse ? std::u16string(kSameSetting) : u"");
  }
  if (reverse) {
    for (forms::CommandButton* b : {&randomize, &randomizerestbutton, &randomizeall}) {
      b->setEnabled(false);
    }
  } else {
    randomizeall.setEnabled(true);
    randomize.setEnabled(before.listCount() >= 2);
    randomizerestbutton.setEnabled(before.listCount() >= 2);
  }
  updateok();
}

// Sets the number of levels. It grows or trims the rows, keeps the level box listing 1 to the
// count, enables the per-level count only when there are two or more levels, then shows a level.
void ChangerEditor::levelcountchange() {
  // No selection, so no count to apply.
  if (levelcountbox.listIndex() < 0) return;
  ChangerState& s = st();
  const std::int32_t newcount = levelcountbox.listIndex() + 1;
  const std::int32_t old = s.levelcount;
  auto rows = static_cast<std::int32_t>(s.levels.size());
  // The level number shown before this change, or 0 when the level box is still empty. It is read
  // before any list is rebuilt.
  const std::int32_t remembered = levelbox.listCount() > 0 ? levelbox.listIndex() + 1 : 0;
  s.levelcount = newcount;
  // Only trailing rows that still hold the whole set in freebefore are dropped. With 5 rows, a new
  // count of 2 and row 4 worked on, keep becomes 4. Row 5 goes, and rows 3 and 4 stay hidden above
  // the count.
  if (rows > newcount) {
    // Rows above the count that the user worked on stay, so raising it again brings them back.
    const std::size_t setsize = itemlist::count(s.charsetitems);
    std::int32_t keep = newcount;
    for (std::int32_t r = rows; r > newcount; --r) {
      if (itemlist::count(s.levels[r - 1].freebefore) < setsize) {
        keep = r;
        break;
      }
    }
    s.levels.resize(static_cast<std::size_t>(keep));
    rows = keep;
  }
  std::int32_t step = 1;
  // New rows start from the full set. Because the row list was rebuilt, the level box is rebuilt
  // from 1 as well.
  if (newcount > rows) {
    s.levels.resize(static_cast<std::size_t>(newcount), LevelRow::fresh(s.charsetitems));
    change.setEnabled(true);
    levelbox.setEnabled(true);
    common::addnumberrange(levelbox, 1, newcount, true, step);
  } else if (newcount < old) {
    common::addnumberrange(levelbox, 1, newcount, true, step);
  } else if (newcount > old) {
    common::addnumberrange(levelbox, old + 1, newcount, false, step);
  }
  // With a single level the per-character count has no meaning, so the count list is emptied and
  // disabled. It is filled with 1 to 99 only once.
  if (levelbox.listCount() < 2) {
    perlevel.clear();
    perlevel.setText(u"");
    perlevel.setEnabled(false);
  } else {
    perlevel.setEnabled(true);
    if (perlevel.listCount() == 0) common::addnumberrange(perlevel, 1, 99, false, step);
  }
  // Shows the level that was on screen if it is still in range. Otherwise it shows the first
  // incomplete level, or the last level when every level is complete.
  std::int32_t show = 0;
  if (remembered >= 1 && remembered <= newcount) {
    show = remembered;
  } else {
    show = newcount;
    for (std::int32_t i = 1; i <= newcount; ++i) {
      if (!s.levels[i - 1].complete()) {
        show = i;
        break;
      }
    }
  }
  // Selecting a row runs levelchange through onChange. When the row is already selected, no change
  // event fires, so levelchange is called directly.
  if (levelbox.listIndex() == show - 1) {
    levelchange();
  } else {
    levelbox.setListIndex(show - 1);
  }
  updateresetbutton();
  updateok();
}

void ChangerEditor::levelchange() {
  // An empty level box or no rows means there is no level to show yet.
  if (levelbox.text().empty() || st().levels.empty()) return;
  ChangerState& s = st();
  const std::int32_t n = levelbox.listIndex() + 1;
  s.currentlevel = n;
  frame1.setCaption(u"Level " + base::cstr(n) + u" Change Setting");
  frame2.setCaption(u"Letters and Numbers In Level " + base::cstr(n) + u" To Change");
  before.clear();
  after.clear();
  paired.clear();
  label3.setCaption(u"");
  const LevelRow& row = current();
  // A complete level has nothing left to pair, so only its paired list stays usable.
  if (row.complete()) {
    for (forms::Control* c :
         {static_cast<forms::Control*>(&before), static_cast<forms::Control*>(&after),
          static_cast<forms::Control*>(&change), static_cast<forms::Control*>(&dontchange),
          static_cast<forms::Control*>(&dontchangerest), static_cast<forms::Control*>(&randomize),
          static_cast<forms::Control*>(&randomizerestbutton)}) {
      c->setEnabled(false);
    }
  } else {
    // The free lists are shown in character-set order, and the first item of each is selected.
    // Before is selected last so that beforechoice sees its choice.
    fillinsetorder(before, row.freebefore);
    fillinsetorder(after, row.freeafter);
    before.setEnabled(true);
    after.setEnabled(true);
    change.setEnabled(true);
    updatelevelbuttons();
    after.setListIndex(0);
    before.setListIndex(0);
    beforechoice();
  }
  fillpairedlist();
  // The per-level count is shown only when there are two or more levels, which is when the list is
  // enabled.
  if (levelbox.listCount() >= 2) perlevel.setText(base::cstr(row.charsperlevel));
  label7.setCaption(u"Number Of Character(s) For Level " + base::cstr(n) + u" :");
  updateok();
}

void ChangerEditor::perlevelchange() {
  // perlevelbusy_ stops nested calls while this handler runs. It also returns when the list is
  // unfilled or no rows exist.
  if (perlevelbusy_ || perlevel.listCount() == 0 || st().levels.empty()) return;
  perlevelbusy_ = true;
  // Text that is not one of the list rows is passed to limitnumberbox before it is read.
  if (perlevel.listIndex() < 0) common::limitnumberbox(perlevel);
  const std::u16string text = perlevel.text();
  if (!text.empty()) {
    // The text is parsed as a whole number and stored as the current level's character count.
    current().charsperlevel = std::stoll(base::toUtf8(text));
    change.setEnabled(before.listCount() > 0);
    before.setEnabled(before.listCount() > 0);
    after.setEnabled(after.listCount() > 0);
    levelbox.setEnabled(true);
    charset.setEnabled(true);
    const bool pairs = paired.listCount() > 0;
    paired.setEnabled(pairs);
    undochange.setEnabled(pairs);
    undoallchange.setEnabled(pairs);
    randomizeall.setEnabled(!reversing());
    if (!dontchange.enabled() && before.listCount() > 0) beforechoice();
    if (!dontchangerest.enabled()) updatelevelbuttons();
    if (!reset.enabled()) updateresetbutton();
  } else {
    for (forms::Control* c : std::initializer_list<forms::Control*>{
             &before, &after, &paired, &levelbox, &charset, &change, &undochange, &ok, &dontchange,
             &dontchangerest, &undoallchange, &randomize, &randomizerestbutton, &randomizeall,
             &reset}) {
      c->setEnabled(false);
    }
  }
  updateok();
  perlevelbusy_ = false;
}

// Don't Change is enabled only if the chosen Before character is still free in After, since it
// pairs a character with itself. Without a choice or free After items, both Don't Change buttons
// are disabled.
void ChangerEditor::beforechoice() {
  if (st().levels.empty()) return;
  const LevelRow& row = current();
  if (before.listCount() > 0 && !row.freeafter.empty()) {
    dontchange.setEnabled(itemlist::contains(row.freeafter, chosen(before)));
  } else {
    dontchange.setEnabled(false);
    dontchangerest.setEnabled(false);
  }
}

// paired lists the paired Before items. The partner is the item at the same position in
// pairedafter and is shown in label3. If no partner exists at that position, label3 is cleared.
void ChangerEditor::pairedchoice() {
  if (paired.listCount() == 0 || st().levels.empty()) return;
  const LevelRow& row = current();
  const std::int32_t k = itemlist::position(row.pairedbefore, chosen(paired));
  const auto partners = itemlist::split(row.pairedafter);
  label3.setCaption(k >= 0 && static_cast<std::size_t>(k) < partners.size() ? partners[k] : u"");
}

// Recomputes the Don't Change The Rest and random buttons for the current level; a level with no
// free Before items is left alone.
void ChangerEditor::updatelevelbuttons() {
  const LevelRow& row = current();
  if (row.freebefore.empty()) return;
  // Don't Change The Rest appends the free lists as they stand, pairing them position by position.
  // It is enabled only when both free lists are equal, so each remaining character maps to itself.
  dontchangerest.setEnabled(row.freebefore == row.freeafter);
  const bool random = !reversing() && before.listCount() >= 2;
  randomize.setEnabled(random);
  randomizerestbutton.setEnabled(random);
}

// Reset is enabled when the shown level has any pair or when any level up to the count has a
// freebefore that differs from the whole set.
void ChangerEditor::updateresetbutton() {
  const ChangerState& s = st();
  bool worked = paired.listCount() > 0;
  for (std::int32_t i = 1;
       !worked && i <= s.levelcount && i <= static_cast<std::int32_t>(s.levels.size()); ++i) {
    worked = s.levels[i - 1].freebefore != s.charsetitems;
  }
  reset.setEnabled(worked);
}

// OK needs a positive level count, a row for every counted level, and every one of those rows
// complete.
void ChangerEditor::updateok() {
  const ChangerState& s = st();
  bool complete = s.levelcount > 0 && static_cast<std::int32_t>(s.levels.size()) >= s.levelcount;
  for (std::int32_t i = 1; complete && i <= s.levelcount; ++i)
    complete = s.levels[i - 1].complete();
  // An empty character set, or an empty per-level count while that list is filled, also keeps OK
  // disabled.
  const bool typing =
      charset.text().empty() || (perlevel.listCount() > 0 && perlevel.text().empty());
  ok.setEnabled(complete && !typing);
}

// Rebuilds the paired list for the current level in set order. Its undo buttons are enabled only
// when a pair exists, and the first pair is selected so that label3 shows its partner.
void ChangerEditor::fillpairedlist() {
  paired.clear();
  fillinsetorder(paired, current().pairedbefore);
  const bool any = paired.listCount() > 0;
  paired.setEnabled(any);
  undochange.setEnabled(any);
  undoallchange.setEnabled(any);
  if (any) paired.setListIndex(0);
}

// Sorts the items by their place in the character set. For example, with set a, b, c, the items c,
// a are listed as a, c.
void ChangerEditor::fillinsetorder(forms::ComboBox& list, std::u16string_view items) {
  const auto order = itemlist::split(st().charsetitems);
  std::unordered_map<std::u16string, std::size_t> place;
  for (std::size_t i = 0; i < order.size(); ++i) place.emplace(order[i], i);
  auto entries = itemlist::split(items);
  // An item that is not in the set gets place 0 through the map's default, so it ranks like the
  // first set item. The stable sort keeps ties in their given order.
  std::stable_sort(entries.begin(), entries.end(),
                   [&](const auto& a, const auto& b) { return place[a] < place[b]; });
  list.setList(entries);
}

// Inserts the item after the last row that comes earlier in the set. For example, with set a, b,
// c, d and list a, d, inserting c puts it at row 1, giving a, c, d. The inserted row is then
// selected.
void ChangerEditor::insertinsetorder(forms::ComboBox& list, const std::u16string& item) {
  const std::u16string& set = st().charsetitems;
  const std::int32_t at = itemlist::position(set, item);
  const auto last = static_cast<std::int32_t>(itemlist::count(set)) - 1;
  std::int32_t row = 0;
  if (list.listCount() == 0 || at == 0) {
    row = 0;
  } else if (at == last) {
    row = list.listCount();
  } else {
    for (std::int32_t i = list.listCount() - 1; i >= 0; --i) {
      if (itemlist::position(set, list.list(i)) < at) {
        row = i + 1;
        break;
      }
    }
  }
  list.addItem(item, row);
  list.setListIndex(row);
}

// ---- The character set ----

void ChangerEditor::charsetchange() {
  // Reacts to typing in the character set. An emptied box disables everything. Otherwise the text
  // is cleaned, a changed set is carried into every level, and the editing controls are enabled
  // again.
  ChangerState& s = st();
  const std::u16string typed = charset.text();
  // The set typed again after the box was emptied still brings the controls back.
  if ((typed == charsettext_ && !emptied_) || s.levels.empty()) return;
  if (typed.empty()) {
    emptied_ = true;
    for (forms::Control* c : std::initializer_list<forms::Control*>{
             &before, &after, &paired, &levelbox, &perlevel, &change, &undochange, &ok, &dontchange,
             &dontchangerest, &undoallchange, &randomize, &randomizerestbutton, &randomizeall,
             &reset}) {
      c->setEnabled(false);
    }
    return;
  }
  const std::int32_t caret = charset.selStart();
  const std::u16string cleaned = cleancharset(typed, charsettext_);
  // When cleaning leaves nothing, the box is cleared. That raises this handler again with empty
  // text, which takes the disabling branch above.
  if (cleaned.empty()) {
    charset.setText(u"");
    return;
  }
  const std::u16string plain = itemlist::plaintext(s.charsetitems);
  if (cleaned != plain || emptied_) {
    emptied_ = false;
    // Only a set that really differs rebuilds the items and carries the change into the level
    // rows. A set retyped after emptying only redraws.
    if (cleaned != plain) {
      rebuildcharsetitems(s.charsetitems, cleaned);
      carrysetchange(s.levels, plain, cleaned);
    }
    levelchange();
    change.setEnabled(before.listCount() > 0);
    before.setEnabled(before.listCount() > 0);
    after.setEnabled(after.listCount() > 0);
    levelbox.setEnabled(true);
    if (!dontchange.enabled() && before.listCount() > 0) beforechoice();
    if (!perlevel.enabled() && s.levelcount >= 2) perlevel.setEnabled(true);
    if (!dontchangerest.enabled()) updatelevelbuttons();
    if (paired.listCount() > 0) {
      undochange.setEnabled(true);
      undoallchange.setEnabled(true);
      paired.setEnabled(true);
    }
    if (!randomizeall.enabled() && !reversing()) randomizeall.setEnabled(true);
    if (!reset.enabled()) updateresetbutton();
  }
  charsettext_ = cleaned;
  // When the cleaned text differs from the typed text, the caret moves back by the length lost.
  // For example, 5 typed characters with the caret at 4, cleaned to 4 characters, puts the caret
  // at 3. A negative result leaves the caret where setText put it.
  if (charset.text() != cleaned) {
    charset.setText(cleaned);
    const auto at = static_cast<std::int32_t>(caret + static_cast<std::int32_t>(cleaned.size()) -
                                              static_cast<std::int32_t>(typed.size()));
    if (at >= 0) charset.setSelStart(at);
  }
  common::trysetfocus(charset);
  updateok();
}

// ---- Pairing ----

std::int32_t ChangerEditor::drawposition(std::int32_t n) {
  // Returns a position from 1 to n. The generator is reseeded from the host clock before each
  // draw. For n = 5 and a draw of 0.43, 5 × 0.43 + 1 = 3.15 truncates to 3. The clamp keeps a draw
  // that reaches 1 inside the range.
  sys::SeededGenerator& random = st().random;
  random.seedFromClock(ctx_.host.clock());
  const auto p = static_cast<std::int32_t>(static_cast<float>(n) * random.draw() + 1);
  return std::clamp(p, 1, n);
}

// Pairs the chosen Before and After items: it removes each from its free list and control and
// appends it to the matching paired list. Both paired lists grow together, so they stay
// position-matched.
void ChangerEditor::dochange() {
  const std::u16string b = chosen(before);
  const std::u16string a = chosen(after);
  if (b.empty() || a.empty() || st().levels.empty()) return;
  LevelRow& row = current();
  if (!paired.enabled()) {
    paired.setEnabled(true);
    undochange.setEnabled(true);
    undoallchange.setEnabled(true);
  }
  // Controls and row lists are updated together, so the shown lists keep matching the row.
  before.removeItem(rowof(before, b));
  itemlist::remove(row.freebefore, b);
  itemlist::append(row.pairedbefore, b);
  after.removeItem(rowof(after, a));
  itemlist::remove(row.freeafter, a);
  itemlist::append(row.pairedafter, a);
  // The new pair is shown in set order and selected, which updates label3 through the paired
  // list's change handler.
  insertinsetorder(paired, b);
  // The first remaining items are selected again so the next pairing can follow at once.
  if (before.listCount() > 0) {
    after.setListIndex(0);
    before.setListIndex(0);
    beforechoice();
  }
  reset.setEnabled(true);
  // When both free lists are empty the level is complete, and the editor moves on to the next open
  // level.
  if (before.listCount() > 0 || after.listCount() > 0) {
    updatelevelbuttons();
  } else {
    nextopenlevel();
  }
  updateok();
}

void ChangerEditor::dodontchange() {
  if (before.listCount() == 0) return;
  // Selects in After the same character as the chosen Before item, so Change pairs a character
  // with itself. It returns if that character is no longer free in After.
  const std::int32_t row = rowof(after, chosen(before));
  if (row < 0) return;
  after.setListIndex(row);
  dochange();
}

void ChangerEditor::dorandomize() {
  const std::int32_t n = before.listCount();
  if (n == 0) return;
  // The random row is drawn over the Before count and applied to After; the chosen Before item is
  // kept.
  after.setListIndex(drawposition(n) - 1);
  dochange();
  // Focus returns to Randomize so repeated presses keep pairing, unless this pairing disabled it.
  if (randomize.enabled()) common::trysetfocus(randomize);
}

void ChangerEditor::dodontchangerest() {
  if (before.listCount() == 0) return;
  LevelRow& row = current();
  before.clear();
  after.clear();
  // Appending the free lists pairs them position by position. The button is enabled only when both
  // lists are equal, so each remaining character keeps its own value.
  row.pairedbefore += row.freebefore;
  row.pairedafter += row.freeafter;
  row.freebefore.clear();
  row.freeafter.clear();
  fillpairedlist();
  reset.setEnabled(true);
  nextopenlevel();
  updateok();
}

// Pairs every free Before character with a random free After character and appends both to the
// paired lists. It uses plain-text copies, one character per item. For example, with b = "xyz", a
// = "pqr" and draws 2 and 3, y pairs with r, leaving "xz" and "pq".
void ChangerEditor::randomizerest(LevelRow& row) {
  std::u16string b = itemlist::plaintext(row.freebefore);
  std::u16string a = itemlist::plaintext(row.freeafter);
  // The loop runs until b is empty. q is drawn over the smaller of the two lengths, so it always
  // indexes inside a.
  while (!b.empty()) {
    const auto n = static_cast<std::int32_t>(b.size());
    const std::int32_t p = drawposition(n);
    const std::int32_t q = drawposition(std::min(n, static_cast<std::int32_t>(a.size())));
    itemlist::append(row.pairedbefore, itemlist::itemof(b[p - 1]));
    b.erase(static_cast<std::size_t>(p - 1), 1);
    itemlist::append(row.pairedafter, itemlist::itemof(a[q - 1]));
    a.erase(static_cast<std::size_t>(q - 1), 1);
  }
}

// Callers must clear the free lists themselves, because randomizerest only fills the paired ones.
void ChangerEditor::dorandomizerest() {
  if (before.listCount() == 0) return;
  LevelRow& row = current();
  randomizerest(row);
  row.freebefore.clear();
  row.freeafter.clear();
  before.clear();
  after.clear();
  reset.setEnabled(true);
  fillpairedlist();
  nextopenlevel();
  updateok();
}

// Empties and disables the Before, After and pairing buttons when no level is left to pair.
void ChangerEditor::lockpairing() {
  before.clear();
  after.clear();
  for (forms::Control* c :
       std::initializer_list<forms::Control*>{&before, &after, &change, &dontchange,
                                              &dontchangerest, &randomize, &randomizerestbutton}) {
    c->setEnabled(false);
  }
}

// Each level up to the count is cleared to the full set and fully randomized, replacing earlier
// pairings. Rows kept above the count are left as they are.
void ChangerEditor::dorandomizealllevels() {
  ChangerState& s = st();
  for (std::int32_t i = 1; i <= s.levelcount && i <= static_cast<std::int32_t>(s.levels.size());
       ++i) {
    LevelRow& row = s.levels[i - 1];
    row.clear(s.charsetitems);
    randomizerest(row);
    row.freebefore.clear();
    row.freeafter.clear();
  }
  fillpairedlist();
  lockpairing();
  reset.setEnabled(true);
  updateok();
  common::trysetfocus(ok);
}

// Undoes the selected pair. The Before character comes from the paired list and its partner is
// read from label3, so label3 must show the partner of the selected row.
void ChangerEditor::doundochange() {
  if (paired.listCount() == 0) return;
  const std::u16string b = chosen(paired);
  const std::u16string a = label3.caption();
  if (b.empty() || a.empty()) return;
  LevelRow& row = current();
  if (!before.enabled()) {
    before.setEnabled(true);
    after.setEnabled(true);
    change.setEnabled(true);
  }
  // Removing the last pair empties and disables the paired controls. Otherwise the selected row
  // goes and the first row is selected.
  if (paired.listCount() < 2) {
    paired.clear();
    paired.setEnabled(false);
    label3.setCaption(u"");
    undochange.setEnabled(false);
    undoallchange.setEnabled(false);
  } else {
    paired.removeItem(paired.listIndex());
    paired.setListIndex(0);
  }
  // Both characters return to their free lists and controls in set order, and leave the paired
  // lists, so the paired lists stay position-matched.
  insertinsetorder(after, a);
  itemlist::append(row.freeafter, a);
  itemlist::remove(row.pairedafter, a);
  insertinsetorder(before, b);
  itemlist::append(row.freebefore, b);
  itemlist::remove(row.pairedbefore, b);
  updatelevelbuttons();
  updateresetbutton();
  updateok();
  if (paired.listCount() == 0) common::trysetfocus(before);
}

// Clears only the current level back to the full set, then redraws it through levelchange.
void ChangerEditor::doundoallchange() {
  if (paired.listCount() == 0) return;
  current().clear(st().charsetitems);
  levelchange();
  updateresetbutton();
  updateok();
  common::trysetfocus(before);
}

// Clears every row, including rows kept above the count, and sets each row's character count back
// to 1.
void ChangerEditor::doreset() {
  if (levelbox.listCount() == 0) return;
  ChangerState& s = st();
  for (LevelRow& row : s.levels) {
    row.clear(s.charsetitems);
    row.charsperlevel = 1;
  }
  levelchange();
  reset.setEnabled(false);
  updateok();
  common::trysetfocus(before);
}

// Shows the first incomplete level up to the count. When every level is complete, pairing is
// locked and focus goes to OK.
void ChangerEditor::nextopenlevel() {
  const ChangerState& s = st();
  for (std::int32_t i = 1; i <= s.levelcount; ++i) {
    if (s.levels[i - 1].complete()) continue;
    if (levelbox.listIndex() == i - 1) {
      levelchange();
    } else {
      levelbox.setListIndex(i - 1);
    }
    common::trysetfocus(before);
    return;
  }
  lockpairing();
  updateok();
  common::trysetfocus(ok);
}

// ---- Keys ----

char16_t ChangerEditor::typedchar(std::int16_t key, bool upper) const {
  // Turns a key code into the character it types, in lower or upper case. It returns 0 for no key,
  // for keys that type nothing, and for control characters below 32.
  if (key <= 0) return 0;
  const auto typed = layout_.toAscii(static_cast<std::uint32_t>(key));
  // A key that types nothing (an arrow, a page key) is no character to look for.
  if (!typed) return 0;
  char16_t c = *typed;
  // The character is looked up again through its key. The key's character from map type 2 replaces
  // the typed one when the lookup succeeds; only the low byte of the scan result is used as the
  // key.
  const std::int16_t scan = layout_.vkKeyScan(c);
  if (scan != -1) {
    const std::uint32_t base = layout_.mapVirtualKey(static_cast<std::uint16_t>(scan) & 0xFFu, 2);
    if (base != 0) c = static_cast<char16_t>(base);
  }
  if (c < 32) return 0;
  return upper ? base::toUpper(c) : base::toLower(c);
}

// Selects the row holding the typed character and sets key to 0 so the list does not act on it as
// well. Key is left unchanged when no row matches.
void ChangerEditor::typecharinlist(forms::ComboBox& list, std::int16_t& key, bool upper) {
  const char16_t c = typedchar(key, upper);
  if (c == 0) return;
  const std::int32_t row = rowof(list, itemlist::itemof(c));
  if (row < 0) return;
  list.setListIndex(row);
  key = 0;
}

// Alt types into Before and then randomizes; without Alt the key types into After and then pairs
// with Change.
void ChangerEditor::quickpairkey(std::int16_t& key, std::int16_t shift) {
  const bool alt = (shift & forms::kAltMask) != 0;
  forms::ComboBox& list = alt ? before : after;
  // A copy of the key is typed, so the key is consumed only when a matching row was found.
  std::int16_t k = key;
  typecharinlist(list, k, (shift & forms::kShiftMask) != 0);
  if (k != 0) return;
  key = 0;
  if (alt) {
    if (randomize.enabled()) dorandomize();
  } else if (change.enabled()) {
    dochange();
  }
}

// Keys are tried in a fixed order: exact character typing in the three character lists (plain or
// Shift), then quick pairing, then the general dialog keys, then shortcut letters. Each step runs
// only while key is still nonzero.
void ChangerEditor::routechangerkey(std::int16_t& key, std::int16_t shift,
                                    std::u16string_view topic, common::ControlKind kind,
                                    forms::Control& control) {
  if ((shift == 0 || shift == forms::kShiftMask) &&
      oneof(topic, {u"combo1", u"combo2", u"combo3"})) {
    auto& list = static_cast<forms::ComboBox&>(control);
    if (list.listCount() > 0) typecharinlist(list, key, shift == forms::kShiftMask);
  }
  // Shift values 2, 3, 6 and 7 on the character lists or pairing buttons start quick pairing. The
  // same topics get the ctrltip text in the help.
  if (key != 0 && (shift == 2 || shift == 3 || shift == 6 || shift == 7) &&
      oneof(topic,
            {u"combo1", u"combo2", u"button1", u"button5", u"button6", u"button8", u"button9"})) {
    quickpairkey(key, shift);
  }
  std::int16_t s = shift;
  if (key != 0)
    routedialogkey(ctx_, *this, keys_, u"form12", u"tengah", key, s, topic, kind, control);
  // Shortcut letters apply only to keys pressed without any modifier.
  if (key != 0 && shift == 0) takeshortcutletter(key, topic);
}

// Maps each letter to focusing a list, pressing a button or toggling the check box. Buttons and
// list focus take effect only when enabled.
void ChangerEditor::bindletters() {
  letters_.add(
      {focusenabled(u'B', before), focusenabled(u'A', after), focusenabled(u'E', paired),
       focusenabled(u'S', status), focusenabled(u'N', levelcountbox), focusenabled(u'L', levelbox),
       focusenabled(u'C', perlevel), focusenabled(u'G', charset), pressbutton(u'H', change),
       pressbutton(u'Z', randomize), pressbutton(u'D', dontchange),
       pressbutton(u'M', randomizerestbutton), pressbutton(u'T', dontchangerest),
       pressbutton(u'U', undochange), pressbutton(u'O', undoallchange), pressbutton(u'R', reset),
       pressbutton(u'V', randomizeall), togglebox(u'F', savesetting)});
}

// Drops any pending letter, then decides whether this key becomes one. Character lists and the set
// box keep their typing.
void ChangerEditor::takeshortcutletter(std::int16_t& key, std::u16string_view topic) {
  letters_.forget();
  if (key == 0 || oneof(topic, {u"combo1", u"combo2", u"combo3", u"text1"})) return;
  const bool numberlist = oneof(topic, {u"combo4", u"combo5", u"combo7"});
  if (!letters_.has(key)) {
    // In the number lists, a key that is no shortcut survives only if it is a digit or a control
    // key. The last argument is true for the per-level count list, which takes typing.
    if (numberlist && !isdigitorcontrolkey(layout_, key, topic == u"combo7")) key = 0;
    return;
  }
  // In the status list, R and C are left to the list when typeable. These are the first letters of
  // its two entries, although they are also shortcut letters.
  if (topic == u"combo6" && (key == 'R' || key == 'C') && common::istypeablekey(layout_, key))
    return;
  // A shortcut letter that keep refuses is also removed from the number lists, so it selects
  // nothing there.
  if (!letters_.keep(key) && numberlist) key = 0;
}

// ---- Help ----

namespace {

using common::helpcontrol;
using common::helpkey;
using common::helpplain;
using common::inquotes;

constexpr std::u16string_view kCrLf = u"\r\n";

// Tip added to both character lists: Shift with a letter selects its uppercase form.
std::u16string shifttip() {
  return helpplain(u"\r\n\r\nPress ") + helpkey(u"Shift") + helpplain(u"+") + helpkey(u"Letter") +
         helpplain(u" to select uppercase letter. For example, press ") + helpkey(u"Shift") +
         helpplain(u"+") + helpkey(u"A") + helpplain(u" to select " + inquotes(u"A") + u".");
}

// Tip for the topics where routechangerkey allows quick pairing, describing the Ctrl, Ctrl+Shift
// and Ctrl+Alt keys.
std::u16string ctrltip() {
  auto ctrl = [] { return helpkey(u"Ctrl") + helpplain(u"+"); };
  return helpplain(u"\r\n\r\nPress ") + ctrl() + helpkey(u"Letter") + helpplain(u", ") + ctrl() +
         helpkey(u"Number") + helpplain(u", ") + ctrl() + helpkey(u"Space") + helpplain(u" or ") +
         ctrl() + helpkey(u"Shift") + helpplain(u"+") + helpkey(u"Letter") +
         helpplain(u" to change selected character in ") + helpcontrol(u"Before") +
         helpplain(u" with pressed character. For example, selected character in ") +
         helpcontrol(u"Before") + helpplain(u" is " + inquotes(u"a") + u". By Pressing ") + ctrl() +
         helpkey(u"A") +
         helpplain(u" changing result character will be " + inquotes(u"a") + u". By pressing ") +
         ctrl() + helpkey(u"Shift") + helpplain(u"+") + helpkey(u"A") +
         helpplain(u" changing result character will be " + inquotes(u"A") + u". By pressing ") +
         ctrl() + helpkey(u"Alt") + helpplain(u"+") + helpkey(u"A") +
         helpplain(u" character to change will be set to " + inquotes(u"a") +
                   u" and changing result character will be randomized. By pressing ") +
         ctrl() + helpkey(u"Alt") + helpplain(u"+") + helpkey(u"Shift") + helpplain(u"+") +
         helpkey(u"A") +
         helpplain(u" character to change will be set to " + inquotes(u"A") +
                   u" and changing result character will be randomized.");
}

// Whole-form help. The level number fills in the caption of the level setting frame.
std::u16string formhelp(std::int32_t level) {
  const std::u16string crlf2 = u"\r\n\r\n";
  return helpplain(
             u"Letter And Number Changer changes every letter and number of the set in documents "
             u"into another character of the set, level by level, and gives them back with the "
             u"same levels." +
             crlf2 + u"Select ") +
         helpcontrol(u"Status") + helpplain(u", then ") + helpcontrol(u"Number Of Level") +
         helpplain(u". For each ") + helpcontrol(u"Level") + helpplain(u" select ") +
         helpcontrol(u"Number Of Characters In Level") + helpplain(u", choose a character in ") +
         helpcontrol(u"Before") + helpplain(u" and its result in ") + helpcontrol(u"After") +
         helpplain(u", then click ") + helpcontrol(u"Change") +
         helpplain(u". To undo a setting, choose its character in ") + helpcontrol(u"Before") +
         helpplain(u" of ") + helpcontrol(u"Level " + base::cstr(level) + u" Change Setting") +
         helpplain(u" and click ") + helpcontrol(u"Undo Change") +
         helpplain(u"." + crlf2 + u"When every level is set, click ") + helpcontrol(u"OK") +
         helpplain(u". Each chosen document is saved under a new name in ") +
         common::helpdialog(u"Save As") +
         helpplain(
             u", then you are asked whether fields are changed, WordArt, TextBox or AutoShape "
             u"hidden and pictures darkened." +
             crlf2 + u"Example with two levels, 4 characters in level 1 and 6 in level 2:" +
             std::u16string(kCrLf) + u"Level 1: a to m, b to q, c to x" + std::u16string(kCrLf) +
             u"Level 2: a to k, b to z, c to e" + std::u16string(kCrLf) + u"The word " +
             inquotes(u"abcabcabca") + u" becomes " + inquotes(u"mqxmkzekzm") + u"; " +
             inquotes(u"Reverse Changing") + u" with the same levels gives " +
             inquotes(u"abcabcabca") + u" back.");
}

}  // namespace

// Returns the help text and title for a topic. An unknown topic returns both empty.
ChangerHelp changerhelptext(std::u16string_view topic, std::int32_t level) {
  using common::helpbychecking;
  using common::helpbyclicking;
  std::u16string text;
  std::u16string title;
  // Builds the text as "by clicking" plus the button name and the rest, and uses the button name
  // as the title. Several branches append more text after it.
  auto clicking = [&](std::u16string_view button, std::u16string_view rest) {
    title = std::u16string(button);
    text = helpbyclicking() + helpcontrol(button) + helpplain(rest);
  };
  if (topic == u"form") {
    text = formhelp(level);
  } else if (topic == u"combo1" || topic == u"combo3") {
    title = u"Before";
    text = helpplain(u"To select a character to change.");
  } else if (topic == u"combo2") {
    title = u"After";
    text = helpplain(u"To select a changing result character.");
  } else if (topic == u"combo4") {
    title = u"Number Of Level";
    text = helpplain(
        u"To select number of level. To have good result, use at least 3 level. Max level is 99.");
  } else if (topic == u"combo5") {
    title = u"Level";
    text = helpplain(u"To select level to set.");
  } else if (topic == u"combo6") {
    title = u"Status";
    text = helpplain(u"To select changing status. Select " + inquotes(u"Change") +
                     u" to change all letters and numbers in original documents to specified "
                     u"letters and numbers or select " +
                     inquotes(u"Reverse Changing") +
                     u" to restore original letters and numbers of changed documents.");
  } else if (topic == u"combo7") {
    title = u"Number Of Character(s) For Level";
    text = helpplain(u"To select number of characters for the selected level.");
  } else if (topic == u"button1") {
    clicking(u"Change", u", the character chosen in ");
    text += helpcontrol(u"Before") + helpplain(u" will be changed to the character chosen in ") +
            helpcontrol(u"After") + helpplain(u".");
  } else if (topic == u"button3") {
    clicking(u"Undo Change", u", the chosen character in ");
    text += helpcontrol(u"Before") + helpplain(u" in ") +
            helpcontrol(u"Level " + base::cstr(level) + u" Change Setting") +
            helpplain(u" will be cleared.");
  } else if (topic == u"button5") {
    clicking(u"Don't Change", u", the chosen character in ");
    text += helpcontrol(u"Before") + helpplain(u" will be unchanged.");
  } else if (topic == u"button6") {
    clicking(u"Don't Change The Rest", u", the remaining characters in ");
    text += helpcontrol(u"Before") + helpplain(u" will be unchanged.");
  } else if (topic == u"button7") {
    clicking(u"Undo All Change",
             u", the setting of all characters in selected level will be cleared.");
  } else if (topic == u"button8") {
    clicking(u"Randomize", u", the character chosen in ");
    text += helpcontrol(u"Before") + helpplain(u" will be changed to a randomized character.");
  } else if (topic == u"button9") {
    clicking(u"Randomize The Rest", u", the remaining characters in ");
    text += helpcontrol(u"Before") + helpplain(u" and in ") + helpcontrol(u"After") +
            helpplain(u" in selected level will be randomized.");
  } else if (topic == u"button10") {
    clicking(u"Randomize All Levels",
             u", all characters in all levels will be randomized including characters that have "
             u"been set before.");
  } else if (topic == u"button11") {
    clicking(u"Reset", u", all character settings in all levels will be cleared.");
  } else if (topic == u"check1") {
    title = u"Save Setting In A File";
    text = helpbychecking() + helpcontrol(u"Save Setting In A File") +
           helpplain(u", each level setting will be saved in tables in a new file.");
  } else if (topic == u"text1") {
    title = u"Characters To Change";
    text = helpplain(
        u"To specify characters in documents that will be changed.\r\n\r\nAttention:\r\n"
        u"Word reads Symbol and Wingdings characters as " +
        inquotes(u"(") + u" or " + inquotes(u"?") + u", so do not put " + inquotes(u"(") +
        u" and " + inquotes(u"?") + u" in the set when documents hold such symbols.");
  }
  // The Shift tip goes only on Before and After. The Ctrl tip goes on exactly the topics that
  // routechangerkey sends to quickpairkey.
  if (!text.empty()) {
    if (oneof(topic, {u"combo1", u"combo2"})) text += shifttip();
    if (oneof(topic,
              {u"combo1", u"combo2", u"button1", u"button5", u"button6", u"button8", u"button9"})) {
      text += ctrltip();
    }
  }
  return {text, title};
}

void ChangerEditor::helpdibuka(std::u16string_view topic, std::int16_t& code) {
  // The level given to the help is at least 1, even before any level is chosen.
  ChangerHelp help = changerhelptext(topic, std::max(st().currentlevel, 1));
  showtoolhelp(ctx_, *this, ok, keys_, topic, std::move(help.text), help.title, u"tengah", code);
}

}  // namespace wordtools::documents
