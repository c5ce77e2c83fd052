// The Source App and Target App pages of the setup dialog: the refresh that finds saved
// windows and documents again, the source type, the document and application choices, and the
// Other File, Activate and Get Name buttons.
#include <algorithm>
#include <new>

#include "base/number.h"
#include "base/text.h"
#include "common/dialog_helpers.h"
#include "common/help_markup.h"
#include "common/list_helpers.h"
#include "common/number_box.h"
#include "common/row_index_list.h"
#include "keystroke/engine/target_windows.h"
#include "keystroke/engine/word_session.h"
#include "keystroke/setup/main_setup_dialog.h"
#include "keystroke/setup/selection_refresh.h"
#include "platform/forms/constants.h"
#include "platform/forms/host.h"
#include "platform/word/application/application.h"
#include "platform/word/document/document.h"
#include "platform/word/document/tables.h"
#include "platform/word/text/error.h"

namespace keystroke {

using namespace std::string_view_literals;

namespace {

bool prefixEitherWay(std::u16string_view a, std::u16string_view b) {
  const std::u16string la = base::lcase(a);
  const std::u16string lb = base::lcase(b);
  return la.starts_with(lb) || lb.starts_with(la);
}

std::vector<std::int32_t> tableNumbers(std::u16string_view list) {
  std::vector<std::int32_t> numbers;
  for (const std::u16string& piece : base::split(list, u"\0"sv)) {
    if (auto n = applicationidfromtext(piece); n && *n <= 0x7fffffff) {
      numbers.push_back(static_cast<std::int32_t>(*n));
    }
  }
  return numbers;
}

}  // namespace

std::optional<std::size_t> findsavedwindow(const std::vector<WindowEntry>& rows,
                                           std::u16string_view title, std::int64_t handle,
                                           const std::set<std::int64_t>& trusted) {
  if (title.empty()) return std::nullopt;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].title == title && rows[i].handle == handle) return i;
  }
  // A handle from an earlier run may name another window now.
  if (!trusted.contains(handle)) return std::nullopt;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].handle == handle && !rows[i].title.empty() &&
        prefixEitherWay(rows[i].title, title)) {
      return i;
    }
  }
  return std::nullopt;
}

void UserForm30::bindPageEvents() {
  OptionButton6.onClick = [this] { OptionButton6_Click(); };
  OptionButton7.onClick = [this] { OptionButton7_Click(); };
  ComboBox1.onChange = [this] { ComboBox1_Change(); };
  TextBox4.onChange = [this] { TextBox4_Change(); };
  ComboBox8.onChange = [this] { ComboBox8_Change(); };
  ComboBox2.onChange = [this] { ComboBox2_Change(); };
  ComboBox3.onChange = [this] { ComboBox3_Change(); };
  ComboBox4.onChange = [this] { ComboBox4_Change(); };
  CommandButton3.onClick = [this] { CommandButton3_Click(); };
  CommandButton8.onClick = [this] { CommandButton8_Click(); };
  CommandButton9.onClick = [this] { CommandButton9_Click(); };
}

void UserForm30::bukadokdipilih(std::u16string_view name, bool readOnly) {
  if (!s_.word.connectword(true)) return;
  word::Application* app = s_.word.application();
  std::shared_ptr<word::Document> active;
  try {
    active = app->activeDocument();
  } catch (const word::Error&) {
  }
  try {
    app->documents().open(std::u16string(name), readOnly);
  } catch (const word::Error&) {
    return;
  } catch (const std::bad_alloc&) {
    return;  // a document too large for the memory left fails as any other open
  }
  if (active) {
    try {
      active->activate();
    } catch (const word::Error&) {
    }
  }
}

