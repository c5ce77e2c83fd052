/*
 * Keeps a document's styles and applies them to ranges of text. StyleSheet stores StyleData in a
 * StyleList of fixed-size blocks and finds styles through two open-addressing StyleIndex tables:
 * one keyed by name in any case, one keyed by exact id. Each change to the sheet bumps version_. A
 * look is resolved by starting from the document defaults and walking a style's base-style chain,
 * which is capped at 20 links. Style and Styles look a style up by name on every call. applyStyle,
 * resetCharacters and resetParagraphs split a range into stretches of paragraphs that share a
 * style and rewrite their formats through Document's change calls.
 */
#include "platform/word/document/styles.h"

#include <algorithm>
#include <map>
#include <utility>

#include "base/number.h"
#include "base/text.h"
#include "platform/word/document/document.h"
#include "platform/word/document/font.h"
#include "platform/word/document/range.h"
#include "platform/word/text/constants.h"
#include "platform/word/text/error.h"
#include "platform/word/text/text_units.h"

namespace word {

namespace {

// The font-name and other-script-name bits sit just past the property bits in charSet, and the
// tabs bit sits just past the paragraph bits in paraSet (hence bitset<kParaPropCount + 1>).
constexpr int kStyleNameBit = kCharPropCount;
constexpr int kStyleNameOtherBit = kCharPropCount + 1;
constexpr int kTabsBit = kParaPropCount;

// Built-in styles whose names files write in lower case.
constexpr std::pair<const char16_t*, const char16_t*> kFileNames[] = {
    {u"heading 1", u"Heading 1"},
    {u"heading 2", u"Heading 2"},
    {u"heading 3", u"Heading 3"},
    {u"heading 4", u"Heading 4"},
    {u"heading 5", u"Heading 5"},
    {u"heading 6", u"Heading 6"},
    {u"heading 7", u"Heading 7"},
    {u"heading 8", u"Heading 8"},
    {u"heading 9", u"Heading 9"},
    {u"toc 1", u"TOC 1"},
    {u"toc 2", u"TOC 2"},
    {u"toc 3", u"TOC 3"},
    {u"toc 4", u"TOC 4"},
    {u"toc 5", u"TOC 5"},
    {u"toc 6", u"TOC 6"},
    {u"toc 7", u"TOC 7"},
    {u"toc 8", u"TOC 8"},
    {u"toc 9", u"TOC 9"},
    {u"caption", u"Caption"},
    {u"header", u"Header"},
    {u"footer", u"Footer"},
    {u"footnote text", u"Footnote Text"},
    {u"footnote reference", u"Footnote Reference"},
    {u"endnote text", u"Endnote Text"},
    {u"endnote reference", u"Endnote Reference"},
    {u"annotation text", u"Comment Text"},
    {u"annotation reference", u"Comment Reference"},
    {u"page number", u"Page Number"},
    {u"line number", u"Line Number"},
    {u"table of figures", u"Table of Figures"},
    {u"Normal Table", u"Table Normal"},
};

// Built-in styles files name as Word shows them.
constexpr const char16_t* kPlainBuiltIns[] = {
    u"Normal",         u"Default Paragraph Font",
    u"Title",          u"Subtitle",
    u"List Paragraph", u"Table Normal",
    u"No List",        u"Table Grid",
    u"Hyperlink",      u"Strong",
    u"Emphasis",       u"Quote",
    u"Body Text",      u"List Bullet",
    u"List Number",
};

// Names are the same in any case: each character upper-cased.
bool sameName(std::u16string_view a, std::u16string_view b) {
  // Names of different lengths never match; otherwise characters are compared raw first and
  // upper-cased only when they differ, so "heading 1" matches "Heading 1".
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i] && base::toUpper(a[i]) != base::toUpper(b[i])) return false;
  }
  return true;
}

