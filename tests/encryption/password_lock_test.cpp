/*
 * Tests the two check boxes of the main window that guard the passwords. Unchecking CheckBox1
 * shows both password boxes in clear only after the user gives the first character of each
 * password that is not empty. CheckBox2 locks the window behind a password of its own, shrinking
 * the window and disabling its controls, and unlocks it again. LockWindow builds only the controls
 * that LockControls names and routes both boxes' clicks into one PasswordLock. scriptPrompts
 * queues one reply for each prompt shown and records its question, so the tests compare what was
 * asked as well as the outcome.
 */
#include "encryption/password_lock.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/help_panel.h"
#include "encryption/prompt_dialog.h"
#include "platform/forms/buttons.h"
#include "platform/forms/containers.h"
#include "platform/forms/label.h"
#include "platform/forms/list_box.h"
#include "platform/forms/scripted_session.h"
#include "platform/forms/text_box.h"

namespace encryption {
namespace {

using forms::testing::ScriptedSession;

// The parts of the main window the two boxes work on.
class LockWindow : public forms::Form {
 public:
  // lock is declared after controls and help, so both exist when its initializer calls bind();
  // moving lock above them would make bind() assign to a member not yet constructed.
  explicit LockWindow(forms::Host& host) : forms::Form(host, u"UserForm34"), lock(bind(), help) {
    // The handlers are attached only once lock exists, and each click goes straight to the lock.
    CheckBox1->onClick = [this] { lock.CheckBox1_Click(); };
    CheckBox2->onClick = [this] { lock.CheckBox2_Click(); };
  }

  // Builds the controls with the values the tests check against: a width of 6420, which unlocking
  // restores, CheckBox1 checked with both password boxes masked, and a Label4 whose bottom sets
  // the height after unlocking.
  LockControls bind() {
    setCaption(u"Vaultine");
    setWidth(6420);
    LockControls c;
    c.window = this;
    CheckBox1 = c.CheckBox1 = &add<forms::CheckBox>(u"CheckBox1");
    CheckBox1->setGeometry(6, 6, 120, 16);
    // Checked means the passwords are masked.
    CheckBox1->setValue(true);
    CheckBox2 = c.CheckBox2 = &add<forms::CheckBox>(u"CheckBox2");
    CheckBox2->setGeometry(6, 22, 120, 16);
    c.TextBox1 = &add<forms::TextBox>(u"TextBox1");
    c.TextBox1->setPasswordChar(u'#');
    c.TextBox2 = &add<forms::TextBox>(u"TextBox2");
    c.TextBox2->setPasswordChar(u'#');
    c.Frame1 = &add<forms::Frame>(u"Frame1");
    c.ListBox1 = &add<forms::ListBox>(u"ListBox1");
    c.CommandButton1 = &add<forms::CommandButton>(u"CommandButton1");
    // CommandButton1 ends at x 260, and after unlocking CommandButton2 sits at 264 on the same
    // row.
    c.CommandButton1->setGeometry(200, 150, 60, 20);
    c.CommandButton2 = &add<forms::CommandButton>(u"CommandButton2");
    c.CommandButton3 = &add<forms::CommandButton>(u"CommandButton3");
    c.CommandButton4 = &add<forms::CommandButton>(u"CommandButton4");
    c.CommandButton5 = &add<forms::CommandButton>(u"CommandButton5");
    c.CommandButton6 = &add<forms::CommandButton>(u"CommandButton6");
    c.CommandButton7 = &add<forms::CommandButton>(u"CommandButton7");
    c.CommandButton8 = &add<forms::CommandButton>(u"CommandButton8");
    c.Label4 = &add<forms::Label>(u"Label4");
    // Its bottom at 192 gives the unlocked height: 192 × 20 = 3840.
    c.Label4->setGeometry(6, 180, 300, 12);
    // A copy is kept in controls, so tests reach the same pointers the lock was given.
    controls = c;
    return c;
  }

