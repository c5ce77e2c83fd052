#include "keystroke/setup/setting_file.h"

#include <algorithm>
#include <cmath>

#include "base/number.h"
#include "platform/word/document/document.h"
#include "platform/word/document/font.h"
#include "platform/word/document/range.h"
#include "platform/word/document/selection.h"
#include "platform/word/document/tables.h"
#include "platform/word/text/measures.h"

namespace keystroke {

namespace {

constexpr float kLabelColumnCm = 5.0f;
constexpr float kTwipsPerPoint = 20.0f;
constexpr std::int32_t kGeneralRows = 9;
constexpr std::int32_t kApplicationRows = 6;

std::u16string truth(bool value) { return value ? u"True" : u"False"; }
// A field never set gives an empty cell.
std::u16string truth(const std::optional<bool>& value) { return value ? truth(*value) : u""; }

std::u16string number(std::int64_t value) { return value == 0 ? u"" : base::cstr(value); }

std::u16string statename(const std::optional<StateCondition>& state) {
  if (!state) return u"";
  switch (*state) {
    case StateCondition::Yes:
      return u"Yes";
    case StateCondition::No:
      return u"No";
    case StateCondition::Any:
      break;
  }
  return u"Any";
}

// "Table " before each number of a Tables List, one per line.
std::u16string tableslines(std::u16string_view list) {
  std::u16string lines;
  std::size_t start = 0;
  while (start < list.size()) {
    std::size_t end = list.find(u'\0', start);
    if (end == std::u16string_view::npos) end = list.size();
    if (!lines.empty()) lines += u'\r';
    lines += u"Table ";
    lines += list.substr(start, end - start);
    start = end + 1;
  }
  return lines;
}

// The text of a typed-text field as its cell holds it: without its final Chr(0).
std::u16string_view withoutend(std::u16string_view field) {
  return field.empty() ? field : field.substr(0, field.size() - 1);
}

std::int32_t controlrows(const ControlTask& task) {
  const std::int32_t o = task.possibleControl ? 2 : 0;
  if (task.assigned != true) return 4 + o;
  switch (task.task) {
    case TaskKind::PressKeyAtControl:
    case TaskKind::TypeAtControl:
      return 7 + o;
    case TaskKind::ReadKeyFromTables:
      return 14 + o;
    case TaskKind::PressKeyAtSourceApp:
      return 11 + o;
    case TaskKind::RunMacro:
      return 10 + o;
    case TaskKind::None:
      break;
  }
  return 6 + o;
}

class SettingWriter {
 public:
  explicit SettingWriter(word::Document& doc) : doc_(doc), selection_(doc.selection()) {
    const word::PageSetupValues& page = doc.pageSetup(1);
    labelWidth_ = word::centimetersToPoints(kLabelColumnCm);
    // In whole twips, so that a page exactly 5 cm wide inside its margins leaves nothing for
    // a sliver of a column that rounding made.
    const float usable = page.pageWidth - page.leftMargin - page.rightMargin;
    const float rest = std::round((usable - labelWidth_) * kTwipsPerPoint) / kTwipsPerPoint;
    valueWidth_ = rest > 0 ? rest : labelWidth_;
  }

  void write(const SettingData& s) {
    selection_.homeKey(word::Unit::story);
    word::ParagraphFormat para = selection_.paragraphFormat();
    para.setAlignment(word::ParagraphAlignment::left);
    word::Font font = selection_.font();
    font.reset();
    font.setSize(8);
    writeGeneral(s.general, addTable(kGeneralRows));
    const auto count = std::min(static_cast<std::size_t>(s.general.appCount), s.apps.size());
    for (std::size_t a = 0; a < count; ++a) {
      const TargetApp& app = s.apps[a];
      const std::u16string i = base::cstr(static_cast<std::int64_t>(a + 1));
      heading(u"Target Application " + i);
      writeApplication(app, addTable(kApplicationRows));
      const std::size_t controls = std::min(static_cast<std::size_t>(std::max(app.controlCount, 0)),
                                            a < s.tasks.size() ? s.tasks[a].size() : 0);
      for (std::size_t c = 0; c < controls; ++c) {
        const ControlTask& task = s.tasks[a][c];
        const std::u16string j = base::cstr(static_cast<std::int64_t>(c + 1));
        heading(u"Target Control " + j + u" Target Application " + i);
        const std::int32_t merged = task.assigned == true ? 6 + (task.possibleControl ? 2 : 0) : 0;
        writeControl(task, j, i, addTable(controlrows(task), merged));
      }
    }
  }