// A hash (FNV-1a, as StyleIndex's) that agrees with sameName.
// FNV-1a leaves names that differ in their last characters close together in the low bits
// that pick a slot; mixing spreads them.
std::uint32_t mixed(std::uint32_t h) {
  // Xor-shifts and multiplies that make every input bit affect the low bits, which StyleIndex
  // masks to choose a slot.
  h ^= h >> 16;
  h *= 0x85ebca6bu;
  h ^= h >> 13;
  h *= 0xc2b2ae35u;
  return h ^ (h >> 16);
}

std::uint32_t nameHash(std::u16string_view name) {
  // FNV-1a over upper-cased units, so any two names that sameName treats as equal hash alike; it
  // uses the same base::toUpper.
  std::uint32_t h = 2166136261u;
  for (char16_t c : name) h = (h ^ base::toUpper(c)) * 16777619u;
  return mixed(h);
}

// Ids are hashed case-sensitively, which matches atId's exact comparison.
std::uint32_t idHash(std::string_view id) { return StyleIndex::hashOf(id); }

// What a heading of Word's own sheet looks like: level, font, size, bold, italic.
struct HeadingLook {
  const char16_t* font;
  double size;
  bool bold, italic;
};
// Indexed by level - 1, so heading() takes only levels 1 to 9.
constexpr HeadingLook kHeadings[] = {
    {u"Arial", 16, true, false},
    {u"Arial", 14, true, true},
    {u"Arial", 13, true, false},
    {u"Times New Roman", 14, true, false},
    {u"Times New Roman", 13, true, true},
    {u"Times New Roman", 11, true, false},
    {u"Times New Roman", 12, false, false},
    {u"Times New Roman", 12, false, true},
    {u"Arial", 11, false, false},
};

// Builds "Heading N" and id "HeadingN", both based on and followed by base; level 2, for example,
// gives Arial 14 bold italic, outline level 2, 12 points before, 3 after, and keep with next.
StyleData heading(int level, const std::u16string& base) {
  StyleData s;
  s.name = u"Heading " + base::cstr(level);
  s.id = "Heading" + std::to_string(level);
  s.baseStyle = base;
  s.nextStyle = base;
  s.builtIn = true;
  const HeadingLook& look = kHeadings[level - 1];
  StyleLook& own = s.lookToChange();
  auto setChar = [&](CharProp p, double v) {
    own.chars.set(p, v);
    own.charSet.set(static_cast<int>(p));
  };
  own.chars.name = look.font;
  // The other-name bit is set while nameOther stays empty, so applyChain clears an inherited
  // nameOther and styleOtherName falls back to the font name.
  own.charSet.set(kStyleNameBit);
  own.charSet.set(kStyleNameOtherBit);
  setChar(CharProp::size, look.size);
  setChar(CharProp::bold, look.bold ? 1 : 0);
  setChar(CharProp::italic, look.italic ? 1 : 0);
  auto setPara = [&](ParaProp p, double v) {
    own.paras.set(p, v);
    own.paraSet.set(static_cast<int>(p));
  };
  setPara(ParaProp::outlineLevel, level);
  setPara(ParaProp::spaceBefore, 12);
  setPara(ParaProp::spaceAfter, 3);
  setPara(ParaProp::keepWithNext, 1);
  return s;
}

std::u16string styleOtherName(const CharacterFormat& f) {
  // An empty nameOther means the other-script font is the main font.
  return f.nameOther.empty() ? f.name : f.nameOther;
}

// Gives text the look of its new style: what it took from the old style follows the new one,
// what was set on it stays.
void restyleChars(CharacterFormat& f, const CharacterFormat& from, const CharacterFormat& to) {
  // Text counts as having taken a value from the old style when it equals that value: with an old
  // size of 12 and a new one of 14, text at 12 becomes 14 and text at 10 stays 10. A value set by
  // hand that equals the old style's value is moved too.
  if (f.name == from.name && styleOtherName(f) == styleOtherName(from)) {
    f.name = to.name;
    f.nameOther = to.nameOther;
  }
  for (int i = 0; i < kCharPropCount; ++i) {
    if (f.values[i] == from.values[i]) f.values[i] = to.values[i];
  }
}

