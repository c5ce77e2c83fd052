#include "platform/word/document/autotext.h"

#include <algorithm>

#include "base/text.h"
#include "platform/word/document/document.h"
#include "platform/word/document/range.h"
#include "platform/word/text/error.h"

namespace word {

namespace {

constexpr std::size_t kMaxPlainValue = 255;

// Word's order of entries: by upper-cased name, character code by character code. Compared
// in place, so that a look-up by name copies no names.
int comparenames(std::u16string_view a, std::u16string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const char16_t x = base::toUpper(a[i]);
    const char16_t y = base::toUpper(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

bool sortsBefore(std::u16string_view a, std::u16string_view b) { return comparenames(a, b) < 0; }

}  // namespace

// ---- AutoTextList -------------------------------------------------------------------------

std::shared_ptr<AutoTextData> AutoTextList::find(std::u16string_view name) const {
  auto it = std::lower_bound(
      entries_.begin(), entries_.end(), name,
      [](const auto& e, std::u16string_view k) { return sortsBefore(e->name, k); });
  if (it != entries_.end() && comparenames((*it)->name, name) == 0) return *it;
  return nullptr;
}

std::int32_t AutoTextList::indexOf(const AutoTextData& entry) const {
  // The list is kept in name order, so the entry stands where its name sorts: a look-up by
  // name costs the log of the list, not its length.
  const std::u16string_view key = entry.name;
  auto it = std::lower_bound(
      entries_.begin(), entries_.end(), key,
      [](const auto& e, std::u16string_view k) { return sortsBefore(e->name, k); });
  for (; it != entries_.end() && comparenames((*it)->name, key) == 0; ++it) {
    if (it->get() == &entry) return static_cast<std::int32_t>(it - entries_.begin()) + 1;
  }
  return 0;
}

void AutoTextList::insertSorted(const std::shared_ptr<AutoTextData>& entry) {
  auto it =
      std::upper_bound(entries_.begin(), entries_.end(), entry,
                       [](const auto& a, const auto& b) { return sortsBefore(a->name, b->name); });
  entries_.insert(it, entry);
}

std::shared_ptr<AutoTextData> AutoTextList::put(std::u16string name, RichText content) {
  if (auto existing = find(name)) {
    existing->name = std::move(name);
    existing->content = std::move(content);
    existing->kept.reset();
    return existing;
  }
  auto entry = std::make_shared<AutoTextData>();
  entry->name = std::move(name);
  entry->content = std::move(content);
  insertSorted(entry);
  return entry;
}

void AutoTextList::rename(const std::shared_ptr<AutoTextData>& entry, std::u16string name) {
  std::erase(entries_, entry);
  entry->name = std::move(name);
  insertSorted(entry);
}

void AutoTextList::remove(const std::shared_ptr<AutoTextData>& entry) {
  std::erase(entries_, entry);
  entry->deleted = true;
}

// ---- AutoTextEntry ------------------------------------------------------------------------

AutoTextEntry::AutoTextEntry(std::shared_ptr<Document> owner, std::shared_ptr<AutoTextData> data)
    : owner_(std::move(owner)), data_(std::move(data)) {}

AutoTextData& AutoTextEntry::data() const {
  owner_->checkOpen();
  if (data_->deleted) Error::objectDeleted();
  return *data_;
}

std::int32_t AutoTextEntry::index() const {
  data();
  return owner_->autoText().indexOf(*data_);
}

std::u16string AutoTextEntry::name() const { return data().name; }

void AutoTextEntry::setName(std::u16string_view name) {
  data();
  if (name.empty()) Error::badParameter();
  auto& list = owner_->autoText();
  if (auto other = list.find(name); other && other != data_) Error::commandFailed();
  owner_->autoTextWrite();
  list.rename(data_, std::u16string(name));
  owner_->setSaved(false);
}

std::u16string AutoTextEntry::value() const { return data().content.shownText(); }

void AutoTextEntry::setValue(std::u16string_view text) {
  data();
  if (text.size() > kMaxPlainValue) Error::stringTooLong();
  data_->content = RichText::plain(text);
  data_->kept.reset();
  owner_->setSaved(false);
}

const RichText& AutoTextEntry::content() const { return data().content; }

Range AutoTextEntry::insert(const Range& where, bool richText) const {
  const RichText content = data().content;  // the target may be the template itself
  owner_->autoTextWrite();
  Range inserted = where.duplicate();
  Document::Action act(where.document(), u"AutoText", [content, richText](Range& r) {
    Range again = r.duplicate();
    insertRich(again, content, richText, u"AutoText");
    afterInserted(r, again);
  });
  insertRich(inserted, content, richText, u"AutoText");
  return inserted;
}

void AutoTextEntry::delete_() {
  data();
  owner_->autoTextWrite();
  owner_->autoText().remove(data_);
  owner_->setSaved(false);
}

// ---- AutoTextEntries ----------------------------------------------------------------------

AutoTextEntries::AutoTextEntries(std::shared_ptr<Document> owner) : owner_(std::move(owner)) {}

AutoTextList& AutoTextEntries::list() const {
  owner_->checkOpen();
  return owner_->autoText();
}

std::int32_t AutoTextEntries::count() const { return list().count(); }

void AutoTextEntries::failFrom(std::int32_t index) const {
  std::int32_t from = owner_->autoTextReadFault();
  if (from > 0 && index >= from) Error::commandFailed();
}

AutoTextEntry AutoTextEntries::item(std::int32_t index) const {
  auto& l = list();
  if (index < 1 || index > l.count()) Error::noSuchMember();
  failFrom(index);
  return AutoTextEntry(owner_, l.entries()[static_cast<std::size_t>(index - 1)]);
}

AutoTextEntry AutoTextEntries::item(std::u16string_view name) const {
  auto entry = find(name);
  if (!entry) Error::noSuchMember();
  return *entry;
}

std::optional<AutoTextEntry> AutoTextEntries::find(std::u16string_view name) const {
  auto entry = list().find(name);
  if (!entry) return std::nullopt;
  // Its index is only needed to act out a read fault; finding it again would double the cost.
  if (owner_->autoTextReadFault() > 0) failFrom(list().indexOf(*entry));
  return AutoTextEntry(owner_, entry);
}

AutoTextEntry AutoTextEntries::add(std::u16string_view name, const Range& range) {
  auto& l = list();
  if (name.empty()) Error::badParameter();
  owner_->autoTextWrite();
  auto entry = l.put(std::u16string(name), copyRich(range));
  owner_->setSaved(false);
  return AutoTextEntry(owner_, entry);
}

// ---- Test switch --------------------------------------------------------------------------

void Document::setAutoTextWriteFault(std::int32_t from, std::int32_t count) {
  autoTextWriteFault_ = {from, count, 0};
}

void Document::autoTextWrite() {
  auto& f = autoTextWriteFault_;
  if (f.from <= 0) return;
  const std::int32_t n = ++f.made;
  if (n >= f.from && (f.count < 0 || n < f.from + f.count)) Error::commandFailed();
}

}  // namespace word
