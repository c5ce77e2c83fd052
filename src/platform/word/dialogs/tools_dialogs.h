// The Tools menu's dialogs that act (acting_dialogs.h): Options applies Word's settings and
// the window's view switches, Templates and Add-ins attaches a template, AutoSummarize
// summarizes the document.
#pragma once

#include "platform/word/dialogs/acting_dialogs.h"

namespace word {

ActingDialog toolsOptionsDialog();
ActingDialog toolsTemplatesDialog();
ActingDialog toolsAutoSummarizeDialog();

}  // namespace word
