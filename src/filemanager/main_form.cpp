#include "filemanager/main_form.h"

#include <cmath>

#include "common/dialog_helpers.h"
#include "common/program_files.h"
#include "common/startup_checks.h"
#include "filemanager/date_filter.h"
#include "filemanager/form_keys.h"
#include "filemanager/main_help.h"
#include "platform/forms/constants.h"

namespace filemanager {

namespace {

constexpr std::u16string_view kCaption = u"Shiftwell";

using common::place;

template <class C>
void titled(C& c, std::u16string text, char16_t letter = 0) {
  c.setCaption(std::move(text));
  if constexpr (requires { c.setAccelerator(letter); }) {
    if (letter != 0) c.setAccelerator(letter);
  }
}

}  // namespace

FolderTimerForm::FolderTimerForm(forms::Host& host) : forms::Form(host, u"Form2") {
  Timer1.setInterval(100);
}

MainForm::MainForm(forms::Host& host, ShiftwellServices& services)
    : forms::Form(host, u"Form1"),
      services_(services),
      pickerKeys_{keys_, services.keyboard},
      dialogs_(host, services.files, std::u16string(kCaption)) {
  designControls();
  bindEvents();
  bindKeys();
  bindHelp();
  buildShortcuts();
}

// The timer form calls back into this one: it never outlives it.
MainForm::~MainForm() { unloadTimerForm(); }

void MainForm::designControls() {
  setCaption(std::u16string(kCaption));
  move(0, 0, 402 * forms::kTwipsPerPoint, 252 * forms::kTwipsPerPoint);

  place(MultiPage1, 6, 6, 390, 188);
  Page1.setAccelerator(u'o');
  Page2.setAccelerator(u'F');
  Page3.setAccelerator(u'p');
  Page4.setAccelerator(u'g');

  // Folder page.
  titled(Label1, u"Source Folder :", u'S');
  place(Label1, 6, 6, 150, 12);
  place(ListBox1, 6, 18, 150, 115);
  titled(Label2, u"Target Folder :", u'T');
  place(Label2, 170, 6, 150, 12);
  place(ListBox2, 170, 18, 150, 115);
  titled(CommandButton3, u"Add", u'A');
  place(CommandButton3, 330, 31.5f, 52, 24);
  titled(CommandButton4, u"Remove", u'R');
  place(CommandButton4, 330, 65, 52, 24);
  titled(CommandButton10, u"Clear", u'C');
  place(CommandButton10, 330, 98.5f, 52, 24);
  titled(CheckBox1, u"Include Subfolders", u'i');
  place(CheckBox1, 6, 144, 150, 18);

  // File page.
  titled(Label3, u"File Name Or Type :", u'T');
  place(Label3, 6, 6, 150, 12);
  place(TextBox1, 6, 18, 258, 18);
  titled(CommandButton7, u"Browse", u'B');
  place(CommandButton7, 270, 17, 54, 20);
  place(ListBox3, 6, 40, 258, 72);
  titled(OptionButton1, u"Include", u'I');
  place(OptionButton1, 270, 44, 56, 18);
  titled(OptionButton2, u"Exclude", u'x');
  place(OptionButton2, 270, 64, 56, 18);
  titled(CommandButton5, u"Add", u'A');
  place(CommandButton5, 330, 17, 52, 20);
  titled(CommandButton6, u"Remove", u'R');
  place(CommandButton6, 330, 41, 52, 20);
  titled(CommandButton11, u"Clear", u'C');
  place(CommandButton11, 330, 65, 52, 20);
  titled(CommandButton12, u"Edit", u'E');
  place(CommandButton12, 330, 89, 52, 20);
  titled(Label6, u"File Date :", u'l');
  place(Label6, 6, 122, 90, 12);
  place(ComboBox2, 6, 134, 92, 18);
  place(ComboBox3, 104, 134, 62, 18);
  place(TextBox3, 172, 134, 86, 18);
  titled(Label7, u"And");
  place(Label7, 264, 137, 22, 12);
  place(TextBox4, 288, 134, 86, 18);
  for (forms::ComboBox* combo : {&ComboBox1, &ComboBox2, &ComboBox3}) {
    combo->setStyle(forms::ComboStyle::dropDownList);
  }
  // The dates come only from the picker.
  TextBox3.setLocked(true);
  TextBox4.setLocked(true);

  // Option page.
  titled(Frame1, u"Copy Or Move");
  place(Frame1, 6, 4, 196, 158);
  titled(OptionButton6, u"The File Date Is Newer", u'N');
  place(OptionButton6, 8, 12, 180, 16);
  titled(OptionButton7, u"The File Date Is Older", u'e');
  place(OptionButton7, 8, 29, 180, 16);
  titled(OptionButton8, u"Any File Date", u't');
  place(OptionButton8, 8, 46, 180, 16);
  titled(CheckBox4, u"The File Size Is Bigger", u'B');
  place(CheckBox4, 8, 67, 180, 16);
  titled(CheckBox5, u"The File Size Is Smaller", u'S');
  place(CheckBox5, 8, 84, 180, 16);
  titled(CheckBox6, u"The File Size Is Same", u'a');
  place(CheckBox6, 8, 101, 180, 16);
  titled(Label5, u"File Existence In Target Folder :", u'x');
  place(Label5, 8, 120, 180, 12);
  place(ComboBox1, 8, 132, 180, 18);
  titled(Frame2, u"Delete");
  place(Frame2, 208, 4, 174, 62);
  titled(CheckBox7, u"Move The File To Recycle Bin", u'R');
  place(CheckBox7, 8, 14, 160, 16);
  titled(CheckBox8, u"Show Confirmation Message", u'w');
  place(CheckBox8, 8, 34, 160, 16);

  // Setting page.
  titled(Label4, u"Setting File Name :", u'S');
  place(Label4, 6, 6, 150, 12);
  place(TextBox2, 6, 18, 376, 18);
  TextBox2.setLocked(true);
  titled(CommandButton8, u"Load Setting", u'L');
  place(CommandButton8, 6, 44, 84, 24);
  titled(CommandButton9, u"Save Setting", u'V');
  place(CommandButton9, 96, 44, 84, 24);

  // Below the pages.
  titled(OptionButton3, u"Copy", u'y');
  place(OptionButton3, 6, 200, 42, 18);
  titled(OptionButton4, u"Move", u'M');
  place(OptionButton4, 48, 200, 46, 18);
  titled(OptionButton5, u"Delete", u'D');
  place(OptionButton5, 96, 200, 52, 18);
  titled(CommandButton1, u"OK");
  place(CommandButton1, 284, 198, 50, 24);
  titled(CommandButton2, u"Cancel");
  place(CommandButton2, 338, 198, 52, 24);
  HelpTeks.setVisible(false);
  place(HelpTeks, 400, 6, 220, common::kHiddenPanelHeight);

  // Values at start, set before the events are bound.
  OptionButton3.setValue(true);
  OptionButton1.setValue(true);
  OptionButton6.setValue(true);
  CheckBox4.setValue(true);
  CheckBox5.setValue(true);
  CheckBox6.setValue(true);
  CheckBox7.setValue(true);
  for (forms::Control* off : std::initializer_list<forms::Control*>{
           &CommandButton1, &CommandButton4, &CommandButton10, &CommandButton9, &OptionButton2,
           &CommandButton5, &CommandButton6, &CommandButton11, &CommandButton12}) {
    off->setEnabled(false);
  }
}

void MainForm::bindEvents() {
  onInitialize = [this] { Form_Initialize(); };
  onLayout = [this] { help_.noteWidth(*this); };
  onActivate = [this] {
    help_.noteWidth(*this);
    repaint();
  };
  onQueryClose = [this](std::int16_t& cancel, std::int16_t mode) { Form_QueryClose(cancel, mode); };
  onTerminate = [this] { unloadTimerForm(); };

  CommandButton2.onClick = [this] { exitprogram(); };
  CommandButton3.onClick = [this] { addfolderpair(); };
  ListBox1.onDblClick = [this] { addfolderpair(); };
  ListBox2.onDblClick = [this] { addfolderpair(); };
  CommandButton4.onClick = [this] { removefolderpair(); };
  CommandButton10.onClick = [this] { clearfolderpairs(); };
  ListBox1.onEnter = [this] { leadinglist_ = 1; };
  ListBox2.onEnter = [this] { leadinglist_ = 3; };

  OptionButton3.onClick = [this] {
    if (!OptionButton3.value()) return;
    OptionButton4.setValue(false);
    leavedeletemode();
    OptionButton5.setValue(false);
  };
  OptionButton4.onClick = [this] {
    if (!OptionButton4.value()) return;
    OptionButton3.setValue(false);
    leavedeletemode();
    OptionButton5.setValue(false);
  };
  OptionButton5.onClick = [this] { enterdeletemode(); };
  for (forms::OptionButton* rule : {&OptionButton6, &OptionButton7, &OptionButton8}) {
    rule->onClick = [this, rule] { dateRuleClick(*rule); };
  }
  for (forms::CheckBox* size : {&CheckBox4, &CheckBox5, &CheckBox6}) {
    size->onClick = [this, size] { sizeRuleClick(*size); };
  }

  TextBox1.onChange = [this] { normalisePatternBox(); };
  TextBox1.onDblClick = [this] { browsePattern(); };
  CommandButton7.onClick = [this] { browsePattern(); };
  CommandButton5.onClick = [this] { addPatternEntry(); };
  CommandButton6.onClick = [this] { removePatternEntry(false); };
  CommandButton12.onClick = [this] { removePatternEntry(true); };
  CommandButton11.onClick = [this] { clearPatternEntries(); };
  // Include and Exclude each clear the other.
  OptionButton1.onClick = [this] {
    if (OptionButton1.value()) OptionButton2.setValue(false);
  };
  OptionButton2.onClick = [this] {
    if (OptionButton2.value()) OptionButton1.setValue(false);
  };

  ComboBox2.onChange = [this] { dateKindChanged(); };
  ComboBox3.onChange = [this] { conditionChanged(); };
  TextBox3.onDblClick = [this] { pickDate(0); };
  TextBox4.onDblClick = [this] { pickDate(1); };

  CommandButton8.onClick = [this] { loadSetting(); };
  CommandButton9.onClick = [this] { saveSetting(); };
  CommandButton1.onClick = [this] { CommandButton1_Click(); };
}

void MainForm::bindHelp() {
  const std::pair<forms::Control*, std::u16string_view> topics[] = {
      {&CommandButton3, u"button3"},
      {&CommandButton4, u"button4"},
      {&CommandButton5, u"button5"},
      {&CommandButton6, u"button6"},
      {&CommandButton7, u"button7"},
      {&CommandButton8, u"button8"},
      {&CommandButton9, u"button9"},
      {&CommandButton10, u"button10"},
      {&CommandButton11, u"button11"},
      {&CommandButton12, u"button12"},
      {&OptionButton1, u"option1"},
      {&OptionButton2, u"option2"},
      {&OptionButton3, u"option3"},
      {&OptionButton4, u"option4"},
      {&OptionButton5, u"option5"},
      {&OptionButton6, u"option6"},
      {&OptionButton7, u"option7"},
      {&OptionButton8, u"option8"},
      {&CheckBox1, u"check1"},
      {&CheckBox4, u"check4"},
      {&CheckBox5, u"check5"},
      {&CheckBox6, u"check6"},
      {&CheckBox7, u"check7"},
      {&CheckBox8, u"check8"},
      {&ComboBox1, u"combo1"},
      {&ComboBox2, u"combo2"},
      {&ComboBox3, u"combo2"},
      {&ListBox1, u"list1"},
      {&ListBox2, u"list2"},
      {&ListBox3, u"list3"},
      {&TextBox1, u"text1"},
      {&TextBox2, u"text2"},
      {&MultiPage1, u"form"},
      {&Frame1, u"form"},
      {&Frame2, u"form"},
  };
  for (const auto& [control, topic] : topics) {
    control->onMouseUp = [this, topic = topic](std::int16_t button, std::int16_t, float, float) {
      if (button == forms::kRightButton) helpdibuka(topic, 0);
    };
  }
  onMouseUp = [this](std::int16_t button, std::int16_t, float, float) {
    if (button == forms::kRightButton) helpdibuka(u"form", 0);
  };
  for (forms::Label* label : {&Label1, &Label2, &Label3, &Label4, &Label5, &Label6}) {
    label->onMouseUp = [this, label](std::int16_t button, std::int16_t, float, float) {
      if (button != forms::kRightButton) return;
      const LabelHelp named = labelhelp(label->name());
      if (forms::Control* target = control(named.control)) {
        common::showcontrolhelp(*this, *target, named.topic);
      }
    };
  }
  closehelponrightclick(*this, HelpTeks, help_);
}

base::DaySerial MainForm::today() const {
  return static_cast<base::DaySerial>(std::floor(host().clock().now()));
}

void MainForm::Form_Initialize() {
  if (common::getplatformid(services_.platform) == 0) {
    host().msgBox(u"Shiftwell Only Works Under Windows", forms::vbInformation, caption());
    refused_ = true;
    return;
  }
  resetsharedstate(true);
  common::tellsetasidesettings(host(), services_.registry, caption());
  ComboBox1.setList({u"Exist Or NOT Exist", u"Exist", u"NOT Exist"});
  ComboBox1.setListIndex(0);
  ComboBox3.setList({u"After", u"Before", u"Exactly", u"Between"});
  ComboBox3.setListIndex(0);
  const std::u16string now = formatDateText(today());
  TextBox3.setText(now);
  TextBox4.setText(now);
  filterdates_ = {TextBox3.text(), TextBox4.text()};
  ComboBox2.setList({u"Not Specified", u"Last Modified", u"Last Accessed", u"Created"});
  ComboBox2.setListIndex(0);
  timerForm_ = forms::load<FolderTimerForm>(host());
  timerForm_->Timer1.onTimer = [this] { syncfolderlists(); };
  MultiPage1.setValue(0);
  keys_.dropDownShown = false;
}

void MainForm::resetsharedstate(bool repairRegistry) {
  if (repairRegistry) common::clearselfappid(services_.registry);
  keys_.dropDownShown = false;
  pendingshortcut_ = 0;
}

void MainForm::Form_QueryClose(std::int16_t& cancel, std::int16_t closeMode) {
  (void)cancel;
  // Closed by code: the exit path that unloads has shown the about box already.
  if (closeMode == forms::vbFormCode) return;
  unloadTimerForm();
  hide();
  common::showaboutwithlogin(host(), services_.platform);
}

void MainForm::exitprogram() {
  unloadTimerForm();
  hide();
  common::showaboutwithlogin(host(), services_.platform);
  unload();
}

void MainForm::unloadTimerForm() {
  if (!timerForm_) return;
  auto form = std::move(timerForm_);
  form->unload();
}

void MainForm::stopTimer() {
  if (timerForm_) timerForm_->Timer1.setEnabled(false);
}

void MainForm::startTimer() {
  if (timerForm_) timerForm_->Timer1.setEnabled(true);
}

void MainForm::helpdibuka(std::u16string_view yangbuka, std::int16_t kode1) {
  (void)kode1;
  showmainhelp(*this, units_, CommandButton2, help_, yangbuka);
}

void MainForm::dateRuleClick(forms::OptionButton& clicked) {
  if (!clicked.value()) return;
  for (forms::OptionButton* rule : {&OptionButton6, &OptionButton7, &OptionButton8}) {
    if (rule != &clicked) rule->setValue(false);
  }
}

void MainForm::sizeRuleClick(forms::CheckBox& clicked) {
  // At least one size rule holds.
  if (!clicked.value() && !CheckBox4.value() && !CheckBox5.value() && !CheckBox6.value()) {
    clicked.setValue(true);
  }
}

int runshiftwell(forms::Host& host, ShiftwellServices& services) {
  auto form = forms::load<MainForm>(host, services);
  if (form->refused()) {
    form->unload();
    return 1;
  }
  form->show(forms::ShowMode::modal);
  // Every way out shows the about box; a dialog hidden some other way leaves the same way.
  if (form->loaded()) form->exitprogram();
  return 0;
}

}  // namespace filemanager
