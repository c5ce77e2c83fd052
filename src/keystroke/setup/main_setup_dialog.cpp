#include "keystroke/setup/main_setup_dialog.h"

#include <algorithm>
#include <array>

#include "base/number.h"
#include "base/text.h"
#include "common/about_box.h"
#include "common/dialog_helpers.h"
#include "common/hourglass.h"
#include "common/list_helpers.h"
#include "common/startup_checks.h"
#include "keystroke/engine/target_windows.h"
#include "keystroke/engine/word_session.h"
#include "platform/forms/constants.h"
#include "platform/forms/host.h"
#include "platform/system/settings.h"
#include "platform/word/application/application.h"
#include "platform/word/document/document.h"
#include "platform/word/document/tables.h"
#include "platform/word/text/error.h"

namespace keystroke {

namespace {

constexpr std::u16string_view kCaption = u"Tapster";

using common::place;

template <class C>
void titled(C& c, std::u16string text, char16_t letter = 0) {
  c.setCaption(std::move(text));
  if constexpr (requires { c.setAccelerator(letter); }) {
    if (letter != 0) c.setAccelerator(letter);
  }
}

void numbers(forms::ListControl& list, std::int32_t to) {
  std::int32_t step = 1;
  common::addnumberrange(list, 1, to, true, step);
}

}  // namespace

std::optional<std::int64_t> applicationidfromtext(std::u16string_view text) {
  if (text.empty() || text.size() > 18) return std::nullopt;
  std::int64_t id = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return std::nullopt;
    id = id * 10 + (c - u'0');
  }
  return id;
}

UserForm30::UserForm30(forms::Host& host, SetupServices& services)
    : forms::Form(host, u"UserForm30"), s_(services) {
  designControls();
  bindEvents();
  bindPageEvents();
  bindMouse();
  bindTaskEvents();
  bindKeys();
  buildShortcuts();
}

