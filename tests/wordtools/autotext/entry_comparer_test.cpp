/*
 * Tests the comparison of AutoText entries: runcomparison walks the entries of the templates
 * listed in at.comparer, in order, and shows the pair dialog (UserForm25) for each pair that
 * matches by text, by name or by both, as the chosen option button decides. In that dialog
 * CommandButton1 and CommandButton3 rename the first and second entry, CommandButton2 and
 * CommandButton4 delete them, CommandButton6 goes on and CommandButton5 exits. ComparerTest
 * records each pair shown as "first-second" from the dialog's labels and answers it with a
 * scripted action, so tests can check the walk order and what each change does to the entries that
 * follow. Later tests cover the pair dialog's layout, a read fault, the chooser dialog
 * (UserForm22) and the compareentries command.
 */
#include "wordtools/autotext/entry_comparer.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/forms/constants.h"
#include "platform/forms/user.h"
#include "platform/word/application/application.h"
#include "platform/word/document/shapes.h"
#include "wordtools/autotext/autotext_fixture.h"
#include "wordtools/autotext/pair_dialog.h"
#include "wordtools/framework/tool_state.h"

namespace wordtools::autotext {
namespace {

using testing::Entry;
using Action = std::function<void(forms::User&)>;

const std::u16string kPic = u"\x01";

class ComparerTest : public testing::AutoTextTest {
 protected:
  // Loaded once with the fixture; compare sets its mode buttons and passes it to runcomparison.
  std::shared_ptr<ComparerDialog> dialog = forms::load<ComparerDialog>(host, ctx);
  std::vector<std::string> pairs;  // "first-second" as each pair dialog showed them

