#include "keystroke/setup/setting_file_reader.h"

#include <algorithm>
#include <filesystem>

#include "base/number.h"
#include "base/text.h"
#include "common/help_markup.h"
#include "common/text_helpers.h"
#include "keystroke/engine/key_names.h"
#include "keystroke/engine/key_text.h"
#include "keystroke/engine/key_text_messages.h"
#include "keystroke/engine/macro_name.h"
#include "keystroke/engine/word_session.h"
#include "keystroke/setup/main_setup_dialog.h"
#include "platform/word/document/document.h"
#include "platform/word/document/range.h"
#include "platform/word/document/tables.h"
#include "platform/word/text/error.h"

namespace keystroke {

namespace {

constexpr std::u16string_view kTooFewTables =
    u"Number Of Target Application Is Higher Than Number Of Tables In Selected Document";
constexpr std::int32_t kMaxCount = 99;
constexpr std::size_t kMaxModuleName = 31;
constexpr std::size_t kMaxMacroName = 255;

// Key-text kinds by the cells that hold them.
constexpr std::int32_t kKeyListLimitKind = 1;
constexpr std::int32_t kPressKind = 2;
constexpr std::int32_t kControlKind = 3;

// Field codes: which cell failed, for the composed message.
enum FieldCode : std::int32_t {
  kNone = 0,
  kEnterControl = 15,
  kKeyToPress = 16,
  kKeyToType = 17,
  kTablesList = 18,
  kReadKeyBy = 19,
  kFromRow = 20,
  kToRow = 21,
  kFromColumn = 22,
  kToColumn = 23,
  kKeyToAdd = 24,
  kAddText = 25,
  kOpenSourceDialog = 26,
  kCloseSourceDialog = 27,
  kSourceKeyEmpty = 28,
  kSourceKey = 29,
  kTargetKey = 30,
  kMacroDocument = 31,
  kModuleName = 32,
  kMacroName = 33,
  kAppOpenDialog = 34,
  kAppCloseDialog = 35,
  kTypeMultiLine = 36,
  kAddMultiLine = 37,
  kTableZero = 38,
  kCloseSourceEmpty = 39,
};

bool isKeyCell(std::int32_t code) {
  switch (code) {
    case kEnterControl:
    case kKeyToPress:
    case kKeyToType:
    case kKeyToAdd:
    case kOpenSourceDialog:
    case kCloseSourceDialog:
    case kSourceKey:
    case kTargetKey:
    case kAppOpenDialog:
    case kAppCloseDialog:
      return true;
    default:
      return false;
  }
}

std::u16string fieldphrase(std::int32_t code) {
  using common::inquotes;
  switch (code) {
    case kEnterControl:
      return u" In " + inquotes(u"Key To Enter Control");
    case kKeyToPress:
      return u" In " + inquotes(u"Key To Press");
    case kKeyToType:
      return u" In " + inquotes(u"Key To Type Text");
    case kTablesList:
      return u"No Table Specified In " + inquotes(u"Tables List");
    case kReadKeyBy:
      return inquotes(u"Read Key By");
    case kFromRow:
      return inquotes(u"From Row");
    case kToRow:
      return inquotes(u"To Row");
    case kFromColumn:
      return inquotes(u"From Column");
    case kToColumn:
      return inquotes(u"To Column");
    case kKeyToAdd:
      return u" In " + inquotes(u"Key To Add Text");
    case kAddText:
      return inquotes(u"Add Text");
    case kOpenSourceDialog:
      return u" In " + inquotes(u"Key To Open Dialog Box In Source Application");
    case kCloseSourceDialog:
      return u" In " + inquotes(u"Key To Close Dialog Box In Source Application");
    case kSourceKeyEmpty:
      return inquotes(u"Key To Press At Active Control In Source Application");
    case kSourceKey:
      return u" In " + inquotes(u"Key At Active Control In Source Application");
    case kTargetKey:
      return u" In " + inquotes(u"Key At Target Control In Target Application");
    case kMacroDocument:
      return u"Incorrect Document Name Format";
    case kModuleName:
      return u"Incorrect Module Name Format";
    case kMacroName:
      return u"Incorrect Macro Name Format";
    case kAppOpenDialog:
      return u" In " + inquotes(u"Key To Open Dialog Box");
    case kAppCloseDialog:
      return u" In " + inquotes(u"Key To Close Dialog Box");
    case kTypeMultiLine:
      return u"Can Not Multi Line In " + inquotes(u"Key To Type Text");
    case kAddMultiLine:
      return u"Can Not Multi Line In " + inquotes(u"Key To Add Text");
    case kTableZero:
      return u"Can Not Use Table 0";
    case kCloseSourceEmpty:
      return u"Key To Close Dialog Box In Source Application";
    default:
      return u"";
  }
}

std::u16string fieldsuffix(std::int32_t code) {
  using common::inquotes;
  switch (code) {
    case kReadKeyBy:
      return u" Must Be Filled With " + inquotes(u"Row") + u" Or " + inquotes(u"Column");
    case kAddText:
      return u" Must Be Filled With " + inquotes(u"Before Key") + u" Or " + inquotes(u"After Key");
    case kSourceKeyEmpty:
    case kCloseSourceEmpty:
      return u" Is Empty";
    case kFromRow:
    case kToRow:
    case kFromColumn:
    case kToColumn:
      return u" Must Be Filled With Number From 1 To 2147483647";
    default:
      return u"";
  }
}

// "Yes", "No" or "Any" of a child window's state; anything else is Any.
StateCondition statecondition(std::u16string_view text) {
  if (text.starts_with(u"y")) return StateCondition::Yes;
  if (text.starts_with(u"n")) return StateCondition::No;
  return StateCondition::Any;
}

struct ReadFailed {};

class SettingReader {
 public:
  explicit SettingReader(word::Document& doc) : doc_(doc) {}

