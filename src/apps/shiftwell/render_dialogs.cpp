// Draws shiftwell's dialogs as they appear to the user (see render_dialogs.h).
#include "platform/forms/qt/render_dialogs.h"

#include <filesystem>

#include "common/about_box.h"
#include "common/units.h"
#include "filemanager/date_picker.h"
#include "filemanager/main_form.h"
#include "platform/system/keyboard_layout.h"
#include "platform/system/memory_files.h"
#include "platform/system/memory_registry.h"
#include "platform/system/platform_info.h"

namespace {

using filemanager::MainForm;

struct Services {
  sys::MemoryFiles files;
  sys::MemoryRegistry registry;
  sys::FakePlatformInfo platform;
  sys::FakeKeyboardLayout keyboard;
  filemanager::ShiftwellServices services{files, registry, platform, keyboard};
  common::UnitConversion units;
};

// A job with a few pairs, patterns and a date condition, so that the lists show rows.
filemanager::Job sampleJob() {
  filemanager::Job job;
  job.folders = {{u"/home/user/Documents", u"/media/backup/Documents"},
                 {u"/home/user/Pictures/2026", u"/media/backup/Pictures"},
                 {u"/srv/projects/shiftwell", u"/media/backup/projects"}};
  job.subfolders = true;
  job.patterns = {u"*.txt", u"report?.doc", u"<*.tmp>"};
  job.dateKind = filemanager::DateKind::lastModified;
  job.condition = filemanager::DateCondition::between;
  job.date1 = u"10 Days Ago";
  job.date2 = u"2 Days Ago";
  return job;
}

// Shown (off screen) before it is drawn, so that the window has laid itself out.
template <class F>
std::shared_ptr<F> shown(forms::Host& host, std::shared_ptr<F> form) {
  form->show(forms::ShowMode::modeless);
  host.doEvents();
  return form;
}

std::shared_ptr<MainForm> mainForm(forms::Host& host, Services& s, int page, bool filled) {
  auto form = shown(host, forms::load<MainForm>(host, s.services));
  if (filled) form->applyJob(sampleJob(), u"/home/user/shiftwell setting.txt");
  form->MultiPage1.setValue(page);
  return form;
}

// The picker as it opens on a calendar date, with a topic's help shown unless "".
std::shared_ptr<forms::Form> picker(forms::Host& host, std::u16string_view helpTopic) {
  const base::DaySerial today = base::dateSerial(2026, 12, 13);
  auto form = shown(host, forms::load<filemanager::DatePicker>(host, today));
  form->blnharimax(0, 0, 0);
  form->showDate(today);
  form->OptionButton1.setValue(true);
  if (!helpTopic.empty()) form->helpdibuka(helpTopic, 0);
  return form;
}

}  // namespace

int main(int argc, char** argv) {
  Services s;
  auto page = [&s](int index, bool filled) {
    return [&s, index, filled](forms::Host& host) -> std::shared_ptr<forms::Form> {
      return mainForm(host, s, index, filled);
    };
  };
  return forms::qt::renderDialogsMain(
      argc, argv,
      {
          {"Form1-Folder", page(0, false)},
          {"Form1-Folder-filled", page(0, true)},
          {"Form1-File", page(1, false)},
          {"Form1-File-filled", page(1, true)},
          {"Form1-Option", page(2, false)},
          {"Form1-Setting", page(3, true)},
          {"Form1-Delete",
           [&s](forms::Host& host) -> std::shared_ptr<forms::Form> {
             auto form = mainForm(host, s, 0, true);
             form->OptionButton5.setValue(true);
             return form;
           }},
          {"Form1-Help",
           [&s](forms::Host& host) -> std::shared_ptr<forms::Form> {
             auto form = mainForm(host, s, 0, false);
             form->helpdibuka(u"combo1", 0);
             return form;
           }},
          {"Form1-Help-Form",
           [&s](forms::Host& host) -> std::shared_ptr<forms::Form> {
             auto form = mainForm(host, s, 0, false);
             form->helpdibuka(u"form", 0);
             return form;
           }},
          {"Form1-Help-Recycle",
           [&s](forms::Host& host) -> std::shared_ptr<forms::Form> {
             auto form = mainForm(host, s, 2, false);
             form->helpdibuka(u"check7", 0);
             return form;
           }},
          {"Form100", [](forms::Host& host) { return picker(host, u""); }},
          {"Form100-Help", [](forms::Host& host) { return picker(host, u"button3"); }},
          {"UserForm8",
           [&s](forms::Host& host) -> std::shared_ptr<forms::Form> {
             auto box = forms::load<common::UserForm8>(host, s.units);
             box->prepare(u"tester");
             return box;
           }},
      });
}
