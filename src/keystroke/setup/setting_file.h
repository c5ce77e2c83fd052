// tapster's setting file: a Word document of two-column tables (label, value) holding a task
// setup. Table 1 holds the general settings; then, for each target application, its table and
// one table per target control. Values are found by table position and row, in column 2 only;
// the labels are for the person reading the document.
//
// Key cells hold the key lines separated by CR behind a double quote formatted as hidden text,
// so that a cell whose first line begins with a quote still shows where the value starts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "keystroke/tasks/setup_tables.h"

namespace word {
class Application;
class Document;
class Range;
}  // namespace word

namespace keystroke {

// Table 1 of a setting file.
struct GeneralSettings {
  bool wordSource = true;
  std::u16string source;         // the source document's full name, or the source window's title
  std::u16string applicationId;  // the source window's handle in decimal (other source only)
  std::u16string displayName;    // the source window's entry (other source only)
  std::u16string cycles;         // "Number Of Cycle" (other source only)
  bool showMessage = false;
  std::u16string buttonStyle;  // "Yes No", "OK Cancel" (read back as "Ok Cancel")
  std::u16string messageText;
  std::int32_t appCount = 0;
  bool operator==(const GeneralSettings&) const = default;
};

// A whole setting: the general settings and, for applications 1..appCount, their records and
// their controls' records (tasks[a] has at least apps[a].controlCount entries).
struct SettingData {
  GeneralSettings general;
  std::vector<TargetApp> apps;
  std::vector<std::vector<ControlTask>> tasks;
};

// Column 1 of the first row of every control table with a task and its heading.
std::u16string taskkindlabel(TaskKind kind);

// Writes a KeyList (or a text field without its final Chr(0)) into a cell's range: a hidden
// double quote, then the lines separated by CR, without the value's last character. An empty
// value leaves the range alone.
void writekeycell(std::u16string_view value, word::Range& cell);

// Writes the setting into `doc`, a new blank document, as its tables. The label column is
// 5 cm wide and the value column takes the rest of the page's width inside its margins.
void writesettingfile(word::Document& doc, const SettingData& setting);

}  // namespace keystroke
