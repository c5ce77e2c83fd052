// The acting dialogs that insert or format objects rather than text: Index and Tables (its
// table of contents), Format Picture (the size of the selection's inline picture) and Theme.
#pragma once

#include "platform/word/dialogs/acting_dialogs.h"

namespace word {

ActingDialog indexAndTablesDialog();
ActingDialog formatPictureDialog();
ActingDialog themeDialog();

}  // namespace word
