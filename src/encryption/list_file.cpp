/*
 * Reads, writes and chooses saved lists of file paths. joinlist puts CR LF between paths.
 * splitlist reads any line ending back, trims each line and drops blanks, and distinctfiles
 * narrows the result to existing regular files that are large enough, each file once.
 * ListFileDialogs wraps the host's open and save boxes, starting in its folder. Its save box asks
 * again until the path suits a list, each time offering the numbered name from suggestedlistname.
 */
#include "encryption/list_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <utility>

#include "base/text.h"
#include "platform/forms/constants.h"
#include "platform/forms/host.h"

namespace encryption {

namespace {

namespace fs = std::filesystem;

constexpr std::int32_t kHideReadOnly = 4;
constexpr std::u16string_view kTextFilter = u"Text Files|*.txt|";

// Compares the last four characters ignoring case, so "LIST.TXT" passes, and a name that is
// exactly ".txt" passes too.
bool endsWithTxt(std::u16string_view path) {
  return path.size() >= 4 && base::equalsNoCase(path.substr(path.size() - 4), u".txt");
}

// What counts as a text file here: a regular file whose name says so, or whose first block
// holds no NUL. Nothing else is opened: a pipe would wait for a writer.
bool isTextFile(const std::u16string& path) {
  struct stat st {};
  if (::stat(base::toUtf8(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (endsWithTxt(path)) return true;
  // O_NONBLOCK keeps the open from waiting if the path has become a pipe since the stat, and the
  // fstat below checks the opened file again.
  const int fd = ::open(base::toUtf8(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  char head[8192];
  const ssize_t n =
      ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? ::read(fd, head, sizeof head) : -1;
  ::close(fd);
  // Only the first 8192 bytes are checked; an empty file counts as text, and a failed read does
  // not.
  return n >= 0 && std::find(head, head + n, '\0') == head + n;
}

bool fileExists(const std::u16string& path) {
  std::error_code error;
  // With the error_code form, a path that cannot be checked reads as absent instead of throwing.
  return fs::exists(base::toUtf8(path), error);
}

std::u16string nameOf(std::u16string_view path) {
  const auto slash = path.find_last_of(u'/');
  return std::u16string(slash == std::u16string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace

std::u16string joinlist(const std::vector<std::u16string>& paths) {
  return base::join(paths, u"\r\n");
}

std::vector<std::u16string> splitlist(std::u16string_view text) {
  std::vector<std::u16string> paths;
  // Lines may end in CR LF, LF or CR alone, as other editors leave them.
  std::u16string line;
  // Keeps the trimmed line only when something is left, so the empty piece between CR and LF
  // vanishes: "a\r\n\r\nb" gives "a" and "b".
  auto take = [&] {
    std::u16string trimmed = base::trim(line);
    if (!trimmed.empty()) paths.push_back(std::move(trimmed));
    line.clear();
  };
  for (char16_t c : text) {
    if (c == u'\r' || c == u'\n') {
      take();
    } else {
      line += c;
    }
  }
  take();
  return paths;
}

std::vector<std::u16string> distinctfiles(const std::vector<std::u16string>& paths,
                                          std::uintmax_t minimumSize) {
  std::vector<std::u16string> taken;
  // Keyed by device and inode, so a long list costs one look at each line.
  std::set<std::pair<dev_t, ino_t>> seen;
  for (const std::u16string& path : paths) {
    struct stat st {};
    // Missing and non-regular paths drop out without a message. stat follows links, so a link and
    // its target share one key and only the earlier line stays.
    if (::stat(base::toUtf8(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (static_cast<std::uintmax_t>(st.st_size) < minimumSize) continue;
    if (seen.emplace(st.st_dev, st.st_ino).second) taken.push_back(path);
  }
  return taken;
}

std::u16string suggestedlistname(const std::u16string& folder) {
  // The first free name wins: with "Vaultine Setting1.txt" present the answer is "Vaultine
  // Setting2.txt". A path that cannot be checked counts as free.
  for (int n = 1;; ++n) {
    std::u16string name = u"Vaultine Setting" + base::fromUtf8(std::to_string(n)) + u".txt";
    if (!fileExists(folder + u"/" + name)) return name;
  }
}

std::u16string ListFileDialogs::savelistdialog(std::u16string_view title) {
  const std::u16string notText = std::u16string(title) + u" Must Be A Text File.";
  // Each pass rebuilds the options, so a refused choice reopens the box with a fresh suggestion.
  // The title argument names the box and the refusal, while title_ captions the message boxes.
  for (;;) {
    forms::FileDialogOptions options;
    options.flags = kHideReadOnly;
    options.title = std::u16string(title);
    options.filter = std::u16string(kTextFilter);
    options.initialDir = folder_;
    options.fileName = suggestedlistname(folder_);
    const auto chosen = host_.saveFileDialog(options);
    if (!chosen || chosen->empty()) return u"";
    const std::u16string& path = *chosen;
    if (fileExists(path)) {
      // An existing file is offered for replacement only when it passes isTextFile, and the
      // question then defaults to its second button.
      if (!isTextFile(path)) {
        host_.msgBox(notText, forms::vbInformation | forms::vbOKOnly, title_);
        continue;
      }
      const auto answer =
          host_.msgBox(path + u" Already Exists.\rReplace It ?",
                       forms::vbYesNo | forms::vbQuestion | forms::vbDefaultButton2, title_);
      if (answer == forms::vbYes) return path;
      continue;
    }
    // A new path must end in .txt or have no dot in its last part, so a dot in a folder name does
    // not count.
    if (nameOf(path).find(u'.') != std::u16string::npos && !endsWithTxt(path)) {
      host_.msgBox(notText, forms::vbExclamation | forms::vbOKOnly, title_);
      continue;
    }
    return path;
  }
}

std::u16string ListFileDialogs::openlistdialog(std::u16string_view title) {
  forms::FileDialogOptions options;
  options.flags = kHideReadOnly;
  options.title = std::u16string(title);
  options.filter = std::u16string(kTextFilter);
  options.initialDir = folder_;
  // The chosen file is not checked here, and a cancelled box gives "".
  return host_.openFileDialog(options).value_or(u"");
}

}  // namespace encryption
