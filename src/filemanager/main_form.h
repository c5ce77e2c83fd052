// The main dialog of the file manager: folder pairs, the file list, the date filter, the
// options and the setting file on four pages, the mode buttons and the run; and the hidden
// form whose timer keeps the two folder lists together.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/date.h"
#include "common/help_panel.h"
#include "common/key_routing.h"
#include "common/units.h"
#include "filemanager/date_picker.h"
#include "filemanager/file_dialogs.h"
#include "filemanager/job.h"
#include "platform/forms/buttons.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/containers.h"
#include "platform/forms/form.h"
#include "platform/forms/label.h"
#include "platform/forms/list_box.h"
#include "platform/forms/rich_text_box.h"
#include "platform/forms/text_box.h"
#include "platform/forms/timer.h"
#include "platform/system/files.h"
#include "platform/system/keyboard_layout.h"
#include "platform/system/platform_info.h"
#include "platform/system/registry.h"

namespace filemanager {

// What the program needs of the system besides the forms host.
struct ShiftwellServices {
  sys::Files& files;
  sys::Registry& registry;
  sys::PlatformInfo& platform;
  const sys::KeyboardLayout& keyboard;
};

// Loaded with the main dialog and never shown: its timer keeps the folder lists together.
class FolderTimerForm : public forms::Form {
 public:
  explicit FolderTimerForm(forms::Host& host);
  forms::Timer& Timer1 = add<forms::Timer>(u"Timer1");
};

class MainForm : public forms::Form, public common::HelpDialog, public common::EscapeRoutine {
 public:
  MainForm(forms::Host& host, ShiftwellServices& services);
  ~MainForm() override;

  // The context help of a topic; asking for the topic already shown changes nothing.
  void helpdibuka(std::u16string_view yangbuka, std::int16_t kode1) override;
  // Esc on a button-kind control: the program ends from the main dialog, the picker closes.
  void buttonkeydown(std::int16_t& keyCode, std::int16_t shift, std::u16string_view formCode,
                     forms::Form& dialog) override;

  // The platform check failed at start-up: the dialog is never shown.
  bool refused() const { return refused_; }
  // Cancel and Esc: the timer form goes, the dialog hides, the about box, the dialog unloads.
  void exitprogram();

  // The job as the controls hold it, and a loaded one put into them.
  Job currentJob() const;
  void applyJob(const Job& job, std::u16string_view settingPath);

  std::int16_t pendingshortcut() const { return pendingshortcut_; }
  const std::array<std::u16string, 2>& filterdates() const { return filterdates_; }
  const common::HelpState& help() const { return help_; }
  common::DialogKeys& keys() { return keys_; }
  FolderTimerForm* timerForm() const { return timerForm_.get(); }
  base::DaySerial today() const;

  forms::MultiPage& MultiPage1 = add<forms::MultiPage>(u"MultiPage1");
  forms::Page& Page1 = MultiPage1.addPage(u"Page1", u"Folder");
  forms::Page& Page2 = MultiPage1.addPage(u"Page2", u"File");
  forms::Page& Page3 = MultiPage1.addPage(u"Page3", u"Option");
  forms::Page& Page4 = MultiPage1.addPage(u"Page4", u"Setting");

  // Folder page.
  forms::Label& Label1 = Page1.add<forms::Label>(u"Label1");
  forms::ListBox& ListBox1 = Page1.add<forms::ListBox>(u"ListBox1");
  forms::Label& Label2 = Page1.add<forms::Label>(u"Label2");
  forms::ListBox& ListBox2 = Page1.add<forms::ListBox>(u"ListBox2");
  forms::CommandButton& CommandButton3 = Page1.add<forms::CommandButton>(u"CommandButton3");
  forms::CommandButton& CommandButton4 = Page1.add<forms::CommandButton>(u"CommandButton4");
  forms::CommandButton& CommandButton10 = Page1.add<forms::CommandButton>(u"CommandButton10");
  forms::CheckBox& CheckBox1 = Page1.add<forms::CheckBox>(u"CheckBox1");

  // File page.
  forms::Label& Label3 = Page2.add<forms::Label>(u"Label3");
  forms::TextBox& TextBox1 = Page2.add<forms::TextBox>(u"TextBox1");
  forms::CommandButton& CommandButton7 = Page2.add<forms::CommandButton>(u"CommandButton7");
  forms::ListBox& ListBox3 = Page2.add<forms::ListBox>(u"ListBox3");
  forms::CommandButton& CommandButton5 = Page2.add<forms::CommandButton>(u"CommandButton5");
  forms::CommandButton& CommandButton6 = Page2.add<forms::CommandButton>(u"CommandButton6");
  forms::CommandButton& CommandButton11 = Page2.add<forms::CommandButton>(u"CommandButton11");
  forms::CommandButton& CommandButton12 = Page2.add<forms::CommandButton>(u"CommandButton12");
  forms::OptionButton& OptionButton1 = Page2.add<forms::OptionButton>(u"OptionButton1");
  forms::OptionButton& OptionButton2 = Page2.add<forms::OptionButton>(u"OptionButton2");
  forms::Label& Label6 = Page2.add<forms::Label>(u"Label6");
  forms::ComboBox& ComboBox2 = Page2.add<forms::ComboBox>(u"ComboBox2");
  forms::ComboBox& ComboBox3 = Page2.add<forms::ComboBox>(u"ComboBox3");
  forms::TextBox& TextBox3 = Page2.add<forms::TextBox>(u"TextBox3");
  forms::Label& Label7 = Page2.add<forms::Label>(u"Label7");
  forms::TextBox& TextBox4 = Page2.add<forms::TextBox>(u"TextBox4");

