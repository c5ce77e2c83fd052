/*
 * Keeps list definitions in a ListTable keyed by id, turns paragraph marks into numbering text,
 * and backs Range's ListFormat and ListParagraphs. A paragraph belongs to a list through the
 * listId and listLevel values of its paragraph format, and every change goes through
 * Document::changeParaFormat inside a named Document::Action. Numbers are counted per definition
 * counter while listMarks walks the paragraph runs in order. Reads on a ListFormat look only at
 * the first whole paragraph its range touches.
 */
#include "platform/word/document/lists.h"

#include <algorithm>
#include <optional>
#include <set>
#include <unordered_map>
#include <utility>

#include "base/number.h"
#include "base/text.h"
#include "platform/word/document/document.h"
#include "platform/word/document/range.h"
#include "platform/word/text/error.h"
#include "platform/word/text/story.h"
#include "platform/word/text/text_units.h"

namespace word {

namespace {

// Ids of lists made here count apart from every list read from a file.
constexpr std::int64_t kOwnCounter = std::int64_t{1} << 32;

// Greedy subtraction over the value table: 1994 takes m, cm, xc, iv to give "mcmxciv"; n of 0 or
// less gives "".
std::u16string roman(std::int32_t n) {
  static constexpr std::pair<int, const char16_t*> kDigits[] = {
      {1000, u"m"}, {900, u"cm"}, {500, u"d"}, {400, u"cd"}, {100, u"c"}, {90, u"xc"}, {50, u"l"},
      {40, u"xl"},  {10, u"x"},   {9, u"ix"},  {5, u"v"},    {4, u"iv"},  {1, u"i"}};
  std::u16string out;
  for (auto [value, digits] : kDigits) {
    for (; n >= value; n -= value) out += digits;
  }
  return out;
}

// One gallery entry: name is what applyGalleryLook and galleryLook use, caption is what
// listGallery shows.
struct Look {
  const char16_t* name;
  const char16_t* caption;
  ListNumberStyle style;
  const char16_t* text;  // the bullet, or what follows the number
};

const Look kLooks[] = {
    {u"bullet", u"\u2022 Bullet", ListNumberStyle::bullet, u"\u2022"},
    {u"circle", u"o Circle", ListNumberStyle::bullet, u"o"},
    {u"square", u"\u25aa Square", ListNumberStyle::bullet, u"\u25aa"},
    {u"1.", u"1. 2. 3.", ListNumberStyle::arabic, u"."},
    {u"1)", u"1) 2) 3)", ListNumberStyle::arabic, u")"},
    {u"a.", u"a. b. c.", ListNumberStyle::lowerLetter, u"."},
    {u"A.", u"A. B. C.", ListNumberStyle::upperLetter, u"."},
    {u"i.", u"i. ii. iii.", ListNumberStyle::lowerRoman, u"."},
    {u"I.", u"I. II. III.", ListNumberStyle::upperRoman, u"."},
};

// Linear search by exact name; an unknown name gives nullptr.
const Look* lookNamed(std::u16string_view name) {
  for (const Look& l : kLooks) {
    if (name == l.name) return &l;
  }
  return nullptr;
}

ListDefinition definitionOf(const Look& l) {
  return l.style == ListNumberStyle::bullet ? bulletList(l.text) : numberList(l.style, l.text);
}

// The gallery's name for the look of a list's level, "" for one it does not hold.
std::u16string lookOf(const ListDefinition& d, int level) {
  // level must lie in 0..kListLevels-1; callers pass values that levelOf has clamped.
  const ListLevel& lv = d.levels[level];
  // A numbered level's text is "%N" plus its suffix, so level 0 of the "1)" look is "%1)" and
  // would not match "%1.".
  std::u16string own = u"%" + base::cstr(level + 1);
  for (const Look& l : kLooks) {
    if (lv.style != l.style) continue;
    if (l.style == ListNumberStyle::bullet ? lv.text == l.text : lv.text == own + l.text) {
      return l.name;
    }
  }
  return u"";
}

bool isBullet(const ListDefinition& d, int level) {
  return d.levels[level].style == ListNumberStyle::bullet;
}

int levelOf(const ParagraphFormatValues& f) {
  // Clamping keeps a stray stored level inside the levels array.
  return std::clamp(static_cast<int>(f.get(ParaProp::listLevel)), 0, kListLevels - 1);
}

std::int32_t listIdOf(const ParagraphFormatValues& f) {
  return static_cast<std::int32_t>(f.get(ParaProp::listId));
}

// The whole paragraphs a range touches, as Word's paragraph formatting takes them.
std::pair<std::int64_t, std::int64_t> paragraphsOf(const Range& r) {
  return units::wholeParagraphs(r.storyRef(), r.start(), r.end());
}

// The format of the paragraph that starts at pos (or holds it).
const ParagraphFormatValues& paragraphFormat(Document& d, Story& s, std::int64_t pos) {
  // Taking min with length-1 maps a position at the story's end onto the last paragraph; the
  // format is read at the paragraph mark, one before the span's end. The story must not be empty.
  std::int64_t mark = units::paragraphSpan(s, std::min(pos, s.length() - 1)).second - 1;
  return d.paraFormats().get(s.paraFormatAt(mark));
}

// The list of the paragraph before pos, when it has a defined one.
const ListDefinition* listBefore(Document& d, Story& s, std::int64_t pos, int* level) {
  // At position 0 there is no paragraph before. At a paragraph start, pos-1 is the previous
  // paragraph's mark, which carries its format.
  if (pos == 0) return nullptr;
  const ParagraphFormatValues& f = d.paraFormats().get(s.paraFormatAt(pos - 1));
  const ListDefinition* def = d.lists().find(listIdOf(f));
  if (def) *level = levelOf(f);
  return def;
}

}  // namespace

// ---- Definitions ----------------------------------------------------------------------------

const ListDefinition* ListTable::find(std::int32_t id) const {
  auto it = index_.find(id);
  // index_ holds each id's position in defs_.
  return it == index_.end() ? nullptr : &defs_[it->second];
}

void ListTable::put(ListDefinition d) {
  // top_ only grows, so add never hands out an id that put has already seen. Putting an existing
  // id replaces that definition in place and keeps its position.
  top_ = std::max(top_, d.id);
  if (auto it = index_.find(d.id); it != index_.end()) {
    defs_[it->second] = std::move(d);
    return;
  }
  index_[d.id] = defs_.size();
  defs_.push_back(std::move(d));
}

std::int32_t ListTable::add(ListDefinition d) {
  // The new id is one past the highest seen, and after put top_ equals it, so the return is the
  // new id. The counter is offset by kOwnCounter plus the id, so each list made here counts on its
  // own.
  d.id = top_ + 1;
  d.made = true;
  d.abstractId = -1;
  d.counter = kOwnCounter + d.id;
  put(std::move(d));
  return top_;
}

ListDefinition bulletList(std::u16string_view bullet) {
  ListDefinition d;
  // Every level shows the same bullet and starts at 1.
  for (ListLevel& lv : d.levels) lv = {ListNumberStyle::bullet, std::u16string(bullet), 1};
  return d;
}

ListDefinition numberList(ListNumberStyle style, std::u16string_view after) {
  ListDefinition d;
  for (int i = 0; i < kListLevels; ++i) {
    // Level i refers to its own number: level 2 with ")" becomes "%3)".
    d.levels[i] = {style, u"%" + base::cstr(i + 1) + std::u16string(after), 1};
  }
  return d;
}

std::u16string listNumber(std::int32_t n, ListNumberStyle style) {
  switch (style) {
    case ListNumberStyle::bullet:
    case ListNumberStyle::none:
      return u"";
    case ListNumberStyle::arabicLZ:
      // Leading zero only for 0..9: 7 gives "07", 12 gives "12".
      return (n >= 0 && n < 10 ? u"0" : u"") + base::cstr(n);
    case ListNumberStyle::lowerRoman:
    case ListNumberStyle::upperRoman:
      // Values outside 1..3999 fall through to plain digits.
      if (n <= 0 || n >= 4000) break;
      return style == ListNumberStyle::upperRoman ? base::ucase(roman(n)) : roman(n);
    case ListNumberStyle::lowerLetter:
    case ListNumberStyle::upperLetter: {
      if (n <= 0) break;
      // a..z, then aa..zz, and so on
      std::u16string s(static_cast<std::size_t>((n - 1) / 26 + 1),
                       static_cast<char16_t>(u'a' + (n - 1) % 26));
      return style == ListNumberStyle::upperLetter ? base::ucase(s) : s;
    }
    default:
      break;
  }
  return base::cstr(n);
}

ListType listTypeOf(const ListDefinition& d, int level) {
  // For outline lists the mix of levels decides: bullets and numbers give mixed, numbers alone
  // give outline; all bullets falls through to the level's own type.
  if (d.outline) {
    bool bullets = false, numbers = false;
    for (const ListLevel& lv : d.levels) {
      if (lv.style == ListNumberStyle::bullet) bullets = true;
      if (lv.style != ListNumberStyle::bullet && lv.style != ListNumberStyle::none) numbers = true;
    }
    if (bullets && numbers) return ListType::mixedNumbering;
    if (numbers) return ListType::outlineNumbering;
  }
  return isBullet(d, level) ? ListType::bullet : ListType::simpleNumbering;
}

// Walks the paragraph runs from the start; runs without a defined list are skipped. It stops after
// the first mark at or past upTo, and that mark is still included, so the last entry is the
// paragraph holding upTo when it is in a list.
std::vector<ListMark> listMarks(Document& doc, Story& story, std::int64_t upTo) {
  std::vector<ListMark> out;
  const ListTable& table = doc.lists();
  if (table.empty() || story.length() == 0) return out;
  struct Count {
    std::array<std::int32_t, kListLevels> n{};
    std::array<bool, kListLevels> seen{};
  };
  std::unordered_map<std::int64_t, Count> counts;
  std::set<std::pair<std::int32_t, int>> restarted;  // the lists that restarted, by level
  std::int64_t marks = story.marksBefore(story.length());
  bool done = false;
  story.paraRuns().forEach(
      0, story.length(), [&](std::int64_t start, std::int64_t length, std::uint32_t id) {
        if (done) return;
        const ParagraphFormatValues& f = doc.paraFormats().get(id);
        const ListDefinition* def = table.find(listIdOf(f));
        if (!def) return;
        int level = levelOf(f);
        // marksBefore(start) is the index of the run's first paragraph mark; the loop ends at the
        // first mark past the run.
        for (std::int64_t i = story.marksBefore(start); i < marks && !done; ++i) {
          std::int64_t mark = story.markPosition(i);
          if (mark >= start + length) break;
          done = mark >= upTo;
          // Counts are keyed by counter, not by id, so definitions sharing a counter number on
          // together.
          Count& c = counts[def->counter];
          // A restarting list resets its level once, on its first paragraph at that level, rather
          // than on every paragraph.
          if (def->restarts && restarted.emplace(def->id, level).second) c.seen[level] = false;
          // Three level-0 paragraphs starting at 1 give 1, 2, 3. Clearing the deeper levels below
          // makes a level-1 paragraph after each level-0 one start again.
          c.n[level] = c.seen[level] ? c.n[level] + 1 : def->levels[level].start;
          c.seen[level] = true;
          std::fill(c.seen.begin() + level + 1, c.seen.end(), false);
          // A paragraph starts one past the previous mark.
          ListMark m{i == 0 ? 0 : story.markPosition(i - 1) + 1, def->id, level, c.n[level], {}};
          const std::u16string& pattern = def->levels[level].text;
          for (std::size_t k = 0; k < pattern.size(); ++k) {
            // "%N" shows level N-1's number in that level's style: "%1.%2." with counts 3 and 2
            // gives "3.2."; a level not yet seen shows its start value.
            int ref = k + 1 < pattern.size() ? pattern[k + 1] - u'1' : -1;
            if (pattern[k] != u'%' || ref < 0 || ref >= kListLevels) {
              m.text += pattern[k];
              continue;
            }
            const ListLevel& at = def->levels[ref];
            m.text += listNumber(c.seen[ref] ? c.n[ref] : at.start, at.style);
            ++k;
          }
          out.push_back(std::move(m));
        }
      });
  return out;
}

const std::vector<std::pair<std::u16string, std::u16string>>& listGallery() {
  // Built once: "None"/"none" first, then each look's caption and name, in table order. It is
  // never freed and lasts for the whole program.
  static const auto* kGallery = [] {
    auto* g = new std::vector<std::pair<std::u16string, std::u16string>>{{u"None", u"none"}};
    for (const Look& l : kLooks) g->emplace_back(l.caption, l.name);
    return g;
  }();
  return *kGallery;
}

// ---- ListFormat -----------------------------------------------------------------------------

ListFormat Range::listFormat() const { return ListFormat(*this); }

ListFormat::ListFormat(const Range& range) : range_(std::make_unique<Range>(range)) {}
ListFormat::ListFormat(const ListFormat& other) : range_(std::make_unique<Range>(*other.range_)) {}
ListFormat::~ListFormat() = default;

namespace {

struct FirstParagraph {
  const ListDefinition* def = nullptr;
  int level = 0;
  std::int64_t start = 0;
};

// An empty story leaves def null, which every caller treats as no list.
FirstParagraph firstOf(const Range& r) {
  FirstParagraph p;
  Story& s = r.storyRef();
  if (s.length() == 0) return p;
  p.start = paragraphsOf(r).first;
  const ParagraphFormatValues& f = paragraphFormat(r.document(), s, p.start);
  p.def = r.document().lists().find(listIdOf(f));
  p.level = levelOf(f);
  return p;
}

std::optional<ListMark> markOf(const Range& r, const FirstParagraph& p) {
  if (!p.def) return std::nullopt;
  // The paragraph is numbered only when the last mark listMarks produced starts at its start.
  auto marks = listMarks(r.document(), r.storyRef(), p.start);
  if (marks.empty() || marks.back().start != p.start) return std::nullopt;
  return marks.back();
}

// Puts the range's paragraphs into list id; those in no list yet take the level given.
void join(Range& r, std::int32_t id, int level, const std::u16string& action,
          UndoHistory::RepeatFn repeat = nullptr) {
  // Paragraphs already in a defined list keep their level; those with listId 0, or an id missing
  // from the table, take the level given.
  auto [a, b] = paragraphsOf(r);
  Document& d = r.document();
  // The action groups the change under one name for undo and carries the repeat function.
  Document::Action act(d, action, std::move(repeat));
  d.changeParaFormat(r.storyRef(), a, b, [&](ParagraphFormatValues& f) {
    if (listIdOf(f) == 0 || !d.lists().find(listIdOf(f))) f.set(ParaProp::listLevel, level);
    f.set(ParaProp::listId, id);
  });
}

// Toggles: when the first paragraph is already a list of the same kind, the numbering comes off.
// Otherwise the previous paragraph's list of that kind goes on, or a new default list is made.
void applyDefault(Range& r, bool bullet) {
  Story& s = r.storyRef();
  if (s.length() == 0) return;
  Document& d = r.document();
  FirstParagraph first = firstOf(r);
  const std::u16string action = bullet ? u"Bullets" : u"Numbering";
  // The repeat applies the same default to another range.
  UndoHistory::RepeatFn repeat = [bullet](Range& again) {
    ListFormat f(again);
    bullet ? f.applyBulletDefault() : f.applyNumberDefault();
  };
  if (first.def && isBullet(*first.def, first.level) == bullet) {
    Document::Action act(d, action, repeat);
    ListFormat(r).removeNumbers();
    return;
  }
  int level = 0;
  const ListDefinition* before = listBefore(d, s, first.start, &level);
  std::int32_t id = 0;
  if (before && isBullet(*before, level) == bullet) {
    id = before->id;
  } else {
    level = 0;
    id = d.lists().add(bullet ? bulletList(u"\u2022") : numberList(ListNumberStyle::arabic, u"."));
  }
  join(r, id, level, action, repeat);
}

}  // namespace

std::int32_t ListFormat::listType() const {
  FirstParagraph p = firstOf(*range_);
  return static_cast<std::int32_t>(p.def ? listTypeOf(*p.def, p.level) : ListType::noNumbering);
}

std::int32_t ListFormat::listLevelNumber() const {
  FirstParagraph p = firstOf(*range_);
  // Reported from 1; a paragraph in no list reports 1.
  return p.def ? p.level + 1 : 1;
}

void ListFormat::setListLevelNumber(std::int32_t level) {
  // Takes 1..kListLevels and stores it from 0; only paragraphs with a nonzero listId change.
  if (level < 1 || level > kListLevels) Error::valueOutOfRange();
  Story& s = range_->storyRef();
  if (s.length() == 0) return;
  auto [a, b] = paragraphsOf(*range_);
  Document& d = range_->document();
  Document::Action act(d, u"Numbering");
  d.changeParaFormat(s, a, b, [&](ParagraphFormatValues& f) {
    if (listIdOf(f) != 0) f.set(ParaProp::listLevel, level - 1);
  });
}

std::u16string ListFormat::listString() const {
  auto m = markOf(*range_, firstOf(*range_));
  return m ? m->text : u"";
}

std::int32_t ListFormat::listValue() const {
  FirstParagraph p = firstOf(*range_);
  // Bullets and paragraphs outside a list give 0.
  if (!p.def || isBullet(*p.def, p.level)) return 0;
  auto m = markOf(*range_, p);
  return m ? m->value : 0;
}

void ListFormat::applyBulletDefault() { applyDefault(*range_, true); }
void ListFormat::applyNumberDefault() { applyDefault(*range_, false); }

void ListFormat::removeNumbers() {
  Story& s = range_->storyRef();
  if (s.length() == 0) return;
  auto [a, b] = paragraphsOf(*range_);
  Document& d = range_->document();
  Document::Action act(d, u"Numbering");
  d.changeParaFormat(s, a, b, [](ParagraphFormatValues& f) {
    f.set(ParaProp::listId, 0);
    f.set(ParaProp::listLevel, 0);
  });
}

std::u16string ListFormat::galleryLook() const {
  FirstParagraph p = firstOf(*range_);
  // "none" outside a list, "" for a list whose look the gallery does not hold.
  return p.def ? lookOf(*p.def, p.level) : u"none";
}

void ListFormat::applyGalleryLook(const std::u16string& look) {
  if (look == u"none") {
    removeNumbers();
    return;
  }
  const Look* l = lookNamed(look);
  if (!l) Error::badParameter();
  Story& s = range_->storyRef();
  if (s.length() == 0) return;
  Document& d = range_->document();
  FirstParagraph first = firstOf(*range_);
  int level = 0;
  const ListDefinition* before = listBefore(d, s, first.start, &level);
  std::int32_t id = 0;
  // The previous paragraph's list continues only when its look at that level is exactly the one
  // asked for.
  if (before && lookOf(*before, level) == look) {
    id = before->id;  // the list just before goes on
  } else {
    // A new list keeps the first paragraph's level when it already had one.
    level = first.def ? first.level : 0;
    id = d.lists().add(definitionOf(*l));
  }
  join(*range_, id, level, u"Bullets and Numbering");
}

std::int32_t ListFormat::startAt() const {
  FirstParagraph p = firstOf(*range_);
  if (!p.def || isBullet(*p.def, p.level)) return 0;
  return p.def->levels[p.level].start;
}

void ListFormat::restartAt(std::int32_t start) {
  // Start values are held to 0..32767.
  if (start < 0 || start > 32767) Error::valueOutOfRange();
  FirstParagraph p = firstOf(*range_);
  if (!p.def || isBullet(*p.def, p.level)) return;
  Document& d = range_->document();
  Story& s = range_->storyRef();
  // The copy with the new start goes in under a new id and counter, so its numbers begin afresh.
  ListDefinition copy = *p.def;
  copy.levels[p.level].start = start;
  // A list read from a file restarts as an override of the file's numbering.
  if (p.def->abstractId >= 0 || p.def->basedOn != 0) {
    // A file list chains to its own id; a list made here from a restart keeps the base it already
    // had.
    copy.basedOn = p.def->made ? p.def->basedOn : p.def->id;
  }
  std::int32_t old = p.def->id;
  std::int32_t id = d.lists().add(std::move(copy));
  // From this paragraph on, the list counts afresh.
  Document::Action act(d, u"Bullets and Numbering");
  // Every paragraph from here to the story's end in the old list moves to the new one, including
  // paragraphs past the range.
  d.changeParaFormat(s, p.start, s.length(), [&](ParagraphFormatValues& f) {
    if (listIdOf(f) == old) f.set(ParaProp::listId, id);
  });
}

// ---- ListParagraphs -------------------------------------------------------------------------

ListParagraphs Range::listParagraphs() const { return ListParagraphs(*this); }

ListParagraphs::ListParagraphs(const Range& range) : range_(std::make_unique<Range>(range)) {
  Story& s = range.storyRef();
  if (s.length() == 0) return;
  auto [a, b] = paragraphsOf(range);
  // Marks are computed up to the last paragraph's mark; only those starting inside the range's
  // paragraphs are kept.
  for (const ListMark& m : listMarks(range.document(), s, b - 1)) {
    if (m.start >= a && m.start < b) starts_.push_back(m.start);
  }
}
ListParagraphs::ListParagraphs(const ListParagraphs& other)
    : range_(std::make_unique<Range>(*other.range_)), starts_(other.starts_) {}
ListParagraphs::~ListParagraphs() = default;

Range ListParagraphs::item(std::int32_t index) const {
  if (index < 1 || index > count()) Error::noSuchMember();
  std::int64_t start = starts_[static_cast<std::size_t>(index - 1)];
  Story& s = range_->storyRef();
  // The item spans the paragraph from its start through its mark.
  return Range(range_->documentPtr(), range_->storyType(), start,
               units::paragraphSpan(s, start).second);
}

}  // namespace word
