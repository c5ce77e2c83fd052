/*
 * Drives the autotext entry name dialog, shown as UserForm15, through the fake host. The fixture
 * loads the dialog and a target template holding abcd and Wxyz. `prepare` sets the shared `at`
 * state and calls `isicombonama` the way its caller would. `show` queues step callbacks that run
 * in turn while the modal dialog is up, and each step list here ends by closing the dialog so that
 * `show` returns. Results are read back from `at`, the target template, the dialog's controls and
 * the host's recorded message boxes.
 */
#include "wordtools/autotext/entry_name_dialog.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/forms/constants.h"
#include "platform/forms/user.h"
#include "platform/word/application/application.h"
#include "wordtools/autotext/autotext_fixture.h"

namespace wordtools::autotext {
namespace {

using testing::Entry;

class EntryNameDialogTest : public testing::AutoTextTest {
 protected:
  std::shared_ptr<word::Template> target =
      makeTemplate(u"/t/Names.dotx", {{u"abcd", u"abcdefgh"}, {u"Wxyz", u"wxyzabc"}});
  std::shared_ptr<EntryNameDialog> dialog = forms::load<EntryNameDialog>(host, ctx);

  // Prepares the dialog as the Manager does for the entry `entry` of the target (renaming it
  // when `rename`), proposing `saran`, with one of the target's names to avoid.
  void prepare(std::int32_t entry, std::u16string saran, bool rename, bool last = true,
               bool more = false) {
    // A one-line caption is set first, because `isicombonama` lays the prompt out from its
    // caption, as the wrapping case further down shows.
    dialog->prompt.setCaption(u"Please Type Another Name For 'abcd'");
    at.targettemplate = indexOf(target);
    // Only a rename passes the entry index; otherwise `at.entryindex` stays 0.
    at.entryindex = rename ? entry : 0;
    std::vector<std::u16string> avoid = {u"abcd"};
    // `avoid` is passed by reference: `isicombonama` can take its names over, leaving one empty
    // name behind, as a later test checks.
    dialog->isicombonama(avoid, indexOf(target), entry, u"abcd", saran, true, last, more);
    // Cleared after preparing, so a test reads only what the shown dialog sets.
    at.nameaccepted = false;
  }
  // Shows the dialog modally; the steps act on it in turn while it is shown.
  void show(std::vector<std::function<void(forms::User&)>> steps) {
    // The handler is keyed by the form's name and holds its own copy of the steps; it runs them
    // while `dialog->show()` is waiting.
    host.whenShown(u"UserForm15", [steps](forms::User& u) {
      for (const auto& step : steps) step(u);
    });
    dialog->show();
  }
  static void cancel(forms::User& u) { u.click(u"CommandButton2"); }
};

TEST_F(EntryNameDialogTest, TypedNamesAreKeptValid) {
  const std::u16string emoji = u"\U0001F600";
  // With the two-unit emoji this is 33 UTF-16 units, one over the 32 limit. Cutting at 32 would
  // split the surrogate pair, so the emoji is dropped whole and 31 letters remain.
  const std::u16string letters31(31, u'n');
  struct Case {
    const char* what;
    std::u16string saran;
    std::function<void(forms::User&)> enter;
    std::u16string text;
    std::int32_t selStart;
    std::int32_t selLength;
    bool ok;
  };
  auto typed = [](std::u16string text) {
    return [text](forms::User& u) { u.type(u"ComboBox1", text); };
  };
  auto pasted = [](std::u16string text) {
    return [text](forms::User& u) {
      u.focus(u"ComboBox1");
      u.paste(text);
    };
  };
  // With the proposal "paragraph", typing "para" completes it and selects the added "graph" (start
  // 4, length 5), so further typing replaces it. Three letters, or a proposal in another case, are
  // left alone. OK is off for a name that starts or ends with a space, or that matches a listed
  // name ignoring case.
  const Case cases[] = {
      {"four letters of the proposal complete it", u"paragraph", typed(u"para"), u"paragraph", 4, 5,
       true},
      {"three do not", u"paragraph", typed(u"par"), u"par", 3, 0, true},
      {"a proposal is completed in its own case only", u"Paragraph", typed(u"para"), u"para", 4, 0,
       true},
      {"40 letters are cut to 32", u"", typed(std::u16string(40, u'x')), std::u16string(32, u'x'),
       32, 0, true},
      {"a tab becomes a star", u"", pasted(u"ab\tcd"), u"ab*cd", 5, 0, true},
      {"a leading space", u"", typed(u" abc"), u" abc", 4, 0, false},
      {"a trailing space", u"", typed(u"abc "), u"abc ", 4, 0, false},
      {"a listed name in another case keeps the typed case", u"", typed(u"ABCD"), u"ABCD", 4, 0,
       false},
      {"31 letters and an emoji: no half of the emoji", u"", pasted(letters31 + emoji), letters31,
       31, 0, true},
  };
  for (const Case& c : cases) {
    prepare(1, c.saran, false);
    // `isicombonama` puts the proposal into the box. Clearing it makes each case type into an
    // empty box while the proposal is still offered for completion.
    dialog->namebox.setText(u"");
    show({c.enter,
          [&c](forms::User& u) {
            auto& box = u.get<forms::ComboBox>(u"ComboBox1");
            EXPECT_EQ(utf8(box.text()), utf8(c.text)) << c.what;
            EXPECT_EQ(box.selStart(), c.selStart) << c.what;
            EXPECT_EQ(box.selLength(), c.selLength) << c.what;
            EXPECT_EQ(u.get<forms::CommandButton>(u"CommandButton1").enabled(), c.ok) << c.what;
          },
          cancel});
  }
  EXPECT_TRUE(host.verifyDone());
}

TEST_F(EntryNameDialogTest, PreparingShowsTheEntryAndTheNamesToAvoid) {
  std::vector<std::u16string> avoid = {u"abcd", u"Wxyz"};
  at.targettemplate = indexOf(target);
  // The entry is given by name here: "WXYZ" finds Wxyz regardless of case, so the preview shows
  // its content.
  dialog->isicombonama(avoid, indexOf(target), std::u16string(u"WXYZ"), u"Wxyz", u"paragraph", true,
                       true, false);
  // The names to avoid move into the box's list, leaving `avoid` holding one empty name.
  EXPECT_EQ(dialog->namebox.items(), (std::vector<std::u16string>{u"abcd", u"Wxyz"}));
  EXPECT_EQ(avoid, std::vector<std::u16string>{u""});
  EXPECT_EQ(dialog->preview.text(), u"wxyzabc");
  EXPECT_EQ(dialog->preview.controlTipText(), u"Autotext Entry Content For Wxyz");
  EXPECT_EQ(dialog->namebox.text(), u"paragraph");
  // OK starts on because a proposal is given. With `more` false, Cancel All stays hidden and off,
  // and the one-line prompt sits at top 6.
  EXPECT_TRUE(dialog->ok.enabled());
  EXPECT_FALSE(dialog->cancelall.visible());
  EXPECT_FALSE(dialog->cancelall.enabled());
  EXPECT_EQ(dialog->prompt.top(), 6);

  // A target without entries leaves the list as it was and the names with the caller; no
  // proposal leaves OK off; a prompt that wraps moves up and takes two lines.
  auto empty = makeTemplate(u"/t/Empty.dotx");
  at.targettemplate = indexOf(empty);
  avoid = {u"other"};
  dialog->prompt.setCaption(u"Same Name Exist. Please Type Another Name For '" +
                            std::u16string(60, u'w') + u"'");
  // `at.targettemplate` now names the empty template while the entry is still read from target, so
  // the preview shows entry 1's content.
  dialog->isicombonama(avoid, indexOf(target), 1, u"abcd", u"", true, false, true);
  EXPECT_EQ(dialog->namebox.items(), (std::vector<std::u16string>{u"abcd", u"Wxyz"}));
  EXPECT_EQ(avoid, std::vector<std::u16string>{u"other"});
  EXPECT_EQ(dialog->preview.text(), u"abcdefgh");
  EXPECT_FALSE(dialog->ok.enabled());
  EXPECT_TRUE(dialog->cancelall.visible());
  EXPECT_EQ(dialog->prompt.top(), 0);
  EXPECT_EQ(dialog->prompt.height(), 22);
  EXPECT_EQ(dialog->prompt.width(), 222);
}

TEST_F(EntryNameDialogTest, OkAcceptsAFreeNameOrStaysOpen) {
  auto typeAndOk = [](std::u16string name) {
    return [name](forms::User& u) {
      u.type(u"ComboBox1", name);
      u.click(u"CommandButton1");
    };
  };
  // A taken name turns OK off and joins the names to avoid.
  prepare(1, u"", false);
  // "wxyz" matches Wxyz ignoring case, so OK is turned off and the typed name joins the box's list
  // after abcd.
  show({typeAndOk(u"wxyz"), [](forms::User& u) {
          EXPECT_FALSE(u.get<forms::CommandButton>(u"CommandButton1").enabled());
          EXPECT_EQ(u.get<forms::ComboBox>(u"ComboBox1").items(),
                    (std::vector<std::u16string>{u"abcd", u"wxyz"}));
          u.type(u"ComboBox1", u"efgh");
          EXPECT_TRUE(u.get<forms::CommandButton>(u"CommandButton1").enabled());
          u.click(u"CommandButton1");
        }});
  EXPECT_EQ(at.nameaccepted, true);
  // The accepted name stays in the box for the caller to read.
  EXPECT_EQ(dialog->namebox.text(), u"efgh");

  // Fewer than four characters ask first; No keeps the dialog open with the name.
  prepare(1, u"", false);
  // Answers are queued in order: No for the short-name question about 'ab', then Yes for the same
  // question on the next OK.
  host.answerMsgBox(forms::vbNo,
                    u"Autotext Entry Suggestion Will Not Appear If The Name Length Is Less Than 4 "
                    u"Characters. Keep Using 'ab' ?");
  host.answerMsgBox(forms::vbYes);
  show({typeAndOk(u"ab"), [](forms::User& u) {
          EXPECT_EQ(u.get<forms::ComboBox>(u"ComboBox1").text(), u"ab");
          u.click(u"CommandButton1");
        }});
  EXPECT_EQ(at.nameaccepted, true);
  // The question carries the tool's title and makes its second button, No, the default.
  EXPECT_EQ(host.messageBoxes().back().title, u"Autotext Manager");
  EXPECT_EQ(host.messageBoxes().back().defaultButton(), forms::vbDefaultButton2);

  // An empty name does nothing.
  prepare(1, u"", false);
  show({[](forms::User& u) {
          u.get<forms::ComboBox>(u"ComboBox1").setText(u"");
          // `accept()` is called directly on the empty box: nothing is accepted and no third
          // message box appears.
          dynamic_cast<EntryNameDialog&>(u.form()).accept();
        },
        cancel});
  EXPECT_EQ(at.nameaccepted, false);
  EXPECT_EQ(host.messageBoxes().size(), 2u);
}

TEST_F(EntryNameDialogTest, OkRenamesTheEntryAndSavesItsTemplate) {
  prepare(1, u"", true);
  show({[](forms::User& u) {
    u.type(u"ComboBox1", u"efgh");
    u.click(u"CommandButton1");
  }});
  // Only the name changes; the content and the order of the entries stay.
  EXPECT_EQ(entriesOf(*target),
            (std::vector<Entry>{{u"efgh", u"abcdefgh"}, {u"Wxyz", u"wxyzabc"}}));
  EXPECT_EQ(at.newentryname, u"efgh");
  // A template other than Normal is saved after the rename, and the dialog hides.
  EXPECT_TRUE(target->saved());
  EXPECT_FALSE(dialog->visible());

  // The Normal template is left to Word.
  auto normal = word.normalTemplate();
  normal->autoTextEntries().add(u"abcd", word.documents().add()->range(0, 0));
  // A save of Normal would meet this fault and raise a message box. None appears, while the rename
  // itself still happens.
  normal->setSaveFault(true);
  target = normal;
  prepare(1, u"", true);
  show({[](forms::User& u) {
    u.type(u"ComboBox1", u"ijkl");
    u.click(u"CommandButton1");
  }});
  EXPECT_EQ(normal->autoTextEntries().item(1).name(), u"ijkl");
  EXPECT_TRUE(host.messageBoxes().empty());
}

TEST_F(EntryNameDialogTest, ARenameWordRefusesIsToldAndTheDialogStaysOpen) {
  // As set up here, the first rename of entry 1 fails and the next one succeeds.
  target->setAutoTextWriteFault(1, 1);
  prepare(1, u"", true);
  at.newentryname = u"";
  // The refusal is acknowledged with OK, and the dialog stays shown with the old name and
  // `newentryname` untouched.
  host.answerMsgBox(forms::vbOK, u"Can NOT Rename Autotext Entry 'abcd' To 'efgh'.");
  show({[](forms::User& u) {
          u.type(u"ComboBox1", u"efgh");
          u.click(u"CommandButton1");
        },
        [&](forms::User& u) {
          EXPECT_EQ(at.newentryname, u"");
          EXPECT_EQ(target->autoTextEntries().item(1).name(), u"abcd");
          u.click(u"CommandButton1");  // Word takes it now
        }});
  EXPECT_EQ(at.newentryname, u"efgh");
  // Only the failed attempt shows a message box.
  EXPECT_EQ(host.messageBoxes().size(), 1u);
  EXPECT_EQ(host.messageBoxes()[0].title, u"Autotext Manager");
}

TEST_F(EntryNameDialogTest, CancelCancelAllEscAndTheCloseBox) {
  struct Case {
    const char* what;
    bool last;
    std::function<void(forms::User&)> act;
    std::optional<bool> answer;
    bool loaded;
    AbortFlag abort;
  };
  // `nameaccepted` is compared as an optional: Cancel, Esc and the close box leave false, while
  // Cancel All and its C key leave it empty. Only the close box on the last entry unloads the
  // dialog and sets `AbortFlag::closed`; on an earlier entry it just hides it.
  const Case cases[] = {
      {"Cancel", true, cancel, false, true, AbortFlag::none},
      {"Cancel All", false, [](forms::User& u) { u.click(u"CommandButton3"); }, std::nullopt, true,
       AbortFlag::none},
      {"C", false,
       [](forms::User& u) {
         u.focus(u"CommandButton1");
         u.press('C');
       },
       std::nullopt, true, AbortFlag::none},
      {"Esc", true, [](forms::User& u) { u.pressIn(u"CommandButton1", forms::vkEscape); }, false,
       true, AbortFlag::none},
      {"close box on an entry that is not the last", false, [](forms::User& u) { u.closeBox(); },
       false, true, AbortFlag::none},
      {"close box on the last entry", true, [](forms::User& u) { u.closeBox(); }, false, false,
       AbortFlag::closed},
  };
  for (const Case& c : cases) {
    // A case that unloaded the dialog gets a freshly loaded one, so the next case still has a form
    // to show.
    if (!dialog->loaded()) dialog = forms::load<EntryNameDialog>(host, ctx);
    // Reset each case so only that case's close can set the flag.
    state.abortflag = AbortFlag::none;
    // `last` and `more` are opposite here, so Cancel All is offered exactly when more entries
    // follow.
    prepare(1, u"efgh", false, c.last, !c.last);
    show({c.act});
    EXPECT_EQ(at.nameaccepted, c.answer) << c.what;
    EXPECT_EQ(dialog->loaded(), c.loaded) << c.what;
    EXPECT_FALSE(dialog->visible()) << c.what;
    EXPECT_EQ(state.abortflag, c.abort) << c.what;
  }

  // Without "Cancel All" the C key does nothing.
  dialog = forms::load<EntryNameDialog>(host, ctx);
  prepare(1, u"efgh", false, true, false);
  // With `more` false, pressing C on OK is not Cancel All: only the queued Cancel closes the
  // dialog, and `nameaccepted` stays false.
  show({[](forms::User& u) {
          u.focus(u"CommandButton1");
          u.press('C');
        },
        cancel});
  EXPECT_EQ(at.nameaccepted, false);
}

TEST_F(EntryNameDialogTest, ContextHelp) {
  prepare(1, u"efgh", false, false, true);
  show({[](forms::User& u) {
          // A right click on a control shows its help, a right click on the panel hides it, and
          // one on CommandButton3 shows help again.
          u.rightClick(u"ComboBox1");
          EXPECT_TRUE(u.get<forms::RichTextBox>(u"HelpTeks").visible());
          u.rightClick(u"HelpTeks");
          EXPECT_FALSE(u.get<forms::RichTextBox>(u"HelpTeks").visible());
          u.rightClick(u"CommandButton3");
          EXPECT_TRUE(u.get<forms::RichTextBox>(u"HelpTeks").visible());
        },
        cancel});
  // The text left in the panel is CommandButton3's, which describes Cancel All.
  EXPECT_NE(dialog->helppanel.text().find(u"Cancel All"), std::u16string::npos);
  EXPECT_NE(dialog->helppanel.text().find(u"cancel renaming the current and the rest selected"),
            std::u16string::npos);
}

}  // namespace
}  // namespace wordtools::autotext