// Paragraphs also give up what was set on them where the new style sets it, as Word does.
void restyleParas(ParagraphFormatValues& f, const ParagraphFormatValues& from,
                  const ParagraphFormatValues& to, const std::bitset<kParaPropCount + 1>& sets) {
  for (int i = 0; i < kParaPropCount; ++i) {
    // A bit in sets overrides direct formatting; otherwise the same equal-to-old rule applies, and
    // tabs are compared as a whole list.
    if (sets[i] || f.values[i] == from.values[i]) f.values[i] = to.values[i];
  }
  if (sets[kTabsBit] || f.tabs == from.tabs) f.tabs = to.tabs;
}

// The paragraphs of a..b as runs of paragraphs that share a style: [start, end, style key].
struct Stretch {
  std::int64_t start, end;
  std::u16string key;
};
std::vector<Stretch> stretches(Document& d, Story& s, std::int64_t a, std::int64_t b) {
  std::vector<Stretch> out;
  // An empty story gives no stretches; otherwise the do-loop always yields at least one, even for
  // a == b.
  if (s.length() == 0) return out;
  std::int64_t p = a;
  do {
    auto para = units::paragraphSpan(s, std::min(p, s.length() - 1));
    const std::u16string& key = d.paraFormats().get(s.paraFormatAt(para.second - 1)).style;
    if (!out.empty() && out.back().key == key && out.back().end == para.first) {
      out.back().end = para.second;
    } else {
      out.push_back({para.first, para.second, key});
    }
    p = para.second;
  } while (p < b && p < s.length());
  return out;
}

}  // namespace

// ---- StyleData -------------------------------------------------------------------------------

StyleData::StyleData(const StyleData& other)
    : name(other.name),
      id(other.id),
      type(other.type),
      baseStyle(other.baseStyle),
      nextStyle(other.nextStyle),
      builtIn(other.builtIn),
      inFile(other.inFile),
      element(other.element),
      look_(other.look_ ? std::make_unique<StyleLook>(*other.look_) : nullptr) {}

// Copies through the copy constructor, so look_ is deep-copied rather than shared.
StyleData& StyleData::operator=(const StyleData& other) {
  if (this != &other) *this = StyleData(other);
  return *this;
}

const StyleLook& StyleData::look() const {
  // Styles that set nothing share one empty look; look_ is only allocated by lookToChange.
  static const StyleLook kNone;
  return look_ ? *look_ : kNone;
}

StyleLook& StyleData::lookToChange() {
  if (!look_) look_ = std::make_unique<StyleLook>();
  return *look_;
}

bool StyleData::operator==(const StyleData& other) const {
  return name == other.name && id == other.id && type == other.type &&
         baseStyle == other.baseStyle && nextStyle == other.nextStyle && builtIn == other.builtIn &&
         inFile == other.inFile && look() == other.look();
}

// ---- StyleList and StyleIndex ----------------------------------------------------------------

StyleList::StyleList(const StyleList& other) : size_(other.size_) {
  // Each copied block reserves kBlock again so that push_back never reallocates a block; StyleData
  // pointers handed out by find then stay valid while styles are added.
  blocks_.reserve(other.blocks_.size());
  for (const std::vector<StyleData>& from : other.blocks_) {
    std::vector<StyleData>& block = blocks_.emplace_back();
    block.reserve(kBlock);
    block.insert(block.end(), from.begin(), from.end());
  }
}

StyleList& StyleList::operator=(const StyleList& other) {
  if (this != &other) *this = StyleList(other);
  return *this;
}

void StyleList::push_back(StyleData style) {
  // A new block starts each time size_ is a multiple of kBlock, so blocks fill in order and the
  // last one is the only one not full.
  if (size_ % kBlock == 0) blocks_.emplace_back().reserve(kBlock);
  blocks_.back().push_back(std::move(style));
  ++size_;
}

std::uint32_t StyleIndex::hashOf(std::string_view key) {
  // The same FNV-1a and mixing as nameHash, but over raw bytes and without case folding.
  std::uint32_t h = 2166136261u;
  for (char c : key) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return mixed(h);
}

