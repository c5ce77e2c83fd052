#include "platform/desktop/x11/x11_desktop.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <thread>

#include "base/text.h"
#include "common/units.h"
#include "keystroke/engine/idle_waits.h"
#include "keystroke/engine/run_cycles.h"
#include "keystroke/engine/run_preparation.h"
#include "keystroke/engine/send_keys.h"
#include "keystroke/engine/setup_fixture.h"
#include "keystroke/engine/stop_window.h"
#include "keystroke/engine/target_windows.h"
#include "keystroke/engine/word_fixture.h"
#include "platform/desktop/idle_sampler.h"
#include "platform/desktop/simulated_desktop.h"
#include "platform/desktop/x11/accessibility.h"
#include "platform/forms/qt/qt_host.h"
#include "platform/forms/qt/sample_form.h"
#include "platform/forms/scripted_host.h"
#include "platform/forms/user.h"
#include "platform/system/real_clock.h"
#include "x_session.h"

namespace desktop::x11 {
namespace {

using testing::XSession;

// Only against a hang: a loaded machine may take many seconds to start a window.
constexpr int kWaitMs = 120'000;

// Polls until `done` holds, at most `ms`; a failure says the bound.
template <typename F>
::testing::AssertionResult eventually(F done, int ms = kWaitMs) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= until)
      return ::testing::AssertionFailure() << "not within " << ms / 1000 << " s";
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return ::testing::AssertionSuccess();
}

KeyEvent ch(char16_t c, std::uint8_t modifiers = 0) {
  return {.virtualKey = 0, .modifiers = modifiers, .character = c};
}
KeyEvent vk(std::uint16_t key, std::uint8_t modifiers = 0) {
  return {.virtualKey = key, .modifiers = modifiers};
}
std::vector<KeyEvent> typed(std::u16string_view text) {
  std::vector<KeyEvent> keys;
  for (char16_t c : text) keys.push_back(ch(c));
  return keys;
}
// Empties the probe's field, types the text, and presses its button with Alt+P.
std::vector<KeyEvent> typeAndPress(std::u16string_view text) {
  std::vector<KeyEvent> keys = {ch(u'a', kCtrl), vk(0x08)};
  for (const KeyEvent& key : typed(text)) keys.push_back(key);
  keys.push_back(ch(u'p', kAlt));
  return keys;
}

