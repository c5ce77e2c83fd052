// tapster's main setup dialog: the five pages on which the user describes a task (setting
// file and reminder, source of keys, target applications, target controls, what to do at
// each), its start-up, OK, Cancel, the close box, Refresh and the readiness check that
// enables OK.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/help_panel.h"
#include "common/key_routing.h"
#include "common/list_selection.h"
#include "common/units.h"
#include "keystroke/engine/run_preparation.h"
#include "keystroke/setup/replacement_dialog.h"
#include "keystroke/setup/setting_file.h"
#include "keystroke/tasks/setup_state.h"
#include "platform/forms/buttons.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/containers.h"
#include "platform/forms/form.h"
#include "platform/forms/label.h"
#include "platform/forms/list_box.h"
#include "platform/forms/rich_text_box.h"
#include "platform/forms/text_box.h"
#include "platform/system/keyboard_layout.h"

namespace sys {
class PlatformInfo;
class Registry;
}  // namespace sys

namespace keystroke {

// The task kinds whose keys come from elsewhere than a key list.
inline constexpr std::u16string_view kReadFromTables = u"Read Key From Tables";
inline constexpr std::u16string_view kPressAtSource = u"Press Key At Source Application";

class TargetWindows;
class WordSession;

// What the setup dialog works with; all of it outlives the dialog.
struct SetupServices {
  sys::Registry& registry;
  sys::PlatformInfo& platform;
  SetupState& state;
  WordSession& word;
  TargetWindows& windows;
  common::UnitConversion& units;
  // What the key list editor reads typed keys with; the machine's own when none is given.
  sys::KeyboardLayout* keyboard = nullptr;
};

// One entry of the "Document Name" list.
struct DocumentEntry {
  std::u16string fullName;
  std::int32_t tables = 0;
  std::int32_t maxRows = 0;
  std::int32_t maxColumns = 0;
};

// How Save Setting ended when OK asked for it.
enum class SaveOutcome { Saved, NotSaved };

// The handle of a source application as a setting file holds it: decimal digits. Empty or
// other text gives none, so that a damaged setting cannot stop the program.
std::optional<std::int64_t> applicationidfromtext(std::u16string_view text);

class UserForm30 : public forms::Form, public common::HelpDialog, public common::EscapeHidesDialog {
 public:
  UserForm30(forms::Host& host, SetupServices& services);

  // The help of a control's topic.
  void helpdibuka(std::u16string_view yangbuka, std::int16_t kode1) override;
  // Opens a Word document by its full name, giving the focus back to the document that had it.
  // The source document is opened read-only: the run only reads its tables.
  void bukadokdipilih(std::u16string_view name, bool readOnly = false);

  // Start-up ended the program before the dialog was shown (no platform, no Word).
  bool ended() const { return ended_; }
  // OK confirmed the setup: the run is prepared and waits for the caller.
  std::optional<PreparedRun>& preparedRun() { return prepared_; }
  // The about box was shown: the program leaves without showing it again.
  bool exited() const { return exited_; }
  // Leaves as Cancel does, once.
  void exitprogram();

  void checkreadiness(bool show);
  void marklistsnotready();
  void onlabelmouseup(std::int16_t button, std::u16string_view topic);
  void enableeditkeybutton(std::u16string_view keyList);
  void enableactivatebutton();
  void disablekeybuttons();
  void followfocus();
  // The dialog's KeyDown router: help, Esc and list wrap-around, then the shortcut letters.
  void setupkeydown(std::int16_t& keyCode, std::int16_t& shift, std::u16string_view topic,
                    common::ControlKind kind, forms::Control& control);
  // Records a shortcut letter for the key-up and keeps letters out of the number fields.
  void checkshortcutletter(std::int16_t& keyCode, std::u16string_view topic);
  void runshortcut();
  void keylistkeyup(std::int16_t keyCode, std::int16_t shift);
  std::int16_t pendingShortcut() const { return pendingShortcut_; }
  void refreshsetup();
  void refreshdocumentlist();
  // Chooses the document `name` in `list` again, offering a replacement when it is gone.
  void reselectdocument(const std::optional<std::u16string>& name, forms::ComboBox& list);
  void showkeylist(std::u16string_view display, forms::ListBox& list);

