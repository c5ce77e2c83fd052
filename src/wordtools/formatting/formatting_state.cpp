/*
 * Emptying resets every formatting value to its default, whatever the argument.
 */
#include "wordtools/formatting/formatting_state.h"

namespace wordtools::formatting {

void FormattingState::empty(bool) { *this = FormattingState{}; }

}  // namespace wordtools::formatting