void UserForm30::designControls() {
  setCaption(std::u16string(kCaption));
  move(0, 0, 402 * forms::kTwipsPerPoint, 384 * forms::kTwipsPerPoint);
  setStartUpPosition(forms::StartUpPosition::centerScreen);

  place(MultiPage1, 6, 6, 384, 320);
  Page1.setAccelerator(u'g');
  Page2.setAccelerator(u'S');
  Page2.setControlTipText(u"Source Application");
  Page3.setAccelerator(u'T');
  Page3.setControlTipText(u"Target Application");
  Page4.setAccelerator(u'C');
  Page5.setAccelerator(u'D');

  // Setting.
  titled(Frame6, u"Setting Source File");
  place(Frame6, 6, 4, 366, 72);
  titled(Label29, u"File Name :", u'F');
  place(Label29, 8, 12, 120, 12);
  place(TextBox6, 8, 24, 348, 18);
  titled(CommandButton6, u"Load Setting From File", u'L');
  place(CommandButton6, 8, 46, 120, 20);
  titled(CommandButton7, u"Save Setting", u'v');
  place(CommandButton7, 134, 46, 80, 20);
  titled(Frame7, u"Message Box");
  place(Frame7, 6, 82, 366, 208);
  titled(CheckBox3, u"Show Message Box", u'h');
  place(CheckBox3, 8, 18, 150, 16);
  titled(Label32, u"Button Style :", u'B');
  place(Label32, 190, 21, 68, 12);
  place(ComboBox13, 260, 18, 96, 18);
  titled(Label30, u"Message Text :", u'M');
  place(Label30, 8, 40, 120, 12);
  place(TextBox7, 8, 52, 348, 146);
  TextBox7.setMultiLine(true);
  TextBox7.setWordWrap(true);
  TextBox7.setScrollBars(forms::ScrollBars::vertical);

  // Source App.
  titled(OptionButton6, u"Microsoft Word ", u'W');
  place(OptionButton6, 6, 8, 160, 16);
  titled(Label12, u"Document Name :", u'u');
  place(Label12, 24, 28, 150, 12);
  place(ComboBox8, 24, 40, 348, 18);
  titled(OptionButton7, u"Other Application", u'A');
  place(OptionButton7, 6, 70, 160, 16);
  titled(Frame4, u"Other Application");
  place(Frame4, 24, 90, 348, 88);
  titled(Label1, u"Application Name :", u'p');
  place(Label1, 8, 12, 150, 12);
  place(ComboBox1, 8, 24, 330, 18);
  titled(Label24, u"Number Of Cycle :", u'N');
  place(Label24, 8, 48, 150, 12);
  place(TextBox4, 8, 60, 80, 18);

  // Target App.
  titled(Label2, u"Number Of Target Application :", u'N');
  place(Label2, 6, 10, 160, 12);
  place(ComboBox2, 170, 7, 50, 18);
  titled(Label3, u"Current Application :", u'u');
  place(Label3, 6, 32, 160, 12);
  place(ComboBox3, 170, 29, 50, 18);
  titled(Label4, u"Target Application  ## Name :", u'A');
  place(Label4, 6, 54, 300, 12);
  place(ComboBox4, 6, 66, 366, 18);
  titled(Label5, u"Key To Open Dialog Box :", u'K');
  place(Label5, 6, 92, 180, 12);
  place(ListBox2, 6, 104, 180, 186);
  titled(Label6, u"Key To Close Dialog Box :", u'y');
  place(Label6, 192, 92, 180, 12);
  place(ListBox3, 192, 104, 180, 186);

  // Controls.
  titled(Label7, u"Number Of Target Control :", u'N');
  place(Label7, 6, 10, 140, 12);
  place(ComboBox6, 148, 7, 50, 18);
  titled(Label8, u"Current control :", u'u');
  place(Label8, 222, 10, 88, 12);
  place(ComboBox7, 312, 7, 50, 18);
  titled(Label20, u"Control ## Name :", u'C');
  place(Label20, 6, 32, 200, 12);
  place(ComboBox15, 6, 44, 294, 18);
  // No drop button until a target application gives it names to list.
  ComboBox15.setShowDropButtonWhen(forms::ShowDropButtonWhen::never);
  titled(CommandButton9, u"Get Name", u'm');
  place(CommandButton9, 306, 43, 66, 20);
  titled(CheckBox5, u"Possible Control", u'P');
  place(CheckBox5, 6, 70, 110, 16);
  titled(Label33, u"Enabled :", u'b');
  place(Label33, 124, 72, 48, 12);
  place(ComboBox16, 174, 69, 60, 18);
  titled(Label34, u"Checked :", u'h');
  place(Label34, 244, 72, 50, 12);
  place(ComboBox17, 298, 69, 60, 18);
  titled(Label9, u"Key To Enter Control ### :", u'K');
  place(Label9, 6, 94, 220, 12);
  place(ListBox4, 6, 106, 366, 150);
  titled(CheckBox1, u"Assign Task To Control ###", u'A');
  place(CheckBox1, 6, 266, 220, 16);

  // Do At Control: one task frame at a time, 36 points from the top.
  titled(Label31, u"Task At Control ## :", u'A');
  place(Label31, 6, 11, 110, 12);
  place(ComboBox5, 118, 8, 210, 18);
  titled(Frame41, u"Press Key At Target Control ");
  place(Frame41, 6, 36, 366, 250);
  titled(Label10, u"Key To Press :", u'K');
  place(Label10, 8, 12, 200, 12);
  place(ListBox5, 8, 24, 348, 216);
  titled(Frame42, u"Type At Target Control");
  place(Frame42, 6, 36, 366, 54);
  titled(Label11, u"Key To Type Text :", u'y');
  place(Label11, 8, 12, 200, 12);
  place(TextBox1, 8, 24, 348, 18);
  titled(Frame43, std::u16string(kReadFromTables));
  place(Frame43, 6, 36, 366, 250);
  titled(Label18, u"Tables List", u'L');
  place(Label18, 8, 12, 110, 12);
  titled(Label15, u"Tables List");
  place(Label15, 8, 12, 110, 12);
  Label15.setVisible(false);  // the designer's spare twin of Label18
  place(ListBox1, 8, 24, 110, 98);
  ListBox1.setMultiSelect(forms::MultiSelect::extended);
  titled(OptionButton5, u"Read Key By Row", u'y');
  place(OptionButton5, 128, 24, 130, 16);
  titled(OptionButton4, u"Read Key By Column", u'u');
  place(OptionButton4, 128, 42, 130, 16);
  titled(Label36, u"From Row :", u'm');
  place(Label36, 128, 68, 62, 12);
  place(ComboBox18, 192, 65, 50, 18);
  titled(Label35, u"To Row :", u'w');
  place(Label35, 252, 68, 48, 12);
  place(ComboBox19, 304, 65, 50, 18);
  titled(Label16, u"From Column :", u'F');
  place(Label16, 128, 92, 62, 12);
  place(ComboBox11, 192, 89, 50, 18);
  titled(Label17, u"To Column :", u'n');
  place(Label17, 252, 92, 50, 12);
  place(ComboBox12, 304, 89, 50, 18);
  titled(Frame2, u"Add Text");
  place(Frame2, 8, 138, 348, 106);
  titled(Label19, u"Key To Add Text :", u'x');
  place(Label19, 8, 12, 200, 12);
  place(TextBox2, 8, 24, 330, 18);
  titled(OptionButton8, u"Add Text Before Key", u'B');
  place(OptionButton8, 8, 50, 160, 16);
  titled(OptionButton9, u"Add Text After Key", u'D');
  place(OptionButton9, 8, 68, 160, 16);
  titled(OptionButton10, u"Both", u'h');
  place(OptionButton10, 8, 86, 160, 16);
  titled(Frame44, std::u16string(kPressAtSource));
  place(Frame44, 6, 36, 366, 254);
  titled(Label21, u"Key To Open Dialog Box :", u'K');
  place(Label21, 8, 12, 170, 12);
  place(ListBox6, 8, 24, 170, 70);
  titled(Label22, u"Key To Close Dialog Box :", u'y');
  place(Label22, 186, 12, 170, 12);
  place(ListBox7, 186, 24, 170, 70);
  titled(CheckBox2, u"Close Dialog Box After Pressing Key At Source Application", u'B');
  place(CheckBox2, 8, 100, 348, 16);
  titled(Label23, u"Key To Press At Active Control In Source Application :", u'n');
  place(Label23, 8, 122, 348, 12);
  place(ListBox8, 8, 134, 348, 50);
  titled(Label25, u"Key To Press At Target Control In Target Application :", u'P');
  place(Label25, 8, 190, 348, 12);
  place(ListBox9, 8, 202, 348, 44);
  titled(Frame45, u"Macro Name And Location");
  place(Frame45, 6, 36, 366, 148);
  titled(Label26, u"Macro In Document :", u'u');
  place(Label26, 8, 12, 200, 12);
  place(ComboBox9, 8, 24, 348, 18);
  titled(Label27, u"Module Name :", u'M');
  place(Label27, 8, 48, 200, 12);
  place(ComboBox10, 8, 60, 348, 18);
  titled(Label28, u"Macro Name :", u'N');
  place(Label28, 8, 84, 200, 12);
  place(ComboBox14, 8, 96, 348, 18);
  titled(CheckBox4, u"Press Macro Result At Target Control", u'P');
  place(CheckBox4, 8, 124, 300, 16);
  for (forms::Frame* frame : {&Frame41, &Frame42, &Frame43, &Frame44, &Frame45}) {
    frame->setVisible(false);
  }

  // Below the pages.
  titled(CommandButton5, u"Edit Key", u'E');
  place(CommandButton5, 6, 332, 60, 22);
  titled(CommandButton3, u"Other File", u'O');
  place(CommandButton3, 70, 332, 60, 22);
  titled(CommandButton4, u"Refresh", u'R');
  place(CommandButton4, 134, 332, 60, 22);
  titled(CommandButton8, u"Activate", u'v');
  place(CommandButton8, 198, 332, 60, 22);
  titled(CommandButton1, u"OK");
  place(CommandButton1, 272, 332, 56, 22);
  CommandButton1.setDefault(true);
  titled(CommandButton2, u"Cancel");
  place(CommandButton2, 334, 332, 56, 22);
  HelpTeks.setVisible(false);
  place(HelpTeks, 400, 6, 220, common::kHiddenPanelHeight);

  for (forms::ComboBox* list :
       {&ComboBox1, &ComboBox2, &ComboBox3, &ComboBox4, &ComboBox5, &ComboBox6, &ComboBox7,
        &ComboBox8, &ComboBox9, &ComboBox10, &ComboBox11, &ComboBox12, &ComboBox13, &ComboBox14,
        &ComboBox16, &ComboBox17, &ComboBox18, &ComboBox19}) {
    list->setStyle(forms::ComboStyle::dropDownList);
  }

  // As designed: a Word document is the source; rows read first, text added before a key.
  OptionButton6.setValue(true);
  OptionButton5.setValue(true);
  OptionButton8.setValue(true);
  CheckBox4.setValue(true);
}

