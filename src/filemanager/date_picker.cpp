#include "filemanager/date_picker.h"

#include "base/number.h"
#include "base/text.h"
#include "common/dialog_helpers.h"
#include "common/help_markup.h"
#include "filemanager/date_filter.h"
#include "filemanager/form_keys.h"
#include "platform/forms/constants.h"
#include "platform/forms/host.h"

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

// Points an option button keeps for its round mark and the gap after it, at the least.
constexpr float kOptionMarkRoom = 12;

// The caption of an option whose number box stands over its blank start: as many blanks as
// the words need to begin past the box, since fonts differ in how wide a blank is.
std::u16string captionpastbox(forms::Host& host, const forms::OptionButton& option,
                              const forms::TextBox& box, std::u16string_view words) {
  const float under = box.left() + box.width() - option.left() - kOptionMarkRoom;
  const float bare = host.measureText(option.font(), words).width;
  std::u16string caption(19, u' ');
  caption += words;
  while (host.measureText(option.font(), caption).width - bare < under) caption.insert(0, 1, u' ');
  return caption;
}

}  // namespace

DatePicker::DatePicker(forms::Host& host, base::DaySerial today, PickerKeys* keys)
    : forms::Form(host, u"Form100"), today_(today), keys_(keys) {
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
  OptionButton2.setAccelerator(u'y');
  OptionButton2.setGeometry(6, 96, 140, 18);
  TextBox1.setGeometry(20, 96, 44, 18);
  OptionButton2.setCaption(captionpastbox(host, OptionButton2, TextBox1, u"Days Ago"));
  OptionButton3.setAccelerator(u'm');
  OptionButton3.setGeometry(6, 120, 140, 18);
  TextBox2.setGeometry(20, 120, 44, 18);
  OptionButton3.setCaption(captionpastbox(host, OptionButton3, TextBox2, u"Months Ago"));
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
  bindKeysAndHelp();
}

void DatePicker::bindKeysAndHelp() {
  onActivate = [this] { help_.noteWidth(*this); };
  onLayout = [this] { help_.noteWidth(*this); };
  struct Route {
    forms::Control* control;
    std::u16string_view topic;
    common::ControlKind kind;
  };
  using common::ControlKind;
  const Route routes[] = {
      {&OptionButton1, u"option1", ControlKind::button},
      {&OptionButton2, u"option2", ControlKind::button},
      {&OptionButton3, u"option3", ControlKind::button},
      {&CommandButton3, u"button3", ControlKind::button},
      {&TextBox1, u"text1", ControlKind::button},
      {&TextBox2, u"text2", ControlKind::button},
      {&CommandButton1, u"", ControlKind::button},
      {&CommandButton2, u"", ControlKind::button},
      {&ComboBox1, u"", ControlKind::combo},
      {&ComboBox2, u"", ControlKind::combo},
      {&ComboBox3, u"", ControlKind::combo},
  };
  for (const Route& r : routes) {
    forms::Control& c = *r.control;
    c.onKeyDown = [this, &c, topic = r.topic, kind = r.kind](std::int16_t& key,
                                                             std::int16_t shift) {
      form100keydown(key, shift, topic, kind, c);
    };
    c.onKeyUp = [this](std::int16_t&, std::int16_t) {
      if (pendingpickershortcut_ != 0) runpickershortcut();
    };
  }
  for (forms::ComboBox* combo : {&ComboBox1, &ComboBox2, &ComboBox3}) {
    combo->onDropButtonClick = [this] {
      if (keys_) keys_->keys.flipdropdownflag();
    };
  }
  const std::pair<forms::Control*, std::u16string_view> mouseTopics[] = {
      {&OptionButton1, u"option1"},
      {&OptionButton2, u"option2"},
      {&OptionButton3, u"option3"},
      {&CommandButton3, u"button3"},
  };
  for (const auto& [control, topic] : mouseTopics) {
    control->onMouseUp = [this, topic = topic](std::int16_t button, std::int16_t, float, float) {
      if (button == forms::kRightButton) helpdibuka(topic, 0);
    };
  }
  HelpTeks.onKeyDown = [this](std::int16_t& key, std::int16_t shift) {
    form100keydown(key, shift, u"", common::ControlKind::button, HelpTeks);
  };
  closehelponrightclick(*this, HelpTeks, help_);
}