class X11DesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string whyNot;
    session = XSession::start(whyNot);
    if (!session) GTEST_SKIP() << "Skipped: " << whyNot;
    opened = openX11Desktop();
    ASSERT_TRUE(opened.desktop) << opened.error;
    desk = static_cast<X11Desktop*>(opened.desktop.get());
  }

  // Starts a probe window and waits until it is listed and has the focus. With `collected`,
  // under a shell that collects it the moment it ends, as a desktop's launcher does.
  WindowHandle startProbe(const std::string& title, pid_t* pid = nullptr, bool collected = false) {
    std::vector<std::string> argv = {PROBE_WINDOW, title};
    if (collected) argv = {"/bin/sh", "-c", "\"$0\" \"$1\" & wait", PROBE_WINDOW, title};
    pid_t started = session->launch(
        argv, {{"QT_QPA_PLATFORM", "xcb"}, {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1"}});
    if (pid != nullptr) *pid = started;
    WindowHandle found = 0;
    std::u16string wanted = base::fromUtf8(title);
    eventually([&] {
      for (WindowHandle w : desk->topLevelWindows()) {
        if (desk->title(w) == wanted) found = w;
      }
      return found != 0;
    });
    if (found != 0) {
      activate(found);
    } else {
      std::string seen;
      for (WindowHandle w : desk->topLevelWindows())
        seen += " \"" + base::toUtf8(desk->title(w)) + "\"";
      ADD_FAILURE() << "no window \"" << title << "\" among:" << seen;
    }
    return found;
  }

  // Brings the window to the front, giving a slow window manager more than one chance.
  ::testing::AssertionResult activate(WindowHandle window) {
    return eventually([&] { return desk->setForeground(window); });
  }

  ::testing::AssertionResult titleBecomes(WindowHandle window, std::u16string_view title) {
    return eventually([&] { return desk->title(window) == title; });
  }

  std::unique_ptr<XSession> session;
  OpenedDesktop opened;
  X11Desktop* desk = nullptr;
};

TEST(OpenX11Desktop, SaysPlainlyWhenThereIsNoDisplay) {
  const char* display = std::getenv("DISPLAY");
  std::string saved = display ? display : "";
  unsetenv("DISPLAY");
  OpenedDesktop opened = openX11Desktop();
  if (!saved.empty()) setenv("DISPLAY", saved.c_str(), 1);
  EXPECT_FALSE(opened.desktop);
  EXPECT_NE(opened.error.find("DISPLAY is not set"), std::string::npos) << opened.error;
}

TEST_F(X11DesktopTest, ListsTheWindowWithItsTitleClassAndProcessAndAnswersGoneOnceClosed) {
  pid_t pid = 0;
  WindowHandle probe = startProbe("Probe One", &pid);
  ASSERT_NE(probe, 0);
  EXPECT_EQ(desk->className(probe), u"ProbeWindow");
  EXPECT_EQ(desk->processId(probe), pid);
  EXPECT_EQ(desk->style(probe), kMinimizeBox | kMaximizeBox);
  EXPECT_TRUE(desk->isVisible(probe));
  EXPECT_FALSE(desk->isMinimized(probe));
  EXPECT_FALSE(desk->isTopmost(probe));
  EXPECT_EQ(desk->owner(probe), 0);
  EXPECT_EQ(desk->parent(probe), 0);
  EXPECT_EQ(desk->getText(probe, kMessageTimeoutMs), u"Probe One");
  Rect frame = desk->position(probe);
  EXPECT_GE(frame.width, 320);  // the window with its frame
  EXPECT_GE(frame.height, 120);

  session->end(pid);
  ASSERT_TRUE(eventually([&] { return !desk->exists(probe); }));
  EXPECT_EQ(desk->title(probe), u"");
  EXPECT_FALSE(desk->getText(probe, kMessageTimeoutMs));
  EXPECT_FALSE(desk->isVisible(probe));
  EXPECT_EQ(desk->processId(probe), 0);
  EXPECT_FALSE(desk->setForeground(probe));
  EXPECT_FALSE(desk->show(probe, ShowCommand::Normal));
  EXPECT_FALSE(desk->close(probe, kMessageTimeoutMs));
  EXPECT_TRUE(desk->childWindows(probe).empty());
  EXPECT_TRUE(eventually([&] {
    std::vector<WindowHandle> listed = desk->topLevelWindows();
    return std::count(listed.begin(), listed.end(), probe) == 0;
  }));
}

TEST_F(X11DesktopTest, AWindowThatDoesNotSayItsProcessIsTracedToItsClient) {
  WindowHandle bare = static_cast<WindowHandle>(session->bareWindow("Bare"));
  ASSERT_NE(bare, 0);
  ASSERT_TRUE(eventually([&] {
    std::vector<WindowHandle> listed = desk->topLevelWindows();
    return std::count(listed.begin(), listed.end(), bare) == 1;
  }));
  EXPECT_EQ(desk->title(bare), u"Bare");
  EXPECT_EQ(desk->processId(bare), getpid());
}

TEST_F(X11DesktopTest, ActivationBringsTheWindowToTheFrontAndRestoresOnlyAMinimisedOne) {
  WindowHandle alpha = startProbe("Alpha");
  WindowHandle beta = startProbe("Beta");
  ASSERT_NE(alpha, 0);
  ASSERT_NE(beta, 0);
  EXPECT_EQ(desk->topLevelWindows().front(), beta);

  EXPECT_TRUE(activate(alpha));
  EXPECT_EQ(desk->foreground(), alpha);
  EXPECT_TRUE(eventually([&] { return desk->topLevelWindows().front() == alpha; }));

  // A minimised window is still visible, and activation restores it.
  EXPECT_TRUE(desk->show(alpha, ShowCommand::Minimize));
  ASSERT_TRUE(eventually([&] { return desk->isMinimized(alpha); }));
  EXPECT_TRUE(desk->isVisible(alpha));
  EXPECT_TRUE(activate(alpha));
  EXPECT_FALSE(desk->isMinimized(alpha));

  // A maximised window keeps its size through activation and a restore; Normal ends it.
  EXPECT_TRUE(desk->show(beta, ShowCommand::Maximize));
  ASSERT_TRUE(eventually([&] { return desk->position(beta).width == 1024; }));
  EXPECT_TRUE(desk->show(beta, ShowCommand::Minimize));
  ASSERT_TRUE(eventually([&] { return desk->isMinimized(beta); }));
  EXPECT_TRUE(desk->show(beta, ShowCommand::Restore));
  ASSERT_TRUE(eventually([&] { return !desk->isMinimized(beta); }));
  EXPECT_TRUE(activate(alpha));
  EXPECT_TRUE(activate(beta));
  EXPECT_EQ(desk->position(beta).width, 1024);
  EXPECT_TRUE(desk->show(beta, ShowCommand::Normal));
  EXPECT_TRUE(eventually([&] { return desk->position(beta).width < 1024; }));

  // A topmost window stays in front of the one activated.
  EXPECT_TRUE(desk->setTopmost(alpha, true));
  ASSERT_TRUE(eventually([&] { return desk->isTopmost(alpha); }));
  EXPECT_TRUE(activate(beta));
  EXPECT_EQ(desk->topLevelWindows().front(), alpha);
  EXPECT_TRUE(desk->setTopmost(alpha, false));
  EXPECT_TRUE(eventually([&] { return !desk->isTopmost(alpha); }));

  EXPECT_TRUE(desk->close(alpha, kMessageTimeoutMs));
  EXPECT_TRUE(eventually([&] { return !desk->exists(alpha); }));
}

TEST_F(X11DesktopTest, DialogsBelongToTheirWindowAndAnOpenOneIsActivatedInstead) {
  WindowHandle probe = startProbe("Owner");
  ASSERT_NE(probe, 0);
  auto waitForWindow = [&](std::u16string_view title) {
    WindowHandle found = 0;
    eventually([&] {
      for (WindowHandle w : desk->topLevelWindows()) {
        if (desk->title(w) == title) found = w;
      }
      return found != 0;
    });
    return found;
  };
  // A dialog without a parent is owned through the toolkit's hidden leader window.
  ASSERT_TRUE(desk->sendKeys({ch(u'l', kAlt)}));
  WindowHandle lonely = waitForWindow(u"Owner Lonely");
  ASSERT_NE(lonely, 0);
  EXPECT_EQ(desk->owner(lonely), probe);

  EXPECT_TRUE(desk->close(lonely, kMessageTimeoutMs));
  ASSERT_TRUE(eventually([&] { return !desk->exists(lonely); }));

  ASSERT_TRUE(activate(probe));
  ASSERT_TRUE(desk->sendKeys({ch(u'o', kAlt)}));
  WindowHandle dialog = waitForWindow(u"Owner Dialog");
  ASSERT_NE(dialog, 0);
  EXPECT_EQ(desk->owner(dialog), probe);
  EXPECT_EQ(desk->processId(dialog), desk->processId(probe));

  // The engine brings the application forward through the dialog it has open.
  WindowHandle other = startProbe("Other");
  ASSERT_NE(other, 0);
  keystroke::TargetWindows windows(*desk);
  WindowHandle app = probe;
  EXPECT_TRUE(windows.activateapp(app));
  EXPECT_EQ(app, probe);
  EXPECT_EQ(windows.currentWindow(), dialog);
  EXPECT_EQ(desk->foreground(), dialog);

  EXPECT_TRUE(desk->close(dialog, kMessageTimeoutMs));
  EXPECT_TRUE(eventually([&] { return !desk->exists(dialog); }));
}

TEST_F(X11DesktopTest, TypesAtTheLayoutWhateverTheUserHoldsOrLocks) {
  WindowHandle probe = startProbe("Typing");
  ASSERT_NE(probe, 0);
  struct Case {
    const char* what;
    std::u16string text;
    bool capsLock = false;
    bool shiftHeld = false;
  } cases[] = {
      {"plain, with shifted characters", u"Hello, World! {x}"},
      {"characters the layout lacks, and a pair of surrogates",
       u"caf\u00E9 \u20AC\u0436 \U0001F600"},
      {"more such characters than there are spare keys",
       u"\u0100\u0101\u0102\u0103\u0104\u0105\u0106\u0107\u0108\u0109"},
      {"with Caps Lock on", u"abc DEF", true},
      {"while the user holds Shift", u"quiet", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.capsLock) session->lockCaps(true);
    if (c.shiftHeld) session->holdShift(true);
    EXPECT_TRUE(desk->sendKeys(typeAndPress(c.text)));
    EXPECT_TRUE(titleBecomes(probe, u"Pressed: " + c.text)) << base::toUtf8(desk->title(probe));
    if (c.capsLock) {
      EXPECT_TRUE(session->capsLocked()) << "Caps Lock is on again afterwards";
      session->lockCaps(false);
    }
  }
  // Named keys with modifiers: Home, then Shift+End selects the text, which Delete removes.
  EXPECT_TRUE(desk->sendKeys({vk(0x24), vk(0x23, kShift), vk(0x2E), ch(u'z'), ch(u'p', kAlt)}));
  EXPECT_TRUE(titleBecomes(probe, u"Pressed: z"));
}

TEST_F(X11DesktopTest, TypesAtAGermanLayoutWithAltGr) {
  std::string setxkbmap = testing::findProgram("setxkbmap");
  if (setxkbmap.empty()) GTEST_SKIP() << "Skipped: setxkbmap (x11-xkb-utils) is not installed";
  // Before the probe starts, so that it reads the layout once.
  pid_t set = session->launch({setxkbmap, "-display", session->display(), "de"});
  int code = -1;
  ASSERT_TRUE(eventually([&] { return session->exited(set, &code); }));
  ASSERT_EQ(code, 0) << "setxkbmap could not load the German layout";
  WindowHandle probe = startProbe("Deutsch");
  ASSERT_NE(probe, 0);
  // '@', '{' and the euro sign need AltGr here; 'z' and 'y' trade places with the US layout.
  const std::u16string text = u"@{\u20AC} yz \u00DF\u00E4 Q";
  EXPECT_TRUE(desk->sendKeys(typeAndPress(text)));
  EXPECT_TRUE(titleBecomes(probe, u"Pressed: " + text)) << base::toUtf8(desk->title(probe));
}

// Modifiers apply to any key, character keys too, and add to the level a character needs.
TEST_F(X11DesktopTest, EveryKeyArrivesWithTheModifiersWritten) {
  testing::KeyRecorder recorder(session->display(), "Recorder");
  ASSERT_TRUE(recorder.opened());
  WindowHandle window = 0;
  ASSERT_TRUE(eventually([&] {
    for (WindowHandle w : desk->topLevelWindows()) {
      if (desk->title(w) == u"Recorder") window = w;
    }
    return window != 0;
  }));
  ASSERT_TRUE(activate(window));
  struct Case {
    std::u16string_view keys;
    std::string arrives;
    std::size_t count;
  } cases[] = {
      {u"+a", "Shift+A", 1},
      {u"+1", "Shift+exclam", 1},
      {u"a+b", "a Shift+B", 2},
      {u"^+s", "Ctrl+Shift+S", 1},
      {u"^a%b", "Ctrl+a Alt+b", 2},
      {u"+(xy)", "Shift+X Shift+Y", 2},
      // Characters that need Shift, alone and with Ctrl.
      {u"A!^B", "Shift+A Shift+exclam Ctrl+Shift+B", 3},
      // Named keys. The window manager keeps Alt+Shift+Tab for itself.
      {u"%+{F5}^{HOME}+{END}+{TAB}", "Alt+Shift+F5 Ctrl+Home Shift+End Shift+ISO_Left_Tab", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(base::toUtf8(std::u16string(c.keys)));
    std::vector<KeyEvent> keys;
    ASSERT_TRUE(keystroke::parseSendKeys(c.keys, keys));
    EXPECT_TRUE(desk->sendKeys(keys));
    EXPECT_EQ(recorder.keys(c.count), c.arrives);
  }
}

TEST_F(X11DesktopTest, ReadsTheControlsThroughTheAccessibilityBus) {
  if (!desk->accessibilityProblem().empty()) {
    GTEST_SKIP() << "Skipped: " << desk->accessibilityProblem();
  }
  WindowHandle probe = startProbe("Controls");
  ASSERT_NE(probe, 0);
  ASSERT_TRUE(desk->sendKeys(typed(u"read me")));

  WindowHandle field = 0, button = 0;
  ASSERT_TRUE(eventually([&] {
    field = button = 0;
    for (WindowHandle control : desk->childWindows(probe)) {
      std::u16string text = desk->getText(control, kMessageTimeoutMs).value_or(u"");
      if (text == u"read me") field = control;
      if (text == u"Press") button = control;
    }
    return field != 0 && button != 0;
  })) << "the field's text and the button's caption";
  EXPECT_TRUE(isControl(field));
  EXPECT_EQ(desk->className(button), u"button");
  EXPECT_TRUE(desk->isVisible(field));
  EXPECT_TRUE(desk->isEnabled(button));
  EXPECT_EQ(desk->getButtonState(button, kMessageTimeoutMs), 0);
  EXPECT_EQ(desk->getButtonState(field, kMessageTimeoutMs), 8);  // it has the focus
  EXPECT_EQ(desk->processId(field), desk->processId(probe));
  EXPECT_GT(desk->position(button).width, 0);
  // The same control keeps its handle; its parent chain ends at the window.
  std::vector<WindowHandle> again = desk->childWindows(probe);
  EXPECT_NE(std::count(again.begin(), again.end(), field), 0);
  WindowHandle up = field;
  while (isControl(up)) up = desk->parent(up);
  EXPECT_EQ(up, probe);

  // The engine finds the button by a part of its caption.
  keystroke::TargetWindows windows(*desk);
  EXPECT_TRUE(windows.findtargetcontrol(probe, u"PRESS", keystroke::StateCondition::Yes,
                                        keystroke::StateCondition::No));
  EXPECT_FALSE(windows.findtargetcontrol(probe, u"nothing such", keystroke::StateCondition::Any,
                                         keystroke::StateCondition::Any));
}

// A GTK application already on the accessibility bus when the desktop is opened, as nearly
// every application on a real desktop is.
class X11DesktopGtkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Debian's own, where python3-gi installs, before any other on PATH.
    python = testing::findProgram("/usr/bin/python3");
    if (python.empty()) python = testing::findProgram("python3");
    if (python.empty() ||
        std::system((python + " -c \"import gi; gi.require_version('Gtk', '3.0'); "
                              "from gi.repository import Gtk\" >/dev/null 2>&1")
                        .c_str()) != 0) {
      GTEST_SKIP() << "Skipped: GTK 3 for Python (python3-gi, gir1.2-gtk-3.0) is not installed";
    }
    std::string whyNot;
    session = XSession::start(whyNot);
    if (!session) GTEST_SKIP() << "Skipped: " << whyNot;
    if (!session->busProblem().empty()) GTEST_SKIP() << "Skipped: " << session->busProblem();
    char folder[] = "/tmp/gtk_probe_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    scratch = folder;
  }
  void TearDown() override {
    opened.desktop.reset();
    session.reset();
    if (!scratch.empty()) std::filesystem::remove_all(scratch);
  }

  // Starts the GTK window and waits until it has shown itself; then opens the desktop. A
  // critical message of the toolkit ends the window, and its error output goes to `errors`.
  void startThenOpen(const std::string& title, bool hang) {
    std::string ready = scratch + "/" + title;
    errors = ready + ".errors";
    std::vector<std::string> argv = {python, GTK_PROBE, title, ready};
    if (hang) argv.push_back("--hang");
    pid = session->launch(argv, {{"GDK_BACKEND", "x11"}, {"G_DEBUG", "fatal-criticals"}}, errors);
    // Its sign, or its end: a window that died is told at once, with what it said.
    struct stat info;
    int code = 0;
    bool ended = false;
    ASSERT_TRUE(eventually([&] {
      return stat(ready.c_str(), &info) == 0 || (ended = session->exited(pid, &code));
    })) << "the GTK window did not start";
    ASSERT_FALSE(ended) << "the GTK window ended with status " << code << " before it showed: "
                        << std::string(
                               std::istreambuf_iterator<char>(std::ifstream(errors).rdbuf()), {});
    opened = openX11Desktop([this](const std::string& notice) { notices.push_back(notice); });
    ASSERT_TRUE(opened.desktop) << opened.error;
    ASSERT_EQ(opened.warning, "");
    std::u16string wanted = base::fromUtf8(title);
    ASSERT_TRUE(eventually([&] {
      for (WindowHandle w : opened.desktop->topLevelWindows()) {
        if (opened.desktop->title(w) == wanted) window = w;
      }
      return window != 0;
    }));
  }

  std::string python, scratch, errors;
  pid_t pid = 0;
  std::unique_ptr<XSession> session;
  OpenedDesktop opened;
  WindowHandle window = 0;
  std::vector<std::string> notices;
};

TEST_F(X11DesktopGtkTest, ReadsTheControlsOfAnApplicationStartedBeforeAndItsButtonsAreButtons) {
  ASSERT_NO_FATAL_FAILURE(startThenOpen("Gtk Controls", false));
  Desktop& desk = *opened.desktop;
  std::map<std::u16string, WindowHandle> byText;
  ASSERT_TRUE(eventually([&] {
    for (WindowHandle control : desk.childWindows(window)) {
      byText[desk.getText(control, kMessageTimeoutMs).value_or(u"")] = control;
    }
    return byText.count(u"Push") != 0;
  })) << "the push button's caption";
  // Every kind of button has the class whose checked state can be asked for.
  const struct {
    std::u16string text;
    std::u16string className;
    std::int32_t state;
  } cases[] = {
      {u"Tick", u"button", 1},   {u"Radio", u"button", 1},  // the only one of its group is chosen
      {u"Toggle", u"button", 0}, {u"Push", u"button", 0},  {u"Words", u"label", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(base::toUtf8(c.text));
    ASSERT_EQ(byText.count(c.text), 1u);
    WindowHandle control = byText[c.text];
    EXPECT_EQ(desk.className(control), c.className);
    EXPECT_EQ(desk.getButtonState(control, kMessageTimeoutMs).value_or(-1) & 3, c.state);
  }
  keystroke::TargetWindows windows(desk);
  EXPECT_TRUE(windows.findtargetcontrol(window, u"Tick", keystroke::StateCondition::Yes,
                                        keystroke::StateCondition::Yes));
  EXPECT_FALSE(windows.findtargetcontrol(window, u"Toggle", keystroke::StateCondition::Any,
                                         keystroke::StateCondition::Yes));
  EXPECT_TRUE(notices.empty());
}

// Reading every control as the engine does leaves the application in peace: it is never asked
// for what a control does not offer, which the toolkit answers with a critical message.
TEST_F(X11DesktopGtkTest, ReadingEveryControlMakesTheApplicationNeitherComplainNorAbort) {
  ASSERT_NO_FATAL_FAILURE(startThenOpen("Gtk Quiet", false));
  Desktop& desk = *opened.desktop;
  std::vector<WindowHandle> controls;
  ASSERT_TRUE(eventually([&] {
    controls = desk.childWindows(window);
    return controls.size() >= 6;
  }));
  std::vector<std::u16string> texts;
  for (int round = 0; round < 2; ++round) {
    texts.clear();
    for (WindowHandle control : desk.childWindows(window)) {
      texts.push_back(desk.getText(control, kMessageTimeoutMs).value_or(u"?"));
      desk.getTextLength(control, kMessageTimeoutMs);
      desk.className(control);
      desk.getButtonState(control, kMessageTimeoutMs);
      desk.isEnabled(control);
      desk.isVisible(control);
      desk.position(control);
    }
  }
  keystroke::TargetWindows windows(desk);
  EXPECT_TRUE(windows.findtargetcontrol(window, u"words", keystroke::StateCondition::Any,
                                        keystroke::StateCondition::Any));
  // Texts come from what offers them: the captions, and the empty field.
  for (const char16_t* text : {u"Tick", u"Radio", u"Toggle", u"Push", u"Words"}) {
    EXPECT_NE(std::count(texts.begin(), texts.end(), text), 0) << base::toUtf8(text);
  }
  EXPECT_FALSE(session->exited(pid)) << "the application ended";
  std::ifstream in(errors);
  std::string output{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_EQ(output.find("CRITICAL"), std::string::npos) << output;
}

TEST_F(X11DesktopGtkTest, TypesMoreCharactersThanTheLayoutHasSpareKeysWithNothingLost) {
  ASSERT_NO_FATAL_FAILURE(startThenOpen("Gtk Typing", false));
  Desktop& desk = *opened.desktop;
  WindowHandle field = 0;
  ASSERT_TRUE(eventually([&] {
    for (WindowHandle control : desk.childWindows(window)) {
      if (desk.className(control) == u"text") field = control;
    }
    return field != 0 && desk.setForeground(window);
  }));
  // More distinct characters than there are keycodes, twice over, so that the spare keys
  // change hands again and again, between plain letters.
  std::u16string text;
  for (int round = 0; round < 2; ++round) {
    for (char16_t c = 0x4E00; c < 0x4E00 + 300; ++c) {
      text += c;
      if (c % 7 == 0) text += u"a\u00e9\u00f1\u00f8 ";
    }
  }
  auto started = std::chrono::steady_clock::now();
  ASSERT_TRUE(desk.sendKeys(typed(text)));
  std::u16string got;
  EXPECT_TRUE(eventually([&] {
    got = desk.getText(field, kMessageTimeoutMs).value_or(u"");
    return got == text;
  })) << got.size()
      << " characters of " << text.size() << " typed";
  // The keys change hands once the target has taken them, not after a grace period.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
}

TEST_F(X11DesktopGtkTest, AnApplicationThatDoesNotAnswerHasNoControlsAndIsToldOfOnce) {
  ASSERT_NO_FATAL_FAILURE(startThenOpen("Gtk Hung", true));
  Desktop& desk = *opened.desktop;
  auto started = std::chrono::steady_clock::now();
  EXPECT_TRUE(desk.childWindows(window).empty());
  auto first = std::chrono::steady_clock::now() - started;
  EXPECT_LT(first, std::chrono::seconds(5));
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].find("does not answer on the accessibility bus"), std::string::npos)
      << notices[0];
  // Asked again at once, it is not waited for a second time.
  started = std::chrono::steady_clock::now();
  EXPECT_TRUE(desk.childWindows(window).empty());
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(500));
  EXPECT_EQ(notices.size(), 1u);
  // The rest of the desktop goes on working.
  EXPECT_EQ(desk.title(window), u"Gtk Hung");
}