  SettingRead read() {
    SettingRead result;
    try {
      tables_.emplace(doc_.tables());
      current_ = u"Selected Document Contain No Table";
      readGeneral();
      readApplications();
      readControls();
      result.setting = std::move(setting_);
    } catch (const ReadFailed&) {
      result.message = message();
    } catch (const word::Error&) {
      // A table, row or cell that is not there.
      result.message = message();
    }
    return result;
  }

 private:
  [[noreturn]] static void fail() { throw ReadFailed{}; }

  std::u16string cell(std::int32_t table, std::int32_t row, bool trim) {
    word::Table t = tables_->item(table);
    // A first table without a value at the place (one column, merged cells, too few rows)
    // would otherwise be told as no table at all, or as the value of the row being empty.
    if (table == 1 && !hasCell(t, row)) {
      current_ =
          u"Table " + base::cstr(table) + u" Has No Cell In Row " + base::cstr(row) + u" Column 2";
    }
    return celltext(t.cell(row, 2).range().text(), trim);
  }

  static bool hasCell(const word::Table& table, std::int32_t row) {
    try {
      (void)table.cell(row, 2);
      return true;
    } catch (const word::Error&) {
      return false;
    }
  }

  // Key and text cells start with the writer's quote, hidden so that Word leaves the key as
  // typed; whether it still is hidden or not, exactly that one quote is not part of the key.
  std::u16string keycell(std::int32_t table, std::int32_t row) {
    std::u16string text = cell(table, row, false);
    if (text.starts_with(u'"')) text.erase(0, 1);
    return text;
  }

  std::int32_t number(std::u16string text) {
    cleannumbertext(text, false);
    if (text.empty()) return 0;
    return static_cast<std::int32_t>(base::val(text));
  }

  // Converts a key cell in place to its KeyList; fails with the current field code when the
  // text is not valid key text.
  void convert(std::u16string& text, std::u16string& display, std::int32_t kind) {
    convertKind_ = kind;
    convertCode_ = 0;
    convertLine_ = 0;
    convertkeytext(text, display, kind, convertCode_, convertLine_);
    if (display.empty()) fail();
  }

  void convert(std::u16string text, KeyField& field, std::int32_t kind, std::int32_t code) {
    if (text.empty()) return;
    fieldCode_ = code;
    convert(text, field.display, kind);
    field.keys = std::move(text);
  }

  // A typed text: one line, sent as text whatever markers it holds.
  std::u16string typedtext(std::u16string text, std::int32_t kind, std::int32_t multiLineCode,
                           std::int32_t code) {
    if (text.empty()) return text;
    fieldCode_ = multiLineCode;
    // A cell may end in a paragraph mark of its own: that is not a second line.
    if (text.ends_with(u'\r')) text.pop_back();
    if (text.find(u'\r') != std::u16string::npos) fail();
    std::erase_if(text, isMarker);
    text += kTextCodeMarker;
    fieldCode_ = code;
    std::u16string display;
    convert(text, display, kind);
    return text;
  }

