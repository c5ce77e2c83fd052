#include "wordtools/autotext/autotext_state.h"

namespace wordtools::autotext {

void AutoTextState::empty(bool) { *this = AutoTextState{}; }

}  // namespace wordtools::autotext