TEST_F(X11DesktopTest, TheRunsStopWindowStaysAboveTheTargetItActivates) {
  WindowHandle target = startProbe("Below");
  ASSERT_NE(target, 0);
  // The run's own window, shown by the real forms host on the same display.
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  sys::RealClock clock;
  int argc = 0;
  forms::qt::QtHost host(clock, argc, nullptr);
  keystroke::SetupState state;
  keystroke::Form1 stop(host, *desk, state);
  stop.show(forms::ShowMode::modeless);
  WindowHandle stopWindow = 0;
  ASSERT_TRUE(eventually([&] {
    host.doEvents();
    for (WindowHandle w : desk->topLevelWindows()) {
      if (desk->processId(w) == getpid()) stopWindow = w;
    }
    return stopWindow != 0 && desk->isTopmost(stopWindow);
  }));
  // The stop window never takes the keyboard: it is no dialog of the run still going. A form
  // that takes it is one until the window manager has let go of it.
  EXPECT_TRUE(desk->ownDialogsGone());
  {
    std::shared_ptr<forms::qt::SampleForm> box = forms::load<forms::qt::SampleForm>(host);
    box->show(forms::ShowMode::modeless);
    EXPECT_TRUE(eventually([&] {
      host.doEvents();
      return !desk->ownDialogsGone();
    }));
    box->unload();
    EXPECT_TRUE(eventually([&] {
      host.doEvents();
      return desk->ownDialogsGone();
    }));
  }

  keystroke::TargetWindows windows(*desk);
  WindowHandle app = target;
  EXPECT_TRUE(windows.activateapp(app));
  // On a busy machine the window manager may give the stop window the focus it asked for at
  // its showing only now, after the activation; the run activates its target again each time.
  EXPECT_TRUE(eventually([&] {
    host.doEvents();
    if (desk->foreground() == target) return true;
    windows.activateapp(app);
    return false;
  }));
  host.doEvents();
  std::vector<WindowHandle> order = desk->topLevelWindows();
  ASSERT_GE(order.size(), 2u);
  EXPECT_EQ(order[0], stopWindow);
  EXPECT_EQ(order[1], target);
  stop.unload();
}

