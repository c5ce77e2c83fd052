// Word's tracked changes. A change is kept with the properties of the characters it holds
// (CharacterFormat::revision), so it follows every edit and comes back with the text on undo;
// a Revision is a stretch of characters that carry one change (one kind, author and moment).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/word/document/range.h"
#include "platform/word/text/formats.h"

namespace word {

// Word's WdRevisionType values that the model keeps.
enum class RevisionType : std::int32_t { none = 0, insert = 1, delete_ = 2 };

class Revision {
 public:
  Revision(Range range, RevisionMark mark);
  RevisionType type() const { return static_cast<RevisionType>(mark_.type); }
  const std::u16string& author() const { return mark_.author; }
  double date() const { return mark_.date; }
  // Raises 5825 once the change has been accepted or rejected.
  Range range() const;
  // Accepting an insertion keeps its text unmarked, a deletion removes its text; rejecting
  // does the other. Each is one undoable action.
  void accept();
  void reject();

 private:
  void settle(bool accept);
  Range range_;
  RevisionMark mark_;
};

class Revisions {
 public:
  // The changes over start..end of a story, cut to it.
  Revisions(std::shared_ptr<Document> doc, StoryType story, std::int64_t start, std::int64_t end);
  std::int32_t count() const { return static_cast<std::int32_t>(spans_.size()); }
  // 1-based; raises 5941 past the end.
  Revision item(std::int32_t index) const;
  void acceptAll();
  void rejectAll();

 private:
  struct Span {
    std::int64_t start, end;
    RevisionMark mark;
  };
  void settleAll(bool accept);
  std::shared_ptr<Document> doc_;
  StoryType story_;
  std::vector<Span> spans_;
};

// Accepts (or rejects) every change in start..end of a story as steps of the open action.
void settleChanges(Document& doc, Story& s, std::int64_t start, std::int64_t end, bool accept,
                   const RevisionMark* only = nullptr);

}  // namespace word
