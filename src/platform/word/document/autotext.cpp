/*
 * Keeps a template's AutoText entries in three structures kept in step: a vector sorted by
 * upper-cased name for ordered reads and indexes, a buffer of entries added since the last ordered
 * read, and an open-addressing hash table for finding a name in any case. put, rename and remove
 * update all three and record each name they touch in the changed set, which takeUnchanged and
 * takeChanges use to merge this list with another one. AutoTextEntry and AutoTextEntries wrap the
 * shared entry data for one document, checking that the document is open and the entry not deleted
 * before use; add, setName, delete_ and insert also pass the document's autoTextWrite test switch
 * first.
 */
#include "platform/word/document/autotext.h"

#include <algorithm>
#include <iterator>

#include "base/text.h"
#include "platform/word/document/document.h"
#include "platform/word/document/range.h"
#include "platform/word/text/error.h"

namespace word {

namespace {

// Counted in UTF-16 code units; setValue raises string-too-long for 256 or more.
constexpr std::size_t kMaxPlainValue = 255;

// Word's order of entries: by upper-cased name, character code by character code. Compared
// in place, so that a look-up by name copies no names.
int comparenames(std::u16string_view a, std::u16string_view b) {
  // Compares the upper-cased code units up to the shorter length; if those agree, the shorter name
  // sorts first, so "AB" precedes "abc" and "ab" equals "AB".
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const char16_t x = base::toUpper(a[i]);
    const char16_t y = base::toUpper(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

// The strict-weak-order form used by the sorts, merges and binary searches below.
bool sortsBefore(std::u16string_view a, std::u16string_view b) { return comparenames(a, b) < 0; }

}  // namespace

// ---- AutoTextList -------------------------------------------------------------------------

namespace {

// Of the upper-cased characters, as comparenames compares them.
std::uint64_t namehash(std::u16string_view name) {
  // FNV-1a-style hash over upper-cased code units, so names differing only in case hash alike,
  // which find relies on.
  std::uint64_t h = 14695981039346656037ULL;
  for (char16_t c : name) h = (h ^ base::toUpper(c)) * 1099511628211ULL;
  // The final fold brings high bits into the low ones, since a slot is picked from the low bits
  // only (hash & mask).
  return h ^ (h >> 29);
}

}  // namespace

const std::vector<std::shared_ptr<AutoTextData>>& AutoTextList::entries() const {
  // Settling first means the returned vector holds every entry in order, including those still
  // waiting in added_.
  settle();
  return sorted_;
}

void AutoTextList::settle() const {
  if (added_.empty()) return;
  auto before = [](const auto& a, const auto& b) { return sortsBefore(a->name, b->name); };
  if (added_.size() == 1) {  // read in order after each addition: no copy of the whole list
    // upper_bound places the new entry after any equal names already there, so equal names stay in
    // the order they were added.
    sorted_.insert(std::upper_bound(sorted_.begin(), sorted_.end(), added_[0], before),
                   std::move(added_[0]));
    added_.clear();
    return;
  }
  // Equal names keep the order they came in, as one insertion after another would leave them.
  std::stable_sort(added_.begin(), added_.end(), before);
  std::vector<std::shared_ptr<AutoTextData>> merged;
  merged.reserve(sorted_.size() + added_.size());
  // merge takes from sorted_ first among equal names, so entries settled earlier stay before newer
  // ones of the same name.
  std::merge(std::make_move_iterator(sorted_.begin()), std::make_move_iterator(sorted_.end()),
             std::make_move_iterator(added_.begin()), std::make_move_iterator(added_.end()),
             std::back_inserter(merged), before);
  sorted_ = std::move(merged);
  added_.clear();
}

std::shared_ptr<AutoTextData> AutoTextList::find(std::u16string_view name) const {
  // No table means nothing was ever added; the mask below needs at least one slot.
  if (slots_.empty()) return nullptr;
  const std::uint64_t h = namehash(name);
  const std::size_t mask = slots_.size() - 1;
  // Linear probing from the home slot, wrapping around, until an empty slot ends the search.
  for (std::size_t i = h & mask; slots_[i].entry; i = (i + 1) & mask) {
    // The stored hash is checked first so comparenames runs only on likely matches.
    if (slots_[i].hash == h && comparenames(slots_[i].entry->name, name) == 0) {
      return slots_[i].entry;
    }
  }
  return nullptr;
}

// Needs at least one empty slot or the loop would not end; add keeps the table at most half full.
void AutoTextList::file(std::uint64_t hash, std::shared_ptr<AutoTextData> entry) {
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = hash & mask;
  while (slots_[i].entry) i = (i + 1) & mask;
  slots_[i] = Slot{hash, std::move(entry)};
}

// The search starts at the home of the entry's current name and matches by pointer, so this has to
// run before the name changes; rename detaches first for that reason.
void AutoTextList::unfile(const AutoTextData& entry) {
  if (slots_.empty()) return;
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = namehash(entry.name) & mask;
  while (slots_[i].entry && slots_[i].entry.get() != &entry) i = (i + 1) & mask;
  if (!slots_[i].entry) return;
  slots_[i] = Slot{};
  // Slots after the hole that would no longer be reached from their home move into it.
  for (std::size_t j = (i + 1) & mask; slots_[j].entry; j = (j + 1) & mask) {
    const std::size_t home = slots_[j].hash & mask;
    // Backward-shift deletion: the slot at j moves into the hole at i when its distance from home
    // is at least its distance from the hole. With 16 slots, a hole at 5 and an entry at 7 whose
    // home is 4: 3 >= 2, so it moves to 5 and 7 becomes the hole; with home 6, 1 < 2 and it stays.
    if (((j - home) & mask) >= ((j - i) & mask)) {
      slots_[i] = std::move(slots_[j]);
      slots_[j] = Slot{};
      i = j;
    }
  }
}

void AutoTextList::add(const std::shared_ptr<AutoTextData>& entry) {
  // With the new entry counted, a table more than half full doubles (at least 16 slots) and each
  // old entry is refiled by its stored hash; e.g. the 9th entry into 16 slots gives 18 > 16, so
  // the table grows to 32.
  const auto n = static_cast<std::size_t>(count()) + 1;
  if (2 * n > slots_.size()) {
    std::vector<Slot> old(std::max<std::size_t>(16, 2 * slots_.size()));
    old.swap(slots_);
    for (auto& s : old) {
      if (s.entry) file(s.hash, std::move(s.entry));
    }
  }
  // The entry enters the table at once but waits in added_ for ordering, so find sees it before
  // the next settle.
  file(namehash(entry->name), entry);
  added_.push_back(entry);
}

std::int32_t AutoTextList::indexOf(const AutoTextData& entry) const {
  // The list is kept in name order, so the entry stands where its name sorts: a look-up by
  // name costs the log of the list, not its length.
  settle();
  const std::u16string_view key = entry.name;
  auto it = std::lower_bound(
      sorted_.begin(), sorted_.end(), key,
      [](const auto& e, std::u16string_view k) { return sortsBefore(e->name, k); });
  // The walk over names equal in any case compares pointers, giving this exact entry's 1-based
  // position, and 0 for an entry not in the list, such as a removed one.
  for (; it != sorted_.end() && comparenames((*it)->name, key) == 0; ++it) {
    if (it->get() == &entry) return static_cast<std::int32_t>(it - sorted_.begin()) + 1;
  }
  return 0;
}

std::shared_ptr<AutoTextData> AutoTextList::put(std::u16string name, RichText content) {
  // The name is recorded as changed even when only an existing entry's content is replaced.
  changed(name);
  if (auto existing = find(name)) {
    // The same name in another case: the same place and hash.
    existing->name = std::move(name);
    existing->content = std::move(content);
    // Dropping the kept bytes makes the file format write the entry from its new content instead
    // of as the file held it.
    existing->kept.reset();
    return existing;
  }
  auto entry = std::make_shared<AutoTextData>();
  entry->name = std::move(name);
  entry->content = std::move(content);
  add(entry);
  return entry;
}

// The entry may be waiting in added_ or already in sorted_, so both are erased from.
void AutoTextList::detach(const std::shared_ptr<AutoTextData>& entry) {
  unfile(*entry);
  std::erase(sorted_, entry);
  std::erase(added_, entry);
}

void AutoTextList::rename(const std::shared_ptr<AutoTextData>& entry, std::u16string name) {
  // Both the old and the new name count as changed, so a merge sees the old name gone and the new
  // one written.
  changed(entry->name);
  changed(name);
  detach(entry);
  entry->name = std::move(name);
  add(entry);
}

// The deleted flag makes every AutoTextEntry still holding this data raise objectDeleted.
void AutoTextList::remove(const std::shared_ptr<AutoTextData>& entry) {
  changed(entry->name);
  detach(entry);
  entry->deleted = true;
}

namespace {

std::u16string upperCased(std::u16string_view name) {
  std::u16string key(name);
  for (char16_t& c : key) c = base::toUpper(c);
  return key;
}

}  // namespace

// Stored upper-cased, so changes to "Sig" and "SIG" are one change.
void AutoTextList::changed(std::u16string_view name) { changed_.insert(upperCased(name)); }

void AutoTextList::takeUnchanged(const AutoTextList& file) {
  // Taking the file's entries in changes nothing of this list's own.
  std::unordered_set<std::u16string> mine = std::move(changed_);
  changed_.clear();
  auto isMine = [&](std::u16string_view name) { return mine.contains(upperCased(name)); };
  // Gone from the file: the other Word deleted or renamed it.
  const std::vector<std::shared_ptr<AutoTextData>> own = entries();
  for (const auto& entry : own) {
    if (!isMine(entry->name) && !file.find(entry->name)) remove(entry);
  }
  for (const auto& theirs : file.entries()) {
    if (isMine(theirs->name)) continue;
    auto ours = find(theirs->name);
    // Entries with the same name, case included, and equal content are left as they are; any
    // difference makes the file's version be put again.
    if (ours && ours->name == theirs->name && ours->content == theirs->content) continue;
    // Written afresh: the bytes the file kept name its own package's parts.
    put(theirs->name, theirs->content);
  }
  // Restores the list's own changes, dropping the names the file's entries recorded above.
  changed_ = std::move(mine);
}

// For each name ours changed: present in ours, it is put here; absent from ours but present here,
// it is removed; absent from both, nothing happens.
void AutoTextList::takeChanges(const AutoTextList& ours) {
  for (const std::u16string& name : ours.changed_) {
    auto theirs = find(name);
    if (auto mine = ours.find(name)) {
      put(mine->name, mine->content);
    } else if (theirs) {
      remove(theirs);
    }
  }
}

// ---- AutoTextEntry ------------------------------------------------------------------------

AutoTextEntry::AutoTextEntry(std::shared_ptr<Document> owner, std::shared_ptr<AutoTextData> data)
    : owner_(std::move(owner)), data_(std::move(data)) {}

// Each entry access first checks that the owner document is open, then that the entry was not
// removed.
AutoTextData& AutoTextEntry::data() const {
  owner_->checkOpen();
  if (data_->deleted) Error::objectDeleted();
  return *data_;
}

// data() runs only for its checks; indexOf settles the list, so the index follows name order.
std::int32_t AutoTextEntry::index() const {
  data();
  return owner_->autoText().indexOf(*data_);
}

std::u16string AutoTextEntry::name() const { return data().name; }

// An empty name is a bad parameter; a name held in any case by another entry fails, while the same
// entry taking a new case of its own name is allowed because other equals data_.
void AutoTextEntry::setName(std::u16string_view name) {
  data();
  if (name.empty()) Error::badParameter();
  auto& list = owner_->autoText();
  if (auto other = list.find(name); other && other != data_) Error::commandFailed();
  // The write switch runs after the checks and before the rename, so a failed write leaves the
  // name as it was.
  owner_->autoTextWrite();
  list.rename(data_, std::u16string(name));
  owner_->setSaved(false);
}

std::u16string AutoTextEntry::value() const { return data().content.shownText(); }

// Content edited here is in place, so the name is told to the list as changed by hand; the kept
// bytes are dropped as in put.
void AutoTextEntry::setValue(std::u16string_view text) {
  data();
  if (text.size() > kMaxPlainValue) Error::stringTooLong();
  data_->content = RichText::plain(text);
  data_->kept.reset();
  owner_->autoText().changed(data_->name);
  owner_->setSaved(false);
}

const RichText& AutoTextEntry::content() const { return data().content; }

namespace {

// Tracked, the entry is the user's insertion, and what it replaces the user's deletion.
void insertAutoText(Range& where, const RichText& content, bool richText) {
  Document& doc = where.document();
  // Only with tracking on and a non-empty target: the target's text is deleted as a tracked
  // deletion first and the range collapses to the point editText returns, so the entry is inserted
  // there and its span alone is marked inserted.
  if (doc.trackRevisions() && where.end() > where.start()) {
    const std::int64_t at = doc.editText(where.storyRef(), where.start(), where.end(), u"").first;
    where.setRange(at, at);
  }
  insertRich(where, content, richText, u"AutoText");
  doc.markInserted(where.storyRef(), where.start(), where.end());
}

}  // namespace

Range AutoTextEntry::insert(const Range& where, bool richText) const {
  const RichText content = data().content;  // the target may be the template itself
  // The write switch runs before anything is inserted.
  owner_->autoTextWrite();
  Range inserted = where.duplicate();
  // The action records a replay that inserts the same captured content into a duplicate of the
  // range it is given and then passes both ranges to afterInserted.
  Document::Action act(where.document(), u"AutoText", [content, richText](Range& r) {
    Range again = r.duplicate();
    insertAutoText(again, content, richText);
    afterInserted(r, again);
  });
  // Works on a duplicate, so the caller's range is untouched and the returned range covers the
  // inserted text.
  insertAutoText(inserted, content, richText);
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

// Every collection call checks that the document is open before touching the list.
AutoTextList& AutoTextEntries::list() const {
  owner_->checkOpen();
  return owner_->autoText();
}

std::int32_t AutoTextEntries::count() const { return list().count(); }

// autoTextReadFault gives a 1-based index from which reads fail, and 0 or less turns it off; with
// 3, item(2) works and item(3) and later raise.
void AutoTextEntries::failFrom(std::int32_t index) const {
  std::int32_t from = owner_->autoTextReadFault();
  if (from > 0 && index >= from) Error::commandFailed();
}

AutoTextEntry AutoTextEntries::item(std::int32_t index) const {
  auto& l = list();
  // The range check comes before the fault check, so an index past count raises no-such-member
  // even while a fault is set.
  if (index < 1 || index > l.count()) Error::noSuchMember();
  failFrom(index);
  // entries() settles the list, so the index follows name order.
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

// An empty name is refused before the write switch runs; the range's content is copied and passed
// with the document to takeStylesAndLists before put stores it.
AutoTextEntry AutoTextEntries::add(std::u16string_view name, const Range& range) {
  auto& l = list();
  if (name.empty()) Error::badParameter();
  owner_->autoTextWrite();
  RichText content = copyRich(range);
  takeStylesAndLists(*owner_, content);
  auto entry = l.put(std::u16string(name), std::move(content));
  owner_->setSaved(false);
  return AutoTextEntry(owner_, entry);
}

// ---- Test switch --------------------------------------------------------------------------

void Document::setAutoTextWriteFault(std::int32_t from, std::int32_t count) {
  // Resets the count of writes made, so the switch counts from the next write.
  autoTextWriteFault_ = {from, count, 0};
}

void Document::autoTextWrite() {
  auto& f = autoTextWriteFault_;
  if (f.from <= 0) return;
  const std::int32_t n = ++f.made;
  // With from 2 and count 1, the first write passes (n 1), the second raises (n 2) and the third
  // passes (3 is not below 3); a negative count makes every write from `from` on fail.
  if (n >= f.from && (f.count < 0 || n < f.from + f.count)) Error::commandFailed();
}

}  // namespace word