void StyleIndex::add(std::uint32_t hash, std::uint32_t pos) {
  // At most half full, so that a search ends soon.
  if (2 * (used_ + 1) > slots_.size()) grow(std::max<std::size_t>(16, 2 * slots_.size()));
  // Linear probing from the hash's low bits; a slot whose pos is kNone is free. Duplicates are not
  // checked here.
  std::size_t i = hash & mask();
  while (slots_[i].pos != kNone) i = (i + 1) & mask();
  slots_[i] = {hash, pos};
  ++used_;
}

void StyleIndex::reserve(std::size_t count) {
  // The smallest power of two of at least 16 and at least twice count: count 20 gives 16, 32, then
  // 64. The table only grows.
  std::size_t slots = 16;
  while (slots < 2 * count) slots *= 2;
  if (slots > slots_.size()) grow(slots);
}

void StyleIndex::clear() {
  // Drops all slots; the next add grows the table back to 16.
  slots_.clear();
  used_ = 0;
}

void StyleIndex::grow(std::size_t slots) {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(slots, Slot{});
  for (const Slot& s : old) {
    if (s.pos == kNone) continue;
    // Entries are re-placed by their stored hash, so no key is hashed again; mask() already
    // reflects the new size.
    std::size_t i = s.hash & mask();
    while (slots_[i].pos != kNone) i = (i + 1) & mask();
    slots_[i] = s;
  }
}

// ---- StyleSheet ------------------------------------------------------------------------------

StyleSheet::StyleSheet() {
  // The built-in sheet: Normal, Heading 1 to 9 based on Normal, and the character style Default
  // Paragraph Font. addMissingBuiltIns copies from it.
  StyleData normal;
  normal.name = u"Normal";
  normal.id = "Normal";
  normal.builtIn = true;
  push(normal);
  for (int level = 1; level <= 9; ++level) push(heading(level, u"Normal"));
  StyleData font;
  font.name = u"Default Paragraph Font";
  font.id = "DefaultParagraphFont";
  font.type = StyleType::character;
  font.builtIn = true;
  push(font);
}

StyleSheet::StyleSheet(CharacterFormat chars, ParagraphFormatValues paras)
    : defaultChars_(std::move(chars)), defaultParas_(std::move(paras)) {
  // A file-loaded sheet starts with no styles; the defaults keep their values but drop their
  // fileXml.
  defaultChars_.fileXml.clear();
  defaultParas_.fileXml.clear();
}

void StyleSheet::reserve(std::size_t count) {
  byName_.reserve(count);
  byId_.reserve(count);
}

void StyleSheet::push(StyleData style) {
  const auto i = static_cast<std::uint32_t>(styles_.size());
  // Every style gets a name entry; the id entry is added only when no earlier style holds that id,
  // so the first holder of an id wins.
  byName_.add(nameHash(style.name), i);
  styles_.push_back(std::move(style));
  indexId(i);
}

void StyleSheet::indexId(std::size_t i) {
  const std::string& id = styles_[i].id;
  if (atId(id) == StyleIndex::kNone) byId_.add(idHash(id), static_cast<std::uint32_t>(i));
}

void StyleSheet::put(std::size_t i, StyleData style) {
  // The name index is left as it is: add calls put only when the new name matches the old one in
  // any case, so the name hash is unchanged.
  StyleData& s = styles_[i];
  const bool idMoved = s.id != style.id;
  s = std::move(style);
  if (!idMoved) return;
  // Another style may hold the old id after this one: the index is made again.
  byId_.clear();
  byId_.reserve(styles_.size());
  for (std::size_t k = 0; k < styles_.size(); ++k) indexId(k);
}

std::uint32_t StyleSheet::at(std::u16string_view name) const {
  // The predicate settles hash collisions; the result is kNone when no style has that name.
  return byName_.find(nameHash(name),
                      [&](std::uint32_t i) { return sameName(styles_[i].name, name); });
}