// What a desktop answers about a window holds alike on the simulated desktop the engine's tests
// run on and on X11: each side opens one plain window and can end its application.
class DesktopRules : public ::testing::TestWithParam<bool /* X11 */> {
 protected:
  void SetUp() override {
    if (!GetParam()) {
      simulated_ = std::make_unique<SimulatedDesktop>();
      desk_ = simulated_.get();
      return;
    }
    std::string whyNot;
    session_ = XSession::start(whyNot);
    if (!session_) GTEST_SKIP() << "Skipped: " << whyNot;
    opened_ = openX11Desktop();
    ASSERT_TRUE(opened_.desktop) << opened_.error;
    desk_ = opened_.desktop.get();
  }

  Desktop& desk() { return *desk_; }

  // A top-level window with this title, listed and in front.
  WindowHandle open(const std::string& title) {
    const std::u16string wanted = base::fromUtf8(title);
    if (simulated_) {
      const WindowHandle w =
          simulated_->addWindow({.text = wanted, .processId = 4242, .application = u"probe"});
      EXPECT_TRUE(simulated_->setForeground(w));
      return w;
    }
    pid_ = session_->launch({PROBE_WINDOW, title}, {{"QT_QPA_PLATFORM", "xcb"}});
    WindowHandle found = 0;
    eventually([&] {
      for (WindowHandle w : desk().topLevelWindows()) {
        if (desk().title(w) == wanted) found = w;
      }
      return found != 0;
    });
    if (found != 0) {
      EXPECT_TRUE(eventually([&] { return desk().setForeground(found); }));
    }
    return found;
  }

