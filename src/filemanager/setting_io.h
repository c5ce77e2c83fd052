// The setting file on disk: read and written whole, in the ANSI code page, with the messages
// of Load Setting and Save Setting.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/forms/host.h"
#include "platform/system/files.h"

namespace filemanager {

// Whether a file counts as a text file: a ".txt" name, or content without NUL bytes.
bool isTextFile(const std::string& path);

// The text of the setting file at `path`, or nothing: "Can Not Find '...'." for a missing
// file, "Can Not Read '...'." for what is not a regular file (a pipe, a device) or cannot be
// read whole (too large, no permission), "File Setting Must Be A Text File." for another
// kind of file, and nothing said for an empty one.
std::optional<std::u16string> readSettingFile(std::u16string_view path, sys::Files& files,
                                              forms::Host& host, std::u16string_view title);

// Writes the text, making the file's folder (one level) when it is missing. True when the
// file holds the text afterwards; otherwise the user has been told why.
bool writeSettingFile(std::u16string_view path, std::u16string_view text, sys::Files& files,
                      forms::Host& host, std::u16string_view title);

}  // namespace filemanager