  // Option page.
  forms::Frame& Frame1 = Page3.add<forms::Frame>(u"Frame1");
  forms::OptionButton& OptionButton6 = Frame1.add<forms::OptionButton>(u"OptionButton6");
  forms::OptionButton& OptionButton7 = Frame1.add<forms::OptionButton>(u"OptionButton7");
  forms::OptionButton& OptionButton8 = Frame1.add<forms::OptionButton>(u"OptionButton8");
  forms::CheckBox& CheckBox4 = Frame1.add<forms::CheckBox>(u"CheckBox4");
  forms::CheckBox& CheckBox5 = Frame1.add<forms::CheckBox>(u"CheckBox5");
  forms::CheckBox& CheckBox6 = Frame1.add<forms::CheckBox>(u"CheckBox6");
  forms::Label& Label5 = Frame1.add<forms::Label>(u"Label5");
  forms::ComboBox& ComboBox1 = Frame1.add<forms::ComboBox>(u"ComboBox1");
  forms::Frame& Frame2 = Page3.add<forms::Frame>(u"Frame2");
  forms::CheckBox& CheckBox7 = Frame2.add<forms::CheckBox>(u"CheckBox7");
  forms::CheckBox& CheckBox8 = Frame2.add<forms::CheckBox>(u"CheckBox8");

  // Setting page.
  forms::Label& Label4 = Page4.add<forms::Label>(u"Label4");
  forms::TextBox& TextBox2 = Page4.add<forms::TextBox>(u"TextBox2");
  forms::CommandButton& CommandButton8 = Page4.add<forms::CommandButton>(u"CommandButton8");
  forms::CommandButton& CommandButton9 = Page4.add<forms::CommandButton>(u"CommandButton9");

  // Below the pages.
  forms::OptionButton& OptionButton3 = add<forms::OptionButton>(u"OptionButton3");
  forms::OptionButton& OptionButton4 = add<forms::OptionButton>(u"OptionButton4");
  forms::OptionButton& OptionButton5 = add<forms::OptionButton>(u"OptionButton5");
  forms::CommandButton& CommandButton1 = add<forms::CommandButton>(u"CommandButton1");
  forms::CommandButton& CommandButton2 = add<forms::CommandButton>(u"CommandButton2");
  forms::RichTextBox& HelpTeks = add<forms::RichTextBox>(u"HelpTeks");

 private:
  struct Shortcut {
    int page;  // -1: every page
    char16_t letter;
    std::function<bool()> takes;  // at key-down
    std::function<void()> acts;   // at key-up, with its own condition
  };

  void designControls();
  void bindEvents();
  void bindKeys();
  void bindHelp();
  void buildShortcuts();

  // Start-up and leaving.
  void Form_Initialize();
  void resetsharedstate(bool repairRegistry);
  void Form_QueryClose(std::int16_t& cancel, std::int16_t closeMode);
  void unloadTimerForm();
  void stopTimer();
  void startTimer();

  // Folder pairs and modes.
  void addfolderpair();
  std::int32_t nearpair() const;
  bool reachablefolder(const std::u16string& folder, std::u16string_view kind);
  void removefolderpair();
  void clearfolderpairs();
  void folderListKeyUp(std::int16_t keyCode, std::int16_t shift);
  void enableFolderButtons(bool on);
  void enterdeletemode();
  bool leavedeletemode();
  void layoutfolderlists();
  void syncfolderlists();
  bool deleteMode() const { return OptionButton5.value(); }
  void sizeRuleClick(forms::CheckBox& clicked);
  void dateRuleClick(forms::OptionButton& clicked);

  // File list.
  void normalisePatternBox();
  void addPatternEntry();
  void removePatternEntry(bool editing);
  void clearPatternEntries();
  void browsePattern();
  void patternListEmptied();

  // Date filter.
  void dateKindChanged();
  void conditionChanged();
  void showDateFields();
  void dateBoxKeyDown(int index, std::int16_t& keyCode, std::int16_t shift);
  void pickDate(int index);

  // Setting file and run.
  void saveSetting();
  void loadSetting();
  void CommandButton1_Click();

  // Keys.
  void form1keydown(std::int16_t& keyCode, std::int16_t shift, std::u16string_view topic,
                    common::ControlKind kind, forms::Control& control);
  void captureshortcut(std::int16_t& keyCode, std::u16string_view topic);
  void runshortcut();

  ShiftwellServices& services_;
  common::UnitConversion units_;
  common::DialogKeys keys_{*this};
  PickerKeys pickerKeys_;
  FileDialogs dialogs_;
  common::HelpState help_;
  std::shared_ptr<FolderTimerForm> timerForm_;
  std::vector<Shortcut> shortcuts_;
  std::array<std::u16string, 2> filterdates_;
  std::u16string previouspatterntext_;
  bool normalisingpattern_ = false;
  std::int16_t pendingshortcut_ = 0;
  int leadinglist_ = 1;  // 1: ListBox1 was entered last; 3: ListBox2
  bool refused_ = false;
};

// The whole program: start-up, the dialog until one of its exit paths ends it. Returns the
// process's exit status (1 when the platform check refused).
int runshiftwell(forms::Host& host, ShiftwellServices& services);

}  // namespace filemanager
