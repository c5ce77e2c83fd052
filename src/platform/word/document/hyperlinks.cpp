/*
 * Reads the HYPERLINK fields of a story stretch through their field codes. Hyperlinks keeps the
 * shared FieldData of each hyperlink-typed field in the Fields order, and each Hyperlink pairs
 * that data with the document and builds a Field on demand. Every property re-parses the field
 * code on each call, so a read reflects the code's current text.
 */
#include "platform/word/document/hyperlinks.h"

#include "platform/word/document/document.h"
#include "platform/word/document/field_results.h"
#include "platform/word/text/error.h"

namespace word {

Hyperlink::Hyperlink(std::shared_ptr<Document> doc, std::shared_ptr<FieldData> field)
    : doc_(std::move(doc)), field_(std::move(field)) {}

namespace {

FieldCode codeOf(const Field& f) { return parseFieldCode(f.code().text()); }

std::u16string switchText(const Field& f, char16_t letter) {
  FieldCode code = codeOf(f);
  const std::u16string* a = code.switchArgument(letter);
  return a ? *a : std::u16string();
}

}  // namespace

// The address is the code's first plain argument, taken after parsing; a code with no arguments
// gives "".
std::u16string Hyperlink::address() const {
  FieldCode code = codeOf(field());
  return code.arguments.empty() ? std::u16string() : code.arguments.front();
}
std::u16string Hyperlink::subAddress() const { return switchText(field(), u'l'); }
std::u16string Hyperlink::screenTip() const { return switchText(field(), u'o'); }
std::u16string Hyperlink::target() const { return switchText(field(), u't'); }
Range Hyperlink::range() const { return field().result(); }

Hyperlinks::Hyperlinks(std::shared_ptr<Document> doc, StoryType story, std::int64_t start,
                       std::int64_t end)
    : doc_(std::move(doc)) {
  Fields fields(doc_, story, start, end);
  // Fields is indexed from 1, so the loop runs 1..count inclusive.
  for (std::int32_t i = 1; i <= fields.count(); ++i) {
    Field f = fields.item(i);
    if (f.type() == FieldType::hyperlink) items_.push_back(f.data());
  }
}

Hyperlink Hyperlinks::item(std::int32_t index) const {
  // Indexes are 1-based, as in Fields; anything outside 1..count raises noSuchMember before the
  // vector is touched.
  if (index < 1 || index > count()) Error::noSuchMember();
  return Hyperlink(doc_, items_[static_cast<std::size_t>(index - 1)]);
}

}  // namespace word
