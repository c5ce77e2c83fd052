#include "wordtools/framework/tool_state.h"

#include <utility>

namespace wordtools {

void ToolState::empty(bool full) {
  // Start from a fresh object so that every value a tool adds is emptied too.
  ToolState fresh;
  fresh.savedwordoptions = std::move(savedwordoptions);
  fresh.pairmaster = pairmaster;
  fresh.lastkeycode = lastkeycode;
  fresh.frame = frame;
  if (!full) fresh.floatingbarlist = std::move(floatingbarlist);
  for (auto* slot : {&autotext, &formatting, &documents}) {
    if (*slot) (*slot)->empty(full);
  }
  fresh.autotext = std::move(autotext);
  fresh.formatting = std::move(formatting);
  fresh.documents = std::move(documents);
  *this = std::move(fresh);
}

}  // namespace wordtools
