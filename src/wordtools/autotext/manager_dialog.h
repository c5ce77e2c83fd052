// "UserForm13", the Autotext Manager: the loaded templates, the chosen one's entries as a
// multi-select name and content pair kept by Timer1, and Copy (the copy dialog), Rename (the
// entry name dialog, one entry after another) and Delete on the selected entries. "Other Tasks"
// starts the other AutoText tools from inside it, or a search mode in which the same dialog
// lists only the entries that hold a text, per template.
//
// The selection lives in the selection record's RowIndexList, not in the lists' marks: Timer1
// marks only the rows near the view.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/list_selection.h"
#include "platform/forms/forms.h"
#include "wordtools/autotext/autotext_state.h"
#include "wordtools/autotext/tool_dialogs.h"
#include "wordtools/framework/dialog_keys.h"
#include "wordtools/framework/tool_context.h"

namespace wordtools::autotext {

// The Manager's help mode, which its tasks keep when they hide the help panel.
inline constexpr std::u16string_view kManagerHelpMode = u"tengah";

class ManagerDialog : public forms::Form, public ToolHelpDialog, public EscapeFlags {
 public:
  ManagerDialog(forms::Host& host, ToolContext& ctx);

  forms::Frame& Frame1;  // "Copy, Rename & Delete"
  forms::Label& Label1;
  forms::ListBox& ListBox2;              // the templates
  forms::CommandButton& CommandButton4;  // "Other Template"
  forms::Label& Label3;
  forms::ComboBox& ComboBox1;
  forms::ListBox& ListBox1;  // entry names
  forms::Label& Label4;
  forms::ComboBox& ComboBox2;
  forms::ListBox& ListBox3;              // entry contents
  forms::CommandButton& CommandButton1;  // "Copy"
  forms::CommandButton& CommandButton5;  // "Rename"
  forms::CommandButton& CommandButton2;  // "Delete"
  forms::Frame& Frame2;                  // "Other Tasks"
  forms::OptionButton& OptionButton1;
  forms::OptionButton& OptionButton2;
  forms::OptionButton& OptionButton3;
  forms::OptionButton& OptionButton4;
  forms::OptionButton& OptionButton5;
  forms::CommandButton& CommandButton6;  // "OK"
  forms::CommandButton& CommandButton3;  // "Close"
  forms::Frame& Frame3;                  // "Search Text"
  forms::Label& Label5;
  forms::TextBox& TextBox1;
  forms::OptionButton& OptionButton6;    // "Search In Name"
  forms::OptionButton& OptionButton7;    // "Search In Content"
  forms::OptionButton& OptionButton8;    // "Both"
  forms::CommandButton& CommandButton7;  // "Search"
  forms::RichTextBox& HelpTeks;

  // UserForm_Initialize; the commands run it again when the templates changed.
  void initialise();
  void copy();
  void deleteentries();
  void rename();
  void othertemplate();
  void close();
  // OK of "Other Tasks": the chosen tool (or the search mode) to its end, then the Manager
  // afresh.
  void runothertask();
  // The search mode's layout and values, before the dialog is shown in it; leaving puts the
  // normal layout back.
  void entersearchmode();
  void leavesearchmode();
  // "Search": the text of the box, in the kind chosen, over every listed template.
  void search();

  bool searchmode() const { return searchmode_; }
  common::MultiSelectState& selectionrecord() { return record_; }
  std::int32_t entrycount() const { return entrycount_; }

  void helpdibuka(std::u16string_view yangbuka, std::int16_t& kode1) override;
  // Esc ends the search mode with the dialog.
  void setsearchflag(bool value) override { searchmode_ = value; }

 private:
  void templatechanged();
  void fillhits();
  void searchagain();
  void runsearchmode();
  void layoutcommands();
  void enablecommands(bool on);
  void updatesearchbutton();
  // The selected entries: ascending indexes, or the entries' own names (`names`).
  std::vector<EntryKey> collectselection(bool names);
  // The selection record changed by a key or a click: the timer marks the rows.
  void selectionchanged();
  void starttimer();
  void stoptimer();
  void setheightpoints(double height);
  void keydown(std::int16_t& keyCode, std::int16_t shift, std::u16string_view topic,
               common::ControlKind kind, forms::Control& control);

  ToolContext& ctx_;
  std::u16string shownfullname_;
  std::int32_t entrycount_ = 0;
  std::u16string lastentered_;
  common::MultiSelectState record_;
  bool searchmode_ = false;
  // Frame1, Frame2, Frame3 and Close's tops, and the height, outside search mode.
  std::array<float, 4> normaltops_{};
  float normalheight_ = 0;
  float normalsavedheight_ = 0;  // the height the keys fold from, outside search mode
  ShortcutLetters letters_;
  static constexpr int kPairTimer = 1;  // Timer1 of the pair-timer form
  PairTimerUse timer_{kPairTimer};
  DialogKeyState keys_;
};

// The Manager, loaded and initialised, for the command's loop.
std::shared_ptr<ManagerDialog> loadmanager(ToolContext& ctx);

}  // namespace wordtools::autotext
