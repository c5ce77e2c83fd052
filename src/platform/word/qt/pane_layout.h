// The shown document of a pane and the map between its positions and the model's. The story
// is written in frames ("chunks") of about a hundred paragraphs, held apart by blocks that take
// no room, so that an edit writes again only the paragraphs or chunks it touched and Qt lays
// out only their frames again. For every shown position the layout keeps the model position it
// stands for (per chunk, relative to the chunk's start) and whether it shows a character.
#pragma once

#include <QString>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "platform/word/qt/pane_writer.h"

namespace word {
class Range;
struct StoryChanges;
struct ViewFlags;
}  // namespace word

namespace word::qt {

class PaneLayout {
 public:
  QTextDocument& text() { return text_; }
  const QTextDocument& text() const { return text_; }
  const PaneLabels& labels() const { return labels_; }

  // Writes the story of sel anew, all of it. Nothing is laid out: the document has no page.
  void build(const Range& sel, const ViewFlags& flags);
  // Writes again the chunks the gathered changes touched; false when they cannot be
  // written alone (a table or field reaching out of them, labels elsewhere that changed), and
  // all is to be written again.
  bool rewriteChanged(const Range& sel, const ViewFlags& flags, const StoryChanges& changes);

  // The model position shown at a qt text position, and back.
  std::int64_t modelAt(int qtPos) const;
  int qtAt(std::int64_t pos) const;
  // Whether a qt text position shows a character of the model.
  bool showsModel(int qtPos) const;
  // The model position each position of the shown document stands for.
  std::vector<std::int64_t> shownPositions() const;
  // What a person reads: the chunks' text without the blocks between them.
  QString shownText() const;
  // Whether a block of the shown document only holds its chunks apart, showing nothing.
  static bool isSpacer(const QTextBlock& b);
  // The stretch of the shown document that shows the model's [start, end).
  std::pair<int, int> shownSelection(std::int64_t start, std::int64_t end) const;
  // The stretches of it drawn selected: the rows a selection leaving a table holds there, and
  // its text outside the table.
  std::vector<std::pair<int, int>> shownSelections(std::int64_t start, std::int64_t end) const;

 private:
  // The model positions of the shown positions, per chunk: the qt positions from where the
  // chunk's table starts, the model's from the chunk's start, so that an edit changes only
  // the tables of the chunks it rewrites.
  struct Positions {
    std::vector<std::int64_t> model;  // nondecreasing
    std::vector<char> shown;          // it shows a character of the model
  };
  // Writes again the paragraphs [from, newEnd), once [from, oldEnd), inside one chunk; nothing
  // when they cannot be written alone there, false when writing them failed.
  std::optional<bool> rewriteParagraphs(const Range& sel, const ViewFlags& flags, std::size_t chunk,
                                        std::int64_t from, std::int64_t oldEnd, std::int64_t newEnd,
                                        std::int64_t moved, PaneLabels& labels);
  // Writes again the chunks i to j (past the last), now [start, end) of the story.
  bool rewriteChunks(const Range& sel, const ViewFlags& flags, std::size_t i, std::size_t j,
                     std::int64_t start, std::int64_t end, std::int64_t moved, PaneLabels& labels);
  int tableStart(std::size_t k) const;
  std::int64_t modelBase(std::size_t k) const;
  // The tables [i, j) as one, in model positions.
  Positions absolute(std::size_t i, std::size_t j) const;
  // Cuts span, which starts at qt position base, into the tables of the chunks [i, i + count).
  void splitTables(std::size_t i, std::size_t count, Positions& span, int base);
  // Puts the positions written over [from, oldEnd) of span, now [from, newEnd), moving those
  // after by what the story moved, and makes span the tables of the chunks [i, i + count).
  void placeShown(const Range& sel, std::size_t i, std::size_t count, Positions& span, int base,
                  int from, int oldEnd, int newEnd, std::vector<std::int64_t>& shownAt,
                  std::int64_t moved);
  // The first shown position whose model position is at least pos: its table and index.
  std::pair<std::size_t, std::size_t> lowerBound(std::int64_t pos) const;
  bool step(std::size_t& k, std::size_t& idx) const;
  // The shown position of the block end that shows a paragraph mark, or -1.
  int blockEndOf(std::int64_t mark) const;
  int blockEndAt(int q) const;
  // Where the chunks of [from, to) end: after whole paragraphs, tables and fields. A last end
  // of -1 tells that the stretch cuts into a table or field.
  static std::vector<std::int64_t> chunkEnds(const Range& sel, std::int64_t from, std::int64_t to);
  // Writes the chunks from `from` to each end as frames at root, noting the shown positions
  // from base on; the frames and their model starts are added to frames and starts.
  void writeChunks(const Range& sel, const ViewFlags& flags, QTextCursor& root, std::int64_t from,
                   const std::vector<std::int64_t>& ends, std::vector<std::int64_t>& shownAt,
                   int base, std::vector<QTextFrame*>& frames, std::vector<std::int64_t>& starts);
  void glueBlocks();
  void keepSpaceAfter(QTextFrame& frame);
  static void fillUnshown(std::vector<std::int64_t>& at, std::size_t from, std::size_t to,
                          std::int64_t next, std::int64_t before);
  // The table and index of a qt text position's model position, if any.
  std::optional<std::pair<std::size_t, std::size_t>> tableEntry(int qtPos) const;

  QTextDocument text_;
  PaneLabels labels_;
  std::vector<QTextFrame*> chunks_;        // in the shown order
  std::vector<std::int64_t> chunkStarts_;  // the model position each chunk starts at
  std::vector<Positions> positions_;       // per chunk, at least one
};

}  // namespace word::qt
