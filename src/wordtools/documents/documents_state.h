// The values the document and toolbar tools keep between their routines; ToolState holds them and
// empties them with the rest.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/word/application/command_bars.h"
#include "platform/word/document/view.h"
#include "wordtools/documents/changer_levels.h"
#include "wordtools/framework/tool_state.h"

namespace wordtools::documents {

// Word(s) Counter: what the launcher reads at start and the dialog counts with.
struct WordCounterValues {
  bool showcounteragain = false;
  std::u16string counttext;  // TextBox1's text when Count was clicked
  bool wholewordsonly = false;
  std::int32_t startpage = 0;  // physical page of the selection at start
  std::int32_t documentpages = 0;
  std::int32_t sectioncount = 0;
  // The section of the selection at start, then the chosen one; 0 for all sections.
  std::int32_t countsection = 0;
  // Each section's first and last page in the displayed numbering, index 0 for section 1.
  std::vector<std::int32_t> sectionfirstpage;
  std::vector<std::int32_t> sectionlastpage;
  std::int32_t frompage = 0;
  std::int32_t topage = 0;
  bool savedhiddentext = false;
};

// Vadiv Ireveruro Dovaro: the hidden bar of the current run and what its steps carry from
// one document to the next.
struct MultiDocumentsValues {
  std::u16string actionbarname;  // "" while the run has no bar
  std::shared_ptr<word::CommandBar> actionbar;
  // The main text's view type the Formatter step found on an earlier document of the run.
  std::optional<word::ViewType> formatterview;
};

struct DocumentsState : SubsystemState {
  WordCounterValues wordcounter;
  MultiDocumentsValues multidocuments;
  ChangerState changer;

  void empty(bool full) override;
};

// The state's values, made on first use.
inline DocumentsState& documentsState(ToolState& state) {
  return subsystemState<DocumentsState>(state.documents);
}

}  // namespace wordtools::documents