  // The window's application ends, and the window goes with it.
  void endApplication(WindowHandle window) {
    if (simulated_) {
      simulated_->destroy(window);
    } else {
      session_->end(pid_);
    }
  }

 private:
  std::unique_ptr<SimulatedDesktop> simulated_;
  std::unique_ptr<XSession> session_;
  OpenedDesktop opened_;
  Desktop* desk_ = nullptr;
  pid_t pid_ = 0;
};

INSTANTIATE_TEST_SUITE_P(SimulatedAndX11, DesktopRules, ::testing::Bool());

TEST_P(DesktopRules, AnOpenWindowIsListedInFrontWithItsTitle) {
  const WindowHandle w = open("Rules One");
  ASSERT_NE(w, 0);
  const std::vector<WindowHandle> listed = desk().topLevelWindows();
  EXPECT_EQ(std::count(listed.begin(), listed.end(), w), 1);
  EXPECT_TRUE(desk().exists(w));
  EXPECT_EQ(desk().title(w), u"Rules One");
  EXPECT_EQ(desk().getText(w, kMessageTimeoutMs), u"Rules One");
  EXPECT_TRUE(desk().isVisible(w));
  EXPECT_FALSE(desk().isMinimized(w));
  EXPECT_FALSE(desk().isTopmost(w));
  EXPECT_EQ(desk().owner(w), 0);
  EXPECT_EQ(desk().parent(w), 0);
  EXPECT_GT(desk().processId(w), 0);
  EXPECT_EQ(desk().foreground(), w);
  EXPECT_TRUE(desk().hasKeyboardFocus(w));
  EXPECT_EQ(desk().keyboardWindow(), w);
  EXPECT_FALSE(desk().applicationName(w).empty());
  EXPECT_TRUE(desk().ownDialogsGone());  // the window is another program's
}

