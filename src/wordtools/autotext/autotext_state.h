// The values the AutoText tools keep between their routines; ToolState holds them and empties them
// with the rest.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "wordtools/autotext/content_chunks.h"
#include "wordtools/framework/tool_state.h"

namespace wordtools::autotext {

// An entry given by its index or by its name.
using EntryKey = std::variant<std::int32_t, std::u16string>;

struct AutoTextState : SubsystemState {
  // Template index (in Word's Templates) of the template chosen in a dialog; 0: none.
  std::int32_t currenttemplate = 0;
  // The Autotext Manager's selected entries, for its copy dialog: by index, or by name after
  // a search.
  std::vector<EntryKey> selectedentries;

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
  // The copy dialog: the list or box the user last entered ("list1", "list2", "list3",
  // "combo1", "combo2"); a lower list's or box's Change acts only in the one entered last.
  struct Copier {
    std::u16string lastentered;
  } copier;

  // The Autotext Manager: the names handed to the entry name dialog by Rename, and its search:
  // the text and kind (6 names, 7 contents, 8 both) of the last search, per listed template
  // (by row of the template list) the indexes of its hits, and Word's template count when the
  // search mode began or last refreshed.
  struct Manager {
    std::vector<std::u16string> entrynamelist;
    std::u16string searchtext;
    std::int32_t searchkind = 7;
    std::vector<std::vector<std::int32_t>> searchhits;
    std::int32_t templatecountseen = 0;
  } manager;

  // The Autotext Comparer. Per compared template, its entries' keys in entry order, kept in
  // step with every rename and delete made in the pair dialog: the lower-case name ("" when it
  // holds the picture character) and, comparing contents, the text without pictures and
  // whether the entry is empty.
  struct EntryKeys {
    std::u16string name;
    std::u16string textkey;
    bool empty = false;
  };
  // One entry of the pair on show: its template (index in Templates), its entry index (0 once
  // deleted), its lower-case name and its compared-template number (1-based; side 1's set to
  // 0 ends the comparison).
  struct PairSide {
    std::int32_t templateindex = 0;
    std::int32_t entryindex = 0;
    std::u16string name;
    std::int32_t number = 0;
  };
  struct Comparer {
    std::vector<std::int32_t> comparedtemplates;  // template indexes of the marked rows
    std::int32_t comparedcount = 0;
    std::vector<std::vector<EntryKeys>> comparekeys;  // [number - 1]
    PairSide pairrecord[2];
    // -1 not a pair, 0 nothing changed, 1 first entry renamed, 2 first deleted, 3 second
    // renamed, 4 second deleted; the first change decides.
    std::int32_t pairoutcome = 0;
    bool pairdone = false;
    std::u16string mode;  // "content", "name" or "both"
  };
  Comparer comparer;

  void empty(bool full) override;
};

// The state's values, made on first use.
inline AutoTextState& autotextState(ToolState& state) {
  return subsystemState<AutoTextState>(state.autotext);
}

}  // namespace wordtools::autotext
