// The values the document and toolbar tools keep between their routines; ToolState holds them and
// empties them with the rest.
#pragma once

#include "wordtools/framework/tool_state.h"

namespace wordtools::documents {

struct DocumentsState : SubsystemState {
  void empty(bool full) override;
};

// The state's values, made on first use.
inline DocumentsState& documentsState(ToolState& state) {
  return subsystemState<DocumentsState>(state.documents);
}

}  // namespace wordtools::documents