std::uint32_t StyleSheet::atId(std::string_view id) const {
  return byId_.find(idHash(id), [&](std::uint32_t i) { return styles_[i].id == id; });
}

const StyleData* StyleSheet::find(std::u16string_view name) const {
  const std::uint32_t i = at(name);
  return i == StyleIndex::kNone ? nullptr : &styles_[i];
}

const StyleData* StyleSheet::findId(std::string_view id) const {
  const std::uint32_t i = atId(id);
  return i == StyleIndex::kNone ? nullptr : &styles_[i];
}

void StyleSheet::add(StyleData style) {
  // Styles are replaced by name in any case or appended; version_ is bumped either way.
  ++version_;
  const std::uint32_t i = at(style.name);
  if (i != StyleIndex::kNone) {
    put(i, std::move(style));
  } else {
    push(std::move(style));
  }
}

void StyleSheet::addMissingBuiltIns() {
  // A fresh default sheet supplies the built-ins; missing ones have their base and next styles
  // pointed at this file's default paragraph style.
  StyleSheet builtIns;
  for (const StyleData& s : builtIns.styles_) {
    if (find(s.name)) continue;
    StyleData copy = s;
    if (!copy.baseStyle.empty()) copy.baseStyle = defaultParagraph_;
    if (!copy.nextStyle.empty()) copy.nextStyle = defaultParagraph_;
    // An id the file uses for another style is not taken.
    while (findId(copy.id)) copy.id += "0";
    push(std::move(copy));
  }
  ++version_;
}

// Records the style and its bases that did not come from the file, each at most once. The walk
// ends at a file style, a missing name, a name already recorded (which also ends cycles), or after
// 20 links.
void StyleSheet::markInUse(std::u16string_view name) {
  for (int depth = 0; depth < 20; ++depth) {
    const StyleData* s = find(name);
    if (!s || s->inFile) return;
    if (!inUseNames_.insert(s->name).second) return;
    inUse_.push_back(s->name);
    ++version_;
    name = s->baseStyle;
  }
}

// Gives each name followed by its base chain, derived styles before their bases; a style already
// in the output ends that chain, so shared bases are copied once.
std::vector<StyleData> StyleSheet::withBases(const std::vector<std::u16string>& names) const {
  std::vector<StyleData> out;
  for (std::u16string_view name : names) {
    for (int depth = 0; depth < 20 && !name.empty(); ++depth) {
      const StyleData* s = find(name);
      if (!s || std::any_of(out.begin(), out.end(),
                            [&](const StyleData& o) { return o.name == s->name; })) {
        break;
      }
      out.push_back(*s);
      name = s->baseStyle;
    }
  }
  return out;
}

// Copies are marked as not from the file and given free ids. A base listed after its derived style
// is not yet present when markInUse runs, so it is recorded when its own turn comes.
void StyleSheet::addMissing(const std::vector<StyleData>& styles) {
  for (const StyleData& s : styles) {
    if (find(s.name)) continue;
    StyleData copy = s;
    copy.inFile = false;
    while (findId(copy.id)) copy.id += "0";
    add(std::move(copy));
    markInUse(s.name);
  }
}

std::u16string StyleSheet::paragraphKey(std::u16string_view name) const {
  // The default paragraph style is stored as the empty key and paragraphName maps it back. Other
  // known names take the sheet's spelling; unknown names are kept as given.
  if (sameName(name, defaultParagraph_)) return u"";
  const StyleData* s = find(name);
  return s ? s->name : std::u16string(name);
}

std::u16string StyleSheet::paragraphName(std::u16string_view key) const {
  return key.empty() ? defaultParagraph_ : std::u16string(key);
}

