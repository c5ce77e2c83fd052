/*
 * Gives fields an object interface. Field wraps one field record with its document, and Fields
 * covers the records within a span of a story, read from the document again at each call. Each
 * Field member first calls live, which requires an open document and a record that is not deleted.
 * A field's code, result and whole ranges come from the positions of its begin, separator and end
 * marks. Adding, updating and unlinking run inside a named document action, and results are worked
 * out through FieldResults.
 */
#include "platform/word/document/fields.h"

#include "base/text.h"
#include "platform/word/document/document.h"
#include "platform/word/document/field_results.h"
#include "platform/word/text/error.h"

namespace word {

Field::Field(std::shared_ptr<Document> doc, std::shared_ptr<FieldData> data)
    : doc_(std::move(doc)), data_(std::move(data)) {}

const FieldData& Field::live() const {
  doc_->checkOpen();
  if (data_->deleted) Error::objectDeleted();
  return *data_;
}

FieldType Field::type() const { return live().type; }

Range Field::code() const {
  const FieldData& f = live();
  std::int64_t b = f.begin->position() + 1;
  std::int64_t e = f.separator ? f.separator->position() : f.end->position();
  return Range(doc_, f.story->type(), b, e);
}

Range Field::result() const {
  const FieldData& f = live();
  std::int64_t e = f.end->position();
  // Without a separator, the result is the empty range just before the end mark.
  std::int64_t b = f.separator ? f.separator->position() + 1 : e;
  return Range(doc_, f.story->type(), b, e);
}

Range Field::range() const {
  const FieldData& f = live();
  // The end is one past the end mark so the mark itself is included.
  return Range(doc_, f.story->type(), f.begin->position(), f.end->position() + 1);
}

bool Field::locked() const { return live().locked; }
void Field::setLocked(bool on) {
  // Called only for its checks; the write goes through data_ because live returns a const record.
  live();
  data_->locked = on;
}
bool Field::showCodes() const { return live().showCodes; }
void Field::setShowCodes(bool on) {
  live();
  data_->showCodes = on;
}

bool Field::update() {
  live();
  Document::Action act(*doc_, u"Update Fields");
  // A fresh FieldResults reads its own time and numbers the sequences anew for this one update.
  FieldResults results(*doc_);
  return results.update(data_);
}

void Field::unlink() {
  live();
  Document::Action act(*doc_, u"Unlink Fields");
  doc_->unlinkField(data_);
}

void Field::select() { range().select(); }

std::int32_t Field::index() const {
  const FieldData& f = live();
  std::int32_t i = 0;
  // Only fields of the same story count, in the document's list order, up to and including this
  // one.
  for (auto& other : doc_->fieldList()) {
    if (other->story != f.story) continue;
    ++i;
    if (other == data_) return i;
  }
  return i;
}

Fields::Fields(std::shared_ptr<Document> doc, StoryType story, std::int64_t start, std::int64_t end)
    : doc_(doc), story_(story), span_(std::move(doc), story, start, end) {}

Fields::Fields(std::shared_ptr<Document> doc, StoryType story)
    : doc_(doc), story_(story), span_(std::move(doc), story) {}

std::vector<std::shared_ptr<FieldData>> Fields::items() const {
  auto [start, end] = span_.now();
  return doc_->fieldsOver(doc_->story(story_), start, end);
}

std::int32_t Fields::count() const {
  auto [start, end] = span_.now();
  return static_cast<std::int32_t>(doc_->countFieldsOver(doc_->story(story_), start, end));
}

Field Fields::item(std::int32_t index) const {
  // The index is 1-based; a value out of range raises noSuchMember before the span is read.
  if (index < 1 || index > count()) Error::noSuchMember();
  auto [start, end] = span_.now();
  return Field(
      doc_, doc_->fieldOver(doc_->story(story_), start, end, static_cast<std::size_t>(index - 1)));
}

Field Fields::add(const Range& where, FieldType type, const std::u16string& text) {
  Document::Action act(*doc_, u"Insert Field", [type, text](Range& r) {
    Field f = r.document().fields().add(r, type, text);
    afterInserted(r, f.range());
  });
  std::u16string code = text;
  if (type != FieldType::empty) {
    static const std::pair<FieldType, const char16_t*> kNames[] = {
        {FieldType::date, u"DATE"},
        {FieldType::time, u"TIME"},
        {FieldType::page, u"PAGE"},
        {FieldType::numPages, u"NUMPAGES"},
        {FieldType::numWords, u"NUMWORDS"},
        {FieldType::numChars, u"NUMCHARS"},
        {FieldType::hyperlink, u"HYPERLINK"},
        {FieldType::ref, u"REF"},
        {FieldType::seq, u"SEQ"},
        {FieldType::toc, u"TOC"},
        {FieldType::fileName, u"FILENAME"},
        {FieldType::mergeField, u"MERGEFIELD"},
        {FieldType::quote, u"QUOTE"},
        {FieldType::symbol, u"SYMBOL"},
    };
    for (auto& [t, name] : kNames) {
      // The keyword goes first, followed by one space and the text: seq with Figure gives SEQ
      // Figure. An empty type takes the text as the whole code.
      if (t == type) code = std::u16string(name) + (text.empty() ? u"" : u" " + text);
    }
  }
  // One space is added on each side, giving " SEQ Figure ".
  code = u" " + code + u" ";
  std::u16string result;
  if (type == FieldType::quote) {
    // QUOTE "text" gives the text.
    auto a = text.find(u'"'), b = text.rfind(u'"');
    // The result is what lies between the first and last double quote; with one quote or none it
    // stays empty.
    if (a != std::u16string::npos && b > a) result = text.substr(a + 1, b - a - 1);
  }
  Field made = addWithResult(where, code, result);
  // The result is then worked out as an update would; kinds that resultOf does not handle keep the
  // result set above.
  FieldResults(*doc_).update(made.data());
  return made;
}

Field Fields::addWithResult(const Range& where, const std::u16string& code,
                            const std::u16string& result) {
  Document::Action act(*doc_, u"Insert Field", [code, result](Range& r) {
    Field f = r.document().fields().addWithResult(r, code, result);
    afterInserted(r, f.range());
  });
  auto f = doc_->insertField(where.storyRef(), where.start(), where.end(), code, result, true);
  return Field(doc_, f);
}

std::int32_t Fields::update() {
  doc_->checkOpen();
  Document::Action act(*doc_, u"Update Fields");
  FieldResults results(*doc_);
  // One FieldResults serves all fields, so they share one time and one numbering. Each update's
  // return value is ignored, and 0 is always returned.
  for (auto& f : items()) results.update(f);
  return 0;
}

void Fields::unlink() {
  Document::Action act(*doc_, u"Unlink Fields");
  const auto all = items();
  // Fields are handled from last to first, so those not yet unlinked lie before the text each
  // unlink replaces. Records already deleted are skipped.
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    if (!(*it)->deleted) doc_->unlinkField(*it);
  }
}

void Fields::toggleShowCodes() {
  // Each field's setting is flipped on its own, so a mixed set stays mixed; no open check or
  // action is made.
  for (auto& f : items()) f->showCodes = !f->showCodes;
}

}  // namespace word
