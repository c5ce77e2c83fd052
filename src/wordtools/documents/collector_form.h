// "UserForm28", the Data Collector dialog: the page range, the number of result columns and
// per column the types of the before marker, the datum and the after marker, with the texts
// and formats picked in Word's Find and Replace dialog, and the run's five options.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/key_routing.h"
#include "platform/forms/forms.h"
#include "wordtools/documents/documents_state.h"
#include "wordtools/framework/dialog_keys.h"
#include "wordtools/framework/tool_context.h"

namespace wordtools::documents {

// The dialog's help for a topic ("form", "combo1".."combo7", "check1".."check5", "button3"):
// its text in help markup and its title. Unknown topics have no text.
void datacollectorhelp(std::u16string_view topic, std::u16string& text, std::u16string& title);

class DataCollectorForm : public forms::Form, public ToolHelpDialog, public EscapeFlags {
 public:
  DataCollectorForm(forms::Host& host, ToolContext& ctx);

  forms::Frame& Frame1;
  forms::Label& Label6;
  forms::ComboBox& ComboBox6;
  forms::Label& Label7;
  forms::ComboBox& ComboBox7;
  forms::Label& Label1;
  forms::ComboBox& ComboBox1;
  forms::Label& Label5;
  forms::ComboBox& ComboBox5;
  forms::Label& Label2;
  forms::ComboBox& ComboBox2;
  forms::TextBox& TextBox1;
  forms::Label& Label3;
  forms::ComboBox& ComboBox3;
  forms::TextBox& TextBox2;
  forms::Label& Label4;
  forms::ComboBox& ComboBox4;
  forms::TextBox& TextBox3;
  forms::CommandButton& CommandButton3;
  forms::CheckBox& CheckBox1;
  forms::CheckBox& CheckBox2;
  forms::CheckBox& CheckBox5;
  forms::CheckBox& CheckBox3;
  forms::CheckBox& CheckBox4;
  forms::CommandButton& CommandButton1;
  forms::CommandButton& CommandButton2;
  forms::RichTextBox& HelpTeks;

  void helpdibuka(std::u16string_view yangbuka, std::int16_t& kode1) override;
  void setshowagainflag(bool value) override;

  // Other Text / Format: Word's Find and Replace for the marker being edited.
  void othertext();
  // Stores the selection's Find for marker m of the current column.
  void storefindsettings(std::int32_t m);
  void checkcolumns();
  void checkbreakoptions();
  void guidemarkerfocus();
  void trimcollectorsettings();
  // The marker combo and text box of marker m (1..3).
  forms::ComboBox& markercombo(std::int32_t m);
  forms::TextBox& markertext(std::int32_t m);

 private:
  DataCollectorValues& values();
  std::int32_t currentcolumn() const;
  void initialise();
  void frompagechanged();
  void columnschanged();
  void currentcolumnchanged();
  void markerchanged(std::int32_t m);
  void markerentered(std::int32_t m);
  void textentered(std::int32_t m);
  void otherentered();
  void ok();
  // The first column that is not valid, 0 when every column is.
  std::int32_t firstinvalidcolumn() const;
  // Keys and help.
  void routecollectorkey(std::int16_t& key, std::int16_t shift, std::u16string_view topic,
                         common::ControlKind kind, forms::Control& control);
  void takecollectorletter(std::int16_t& key, std::u16string_view topic);
  void textkeydown(std::int32_t m, std::int16_t& key, std::int16_t shift);
  void bindkeys();
  void bindmouse();

  ToolContext& ctx_;
  DialogKeyState keys_;
  std::int32_t allocatedcolumns_ = 0;
  ShortcutLetters letters_;
};

}  // namespace wordtools::documents
