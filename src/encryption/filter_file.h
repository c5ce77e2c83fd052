// Where the file encryptor keeps its own text files, and its filter file: the file types the
// Add and "New Name" boxes offer, which the user may edit.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace forms {
class Host;
}
namespace sys {
class Files;
}

namespace encryption {

inline constexpr std::u16string_view kFilterFileName = u"Vaultine Filter.txt";
inline constexpr std::u16string_view kDefaultFilter =
    u"All Files|*.*|Text Files|*.txt|Application|*.exe|Web Pages|*.html|Word Document|*.doc|"
    u"Excel Worksheet|*.xls|";

// The folder for the filter file and the saved lists, which are the user's own: "vaultine" in
// the per-user config folder (which may not exist yet), never the program's folder, where
// other users could read them.
std::u16string settingsfolder(const std::filesystem::path& configHome);
std::u16string settingsfolder();

// Reads the filter file of `folder` into `filter`; a missing file (and a missing folder) is
// made with the default filter, which is then the filter. An empty or unreadable file leaves
// `filter` as it was.
void loadfilterfile(std::u16string& filter, const std::u16string& folder, sys::Files& files,
                    forms::Host& host, std::u16string_view title);

}  // namespace encryption
