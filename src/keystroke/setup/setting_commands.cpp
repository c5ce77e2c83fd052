// Load Setting and Save Setting of the setup dialog: the setup to and from a setting file.
#include <algorithm>

#include "base/number.h"
#include "base/text.h"
#include "common/dialog_helpers.h"
#include "common/hourglass.h"
#include "keystroke/engine/word_session.h"
#include "keystroke/setup/load_setting_dialog.h"
#include "keystroke/setup/main_setup_dialog.h"
#include "keystroke/setup/setting_file.h"
#include "platform/forms/constants.h"
#include "platform/forms/host.h"
#include "platform/word/application/application.h"
#include "platform/word/dialogs/builtin_dialogs.h"
#include "platform/word/document/document.h"
#include "platform/word/document/pane.h"
#include "platform/word/document/view.h"
#include "platform/word/document/window.h"
#include "platform/word/text/error.h"

namespace keystroke {

SettingData UserForm30::currentsetting() const {
  const SetupState& state = s_.state;
  SettingData s;
  GeneralSettings& g = s.general;
  g.wordSource = OptionButton6.value();
  if (g.wordSource) {
    g.source = state.sourceDocument.value_or(u"");
  } else {
    g.source = state.sourceAppName.value_or(u"");
    if (state.sourceAppWindow) g.applicationId = base::cstr(*state.sourceAppWindow);
    g.displayName = sourceDisplayName_;
    g.cycles = TextBox4.text();
  }
  g.showMessage = CheckBox3.value();
  g.buttonStyle = ComboBox13.text();
  g.messageText = TextBox7.text();
  g.appCount = state.targetAppCount.value_or(0);
  // Rows kept above the counts are not part of the setting.
  const auto count =
      std::min(static_cast<std::size_t>(std::max(g.appCount, 0)), state.tables.apps.size());
  s.apps.assign(state.tables.apps.begin(), state.tables.apps.begin() + count);
  s.tasks.assign(state.tables.tasks.begin(),
                 state.tables.tasks.begin() + std::min(count, state.tables.tasks.size()));
  return s;
}

SaveOutcome UserForm30::savesettingfile() {
  SetupState& state = s_.state;
  state.useWord = true;
  if (!s_.word.connectword(true)) return SaveOutcome::NotSaved;
  word::Application& app = *s_.word.application();
  std::shared_ptr<word::Document> doc;
  {
    common::Hourglass wait(*this);
    repaint();
    std::shared_ptr<word::Document> active;
    if (!app.documentList().empty()) active = app.activeDocument();
    doc = app.documents().add();
    doc->activate();
    word::Window& window = doc->activeWindow();
    window.panes().item(1).activate();
    word::View view = window.view();
    view.setType(word::ViewType::normal);
    const bool draft = view.draft();
    view.setDraft(true);
    writesettingfile(*doc, currentsetting());
    view.setDraft(draft);
    // The quotes stay out of sight; the reader does not need them shown either.
    view.setShowHiddenText(false);
    try {
      app.dialogs().item(word::dialogId::fileSaveAs).show();
    } catch (const word::Error&) {
      // Whatever happened there, the document stays open for the user.
    }
    if (active) {
      try {
        active->activeWindow().activePane().activate();
      } catch (const word::Error&) {
      }
    }
  }
  show(forms::ShowMode::modeless);
  {
    common::Hourglass wait(*this);
    refreshing_ = true;
    refreshsetup();
    refreshing_ = false;
  }
  const bool saved = !doc->closed() && !doc->path().empty() && doc->saved();
  return saved ? SaveOutcome::Saved : SaveOutcome::NotSaved;
}

void UserForm30::CommandButton7_Click() { savesettingfile(); }

void UserForm30::CommandButton6_Click() {
  SetupState& state = s_.state;
  state.useWord = true;
  if (!s_.word.connectword(true)) return;
  if (CommandButton1.enabled()) {
    const std::int32_t answer = host().msgBox(u"Save Current Setting Before Loading Setting File ?",
                                              forms::vbQuestion + forms::vbYesNoCancel, tag());
    if (answer == forms::vbCancel) return;
    if (answer == forms::vbYes) CommandButton7_Click();
  }

  // The shared tables stay empty while the load dialog is up; Cancel brings these back.
  SetupTables previous;
  std::optional<SettingData> loaded;
  {
    common::Hourglass wait(*this);
    previous = std::exchange(state.tables, SetupTables{});
    auto dialog = forms::load<UserForm32>(host(), *this, s_);
    dialog->refreshcombodoc(true);
    state.settingLoaded = false;
    setMousePointer(forms::MousePointer::normal);
    do {
      dialog->show(forms::ShowMode::modal);
    } while (state.setupActive && dialog->loaded());
    if (state.settingLoaded) loaded = dialog->takeSetting();
    if (!state.closedByUser && dialog->loaded()) dialog->unload();
    state.closedByUser = false;
    state.setupActive = true;
  }

  common::Hourglass wait(*this);
  refreshing_ = true;
  state.tables = std::move(previous);
  if (loaded) installsetting(std::move(*loaded));
  state.handoverList.resize(1);
  refreshsetup();
  refreshing_ = false;
  if (loaded && listsReady_) checkreadiness(false);
  show(forms::ShowMode::modeless);
  if (CommandButton1.enabled()) common::trysetfocus(CommandButton1);
}

void UserForm30::installsetting(SettingData setting) {
  SetupState& state = s_.state;
  const GeneralSettings& g = setting.general;
  // The controls are reset while the previous tables are still in place, so that what their
  // change handlers do lands on tables that are about to be replaced.
  for (forms::ComboBox* list :
       {&ComboBox1, &ComboBox3, &ComboBox4, &ComboBox5, &ComboBox6, &ComboBox7, &ComboBox8,
        &ComboBox9, &ComboBox10, &ComboBox11, &ComboBox12, &ComboBox13, &ComboBox14, &ComboBox15,
        &ComboBox16, &ComboBox17, &ComboBox18, &ComboBox19}) {
    if (list->listCount() > 0) list->setListIndex(0);
  }
  if (ComboBox2.listIndex() == g.appCount - 1) {
    ComboBox2_Change();
  } else {
    ComboBox2.setListIndex(g.appCount - 1);
  }
  if (!g.wordSource) {
    if (OptionButton7.value()) {
      OptionButton7_Click();
    } else {
      OptionButton7.setValue(true);
    }
    TextBox4.setText(g.cycles);
  }
  CheckBox3.setValue(g.showMessage);
  ComboBox13.setListIndex(base::lcase(g.buttonStyle) == u"ok cancel" ? 1 : 0);
  TextBox7.setText(g.messageText);

  state.tables.assign(std::move(setting.apps), std::move(setting.tasks));
  state.cycleCount = g.wordSource ? 0 : static_cast<std::int32_t>(base::val(g.cycles));
  state.targetAppCount = g.appCount;
  loadedSourceType = g.wordSource ? u"word" : u"other";
  documentsToAsk.clear();
  if (g.wordSource) {
    state.sourceAppName.reset();
    state.sourceDocument = g.source;
    documentsToAsk.insert(g.source);
  } else {
    state.sourceDocument.reset();
    state.sourceAppName = g.source;
    state.sourceAppWindow = applicationidfromtext(g.applicationId).value_or(0);
    sourceDisplayName_ = g.displayName;
  }
  for (const auto& controls : state.tables.tasks) {
    for (const ControlTask& task : controls) {
      if (task.task == TaskKind::RunMacro) documentsToAsk.insert(task.macroDocument);
    }
  }
}

}  // namespace keystroke
