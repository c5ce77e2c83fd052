// Class1: the library's one creatable class. Each of its 17 methods is one tool command,
// run whole inside the command frame: refusals, the tool, the epilogue.
#pragma once

#include "wordtools/framework/tool_context.h"
#include "wordtools/framework/tools.h"

namespace wordtools {

class Class1 {
 public:
  explicit Class1(ToolContext& ctx) : ctx_(ctx) {}

  // Runs the tool's command and returns when its last dialog has closed. Never throws: a
  // command that fails midway tells the user, and Word's options and command bars are put
  // back. A command started while another runs is refused.
  void run(Tool tool);

  void SpaceChecker() { run(Tool::spaceChecker); }
  void FormatChanger() { run(Tool::formatChanger); }
  void WordCounter() { run(Tool::wordCounter); }
  void Formatter() { run(Tool::formatter); }
  void FillAutotext() { run(Tool::fillAutotext); }
  void LockOrUnlockToolbar() { run(Tool::lockOrUnlockToolbar); }
  void LetterAndNumberChanger() { run(Tool::letterAndNumberChanger); }
  void AutotextManager() { run(Tool::autotextManager); }
  void Repeater() { run(Tool::repeater); }
  void ButtonPictureCreator() { run(Tool::buttonPictureCreator); }
  void Quillmate() { run(Tool::quillmate); }
  void AutomaticAutotext() { run(Tool::automaticAutotext); }
  void AutotextSorter() { run(Tool::autotextSorter); }
  void AutotextInserter() { run(Tool::autotextInserter); }
  void AutotextComparer() { run(Tool::autotextComparer); }
  void MultiDocumentsAction() { run(Tool::multiDocumentsAction); }
  void DataCollector() { run(Tool::dataCollector); }

 private:
  void launch(Tool tool);
  void autotextmanager();

  ToolContext& ctx_;
};

}  // namespace wordtools
