// The Controls and Do At Control pages of the setup dialog: the number of target controls and
// the one shown, its name and the condition on the child window of that name, the keys that
// reach it, the task done there, and Edit Key.
#include <algorithm>
#include <functional>

#include "base/number.h"
#include "base/text.h"
#include "common/dialog_helpers.h"
#include "common/list_helpers.h"
#include "keystroke/engine/key_names.h"
#include "keystroke/engine/key_text.h"
#include "keystroke/setup/key_editor.h"
#include "keystroke/setup/main_setup_dialog.h"
#include "keystroke/setup/selection_refresh.h"
#include "platform/forms/constants.h"
#include "platform/forms/host.h"

namespace keystroke {

using namespace std::string_view_literals;

namespace {

constexpr std::u16string_view kPressAtControl = u"Press Key At Target Control";
constexpr std::u16string_view kTypeAtControl = u"Type At Target Control";
constexpr std::u16string_view kRunMacro = u"Run A Macro";
constexpr float kTaskFrameTop = 36;

// A list that ends at its first empty entry, as the macro scan leaves them.
std::vector<std::u16string> untilEmpty(const std::vector<std::u16string>& entries) {
  std::vector<std::u16string> out;
  for (const std::u16string& e : entries) {
    if (e.empty()) break;
    out.push_back(e);
  }
  return out;
}

std::int32_t findNoCase(const forms::ListControl& list, std::u16string_view text) {
  if (text.empty()) return -1;
  for (std::int32_t i = 0; i < list.listCount(); ++i) {
    if (base::equalsNoCase(list.list(i), text)) return i;
  }
  return -1;
}

// The entry of the task kind list that shows a stored kind; kinds 3 and 4 share one.
std::int32_t kindEntry(TaskKind kind) {
  switch (kind) {
    case TaskKind::TypeAtControl:
      return 1;
    case TaskKind::ReadKeyFromTables:
    case TaskKind::PressKeyAtSourceApp:
      return 2;
    case TaskKind::RunMacro:
      return 3;
    case TaskKind::None:
    case TaskKind::PressKeyAtControl:
      break;
  }
  return 0;
}

std::u16string withoutMarker(const std::u16string& keyList) {
  return keyList.size() >= 2 ? keyList.substr(0, keyList.size() - 2) : u"";
}

std::u16string asTextLine(std::u16string_view text) {
  return std::u16string(text) + kTextCodeMarker + u'\0';
}

}  // namespace

void UserForm30::bindTaskEvents() {
  ComboBox6.onChange = [this] { ComboBox6_Change(); };
  ComboBox7.onChange = [this] { ComboBox7_Change(); };
  ComboBox15.onChange = [this] { ComboBox15_Change(); };
  CheckBox5.onClick = [this] { CheckBox5_Click(); };
  ComboBox16.onChange = [this] { ComboBox16_Change(); };
  ComboBox17.onChange = [this] { ComboBox17_Change(); };
  CheckBox1.onClick = [this] { CheckBox1_Click(); };
  ComboBox5.onChange = [this] { ComboBox5_Change(); };
  ListBox7.onChange = [this] { ListBox7_Change(); };
  CheckBox2.onClick = [this] { CheckBox2_Click(); };
  ComboBox9.onChange = [this] { ComboBox9_Change(); };
  ComboBox10.onChange = [this] { ComboBox10_Change(); };
  ComboBox14.onChange = [this] { ComboBox14_Change(); };
  CheckBox4.onClick = [this] { CheckBox4_Click(); };
  TextBox1.onChange = [this] { TextBox1_Change(); };
  CommandButton5.onClick = [this] { CommandButton5_Click(); };
  for (forms::ListBox* list :
       {&ListBox2, &ListBox3, &ListBox4, &ListBox5, &ListBox6, &ListBox7, &ListBox8, &ListBox9}) {
    list->onDblClick = [this] { CommandButton5_Click(); };
  }
  bindTableEvents();
}

void UserForm30::setthirdkind(std::u16string_view kind) {
  ComboBox5.setList(2, 0, std::u16string(kind));
  // The kind shown must name what the source can do: a shown third entry switches its task
  // between reading tables and pressing keys at the source.
  if (ComboBox5.listIndex() == 2) ComboBox5.setText(std::u16string(kind));
}

ControlTask* UserForm30::currenttask() {
  SetupTables& tables = s_.state.tables;
  if (currentApp_ < 1 || currentControl_ < 1 || currentApp_ > tables.allocatedApps() ||
      currentControl_ > tables.allocatedControls()) {
    return nullptr;
  }
  return &tables.task(currentApp_, currentControl_);
}

void UserForm30::ComboBox6_Change() {
  if (ComboBox6.listCount() == 0 || ComboBox6.listIndex() < 0) return;
  const std::int32_t n = ComboBox6.listIndex() + 1;
  s_.state.tables.setControlCount(currentApp_, n);
  std::int32_t show = 0;
  if (hascurrentcontrol()) {
    if (const ControlTask* t = currenttask(); t && t->assigned.has_value()) {
      show = std::max(ComboBox7.listIndex(), 0);
    }
  }
  if (ComboBox7.listCount() != n) {
    std::int32_t step = 1;
    common::addnumberrange(ComboBox7, 1, n, true, step);
  }
  selectorrefresh(ComboBox7, show < ComboBox7.listCount() ? show : ComboBox7.listCount() - 1,
                  [this] { ComboBox7_Change(); });
}

void UserForm30::ComboBox7_Change() {
  if (!hascurrentcontrol() || ComboBox7.listIndex() < 0) return;
  currentControl_ = ComboBox7.listIndex() + 1;
  const std::u16string n = ComboBox7.text();
  Label9.setCaption(u"Key To Enter Control " + n + u" :");
  CheckBox1.setCaption(u"Assign Task To Control " + n);
  Label20.setCaption(u"Control " + n + u" Name :");
  Label31.setCaption(u"Task At Control " + n + u" :");
  Page5.setControlTipText(u"Task At Control " + n);
  if (!currenttask()) return;
  selectorrefreshtext(ComboBox15, currenttask()->controlName, [this] { ComboBox15_Change(); });
  if (!currenttask()) return;
  showkeylist(currenttask()->enterControl.display, ListBox4);
  // A slot never set up is taken as assigned, and so gets its first task kind.
  const std::optional<bool> assigned = currenttask()->assigned;
  selectorrefresh(CheckBox1, assigned.value_or(true), [this] { CheckBox1_Click(); });
}

void UserForm30::ComboBox15_Change() {
  if (!hascurrentcontrol() || loadingControlNames_) return;
  ControlTask* t = currenttask();
  if (!t) return;
  t->controlName = ComboBox15.text();
  if (!t->controlName.empty()) {
    CheckBox5.setEnabled(true);
    selectorrefresh(CheckBox5, t->possibleControl, [this] { CheckBox5_Click(); });
    return;
  }
  CheckBox5.setValue(false);
  CheckBox5.setEnabled(false);
  ComboBox16.clear();
  ComboBox17.clear();
  ComboBox16.setEnabled(false);
  ComboBox17.setEnabled(false);
  if (ControlTask* now = currenttask()) now->possibleControl = false;
}

bool UserForm30::namedchildisbutton() {
  const std::int32_t child = ComboBox15.listIndex();
  const std::int32_t row = ComboBox4.listIndex();
  const std::vector<WindowEntry>& rows = s_.state.windowList;
  if (child < 0 || row < 0 || static_cast<std::size_t>(row) >= rows.size()) return false;
  const std::vector<std::u16string> classes =
      base::split(rows[static_cast<std::size_t>(row)].childClasses, u"\0"sv);
  return static_cast<std::size_t>(child) < classes.size() &&
         base::lcase(classes[static_cast<std::size_t>(child)]) == u"button";
}

void UserForm30::CheckBox5_Click() {
  if (!hascurrentcontrol()) return;
  ControlTask* t = currenttask();
  if (!t) return;
  t->possibleControl = CheckBox5.value();
  if (!CheckBox5.value()) {
    // The conditions are kept for when the box is ticked again.
    ComboBox16.clear();
    ComboBox17.clear();
    ComboBox16.setEnabled(false);
    ComboBox17.setEnabled(false);
    return;
  }
  ComboBox16.setEnabled(true);
  if (ComboBox16.listCount() == 0) {
    const std::vector<std::u16string> states{u"Yes", u"No", u"Any"};
    ComboBox16.setList(states);
    ComboBox17.setList(states);
  }
  const std::optional<StateCondition> enabled = t->enabled;
  selectorrefresh(ComboBox16, static_cast<std::int32_t>(enabled.value_or(StateCondition::Yes)),
                  [this] { ComboBox16_Change(); });
  if (!enabled) {
    if (ControlTask* now = currenttask()) now->enabled = StateCondition::Yes;
  }
  // Only a button has a checked state to ask for.
  if (namedchildisbutton()) {
    ComboBox17.setEnabled(true);
    const std::optional<StateCondition> checked =
        currenttask() ? currenttask()->checked : std::nullopt;
    selectorrefresh(ComboBox17, static_cast<std::int32_t>(checked.value_or(StateCondition::Yes)),
                    [this] { ComboBox17_Change(); });
    if (!checked) {
      if (ControlTask* now = currenttask()) now->checked = StateCondition::Yes;
    }
  } else {
    selectorrefresh(ComboBox17, static_cast<std::int32_t>(StateCondition::Any),
                    [this] { ComboBox17_Change(); });
    ComboBox17.setEnabled(false);
    if (ControlTask* now = currenttask()) now->checked = StateCondition::Any;
  }
}

void UserForm30::ComboBox16_Change() {
  if (!hascurrentcontrol() || ComboBox16.listCount() == 0 || ComboBox16.listIndex() < 0) return;
  if (ControlTask* t = currenttask()) {
    t->enabled = static_cast<StateCondition>(ComboBox16.listIndex());
  }
}

void UserForm30::ComboBox17_Change() {
  if (!hascurrentcontrol() || ComboBox17.listCount() == 0 || ComboBox17.listIndex() < 0) return;
  if (ControlTask* t = currenttask()) {
    t->checked = static_cast<StateCondition>(ComboBox17.listIndex());
  }
}

void UserForm30::CheckBox1_Click() {
  if (!hascurrentcontrol()) return;
  ControlTask* t = currenttask();
  if (!t) return;
  t->assigned = CheckBox1.value();
  if (!CheckBox1.value()) {
    Page5.setEnabled(false);
    checkreadiness(false);
    return;
  }
  Page5.setEnabled(true);
  selectorrefresh(ComboBox5, kindEntry(t->task), [this] { ComboBox5_Change(); });
}

void UserForm30::ComboBox5_Change() {
  if (!hascurrentcontrol() || ComboBox5.listCount() == 0 || ComboBox5.listIndex() < 0) return;
  if (!currenttask()) return;
  for (forms::Frame* frame : {&Frame41, &Frame42, &Frame43, &Frame44, &Frame45}) {
    frame->setVisible(false);
  }
  const std::u16string kind = ComboBox5.list(ComboBox5.listIndex());
  forms::Frame* shown = nullptr;
  if (kind == kPressAtControl) {
    ControlTask& t = *currenttask();
    t.task = TaskKind::PressKeyAtControl;
    showkeylist(t.keyToPress.display, ListBox5);
    shown = &Frame41;
  } else if (kind == kTypeAtControl) {
    ControlTask& t = *currenttask();
    t.task = TaskKind::TypeAtControl;
    if (t.typeText != asTextLine(TextBox1.text())) TextBox1.setText(withoutMarker(t.typeText));
    shown = &Frame42;
  } else if (kind == kReadFromTables) {
    shown = &Frame43;
    currenttask()->task = TaskKind::ReadKeyFromTables;
    loadtableframe();
  } else if (kind == kPressAtSource) {
    shown = &Frame44;
    ControlTask& t = *currenttask();
    t.task = TaskKind::PressKeyAtSourceApp;
    showkeylist(t.openSourceDialog.display, ListBox6);
    showkeylist(t.closeSourceDialog.display, ListBox7);
    showkeylist(t.keyAtSourceControl.display, ListBox8);
    showkeylist(t.keyAtTargetControl.display, ListBox9);
    ListBox7_Change();
  } else if (kind == kRunMacro) {
    shown = &Frame45;
    // Without documents offering macros the kind is not taken: nothing could run.
    if (ComboBox9.listCount() > 0) {
      ControlTask& t = *currenttask();
      t.task = TaskKind::RunMacro;
      selectorrefresh(ComboBox9, std::max(findNoCase(ComboBox9, t.macroDocument), 0),
                      [this] { ComboBox9_Change(); });
      if (ControlTask* now = currenttask()) {
        selectorrefresh(CheckBox4, now->pressMacroResult.value_or(true),
                        [this] { CheckBox4_Click(); });
      }
    }
  }
  if (shown) {
    shown->setTop(kTaskFrameTop);
    shown->setVisible(true);
  }
  checkreadiness(false);
}

void UserForm30::ListBox7_Change() {
  if (!hascurrentcontrol()) return;
  ControlTask* t = currenttask();
  if (!t) return;
  if (ListBox7.listCount() > 0) {
    CheckBox2.setEnabled(true);
    // The first close keys close the dialog right after the source key, unless keys are still
    // to be pressed at the target.
    if (!t->closeDialogAfterSourceKey) t->closeDialogAfterSourceKey = ListBox9.listCount() == 0;
    selectorrefresh(CheckBox2, *t->closeDialogAfterSourceKey, [this] { CheckBox2_Click(); });
    return;
  }
  t->closeDialogAfterSourceKey = false;
  CheckBox2.setValue(false);
  CheckBox2.setEnabled(false);
  if (ControlTask* now = currenttask()) now->closeSourceDialog = KeyField{};
}

void UserForm30::CheckBox2_Click() {
  if (!hascurrentcontrol()) return;
  if (ControlTask* t = currenttask()) t->closeDialogAfterSourceKey = CheckBox2.value();
}

void UserForm30::ComboBox9_Change() {
  if (!hascurrentcontrol() || ComboBox9.listCount() == 0 || ComboBox9.listIndex() < 0) return;
  ControlTask* t = currenttask();
  if (!t) return;
  const auto document = static_cast<std::size_t>(ComboBox9.listIndex());
  t->macroDocument = document < macroTables_.documents.size() ? macroTables_.documents[document]
                                                              : ComboBox9.text();
  ComboBox10.clear();
  if (document < macroTables_.modules.size()) {
    for (const std::u16string& module : untilEmpty(macroTables_.modules[document])) {
      ComboBox10.addItem(module);
    }
  }
  if (ComboBox10.listCount() == 0) return;
  common::sizelistcolumns(host(), ComboBox10);
  const std::u16string module = currenttask() ? currenttask()->moduleName : u"";
  selectorrefresh(ComboBox10, std::max(findNoCase(ComboBox10, module), 0),
                  [this] { ComboBox10_Change(); });
}

void UserForm30::ComboBox10_Change() {
  if (!hascurrentcontrol() || ComboBox10.listCount() == 0 || ComboBox10.listIndex() < 0) return;
  ControlTask* t = currenttask();
  if (!t) return;
  t->moduleName = ComboBox10.text();
  ComboBox14.clear();
  const auto document = static_cast<std::size_t>(std::max(ComboBox9.listIndex(), 0));
  const auto module = static_cast<std::size_t>(ComboBox10.listIndex());
  if (document < macroTables_.macros.size() && module < macroTables_.macros[document].size()) {
    for (const std::u16string& macro : untilEmpty(macroTables_.macros[document][module])) {
      ComboBox14.addItem(macro);
    }
  }
  if (ComboBox14.listCount() == 0) return;
  common::sizelistcolumns(host(), ComboBox14);
  const std::u16string macro = currenttask() ? currenttask()->macroName : u"";
  selectorrefresh(ComboBox14, std::max(findNoCase(ComboBox14, macro), 0),
                  [this] { ComboBox14_Change(); });
}

void UserForm30::ComboBox14_Change() {
  if (!hascurrentcontrol() || ComboBox14.listCount() == 0 || ComboBox14.listIndex() < 0) return;
  if (ControlTask* t = currenttask()) t->macroName = ComboBox14.text();
}

void UserForm30::CheckBox4_Click() {
  if (!hascurrentcontrol()) return;
  if (ControlTask* t = currenttask()) t->pressMacroResult = CheckBox4.value();
}

void UserForm30::TextBox1_Change() { typedtextchange(TextBox1, 0); }

void UserForm30::typedtextchange(forms::TextBox& box, std::size_t guard) {
  if (!hascurrentcontrol() || textChangeGuard_[guard] || !currenttask()) return;
  textChangeGuard_[guard] = true;
  ControlTask& t = *currenttask();
  std::u16string& keyList = &box == &TextBox1 ? t.typeText : t.addText;
  if (keyList != asTextLine(box.text())) storetypedtext(box, keyList);
  textChangeGuard_[guard] = false;
}

void UserForm30::storetypedtext(forms::TextBox& box, std::u16string& keyList) {
  const bool typeBox = &box == &TextBox1;
  const std::u16string text = box.text();
  if (text.empty()) {
    keyList.clear();
    if (typeBox) CommandButton1.setEnabled(false);
    return;
  }
  std::u16string cleaned = cleanafterprefix(text, textBeforeKey_);
  const std::int32_t caret =
      box.selStart() + static_cast<std::int32_t>(text.size()) - box.textLength();
  s_.state.keyTextKind = typeBox ? 4 : 5;
  std::u16string message;
  if (!limitkeytextlength(cleaned, message, s_.state.keyTextKind)) {
    host().msgBox(message, forms::vbInformation, tag());
  }
  const std::u16string stored = cleaned.empty() ? u"" : asTextLine(cleaned);
  if (stored != keyList) keyList = stored;
  if (cleaned != text) {
    const auto removed = static_cast<std::int32_t>(text.size() - cleaned.size());
    box.setText(cleaned);
    if (caret - removed >= 0) box.setSelStart(caret - removed);
  }
  if (!typeBox) return;
  if (box.text().empty()) {
    CommandButton1.setEnabled(false);
  } else if (textBeforeKey_.empty() && !CommandButton1.enabled()) {
    checkreadiness(false);
  }
}

void UserForm30::CommandButton5_Click() {
  if (!hascurrentcontrol()) return;
  refreshing_ = true;
  forms::ListBox* list = nullptr;
  const std::u16string& which = currentKeyList_;
  const bool appList = which == u"list2" || which == u"list3";
  if (appList && currentApp_ >= 1 && currentApp_ <= s_.state.tables.allocatedApps()) {
    TargetApp& app = s_.state.tables.app(currentApp_);
    if (which == u"list2") {
      list = &ListBox2;
      openkeyeditor(ListBox2, app.openDialog, Label5.caption(), 1);
    } else {
      list = &ListBox3;
      openkeyeditor(ListBox3, app.closeDialog, Label6.caption(), 1);
    }
  } else if (!appList && currenttask()) {
    struct Field {
      std::u16string_view name;
      forms::ListBox& list;
      forms::Label& label;
      KeyField ControlTask::*field;
      std::int16_t kind;
    };
    const Field fields[] = {
        {u"list4", ListBox4, Label9, &ControlTask::enterControl, 3},
        {u"list5", ListBox5, Label10, &ControlTask::keyToPress, 2},
        {u"list6", ListBox6, Label21, &ControlTask::openSourceDialog, 3},
        {u"list7", ListBox7, Label22, &ControlTask::closeSourceDialog, 3},
        {u"list8", ListBox8, Label23, &ControlTask::keyAtSourceControl, 3},
        {u"list9", ListBox9, Label25, &ControlTask::keyAtTargetControl, 1},
    };
    for (const Field& f : fields) {
      if (f.name != which) continue;
      list = &f.list;
      openkeyeditor(f.list, currenttask()->*f.field, f.label.caption(), f.kind);
      if (which == u"list7") ListBox7_Change();
    }
  }
  refreshing_ = false;
  if (which == u"list4" || which == u"list5" || which == u"list8") checkreadiness(false);
  if (list) common::trysetfocus(*list);
}

void UserForm30::openkeyeditor(forms::ListBox& list, KeyField& field, std::u16string_view caption,
                               std::int16_t kind) {
  SetupState& state = s_.state;
  state.handoverList = {u"", field.display, field.keys};
  KeyEditorServices services{
      state,
      s_.registry,
      s_.keyboard ? *s_.keyboard : ownKeyboard_,
      s_.units,
      {&ListBox2, &ListBox3, &ListBox4, &ListBox5, &ListBox6, &ListBox7, &ListBox8, &ListBox9}};
  const std::optional<std::vector<std::u16string>> lines =
      editkeylist(host(), services, caption, kind);
  const std::vector<std::u16string>& handover = state.handoverList;
  if (handover.size() >= 3) {
    if (handover[1] != field.display) {
      field.display = handover[1];
      if (lines) {
        list.setList(*lines);
        common::sizelistcolumns(host(), list);
      } else {
        showkeylist(field.display, list);
      }
    }
    if (handover[2] != field.keys) field.keys = handover[2];
  }
  state.handoverList.assign(1, u"");
}

}  // namespace keystroke
