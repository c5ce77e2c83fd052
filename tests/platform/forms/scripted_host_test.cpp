#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/forms/forms.h"
#include "platform/forms/scripted_session.h"
#include "platform/forms/text_metrics.h"

namespace {

using forms::User;

// A hidden form with one timer, as the paired-list timers are kept.
class TimerForm : public forms::Form {
 public:
  explicit TimerForm(forms::Host& host) : Form(host, u"Form1") {
    auto& t = add<forms::Timer>(u"Timer1");
    t.setInterval(100);
    t.setEnabled(false);
    t.onTimer = [this] { Timer1_Timer(); };
  }
  forms::Timer& timer() { return *find<forms::Timer>(u"Timer1"); }
  std::vector<std::int64_t> ticks;
  std::function<void()> duringTick;

 private:
  void Timer1_Timer() {
    ticks.push_back(host().clock().monotonicMs());
    if (duringTick) duringTick();
  }
};

TEST(ScriptedTimers, TimersRunOnTheVirtualClock) {
  forms::testing::ScriptedSession s;
  auto form = forms::load<TimerForm>(s.host);
  s.host.advance(1000);
  EXPECT_TRUE(form->ticks.empty());  // disabled at design
  form->timer().setEnabled(true);
  s.host.advance(350);
  EXPECT_EQ(form->ticks, (std::vector<std::int64_t>{1100, 1200, 1300}));
  // A tick that lets events run does not tick again inside itself.
  form->duringTick = [&] { s.host.doEvents(); };
  s.host.advance(100);
  EXPECT_EQ(form->ticks.size(), 4u);
  form->timer().setInterval(500);  // restarts the count
  s.host.advance(499);
  EXPECT_EQ(form->ticks.size(), 4u);
  s.host.advance(1);
  EXPECT_EQ(form->ticks.size(), 5u);
  form->unload();  // an unloaded form's timers stop
  s.host.advance(5000);
  EXPECT_EQ(form->ticks.size(), 5u);
}

// The stop window: a plain borderless form; its Stop button ends a long loop that lets
// events run between steps.
class StopWindow : public forms::Form {
 public:
  StopWindow(forms::Host& host, bool& stop) : Form(host, u"Form1"), stop_(stop) {
    setBorderStyle(forms::BorderStyle::none);
    setShowInTaskbar(false);
    move(0, 0, 1950, 495);
    auto& cycles = add<forms::Label>(u"Label1");
    cycles.setCaption(u"0");
    auto& b = add<forms::CommandButton>(u"Command2");
    b.setPicture(u"stop");
    b.onClick = [this] { stop_ = true; };
    b.onKeyDown = [](std::int16_t& key, std::int16_t shift) {
      if (key != forms::vkDelete && shift != 6) key = 0;
    };
    onLoad = [this] { setAlwaysOnTop(true); };
  }