// A document a loaded setting names is opened only when the user agrees.
void UserForm30::opendocumentnamed(const std::u16string& name, bool readOnly) {
  if (s_.word.document(name)) return;
  if (documentsToAsk.erase(name) > 0 &&
      host().msgBox(u"Open " + common::inquotes(name) + u" Named In The Setting ?",
                    forms::vbQuestion + forms::vbYesNo, tag()) != forms::vbYes) {
    return;
  }
  bukadokdipilih(name, readOnly);
}

void UserForm30::refreshdocumentlist() {
  ComboBox8.setEnabled(true);
  documentTables_.clear();
  word::Application* app = s_.word.application();
  const bool any = app && !app->documentList().empty();
  if (any) {
    s_.word.listdocuments(ComboBox8, nullptr);
    for (const std::u16string& entry : ComboBox8.items()) {
      DocumentEntry row;
      row.fullName = entry;
      if (std::shared_ptr<word::Document> doc = s_.word.document(entry)) {
        row.fullName = doc->fullName();
        try {
          word::Tables tables = doc->tables();
          row.tables = tables.count();
          for (std::int32_t t = 1; t <= tables.count(); ++t) {
            word::Table table = tables.item(t);
            row.maxRows = std::max(row.maxRows, table.rows().count());
            row.maxColumns = std::max(row.maxColumns, table.columns().count());
          }
        } catch (const word::Error&) {
        }
      }
      documentTables_.push_back(std::move(row));
    }
    if (ComboBox8.listCount() > 0) reselectdocument(s_.state.sourceDocument, ComboBox8);
  } else if (ComboBox8.listCount() > 0) {
    ComboBox8.clear();
  }
  if (ComboBox8.listCount() == 0) {
    ComboBox8.setEnabled(false);
    OptionButton7.setValue(true);
    OptionButton6.setValue(false);
  } else {
    ComboBox8.setEnabled(OptionButton6.value());
  }
}

void UserForm30::reselectdocument(const std::optional<std::u16string>& name,
                                  forms::ComboBox& list) {
  if (name && !name->empty()) {
    for (std::int32_t i = 0; i < list.listCount(); ++i) {
      if (static_cast<std::size_t>(i) < documentTables_.size() &&
          base::equalsNoCase(documentTables_[static_cast<std::size_t>(i)].fullName, *name)) {
        list.setListIndex(i);
        return;
      }
    }
    // A loaded Word source is offered a replacement even before its option is chosen.
    if (OptionButton6.value() || loadedSourceType == u"word") {
      s_.state.replacementChoice.reset();
      askreplacement(*name, list, ReplacementKind::TableDocument);
      if (s_.state.replacementChoice.value_or(-1) > -1) {
        list.setListIndex(*s_.state.replacementChoice);
      }
      // Nothing chosen: no other document silently takes its place.
      return;
    }
  }
  if (list.listCount() > 0 && list.listIndex() < 0) list.setListIndex(0);
}

bool UserForm30::refindsource() {
  SetupState& state = s_.state;
  const std::u16string title = state.sourceAppName.value_or(u"");
  const std::int64_t handle = state.sourceAppWindow.value_or(0);
  std::optional<std::size_t> row;
  if (!title.empty()) {
    for (std::size_t i = 0; i < state.windowList.size(); ++i) {
      if (state.windowList[i].title == title && state.windowList[i].handle == handle) {
        row = i;
        break;
      }
    }
  }
  if (!row) {
    if (!(OptionButton7.value() && !title.empty() && handle != 0)) {
      ComboBox1.setListIndex(0);
      return true;
    }
    row = findsavedwindow(state.windowList, title, handle, seenWindows_);
    if (!row) {
      askreplacement(sourceDisplayName_, ComboBox1, ReplacementKind::SourceApplication);
      const std::int32_t choice = state.replacementChoice.value_or(-1);
      if (choice >= 0 && static_cast<std::size_t>(choice) < state.windowList.size()) {
        row = static_cast<std::size_t>(choice);
      }
    }
    if (!row) {
      host().msgBox(u"Run " + common::inquotes(sourceDisplayName_) + u" Then Click Refresh",
                    forms::vbInformation, tag());
      marklistsnotready();
      return false;
    }
  }
  ComboBox1.setListIndex(static_cast<std::int32_t>(*row));
  state.sourceAppName = state.windowList[*row].title;
  state.sourceAppWindow = state.windowList[*row].handle;
  seenWindows_.insert(state.windowList[*row].handle);
  sourceDisplayName_ = ComboBox1.list(static_cast<std::int32_t>(*row));
  return true;
}