TEST_P(DesktopRules, AWindowWhoseApplicationEndedAnswersAsNoWindow) {
  const WindowHandle w = open("Rules Two");
  ASSERT_NE(w, 0);
  endApplication(w);
  ASSERT_TRUE(eventually([&] { return !desk().exists(w); }));
  EXPECT_EQ(desk().title(w), u"");
  EXPECT_FALSE(desk().getText(w, kMessageTimeoutMs));
  EXPECT_FALSE(desk().isVisible(w));
  EXPECT_EQ(desk().processId(w), 0);
  EXPECT_FALSE(desk().setForeground(w));
  EXPECT_FALSE(desk().hasKeyboardFocus(w));
  // The last window gone, the keyboard rests on none of the applications' (the manager's own
  // window, or the root).
  EXPECT_TRUE(eventually([&] { return desk().keyboardWindow() == 0; }));
  EXPECT_FALSE(desk().show(w, ShowCommand::Normal));
  EXPECT_FALSE(desk().close(w, kMessageTimeoutMs));
  EXPECT_TRUE(desk().childWindows(w).empty());
  EXPECT_TRUE(eventually([&] {
    const std::vector<WindowHandle> listed = desk().topLevelWindows();
    return std::count(listed.begin(), listed.end(), w) == 0;
  }));
}

