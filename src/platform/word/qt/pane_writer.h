// How a pane writes its story into Qt text: the characters with their formats, pictures,
// labels (note and list numbers, section breaks) and tables as grids, those nested too deep for
// a grid as indented paragraphs. The writer notes which model position each shown position
// stands for; the pane's layout (pane_layout.h) decides what is written where.
#pragma once

#include <QChar>
#include <QColor>
#include <QSize>
#include <QString>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTableFormat>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/word/document/document.h"
#include "platform/word/document/window.h"
#include "platform/word/text/items.h"
#include "platform/word/text/run_list.h"
#include "platform/word/text/story.h"

namespace word::qt {

inline constexpr double kPixelsPerPoint = 96.0 / 72.0;
// Around the shown document, in pixels.
inline constexpr int kMargin = 8;
// Shown for no model position, where an empty line would otherwise get no height.
inline constexpr QChar kStrut(u'\u200b');

QColor wordColor(std::int32_t c);

// What the pane shows beside the story's characters, by model position: note numbers, list
// numbers, section break captions, and the floating shapes anchored to a paragraph (their
// sizes in pixels), shown at its start.
struct PaneLabels {
  std::map<std::int64_t, QString> notes, lists, sections;
  std::map<std::int64_t, std::vector<QSize>> shapes;
  bool operator==(const PaneLabels&) const = default;
};

PaneLabels labelsOf(Document& doc, Story& story);

// Writes a stretch of a story into the shown text through one cursor, noting the model
// position of each shown position it writes from `base` on (-1 where none).
class StoryWriter {
 public:
  StoryWriter(Document& doc, Story& story, const ViewFlags& flags, const PaneLabels& labels,
              std::vector<std::int64_t>& shownAt, int base);

  // Writes [from, to); lastMark is the position of a mark that ends the stretch without a
  // new block (the story's last mark, a cell's end).
  void write(QTextCursor& cur, std::int64_t from, std::int64_t to, std::int64_t lastMark);
  // Qt's layout gives an empty block right after a table no line: where the paragraph after
  // one (a cell's own after a nested table) is only its mark, a zero-width character that
  // stands for no model position keeps its line, to be clicked and typed in.
  void keepLineAfterTable(QTextCursor& cur, std::int64_t p);
  // What the blocks ended from now on stand in besides their paragraphs' indents, in pixels.
  void setIndent(double pixels) { indent_ = pixels; }
  // Whether a field's code or result is still open where the writing stopped.
  bool inField() const { return !fields_.empty(); }
  QTextCharFormat formatAt(std::int64_t p);

 private:
  bool shown() const;
  void note(int at, int length, std::int64_t model, bool whole);
  void plain(QTextCursor& cur, QChar c, std::int64_t p);
  void flush(QTextCursor& cur);
  void atomic(QTextCursor& cur, const QString& text, std::int64_t p, const QTextCharFormat& q);
  void picture(QTextCursor& cur, std::int64_t p);
  static QString imageName(QTextDocument& shown, const PictureImage* image, int w, int h,
                           float brightness = 0.5f, float contrast = 0.5f);
  void endBlock(QTextCursor& cur, std::int64_t mark, bool newBlock);

  Document& doc_;
  Story& story_;
  RunList::Reader chars_{story_.charRuns()};
  const ViewFlags& flags_;
  const PaneLabels& labels_;
  std::vector<std::int64_t>& shownAt_;
  int base_;
  std::map<std::uint32_t, QTextCharFormat> formats_;
  std::vector<bool> fields_;  // per open field: whether its code is being read
  bool showHidden_ = false;
  bool showCodes_ = false;
  double indent_ = 0;
  QString buffer_;
  std::int64_t bufferStart_ = 0;
  std::uint32_t bufferFormat_ = 0;
  // The story's pictures by their anchors, read when the first anchor is met.
  bool picturesRead_ = false;
  std::map<std::int64_t, const InlineShapeData*> pictures_;
};

// Writes a table as a grid at cur, each of its cells' text in story order and the tables
// nested in a cell as grids in that cell (depth > 0), so that the shown positions are noted in
// order; cur ends in the block after the grid.
void writeTable(QTextCursor& cur, const std::shared_ptr<Document>& doc,
                const std::shared_ptr<TableData>& data, StoryWriter& writer,
                const QTextTableFormat& format, std::int64_t length, int depth);

}  // namespace word::qt