bool UserForm30::refindtargets() {
  SetupState& state = s_.state;
  SetupTables& tables = state.tables;
  const std::int32_t count = state.targetAppCount.value_or(0);
  for (std::int32_t a = 1; a <= tables.allocatedApps(); ++a) {
    TargetApp& app = tables.app(a);
    if (app.name.empty()) continue;
    std::optional<std::size_t> row;
    for (std::size_t i = 0; i < state.windowList.size(); ++i) {
      if (state.windowList[i].title == app.name && state.windowList[i].handle == app.windowId) {
        row = i;
        break;
      }
    }
    if (row) {
      seenWindows_.insert(app.windowId);
      if (a == currentApp_) ComboBox4.setListIndex(static_cast<std::int32_t>(*row));
      continue;
    }
    if (a > count) {
      app.name.clear();
      app.windowId = 0;
      app.displayName.clear();
      continue;
    }
    row = findsavedwindow(state.windowList, app.name, app.windowId, seenWindows_);
    state.replaceAll = false;
    if (!row) {
      askreplacement(app.displayName, ComboBox4, ReplacementKind::TargetApplication, a);
      const std::int32_t choice = state.replacementChoice.value_or(-1);
      if (choice >= 0 && static_cast<std::size_t>(choice) < state.windowList.size()) {
        row = static_cast<std::size_t>(choice);
      }
    }
    if (!row) {
      host().msgBox(u"Run " + common::inquotes(app.displayName) + u" Then Click Refresh",
                    forms::vbInformation, tag());
      marklistsnotready();
      return false;
    }
    const WindowEntry& found = state.windowList[*row];
    seenWindows_.insert(found.handle);
    const std::u16string entry = ComboBox4.list(static_cast<std::int32_t>(*row));
    const std::u16string oldName = base::lcase(app.name);
    const std::int64_t oldWindow = app.windowId;
    for (std::int32_t b = 1; b <= tables.allocatedApps(); ++b) {
      TargetApp& other = tables.app(b);
      const bool same =
          b == a || (state.replaceAll && !other.name.empty() &&
                     base::lcase(other.name) == oldName && other.windowId == oldWindow);
      if (!same) continue;
      other.name = found.title;
      other.windowId = found.handle;
      other.displayName = entry;
    }
    if (a == currentApp_) ComboBox4.setListIndex(static_cast<std::int32_t>(*row));
  }
  return true;
}

