// AutoText entries of a template: kept sorted by their upper-cased names, as Word keeps them,
// so an entry's index changes when it is renamed. Names are unique without regard to case.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/word/document/rich_text.h"

namespace word {

class Document;
class Range;

struct AutoTextData {
  std::u16string name;
  RichText content;
  bool deleted = false;
  // The entry as its file held it (none once the content changes), which the file format
  // writes back as it was; the name it had then sits at nameAt (nameLength bytes), so that a
  // rename changes only that.
  struct Kept {
    std::string bytes;
    std::u16string name;
    std::size_t nameAt = 0;
    std::size_t nameLength = 0;
    // The notes and comments it refers to, as the file held them (they live apart from it).
    std::vector<std::pair<StoryType, std::string>> items;
  };
  std::shared_ptr<const Kept> kept;
};

// The entries as a template document holds them (a file format reads and writes this).
// A name is found through a hash of its upper-cased characters. Entries added since the list
// was last read in order wait apart and join it in one merge when it is, so that recording
// thousands of entries does not move the whole list for each (a read in order may so change
// the list: not for two threads at once).
class AutoTextList {
 public:
  std::int32_t count() const { return static_cast<std::int32_t>(sorted_.size() + added_.size()); }
  // In name order.
  const std::vector<std::shared_ptr<AutoTextData>>& entries() const;
  // The entry of that name in any case, or nullptr.
  std::shared_ptr<AutoTextData> find(std::u16string_view name) const;
  // 1-based index of the entry, 0 when it is not in the list.
  std::int32_t indexOf(const AutoTextData& entry) const;
  // Adds the entry in its place, or replaces the content (and the name's case) of the entry
  // of that name.
  std::shared_ptr<AutoTextData> put(std::u16string name, RichText content);
  // Renames an entry and moves it to its new place.
  void rename(const std::shared_ptr<AutoTextData>& entry, std::u16string name);
  void remove(const std::shared_ptr<AutoTextData>& entry);

  // What changed since the list was read or written (names added, changed, deleted, renamed
  // from or to), kept so that a save over a file another Word wrote since keeps both Words'
  // entries. Changes made to an entry's content in place are told with changed(name).
  void changed(std::u16string_view name);
  void forgetChanges() { changed_.clear(); }
  // Makes each entry of a name this list did not change as the file's list has it: there,
  // changed by the file's content, or gone; the list's own changes stand.
  void takeUnchanged(const AutoTextList& file);
  // The other way round: makes each entry of a name `ours` changed as `ours` has it, here in
  // the file's list (there, put afresh, or gone).
  void takeChanges(const AutoTextList& ours);

 private:
  // Open addressing over the entries: a name not in the list costs one slot read, not a walk
  // through the list's names.
  struct Slot {
    std::uint64_t hash = 0;
    std::shared_ptr<AutoTextData> entry;
  };
  void add(const std::shared_ptr<AutoTextData>& entry);
  void file(std::uint64_t hash, std::shared_ptr<AutoTextData> entry);
  void unfile(const AutoTextData& entry);
  // Takes the entry out of the table and out of both lists, wherever it waits.
  void detach(const std::shared_ptr<AutoTextData>& entry);
  // Brings the entries added since into name order.
  void settle() const;

  mutable std::vector<std::shared_ptr<AutoTextData>> sorted_;
  mutable std::vector<std::shared_ptr<AutoTextData>> added_;  // in the order added
  std::vector<Slot> slots_;                                   // a power of two, or none
  std::unordered_set<std::u16string> changed_;                // upper-cased names
};

class AutoTextEntry {
 public:
  AutoTextEntry(std::shared_ptr<Document> owner, std::shared_ptr<AutoTextData> data);

  std::int32_t index() const;
  std::u16string name() const;
  // Renames and re-sorts. Raises 4120 for an empty name and 4198 when another entry has it.
  void setName(std::u16string_view name);
  // The content as plain text: each picture reads as Chr(1).
  std::u16string value() const;
  // Makes the content this plain text; raises 4609 above 255 characters.
  void setValue(std::u16string_view text);
  // Puts the entry at the range (replacing it), with its own formatting when richText, else
  // as plain text taking the formatting there. Returns the inserted text's range.
  Range insert(const Range& where, bool richText = true) const;
  void delete_();

  const RichText& content() const;

 private:
  AutoTextData& data() const;

  std::shared_ptr<Document> owner_;
  std::shared_ptr<AutoTextData> data_;
};

class AutoTextEntries {
 public:
  explicit AutoTextEntries(std::shared_ptr<Document> owner);

  std::int32_t count() const;
  // Raises 5941 outside 1..count.
  AutoTextEntry item(std::int32_t index) const;
  // Looked up in any case; raises 5941 when no entry has the name.
  AutoTextEntry item(std::u16string_view name) const;
  // As item(name), but nothing when no entry has the name: callers that probe many names
  // pay no error for each miss. A failing read still raises.
  std::optional<AutoTextEntry> find(std::u16string_view name) const;
  // A new entry of the range's text, formatting and pictures; an entry of that name is
  // replaced. Raises 4120 for an empty name.
  AutoTextEntry add(std::u16string_view name, const Range& range);

 private:
  // Raises 4198 when the document's test switch makes reading this entry fail.
  void failFrom(std::int32_t index) const;

  AutoTextList& list() const;
  std::shared_ptr<Document> owner_;
};

}  // namespace word