void UserForm30::bindEvents() {
  onInitialize = [this] { UserForm_Initialize(); };
  onLayout = [this] { help_.noteWidth(*this); };
  onActivate = [this] { help_.noteWidth(*this); };
  onQueryClose = [this](std::int16_t& cancel, std::int16_t mode) {
    UserForm_QueryClose(cancel, mode);
  };
  CommandButton1.onClick = [this] { CommandButton1_Click(); };
  CommandButton2.onClick = [this] { CommandButton2_Click(); };
  CommandButton4.onClick = [this] { CommandButton4_Click(); };
  CommandButton6.onClick = [this] { CommandButton6_Click(); };
  CommandButton7.onClick = [this] { CommandButton7_Click(); };
  savesetting = [this] { return savesettingfile(); };
}

void UserForm30::bindMouse() {
  const std::pair<forms::Control*, std::u16string_view> topics[] = {
      {&ComboBox1, u"combo1"},
      {&ComboBox2, u"combo2"},
      {&ComboBox3, u"combo3"},
      {&ComboBox4, u"combo4"},
      {&ComboBox5, u"combo5"},
      {&ComboBox6, u"combo6"},
      {&ComboBox7, u"combo7"},
      {&ComboBox8, u"combo8"},
      {&ComboBox9, u"combo9"},
      {&ComboBox10, u"combo10"},
      {&ComboBox11, u"combo11"},
      {&ComboBox12, u"combo12"},
      {&ComboBox13, u"combo13"},
      {&ComboBox14, u"combo14"},
      {&ComboBox15, u"combo15"},
      {&ComboBox16, u"combo16"},
      {&ComboBox17, u"combo17"},
      {&ComboBox18, u"combo18"},
      {&ComboBox19, u"combo19"},
      {&TextBox1, u"text1"},
      {&TextBox2, u"text2"},
      {&TextBox4, u"text4"},
      {&TextBox6, u"text6"},
      {&TextBox7, u"text7"},
      {&CheckBox1, u"check1"},
      {&CheckBox2, u"check2"},
      {&CheckBox3, u"check3"},
      {&CheckBox4, u"check4"},
      {&CheckBox5, u"check5"},
      {&OptionButton4, u"option4"},
      {&OptionButton5, u"option5"},
      {&OptionButton6, u"option6"},
      {&OptionButton7, u"option7"},
      {&OptionButton8, u"option8"},
      {&OptionButton9, u"option9"},
      {&OptionButton10, u"option10"},
      {&ListBox2, u"list2"},
      {&ListBox3, u"list3"},
      {&ListBox4, u"list4"},
      {&ListBox5, u"list5"},
      {&ListBox6, u"list6"},
      {&ListBox7, u"list7"},
      {&ListBox8, u"list8"},
      {&ListBox9, u"list9"},
      {&CommandButton3, u"button3"},
      {&CommandButton4, u"button4"},
      {&CommandButton5, u"button5"},
      {&CommandButton6, u"button6"},
      {&CommandButton7, u"button7"},
      {&CommandButton8, u"button8"},
      {&CommandButton9, u"button9"},
      {&MultiPage1, u"form"},
      {&Frame2, u"form"},
      {&Frame4, u"form"},
      {&Frame6, u"form"},
      {&Frame7, u"form"},
      {&Frame41, u"form"},
      {&Frame42, u"form"},
      {&Frame43, u"form"},
      {&Frame44, u"form"},
      {&Frame45, u"form"},
  };
  for (const auto& [control, topic] : topics) {
    control->onMouseUp = [this, topic = topic](std::int16_t button, std::int16_t, float, float) {
      onlabelmouseup(button, topic);
    };
  }
  onMouseUp = [this](std::int16_t button, std::int16_t, float, float) {
    onlabelmouseup(button, u"form");
  };
  // No help on OK and Cancel.
  for (forms::CommandButton* button : {&CommandButton1, &CommandButton2}) {
    button->onMouseUp = [this](std::int16_t, std::int16_t, float, float) { followfocus(); };
  }
  // A label's right click asks for the help of the control it captions.
  const std::array<std::tuple<forms::Label*, forms::Control*, std::u16string_view>, 33> labels{{
      {&Label1, &ComboBox1, u"combo1"},    {&Label2, &ComboBox2, u"combo2"},
      {&Label3, &ComboBox3, u"combo3"},    {&Label4, &ComboBox4, u"combo4"},
      {&Label5, &ListBox2, u"list2"},      {&Label6, &ListBox3, u"list3"},
      {&Label7, &ComboBox6, u"combo6"},    {&Label8, &ComboBox7, u"combo7"},
      {&Label9, &ListBox4, u"list4"},      {&Label10, &ListBox5, u"list5"},
      {&Label11, &TextBox1, u"text1"},     {&Label12, &ComboBox8, u"combo8"},
      {&Label16, &ComboBox11, u"combo11"}, {&Label17, &ComboBox12, u"combo12"},
      {&Label18, &ListBox1, u"list1"},     {&Label19, &TextBox2, u"text2"},
      {&Label20, &ComboBox15, u"combo15"}, {&Label21, &ListBox6, u"list6"},
      {&Label22, &ListBox7, u"list7"},     {&Label23, &ListBox8, u"list8"},
      {&Label24, &TextBox4, u"text4"},     {&Label25, &ListBox9, u"list9"},
      {&Label26, &ComboBox9, u"combo9"},   {&Label27, &ComboBox10, u"combo10"},
      {&Label28, &ComboBox14, u"combo14"}, {&Label29, &TextBox6, u"text6"},
      {&Label30, &TextBox7, u"text7"},     {&Label31, &ComboBox5, u"combo5"},
      {&Label32, &ComboBox13, u"combo13"}, {&Label33, &ComboBox16, u"combo16"},
      {&Label34, &ComboBox17, u"combo17"}, {&Label35, &ComboBox19, u"combo19"},
      {&Label36, &ComboBox18, u"combo18"},
  }};
  for (const auto& [label, target, topic] : labels) {
    label->onMouseUp = [this, target = target, topic = topic](std::int16_t button, std::int16_t,
                                                              float, float) {
      if (button == forms::kRightButton) common::showcontrolhelp(*this, *target, topic);
    };
  }
}