void UserForm30::refreshsetup() {
  SetupState& state = s_.state;
  state.useWord = true;
  if (s_.word.connectword(true)) {
    if (state.sourceDocument && !s_.word.document(*state.sourceDocument)) {
      opendocumentnamed(*state.sourceDocument, true);
    }
    refreshdocumentlist();
  }
  if (state.sourceDocument &&
      (ComboBox8.listCount() == 0 || ComboBox8.listIndex() < 0 ||
       static_cast<std::size_t>(ComboBox8.listIndex()) >= documentTables_.size() ||
       !base::equalsNoCase(
           documentTables_[static_cast<std::size_t>(ComboBox8.listIndex())].fullName,
           *state.sourceDocument))) {
    OptionButton7.setValue(true);
    OptionButton6.setValue(false);
  }
  if (state.targetAppCount.value_or(0) > 0 && s_.word.connectword(true)) {
    SetupTables& tables = state.tables;
    for (std::int32_t a = 1; a <= tables.allocatedApps(); ++a) {
      const std::int32_t controls =
          std::min(tables.app(a).controlCount, tables.allocatedControls());
      for (std::int32_t c = 1; c <= controls; ++c) {
        const ControlTask& task = tables.task(a, c);
        if (task.task == TaskKind::RunMacro && !task.macroDocument.empty()) {
          opendocumentnamed(task.macroDocument, false);
        }
      }
    }
  }

  std::vector<std::u16string> entries = s_.windows.listrunningapps(state);
  if (entries.empty()) {
    ComboBox1.clear();
    ComboBox4.clear();
    marklistsnotready();
    return;
  }
  // Sorted without case, the window list's rows moving with their entries.
  std::vector<std::size_t> order(entries.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&entries](std::size_t a, std::size_t b) {
    return base::ucase(entries[a]) < base::ucase(entries[b]);
  });
  std::vector<std::u16string> sortedEntries;
  std::vector<WindowEntry> sortedRows;
  for (std::size_t i : order) {
    sortedEntries.push_back(entries[i]);
    if (i < state.windowList.size()) sortedRows.push_back(state.windowList[i]);
  }
  state.windowList = std::move(sortedRows);
  ComboBox1.setList(sortedEntries);
  ComboBox4.setList(sortedEntries);
  common::sizelistcolumns(host(), ComboBox1);
  common::sizelistcolumns(host(), ComboBox4);
  listsReady_ = true;

  const bool first = state.appListCount == 0;
  if (first) {
    ComboBox1.setListIndex(0);
    ComboBox2.setListIndex(0);
  } else {
    if (!refindsource()) return;
    if (state.targetAppCount.value_or(0) > 0 && ComboBox3.listCount() > 0 &&
        ComboBox7.listCount() > 0 && !refindtargets()) {
      return;
    }
  }
  if (!first) {
    if (ComboBox3.listCount() > 0 && ComboBox7.listCount() > 0 && s_.word.connectword(true)) {
      scanmacros();
    }
    if (!listsReady_) return;
    if (!MultiPage1.enabled()) setPagesEnabled(true);
    if (!loadedSourceType.empty()) {
      ComboBox2_Change();
      // A loaded document that was not found leaves the source to the user.
      if (loadedSourceType == u"word" && ComboBox8.listCount() > 0 && state.sourceDocument) {
        OptionButton6.setValue(true);
      }
      loadedSourceType.clear();
    } else if (currentApp_ >= 1 && currentControl_ >= 1 &&
               currentApp_ <= state.tables.allocatedApps() &&
               currentControl_ <= state.tables.allocatedControls() &&
               state.tables.task(currentApp_, currentControl_).assigned == true) {
      // Shows the current control's task again.
      selectorrefresh(CheckBox1, true, [this] { CheckBox1_Click(); });
    }
  } else if (!MultiPage1.enabled()) {
    // A start-up that found no application left the pages disabled; lists are ready now.
    setPagesEnabled(true);
  }
  state.appListCount = ComboBox1.listCount();
}

void UserForm30::OptionButton6_Click() {
  if (sourceTypeGuard_) return;
  sourceTypeGuard_ = true;
  SetupState& state = s_.state;
  if (OptionButton6.value()) {
    OptionButton7.setValue(false);
    if (ComboBox8.listCount() == 0) {
      sourceTypeGuard_ = false;
      CommandButton3_Click();
      sourceTypeGuard_ = true;
    }
    if (ComboBox8.listCount() == 0) {
      state.sourceDocument.reset();
      OptionButton7.setValue(true);
      OptionButton6.setValue(false);
      sourceTypeGuard_ = false;
      OptionButton7_Click();
      return;
    }
    setthirdkind(kReadFromTables);
    ComboBox8.setEnabled(true);
    Frame4.setEnabled(false);
    state.sourceAppName.reset();
    state.sourceAppWindow.reset();
    sourceDisplayName_.clear();
    sourceTypeGuard_ = false;
    if (ComboBox8.listIndex() < 0) ComboBox8.setListIndex(0);
    ComboBox8_Change();
  } else {
    state.sourceDocument.reset();
    sourceTypeGuard_ = false;
  }
}

