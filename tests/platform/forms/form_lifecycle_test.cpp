#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/forms/forms.h"
#include "platform/forms/scripted_host.h"
#include "platform/forms/scripted_session.h"
#include "platform/forms/user.h"

namespace {

using forms::User;
using Log = std::vector<std::string>;

// A small dialog as the suite writes them: controls by designer name, events bound to
// member functions.
class UserForm1 : public forms::Form {
 public:
  UserForm1(forms::Host& host, Log& log, std::u16string name = u"UserForm1")
      : Form(host, std::move(name)), log_(log) {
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
  std::function<void()> onOk;  // what OK does besides hiding

 private:
  void CommandButton1_Click() {
    log_.push_back("OK");
    answer = find<forms::TextBox>(u"TextBox1")->text();
    if (onOk) onOk();
    hide();
  }
  void CommandButton2_Click() {
    log_.push_back("Cancel");
    unload();
    // The form is unloaded but must still be alive here.
    log_.push_back(std::string("after unload: ") + (loaded() ? "loaded" : "unloaded"));
  }
  Log& log_;
};

TEST(FormLifecycle, ModalShowRunsTheScriptAndEndsOnHide) {
  forms::testing::ScriptedSession s;
  Log log;
  s.host.whenShown(u"UserForm1", [](User& u) {
    u.type(u"TextBox1", u"ab");
    u.press(forms::vkReturn);  // Enter clicks the Default button
  });
  auto form = forms::load<UserForm1>(s.host, log);
  form->show();
  EXPECT_FALSE(form->visible());
  EXPECT_TRUE(form->loaded());
  EXPECT_EQ(form->answer, u"ab");
  EXPECT_EQ(log, (Log{"Initialize", "Activate", "TextBox1_Change", "TextBox1_Change", "OK"}));
  ASSERT_EQ(s.host.shownForms().size(), 1u);
  EXPECT_TRUE(s.host.shownForms()[0].modal);
  EXPECT_EQ(s.host.loadedForm(u"userform1"), form.get());
}

TEST(FormLifecycle, ModalLoopsNestInsideModalLoops) {
  forms::testing::ScriptedSession s;
  Log outerLog, innerLog;
  auto outer = forms::load<UserForm1>(s.host, outerLog, u"UserForm30");
  outer->onOk = [&] {
    auto inner = forms::load<UserForm1>(s.host, innerLog, u"UserForm31");
    inner->show();
    outerLog.push_back("inner closed with " +
                       std::string(inner->answer.begin(), inner->answer.end()));
    inner->unload();
  };
  s.host.whenShown(u"UserForm30", [](User& u) { u.click(u"CommandButton1"); });
  s.host.whenShown(u"UserForm31", [](User& u) {
    u.type(u"TextBox1", u"x");
    u.click(u"CommandButton1");
  });
  outer->show();
  EXPECT_EQ(outerLog, (Log{"Initialize", "Activate", "OK", "inner closed with x"}));
  EXPECT_EQ(innerLog,
            (Log{"Initialize", "Activate", "TextBox1_Change", "OK", "QueryClose 1", "Terminate"}));
  EXPECT_FALSE(outer->visible());
  EXPECT_EQ(s.host.loadedForm(u"UserForm31"), nullptr);
}

TEST(FormLifecycle, QueryCloseTellsTheCloseModeAndMayCancel) {
  struct Case {
    const char* name;
    bool closeBox;
    bool refuse;
    Log log;
    bool loadedAfter;
  };
  const Case cases[] = {
      {"close box", true, false, {"QueryClose 0", "Terminate"}, false},
      {"unload by code", false, false, {"QueryClose 1", "Terminate"}, false},
      {"close box refused", true, true, {"QueryClose 0"}, true},
      {"unload refused", false, true, {"QueryClose 1"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    forms::testing::ScriptedSession s;
    Log log;
    auto form = forms::load<UserForm1>(s.host, log);
    form->refuseClose = c.refuse;
    form->show(forms::ShowMode::modeless);
    log.clear();
    bool unloaded = c.closeBox ? form->closeBox() : form->unload();
    EXPECT_EQ(unloaded, !c.loadedAfter);
    EXPECT_EQ(log, c.log);
    EXPECT_EQ(form->loaded(), c.loadedAfter);
    EXPECT_EQ(form->visible(), c.loadedAfter);
  }
}

TEST(FormLifecycle, CloseBoxEndsAModalShow) {
  forms::testing::ScriptedSession s;
  Log log;
  s.host.whenShown(u"UserForm1", [](User& u) { u.closeBox(); });
  auto form = forms::load<UserForm1>(s.host, log);
  form->show();
  EXPECT_FALSE(form->loaded());
  EXPECT_EQ(log.back(), "Terminate");
}

TEST(FormLifecycle, AFormUnloadedInItsOwnHandlerLivesUntilTheHandlerReturns) {
  forms::testing::ScriptedSession s;
  Log log;
  std::weak_ptr<UserForm1> watch;
  s.host.whenShown(u"UserForm1", [](User& u) { u.press(forms::vkEscape); });
  {
    auto form = forms::load<UserForm1>(s.host, log);
    watch = form;
  }
  // Only the host holds the form now; Esc clicks Cancel, which unloads it.
  ASSERT_FALSE(watch.expired());
  watch.lock()->show();
  EXPECT_TRUE(watch.expired());
  EXPECT_EQ(log, (Log{"Initialize", "Activate", "Cancel", "QueryClose 1", "Terminate",
                      "after unload: unloaded"}));
}

TEST(FormLifecycle, ShowingAShownFormModallyIsRefused) {
  forms::testing::ScriptedSession s;
  Log log;
  auto form = forms::load<UserForm1>(s.host, log);
  EXPECT_TRUE(form->show(forms::ShowMode::modeless));
  EXPECT_FALSE(form->show(forms::ShowMode::modal));
  EXPECT_TRUE(form->visible());
  EXPECT_EQ(s.host.shownForms().size(), 1u);
}

TEST(FormLifecycle, AModalFormLeftWaitingFailsTheScript) {
  sys::VirtualClock clock;
  forms::ScriptedHost host(clock);
  Log log;
  auto form = forms::load<UserForm1>(host, log);
  form->show();  // nothing scripted: the host gives up instead of hanging
  EXPECT_FALSE(form->visible());
  ASSERT_EQ(host.failures().size(), 1u);
  EXPECT_NE(host.failures()[0].find("UserForm1"), std::string::npos);
  EXPECT_FALSE(host.verifyDone());
}

TEST(FormLifecycle, FirstControlInTabOrderTakesTheFocusOnShow) {
  forms::testing::ScriptedSession s;
  Log log;
  auto form = forms::load<UserForm1>(s.host, log);
  form->find<forms::TextBox>(u"TextBox1")->setTabIndex(0);
  form->show(forms::ShowMode::modeless);
  EXPECT_EQ(form->activeControl(), form->control(u"TextBox1"));
  std::vector<std::u16string> names;
  for (auto* c : form->controls()) names.push_back(c->name());
  EXPECT_EQ(names,
            (std::vector<std::u16string>{u"CommandButton1", u"CommandButton2", u"TextBox1"}));
}

// The start-up position places a form at its first Show only, kept on the screen; the
// scripted screen is 15360 x 11520 twips.
TEST(FormLifecycle, StartUpPositionPlacesTheFormAtItsFirstShow) {
  struct Case {
    const char* name;
    forms::StartUpPosition position;
    bool ownerShown;
    float ownerLeft;
    float left, top;
  };
  const Case cases[] = {
      {"manual", forms::StartUpPosition::manual, true, 1000, 100, 200},
      {"on the screen", forms::StartUpPosition::centerScreen, true, 1000, 5280, 3960},
      {"on the owner", forms::StartUpPosition::centerOwner, true, 1000, 1000 + 2100, 500 + 1700},
      {"on the screen without an owner", forms::StartUpPosition::centerOwner, false, 1000, 5280,
       3960},
      {"on the screen's edge", forms::StartUpPosition::centerOwner, true, 14000, 15360 - 4800,
       500 + 1700},
  };
  for (const auto& c : cases) {
    forms::testing::ScriptedSession s;
    Log log;
    auto owner = forms::load<UserForm1>(s.host, log, u"Owner");
    owner->move(c.ownerLeft, 500, 9000, 7000);
    if (c.ownerShown) owner->show(forms::ShowMode::modeless);
    auto form = forms::load<UserForm1>(s.host, log);
    form->move(100, 200, 4800, 3600);
    form->setStartUpPosition(c.position);
    form->show(forms::ShowMode::modeless);
    EXPECT_FLOAT_EQ(form->left(), c.left) << c.name;
    EXPECT_FLOAT_EQ(form->top(), c.top) << c.name;
    form->hide();
    form->move(50, 60, 4800, 3600);
    form->show(forms::ShowMode::modeless);
    EXPECT_FLOAT_EQ(form->left(), 50) << c.name;
  }
}

TEST(FormLifecycle, GeometryUnitsAndLayout) {
  forms::testing::ScriptedSession s;
  Log log;
  auto form = forms::load<UserForm1>(s.host, log);
  int layouts = 0;
  form->onLayout = [&] { ++layouts; };
  form->move(0, 0, 6000, 4000);  // twips
  EXPECT_EQ(layouts, 0);         // not shown yet
  form->show(forms::ShowMode::modeless);
  EXPECT_EQ(layouts, 1);
  float inside = form->insideWidth();
  EXPECT_FLOAT_EQ(inside, 6000 / 20.0f - 6);
  form->setWidth(8000);
  EXPECT_EQ(layouts, 2);
  EXPECT_FLOAT_EQ(form->insideWidth(), inside + 100);
  form->setLeft(100);  // a move is no new layout
  EXPECT_EQ(layouts, 2);
  form->setScrollBars(forms::ScrollBars::horizontal);
  form->setScrollWidth(1000);
  form->setScrollLeft(5000);  // clamped to ScrollWidth - InsideWidth
  EXPECT_FLOAT_EQ(form->scrollLeft(), 1000 - form->insideWidth());
}

}  // namespace
