// Word's Window over a document: its panes (one, or two when split), the active pane whose
// selection is the document's Selection, the view settings the panes share, the scroll bars
// and where the fixed layout puts text on the screen. Each document has one window, made
// on first use; Application::windows lists them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/word/document/pane.h"
#include "platform/word/document/range.h"
#include "platform/word/document/view.h"

namespace word {

class AppWindow;
class Document;
class Selection;
class Shape;

// A rectangle on the screen, in pixels.
struct ScreenRect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// What a window's views show besides the text (hidden text and field codes are the
// document's own settings).
struct ViewFlags {
  bool showAll = false;
  bool showPicturePlaceHolders = false;
  bool showDrawings = true;
  bool showHighlight = true;
  bool draft = false;
  bool tableGridlines = true;
};

class Window {
 public:
  explicit Window(Document& doc);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  Document& document() const { return doc_; }
  std::u16string caption() const;
  // Makes the window's document the active one.
  void activate();
  Selection& selection();
  Panes panes() { return Panes(*this); }
  Pane activePane();
  // The active pane's view.
  View view() { return View(*this, 0); }

  bool split() const { return panes_.size() > 1; }
  // On: a plain split at 50 %; off: the second pane closes.
  void setSplit(bool on);
  // The first pane's share of the height, 0 while the window has one pane. 1 to 99 splits
  // (or moves the split); 0 and 100 close the second pane; anything else raises 4608.
  std::int32_t splitVertical() const { return split() ? split_ : 0; }
  void setSplitVertical(std::int32_t percent);

  bool displayVerticalScrollBar() const { return verticalBar_; }
  void setDisplayVerticalScrollBar(bool on) { verticalBar_ = on; }
  bool displayHorizontalScrollBar() const { return horizontalBar_; }
  void setDisplayHorizontalScrollBar(bool on) { horizontalBar_ = on; }

  // Scrolls the pane that shows the range (the active one first): start true brings the
  // range's top to the pane's top (and its left edge in when out of view); otherwise a range
  // not wholly in view gets its bottom right at the pane's bottom right. A range of a story
  // no pane shows raises 4605.
  void scrollIntoView(const Range& range, bool start = true);
  void scrollIntoView(const Shape& shape, bool start = true);
  // Where the range (the shape) stands on the screen, in pixels; as scrollIntoView for
  // a story no pane shows.
  ScreenRect getPoint(const Range& range);
  ScreenRect getPoint(const Shape& shape);

  // ---- Layer internals: used by panes and views ------------------------------------------
  int paneCount() const { return static_cast<int>(panes_.size()); }
  int activePaneIndex() const { return active_; }
  // Raises 5941 for a pane the window does not have.
  void checkPane(int index) const;
  void activatePane(int index);
  void closePane(int index);
  Range paneSelection(int index) const;
  ViewType viewType(int index) const;
  void setViewType(int index, ViewType type);
  std::int32_t zoom(int index) const;
  void setZoom(int index, std::int32_t percent);
  ViewFlags& flags() { return flags_; }
  SeekView seekView(int index) const;
  void setSeekView(int index, SeekView seek);
  SpecialPane specialPane() const;
  void setSpecialPane(SpecialPane kind);
  std::int32_t percentScrolled(int index, bool vertical) const;
  // Changes whenever anything scrolls the pane, and only then: cheap to read, unlike the
  // percents, which lay the story out. Views compare it to tell whether the pane was scrolled.
  std::uint64_t scrollMove(int index) const { return state(index).moved; }
  void setPercentScrolled(int index, bool vertical, std::int32_t percent);
  // A view scrolled by the user tells the model where it stands only when the model needs it
  // (telling it lays the story out): before the model reads or sets any pane's scrolling, or
  // changes its panes, it calls each report that still lives.
  void watchScroll(const std::shared_ptr<const std::function<void()>>& report);
  // The place the last scrollIntoView of a range brought to the pane's top (bottom, when not
  // start), while nothing has scrolled the pane since: a view of other metrics scrolls to the
  // same text rather than to the same percent.
  struct Revealed {
    std::int64_t position = 0;
    bool start = true;
  };
  std::optional<Revealed> revealed(int index) const;

 private:
  struct PaneState {
    ViewType type = ViewType::printView;
    std::int32_t zoom = 100;
    SpecialPane special = SpecialPane::none;
    std::unique_ptr<Range> selection;   // while another pane is the active one
    std::unique_ptr<Range> beforeSeek;  // the main-text selection a seek view left
    float scrollX = 0;                  // points of the shown story, from its top left
    float scrollY = 0;
    std::uint64_t moved = 0;  // the window's count of scroll moves when this pane last moved
    std::optional<Revealed> revealed;
    std::uint64_t revealedAt = 0;  // the scroll move the reveal made
  };
  struct Placement;
  PaneState& state(int index) const;
  // The pane's selection while it is not the active one.
  std::unique_ptr<Range> keep(StoryType story, std::int64_t start, std::int64_t end) const;
  StoryType paneStory(int index) const;
  // Opens a second pane over the story, which becomes the active pane.
  void openSecondPane(SpecialPane kind, StoryType story, std::int64_t pos);
  // The pane that shows the story: the active one first; 0 for none.
  int paneShowing(StoryType story) const;
  Placement placement(int index) const;
  // Has the views tell the model where they stand, if they have not yet.
  void hearViews() const;
  void moveScroll(PaneState& p, float x, float y);
  void scrollTo(int index, float x, float y, float width, float height, bool start);
  ScreenRect toScreen(int index, float x, float y, float width, float height) const;

  Document& doc_;
  std::vector<std::unique_ptr<PaneState>> panes_;
  int active_ = 1;
  std::int32_t split_ = 50;
  ViewFlags flags_;
  bool verticalBar_ = true;
  bool horizontalBar_ = true;
  std::uint64_t moves_ = 0;
  std::vector<std::weak_ptr<const std::function<void()>>> reports_;
  mutable bool hearing_ = false;
};
}  // namespace word