void UserForm30::OptionButton7_Click() {
  if (sourceTypeGuard_) return;
  sourceTypeGuard_ = true;
  SetupState& state = s_.state;
  if (OptionButton7.value()) {
    OptionButton6.setValue(false);
    ComboBox1_Change();
    state.cycleCount = static_cast<std::int32_t>(base::val(TextBox4.text()));
    setthirdkind(kPressAtSource);
    Frame4.setEnabled(true);
    ComboBox8.setEnabled(false);
    state.sourceDocument.reset();
  } else {
    state.sourceAppName.reset();
    state.sourceAppWindow.reset();
    sourceDisplayName_.clear();
  }
  sourceTypeGuard_ = false;
}

void UserForm30::ComboBox1_Change() {
  SetupState& state = s_.state;
  if (ComboBox1.text().empty()) return;
  const std::int32_t chosen = ComboBox1.listIndex();
  if (chosen < 0 || static_cast<std::size_t>(chosen) >= state.windowList.size()) return;
  sourceDisplayName_ = ComboBox1.text();
  state.sourceAppName = state.windowList[static_cast<std::size_t>(chosen)].title;
  state.sourceAppWindow = state.windowList[static_cast<std::size_t>(chosen)].handle;
  seenWindows_.insert(*state.sourceAppWindow);
}

void UserForm30::TextBox4_Change() {
  if (textChangeGuard_[2]) return;
  textChangeGuard_[2] = true;
  common::limitnumberbox(TextBox4, 2147483647);
  textChangeGuard_[2] = false;
  const bool set = !TextBox4.text().empty();
  for (forms::Page* page : {&Page1, &Page3, &Page4}) page->setEnabled(set);
  const bool assigned = currentApp_ > 0 && currentControl_ > 0 &&
                        currentApp_ <= s_.state.tables.allocatedApps() &&
                        currentControl_ <= s_.state.tables.allocatedControls() &&
                        s_.state.tables.task(currentApp_, currentControl_).assigned == true;
  Page5.setEnabled(set && assigned);
  for (forms::Control* c : std::initializer_list<forms::Control*>{
           &OptionButton6, &OptionButton7, &CommandButton3, &CommandButton4, &ComboBox1}) {
    c->setEnabled(set);
  }
  if (set) {
    s_.state.cycleCount = static_cast<std::int32_t>(base::val(TextBox4.text()));
    checkreadiness(false);
  } else {
    CommandButton1.setEnabled(false);
  }
}