  std::u16string message() const {
    if (fieldCode_ <= 14) return current_;
    std::u16string m;
    if (isKeyCell(fieldCode_) && convertCode_ > 0) {
      m = keytextloadmessage(convertCode_, convertKind_);
      if (fieldCode_ != kKeyToType && fieldCode_ != kKeyToAdd && convertCode_ != 45) {
        m += u" In Line " + base::cstr(convertLine_) + u" ";
      }
    }
    m += fieldphrase(fieldCode_);
    if (fieldCode_ == kAppOpenDialog || fieldCode_ == kAppCloseDialog) {
      m += u" In Target Application " + base::cstr(app_);
    } else {
      m += u" In Control " + base::cstr(control_) + u" In Target Application " + base::cstr(app_);
    }
    return m + fieldsuffix(fieldCode_);
  }

  void readGeneral() {
    GeneralSettings& g = setting_.general;
    const std::u16string type = base::lcase(cell(1, 1, true));
    g.source = cell(1, 2, true);
    if (type.starts_with(u"w")) {
      current_ = u"Document Name In Source Application Is Empty";
      if (g.source.empty()) fail();
      current_ = u"Incorrect Document Name Format In Source Application";
      g.wordSource = true;
      checkdocumentname(g.source, false);
      if (g.source.empty()) fail();
    } else if (type.starts_with(u"o")) {
      current_ = u"Application Name In Source Application Is Empty";
      if (g.source.empty()) fail();
      g.wordSource = false;
      g.applicationId = cell(1, 3, true);
      g.displayName = cell(1, 4, true);
      g.cycles = cell(1, 5, true);
      cleannumbertext(g.cycles, false);
      current_ = u"Number Of Cycle Must Be Filled With Number From 1 To 2147483647";
      if (g.cycles.empty()) fail();
    } else {
      current_ = u"Source Application Type Must Be " + common::inquotes(u"Word Document") +
                 u" Or " + common::inquotes(u"Other Application");
      fail();
    }
    g.showMessage = truthofcell(cell(1, 6, true));
    const std::u16string style = base::lcase(cell(1, 7, true));
    if (style.starts_with(u"y")) {
      g.buttonStyle = u"Yes No";
    } else if (style.starts_with(u"o")) {
      g.buttonStyle = u"Ok Cancel";
    } else {
      g.showMessage = false;
      g.buttonStyle = u"Yes No";
    }
    g.messageText = cell(1, 8, false);
    current_ = u"Number Of Target Application Must Be Filled With Number From 1 To 99";
    g.appCount = number(cell(1, 9, true));
    if (g.appCount < 1 || g.appCount > kMaxCount) fail();
    setting_.apps.assign(static_cast<std::size_t>(g.appCount), TargetApp{});
  }

  void readApplications() {
    const std::int32_t tableCount = tables_->count();
    std::int32_t t = 2;
    // Before reading any application, so that a document of table 1 alone says what it lacks.
    current_ = kTooFewTables;
    if (t > tableCount) fail();
    const std::int32_t count = setting_.general.appCount;
    for (app_ = 1; app_ <= count; ++app_) {
      TargetApp& app = setting_.apps[static_cast<std::size_t>(app_ - 1)];
      current_ = u"Empty Target Application " + base::cstr(app_) + u" Name";
      app.name = cell(t, 1, false);
      if (app.name.empty()) fail();
      app.windowId = applicationidfromtext(cell(t, 2, true)).value_or(0);
      app.displayName = cell(t, 3, false);
      convert(keycell(t, 4), app.openDialog, kKeyListLimitKind, kAppOpenDialog);
      convert(keycell(t, 5), app.closeDialog, kKeyListLimitKind, kAppCloseDialog);
      fieldCode_ = kNone;
      current_ = u"Number Of Target Control In Target Application " + base::cstr(app_) +
                 u" Must Be Filled With Number From 1 To 99";
      app.controlCount = number(cell(t, 6, true));
      if (app.controlCount < 1 || app.controlCount > kMaxCount) fail();
      current_ = kTooFewTables;
      if (t + app.controlCount > tableCount) fail();
      t += app.controlCount;
      if (app_ < count && t == tableCount) fail();
      ++t;
    }
  }

  void readControls() {
    std::int32_t most = 0;
    for (const TargetApp& app : setting_.apps) most = std::max(most, app.controlCount);
    setting_.tasks.assign(setting_.apps.size(),
                          std::vector<ControlTask>(static_cast<std::size_t>(most)));
    std::int32_t t = 1;
    for (app_ = 1; app_ <= setting_.general.appCount; ++app_) {
      ++t;  // the application's own table
      const auto a = static_cast<std::size_t>(app_ - 1);
      for (control_ = 1; control_ <= setting_.apps[a].controlCount; ++control_) {
        readControl(setting_.tasks[a][static_cast<std::size_t>(control_ - 1)], ++t);
        fieldCode_ = kNone;
      }
    }
  }