void StyleSheet::applyChain(const StyleData* s, CharacterFormat* chars,
                            ParagraphFormatValues* paras, int depth) const {
  // A missing style or a chain deeper than 20 ends quietly; the depth cap also stops base cycles.
  if (!s || depth > 20) return;
  // Bases are applied first so that a style's own set bits override them; a style naming itself as
  // its base is not followed.
  if (!s->baseStyle.empty() && !sameName(s->baseStyle, s->name)) {
    applyChain(find(s->baseStyle), chars, paras, depth + 1);
  }
  const StyleLook& own = s->look();
  if (chars) {
    if (own.charSet[kStyleNameBit]) chars->name = own.chars.name;
    if (own.charSet[kStyleNameOtherBit]) chars->nameOther = own.chars.nameOther;
    for (int i = 0; i < kCharPropCount; ++i) {
      if (own.charSet[i]) chars->values[i] = own.chars.values[i];
    }
  }
  if (paras) {
    for (int i = 0; i < kParaPropCount; ++i) {
      if (own.paraSet[i]) paras->values[i] = own.paras.values[i];
    }
    if (own.paraSet[kTabsBit]) paras->tabs = own.paras.tabs;
  }
}

CharacterFormat StyleSheet::characterLook(std::u16string_view paraStyle,
                                          std::u16string_view charStyle) const {
  // Defaults, then the paragraph style's chain, then the character style's chain; an empty
  // paraStyle means the default paragraph style.
  CharacterFormat f = defaultChars_;
  applyChain(find(paragraphName(paraStyle)), &f, nullptr, 0);
  if (!charStyle.empty()) applyChain(find(charStyle), &f, nullptr, 0);
  f.style = std::u16string(charStyle);
  return f;
}

ParagraphFormatValues StyleSheet::paragraphLook(std::u16string_view paraStyle) const {
  ParagraphFormatValues f = defaultParas_;
  applyChain(find(paragraphName(paraStyle)), nullptr, &f, 0);
  f.style = std::u16string(paraStyle);
  return f;
}

void StyleSheet::styleLook(std::u16string_view name, CharacterFormat& chars,
                           ParagraphFormatValues& paras) const {
  // Unlike paragraphLook, an empty name gives the defaults alone and is not mapped to the default
  // paragraph style.
  chars = defaultChars_;
  paras = defaultParas_;
  if (!name.empty()) applyChain(find(name), &chars, &paras, 0);
}

void StyleSheet::markInFile(std::u16string_view name) {
  const std::uint32_t i = at(name);
  if (i != StyleIndex::kNone) styles_[i].inFile = true;
}

std::u16string StyleSheet::shownName(std::u16string_view fileName) {
  // Only exact-case file spellings are mapped, for example "annotation text" to "Comment Text";
  // other names come back unchanged.
  for (const auto& [file, shown] : kFileNames) {
    if (fileName == file) return shown;
  }
  return std::u16string(fileName);
}

std::u16string StyleSheet::fileName(std::u16string_view shownName) {
  for (const auto& [file, shown] : kFileNames) {
    if (shownName == shown) return file;
  }
  return std::u16string(shownName);
}

bool StyleSheet::isBuiltInName(std::u16string_view shownName) {
  for (const auto& [file, shown] : kFileNames) {
    if (shownName == shown) return true;
  }
  // A shown name is built in if either table lists it.
  return std::any_of(std::begin(kPlainBuiltIns), std::end(kPlainBuiltIns),
                     [&](const char16_t* n) { return shownName == n; });
}

// ---- Style and Styles ------------------------------------------------------------------------

Style::Style(std::shared_ptr<Document> doc, std::u16string name)
    : doc_(std::move(doc)), name_(std::move(name)) {}

const StyleData& Style::data() const {
  // The name is looked up again on each call, so a removed or renamed style raises objectDeleted.
  doc_->checkOpen();
  const StyleData* s = doc_->styleSheet().find(name_);
  if (!s) Error::objectDeleted();
  return *s;
}

std::u16string Style::nameLocal() const { return data().name; }
StyleType Style::type() const { return data().type; }
std::u16string Style::baseStyle() const { return data().baseStyle; }
bool Style::builtIn() const { return data().builtIn; }