void UserForm30::UserForm_Initialize() {
  SetupState& state = s_.state;
  switch (common::getplatformid(s_.platform)) {
    case 1:
      state.isNT = false;
      break;
    case 2:
      state.isNT = true;
      break;
    default:
      host().msgBox(u"Tapster Only Works Under Windows", forms::vbInformation, tag());
      ended_ = true;
      s_.word.release();
      return;
  }
  state.closedByUser = true;
  state.useWord = true;
  if (s_.word.connectword(true)) state.closedByUser = false;
  if (state.closedByUser) {
    ended_ = true;
    s_.word.release();
    return;
  }
  applyColours();
  resetglobals(state, s_.registry);
  common::tellsetasidesettings(host(), s_.registry, kCaption);
  refreshing_ = true;
  state.setupActive = true;

  ComboBox5.setList(
      {u"Press Key At Target Control", u"Type At Target Control", u"", u"Run A Macro"});
  ComboBox13.setList({u"Yes No", u"OK Cancel"});
  ComboBox13.setListIndex(0);
  state.appListCount = 0;
  numbers(ComboBox2, 99);
  refreshsetup();
  numbers(ComboBox6, 99);
  ComboBox6.setListIndex(0);
  TextBox4.setText(u"1");
  if (s_.word.connectword(true)) scanmacros();
  MultiPage1.setValue(0);
  chooseSourceType();
  CommandButton1.setEnabled(false);
  CommandButton7.setEnabled(false);
  refreshing_ = false;
  disablekeybuttons();
  common::trysetfocus(CommandButton6);
  keys_.dropDownShown = false;
  followfocus();
}

