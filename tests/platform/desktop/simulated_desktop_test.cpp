#include "platform/desktop/simulated_desktop.h"

#include <gtest/gtest.h>

#include "platform/desktop/key_description.h"
#include "platform/system/clock.h"

namespace desktop {
namespace {

KeyEvent ch(char16_t c, std::uint8_t mods = 0) {
  KeyEvent key;
  key.character = c;
  key.modifiers = mods;
  return key;
}

KeyEvent vk(std::uint16_t code, std::uint8_t mods = 0, std::uint32_t repeat = 1) {
  KeyEvent key;
  key.virtualKey = code;
  key.modifiers = mods;
  key.repeat = repeat;
  return key;
}

KeyEvent pause(std::uint32_t ms) {
  KeyEvent key;
  key.delayMs = ms;
  return key;
}

TEST(SimulatedDesktop, ZOrderKeepsTopmostWindowsInFront) {
  SimulatedDesktop desk;
  WindowHandle a = desk.addWindow({.text = u"A"});
  WindowHandle top = desk.addWindow({.text = u"Top", .topmost = true});
  WindowHandle b = desk.addWindow({.text = u"B"});
  EXPECT_EQ(desk.topLevelWindows(), (std::vector{top, b, a}));

  EXPECT_TRUE(desk.setForeground(a));
  EXPECT_EQ(desk.topLevelWindows(), (std::vector{top, a, b}));
  EXPECT_TRUE(desk.setTopmost(top, false));  // the front of the other windows
  EXPECT_FALSE(desk.isTopmost(top));
  EXPECT_EQ(desk.topLevelWindows(), (std::vector{top, a, b}));
  EXPECT_TRUE(desk.bringToTop(b));
  EXPECT_EQ(desk.topLevelWindows(), (std::vector{b, top, a}));
}

TEST(SimulatedDesktop, ChildrenDepthFirstAndVisibleOnlyInsideAVisibleParent) {
  SimulatedDesktop desk;
  WindowHandle app = desk.addWindow({.text = u"App"});
  WindowHandle frame = desk.addChild(app, {.text = u"Frame", .visible = false});
  WindowHandle inner = desk.addChild(frame, {.text = u"Inner"});
  WindowHandle ok = desk.addChild(app, {.text = u"OK", .className = u"Button"});
  EXPECT_EQ(desk.childWindows(app), (std::vector{frame, inner, ok}));
  EXPECT_EQ(desk.parent(inner), frame);
  EXPECT_FALSE(desk.isVisible(inner));
  EXPECT_TRUE(desk.isVisible(ok));
  EXPECT_EQ(desk.className(ok), u"Button");
}

TEST(SimulatedDesktop, HungWindowsTimeOutAtTheirCost) {
  sys::VirtualClock clock;
  SimulatedDesktop desk(&clock);
  WindowHandle app = desk.addWindow({.text = u"App"});
  WindowHandle button = desk.addChild(app, {.text = u"Go", .buttonState = 1});
  EXPECT_EQ(desk.getText(button, 100), u"Go");
  EXPECT_EQ(desk.getTextLength(button, 100), 2);
  EXPECT_EQ(desk.getButtonState(button, 100), 1);
  EXPECT_EQ(clock.monotonicMs(), 0);

  desk.window(button).hung = true;
  EXPECT_FALSE(desk.getText(button, 100));
  EXPECT_FALSE(desk.getTextLength(button, 100));
  EXPECT_FALSE(desk.getButtonState(button, 100));
  EXPECT_FALSE(desk.close(button, 100));
  EXPECT_EQ(clock.monotonicMs(), 400);
  EXPECT_EQ(desk.title(button), u"Go");  // the caption needs no answer
  EXPECT_FALSE(desk.getText(0x7777, 100));
}

TEST(SimulatedDesktop, CloseTakesOwnedWindowsAlongUnlessIgnored) {
  SimulatedDesktop desk;
  WindowHandle app = desk.addWindow({.text = u"App"});
  WindowHandle dialog = desk.addWindow({.text = u"Find", .owner = app});
  WindowHandle stubborn = desk.addWindow({.text = u"Stubborn"});
  desk.window(stubborn).ignoresClose = true;
  desk.setForeground(app);

  EXPECT_TRUE(desk.close(stubborn, 100));
  EXPECT_TRUE(desk.exists(stubborn));
  EXPECT_EQ(desk.window(stubborn).closeRequests, 1);
  EXPECT_TRUE(desk.close(app, 100));
  EXPECT_FALSE(desk.exists(app));
  EXPECT_FALSE(desk.exists(dialog));
  EXPECT_EQ(desk.foreground(), 0);
  EXPECT_EQ(desk.topLevelWindows(), std::vector{stubborn});
}

TEST(SimulatedDesktop, ForegroundRefusedAsToldAndNeverForHiddenWindows) {
  SimulatedDesktop desk;
  WindowHandle a = desk.addWindow({.text = u"A"});
  WindowHandle shy = desk.addWindow({.text = u"Shy"});
  desk.window(shy).refuseForeground = 2;
  EXPECT_TRUE(desk.setForeground(a));
  EXPECT_FALSE(desk.setForeground(shy));
  EXPECT_FALSE(desk.setForeground(shy));
  EXPECT_EQ(desk.foreground(), a);
  EXPECT_TRUE(desk.setForeground(shy));
  EXPECT_EQ(desk.foreground(), shy);

  desk.show(a, ShowCommand::Hide);
  EXPECT_FALSE(desk.setForeground(a));
  desk.show(a, ShowCommand::Minimize);
  EXPECT_TRUE(desk.isMinimized(a));
  EXPECT_TRUE(desk.isVisible(a));
  desk.show(a, ShowCommand::Normal);
  EXPECT_FALSE(desk.isMinimized(a));
  EXPECT_EQ(desk.window(a).showNormalCount, 1);

  // Restore un-minimises to the size the window had, and leaves a shown window alone.
  desk.show(a, ShowCommand::Maximize);
  desk.show(a, ShowCommand::Restore);
  EXPECT_TRUE(desk.window(a).maximized);
  desk.show(a, ShowCommand::Minimize);
  desk.show(a, ShowCommand::Restore);
  EXPECT_FALSE(desk.window(a).minimized);
  EXPECT_TRUE(desk.window(a).maximized);
}

TEST(SimulatedDesktop, KeysGoToTheFocusedControlAndEditsTypeThem) {
  sys::VirtualClock clock;
  SimulatedDesktop desk(&clock);
  WindowHandle app = desk.addWindow({.text = u"Notes"});
  WindowHandle edit = desk.addChild(app, {.text = u"x", .className = u"Edit", .multiline = true});
  WindowHandle other = desk.addWindow({.text = u"Other"});
  desk.setFocus(edit);
  EXPECT_EQ(desk.foreground(), app);

  EXPECT_TRUE(desk.sendKeys(
      {ch(u'a'), ch(u'B'), vk(0x0D), pause(250), ch(u'c', kCtrl), vk(0x08, 0, 2), ch(u'z')}));
  EXPECT_EQ(desk.window(edit).spec.text, u"xaBz");
  EXPECT_EQ(desk.receivedText(edit), u"aB{ENTER}^c{BS}{BS}z");
  EXPECT_EQ(clock.monotonicMs(), 250);
  EXPECT_TRUE(desk.window(other).received.empty());
  EXPECT_EQ(desk.sentKeys().size(), 6u);
}

TEST(SimulatedDesktop, AKeyThatOpensADialogSendsTheRestThere) {
  SimulatedDesktop desk;
  WindowHandle app = desk.addWindow({.text = u"App"});
  WindowHandle dialog = 0;
  desk.setKeyHook([&](WindowHandle target, const KeyEvent& key) {
    if (target == app && key.virtualKey == 0x74 && dialog == 0) {
      dialog = desk.addWindow({.text = u"Dialog", .owner = app});
      desk.setForeground(dialog);
    }
  });
  desk.setForeground(app);
  desk.sendKeys({vk(0x74), ch(u'q')});
  EXPECT_EQ(desk.receivedText(app), u"{F5}");
  EXPECT_EQ(desk.receivedText(dialog), u"q");

  desk.forceForeground(0);
  EXPECT_FALSE(desk.sendKeys({ch(u'r')}));
}

TEST(DescribeKeys, WritesKeysAsSendKeysText) {
  EXPECT_EQ(describeKeys({ch(u'a', kShift), vk(0x09, kShift), vk(0x7B, kAlt | kCtrl), vk(0x5B),
                          vk(0x25, 0, 3), pause(50), vk(0x71)}),
            u"a+{TAB}^%{F12}{VK 0x5B}{LEFT}{LEFT}{LEFT}{F2}");
}

}  // namespace
}  // namespace desktop
