// The main dialog's file list, date filter, setting file and run: the controls wired to the
// engine, and the job read from and put into the controls.
#include <filesystem>

#include "base/text.h"
#include "common/dialog_helpers.h"
#include "common/hourglass.h"
#include "filemanager/date_filter.h"
#include "filemanager/main_form.h"
#include "filemanager/pattern_entry.h"
#include "filemanager/run.h"
#include "filemanager/setting_file.h"
#include "filemanager/setting_io.h"
#include "platform/forms/constants.h"

namespace filemanager {

namespace {

bool folderExists(const std::u16string& folder) {
  std::error_code error;
  return std::filesystem::is_directory(base::toUtf8(folder), error);
}

}  // namespace

// ---- File list ------------------------------------------------------------------------------

void MainForm::normalisePatternBox() {
  if (normalisingpattern_) return;
  normalisingpattern_ = true;
  const PatternEdit edit =
      normalisePattern(TextBox1.text(), TextBox1.selStart(), previouspatterntext_);
  if (edit.rewritten) {
    TextBox1.setText(edit.text);
    if (edit.caret >= 0) TextBox1.setSelStart(std::min(edit.caret, TextBox1.textLength()));
  }
  previouspatterntext_ = edit.text;
  const bool allFiles = ListBox3.listCount() > 0 && ListBox3.list(0) == u"*.*";
  CommandButton5.setEnabled(edit.valid && !edit.text.empty() && !allFiles);
  normalisingpattern_ = false;
}

void MainForm::addPatternEntry() {
  const AddOutcome outcome = addPattern(ListBox3.items(), TextBox1.text());
  if (outcome.kind == AddOutcome::Kind::nothing) return;
  if (outcome.kind == AddOutcome::Kind::duplicate) {
    host().msgBox(existsMessage(outcome.existing), forms::vbExclamation, caption());
    common::trysetfocus(TextBox1);
    return;
  }
  if (outcome.allFiles) {
    OptionButton1.setValue(true);
    OptionButton2.setEnabled(false);
    ListBox3.clear();
  } else {
    OptionButton2.setEnabled(true);
  }
  ListBox3.addItem(outcome.entry);
  common::fitlistcolumns(host(), ListBox3);
  for (forms::Control* c : {&CommandButton6, &CommandButton11, &CommandButton12}) {
    c->setEnabled(true);
  }
  ListBox3.setListIndex(ListBox3.listCount() - 1);
  previouspatterntext_.clear();
  TextBox1.setText(u"");
  CommandButton5.setEnabled(false);
  common::trysetfocus(TextBox1);
}

void MainForm::patternListEmptied() {
  for (forms::Control* c : {&CommandButton6, &CommandButton11, &CommandButton12}) {
    c->setEnabled(false);
  }
  OptionButton1.setValue(true);
  OptionButton2.setEnabled(false);
}

void MainForm::removePatternEntry(bool editing) {
  const std::int32_t row = ListBox3.listIndex();
  if (ListBox3.listCount() == 0 || row < 0) return;
  // Edit puts the entry back into the box while it is still listed.
  if (editing) TextBox1.setText(ListBox3.list(row));
  ListBox3.removeItem(row);
  if (!editing) common::fitlistcolumns(host(), ListBox3);
  if (ListBox3.listCount() == 0) {
    patternListEmptied();
    if (!editing) normalisePatternBox();
  } else {
    const std::int32_t next = std::min(row, ListBox3.listCount() - 1);
    if (next > 0) ListBox3.setListIndex(next - 1);
    ListBox3.setListIndex(next);
  }
  common::trysetfocus(TextBox1);
}

void MainForm::clearPatternEntries() {
  if (ListBox3.listCount() == 0) return;
  ListBox3.clear();
  common::fitlistcolumns(host(), ListBox3);
  patternListEmptied();
  normalisePatternBox();
  common::trysetfocus(TextBox1);
}

void MainForm::browsePattern() {
  const std::u16string path = dialogs_.chooseopenfile(u"File Name", true, false);
  if (path.empty()) return;
  previouspatterntext_.clear();
  TextBox1.setText(path);
}

// ---- Date filter ----------------------------------------------------------------------------

void MainForm::showDateFields() {
  ComboBox3.setVisible(ComboBox3.enabled());
  TextBox3.setVisible(TextBox3.enabled());
  TextBox4.setVisible(TextBox4.enabled());
  Label7.setVisible(TextBox4.enabled());
}

void MainForm::dateKindChanged() {
  if (ComboBox2.listCount() == 0 || ComboBox3.listCount() == 0 || ComboBox2.listIndex() < 0) {
    return;
  }
  const bool on = ComboBox2.listIndex() != static_cast<int>(DateKind::notSpecified);
  ComboBox3.setEnabled(on);
  TextBox3.setEnabled(on);
  TextBox4.setEnabled(on && ComboBox3.listIndex() == static_cast<int>(DateCondition::between));
  showDateFields();
}

void MainForm::conditionChanged() {
  if (ComboBox2.listCount() == 0 || ComboBox3.listCount() == 0 || ComboBox3.listIndex() < 0) {
    return;
  }
  TextBox4.setEnabled(ComboBox3.listIndex() == static_cast<int>(DateCondition::between));
  showDateFields();
}

void MainForm::dateBoxKeyDown(int index, std::int16_t& keyCode, std::int16_t shift) {
  switch (keyCode) {
    case forms::vkEscape:
    case forms::vkTab:
    case forms::vkShift:
    case forms::vkReturn:
      form1keydown(keyCode, shift, u"", common::ControlKind::button,
                   index == 0 ? TextBox3 : TextBox4);
      return;
    case forms::vkControl:
    case forms::vkMenu:
      return;  // a modifier on its way to another key
    default:
      keyCode = 0;
      pickDate(index);
  }
}

void MainForm::pickDate(int index) {
  stopTimer();
  pickfilterdate(host(), today(), filterdates_, index, &pickerKeys_);
  TextBox3.setText(filterdates_[0]);
  TextBox4.setText(filterdates_[1]);
  startTimer();
}

// ---- The job --------------------------------------------------------------------------------

Job MainForm::currentJob() const {
  Job job;
  job.mode = OptionButton5.value() ? Mode::remove : OptionButton4.value() ? Mode::move : Mode::copy;
  for (std::int32_t i = 0; i < ListBox1.listCount(); ++i) {
    job.folders.push_back(
        {ListBox1.list(i), i < ListBox2.listCount() ? ListBox2.list(i) : std::u16string()});
  }
  job.subfolders = CheckBox1.value();
  job.dateRule = OptionButton6.value()   ? DateRule::newer
                 : OptionButton7.value() ? DateRule::older
                                         : DateRule::any;
  job.existence = static_cast<Existence>(std::max(0, ComboBox1.listIndex()));
  job.bigger = CheckBox4.value();
  job.smaller = CheckBox5.value();
  job.same = CheckBox6.value();
  job.recycle = CheckBox7.value();
  job.showMessage = CheckBox8.value();
  job.patterns = ListBox3.items();
  job.include = OptionButton1.value();
  job.dateKind = static_cast<DateKind>(std::max(0, ComboBox2.listIndex()));
  job.condition = static_cast<DateCondition>(std::max(0, ComboBox3.listIndex()));
  job.date1 = filterdates_[0];
  job.date2 = filterdates_[1];
  return job;
}

void MainForm::applyJob(const Job& job, std::u16string_view settingPath) {
  ListBox1.clear();
  ListBox2.clear();
  for (const FolderPair& pair : job.folders) {
    ListBox1.addItem(pair.source);
    if (job.mode != Mode::remove) ListBox2.addItem(pair.target);
  }
  if (ListBox1.listCount() > 0) ListBox1.setListIndex(0);
  layoutfolderlists();

  CheckBox1.setValue(job.subfolders);
  OptionButton6.setValue(job.dateRule == DateRule::newer);
  OptionButton7.setValue(job.dateRule == DateRule::older);
  OptionButton8.setValue(job.dateRule == DateRule::any);
  ComboBox1.setListIndex(static_cast<int>(job.existence));
  // The boxes that hold come first, so that the rule of one box held never steps in.
  const std::pair<forms::CheckBox*, bool> sizes[] = {
      {&CheckBox4, job.bigger}, {&CheckBox5, job.smaller}, {&CheckBox6, job.same}};
  for (const auto& [box, on] : sizes) {
    if (on) box->setValue(true);
  }
  for (const auto& [box, on] : sizes) {
    if (!on) box->setValue(false);
  }
  CheckBox7.setValue(job.recycle);
  CheckBox8.setValue(job.showMessage);

  ListBox3.clear();
  for (const std::u16string& entry : job.patterns) ListBox3.addItem(entry);
  common::fitlistcolumns(host(), ListBox3);
  if (ListBox3.listCount() > 0) ListBox3.setListIndex(0);

  ComboBox3.setListIndex(static_cast<int>(job.condition));
  ComboBox2.setListIndex(static_cast<int>(job.dateKind));
  dateKindChanged();
  filterdates_ = {job.date1, job.date2};
  TextBox3.setText(job.date1);
  TextBox4.setText(job.date2);

  TextBox2.setText(std::u16string(settingPath));
  enableFolderButtons(true);
  const bool listed = ListBox3.listCount() > 0;
  for (forms::Control* c : {&CommandButton6, &CommandButton11, &CommandButton12}) {
    c->setEnabled(listed);
  }
  const bool allFiles = listed && ListBox3.list(0) == u"*.*";
  OptionButton2.setEnabled(listed && !allFiles);
  if (allFiles) CommandButton5.setEnabled(false);
  if (OptionButton2.enabled() && !job.include) {
    OptionButton2.setValue(true);
  } else {
    OptionButton1.setValue(true);
  }
  (job.mode == Mode::remove ? OptionButton5
   : job.mode == Mode::move ? OptionButton4
                            : OptionButton3)
      .setValue(true);
  common::trysetfocus(CommandButton1);
}

// ---- Setting file and run -------------------------------------------------------------------

void MainForm::saveSetting() {
  const Job job = currentJob();
  const auto text = formatSetting(job);
  if (!text) return;
  const std::u16string path = dialogs_.choosesavefile(u"Save Setting", TextBox2.text(), job.mode);
  if (path.empty()) return;
  common::Hourglass wait(*this);
  if (writeSettingFile(path, *text, services_.files, host(), caption())) TextBox2.setText(path);
}

void MainForm::loadSetting() {
  const std::u16string path = dialogs_.chooseopenfile(u"Load Setting", false, true);
  if (path.empty()) return;
  const auto text = readSettingFile(path, services_.files, host(), caption());
  if (!text || text->empty()) return;
  stopTimer();
  {
    common::Hourglass wait(*this);
    const LoadedSetting loaded = parseSetting(*text, currentJob(), folderExists, today());
    for (const Notice& notice : loaded.notices) {
      host().msgBox(
          notice.text,
          notice.icon == Notice::Icon::information ? forms::vbInformation : forms::vbExclamation,
          caption());
    }
    if (loaded.loaded) applyJob(loaded.job, path);
  }
  startTimer();
}

void MainForm::CommandButton1_Click() {
  if (ListBox1.listCount() == 0 || (ListBox2.listCount() == 0 && !deleteMode()) ||
      ComboBox1.listCount() != 3) {
    return;
  }
  const Job job = currentJob();
  const auto answer = host().msgBox(
      startQuestion(job), forms::vbQuestion + forms::vbYesNo + forms::vbDefaultButton2, caption());
  if (answer != forms::vbYes) return;
  stopTimer();
  RunContext context{host(), services_.files, today(), caption()};
  RunOutcome outcome;
  {
    common::Hourglass wait(*this);
    repaint();
    outcome = runJob(job, context);
  }
  MultiPage1.setValue(0);
  common::trysetfocus(CommandButton3);
  repaint();
  finishRun(outcome, job, context,
            [&] { return dialogs_.choosesavefile(u"Report File", TextBox2.text(), job.mode); });
  startTimer();
}

}  // namespace filemanager
