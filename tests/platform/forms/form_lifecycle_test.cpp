#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/forms/forms.h"
#include "platform/forms/scripted_host.h"
#include "platform/forms/scripted_session.h"
#include "platform/forms/user.h"

namespace {

using forms::User;

// A small dialog as the suite writes them: controls by designer name, events bound to
// member functions.
class UserForm1 : public forms::Form {
 public:
  UserForm1(forms::Host& host, std::vector<std::string>& log)
      : Form(host, u"UserForm1"), log_(log) {
    auto& ok = add<forms::CommandButton>(u"CommandButton1");
    ok.setCaption(u"OK");
    ok.setDefault(true);
    ok.onClick = [this] { CommandButton1_Click(); };
    auto& cancel = add<forms::CommandButton>(u"CommandButton2");
    cancel.setCaption(u"Cancel");
    cancel.setCancel(true);
    cancel.onClick = [this] { CommandButton2_Click(); };
    auto& text = add<forms::TextBox>(u"TextBox1");
    text.onChange = [this] { log_.push_back("TextBox1_Change"); };
    onInitialize = [this] { log_.push_back("Initialize"); };
    onActivate = [this] { log_.push_back("Activate"); };
    onQueryClose = [this](std::int16_t& cancel, std::int16_t mode) {
      log_.push_back("QueryClose " + std::to_string(mode));
      if (refuseClose) cancel = 1;
    };
    onTerminate = [this] { log_.push_back("Terminate"); };
  }

  bool refuseClose = false;
  std::u16string answer;

 private:
  void CommandButton1_Click() {
    log_.push_back("OK");
    answer = find<forms::TextBox>(u"TextBox1")->text();
    if (host().msgBox(u"Save Changes ?", forms::vbYesNo + forms::vbQuestion, u"Tapster") ==
        forms::vbYes) {
      log_.push_back("saved");
    }
    hide();
  }
  void CommandButton2_Click() {
    log_.push_back("Cancel");
    unload();
  }
  std::vector<std::string>& log_;
};

TEST(FormLifecycle, ModalShowRunsTheScriptAndEndsOnHide) {
  forms::testing::ScriptedSession s;
  std::vector<std::string> log;
  s.host.whenShown(u"UserForm1", [](User& u) {
    u.type(u"TextBox1", u"ab");
    u.click(u"CommandButton1");
  });
  s.host.answerMsgBox(forms::vbYes, u"Save Changes");
  auto form = forms::load<UserForm1>(s.host, log);
  form->show();
  EXPECT_FALSE(form->visible());
  EXPECT_TRUE(form->loaded());
  EXPECT_EQ(form->answer, u"ab");
  EXPECT_EQ(log, (std::vector<std::string>{"Initialize", "Activate", "TextBox1_Change",
                                           "TextBox1_Change", "OK", "saved"}));
  ASSERT_EQ(s.host.messageBoxes().size(), 1u);
  EXPECT_EQ(s.host.messageBoxes()[0].title, u"Tapster");
  EXPECT_EQ(s.host.messageBoxes()[0].icon(), forms::vbQuestion);
  EXPECT_EQ(s.host.messageBoxes()[0].buttons(), forms::vbYesNo);
}

}  // namespace