TEST(X11DesktopWithoutBus, SaysPlainlyThatControlsCannotBeReadAndTypesAllTheSame) {
  std::string whyNot;
  std::unique_ptr<XSession> session = XSession::start(whyNot, false);
  if (!session) GTEST_SKIP() << "Skipped: " << whyNot;
  OpenedDesktop opened = openX11Desktop();
  ASSERT_TRUE(opened.desktop) << opened.error;
  EXPECT_EQ(opened.warning,
            "The controls of other applications cannot be read: there is no session bus "
            "(DBUS_SESSION_BUS_ADDRESS is not set).");
  Desktop& desk = *opened.desktop;
  // Nor may the probe start a bus of its own for the display.
  session->launch({PROBE_WINDOW, "No Bus"},
                  {{"QT_QPA_PLATFORM", "xcb"}, {"DBUS_SESSION_BUS_ADDRESS", "disabled:"}});
  WindowHandle probe = 0;
  ASSERT_TRUE(eventually([&] {
    for (WindowHandle w : desk.topLevelWindows()) {
      if (desk.title(w) == u"No Bus") probe = w;
    }
    return probe != 0 && desk.setForeground(probe);
  }));
  EXPECT_TRUE(desk.childWindows(probe).empty());
  EXPECT_TRUE(desk.sendKeys(typeAndPress(u"still typed")));
  EXPECT_TRUE(eventually([&] { return desk.title(probe) == u"Pressed: still typed"; }));
}

// What a run works with on this desktop: a scripted host over `clock`, and `sampler`.
struct RunKit {
  RunKit(X11Desktop& desk, sys::VirtualClock& clock, IdleSampler& sampler)
      : host(clock), windows(desk), waits(sampler, host, state, windows) {
    host.setFailureHandler([](const std::string& m) { ADD_FAILURE() << m; });
    state.runState = keystroke::RunState::Play;
  }
  forms::ScriptedHost host;
  keystroke::SetupState state;
  keystroke::TargetWindows windows;
  keystroke::IdleWaits waits;
  keystroke::testing::FakeConnector connector;
  keystroke::WordSession word{connector, host, state};
  common::UnitConversion units;
  keystroke::RunServices services{host, windows.desktop(), windows, waits, word, units, state};
};

TEST_F(X11DesktopTest, TheRunTypesAKeyListIntoTheFieldAndPressesTheButton) {
  using namespace keystroke;
  using namespace keystroke::testing;
  WindowHandle probe = startProbe("Run Target");
  WindowHandle other = startProbe("Elsewhere");
  ASSERT_NE(probe, 0);
  ASSERT_NE(other, 0);

  sys::VirtualClock clock;
  ScriptedIdleSampler sampler;
  RunKit kit(*desk, clock, sampler);
  auto& [host, state, windows, waits, connector, word, units, services] = kit;

  ControlTask type = assigned(TaskKind::TypeAtControl);
  type.typeText = textLine(u"typed by the run");
  ControlTask press = assigned(TaskKind::PressKeyAtControl);
  press.keyToPress = keyField(keyLine(u"%p"));
  fillSetup(state, {{u"Run Target", probe, {type, press}}});
  state.cycleCount = 1;
  host.answerMsgBox(forms::vbOK, u"1 Cycle Has Been Performed In ");

  PreparedRun prepared = preparerun(state, {false, 0, 50, 50, u"Run Target", u""}, word, host);
  RunCycles cycles(services, prepared);
  RunOutcome outcome = cycles.runcycles(nullptr);
  EXPECT_EQ(outcome.end, RunEnd::Completed);
  EXPECT_TRUE(titleBecomes(probe, u"Pressed: typed by the run"))
      << base::toUtf8(desk->title(probe));
  EXPECT_EQ(desk->title(other), u"Elsewhere");

  if (desk->accessibilityProblem().empty()) {
    const ::testing::AssertionResult read = eventually([&] {
      for (WindowHandle control : desk->childWindows(probe)) {
        if (desk->getText(control, kMessageTimeoutMs) == u"typed by the run") return true;
      }
      return false;
    });
    EXPECT_TRUE(read) << "the field's text, read back through the accessibility bus";
  } else {
    GTEST_SKIP() << "the field's text not read back: " << desk->accessibilityProblem();
  }
}