  forms::CheckBox* CheckBox1;
  forms::CheckBox* CheckBox2;
  LockControls controls;
  // Passed to the lock by reference before the constructor body runs.
  common::HelpState help;
  PasswordLock lock;
};

// What the user does with one prompt: types an answer and clicks OK, or leaves without one.
enum class Leave { ok, cancel, escape, closeBox };
// An empty text types nothing, so the reply only leaves the prompt.
struct Reply {
  std::u16string text;
  Leave how = Leave::ok;
};

// Scripts the prompts in order and records their questions.
void scriptPrompts(ScriptedSession& s, const std::vector<Reply>& replies,
                   std::vector<std::u16string>& asked) {
  for (const Reply& r : replies) {
    // r is copied into the handler because replies is often a temporary list that is gone before
    // the prompt shows; asked must outlive every prompt.
    s.host.whenShown(u"UserForm36", [r, &asked](forms::User& u) {
      asked.push_back(u.get<forms::Label>(u"Label1").caption());
      if (!r.text.empty()) u.type(u"TextBox1", r.text);
      switch (r.how) {
        case Leave::ok:
          u.click(u"CommandButton1");
          break;
        case Leave::cancel:
          u.click(u"CommandButton2");
          break;
        case Leave::escape:
          u.pressIn(u"TextBox1", forms::vkEscape);
          break;
        case Leave::closeBox:
          u.closeBox();
          break;
      }
    });
  }
}

// The questions the checks expect, in the order the lock asks them.
constexpr char16_t kFirstQ[] = u"First Character In First Password :";
constexpr char16_t kSecondQ[] = u"First Character In Second Password :";
constexpr char16_t kEnableQ[] = u"Password To Enable :";

TEST(Prompt, AnswerOnlyThroughOk) {
  struct Case {
    const char* name;
    Reply reply;
    std::u16string answer;
  };
  const Case cases[] = {
      {"ok", {u"secret", Leave::ok}, u"secret"},
      {"cancel", {u"secret", Leave::cancel}, u""},
      {"escape", {u"secret", Leave::escape}, u""},
      {"close box", {u"secret", Leave::closeBox}, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedSession s;
    std::vector<std::u16string> asked;
    scriptPrompts(s, {c.reply}, asked);
    // Only OK returns the typed text; Cancel, Escape and the close box all give an empty answer.
    EXPECT_EQ(askprompt(s.host, u"Password To Enable :"), c.answer);
    EXPECT_EQ(asked, std::vector<std::u16string>{kEnableQ});
    // The prompt is unloaded however it was left, and it was shown once, with the program's title
    // as its caption.
    EXPECT_EQ(s.host.loadedForm(u"UserForm36"), nullptr);
    ASSERT_EQ(s.host.shownForms().size(), 1u);
    EXPECT_EQ(s.host.shownForms()[0].caption, u"Vaultine");
  }
}

TEST(Prompt, OkWaitsForTextAndAnswerIsMasked) {
  ScriptedSession s;
  s.host.whenShown(u"UserForm36", [](forms::User& u) {
    auto& ok = u.get<forms::CommandButton>(u"CommandButton1");
    auto& box = u.get<forms::TextBox>(u"TextBox1");
    // OK stays disabled while the box is empty, including after Backspace erases the only
    // character.
    EXPECT_FALSE(ok.enabled());
    EXPECT_EQ(box.passwordChar(), u'#');
    u.type(u"TextBox1", u"k");
    EXPECT_TRUE(ok.enabled());
    u.press(forms::vkBack);
    EXPECT_FALSE(ok.enabled());
    // The answer box starts just right of the question and keeps its right edge.
    auto& label = u.get<forms::Label>(u"Label1");
    // The box starts 2 to the right of the question's right edge and ends at 286.
    EXPECT_FLOAT_EQ(box.left(), label.left() + label.width() + 2);
    EXPECT_FLOAT_EQ(box.left() + box.width(), 286.0f);
    EXPECT_LE(label.height(), 12.0f);
    u.click(u"CommandButton2");
  });
  EXPECT_EQ(askprompt(s.host, u"First Character In First Password :"), u"");
}

TEST(PasswordCharacters, UncheckingAsksFirstCharacters) {
  struct Case {
    const char* name;
    std::u16string first, second;
    std::vector<Reply> replies;
    std::vector<std::u16string> asked;
    bool shown;
  };
  // Each password that is not empty is asked for, first then second, even after a wrong first
  // answer, so how far the questions go reveals nothing; any wrong, differently cased, cancelled
  // or closed answer keeps both boxes masked.
  const Case cases[] = {
      {"both empty: no question", u"", u"", {}, {}, true},
      {"first only, right", u"abcd", u"", {{u"a"}}, {kFirstQ}, true},
      {"first only, wrong", u"abcd", u"", {{u"b"}}, {kFirstQ}, false},
      {"first only, case counts", u"abcd", u"", {{u"A"}}, {kFirstQ}, false},
      {"both right", u"abcd", u"wxyz", {{u"a"}, {u"w"}}, {kFirstQ, kSecondQ}, true},
      {"second wrong", u"abcd", u"wxyz", {{u"a"}, {u"q"}}, {kFirstQ, kSecondQ}, false},
      {"first wrong, second still asked",
       u"abcd",
       u"wxyz",
       {{u"x"}, {u"w"}},
       {kFirstQ, kSecondQ},
       false},
      {"first cancelled", u"abcd", u"wxyz", {{u"a", Leave::cancel}}, {kFirstQ}, false},
      {"first closed", u"abcd", u"", {{u"a", Leave::closeBox}}, {kFirstQ}, false},
      {"second only", u"", u"wxyz", {{u"w"}}, {kSecondQ}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedSession s;
    auto w = forms::load<LockWindow>(s.host);
    w->controls.TextBox1->setText(c.first);
    w->controls.TextBox2->setText(c.second);
    std::vector<std::u16string> asked;
    scriptPrompts(s, c.replies, asked);
    // toggle acts as the user's click on the checked box, trying to unmask.
    w->CheckBox1->toggle();
    EXPECT_EQ(asked, c.asked);
    // A refusal leaves the box checked.
    EXPECT_EQ(w->CheckBox1->value(), !c.shown);
    const char16_t mask = c.shown ? 0 : u'#';
    EXPECT_EQ(w->controls.TextBox1->passwordChar(), mask);
    EXPECT_EQ(w->controls.TextBox2->passwordChar(), mask);
  }
}

TEST(PasswordCharacters, BoxInClearIsMaskedAgainWithoutQuestion) {
  ScriptedSession s;
  auto w = forms::load<LockWindow>(s.host);
  w->controls.TextBox1->setText(u"generated");
  w->controls.TextBox1->setPasswordChar(0);  // as Generate leaves it
  // The box is checked yet TextBox1 is in clear, so the click masks both boxes again, keeps the
  // check and asks nothing.
  w->CheckBox1->toggle();
  EXPECT_TRUE(w->CheckBox1->value());
  EXPECT_EQ(w->controls.TextBox1->passwordChar(), u'#');
  EXPECT_EQ(w->controls.TextBox2->passwordChar(), u'#');
  EXPECT_TRUE(s.host.shownForms().empty());
}

// Locked means that the mask box, the frame, the run button, the list, the first password box, Add
// and load are all out of reach, and that the window has shrunk to 2500 by 1160.
bool isLocked(const LockWindow& w) {
  const LockControls& c = w.controls;
  return !c.CheckBox1->enabled() && !c.Frame1->visible() && !c.CommandButton1->visible() &&
         !c.ListBox1->enabled() && !c.TextBox1->enabled() && !c.CommandButton3->enabled() &&
         !c.CommandButton7->enabled() && w.width() == 2500.0f && w.height() == 1160.0f;
}

TEST(DisabledLock, LockAndUnlockWithItsPassword) {
  ScriptedSession s;
  auto w = forms::load<LockWindow>(s.host);
  LockControls& c = w->controls;
  // Unchecked while both passwords are still empty, so no question is asked and the boxes go
  // clear.
  w->CheckBox1->setValue(false);  // both boxes in clear, as after unmasking
  c.TextBox1->setText(u"abcd");
  c.ListBox1->addItem(u"/tmp/a.txt");
  ASSERT_EQ(c.TextBox1->passwordChar(), 0);
  std::vector<std::u16string> asked;

  // The first lock with no answer leaves the window as it was.
  scriptPrompts(s, {{u"", Leave::cancel}}, asked);
  // The first lock asks for its password, and cancelling leaves the box unchecked and the window
  // untouched.
  w->CheckBox2->toggle();
  EXPECT_FALSE(w->CheckBox2->value());
  EXPECT_TRUE(c.CommandButton1->visible());

  scriptPrompts(s, {{u"lock1"}}, asked);
  w->CheckBox2->toggle();
  EXPECT_TRUE(w->CheckBox2->value());
  EXPECT_TRUE(isLocked(*w));
  // Locking checks the mask box again, masks the passwords and moves CommandButton2 to 68, 6 in
  // the small window.
  EXPECT_TRUE(w->CheckBox1->value());
  EXPECT_EQ(c.TextBox1->passwordChar(), u'#');
  EXPECT_EQ(c.CommandButton2->top(), 6.0f);
  EXPECT_EQ(c.CommandButton2->left(), 68.0f);

  // A wrong password or none keeps it locked, without a message.
  for (const Reply& wrong : {Reply{u"lock2"}, Reply{u"", Leave::escape}}) {
    scriptPrompts(s, {wrong}, asked);
    w->CheckBox2->toggle();
    EXPECT_TRUE(w->CheckBox2->value());
    EXPECT_TRUE(isLocked(*w));
  }

  // The right password unlocks: the controls come back enabled but the passwords stay masked, and
  // the window returns to 6420 by 3840 with CommandButton2 back beside CommandButton1.
  scriptPrompts(s, {{u"lock1"}}, asked);
  w->CheckBox2->toggle();
  EXPECT_FALSE(w->CheckBox2->value());
  EXPECT_TRUE(c.CheckBox1->enabled());
  EXPECT_TRUE(c.Frame1->visible());
  EXPECT_TRUE(c.CommandButton1->visible());
  EXPECT_TRUE(c.CommandButton1->enabled());
  EXPECT_TRUE(c.CommandButton4->enabled());
  EXPECT_EQ(c.TextBox1->passwordChar(), u'#');  // they stay masked
  EXPECT_EQ(w->width(), 6420.0f);
  EXPECT_EQ(w->height(), (180.0f + 12.0f) * 20.0f);
  EXPECT_EQ(w->CheckBox2->top(), 22.0f);
  EXPECT_EQ(c.CommandButton2->top(), c.CommandButton1->top());
  EXPECT_EQ(c.CommandButton2->left(), 264.0f);
  // No message box appears at any step.
  EXPECT_TRUE(s.host.messageBoxes().empty());
  // Five prompts: the cancelled lock, the lock, the two failed unlocks and the good one.
  EXPECT_EQ(asked.size(), 5u);
}

TEST(DisabledLock, LaterLocksOfferToChangeThePassword) {
  struct Case {
    const char* name;
    std::int32_t change;
    std::vector<Reply> replies;  // to the lock's own question, when asked
    bool locked;
    std::u16string unlocksWith;
  };
  // After a first lock and unlock, locking again asks whether to change the password. No locks at
  // once with the old password, Yes asks for a new one and keeps the old one when none is given,
  // and Cancel leaves the window unlocked.
  const Case cases[] = {
      {"no keeps the old", forms::vbNo, {}, true, u"old1"},
      {"yes takes a new one", forms::vbYes, {{u"new1"}}, true, u"new1"},
      {"yes with none keeps the old", forms::vbYes, {{u"", Leave::cancel}}, true, u"old1"},
      {"cancel leaves it unlocked", forms::vbCancel, {}, false, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedSession s;
    auto w = forms::load<LockWindow>(s.host);
    std::vector<std::u16string> asked;
    // Two replies: one sets old1 while locking and one unlocks with it.
    scriptPrompts(s, {{u"old1"}, {u"old1"}}, asked);
    w->CheckBox2->toggle();
    w->CheckBox2->toggle();
    ASSERT_FALSE(w->CheckBox2->value());

    // The change question is the only message box, and it offers Yes, No and Cancel.
    s.host.answerMsgBox(c.change, u"Change Password To Enable ?");
    scriptPrompts(s, c.replies, asked);
    w->CheckBox2->toggle();
    EXPECT_EQ(w->CheckBox2->value(), c.locked);
    EXPECT_EQ(isLocked(*w), c.locked);
    ASSERT_EQ(s.host.messageBoxes().size(), 1u);
    EXPECT_EQ(s.host.messageBoxes()[0].title, u"Vaultine");
    EXPECT_EQ(s.host.messageBoxes()[0].buttons(), forms::vbYesNoCancel);
    // After Cancel there is nothing to unlock.
    if (!c.locked) continue;
    // A new password must have replaced old1, so old1 now fails to unlock.
    if (c.unlocksWith != u"old1") {
      scriptPrompts(s, {{u"old1"}}, asked);
      w->CheckBox2->toggle();
      EXPECT_TRUE(w->CheckBox2->value());
    }
    scriptPrompts(s, {{c.unlocksWith}}, asked);
    w->CheckBox2->toggle();
    EXPECT_FALSE(w->CheckBox2->value());
  }
}

}  // namespace
}  // namespace encryption
