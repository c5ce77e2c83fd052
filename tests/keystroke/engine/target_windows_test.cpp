#include "keystroke/engine/target_windows.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <vector>

#include "base/text.h"
#include "keystroke/engine/desktop_fixture.h"
#include "platform/forms/constants.h"

namespace keystroke {
namespace {

using desktop::WindowHandle;
using desktop::WindowSpec;
using SC = StateCondition;

constexpr std::u16string_view kNul(u"\0", 1);

std::u16string nulJoined(std::initializer_list<std::u16string_view> items) {
  std::u16string text;
  for (std::u16string_view item : items) (text += item) += kNul;
  return text;
}

using TargetWindowsTest = testing::DesktopFixture;

TEST_F(TargetWindowsTest, ListsApplicationsWithTheirControls) {
  // Added back to front: the listing follows the z-order, front first.
  WindowHandle editor = desk.addWindow({.text = u"  Editor  "});
  desk.addChild(editor, {.text = u"Name:", .className = u"Static"});
  WindowHandle frame = desk.addChild(editor, {.text = u"Frame", .visible = false});
  desk.addChild(frame, {.text = u"Hidden inside"});
  desk.addChild(editor, {.text = u"", .className = u"Edit"});
  WindowHandle find = desk.addWindow({.text = u"Find", .style = 0, .owner = editor});
  desk.addChild(find, {.text = u"Find Next", .className = u"Button"});
  desk.addWindow({.text = u"Tool palette", .style = 0});
  desk.addWindow({.text = u"Invisible", .visible = false});
  desk.addWindow({.text = u""});
  // The program's own setup dialog is no application to press keys in.
  desk.addWindow({.text = u"Tapster", .processId = static_cast<std::int32_t>(::getpid())});
  WindowHandle clockApp =
      desk.addWindow({.text = u"Clock", .style = desktop::kMinimizeBox, .topmost = true});
  WindowHandle minimized = desk.addWindow({.text = u"Mail"});
  desk.show(minimized, desktop::ShowCommand::Minimize);

  std::vector<std::u16string> names = windows.listrunningapps(state);
  EXPECT_EQ(names, (std::vector<std::u16string>{u"Clock", u"Mail", u"Editor"}));
  ASSERT_EQ(state.windowList.size(), 3u);
  EXPECT_EQ(state.windowList[0].handle, clockApp);
  const WindowEntry& entry = state.windowList[2];
  EXPECT_EQ(entry.title, u"Editor");
  EXPECT_EQ(entry.handle, editor);
  // Invisible controls and controls without text are not listed; an open dialog's are.
  EXPECT_EQ(entry.childTexts, nulJoined({u"Name:", u"Find Next"}));
  EXPECT_EQ(entry.childClasses, nulJoined({u"Static", u"Button"}));

  EXPECT_FALSE(desk.isTopmost(clockApp));
  EXPECT_FALSE(desk.window(minimized).minimized);
}

TEST_F(TargetWindowsTest, NumbersRepeatedTitles) {
  struct Case {
    std::vector<std::u16string> titles;  // front to back
    std::vector<std::u16string> names;
  } cases[] = {
      {{u"Doc", u"Doc", u"Doc"}, {u"Doc (1)", u"Doc (2)", u"Doc (3)"}},
      {{u"A", u"B", u"A", u"B", u"C"}, {u"A (1)", u"B (1)", u"A (2)", u"B (2)", u"C"}},
      {{u"A", u" A "}, {u"A (1)", u"A (2)"}},  // compared after trimming
      {{u"A", u"a"}, {u"A", u"a"}},
      // A number that another window has in its title is skipped.
      {{u"A", u"A (1)", u"A"}, {u"A (2)", u"A (1)", u"A (3)"}},
      {{u"A (1)", u"A", u"A (1)", u"A"}, {u"A (1) (1)", u"A (2)", u"A (1) (2)", u"A (3)"}},
  };
  for (const Case& c : cases) {
    desktop::SimulatedDesktop fresh;
    for (auto it = c.titles.rbegin(); it != c.titles.rend(); ++it) fresh.addWindow({.text = *it});
    TargetWindows lister(fresh);
    SetupState listed;
    EXPECT_EQ(lister.listrunningapps(listed), c.names);
    ASSERT_EQ(listed.windowList.size(), c.titles.size());
    // The window list keeps the plain title; the handle tells the windows apart.
    EXPECT_EQ(listed.windowList[0].title, base::trim(c.titles[0]));
    EXPECT_NE(listed.windowList[0].handle, listed.windowList[1].handle);
  }
}

TEST_F(TargetWindowsTest, RefreshesOneApplicationsControls) {
  WindowHandle app = desk.addWindow({.text = u"App"});
  WindowHandle other = desk.addWindow({.text = u"Other"});
  windows.listrunningapps(state);  // Other, App
  desk.addChild(app, {.text = u"New", .className = u"Button"});
  EXPECT_TRUE(windows.refreshappcontrols(state, 1));
  EXPECT_EQ(state.windowList[1].childTexts, nulJoined({u"New"}));
  EXPECT_EQ(state.windowList[1].childClasses, nulJoined({u"Button"}));

  desk.destroy(other);
  EXPECT_FALSE(windows.refreshappcontrols(state, 0));
  EXPECT_FALSE(windows.refreshappcontrols(state, 2));
  EXPECT_FALSE(windows.refreshappcontrols(state, -1));
}

TEST_F(TargetWindowsTest, FindsAControlByNameWithItsConditions) {
  WindowHandle app = desk.addWindow({.text = u"App"});
  desk.addChild(app, {.text = u"Look here", .className = u"Static"});
  desk.addChild(app, {.text = u"OK", .className = u"Button", .buttonState = 1});
  desk.addChild(app, {.text = u"Bold", .className = u"Button", .enabled = false});
  desk.addChild(app, {.text = u"Italic", .className = u"Button", .buttonState = 9});
  desk.addChild(app, {.text = u"Gone", .visible = false});
  WindowHandle dialog = desk.addWindow({.text = u"Replace", .style = 0, .owner = app});
  desk.addChild(dialog, {.text = u"Replace All", .className = u"Button", .buttonState = 1});

  struct Case {
    std::u16string name;
    SC enabled, checked;
    bool found;
  } cases[] = {
      {u"ok", SC::Any, SC::Any, true},
      // "Look here" holds "ok" and comes first: only it is tested, though OK is checked.
      {u"ok", SC::Any, SC::Yes, false},
      {u"ok", SC::Any, SC::No, true},
      {u"BOLD", SC::No, SC::No, true},
      {u"bold", SC::Yes, SC::Any, false},
      {u"bold", SC::No, SC::Yes, false},
      {u"bold", SC::Any, SC::No, true},
      // A checked button with the focus is neither "Yes" nor "No".
      {u"italic", SC::Any, SC::Yes, false},
      {u"italic", SC::Any, SC::No, false},
      {u"italic", SC::Yes, SC::Any, true},
      {u"replace all", SC::Yes, SC::Yes, true},
      {u"gone", SC::Any, SC::Any, false},
      {u"missing", SC::Any, SC::Any, false},
      {u"", SC::Any, SC::Any, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(windows.findtargetcontrol(app, c.name, c.enabled, c.checked), c.found)
        << base::toUtf8(c.name) << " " << int(c.enabled) << " " << int(c.checked);
  }
  desk.destroy(app);
  EXPECT_FALSE(windows.findtargetcontrol(app, u"ok", SC::Any, SC::Any));
}

TEST_F(TargetWindowsTest, AHungApplicationsControlsAreNotFoundWithinTheTimeout) {
  WindowHandle app = desk.addWindow({.text = u"App"});
  for (const char16_t* text : {u"One", u"Two", u"Three"}) {
    WindowHandle control = desk.addChild(app, {.text = text, .className = u"Button"});
    desk.window(control).hung = true;
  }
  EXPECT_FALSE(windows.findtargetcontrol(app, u"two", SC::Any, SC::Any));
  // One unanswered message per control.
  EXPECT_EQ(clock.monotonicMs(), 3 * desktop::kMessageTimeoutMs);
}

TEST_F(TargetWindowsTest, ActivatesWithinElevenRounds) {
  struct Case {
    std::int32_t refusals;
    bool activated;
  } cases[] = {{0, true}, {5, true}, {21, true}, {22, false}, {-1, false}};
  for (const Case& c : cases) {
    desktop::SimulatedDesktop fresh;
    WindowHandle app = fresh.addWindow({.text = u"App", .topmost = true});
    WindowHandle other = fresh.addWindow({.text = u"Other"});
    fresh.setForeground(other);
    fresh.window(app).refuseForeground = c.refusals;
    TargetWindows activator(fresh);
    WindowHandle handle = app;
    EXPECT_EQ(activator.activateapp(handle), c.activated) << c.refusals;
    EXPECT_EQ(handle, c.activated ? app : 0) << c.refusals;
    EXPECT_EQ(fresh.foreground(), c.activated ? app : other) << c.refusals;
    EXPECT_FALSE(fresh.isTopmost(app));
  }
}

TEST_F(TargetWindowsTest, ActivationAndReadingControlsRestoreOnlyAMinimisedWindow) {
  struct Case {
    std::vector<desktop::ShowCommand> before;
    bool maximized;  // afterwards; never minimised
  } cases[] = {
      {{}, false},
      {{desktop::ShowCommand::Maximize}, true},
      {{desktop::ShowCommand::Minimize}, false},
      {{desktop::ShowCommand::Maximize, desktop::ShowCommand::Minimize}, true},
  };
  for (bool activate : {true, false}) {
    for (const Case& c : cases) {
      desktop::SimulatedDesktop fresh;
      WindowHandle app = fresh.addWindow({.text = u"App"});
      fresh.addChild(app, {.text = u"OK", .className = u"Button"});
      for (desktop::ShowCommand command : c.before) fresh.show(app, command);
      TargetWindows targets(fresh);
      WindowHandle handle = app;
      if (activate) {
        EXPECT_TRUE(targets.activateapp(handle));
      } else {
        EXPECT_TRUE(
            targets.findtargetcontrol(app, u"ok", StateCondition::Any, StateCondition::Any));
      }
      EXPECT_FALSE(fresh.window(app).minimized) << activate << c.before.size();
      EXPECT_EQ(fresh.window(app).maximized, c.maximized) << activate << c.before.size();
    }
  }
}

TEST_F(TargetWindowsTest, ActivatesTheDialogAnApplicationHasOpen) {
  WindowHandle app = desk.addWindow({.text = u"App"});
  WindowHandle options = desk.addWindow({.text = u"Options", .style = 0, .owner = app});
  WindowHandle colours = desk.addWindow({.text = u"Colours", .style = 0, .owner = options});
  desk.addWindow({.text = u"Hidden", .style = 0, .visible = false, .owner = colours});
  WindowHandle handle = app;
  EXPECT_TRUE(windows.activateapp(handle));
  EXPECT_EQ(handle, app);
  EXPECT_EQ(windows.currentWindow(), colours);
  EXPECT_EQ(desk.foreground(), colours);

  desk.show(app, desktop::ShowCommand::Hide);
  EXPECT_FALSE(windows.activateapp(handle));
  EXPECT_EQ(handle, 0);
  EXPECT_EQ(windows.currentWindow(), 0);
}

class WordPopupsTest : public TargetWindowsTest {
 protected:
  WordPopupsTest() {
    word = desk.addWindow({.text = u"Document1 - Word", .className = u"OpusApp"});
    findDialog = desk.addWindow({.text = u"Find and Replace", .style = 0, .owner = word});
    bar = desk.addWindow({.text = u"Formatting", .style = 0, .owner = word});
    untitled = desk.addWindow({.text = u"", .style = 0, .owner = findDialog});
    WindowHandle editor = desk.addWindow({.text = u"Editor"});
    editorDialog = desk.addWindow({.text = u"Save", .style = 0, .owner = editor});
  }

  WindowHandle word = 0, findDialog = 0, bar = 0, untitled = 0, editorDialog = 0;
};

TEST_F(WordPopupsTest, AsksThenClosesEveryWindowWordHasOpen) {
  host.answerMsgBox(forms::vbYes,
                    u"Close Formatting, Find and Replace ?\r\nClose Office Assistant And Dock "
                    u"All Floating Toolbar In Microsoft Word Before Pressing Yes");
  EXPECT_TRUE(closewordpopups(true, windows, waits, host, state));
  EXPECT_FALSE(desk.exists(findDialog));
  EXPECT_FALSE(desk.exists(untitled));
  EXPECT_FALSE(desk.exists(bar));
  EXPECT_TRUE(desk.exists(editorDialog));
  EXPECT_TRUE(state.useWord);
  EXPECT_TRUE(host.verifyDone());
}

TEST_F(WordPopupsTest, DecliningKeepsThemAndGivesUpWord) {
  host.answerMsgBox(forms::vbNo);
  EXPECT_FALSE(closewordpopups(true, windows, waits, host, state));
  EXPECT_FALSE(state.useWord);
  EXPECT_TRUE(desk.exists(findDialog));
  EXPECT_TRUE(host.verifyDone());
}

TEST_F(WordPopupsTest, WithoutAskingAWindowThatStaysIsLeftAfterItsAttempts) {
  desk.window(bar).ignoresClose = true;
  EXPECT_TRUE(closewordpopups(false, windows, waits, host, state));
  EXPECT_FALSE(desk.exists(findDialog));
  EXPECT_TRUE(desk.exists(bar));
  EXPECT_EQ(desk.window(bar).closeRequests, kPopupCloseAttempts);
  EXPECT_EQ(sampler.starts(), 1);
  EXPECT_TRUE(host.verifyDone());
}

TEST_F(WordPopupsTest, NothingToCloseNeedsNoQuestion) {
  desk.destroy(word);
  EXPECT_TRUE(closewordpopups(true, windows, waits, host, state));
  EXPECT_TRUE(host.verifyDone());
}

}  // namespace
}  // namespace keystroke
