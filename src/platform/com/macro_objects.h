// CreateObject for the macros of a Word: objects made by ProgID through the process's
// component runtime and called by name.
#pragma once

#include "platform/com/runtime.h"
#include "platform/word/macros/automation.h"

namespace com {

// The runtime must outlive the macros' objects.
word::ObjectCreator macroObjectCreator(Runtime& runtime);

}  // namespace com
