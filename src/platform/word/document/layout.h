// A fixed, deterministic layout of the main text: lines from the page's text width and
// the font sizes (a character is half its font size wide), pages from the page's text
// height and the line heights. Line and page questions get the same answer every time.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace word {

class Document;
class Story;
struct StoryChanges;

class Layout {
 public:
  struct Line {
    std::int64_t start = 0;
    std::int64_t end = 0;  // after the line's last character
    int page = 1;          // physical page, from 1
    int lineOnPage = 1;    // from 1
    float top = 0;         // from the top of the page's text area, in points
    bool paragraphStart = false;
    bool operator==(const Line&) const = default;
  };

  explicit Layout(Document& doc);
  ~Layout();

  int pageCount();
  // The line holding pos (the last line for pos at the story's end).
  const Line& lineAt(std::int64_t pos);
  int lineIndex(std::int64_t pos);
  const std::vector<Line>& lines();
  // Start of a page's first line; the story's end past the last page.
  std::int64_t pageStart(int page);
  // Horizontal offset of pos within its line, in points.
  float xOffset(std::int64_t pos);
  // The line holding pos in a story other than the main text (notes, comments, headers),
  // broken to the first section's text width as the main text is.
  std::pair<std::int64_t, std::int64_t> storyLineAt(Story& story, std::int64_t pos);
  // Lays the text out again at the next question: a page's size or margins changed.
  void invalidate() { lines_.clear(); }

 private:
  void refresh();
  // Where the page stands after each line (a hard page break already taken).
  struct After {
    int page = 1;
    int lineOnPage = 0;
    float top = 0;
  };
  // The first line that an edit since the last layout may have moved: the first line of
  // the paragraph before the edit, so that the lines above it are kept as they were.
  std::size_t firstMoved();

  Document& doc_;
  // The stretch the main text's edits changed since the last layout: past it, the lines
  // laid out before are taken over, moved, once the page stands where it stood.
  std::shared_ptr<StoryChanges> changes_;
  Story* watched_ = nullptr;
  std::vector<Line> lines_;
  std::vector<After> after_;
  int pages_ = 1;
  std::uint64_t version_ = ~0ull;
};

}  // namespace word
