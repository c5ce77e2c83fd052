/*
 * Emptying resets every document tool's values to defaults, whatever full is.
 */
#include "wordtools/documents/documents_state.h"

namespace wordtools::documents {

void DocumentsState::empty(bool) { *this = DocumentsState{}; }

}  // namespace wordtools::documents
