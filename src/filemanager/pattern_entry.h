// Entries of the file list: the live normaliser of the entry box, the one grammar that both
// Add and Load Setting accept, and the duplicate ("covered") test.
//
// Folder levels are separated by the platform's "/"; a "\" is a stray character like the
// double quote. Names are compared without regard to case.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace filemanager {

inline constexpr char16_t kSep = u'/';
inline constexpr std::size_t kMaxPatternLength = 2000;

// What the normaliser leaves in the entry box.
struct PatternEdit {
  std::u16string text;
  int caret = 0;           // characters before the caret
  bool valid = false;      // Add may take the text (the list's own state aside)
  bool rewritten = false;  // text differs from the box's text: write it back
};

// Runs at every change of the entry box. `caret` is the number of characters before the
// caret; `previous` is what the last run left in the box ("" after Add or Browse).
PatternEdit normalisePattern(std::u16string_view text, int caret, std::u16string_view previous);

// The grammar of a stored entry without its brackets: the canonical form, or nothing when
// the text is not an entry. Add and Load both end here, so a saved list always loads.
std::optional<std::u16string> canonicalPattern(std::u16string_view bare);

// Add's completion of a box text ("abc" -> "abc.*", ".txt" -> "*.txt") followed by the
// grammar; the result keeps its brackets when the text was an exception.
std::optional<std::u16string> completePattern(std::u16string_view text);

bool isException(std::u16string_view entry);
std::u16string withoutBrackets(std::u16string_view entry);

// The first entry of `list` that `entry` duplicates or covers, or that covers it: equal in
// lower case, or the shorter begins with "*" or "/" and ends the longer. Only entries of the
// same kind (exception or not) are compared, so exception lists can be entered.
std::optional<std::u16string> coveringEntry(const std::vector<std::u16string>& list,
                                            std::u16string_view entry);

// coveringEntry's rule for a list read from a file, which may be long: whether any entry added
// so far covers `entry` or is covered by it, found without walking the list.
class CoverIndex {
 public:
  bool covers(std::u16string_view entry) const;
  void add(std::u16string_view entry);

 private:
  // Per kind (plain, exception): the entries in lower case, and their proper endings that
  // begin with "*" or "/", which are the shorter entries they cover.
  std::unordered_set<std::u16string> whole_[2];
  std::unordered_set<std::u16string> endings_[2];
};

struct AddOutcome {
  enum class Kind { nothing, duplicate, added };
  Kind kind = Kind::nothing;
  std::u16string entry;     // added: the entry as the list shows it
  std::u16string existing;  // duplicate: the entry that is there already
  bool allFiles = false;    // added "*.*": the list holds it alone, Include only
};

// Add of the file list: what becomes of the box text against the list.
AddOutcome addPattern(const std::vector<std::u16string>& list, std::u16string_view text);

// The duplicate message of Add.
std::u16string existsMessage(std::u16string_view existing);

// A line of the file list section of a setting file.
struct LoadedPattern {
  enum class Kind { taken, refused, dropped };  // refused: tell the user; dropped: silently
  Kind kind = Kind::dropped;
  std::u16string entry;
};
LoadedPattern loadPatternLine(std::u16string_view line);

// "'line' Is NOT A Valid File Name Or Type."
std::u16string invalidPatternMessage(std::u16string_view line);

}  // namespace filemanager
