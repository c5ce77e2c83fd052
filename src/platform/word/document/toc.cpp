/*
 * Builds and refreshes TOC fields. The options live in the field code: tocCode writes them and
 * optionsOf reads them back. updateTableOfContents gathers the main text's headings in the asked
 * levels, writes their text and page numbers as the field's result, repeats until the pages
 * settle, and then formats each entry paragraph. The object-model classes reach fields through the
 * document's field list, counting only TOC fields of the main story that are not deleted, and wrap
 * their changes in named undoable actions.
 */
#include "platform/word/document/toc.h"

#include <algorithm>
#include <vector>

#include "base/number.h"
#include "base/text.h"
#include "platform/word/document/document.h"
#include "platform/word/document/field_results.h"
#include "platform/word/document/fields.h"
#include "platform/word/text/error.h"

namespace word {

namespace {

constexpr char16_t kNoEntries[] = u"No table of contents entries found.";
constexpr float kIndentPerLevel = 12;  // points each level below the first is indented

struct Entry {
  std::u16string text;
  int level;
  std::int32_t page;
};

// A heading's text as the entry shows it: field results rather than codes, and none of the
// marks that stand for objects. The table of contents itself (skipFrom..skipTo, its marks
// included) is left out.
std::u16string entryText(const Story& s, std::int64_t start, std::int64_t end,
                         std::int64_t skipFrom, std::int64_t skipTo) {
  std::u16string out;
  // A stack with one flag per open field, so nesting is followed. For "Part" followed by a field
  // with code "SEQ x" and result "2", the code is dropped and the entry reads "Part2".
  std::vector<bool> inCode;  // per open field: whether its code is being read
  for (std::int64_t i = start; i < end; ++i) {
    // The range is inclusive, so the field's begin and end marks are skipped as well.
    if (i >= skipFrom && i <= skipTo) continue;
    char16_t c = s.at(i);
    if (c == ch::fieldBegin) {
      inCode.push_back(true);
    } else if (c == ch::fieldSeparator) {
      if (!inCode.empty()) inCode.back() = false;
    } else if (c == ch::fieldEnd) {
      if (!inCode.empty()) inCode.pop_back();
    } else if (std::find(inCode.begin(), inCode.end(), true) != inCode.end()) {
      continue;
    } else if (c == ch::tab || c == ch::lineBreak) {
      out += u' ';
    } else if (c >= u' ' || c == ch::nonBreakingSpace) {
      out += c;
    }
  }
  return out;
}

// The headings of levels first..last in the main text, leaving out the table's own result.
std::vector<Entry> headings(Document& doc, const FieldData& toc, int first, int last) {
  std::vector<Entry> out;
  Story& s = doc.mainStory();
  std::int64_t skipFrom = toc.begin->position(), skipTo = toc.end->position();
  std::int64_t marks = s.marksBefore(s.length());
  std::int64_t start = 0;
  // Paragraph n runs from just after the previous mark through its own mark. Text after the last
  // mark is never an entry.
  for (std::int64_t n = 0; n < marks; ++n) {
    std::int64_t mark = s.markPosition(n);
    std::int64_t from = start;
    start = mark + 1;
    // A mark strictly inside the field belongs to a paragraph of the result itself.
    if (mark > skipFrom && mark < skipTo) continue;  // an entry of the table itself
    int level =
        static_cast<int>(doc.paraFormats().get(s.paraFormatAt(mark)).get(ParaProp::outlineLevel));
    if (level < first || level > last) continue;
    std::u16string text = entryText(s, from, mark, skipFrom, skipTo);
    // An empty heading gives no entry.
    if (text.empty()) continue;
    // The page is taken at the heading's first character.
    Range at(doc.shared_from_this(), StoryType::mainText, from, from);
    out.push_back(
        {std::move(text), level, at.information(Information::activeEndAdjustedPageNumber)});
  }
  return out;
}

std::u16string resultText(const std::vector<Entry>& entries, const FieldCode& code,
                          const TocOptions& o) {
  if (entries.empty()) return kNoEntries;
  const std::u16string* separator = code.switchArgument(u'p');
  std::u16string out;
  for (const Entry& e : entries) {
    out += e.text;
    // A \p argument replaces the tab. Entry "Intro" on page 3 reads "Intro\t3\r" by default and
    // "Intro 3\r" with \p " ".
    if (o.includePageNumbers) out += (separator ? *separator : u"\t") + base::cstr(e.page);
    out += u'\r';
  }
  return out;
}

}  // namespace

std::u16string tocCode(const TocOptions& o) {
  std::u16string code = u"TOC \\o \"" + base::cstr(o.upperHeadingLevel) + u"-" +
                        base::cstr(o.lowerHeadingLevel) + u"\"";
  if (o.useHyperlinks) code += u" \\h \\z";
  if (!o.includePageNumbers) code += u" \\n";
  if (o.includePageNumbers && !o.rightAlignPageNumbers) code += u" \\p \" \"";
  return code + u" \\u";
}

namespace {

TocOptions optionsOf(const FieldCode& code) {
  TocOptions o;
  if (const std::u16string* levels = code.switchArgument(u'o'); levels && !levels->empty()) {
    auto dash = levels->find(u'-');
    // A single level with no dash, such as "3", means 3 to 3.
    o.upperHeadingLevel = static_cast<std::int32_t>(base::val(levels->substr(0, dash)));
    o.lowerHeadingLevel = dash == std::u16string::npos
                              ? o.upperHeadingLevel
                              : static_cast<std::int32_t>(base::val(levels->substr(dash + 1)));
  }
  o.includePageNumbers = !code.hasSwitch(u'n');
  o.rightAlignPageNumbers = o.includePageNumbers && !code.hasSwitch(u'p');
  o.useHyperlinks = code.hasSwitch(u'h');
  return o;
}

}  // namespace

TocOptions tocOptionsOf(const FieldData& field) {
  return optionsOf(parseFieldCode(fieldCodeText(field)));
}

bool updateTableOfContents(Document& doc, const std::shared_ptr<FieldData>& f) {
  // Returns false with the document left unchanged.
  if (f->deleted || f->locked || f->separator == nullptr) return false;
  FieldCode code = parseFieldCode(fieldCodeText(*f));
  TocOptions o = optionsOf(code);
  Story& s = *f->story;
  // The entries push the headings after them down, so their pages are worked out again
  // until they hold (twice is enough unless the pages keep shifting).
  std::vector<Entry> entries;
  // A pass whose text already matches the result ends the loop, so at most three passes write.
  for (int pass = 0; pass < 3; ++pass) {
    entries = headings(doc, *f, o.upperHeadingLevel, o.lowerHeadingLevel);
    std::u16string text = resultText(entries, code, o);
    // Positions are read again on each pass because replaceText moves the field's end.
    std::int64_t rs = f->separator->position() + 1, e = f->end->position();
    if (s.substr(rs, e - rs) == text) break;
    doc.replaceText(s, rs, e, text);
  }
  // Each entry is a body-text paragraph indented by its level, its page number at the right
  // margin after dots. Only the pages change from pass to pass: the levels stand.
  std::int64_t rs = f->separator->position() + 1, e = f->end->position();
  const PageSetupValues& page =
      doc.pageSetup(s.type() == StoryType::mainText ? doc.sectionAt(rs) : 1);
  // The page-number tab stands at the width between the margins.
  double right = page.pageWidth - page.leftMargin - page.rightMargin;
  std::size_t k = 0;
  std::int64_t from = rs;
  for (std::int64_t i = rs; i < e && k < entries.size(); ++i) {
    if (s.at(i) != ch::paragraph) continue;
    int level = entries[k++].level;
    doc.changeParaFormat(s, from, i + 1, [&](ParagraphFormatValues& p) {
      p.set(ParaProp::outlineLevel, 10);
      // Level 1 gets no indent; level 3 gets 24 points.
      p.set(ParaProp::leftIndent, kIndentPerLevel * static_cast<float>(level - 1));
      p.set(ParaProp::firstLineIndent, 0);
      p.set(ParaProp::keepWithNext, 0);
      p.set(ParaProp::pageBreakBefore, 0);
      p.tabs.clear();
      if (o.includePageNumbers && o.rightAlignPageNumbers) p.tabs.push_back({right, 2, 1});
    });
    from = i + 1;
  }
  return true;
}

// ---- Object model ---------------------------------------------------------------------------

TableOfContents::TableOfContents(std::shared_ptr<Document> doc, std::shared_ptr<FieldData> field)
    : doc_(std::move(doc)), field_(std::move(field)) {}

const FieldData& TableOfContents::live() const {
  doc_->checkOpen();
  // Every read through live raises once the field is deleted or the document is closed.
  if (field_->deleted) Error::objectDeleted();
  return *field_;
}

TocOptions TableOfContents::options() const { return tocOptionsOf(live()); }

Range TableOfContents::range() const { return Field(doc_, field_).result(); }

void TableOfContents::update() {
  // Called only for its checks, before the action opens.
  live();
  Document::Action act(*doc_, u"Update Table of Contents");
  updateTableOfContents(*doc_, field_);
}

void TableOfContents::delete_() {
  Range whole = Field(doc_, field_).range();
  Document::Action act(*doc_, u"Clear");
  // Removes the whole field, its code and its marks included, not only its result.
  doc_->replaceText(whole.storyRef(), whole.start(), whole.end(), u"");
}

TablesOfContents Document::tablesOfContents() {
  checkOpen();
  return TablesOfContents(shared_from_this());
}

TablesOfContents::TablesOfContents(std::shared_ptr<Document> doc) : doc_(std::move(doc)) {}

std::int32_t TablesOfContents::count() const {
  std::int32_t n = 0;
  for (const auto& f : doc_->fieldList()) {
    if (!f->deleted && f->type == FieldType::toc && f->story == &doc_->mainStory()) ++n;
  }
  return n;
}

TableOfContents TablesOfContents::item(std::int32_t index) const {
  std::int32_t n = 0;
  for (const auto& f : doc_->fieldList()) {
    if (f->deleted || f->type != FieldType::toc || f->story != &doc_->mainStory()) continue;
    // Index is 1-based; 0, a negative index or one past the count falls through and raises.
    if (++n == index) return TableOfContents(doc_, f);
  }
  Error::noSuchMember();
}

TableOfContents TablesOfContents::add(const Range& where, const TocOptions& options) {
  // The levels are checked before any action opens or any text changes.
  if (options.upperHeadingLevel < 1 || options.lowerHeadingLevel > 9 ||
      options.upperHeadingLevel > options.lowerHeadingLevel) {
    Error::valueOutOfRange();
  }
  if (where.storyType() != StoryType::mainText) Error::notAvailable();
  Document::Action act(*doc_, u"Insert Table of Contents");
  // tocCode starts with "TOC " (four characters), which is cut off because the field type is given
  // separately.
  Field f = doc_->fields().add(where, FieldType::toc, tocCode(options).substr(4));
  return TableOfContents(doc_, f.data());
}

}  // namespace word