 private:
  // A heading paragraph after the last table, and an empty paragraph for the next table.
  void heading(const std::u16string& text) {
    selection_.endKey(word::Unit::story);
    selection_.typeParagraph();
    const std::int64_t start = selection_.start();
    selection_.typeText(text);
    word::Range line = doc_.range(start, selection_.end());
    line.paragraphFormat().setAlignment(word::ParagraphAlignment::center);
    line.font().setBold(word::kTrue);
    line.font().setSize(12);
    selection_.typeParagraph();
    word::Range next = selection_.range();
    next.paragraphFormat().setAlignment(word::ParagraphAlignment::left);
    next.font().setBold(0);
    next.font().setSize(8);
  }

  // The empty table; a row to merge is merged before anything is written, so that its
  // heading goes into one cell instead of joining the texts of two.
  word::Table addTable(std::int32_t rows, std::int32_t mergedRow = 0) {
    word::Table table =
        doc_.tables().add(selection_.range(), rows, 2, word::DefaultTableBehavior::word9,
                          word::AutoFitBehavior::fixed);
    table.columns().setPreferredWidthType(word::PreferredWidthType::points);
    table.column(1).setPreferredWidth(labelWidth_);
    table.column(2).setPreferredWidth(valueWidth_);
    table.setAllowAutoFit(false);
    if (mergedRow > 0) table.row(mergedRow).cells().merge();
    word::Range all = table.range();
    all.font().setSize(8);
    all.font().setBold(0);
    all.paragraphFormat().setAlignment(word::ParagraphAlignment::left);
    return table;
  }

  void set(const word::Table& table, std::int32_t row, std::int32_t column,
           std::u16string_view text) {
    if (text.empty()) return;
    word::Range cell = table.cell(row, column).range();
    cell.setEnd(cell.end() - 1);
    cell.setText(text);
  }

  void row(const word::Table& table, std::int32_t row, std::u16string_view label,
           std::u16string_view value) {
    set(table, row, 1, label);
    set(table, row, 2, value);
  }

  void keyrow(const word::Table& table, std::int32_t row, std::u16string_view label,
              std::u16string_view value) {
    set(table, row, 1, label);
    word::Range cell = table.cell(row, 2).range();
    cell.setEnd(cell.end() - 1);
    writekeycell(value, cell);
  }

  void writeGeneral(const GeneralSettings& g, const word::Table& t) {
    row(t, 1, u"Source Application Type", g.wordSource ? u"Word Document" : u"Other Application");
    if (g.wordSource) {
      row(t, 2, u"Document Name", g.source);
    } else {
      row(t, 2, u"Application Name", g.source);
      row(t, 3, u"Application ID", g.applicationId);
      row(t, 4, u"Display Name", g.displayName);
      row(t, 5, u"Number Of Cycle", g.cycles);
    }
    row(t, 6, u"Show Message Box", truth(g.showMessage));
    row(t, 7, u"Button Style", g.buttonStyle);
    row(t, 8, u"Message Text", g.messageText);
    row(t, 9, u"Number Of Target Application", base::cstr(g.appCount));
  }

  void writeApplication(const TargetApp& app, const word::Table& t) {
    row(t, 1, u"Application Name", app.name);
    row(t, 2, u"Application ID", number(app.windowId));
    row(t, 3, u"Display Name", app.displayName);
    keyrow(t, 4, u"Key To Open Dialog Box", app.openDialog.keys);
    keyrow(t, 5, u"Key To Close Dialog Box", app.closeDialog.keys);
    row(t, 6, u"Number Of Target Control", base::cstr(app.controlCount));
  }

