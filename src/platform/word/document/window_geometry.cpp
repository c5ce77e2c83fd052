// Where the fixed layout puts text in a window's panes: scrolling, ScrollIntoView and
// GetPoint. The main text lies on pages in print layout and runs on in one column in the
// other views; any other story shows one line per paragraph in the pane that holds it.
#include <algorithm>
#include <cmath>

#include "platform/word/document/document.h"
#include "platform/word/document/document_services.h"
#include "platform/word/document/selection.h"
#include "platform/word/document/shapes.h"
#include "platform/word/document/window.h"
#include "platform/word/text/error.h"
#include "platform/word/text/text_units.h"

namespace word {

namespace {

constexpr float kGap = 12;        // around the pages, and the text's inset in the other views
constexpr float kScrollBar = 12;  // the width of each of the window's scroll bars

struct Box {
  float x = 0, y = 0, width = 0, height = 0;
};

// Print layout and print preview lay the main text out on pages; the other views show it in one
// running column.
bool onPages(ViewType t) { return t == ViewType::printView || t == ViewType::printPreview; }

// The content a pane shows of one story, in points from its top left.
class StoryGeometry {
 public:
  StoryGeometry(Document& doc, StoryType story, ViewType type)
      : doc_(doc), story_(doc.story(story)), main_(story == StoryType::mainText) {
    // All geometry uses the first section's page setup, whatever section the text is in.
    const PageSetupValues& page = doc.pageSetup(1);
    pages_ = onPages(type);
    pageHeight_ = page.pageHeight;
    topMargin_ = page.topMargin;
    textWidth_ = page.pageWidth - page.leftMargin - page.rightMargin;
    textHeight_ = page.pageHeight - page.topMargin - page.bottomMargin;
    left_ = main_ && pages_ ? kGap + page.leftMargin : kGap;
    // E.g. page width 612 with 72-point side margins gives a text width of 468. The content is
    // then 636 wide on pages, or 492 wide otherwise.
    width_ = main_ && pages_ ? page.pageWidth + 2 * kGap : textWidth_ + 2 * kGap;
    if (main_) {
      const auto& lines = doc.layout().lines();
      // On pages there is a gap above each page and one more at the bottom, e.g. 3 pages 792 high
      // give 12 + 3 × 804 = 2424. In one column the height runs to the last layout line's bottom
      // plus a gap.
      height_ = pages_ ? kGap + static_cast<float>(doc.layout().pageCount()) * (pageHeight_ + kGap)
                       : mainTop(lines.size() - 1) + mainHeight(lines.size() - 1) + kGap;
    } else {
      // One line per paragraph.
      std::int64_t n = story_.length(), p = 0;
      float y = kGap;
      while (p < n) {
        std::int64_t e = p;
        while (e < n && !units::endsParagraph(story_.at(e))) ++e;
        // A paragraph ends just after its end mark, or at the story's end when the last paragraph
        // has none.
        e = std::min(e + 1, n);
        // Each paragraph is one line, 1.2 times the font size of its first character high; e.g.
        // 10-point text gives 12.
        float h = fontSize(p) * 1.2f;
        lines_.push_back({p, e, y, h});
        // The content widens to the longest paragraph plus the insets, so a long line can need
        // horizontal scrolling.
        width_ = std::max(width_, charsWidth(p, e) + 2 * kGap);
        y += h;
        p = e;
      }
      // An empty story still gets one line, so lineOf and box have a line to use.
      if (lines_.empty()) lines_.push_back({0, 0, kGap, 12 * 1.2f});
      height_ = y + kGap;
    }
  }

  float width() const { return width_; }
  float height() const { return height_; }

  Box box(std::int64_t a, std::int64_t b) {
    std::size_t la = lineOf(a);
    // A collapsed or reversed range gives a zero-width caret at a, one line high.
    if (b <= a) return {x(la, a), top(la), 0, lineHeight(la)};
    std::size_t lb = lineOf(b - 1);
    if (la == lb) {
      // A range running to its line's end has no next character to measure to, so the last
      // character is taken as half its font size wide.
      float x2 = b < lineEnd(la) ? x(la, b) : x(la, b - 1) + fontSize(b - 1) * 0.5f;
      return {x(la, a), top(la), x2 - x(la, a), lineHeight(la)};
    }
    // A range across lines covers the full text width, from the first line's top to the last
    // line's bottom.
    return {left_, top(la), textWidth_, top(lb) + lineHeight(lb) - top(la)};
  }

