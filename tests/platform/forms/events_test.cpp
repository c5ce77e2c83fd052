#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/text.h"
#include "platform/forms/forms.h"
#include "platform/forms/scripted_session.h"

namespace {

using forms::User;
using Log = std::vector<std::string>;

// A form the tests fill with whatever controls they need.
class TestForm : public forms::Form {
 public:
  explicit TestForm(forms::Host& host) : Form(host, u"TestForm") {}
  using Form::add;
};

struct EventsTest : ::testing::Test {
  forms::testing::ScriptedSession s;
  std::shared_ptr<TestForm> form = forms::load<TestForm>(s.host);
  Log log;

  template <class T>
  T& add(const char16_t* name) {
    T& c = form->add<T>(name);
    std::string n(name, name + std::char_traits<char16_t>::length(name));
    c.onChange = [this, n] { log.push_back(n + "_Change"); };
    c.onClick = [this, n] { log.push_back(n + "_Click"); };
    c.onEnter = [this, n] { log.push_back(n + "_Enter"); };
    c.onExit = [this, n](bool&) { log.push_back(n + "_Exit"); };
    return c;
  }
};

TEST_F(EventsTest, ChangeChainsRunNestedInsideTheSetter) {
  auto& t1 = add<forms::TextBox>(u"TextBox1");
  auto& t2 = add<forms::TextBox>(u"TextBox2");
  auto& c1 = add<forms::ComboBox>(u"ComboBox1");
  c1.addItem(u"one");
  c1.addItem(u"two");
  t1.onChange = [&] {
    log.push_back("TextBox1_Change begin");
    t2.setText(t1.text() + u"!");
    log.push_back("TextBox1_Change end");
  };
  t2.onChange = [&] {
    log.push_back("TextBox2_Change");
    c1.setListIndex(1);
  };
  t1.setText(u"a");
  EXPECT_EQ(log, (Log{"TextBox1_Change begin", "TextBox2_Change", "ComboBox1_Change",
                      "ComboBox1_Click", "TextBox1_Change end"}));
  EXPECT_EQ(c1.text(), u"two");
}

TEST_F(EventsTest, SettingTheCurrentValueFiresNothing) {
  auto& text = add<forms::TextBox>(u"TextBox1");
  auto& combo = add<forms::ComboBox>(u"ComboBox1");
  auto& list = add<forms::ListBox>(u"ListBox1");
  auto& check = add<forms::CheckBox>(u"CheckBox1");
  auto& option = add<forms::OptionButton>(u"OptionButton1");
  auto& bar = add<forms::ScrollBar>(u"ScrollBar1");
  auto& pages = add<forms::MultiPage>(u"MultiPage1");
  pages.addPage(u"Page1", u"One");
  pages.addPage(u"Page2", u"Two");
  for (auto* l :
       {static_cast<forms::ListControl*>(&combo), static_cast<forms::ListControl*>(&list)}) {
    l->addItem(u"a");
    l->addItem(u"b");
  }
  struct Case {
    const char* what;
    std::function<void()> set;
    Log first;
  };
  const Case cases[] = {
      {"text", [&] { text.setText(u"x"); }, {"TextBox1_Change"}},
      {"combo text", [&] { combo.setText(u"zz"); }, {"ComboBox1_Change"}},
      {"combo index", [&] { combo.setListIndex(1); }, {"ComboBox1_Change", "ComboBox1_Click"}},
      {"list index", [&] { list.setListIndex(0); }, {"ListBox1_Change", "ListBox1_Click"}},
      {"check", [&] { check.setValue(true); }, {"CheckBox1_Change", "CheckBox1_Click"}},
      {"option", [&] { option.setValue(true); }, {"OptionButton1_Change", "OptionButton1_Click"}},
      {"scroll bar", [&] { bar.setValue(5); }, {"ScrollBar1_Change"}},
      {"page", [&] { pages.setValue(1); }, {"MultiPage1_Change"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log.clear();
    c.set();
    EXPECT_EQ(log, c.first);
    log.clear();
    c.set();
    EXPECT_EQ(log, Log{});
  }
}

TEST_F(EventsTest, ScrollBarClampsAndChangesOnlyOnARealChange) {
  auto& bar = add<forms::ScrollBar>(u"ScrollBar1");
  bar.setMin(0);
  bar.setMax(100);
  bar.setLargeChange(30);
  bar.setValue(150);
  EXPECT_EQ(bar.value(), 100);
  bar.setValue(200);  // still 100 after clamping: no Change
  bar.stepLarge(1);
  EXPECT_EQ(log, Log{"ScrollBar1_Change"});
  bar.setMax(50);  // the value follows the new range
  EXPECT_EQ(bar.value(), 50);
  bar.setMin(80);  // Min above Max: the range runs backwards
  bar.setMax(20);
  bar.setValue(0);
  EXPECT_EQ(bar.value(), 20);
}

TEST_F(EventsTest, OptionButtonsAreExclusiveWithinTheirContainer) {
  auto& a = add<forms::OptionButton>(u"OptionButton1");
  auto& b = add<forms::OptionButton>(u"OptionButton2");
  auto& frame = form->add<forms::Frame>(u"Frame1");
  auto& c = frame.add<forms::OptionButton>(u"OptionButton3");
  auto& pages = form->add<forms::MultiPage>(u"MultiPage1");
  auto& d = pages.addPage(u"Page1", u"One").add<forms::OptionButton>(u"OptionButton4");
  a.setValue(true);
  c.setValue(true);
  d.setValue(true);
  EXPECT_TRUE(a.value() && c.value() && d.value());
  form->show(forms::ShowMode::modeless);
  log.clear();
  User user(s.host, *form);
  user.click(u"OptionButton2");
  EXPECT_FALSE(a.value());
  EXPECT_TRUE(b.value());
  EXPECT_TRUE(c.value());
  EXPECT_TRUE(d.value());
  EXPECT_EQ(log, (Log{"OptionButton1_Exit", "OptionButton2_Enter", "OptionButton1_Change",
                      "OptionButton2_Change", "OptionButton2_Click"}));
}

TEST_F(EventsTest, FocusMovesWithExitAndEnterAndExitMayCancel) {
  auto& t1 = add<forms::TextBox>(u"TextBox1");
  auto& t2 = add<forms::TextBox>(u"TextBox2");
  auto& hidden = add<forms::TextBox>(u"TextBox3");
  hidden.setVisible(false);
  // Showing fires no Enter, the first time or again.
  form->show(forms::ShowMode::modeless);
  EXPECT_TRUE(t1.hasFocus());
  form->hide();
  form->show(forms::ShowMode::modeless);
  EXPECT_EQ(log, Log{});
  EXPECT_TRUE(t2.setFocus());
  EXPECT_EQ(log, (Log{"TextBox1_Exit", "TextBox2_Enter"}));
  EXPECT_FALSE(hidden.setFocus());
  t2.onExit = [&](bool& cancel) { cancel = true; };
  EXPECT_FALSE(t1.setFocus());
  EXPECT_TRUE(t2.hasFocus());
  // Tab skips the hidden box and wraps around.
  t2.onExit = nullptr;
  log.clear();
  form->keyStroke(forms::vkTab, 0);
  EXPECT_TRUE(t1.hasFocus());
}

// A frame or a MultiPage is entered and left as one control: what lies inside it has Enter and
// Exit only for moves within it.
TEST_F(EventsTest, ContainersTakeEnterAndExitAtTheirEdge) {
  auto logged = [this](forms::Control& c, std::string n) {
    c.onEnter = [this, n] { log.push_back(n + "_Enter"); };
    c.onExit = [this, n](bool&) { log.push_back(n + "_Exit"); };
  };
  auto& t1 = add<forms::TextBox>(u"TextBox1");
  auto& frame = add<forms::Frame>(u"Frame1");
  auto& t2 = frame.add<forms::TextBox>(u"TextBox2");
  auto& t3 = frame.add<forms::TextBox>(u"TextBox3");
  auto& pages = add<forms::MultiPage>(u"MultiPage1");
  auto& page = pages.addPage(u"Page1", u"One");
  auto& t4 = page.add<forms::TextBox>(u"TextBox4");
  for (auto [c, n] : {std::pair<forms::Control*, std::string>{&t2, "TextBox2"},
                      {&t3, "TextBox3"},
                      {&t4, "TextBox4"}}) {
    logged(*c, n);
  }
  form->show(forms::ShowMode::modeless);
  struct Case {
    forms::TextBox* to;
    Log events;
    forms::Control* inFrame;
    forms::Control* onPage;
  };
  const Case cases[] = {
      {&t2, {"TextBox1_Exit", "Frame1_Enter"}, &t2, nullptr},
      {&t3, {"TextBox2_Exit", "TextBox3_Enter"}, &t3, nullptr},
      {&t4, {"Frame1_Exit", "MultiPage1_Enter"}, nullptr, &t4},
      {&t1, {"MultiPage1_Exit", "TextBox1_Enter"}, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    log.clear();
    ASSERT_TRUE(c.to->setFocus()) << base::toUtf8(c.to->name());
    EXPECT_EQ(log, c.events) << base::toUtf8(c.to->name());
    EXPECT_EQ(form->activeControl(), c.to);
    EXPECT_EQ(frame.activeControl(), c.inFrame) << base::toUtf8(c.to->name());
    EXPECT_EQ(page.activeControl(), c.onPage) << base::toUtf8(c.to->name());
  }
  // The frame's Exit may keep the focus inside it.
  t2.setFocus();
  frame.onExit = [](bool& cancel) { cancel = true; };
  EXPECT_FALSE(t1.setFocus());
  EXPECT_TRUE(t2.hasFocus());
}

// Hiding or disabling what holds the focus moves the focus on in tab order, as Tab would.
TEST_F(EventsTest, FocusLeftBehindMovesOn) {
  struct Case {
    const char* name;
    std::function<void(forms::Control& focused, forms::Frame& frame)> act;
    const char16_t* focusedBefore;
    const char16_t* focusedAfter;  // nullptr: nothing can take it
  };
  const Case cases[] = {
      {"hidden", [](forms::Control& c, forms::Frame&) { c.setVisible(false); }, u"TextBox1",
       u"TextBox2"},
      {"disabled", [](forms::Control& c, forms::Frame&) { c.setEnabled(false); }, u"TextBox1",
       u"TextBox2"},
      {"its frame disabled", [](forms::Control&, forms::Frame& f) { f.setEnabled(false); },
       u"TextBox2", u"TextBox3"},
      {"its frame hidden", [](forms::Control&, forms::Frame& f) { f.setVisible(false); },
       u"TextBox4", u"TextBox3"},
      {"the last hidden, wrapping", [](forms::Control& c, forms::Frame&) { c.setVisible(false); },
       u"TextBox3", u"TextBox1"},
  };
  for (const auto& c : cases) {
    forms::testing::ScriptedSession session;
    auto f = forms::load<TestForm>(session.host);
    f->add<forms::TextBox>(u"TextBox1");
    auto& frame = f->add<forms::Frame>(u"Frame1");
    frame.add<forms::TextBox>(u"TextBox2");
    f->add<forms::TextBox>(u"TextBox3");
    auto& late = frame.add<forms::TextBox>(u"TextBox4");
    (void)late;
    f->show(forms::ShowMode::modeless);
    forms::Control& focused = *f->control(c.focusedBefore);
    ASSERT_TRUE(focused.setFocus()) << c.name;
    bool exited = false;
    // Exit fires and cannot keep the focus where it cannot stay.
    frame.onExit = focused.onExit = [&](bool& cancel) {
      exited = true;
      cancel = true;
    };
    c.act(focused, frame);
    EXPECT_TRUE(exited) << c.name;
    EXPECT_EQ(f->activeControl(), f->control(c.focusedAfter)) << c.name;
  }
}

TEST_F(EventsTest, EnterAndEscClickDefaultAndCancelUnlessSwallowed) {
  auto& text = add<forms::TextBox>(u"TextBox1");
  auto& ok = add<forms::CommandButton>(u"CommandButton1");
  auto& cancel = add<forms::CommandButton>(u"CommandButton2");
  ok.setDefault(true);
  cancel.setCancel(true);
  form->show(forms::ShowMode::modeless);
  ASSERT_TRUE(text.hasFocus());
  struct Case {
    std::int16_t key;
    bool swallow;
    Log expected;
  };
  const Case cases[] = {
      {forms::vkReturn, false, {"CommandButton1_Click"}},
      {forms::vkEscape, false, {"CommandButton2_Click"}},
      {forms::vkReturn, true, {}},
      {forms::vkEscape, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    text.onKeyDown = [&](std::int16_t& key, std::int16_t) {
      if (c.swallow) key = 0;
    };
    log.clear();
    User(s.host, *form).press(c.key);
    EXPECT_EQ(log, c.expected);
  }
  // A multi-line box that takes Enter keeps it.
  text.onKeyDown = nullptr;
  text.setMultiLine(true);
  text.setEnterKeyBehavior(true);
  log.clear();
  User(s.host, *form).press(forms::vkReturn);
  EXPECT_EQ(text.text(), u"\r\n");
  EXPECT_EQ(log, Log{"TextBox1_Change"});
}

TEST_F(EventsTest, AltAcceleratorsActByKind) {
  auto& text = add<forms::TextBox>(u"TextBox1");
  auto& label = add<forms::Label>(u"Label1");
  auto& target = add<forms::TextBox>(u"TextBox2");
  auto& check = add<forms::CheckBox>(u"CheckBox1");
  auto& button = add<forms::CommandButton>(u"CommandButton1");
  label.setAccelerator(u'n');
  check.setAccelerator(u'c');
  button.setAccelerator(u'R');
  form->show(forms::ShowMode::modeless);
  User user(s.host, *form);
  log.clear();
  user.accelerator(u'N');  // a label hands the focus to the next control
  EXPECT_TRUE(target.hasFocus());
  user.accelerator(u'c');
  EXPECT_TRUE(check.value());
  user.accelerator(u'r');
  EXPECT_EQ(log, (Log{"TextBox1_Exit", "TextBox2_Enter", "TextBox2_Exit", "CheckBox1_Enter",
                      "CheckBox1_Change", "CheckBox1_Click", "CheckBox1_Exit",
                      "CommandButton1_Enter", "CommandButton1_Click"}));
  (void)text;
}

TEST_F(EventsTest, KeyEventsCarryCodeAndShiftAndASwallowedKeyTypesNothing) {
  auto& text = add<forms::TextBox>(u"TextBox1");
  form->show(forms::ShowMode::modeless);
  Log keys;
  text.onKeyDown = [&](std::int16_t& key, std::int16_t shift) {
    keys.push_back("down " + std::to_string(key) + "/" + std::to_string(shift));
    if (key == 'X') key = 0;
  };
  text.onKeyPress = [&](std::int16_t& ascii) { keys.push_back("press " + std::to_string(ascii)); };
  text.onKeyUp = [&](std::int16_t& key, std::int16_t shift) {
    keys.push_back("up " + std::to_string(key) + "/" + std::to_string(shift));
  };
  User(s.host, *form).type(u"Ax");
  EXPECT_EQ(keys, (Log{"down 65/1", "press 65", "up 65/1", "down 88/0", "up 88/0"}));
  EXPECT_EQ(text.text(), u"A");
}

TEST_F(EventsTest, ContainersPassOnEnabledAndVisibleAndPagesTheirAccelerators) {
  auto& frame = form->add<forms::Frame>(u"Frame1");
  auto& inFrame = frame.add<forms::TextBox>(u"TextBox1");
  auto& pages = form->add<forms::MultiPage>(u"MultiPage1");
  auto& p1 = pages.addPage(u"Page1", u"Setting");
  auto& p2 = pages.addPage(u"Page2", u"Target App");
  p2.setAccelerator(u'T');
  auto& onPage2 = p2.add<forms::TextBox>(u"TextBox2");
  (void)p1;
  form->show(forms::ShowMode::modeless);
  EXPECT_TRUE(inFrame.hasFocus());
  frame.setEnabled(false);
  EXPECT_FALSE(inFrame.effectivelyEnabled());
  EXPECT_FALSE(onPage2.effectivelyVisible());  // not the shown page
  EXPECT_FALSE(onPage2.setFocus());
  User(s.host, *form).accelerator(u't');
  EXPECT_EQ(pages.value(), 1);
  EXPECT_TRUE(onPage2.effectivelyVisible());
  EXPECT_TRUE(onPage2.setFocus());
  p2.setEnabled(false);
  EXPECT_FALSE(onPage2.effectivelyEnabled());
}

TEST_F(EventsTest, TabIndexesStayUniqueAndOrderTheTabKey) {
  auto& a = add<forms::TextBox>(u"TextBox1");
  auto& b = add<forms::TextBox>(u"TextBox2");
  auto& c = add<forms::TextBox>(u"TextBox3");
  c.setTabIndex(0);
  EXPECT_EQ(c.tabIndex(), 0);
  EXPECT_EQ(a.tabIndex(), 1);
  EXPECT_EQ(b.tabIndex(), 2);
  b.setTabStop(false);
  form->show(forms::ShowMode::modeless);
  EXPECT_TRUE(c.hasFocus());
  User user(s.host, *form);
  user.press(forms::vkTab);
  EXPECT_TRUE(a.hasFocus());
  user.press(forms::vkTab);  // TextBox2 has no tab stop
  EXPECT_TRUE(c.hasFocus());
  user.press(forms::vkTab, forms::kShiftMask);
  EXPECT_TRUE(a.hasFocus());
}

TEST_F(EventsTest, AutoSizedLabelsTakeTheSizeOfTheirCaption) {
  auto& label = add<forms::Label>(u"Label1");
  label.setFont({u"Courier New", 10});
  label.setWordWrap(false);
  label.setAutoSize(true);
  label.setCaption(u"abcd");
  EXPECT_FLOAT_EQ(label.width(), 4 * 6.0f + 3);
  EXPECT_FLOAT_EQ(label.height(), 12.0f + 3);
  // Word wrap keeps the width and grows the height.
  label.setAutoSize(false);
  label.setWordWrap(true);
  label.setWidth(5 * 6.0f + 3);
  label.setCaption(u"abcd efgh ijkl");
  label.setAutoSize(true);
  EXPECT_FLOAT_EQ(label.width(), 5 * 6.0f + 3);
  EXPECT_FLOAT_EQ(label.height(), 3 * 12.0f + 3);
}

// The mouse on the form's background and on controls, as the scripted user moves it: every
// dialog's context help rests on the right button's MouseUp.
TEST_F(EventsTest, MouseEventsOnTheFormAndItsControls) {
  auto& button = form->add<forms::CommandButton>(u"CommandButton1");
  auto& pages = form->add<forms::MultiPage>(u"MultiPage1");
  pages.addPage(u"Page1", u"One");
  pages.addPage(u"Page2", u"Two");
  auto mouse = [this](forms::InputEvents& e, std::string n) {
    e.onMouseDown = [this, n](std::int16_t b, std::int16_t, float, float) {
      log.push_back(n + "_MouseDown" + std::to_string(b));
    };
    e.onMouseUp = [this, n](std::int16_t b, std::int16_t, float, float) {
      log.push_back(n + "_MouseUp" + std::to_string(b));
    };
    e.onMouseMove = [this, n](std::int16_t b, std::int16_t, float, float) {
      log.push_back(n + "_MouseMove" + std::to_string(b));
    };
    e.onDblClick = [this, n] { log.push_back(n + "_DblClick"); };
    e.onClick = [this, n] { log.push_back(n + "_Click"); };
  };
  mouse(*form, "Form");
  mouse(button, "CommandButton1");
  mouse(pages, "MultiPage1");
  form->show(forms::ShowMode::modeless);
  User u(s.host, *form);
  struct Case {
    const char* name;
    std::function<void(User&)> act;
    Log events;
  };
  const Case cases[] = {
      {"right click on a button",
       [](User& u) { u.rightClick(u"CommandButton1"); },
       {"CommandButton1_MouseDown2", "CommandButton1_MouseUp2"}},
      {"right click on the form",
       [](User& u) { u.clickForm(forms::kRightButton); },
       {"Form_MouseDown2", "Form_MouseUp2"}},
      {"double click on the form",
       [](User& u) { u.doubleClickForm(); },
       {"Form_MouseDown1", "Form_MouseUp1", "Form_Click", "Form_MouseDown1", "Form_DblClick",
        "Form_MouseUp1"}},
      {"double click on an empty part of a page",
       [](User& u) { u.doubleClick(u"MultiPage1"); },
       {"MultiPage1_MouseDown1", "MultiPage1_MouseUp1", "MultiPage1_Click", "MultiPage1_MouseDown1",
        "MultiPage1_DblClick", "MultiPage1_MouseUp1"}},
      {"double click on a tab, which chooses its page",
       [](User& u) { u.doubleClickTab(u"MultiPage1", 1); },
       {"MultiPage1_MouseDown1", "MultiPage1_MouseUp1", "MultiPage1_Click", "MultiPage1_MouseDown1",
        "MultiPage1_DblClick", "MultiPage1_MouseUp1"}},
      {"moves",
       [](User& u) {
         u.moveOverForm();
         u.moveOver(u"CommandButton1");
       },
       {"Form_MouseMove0", "CommandButton1_MouseMove0"}},
  };
  for (const auto& c : cases) {
    log.clear();
    c.act(u);
    EXPECT_EQ(log, c.events) << c.name;
  }
  EXPECT_EQ(pages.value(), 1);
}

TEST_F(EventsTest, SpecialEffectsAsFormsDrawsEachKind) {
  auto& label = form->add<forms::Label>(u"Label1");
  auto& text = form->add<forms::TextBox>(u"TextBox1");
  auto& frame = form->add<forms::Frame>(u"Frame1");
  EXPECT_EQ(label.specialEffect(), forms::SpecialEffect::flat);
  EXPECT_EQ(text.specialEffect(), forms::SpecialEffect::sunken);
  EXPECT_EQ(frame.specialEffect(), forms::SpecialEffect::etched);
  std::vector<forms::Property> heard;
  label.observer = [&](forms::Control&, forms::Property p) { heard.push_back(p); };
  label.setSpecialEffect(forms::SpecialEffect::raised);
  label.setSpecialEffect(forms::SpecialEffect::raised);
  EXPECT_EQ(heard, std::vector<forms::Property>{forms::Property::style});
}

TEST_F(EventsTest, ObserverHearsEveryPropertyChange) {
  auto& list = add<forms::ListBox>(u"ListBox1");
  std::vector<forms::Property> heard;
  list.observer = [&](forms::Control&, forms::Property p) { heard.push_back(p); };
  list.addItem(u"a");
  list.setListIndex(0);
  list.setEnabled(false);
  list.setEnabled(false);
  EXPECT_EQ(heard, (std::vector<forms::Property>{forms::Property::list, forms::Property::listIndex,
                                                 forms::Property::enabled}));
}

}  // namespace
