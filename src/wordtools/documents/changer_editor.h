// "UserForm12", the Letter And Number Changer's mapping editor: the Status, the number of
// levels, the character set, and the pairing of the set's characters level by level. Its
// OK hides it and starts the run over documents.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/forms/forms.h"
#include "wordtools/documents/changer_levels.h"
#include "wordtools/framework/dialog_keys.h"
#include "wordtools/framework/tool_context.h"

namespace sys {
class KeyboardLayout;
}

namespace wordtools::documents {

struct ChangerState;

class ChangerEditor : public forms::Form, public ToolHelpDialog {
 public:
  // The layout gives the characters keys type; the machine's own when none is given.
  ChangerEditor(forms::Host& host, ToolContext& ctx);

  forms::Frame& frame3;  // the level's controls
  forms::Frame& frame2;  // the free characters and the pairing buttons
  forms::Frame& frame1;  // the pairs made
  forms::Label& label1;
  forms::Label& label2;
  forms::Label& label3;  // the partner of the pair chosen in ComboBox3
  forms::Label& label4;
  forms::Label& label5;
  forms::Label& label6;
  forms::Label& label7;
  forms::Label& label8;
  forms::Label& label9;
  forms::Label& label10;
  forms::Label& label11;
  forms::Label& label12;
  forms::ComboBox& before;                    // ComboBox1: free Before characters of the level
  forms::ComboBox& after;                     // ComboBox2: free After characters
  forms::ComboBox& paired;                    // ComboBox3: paired Before characters
  forms::ComboBox& levelcountbox;             // ComboBox4
  forms::ComboBox& levelbox;                  // ComboBox5
  forms::ComboBox& status;                    // ComboBox6
  forms::ComboBox& perlevel;                  // ComboBox7: characters per level
  forms::TextBox& charset;                    // TextBox1
  forms::CommandButton& change;               // 1
  forms::CommandButton& cancel;               // 2
  forms::CommandButton& undochange;           // 3
  forms::CommandButton& ok;                   // 4
  forms::CommandButton& dontchange;           // 5
  forms::CommandButton& dontchangerest;       // 6
  forms::CommandButton& undoallchange;        // 7
  forms::CommandButton& randomize;            // 8
  forms::CommandButton& randomizerestbutton;  // 9
  forms::CommandButton& randomizeall;         // 10
  forms::CommandButton& reset;                // 11
  forms::CheckBox& savesetting;               // CheckBox1
  forms::RichTextBox& helppanel;

  // What the launcher does before showing the form: the fixed lists and the first choices.
  void prepare();

  void helpdibuka(std::u16string_view topic, std::int16_t& code) override;

  // The pairing operations, as their buttons and keys run them.
  void dochange();
  void dodontchange();
  void dorandomize();
  void dodontchangerest();
  void dorandomizerest();
  void dorandomizealllevels();
  void doundochange();
  void doundoallchange();
  void doreset();

  const std::u16string& charsetitems() const;
  bool reversing() const { return status.text() == u"Reverse Changing"; }

 private:
  ChangerState& st() const;
  LevelRow& current() const;

  void statuschange();
  void levelcountchange();
  void levelchange();
  void perlevelchange();
  void beforechoice();
  void pairedchoice();
  void charsetchange();
  void updatelevelbuttons();
  void updateresetbutton();
  // OK is enabled exactly when every level in use is complete and nothing is being typed
  // into the set or the per-level count.
  void updateok();
  void fillpairedlist();
  void insertinsetorder(forms::ComboBox& list, const std::u16string& item);
  void fillinsetorder(forms::ComboBox& list, std::u16string_view items);
  void randomizerest(LevelRow& row);
  void nextopenlevel();
  void lockpairing();
  // A 1-based choice among n, after mixing the clock into the generator.
  std::int32_t drawposition(std::int32_t n);

  void routechangerkey(std::int16_t& key, std::int16_t shift, std::u16string_view topic,
                       common::ControlKind kind, forms::Control& control);
  char16_t typedchar(std::int16_t key, bool upper) const;
  void typecharinlist(forms::ComboBox& list, std::int16_t& key, bool upper);
  void quickpairkey(std::int16_t& key, std::int16_t shift);
  void takeshortcutletter(std::int16_t& key, std::u16string_view topic);
  void bindletters();

  ToolContext& ctx_;
  const sys::KeyboardLayout& layout_;
  DialogKeyState keys_;
  std::u16string charsettext_;
  bool emptied_ = false;  // the box was emptied, so the controls are off
  ShortcutLetters letters_;
  bool perlevelbusy_ = false;
};

// A topic's help text (HelpMarkup) and title; `level` is the level shown. No text for a
// topic without help.
struct ChangerHelp {
  std::u16string text;
  std::u16string title;
};
ChangerHelp changerhelptext(std::u16string_view topic, std::int32_t level);

// The row of the list whose text is exactly `item` (letter case counts), -1 when none.
std::int32_t rowof(const forms::ListControl& list, std::u16string_view item);

}  // namespace wordtools::documents