  // A floating shape on its anchor's page (the first page for a header's or footer's).
  Box shapeBox(const Shape& shape) {
    Range anchor = shape.anchor();
    // Only a main-text anchor has a layout page; any other story's shapes go on page 1.
    int page = anchor.storyType() == StoryType::mainText
                   ? doc_.layout().lines()[lineOf(anchor.start())].page
                   : 1;
    // On pages the shape's top counts from the page's top margin, e.g. page 2 with 792-point pages
    // and a 72-point margin: 12 + 804 + 72 = 888. Otherwise it counts from the page's slice of the
    // running column.
    float pageTop = pages_ ? kGap + static_cast<float>(page - 1) * (pageHeight_ + kGap) + topMargin_
                           : kGap + static_cast<float>(page - 1) * textHeight_;
    return {left_ + shape.left(), pageTop + shape.top(), shape.width(), shape.height()};
  }

 private:
  struct Line {
    std::int64_t start, end;
    float top, height;
  };

  float fontSize(std::int64_t p) const {
    // Positions outside the story, such as its end, fall back to 12 points.
    if (p < 0 || p >= story_.length()) return 12;
    return static_cast<float>(doc_.charFormats().get(story_.charFormatAt(p)).get(CharProp::size));
  }
  float charsWidth(std::int64_t a, std::int64_t b) const {
    float w = 0;
    for (std::int64_t p = a; p < b; ++p) {
      // Each character counts as half its font size wide; paragraph marks take no width.
      if (!units::endsParagraph(story_.at(p))) w += fontSize(p) * 0.5f;
    }
    return w;
  }

  std::size_t lineOf(std::int64_t pos) {
    if (main_) return static_cast<std::size_t>(doc_.layout().lineIndex(pos));
    auto it = std::upper_bound(lines_.begin(), lines_.end(), pos,
                               [](std::int64_t p, const Line& l) { return p < l.start; });
    return it == lines_.begin() ? 0 : static_cast<std::size_t>(it - lines_.begin()) - 1;
  }
  std::int64_t lineEnd(std::size_t i) {
    return main_ ? doc_.layout().lines()[i].end : lines_[i].end;
  }
  float mainTop(std::size_t i) {
    const auto& l = doc_.layout().lines()[i];
    float page = static_cast<float>(l.page - 1);
    // Layout lines give a page and a top within that page's text. On pages the page's offset and
    // top margin are added; otherwise pages stack at text height, with no margins or gaps between
    // them.
    return pages_ ? kGap + page * (pageHeight_ + kGap) + topMargin_ + l.top
                  : kGap + page * textHeight_ + l.top;
  }
  float mainHeight(std::size_t i) {
    const auto& lines = doc_.layout().lines();
    // A line reaches down to the next line on its page; the last line of a page is 1.2 times its
    // first character's font size high.
    if (i + 1 < lines.size() && lines[i + 1].page == lines[i].page)
      return lines[i + 1].top - lines[i].top;
    return fontSize(lines[i].start) * 1.2f;
  }
  float top(std::size_t i) { return main_ ? mainTop(i) : lines_[i].top; }
  float lineHeight(std::size_t i) { return main_ ? mainHeight(i) : lines_[i].height; }
  float x(std::size_t i, std::int64_t pos) {
    if (main_) return left_ + doc_.layout().xOffset(pos);
    return left_ + charsWidth(lines_[i].start, pos);
  }

  Document& doc_;
  Story& story_;
  bool main_;
  bool pages_ = false;
  float pageHeight_ = 0, topMargin_ = 0, textWidth_ = 0, textHeight_ = 0;
  float left_ = 0, width_ = 0, height_ = 0;
  std::vector<Line> lines_;  // other stories only
};

}  // namespace

// A pane on the screen and the content it scrolls over.
struct Window::Placement {
  float left = 0, top = 0, width = 0, height = 0;  // on the screen, in points
  float scale = 1;                                 // the zoom
  float contentWidth = 0, contentHeight = 0;       // in points of the document
  ScreenMetrics screen;

