#include "keystroke/setup/replacement_dialog.h"

#include <initializer_list>

#include "base/number.h"
#include "base/text.h"
#include "common/dialog_helpers.h"
#include "common/help_markup.h"
#include "common/list_helpers.h"
#include "keystroke/engine/target_windows.h"
#include "platform/forms/constants.h"
#include "platform/forms/host.h"

namespace keystroke {

namespace {

constexpr std::u16string_view kCr = u"\r";

void fillUntilEmpty(forms::ComboBox& list, const std::vector<std::u16string>& names) {
  list.clear();
  for (const std::u16string& name : names) {
    if (name.empty()) break;
    list.addItem(name);
  }
}

std::int32_t indexNoCase(const forms::ComboBox& list, std::u16string_view name) {
  for (std::int32_t i = 0; i < list.listCount(); ++i) {
    if (base::equalsNoCase(list.list(i), name)) return i;
  }
  return -1;
}

std::u16string handed(const SetupState& state, std::size_t i) {
  return i < state.handoverList.size() ? state.handoverList[i] : std::u16string();
}

}  // namespace

UserForm33::UserForm33(forms::Host& host, SetupState& state, TargetWindows& windows,
                       common::UnitConversion& units)
    : forms::Form(host, u"UserForm33"), state_(state), windows_(windows), units_(units) {
  setCaption(u"Tapster");
  move(0, 0, 295.5f * forms::kTwipsPerPoint + 8 * forms::kTwipsPerPoint,
       156.75f * forms::kTwipsPerPoint + 26 * forms::kTwipsPerPoint);
  setStartUpPosition(forms::StartUpPosition::centerOwner);
  Label1.setGeometry(6, 6, 286, 30);
  Label1.setFontBold(true);
  Label2.setCaption(u"Application Name :");
  Label2.setAccelerator(u'N');
  Label2.setWordWrap(false);
  Label2.setGeometry(6, 48, 70, 12);
  ComboBox1.setGeometry(76, 42, 216, 18);
  Label3.setCaption(u"Module Name :");
  Label3.setAccelerator(u'M');
  Label3.setWordWrap(false);
  Label3.setGeometry(6, 70, 70, 12);
  ComboBox2.setGeometry(76, 66, 216, 18);
  Label4.setCaption(u"Macro Name :");
  Label4.setAccelerator(u'c');
  Label4.setWordWrap(false);
  Label4.setGeometry(6, 94, 70, 12);
  ComboBox3.setGeometry(76, 90, 216, 18);
  for (forms::ComboBox* list : {&ComboBox1, &ComboBox2, &ComboBox3}) {
    list->setStyle(forms::ComboStyle::dropDownList);
    list->setListRows(4);
  }
  for (forms::Control* c :
       std::initializer_list<forms::Control*>{&Label3, &ComboBox2, &Label4, &ComboBox3}) {
    c->setVisible(false);
  }
  CheckBox1.setCaption(u"Replace All");
  CheckBox1.setAccelerator(u'R');
  CheckBox1.setGeometry(6, 120, 60.75f, 18);
  CommandButton3.setCaption(u"Activate");
  CommandButton3.setAccelerator(u'v');
  CommandButton3.setGeometry(130, 130, 50, 20);
  CommandButton3.setVisible(false);
  CommandButton3.setEnabled(false);
  CommandButton1.setCaption(u"OK");
  CommandButton1.setGeometry(188, 130, 50, 20);
  CommandButton1.setDefault(true);
  CommandButton2.setCaption(u"Cancel");
  CommandButton2.setGeometry(242, 130, 50, 20);
  HelpTeks.setVisible(false);
  HelpTeks.setGeometry(300, 6, 200, common::kHiddenPanelHeight);
  for (forms::Control* c : std::initializer_list<forms::Control*>{
           &Label1, &Label2, &ComboBox1, &Label3, &ComboBox2, &Label4, &ComboBox3, &CheckBox1,
           &CommandButton3, &CommandButton1, &CommandButton2}) {
    c->setFontName(u"Arial");
    c->setFontSize(8.25f);
  }

  onInitialize = [this] { keys_.dropDownShown = false; };
  onLayout = [this] { help_.noteWidth(*this); };
  onActivate = [this] { help_.noteWidth(*this); };
  onQueryClose = [this](std::int16_t&, std::int16_t mode) {
    if (mode != forms::vbFormControlMenu) return;
    state_.closedByUser = true;
    state_.replacementChoice = -1;
  };
  onDblClick = [this] {
    if (CommandButton1.enabled()) CommandButton1_Click();
  };
  onMouseUp = [this](std::int16_t button, std::int16_t, float, float) {
    if (button == forms::kRightButton) helpdibuka(u"form", 0);
  };
  ComboBox1.onChange = [this] { ComboBox1_Change(); };
  ComboBox2.onChange = [this] { ComboBox2_Change(); };
  CommandButton1.onClick = [this] { CommandButton1_Click(); };
  CommandButton2.onClick = [this] { CommandButton2_Click(); };
  CommandButton3.onClick = [this] { CommandButton3_Click(); };

  const std::tuple<forms::ComboBox*, forms::Label*, std::u16string_view> lists[] = {
      {&ComboBox1, &Label2, u"combo1"},
      {&ComboBox2, &Label3, u"combo2"},
      {&ComboBox3, &Label4, u"combo3"}};
  for (const auto& [list, label, topic] : lists) {
    list->onKeyDown = [this, list = list, topic = topic](std::int16_t& key, std::int16_t shift) {
      std::int16_t s = shift;
      replacementkeydown(key, s, topic, common::ControlKind::combo, *list);
    };
    list->onMouseUp = [this, topic = topic](std::int16_t button, std::int16_t, float, float) {
      if (button == forms::kRightButton) helpdibuka(topic, 0);
    };
    list->onDropButtonClick = [this] { keys_.flipdropdownflag(); };
    label->onMouseUp = [this, list = list, topic = topic](std::int16_t button, std::int16_t, float,
                                                          float) {
      if (button == forms::kRightButton) common::showcontrolhelp(*this, *list, topic);
    };
  }
  const std::pair<forms::Control*, std::u16string_view> buttons[] = {{&CheckBox1, u"check1"},
                                                                     {&CommandButton1, u"button1"},
                                                                     {&CommandButton2, u"button2"},
                                                                     {&CommandButton3, u"button3"},
                                                                     {&HelpTeks, u""}};
  for (const auto& [control, topic] : buttons) {
    control->onKeyDown = [this, control = control, topic = topic](std::int16_t& key,
                                                                  std::int16_t shift) {
      std::int16_t s = shift;
      replacementkeydown(key, s, topic, common::ControlKind::button, *control);
    };
    control->onKeyUp = [this](std::int16_t&, std::int16_t) { replacementrunshortcut(); };
  }
  for (const auto& [control, topic] : {buttons[0], buttons[3]}) {
    control->onMouseUp = [this, topic = topic](std::int16_t button, std::int16_t, float, float) {
      if (button == forms::kRightButton) helpdibuka(topic, 0);
    };
  }
  HelpTeks.onMouseUp = [this](std::int16_t button, std::int16_t, float, float) {
    if (button == forms::kRightButton && help_.shown) {
      common::closehelppanel(*this, help_.savedWidth, help_.shown, help_.topic);
    }
  };
}

void UserForm33::prepare(std::u16string_view missing, const std::vector<std::u16string>& entries,
                         ReplacementKind kind, std::int32_t app, std::int32_t control) {
  const bool application =
      kind == ReplacementKind::SourceApplication || kind == ReplacementKind::TargetApplication;
  const bool macroKinds = kind == ReplacementKind::MacroDocument ||
                          kind == ReplacementKind::Module || kind == ReplacementKind::Macro;
  std::u16string message;
  switch (kind) {
    case ReplacementKind::SourceApplication:
    case ReplacementKind::TargetApplication:
      message = u"Can Not Find Application : " + std::u16string(missing) + u"." + kCr.data() +
                u"Please Select Replacement Application Below.";
      break;
    case ReplacementKind::TableDocument:
    case ReplacementKind::MacroDocument:
      message = u"Can Not Find Document : " + std::u16string(missing) + u"." + kCr.data() +
                u"Please Select Replacement Document Below.";
      break;
    case ReplacementKind::Macro:
      message = u"Can Not Find Macro : " + handed(state_, 3) + u"\rIn Document : " +
                handed(state_, 1) + u"\rIn Module : " + handed(state_, 2) +
                u"\rPlease Select Replacement Macro Below.";
      break;
    case ReplacementKind::Module:
      message = u"Can Not Find Module : " + handed(state_, 2) + u"\rIn Document : " +
                handed(state_, 1) + u"\rPlease Select Replacement Module Below.";
      break;
  }
  Label1.setCaption(message);
  Label1.setWordWrap(true);
  Label1.setAutoSize(true);
  Label1.setWidth(286);
  Label2.setCaption(application ? u"Application Name :" : u"Document Name :");

  float top = Label1.top() + Label1.height() + 12;
  ComboBox1.setTop(top);
  Label2.setTop(top + 4);
  if (macroKinds) {
    const std::pair<forms::Label*, forms::ComboBox*> more[] = {{&Label3, &ComboBox2},
                                                               {&Label4, &ComboBox3}};
    for (const auto& [label, list] : more) {
      top += ComboBox1.height() + 6;
      list->setTop(top);
      label->setTop(top + 4);
      label->setVisible(true);
      list->setVisible(true);
    }
  }
  const float row = top + ComboBox1.height() + 22;

  ComboBox1.setList(entries);
  common::sizelistcolumns(host(), ComboBox1);
  CommandButton1.setTop(row);
  CommandButton2.setTop(row);
  if (kind == ReplacementKind::SourceApplication || kind == ReplacementKind::TableDocument) {
    CheckBox1.setValue(false);
    CheckBox1.setEnabled(false);
    CheckBox1.setVisible(false);
  } else {
    CheckBox1.setTop(row);
  }
  setHeight(static_cast<float>(units_.twipsofpoints(row + 40, true)));
  // Where the window's frame is taller than the designer's, the buttons still fit whole.
  const float shortBy = row + 26 - insideHeight();
  if (shortBy > 0) setHeight(height() + shortBy * forms::kTwipsPerPoint);

  const std::u16string where =
      u" (Application " + base::cstr(app) + u", Control " + base::cstr(control) + u")";
  switch (kind) {
    case ReplacementKind::SourceApplication:
    case ReplacementKind::TableDocument:
      setTag(u"Source Application Replacement");
      break;
    case ReplacementKind::TargetApplication:
      setTag(u"Target Application " + base::cstr(app) + u" Replacement");
      break;
    case ReplacementKind::MacroDocument:
      setTag(u"Document Replacement" + where);
      break;
    case ReplacementKind::Module:
      setTag(u"Module Replacement" + where);
      break;
    case ReplacementKind::Macro:
      setTag(u"Macro Replacement" + where);
      break;
  }

  // Preselect only an entry that matches: with none, OK has nothing to confirm by accident.
  std::int32_t chosen = -1;
  if (application) {
    chosen = indexNoCase(ComboBox1, missing);
    CommandButton3.setEnabled(true);
    CommandButton3.setVisible(true);
    CommandButton3.setTop(row);
  } else if (kind == ReplacementKind::Module || kind == ReplacementKind::Macro) {
    chosen = indexNoCase(ComboBox1, handed(state_, 1));
  }
  ComboBox1.setListIndex(chosen);
}

void UserForm33::ComboBox1_Change() {
  if (ComboBox1.listCount() == 0 || !ComboBox2.visible()) return;
  const std::int32_t doc = ComboBox1.listIndex();
  ComboBox2.clear();
  if (doc < 0 || static_cast<std::size_t>(doc) >= macros_.modules.size()) {
    ComboBox3.clear();
    return;
  }
  fillUntilEmpty(ComboBox2, macros_.modules[static_cast<std::size_t>(doc)]);
  if (ComboBox2.listCount() == 0) {
    ComboBox3.clear();
    return;
  }
  common::sizelistcolumns(host(), ComboBox2);
  const std::int32_t index = std::max(indexNoCase(ComboBox2, handed(state_, 2)), 0);
  if (ComboBox2.listIndex() == index) {
    ComboBox2_Change();
  } else {
    ComboBox2.setListIndex(index);
  }
}

void UserForm33::ComboBox2_Change() {
  if (ComboBox2.listCount() == 0 || !ComboBox3.visible()) return;
  ComboBox3.clear();
  const auto doc = static_cast<std::size_t>(std::max(ComboBox1.listIndex(), 0));
  const auto module = static_cast<std::size_t>(std::max(ComboBox2.listIndex(), 0));
  if (doc >= macros_.macros.size() || module >= macros_.macros[doc].size()) return;
  fillUntilEmpty(ComboBox3, macros_.macros[doc][module]);
  if (ComboBox3.listCount() == 0) return;
  common::sizelistcolumns(host(), ComboBox3);
  ComboBox3.setListIndex(0);
}

void UserForm33::CommandButton1_Click() {
  state_.replacementChoice = ComboBox1.listIndex();
  state_.replaceAll = CheckBox1.value();
  if (base::lcase(Label2.caption()).find(u"application") == std::u16string::npos &&
      ComboBox2.visible() && ComboBox3.visible()) {
    if (state_.handoverList.size() < 4) state_.handoverList.resize(4);
    state_.handoverList[1] = ComboBox1.text();
    state_.handoverList[2] = ComboBox2.text();
    state_.handoverList[3] = ComboBox3.text();
  }
  hide();
}

void UserForm33::CommandButton2_Click() {
  state_.replacementChoice = -1;
  hide();
}

void UserForm33::CommandButton3_Click() {
  const std::int32_t chosen = ComboBox1.listIndex();
  desktop::WindowHandle window =
      chosen >= 0 && static_cast<std::size_t>(chosen) < state_.windowList.size()
          ? state_.windowList[static_cast<std::size_t>(chosen)].handle
          : 0;
  if (!windows_.activateapp(window)) {
    host().msgBox(u"Can Not Find " + common::inquotes(ComboBox1.text()) + u" Application.",
                  forms::vbExclamation, tag());
  }
}

void UserForm33::replacementkeydown(std::int16_t& key, std::int16_t& shift,
                                    std::u16string_view topic, common::ControlKind kind,
                                    forms::Control& control) {
  keys_.dialogkeydown(*this, help_, u"form33", key, shift, topic, kind, control);
  if (key == 0 || shift != 0) return;
  forms::Control* focused = activeControl();
  if (focused == &ComboBox1 || focused == &ComboBox2 || focused == &ComboBox3) return;
  bool available = false;
  switch (key) {
    case 'V':
      available = CommandButton3.enabled();
      break;
    case 'R':
      available = CheckBox1.visible();
      break;
    case 'N':
      available = ComboBox1.enabled();
      break;
    case 'M':
      available = ComboBox2.visible();
      break;
    case 'C':
      available = ComboBox3.visible();
      break;
    default:
      break;
  }
  if (!available) return;
  pendingLetter_ = key;
  key = 0;
}

void UserForm33::replacementrunshortcut() {
  const std::int16_t letter = pendingLetter_;
  pendingLetter_ = 0;
  switch (letter) {
    case 'V':
      if (CommandButton3.enabled()) CommandButton3_Click();
      break;
    case 'R':
      if (CheckBox1.visible()) CheckBox1.setValue(!CheckBox1.value());
      break;
    case 'N':
      if (ComboBox1.enabled()) common::trysetfocus(ComboBox1);
      break;
    case 'M':
      if (ComboBox2.visible()) common::trysetfocus(ComboBox2);
      break;
    case 'C':
      if (ComboBox3.visible()) common::trysetfocus(ComboBox3);
      break;
    default:
      break;
  }
}

void UserForm33::helpdibuka(std::u16string_view yangbuka, std::int16_t kode1) {
  (void)kode1;
  const std::u16string caption2 = base::lcase(Label2.caption());
  const bool document = caption2.find(u"document") != std::u16string::npos;
  std::u16string title;
  std::u16string text;
  if (yangbuka == u"form") {
    if (ComboBox3.visible()) {
      text = common::helpplain(
                 u"This form is used to select replacement document, module and macro in "
                 u"current target control. To replace the same document, module and macro in "
                 u"all target controls in all target applications with selected document, "
                 u"module and macro, check ") +
             common::helpcontrol(u"Replace All") + common::helpplain(u".");
    } else if (document) {
      text = common::helpplain(u"This form is used to select replacement document.");
    } else {
      text = common::helpplain(u"This form is used to select replacement Application.");
    }
    text += common::helpplain(
                u"\r\n\r\nMost controls' shortcut key can be activated without pressing ") +
            common::helpkey(u"Alt") + common::helpplain(u".");
  } else if (yangbuka == u"check1") {
    title = CheckBox1.caption();
    text = ComboBox3.visible()
               ? u"If checked, all target controls in all target applications that use the same "
                 u"document, module and macro will use the speficied document, module and macro."
               : u"If checked, all target applications that refer to the same application will use "
                 u"the speficied application.";
  } else if (yangbuka == u"combo1") {
    title = base::trim(Label2.caption().substr(0, Label2.caption().size() - 1));
    if (!document) {
      text = u"To select a replacement application. Only visible application will be listed here.";
    } else if (ComboBox2.visible() || ComboBox3.visible()) {
      text =
          u"To select a replacement document. Only Documents that contain macros will be listed "
          u"here.";
    } else {
      text =
          u"To select a replacement document. Only Documents that contain tables will be listed "
          u"here.";
    }
  } else if (yangbuka == u"combo2") {
    title = u"Module Name";
    text = u"To select a replacement module. Only modules that contain macros will be listed here.";
  } else if (yangbuka == u"combo3") {
    title = u"Macro Name";
    text =
        u"To select a replacement macro. Only macros that comply with the syntax below will be "
        u"listed here\r\nTo use a macro program as a source keys, use this macro    syntax :\r\n"
        u"Public|Private Sub macroname (byval|byref argument)";
  } else if (yangbuka == u"button3") {
    title = CommandButton3.caption();
    text =
        u"To activate a selected application. Click it to find out which selected application "
        u"refer to.";
  }
  if (yangbuka != u"form") text = common::helpplain(text);
  common::showhelptopic(*this, units_, CommandButton2, help_, yangbuka, text, title);
}

}  // namespace keystroke
