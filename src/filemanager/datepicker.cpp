#include "filemanager/datepicker.h"

#include "base/number.h"
#include "base/text.h"
#include "filemanager/datefilter.h"

namespace filemanager {

namespace {

constexpr std::int32_t kFirstYear = 1899;
constexpr std::int32_t kLastYear = 2099;

std::u16string longDate(base::DaySerial date) {
  return base::weekdayName(base::weekdayOf(date)) + u", " + base::cstr(base::dayOf(date)) + u" " +
         base::monthName(base::monthOf(date)) + u" " + base::cstr(base::yearOf(date));
}

std::u16string numberText(std::u16string_view text) {
  const std::int64_t n = leadingNumber(text);
  return n > 0 ? base::cstr(n) : u"";
}

}  // namespace

DatePicker::DatePicker(forms::Host& host, base::DaySerial today)
    : forms::Form(host, u"Form100"), today_(today) {
  setCaption(u"Date");
  move(0, 0, 230 * forms::kTwipsPerPoint, 196 * forms::kTwipsPerPoint);
  OptionButton1.setCaption(u"Date");
  OptionButton1.setAccelerator(u'D');
  OptionButton1.setGeometry(6, 6, 60, 18);
  Frame1.setGeometry(6, 26, 212, 64);
  Label1.setCaption(u"Day :");
  Label1.setAccelerator(u'a');
  Label1.setGeometry(6, 4, 40, 12);
  ComboBox1.setGeometry(6, 16, 40, 18);
  Label2.setCaption(u"Month :");
  Label2.setAccelerator(u'h');
  Label2.setGeometry(52, 4, 40, 12);
  ComboBox2.setGeometry(52, 16, 40, 18);
  Label3.setCaption(u"Year :");
  Label3.setAccelerator(u'r');
  Label3.setGeometry(98, 4, 48, 12);
  ComboBox3.setGeometry(98, 16, 48, 18);
  for (forms::ComboBox* combo : {&ComboBox1, &ComboBox2, &ComboBox3}) {
    combo->setStyle(forms::ComboStyle::dropDownList);
  }
  CommandButton3.setCaption(u"Today");
  CommandButton3.setAccelerator(u'T');
  CommandButton3.setGeometry(6, 40, 140, 18);
  const std::u16string blanks(19, u' ');
  OptionButton2.setCaption(blanks + u"Days Ago");
  OptionButton2.setAccelerator(u'y');
  OptionButton2.setGeometry(6, 96, 140, 18);
  TextBox1.setGeometry(20, 96, 60, 18);
  OptionButton3.setCaption(blanks + u"Months Ago");
  OptionButton3.setAccelerator(u'm');
  OptionButton3.setGeometry(6, 120, 140, 18);
  TextBox2.setGeometry(20, 120, 60, 18);
  CommandButton1.setCaption(u"OK");
  CommandButton1.setGeometry(90, 146, 60, 20);
  CommandButton2.setCaption(u"Cancel");
  CommandButton2.setGeometry(156, 146, 60, 20);
  HelpTeks.setVisible(false);
  HelpTeks.setGeometry(228, 0, 200, 18);

  onInitialize = [this] { Form_Initialize(); };
  OptionButton1.onClick = [this] { OptionButton1_Click(); };
  OptionButton2.onClick = [this] { OptionButton2_Click(); };
  OptionButton3.onClick = [this] { OptionButton3_Click(); };
  ComboBox1.onClick = [this] { ComboBox1_Click(); };
  ComboBox2.onClick = [this] { ComboBox2_Click(); };
  ComboBox3.onClick = [this] { ComboBox3_Click(); };
  CommandButton3.onClick = [this] { CommandButton3_Click(); };
  TextBox1.onChange = [this] { checkpickernumber(1, TextBox1); };
  TextBox2.onChange = [this] { checkpickernumber(2, TextBox2); };
  CommandButton1.onClick = [this] { CommandButton1_Click(); };
  CommandButton2.onClick = [this] { unload(); };
}

void DatePicker::Form_Initialize() {
  CommandButton3.setCaption(u"Today, " + base::formatDmy(today_));
  CommandButton3.setControlTipText(longDate(today_));
  for (int m = 1; m <= 12; ++m) ComboBox2.addItem(base::cstr(m));
  for (int y = kFirstYear; y <= kLastYear; ++y) ComboBox3.addItem(base::cstr(y));
}

void DatePicker::blnharimax(std::int32_t indeks, std::int32_t tglawal, std::int32_t jhhari) {
  switch (indeks) {
    case 0:
      maxmonthsback_ = maxMonthsBack(today_);
      maxdaysback_ = maxDaysBack(today_);
      earliestdate_ = 0;
      break;
    case 1:
      earliestdate_ = tglawal;
      break;
    case 2:
      maxdaysback_ = tglawal;
      break;
    case 3:
      maxmonthsback_ = tglawal;
      maxdaysback_ = jhhari;
      break;
    default:
      break;
  }
}

bool DatePicker::listsChosen() const {
  return ComboBox1.listIndex() >= 0 && ComboBox2.listIndex() >= 0 && ComboBox3.listIndex() >= 0;
}

base::DaySerial DatePicker::chosenDate() const {
  return base::dateSerial(kFirstYear + ComboBox3.listIndex(), ComboBox2.listIndex() + 1,
                          ComboBox1.listIndex() + 1);
}

void DatePicker::showDate(base::DaySerial date) {
  const std::int32_t year = std::clamp(base::yearOf(date), kFirstYear, kLastYear);
  ComboBox3.setListIndex(year - kFirstYear);
  ComboBox2.setListIndex(base::monthOf(date) - 1);
  ComboBox1.setListIndex(base::dayOf(date) - 1);
}

void DatePicker::OptionButton1_Click() {
  if (!OptionButton1.value()) return;
  Frame1.setEnabled(true);
  CommandButton1.setEnabled(listsChosen() && chosenDate() >= earliestdate_);
  OptionButton2.setValue(false);
  OptionButton3.setValue(false);
  TextBox1.setEnabled(false);
  TextBox2.setEnabled(false);
  ComboBox1.setFocus();
}

void DatePicker::OptionButton2_Click() { numberChosen(OptionButton2, TextBox1, maxdaysback_); }

void DatePicker::OptionButton3_Click() { numberChosen(OptionButton3, TextBox2, maxmonthsback_); }

// Days Ago or Months Ago became the choice: its number box is the one to fill.
void DatePicker::numberChosen(forms::OptionButton& option, forms::TextBox& box,
                              std::int32_t limit) {
  if (!option.value()) return;
  Frame1.setEnabled(false);
  for (forms::OptionButton* other : {&OptionButton1, &OptionButton2, &OptionButton3}) {
    if (other != &option) other->setValue(false);
  }
  TextBox1.setEnabled(&box == &TextBox1);
  TextBox2.setEnabled(&box == &TextBox2);
  CommandButton1.setEnabled(!box.text().empty() && leadingNumber(box.text()) <= limit);
  box.setFocus();
}

void DatePicker::dayChosen() {
  if (!listsChosen()) {
    CommandButton1.setEnabled(false);
    return;
  }
  const base::DaySerial date = chosenDate();
  CommandButton1.setEnabled(date >= earliestdate_);
  ComboBox1.setControlTipText(base::weekdayName(base::weekdayOf(date)));
  ComboBox2.setControlTipText(base::monthName(base::monthOf(date)));
}

void DatePicker::ComboBox1_Click() {
  if (listsChosen()) dayChosen();
}

void DatePicker::ComboBox2_Click() {
  if (ComboBox3.listIndex() < 0 || ComboBox2.listIndex() < 0) return;
  // The month's length decides the days offered: 29 February comes and goes with the year.
  const std::int32_t length =
      base::daysInMonth(kFirstYear + ComboBox3.listIndex(), ComboBox2.listIndex() + 1);
  const std::int32_t day = ComboBox1.listIndex();
  while (ComboBox1.listCount() < length) ComboBox1.addItem(base::cstr(ComboBox1.listCount() + 1));
  while (ComboBox1.listCount() > length) ComboBox1.removeItem(ComboBox1.listCount() - 1);
  if (day >= length) ComboBox1.setListIndex(length - 1);
  dayChosen();
}

void DatePicker::ComboBox3_Click() {
  if (ComboBox2.listCount() > 0 && ComboBox3.listCount() > 0 && ComboBox2.listIndex() >= 0 &&
      ComboBox3.listIndex() >= 0) {
    ComboBox2_Click();
  }
}

void DatePicker::CommandButton3_Click() {
  if (ComboBox1.listCount() == 0 || ComboBox2.listCount() == 0 || ComboBox3.listCount() == 0) {
    return;
  }
  showDate(today_);
}

void DatePicker::CommandButton1_Click() {
  if (OptionButton1.value()) {
    if (!listsChosen()) return;
    pickerresult_ = formatDateText(chosenDate());
  } else if (OptionButton2.value()) {
    if (TextBox1.text().empty()) return;
    pickerresult_ = TextBox1.text() + u" Days Ago";
  } else {
    if (TextBox2.text().empty()) return;
    pickerresult_ = TextBox2.text() + u" Months Ago";
  }
  unload();
}

void DatePicker::checkpickernumber(int which, forms::TextBox& box) {
  if (checkingpickernumber_) return;
  checkingpickernumber_ = true;
  if (!box.text().empty()) {
    const std::int32_t fromEnd = box.textLength() - box.selStart();
    std::u16string t = box.text();
    keepdigits(t, false);
    const std::int32_t limit = which == 1 ? maxdaysback_ : maxmonthsback_;
    if (!t.empty() && leadingNumber(t) > limit) t = limit > 0 ? base::cstr(limit) : u"";
    if (t != box.text()) {
      box.setText(t);
      const auto caret = static_cast<std::int32_t>(t.size()) - fromEnd;
      if (!t.empty() && caret >= 0) box.setSelStart(caret);
    }
  }
  CommandButton1.setEnabled(!box.text().empty());
  checkingpickernumber_ = false;
}

void pickfilterdate(forms::Host& host, base::DaySerial today,
                    std::array<std::u16string, 2>& filterdates, int index) {
  auto picker = forms::load<DatePicker>(host, today);
  picker->setPickerresult(filterdates[index]);
  const std::u16string& result = picker->pickerresult();
  const std::u16string date1 = filterdates[0];
  const bool days = isDaysText(date1);
  const bool months = isMonthsText(date1);
  if (days || months || result.empty()) picker->showDate(today);
  std::int32_t monthsDays = 0;
  if (result.empty()) {
    picker->OptionButton1.setValue(true);
  } else if (days) {
    if (index == 1) {
      picker->OptionButton1.setEnabled(false);
      picker->OptionButton3.setEnabled(false);
      picker->blnharimax(2, static_cast<std::int32_t>(leadingNumber(date1)), 0);
    } else {
      picker->blnharimax(0, 0, 0);
    }
    picker->OptionButton2.setValue(true);
    picker->TextBox1.setText(numberText(result));
  } else if (months) {
    const std::int64_t k = leadingNumber(date1);
    if (index == 1) {
      monthsDays = monthsbackindays(k, today);
      picker->OptionButton1.setEnabled(false);
      picker->blnharimax(3, static_cast<std::int32_t>(k), monthsDays);
      if (isDaysText(result)) {
        picker->OptionButton2.setValue(true);
        picker->TextBox1.setText(numberText(result));
        picker->TextBox2.setText(numberText(date1));
      } else {
        picker->OptionButton3.setValue(true);
        picker->TextBox2.setText(numberText(result));
      }
    } else {
      picker->blnharimax(0, 0, 0);
      picker->OptionButton3.setValue(true);
      picker->TextBox2.setText(numberText(date1));
    }
  } else {
    const auto first = parseDateText(date1);
    if (index == 1) {
      picker->OptionButton2.setEnabled(false);
      picker->OptionButton3.setEnabled(false);
      picker->blnharimax(1, first.value_or(0), 0);
    } else {
      picker->blnharimax(0, 0, 0);
    }
    picker->showDate(parseDateText(result).value_or(today));
    picker->OptionButton1.setValue(true);
  }
  picker->show(forms::ShowMode::modal);
  const std::u16string answer = picker->pickerresult();
  picker->unload();
  if (answer.empty()) return;
  filterdates[index] = answer;
  filterdates[1] = reconcileDate2(filterdates[0], filterdates[1], monthsDays);
}

}  // namespace filemanager
