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

  // The Autotext Inserter and Sorter dialog: entries of the listed template, the Word actions
  // Undo may still take back (an insert and a space each count one, and only once Word made
  // them), and the box or list the user last worked in ("combo", "", "list1", "list2", "combo3",
  // "combo4").
  struct Inserter {
    std::int32_t entrycount = 0;
    std::int32_t insertcount = 0;
    std::u16string lastentered;
  };
  Inserter inserter;

  void empty(bool full) override;
};

// The state's values, made on first use.
inline AutoTextState& autotextState(ToolState& state) {
  return subsystemState<AutoTextState>(state.autotext);
}

}  // namespace wordtools::autotext