Font Style::font() const {
  const StyleData& s = data();
  const StyleSheet& sheet = doc_->styleSheet();
  // A character style is resolved over the default paragraph style; any other type is resolved as
  // a paragraph style.
  CharacterFormat look = s.type == StyleType::character ? sheet.characterLook(u"", s.name)
                                                        : sheet.characterLook(s.name, u"");
  Font f;
  f.setName(look.name);
  if (!look.nameOther.empty()) f.setNameOther(look.nameOther);
  for (int i = 0; i < kCharPropCount; ++i) f.set(static_cast<CharProp>(i), look.values[i]);
  return f;
}

ParagraphFormat Style::paragraphFormat() const {
  ParagraphFormatValues look = doc_->styleSheet().paragraphLook(data().name);
  ParagraphFormat f;
  for (int i = 0; i < kParaPropCount; ++i) f.set(static_cast<ParaProp>(i), look.values[i]);
  for (const TabStop& t : look.tabs) f.addTabStop(t);
  return f;
}

std::int32_t Styles::count() const {
  doc_->checkOpen();
  return static_cast<std::int32_t>(doc_->styleSheet().list().size());
}

Style Styles::item(std::int32_t index) const {
  doc_->checkOpen();
  // A negative index is a built-in constant turned into its name; positive indexes are 1-based.
  if (index < 0) return item(builtinStyleName(index));
  const auto& list = doc_->styleSheet().list();
  if (index < 1 || index > static_cast<std::int32_t>(list.size())) Error::noSuchMember();
  return Style(doc_, list[static_cast<std::size_t>(index - 1)].name);
}

Style Styles::item(std::u16string_view name) const {
  doc_->checkOpen();
  const StyleData* s = doc_->styleSheet().find(name);
  if (!s) Error::noSuchMember();
  return Style(doc_, s->name);
}

std::u16string builtinStyleName(std::int32_t index) {
  if (index == builtinStyle::normal) return u"Normal";
  if (index == builtinStyle::defaultParagraphFont) return u"Default Paragraph Font";
  // The heading constants run downward: heading1 is Heading 1 and heading1 - 2 is Heading 3, down
  // to heading1 - 8 for Heading 9. Other indexes give an empty name.
  if (index <= builtinStyle::heading1 && index >= builtinStyle::heading1 - 8) {
    return u"Heading " + base::cstr(builtinStyle::heading1 - index + 1);
  }
  return u"";
}

// ---- Range.Style -----------------------------------------------------------------------------

std::u16string styleOf(const Range& r) {
  Document& d = r.document();
  Story& s = r.storyRef();
  // Even an empty story reports the default paragraph style.
  if (s.length() == 0) return d.styleSheet().defaultParagraphStyle();
  std::int64_t a = r.start(), b = r.end();
  // A character style that covers the whole range is what Word names.
  std::u16string charStyle;
  bool uniform = true, first = true;
  auto seeChar = [&](std::uint32_t id) {
    const std::u16string& st = d.charFormats().get(id).style;
    if (first) charStyle = st;
    uniform = uniform && st == charStyle;
    first = false;
  };
  if (a == b) {
    // A collapsed range reads the character at a, clamped to the story's last character.
    seeChar(s.charFormatAt(std::min(a, s.length() - 1)));
  } else {
    s.charRuns().forEach(a, b - a,
                         [&](std::int64_t, std::int64_t, std::uint32_t id) { seeChar(id); });
  }
  // Mixed character styles, or text partly without one, fall through to the paragraph styles.
  if (uniform && !charStyle.empty()) return charStyle;
  const StyleSheet& sheet = d.styleSheet();
  // Raising b to a + 1 makes a collapsed range still see its paragraph. parts is not empty because
  // the story is not.
  std::vector<Stretch> parts = stretches(d, s, a, std::max(b, a + 1));
  std::u16string name = sheet.paragraphName(parts.front().key);
  for (const Stretch& p : parts) {
    // Paragraphs with different styles make the result empty.
    if (!sameName(sheet.paragraphName(p.key), name)) return u"";
  }
  return name;
}

