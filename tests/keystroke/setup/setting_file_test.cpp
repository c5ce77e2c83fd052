/*
 * Tests the reader and writer of setting documents, which are Word documents of tables where
 * column 2 holds one value per row. settingDocument builds such a document from plain value lists.
 * pressKeySetting gives a valid base that the cases change one cell at a time. readsettingfile
 * returns either a SettingData or, when the setting is absent, a message naming the fault. Other
 * tests check the helpers truthofcell and checkdocumentname, a write-then-read round trip built
 * from wordSetting and otherSetting and compared by expectReadBack, and the column widths the
 * writer sets.
 */
#include "keystroke/setup/setting_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "base/text.h"
#include "keystroke/engine/key_names.h"
#include "keystroke/engine/word_fixture.h"
#include "keystroke/setup/setting_file_reader.h"
#include "platform/word/application/application.h"
#include "platform/word/document/document.h"
#include "platform/word/document/range.h"
#include "platform/word/document/tables.h"
#include "platform/word/text/measures.h"

namespace keystroke {
namespace {

using std::string_literals::operator""s;

// One-character marker strings. A key code in a cell is written as its text followed by K, and a
// typed text code as its text followed by T. The reader stores each line as its text, its marker
// and a NUL, so "{TAB}" + K reads back as "{TAB}" + K + NUL.
const std::u16string K(1, kKeyCodeMarker);
const std::u16string T(1, kTextCodeMarker);

// A folder of real files, for the names a setting must find on disk; removed afterwards.
class ScratchFolder {
 public:
  // The process id together with a per-process counter gives every folder a distinct name, both
  // across tests and across test processes running at once.
  ScratchFolder() {
    static int made = 0;
    path_ = std::filesystem::temp_directory_path() /
            ("setting-file-test-" + std::to_string(::getpid()) + "-" + std::to_string(made++));
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::error_code error;
    std::filesystem::remove_all(path_, error);
  }
  // Makes an empty file and returns its full name.
  std::u16string file(const std::string& name) const {
    // Writes a single NUL byte, so the file exists on disk for the name checks. The return value
    // converts the path to UTF-16, the form a setting cell holds.
    std::ofstream(path_ / name).put('\0');
    return base::fromUtf8((path_ / name).string());
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Column 2 of each table, row by row; column 1 holds a label nobody reads.
using Values = std::vector<std::u16string>;

// Each value becomes a row of two cells, a fixed label and the value, so row i of a table holds
// table[i]. All tables go into one document at /setting.docx.
std::shared_ptr<word::Document> settingDocument(word::Application& app,
                                                const std::vector<Values>& tables) {
  std::vector<testing::CellRows> rows;
  for (const Values& table : tables) {
    testing::CellRows cells;
    for (const std::u16string& value : table) cells.push_back({u"label", value});
    rows.push_back(std::move(cells));
  }
  return testing::addDocument(app, u"/setting.docx", rows);
}

// An Other Application source with one application of one control pressing a key.
std::vector<Values> pressKeySetting() {
  // Table 1 holds, in order: source type, application name, application id, display name, cycles,
  // show message, button style, message text and the number of target applications. Table 2 holds
  // the application's rows, with the control count at index 5. Table 3 holds control 1 with
  // possibleControl False, so its enter keys sit at index 2, assigned at index 3, the task at
  // index 4 and the key to press at index 6.
  return {
      {u"Other Application", u"Editor", u"42", u"Editor (1)", u"3", u"True", u"Yes No", u"Ready ?",
       u"1"},
      {u"Ledger", u"7", u"Ledger", u"{TAB}" + K, u"", u"1"},
      {u"", u"False", u"{TAB}" + K, u"True", u"Press Key At Target Control", u"Task At ...",
       u"x" + K},
  };
}

class SettingReaderTest : public ::testing::Test {
 protected:
  // The document is built inside the fixture's Word application and read at once.
  SettingRead read(const std::vector<Values>& tables) {
    return readsettingfile(*settingDocument(app, tables));
  }
  word::Application app;
  ScratchFolder folder;
};

TEST(TruthOfCell, AnyPartOfTrueIsTrue) {
  // The cases show that the text is trimmed and compared ignoring case, and that it counts as true
  // when it is a non-empty run of letters found in "true". For example, " t ", "RUE" and "tru" are
  // true, while "", "truer" and "yes" are false.
  const std::pair<std::u16string, bool> cases[] = {
      {u"True", true}, {u" t ", true},  {u"RUE", true},    {u"tru", true},
      {u"", false},    {u"yes", false}, {u"false", false}, {u"truer", false},
  };
  for (const auto& [text, truth] : cases) {
    EXPECT_EQ(truthofcell(text), truth) << base::toUtf8(text);
  }
}

TEST(CheckDocumentName, KeepsOnlyAFileThatExistsExactly) {
  ScratchFolder folder;
  const std::u16string file = folder.file("Macros.docx");
  const std::u16string inFolder = base::fromUtf8(folder.path().string());
  struct Case {
    const char* name;
    std::u16string given;
    bool needsAbsolute;
    std::u16string kept;
  };
  // The name is kept only when it names one existing file. A trailing paragraph mark is dropped
  // first. Missing files, wildcards and folders come back empty, as does a relative name when an
  // absolute one is needed.
  const Case cases[] = {
      {"Exists", file, true, file},
      {"ParagraphMarksDropped", file + u"\r", true, file},
      {"Missing", inFolder + u"/Other.docx", true, u""},
      {"Wildcard", inFolder + u"/*.docx", true, u""},
      {"Folder", inFolder, true, u""},
      {"FolderWithSlash", inFolder + u"/", false, u""},
      {"RelativeWhenAbsoluteNeeded", u"Macros.docx", true, u""},
  };
  for (const Case& c : cases) {
    std::u16string name = c.given;
    checkdocumentname(name, c.needsAbsolute);
    EXPECT_EQ(name, c.kept) << c.name;
  }
}

TEST_F(SettingReaderTest, ReadsEveryValueOfAPressKeySetting) {
  SettingRead result = read(pressKeySetting());
  ASSERT_TRUE(result.setting) << base::toUtf8(result.message);
  const SettingData& s = *result.setting;
  EXPECT_FALSE(s.general.wordSource);
  EXPECT_EQ(s.general.source, u"Editor");
  EXPECT_EQ(s.general.applicationId, u"42");
  EXPECT_EQ(s.general.displayName, u"Editor (1)");
  EXPECT_EQ(s.general.cycles, u"3");
  EXPECT_TRUE(s.general.showMessage);
  EXPECT_EQ(s.general.buttonStyle, u"Yes No");
  EXPECT_EQ(s.general.messageText, u"Ready ?");
  ASSERT_EQ(s.apps.size(), 1u);
  EXPECT_EQ(s.apps[0].name, u"Ledger");
  EXPECT_EQ(s.apps[0].windowId, 7);
  // The open-dialog keys gain the NUL that ends each line, and the reader also builds a display
  // value for them. The empty close-dialog row reads as a default KeyField.
  EXPECT_EQ(s.apps[0].openDialog.keys, u"{TAB}" + K + u'\0');
  EXPECT_FALSE(s.apps[0].openDialog.display.empty());
  EXPECT_EQ(s.apps[0].closeDialog, KeyField{});
  ASSERT_EQ(s.tasks.size(), 1u);
  ASSERT_EQ(s.tasks[0].size(), 1u);
  const ControlTask& task = s.tasks[0][0];
  EXPECT_EQ(task.assigned, true);
  EXPECT_EQ(task.task, TaskKind::PressKeyAtControl);
  EXPECT_EQ(task.keyToPress.keys, u"x" + K + u'\0');
}

// Cells as a user may type them in Word; each row changes one cell of pressKeySetting().
TEST_F(SettingReaderTest, ReadsWhatUsersTypeTheWayTheyMeanIt) {
  struct Case {
    const char* name;
    std::size_t table, row;
    std::u16string text;
    std::function<void(const SettingData&)> check;
  };
  // Examples: "007" reads as 7 cycles, and "T" is true but "Yes" is not. "ok" becomes "Ok Cancel".
  // An unknown style falls back to "Yes No" and turns the message off. Handles written as hex,
  // with an exponent or with a minus sign all read as 0.
  const Case cases[] = {
      {"CycleWithLeadingZeros", 0, 4, u"007",
       [](const SettingData& s) { EXPECT_EQ(s.general.cycles, u"7"); }},
      {"TruthByItsFirstLetter", 0, 5, u"T",
       [](const SettingData& s) { EXPECT_TRUE(s.general.showMessage); }},
      {"YesIsNotTrue", 0, 5, u"Yes",
       [](const SettingData& s) { EXPECT_FALSE(s.general.showMessage); }},
      {"OkStyle", 0, 6, u"ok",
       [](const SettingData& s) {
         EXPECT_EQ(s.general.buttonStyle, u"Ok Cancel");
         EXPECT_TRUE(s.general.showMessage);
       }},
      {"UnknownStyleTurnsTheMessageOff", 0, 6, u"Maybe",
       [](const SettingData& s) {
         EXPECT_EQ(s.general.buttonStyle, u"Yes No");
         EXPECT_FALSE(s.general.showMessage);
       }},
      {"NonDigitHandleIsNone", 1, 1, u"&H10",
       [](const SettingData& s) { EXPECT_EQ(s.apps[0].windowId, 0); }},
      {"ExponentHandleIsNone", 1, 1, u"1e3",
       [](const SettingData& s) { EXPECT_EQ(s.apps[0].windowId, 0); }},
      {"NegativeHandleIsNone", 1, 1, u"-5",
       [](const SettingData& s) { EXPECT_EQ(s.apps[0].windowId, 0); }},
      {"TaskWithExtraSpaces", 2, 4, u"  Press   Key At  Target Control ",
       [](const SettingData& s) { EXPECT_EQ(s.tasks[0][0].task, TaskKind::PressKeyAtControl); }},
      // The writer's leading quote, its hidden formatting lost in an edit, is still no key;
      // a quote the user typed after it is.
      {"WritersQuoteShown", 2, 6, u"\"x" + K,
       [](const SettingData& s) { EXPECT_EQ(s.tasks[0][0].keyToPress.keys, u"x" + K + u'\0'); }},
      {"UsersQuoteAfterTheWriters", 2, 6, u"\"\"x" + K,
       [](const SettingData& s) { EXPECT_EQ(s.tasks[0][0].keyToPress.keys, u"\"x" + K + u'\0'); }},
      {"NotAssigned", 2, 3, u"no",
       [](const SettingData& s) {
         EXPECT_EQ(s.tasks[0][0].assigned, false);
         EXPECT_EQ(s.tasks[0][0].task, TaskKind::None);
         EXPECT_TRUE(s.tasks[0][0].keyToPress.keys.empty());
       }},
  };
  for (const Case& c : cases) {
    std::vector<Values> tables = pressKeySetting();
    // table and row index into pressKeySetting's lists, so only the one named cell differs from
    // the valid base.
    tables[c.table][c.row] = c.text;
    SettingRead result = read(tables);
    ASSERT_TRUE(result.setting) << c.name << ": " << base::toUtf8(result.message);
    c.check(*result.setting);
  }
}

TEST_F(SettingReaderTest, ReadsEachTaskKind) {
  const std::u16string macros = folder.file("Macros.docx");
  const std::u16string source = folder.file("Source.docx");
  std::vector<Values> tables = pressKeySetting();
  // A Word source naming an existing file, with its id, display name and cycles left empty.
  tables[0] = {u"Word Document", source, u"", u"", u"", u"False", u"OK Cancel", u"", u"1"};
  // Four controls, read from table 3 and the three tables pushed below.
  tables[1][5] = u"4";
  // With possibleControl True, two extra rows follow it (enabled "No" and checked "any"), so the
  // enter keys move to index 4, assigned to 5, the task to 6 and the typed text to 8.
  tables[2] = {u"Save", u"True", u"No", u"any", u"{TAB}" + K, u"True", u"Type", u"", u"hello\r"};
  // "Table 02" and "table 5" on separate lines read as the numbers 2 and 5. Leading zeros and case
  // do not matter. Row, 1 to 4 fill readBy and the four row and column bounds, followed by the
  // added text and where it goes.
  tables.push_back({u"", u"False", u"", u"True", u"read", u"", u"Table 02\rtable 5", u"Row", u"1",
                    u"2", u"3", u"4", u"=", u"after"});
  // A macro task naming the existing Macros.docx, module Keys, macro Go, and "T" for pressing the
  // result.
  tables.push_back({u"", u"False", u"", u"True", u"Run", u"", macros, u"Keys", u"Go", u"T"});
  // An unassigned control ends after its assigned row.
  tables.push_back({u"", u"False", u"", u"False"});
  SettingRead result = read(tables);
  ASSERT_TRUE(result.setting) << base::toUtf8(result.message);
  const std::vector<ControlTask>& tasks = result.setting->tasks[0];

  EXPECT_TRUE(tasks[0].possibleControl);
  EXPECT_EQ(tasks[0].enabled, StateCondition::No);
  EXPECT_EQ(tasks[0].checked, StateCondition::Any);
  EXPECT_EQ(tasks[0].task, TaskKind::TypeAtControl);
  // The paragraph mark ending the cell's text is not a second line.
  EXPECT_EQ(tasks[0].typeText, u"hello" + T + u'\0');

  EXPECT_EQ(tasks[1].task, TaskKind::ReadKeyFromTables);
  EXPECT_EQ(tasks[1].tablesList,
            u"2\0"
            u"5\0"s);
  EXPECT_EQ(tasks[1].readBy, ReadKeyBy::Row);
  EXPECT_EQ(std::vector<std::int32_t>(
                {tasks[1].fromRow, tasks[1].toRow, tasks[1].fromColumn, tasks[1].toColumn}),
            (std::vector<std::int32_t>{1, 2, 3, 4}));
  EXPECT_EQ(tasks[1].addText, u"=" + T + u'\0');
  EXPECT_EQ(tasks[1].addTextWhere, u"belakang");

  EXPECT_EQ(tasks[2].task, TaskKind::RunMacro);
  EXPECT_EQ(tasks[2].macroDocument, macros);
  EXPECT_EQ(tasks[2].moduleName, u"Keys");
  EXPECT_EQ(tasks[2].macroName, u"Go");
  EXPECT_EQ(tasks[2].pressMacroResult, true);

  EXPECT_EQ(tasks[3].assigned, false);
}

// One change made to the valid pressKeySetting tables, paired with the whole message the reader
// must give for it.
struct FailureCase {
  const char* name;
  std::function<void(std::vector<Values>&)> change;
  std::u16string message;
};

// One fault of the document per case, with the message the user sees.
TEST_F(SettingReaderTest, NamesTheFirstFault) {
  const std::u16string macros = folder.file("Macros.docx");
  const std::u16string inFolder = base::fromUtf8(folder.path().string());
  auto cell = [](std::size_t table, std::size_t row, std::u16string text) {
    // The returned change replaces one cell, chosen by table and row.
    return [=](std::vector<Values>& t) { t[table][row] = text; };
  };
  // The control becomes a task of the kind, its rows from row 7 on as given.
  auto task = [](std::u16string kind, Values rows) {
    // resize(6) cuts table 3 right after the task's row 5, dropping the key-to-press row, so the
    // rows given start at index 6.
    return [=](std::vector<Values>& t) {
      t[2].resize(6);
      t[2][4] = kind;
      t[2].insert(t[2].end(), rows.begin(), rows.end());
    };
  };
  auto wordSource = [&](std::vector<Values>& t) {
    // Switches table 1 to a Word source naming the existing Macros.docx, leaving the rest valid.
    t[0] = {u"Word Document", macros, u"", u"", u"", u"False", u"Yes No", u"", u"1"};
  };
  // The place every control message ends with, here control 1 of target application 1.
  const std::u16string inControl = u" In Control 1 In Target Application 1";
  const FailureCase cases[] = {
      {"UnknownSourceType", cell(0, 0, u"Excel"),
       u"Source Application Type Must Be \"Word Document\" Or \"Other Application\""},
      {"NoApplicationName", cell(0, 1, u""), u"Application Name In Source Application Is Empty"},
      {"CycleZero", cell(0, 4, u"0"),
       u"Number Of Cycle Must Be Filled With Number From 1 To 2147483647"},
      {"CycleFraction", cell(0, 4, u"1.5"),
       u"Number Of Cycle Must Be Filled With Number From 1 To 2147483647"},
      {"CycleTooLarge", cell(0, 4, u"2147483648"),
       u"Number Of Cycle Must Be Filled With Number From 1 To 2147483647"},
      {"NoDocumentName",
       [&](std::vector<Values>& t) {
         wordSource(t);
         t[0][1] = u"";
       },
       u"Document Name In Source Application Is Empty"},
      {"DocumentByPattern",
       [&](std::vector<Values>& t) {
         wordSource(t);
         t[0][1] = inFolder + u"/*.docx";
       },
       u"Incorrect Document Name Format In Source Application"},
      {"NoApplications", cell(0, 8, u"0"),
       u"Number Of Target Application Must Be Filled With Number From 1 To 99"},
      {"HundredApplications", cell(0, 8, u"100"),
       u"Number Of Target Application Must Be Filled With Number From 1 To 99"},
      {"MoreApplicationsThanTables", cell(0, 8, u"2"),
       u"Number Of Target Application Is Higher Than Number Of Tables In Selected Document"},
      {"OnlyTableOne", [](std::vector<Values>& t) { t.resize(1); },
       u"Number Of Target Application Is Higher Than Number Of Tables In Selected Document"},
      {"EmptyApplicationName", cell(1, 0, u""), u"Empty Target Application 1 Name"},
      {"BadOpenKey", cell(1, 3, u"{TAB}" + K + u"\ra{" + K),
       u"} Is Missing In Line 2  In \"Key To Open Dialog Box\" In Target Application 1"},
      {"NoControls", cell(1, 5, u""),
       u"Number Of Target Control In Target Application 1 Must Be Filled With Number From 1 To "
       u"99"},
      {"MoreControlsThanTables", cell(1, 5, u"2"),
       u"Number Of Target Application Is Higher Than Number Of Tables In Selected Document"},
      {"BadEnterKey", cell(2, 2, u"{TAB}" + K + u"\r(a" + K),
       u") Is Missing In Line 2  In \"Key To Enter Control\"" + inControl},
      {"UnknownTask", cell(2, 4, u"Press Key"), u"Not Valid \"Task At Control 1\""},
      {"BadKeyToPress", cell(2, 6, u"(a" + K),
       u") Is Missing In Line 1  In \"Key To Press\"" + inControl},
      {"MissingKeyToPressRow", [](std::vector<Values>& t) { t[2].resize(6); },
       u" In \"Key To Press\"" + inControl},
      {"TypedTextOfTwoLines", task(u"Type At Target Control", {u"a\rb"}),
       u"Can Not Multi Line In \"Key To Type Text\"" + inControl},
      {"TypedTextOfMarkersOnly", task(u"Type At Target Control", {T + K}),
       u"No Valid Character In Text Code In \"Key To Type Text\"" + inControl},
      {"TablesFromAnotherApplication", task(u"Read Key From Tables", {}),
       u"Can Not Read Tables From \"Other Application\" Source Application Type"},
      {"KeysAtAWordSource",
       [&](std::vector<Values>& t) {
         wordSource(t);
         task(u"Press Key At Source Application", {u"", u"", u"a" + K, u"", u"False"})(t);
       },
       u"Can Not Press Key At Source Application With \"Word Document\" Source Application "
       u"Type"},
  };
  for (const FailureCase& c : cases) {
    // Each case starts from fresh tables, so exactly one fault is present.
    std::vector<Values> tables = pressKeySetting();
    c.change(tables);
    SettingRead result = read(tables);
    EXPECT_FALSE(result.setting) << c.name;
    // Messages are compared as UTF-8, so a mismatch prints readable text.
    EXPECT_EQ(base::toUtf8(result.message), base::toUtf8(c.message)) << c.name;
  }
}

// A first table whose second column is missing in a row is told as such: the document does
// hold tables.
TEST_F(SettingReaderTest, TellsOfAFirstTableWithoutASecondColumn) {
  testing::CellRows oneColumn;
  const std::vector<Values> setting = pressKeySetting();
  // A table of one column, so row 1 has no value cell.
  for (const std::u16string& value : setting[0]) oneColumn.push_back({value});
  auto single = testing::addDocument(app, u"/single.docx", {oneColumn});
  EXPECT_EQ(base::toUtf8(readsettingfile(*single).message),
            "Table 1 Has No Cell In Row 1 Column 2");

  // Row 3's cells merged into one.
  auto merged = settingDocument(app, pressKeySetting());
  // Merging row 3 into one cell leaves that row without a column 2.
  merged->tables().item(1).rows().item(3).cells().merge();
  EXPECT_EQ(base::toUtf8(readsettingfile(*merged).message),
            "Table 1 Has No Cell In Row 3 Column 2");

  // A document with no tables at all gives its own message.
  auto none = testing::addDocument(app, u"/none.docx", {});
  EXPECT_EQ(base::toUtf8(readsettingfile(*none).message), "Selected Document Contain No Table");
}

TEST_F(SettingReaderTest, NamesTheFaultOfEachTaskKindsRows) {
  const std::u16string macros = folder.file("Macros.docx");
  const std::u16string source = folder.file("Source.docx");
  // Valid reader rows: tables list, read by, from row, to row, from column, to column, added text
  // and where the text goes. A case's row indexes into this list.
  const Values reader = {u"Table 1", u"Row", u"1", u"1", u"1", u"1", u"x", u"Before Key"};
  // Valid source-key rows: open-dialog key, close-dialog key, key at the source control, key at
  // the target control, and whether to close after the source key. The close key is left empty
  // because closing is False.
  const Values atSource = {u"", u"", u"a" + K, u"", u"False"};
  // Valid macro rows: macro document, module name, macro name, and whether to press the result.
  const Values macro = {macros, u"Keys", u"Go", u"True"};
  struct Case {
    const char* name;
    TaskKind kind;
    std::size_t row;  // 0 for the kind's first row
    std::u16string text;
    std::u16string message;
  };
  const std::u16string in = u" In Control 1 In Target Application 1";
  // Examples: two tables on one line and a number past 2147483647 both count as no table given. A
  // module name of 32 letters is too long. "1go" fails because it starts with a digit.
  const Case cases[] = {
      {"NoTables", TaskKind::ReadKeyFromTables, 0, u"",
       u"No Table Specified In \"Tables List\"" + in},
      {"TableZero", TaskKind::ReadKeyFromTables, 0, u"Table 1\rTable 00",
       u"Can Not Use Table 0" + in},
      {"TablesOnOneLine", TaskKind::ReadKeyFromTables, 0, u"Table 1, Table 2",
       u"No Table Specified In \"Tables List\"" + in},
      {"TableBeyondLong", TaskKind::ReadKeyFromTables, 0, u"Table 2147483648",
       u"No Table Specified In \"Tables List\"" + in},
      {"ReadDiagonally", TaskKind::ReadKeyFromTables, 1, u"Diagonal",
       u"\"Read Key By\"" + in + u" Must Be Filled With \"Row\" Or \"Column\""},
      {"FromRowZero", TaskKind::ReadKeyFromTables, 2, u"0",
       u"\"From Row\"" + in + u" Must Be Filled With Number From 1 To 2147483647"},
      {"ToColumnEmpty", TaskKind::ReadKeyFromTables, 5, u"",
       u"\"To Column\"" + in + u" Must Be Filled With Number From 1 To 2147483647"},
      {"AddedTextOfTwoLines", TaskKind::ReadKeyFromTables, 6, u"a\rb",
       u"Can Not Multi Line In \"Key To Add Text\"" + in},
      {"AddedTextNowhere", TaskKind::ReadKeyFromTables, 7, u"Middle",
       u"\"Add Text\"" + in + u" Must Be Filled With \"Before Key\" Or \"After Key\""},
      {"BadOpenKeyAtSource", TaskKind::PressKeyAtSourceApp, 0, u"a{" + K,
       u"} Is Missing In Line 1  In \"Key To Open Dialog Box In Source Application\"" + in},
      {"ClosingWithoutKey", TaskKind::PressKeyAtSourceApp, 4, u"True",
       u"Key To Close Dialog Box In Source Application" + in + u" Is Empty"},
      {"NoKeyAtSource", TaskKind::PressKeyAtSourceApp, 2, u"",
       u"\"Key To Press At Active Control In Source Application\"" + in + u" Is Empty"},
      {"BadKeyAtTarget", TaskKind::PressKeyAtSourceApp, 3, u"(" + K,
       u") Is Missing In Line 1  In \"Key At Target Control In Target Application\"" + in},
      {"MacroDocumentWithoutFolder", TaskKind::RunMacro, 0, u"Macros.docx",
       u"Incorrect Document Name Format" + in},
      {"ModuleNameTooLong", TaskKind::RunMacro, 1, std::u16string(32, u'm'),
       u"Incorrect Module Name Format" + in},
      {"MacroNameNotAnIdentifier", TaskKind::RunMacro, 2, u"1go",
       u"Incorrect Macro Name Format" + in},
  };
  for (const Case& c : cases) {
    std::vector<Values> tables = pressKeySetting();
    Values rows = c.kind == TaskKind::ReadKeyFromTables     ? reader
                  : c.kind == TaskKind::PressKeyAtSourceApp ? atSource
                                                            : macro;
    rows[c.row] = c.text;
    // Reading from tables needs a Word source, since the TablesFromAnotherApplication case shows
    // that an Other Application source rejects it.
    if (c.kind == TaskKind::ReadKeyFromTables) {
      tables[0] = {u"Word Document", source, u"", u"", u"", u"False", u"Yes No", u"", u"1"};
    }
    // Drops the key-to-press row, so the kind's rows follow the task row at index 6.
    tables[2].resize(6);
    tables[2][4] = c.kind == TaskKind::ReadKeyFromTables     ? u"Read Key From Tables"
                   : c.kind == TaskKind::PressKeyAtSourceApp ? u"Press Key At Source Application"
                                                             : u"Run A Macro";
    tables[2].insert(tables[2].end(), rows.begin(), rows.end());
    SettingRead result = read(tables);
    EXPECT_FALSE(result.setting) << c.name;
    EXPECT_EQ(base::toUtf8(result.message), base::toUtf8(c.message)) << c.name;
  }
}

// Settings as the dialog leaves them, over every task kind: the Word source has the table
// reader, another application the keys pressed in it.
SettingData wordSetting(const std::u16string& source, const std::u16string& macros) {
  SettingData s;
  s.general.wordSource = true;
  s.general.source = source;
  s.general.showMessage = true;
  s.general.buttonStyle = u"OK Cancel";
  // A message text of two lines.
  s.general.messageText = u"Ready ?\rGo";
  s.general.appCount = 2;
  s.apps.resize(2);
  s.apps[0].controlCount = 3;
  s.apps[0].name = u"Ledger";
  // The keys hold two lines, a key code and a quoted text code, each ending with its marker and a
  // NUL.
  s.apps[0].openDialog = {u"x", u"%f" + K + u'\0' + u"\"quoted\"" + T + u'\0'};
  s.apps[0].windowId = 7;
  s.apps[0].displayName = u"Ledger (1)";
  s.apps[1].controlCount = 1;
  s.apps[1].name = u"Editor";
  s.apps[1].windowId = 0;
  s.apps[1].displayName = u"Editor";
  // Room for three controls in each application. expectReadBack compares only controlCount of
  // them, so the second application's two spare entries are ignored.
  s.tasks.assign(2, std::vector<ControlTask>(3));
  ControlTask& press = s.tasks[0][0];
  press.controlName = u"Name";
  press.possibleControl = true;
  press.enabled = StateCondition::No;
  press.checked = StateCondition::Yes;
  press.enterControl.keys = u"{TAB}" + K + u'\0';
  press.assigned = true;
  press.task = TaskKind::PressKeyAtControl;
  press.keyToPress.keys = u"{TAB 2}" + K + u'\0' + u"abc" + T + u'\0';
  ControlTask& reader = s.tasks[0][1];
  reader.assigned = true;
  reader.task = TaskKind::ReadKeyFromTables;
  // The table numbers are stored as NUL-ended entries.
  reader.tablesList =
      u"1\0"
      u"12\0"s;
  reader.readBy = ReadKeyBy::Row;
  reader.fromRow = 2;
  reader.toRow = 9;
  reader.fromColumn = 1;
  reader.toColumn = 3;
  reader.addText = u"\"=" + T + u'\0';
  reader.addTextWhere = u"keduanya";
  // An unassigned control that still has a name.
  ControlTask& idle = s.tasks[0][2];
  idle.controlName = u"Spare";
  idle.assigned = false;
  ControlTask& macro = s.tasks[1][0];
  macro.enterControl.keys = u"+{TAB}" + K + u'\0';
  macro.assigned = true;
  macro.task = TaskKind::RunMacro;
  macro.macroDocument = macros;
  macro.moduleName = u"Keys";
  macro.macroName = u"Go";
  macro.pressMacroResult = true;
  return s;
}

// An Other Application source with a typed text and a source-key task, the two kinds wordSetting
// leaves out.
SettingData otherSetting() {
  SettingData s;
  s.general.wordSource = false;
  s.general.source = u"Source";
  s.general.applicationId = u"4242";
  s.general.displayName = u"Source (2)";
  s.general.cycles = u"12";
  s.general.showMessage = false;
  s.general.buttonStyle = u"Yes No";
  s.general.appCount = 1;
  s.apps.resize(1);
  s.apps[0].controlCount = 2;
  s.apps[0].name = u"Ledger";
  s.apps[0].windowId = 9;
  s.apps[0].displayName = u"Ledger";
  s.tasks.assign(1, std::vector<ControlTask>(2));
  ControlTask& type = s.tasks[0][0];
  type.assigned = true;
  type.task = TaskKind::TypeAtControl;
  type.typeText = u"hello world" + T + u'\0';
  ControlTask& atSource = s.tasks[0][1];
  atSource.enterControl.keys = u"{TAB}" + K + u'\0';
  atSource.assigned = true;
  atSource.task = TaskKind::PressKeyAtSourceApp;
  atSource.openSourceDialog.keys = u"^o" + K + u'\0';
  atSource.closeSourceDialog.keys = u"{ESC}" + K + u'\0';
  atSource.keyAtSourceControl.keys = u"^c" + K + u'\0';
  atSource.keyAtTargetControl.keys = u"^v" + K + u'\0';
  atSource.closeDialogAfterSourceKey = true;
  return s;
}

// Every field of a control, readable in a failure.
std::string describe(const ControlTask& t) {
  // NUL shows as "|" and a paragraph mark as "<CR>", so line breaks inside a field stay visible in
  // a failure.
  auto text = [](std::u16string_view v) {
    std::string out;
    for (char16_t c : v) {
      if (c == u'\0') {
        out += "|";
      } else if (c == u'\r') {
        out += "<CR>";
      } else {
        out += base::toUtf8(std::u16string(1, c));
      }
    }
    return out;
  };
  auto key = [&](const KeyField& f) { return text(f.keys) + (f.display.empty() ? "" : "(shown)"); };
  // Unset optionals print "-", so an unset value never looks like a false one.
  auto flag = [](const std::optional<bool>& v) { return v ? (*v ? "T" : "F") : "-"; };
  auto state = [](const std::optional<StateCondition>& v) {
    return v ? std::to_string(static_cast<int>(*v)) : "-";
  };
  std::ostringstream o;
  o << "name=" << text(t.controlName) << " enter=" << key(t.enterControl)
    << " assigned=" << flag(t.assigned) << " kind=" << static_cast<int>(t.task)
    << " press=" << key(t.keyToPress) << " type=" << text(t.typeText) << " add=" << text(t.addText)
    << " tables=" << text(t.tablesList) << " by=" << static_cast<int>(t.readBy)
    << " rows=" << t.fromRow << "-" << t.toRow << " columns=" << t.fromColumn << "-" << t.toColumn
    << " where=" << text(t.addTextWhere) << " open=" << key(t.openSourceDialog)
    << " close=" << key(t.closeSourceDialog) << " atSource=" << key(t.keyAtSourceControl)
    << " atTarget=" << key(t.keyAtTargetControl)
    << " closeAfter=" << flag(t.closeDialogAfterSourceKey) << " macro=" << text(t.macroDocument)
    << "!" << text(t.moduleName) << "." << text(t.macroName)
    << " result=" << flag(t.pressMacroResult) << " possible=" << t.possibleControl
    << " enabled=" << state(t.enabled) << " checked=" << state(t.checked);
  return o.str();
}

// What reading gives back of a written setting: display lists are rebuilt (so only their
// presence is compared), typed texts have none, and the button style reads in its own case.
void expectReadBack(SettingData read, SettingData written) {
  // Both sides are reduced alike: each display becomes "shown" exactly when the keys are
  // non-empty, because reading rebuilds display values.
  for (SettingData* s : {&read, &written}) {
    auto shown = [](KeyField& field) { field.display = field.keys.empty() ? u"" : u"shown"; };
    for (TargetApp& app : s->apps) {
      shown(app.openDialog);
      shown(app.closeDialog);
    }
    for (auto& controls : s->tasks) {
      for (ControlTask& t : controls) {
        for (KeyField* f : {&t.enterControl, &t.keyToPress, &t.openSourceDialog,
                            &t.closeSourceDialog, &t.keyAtSourceControl, &t.keyAtTargetControl}) {
          shown(*f);
        }
      }
    }
  }
  // "OK Cancel" is expected back as "Ok Cancel", and any other style as "Yes No".
  written.general.buttonStyle =
      written.general.buttonStyle == u"OK Cancel" ? u"Ok Cancel" : u"Yes No";
  EXPECT_EQ(read.general, written.general);
  ASSERT_EQ(read.apps.size(), written.apps.size());
  for (std::size_t a = 0; a < read.apps.size(); ++a) {
    EXPECT_EQ(read.apps[a], written.apps[a]) << "application " << a + 1;
    // Controls are compared field by field through describe, so a failure names each differing
    // value.
    for (std::int32_t c = 0; c < written.apps[a].controlCount; ++c) {
      EXPECT_EQ(describe(read.tasks[a][static_cast<std::size_t>(c)]),
                describe(written.tasks[a][static_cast<std::size_t>(c)]))
          << "application " << a + 1 << " control " << c + 1;
    }
  }
}

TEST_F(SettingReaderTest, ReadsBackWhatWasWrittenOfEveryTaskKind) {
  const SettingData settings[] = {
      wordSetting(folder.file("Source.docx"), folder.file("Macros.docx")), otherSetting()};
  for (const SettingData& written : settings) {
    // Whether the view shows hidden text or not, the hidden quotes are not read as keys, and
    // the view is left as it was.
    for (bool shown : {true, false}) {
      // The view's hidden-text setting changes only after writing, and readsettingfile must
      // restore it.
      auto doc = app.documents().add();
      writesettingfile(*doc, written);
      doc->setShowHiddenText(shown);
      SettingRead result = readsettingfile(*doc);
      ASSERT_TRUE(result.setting) << base::toUtf8(result.message);
      EXPECT_EQ(doc->showHiddenText(), shown);
      ASSERT_NO_FATAL_FAILURE(expectReadBack(*result.setting, written));
    }
  }
}

// The label column is 5 cm; the value column takes the rest of the page (to a twip), or 5 cm
// when nothing is left.
TEST(SettingWriter, TheValueColumnTakesTheRestOfThePage) {
  // Pairs of usable page width and expected value column width in cm. With 16 cm the value column
  // is 16 − 5 = 11 cm, and 5.5 cm leaves 0.5 cm. With 4 cm or 5 cm nothing is left, so the value
  // column falls back to 5 cm.
  const std::pair<float, float> cases[] = {{16, 11}, {4, 5}, {5, 5}, {5.5f, 0.5f}};
  for (const auto& [usableCm, valueCm] : cases) {
    word::Application app;
    auto doc = app.documents().add();
    word::PageSetupValues& page = doc->pageSetup(1);
    // With 72 pt margins on each side, adding 144 pt makes the usable width exactly usableCm.
    page.leftMargin = page.rightMargin = 72;
    page.pageWidth = word::centimetersToPoints(usableCm) + 144;
    writesettingfile(*doc, otherSetting());
    // Both tables must get the fixed widths with autofit off.
    for (std::int32_t t : {1, 2}) {
      word::Table table = doc->tables().item(t);
      EXPECT_FALSE(table.allowAutoFit());
      EXPECT_EQ(table.column(1).preferredWidthType(), word::PreferredWidthType::points);
      EXPECT_NEAR(table.column(1).preferredWidth(), word::centimetersToPoints(5), 0.01) << usableCm;
      // The 0.05 pt tolerance equals one twip (1/20 pt).
      EXPECT_NEAR(table.column(2).preferredWidth(), word::centimetersToPoints(valueCm), 0.05)
          << usableCm;
    }
  }
}

}  // namespace
}  // namespace keystroke
