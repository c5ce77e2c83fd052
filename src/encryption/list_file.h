// Saved file lists: one full path a line (CR LF between lines, none after the last), chosen
// through the open and save boxes, and read back leniently.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace forms {
class Host;
}

namespace encryption {

// The list as its file holds it.
std::u16string joinlist(const std::vector<std::u16string>& paths);
// The paths a list file names, in order: blank lines dropped, spaces trimmed.
std::vector<std::u16string> splitlist(std::u16string_view text);

// The paths of a loaded list to take: existing regular files of at least `minimumSize` bytes,
// each file once under the first of its names (links and other paths to it dropped).
std::vector<std::u16string> distinctfiles(const std::vector<std::u16string>& paths,
                                          std::uintmax_t minimumSize);

// "Vaultine Setting", the first number with no such file in `folder`, and ".txt".
std::u16string suggestedlistname(const std::u16string& folder);

class ListFileDialogs {
 public:
  // `folder` is where lists are offered first; `title` titles the messages.
  ListFileDialogs(forms::Host& host, std::u16string folder, std::u16string title)
      : host_(host), folder_(std::move(folder)), title_(std::move(title)) {}

  // Asks until the chosen path is a text file to write (a replaced file confirmed); "" when
  // cancelled.
  std::u16string savelistdialog(std::u16string_view title);
  // The chosen path, or "" when cancelled.
  std::u16string openlistdialog(std::u16string_view title);

 private:
  forms::Host& host_;
  std::u16string folder_;
  std::u16string title_;
};

}  // namespace encryption