void UserForm30::fitreaderstodocument() {
  SetupState& state = s_.state;
  SetupTables& tables = state.tables;
  const std::int32_t tableCount = ListBox1.listCount();
  const std::int32_t appCount = state.targetAppCount.value_or(0);
  bool toldTables = false;
  bool toldRows = false;
  bool toldColumns = false;
  for (std::int32_t a = 1; a <= tables.allocatedApps(); ++a) {
    for (std::int32_t c = 1; c <= tables.allocatedControls(); ++c) {
      ControlTask& t = tables.task(a, c);
      const bool told =
          t.task == TaskKind::ReadKeyFromTables && a <= appCount && c <= tables.app(a).controlCount;
      if (!t.tablesList.empty()) {
        // Tables beyond the new count go; the rest keep their order.
        std::u16string kept;
        bool cut = false;
        for (std::int32_t n : tableNumbers(t.tablesList)) {
          if (n > tableCount) {
            cut = true;
            continue;
          }
          kept += base::cstr(n) + u'\0';
        }
        if (cut) {
          t.tablesList = kept;
          if (told && !toldTables) {
            toldTables = true;
            host().msgBox(
                u"Number Of Tables In Selected Document Is Only " + base::cstr(tableCount),
                forms::vbExclamation, tag());
          }
        }
      }
      if (t.fromRow > 0 || t.toRow > 0) {
        if (t.fromRow > sourceMaxRows_ || t.toRow > sourceMaxRows_) {
          t.fromRow = std::min(t.fromRow, sourceMaxRows_);
          t.toRow = sourceMaxRows_;
          if (told && !toldRows) {
            toldRows = true;
            host().msgBox(u"Max Number Of Row In A Table In Selected Document Is Only " +
                              base::cstr(sourceMaxRows_),
                          forms::vbExclamation, tag());
          }
        }
      }
      if (t.fromColumn > 0 || t.toColumn > 0) {
        if (t.fromColumn > sourceMaxColumns_ || t.toColumn > sourceMaxColumns_) {
          t.fromColumn = std::min(t.fromColumn, sourceMaxColumns_);
          t.toColumn = sourceMaxColumns_;
          if (told && !toldColumns) {
            toldColumns = true;
            host().msgBox(u"Max Number Of Column In A Table In Selected Document Is Only " +
                              base::cstr(sourceMaxColumns_),
                          forms::vbExclamation, tag());
          }
        }
      }
    }
  }
  if (currentApp_ < 1 || currentControl_ < 1 || currentApp_ > tables.allocatedApps() ||
      currentControl_ > tables.allocatedControls()) {
    return;
  }
  const ControlTask& current = tables.task(currentApp_, currentControl_);
  if (current.task != TaskKind::ReadKeyFromTables || current.tablesList.empty()) return;
  for (std::int32_t row = 0; row < ListBox1.listCount(); ++row) ListBox1.setSelected(row, false);
  for (std::int32_t n : tableNumbers(current.tablesList)) {
    if (n < 1 || n > tableCount) continue;
    ListBox1.setSelected(n - 1, true);
    tablesListState_.selection += common::rowEntry(n - 1);
  }
}

void UserForm30::ComboBox8_Change() {
  if (ComboBox8.listCount() == 0) return;
  const std::int32_t chosen = ComboBox8.listIndex();
  if (chosen < 0 || static_cast<std::size_t>(chosen) >= documentTables_.size()) return;
  const DocumentEntry& doc = documentTables_[static_cast<std::size_t>(chosen)];
  // Only a Word source names a document.
  if (OptionButton6.value()) s_.state.sourceDocument = doc.fullName;

  const std::int32_t tablesBefore = ListBox1.listCount();
  const std::int32_t columnsBefore = ComboBox11.listCount();
  ListBox1.clear();
  for (std::int32_t n = 1; n <= doc.tables; ++n) ListBox1.addItem(u"Table " + base::cstr(n));
  common::sizelistcolumns(host(), ListBox1);
  common::settleheight(ListBox1, 97.65f, 96, 99);
  sourceMaxRows_ = doc.maxRows;
  sourceMaxColumns_ = doc.maxColumns;
  tablesListState_.anchor = 0;
  tablesListState_.selection.clear();
  std::int32_t step = 1;
  if (ComboBox18.listCount() != sourceMaxRows_) {
    ComboBox18.clear();
    common::addnumberrange(ComboBox18, 1, sourceMaxRows_, true, step);
  }
  if (ComboBox11.listCount() != sourceMaxColumns_) {
    ComboBox11.clear();
    common::addnumberrange(ComboBox11, 1, sourceMaxColumns_, true, step);
  }
  if (!OptionButton6.value()) return;
  const bool lists = ComboBox3.listCount() > 0 && ComboBox7.listCount() > 0;
  // A setting being loaded brings its own values: nothing about the old setup is told.
  if (lists && tablesBefore > 0 && !refreshing_) fitreaderstodocument();
  if (tablesBefore == 0) tablesListState_.selection = common::rowEntry(0);
  if (lists && columnsBefore > 0 && currentApp_ > 0 && currentControl_ > 0 &&
      currentApp_ <= s_.state.tables.allocatedApps() &&
      currentControl_ <= s_.state.tables.allocatedControls() &&
      s_.state.tables.task(currentApp_, currentControl_).task == TaskKind::ReadKeyFromTables) {
    selectorrefresh(ComboBox5, 2, [this] { ComboBox5_Change(); });
  }
}

