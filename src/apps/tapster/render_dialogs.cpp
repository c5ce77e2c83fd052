// Draws tapster's dialogs as they appear to the user (see render_dialogs.h).
#include "platform/forms/qt/render_dialogs.h"

#include <algorithm>
#include <memory>

#include "common/about_box.h"
#include "common/units.h"
#include "keystroke/engine/idle_waits.h"
#include "keystroke/engine/stop_window.h"
#include "keystroke/engine/target_windows.h"
#include "keystroke/engine/word_session.h"
#include "keystroke/setup/colour_dialog.h"
#include "keystroke/setup/key_editor.h"
#include "keystroke/setup/load_setting_dialog.h"
#include "keystroke/setup/main_setup_dialog.h"
#include "keystroke/setup/replacement_dialog.h"
#include "keystroke/setup/setting_file.h"
#include "platform/desktop/idle_sampler.h"
#include "platform/desktop/simulated_desktop.h"
#include "platform/system/keyboard_layout.h"
#include "platform/system/memory_registry.h"
#include "platform/system/platform_info.h"
#include "platform/word/application/application.h"
#include "platform/word/document/document.h"
#include "platform/word/document/range.h"
#include "platform/word/document/tables.h"
#include "platform/word/macros/macro_project.h"

namespace {

using keystroke::UserForm30;

// A Word that is always there, with one document holding two tables.
class SampleWord : public keystroke::WordConnector {
 public:
  SampleWord() {
    app->setVisible(true);
    auto doc = app->documents().add();
    doc->content().setText(u"Keys");
    for (int t = 0; t < 2; ++t) {
      const std::int64_t end = doc->content().end() - 1;
      doc->content().insertAfter(u"\r");
      doc->tables().add(doc->range(end + 1, end + 1), 3, 2);
    }
    doc->saveAs(u"/home/user/Documents/Order keys.docx");
  }
  std::shared_ptr<word::Application> app = std::make_shared<word::Application>();
  std::shared_ptr<word::Application> running() override { return app; }
  std::shared_ptr<word::Application> start() override { return app; }
};

struct Services {
  explicit Services(forms::Host& host)
      : waits(sampler, host, state, windows),
        session(word, host, state),
        services{registry, platform, state, session, windows, units} {
    desk.addWindow({.text = u"Invoice Entry"});
    const desktop::WindowHandle ledger = desk.addWindow({.text = u"Ledger - Accounts"});
    desk.addChild(ledger, {.text = u"Amount", .className = u"Edit"});
    desk.addChild(ledger, {.text = u"Post", .className = u"Button"});
    desk.addWindow({.text = u"Terminal"});
  }
  sys::MemoryRegistry registry;
  sys::FakePlatformInfo platform;
  desktop::SimulatedDesktop desk;
  desktop::ScriptedIdleSampler sampler;
  keystroke::SetupState state;
  keystroke::TargetWindows windows{desk};
  keystroke::IdleWaits waits;
  SampleWord word;
  keystroke::WordSession session;
  common::UnitConversion units;
  keystroke::SetupServices services;
  sys::FakeKeyboardLayout keyboard;
  keystroke::KeyEditorServices editor{state, registry, keyboard, units, {}};
};

std::unique_ptr<Services> services;

Services& servicesFor(forms::Host& host) {
  if (!services) services = std::make_unique<Services>(host);
  return *services;
}

// The dialog as start-up leaves it, shown off screen on a page.
std::shared_ptr<UserForm30> setup(forms::Host& host, int page) {
  auto form = forms::load<UserForm30>(host, servicesFor(host).services);
  form->show(forms::ShowMode::modeless);
  host.doEvents();
  form->MultiPage1.setValue(page);
  return form;
}

// The load dialog over a Word that holds one setting document, read and chosen.
std::shared_ptr<forms::Form> loaddialog(forms::Host& host, std::u16string_view topic) {
  Services& s = servicesFor(host);
  keystroke::SettingData setting;
  setting.general.wordSource = false;
  setting.general.source = u"Invoice Entry";
  setting.general.cycles = u"10";
  setting.general.buttonStyle = u"Yes No";
  setting.general.appCount = 1;
  setting.apps.resize(1);
  setting.apps[0].controlCount = 1;
  setting.apps[0].name = u"Ledger - Accounts";
  setting.tasks.assign(1, std::vector<keystroke::ControlTask>(1));
  setting.tasks[0][0].assigned = false;
  auto doc = s.word.app->documents().add();
  keystroke::writesettingfile(*doc, setting);
  doc->saveAs(u"/home/user/Documents/Invoice setting.docx");
  // The setup dialog stays loaded behind the load dialog, as it does in use.
  static std::shared_ptr<UserForm30> owner;
  owner = setup(host, 0);
  auto dialog = forms::load<keystroke::UserForm32>(host, *owner, s.services);
  dialog->refreshcombodoc(true);
  dialog->show(forms::ShowMode::modeless);
  host.doEvents();
  if (!topic.empty()) dialog->helpdibuka(topic, 0);
  doc->close();
  return dialog;
}

}  // namespace

