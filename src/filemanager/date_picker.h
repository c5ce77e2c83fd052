// The date picker of the date filter: a calendar date from Day, Month and Year lists, or a
// number of days or months back from the day of the run, kept inside limits.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "base/date.h"
#include "common/help_panel.h"
#include "common/key_routing.h"
#include "common/units.h"
#include "platform/forms/buttons.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/containers.h"
#include "platform/forms/form.h"
#include "platform/forms/label.h"
#include "platform/forms/rich_text_box.h"
#include "platform/forms/text_box.h"
#include "platform/system/keyboard_layout.h"

namespace filemanager {

// The program's key routing, which the picker shares with the main dialog (one drop-down flag,
// one Esc routine), and the keyboard that tells letters from other keys.
struct PickerKeys {
  common::DialogKeys& keys;
  const sys::KeyboardLayout& keyboard;
};

class DatePicker : public forms::Form, public common::HelpDialog {
 public:
  // Without `keys` the picker takes no shortcut letters and no Esc of its own.
  DatePicker(forms::Host& host, base::DaySerial today, PickerKeys* keys = nullptr);

  // The help of a topic; asking again shows it again.
  void helpdibuka(std::u16string_view yangbuka, std::int16_t kode1) override;
  std::int16_t pendingpickershortcut() const { return pendingpickershortcut_; }
  const common::HelpState& help() const { return help_; }

  // The limits: 0 sets the widest ones from today, 1 the earliest calendar date, 2 the most
  // days back, 3 the most months back and days back.
  void blnharimax(std::int32_t indeks, std::int32_t tglawal, std::int32_t jhhari);

  // The choice: the text the picker was opened with until OK takes another.
  const std::u16string& pickerresult() const { return pickerresult_; }
  void setPickerresult(std::u16string text) { pickerresult_ = std::move(text); }

  // Sets the Year, Month and Day lists to a date.
  void showDate(base::DaySerial date);

  forms::OptionButton& OptionButton1 = add<forms::OptionButton>(u"OptionButton1");
  forms::Frame& Frame1 = add<forms::Frame>(u"Frame1");
  forms::Label& Label1 = Frame1.add<forms::Label>(u"Label1");
  forms::ComboBox& ComboBox1 = Frame1.add<forms::ComboBox>(u"ComboBox1");
  forms::Label& Label2 = Frame1.add<forms::Label>(u"Label2");
  forms::ComboBox& ComboBox2 = Frame1.add<forms::ComboBox>(u"ComboBox2");
  forms::Label& Label3 = Frame1.add<forms::Label>(u"Label3");
  forms::ComboBox& ComboBox3 = Frame1.add<forms::ComboBox>(u"ComboBox3");
  forms::CommandButton& CommandButton3 = Frame1.add<forms::CommandButton>(u"CommandButton3");
  forms::OptionButton& OptionButton2 = add<forms::OptionButton>(u"OptionButton2");
  forms::TextBox& TextBox1 = add<forms::TextBox>(u"TextBox1");
  forms::OptionButton& OptionButton3 = add<forms::OptionButton>(u"OptionButton3");
  forms::TextBox& TextBox2 = add<forms::TextBox>(u"TextBox2");
  forms::CommandButton& CommandButton1 = add<forms::CommandButton>(u"CommandButton1");
  forms::CommandButton& CommandButton2 = add<forms::CommandButton>(u"CommandButton2");
  forms::RichTextBox& HelpTeks = add<forms::RichTextBox>(u"HelpTeks");

  std::int32_t maxdaysback() const { return maxdaysback_; }
  std::int32_t maxmonthsback() const { return maxmonthsback_; }
  std::int32_t earliestdate() const { return earliestdate_; }

 private:
  void Form_Initialize();
  void OptionButton1_Click();
  void OptionButton2_Click();
  void OptionButton3_Click();
  void numberChosen(forms::OptionButton& option, forms::TextBox& box, std::int32_t limit);
  void ComboBox1_Click();
  void ComboBox2_Click();
  void ComboBox3_Click();
  void CommandButton1_Click();
  void CommandButton3_Click();
  void checkpickernumber(int which, forms::TextBox& box);
  bool listsChosen() const;
  base::DaySerial chosenDate() const;
  void dayChosen();
  void bindKeysAndHelp();
  void form100keydown(std::int16_t& keyCode, std::int16_t shift, std::u16string_view topic,
                      common::ControlKind kind, forms::Control& control);
  void capturepickershortcut(std::int16_t& keyCode, std::u16string_view topic);
  void runpickershortcut();

  base::DaySerial today_;
  PickerKeys* keys_;
  common::UnitConversion units_;
  common::HelpState help_;
  std::int16_t pendingpickershortcut_ = 0;
  std::u16string pickerresult_;
  std::int32_t maxdaysback_ = 0;
  std::int32_t maxmonthsback_ = 0;
  std::int32_t earliestdate_ = 0;
  bool checkingpickernumber_ = false;
};

// Opens the picker for date 1 (index 0) or date 2 (index 1) of `filterdates`, stores its
// answer there, and keeps date 2 from lying before date 1. The dialog shows the two texts.
void pickfilterdate(forms::Host& host, base::DaySerial today,
                    std::array<std::u16string, 2>& filterdates, int index,
                    PickerKeys* keys = nullptr);

// The picker's help text and title of a topic; an empty text for topics without help.
struct PickerHelp {
  std::u16string text;
  std::u16string title;
};
PickerHelp pickerhelptext(const DatePicker& picker, std::u16string_view topic);

}  // namespace filemanager