void UserForm30::applyColours() {
  sys::Settings settings(s_.registry);
  const std::array<forms::Control*, 8> keyLists{&ListBox2, &ListBox3, &ListBox4, &ListBox5,
                                                &ListBox6, &ListBox7, &ListBox8, &ListBox9};
  // Each colour falls back to the look of "Application Name"; a stored colour that is not a
  // number leaves the rest as designed.
  const std::pair<std::u16string_view, bool> colours[] = {{u"BackColor", false},
                                                          {u"TextColor", true}};
  for (const auto& [key, isText] : colours) {
    const std::int32_t fallback = isText ? ComboBox1.foreColor() : ComboBox1.backColor();
    const std::optional<std::u16string> stored = settings.find(u"Quillmate", u"Tapster", key);
    std::optional<std::int64_t> colour = fallback;
    if (stored) colour = applicationidfromtext(*stored);
    if (!colour || *colour > 0x7fffffff) return;
    common::applykeylistcolour(keyLists, static_cast<std::int32_t>(*colour), isText);
  }
}

// The source type as start-up finds it: a Word document while there are documents to read.
void UserForm30::chooseSourceType() {
  SetupState& state = s_.state;
  if (ComboBox8.listCount() > 0 && OptionButton6.value()) {
    OptionButton7.setValue(false);
    setthirdkind(kReadFromTables);
    ComboBox8.setEnabled(true);
    Frame4.setEnabled(false);
    state.sourceAppName.reset();
    state.sourceAppWindow.reset();
    sourceDisplayName_.clear();
    const std::int32_t chosen = std::max(ComboBox8.listIndex(), 0);
    if (static_cast<std::size_t>(chosen) < documentTables_.size()) {
      state.sourceDocument = documentTables_[static_cast<std::size_t>(chosen)].fullName;
    }
    return;
  }
  OptionButton7.setValue(true);
  OptionButton6.setValue(false);
  state.sourceDocument.reset();
  if (ComboBox1.listIndex() >= 0 &&
      static_cast<std::size_t>(ComboBox1.listIndex()) < state.windowList.size()) {
    const WindowEntry& row = state.windowList[static_cast<std::size_t>(ComboBox1.listIndex())];
    sourceDisplayName_ = ComboBox1.text();
    state.sourceAppName = row.title;
    state.sourceAppWindow = row.handle;
  }
  state.cycleCount = static_cast<std::int32_t>(base::val(TextBox4.text()));
  setthirdkind(kPressAtSource);
  Frame4.setEnabled(true);
  ComboBox8.setEnabled(false);
}