 private:
  bool& stop_;
};

TEST(ScriptedTimers, ALongLoopSeesAClickScriptedAfterAWait) {
  forms::testing::ScriptedSession s;
  bool stop = false;
  s.host.whenShown(
      u"Form1",
      [](User& u) {
        u.press(forms::vkReturn);  // keys pressed at the window do not stop the run
        u.press(forms::vkSpace);
        u.click(u"Command2");
      },
      3000);
  auto window = forms::load<StopWindow>(s.host, stop);
  window->show(forms::ShowMode::modeless);
  EXPECT_TRUE(window->alwaysOnTop());
  EXPECT_FLOAT_EQ(window->insideWidth(), 1950 / 20.0f);
  int cycles = 0;
  while (!stop && cycles < 100) {
    ++cycles;
    window->find<forms::Label>(u"Label1")->setCaption(std::u16string(1, u'0' + cycles % 10));
    s.clock.sleepMs(500);
    s.host.doEvents();
  }
  EXPECT_TRUE(stop);
  EXPECT_EQ(cycles, 6);
  window->unload();
}

TEST(ScriptedTimers, AModalFormWithATimerClosesItselfWithoutAScript) {
  forms::testing::ScriptedSession s;
  auto form = forms::load<TimerForm>(s.host);
  form->duringTick = [&] {
    if (form->ticks.size() == 100) form->hide();  // ten seconds, as the about box waits
  };
  form->timer().setEnabled(true);
  form->show();
  EXPECT_EQ(s.clock.monotonicMs(), 10'000);
}

TEST(ScriptedTimers, ATimerDoesNotKeepAnUnscriptedModalFormWaitingForever) {
  sys::VirtualClock clock;
  forms::ScriptedHost host(clock);
  host.setIdleLimitMs(2'000);
  auto form = forms::load<TimerForm>(host);
  form->timer().setEnabled(true);
  form->show();
  EXPECT_EQ(form->ticks.size(), 20u);
  EXPECT_EQ(host.failures().size(), 1u);
}

struct MessageBoxCase {
  const char* what;
  std::vector<std::int32_t> answers;  // queued
  std::u16string expect;
  std::int32_t answer;
  std::size_t failures;
  bool done;
};

TEST(ScriptedMessageBoxes, AnswersComeFromTheQueueAndMisfitsFail) {
  const MessageBoxCase cases[] = {
      {"answered", {forms::vbNo}, u"", forms::vbNo, 0, true},
      {"answered as expected", {forms::vbYes}, u"Replace It", forms::vbYes, 0, true},
      {"expected text missing", {forms::vbYes}, u"Delete", forms::vbYes, 1, false},
      {"no button for the answer", {forms::vbRetry}, u"", forms::vbRetry, 1, false},
      {"unexpected: the default button answers", {}, u"", forms::vbNo, 1, false},
      {"an answer left over", {forms::vbYes, forms::vbNo}, u"", forms::vbYes, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    sys::VirtualClock clock;
    forms::ScriptedHost host(clock);
    for (auto a : c.answers) host.answerMsgBox(a, c.expect);
    std::int32_t got =
        host.msgBox(u"a.txt Already Exists.\rReplace It ?",
                    forms::vbYesNo + forms::vbQuestion + forms::vbDefaultButton2, u"Save Setting");
    EXPECT_EQ(got, c.answer);
    EXPECT_EQ(host.verifyDone(), c.done);
    EXPECT_EQ(host.failures().size(), c.failures);
    ASSERT_EQ(host.messageBoxes().size(), 1u);
    const auto& box = host.messageBoxes()[0];
    EXPECT_EQ(box.title, u"Save Setting");
    EXPECT_EQ(box.buttons(), forms::vbYesNo);
    EXPECT_EQ(box.icon(), forms::vbQuestion);
    EXPECT_EQ(box.defaultButton(), forms::vbDefaultButton2);
  }
}

TEST(ScriptedDialogs, CommonDialogsAnswerFromTheirQueues) {
  forms::testing::ScriptedSession s;
  s.host.answerSaveFile(u"/home/u/setting.txt");
  s.host.answerOpenFile(std::nullopt);  // cancelled
  s.host.answerColor(forms::rgb(255, 0, 0));
  s.host.answerFolder(u"/data");
  s.host.answerInputBox(u"42");
  forms::FileDialogOptions save;
  save.title = u"Save Setting";
  save.filter = u"Text Files|*.txt|";
  EXPECT_EQ(s.host.saveFileDialog(save), u"/home/u/setting.txt");
  EXPECT_EQ(s.host.openFileDialog(save), std::nullopt);
  EXPECT_EQ(s.host.colorDialog(0), forms::rgb(255, 0, 0));
  EXPECT_EQ(s.host.browseForFolder(u"Please Select Source Folder :"), u"/data");
  EXPECT_EQ(s.host.inputBox(u"Number ?"), u"42");
  ASSERT_EQ(s.host.dialogs().size(), 5u);
  EXPECT_EQ(s.host.dialogs()[0].file.filter, u"Text Files|*.txt|");
  EXPECT_EQ(s.host.dialogs()[3].title, u"Please Select Source Folder :");
}

TEST(ScriptedScript, AMissingControlFailsTheScriptClearly) {
  sys::VirtualClock clock;
  forms::ScriptedHost host(clock);
  host.whenShown(u"Form1", [](User& u) { u.click(u"NoSuchButton"); });
  auto form = forms::load<TimerForm>(host);
  form->show(forms::ShowMode::modeless);
  host.doEvents();
  ASSERT_EQ(host.failures().size(), 1u);
  EXPECT_NE(host.failures()[0].find("NoSuchButton"), std::string::npos);
}

TEST(TextMetrics, MeasurementIsFixedPerFont) {
  struct Case {
    const char16_t* font;
    float size;
    bool bold;
    const char16_t* text;
    float width;
  };
  const Case cases[] = {
      {u"Arial", 10, false, u"Hi", 10 * (722 + 222) / 1000.0f},
      {u"Tahoma", 8, false, u"Hi", 8 * (675 + 229) / 1000.0f},
      {u"Courier New", 10, false, u"abc", 18.0f},
      {u"MS Sans Serif", 10, false, u"Hi", 10 * (722 + 222) / 1000.0f},  // the default
      {u"Arial", 10, true, u"Hi", 10 * (722 + 222) / 1000.0f * 1.1f},
  };
  for (const Case& c : cases) {
    forms::Font f{c.font, c.size, c.bold};
    EXPECT_NEAR(forms::lineWidth(f, c.text), c.width, 1e-4) << std::string(c.font, c.font + 3);
  }
  forms::Font courier{u"Courier New", 10};
  EXPECT_FLOAT_EQ(forms::lineHeight(courier), 12.0f);
  // Wrapping at a width: words move to the next line, a long word breaks.
  auto e = forms::measureText(courier, u"aaaa bbbb cc", 7 * 6.0f);
  EXPECT_FLOAT_EQ(e.height, 2 * 12.0f);
  EXPECT_FLOAT_EQ(e.width, 42.0f);  // "bbbb cc" is the widest line
  EXPECT_EQ(forms::lineCount(courier, u"abcdefghij", 24.0f), 3);
  EXPECT_EQ(forms::lineCount(courier, u"one\r\ntwo\rthree\n"), 4);
}

class EmptyForm : public forms::Form {
 public:
  explicit EmptyForm(forms::Host& h) : Form(h, u"F") {}
};

TEST(TextBoxes, LineCountSelectionAndLimits) {
  forms::testing::ScriptedSession s;
  auto form = forms::load<EmptyForm>(s.host);
  auto& box = form->add<forms::TextBox>(u"TextBox1");
  box.setFontName(u"Courier New");
  box.setFontSize(10);
  box.setWidth(6 * 10 + 6);  // ten characters a line
  box.setText(u"aaaa bbbb cccc dddd");
  EXPECT_EQ(box.lineCount(), 1);  // single-line
  box.setMultiLine(true);
  EXPECT_EQ(box.lineCount(), 2);
  box.setSelStart(5);
  box.setSelLength(4);
  EXPECT_EQ(box.selText(), u"bbbb");
  box.setSelText(u"X");
  EXPECT_EQ(box.text(), u"aaaa X cccc dddd");
  EXPECT_EQ(box.selStart(), 6);
  // Shift+arrows select from where the caret started.
  form->show(forms::ShowMode::modeless);
  User u(s.host, *form);
  u.focus(u"TextBox1");
  box.setSelStart(2);
  u.press(forms::vkRight, forms::kShiftMask);
  u.press(forms::vkRight, forms::kShiftMask);
  u.press(forms::vkLeft, forms::kShiftMask);
  EXPECT_EQ(box.selStart(), 2);
  EXPECT_EQ(box.selLength(), 1);
  u.press(forms::vkLeft, forms::kShiftMask);
  u.press(forms::vkLeft, forms::kShiftMask);
  EXPECT_EQ(box.selStart(), 1);
  EXPECT_EQ(box.selLength(), 1);
  box.setMaxLength(3);
  u.type(u"TextBox1", u"abcd");  // typing stops at MaxLength
  EXPECT_EQ(box.text(), u"abc");
  box.setLocked(true);
  u.type(u"z");
  EXPECT_EQ(box.text(), u"abc");
}

// The clipboard keys work in the model, through the host's clipboard, so that a script can
// paste; each paste or cut is one Change.
TEST(TextBoxes, ClipboardKeysGoThroughTheHost) {
  struct Case {
    const char* name;
    std::int16_t key, shift;
    std::u16string clipboardBefore;
    std::u16string text, clipboard;
    int changes;
    std::function<void(forms::TextBox&)> setUp = nullptr;
  };
  const std::u16string hello = u"hello world";
  const Case cases[] = {
      {"Ctrl+C copies", 'C', forms::kCtrlMask, u"", hello, u"hello", 0},
      {"Ctrl+Ins copies", forms::vkInsert, forms::kCtrlMask, u"", hello, u"hello", 0},
      {"Ctrl+X cuts", 'X', forms::kCtrlMask, u"", u" world", u"hello", 1},
      {"Shift+Del cuts", forms::vkDelete, forms::kShiftMask, u"", u" world", u"hello", 1},
      {"Ctrl+V pastes", 'V', forms::kCtrlMask, u"bye", u"bye world", u"bye", 1},
      {"Shift+Ins pastes", forms::vkInsert, forms::kShiftMask, u"bye", u"bye world", u"bye", 1},
      {"a single line takes the first line", 'V', forms::kCtrlMask, u"one\r\ntwo", u"one world",
       u"one\r\ntwo", 1},
      {"many lines end in CR LF", 'V', forms::kCtrlMask, u"one\ntwo", u"one\r\ntwo world",
       u"one\ntwo", 1, [](forms::TextBox& b) { b.setMultiLine(true); }},
      {"MaxLength cuts what is pasted", 'V', forms::kCtrlMask, u"abcdef", u"ab world", u"abcdef", 1,
       [](forms::TextBox& b) { b.setMaxLength(8); }},
      {"a locked box pastes nothing", 'V', forms::kCtrlMask, u"bye", hello, u"bye", 0,
       [](forms::TextBox& b) { b.setLocked(true); }},
      {"a locked box copies on cut", 'X', forms::kCtrlMask, u"", hello, u"hello", 0,
       [](forms::TextBox& b) { b.setLocked(true); }},
      {"a password is not copied", 'C', forms::kCtrlMask, u"before", hello, u"before", 0,
       [](forms::TextBox& b) { b.setPasswordChar(u'*'); }},
      {"a swallowed key pastes nothing", 'V', forms::kCtrlMask, u"bye", hello, u"bye", 0,
       [](forms::TextBox& b) { b.onKeyDown = [](std::int16_t& key, std::int16_t) { key = 0; }; }},
  };
  for (const auto& c : cases) {
    forms::testing::ScriptedSession s;
    auto form = forms::load<EmptyForm>(s.host);
    auto& box = form->add<forms::TextBox>(u"TextBox1");
    box.setText(hello);
    if (c.setUp) c.setUp(box);
    int changes = 0;
    box.onChange = [&] { ++changes; };
    form->show(forms::ShowMode::modeless);
    User u(s.host, *form);
    u.focus(u"TextBox1");
    box.setSelStart(0);
    box.setSelLength(5);
    s.host.setClipboard(c.clipboardBefore);
    u.press(c.key, c.shift);
    EXPECT_EQ(box.text(), c.text) << c.name;
    EXPECT_EQ(s.host.clipboard(), c.clipboard) << c.name;
    EXPECT_EQ(changes, c.changes) << c.name;
  }
}

TEST(ComboBoxes, PasteAndCopyInAnEditableBox) {
  forms::testing::ScriptedSession s;
  auto form = forms::load<EmptyForm>(s.host);
  auto& combo = form->add<forms::ComboBox>(u"ComboBox1");
  combo.setList({u"Normal", u"Heading 1"});
  form->show(forms::ShowMode::modeless);
  User u(s.host, *form);
  u.focus(u"ComboBox1");
  u.paste(u"heading 1\r\nmore");  // one line, and the row it names
  EXPECT_EQ(combo.text(), u"heading 1");
  EXPECT_EQ(combo.listIndex(), 1);
  combo.setSelStart(0);
  combo.setSelLength(7);
  u.press('X', forms::kCtrlMask);
  EXPECT_EQ(s.host.clipboard(), u"heading");
  EXPECT_EQ(combo.text(), u" 1");
}

TEST(ScriptedRecord, PointerMovesAreRecordedInPixels) {
  forms::testing::ScriptedSession s;
  forms::Host& host = s.host;
  host.setCursorPos(400, 300);
  host.setCursorPos(-1, 2);
  EXPECT_EQ(s.host.cursorMoves(), (std::vector<forms::ScriptedHost::Point>{{400, 300}, {-1, 2}}));
}

// A form the code uses without showing it (a measuring form, a form of timers) works loaded.
TEST(ScriptedRecord, AFormNeverShownMeasuresWithItsAutoSizedBox) {
  forms::testing::ScriptedSession s;
  auto form = forms::load<EmptyForm>(s.host);
  auto& box = form->add<forms::TextBox>(u"TextBox1");
  box.setFont({u"Courier New", 10});
  box.setAutoSize(true);
  box.setText(u"abcd");
  EXPECT_FLOAT_EQ(box.width(), 4 * 6.0f + 6);
  EXPECT_FALSE(form->visible());
}

TEST(RichText, RunsParagraphsAndFind) {
  forms::testing::ScriptedSession s;
  auto form = forms::load<EmptyForm>(s.host);
  auto& help = form->add<forms::RichTextBox>(u"HelpTeks");
  help.setLocked(true);
  help.setSelIndent(5);
  help.setSelRightIndent(5);
  help.setSelColor(forms::rgb(0, 0, 255));
  help.setSelFontSize(10);
  help.setSelText(u"Title\r\n");
  help.setSelFontSize(8);
  help.setSelColor(forms::rgb(168, 0, 0));
  help.setSelText(u"Press ");
  help.setSelColor(0);
  help.setSelText(u"Esc");
  auto runs = help.runs();
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].length, 7);
  EXPECT_EQ(runs[0].format.size, 10.0f);
  EXPECT_EQ(runs[1].format.color, forms::rgb(168, 0, 0));
  EXPECT_EQ(runs[2].start, 13);
  EXPECT_EQ(help.paraAt(0).indent, 5.0f);
  EXPECT_EQ(help.paraAt(10).rightIndent, 5.0f);
  // Tab stops belong to paragraphs.
  help.setSelStart(0);
  help.setSelTabCount(2);
  help.setSelTabs(0, 48);
  help.setSelTabs(1, 58);
  EXPECT_EQ(help.selTabCount(), 2);
  EXPECT_EQ(help.selTabs(1), 58.0f);
  EXPECT_EQ(help.paraAt(10).tabs.size(), 0u);
  // Find selects what it finds, case-insensitively, from a start.
  EXPECT_EQ(help.find(u"ESC"), 13);
  EXPECT_EQ(help.selText(), u"Esc");
  help.setSelFontName(u"Wingdings");
  EXPECT_EQ(help.formatAt(13).fontName, u"Wingdings");
  EXPECT_EQ(help.formatAt(12).fontName, u"Tahoma");
  EXPECT_EQ(help.find(u"Title", 1), -1);
  // Locked stops the user, not the code.
  form->show(forms::ShowMode::modeless);
  User u(s.host, *form);
  u.focus(u"HelpTeks");
  u.type(u"zz");
  EXPECT_EQ(help.text(), u"Title\r\nPress Esc");
}

}  // namespace