void applyStyle(Range& r, std::u16string_view name) {
  Document& d = r.document();
  d.checkOpen();
  const StyleData* style = d.styleSheet().find(name);
  if (!style) Error::noSuchMember();
  // Table and list styles are ignored without raising.
  if (style->type == StyleType::table || style->type == StyleType::list) return;
  std::u16string styleName = style->name;
  Story& s = r.storyRef();
  if (s.length() == 0) return;
  d.styleSheet().markInUse(styleName);
  // Opens a Document::Action named "Style" that holds a lambda to apply the same style to a range
  // again.
  Document::Action act(d, u"Style", [styleName](Range& again) { applyStyle(again, styleName); });
  const StyleSheet& sheet = d.styleSheet();
  style = sheet.find(styleName);
  // Caches one resolved look per pair of paragraph and character style, so the chains are walked
  // once per pair rather than once per run.
  std::map<std::pair<std::u16string, std::u16string>, CharacterFormat> looks;
  auto look = [&](const std::u16string& para,
                  const std::u16string& chars) -> const CharacterFormat& {
    auto key = std::make_pair(para, chars);
    auto it = looks.find(key);
    if (it == looks.end()) it = looks.emplace(key, sheet.characterLook(para, chars)).first;
    return it->second;
  };
  std::int64_t a = r.start(), b = r.end();
  if (style->type == StyleType::character) {
    // "Default Paragraph Font" takes the character style away.
    std::u16string newStyle =
        style->builtIn && style->name == u"Default Paragraph Font" ? std::u16string() : style->name;
    // Each run is moved from its old character style's look to the new one under its paragraph's
    // style, within a..b only.
    for (const Stretch& p : stretches(d, s, a, std::max(b, a + 1))) {
      std::int64_t from = std::max(a, p.start), to = std::min(b, p.end);
      d.changeCharFormat(s, from, to, [&](CharacterFormat& f) {
        restyleChars(f, look(p.key, f.style), look(p.key, newStyle));
        f.style = newStyle;
      });
    }
    return;
  }
  std::u16string newKey = sheet.paragraphKey(styleName);
  // What the new style sets, through its base styles.
  std::bitset<kParaPropCount + 1> sets;
  const StyleData* link = style;
  for (int depth = 0; link && depth < 20; ++depth) {
    sets |= link->look().paraSet;
    link = link->baseStyle.empty() ? nullptr : sheet.find(link->baseStyle);
  }
  ParagraphFormatValues to = sheet.paragraphLook(newKey);
  // Paragraph styles change whole paragraphs, even where the range covers only part of one.
  // Characters keep their own style but follow the change of paragraph look.
  for (const Stretch& p : stretches(d, s, a, std::max(b, a + 1))) {
    ParagraphFormatValues from = sheet.paragraphLook(p.key);
    d.changeCharFormat(s, p.start, p.end, [&](CharacterFormat& f) {
      restyleChars(f, look(p.key, f.style), look(newKey, f.style));
    });
    d.changeParaFormat(s, p.start, p.end, [&](ParagraphFormatValues& f) {
      restyleParas(f, from, to, sets);
      f.style = newKey;
    });
  }
}

void resetCharacters(Range& r) {
  Document& d = r.document();
  Story& s = r.storyRef();
  std::int64_t a = r.start(), b = r.end();
  // An empty range resets nothing.
  if (b <= a) return;
  const StyleSheet& sheet = d.styleSheet();
  for (const Stretch& p : stretches(d, s, a, b)) {
    d.changeCharFormat(s, std::max(a, p.start), std::min(b, p.end),
                       [&](CharacterFormat& f) { f = sheet.characterLook(p.key, f.style); });
  }
}

void resetParagraphs(Range& r) {
  Document& d = r.document();
  Story& s = r.storyRef();
  if (s.length() == 0) return;
  const StyleSheet& sheet = d.styleSheet();
  for (const Stretch& p : stretches(d, s, r.start(), std::max(r.end(), r.start() + 1))) {
    d.changeParaFormat(s, p.start, p.end,
                       [&](ParagraphFormatValues& f) { f = sheet.paragraphLook(f.style); });
  }
}

}  // namespace word
