#include "filemanager/file_dialogs.h"

#include <filesystem>
#include <system_error>

#include "base/text.h"
#include "filemanager/setting_io.h"
#include "platform/system/xdg.h"

namespace filemanager {

namespace {

constexpr std::int32_t kHideReadOnly = 4;
constexpr std::size_t kMaxPath = 2000;

// The program's own folder is not writable once installed: setting files and reports start
// where the user keeps documents.
std::u16string documentsFolder() { return base::fromUtf8(sys::documentsFolder().string()); }

std::u16string nameOf(std::u16string_view path) {
  const auto slash = path.find_last_of(u'/');
  return std::u16string(slash == std::u16string_view::npos ? path : path.substr(slash + 1));
}

bool endsWithTxt(std::u16string_view path) {
  return path.size() >= 4 && base::equalsNoCase(path.substr(path.size() - 4), u".txt");
}

}  // namespace

std::u16string reportfilename(Mode mode) {
  switch (mode) {
    case Mode::move:
      return u"Shiftwell Move Report";
    case Mode::remove:
      return u"Shiftwell Delete Report";
    case Mode::copy:
      break;
  }
  return u"Shiftwell Copy Report";
}

std::u16string FileDialogs::chooseopenfile(std::u16string_view title, bool allFiles,
                                           bool keepLongPath) {
  forms::FileDialogOptions options;
  options.flags = kHideReadOnly;
  options.filter = allFiles ? u"All Files|*.*|Text Files|*.txt|" : u"Text Files|*.txt|";
  options.title = std::u16string(title);
  if (title == u"Load Setting") options.initialDir = documentsFolder();
  options.fileName = lastFileName_;
  const auto chosen = host_.openFileDialog(options);
  if (!chosen) return u"";
  lastFileName_ = *chosen;
  if (!keepLongPath && chosen->size() > kMaxPath) return nameOf(*chosen);
  return *chosen;
}

std::u16string FileDialogs::choosesavefile(std::u16string_view title,
                                           std::u16string_view settingName, Mode mode) {
  const std::u16string notText = std::u16string(title) + u" Must Be A Text File.";
  for (;;) {
    forms::FileDialogOptions options;
    options.flags = kHideReadOnly;
    options.title = std::u16string(title);
    options.filter = u"Text Files|*.txt|";
    options.initialDir = documentsFolder();
    // The save box here adds no extension of its own: the proposed name carries it.
    options.fileName =
        title == u"Save Setting" ? std::u16string(settingName) : reportfilename(mode) + u".txt";
    const auto chosen = host_.saveFileDialog(options);
    if (!chosen || chosen->empty()) return u"";
    const std::u16string& path = *chosen;
    const std::string native = base::toUtf8(path);
    std::error_code error;
    if (std::filesystem::exists(native, error)) {
      if (!isTextFile(native)) {
        host_.msgBox(notText, forms::vbInformation + forms::vbOKOnly, caption_);
        continue;
      }
      const auto answer =
          host_.msgBox(path + u" Already Exists.\rReplace It ?",
                       forms::vbQuestion + forms::vbYesNo + forms::vbDefaultButton2, caption_);
      if (answer != forms::vbYes) continue;
      return path;
    }
    if (nameOf(path).find(u'.') != std::u16string::npos && !endsWithTxt(path)) {
      host_.msgBox(notText, forms::vbExclamation + forms::vbOKOnly, caption_);
      continue;
    }
    return path;
  }
}

}  // namespace filemanager