PickerHelp pickerhelptext(const DatePicker& picker, std::u16string_view topic) {
  using common::helpcontrol;
  using common::helpplain;
  const std::u16string days = u"X " + base::trim(picker.OptionButton2.caption());
  const std::u16string months = u"X " + base::trim(picker.OptionButton3.caption());
  if (topic == u"option1") {
    return {helpplain(u"Only the files whose chosen date is the date selected in the boxes "
                      u"below will be copied, moved or deleted."),
            picker.OptionButton1.caption()};
  }
  if (topic == u"option2") {
    return {helpplain(u"Only the files whose chosen date lies the typed number of days before "
                      u"the day of the run will be copied, moved or deleted."),
            days};
  }
  if (topic == u"option3") {
    return {helpplain(u"Only the files whose chosen date lies the typed number of months before "
                      u"the day of the run will be copied, moved or deleted."),
            months};
  }
  if (topic == u"button3") {
    return {helpplain(u"by clicking ") + helpcontrol(u"Today") +
                helpplain(u", today's date will be selected."),
            picker.CommandButton3.caption()};
  }
  if (topic == u"text1") return {helpplain(u"To type the number of days before today."), days};
  if (topic == u"text2") {
    return {helpplain(u"To type the number of months before today."), months};
  }
  return {};
}

void DatePicker::helpdibuka(std::u16string_view yangbuka, std::int16_t kode1) {
  (void)kode1;
  const PickerHelp help = pickerhelptext(*this, yangbuka);
  if (help.text.empty()) return;
  // Asking for the shown topic renders it again here.
  help_.topic.clear();
  common::showhelptopic(*this, units_, CommandButton2, help_, yangbuka, help.text, help.title);
}

void DatePicker::form100keydown(std::int16_t& keyCode, std::int16_t shift,
                                std::u16string_view topic, common::ControlKind kind,
                                forms::Control& control) {
  if (!keys_) return;
  routeformkey(*this, keys_->keys, help_, u"form100", keyCode, shift, topic, kind, control);
  if (keyCode != 0 && shift == 0) capturepickershortcut(keyCode, topic);
}

void DatePicker::capturepickershortcut(std::int16_t& keyCode, std::u16string_view topic) {
  pendingpickershortcut_ = 0;
  if (keyCode == 0) return;
  bool takes = false;
  switch (keyCode) {
    case u'D':
      takes = OptionButton1.enabled() && !OptionButton1.value();
      break;
    case u'Y':
      takes = OptionButton2.enabled() && !OptionButton2.value();
      break;
    case u'M':
      takes = OptionButton3.enabled() && !OptionButton3.value();
      break;
    case u'T':
      takes = CommandButton3.enabled();
      break;
    case u'A':
      takes = ComboBox1.enabled();
      break;
    case u'H':
      takes = ComboBox2.enabled();
      break;
    case u'R':
      takes = ComboBox3.enabled() && OptionButton1.value() && Frame1.enabled();
      break;
    default:
      // Only the number boxes take other letters; elsewhere only digits and keys that type
      // nothing get through.
      if (topic != u"text1" && topic != u"text2" &&
          !common::isdigitorcontrolkey(keys_->keyboard, keyCode, true)) {
        keyCode = 0;
      }
      return;
  }
  if (!takes) return;
  pendingpickershortcut_ = keyCode;
  keyCode = 0;
}

void DatePicker::runpickershortcut() {
  const std::int16_t letter = pendingpickershortcut_;
  pendingpickershortcut_ = 0;
  auto chooseOption = [](forms::OptionButton& option) {
    if (option.enabled() && !option.value()) option.setValue(true);
  };
  const bool dateOpen = Frame1.enabled() && OptionButton1.value();
  switch (letter) {
    case u'D':
      chooseOption(OptionButton1);
      break;
    case u'Y':
      chooseOption(OptionButton2);
      break;
    case u'M':
      chooseOption(OptionButton3);
      break;
    case u'T':
      if (dateOpen && CommandButton3.enabled()) CommandButton3.press();
      break;
    case u'A':
      if (dateOpen && ComboBox1.enabled()) ComboBox1.setFocus();
      break;
    case u'H':
      if (dateOpen && ComboBox2.enabled()) ComboBox2.setFocus();
      break;
    case u'R':
      if (dateOpen && ComboBox3.enabled()) ComboBox3.setFocus();
      break;
    default:
      break;
  }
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
                    std::array<std::u16string, 2>& filterdates, int index, PickerKeys* keys) {
  if (keys) keys->keys.dropDownShown = false;
  auto picker = forms::load<DatePicker>(host, today, keys);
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
