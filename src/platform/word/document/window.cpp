/*
 * A Window keeps one PaneState per pane and moves the document's single Selection between them.
 * The active pane's selection lives in the document, and each other pane's selection is parked as
 * a Range in its state. activatePane swaps the two, and closePane, openSecondPane, setViewType and
 * setSeekView all go through it, so the active pane's state never holds a parked selection. Splits
 * and special panes are built on openSecondPane and closePane, and a special pane is always pane
 * 2. A seek view keeps the main-text selection it left in beforeSeek, so leaving the seek view can
 * bring that selection back.
 */
#include "platform/word/document/window.h"

#include "base/text.h"
#include "platform/word/document/document.h"
#include "platform/word/document/sections.h"
#include "platform/word/document/selection.h"
#include "platform/word/text/error.h"

namespace word {

namespace {

bool isNotes(SpecialPane k) { return k == SpecialPane::footnotes || k == SpecialPane::endnotes; }

// Special pane numbers 1 to 6 are the six header and footer panes, the same numbers as seek views
// 1 to 6.
bool isHeaderFooter(SpecialPane k) {
  auto n = static_cast<std::int32_t>(k);
  return (n >= 1 && n <= 6) || k == SpecialPane::currentPageHeader ||
         k == SpecialPane::currentPageFooter;
}

// The header or footer story of a special pane or seek view number (1 to 6 alike; the
// current page's are the primary ones).
StoryType headerFooterStory(std::int32_t n, bool& header, HeaderFooterIndex& index) {
  // n must be 1 to 6: 1 to 3 are headers and 4 to 6 footers, each in the order primary, first
  // page, even pages. Callers turn the current-page values into 1 or 4 first. E.g. n = 5 gives
  // header false, index kIndexes[4 % 3] = firstPage and the firstPageFooter story.
  static constexpr StoryType kStories[] = {StoryType::primaryHeader,   StoryType::firstPageHeader,
                                           StoryType::evenPagesHeader, StoryType::primaryFooter,
                                           StoryType::firstPageFooter, StoryType::evenPagesFooter};
  static constexpr HeaderFooterIndex kIndexes[] = {
      HeaderFooterIndex::primary, HeaderFooterIndex::firstPage, HeaderFooterIndex::evenPages};
  header = n <= 3;
  index = kIndexes[(n - 1) % 3];
  return kStories[n - 1];
}

// The views that show notes and headers on the page itself, so a notes or header pane has no place
// beside them.
bool printLike(ViewType t) {
  return t == ViewType::printView || t == ViewType::web || t == ViewType::printPreview ||
         t == ViewType::reading;
}

}  // namespace

// The window starts with one active pane whose selection is the document's own, so its parked
// selection stays empty.
Window::Window(Document& doc) : doc_(doc) { panes_.push_back(std::make_unique<PaneState>()); }

Window::~Window() = default;

std::u16string Window::caption() const { return doc_.name(); }

void Window::activate() { doc_.activate(); }

Selection& Window::selection() { return doc_.selection(); }

Pane Window::activePane() {
  doc_.checkOpen();
  return Pane(*this, active_);
}

void Window::checkPane(int index) const {
  doc_.checkOpen();
  if (index < 1 || index > paneCount()) Error::noSuchMember();
}

Window::PaneState& Window::state(int index) const {
  checkPane(index);
  return *panes_[static_cast<std::size_t>(index - 1)];
}

std::unique_ptr<Range> Window::keep(StoryType story, std::int64_t start, std::int64_t end) const {
  // Kept ranges must not keep their own document alive.
  std::shared_ptr<Document> weak(std::shared_ptr<Document>(), &doc_);
  // The aliasing constructor with an empty owner gives a pointer to doc_ that owns nothing, so
  // such a Range must not be used after the document is gone.
  return std::make_unique<Range>(weak, story, start, end);
}

StoryType Window::paneStory(int index) const {
  // The active pane's parked selection is empty, so its story comes from the live Selection.
  if (index == active_) return doc_.selection().storyType();
  return state(index).selection->storyType();
}

Range Window::paneSelection(int index) const {
  checkPane(index);
  if (index == active_) return doc_.selection().range();
  return *state(index).selection;
}

void Window::activatePane(int index) {
  // state runs first, so a bad index raises before anything moves.
  PaneState& next = state(index);
  if (index == active_) return;
  Selection& sel = doc_.selection();
  // The old active pane parks the live selection, the next pane's parked range is loaded into the
  // Selection and then emptied.
  state(active_).selection = keep(sel.storyType(), sel.start(), sel.end());
  sel.setFrom(*next.selection);
  next.selection.reset();
  active_ = index;
}

void Window::closePane(int index) {
  checkPane(index);
  // A lone pane cannot close.
  if (paneCount() < 2) Error::notAvailable();
  // The main pane stays while a special pane shows beside it.
  if (index == 1 && state(2).special != SpecialPane::none) Error::notAvailable();
  // A view's scrolling goes to the pane it showed, before the panes are numbered anew.
  hearViews();
  // Moving away first parks this pane's selection and loads the other's; with two panes, 3 - index
  // is the other one.
  if (active_ == index) activatePane(3 - index);
  panes_.erase(panes_.begin() + (index - 1));
  // One pane remains, and it is the active one, whatever its number was.
  active_ = 1;
}

void Window::openSecondPane(SpecialPane kind, StoryType story, std::int64_t pos) {
  bool wasSplit = split();
  // An existing second pane closes first, so a special pane replaces a plain split or another
  // special pane; the split share is then kept.
  if (wasSplit) closePane(2);
  auto pane = std::make_unique<PaneState>();
  // A new pane takes a fresh move count, so scrollMove never matches a value read before it
  // opened.
  pane->moved = ++moves_;
  const PaneState& first = state(1);
  // A plain split copies the first pane's view, while a special pane always opens in normal view.
  pane->type = kind == SpecialPane::none ? first.type : ViewType::normal;
  pane->zoom = first.zoom;
  pane->special = kind;
  pane->selection = keep(story, pos, pos);
  panes_.push_back(std::move(pane));
  // A fresh split gives the first pane half the height, or 70 percent beside a special pane.
  if (!wasSplit) split_ = kind == SpecialPane::none ? 50 : 70;
  // A special pane becomes active; a plain split leaves the first pane active and parks the new
  // pane's caret at pos.
  if (kind != SpecialPane::none) activatePane(2);
}

void Window::setSplit(bool on) {
  doc_.checkOpen();
  if (on && !split()) {
    Selection& sel = doc_.selection();
    // The new pane starts as a caret at the current selection's start, in the same story.
    openSecondPane(SpecialPane::none, sel.storyType(), sel.start());
  } else if (!on && split()) {
    closePane(2);
  }
}

void Window::setSplitVertical(std::int32_t percent) {
  doc_.checkOpen();
  if (percent < 0 || percent > 100) Error::valueOutOfRange();
  // 0 and 100 leave no room for a second pane. E.g. 30 opens a plain split if needed, which sets
  // 50, and then gives the first pane 30 percent.
  if (percent == 0 || percent == 100) {
    if (split()) closePane(2);
    return;
  }
  if (!split()) setSplit(true);
  split_ = percent;
}

ViewType Window::viewType(int index) const { return state(index).type; }

void Window::setViewType(int index, ViewType type) {
  PaneState& p = state(index);
  auto n = static_cast<std::int32_t>(type);
  // Values outside WdViewType raise before anything changes.
  if (n < 1 || n > 7) Error::valueOutOfRange();
  // A special pane keeps the normal view it opened with.
  if (p.special != SpecialPane::none) Error::notAvailable();
  p.type = type;
  // Notes and headers show on the page in these views, so their pane goes.
  if (printLike(type) && split()) {
    SpecialPane k = state(2).special;
    if (isNotes(k) || isHeaderFooter(k)) closePane(2);
  }
  // Outside print layout a seek view has nothing to show: back to the main text.
  if (type != ViewType::printView && index <= paneCount() &&
      paneStory(index) != StoryType::mainText && state(index).special == SpecialPane::none) {
    // Only the active pane's story can be changed, through the Selection, so the pane is activated
    // briefly and the former active pane is restored afterwards.
    int was = active_;
    activatePane(index);
    Selection& sel = doc_.selection();
    PaneState& q = state(index);
    // Back to the main-text selection the seek left, or to the start of the main text when none
    // was kept.
    if (q.beforeSeek) {
      sel.setFrom(*q.beforeSeek);
      q.beforeSeek.reset();
    } else {
      sel.setFrom(*keep(StoryType::mainText, 0, 0));
    }
    activatePane(was);
  }
}

std::int32_t Window::zoom(int index) const { return state(index).zoom; }

void Window::setZoom(int index, std::int32_t percent) {
  PaneState& p = state(index);
  // The pane is checked before the range, so a missing pane raises first.
  if (percent < 10 || percent > 500) Error::valueOutOfRange();
  p.zoom = percent;
}

// The story is mapped back by trying each header and footer number, so the current-page values 9
// and 10 are never returned. Stories with no seek view give mainDocument.
SeekView Window::seekView(int index) const {
  StoryType story = paneStory(index);
  if (story == StoryType::footnotes) return SeekView::footnotes;
  if (story == StoryType::endnotes) return SeekView::endnotes;
  for (std::int32_t n = 1; n <= 6; ++n) {
    bool header = true;
    auto kind = HeaderFooterIndex::primary;
    if (headerFooterStory(n, header, kind) == story) return static_cast<SeekView>(n);
  }
  return SeekView::mainDocument;
}

void Window::setSeekView(int index, SeekView seek) {
  PaneState& p = state(index);
  auto n = static_cast<std::int32_t>(seek);
  if (n < 0 || n > 10) Error::valueOutOfRange();
  // Only a plain pane in print layout can seek.
  if (p.special != SpecialPane::none || p.type != ViewType::printView) Error::notAvailable();
  StoryType target = StoryType::mainText;
  std::int64_t mainPos = 0;
  // The main-text position picks the section whose header or footer is the target: the current
  // selection if it is in the main text, else the one saved when the seek began, else 0.
  Range current = paneSelection(index);
  if (current.storyType() == StoryType::mainText) {
    mainPos = current.start();
  } else if (p.beforeSeek) {
    mainPos = p.beforeSeek->start();
  }
  if (seek == SeekView::footnotes || seek == SeekView::endnotes) {
    target = seek == SeekView::footnotes ? StoryType::footnotes : StoryType::endnotes;
    // Seeking notes needs at least one note of that kind.
    if (doc_.noteList(target).empty()) Error::notAvailable();
  } else if (seek != SeekView::mainDocument) {
    // The current page's header (footer) is the primary one.
    if (seek == SeekView::currentPageHeader) n = 1;
    if (seek == SeekView::currentPageFooter) n = 4;
    bool header = true;
    auto kind = HeaderFooterIndex::primary;
    target = headerFooterStory(n, header, kind);
    Section section = doc_.sections().item(doc_.sectionAt(mainPos));
    if (header) {
      section.header(kind);
    } else {
      section.footer(kind);
    }
  }
  // Already there: nothing moves and the saved main-text selection is kept.
  if (current.storyType() == target) return;
  // The pane becomes the active one and stays active.
  activatePane(index);
  Selection& sel = doc_.selection();
  if (target == StoryType::mainText) {
    if (p.beforeSeek) {
      sel.setFrom(*p.beforeSeek);
    } else {
      sel.setFrom(*keep(StoryType::mainText, 0, 0));
    }
    // Once back in the main text, the saved selection has been used and is cleared.
    p.beforeSeek.reset();
    return;
  }
  // Only a move out of the main text saves it. Going from one header to another keeps the first
  // saved selection.
  if (current.storyType() == StoryType::mainText)
    p.beforeSeek = keep(StoryType::mainText, current.start(), current.end());
  // The target story is entered as a caret at its start.
  sel.setFrom(*keep(target, 0, 0));
}

SpecialPane Window::specialPane() const {
  doc_.checkOpen();
  // Only pane 2 can be special: openSecondPane appends it, and closePane refuses to close pane 1
  // beside it.
  return split() ? state(2).special : SpecialPane::none;
}

void Window::setSpecialPane(SpecialPane kind) {
  doc_.checkOpen();
  auto n = static_cast<std::int32_t>(kind);
  if (n < 0 || n > 18) Error::valueOutOfRange();
  if (kind == SpecialPane::none) {
    if (split()) closePane(2);
    return;
  }
  // The rules go by the main pane's view, since a special pane is always in normal view.
  ViewType mainType = state(1).type;
  StoryType story;
  if (isNotes(kind)) {
    if (mainType != ViewType::normal && mainType != ViewType::outline) Error::notAvailable();
    story = kind == SpecialPane::footnotes ? StoryType::footnotes : StoryType::endnotes;
    if (doc_.noteList(story).empty()) Error::notAvailable();
  } else if (kind == SpecialPane::comments) {
    if (mainType == ViewType::printPreview || mainType == ViewType::reading) Error::notAvailable();
    story = StoryType::comments;
    if (doc_.commentList().empty()) Error::notAvailable();
  } else if (isHeaderFooter(kind)) {
    if (mainType != ViewType::normal && mainType != ViewType::outline) Error::notAvailable();
    bool header = true;
    auto index = HeaderFooterIndex::primary;
    if (kind == SpecialPane::currentPageHeader) n = 1;
    if (kind == SpecialPane::currentPageFooter) n = 4;
    story = headerFooterStory(n, header, index);
    Range main = paneSelection(1);
    // When the main pane is away in a seek view, pos 0 is used, so the section at the document's
    // start decides.
    std::int64_t pos = main.storyType() == StoryType::mainText ? main.start() : 0;
    Section section = doc_.sections().item(doc_.sectionAt(pos));
    if (header) {
      section.header(index);
    } else {
      section.footer(index);
    }
  } else {
    // The separators and notices are not kept by this Word.
    Error::notAvailable();
  }
  // The same special pane is already open, so it is only activated, keeping its selection and
  // scrolling.
  if (split() && state(2).special == kind) {
    activatePane(2);
    return;
  }
  // Otherwise a new second pane opens at the story's start, replacing any split.
  openSecondPane(kind, story, 0);
}

}  // namespace word
