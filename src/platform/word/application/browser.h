// Word's Browser (the browse object): a target kind and moves of the selection to the next
// or previous item of that kind. Find browses with the selection's Find, wrapping around
// the story, as Find Next does.
#pragma once

#include <cstdint>

namespace word {

class Application;

// WdBrowseTarget.
enum class BrowseTarget : std::int32_t {
  page = 1,
  section = 2,
  comment = 3,
  footnote = 4,
  endnote = 5,
  field = 6,
  table = 7,
  graphic = 8,
  heading = 9,
  edit = 10,
  find = 11,
  goTo = 12,
};

class Browser {
 public:
  explicit Browser(Application& app) : app_(app) {}
  BrowseTarget target() const { return target_; }
  // Raises 4608 for a number that is no target, and 4605 for Find while the active
  // selection's Find holds neither text nor formatting to look for.
  void setTarget(BrowseTarget target);
  // Move the active selection to the next (previous) item; it stays where it is when there
  // is none. Raise 4248 when no document is open.
  void next() { browse(true); }
  void previous() { browse(false); }

 private:
  void browse(bool forward);
  Application& app_;
  BrowseTarget target_ = BrowseTarget::page;
};

}  // namespace word
