// Bulleted and numbered paragraphs. The document keeps its lists' definitions (how each level
// is numbered); a paragraph belongs to one by its format's listId and listLevel. The numbers
// are not stored: they are counted over the story's paragraphs in order whenever asked.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace word {

class Document;
class Range;
class Story;

// Word's WdListNumberStyle, for the kinds of numbers the model counts in.
enum class ListNumberStyle : std::int32_t {
  arabic = 0,
  upperRoman = 1,
  lowerRoman = 2,
  upperLetter = 3,
  lowerLetter = 4,
  arabicLZ = 22,
  bullet = 23,
  none = 255,
};

// Word's WdListType.
enum class ListType : std::int32_t {
  noNumbering = 0,
  listNumOnly = 1,
  bullet = 2,
  simpleNumbering = 3,
  outlineNumbering = 4,
  mixedNumbering = 5,
  pictureBullet = 6,
};

inline constexpr int kListLevels = 9;

struct ListLevel {
  ListNumberStyle style = ListNumberStyle::arabic;
  // What stands before the paragraph: "%1" is this list's level-1 number, "%2" level 2's,
  // and so on; a bullet's text is the bullet.
  std::u16string text = u"%1.";
  std::int32_t start = 1;
  bool operator==(const ListLevel&) const = default;
};

struct ListDefinition {
  std::int32_t id = 0;  // what the paragraphs' listId holds (a file's numId)
  std::array<ListLevel, kListLevels> levels;
  // Levels that number within one another ("1.1"), as an outline does.
  bool outline = false;
  // Lists with the same counter count on from one another (a file's lists of one abstract
  // numbering).
  std::int64_t counter = 0;
  // Made here rather than read; basedOn is the list whose numbering it restarts, or 0.
  bool made = false;
  std::int32_t basedOn = 0;
  // The file's abstract numbering, -1 for one made here.
  std::int32_t abstractId = -1;
  // The file's abstract numbering element: what the model does not hold of the levels (their
  // fonts, indents), written whole for a copy of the list in another document.
  std::shared_ptr<const std::string> element;
  // A file's list whose levels start where it says rather than where its abstract numbering
  // does (a restart, or a list starting at 5): its first paragraph of a level begins the
  // counter's count there afresh, and a copy writes its starts again.
  bool restarts = false;
  // What it holds, the file's element aside.
  bool operator==(const ListDefinition& o) const {
    return id == o.id && levels == o.levels && outline == o.outline && counter == o.counter &&
           made == o.made && basedOn == o.basedOn && abstractId == o.abstractId &&
           restarts == o.restarts;
  }
};

class ListTable {
 public:
  const ListDefinition* find(std::int32_t id) const;
  // A definition read from a file, under its own id.
  void put(ListDefinition d);
  // A new definition under an id above every other; returns the id.
  std::int32_t add(ListDefinition d);
  const std::vector<ListDefinition>& list() const { return defs_; }
  bool empty() const { return defs_.empty(); }

 private:
  std::vector<ListDefinition> defs_;
  // Where each id stands in defs_: counting a story looks a list up for every run.
  std::unordered_map<std::int32_t, std::size_t> index_;
  std::int32_t top_ = 0;
};

// A definition with every level of one look: a bullet, or numbers of the style followed by
// `after` ("." or ")").
ListDefinition bulletList(std::u16string_view bullet);
ListDefinition numberList(ListNumberStyle style, std::u16string_view after);

// n in the style: 4 -> "4", "iv", "d", "D", "IV"; "" for none and bullets.
std::u16string listNumber(std::int32_t n, ListNumberStyle style);

ListType listTypeOf(const ListDefinition& d, int level);

// A listed paragraph as counted.
struct ListMark {
  std::int64_t start = 0;  // where the paragraph starts
  std::int32_t listId = 0;
  int level = 0;
  std::int32_t value = 0;  // its number at its level
  std::u16string text;     // the list string
};

// The listed paragraphs of the story in order, up to the one holding upTo (all by default).
// Paragraphs of lists the document does not define are left out.
std::vector<ListMark> listMarks(Document& doc, Story& story, std::int64_t upTo = INT64_MAX);

// Word's ListFormat of a range: the list of its first paragraph, and the list actions over all
// its paragraphs, each one undoable action.
class ListFormat {
 public:
  explicit ListFormat(const Range& range);
  ListFormat(const ListFormat& other);
  ~ListFormat();

  std::int32_t listType() const;
  // 1 to 9; 1 for a paragraph in no list.
  std::int32_t listLevelNumber() const;
  void setListLevelNumber(std::int32_t level);
  std::u16string listString() const;
  std::int32_t listValue() const;

  // Bullets (numbers) as Word gives them by default, continuing a bulleted (numbered) list
  // just before; on paragraphs that have them already, they come off.
  void applyBulletDefault();
  void applyNumberDefault();
  void removeNumbers();

  // The look of the first paragraph's list at its level as one of the gallery's names below,
  // "none" outside a list, "" for a look the gallery does not hold.
  std::u16string galleryLook() const;
  // Gives the paragraphs the gallery's look ("none" takes them out of their lists).
  void applyGalleryLook(const std::u16string& look);
  // The first paragraph's number at its level when its list has one, else 0.
  std::int32_t startAt() const;
  // Numbers the first paragraph's list from the first paragraph on from start.
  void restartAt(std::int32_t start);

 private:
  std::unique_ptr<Range> range_;
};

// Word's ListParagraphs of a range: its listed paragraphs, in order, as ranges over them.
class ListParagraphs {
 public:
  explicit ListParagraphs(const Range& range);
  ListParagraphs(const ListParagraphs& other);
  ~ListParagraphs();
  std::int32_t count() const { return static_cast<std::int32_t>(starts_.size()); }
  // 1-based; raises 5941 past the end.
  Range item(std::int32_t index) const;

 private:
  std::unique_ptr<Range> range_;
  std::vector<std::int64_t> starts_;
};

// The gallery of looks the Bullets and Numbering dialog offers: each one's caption and name.
const std::vector<std::pair<std::u16string, std::u16string>>& listGallery();

}  // namespace word
