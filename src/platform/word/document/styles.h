// A document's style sheet and Word's Styles and Style over it. Paragraph and character formats
// name their style (formats.h); a format holds the look it ends up with, so the sheet says what
// part of that look comes from the style: what a new style takes away and gives, and what
// Reset leaves. Applying a style goes through Range::setStyle.
#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/word/text/formats.h"

namespace word {

class Document;
class Font;
class ParagraphFormat;
class Range;

// Word's WdStyleType.
enum class StyleType : std::int32_t { paragraph = 1, character = 2, table = 3, list = 4 };

// Word's WdBuiltinStyle for the styles every document has.
namespace builtinStyle {
inline constexpr std::int32_t normal = -1;
inline constexpr std::int32_t heading1 = -2;  // down to heading 9 at -10
inline constexpr std::int32_t defaultParagraphFont = -66;
}  // namespace builtinStyle

// What a style itself sets over its base style: the values, and which of them it sets (the
// character bits past the properties: the name, NameOther; the paragraph's: the tabs).
struct StyleLook {
  CharacterFormat chars;
  std::bitset<kCharPropCount + 2> charSet;
  ParagraphFormatValues paras;
  std::bitset<kParaPropCount + 1> paraSet;
  bool operator==(const StyleLook&) const = default;
};

struct StyleData {
  std::u16string name;  // as Word shows it (NameLocal)
  std::string id;       // the file's styleId
  StyleType type = StyleType::paragraph;
  std::u16string baseStyle;  // the style it is based on, "" for none
  // The style of the paragraph that Enter at the end of one of this style starts; "" for
  // this style again.
  std::u16string nextStyle;
  bool builtIn = false;
  bool inFile = false;  // defined in the file's styles part
  // A table or list style's element as its file gave it: what the model does not hold of it
  // (borders, shading), written whole where a document that lacks the style takes it.
  std::shared_ptr<const std::string> element;

  StyleData() = default;
  StyleData(const StyleData& other);
  StyleData& operator=(const StyleData& other);
  StyleData(StyleData&&) noexcept = default;
  StyleData& operator=(StyleData&&) noexcept = default;

  // What the style sets; one that sets nothing shares an empty look.
  const StyleLook& look() const;
  StyleLook& lookToChange();
  bool operator==(const StyleData& other) const;

 private:
  // Kept apart: it is most of a style's size, and a style that sets nothing needs none.
  std::unique_ptr<StyleLook> look_;
};

// A sheet's styles in order, in blocks that stay where they are: adding a style moves none,
// and a long sheet costs an allocation a block rather than one a style.
class StyleList {
 public:
  StyleList() = default;
  StyleList(const StyleList& other);
  StyleList& operator=(const StyleList& other);
  StyleList(StyleList&&) noexcept = default;
  StyleList& operator=(StyleList&&) noexcept = default;

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const StyleData& operator[](std::size_t i) const { return blocks_[i / kBlock][i % kBlock]; }
  StyleData& operator[](std::size_t i) { return blocks_[i / kBlock][i % kBlock]; }
  void push_back(StyleData style);

  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = StyleData;
    using difference_type = std::ptrdiff_t;
    using pointer = const StyleData*;
    using reference = const StyleData&;
    const_iterator() = default;
    const_iterator(const StyleList* list, std::size_t i) : list_(list), i_(i) {}
    reference operator*() const { return (*list_)[i_]; }
    pointer operator->() const { return &(*list_)[i_]; }
    const_iterator& operator++() {
      ++i_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator was = *this;
      ++i_;
      return was;
    }
    bool operator==(const const_iterator& o) const { return i_ == o.i_; }

   private:
    const StyleList* list_ = nullptr;
    std::size_t i_ = 0;
  };
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size_}; }

 private:
  static constexpr std::size_t kBlock = 64;
  // Each block is reserved whole when made, so it never reallocates.
  std::vector<std::vector<StyleData>> blocks_;
  std::size_t size_ = 0;
};

// Positions in a StyleList found by a key's hash: an open table of (hash, position) slots that
// holds no keys of its own, so that an index costs 8 bytes a slot and no allocation a style.
class StyleIndex {
 public:
  static constexpr std::uint32_t kNone = 0xffffffffu;
  // The position whose key same() accepts (keys are added once each), kNone for none.
  template <typename Same>
  std::uint32_t find(std::uint32_t hash, Same same) const {
    if (slots_.empty()) return kNone;
    for (std::size_t i = hash & mask(); slots_[i].pos != kNone; i = (i + 1) & mask()) {
      if (slots_[i].hash == hash && same(slots_[i].pos)) return slots_[i].pos;
    }
    return kNone;
  }
  // A hash of a key taken as it is (an id); names are hashed in any case by the sheet.
  static std::uint32_t hashOf(std::string_view key);
  // Adds a position for a key not yet in the table.
  void add(std::uint32_t hash, std::uint32_t pos);
  void reserve(std::size_t count);
  void clear();

 private:
  struct Slot {
    std::uint32_t hash = 0;
    std::uint32_t pos = kNone;
  };
  std::size_t mask() const { return slots_.size() - 1; }
  void grow(std::size_t slots);
  std::vector<Slot> slots_;
  std::size_t used_ = 0;
};

