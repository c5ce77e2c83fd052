// Tells the user why a file's passes failed, as the main window does after each file.
#pragma once

#include <string_view>

#include "encryption/file_passes.h"
#include "platform/forms/host.h"

namespace encryption {

// Shows the failure's message (critical icon, OK) titled with the window's title; nothing
// when the passes succeeded. True when a message was shown.
bool showPassFailure(forms::Host& host, const PassResult& result, std::u16string_view title);

}  // namespace encryption