  // The name of an entry as its line in the pair dialog shows it.
  static std::string shownname(const forms::Label& label) {
    std::u16string caption = label.caption();
    // Skips the 7 characters of "Name : " and cuts at " (In ": "Name : bbbb (In Refuse.dotx)"
    // gives "bbbb".
    caption = caption.substr(7, caption.find(u" (In ") - 7);
    return utf8(caption);
  }
  // Each pair shown is recorded, then answered by the action (OK when there is none).
  void answer(Action action = nullptr) {
    // Scripts are used in the order queued, one for each pair the walk is expected to show.
    host.whenShown(u"UserForm25", [this, action](forms::User& u) {
      pairs.push_back(shownname(u.get<forms::Label>(u"Label2")) + "-" +
                      shownname(u.get<forms::Label>(u"Label3")));
      if (action) {
        action(u);
      } else {
        u.click(u"CommandButton6");
      }
    });
  }
  // Compares the templates, in their order, in the mode.
  void compare(const std::vector<std::shared_ptr<word::Template>>& ts, std::u16string mode) {
    auto& cmp = at.comparer;
    // Both the indexes and comparedcount are set, so nothing is left from an earlier case.
    cmp.comparedtemplates.clear();
    for (const auto& t : ts) cmp.comparedtemplates.push_back(indexOf(t));
    cmp.comparedcount = static_cast<std::int32_t>(ts.size());
    (mode == u"name"   ? dialog->OptionButton1
     : mode == u"both" ? dialog->OptionButton3
                       : dialog->OptionButton2)
        .setValue(true);
    // "name" picks OptionButton1, "both" OptionButton3 and any other mode OptionButton2; the walk
    // then runs with the queued scripts answering each dialog.
    runcomparison(ctx, *dialog);
  }
  std::vector<std::string> heard() {
    std::vector<std::string> out;
    // The prompts of the message boxes shown so far, in order.
    for (const auto& m : host.messageBoxes()) out.push_back(utf8(m.prompt));
    return out;
  }
  static Action deleting(const char* button) {
    return [button](forms::User& u) {
      // The delete asks for confirmation on the click, so the Yes is queued first.
      u.host().answerMsgBox(forms::vbYes, u"Delete '");
      u.click(base::fromUtf8(button));
    };
  }
  static Action renaming(const char* button, std::u16string name) {
    return [button, name](forms::User& u) {
      // The name dialog opens on the click, so its script (type the name, OK) is queued first.
      u.host().whenShown(u"UserForm15", [name](forms::User& n) {
        n.type(u"ComboBox1", name);
        n.click(u"CommandButton1");
      });
      u.click(base::fromUtf8(button));
    };
  }
};

TEST_F(ComparerTest, PairsComeInWalkOrderAndMatchByText) {
  struct Case {
    const char* what;
    std::vector<std::vector<Entry>> templates;
    std::u16string mode;
    std::vector<std::string> pairs;
    std::string message;  // when no pair was shown
  };
  const Case cases[] = {
      {"same texts in one template and a later one",
       {{{u"a", u"Same"}, {u"b", u"same"}, {u"c", u"SAME"}, {u"x", u"other"}},
        {{u"d", u"same"}, {u"y", u"other thing"}}},
       u"content",
       {"a-b", "a-c", "a-d", "b-c", "b-d", "c-d"},
       ""},
      {"a picture in the later entry is left out",
       {{{u"a", u"abc"}, {u"b", u"a" + kPic + u"bc"}}},
       u"content",
       {"a-b"},
       ""},
      {"a picture in the entry examined must stand in the same place",
       {{{u"a", u"a" + kPic + u"bc"}, {u"b", u"abc"}, {u"c", u"a" + kPic + u"bc"}}},
       u"content",
       {"a-c", "b-c"},
       ""},
      {"two picture-only entries match, a picture and an empty entry never",
       {{{u"a", kPic}, {u"b", u""}, {u"c", kPic}}},
       u"content",
       {"a-c"},
       ""},
      {"empty entries match, also first and last of their templates",
       {{{u"a", u"x"}, {u"z", u""}}, {{u"b", u""}, {u"c", u"y"}}},
       u"content",
       {"z-b"},
       ""},
      {"names across templates in any case",
       {{{u"Sig", u"one"}, {u"x", u"two"}}, {{u"sig", u"three"}}},
       u"name",
       {"Sig-sig"},
       ""},
      {"both needs the name and the text",
       {{{u"sig", u"one"}, {u"tag", u"Two"}}, {{u"SIG", u"other"}, {u"tag", u"two"}}},
       u"both",
       {"tag-tag"},
       ""},
      {"both without a pair",
       {{{u"sig", u"one"}}, {{u"sig", u"other"}}},
       u"both",
       {},
       "No Same Name And Content Exist"},
      {"name with one template that has entries",
       {{{u"sig", u"one"}}, {}},
       u"name",
       {},
       "No Same Name Exist"},
  };
  // Numbers the paths T1, T2 and so on, so each case's templates are distinct although the cases
  // share one fixture.
  int made = 0;
  // In the first case, T1 holds a, b, c and x and T2 holds d and y; a, b, c and d match regardless
  // of case, giving the six pairs a-b, a-c, a-d, b-c, b-d and c-d, in that order.
  for (const Case& c : cases) {
    std::vector<std::shared_ptr<word::Template>> ts;
    for (const auto& entries : c.templates) {
      ts.push_back(
          withpictures(u"/t/T" + base::fromUtf8(std::to_string(++made)) + u".dotx", entries));
    }
    pairs.clear();
    // One default OK per expected pair.
    for (std::size_t i = 0; i < c.pairs.size(); ++i) answer();
    // Expected only when no pair is shown.
    if (!c.message.empty()) host.answerMsgBox(forms::vbOK, base::fromUtf8(c.message));
    compare(ts, c.mode);
    EXPECT_EQ(pairs, c.pairs) << c.what;
    EXPECT_TRUE(host.verifyDone()) << c.what;
    EXPECT_TRUE(at.comparer.comparekeys.empty());
  }
}

TEST_F(ComparerTest, ThePairDialogTellsTheKindOfPair) {
  // Sig/Hello, tag/hello and sig/HELLO match by text: Sig-tag and tag-sig are text pairs, while
  // Sig-sig also shares its name.
  auto one = makeTemplate(u"/t/One.dotx", {{u"Sig", u"Hello"}, {u"tag", u"hello"}});
  auto two = makeTemplate(u"/t/Two.dotx", {{u"sig", u"HELLO"}});
  std::vector<std::string> headings;
  for (int i = 0; i < 3; ++i) {
    host.whenShown(u"UserForm25", [&](forms::User& u) {
      headings.push_back(utf8(u.get<forms::Label>(u"Label1").caption()));
      u.click(u"CommandButton6");
    });
  }
  compare({one, two}, u"content");
  EXPECT_EQ(headings, (std::vector<std::string>{"Same Text Exist", "Same Name And Text Exist",
                                                "Same Text Exist"}));
  EXPECT_TRUE(host.verifyDone());
}

TEST_F(ComparerTest, ExitEndsWithoutAMessageAndEscGoesOn) {
  auto t = makeTemplate(u"/t/T.dotx", {{u"a", u"x"}, {u"b", u"x"}, {u"c", u"x"}});
  // Esc on a-b goes on to a-c; exiting there ends the walk with no message, so b-c is never shown.
  answer([](forms::User& u) { u.press(forms::vkEscape); });
  answer([](forms::User& u) { u.click(u"CommandButton5"); });
  compare({t}, u"content");
  EXPECT_EQ(pairs, (std::vector<std::string>{"a-b", "a-c"}));
  EXPECT_TRUE(host.messageBoxes().empty());
  EXPECT_TRUE(host.verifyDone());
}

// Each case acts in the first pair's dialog (bbbb-cccc), one action each time it is shown (a
// rename hides it); the next pair shown is the last.
TEST_F(ComparerTest, ChangesKeepTheWalkAndTheIndexesInStep) {
  struct Case {
    const char* what;
    std::vector<Action> acts;
    std::string next;  // the pair the walk shows next
    std::vector<Entry> left;
  };
  // Goes on from the current pair.
  const Action ok = [](forms::User& u) { u.click(u"CommandButton6"); };
  const Case cases[] = {
      {"deleting the second examines the first again",
       {[ok](forms::User& u) {
         deleting("CommandButton4")(u);
         ok(u);
       }},
       "bbbb-dddd",
       {{u"aaaa", u"other"}, {u"bbbb", u"x"}, {u"dddd", u"x"}}},
      {"a cancelled rename after a delete keeps the delete counted",
       {[](forms::User& u) {
          deleting("CommandButton4")(u);
          u.host().whenShown(u"UserForm15", [](forms::User& n) { n.click(u"CommandButton2"); });
          u.click(u"CommandButton1");
        },
        ok},
       "bbbb-dddd",
       {{u"aaaa", u"other"}, {u"bbbb", u"x"}, {u"dddd", u"x"}}},
      {"the second renamed before the first, then the first deleted",
       {renaming("CommandButton3", u"bbba"), deleting("CommandButton2")},
       "bbba-dddd",
       {{u"aaaa", u"other"}, {u"bbba", u"x"}, {u"dddd", u"x"}}},
      {"the first renamed after the second, then the second deleted",
       {renaming("CommandButton1", u"cccd"), deleting("CommandButton4")},
       "cccd-dddd",
       {{u"aaaa", u"other"}, {u"cccd", u"x"}, {u"dddd", u"x"}}},
  };
  for (const Case& c : cases) {
    // Each case starts from these four entries and closes the template without saving at its end,
    // so the next case's template starts fresh.
    auto t = makeTemplate(u"/t/Walk.dotx",
                          {{u"aaaa", u"other"}, {u"bbbb", u"x"}, {u"cccc", u"x"}, {u"dddd", u"x"}});
    pairs.clear();
    answer(c.acts[0]);
    // Later showings of the first pair are answered but not recorded, so pairs holds only the
    // first pair and the next.
    for (std::size_t i = 1; i < c.acts.size(); ++i) host.whenShown(u"UserForm25", c.acts[i]);
    answer([](forms::User& u) { u.click(u"CommandButton5"); });
    compare({t}, u"content");
    ASSERT_EQ(pairs.size(), 2u) << c.what;
    EXPECT_EQ(pairs[1], c.next) << c.what;
    EXPECT_EQ(entriesOf(*t), c.left) << c.what;
    // The changes leave the template saved.
    EXPECT_TRUE(t->saved()) << c.what;
    EXPECT_TRUE(host.verifyDone()) << c.what;
    t->document()->close(word::SaveOptions::doNotSave);
  }
}

TEST_F(ComparerTest, SecondChangeInOneDialogEndsThePair) {
  // Renaming the second after the first entry, then deleting the first: the one renamed stays.
  auto t = makeTemplate(u"/t/Same.dotx", {{u"bbbb", u"x"}, {u"cccc", u"x"}});
  // The rename hides the dialog, which is shown again for the same pair.
  answer([](forms::User& u) { renaming("CommandButton3", u"aaaa")(u); });
  host.whenShown(u"UserForm25", [](forms::User& u) {
    // After the second entry is renamed, its rename and delete buttons are disabled, and its label
    // adds the new name.
    EXPECT_FALSE(u.get<forms::CommandButton>(u"CommandButton3").enabled());
    EXPECT_FALSE(u.get<forms::CommandButton>(u"CommandButton4").enabled());
    EXPECT_EQ(u.get<forms::Label>(u"Label3").caption(),
              u"Name : cccc (In Same.dotx)\r(NEW NAME : aaaa)");
    // Deleting the first entry then ends the pair, leaving only the renamed aaaa.
    deleting("CommandButton2")(u);
  });
  compare({t}, u"content");
  EXPECT_EQ(entriesOf(*t), (std::vector<Entry>{{u"aaaa", u"x"}}));
  EXPECT_TRUE(host.verifyDone());
}

TEST_F(ComparerTest, ADeleteWordRefusesChangesNothing) {
  auto t = makeTemplate(u"/t/Refuse.dotx", {{u"bbbb", u"x"}, {u"cccc", u"x"}});
  answer([&t](forms::User& u) {
    // The next delete in this template fails, so an OK message follows the confirmation.
    t->setAutoTextWriteFault(1, 1);
    u.host().answerMsgBox(forms::vbYes, u"Delete 'bbbb' In Refuse.dotx ?");
    u.host().answerMsgBox(forms::vbOK, u"Can NOT Delete Autotext Entry 'bbbb' In Refuse.dotx.");
    u.click(u"CommandButton2");
    EXPECT_TRUE(u.get<forms::CommandButton>(u"CommandButton2").enabled());
    // After the failure the first entry is still shown and can still be deleted.
    EXPECT_EQ(u.get<forms::Label>(u"Label2").caption(), u"Name : bbbb (In Refuse.dotx)");
    // This delete succeeds, so cccc goes and bbbb is left.
    deleting("CommandButton4")(u);
    u.click(u"CommandButton6");
  });
  compare({t}, u"content");
  EXPECT_EQ(entriesOf(*t), (std::vector<Entry>{{u"bbbb", u"x"}}));
  EXPECT_TRUE(host.verifyDone());
}

TEST_F(ComparerTest, DeleteAnsweredNoAndACancelledRename) {
  auto t = makeTemplate(u"/t/Keep.dotx", {{u"bbbb", u"x"}, {u"cccc", u"x"}});
  answer([](forms::User& u) {
    u.host().answerMsgBox(forms::vbNo, u"Delete 'bbbb' In Keep.dotx ?");
    // 'D' deletes the first entry; the No queued above keeps bbbb.
    u.pressIn(u"CommandButton6", 'D');
    u.host().whenShown(u"UserForm15", [](forms::User& n) { n.click(u"CommandButton2"); });
    u.click(u"CommandButton1");
  });
  // The rename hid the dialog, which comes back for the same pair.
  host.whenShown(u"UserForm25", [](forms::User& u) {
    // Nothing changed, so renaming the first entry is still offered.
    EXPECT_TRUE(u.get<forms::CommandButton>(u"CommandButton1").enabled());
    u.click(u"CommandButton6");
  });
  compare({t}, u"content");
  EXPECT_EQ(entriesOf(*t), (std::vector<Entry>{{u"bbbb", u"x"}, {u"cccc", u"x"}}));
  EXPECT_TRUE(host.verifyDone());
}

TEST_F(ComparerTest, APairDialogGrowsWithLongNamesAndKeepsContentsShort) {
  auto plain = forms::load<PairDialog>(host, ctx);
  plain->showentries(u"Same Text Exist", u"abcd", u"T.dotx", u"one line", u"efgh", u"T.dotx",
                     u"one line");
  auto wrapped = forms::load<PairDialog>(host, ctx);
  // A name of more than 60 characters and five lines of content, against one-line values for the
  // plain dialog.
  wrapped->showentries(u"Same Text Exist", u"abcd " + std::u16string(60, u'w'), u"T.dotx",
                       u"one\rtwo\rthree\rfour\rfive", u"efgh", u"T.dotx", u"one line");
  EXPECT_GT(wrapped->Label2.height(), plain->Label2.height());
  // Below a taller Label2, the content box keeps a 6-point gap and a fixed height of 36 however
  // many lines it holds.
  EXPECT_EQ(wrapped->TextBox1.top(), wrapped->Label2.top() + wrapped->Label2.height() + 6);
  EXPECT_EQ(wrapped->TextBox1.height(), 36);
  EXPECT_EQ(wrapped->CommandButton1.top(), wrapped->TextBox1.top() + 36 + 6);
  EXPECT_EQ(wrapped->Frame2.top(), wrapped->Frame1.top() + wrapped->Frame1.height() + 6);
  // The frames stay 6 apart and CommandButton6 sits 8 below Frame2, so the whole form grows.
  EXPECT_EQ(wrapped->CommandButton6.top(), wrapped->Frame2.top() + wrapped->Frame2.height() + 8);
  EXPECT_GT(wrapped->height(), plain->height());
  EXPECT_EQ(wrapped->TextBox2.height(), plain->TextBox2.height());
}

TEST_F(ComparerTest, EntriesWordCannotReadEndTheComparison) {
  std::vector<Entry> many;
  // Twenty entries, aaaa to tttt, all with the same text.
  for (char c = 'a'; c <= 't'; ++c) many.push_back({std::u16string(4, c), u"text"});
  auto t = makeTemplate(u"/t/Many.dotx", many);
  // Reading the template fails; the walk ends with one OK message that names the template and the
  // entries to move.
  t->setAutoTextReadFault(16);
  host.answerMsgBox(forms::vbOK,
                    u"Too Many Autotext Entries in /t/Many.dotx.\rMove The Last 6 To A New "
                    u"Template.");
  compare({t}, u"content");
  EXPECT_TRUE(host.verifyDone());
}

TEST_F(ComparerTest, ChoosingTemplatesEnablesCompareByMode) {
  auto one = makeTemplate(u"/t/One.dotx", {{u"a", u"x"}});
  auto two = makeTemplate(u"/t/Two.dotx", {{u"a", u"x"}});
  // Reloaded so the chooser lists One and Two, which were made after the fixture loaded its
  // dialog.
  dialog->unload();
  dialog = forms::load<ComparerDialog>(host, ctx);
  dialog->OptionButton2.setValue(true);
  host.whenShown(u"UserForm22", [this](forms::User& u) {
    const auto& rows = dialog->ListBox1.items();
    const auto row = [&](std::u16string name) {
      // The row's position in the list, or the list's size if the name is missing.
      return static_cast<std::int32_t>(std::find(rows.begin(), rows.end(), name) - rows.begin());
    };
    u.clickRow(u"ListBox1", row(u"One"));
    // In content mode one template is enough to compare.
    EXPECT_TRUE(dialog->CommandButton1.enabled());
    u.click(u"OptionButton1");
    // Name mode needs a second template, so Compare is disabled until Two is Ctrl-clicked in.
    EXPECT_FALSE(dialog->CommandButton1.enabled());
    u.clickRow(u"ListBox1", row(u"Two"), forms::kCtrlMask);
    EXPECT_TRUE(dialog->CommandButton1.enabled());
    EXPECT_EQ(at.comparer.comparedcount, 2);
    // Unmarking every row marks the focused one again.
    u.clickRow(u"ListBox1", row(u"Two"), forms::kCtrlMask);
    u.clickRow(u"ListBox1", row(u"One"), forms::kCtrlMask);
    EXPECT_EQ(dialog->ListBox1.selectedRows().size(), 1u);
    u.click(u"CommandButton2");
  });
  dialog->show();
  // Closing the chooser with CommandButton2 clears showagain.
  EXPECT_FALSE(state.showagain);
  EXPECT_TRUE(host.verifyDone());
}

TEST_F(ComparerTest, CommandShowsTheDialogUntilClosed) {
  auto one = makeTemplate(u"/t/One.dotx", {{u"a", u"x"}, {u"b", u"x"}});
  // compareentries loads its own chooser, so the fixture's dialog is unloaded first.
  dialog->unload();
  host.whenShown(u"UserForm22", [](forms::User& u) {
    auto& list = u.get<forms::ListBox>(u"ListBox1");
    u.clickRow(u"ListBox1", list.findExact(u"One"));
    EXPECT_TRUE(u.get<forms::OptionButton>(u"OptionButton2").value());
    // 'N' switches to name mode, which with one template marked disables Compare; 'C' switches
    // back to content mode.
    u.pressIn(u"CommandButton2", 'N');
    EXPECT_FALSE(u.get<forms::CommandButton>(u"CommandButton1").enabled());
    u.pressIn(u"CommandButton2", 'C');
    // 'P' starts the comparison, which shows the single pair a-b before the chooser comes back and
    // Esc closes it.
    u.pressIn(u"CommandButton2", 'P');
  });
  answer();
  host.whenShown(u"UserForm22", [](forms::User& u) { u.press(forms::vkEscape); });
  compareentries(ctx);
  EXPECT_EQ(pairs, (std::vector<std::string>{"a-b"}));
  // After it is closed, the command leaves the chooser unloaded.
  EXPECT_EQ(host.loadedForm(u"UserForm22"), nullptr);
  EXPECT_TRUE(host.verifyDone());
}

}  // namespace
}  // namespace wordtools::autotext
