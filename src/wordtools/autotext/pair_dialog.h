// "UserForm25": one pair of AutoText entries the Autotext Comparer found, each with its name,
// template and content and a Rename and a Delete button; OK goes on with the comparison and
// "Exit" ends it. The first change to either entry disables that entry's buttons and keeps the
// dialog open; a change to the other entry then ends the pair.
//
// Renames and deletes keep the comparer's keys (comparekeys) and the pair's entry indexes
// (pairrecord) in step with Word: a delete is made in Word first and only then recorded, so an
// entry Word would not delete leaves both as they were.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/forms/forms.h"
#include "wordtools/framework/dialog_keys.h"
#include "wordtools/framework/tool_context.h"

namespace wordtools::autotext {

class PairDialog : public forms::Form, public EscapeFlags {
 public:
  PairDialog(forms::Host& host, ToolContext& ctx);

  forms::Label& Label1;  // the kind of pair
  forms::Frame& Frame1;
  forms::Label& Label2;
  forms::TextBox& TextBox1;
  forms::CommandButton& CommandButton1;  // Rename the first entry
  forms::CommandButton& CommandButton2;  // Delete the first entry
  forms::Frame& Frame2;
  forms::Label& Label3;
  forms::TextBox& TextBox2;
  forms::CommandButton& CommandButton3;  // Rename the second entry
  forms::CommandButton& CommandButton4;  // Delete the second entry
  forms::CommandButton& CommandButton6;  // OK
  forms::CommandButton& CommandButton5;  // Exit

  // Fills the dialog with the pair's heading and, per entry, its name as Word has it, its
  // template's file name and its content; then lays it out.
  void showentries(const std::u16string& heading, const std::u16string& name1,
                   const std::u16string& template1, const std::u16string& content1,
                   const std::u16string& name2, const std::u16string& template2,
                   const std::u16string& content2);
  // Lays out both frames, the buttons at the foot and the dialog's height.
  void rubahframe1();
  // Side 0 is the first entry, side 1 the second.
  void rename(int side);
  void deleteentry(int side);
  void ok();
  void exit();
  // The first change of the pair (outcome 1 to 4): the entry's buttons off and the note under
  // its name line.
  void changed(int side, std::int32_t outcome, const std::u16string& note);
  // Esc goes on with the comparison, as OK.
  void setexitflag(bool value) override;

  // Rename hid the dialog for the name dialog: it is to be shown again. Every other way the
  // dialog goes ends the pair.
  bool hiddenforrename = false;

 private:
  void layoutsecondhalf();
  void keydown(std::int16_t& keyCode, std::int16_t shift);
  void keyup(std::int16_t keyCode, std::int16_t shift, int deleteside);

  ToolContext& ctx_;
  ShortcutLetters letters_;
  float savedHeight_ = 0;
  float savedWidth_ = 0;
};

// Shows the pair of the entry in side 1 of pairrecord (filled by the comparer) and entry
// `partner` of compared template `number`, and leaves pairoutcome telling what the user did.
// A partner that cannot be read ends the comparison (side 1's number 0).
void showpair(ToolContext& ctx, std::u16string_view title, std::int32_t number,
              std::int32_t partner);

}  // namespace wordtools::autotext
