#include "keystroke/setup/load_setting_dialog.h"

#include <initializer_list>

#include "base/text.h"
#include "common/dialog_helpers.h"
#include "common/help_markup.h"
#include "common/help_topics.h"
#include "common/hourglass.h"
#include "keystroke/engine/word_session.h"
#include "keystroke/setup/main_setup_dialog.h"
#include "keystroke/setup/setting_file_reader.h"
#include "platform/forms/constants.h"
#include "platform/forms/host.h"
#include "platform/word/application/application.h"
#include "platform/word/document/document.h"
#include "platform/word/document/tables.h"
#include "platform/word/text/error.h"

namespace keystroke {

namespace {

// A setting file's tables all have at least 4 rows and 2 columns.
bool mayholdsetting(word::Document& doc) {
  word::Tables tables = doc.tables();
  if (tables.count() == 0) return false;
  for (std::int32_t t = 1; t <= tables.count(); ++t) {
    word::Table table = tables.item(t);
    if (table.rows().count() < 4 || table.columns().count() < 2) return false;
  }
  return true;
}

}  // namespace

UserForm32::UserForm32(forms::Host& host, UserForm30& setup, SetupServices& services)
    : forms::Form(host, u"UserForm32"), setup_(setup), s_(services) {
  setCaption(u"Load Setting File");
  move(0, 0, (224 + 8) * forms::kTwipsPerPoint, (82 + 26) * forms::kTwipsPerPoint);
  setStartUpPosition(forms::StartUpPosition::centerOwner);
  Label13.setCaption(u"Load Setting From :");
  Label13.setAccelerator(u'L');
  Label13.setGeometry(6, 6, 120, 12);
  ComboBox1.setGeometry(6, 18, 212, 18);
  ComboBox1.setListRows(4);
  ComboBox1.setMatchEntry(forms::MatchEntry::complete);
  CommandButton3.setCaption(u"Other File");
  CommandButton3.setAccelerator(u'O');
  CommandButton3.setGeometry(6, 56, 50, 20);
  CommandButton4.setCaption(u"Recheck");
  CommandButton4.setAccelerator(u'R');
  CommandButton4.setGeometry(60, 56, 50, 20);
  CommandButton1.setCaption(u"OK");
  CommandButton1.setGeometry(114, 56, 50, 20);
  CommandButton1.setDefault(true);
  CommandButton2.setCaption(u"Cancel");
  CommandButton2.setGeometry(168, 56, 50, 20);
  HelpTeks.setVisible(false);
  HelpTeks.setGeometry(230, 6, 200, common::kHiddenPanelHeight);
  bindEvents();
}

void UserForm32::bindEvents() {
  onInitialize = [this] { keys_.dropDownShown = false; };
  onLayout = [this] { help_.noteWidth(*this); };
  onActivate = [this] { help_.noteWidth(*this); };
  onQueryClose = [this](std::int16_t& cancel, std::int16_t mode) {
    UserForm_QueryClose(cancel, mode);
  };
  onDblClick = [this] {
    if (CommandButton1.enabled()) CommandButton1_Click();
  };
  onMouseUp = [this](std::int16_t button, std::int16_t, float, float) {
    if (button == forms::kRightButton) helpdibuka(u"form", 0);
  };
  ComboBox1.onChange = [this] { ComboBox1_Change(); };
  ComboBox1.onDropButtonClick = [this] { keys_.flipdropdownflag(); };
  ComboBox1.onKeyDown = [this](std::int16_t& key, std::int16_t shift) {
    std::int16_t s = shift;
    loadkeydown(key, s, u"combo1", common::ControlKind::combo, ComboBox1);
  };
  CommandButton1.onClick = [this] { CommandButton1_Click(); };
  CommandButton2.onClick = [this] { CommandButton2_Click(); };
  CommandButton3.onClick = [this] { CommandButton3_Click(); };
  CommandButton4.onClick = [this] { CommandButton4_Click(); };
  const std::pair<forms::Control*, std::u16string_view> keyed[] = {{&CommandButton1, u"button1"},
                                                                   {&CommandButton2, u"button2"},
                                                                   {&CommandButton3, u"button3"},
                                                                   {&CommandButton4, u"button4"},
                                                                   {&HelpTeks, u""}};
  for (const auto& [control, topic] : keyed) {
    control->onKeyDown = [this, control = control, topic = topic](std::int16_t& key,
                                                                  std::int16_t shift) {
      std::int16_t s = shift;
      loadkeydown(key, s, topic, common::ControlKind::button, *control);
    };
    control->onKeyUp = [this](std::int16_t&, std::int16_t) {
      if (pendingLetter_ != 0) runloadshortcut();
    };
  }
  const std::pair<forms::Control*, std::u16string_view> helped[] = {
      {&ComboBox1, u"combo1"}, {&CommandButton3, u"button3"}, {&CommandButton4, u"button4"}};
  for (const auto& [control, topic] : helped) {
    control->onMouseUp = [this, topic = topic](std::int16_t button, std::int16_t, float, float) {
      if (button == forms::kRightButton) helpdibuka(topic, 0);
    };
  }
  Label13.onMouseUp = [this](std::int16_t button, std::int16_t, float, float) {
    if (button == forms::kRightButton) common::showcontrolhelp(*this, ComboBox1, u"combo1");
  };
  HelpTeks.onMouseUp = [this](std::int16_t button, std::int16_t, float, float) {
    if (button == forms::kRightButton && help_.shown) {
      common::closehelppanel(*this, help_.savedWidth, help_.shown, help_.topic);
    }
  };
}

void UserForm32::refreshcombodoc(bool cekdok) {
  common::Hourglass wait(*this);
  std::u16string keep;
  const std::int32_t chosen = ComboBox1.listIndex();
  if (cekdok && ComboBox1.listCount() > 0 && chosen >= 0 &&
      static_cast<std::size_t>(chosen) < listedFullNames_.size()) {
    keep = listedFullNames_[static_cast<std::size_t>(chosen)];
    std::shared_ptr<word::Document> doc = s_.word.document(ComboBox1.text());
    if (!doc) {
      setup_.bukadokdipilih(keep);
      doc = s_.word.document(ComboBox1.text());
      if (!doc) {
        host().msgBox(u"Can Not Find Document " + keep, forms::vbExclamation, tag());
        return;
      }
    }
    if (doc->fullName() != keep) keep.clear();
  }

  listedFullNames_.clear();
  s_.word.listdocuments(ComboBox1, &CommandButton1);
  for (std::int32_t i = 0; i < ComboBox1.listCount();) {
    std::shared_ptr<word::Document> doc = s_.word.document(ComboBox1.list(i));
    bool fits = false;
    try {
      fits = doc && mayholdsetting(*doc);
    } catch (const word::Error&) {
    }
    if (!fits) {
      ComboBox1.removeItem(i);
      continue;
    }
    listedFullNames_.push_back(doc->fullName());
    ++i;
  }
  if (ComboBox1.listCount() == 0) {
    parsed_.reset();
    ComboBox1.setEnabled(false);
    CommandButton1.setEnabled(false);
    common::trysetfocus(CommandButton3);
    return;
  }
  std::int32_t select = 0;
  for (std::size_t i = 0; i < listedFullNames_.size(); ++i) {
    if (!keep.empty() && listedFullNames_[i] == keep) select = static_cast<std::int32_t>(i);
  }
  ComboBox1.setEnabled(true);
  // Every rebuild reads the chosen document again, even when the same entry stays chosen.
  if (ComboBox1.listIndex() == select) {
    ComboBox1_Change();
  } else {
    ComboBox1.setListIndex(select);
  }
  common::trysetfocus(ComboBox1);
}

std::shared_ptr<word::Document> UserForm32::chosendocument() {
  const std::int32_t chosen = ComboBox1.listIndex();
  const std::u16string& fullName = listedFullNames_[static_cast<std::size_t>(chosen)];
  std::shared_ptr<word::Document> doc = s_.word.document(ComboBox1.text());
  if (!doc) {
    setup_.bukadokdipilih(fullName);
    doc = s_.word.document(ComboBox1.text());
  }
  if (doc && doc->fullName() == fullName) return doc;
  return nullptr;
}

void UserForm32::ComboBox1_Change() {
  if (ComboBox1.listCount() == 0) return;
  const std::int32_t chosen = ComboBox1.listIndex();
  // Text typed that names no entry yet: nothing to read.
  if (chosen < 0 || static_cast<std::size_t>(chosen) >= listedFullNames_.size()) {
    parsed_.reset();
    CommandButton1.setEnabled(false);
    return;
  }
  s_.state.useWord = true;
  if (!s_.word.connectword(true)) return;
  std::shared_ptr<word::Document> doc = chosendocument();
  if (!doc) {
    parsed_.reset();
    CommandButton1.setEnabled(false);
    host().msgBox(u"Can Not Find Document " +
                      common::inquotes(listedFullNames_[static_cast<std::size_t>(chosen)]),
                  forms::vbExclamation, tag());
    refreshcombodoc(false);
    return;
  }
  SettingRead read;
  {
    common::Hourglass wait(*this);
    read = readsettingfile(*doc);
  }
  parsed_ = std::move(read.setting);
  CommandButton1.setEnabled(parsed_.has_value());
  if (!parsed_) host().msgBox(read.message, forms::vbExclamation, tag());
}

void UserForm32::CommandButton1_Click() {
  hide();
  setup_.TextBox6.setText(ComboBox1.text());
  s_.state.settingLoaded = true;
  handedOver_ = std::exchange(parsed_, std::nullopt);
  s_.state.setupActive = false;
}

void UserForm32::CommandButton2_Click() {
  s_.state.setupActive = false;
  hide();
}

void UserForm32::beforeHide(std::u16string_view formCode) {
  (void)formCode;
  s_.state.setupActive = false;
}

void UserForm32::UserForm_QueryClose(std::int16_t& cancel, std::int16_t closeMode) {
  (void)cancel;
  if (closeMode == forms::vbFormCode) return;
  s_.state.setupActive = false;
  s_.state.closedByUser = true;
}

void UserForm32::CommandButton3_Click() {
  s_.state.useWord = true;
  if (!s_.word.connectword(true)) return;
  word::Application* app = s_.word.application();
  const std::size_t before = app->documentList().size();
  s_.word.showwordopen();
  if (app->documentList().size() != before) refreshcombodoc(true);
  if (ComboBox1.enabled()) common::trysetfocus(ComboBox1);
}

void UserForm32::CommandButton4_Click() {
  s_.state.useWord = true;
  if (s_.word.connectword(true)) refreshcombodoc(true);
}

void UserForm32::loadkeydown(std::int16_t& key, std::int16_t& shift, std::u16string_view topic,
                             common::ControlKind kind, forms::Control& control) {
  keys_.dialogkeydown(*this, help_, u"form32", key, shift, topic, kind, control);
  if (key != 0 && shift == 0) checkloadshortcut(key, topic);
}

void UserForm32::checkloadshortcut(std::int16_t& key, std::u16string_view topic) {
  pendingLetter_ = 0;
  // A letter typed in the list is ordinary typing.
  if (key == 0 || topic == u"combo1") return;
  const bool available = (key == 'L' && ComboBox1.enabled()) ||
                         (key == 'O' && CommandButton3.enabled()) ||
                         (key == 'R' && CommandButton4.enabled());
  if (!available) return;
  pendingLetter_ = key;
  key = 0;
}

void UserForm32::runloadshortcut() {
  const std::int16_t letter = pendingLetter_;
  pendingLetter_ = 0;
  if (letter == 'L' && ComboBox1.enabled()) {
    common::trysetfocus(ComboBox1);
  } else if (letter == 'O' && CommandButton3.enabled()) {
    CommandButton3_Click();
  } else if (letter == 'R' && CommandButton4.enabled()) {
    CommandButton4_Click();
  }
}

void UserForm32::helpdibuka(std::u16string_view yangbuka, std::int16_t kode1) {
  (void)kode1;
  using common::helpcontrol;
  using common::helpplain;
  std::u16string title;
  std::u16string text;
  bool settingLines = true;
  if (yangbuka == u"form") {
    text = helpplain(u"This form is used to load setting from a document. Click ") +
           helpcontrol(u"Other File") + helpplain(u" to open other document. Click ") +
           helpcontrol(u"Recheck") +
           helpplain(
               u" after opening file manually or changing setting in selected file.\r\n\r\n"
               u"Most controls' shortcut key can be activated without pressing ") +
           common::helpkey(u"Alt") + common::helpdot();
  } else if (yangbuka == u"combo1") {
    title = u"Load Setting From";
    text = helpplain(
        u"To select a document to load setting from. Only documents contain tables will be "
        u"listed here.");
  } else if (yangbuka == u"button3") {
    title = CommandButton3.caption();
    text = helpplain(u"To open other Word document. ") + common::helpotherfile();
    settingLines = false;
  } else if (yangbuka == u"button4") {
    title = CommandButton4.caption();
    text = helpplain(u"By clicking ") + helpcontrol(u"Recheck") + helpplain(u", file list in ") +
           helpcontrol(u"Load Setting From") +
           helpplain(
               u" will be refreshed and setting in selected file will be recheck. Click this "
               u"control after opening a file without clicking ") +
           helpcontrol(u"Other File") + helpplain(u" or change setting in selected file");
  }
  common::HelpTopicShow how;
  if (!text.empty() && settingLines) {
    text += common::helpsettinglines();
    how.keyCodeExamples = true;
    how.markerCount = 2;
  }
  common::showhelptopic(*this, s_.units, CommandButton2, help_, yangbuka, text, title, how);
}

}  // namespace keystroke