  // The scroll limit is the content beyond what the pane shows at its zoom. E.g. content 1000 high
  // in a 400-point pane at 200 % shows 200, so scrolling goes up to 800.
  float maxScrollX() const { return std::max(0.0f, contentWidth - width / scale); }
  float maxScrollY() const { return std::max(0.0f, contentHeight - height / scale); }
};

Window::Placement Window::placement(int index) const {
  PaneState& p = state(index);
  DocumentServices* services = doc_.services();
  // Without services the area is all zeros, so the pane has no size and each limit equals the
  // content size.
  DocumentArea area = services ? services->documentArea() : DocumentArea{};
  Placement out;
  out.screen = area.screen;
  out.scale = static_cast<float>(p.zoom) / 100.0f;
  float areaWidth = std::max(0.0f, area.width - (verticalBar_ ? kScrollBar : 0));
  float areaHeight = std::max(0.0f, area.height - (horizontalBar_ ? kScrollBar : 0));
  // With a split the first pane gets split_ percent of the height and pane 2 the rest below it,
  // e.g. a 500-point area at 70 gives 350 and 150.
  float firstHeight = split() ? areaHeight * static_cast<float>(split_) / 100.0f : areaHeight;
  out.left = area.left;
  out.top = area.top + (index == 2 ? firstHeight : 0);
  out.width = areaWidth;
  out.height = index == 2 ? areaHeight - firstHeight : firstHeight;
  // The content is measured afresh on each call, for the pane's current story and view.
  StoryGeometry geometry(doc_, paneStory(index), p.type);
  out.contentWidth = geometry.width();
  out.contentHeight = geometry.height();
  return out;
}

void Window::watchScroll(const std::shared_ptr<const std::function<void()>>& report) {
  // Expired reports are dropped on each registration, so the list does not grow with views that
  // are gone.
  std::erase_if(reports_, [](const auto& r) { return r.expired(); });
  reports_.push_back(report);
}

void Window::hearViews() const {
  // A view telling its scrolling sets it here, which would ask the views again.
  if (hearing_) return;
  // Live reports are locked into a copy first, so the loop keeps them alive while registrations
  // during a call change reports_.
  std::vector<std::shared_ptr<const std::function<void()>>> live;
  for (const auto& r : reports_) {
    if (auto report = r.lock()) live.push_back(std::move(report));
  }
  hearing_ = true;
  // The guard clears hearing_ when the function returns, even if a report throws.
  struct Hearing {
    bool& on;
    ~Hearing() { on = false; }
  } hearing{hearing_};
  for (const auto& report : live) (*report)();
}

void Window::moveScroll(PaneState& p, float x, float y) {
  // Only a real change takes a new move count, so a scroll to the same place keeps revealed valid.
  if (p.scrollX == x && p.scrollY == y) return;
  p.scrollX = x;
  p.scrollY = y;
  p.moved = ++moves_;
}

std::int32_t Window::percentScrolled(int index, bool vertical) const {
  hearViews();
  Placement at = placement(index);
  PaneState& p = state(index);
  float max = vertical ? at.maxScrollY() : at.maxScrollX();
  if (max <= 0) return 0;
  // The stored offset is clamped, as the content may have shrunk since; e.g. scrollY 300 with a
  // limit of 600 gives 50.
  float pos = std::clamp(vertical ? p.scrollY : p.scrollX, 0.0f, max);
  return static_cast<std::int32_t>(std::lround(pos * 100.0f / max));
}

void Window::setPercentScrolled(int index, bool vertical, std::int32_t percent) {
  hearViews();
  Placement at = placement(index);
  // The views are heard and the layout measured even before a bad percent raises.
  if (percent < 0 || percent > 100) Error::valueOutOfRange();
  PaneState& p = state(index);
  float max = vertical ? at.maxScrollY() : at.maxScrollX();
  // E.g. 25 percent of an 800-point limit scrolls to 200; only the chosen axis moves.
  float to = max * static_cast<float>(percent) / 100.0f;
  moveScroll(p, vertical ? p.scrollX : to, vertical ? to : p.scrollY);
}

int Window::paneShowing(StoryType story) const {
  // When both panes show the story, the active one wins; when neither does, the call raises.
  if (paneStory(active_) == story) return active_;
  for (int i = 1; i <= paneCount(); ++i) {
    if (paneStory(i) == story) return i;
  }
  Error::notAvailable();
}

void Window::scrollTo(int index, float x, float y, float width, float height, bool start) {
  hearViews();
  Placement at = placement(index);
  PaneState& p = state(index);
  float viewWidth = at.width / at.scale, viewHeight = at.height / at.scale;
  float sx = std::clamp(p.scrollX, 0.0f, at.maxScrollX());
  float sy = std::clamp(p.scrollY, 0.0f, at.maxScrollY());
  // In-view tests use the clamped offsets and the pane's size in document points.
  bool inX = x >= sx && x + width <= sx + viewWidth;
  bool inY = y >= sy && y + height <= sy + viewHeight;
  // The start always comes to the top, even from lower in the view: the tools place their
  // dialogs against a selection at the top.
  if (!inX) sx = start ? x : x + width - viewWidth;
  if (start) {
    sy = y;
  } else if (!inY) {
    // Without start, the bottom is placed at the pane's bottom only when out of view; e.g. a box
    // ending at 900 in a 400-point view scrolls to 500.
    sy = y + height - viewHeight;
  }
  // The final clamp can keep the start from reaching the top near the content's end.
  moveScroll(p, std::clamp(sx, 0.0f, at.maxScrollX()), std::clamp(sy, 0.0f, at.maxScrollY()));
}

ScreenRect Window::toScreen(int index, float x, float y, float width, float height) const {
  hearViews();
  Placement at = placement(index);
  PaneState& p = state(index);
  float sx = std::clamp(p.scrollX, 0.0f, at.maxScrollX());
  float sy = std::clamp(p.scrollY, 0.0f, at.maxScrollY());
  auto px = [&](float points, bool vertical) {
    return static_cast<std::int32_t>(std::lround(at.screen.pointsToPixels(points, vertical)));
  };
  // Points minus the scroll, times the zoom, from the pane's top left, then turned into pixels;
  // e.g. y 500 scrolled 400 at 150 % in a pane at top 100 gives 250 points.
  return {px(at.left + (x - sx) * at.scale, false), px(at.top + (y - sy) * at.scale, true),
          px(width * at.scale, false), px(height * at.scale, true)};
}

void Window::scrollIntoView(const Range& range, bool start) {
  // A range from another document raises.
  if (&range.document() != &doc_) Error::badParameter();
  int index = paneShowing(range.storyType());
  StoryGeometry geometry(doc_, range.storyType(), viewType(index));
  Box b = geometry.box(range.start(), range.end());
  scrollTo(index, b.x, b.y, b.width, b.height, start);
  PaneState& p = state(index);
  p.revealed = Revealed{start ? range.start() : range.end(), start};
  // The reveal is tied to this move count; any later scroll takes a new count, and revealed then
  // gives nothing.
  p.revealedAt = p.moved;
}

std::optional<Window::Revealed> Window::revealed(int index) const {
  hearViews();
  PaneState& p = state(index);
  if (!p.revealed || p.revealedAt != p.moved) return std::nullopt;
  return p.revealed;
}

void Window::scrollIntoView(const Shape& shape, bool start) {
  // Shapes are placed by the main text, so a pane must show it.
  int index = paneShowing(StoryType::mainText);
  StoryGeometry geometry(doc_, StoryType::mainText, viewType(index));
  Box b = geometry.shapeBox(shape);
  scrollTo(index, b.x, b.y, b.width, b.height, start);
}

ScreenRect Window::getPoint(const Range& range) {
  if (&range.document() != &doc_) Error::badParameter();
  // Unlike scrollIntoView, this reads the current scroll and moves nothing.
  int index = paneShowing(range.storyType());
  StoryGeometry geometry(doc_, range.storyType(), viewType(index));
  Box b = geometry.box(range.start(), range.end());
  return toScreen(index, b.x, b.y, b.width, b.height);
}

ScreenRect Window::getPoint(const Shape& shape) {
  int index = paneShowing(StoryType::mainText);
  StoryGeometry geometry(doc_, StoryType::mainText, viewType(index));
  Box b = geometry.shapeBox(shape);
  return toScreen(index, b.x, b.y, b.width, b.height);
}

}  // namespace word