  void readControl(ControlTask& task, std::int32_t t) {
    current_ = kTooFewTables;
    task.controlName = cell(t, 1, false);
    task.possibleControl = !task.controlName.empty() && truthofcell(cell(t, 2, true));
    const std::int32_t o = task.possibleControl ? 2 : 0;
    if (task.possibleControl) {
      task.enabled = statecondition(base::lcase(cell(t, 3, true)));
      task.checked = statecondition(base::lcase(cell(t, 4, true)));
    }
    convert(keycell(t, 3 + o), task.enterControl, kControlKind, kEnterControl);
    fieldCode_ = kNone;
    task.assigned = truthofcell(cell(t, 4 + o, true));
    if (!*task.assigned) return;

    const std::u16string kind =
        base::lcase(common::collapserepeats(cell(t, 5 + o, true), u" ", 1, -1));
    const bool wordSource = setting_.general.wordSource;
    if (kind.starts_with(u"press key at t")) {
      task.task = TaskKind::PressKeyAtControl;
      fieldCode_ = kKeyToPress;
    } else if (kind.starts_with(u"t")) {
      task.task = TaskKind::TypeAtControl;
    } else if (kind.starts_with(u"re")) {
      if (!wordSource) {
        current_ = u"Can Not Read Tables From " + common::inquotes(u"Other Application") +
                   u" Source Application Type";
        fail();
      }
      task.task = TaskKind::ReadKeyFromTables;
    } else if (kind.starts_with(u"press key at s")) {
      // Keys are pressed in the source application: a Word document is not one.
      if (wordSource) {
        current_ = u"Can Not Press Key At Source Application With " +
                   common::inquotes(u"Word Document") + u" Source Application Type";
        fail();
      }
      task.task = TaskKind::PressKeyAtSourceApp;
    } else if (kind.starts_with(u"ru")) {
      task.task = TaskKind::RunMacro;
    } else {
      current_ = u"Not Valid " + common::inquotes(u"Task At Control " + base::cstr(control_));
      fail();
    }

    const std::int32_t r = 7 + o;  // the first row of the kind's own rows
    switch (task.task) {
      case TaskKind::PressKeyAtControl:
        convert(keycell(t, r), task.keyToPress, kPressKind, kKeyToPress);
        break;
      case TaskKind::TypeAtControl:
        task.typeText = typedtext(keycell(t, r), kKeyToTypeTextKind, kTypeMultiLine, kKeyToType);
        break;
      case TaskKind::ReadKeyFromTables:
        readTableReader(task, t, r);
        break;
      case TaskKind::PressKeyAtSourceApp:
        fieldCode_ = kNone;
        task.closeDialogAfterSourceKey = truthofcell(cell(t, r + 4, true));
        readSourceKeys(task, t, r);
        break;
      case TaskKind::RunMacro:
        fieldCode_ = kMacroDocument;
        task.macroDocument = cell(t, r, true);
        checkdocumentname(task.macroDocument, true);
        if (task.macroDocument.empty()) fail();
        fieldCode_ = kModuleName;
        task.moduleName = cell(t, r + 1, true);
        if (task.moduleName.empty() || task.moduleName.size() > kMaxModuleName ||
            isvalidmacroname(task.moduleName) == 0) {
          fail();
        }
        fieldCode_ = kMacroName;
        task.macroName = cell(t, r + 2, true);
        if (task.macroName.empty() || task.macroName.size() > kMaxMacroName ||
            isvalidmacroname(task.macroName) == 0) {
          fail();
        }
        task.pressMacroResult = truthofcell(cell(t, r + 3, true));
        break;
      case TaskKind::None:
        break;
    }
  }

  void readSourceKeys(ControlTask& task, std::int32_t t, std::int32_t r) {
    fieldCode_ = kOpenSourceDialog;
    convert(keycell(t, r), task.openSourceDialog, kControlKind, kOpenSourceDialog);
    fieldCode_ = kCloseSourceDialog;
    std::u16string close = keycell(t, r + 1);
    if (task.closeDialogAfterSourceKey == true && close.empty()) {
      fieldCode_ = kCloseSourceEmpty;
      fail();
    }
    convert(std::move(close), task.closeSourceDialog, kControlKind, kCloseSourceDialog);
    fieldCode_ = kSourceKey;
    std::u16string atSource = keycell(t, r + 2);
    if (atSource.empty()) {
      fieldCode_ = kSourceKeyEmpty;
      fail();
    }
    convert(std::move(atSource), task.keyAtSourceControl, kControlKind, kSourceKey);
    fieldCode_ = kTargetKey;
    convert(keycell(t, r + 3), task.keyAtTargetControl, kKeyListLimitKind, kTargetKey);
  }