  // Shows the replacement dialog for one missing item; the answer is left in the shared
  // state's replacementChoice, replaceAll and handoverList.
  void askreplacement(std::u16string_view missing, forms::ComboBox& list, ReplacementKind kind,
                      std::int32_t app = 0, std::int32_t control = 0);
  // Asks for the missing document, module or macro of the macro task (app, control).
  void replacemissingmacro(std::int32_t app, std::int32_t control, ReplacementKind kind);
  // The macro scan's tables, handed to the replacement dialog.
  MacroTables& macroTables() { return macroTables_; }
  // Lists the macros the open documents offer in "Macro In Document" and checks every
  // "Run A Macro" task against them, offering replacements for what is gone.
  void scanmacros();
  // Shown to a test or a picture before it is shown modally.
  std::function<void(UserForm33&)> onReplacementDialog;

  // "word" or "other" while a setting just loaded waits for the refresh; "" otherwise.
  std::u16string loadedSourceType;
  // Documents a loaded setting names; the refresh asks before opening them.
  std::set<std::u16string> documentsToAsk;

  void OptionButton6_Click();
  void OptionButton7_Click();
  void ComboBox1_Change();
  void TextBox4_Change();
  void ComboBox8_Change();
  void ComboBox2_Change();
  void ComboBox3_Change();
  void ComboBox4_Change();
  void CommandButton3_Click();
  void CommandButton8_Click();
  void CommandButton9_Click();

  // Controls and Do At Control pages: every change is written to the current control's record
  // at once; showing a control only reloads the pages from the tables.
  void ComboBox6_Change();
  void ComboBox7_Change();
  void ComboBox15_Change();
  void CheckBox5_Click();
  void ComboBox16_Change();
  void ComboBox17_Change();
  void CheckBox1_Click();
  void ComboBox5_Change();
  void ListBox7_Change();
  void CheckBox2_Click();
  void ComboBox9_Change();
  void ComboBox10_Change();
  void ComboBox14_Change();
  void CheckBox4_Click();
  void TextBox1_Change();
  void CommandButton5_Click();
  // Stores a typed text as one text-code line in `keyList`, cleaning the box.
  void storetypedtext(forms::TextBox& box, std::u16string& keyList);
  // Runs the key list editor on one key field and takes back what it returns.
  void openkeyeditor(forms::ListBox& list, KeyField& field, std::u16string_view caption,
                     std::int16_t kind);

  // The "Read Key From Tables" frame.
  void loadtableframe();
  void savetableselection();
  void ComboBox11_Change();
  void ComboBox12_Change();
  void ComboBox18_Change();
  void ComboBox19_Change();
  void OptionButton4_Click();
  void OptionButton5_Click();
  void OptionButton8_Click();
  void OptionButton9_Click();
  void OptionButton10_Click();
  void TextBox2_Change();
  common::MultiSelectState& tablesListState() { return tablesListState_; }

  // Save Setting as OK runs it: savesettingfile unless a test puts another in its place.
  std::function<SaveOutcome()> savesetting;
  // Load Setting: a setting file chosen in the load dialog replaces the setup.
  void CommandButton6_Click();
  // Save Setting: the setup written into a new document, which Word's Save As then names.
  void CommandButton7_Click();
  // Saved when the new document was saved under a name.
  SaveOutcome savesettingfile();
  // The setup as a setting file holds it: the general settings and the active rows.
  SettingData currentsetting() const;