void UserForm30::setPagesEnabled(bool on) {
  MultiPage1.setEnabled(on);
  for (std::int32_t i = 0; i < MultiPage1.pageCount(); ++i) MultiPage1.page(i).setEnabled(on);
  // The task page stays closed while the shown control has no task.
  if (const ControlTask* t = currenttask(); on && t && t->assigned != true) {
    Page5.setEnabled(false);
  }
}

void UserForm30::marklistsnotready() {
  listsReady_ = false;
  CommandButton1.setEnabled(false);
  setPagesEnabled(false);
}

bool UserForm30::setupready(std::u16string& message) {
  const SetupState& state = s_.state;
  const SetupTables& tables = state.tables;
  if (!listsReady_) return false;
  const std::int32_t appCount = state.targetAppCount.value_or(0);
  if (appCount < 1 || appCount > tables.allocatedApps()) return false;
  const TargetApp& last = tables.apps[static_cast<std::size_t>(appCount - 1)];
  if (last.controlCount <= 0 || last.controlCount > tables.allocatedControls()) return false;
  const ControlTask& lastControl = tables.tasks[static_cast<std::size_t>(appCount - 1)]
                                               [static_cast<std::size_t>(last.controlCount - 1)];
  if (!lastControl.assigned) return false;
  if (ComboBox3.listCount() == 0 && ComboBox7.listCount() == 0) return false;

  const bool word = wordSource();
  if (word) {
    if (ComboBox8.listCount() == 0) return false;
    const std::int32_t chosen = ComboBox8.listIndex();
    const std::u16string document = state.sourceDocument.value_or(u"");
    if (chosen < 0 || static_cast<std::size_t>(chosen) >= documentTables_.size() ||
        !base::equalsNoCase(documentTables_[static_cast<std::size_t>(chosen)].fullName, document)) {
      message = u"Can Not Find Document " + document;
      return false;
    }
  } else {
    if (ComboBox1.listCount() == 0) return false;
    const std::int32_t chosen = ComboBox1.listIndex();
    const WindowEntry* row =
        chosen >= 0 && static_cast<std::size_t>(chosen) < state.windowList.size()
            ? &state.windowList[static_cast<std::size_t>(chosen)]
            : nullptr;
    const bool sameTitle = row && base::equalsNoCase(row->title, state.sourceAppName.value_or(u""));
    const bool sameWindow = row && row->handle == state.sourceAppWindow.value_or(0);
    if (!sameTitle && !sameWindow) {
      message = u"Can Not Find Source Application " + sourceDisplayName_;
      return false;
    }
  }

  for (std::int32_t a = appCount; a >= 1; --a) {
    const TargetApp& app = tables.apps[static_cast<std::size_t>(a - 1)];
    if (app.controlCount <= 0 || app.name.empty()) return false;
    const bool listed = std::any_of(state.windowList.begin(), state.windowList.end(),
                                    [&app](const WindowEntry& row) {
                                      return row.title == app.name && row.handle == app.windowId;
                                    });
    if (!listed) {
      message = u"Can Not Find Target Application " + app.name;
      return false;
    }
    if (app.controlCount > tables.allocatedControls()) return false;
    for (std::int32_t c = app.controlCount; c >= 1; --c) {
      const ControlTask& t =
          tables.tasks[static_cast<std::size_t>(a - 1)][static_cast<std::size_t>(c - 1)];
      if (t.enterControl.keys.empty()) return false;
      if (t.possibleControl && t.controlName.empty()) return false;
      if (t.assigned != true) continue;
      switch (t.task) {
        case TaskKind::None:
          return false;
        case TaskKind::PressKeyAtControl:
          if (t.keyToPress.keys.empty()) return false;
          break;
        case TaskKind::TypeAtControl:
          if (t.typeText.empty()) return false;
          break;
        case TaskKind::ReadKeyFromTables:
          if (!word || t.tablesList.empty() || t.fromColumn == 0 || t.toColumn == 0 ||
              t.fromRow == 0 || t.toRow == 0) {
            return false;
          }
          break;
        case TaskKind::PressKeyAtSourceApp:
          if (word || t.keyAtSourceControl.keys.empty()) return false;
          break;
        case TaskKind::RunMacro:
          if (t.macroDocument.empty() || t.moduleName.empty() || t.macroName.empty()) {
            return false;
          }
          break;
      }
    }
  }
  return true;
}

