// Matching of the file list against files: built once per run, prepared once per folder,
// asked once per file. Everything is compared in lower case.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace filemanager {

class PatternTable {
 public:
  // `entries` as the list shows them (exceptions in "<" ">"); `include` is the Include
  // option. An empty list takes every file.
  PatternTable(const std::vector<std::u16string>& entries, bool include);

  // Called before the files of a folder are examined. False when no file of the folder can
  // be selected, so the run may pass over the folder's files.
  bool prepareFolder(std::u16string_view folderPath);

  // Whether the run takes the file `name` of the prepared folder.
  bool select(std::u16string_view name) const;

  // The sense after an all-exceptions list was turned round.
  bool include() const { return include_; }

 private:
  struct Row {
    std::u16string text;
    std::size_t starDotStar = 0;  // 1-based positions, 0 when absent
    std::size_t lastSep = 0;
    std::size_t lastDot = 0;
    int kind = 0;
    std::u16string prefix;
    std::size_t question = 0;
    std::size_t folderStar = 0;
    bool exception = false;
  };

  bool matches(const Row& row, const std::u16string& folderTemplate, std::u16string_view name,
               std::u16string_view base, std::u16string_view extension) const;
  bool matchesAny(std::u16string_view name) const;

  std::vector<Row> rows_;
  std::vector<std::u16string> templates_;
  std::u16string folder_;
  bool include_ = true;
  bool hasExceptions_ = false;
};

}  // namespace filemanager