  SetupState& state() { return s_.state; }
  bool listsReady() const { return listsReady_; }
  bool refreshing() const { return refreshing_; }
  const std::u16string& currentKeyList() const { return currentKeyList_; }
  std::int32_t currentApp() const { return currentApp_; }
  std::int32_t currentControl() const { return currentControl_; }
  std::vector<DocumentEntry>& documentTables() { return documentTables_; }
  const common::HelpState& help() const { return help_; }
  common::DialogKeys& keys() { return keys_; }

  forms::MultiPage& MultiPage1 = add<forms::MultiPage>(u"MultiPage1");
  forms::Page& Page1 = MultiPage1.addPage(u"Page1", u"Setting");
  forms::Page& Page2 = MultiPage1.addPage(u"Page2", u"Source App");
  forms::Page& Page3 = MultiPage1.addPage(u"Page3", u"Target App");
  forms::Page& Page4 = MultiPage1.addPage(u"Page4", u"Controls");
  forms::Page& Page5 = MultiPage1.addPage(u"Page5", u"Do At Control");

  // Setting.
  forms::Frame& Frame6 = Page1.add<forms::Frame>(u"Frame6");
  forms::Label& Label29 = Frame6.add<forms::Label>(u"Label29");
  forms::TextBox& TextBox6 = Frame6.add<forms::TextBox>(u"TextBox6");
  forms::CommandButton& CommandButton6 = Frame6.add<forms::CommandButton>(u"CommandButton6");
  forms::CommandButton& CommandButton7 = Frame6.add<forms::CommandButton>(u"CommandButton7");
  forms::Frame& Frame7 = Page1.add<forms::Frame>(u"Frame7");
  forms::CheckBox& CheckBox3 = Frame7.add<forms::CheckBox>(u"CheckBox3");
  forms::Label& Label32 = Frame7.add<forms::Label>(u"Label32");
  forms::ComboBox& ComboBox13 = Frame7.add<forms::ComboBox>(u"ComboBox13");
  forms::Label& Label30 = Frame7.add<forms::Label>(u"Label30");
  forms::TextBox& TextBox7 = Frame7.add<forms::TextBox>(u"TextBox7");

  // Source App.
  forms::OptionButton& OptionButton6 = Page2.add<forms::OptionButton>(u"OptionButton6");
  forms::Label& Label12 = Page2.add<forms::Label>(u"Label12");
  forms::ComboBox& ComboBox8 = Page2.add<forms::ComboBox>(u"ComboBox8");
  forms::OptionButton& OptionButton7 = Page2.add<forms::OptionButton>(u"OptionButton7");
  forms::Frame& Frame4 = Page2.add<forms::Frame>(u"Frame4");
  forms::Label& Label1 = Frame4.add<forms::Label>(u"Label1");
  forms::ComboBox& ComboBox1 = Frame4.add<forms::ComboBox>(u"ComboBox1");
  forms::Label& Label24 = Frame4.add<forms::Label>(u"Label24");
  forms::TextBox& TextBox4 = Frame4.add<forms::TextBox>(u"TextBox4");

  // Target App.
  forms::Label& Label2 = Page3.add<forms::Label>(u"Label2");
  forms::ComboBox& ComboBox2 = Page3.add<forms::ComboBox>(u"ComboBox2");
  forms::Label& Label3 = Page3.add<forms::Label>(u"Label3");
  forms::ComboBox& ComboBox3 = Page3.add<forms::ComboBox>(u"ComboBox3");
  forms::Label& Label4 = Page3.add<forms::Label>(u"Label4");
  forms::ComboBox& ComboBox4 = Page3.add<forms::ComboBox>(u"ComboBox4");
  forms::Label& Label5 = Page3.add<forms::Label>(u"Label5");
  forms::ListBox& ListBox2 = Page3.add<forms::ListBox>(u"ListBox2");
  forms::Label& Label6 = Page3.add<forms::Label>(u"Label6");
  forms::ListBox& ListBox3 = Page3.add<forms::ListBox>(u"ListBox3");