void UserForm30::checkreadiness(bool show) {
  if (refreshing_) return;
  std::u16string message;
  const bool ready = setupready(message);
  CommandButton1.setEnabled(ready);
  CommandButton7.setEnabled(ready);
  if (!ready && show && !message.empty()) {
    host().msgBox(message, forms::vbExclamation, tag());
  }
}

void UserForm30::CommandButton1_Click() {
  const std::int32_t save = host().msgBox(u"Save Current Setting Before Proceeding ?",
                                          forms::vbQuestion + forms::vbYesNoCancel, tag());
  if (save == forms::vbCancel) return;
  if (save == forms::vbYes) {
    const SaveOutcome saved = savesetting ? savesetting() : SaveOutcome::NotSaved;
    // A setting that did not reach its file must not be lost without a word.
    if (saved != SaveOutcome::Saved &&
        host().msgBox(u"Current Setting Is Not Saved. Proceed Anyway ?",
                      forms::vbExclamation + forms::vbYesNo + forms::vbDefaultButton2,
                      tag()) != forms::vbYes) {
      return;
    }
  }
  if (CheckBox3.value() && !TextBox7.text().empty()) {
    const bool okCancel = ComboBox13.text() == u"OK Cancel";
    const std::int32_t answer = host().msgBox(
        TextBox7.text(),
        okCancel ? forms::vbInformation + forms::vbOKCancel : forms::vbQuestion + forms::vbYesNo,
        tag());
    if (answer == forms::vbNo || answer == forms::vbCancel) return;
  }
  {
    common::Hourglass wait(*this);
    refreshing_ = true;
    refreshsetup();
    refreshing_ = false;
    if (!listsReady_) return;
    checkreadiness(true);
    if (!CommandButton1.enabled()) return;
    SetupState& state = s_.state;
    RunSource source;
    source.wordDocument = wordSource();
    source.listedTables = ListBox1.listCount();
    source.maxRows = sourceMaxRows_;
    source.maxColumns = sourceMaxColumns_;
    source.displayName = sourceDisplayName_;
    source.dialogTag = tag();
    prepared_ = preparerun(state, source, s_.word, host());
    // The run starts once the dialog's loop has returned, never inside this handler.
    hide();
    state.setupActive = false;
    state.runState = RunState::Play;
  }
}

