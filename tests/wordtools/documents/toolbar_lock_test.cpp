/*
 * Tests the lock-or-unlock-toolbar command through its UserForm10 dialog. Queued handlers choose a
 * bar in the combo box, pick lock or unlock and press OK or Cancel. The tests then compare command
 * bar state before and after the command. looks() snapshots every bar's visibility and position by
 * name, so one comparison shows whether every preview was undone. row() maps a bar name to its
 * combo row. Message boxes are answered with the exact prompt expected, and protection is read per
 * document to see where a lock took effect.
 */
#include "wordtools/documents/toolbar_lock.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "platform/forms/forms.h"
#include "platform/forms/user.h"
#include "platform/word/application/application.h"
#include "platform/word/application/command_bars.h"
#include "platform/word/document/document.h"
#include "platform/word/text/error.h"
#include "wordtools/framework/tool_fixture.h"

namespace wordtools::documents {
namespace {

using testing::ToolTest;
using word::BarPosition;

// The two bar properties a preview changes. Defaulted equality lets whole snapshots be compared.
struct BarLook {
  bool visible = false;
  BarPosition position = BarPosition::top;
  bool operator==(const BarLook&) const = default;
};

class ToolbarLockTest : public ToolTest {
 protected:
  // Keyed by bar name, so a bar that appears or vanishes during a run shows up as a map
  // difference.
  std::map<std::u16string, BarLook> looks() {
    std::map<std::u16string, BarLook> out;
    for (const word::CommandBar& bar : word.commandBars().list()) {
      out[bar.name()] = {bar.visible(), bar.position()};
    }
    return out;
  }
  ToolbarLockDialog& dialog(forms::User& u) { return dynamic_cast<ToolbarLockDialog&>(u.form()); }
  // Searches the dialog's list by exact text. On a miss it records a failure and returns row 0, so
  // the handler can still reach Cancel.
  std::int32_t row(forms::User& u, std::u16string_view bar) {
    auto& list = dialog(u).barlist;
    for (std::int32_t i = 0; i < list.listCount(); ++i) {
      if (list.list(i) == bar) return i;
    }
    ADD_FAILURE() << "no row for the bar";
    return 0;
  }
};

TEST_F(ToolbarLockTest, APreviewedBarIsPutBackWhenAnotherIsChosenAndAtTheEnd) {
  struct Case {
    const char* name;
    bool noneVisible;  // every bar hidden before the command
    std::vector<std::u16string> choices;
  };
  const std::vector<Case> cases = {
      {"bars visible at open", false, {u"Drawing", u"Standard", u"Forms"}},
      {"no bar visible at open", true, {u"Drawing", u"Standard", u"Forms"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Hiding every bar first covers the case where the previewed bar is the only one visible.
    if (c.noneVisible) {
      for (word::CommandBar bar : word.commandBars().list()) bar.setVisible(false);
    }
    const auto before = looks();
    std::set<std::u16string> visibleAtOpen;
    for (const auto& [name, look] : before) {
      if (look.visible) visibleAtOpen.insert(name);
    }
    host.whenShown(u"UserForm10", [&](forms::User& u) {
      // The list starts at its first bar, AutoText, hidden and so previewed.
      std::vector<std::u16string> chosen = {u"AutoText"};
      chosen.insert(chosen.end(), c.choices.begin(), c.choices.end());
      for (std::size_t i = 0; i < chosen.size(); ++i) {
        const std::u16string& bar = chosen[i];
        if (i > 0) u.chooseRow(u"ComboBox1", row(u, bar));
        SCOPED_TRACE(std::string(bar.begin(), bar.end()));
        // A bar already visible at open is not previewed, so its tip is empty and it keeps its own
        // position.
        const bool previewed = !visibleAtOpen.contains(bar);
        EXPECT_EQ(dialog(u).barlist.controlTipText(),
                  previewed ? u"Toolbar Is The Last Toolbar At Top Of Screen" : u"");
        // After each choice every bar is checked. Only the chosen bar is added to the ones visible
        // at open, placed at the top if it is previewed, and bars from earlier choices are hidden
        // again.
        for (const auto& [name, look] : looks()) {
          // The prologue docks floating bars for the run.
          BarPosition docked = before.at(name).position == BarPosition::floating
                                   ? BarPosition::top
                                   : before.at(name).position;
          BarLook expected{visibleAtOpen.contains(name) || name == bar,
                           name == bar && previewed ? BarPosition::top : docked};
          EXPECT_EQ(look, expected) << std::string(name.begin(), name.end());
        }
      }
      u.click(u"CommandButton2");
    });
    lockorunlocktoolbar(ctx);
    // After Cancel, all visibility and all original positions, floating ones included, must match
    // the snapshot taken before the command.
    EXPECT_EQ(looks(), before);
  }
}

TEST_F(ToolbarLockTest, LockingSetsEveryOpenDocumentForBarsAllDocumentsSee) {
  struct Case {
    const char* name;
    std::u16string bar;
    std::vector<std::int32_t> expected;  // protection in documents a, b, c
  };
  auto a = word.documents().add();
  auto b = word.documents().add();
  auto c = word.documents().add();
  // Created while no document context is set, so it belongs to Normal and all three documents see
  // it.
  word.commandBars().add(u"Mine");  // Normal's
  b->activate();
  const std::vector<Case> cases = {
      {"built-in", u"Standard", {1, 1, 1}},
      {"Normal's", u"Mine", {1, 1, 1}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    host.whenShown(u"UserForm10", [&](forms::User& u) {
      u.chooseRow(u"ComboBox1", row(u, k.bar));
      EXPECT_FALSE(dialog(u).ok.enabled());
      u.click(u"OptionButton1");
      u.click(u"CommandButton1");
    });
    // The answer is matched against the exact prompt, which is built from the bar name.
    host.answerMsgBox(forms::vbOK, k.bar + u" Has Been Locked");
    lockorunlocktoolbar(ctx);
    // A success message carries no icon. The not-found message in a later test carries an
    // exclamation.
    EXPECT_EQ(host.messageBoxes().back().icon(), 0);
    EXPECT_EQ(host.messageBoxes().back().title, u"Lock Or Unlock Toolbar");
    std::vector<std::int32_t> got;
    // Protection 1 in all three documents means the lock reached every open document, not only the
    // active b.
    for (const auto& doc : {a, b, c}) got.push_back(doc->commandBars().item(k.bar).protection());
    EXPECT_EQ(got, k.expected);
    // The active document is still b after locking walked the other documents.
    EXPECT_EQ(word.activeDocument(), b);
  }
}

TEST_F(ToolbarLockTest, ABarOfOneDocumentIsLockedThereOnly) {
  auto a = word.documents().add();
  auto b = word.documents().add();
  // With the context on b, the new bar exists in b only.
  word.setCustomizationContext(word::CustomizationContext::of(b));
  word.commandBars().add(u"Only B");
  host.whenShown(u"UserForm10", [&](forms::User& u) {
    u.chooseRow(u"ComboBox1", row(u, u"Only B"));
    u.click(u"OptionButton1");
    u.click(u"CommandButton1");
  });
  host.answerMsgBox(forms::vbOK, u"Only B Has Been Locked");
  lockorunlocktoolbar(ctx);
  EXPECT_EQ(b->commandBars().item(u"Only B").protection(), 1);
  // a is left untouched: even its Standard bar stays unprotected.
  EXPECT_EQ(a->commandBars().item(u"Standard").protection(), 0);
  // Locked, the bar takes no new control and no change to one.
  auto bar = b->commandBars().item(u"Only B");
  EXPECT_THROW(bar.controls().add(), word::Error);
}

TEST_F(ToolbarLockTest, UnlockingAndANameNoBarHas) {
  word.documents().add();
  word.commandBars().item(u"Reviewing").setProtection(1);
  host.whenShown(u"UserForm10", [&](forms::User& u) {
    // A name typed that no bar has is reported at OK; the dialog stays.
    u.type(u"ComboBox1", u"Nowhere");
    EXPECT_FALSE(dialog(u).lock.value());
    u.click(u"OptionButton1");
    EXPECT_TRUE(dialog(u).ok.enabled());
    u.click(u"CommandButton1");
    // OK with an unknown name shows a warning and leaves the dialog open, so the handler can go on
    // and choose a real bar.
    EXPECT_TRUE(u.form().visible());
    u.chooseRow(u"ComboBox1", row(u, u"Reviewing"));
    EXPECT_TRUE(dialog(u).lock.value());
    // Choosing the already-locked Reviewing bar selects Lock and disables OK until Unlock is
    // picked.
    EXPECT_FALSE(dialog(u).ok.enabled());  // already locked
    u.click(u"OptionButton2");
    EXPECT_TRUE(dialog(u).ok.enabled());
    u.click(u"CommandButton1");
  });
  host.answerMsgBox(forms::vbOK, u"Nowhere Not Found");
  host.answerMsgBox(forms::vbOK, u"Reviewing Has Been Unlocked");
  lockorunlocktoolbar(ctx);
  ASSERT_EQ(host.messageBoxes().size(), 2u);
  EXPECT_EQ(host.messageBoxes()[0].icon(), forms::vbExclamation);
  EXPECT_EQ(host.messageBoxes()[1].icon(), 0);
  EXPECT_EQ(word.commandBars().item(u"Reviewing").protection(), 0);
}

TEST_F(ToolbarLockTest, LettersActAtKeyUpButTypeInTheToolbarNameBox) {
  word.documents().add();
  host.whenShown(u"UserForm10", [&](forms::User& u) {
    auto& d = dialog(u);
    EXPECT_TRUE(d.unlock.value());  // AutoText is unlocked
    // With focus on Cancel, letters act as shortcuts: L picks Lock, U picks Unlock and T moves to
    // the toolbar name box.
    u.focus(u"CommandButton2");
    u.press('L');
    EXPECT_TRUE(d.lock.value());
    EXPECT_TRUE(d.ok.enabled());
    u.press('U');
    EXPECT_TRUE(d.unlock.value());
    // Back on Unlock, OK is disabled because AutoText is already unlocked.
    EXPECT_FALSE(d.ok.enabled());
    u.press('T');
    EXPECT_EQ(u.form().activeControl(), &d.barlist);
    u.press('L');  // typed into the box: a name no bar has
    EXPECT_EQ(d.barlist.text(), u"l");
    EXPECT_FALSE(d.lock.value());
    u.click(u"CommandButton2");
  });
  lockorunlocktoolbar(ctx);
}

TEST_F(ToolbarLockTest, HelpTopics) {
  host.whenShown(u"UserForm10", [&](forms::User& u) {
    auto& d = dialog(u);
    // A right click on an option shows its topic. A right click on the help box hides it again.
    u.rightClick(u"OptionButton1");
    EXPECT_TRUE(d.helppanel.visible());
    EXPECT_NE(d.helppanel.text().find(u"to lock the toolbar."), std::u16string::npos);
    u.rightClick(u"HelpTeks");
    EXPECT_FALSE(d.helppanel.visible());
    // Label1's right click brings up the topic for choosing a toolbar.
    u.rightClick(u"Label1");
    EXPECT_NE(d.helppanel.text().find(u"To select toolbar to lock or unlock"),
              std::u16string::npos);
    u.click(u"CommandButton2");
  });
  lockorunlocktoolbar(ctx);
}

}  // namespace
}  // namespace wordtools::documents