  // Controls.
  forms::Label& Label7 = Page4.add<forms::Label>(u"Label7");
  forms::ComboBox& ComboBox6 = Page4.add<forms::ComboBox>(u"ComboBox6");
  forms::Label& Label8 = Page4.add<forms::Label>(u"Label8");
  forms::ComboBox& ComboBox7 = Page4.add<forms::ComboBox>(u"ComboBox7");
  forms::Label& Label20 = Page4.add<forms::Label>(u"Label20");
  forms::ComboBox& ComboBox15 = Page4.add<forms::ComboBox>(u"ComboBox15");
  forms::CommandButton& CommandButton9 = Page4.add<forms::CommandButton>(u"CommandButton9");
  forms::CheckBox& CheckBox5 = Page4.add<forms::CheckBox>(u"CheckBox5");
  forms::Label& Label33 = Page4.add<forms::Label>(u"Label33");
  forms::ComboBox& ComboBox16 = Page4.add<forms::ComboBox>(u"ComboBox16");
  forms::Label& Label34 = Page4.add<forms::Label>(u"Label34");
  forms::ComboBox& ComboBox17 = Page4.add<forms::ComboBox>(u"ComboBox17");
  forms::Label& Label9 = Page4.add<forms::Label>(u"Label9");
  forms::ListBox& ListBox4 = Page4.add<forms::ListBox>(u"ListBox4");
  forms::CheckBox& CheckBox1 = Page4.add<forms::CheckBox>(u"CheckBox1");

  // Do At Control.
  forms::Label& Label31 = Page5.add<forms::Label>(u"Label31");
  forms::ComboBox& ComboBox5 = Page5.add<forms::ComboBox>(u"ComboBox5");
  forms::Frame& Frame41 = Page5.add<forms::Frame>(u"Frame41");
  forms::Label& Label10 = Frame41.add<forms::Label>(u"Label10");
  forms::ListBox& ListBox5 = Frame41.add<forms::ListBox>(u"ListBox5");
  forms::Frame& Frame42 = Page5.add<forms::Frame>(u"Frame42");
  forms::Label& Label11 = Frame42.add<forms::Label>(u"Label11");
  forms::TextBox& TextBox1 = Frame42.add<forms::TextBox>(u"TextBox1");
  forms::Frame& Frame43 = Page5.add<forms::Frame>(u"Frame43");
  forms::Label& Label18 = Frame43.add<forms::Label>(u"Label18");
  forms::Label& Label15 = Frame43.add<forms::Label>(u"Label15");
  forms::ListBox& ListBox1 = Frame43.add<forms::ListBox>(u"ListBox1");
  forms::OptionButton& OptionButton5 = Frame43.add<forms::OptionButton>(u"OptionButton5");
  forms::OptionButton& OptionButton4 = Frame43.add<forms::OptionButton>(u"OptionButton4");
  forms::Label& Label36 = Frame43.add<forms::Label>(u"Label36");
  forms::ComboBox& ComboBox18 = Frame43.add<forms::ComboBox>(u"ComboBox18");
  forms::Label& Label35 = Frame43.add<forms::Label>(u"Label35");
  forms::ComboBox& ComboBox19 = Frame43.add<forms::ComboBox>(u"ComboBox19");
  forms::Label& Label16 = Frame43.add<forms::Label>(u"Label16");
  forms::ComboBox& ComboBox11 = Frame43.add<forms::ComboBox>(u"ComboBox11");
  forms::Label& Label17 = Frame43.add<forms::Label>(u"Label17");
  forms::ComboBox& ComboBox12 = Frame43.add<forms::ComboBox>(u"ComboBox12");
  forms::Frame& Frame2 = Frame43.add<forms::Frame>(u"Frame2");
  forms::Label& Label19 = Frame2.add<forms::Label>(u"Label19");
  forms::TextBox& TextBox2 = Frame2.add<forms::TextBox>(u"TextBox2");
  forms::OptionButton& OptionButton8 = Frame2.add<forms::OptionButton>(u"OptionButton8");
  forms::OptionButton& OptionButton9 = Frame2.add<forms::OptionButton>(u"OptionButton9");
  forms::OptionButton& OptionButton10 = Frame2.add<forms::OptionButton>(u"OptionButton10");
  forms::Frame& Frame44 = Page5.add<forms::Frame>(u"Frame44");
  forms::Label& Label21 = Frame44.add<forms::Label>(u"Label21");
  forms::ListBox& ListBox6 = Frame44.add<forms::ListBox>(u"ListBox6");
  forms::Label& Label22 = Frame44.add<forms::Label>(u"Label22");
  forms::ListBox& ListBox7 = Frame44.add<forms::ListBox>(u"ListBox7");
  forms::CheckBox& CheckBox2 = Frame44.add<forms::CheckBox>(u"CheckBox2");
  forms::Label& Label23 = Frame44.add<forms::Label>(u"Label23");
  forms::ListBox& ListBox8 = Frame44.add<forms::ListBox>(u"ListBox8");
  forms::Label& Label25 = Frame44.add<forms::Label>(u"Label25");
  forms::ListBox& ListBox9 = Frame44.add<forms::ListBox>(u"ListBox9");
  forms::Frame& Frame45 = Page5.add<forms::Frame>(u"Frame45");
  forms::Label& Label26 = Frame45.add<forms::Label>(u"Label26");
  forms::ComboBox& ComboBox9 = Frame45.add<forms::ComboBox>(u"ComboBox9");
  forms::Label& Label27 = Frame45.add<forms::Label>(u"Label27");
  forms::ComboBox& ComboBox10 = Frame45.add<forms::ComboBox>(u"ComboBox10");
  forms::Label& Label28 = Frame45.add<forms::Label>(u"Label28");
  forms::ComboBox& ComboBox14 = Frame45.add<forms::ComboBox>(u"ComboBox14");
  forms::CheckBox& CheckBox4 = Frame45.add<forms::CheckBox>(u"CheckBox4");