void UserForm30::ComboBox2_Change() {
  SetupState& state = s_.state;
  const std::int32_t count = ComboBox2.listIndex() + 1;
  if (count < 1) return;
  state.tables.setAppCount(state.targetAppCount.value_or(0), count);
  state.targetAppCount = count;
  if (ComboBox3.listCount() != count) {
    ComboBox3.clear();
    std::int32_t step = 1;
    common::addnumberrange(ComboBox3, 1, count, true, step);
  }
  const std::int32_t previous = currentApp_;
  std::int32_t next = count;
  if (previous >= 1 && previous <= count && previous <= state.tables.allocatedApps() &&
      !state.tables.app(previous).name.empty()) {
    next = previous;
  }
  if (ComboBox3.listIndex() == next - 1) {
    ComboBox3_Change();
  } else {
    ComboBox3.setListIndex(next - 1);
  }
}

void UserForm30::ComboBox3_Change() {
  SetupState& state = s_.state;
  if (ComboBox3.listCount() == 0 || ComboBox4.listCount() == 0) return;
  const std::int32_t n = ComboBox3.listIndex() + 1;
  if (n < 1 || n > state.tables.allocatedApps()) return;
  Page4.setControlTipText(u"Controls In Application " + base::cstr(n));
  currentApp_ = n;
  const TargetApp& app = state.tables.app(n);
  const std::int32_t shown = ComboBox4.listIndex();
  const bool differs = shown < 0 || static_cast<std::size_t>(shown) >= state.windowList.size() ||
                       state.windowList[static_cast<std::size_t>(shown)].title != app.name ||
                       state.windowList[static_cast<std::size_t>(shown)].handle != app.windowId;
  if (app.name.empty() || differs) {
    std::int32_t row = 0;
    for (std::size_t i = 0; !app.name.empty() && i < state.windowList.size(); ++i) {
      if (state.windowList[i].title == app.name && state.windowList[i].handle == app.windowId) {
        row = static_cast<std::int32_t>(i);
        break;
      }
    }
    if (ComboBox4.listIndex() == row) {
      ComboBox4_Change();
    } else {
      ComboBox4.setListIndex(row);
    }
  }
  Label4.setCaption(u"Target Application " + base::cstr(n) + u" Name :");
  const TargetApp& now = state.tables.app(n);
  showkeylist(now.openDialog.display, ListBox2);
  showkeylist(now.closeDialog.display, ListBox3);
  if (ComboBox6.listCount() > 0) {
    const std::int32_t controls = now.controlCount;
    selectorrefresh(ComboBox6, controls > 0 && controls <= ComboBox6.listCount() ? controls - 1 : 0,
                    [this] { ComboBox6_Change(); });
  }
}

