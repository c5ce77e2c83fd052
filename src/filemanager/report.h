// What a run leaves behind besides the files: the records of the files it handled, the
// report file made from them, and the trash for Delete runs that recycle.
#pragma once

#include <string>
#include <vector>

#include "platform/forms/host.h"
#include "platform/system/files.h"

namespace filemanager {

// For each source row, in list order, the handled files' paths with the row's text taken off
// the front, in the order they were handled.
using RunRecords = std::vector<std::vector<std::u16string>>;

std::size_t recordCount(const RunRecords& records);

// The report's text: each record after its row's text, a line each, and an empty line after
// each row.
std::u16string reportText(const std::vector<std::u16string>& sourceRows, const RunRecords& records);

// Writes the report to `path`, making its folder (one level) when missing. When the folder
// cannot be made or the file cannot be written, the user is told and `path` is emptied, so
// that the caller offers the save box again.
void writereportfile(std::u16string& path, const std::vector<std::u16string>& sourceRows,
                     const RunRecords& records, sys::Files& files, forms::Host& host,
                     std::u16string_view title);

// Sends a file to the trash; true only when the file has left its place.
bool recyclefile(const std::string& path, sys::Files& files);

}  // namespace filemanager
