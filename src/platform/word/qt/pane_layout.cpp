#include "platform/word/qt/pane_layout.h"

#include <QTextTable>
#include <algorithm>

#include "platform/word/document/document.h"
#include "platform/word/document/tables.h"
#include "platform/word/document/window.h"
#include "platform/word/text/story.h"

namespace word::qt {

namespace {

// Paragraphs per frame of the shown document: an edit lays out its frame alone again.
constexpr std::int64_t kChunk = 128;

// The format of the blocks that only hold the chunks apart.
QTextBlockFormat spacer() {
  QTextBlockFormat f;
  f.setLineHeight(0, QTextBlockFormat::FixedHeight);
  return f;
}

// Makes [from, to) of v count places, moving what follows once.
template <typename T>
void splice(std::vector<T>& v, int from, int to, std::size_t count) {
  auto have = static_cast<std::size_t>(to - from);
  if (count > have) {
    v.insert(v.begin() + to, count - have, T{});
  } else if (count < have) {
    v.erase(v.begin() + from + static_cast<std::ptrdiff_t>(count), v.begin() + to);
  }
}

// Whether every label outside the rewritten stretch [from, oldEnd) stays as it was, moved by
// what the stretch gained: else text the edit never touched shows differently.
template <typename Label>
bool sameOutside(const std::map<std::int64_t, Label>& before,
                 const std::map<std::int64_t, Label>& now, std::int64_t from, std::int64_t oldEnd,
                 std::int64_t newEnd) {
  std::size_t outside = 0;
  for (const auto& [at, label] : before) {
    if (at >= from && at < oldEnd) continue;
    ++outside;
    auto it = now.find(at < from ? at : at + newEnd - oldEnd);
    if (it == now.end() || it->second != label) return false;
  }
  auto inside = std::distance(now.lower_bound(from), now.lower_bound(newEnd));
  return now.size() - static_cast<std::size_t>(inside) == outside;
}

}  // namespace

void PaneLayout::build(const Range& sel, const ViewFlags& flags) {
  Story& story = sel.storyRef();
  labels_ = labelsOf(sel.document(), story);
  std::int64_t length = story.length();
  std::vector<std::int64_t> ends = chunkEnds(sel, 0, length);
  while (!ends.empty() && ends.back() < 0) ends.pop_back();
  text_.clear();
  // No page while the text is written: nothing is laid out until it is all there, and then
  // at the width it is shown at.
  text_.setPageSize(QSizeF(0, 0));
  QTextCursor root(&text_);
  root.beginEditBlock();
  std::vector<std::int64_t> shownAt;
  chunks_.clear();
  chunkStarts_.clear();
  writeChunks(sel, flags, root, 0, ends, shownAt, 0, chunks_, chunkStarts_);
  glueBlocks();
  root.endEditBlock();

  int count = text_.characterCount();
  shownAt.resize(count + 1, -1);
  Positions all;
  all.shown.resize(shownAt.size());
  for (std::size_t q = 0; q < shownAt.size(); ++q) all.shown[q] = shownAt[q] >= 0;
  fillUnshown(shownAt, 0, shownAt.size(), std::max<std::int64_t>(length - 1, 0), -1);
  all.model = std::move(shownAt);
  positions_.assign(std::max<std::size_t>(chunks_.size(), 1), {});
  splitTables(0, positions_.size(), all, 0);
}

std::vector<std::int64_t> PaneLayout::chunkEnds(const Range& sel, std::int64_t from,
                                                std::int64_t to) {
  Story& story = sel.storyRef();
  std::vector<std::pair<std::int64_t, std::int64_t>> tables;
  Tables all = Range(sel.documentPtr(), sel.storyType(), from, to).tables();
  for (int i = 1; i <= all.count(); ++i) {
    Range r = all.item(i).range();
    tables.emplace_back(r.start(), r.end());
  }
  // A chunk ends after a paragraph outside tables and fields: each is written whole.
  std::int64_t marks = story.marksBefore(story.length());
  auto afterMark = [&](std::int64_t n) { return n < marks ? story.markPosition(n) + 1 : to; };
  std::vector<std::int64_t> ends;
  std::int64_t p = from, scanned = from;
  int depth = 0;
  Document& doc = sel.document();
  auto spaced = [&](std::int64_t end) {
    if (end <= 0 || end >= story.length()) return false;
    std::int64_t next = story.marksBefore(end);
    if (next >= marks) return false;
    const ParagraphFormatValues& a = doc.paraFormats().get(story.paraFormatAt(end - 1));
    const ParagraphFormatValues& b =
        doc.paraFormats().get(story.paraFormatAt(story.markPosition(next)));
    return a.get(ParaProp::spaceAfter) > 0 && b.get(ParaProp::spaceBefore) > 0;
  };
  while (p < to) {
    std::int64_t end = afterMark(story.marksBefore(p) + kChunk - 1);
    int tries = 0;
    for (bool further = true; further;) {
      further = false;
      for (; scanned < std::min(end, to); ++scanned) {
        char16_t c = story.at(scanned);
        if (c == ch::fieldBegin) ++depth;
        if (c == ch::fieldEnd && depth > 0) --depth;
      }
      if (end >= to) break;
      for (auto [start, stop] : tables) {
        if (start < end && stop >= end) {
          end = afterMark(story.marksBefore(stop));
          further = true;
        }
      }
      if (!further && depth > 0) {
        end = afterMark(story.marksBefore(end));
        further = true;
      }
      // The layout lets a paragraph's space after and the next one's space before overlap,
      // but not across frames: a chunk ends where one of them is none, if one is near.
      if (!further && tries < kChunk / 2 && spaced(end)) {
        end = afterMark(story.marksBefore(end));
        further = true;
        ++tries;
      }
    }
    end = std::min(end, to);
    ends.push_back(end);
    p = end;
  }
  // Ending inside a field or a table, the stretch cannot be written alone.
  bool cut = depth > 0;
  for (auto [start, stop] : tables)
    cut = cut || start < from || (stop >= to && to < story.length());
  if (cut) ends.push_back(-1);
  return ends;
}

void PaneLayout::writeChunks(const Range& sel, const ViewFlags& flags, QTextCursor& root,
                             std::int64_t from, const std::vector<std::int64_t>& ends,
                             std::vector<std::int64_t>& shownAt, int base,
                             std::vector<QTextFrame*>& frames, std::vector<std::int64_t>& starts) {
  std::shared_ptr<Document> doc = sel.documentPtr();
  Story& story = sel.storyRef();
  std::int64_t length = story.length();
  StoryWriter writer(*doc, story, flags, labels_, shownAt, base);
  QTextFrameFormat chunk;
  chunk.setMargin(0);
  chunk.setPadding(0);
  chunk.setBorder(0);

  QTextTableFormat grid;
  grid.setBorder(flags.tableGridlines ? 1 : 0);
  grid.setBorderBrush(QColor(160, 160, 160));
  grid.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
  grid.setBorderCollapse(true);
  grid.setCellPadding(4);
  grid.setCellSpacing(0);
  struct Placed {
    std::int64_t start, end;
    std::shared_ptr<TableData> table;
  };
  std::vector<Placed> tables;
  if (!ends.empty()) {
    Tables all = Range(doc, sel.storyType(), from, ends.back()).tables();
    for (int i = 1; i <= all.count(); ++i) {
      Table t = all.item(i);
      Range r = t.range();
      if (!tables.empty() && r.start() < tables.back().end) continue;  // nested: in its cell
      tables.push_back({r.start(), r.end(), t.data()});
    }
  }
  std::size_t nextTable = 0;
  std::int64_t p = from;
  for (std::int64_t end : ends) {
    // Each chunk of paragraphs is a frame of its own, laid out again alone when it changes.
    QTextFrame* frame = root.insertFrame(chunk);
    frames.push_back(frame);
    starts.push_back(p);
    QTextCursor cur = frame->firstCursorPosition();
    // The frame's first block takes no room: the chunk's first paragraph follows as any other
    // does, its block taking the format of the mark before it.
    cur.setBlockFormat(spacer());
    cur.insertBlock(QTextBlockFormat(), p > 0 ? writer.formatAt(p - 1) : QTextCharFormat());
    std::int64_t lastMark = end - 1;
    for (; nextTable < tables.size() && tables[nextTable].start < end; ++nextTable) {
      Placed& placed = tables[nextTable];
      writer.write(cur, p, placed.start, lastMark);
      writeTable(cur, doc, placed.table, writer, grid, length, 0);
      p = placed.end;
    }
    writer.write(cur, p, end, lastMark);
    keepSpaceAfter(*frame);
    p = end;
    root.setPosition(frame->lastPosition() + 1);
  }
}

void PaneLayout::keepSpaceAfter(QTextFrame& frame) {
  // The layout drops the bottom margin of a frame's last block: the frame keeps it instead, or
  // the space after each chunk's last paragraph would be lost.
  const double after = text_.findBlock(frame.lastPosition()).blockFormat().bottomMargin();
  QTextFrameFormat format = frame.frameFormat();
  if (format.bottomMargin() == after) return;
  format.setBottomMargin(after);
  frame.setFrameFormat(format);
}

bool PaneLayout::isSpacer(const QTextBlock& b) {
  return b.blockFormat().lineHeightType() == QTextBlockFormat::FixedHeight;
}

QString PaneLayout::shownText() const {
  // The chunks' text, as plain text gives it, without the empty blocks between them.
  QStringList lines;
  for (QTextBlock b = text_.begin(); b.isValid(); b = b.next()) {
    if (!isSpacer(b)) lines.append(b.text());
  }
  QString text = lines.join(QChar(u'\n'));
  text.replace(QChar::Nbsp, QChar(u' ')).replace(QChar::LineSeparator, QChar(u'\n'));
  text.remove(kStrut);
  return text;
}

void PaneLayout::glueBlocks() {
  // Between the chunks' frames the document keeps empty blocks of its own: they take no room.
  QTextBlockFormat glue = spacer();
  for (auto it = text_.rootFrame()->begin(); !it.atEnd(); ++it) {
    QTextBlock b = it.currentBlock();
    if (b.isValid() && b.blockFormat().lineHeightType() != QTextBlockFormat::FixedHeight) {
      QTextCursor(b).setBlockFormat(glue);
    }
  }
}

void PaneLayout::fillUnshown(std::vector<std::int64_t>& at, std::size_t from, std::size_t to,
                             std::int64_t next, std::int64_t before) {
  // A position showing no character of the model stands for the next one that does.
  for (std::size_t q = to; q-- > from;) {
    if (at[q] < 0) {
      at[q] = next;
    } else {
      next = at[q];
    }
  }
  for (std::size_t q = from; q < to; ++q) {
    before = std::max(at[q], before);
    at[q] = before;
  }
}

int PaneLayout::tableStart(std::size_t k) const {
  return k == 0 || k >= chunks_.size() ? 0 : chunks_[k]->firstPosition() - 1;
}

std::int64_t PaneLayout::modelBase(std::size_t k) const {
  return k < chunkStarts_.size() ? chunkStarts_[k] : 0;
}

PaneLayout::Positions PaneLayout::absolute(std::size_t i, std::size_t j) const {
  Positions out;
  for (std::size_t k = i; k < j; ++k) {
    const Positions& t = positions_[k];
    std::int64_t base = modelBase(k);
    for (std::int64_t m : t.model) out.model.push_back(m + base);
    out.shown.insert(out.shown.end(), t.shown.begin(), t.shown.end());
  }
  return out;
}

void PaneLayout::splitTables(std::size_t i, std::size_t count, Positions& span, int base) {
  std::size_t from = 0;
  for (std::size_t k = i; k < i + count; ++k) {
    std::size_t to =
        k + 1 < i + count ? static_cast<std::size_t>(tableStart(k + 1) - base) : span.model.size();
    to = std::clamp(to, from, span.model.size());
    Positions& t = positions_[k];
    std::int64_t start = modelBase(k);
    t.model.assign(span.model.begin() + static_cast<std::ptrdiff_t>(from),
                   span.model.begin() + static_cast<std::ptrdiff_t>(to));
    for (std::int64_t& m : t.model) m -= start;
    t.shown.assign(span.shown.begin() + static_cast<std::ptrdiff_t>(from),
                   span.shown.begin() + static_cast<std::ptrdiff_t>(to));
    from = to;
  }
}

std::vector<std::int64_t> PaneLayout::shownPositions() const {
  return absolute(0, positions_.size()).model;
}

std::pair<std::size_t, std::size_t> PaneLayout::lowerBound(std::int64_t pos) const {
  // The tables run on in order: the first whose last position reaches pos holds it.
  std::size_t lo = 0, hi = positions_.size();
  while (lo < hi) {
    std::size_t mid = (lo + hi) / 2;
    const Positions& t = positions_[mid];
    if (t.model.empty() || t.model.back() + modelBase(mid) < pos) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  if (lo == positions_.size()) return {lo, 0};
  const auto& m = positions_[lo].model;
  auto it = std::lower_bound(m.begin(), m.end(), pos - modelBase(lo));
  return {lo, static_cast<std::size_t>(it - m.begin())};
}

bool PaneLayout::step(std::size_t& k, std::size_t& idx) const {
  if (++idx < positions_[k].model.size()) return true;
  for (++k, idx = 0; k < positions_.size(); ++k) {
    if (!positions_[k].model.empty()) return true;
  }
  return false;
}

bool PaneLayout::rewriteChanged(const Range& sel, const ViewFlags& flags, const StoryChanges& c) {
  std::shared_ptr<Document> doc = sel.documentPtr();
  Story& story = sel.storyRef();
  std::int64_t length = story.length();
  std::int64_t moved = c.newEnd - c.oldEnd;
  if (chunks_.empty() || c.start > length) return false;
  // Whole paragraphs: from the start of the first one changed to the first mark after the
  // changes, which ends a paragraph before and after them.
  std::int64_t before = story.marksBefore(c.start);
  std::int64_t from = before == 0 ? 0 : story.markPosition(before - 1) + 1;
  std::int64_t after = story.marksBefore(std::min(c.newEnd, length));
  if (after >= story.marksBefore(length)) return false;
  std::int64_t newEnd = story.markPosition(after) + 1;
  std::int64_t oldEnd = newEnd - moved;
  // The chunks that hold them.
  auto first = std::upper_bound(chunkStarts_.begin(), chunkStarts_.end(), from);
  auto last = std::lower_bound(chunkStarts_.begin(), chunkStarts_.end(), oldEnd);
  if (first == chunkStarts_.begin()) return false;
  std::size_t i = static_cast<std::size_t>(first - chunkStarts_.begin()) - 1;
  std::size_t j = static_cast<std::size_t>(last - chunkStarts_.begin());  // past the last

  PaneLabels labels = labelsOf(*doc, story);
  auto same = [&](std::int64_t start, std::int64_t end) {
    return sameOutside(labels_.notes, labels.notes, start, end - moved, end) &&
           sameOutside(labels_.lists, labels.lists, start, end - moved, end) &&
           sameOutside(labels_.sections, labels.sections, start, end - moved, end) &&
           sameOutside(labels_.shapes, labels.shapes, start, end - moved, end);
  };
  std::optional<bool> done;
  if (j == i + 1 && same(from, newEnd)) {
    done = rewriteParagraphs(sel, flags, i, from, oldEnd, newEnd, moved, labels);
  }
  if (!done) {
    std::int64_t start = chunkStarts_[i];
    std::int64_t end = j < chunkStarts_.size() ? chunkStarts_[j] + moved : length;
    if (same(start, end)) done = rewriteChunks(sel, flags, i, j, start, end, moved, labels);
  }
  return done && *done;
}

std::optional<bool> PaneLayout::rewriteParagraphs(const Range& sel, const ViewFlags& flags,
                                                  std::size_t chunk, std::int64_t from,
                                                  std::int64_t oldEnd, std::int64_t newEnd,
                                                  std::int64_t moved, PaneLabels& labels) {
  std::shared_ptr<Document> doc = sel.documentPtr();
  Story& story = sel.storyRef();
  QTextFrame* frame = chunks_[chunk];
  // The blocks that show the paragraphs, and those around them, stand in the chunk itself,
  // not in a table, and outside fields: tables and fields are written whole.
  int qa = frame->firstPosition() + 1;  // after the chunk's spacer
  if (from > chunkStarts_[chunk]) {
    int q = blockEndOf(from - 1);
    if (q < 0 || text_.findBlock(q).userState() > 0) return std::nullopt;
    qa = q + 1;
  }
  int qb = blockEndOf(oldEnd - 1);
  if (qb < qa || qb > frame->lastPosition() || text_.findBlock(qb).userState() > 0) {
    return std::nullopt;
  }
  for (QTextBlock b = text_.findBlock(qa - 1); b.isValid(); b = b.next()) {
    if (QTextCursor(b).currentFrame() != frame) return std::nullopt;
    if (b.position() > qb) break;
    if (b.position() + b.length() - 1 == frame->lastPosition()) break;
  }
  for (std::int64_t p = from; p < newEnd; ++p) {
    if (story.at(p) == ch::cellEnd) return std::nullopt;
  }

  labels_ = std::move(labels);
  int base = tableStart(chunk);
  Positions span = absolute(chunk, chunk + 1);
  QTextCursor cur(&text_);
  cur.beginEditBlock();
  cur.setPosition(qa);
  cur.setPosition(qb, QTextCursor::KeepAnchor);
  cur.removeSelectedText();
  std::vector<std::int64_t> shownAt;
  StoryWriter writer(*doc, story, flags, labels_, shownAt, qa);
  // Qt leaves the block the formats of the last one removed; a paragraph's text before a break
  // keeps the block's, so it starts as a block after a mark does when all is written.
  cur.setBlockFormat(QTextBlockFormat());
  cur.setBlockCharFormat(from > 0 ? writer.formatAt(from - 1) : QTextCharFormat());
  writer.write(cur, from, newEnd, newEnd - 1);
  int end = cur.position();
  if (writer.inField() || blockEndAt(end) != end) {
    cur.endEditBlock();
    return false;
  }
  // The block after takes the last mark's format for its own, as when all is written.
  QTextCharFormat mark = writer.formatAt(newEnd - 1);
  if (end < frame->lastPosition()) {
    QTextCursor(text_.findBlock(end + 1)).setBlockCharFormat(mark);
  } else if (chunk + 1 < chunks_.size()) {
    QTextCursor(text_.findBlock(chunks_[chunk + 1]->firstPosition() + 1)).setBlockCharFormat(mark);
  }
  keepSpaceAfter(*frame);
  cur.endEditBlock();
  for (std::size_t k = chunk + 1; k < chunkStarts_.size(); ++k) chunkStarts_[k] += moved;
  placeShown(sel, chunk, 1, span, base, qa, qb + 1, end + 1, shownAt, moved);
  return true;
}

bool PaneLayout::rewriteChunks(const Range& sel, const ViewFlags& flags, std::size_t i,
                               std::size_t j, std::int64_t start, std::int64_t end,
                               std::int64_t moved, PaneLabels& labels) {
  std::vector<std::int64_t> ends = chunkEnds(sel, start, end);
  if (!ends.empty() && ends.back() != end) return false;
  labels_ = std::move(labels);
  int qa = chunks_[i]->firstPosition() - 1;
  int qb = chunks_[j - 1]->lastPosition() + 1;
  int countBefore = text_.characterCount();
  int base = tableStart(i);
  Positions span = absolute(i, j);
  QTextCursor root(&text_);
  root.beginEditBlock();
  root.setPosition(qa);
  root.setPosition(qb, QTextCursor::KeepAnchor);
  root.removeSelectedText();
  std::vector<std::int64_t> shownAt;
  std::vector<QTextFrame*> frames;
  std::vector<std::int64_t> starts;
  writeChunks(sel, flags, root, start, ends, shownAt, qa, frames, starts);
  glueBlocks();
  if (j < chunks_.size()) {
    // The next chunk's first block takes the format of the last mark written.
    std::vector<std::int64_t> none;
    StoryWriter writer(sel.document(), sel.storyRef(), flags, labels_, none, 0);
    QTextCursor(text_.findBlock(chunks_[j]->firstPosition() + 1))
        .setBlockCharFormat(writer.formatAt(end - 1));
  }
  root.endEditBlock();

  chunks_.erase(chunks_.begin() + i, chunks_.begin() + j);
  chunks_.insert(chunks_.begin() + i, frames.begin(), frames.end());
  // The starts after move with the rest: they are read before these take their place.
  for (std::size_t k = j; k < chunkStarts_.size(); ++k) chunkStarts_[k] += moved;
  chunkStarts_.erase(chunkStarts_.begin() + i, chunkStarts_.begin() + j);
  chunkStarts_.insert(chunkStarts_.begin() + i, starts.begin(), starts.end());
  positions_.erase(positions_.begin() + i, positions_.begin() + j);
  positions_.insert(positions_.begin() + i, frames.size(), {});
  placeShown(sel, i, frames.size(), span, base, qa, qb, qb + text_.characterCount() - countBefore,
             shownAt, moved);
  return true;
}

void PaneLayout::placeShown(const Range& sel, std::size_t i, std::size_t count, Positions& span,
                            int base, int from, int oldEnd, int newEnd,
                            std::vector<std::int64_t>& shownAt, std::int64_t moved) {
  // The shown positions written take the place of the old ones; those after move.
  std::size_t a = static_cast<std::size_t>(from - base);
  std::size_t b = static_cast<std::size_t>(oldEnd - base);
  shownAt.resize(newEnd - from, -1);
  splice(span.model, static_cast<int>(a), static_cast<int>(b), shownAt.size());
  splice(span.shown, static_cast<int>(a), static_cast<int>(b), shownAt.size());
  std::size_t e = a + shownAt.size();
  for (std::size_t k = 0; k < shownAt.size(); ++k) {
    span.model[a + k] = shownAt[k];
    span.shown[a + k] = shownAt[k] >= 0;
  }
  if (moved != 0) {
    for (std::size_t q = e; q < span.model.size(); ++q) span.model[q] += moved;
  }
  // The next chunks' tables and starts are in place already.
  std::int64_t next = sel.storyRef().length() - 1;
  if (e < span.model.size()) {
    next = span.model[e];
  } else {
    for (std::size_t k = i + count; k < positions_.size(); ++k) {
      if (!positions_[k].model.empty()) {
        next = positions_[k].model.front() + modelBase(k);
        break;
      }
    }
  }
  std::int64_t before = -1;
  if (a > 0) {
    before = span.model[a - 1];
  } else {
    for (std::size_t k = i; k-- > 0;) {
      if (!positions_[k].model.empty()) {
        before = positions_[k].model.back() + modelBase(k);
        break;
      }
    }
  }
  fillUnshown(span.model, a, e, next, before);
  splitTables(i, count, span, base);
}

int PaneLayout::blockEndOf(std::int64_t mark) const {
  auto [k, idx] = lowerBound(mark);
  for (bool more = k < positions_.size(); more; more = step(k, idx)) {
    if (positions_[k].model[idx] + modelBase(k) != mark) break;
    int q = tableStart(k) + static_cast<int>(idx);
    if (positions_[k].shown[idx] && blockEndAt(q) == q) return q;
  }
  return -1;
}

int PaneLayout::blockEndAt(int q) const {
  QTextBlock b = text_.findBlock(q);
  return b.isValid() ? b.position() + b.length() - 1 : -1;
}

std::optional<std::pair<std::size_t, std::size_t>> PaneLayout::tableEntry(int qtPos) const {
  // The last table that starts at or before the position holds it.
  std::size_t lo = 1, hi = positions_.size();
  while (lo < hi) {
    std::size_t mid = (lo + hi) / 2;
    if (tableStart(mid) <= qtPos) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  std::size_t k = lo - 1;
  const auto& m = positions_[k].model;
  if (m.empty()) return std::nullopt;
  auto idx =
      std::clamp<std::int64_t>(qtPos - tableStart(k), 0, static_cast<std::int64_t>(m.size()) - 1);
  return std::pair(k, static_cast<std::size_t>(idx));
}

std::int64_t PaneLayout::modelAt(int qtPos) const {
  auto at = tableEntry(qtPos);
  return at ? positions_[at->first].model[at->second] + modelBase(at->first) : 0;
}

bool PaneLayout::showsModel(int qtPos) const {
  auto at = tableEntry(qtPos);
  return at && positions_[at->first].shown[at->second];
}

int PaneLayout::qtAt(std::int64_t pos) const {
  auto [k, idx] = lowerBound(pos);
  if (k == positions_.size()) return std::max(0, text_.characterCount() - 1);
  // Positions the model has no character for (the block before a table, a table's edges)
  // share the next one's position; the character itself is where the caret goes.
  std::int64_t at = positions_[k].model[idx] + modelBase(k);
  int q = tableStart(k) + static_cast<int>(idx);
  for (bool more = true; more; more = step(k, idx)) {
    if (positions_[k].model[idx] + modelBase(k) != at) break;
    if (positions_[k].shown[idx]) return tableStart(k) + static_cast<int>(idx);
  }
  return q;
}

std::pair<int, int> PaneLayout::shownSelection(std::int64_t start, std::int64_t end) const {
  int from = qtAt(start), to = qtAt(end);
  // A selected cell ends with its end mark, which the shown table has no character for: its
  // end would be the next cell's start, and the next cell would be drawn selected too.
  if (to > from) {
    QTextCursor end(const_cast<QTextDocument*>(&text_));
    end.setPosition(to);
    if (QTextTable* table = end.currentTable()) {
      if (table->cellAt(to).firstPosition() == to) --to;
    }
  }
  return {from, to};
}

std::vector<std::pair<int, int>> PaneLayout::shownSelections(std::int64_t start,
                                                             std::int64_t end) const {
  auto [from, to] = shownSelection(start, end);
  std::vector<std::pair<int, int>> out;
  QTextDocument& text = const_cast<QTextDocument&>(text_);
  // One end in a table, the other outside it: the rows from the one it starts (ends) in, as
  // Word draws them; one selection across the table's edge would take the whole table.
  auto outermostWithout = [&](int in, int out) {
    QTextTable* found = nullptr;
    QTextCursor at(&text);
    at.setPosition(in);
    for (QTextFrame* f = at.currentFrame(); f != nullptr; f = f->parentFrame()) {
      auto* t = qobject_cast<QTextTable*>(f);
      if (t && (out < t->firstPosition() || out > t->lastPosition())) found = t;
    }
    return found;
  };
  if (from == to) return out;
  if (QTextTable* t = outermostWithout(from, to)) {
    out.emplace_back(t->cellAt(t->cellAt(from).row(), 0).firstPosition(),
                     t->cellAt(t->rows() - 1, t->columns() - 1).lastPosition());
    out.emplace_back(t->lastPosition() + 1, to);
  } else if (QTextTable* t = outermostWithout(to, from)) {
    out.emplace_back(from, t->firstPosition() - 1);
    out.emplace_back(t->cellAt(0, 0).firstPosition(),
                     t->cellAt(t->cellAt(to).row(), t->columns() - 1).lastPosition());
  } else {
    out.emplace_back(from, to);
  }
  return out;
}

}  // namespace word::qt
