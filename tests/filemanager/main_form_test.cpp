#include "filemanager/main_form.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "base/text.h"
#include "filemanager/temp_tree.h"
#include "platform/forms/scripted_host.h"
#include "platform/forms/scripted_session.h"
#include "platform/forms/user.h"
#include "platform/system/keyboard_layout.h"
#include "platform/system/memory_registry.h"
#include "platform/system/platform_info.h"
#include "platform/system/real_files.h"

namespace filemanager {
namespace {

using forms::User;
using std::u16string;
using Script = std::function<void(User&, MainForm&)>;

u16string u16(const std::string& text) { return base::fromUtf8(text); }

class Shiftwell : public ::testing::Test {
 protected:
  // Runs the program with `script` as what the user does in the main dialog; a script that
  // leaves the dialog open is followed by Cancel. The about box is clicked away.
  int run(const Script& script) {
    s.host.whenShown(u"Form1", [script](User& u) {
      auto& form = dynamic_cast<MainForm&>(u.form());
      script(u, form);
      if (form.loaded()) u.click(u"CommandButton2");
    });
    s.host.whenShown(u"UserForm8", [](User& u) { u.clickForm(); });
    return runshiftwell(s.host, services);
  }

  int aboutBoxes() const {
    const auto& shown = s.host.shownForms();
    return static_cast<int>(std::count_if(shown.begin(), shown.end(),
                                          [](const auto& r) { return r.form == u"UserForm8"; }));
  }

  // Adds a folder pair through the folder browser (a source alone in Delete mode).
  static void addPair(User& u, const u16string& source, const u16string& target = u"") {
    u.host().answerFolder(source);
    if (!target.empty()) u.host().answerFolder(target);
    u.click(u"CommandButton3");
  }

  static std::vector<u16string> rows(const forms::ListBox& list) { return list.items(); }

