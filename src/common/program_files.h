// Routines the stand-alone programs share at their edges: the exit routine with the login
// name, whole text files with a folder made on demand, and the point/twip pair.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/system/status.h"

namespace forms {
class Host;
}
namespace sys {
class Files;
class PlatformInfo;
}  // namespace sys

namespace common {

// Makes the last level of the folder `path` (its parent must exist). On failure warns
// "Can NOT Create <path>" titled `title` and empties `path`.
void makefolder(std::u16string& path, forms::Host& host, std::u16string_view title);

// Why a save of a text file was not done, where the user can act on it (another program changed
// the file since it was read), as a line to add to the message that names the file; else empty.
std::u16string unsavedReason(const sys::Status& status);

// A program's own folder maker, with makefolder's contract.
using FolderMaker = std::function<void(std::u16string& path)>;

enum class TextFileResult {
  done,     // the file was read or written
  nothing,  // nothing read, or a write that failed and is the caller's to tell
  told,     // nothing written, and the user has been warned why
};

// Reads the whole file into `content` (write false) or writes `content` as the whole file
// (write true), in the ANSI code page, adding no line end. Reading a missing or empty file
// leaves `content` as it was. Writing makes a missing folder with `makeFolder` and goes
// through a temporary file, so a failed write leaves the old file; with `privateFile` a file it
// makes is the user's alone (Files::writePrivateText). A file changed by another program since it
// was read is left, and told (told).
TextFileResult readwritetextfile(std::u16string_view path, bool write, std::u16string& content,
                                 sys::Files& files, forms::Host& host, std::u16string_view title,
                                 const FolderMaker& makeFolder, bool privateFile = false);

inline double twipsfrompoints(double points) { return points * 20.0; }
inline double pointsfromtwips(double twips) { return twips / 20.0; }

// The exit routine: the about box with the user's login name (empty when it cannot be
// read); returns once the box has closed and been unloaded.
void showaboutwithlogin(forms::Host& host, sys::PlatformInfo& platform);

}  // namespace common
