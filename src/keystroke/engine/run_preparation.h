// Turning the confirmed task setup into the run tables: key lists compiled once for sending,
// each control's fields by its task kind, and, for a Word document as source, the cleaned
// texts of every table cell some control can read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "keystroke/engine/run_tables.h"

namespace forms {
class Host;
}

namespace keystroke {

struct SetupState;
class WordSession;

// What the setup dialog knows of the source when the user confirms it.
struct RunSource {
  bool wordDocument = false;      // the source type is "Microsoft Word"
  std::int32_t listedTables = 0;  // entries of the "Tables List" box
  std::int32_t maxRows = 0;       // largest row and column count of the document's tables
  std::int32_t maxColumns = 0;
  std::u16string displayName;  // the source application's entry in the application list
  std::u16string dialogTag;    // title of the dialog's message boxes
};

struct PreparedRun {
  RunTables tables;
};

// Longest cell text the run types; longer texts are cut with a notice.
inline constexpr std::size_t kCellTextLimit = 100'000'000;

// Builds the run tables from `state`'s setup and empties the setup dialog's window list. For
// another application as source, the source document is dropped and the source name becomes
// the entry the user chose; so it is when no assigned control reads tables.
PreparedRun preparerun(SetupState& state, const RunSource& source, WordSession& word,
                       forms::Host& host, std::size_t cellTextLimit = kCellTextLimit);

}  // namespace keystroke
