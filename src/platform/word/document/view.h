// Word's View and Zoom of a window's pane: the view type, the zoom, what the view shows,
// the seek view (headers, footers and notes in print layout) and the special panes.
// Views and zooms are handles; they raise 5941 once their pane has closed.
#pragma once

#include <cstdint>

namespace word {

class Window;
struct ViewFlags;

// WdViewType.
enum class ViewType : std::int32_t {
  normal = 1,
  outline = 2,
  printView = 3,
  printPreview = 4,
  master = 5,
  web = 6,
  reading = 7,
};

// WdSeekView.
enum class SeekView : std::int32_t {
  mainDocument = 0,
  primaryHeader = 1,
  firstPageHeader = 2,
  evenPagesHeader = 3,
  primaryFooter = 4,
  firstPageFooter = 5,
  evenPagesFooter = 6,
  footnotes = 7,
  endnotes = 8,
  currentPageHeader = 9,
  currentPageFooter = 10,
};

// WdSpecialPane.
enum class SpecialPane : std::int32_t {
  none = 0,
  primaryHeader = 1,
  firstPageHeader = 2,
  evenPagesHeader = 3,
  primaryFooter = 4,
  firstPageFooter = 5,
  evenPagesFooter = 6,
  footnotes = 7,
  endnotes = 8,
  footnoteContinuationNotice = 9,
  footnoteContinuationSeparator = 10,
  footnoteSeparator = 11,
  endnoteContinuationNotice = 12,
  endnoteContinuationSeparator = 13,
  endnoteSeparator = 14,
  comments = 15,
  currentPageHeader = 16,
  currentPageFooter = 17,
};

class Zoom {
 public:
  Zoom(Window& window, int pane) : window_(&window), pane_(pane) {}
  std::int32_t percentage() const;
  // 10 to 500; anything else raises 4608.
  void setPercentage(std::int32_t percent);

 private:
  Window* window_;
  int pane_;
};

class View {
 public:
  // pane 0 follows the window's active pane; 1.. is a pane by its index.
  View(Window& window, int pane) : window_(&window), pane_(pane) {}

  ViewType type() const;
  // Print layout, web layout, print preview and reading close a notes or header pane and
  // bring a seek view back to the main text; a special pane's own type cannot change (4605).
  void setType(ViewType type);
  Zoom zoom() const;

  // What the view shows; the window's panes share these.
  bool showHiddenText() const;
  void setShowHiddenText(bool on);
  bool showAll() const;
  void setShowAll(bool on);
  bool showFieldCodes() const;
  void setShowFieldCodes(bool on);
  bool showPicturePlaceHolders() const;
  void setShowPicturePlaceHolders(bool on);
  bool showDrawings() const;
  void setShowDrawings(bool on);
  bool showHighlight() const;
  void setShowHighlight(bool on);
  bool draft() const;
  void setDraft(bool on);
  bool tableGridlines() const;
  void setTableGridlines(bool on);

  // The story the pane edits, as a seek view (0 for the main text and for the stories that
  // have no seek view). Setting it needs print layout (else 4605) and a header, footer or
  // note story to go to (notes must exist, else 4605); the main text comes back where it was.
  SeekView seekView() const;
  void setSeekView(SeekView seek);
  // The special pane the window shows (none for one pane or a plain split). Opening one
  // makes it the active pane; none closes the second pane. Notes and headers need the
  // normal or outline view, comments any view but print preview and reading (else 4605);
  // notes and comments must exist (else 4605).
  SpecialPane splitSpecial() const;
  void setSplitSpecial(SpecialPane pane);

 private:
  int paneIndex() const;
  ViewFlags& flags() const;
  Window* window_;
  int pane_;
};

}  // namespace word
