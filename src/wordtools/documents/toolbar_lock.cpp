/*
 * Runs the Lock Or Unlock Toolbar tool: lockorunlocktoolbar prepares the view, shows
 * ToolbarLockDialog and afterwards ends any preview and puts the view back. The dialog lists the
 * command bars whose protection is none or noCustomize, sorted by name. Choosing a bar sets the
 * Lock and Unlock options from its protection and shows a hidden bar at the top as a preview. OK
 * is enabled only when the chosen option differs from the bar's state, and applying goes through
 * setprotection. ToolbarLockState links the dialog and endpreview: it holds the previewed bar's
 * name and old position, the bars visible when the dialog started and the chosen bar's state.
 */
#include "wordtools/documents/toolbar_lock.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "common/help_markup.h"
#include "common/help_panel.h"
#include "platform/word/application/application.h"
#include "platform/word/application/command_bars.h"
#include "platform/word/document/pane.h"
#include "platform/word/document/selection.h"
#include "platform/word/document/view.h"
#include "platform/word/document/window.h"
#include "platform/word/text/error.h"
#include "wordtools/documents/dialog_wiring.h"
#include "wordtools/documents/documents_state.h"
#include "wordtools/framework/form_size.h"
#include "wordtools/framework/list_timers.h"
#include "wordtools/framework/placement.h"
#include "wordtools/framework/run_frame.h"
#include "wordtools/framework/tool_state.h"
#include "wordtools/framework/tools.h"