  // Below the pages.
  forms::CommandButton& CommandButton5 = add<forms::CommandButton>(u"CommandButton5");
  forms::CommandButton& CommandButton3 = add<forms::CommandButton>(u"CommandButton3");
  forms::CommandButton& CommandButton4 = add<forms::CommandButton>(u"CommandButton4");
  forms::CommandButton& CommandButton8 = add<forms::CommandButton>(u"CommandButton8");
  forms::CommandButton& CommandButton1 = add<forms::CommandButton>(u"CommandButton1");
  forms::CommandButton& CommandButton2 = add<forms::CommandButton>(u"CommandButton2");
  forms::RichTextBox& HelpTeks = add<forms::RichTextBox>(u"HelpTeks");

 protected:
  void beforeHide(std::u16string_view formCode) override;
  void afterHide(std::u16string_view formCode, forms::Form& dialog) override;

 private:
  void designControls();
  void bindEvents();
  void bindMouse();

  void UserForm_Initialize();
  void applyColours();
  void chooseSourceType();
  void CommandButton1_Click();
  void CommandButton2_Click();
  void UserForm_QueryClose(std::int16_t& cancel, std::int16_t closeMode);
  void CommandButton4_Click();
  // Whether the setup can run; `message` is set when something it names is missing.
  bool setupready(std::u16string& message);
  bool wordSource() const { return OptionButton6.value(); }
  void setPagesEnabled(bool on);
  void bindPageEvents();
  // Finds the source application again; false when the user must run it first.
  bool refindsource();
  // Finds every target application again; false when the user must run one first.
  bool refindtargets();
  // Fits every table reader to a newly chosen source document.
  void fitreaderstodocument();
  void opendocumentnamed(const std::u16string& name, bool readOnly);
  // The macro tasks against the scan's tables; false when the setup is left disabled.
  bool checkmacrotasks();
  // Puts a loaded setting in the shared tables and the dialog's controls.
  void installsetting(SettingData setting);
  void bindTaskEvents();
  void bindKeys();
  // A letter that works without Alt: where it works (the buttons, another page's tab, or a page
  // index), the frame that must be shown for it, whether its target takes it now, and what it
  // does at key-up.
  struct SetupShortcut {
    int where;
    char16_t letter;
    forms::Frame* frame;
    std::function<bool()> takes;
    std::function<void()> act;
  };
  void buildShortcuts();
  const SetupShortcut* findshortcut(std::int16_t key) const;
  sys::KeyboardLayout& keyboard() { return s_.keyboard ? *s_.keyboard : ownKeyboard_; }
  // The task kind list's third entry follows the source type; shown, the task is shown again.
  void setthirdkind(std::u16string_view kind);
  // A current application and a current control exist.
  bool hascurrentcontrol() const { return ComboBox3.listCount() > 0 && ComboBox7.listCount() > 0; }
  // The current control's record; null while the numbers lie outside the tables.
  ControlTask* currenttask();
  void typedtextchange(forms::TextBox& box, std::size_t guard);
  // The child window named in "Control ## Name" is a button.
  bool namedchildisbutton();
  void bindTableEvents();
  // A From/To pair of the table frame and the fields it shows.
  struct RangeBoxes {
    forms::ComboBox& from;
    forms::ComboBox& to;
    std::int32_t ControlTask::*first;
    std::int32_t ControlTask::*last;
  };
  RangeBoxes columnBoxes() {
    return {ComboBox11, ComboBox12, &ControlTask::fromColumn, &ControlTask::toColumn};
  }
  RangeBoxes rowBoxes() {
    return {ComboBox18, ComboBox19, &ControlTask::fromRow, &ControlTask::toRow};
  }
  void showrange(const RangeBoxes& r);
  void fromchange(const RangeBoxes& r);
  void tochange(const RangeBoxes& r);
  void addtextwhere(forms::OptionButton& option, std::u16string_view where);

