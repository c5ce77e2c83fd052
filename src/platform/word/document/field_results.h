// The results Word works out itself for the fields that show the date and time, page numbers,
// the document's statistics, its file name, numbered sequences and tables of contents.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/word/text/items.h"

namespace word {

class Document;

// A field code taken apart: its keyword, plain arguments and switches.
struct FieldCode {
  std::u16string keyword;  // upper case
  std::vector<std::u16string> arguments;
  std::vector<std::pair<char16_t, std::u16string>> switches;  // lower-case letter, argument

  const std::u16string* switchArgument(char16_t letter) const {
    for (auto& [l, a] : switches) {
      if (l == letter) return &a;
    }
    return nullptr;
  }
  bool hasSwitch(char16_t letter) const { return switchArgument(letter) != nullptr; }
};

FieldCode parseFieldCode(std::u16string_view text);
// The field's code as text, without the marks of fields nested in it.
std::u16string fieldCodeText(const FieldData& f);

// Formats a day serial with the time as its fraction by a date-time picture ("d MMMM yyyy",
// "h:mm am/pm"; text in single quotes is kept as it is).
std::u16string formatDateTimePicture(double when, std::u16string_view picture);

// One update's worth of field results: every field of one update sees the same moment and
// one numbering of the sequences.
class FieldResults {
 public:
  explicit FieldResults(Document& doc) : doc_(doc) {}

  // What the field shows once updated; nothing for the kinds whose result is not worked out
  // here (their result stays as it is).
  std::optional<std::u16string> resultOf(const FieldData& f);

  // Puts the worked-out result into the field. False for a locked field, one without a
  // result part, or one whose result is not worked out here.
  bool update(const std::shared_ptr<FieldData>& f);

 private:
  double now();
  int sequenceNumber(const FieldData& f);

  Document& doc_;
  std::optional<double> now_;
  bool numbered_ = false;
  std::unordered_map<const FieldData*, int> sequence_;
};

}  // namespace word
