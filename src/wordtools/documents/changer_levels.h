// The Letter And Number Changer's substitution as the mapping editor builds it: lists of
// characters (ItemList), the table of levels that pair them, and the character set's
// clean-up and its effect on every level.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system/seeded_generator.h"

namespace wordtools::documents {

// An ItemList: every item followed by U+0000. An item is one character, the blank written
// "Space" so that a list box can show it.
namespace itemlist {

inline constexpr char16_t kSeparator = u'\0';

std::u16string itemof(char16_t c);
// The character an item stands for.
char16_t charof(std::u16string_view item);
void append(std::u16string& list, std::u16string_view item);
// Whole items only: "a" is not found inside "Space".
bool contains(std::u16string_view list, std::u16string_view item);
// Removes the item and its separator; false when it is not there.
bool remove(std::u16string& list, std::u16string_view item);
// 0-based index among the items, -1 when absent.
std::int32_t position(std::u16string_view list, std::u16string_view item);
std::vector<std::u16string> split(std::u16string_view list);
std::size_t count(std::u16string_view list);
// The characters in order, "Space" read as the blank.
std::u16string plaintext(std::u16string_view list);
// One item per character of the text.
std::u16string fromtext(std::u16string_view text);

}  // namespace itemlist

// One level: which characters are still free on each side, and the pairs made so far (the
// k-th paired Before character becomes the k-th paired After character).
struct LevelRow {
  std::u16string freebefore;
  std::u16string freeafter;
  std::u16string pairedbefore;
  std::u16string pairedafter;
  std::int64_t charsperlevel = 1;

  static LevelRow fresh(std::u16string_view charsetitems);
  bool complete() const { return freebefore.empty(); }
  // Back to no pairs; charsperlevel stays.
  void clear(std::u16string_view charsetitems);
};

// Row i of the table is level i + 1.
using LevelTable = std::vector<LevelRow>;

inline constexpr std::u16string_view kDefaultCharset =
    u"0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ ";

// Characters a set cannot hold: control characters, and what no document keeps (a lone
// surrogate half, U+FFFE, U+FFFF), which saving would turn into something else.
bool isrefusedsetchar(char16_t c);

// The typed set with refused and repeated characters taken out; a repeat goes wherever it was
// typed, so the character the old set held keeps its place.
std::u16string cleancharset(std::u16string_view typed, std::u16string_view old);

// charsetitems made to follow the set's new text, keeping the items a plain append or cut
// leaves alone.
void rebuildcharsetitems(std::u16string& charsetitems, std::u16string_view text);

// Carries a set change from `before` to `after` (plain texts) into every row: characters
// that left go from every list, dissolving their pairs; characters that joined become free.
void carrysetchange(LevelTable& table, std::u16string_view before, std::u16string_view after);

// One level as the run hands it to the engine: the k-th character of `changefrom` becomes
// the k-th of `changeto`.
struct ChangeRow {
  std::u16string changefrom;
  std::u16string changeto;
  std::int64_t charsperlevel = 1;
  bool operator==(const ChangeRow&) const = default;
};

// The rows of levels 1..levelcount as plain text; reversing swaps each level's two sides.
std::vector<ChangeRow> makechangerows(const LevelTable& table, std::int32_t levelcount,
                                      bool reverse);

// What the run asks of each chosen document.
struct DocumentChoice {
  bool fieldchoice = false;      // unlink fields and change their results as text
  std::u16string picturechoice;  // "Darkening", "Lightening" or ""
  std::u16string shapechoice;    // "Hide", "Show" or ""
};

// How the engine left a document.
enum class EngineOutcome { notrun, done, stopped, failed };

// The Letter And Number Changer's values for one command: the levels its editor builds and
// its run reads.
struct ChangerState {
  LevelTable levels;  // rows 1..levelrows
  std::int32_t levelcount = 0;
  std::int32_t currentlevel = 0;
  std::u16string charsetitems;
  // Mixed with the clock before every draw, never reset within a command, so draws in one
  // clock tick still differ.
  sys::SeededGenerator random;

  // The run's.
  std::vector<ChangeRow> changerows;
  std::vector<DocumentChoice> choices;  // by chooser row, 1-based (0 unused)
  std::int32_t documentindex = 0;
  EngineOutcome outcome = EngineOutcome::notrun;
};

}  // namespace wordtools::documents