void UserForm30::ComboBox4_Change() {
  SetupState& state = s_.state;
  if (ComboBox4.listCount() == 0) return;
  const std::int32_t chosen = ComboBox4.listIndex();
  if (chosen < 0 || static_cast<std::size_t>(chosen) >= state.windowList.size()) return;
  const WindowEntry& row = state.windowList[static_cast<std::size_t>(chosen)];
  if (currentApp_ >= 1 && currentApp_ <= state.tables.allocatedApps()) {
    TargetApp& app = state.tables.app(currentApp_);
    app.name = row.title;
    app.windowId = row.handle;
    app.displayName = ComboBox4.text();
    seenWindows_.insert(row.handle);
  }
  std::vector<std::u16string> names = base::split(row.childTexts, u"\0"sv);
  if (!names.empty()) names.pop_back();
  // The old list's text names another application's control: it is not stored.
  loadingControlNames_ = true;
  if (names.empty()) {
    ComboBox15.clear();
    ComboBox15.setShowDropButtonWhen(forms::ShowDropButtonWhen::never);
  } else {
    ComboBox15.setList(names);
    ComboBox15.setShowDropButtonWhen(forms::ShowDropButtonWhen::always);
  }
  loadingControlNames_ = false;
  common::sizelistcolumns(host(), ComboBox15);
  if (ComboBox3.listCount() > 0 && ComboBox7.listCount() > 0 && ComboBox5.listCount() > 0 &&
      currentApp_ >= 1 && currentControl_ >= 1 && currentApp_ <= state.tables.allocatedApps() &&
      currentControl_ <= state.tables.allocatedControls()) {
    ComboBox15.setText(state.tables.task(currentApp_, currentControl_).controlName);
  }
}

void UserForm30::showkeylist(std::u16string_view display, forms::ListBox& list) {
  if (list.listCount() > 0) list.clear();
  if (display.empty()) return;
  std::vector<std::u16string> pieces = base::split(display, u"\0"sv);
  if (!pieces.empty()) pieces.pop_back();
  if (pieces.empty()) return;
  list.setList(pieces);
  common::sizelistcolumns(host(), list);
}

void UserForm30::CommandButton3_Click() {
  s_.state.useWord = true;
  if (!s_.word.connectword(true)) return;
  word::Application* app = s_.word.application();
  const std::size_t before = app ? app->documentList().size() : 0;
  s_.word.showwordopen();
  show(forms::ShowMode::modeless);
  const std::size_t after = app ? app->documentList().size() : 0;
  if (after != before) {
    setMousePointer(forms::MousePointer::hourglass);
    refreshing_ = true;
    refreshsetup();
    refreshing_ = false;
    if (listsReady_) checkreadiness(false);
    setMousePointer(forms::MousePointer::normal);
  }
  if (lastTopic_ == u"combo9") {
    common::trysetfocus(ComboBox9);
  } else if (ComboBox8.enabled()) {
    common::trysetfocus(ComboBox8);
  }
  lastTopic_.clear();
}

void UserForm30::CommandButton8_Click() {
  const bool target = lastTopic_ == u"combo4";
  desktop::WindowHandle window = 0;
  if (target) {
    const std::int32_t chosen = ComboBox4.listIndex();
    if (chosen >= 0 && static_cast<std::size_t>(chosen) < s_.state.windowList.size()) {
      window = s_.state.windowList[static_cast<std::size_t>(chosen)].handle;
    }
  } else {
    window = s_.state.sourceAppWindow.value_or(0);
  }
  if (!s_.windows.activateapp(window)) {
    host().msgBox(u"Can Not Find " +
                      common::inquotes(target ? ComboBox4.text() : ComboBox1.text()) +
                      u" Application.",
                  forms::vbExclamation, tag());
  }
}

void UserForm30::CommandButton9_Click() {
  if (s_.windows.refreshappcontrols(s_.state, ComboBox4.listIndex())) {
    refreshing_ = true;
    ComboBox4_Change();
    refreshing_ = false;
    // No control has a name then; a person who started tapster from the desktop sees no
    // terminal, so the reason goes in a message.
    const std::string problem = s_.windows.desktop().controlsProblem();
    if (!problem.empty()) host().msgBox(base::fromUtf8(problem), forms::vbExclamation, tag());
    return;
  }
  std::u16string name;
  if (currentApp_ >= 1 && currentApp_ <= s_.state.tables.allocatedApps()) {
    name = s_.state.tables.app(currentApp_).displayName;
  }
  host().msgBox(u"Can Not Find " + common::inquotes(name) + u"\r\nRun " + common::inquotes(name) +
                    u" Then Click Refresh",
                forms::vbExclamation, tag());
  marklistsnotready();
}

}  // namespace keystroke
