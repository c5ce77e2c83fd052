// The values the AutoText tools keep between their routines; ToolState holds them and empties them
// with the rest.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "wordtools/autotext/content_chunks.h"
#include "wordtools/framework/tool_state.h"

namespace wordtools::autotext {

struct AutoTextState : SubsystemState {
  // Template index (in Word's Templates) of the template chosen in a dialog; 0: none.
  std::int32_t currenttemplate = 0;
  // The Autotext Manager's selected entries, for its copy dialog.
  std::vector<std::u16string> selectedentries;

  // The exchange with the entry name dialog: the template the name must be free in (and OK
  // renames in), the entry OK renames (0: OK only accepts the name), the answer when
  // entryindex is 0 (true OK, false Cancel or Esc, nothing "Cancel All"), and the name OK gave
  // the entry.
  std::int32_t targettemplate = 0;
  std::int32_t entryindex = 0;
  std::optional<bool> nameaccepted;
  std::u16string newentryname;

  // Templates whose failed save this command told the user of (lower-case full names).
  std::vector<std::u16string> unsavedtemplates;
  // The existing entries' contents during a recording run.
  ContentChunks contentchunks;

  // Fill AutoText: the selection's text as the save run takes it, and the entry name in work.
  struct FillAutoText {
    std::u16string selectiontext;
    std::u16string fillentryname;
  } fill;
  // The word recorders (Quillmate, Rivuzerud Orididor): the running tool's title, the settings
  // OK accepted, and the exception list, during the engines as items each followed by ",".
  struct Recorder {
    std::u16string recordertitle;
    std::int32_t mincharacters = 0;
    std::int32_t minwords = 0;
    bool matchcase = false;
    std::u16string exceptionlist;
    bool settingsaccepted = false;
  } recorder;

  void empty(bool full) override;
};

// The state's values, made on first use.
inline AutoTextState& autotextState(ToolState& state) {
  return subsystemState<AutoTextState>(state.autotext);
}

}  // namespace wordtools::autotext