  void readTableReader(ControlTask& task, std::int32_t t, std::int32_t r) {
    fieldCode_ = kTablesList;
    task.tablesList = tableslist(cell(t, r, true));
    fieldCode_ = kReadKeyBy;
    const std::u16string by = base::lcase(cell(t, r + 1, true));
    if (by.starts_with(u"r")) {
      task.readBy = ReadKeyBy::Row;
    } else if (by.starts_with(u"c")) {
      task.readBy = ReadKeyBy::Column;
    } else {
      fail();
    }
    const std::pair<std::int32_t*, std::int32_t> numbers[] = {{&task.fromRow, kFromRow},
                                                              {&task.toRow, kToRow},
                                                              {&task.fromColumn, kFromColumn},
                                                              {&task.toColumn, kToColumn}};
    std::int32_t row = r + 2;
    for (const auto& [field, code] : numbers) {
      fieldCode_ = code;
      *field = number(cell(t, row++, true));
      if (*field <= 0) fail();
    }
    task.addText = typedtext(keycell(t, r + 6), kKeyToAddTextKind, kAddMultiLine, kKeyToAdd);
    fieldCode_ = kAddText;
    const std::u16string where = base::lcase(cell(t, r + 7, true));
    if (!task.addText.empty() && !where.starts_with(u"be") && !where.starts_with(u"a") &&
        !where.starts_with(u"bo")) {
      fail();
    }
    task.addTextWhere = where.starts_with(u"a")    ? u"belakang"
                        : where.starts_with(u"be") ? u"depan"
                                                   : u"keduanya";
  }

  // "Table 1", CR, "Table 12" as "1" Chr(0) "12" Chr(0).
  std::u16string tableslist(std::u16string text) {
    if (text.empty()) fail();
    std::replace(text.begin(), text.end(), u'\r', u'\0');
    text = base::replace(base::lcase(text), u"table", u"");
    if (text.empty()) fail();
    std::erase(text, u' ');
    if (text.empty()) fail();
    text += u'\0';
    std::u16string list;
    std::u16string digits;
    for (char16_t c : text) {
      if (c >= u'0' && c <= u'9') {
        digits += c;
        continue;
      }
      if (c != u'\0' || digits.empty()) fail();
      const std::size_t first = std::min(digits.find_first_not_of(u'0'), digits.size());
      digits.erase(0, first);
      if (digits.empty()) {
        fieldCode_ = kTableZero;
        fail();
      }
      if (digits.size() > 10 || base::val(digits) > 2147483647.0) fail();
      list += digits;
      list += u'\0';
      digits.clear();
    }
    return list;
  }

  word::Document& doc_;
  std::optional<word::Tables> tables_;
  SettingData setting_;
  std::u16string current_;
  std::int32_t fieldCode_ = kNone;
  std::int16_t convertCode_ = 0;
  std::int32_t convertLine_ = 0;
  std::int32_t convertKind_ = 0;
  std::int32_t app_ = 0;
  std::int32_t control_ = 0;
};

}  // namespace

bool truthofcell(std::u16string_view text) {
  const std::u16string t = base::lcase(base::trim(text));
  return !t.empty() && std::u16string_view(u"true").find(t) != std::u16string_view::npos;
}

void checkdocumentname(std::u16string& name, bool needsAbsolute) {
  std::erase(name, u'\r');
  if (needsAbsolute && !name.starts_with(u'/')) {
    name.clear();
    return;
  }
  const std::size_t slash = name.rfind(u'/');
  const bool named = slash == std::u16string::npos ? !name.empty() : slash + 1 < name.size();
  std::error_code error;
  // Exactly this file: no pattern matching of any kind.
  if (!named ||
      !std::filesystem::is_regular_file(std::filesystem::path(base::toUtf8(name)), error)) {
    name.clear();
  }
}

SettingRead readsettingfile(word::Document& doc) {
  // The same text whatever the view: hidden quotes are read and taken off by keycell.
  const bool shown = doc.showHiddenText();
  doc.setShowHiddenText(true);
  SettingRead result = SettingReader(doc).read();
  doc.setShowHiddenText(shown);
  return result;
}

}  // namespace keystroke