namespace wordtools::documents {

namespace {

// These two values are what barstate holds, and they are also the help topics of the Lock and
// Unlock options.
constexpr std::u16string_view kLocked = u"option1";
constexpr std::u16string_view kUnlocked = u"option2";

ToolbarLockState& lockstate(ToolContext& ctx) { return documentsState(ctx.state).toolbarlock; }

// Looking up a name no bar has raises word::Error, which becomes nullopt. Calls on a bar that was
// found can still fail.
std::optional<word::CommandBar> findbar(ToolContext& ctx, std::u16string_view name) {
  try {
    return ctx.word.commandBars().item(name);
  } catch (const word::Error&) {
    return std::nullopt;
  }
}

// The preview ends: the bar goes back to where it stood, hidden as it was.
void endpreview(ToolContext& ctx) {
  ToolbarLockState& st = lockstate(ctx);
  // An empty name means no bar is being previewed, so the call does nothing.
  if (st.previewedbar.empty()) return;
  if (auto bar = findbar(ctx, st.previewedbar)) {
    try {
      bar->setPosition(st.previewposition);
    } catch (const word::Error&) {
      // A bar that may no longer move is at least hidden again.
    }
    // Hiding the bar is tried separately, so a bar that refuses to move is still hidden.
    try {
      bar->setVisible(false);
    } catch (const word::Error&) {
    }
  }
  // The name is cleared even when the bar can no longer be found, so a second call does nothing.
  st.previewedbar.clear();
}

bool anydocument(ToolContext& ctx) { return ctx.word.documents().count() > 0; }

// The protection in every open document for the bars every document sees (Word's own and
// Normal's); a document that cannot be made active is left out.
void setprotection(ToolContext& ctx, std::u16string_view name, std::int32_t protection) {
  // This lookup comes before the loop and throws if no bar has the name; apply checks that the bar
  // exists first.
  word::CommandBar bar = ctx.word.commandBars().item(name);
  const std::int32_t count = ctx.word.documents().count();
  // With three documents and a built-in bar, documents 1 to 3 are activated in turn and the bar is
  // protected in each, then the document that was active is activated again by its full name. With
  // one document, or with a bar from another template, the protection is set once.
  if (count > 1 && (bar.builtIn() || bar.context() == ctx.word.normalTemplate()->fullName())) {
    const std::u16string active = ctx.word.activeDocument()->fullName();
    for (std::int32_t i = 1; i <= count; ++i) {
      if (!activatedocument(ctx, i)) continue;
      // The bar is looked up again after each activation instead of reusing the one found above.
      ctx.word.commandBars().item(name).setProtection(protection);
    }
    (void)activatedocument(ctx, active);
  } else {
    bar.setProtection(protection);
  }
}

}  // namespace

// Controls are bound by their names on the form. The help panel is hidden and placed at x 235,
// just past the 234-wide inside.
ToolbarLockDialog::ToolbarLockDialog(forms::Host& host, ToolContext& ctx)
    : forms::Form(host, u"UserForm10"),
      label(add<forms::Label>(u"Label1")),
      barlist(add<forms::ComboBox>(u"ComboBox1")),
      lock(add<forms::OptionButton>(u"OptionButton1")),
      unlock(add<forms::OptionButton>(u"OptionButton2")),
      ok(add<forms::CommandButton>(u"CommandButton1")),
      close(add<forms::CommandButton>(u"CommandButton2")),
      helppanel(add<forms::RichTextBox>(std::u16string(common::kHelpPanelName))),
      ctx_(ctx) {
  setCaption(std::u16string(toolTitle(Tool::lockOrUnlockToolbar)));
  setFont(dialogfont());
  setinsidesize(*this, ctx.units, 234, 54.75);
  placeindialog(label, 6, 9, 57, 12).setCaption(u"Toolbar Name :");
  label.setWordWrap(false);
  label.setAccelerator(u't');
  placeindialog(barlist, 63, 6, 165, 18);
  placeindialog(lock, 6, 34, 40, 15).setCaption(u"Lock");
  lock.setAccelerator(u'l');
  lock.setControlTipText(u"Not Allow Customize");
  placeindialog(unlock, 49.5f, 34, 50, 15).setCaption(u"Unlock");
  unlock.setAccelerator(u'u');
  unlock.setControlTipText(u"Allow Customize");
  placeindialog(ok, 123, 32, 50, 18).setCaption(u"OK");
  placeindialog(close, 179, 32, 50, 18).setCaption(u"Close");
  helppanel.setVisible(false);
  helppanel.setGeometry(235, 6, 200, common::kHiddenPanelHeight);

  onInitialize = [this] { initialise(); };
  barlist.onChange = [this] { barchosen(); };
  // The flag flips on each drop-button click. It is reset in initialise and read by the Esc
  // handler below.
  barlist.onDropButtonClick = [this] { ctx_.state.dropdownopen = !ctx_.state.dropdownopen; };
  lock.onClick = [this] { optionclicked(true); };
  unlock.onClick = [this] { optionclicked(false); };
  ok.onClick = [this] { apply(); };
  close.onClick = [this] { hide(); };
  // Closing by any means other than code sets abortflag to closed, and lockorunlocktoolbar then
  // skips unload.
  onQueryClose = [this](std::int16_t&, std::int16_t mode) {
    if (mode != forms::vbFormCode) ctx_.state.abortflag = AbortFlag::closed;
  };

  // L and U choose Lock and Unlock, and T moves the focus to the toolbar list.
  letters_.add({chooseoption(u'L', lock), chooseoption(u'U', unlock), focusitems(u'T', barlist)});
  wiretoolcontrols(
      ctx, *this, *this, keys_, helppanel, u"tengah",
      {{&barlist, u"combo1", common::ControlKind::combo, false},
       {&lock, u"option1", common::ControlKind::button},
       {&unlock, u"option2", common::ControlKind::button},
       {&ok, u"", common::ControlKind::button},
       {&close, u"", common::ControlKind::button},
       {&helppanel, u"", common::ControlKind::button}},
      [this](std::int16_t& key, std::int16_t shift, std::u16string_view topic,
             common::ControlKind kind,
             forms::Control& control) { routetoolbarkey(key, shift, topic, kind, control); },
      [this] { letters_.run(); });
  // Key-down goes through routetoolbarkey, and key-up runs the kept letter.
  barlist.onKeyUp = [this](std::int16_t& key, std::int16_t shift) {
    // Esc that closed nothing leaves the box for the option that would change the bar.
    if (key == forms::vkEscape && shift == 0 && !ctx_.state.dropdownopen && !ok.enabled()) {
      // If Lock is selected, the focus goes to Unlock, and the reverse: that option is the one
      // whose click would change the bar.
      trysetfocus(lock.value() ? static_cast<forms::Control&>(unlock) : lock);
    }
  };
  label.onMouseUp = [this](std::int16_t button, std::int16_t, float, float) {
    if (button == forms::kRightButton) common::showcontrolhelp(*this, barlist, u"combo1");
  };
}

// Bars with any other protection value are never offered. visiblebars records which bars were
// visible when the dialog opened, and barchosen uses it for the tooltip.
void ToolbarLockDialog::initialise() {
  ToolbarLockState& st = lockstate(ctx_);
  st.visiblebars.clear();
  std::vector<std::u16string> names;
  for (const word::CommandBar& bar : ctx_.word.commandBars().list()) {
    const std::int32_t protection = bar.protection();
    if (protection != word::barProtection::none && protection != word::barProtection::noCustomize) {
      continue;
    }
    names.push_back(bar.name());
    if (bar.visible()) st.visiblebars.push_back(bar.name());
  }
  std::sort(names.begin(), names.end());
  for (const auto& name : names) barlist.addItem(name);
  st.previewedbar.clear();
  // An empty list leaves OK disabled, because there is nothing to apply.
  if (barlist.listCount() == 0) {
    ok.setEnabled(false);
  } else {
    ok.setEnabled(true);
    fitlistcolumns(ctx_, barlist);
    barlist.setListIndex(0);
  }
  ctx_.state.dropdownopen = false;
}

void ToolbarLockDialog::barchosen() {
  // OK is disabled on every change and is enabled again only by an option click that differs from
  // the bar's state.
  ok.setEnabled(false);
  ToolbarLockState& st = lockstate(ctx_);
  const std::u16string name = barlist.text();
  std::optional<word::CommandBar> bar = findbar(ctx_, name);
  // The previous preview ends before a new one starts. If the same hidden bar is chosen again, it
  // is hidden here and then found hidden below, so it is previewed again.
  endpreview(ctx_);
  if (!bar) {
    // A typed name no bar has: no state to show, and OK reports it.
    st.barstate.clear();
    lock.setValue(false);
    unlock.setValue(false);
    barlist.setControlTipText(u"");
    return;
  }
  const std::int32_t protection = bar->protection();
  if (protection == word::barProtection::none) {
    st.barstate = kUnlocked;
    unlock.setValue(true);
  } else if (protection == word::barProtection::noCustomize) {
    st.barstate = kLocked;
    lock.setValue(true);
  }
  // The check uses the bars visible when the dialog opened, not now, because a preview has already
  // made some bars visible.
  const bool wasVisible =
      std::find(st.visiblebars.begin(), st.visiblebars.end(), name) != st.visiblebars.end();
  barlist.setControlTipText(wasVisible ? u"" : u"Toolbar Is The Last Toolbar At Top Of Screen");
  if (!bar->visible()) {
    try {
      // The position and name are saved before anything changes, so endpreview can restore a
      // preview that failed partway.
      st.previewposition = bar->position();
      st.previewedbar = bar->name();
      bar->setVisible(true);
      bar->setPosition(word::BarPosition::top);
    } catch (const word::Error&) {
      // Not previewed; what did change is put back.
      endpreview(ctx_);
    }
  }
  // The bars are drawn again while the dialog is open.
  ctx_.word.screenRefresh();
}

// A click that leaves the option unselected changes nothing. For example, if the bar is unlocked
// (barstate option2) and Lock is clicked, option1 differs, so OK is enabled. When barstate is
// empty, either option enables OK.
void ToolbarLockDialog::optionclicked(bool locking) {
  forms::OptionButton& chosen = locking ? lock : unlock;
  if (!chosen.value()) return;
  (locking ? unlock : lock).setValue(false);
  ok.setEnabled(lockstate(ctx_).barstate != (locking ? kLocked : kUnlocked));
}

// An index of 0 or less means the bar was not found: either the lookup failed or its index could
// not be read.
void ToolbarLockDialog::apply() {
  const std::u16string name = barlist.text();
  std::int32_t index = 0;
  if (auto bar = findbar(ctx_, name)) {
    try {
      index = bar->index();
    } catch (const word::Error&) {
    }
  }
  if (index <= 0) {
    ctx_.host.msgBox(name + u" Not Found", forms::vbExclamation, caption());
    return;
  }
  ToolbarLockState& st = lockstate(ctx_);
  const std::int32_t protection = ctx_.word.commandBars().item(name).protection();
  // Protection changes only when the selected option is the opposite of the bar's current
  // protection. Otherwise nothing is set and no message is shown.
  if (lock.value() && protection == word::barProtection::none) {
    setprotection(ctx_, name, word::barProtection::noCustomize);
    ctx_.host.msgBox(name + u" Has Been Locked", forms::vbOKOnly, caption());
    st.barstate = kLocked;
  } else if (unlock.value() && protection == word::barProtection::noCustomize) {
    setprotection(ctx_, name, word::barProtection::none);
    ctx_.host.msgBox(name + u" Has Been Unlocked", forms::vbOKOnly, caption());
    st.barstate = kUnlocked;
  }
  // After any apply that finds the bar, whether or not it changed, OK is disabled and the dialog
  // is hidden.
  ok.setEnabled(false);
  hide();
}

void ToolbarLockDialog::routetoolbarkey(std::int16_t& keyCode, std::int16_t shift,
                                        std::u16string_view topic, common::ControlKind kind,
                                        forms::Control& control) {
  std::int16_t s = shift;
  routedialogkey(ctx_, *this, keys_, u"form10", u"tengah", keyCode, s, topic, kind, control);
  // Keys that routedialogkey consumed, and keys with a shift state, are not treated as letters.
  if (keyCode == 0 || s != 0) return;
  // The letters act at key-up, and type into the Toolbar Name box while it has the focus.
  letters_.forget();
  if (topic == u"combo1") return;
  letters_.keep(keyCode);
}

// The two option topics share one sentence with the states swapped. Topics such as the empty ones
// of OK, Close and the help panel get empty text and title.
void ToolbarLockDialog::helpdibuka(std::u16string_view yangbuka, std::int16_t& kode1) {
  using common::helpcontrol;
  using common::helpplain;
  std::u16string text;
  std::u16string title;
  auto option = [&](std::u16string_view state, std::u16string_view other,
                    std::u16string_view verb) {
    return helpplain(u"If selected and ") + helpcontrol(u"OK") +
           helpplain(u" is disabled, the selected toolbar is " + std::u16string(state) +
                     u". If selected and ") +
           helpcontrol(u"OK") +
           helpplain(u" is enabled, the selected toolbar is " + std::u16string(other) +
                     u", Click ") +
           helpcontrol(u"OK") + helpplain(u" to " + std::u16string(verb) + u" the toolbar.");
  };
  if (yangbuka == u"option1") {
    text = option(u"locked", u"unlocked", u"lock");
    title = u"Lock";
  } else if (yangbuka == u"option2") {
    text = option(u"unlocked", u"locked", u"unlock");
    title = u"Unlock";
  } else if (yangbuka == u"form") {
    text = helpplain(
               u"Lock Or Unlock Toolbar is used to lock or unlock a toolbar. All buttons and "
               u"other controls in a locked toolbar can not be modified or removed.\r\n\r\n"
               u"To lock or unlock a toolbar, select the toolbar in ") +
           helpcontrol(u"Toolbar Name") + helpplain(u", select ") + helpcontrol(u"Lock") +
           helpplain(u" or ") + helpcontrol(u"Unlock") + helpplain(u", then click ") +
           helpcontrol(u"OK") + helpplain(u".");
  } else if (yangbuka == u"combo1") {
    text = helpplain(u"To select toolbar to lock or unlock");
    title = u"Toolbar Name";
  }
  showtoolhelp(ctx_, *this, ok, keys_, yangbuka, std::move(text), title, u"tengah", kode1);
}

void lockorunlocktoolbar(ToolContext& ctx) {
  begintoolrun(ctx, true);
  // The view type is remembered only when the active pane's selection is in the main text, and
  // only then is it put back afterwards.
  std::optional<word::ViewType> viewType;
  if (anydocument(ctx)) {
    word::Window& window = ctx.word.activeWindow();
    word::Pane pane = window.activePane();
    if (pane.selectionRange().storyType() == word::StoryType::mainText) {
      viewType = pane.view().type();
    }
    if (window.view().type() == word::ViewType::printPreview) {
      window.view().setType(word::ViewType::printView);
    }
  }
  ctx.word.setWindowState(word::WindowState::maximize);
  auto dialog = forms::load<ToolbarLockDialog>(ctx.host, ctx);
  dialog->show();
  // A dialog the user closed is not unloaded again.
  if (ctx.state.abortflag != AbortFlag::closed) dialog->unload();
  // A bar that was still being previewed when the dialog went away is moved back and hidden here.
  endpreview(ctx);
  // The view is restored only if a document is still open, the selection is again in the main text
  // and the type has changed.
  if (viewType && anydocument(ctx)) {
    word::Pane pane = ctx.word.activeWindow().activePane();
    if (pane.selectionRange().storyType() == word::StoryType::mainText &&
        pane.view().type() != *viewType) {
      pane.view().setType(*viewType);
    }
  }
  endtoolrun(ctx);
}

}  // namespace wordtools::documents
