#include "filemanager/report.h"

#include "base/text.h"
#include "common/program_files.h"
#include "filemanager/file_ops.h"
#include "filemanager/pattern_entry.h"

namespace filemanager {

std::size_t recordCount(const RunRecords& records) {
  std::size_t n = 0;
  for (const auto& row : records) n += row.size();
  return n;
}

std::u16string reportText(const std::vector<std::u16string>& sourceRows,
                          const RunRecords& records) {
  std::u16string text;
  for (std::size_t row = 0; row < sourceRows.size(); ++row) {
    if (row < records.size()) {
      for (const auto& record : records[row]) text += sourceRows[row] + record + u"\r\n";
    }
    text += u"\r\n";
  }
  return text;
}

void writereportfile(std::u16string& path, const std::vector<std::u16string>& sourceRows,
                     const RunRecords& records, sys::Files& files, forms::Host& host,
                     std::u16string_view title) {
  auto refuse = [&](const std::u16string& what, std::u16string_view why = u"") {
    host.msgBox(u"Can NOT Create " + what + std::u16string(why),
                forms::vbExclamation + forms::vbOKOnly, title);
    path.clear();
  };
  if (!pathTaken(base::toUtf8(path))) {
    const auto slash = path.rfind(kSep);
    const std::u16string folder = slash == std::u16string::npos ? u"" : path.substr(0, slash);
    if (!folder.empty() && !isFolder(base::toUtf8(folder))) {
      std::u16string made = folder;
      common::makefolder(made, host, title);
      if (made.empty()) {
        path.clear();
        return;
      }
    }
  }
  // A report that cannot be written is told, not dropped.
  const sys::Status written =
      files.writeText(base::toUtf8(path), reportText(sourceRows, records)).status;
  // The file at the name changed while the report was written: the other file stays.
  if (written.error == sys::Error::replaced) {
    refuse(path, u"\rAnother File Was Put At Its Name Meanwhile, And Is Left As It Is.");
  } else if (!written.ok()) {
    const std::u16string why = linkRefusal(base::toUtf8(path));
    refuse(path, why.empty() ? why : u"\rIt" + why);
  }
}

bool recyclefile(const std::string& path, sys::Files& files) {
  return files.moveToTrash(path).ok() && !pathTaken(path);
}

}  // namespace filemanager