// Virtual time that passes as fast as real time: the run's waits take their real time, and the
// target's process is measured as it really is.
class PacedClock : public sys::VirtualClock {
 public:
  void sleepMs(std::int64_t ms) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    advanceMs(ms);
  }
};

// The target's own modal dialog, closed by a run's Esc: the line after it waits for the dialog
// to go instead of typing into it, and the target gets the text every time.
TEST_F(X11DesktopTest, ARunThatClosesTheTargetsDialogTypesTheNextLineIntoTheTarget) {
  using namespace keystroke;
  using namespace keystroke::testing;
  WindowHandle probe = startProbe("Run Dialog");
  ASSERT_NE(probe, 0);

  PacedClock clock;
  ScriptedIdleSampler sampler;
  RunKit kit(*desk, clock, sampler);
  auto& [host, state, windows, waits, connector, word, units, services] = kit;

  ControlTask press = assigned(TaskKind::PressKeyAtControl);
  press.keyToPress = keyField(keyLine(u"{ESC}") + textLine(u"x"));
  for (int run = 0; run < 3; ++run) {
    SCOPED_TRACE(run);
    // The dialog is open with the keyboard before the run begins.
    ASSERT_TRUE(activate(probe));
    EXPECT_TRUE(desk->sendKeys({ch(u'o', kAlt)}));
    ASSERT_TRUE(
        eventually([&] { return desk->title(desk->keyboardWindow()) == u"Run Dialog Dialog"; }));
    state.runState = RunState::Play;
    fillSetup(state, {{u"Run Dialog", probe, {press}}});
    state.cycleCount = 1;
    host.answerMsgBox(forms::vbOK, u"1 Cycle Has Been Performed In ");
    host.whenShown(u"UserForm8", [](forms::User& u) { u.clickForm(); });
    PreparedRun prepared = preparerun(state, {false, 0, 50, 50, u"Run Dialog", u""}, word, host);
    EXPECT_EQ(RunCycles(services, prepared).runcycles(nullptr).end, RunEnd::Completed);
  }
  ASSERT_TRUE(activate(probe));
  EXPECT_TRUE(desk->sendKeys({ch(u'p', kAlt)}));
  EXPECT_TRUE(titleBecomes(probe, u"Pressed: xxx")) << base::toUtf8(desk->title(probe));
}

// A target that quits in the middle of its keys, on a machine busy throughout: the run tells
// at once that the application is gone, and types nothing of the rest elsewhere.
TEST_F(X11DesktopTest, ARunWhoseTargetQuitsSaysSoAtOnce) {
  using namespace keystroke;
  using namespace keystroke::testing;
  WindowHandle other = startProbe("Elsewhere");
  WindowHandle probe = startProbe("Run Quits", nullptr, true);
  ASSERT_NE(probe, 0);
  ASSERT_NE(other, 0);

  PacedClock clock;
  // The process itself as it is; the system as a whole always 90 % busy.
  std::uint64_t reads = 0;
  ProcessIdleSampler sampler(
      [&](const std::string& path) -> std::optional<std::string> {
        if (path == "/proc/stat") {
          ++reads;
          return "cpu  " + std::to_string(reads * 90) + " 0 0 " + std::to_string(reads * 10) + "\n";
        }
        std::ifstream in(path);
        if (!in) return std::nullopt;
        return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
      },
      [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
      },
      sysconf(_SC_CLK_TCK));
  RunKit kit(*desk, clock, sampler);
  auto& [host, state, windows, waits, connector, word, units, services] = kit;
  waits.setLimitMs(15'000);

  ControlTask press = assigned(TaskKind::PressKeyAtControl);
  press.keyToPress =
      keyField(keyLine(u"%q") + keyLine(u"{DELAY 10}") + textLine(u"stray") + keyLine(u"%p"));
  fillSetup(state, {{u"Run Quits", probe, {press}}});
  state.cycleCount = 3;
  host.answerMsgBox(forms::vbOK, u"Can Not Find \"Run Quits\" Application.");
  host.answerMsgBox(forms::vbOK, u"0 Cycle Has Been Performed In ");
  host.whenShown(u"UserForm8", [](forms::User& u) { u.clickForm(); });

  PreparedRun prepared = preparerun(state, {false, 0, 50, 50, u"Run Quits", u""}, word, host);
  RunCycles cycles(services, prepared);
  RunOutcome outcome = cycles.runcycles(nullptr);
  EXPECT_EQ(outcome.end, RunEnd::Aborted);
  EXPECT_LT(outcome.elapsedMs, 5'000);
  EXPECT_TRUE(eventually([&] { return !desk->exists(probe); }));
  EXPECT_EQ(desk->title(other), u"Elsewhere");
}

}  // namespace
}  // namespace desktop::x11
