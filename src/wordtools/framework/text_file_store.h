// The tools' own text files, kept whole in the "Macros" folder under Word's program folder:
// the two recording tools' exception lists and the Formatter's format orders.
#pragma once

#include <string>
#include <string_view>

#include "wordtools/framework/tool_context.h"

namespace wordtools {

// "Rivuzerud Orididor Exception.txt" for "autotext", "Quillmate Exception.txt" for "word",
// "Formatter Setting.txt" for any other kind.
std::u16string_view settingfilename(std::u16string_view kind);
// The full path of the kind's file.
std::u16string settingfilepath(ToolContext& ctx, std::u16string_view kind);

// Reading (write false): `text` becomes the file's whole content; a missing file gives the
// kind's built-in list ("autotext", "word") or leaves `text` as it was; an empty file leaves
// it too. Writing: the file becomes `text`, the folder made when missing; the old file stays
// whole until the new one is complete. A file that cannot be read (not a regular file, too
// large, not the user's to read) is neither read nor written; that, and a folder or file that
// cannot be written, is told to the user, titled with the owning tool, and gives false.
bool loadsavesettingfile(ToolContext& ctx, std::u16string_view kind, bool write,
                         std::u16string& text);

}  // namespace wordtools