class StyleSheet {
 public:
  // Word's built-in styles (Normal, Heading 1 to 9, Default Paragraph Font) over the model's
  // default formats: the sheet of a new document.
  StyleSheet();
  // A sheet of the given defaults and no style yet, for a reader to fill.
  StyleSheet(CharacterFormat chars, ParagraphFormatValues paras);

  // In order; a style added later leaves the others where they are.
  const StyleList& list() const { return styles_; }
  // Room for that many styles in the indexes, for a reader that knows how many come.
  void reserve(std::size_t count);
  // By name, in any case; nullptr when the sheet has none.
  const StyleData* find(std::u16string_view name) const;
  // The style of that file id, nullptr when none.
  const StyleData* findId(std::string_view id) const;
  // Adds a style, or replaces the one of its name.
  void add(StyleData style);
  // Adds the built-in styles the sheet lacks, not yet in the file.
  void addMissingBuiltIns();
  // Marks a style as one the file must define (it is in use).
  void markInUse(std::u16string_view name);
  // The styles the names stand for, each with its base styles, once each.
  std::vector<StyleData> withBases(const std::vector<std::u16string>& names) const;
  // Adds the styles this sheet lacks by name (text copied in from another document uses them).
  void addMissing(const std::vector<StyleData>& styles);
  const std::vector<std::u16string>& inUse() const { return inUse_; }

  // The paragraph style of text whose format names none.
  const std::u16string& defaultParagraphStyle() const { return defaultParagraph_; }
  void setDefaultParagraphStyle(std::u16string name) { defaultParagraph_ = std::move(name); }
  // How a format names a paragraph style: "" for the default one, else the style's own name (a
  // file's paragraph may name the default style too).
  std::u16string paragraphKey(std::u16string_view name) const;
  // The name of the paragraph style a format names.
  std::u16string paragraphName(std::u16string_view key) const;

  // The look text takes from a paragraph style (a key) and a character style ("" none).
  CharacterFormat characterLook(std::u16string_view paraStyle, std::u16string_view charStyle) const;
  ParagraphFormatValues paragraphLook(std::u16string_view paraStyle) const;
  // The defaults with one style's chain over them ("" for the defaults alone).
  void styleLook(std::u16string_view name, CharacterFormat& chars,
                 ParagraphFormatValues& paras) const;
  // The file's styles part now defines the style (written without counting as a change).
  void markInFile(std::u16string_view name);

  const CharacterFormat& defaultChars() const { return defaultChars_; }
  const ParagraphFormatValues& defaultParas() const { return defaultParas_; }
  // Counts changes, for the file writer's digest.
  std::uint64_t version() const { return version_; }

  // The name Word shows for a built-in style's name in a file ("heading 1" -> "Heading 1"),
  // and back.
  static std::u16string shownName(std::u16string_view fileName);
  static std::u16string fileName(std::u16string_view shownName);
  static bool isBuiltInName(std::u16string_view shownName);

 private:
  void applyChain(const StyleData* s, CharacterFormat* chars, ParagraphFormatValues* paras,
                  int depth) const;

  // Adds a style of a name the sheet lacks, or the one in its place.
  void push(StyleData style);
  void put(std::size_t i, StyleData style);

  std::uint32_t at(std::u16string_view name) const;
  std::uint32_t atId(std::string_view id) const;
  void indexId(std::size_t i);

  StyleList styles_;
  // Where each style stands in styles_: by its name in any case, and by id (the first style of
  // that id).
  StyleIndex byName_;
  StyleIndex byId_;
  std::u16string defaultParagraph_ = u"Normal";
  std::vector<std::u16string> inUse_;
  std::unordered_set<std::u16string> inUseNames_;
  CharacterFormat defaultChars_;
  ParagraphFormatValues defaultParas_;
  std::uint64_t version_ = 0;
};

// Word's Style: a handle on a style of a document's sheet, by name.
class Style {
 public:
  Style(std::shared_ptr<Document> doc, std::u16string name);
  std::u16string nameLocal() const;
  StyleType type() const;
  // The name of the style it is based on, "" for none.
  std::u16string baseStyle() const;
  bool builtIn() const;
  // Detached copies of the look the style gives.
  Font font() const;
  ParagraphFormat paragraphFormat() const;

 private:
  const StyleData& data() const;
  std::shared_ptr<Document> doc_;
  std::u16string name_;
};

// Word's Styles: the document's styles in the sheet's order.
class Styles {
 public:
  explicit Styles(std::shared_ptr<Document> doc) : doc_(std::move(doc)) {}
  std::int32_t count() const;
  // 1-based; a negative index is a WdBuiltinStyle. Raises 5941 for none.
  Style item(std::int32_t index) const;
  // By name in any case; raises 5941 for none.
  Style item(std::u16string_view name) const;

 private:
  std::shared_ptr<Document> doc_;
};

// The name of a WdBuiltinStyle, "" for one this model does not know.
std::u16string builtinStyleName(std::int32_t index);

// Range.Style: the character style when one covers the whole range, else the paragraphs'
// style; "" where it varies.
std::u16string styleOf(const Range& r);
// Applies a style by name as one undoable action: a paragraph style to the paragraphs the
// range touches, a character style to the range. Raises 5941 for a style the sheet lacks.
void applyStyle(Range& r, std::u16string_view name);
// Takes away what was set on the characters (the paragraphs r touches) beyond their styles.
void resetCharacters(Range& r);
void resetParagraphs(Range& r);

}  // namespace word