  forms::testing::ScriptedSession s;
  sys::MemoryRegistry registry;
  sys::FakePlatformInfo platform;
  sys::FakeKeyboardLayout keyboard;
  sys::RealFiles files;
  ShiftwellServices services{files, registry, platform, keyboard};
};

// ---- Start-up and leaving -------------------------------------------------------------------

TEST_F(Shiftwell, StartsWithTheDesignedState) {
  EXPECT_EQ(run([](User&, MainForm& f) {
              EXPECT_EQ(f.caption(), u"Shiftwell");
              EXPECT_EQ(f.MultiPage1.value(), 0);
              EXPECT_TRUE(f.OptionButton3.value());
              EXPECT_FALSE(f.CommandButton1.enabled());
              EXPECT_FALSE(f.CommandButton4.enabled());
              EXPECT_FALSE(f.CommandButton9.enabled());
              EXPECT_TRUE(f.CommandButton3.enabled());
              EXPECT_EQ(f.ComboBox1.text(), u"Exist Or NOT Exist");
              EXPECT_EQ(f.ComboBox2.text(), u"Not Specified");
              EXPECT_EQ(f.ComboBox3.text(), u"After");
              // No date kind: the date fields are out of the way.
              EXPECT_FALSE(f.ComboBox3.visible());
              EXPECT_FALSE(f.TextBox3.visible());
              EXPECT_FALSE(f.Label7.visible());
              EXPECT_EQ(f.TextBox3.text(), f.filterdates()[0]);
              EXPECT_EQ(f.TextBox3.text(), u"2026-01-01");
              EXPECT_FALSE(f.OptionButton2.enabled());
              ASSERT_NE(f.timerForm(), nullptr);
              EXPECT_TRUE(f.timerForm()->Timer1.running());
            }),
            0);
}

TEST_F(Shiftwell, EveryExitPathShowsTheAboutBoxOnce) {
  struct Case {
    const char* name;
    Script leave;
  };
  const Case cases[] = {
      {"Cancel", [](User& u, MainForm&) { u.click(u"CommandButton2"); }},
      {"Esc on a button",
       [](User& u, MainForm&) { u.pressIn(u"CommandButton3", forms::vkEscape); }},
      {"Esc in a folder list",
       [](User& u, MainForm&) {
         addPair(u, u"/data/a", u"/backup/a");
         u.pressIn(u"ListBox1", forms::vkEscape);
       }},
      {"close box", [](User& u, MainForm&) { u.closeBox(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int before = aboutBoxes();
    EXPECT_EQ(run(c.leave), 0);
    EXPECT_EQ(aboutBoxes(), before + 1);
    EXPECT_EQ(s.host.loadedForm(u"Form1"), nullptr);
    EXPECT_EQ(s.host.loadedForm(u"Form2"), nullptr);
  }
}

TEST_F(Shiftwell, TheTimerFormGoesWithTheDialog) {
  auto form = forms::load<MainForm>(s.host, services);
  ASSERT_NE(s.host.loadedForm(u"Form2"), nullptr);
  form->unload();
  EXPECT_EQ(s.host.loadedForm(u"Form2"), nullptr);
  EXPECT_EQ(aboutBoxes(), 0);
}

TEST_F(Shiftwell, RefusesWhenThePlatformQueryFails) {
  platform.versionAnswer.reset();
  s.host.answerMsgBox(forms::vbOK, u"Shiftwell Only Works Under Windows");
  EXPECT_EQ(runshiftwell(s.host, services), 1);
  EXPECT_EQ(aboutBoxes(), 0);
  EXPECT_TRUE(s.host.shownForms().empty());
  EXPECT_EQ(s.host.loadedForm(u"Form1"), nullptr);
}

// ---- Folder pairs and modes -----------------------------------------------------------------

// The folder browsers start near what is already chosen: the selected pair, or for a new
// target the source just chosen.
TEST_F(Shiftwell, FolderBrowsersStartNearTheChosenFolders) {
  ASSERT_NO_FATAL_FAILURE(run([this](User& u, MainForm& f) {
    addPair(u, u"/data/a", u"/backup/a");
    addPair(u, u"/data/b", u"/backup/b");
    f.ListBox1.setListIndex(0);
    addPair(u, u"/data/c", u"/backup/c");
    const auto& d = s.host.dialogs();
    ASSERT_EQ(d.size(), 6u);
    const std::vector<u16string> starts = {u"",          u"/data/a", u"/data/a",
                                           u"/backup/a", u"/data/a", u"/backup/a"};
    for (std::size_t i = 0; i < d.size(); ++i) {
      EXPECT_EQ(d[i].kind, forms::DialogKind::folder);
      EXPECT_EQ(d[i].initialFolder, starts[i]) << i;
    }
  }));
}

// A folder whose name is not UTF-8 comes back from the browser with its bytes replaced and
// could never be found by that name: it is refused when added, not skipped by the run.
TEST_F(Shiftwell, AFolderThatCannotBeNamedIsRefused) {
  run([](User& u, MainForm& f) {
    const u16string bad = u"/data/caf\uFFFD";
    u.host().answerFolder(bad);
    u.host().answerMsgBox(forms::vbOK, bad + u" Is NOT A Valid Source Folder.");
    u.click(u"CommandButton3");
    u.host().answerFolder(u"/data/a");
    u.host().answerFolder(bad);
    u.host().answerMsgBox(forms::vbOK, bad + u" Is NOT A Valid Target Folder.");
    u.click(u"CommandButton3");
    EXPECT_EQ(f.ListBox1.listCount(), 0);
  });
  EXPECT_EQ(s.host.messageBoxes()[0].icon(), forms::vbExclamation);
}

TEST_F(Shiftwell, AddsPairsAndRefusesSameOrNestedTargets) {
  run([](User& u, MainForm& f) {
    addPair(u, u"/data/a", u"/backup/a");
    EXPECT_EQ(rows(f.ListBox1), std::vector<u16string>{u"/data/a"});
    EXPECT_EQ(rows(f.ListBox2), std::vector<u16string>{u"/backup/a"});
    for (forms::CommandButton* c :
         {&f.CommandButton1, &f.CommandButton4, &f.CommandButton10, &f.CommandButton9}) {
      EXPECT_TRUE(c->enabled()) << base::toUtf8(c->name());
    }
    // A listed source with a new target is a new pair.
    addPair(u, u"/data/a", u"/backup/b");
    EXPECT_EQ(f.ListBox1.listCount(), 2);
    // The same pair again says nothing and adds nothing; another letter case is another folder.
    addPair(u, u"/data/a", u"/backup/a");
    EXPECT_EQ(f.ListBox1.listCount(), 2);
    addPair(u, u"/data/A", u"/backup/a");
    EXPECT_EQ(f.ListBox1.listCount(), 3);

    // The source as its own target, or a target inside it: warned, and asked again.
    u.host().answerFolder(u"/data/c");
    u.host().answerFolder(u"/data/c");
    u.host().answerMsgBox(forms::vbOK,
                          u"Source Folder And Target Folder Can NOT Be A Same Folder.");
    u.host().answerFolder(u"/data/c/copies");
    u.host().answerMsgBox(forms::vbOK, u"Target Folder Can NOT Be Inside Source Folder.");
    u.host().answerFolder(std::nullopt);
    u.click(u"CommandButton3");
    EXPECT_EQ(f.ListBox1.listCount(), 3);
    // A neighbour whose name only begins like the source is not inside it.
    addPair(u, u"/data/c", u"/data/copies");
    EXPECT_EQ(f.ListBox2.list(3), u"/data/copies");

    u.host().answerFolder(u"/data/" + u16string(2000, u'x'));
    u.host().answerFolder(u"/backup/x");
    u.host().answerMsgBox(forms::vbOK, u"Folder Name length is 2,000 Characters Max.");
    u.click(u"CommandButton3");
    EXPECT_EQ(f.ListBox1.listCount(), 4);
  });
  const auto& boxes = s.host.messageBoxes();
  ASSERT_GE(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].icon(), forms::vbExclamation);
  EXPECT_EQ(boxes[0].title, u"Shiftwell");
}

TEST_F(Shiftwell, RemoveClearAndTheDeleteKey) {
  run([](User& u, MainForm& f) {
    addPair(u, u"/s/1", u"/t/1");
    addPair(u, u"/s/2", u"/t/2");
    addPair(u, u"/s/3", u"/t/3");
    u.clickRow(u"ListBox1", 1);
    u.click(u"CommandButton4");
    EXPECT_EQ(rows(f.ListBox1), (std::vector<u16string>{u"/s/1", u"/s/3"}));
    EXPECT_EQ(rows(f.ListBox2), (std::vector<u16string>{u"/t/1", u"/t/3"}));
    u.click(u"CommandButton10");
    EXPECT_EQ(f.ListBox1.listCount(), 0);
    EXPECT_EQ(f.ListBox2.listCount(), 0);
    EXPECT_FALSE(f.CommandButton1.enabled());
    EXPECT_FALSE(f.CommandButton9.enabled());
    EXPECT_EQ(f.activeControl(), &f.CommandButton3);

    // Sources added in Delete mode have no target; the Delete key removes them all the same.
    u.click(u"OptionButton5");
    addPair(u, u"/s/1");
    addPair(u, u"/s/2");
    EXPECT_EQ(f.ListBox2.listCount(), 0);
    u.clickRow(u"ListBox1", 0);
    u.press(forms::vkDelete);
    EXPECT_EQ(rows(f.ListBox1), std::vector<u16string>{u"/s/2"});
    u.wait(150);  // the timer selects the first row again
    EXPECT_EQ(f.ListBox1.listIndex(), 0);
    // Removing the last row: the buttons go, the focus goes to Add.
    u.pressIn(u"ListBox1", forms::vkDelete);
    EXPECT_EQ(f.ListBox1.listCount(), 0);
    EXPECT_FALSE(f.CommandButton4.enabled());
    EXPECT_FALSE(f.CommandButton10.enabled());
    EXPECT_EQ(f.activeControl(), &f.CommandButton3);
  });
}

TEST_F(Shiftwell, ModeSwitchesKeepThePairsWhole) {
  run([](User& u, MainForm& f) {
    addPair(u, u"/s/1", u"/t/1");
    addPair(u, u"/s/1", u"/t/2");  // the same source twice
    addPair(u, u"/s/3", u"/t/3");
    u.click(u"OptionButton5");
    EXPECT_FALSE(f.OptionButton3.value());
    EXPECT_FALSE(f.ListBox2.visible());
    EXPECT_FALSE(f.ListBox2.enabled());
    EXPECT_FALSE(f.Label2.visible());
    EXPECT_EQ(f.ListBox1.width(), 314.0f);
    // Each source once, at its first place, with its target row.
    EXPECT_EQ(rows(f.ListBox1), (std::vector<u16string>{u"/s/1", u"/s/3"}));
    EXPECT_EQ(rows(f.ListBox2), (std::vector<u16string>{u"/t/1", u"/t/3"}));
    // A listed source is not added again in Delete mode.
    addPair(u, u"/s/3");
    addPair(u, u"/s/4");
    addPair(u, u"/s/5");
    EXPECT_EQ(f.ListBox1.listCount(), 4);
    u.click(u"OptionButton4");
    EXPECT_TRUE(f.OptionButton4.value());
    EXPECT_FALSE(f.OptionButton5.value());
    EXPECT_EQ(rows(f.ListBox1), (std::vector<u16string>{u"/s/1", u"/s/3"}));
    EXPECT_TRUE(f.ListBox2.visible());
    EXPECT_TRUE(f.Label2.visible());
    EXPECT_EQ(f.ListBox1.width(), 150.0f);
    EXPECT_TRUE(f.CommandButton1.enabled());

    // Leaving Delete mode with only target-less sources empties the list.
    u.click(u"CommandButton10");
    u.click(u"OptionButton5");
    addPair(u, u"/s/9");
    u.click(u"OptionButton3");
    EXPECT_EQ(f.ListBox1.listCount(), 0);
    EXPECT_FALSE(f.CommandButton1.enabled());
  });
}

TEST_F(Shiftwell, DateAndSizeRules) {
  run([](User& u, MainForm& f) {
    u.choosePage(u"MultiPage1", 2);
    u.click(u"OptionButton8");
    EXPECT_FALSE(f.OptionButton6.value());
    EXPECT_FALSE(f.OptionButton7.value());
    u.click(u"CheckBox4");
    u.click(u"CheckBox5");
    EXPECT_TRUE(f.CheckBox6.value());
    u.click(u"CheckBox6");  // the last one holds
    EXPECT_TRUE(f.CheckBox6.value());
    EXPECT_FALSE(f.CheckBox4.value());
  });
}

TEST_F(Shiftwell, TheTimerKeepsTheListsTogether) {
  run([](User& u, MainForm& f) {
    addPair(u, u"/s/1", u"/t/1");
    addPair(u, u"/s/2", u"/t/2");
    addPair(u, u"/s/3", u"/t/3");
    u.clickRow(u"ListBox2", 0);
    u.wait(150);
    EXPECT_EQ(f.ListBox1.listIndex(), 0);
    u.clickRow(u"ListBox1", 2);
    u.wait(150);
    EXPECT_EQ(f.ListBox2.listIndex(), 2);
  });
}

// ---- Keys -----------------------------------------------------------------------------------

TEST_F(Shiftwell, LettersWorkWithoutAlt) {
  struct Case {
    const char* name;
    int page;
    const char16_t* focus;
    Script setup;
    std::int16_t key;
    std::int16_t shift;
    std::function<bool(MainForm&)> holds;
  };
  auto none = [](User&, MainForm&) {};
  auto threePairs = [](User& u, MainForm&) {
    addPair(u, u"/s/1", u"/t/1");
    addPair(u, u"/s/2", u"/t/2");
    addPair(u, u"/s/3", u"/t/3");
  };
  const Case cases[] = {
      {"D selects Delete", 0, u"CommandButton3", none, 'D', 0,
       [](MainForm& f) { return f.OptionButton5.value() && !f.ListBox2.visible(); }},
      {"M from another page selects Move", 3, u"CommandButton8", none, 'M', 0,
       [](MainForm& f) { return f.OptionButton4.value(); }},
      {"Shift+Y is no shortcut", 0, u"CommandButton3",
       [](User& u, MainForm&) { u.click(u"OptionButton4"); }, 'Y', forms::kShiftMask,
       [](MainForm& f) { return f.OptionButton4.value() && !f.OptionButton3.value(); }},
      {"F shows the File page", 0, u"CommandButton3", none, 'F', 0,
       [](MainForm& f) { return f.MultiPage1.value() == 1; }},
      {"A on Browse clicks the file list's Add", 1, u"CommandButton7",
       [](User& u, MainForm&) {
         u.choosePage(u"MultiPage1", 1);
         u.type(u"TextBox1", u"abc");
       },
       'A', 0,
       [](MainForm& f) { return f.ListBox3.listCount() == 1 && f.ListBox3.list(0) == u"abc.*"; }},
      {"A with Add disabled reaches the button", 1, u"CommandButton7", none, 'A', 0,
       [](MainForm& f) { return f.ListBox3.listCount() == 0 && f.pendingshortcut() == 0; }},
      {"S in a list with rows finds rows", 0, u"ListBox1", threePairs, 'S', 0,
       [](MainForm& f) { return f.activeControl() == &f.ListBox1 && f.CheckBox5.value(); }},
      {"I toggles Include Subfolders", 0, u"CommandButton3", none, 'I', 0,
       [](MainForm& f) { return f.CheckBox1.value(); }},
      {"E in the existence list chooses an item", 2, u"ComboBox1", none, 'E', 0,
       [](MainForm& f) { return f.ComboBox1.listIndex() == 1 && !f.OptionButton7.value(); }},
      {"B in the existence list toggles Bigger", 2, u"ComboBox1", none, 'B', 0,
       [](MainForm& f) { return !f.CheckBox4.value(); }},
      {"T on the Option page selects Any File Date", 2, u"CheckBox4", none, 'T', 0,
       [](MainForm& f) { return f.OptionButton8.value() && !f.OptionButton6.value(); }},
      {"Down on the last folder row wraps to the first", 0, u"ListBox1",
       [](User& u, MainForm&) {
         addPair(u, u"/s/1", u"/t/1");
         addPair(u, u"/s/2", u"/t/2");
         u.clickRow(u"ListBox1", 1);
       },
       forms::vkDown, 0, [](MainForm& f) { return f.ListBox1.listIndex() == 0; }},
      {"Up on the first folder row wraps to the last", 0, u"ListBox1",
       [](User& u, MainForm& f) {
         addPair(u, u"/s/1", u"/t/1");
         addPair(u, u"/s/2", u"/t/2");
         f.ListBox1.setListIndex(0);
       },
       forms::vkUp, 0, [](MainForm& f) { return f.ListBox1.listIndex() == 1; }},
      {"a one-row list does not wrap", 0, u"ListBox1",
       [](User& u, MainForm&) { addPair(u, u"/s/1", u"/t/1"); }, forms::vkDown, 0,
       [](MainForm& f) { return f.ListBox1.listIndex() == 0; }},
      {"the context-menu key on Cancel shows nothing", 0, u"CommandButton2", none, forms::vkApps, 0,
       [](MainForm& f) { return !f.help().shown; }},
      {"the context-menu key on a folder list shows its help", 0, u"ListBox1", threePairs,
       forms::vkApps, 0, [](MainForm& f) { return f.help().topic == u"list1"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    run([&c](User& u, MainForm& f) {
      c.setup(u, f);
      u.choosePage(u"MultiPage1", c.page);
      u.pressIn(c.focus, c.key, c.shift);
      EXPECT_TRUE(c.holds(f));
      EXPECT_EQ(f.pendingshortcut(), 0);
    });
  }
}

TEST_F(Shiftwell, EscClosesTheHelpOrTheOpenListFirst) {
  const int before = aboutBoxes();
  ASSERT_NO_FATAL_FAILURE(run([this, before](User& u, MainForm& f) {
    u.rightClick(u"CommandButton3");
    ASSERT_TRUE(f.help().shown);
    u.pressIn(u"CheckBox1", forms::vkEscape);
    EXPECT_FALSE(f.help().shown);
    EXPECT_TRUE(f.loaded());
    EXPECT_EQ(f.width(), f.help().savedWidth);

    u.choosePage(u"MultiPage1", 2);
    u.focus(u"ComboBox1");
    f.ComboBox1.dropDown();
    EXPECT_TRUE(f.keys().dropDownShown);
    u.press(forms::vkEscape);
    EXPECT_TRUE(f.loaded());
    EXPECT_FALSE(f.ComboBox1.droppedDown());
    EXPECT_EQ(aboutBoxes(), before);
    u.press(forms::vkEscape);
    EXPECT_FALSE(f.loaded());
  }));
  EXPECT_EQ(aboutBoxes(), before + 1);
}

TEST_F(Shiftwell, EnterAndDeleteInTheFileList) {
  run([](User& u, MainForm& f) {
    u.choosePage(u"MultiPage1", 1);
    u.type(u"TextBox1", u"*.txt\r");
    u.type(u"TextBox1", u".doc\r");
    EXPECT_EQ(f.ListBox3.items(), (std::vector<u16string>{u"*.txt", u"*.doc"}));
    EXPECT_TRUE(f.OptionButton2.enabled());
    u.clickRow(u"ListBox3", 0);
    u.press(forms::vkDelete);
    EXPECT_EQ(f.ListBox3.items(), std::vector<u16string>{u"*.doc"});
    u.pressIn(u"ListBox3", forms::vkDelete);
    EXPECT_EQ(f.ListBox3.listCount(), 0);
    EXPECT_TRUE(f.OptionButton1.value());
    EXPECT_FALSE(f.OptionButton2.enabled());
    EXPECT_FALSE(f.CommandButton12.enabled());
  });
}

// ---- Help -----------------------------------------------------------------------------------

TEST_F(Shiftwell, HelpTopicsFromMouseAndLabels) {
  run([](User& u, MainForm& f) {
    u.rightClick(u"CommandButton3");
    EXPECT_EQ(f.help().topic, u"button3");
    const float widened = f.width();
    EXPECT_GT(widened, f.help().savedWidth);
    // The shown topic again changes nothing.
    f.HelpTeks.setText(u"kept");
    u.rightClick(u"CommandButton3");
    EXPECT_EQ(f.HelpTeks.text(), u"kept");
    u.rightClick(u"CheckBox1");
    EXPECT_EQ(f.help().topic, u"check1");
    EXPECT_NE(f.HelpTeks.text().find(u"Include Subfolders"), u16string::npos);
    EXPECT_EQ(f.width(), widened);

    // The pattern list has no help and forgets the shown topic.
    u.choosePage(u"MultiPage1", 1);
    u.rightClick(u"ListBox3");
    EXPECT_EQ(f.help().topic, u"");
    EXPECT_TRUE(f.help().shown);
    u.rightClick(u"Label6");
    EXPECT_EQ(f.help().topic, u"combo2");
    EXPECT_EQ(f.HelpTeks.text().substr(0, 9), u"File Date");

    // A label whose control is disabled gives the form's help.
    f.ComboBox2.setEnabled(false);
    u.rightClick(u"Label6");
    EXPECT_EQ(f.help().topic, u"form");

    // A right-click on the panel closes it.
    u.rightClick(u"HelpTeks");
    EXPECT_FALSE(f.help().shown);
    EXPECT_EQ(f.width(), f.help().savedWidth);
  });
}

TEST_F(Shiftwell, ContextMenuKeyOnTheConditionListShowsTheDateKindHelp) {
  run([](User& u, MainForm& f) {
    u.choosePage(u"MultiPage1", 1);
    u.chooseRow(u"ComboBox2", 1);
    EXPECT_TRUE(f.ComboBox3.visible());
    EXPECT_TRUE(f.TextBox3.visible());
    EXPECT_FALSE(f.TextBox4.visible());
    u.pressIn(u"ComboBox3", forms::vkApps);
    EXPECT_EQ(f.help().topic, u"combo2");
    // Alt with minus closes the panel.
    u.press(189, forms::kAltMask);
    EXPECT_FALSE(f.help().shown);
    u.chooseRow(u"ComboBox3", 3);
    EXPECT_TRUE(f.TextBox4.visible());
    EXPECT_TRUE(f.Label7.visible());
  });
}

// ---- The date picker from the dialog --------------------------------------------------------

TEST_F(Shiftwell, DatePickerKeysHelpAndEsc) {
  s.host.whenShown(u"Form100", [](User& u) {
    auto& p = dynamic_cast<DatePicker&>(u.form());
    u.rightClick(u"CommandButton3");
    EXPECT_TRUE(p.help().shown);
    EXPECT_EQ(p.help().topic, u"button3");
    const float saved = p.help().savedWidth;
    EXPECT_GT(p.width(), saved);
    u.pressIn(u"OptionButton1", forms::vkEscape);  // closes only the help
    EXPECT_FALSE(p.help().shown);
    EXPECT_EQ(p.width(), saved);
    EXPECT_TRUE(p.loaded());

    // Letters other than the seven do nothing in a list; digits pass.
    u.pressIn(u"ComboBox3", 'Q');
    EXPECT_EQ(p.pendingpickershortcut(), 0);
    EXPECT_TRUE(p.OptionButton1.value());
    u.pressIn(u"ComboBox1", 'Y');
    EXPECT_TRUE(p.OptionButton2.value());
    EXPECT_FALSE(p.Frame1.enabled());
    u.type(u"TextBox1", u"12");
    EXPECT_EQ(p.TextBox1.text(), u"12");
    u.pressIn(u"TextBox1", forms::vkEscape);  // closes the picker, not the program
  });
  run([](User& u, MainForm& f) {
    u.choosePage(u"MultiPage1", 1);
    u.chooseRow(u"ComboBox2", 1);
    const u16string before = f.TextBox3.text();
    u.doubleClick(u"TextBox3");
    EXPECT_EQ(u.host().loadedForm(u"Form100"), nullptr);
    EXPECT_TRUE(f.loaded());
    EXPECT_EQ(f.TextBox3.text(), before);
    EXPECT_TRUE(f.timerForm()->Timer1.running());
  });
  EXPECT_EQ(aboutBoxes(), 1);
}

// ---- Setting file and run ------------------------------------------------------------------

TEST_F(Shiftwell, SaveAsksUntilATextFileAndLoadGivesTheJobBack) {
  testing::TempTree t;
  // Folders named in Japanese: the setting file must hold them as they are.
  const std::string japanese = "\xe6\x97\xa5\xe6\x9c\xac";
  t.folder("src " + japanese);
  t.folder("dst " + japanese);
  t.file("old.txt", "old");
  const u16string src = u16(t.path("src " + japanese));
  const u16string dst = u16(t.path("dst " + japanese));
  const u16string saved = u16(t.path("new.txt"));
  run([&](User& u, MainForm& f) {
    addPair(u, src, dst);
    u.click(u"OptionButton4");
    u.click(u"CheckBox1");
    u.choosePage(u"MultiPage1", 1);
    u.type(u"TextBox1", u"*.doc\r");
    u.choosePage(u"MultiPage1", 3);
    u.host().answerSaveFile(u16(t.path("setting.doc")));
    u.host().answerMsgBox(forms::vbOK, u"Save Setting Must Be A Text File.");
    u.host().answerSaveFile(u16(t.path("old.txt")));
    u.host().answerMsgBox(forms::vbNo, u"Already Exists.");
    u.host().answerSaveFile(saved);
    u.click(u"CommandButton9");
    EXPECT_EQ(f.TextBox2.text(), saved);
  });
  EXPECT_EQ(t.read("old.txt"), "old");
  ASSERT_TRUE(t.exists("new.txt"));
  EXPECT_EQ(t.read("new.txt").substr(0, 7), "Move\r\n\f");
  const auto& boxes = s.host.messageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].icon(), forms::vbQuestion);
  EXPECT_EQ(boxes[1].defaultButton(), forms::vbDefaultButton2);
  ASSERT_EQ(s.host.dialogs().size(), 5u);  // two folders, three save boxes
  EXPECT_EQ(s.host.dialogs()[2].file.title, u"Save Setting");

  run([&](User& u, MainForm& f) {
    u.choosePage(u"MultiPage1", 3);
    u.host().answerOpenFile(saved);
    u.click(u"CommandButton8");
    EXPECT_EQ(rows(f.ListBox1), std::vector<u16string>{src});
    EXPECT_EQ(rows(f.ListBox2), std::vector<u16string>{dst});
    EXPECT_EQ(f.ListBox3.items(), std::vector<u16string>{u"*.doc"});
    EXPECT_TRUE(f.OptionButton4.value());
    EXPECT_TRUE(f.CheckBox1.value());
    EXPECT_TRUE(f.OptionButton2.enabled());
    EXPECT_TRUE(f.CommandButton1.enabled());
    EXPECT_EQ(f.TextBox2.text(), saved);
    EXPECT_EQ(f.activeControl(), &f.CommandButton1);
    EXPECT_EQ(f.currentJob().mode, Mode::move);
  });
}

TEST_F(Shiftwell, OkCopiesTheFilesThenShowsTheFolderPage) {
  testing::TempTree t;
  t.file("src/a.txt", "a");
  t.file("src/b.doc", "b");
  t.folder("dst");
  run([&](User& u, MainForm& f) {
    addPair(u, u16(t.path("src")), u16(t.path("dst")));
    u.choosePage(u"MultiPage1", 1);
    u.type(u"TextBox1", u"*.txt\r");
    u.host().answerMsgBox(forms::vbNo, u"Copy Specified Files In Specified Source Folders ?");
    u.click(u"CommandButton1");
    EXPECT_EQ(f.MultiPage1.value(), 1);  // declined: nothing changes
    u.host().answerMsgBox(forms::vbYes, u"Copy Specified Files");
    u.host().answerMsgBox(forms::vbNo, u"Create A Report File ?");
    u.click(u"CommandButton1");
    EXPECT_EQ(f.MultiPage1.value(), 0);
    EXPECT_EQ(f.activeControl(), &f.CommandButton3);
    EXPECT_EQ(f.mousePointer(), forms::MousePointer::normal);
    EXPECT_TRUE(f.timerForm()->Timer1.running());
  });
  EXPECT_EQ(t.read("dst/a.txt"), "a");
  EXPECT_FALSE(t.exists("dst/b.doc"));
}

}  // namespace
}  // namespace filemanager
