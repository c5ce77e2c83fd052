// "UserForm21", the dialog of the Autotext Inserter and of the Autotext Sorter. Both list the
// entries of a chosen template as a pair of lists. In insert mode (the "Insert As" box visible)
// Insert puts the chosen entry at the selection, Undo takes the tool's insertions back one Word
// action at a time, and two scroll bars move the insertion point through the selection's story.
// In sort mode Sort renames the template's entries (entry_sorting.h) and lists them again.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "common/key_routing.h"
#include "platform/forms/forms.h"
#include "wordtools/framework/dialog_keys.h"
#include "wordtools/framework/tool_context.h"

namespace wordtools {
class PairTimers;
}

namespace wordtools::autotext {

class InserterSorterDialog : public forms::Form, public ToolHelpDialog {
 public:
  // Loaded with its title, which its initialisation already uses for the template list's
  // messages.
  InserterSorterDialog(forms::Host& host, ToolContext& ctx, std::u16string title);

  forms::Frame& Frame1;
  forms::Label& Label1;
  forms::ComboBox& ComboBox1;            // the template box
  forms::CommandButton& CommandButton3;  // Other Template
  forms::Frame& Frame2;
  forms::Label& Label3;
  forms::ComboBox& ComboBox3;  // the name box
  forms::ListBox& ListBox1;    // entry names
  forms::Label& Label5;
  forms::ComboBox& ComboBox4;  // the content box
  forms::ListBox& ListBox2;    // entry contents
  forms::Label& Label4;
  forms::ComboBox& ComboBox2;  // Insert As
  forms::CheckBox& CheckBox1;  // Add A Space
  forms::ScrollBar& ScrollBar1;
  forms::ScrollBar& ScrollBar2;
  forms::CommandButton& CommandButton1;  // Insert or Sort
  forms::CommandButton& CommandButton4;  // Undo
  forms::CommandButton& CommandButton2;  // Close
  forms::RichTextBox& HelpTeks;

  bool insertmode() const { return ComboBox2.visible(); }
  // The launchers' set-up of each mode.
  void arrangeforinsert();
  void arrangeforsort();

  // Lists the templates again and chooses the remembered one.
  void initialise();
  // Both scroll bars from the insertion point.
  void rubahscroll1();
  void insert();
  void undo();
  void sort();
  void othertemplate();
  void close();

  void helpdibuka(std::u16string_view yangbuka, std::int16_t& kode1) override;

 private:
  void templatechanged();
  void layoutbuttons();
  void scrollbar1changed();
  void scrollbar2changed();
  // The insertion point at the start of the story's character `n`.
  void placeatcharacter(std::int32_t n);
  void undoended();
  void starttimer();
  void stoptimer();
  void keydown(std::int16_t& keyCode, std::int16_t shift, std::u16string_view topic,
               common::ControlKind kind, forms::Control& control);
  void entryboxkey(std::int16_t& keyCode, std::int16_t shift, forms::ComboBox& box,
                   forms::ListBox& list);
  void addletters();
  void bindhelp();

  ToolContext& ctx_;
  std::u16string shownfullname_;
  ShortcutLetters letters_;
  std::int32_t scrollposition_ = 0;
  DialogKeyState keys_;
  std::shared_ptr<PairTimers> timers_;
};

// The dialog loaded and set up for its mode, as the launchers show it.
std::shared_ptr<InserterSorterDialog> loadinserter(ToolContext& ctx);
std::shared_ptr<InserterSorterDialog> loadsorter(ToolContext& ctx);

// The two commands without their epilogue (autotext_tools.h).
void insertentries(ToolContext& ctx, bool full);
void sorttemplateentries(ToolContext& ctx);

}  // namespace wordtools::autotext
