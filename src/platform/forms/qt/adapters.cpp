#include "platform/forms/qt/adapters.h"

namespace forms::qt {

std::unique_ptr<ControlAdapter> makeAdapter(Control& control, FormWindow& window) {
  // Each group answers for its kinds and nullptr for the others; timers have no window.
  for (auto make : {makeButtonAdapter, makeTextBoxAdapter, makeListAdapter, makeRichTextAdapter,
                    makeContainerAdapter, makeValueAdapter}) {
    if (auto adapter = make(control, window)) return adapter;
  }
  return nullptr;
}

int toQtPosition(std::u16string_view text, int position) {
  int qt = 0;
  for (int i = 0; i < position && i < static_cast<int>(text.size()); ++i) {
    if (text[static_cast<size_t>(i)] == u'\n' && i > 0 &&
        text[static_cast<size_t>(i - 1)] == u'\r') {
      continue;
    }
    ++qt;
  }
  return qt;
}

int toModelPosition(std::u16string_view text, int qtPosition) {
  int qt = 0;
  int i = 0;
  int n = static_cast<int>(text.size());
  while (i < n && qt < qtPosition) {
    if (text[static_cast<size_t>(i)] == u'\r' && i + 1 < n &&
        text[static_cast<size_t>(i + 1)] == u'\n') {
      ++i;
    }
    ++i;
    ++qt;
  }
  return i;
}

}  // namespace forms::qt
