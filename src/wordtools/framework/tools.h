// The library's tools, in the order of Class1's methods, with the title by which the rest
// of the library names each (message-box titles, engine names, registry sections).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace wordtools {

enum class Tool : std::int32_t {
  spaceChecker = 1,
  formatChanger,
  wordCounter,
  formatter,
  fillAutotext,
  lockOrUnlockToolbar,
  letterAndNumberChanger,
  autotextManager,
  repeater,
  buttonPictureCreator,
  quillmate,
  automaticAutotext,
  autotextSorter,
  autotextInserter,
  autotextComparer,
  multiDocumentsAction,
  dataCollector,
};

struct ToolInfo {
  Tool tool;
  std::u16string_view method;  // Class1's method
  std::u16string_view title;
  bool launcher;  // its whole body is the command frame's, not its tool's
};

inline constexpr std::array<ToolInfo, 17> kTools = {{
    {Tool::spaceChecker, u"SpaceChecker", u"Space Checker", false},
    {Tool::formatChanger, u"FormatChanger", u"Format Changer", false},
    {Tool::wordCounter, u"WordCounter", u"Word(s) Counter", false},
    {Tool::formatter, u"Formatter", u"Formatter", false},
    {Tool::fillAutotext, u"FillAutotext", u"Fill Autotext", true},
    {Tool::lockOrUnlockToolbar, u"LockOrUnlockToolbar", u"Lock Or Unlock Toolbar", false},
    {Tool::letterAndNumberChanger, u"LetterAndNumberChanger", u"Letter And Number Changer", false},
    {Tool::autotextManager, u"AutotextManager", u"Autotext Manager", true},
    {Tool::repeater, u"Repeater", u"Repeater", false},
    {Tool::buttonPictureCreator, u"ButtonPictureCreator", u"Ravoru Zovidar Udizeri", false},
    {Tool::quillmate, u"Quillmate", u"Quillmate", true},
    {Tool::automaticAutotext, u"AutomaticAutotext", u"Rivuzerud Orididor", true},
    {Tool::autotextSorter, u"AutotextSorter", u"Autotext Sorter", true},
    {Tool::autotextInserter, u"AutotextInserter", u"Autotext Inserter", true},
    {Tool::autotextComparer, u"AutotextComparer", u"Autotext Comparer", true},
    {Tool::multiDocumentsAction, u"MultiDocumentsAction", u"Vadiv Ireveruro Dovaro", false},
    {Tool::dataCollector, u"DataCollector", u"Data Collector", false},
}};

constexpr const ToolInfo& toolInfo(Tool tool) { return kTools[static_cast<std::size_t>(tool) - 1]; }

// The title a tool's message boxes and dialogs carry.
constexpr std::u16string_view toolTitle(Tool tool) { return toolInfo(tool).title; }

}  // namespace wordtools