  void writeControl(const ControlTask& task, const std::u16string& j, const std::u16string& i,
                    const word::Table& t) {
    const std::int32_t o = task.possibleControl ? 2 : 0;
    row(t, 1, u"Control " + j + u" Name", task.controlName);
    row(t, 2, u"Possible Control", truth(task.possibleControl));
    if (o == 2) {
      row(t, 3, u"Enabled", statename(task.enabled));
      row(t, 4, u"Checked", statename(task.checked));
    }
    keyrow(t, 3 + o, u"Key To Enter Control " + j, task.enterControl.keys);
    row(t, 4 + o, u"Assign Task To Control " + j, truth(task.assigned));
    if (task.assigned != true) return;
    row(t, 5 + o, u"Task At Control " + j, taskkindlabel(task.task));
    set(t, 6 + o, 1, u"Task At Target Control " + j + u" Target Application " + i);
    word::Range merged = t.cell(6 + o, 1).range();
    merged.font().setBold(word::kTrue);
    merged.paragraphFormat().setAlignment(word::ParagraphAlignment::center);

    const std::int32_t r = 7 + o;
    switch (task.task) {
      case TaskKind::PressKeyAtControl:
        keyrow(t, r, u"Key To Press", task.keyToPress.keys);
        break;
      case TaskKind::TypeAtControl:
        keyrow(t, r, u"Key To Type Text", withoutend(task.typeText));
        break;
      case TaskKind::ReadKeyFromTables:
        row(t, r, u"Tables List", tableslines(task.tablesList));
        row(t, r + 1, u"Read Key By", task.readBy == ReadKeyBy::Row ? u"Row" : u"Column");
        row(t, r + 2, u"From Row", number(task.fromRow));
        row(t, r + 3, u"To Row", number(task.toRow));
        row(t, r + 4, u"From Column", number(task.fromColumn));
        row(t, r + 5, u"To Column", number(task.toColumn));
        keyrow(t, r + 6, u"Key To Add Text", withoutend(task.addText));
        row(t, r + 7, u"Add Text",
            task.addTextWhere == u"depan"      ? u"Before Key"
            : task.addTextWhere == u"belakang" ? u"After Key"
                                               : u"Both Before And After Key");
        break;
      case TaskKind::PressKeyAtSourceApp:
        keyrow(t, r, u"Key To Open Dialog Box In Source Application", task.openSourceDialog.keys);
        keyrow(t, r + 1, u"Key To Close Dialog Box In Source Application",
               task.closeSourceDialog.keys);
        keyrow(t, r + 2, u"Key At Active Control In Source Application",
               task.keyAtSourceControl.keys);
        keyrow(t, r + 3, u"Key At Target Control In Target Application",
               task.keyAtTargetControl.keys);
        row(t, r + 4, u"Close Dialog Box After Pressing Key At Source Application",
            truth(task.closeDialogAfterSourceKey));
        break;
      case TaskKind::RunMacro:
        row(t, r, u"Macro In Document", task.macroDocument);
        row(t, r + 1, u"Module Name", task.moduleName);
        row(t, r + 2, u"Macro Name", task.macroName);
        row(t, r + 3, u"Type Macro Result In Target Control", truth(task.pressMacroResult));
        break;
      case TaskKind::None:
        break;
    }
  }

  word::Document& doc_;
  word::Selection& selection_;
  float labelWidth_ = 0;
  float valueWidth_ = 0;
};

}  // namespace

std::u16string taskkindlabel(TaskKind kind) {
  switch (kind) {
    case TaskKind::PressKeyAtControl:
      return u"Press Key At Target Control";
    case TaskKind::TypeAtControl:
      return u"Type At Target Control";
    case TaskKind::ReadKeyFromTables:
      return u"Read Key From Tables";
    case TaskKind::PressKeyAtSourceApp:
      return u"Press Key At Source Application";
    case TaskKind::RunMacro:
      return u"Run A Macro";
    case TaskKind::None:
      break;
  }
  return u"";
}

void writekeycell(std::u16string_view value, word::Range& cell) {
  if (value.empty()) return;
  std::u16string text = u"\"";
  text += value.substr(0, value.size() - 1);
  std::replace(text.begin(), text.end(), u'\0', u'\r');
  cell.setText(text);
  word::Range quote = cell.document().range(cell.start(), cell.start() + 1);
  quote.font().setHidden(word::kTrue);
}

void writesettingfile(word::Document& doc, const SettingData& setting) {
  SettingWriter(doc).write(setting);
}

}  // namespace keystroke