void UserForm30::exitprogram() {
  if (exited_) return;
  exited_ = true;
  s_.state.setupActive = false;
  hide();
  common::exitaboutbox(host(), s_.units, s_.word.userName(), [this] { s_.word.release(); });
  if (loaded()) unload();
}

void UserForm30::CommandButton2_Click() { exitprogram(); }

void UserForm30::UserForm_QueryClose(std::int16_t& cancel, std::int16_t closeMode) {
  (void)cancel;
  if (closeMode == forms::vbFormCode || exited_) return;
  s_.state.closedByUser = true;
  exited_ = true;
  s_.state.setupActive = false;
  hide();
  common::exitaboutbox(host(), s_.units, s_.word.userName(), [this] { s_.word.release(); });
}

void UserForm30::beforeHide(std::u16string_view formCode) {
  (void)formCode;
  s_.state.setupActive = false;
}

void UserForm30::afterHide(std::u16string_view formCode, forms::Form& dialog) {
  (void)formCode;
  (void)dialog;
  exitprogram();
}

void UserForm30::CommandButton4_Click() {
  {
    common::Hourglass wait(*this);
    refreshing_ = true;
    refreshsetup();
  }
  show(forms::ShowMode::modeless);
  refreshing_ = false;
  if (listsReady_) checkreadiness(false);
}

void UserForm30::onlabelmouseup(std::int16_t button, std::u16string_view topic) {
  if (button == forms::kRightButton && !topic.empty()) helpdibuka(topic, 0);
  followfocus();
}

void UserForm30::enableeditkeybutton(std::u16string_view keyList) {
  currentKeyList_ = keyList;
  CommandButton8.setEnabled(false);
  CommandButton5.setEnabled(true);
}

void UserForm30::enableactivatebutton() {
  CommandButton5.setEnabled(false);
  CommandButton8.setEnabled(true);
}

void UserForm30::disablekeybuttons() {
  if (refreshing_) return;
  CommandButton5.setEnabled(false);
  CommandButton8.setEnabled(false);
}

void UserForm30::followfocus() {
  if (!s_.state.setupActive) return;
  if (pendingShortcut_ != 0) runshortcut();
  forms::Control* focused = activeControl();
  if (focused == &MultiPage1) {
    forms::Page* page = MultiPage1.selectedPage();
    focused = page ? page->activeControl() : nullptr;
  }
  while (auto* frame = dynamic_cast<forms::Frame*>(focused)) {
    if (frame == &Frame41) {
      focused = &ListBox5;
    } else if (frame == &Frame42) {
      focused = &TextBox1;
    } else {
      focused = frame->activeControl();
    }
  }
  const std::u16string name = focused ? base::lcase(focused->name()) : u"";
  if (name.size() == 8 && name.starts_with(u"listbox") && name[7] >= u'2' && name[7] <= u'9') {
    enableeditkeybutton(u"list" + name.substr(7));
  } else if (name == u"combobox1" && OptionButton7.value()) {
    enableactivatebutton();
    lastTopic_ = u"combo1";
  } else if (name == u"combobox4") {
    enableactivatebutton();
    lastTopic_ = u"combo4";
  } else if (name == u"combobox9") {
    lastTopic_ = u"combo9";
  } else if (name == u"commandbutton5") {
    CommandButton8.setEnabled(false);
  } else if (name == u"commandbutton8") {
    CommandButton5.setEnabled(false);
  } else {
    disablekeybuttons();
  }
}

}  // namespace keystroke
