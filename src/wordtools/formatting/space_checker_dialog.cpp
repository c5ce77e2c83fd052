/*
 * Builds the Space Checker's options form: two extended-selection lists, one holding each case's
 * text before the check and one its text after, filled from kSpaceCaseTable with every row
 * selected. Both lists write to one shared select_ state, and their key and mouse handlers pass
 * the other list (partnerof) to the selection tracking so the two stay on the same rows, while
 * Timer3 of a PairTimers form is enabled from initialise until terminate. OK and Cancel only set
 * ctx.state.showagain and hide the form, so spacechecker can still read chosencases afterwards;
 * keys go through routedialogkey and the shortcut letters.
 */
#include "wordtools/formatting/space_checker_dialog.h"

#include <string>
#include <vector>

#include "common/help_markup.h"
#include "common/help_panel.h"
#include "common/help_topics.h"
#include "common/list_helpers.h"
#include "common/row_index_list.h"
#include "wordtools/framework/form_size.h"
#include "wordtools/framework/list_timers.h"
#include "wordtools/framework/placement.h"
#include "wordtools/framework/tool_state.h"

namespace wordtools::formatting {

namespace {

// Timer index passed to every PairTimers call here; initialise and terminate must name the same
// one, or the timer enabled at load would never be stopped.
constexpr int kSpaceCheckerTimer = 3;  // Timer3 keeps this dialog's lists together
// Slot in ctx.state.pairmaster that records which list last took the focus (1 for before, 2 for
// after).
constexpr std::size_t kPair = 2;       // its entry in pairmaster

// Every control on this form uses Arial 8.25; only the lists and the "Change To" label are bold.
forms::Font arial(bool bold = false) {
  forms::Font font{u"Arial", 8.25f};
  font.bold = bold;
  return font;
}

// Sets the font before the geometry and returns the control, so a caption can be chained onto the
// same call.
template <class T>
T& place(T& control, float left, float top, float width, float height, bool bold = false) {
  control.setFont(arial(bold));
  control.setGeometry(left, top, width, height);
  return control;
}

}  // namespace

SpaceCheckerDialog::SpaceCheckerDialog(forms::Host& host, ToolContext& ctx)
    : forms::Form(host, u"UserForm18"),
      beforeLabel(add<forms::Label>(u"Label2")),
      before(add<forms::ListBox>(u"ListBox1")),
      changeLabel(add<forms::Label>(u"Label1")),
      afterLabel(add<forms::Label>(u"Label3")),
      after(add<forms::ListBox>(u"ListBox2")),
      ok(add<forms::CommandButton>(u"CommandButton1")),
      cancel(add<forms::CommandButton>(u"CommandButton2")),
      helppanel(add<forms::RichTextBox>(std::u16string(common::kHelpPanelName))),
      ctx_(ctx) {
  setCaption(u"Space Checker");
  setTag(u"Space Checker");
  setFont(arial());
  setinsidesize(*this, ctx.units, 308.25, 118.5);
  place(beforeLabel, 6, 6, 98, 12).setCaption(u"Before Check :");
  beforeLabel.setAccelerator(u'B');
  place(before, 6, 18, 98, 66, true);
  place(changeLabel, 108, 45, 50, 12, true).setCaption(u"Change To :");
  place(afterLabel, 160, 6, 144, 12).setCaption(u"After Check :");
  afterLabel.setAccelerator(u'A');
  place(after, 160, 18, 144, 66, true);
  // Integral height is off so each list keeps its exact 66-point height rather than one rounded to
  // whole rows.
  for (forms::ListBox* list : {&before, &after}) {
    list->setMultiSelect(forms::MultiSelect::extended);
    list->setIntegralHeight(false);
  }
  place(ok, 198, 98, 50, 20).setCaption(u"OK");
  ok.setDefault(true);
  place(cancel, 254, 98, 50, 20).setCaption(u"Cancel");
  helppanel.setVisible(false);
  helppanel.setGeometry(308, 6, 200, common::kHiddenPanelHeight);

  onInitialize = [this] { initialise(); };
  onTerminate = [this] { terminate(); };
  auto remember = [this] { rememberformsize(*this, keys_.savedHeight, keys_.savedWidth); };
  onActivate = remember;
  onLayout = remember;
  // Hide rather than unload keeps the list selections readable: spacechecker calls chosencases
  // after show returns.
  ok.onClick = [this] {
    ctx_.state.showagain = true;
    hide();
  };
  cancel.onClick = [this] {
    ctx_.state.showagain = false;
    hide();
  };
  // Only a close not made by code (the close box, for instance) marks the run as closed.
  onQueryClose = [this](std::int16_t&, std::int16_t mode) {
    if (mode != forms::vbFormCode) ctx_.state.abortflag = AbortFlag::closed;
  };

  letters_.add({focusitems(u'B', before), focusitems(u'A', after)});
  before.onEnter = [this] { ctx_.state.pairmaster[kPair] = 1; };
  after.onEnter = [this] { ctx_.state.pairmaster[kPair] = 2; };
  for (forms::ListBox* list : {&before, &after}) {
    const std::u16string topic = list == &before ? u"list1" : u"list2";
    // The key is adjusted against the shared selection state before routing, so keydown sees the
    // adjusted code.
    list->onKeyDown = [this, list, topic](std::int16_t& key, std::int16_t shift) {
      common::adjustlistkey(key, shift, select_);
      keydown(key, shift, topic, common::ControlKind::multi, *list);
    };
    // Key up works from the key and shift stored in select_ at key down, not the event's own
    // arguments, and passes the partner list so it follows the same rows.
    list->onKeyUp = [this, list](std::int16_t&, std::int16_t) {
      std::int16_t shift = select_.storedShift;
      trackmultiselect(ctx_, select_.storedKey, shift, select_, *list, &partnerof(*list));
      letters_.run();
    };
    list->onMouseUp = [this, list, topic](std::int16_t button, std::int16_t shift, float, float) {
      common::onlistmouseup(shift, select_, button, topic, *this, *list, &partnerof(*list));
    };
  }
  // The buttons and the help panel route keys with an empty topic, so they record no list row.
  for (forms::Control* c :
       {static_cast<forms::Control*>(&ok), static_cast<forms::Control*>(&cancel),
        static_cast<forms::Control*>(&helppanel)}) {
    c->onKeyDown = [this, c](std::int16_t& key, std::int16_t shift) {
      keydown(key, shift, u"", common::ControlKind::button, *c);
    };
    c->onKeyUp = [this](std::int16_t&, std::int16_t) { letters_.run(); };
  }

  auto formhelp = righthelp(*this, u"form");
  onMouseUp = formhelp;
  changeLabel.onMouseUp = formhelp;
  // A right click on a list's label shows that list's help, the same topic as the list itself.
  beforeLabel.onMouseUp = [this](std::int16_t button, std::int16_t, float, float) {
    if (button == forms::kRightButton) common::showcontrolhelp(*this, before, u"list1");
  };
  afterLabel.onMouseUp = [this](std::int16_t button, std::int16_t, float, float) {
    if (button == forms::kRightButton) common::showcontrolhelp(*this, after, u"list2");
  };
  // A right click on the help panel hides it only while it is shown.
  helppanel.onMouseUp = [this](std::int16_t button, std::int16_t, float, float) {
    if (button == forms::kRightButton && keys_.helpShown) {
      hidehelppanel(ctx_, *this, keys_.savedWidth, keys_.helpShown, keys_.shownTopic, u"tengah");
    }
  };
}

// Row i of both lists is case i of the table; all rows start selected in both, and select_ is
// seeded with that full selection and anchor 0 so tracking starts from the same state the lists
// show.
void SpaceCheckerDialog::initialise() {
  std::vector<std::u16string> labels[2];
  std::vector<std::int32_t> rows;
  for (std::size_t i = 0; i < kSpaceCaseCount; ++i) {
    labels[0].emplace_back(kSpaceCaseTable[i].before);
    labels[1].emplace_back(kSpaceCaseTable[i].after);
    rows.push_back(static_cast<std::int32_t>(i));
  }
  common::setlistitems(before, labels[0]);
  common::setlistitems(after, labels[1]);
  for (forms::ListBox* list : {&before, &after}) {
    for (std::int32_t row : rows) list->setSelected(row, true);
  }
  select_.selection = common::rowListOf(rows);
  select_.anchor = 0;
  timers_ = forms::load<PairTimers>(host(), ctx_);
  timers_->setdialog(kSpaceCheckerTimer, this);
  timers_->timer(kSpaceCheckerTimer).setEnabled(true);
}

// Returns at once when no timers were loaded or they are already released; otherwise the timer is
// disabled before its dialog is cleared and the form unloaded.
void SpaceCheckerDialog::terminate() {
  if (!timers_) return;
  timers_->timer(kSpaceCheckerTimer).setEnabled(false);
  timers_->setdialog(kSpaceCheckerTimer, nullptr);
  timers_->unload();
  timers_.reset();
}

// Reads only the "before" list, relying on the pairing to keep both lists on the same rows.
std::array<bool, kSpaceCaseCount> SpaceCheckerDialog::chosencases() const {
  std::array<bool, kSpaceCaseCount> cases{};
  for (std::size_t i = 0; i < kSpaceCaseCount; ++i) {
    cases[i] = before.selected(static_cast<std::int32_t>(i));
  }
  return cases;
}

void SpaceCheckerDialog::keydown(std::int16_t& keyCode, std::int16_t shift,
                                 std::u16string_view topic, common::ControlKind kind,
                                 forms::Control& control) {
  // Only the lists pass topics list1 and list2, so the cast to ListBox holds; the row is recorded
  // only when the list has items.
  if ((topic == u"list1" || topic == u"list2") && before.listCount() > 0) {
    select_.previousRow = static_cast<forms::ListBox&>(control).listIndex();
  }
  std::int16_t s = shift;
  routedialogkey(ctx_, *this, keys_, u"form18", u"tengah", keyCode, s, topic, kind, control);
  // A key zeroed by routing was consumed; a key with the event's shift held (not the routed copy
  // s) is not kept as a letter.
  if (keyCode == 0 || shift != 0) return;
  // Forgetting first leaves exactly one pending letter, the last plain key pressed.
  letters_.forget();
  letters_.keep(keyCode);
}

void SpaceCheckerDialog::helpdibuka(std::u16string_view topic, std::int16_t& code) {
  using common::helpcontrol;
  using common::helpplain;
  using common::inquotes;
  std::u16string text;
  std::u16string title;
  if (topic == u"form") {
    text =
        helpplain(u"Space Checker is used to find accidental typed space (" +
                  inquotes(u"double__ space") + u", " + inquotes(u"(word ") + u", " +
                  inquotes(u"word)") + u", " + inquotes(u"word /") + u", " + inquotes(u"/ word") +
                  u") or not typed space (" + inquotes(u",word") + u", " + inquotes(u".Word") +
                  u") that contain no field then delete the space or add a space.\r\n\r\n"
                  u"Select checking type in ") +
        helpcontrol(u"Before Check") + helpplain(u" or ") + helpcontrol(u"After Check.") +
        common::helplistselection() + helpplain(u"\r\nClick ") + helpcontrol(u"OK") +
        helpplain(
            u" to start checking, then select documents name to where Space Checker "
            u"run. To open other document, click ") +
        helpcontrol(u"Other File") + helpplain(u", Select file to open in ") +
        common::helpdialog(u"Open") + helpplain(u" dialog box, then click ") +
        helpcontrol(u"Open") + helpplain(u". Select documents name then click ") +
        helpcontrol(u"OK") + helpplain(u".");
  } else if (topic == u"list1" || topic == u"list2") {
    text = helpplain(u"To select checking type.") + common::helplistselection();
    title = topic == u"list1" ? u"Before Check" : u"After Check";
  }
  // Topics other than form, list1 and list2 reach showtoolhelp with empty text and title.
  showtoolhelp(ctx_, *this, ok, keys_, topic, std::move(text), title, u"tengah", code);
}

}  // namespace wordtools::formatting