  SetupServices& s_;
  common::HelpState help_;
  common::DialogKeys keys_{*this};
  std::optional<PreparedRun> prepared_;
  bool ended_ = false;
  bool exited_ = false;

  // Working values the pages share.
  std::int32_t currentApp_ = 0;
  std::int32_t currentControl_ = 0;
  std::vector<DocumentEntry> documentTables_;
  std::int32_t sourceMaxRows_ = 0;
  std::int32_t sourceMaxColumns_ = 0;
  std::u16string sourceDisplayName_;
  bool refreshing_ = false;
  bool listsReady_ = false;
  std::u16string lastTopic_;
  std::u16string currentKeyList_;
  // Window handles this run chose or found again: only these are trusted to name the same
  // window under another title. A handle read from a setting file is not among them.
  std::set<std::int64_t> seenWindows_;
  MacroTables macroTables_;
  bool sourceTypeGuard_ = false;
  // The text of "Key To Type Text :" or "Key To Add Text :" when the last key went down in it.
  std::u16string textBeforeKey_;
  // Per box (type text, add text, number of cycles): its change handling is running, so the
  // text it writes back does not start it again.
  std::array<bool, 3> textChangeGuard_{};
  // The control name list is being refilled for another application: its text is not a name.
  bool loadingControlNames_ = false;
  common::MultiSelectState tablesListState_;
  sys::RealKeyboardLayout ownKeyboard_;
  std::int16_t pendingShortcut_ = 0;
  std::vector<SetupShortcut> shortcuts_;
};

// Finds a saved window again among `rows`: the row with the same title and handle; else, for a
// handle in `trusted`, the row with that handle whose title begins with the saved one or is the
// beginning of it (any case). An empty title matches nothing.
std::optional<std::size_t> findsavedwindow(const std::vector<WindowEntry>& rows,
                                           std::u16string_view title, std::int64_t handle,
                                           const std::set<std::int64_t>& trusted);

}  // namespace keystroke