int main(int argc, char** argv) {
  auto page = [](int index) {
    return
        [index](forms::Host& host) -> std::shared_ptr<forms::Form> { return setup(host, index); };
  };
  // The task page with one kind chosen; `prepare` sets the page up first.
  auto withKind = [](int kind, void (*prepare)(UserForm30&)) {
    return [kind, prepare](forms::Host& host) -> std::shared_ptr<forms::Form> {
      auto form = setup(host, 4);
      prepare(*form);
      form->ComboBox5.setListIndex(kind);
      return form;
    };
  };
  auto nothing = [](UserForm30&) {};
  return forms::qt::renderDialogsMain(
      argc, argv,
      {
          {"UserForm30-Setting", page(0)},
          {"UserForm30-SourceApp", page(1)},
          {"UserForm30-TargetApp", page(2)},
          {"UserForm30-Controls",
           [](forms::Host& host) -> std::shared_ptr<forms::Form> {
             auto form = setup(host, 3);
             form->ComboBox4.setListIndex(form->ComboBox4.findExact(u"Ledger - Accounts"));
             form->ComboBox6.setListIndex(2);
             form->ComboBox7.setListIndex(1);
             form->ComboBox15.setText(u"Post");
             form->CheckBox5.setValue(true);
             return form;
           }},
          {"UserForm30-DoAtControl", page(4)},
          {"UserForm30-Help",
           [](forms::Host& host) -> std::shared_ptr<forms::Form> {
             auto form = setup(host, 0);
             form->helpdibuka(u"form", 0);
             return form;
           }},
          {"UserForm30-HelpSettingLines",
           [](forms::Host& host) -> std::shared_ptr<forms::Form> {
             auto form = setup(host, 0);
             form->helpdibuka(u"button6", 0);
             return form;
           }},
          {"UserForm30-PressKey", withKind(0, nothing)},
          {"UserForm30-PressKeyList",
           withKind(0,
                    [](UserForm30& f) {
                      // A key list as the key editor hands it over; shown once the task's
                      // kind is chosen again.
                      keystroke::SetupState& state = services->state;
                      std::u16string display;
                      for (std::u16string_view line :
                           {u"Ctrl+F1", u"Order 1047\u25B2", u"{TAB 2}{ENTER}\u25CF"}) {
                        display += line;
                        display += u'\0';
                      }
                      state.tables.task(1, 1).keyToPress.display = display;
                      f.ComboBox5.setListIndex(1);
                    })},
          {"UserForm30-TypeText", withKind(1,
                                           [](UserForm30& f) {
                                             f.ComboBox5.setListIndex(1);
                                             f.TextBox1.setText(u"Order 1047");
                                           })},
          {"UserForm30-ReadTables", withKind(2, nothing)},
          {"UserForm30-PressAtSource",
           withKind(2, [](UserForm30& f) { f.OptionButton7.setValue(true); })},
          {"UserForm30-RunMacro", withKind(3, nothing)},
          {"UserForm30-RunMacroDocument",
           [](forms::Host& host) -> std::shared_ptr<forms::Form> {
             // An open document with macros, found by the scan at start-up.
             Services& s = servicesFor(host);
             auto doc = s.word.app->documents().add();
             doc->saveAs(u"/home/user/Documents/Order macros.docm");
             doc->vbProject().addComponent(
                 word::ComponentType::standardModule, u"Orders",
                 u"Public Sub NextOrder(x)\r\nEnd Sub\r\nPublic Sub LastOrder(x)\r\nEnd Sub\r\n");
             auto form = setup(host, 4);
             form->ComboBox5.setListIndex(3);
             form->ComboBox9.setListIndex(0);
             form->ComboBox10.setListIndex(0);
             form->ComboBox14.setListIndex(0);
             return form;
           }},
          {"UserForm31",
           [](forms::Host& host) -> std::shared_ptr<forms::Form> {
             Services& s = servicesFor(host);
             std::u16string lines;
             for (std::u16string_view line :
                  {u"Ctrl+F1", u"Order 1047\u25B2", u"{TAB 2}{ENTER}\u25CF"}) {
               lines += line;
               lines += u'\0';
             }
             s.state.handoverList = {u"", lines, lines};
             auto editor = forms::load<keystroke::UserForm31>(host, s.editor);
             editor->fillfield(u"Key To Press :");
             return editor;
           }},
          {"UserForm32",
           [](forms::Host& host) -> std::shared_ptr<forms::Form> { return loaddialog(host, u""); }},
          {"UserForm32-Help",
           [](forms::Host& host) -> std::shared_ptr<forms::Form> {
             return loaddialog(host, u"combo1");
           }},
          {"UserForm33-TargetApp",
           [](forms::Host& host) -> std::shared_ptr<forms::Form> {
             Services& s = servicesFor(host);
             auto d = forms::load<keystroke::UserForm33>(host, s.state, s.windows, s.units);
             d->prepare(u"ledger - accounts", {u"Invoice Entry", u"Ledger - Accounts", u"Terminal"},
                        keystroke::ReplacementKind::TargetApplication, 2, 0);
             return d;
           }},
          {"UserForm33-Macro",
           [](forms::Host& host) -> std::shared_ptr<forms::Form> {
             Services& s = servicesFor(host);
             s.state.handoverList = {u"", u"/home/user/Documents/Macros.docx", u"Orders",
                                     u"NextOrder"};
             auto d = forms::load<keystroke::UserForm33>(host, s.state, s.windows, s.units);
             d->salinarraymacro({{u"/home/user/Documents/Macros.docx"},
                                 {{u"Orders", u"Tools", u""}},
                                 {{{u"FirstOrder", u"LastOrder", u""}, {u"Tidy", u""}}}});
             d->prepare(u"/home/user/Documents/Macros.docx", {u"/home/user/Documents/Macros.docx"},
                        keystroke::ReplacementKind::Macro, 1, 2);
             return d;
           }},
          {"UserForm34",
           [](forms::Host& host) -> std::shared_ptr<forms::Form> {
             Services& s = servicesFor(host);
             return forms::load<keystroke::UserForm34>(
                 host, keystroke::ColourServices{s.state, s.registry, s.keyboard, {}, {}});
           }},
          {"Form1",
           [](forms::Host& host) -> std::shared_ptr<forms::Form> {
             Services& s = servicesFor(host);
             auto stop = forms::load<keystroke::Form1>(host, s.desk, s.state);
             stop->showCycle(12);
             return stop;
           }},
          {"UserForm8",
           [](forms::Host& host) -> std::shared_ptr<forms::Form> {
             // Word's user name, as the scrolling line shows it on its way across.
             Services& s = servicesFor(host);
             auto box = forms::load<common::UserForm8>(host, s.units);
             box->prepare(s.word.app->userName());
             const float room = box->insideWidth();
             box->Label1->setLeft(std::max(0.0f, (room - box->Label1->width()) / 2));
             return box;
           }},
      });
}
