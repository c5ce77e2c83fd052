#include "platform/word/qt/pane_view.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QTextTable>
#include <algorithm>
#include <map>
#include <memory>
#include <optional>

#include "platform/forms/qt/model_calls.h"
#include "platform/word/application/application.h"
#include "platform/word/application/builtin_commands.h"
#include "platform/word/document/clipboard.h"
#include "platform/word/document/document.h"
#include "platform/word/document/lists.h"
#include "platform/word/document/notes.h"
#include "platform/word/document/sections.h"
#include "platform/word/document/selection.h"
#include "platform/word/document/tables.h"
#include "platform/word/document/window.h"
#include "platform/word/docx/piece_package.h"
#include "platform/word/text/items.h"
#include "platform/word/text/story.h"

namespace word::qt {

namespace {

constexpr double kPixelsPerPoint = 96.0 / 72.0;
// How far each level of a list stands in from the one above, in points.
constexpr double kListIndent = 18;
constexpr int kMargin = 8;
// Qt's unit of layout, in pixels: the least width it counts.
constexpr double kHair = 1.0 / 64;
// Shown for no model position, where an empty line would otherwise get no height.
constexpr QChar kStrut(u'\u200b');
// Paragraphs per frame of the shown document: an edit lays out its frame alone again.
constexpr std::int64_t kChunk = 128;

// The format of the blocks that only hold the chunks apart.
QTextBlockFormat spacer() {
  QTextBlockFormat f;
  f.setLineHeight(0, QTextBlockFormat::FixedHeight);
  return f;
}

QColor wordColor(std::int32_t c) { return QColor(c & 0xff, (c >> 8) & 0xff, (c >> 16) & 0xff); }

QColor highlightColor(int index) {
  static const QColor colors[] = {QColor(),
                                  QColor(0, 0, 0),
                                  QColor(0, 0, 255),
                                  QColor(0, 255, 255),
                                  QColor(0, 255, 0),
                                  QColor(255, 0, 255),
                                  QColor(255, 0, 0),
                                  QColor(255, 255, 0),
                                  QColor(255, 255, 255),
                                  QColor(0, 0, 128),
                                  QColor(0, 128, 128),
                                  QColor(0, 128, 0),
                                  QColor(128, 0, 128),
                                  QColor(128, 0, 0),
                                  QColor(128, 128, 0),
                                  QColor(128, 128, 128),
                                  QColor(192, 192, 192)};
  return index > 0 && index <= 16 ? colors[index] : QColor();
}

QTextCharFormat charFormat(const CharacterFormat& f, const ViewFlags& flags) {
  QTextCharFormat q;
  q.setFontFamilies({QString::fromStdU16String(f.name)});
  double size = f.get(CharProp::size);
  q.setFontPointSize(size > 0 ? size : 10);
  q.setFontWeight(f.get(CharProp::bold) != 0 ? QFont::Bold : QFont::Normal);
  q.setFontItalic(f.get(CharProp::italic) != 0);
  auto underline = static_cast<Underline>(static_cast<int>(f.get(CharProp::underline)));
  if (underline == Underline::dotted) {
    q.setUnderlineStyle(QTextCharFormat::DotLine);
  } else if (underline != Underline::none) {
    q.setUnderlineStyle(QTextCharFormat::SingleUnderline);
  }
  q.setFontStrikeOut(f.get(CharProp::strikeThrough) != 0 ||
                     f.get(CharProp::doubleStrikeThrough) != 0);
  auto color = static_cast<std::int32_t>(f.get(CharProp::color));
  if (color >= 0) q.setForeground(wordColor(color));
  // Highlight shows over the characters' shading, as in Word.
  auto shading = static_cast<std::int32_t>(f.get(CharProp::shading));
  if (shading >= 0) q.setBackground(wordColor(shading));
  int highlight = static_cast<int>(f.get(CharProp::highlight));
  if (flags.showHighlight && highlight > 0) q.setBackground(highlightColor(highlight));
  if (f.get(CharProp::superscript) != 0) {
    q.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
  } else if (f.get(CharProp::subscript) != 0) {
    q.setVerticalAlignment(QTextCharFormat::AlignSubScript);
  }
  if (f.get(CharProp::allCaps) != 0) {
    q.setFontCapitalization(QFont::AllUppercase);
  } else if (f.get(CharProp::smallCaps) != 0) {
    q.setFontCapitalization(QFont::SmallCaps);
  }
  // Hidden text, when shown, is marked as Word marks it.
  if (f.get(CharProp::hidden) != 0) q.setUnderlineStyle(QTextCharFormat::DotLine);
  return q;
}

// Tracked changes as Word marks them on screen: insertions underlined, deletions struck
// through, both in their author's colour.
void markChange(QTextCharFormat& q, const RevisionMark& change) {
  if (change.type == 0) return;
  static const QColor kAuthorColors[] = {QColor(0, 0, 192), QColor(192, 0, 0), QColor(0, 128, 0),
                                         QColor(128, 0, 128)};
  q.setForeground(kAuthorColors[std::hash<std::u16string>{}(change.author) % 4]);
  if (change.type == 1) {
    q.setUnderlineStyle(QTextCharFormat::SingleUnderline);
  } else {
    q.setFontStrikeOut(true);
  }
}

QTextBlockFormat blockFormat(const ParagraphFormatValues& f) {
  QTextBlockFormat q;
  switch (static_cast<ParagraphAlignment>(static_cast<int>(f.get(ParaProp::alignment)))) {
    case ParagraphAlignment::center:
      q.setAlignment(Qt::AlignHCenter);
      break;
    case ParagraphAlignment::right:
      q.setAlignment(Qt::AlignRight);
      break;
    case ParagraphAlignment::justify:
      q.setAlignment(Qt::AlignJustify);
      break;
    default:
      q.setAlignment(Qt::AlignLeft);
  }
  q.setLeftMargin(f.get(ParaProp::leftIndent) * kPixelsPerPoint);
  q.setRightMargin(f.get(ParaProp::rightIndent) * kPixelsPerPoint);
  q.setTextIndent(f.get(ParaProp::firstLineIndent) * kPixelsPerPoint);
  q.setTopMargin(f.get(ParaProp::spaceBefore) * kPixelsPerPoint);
  q.setBottomMargin(f.get(ParaProp::spaceAfter) * kPixelsPerPoint);
  return q;
}

// Word's formatting commands, which check the document's protection.
void runFormatCommand(Selection& sel, std::u16string_view name) {
  if (Application* app = sel.document().application()) runBuiltInCommand(*app, name);
}

QString roman(int n) {
  return QString::fromStdU16String(listNumber(n, ListNumberStyle::lowerRoman));
}

}  // namespace

// What the pane shows beside the story's characters, by model position: note numbers, list
// numbers and section break captions.
struct PaneView::Labels {
  std::map<std::int64_t, QString> notes, lists, sections;
  bool operator==(const Labels&) const = default;
};

namespace {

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

PaneView::Labels labelsOf(Document& doc, Story& story) {
  PaneView::Labels out;
  std::int64_t length = story.length();
  if (story.type() == StoryType::mainText) {
    Notes foot = doc.footnotes();
    for (int i = 1; i <= foot.count(); ++i) {
      out.notes[foot.item(i).reference().start()] = QString::number(i);
    }
    Notes end = doc.endnotes();
    for (int i = 1; i <= end.count(); ++i) out.notes[end.item(i).reference().start()] = roman(i);
  } else if (story.type() == StoryType::footnotes || story.type() == StoryType::endnotes) {
    // In a notes story the k-th reference mark opens the k-th note.
    int k = 0;
    bool romans = story.type() == StoryType::endnotes;
    for (std::int64_t p = 0; p < length; ++p) {
      if (story.at(p) == ch::noteReference) {
        ++k;
        out.notes[p] = romans ? roman(k) : QString::number(k);
      }
    }
  }
  for (ListMark& m : listMarks(doc, story)) {
    // Bullets of the symbol font stand in its private area; the screen's fonts lack them.
    for (char16_t& c : m.text) {
      if (c == 0xf0b7) c = 0x2022;
      if (c == 0xf0a7) c = 0x25aa;
    }
    out.lists.emplace(m.start, QString::fromStdU16String(m.text) + QChar(u'\t'));
  }
  if (story.type() != StoryType::mainText) return out;
  Sections sections = doc.sections();
  for (int i = 1; i < sections.count(); ++i) {
    std::int64_t at = sections.item(i).range().end() - 1;
    switch (sections.item(i + 1).pageSetup().sectionStart()) {
      case SectionStart::continuous:
        out.sections[at] = QStringLiteral("Section Break (Continuous)");
        break;
      case SectionStart::evenPage:
        out.sections[at] = QStringLiteral("Section Break (Even Page)");
        break;
      case SectionStart::oddPage:
        out.sections[at] = QStringLiteral("Section Break (Odd Page)");
        break;
      default:
        out.sections[at] = QStringLiteral("Section Break (Next Page)");
    }
  }
  return out;
}

// Whether every label outside the rewritten stretch [from, oldEnd) stays as it was, moved by
// what the stretch gained: else text the edit never touched shows differently.
bool sameOutside(const std::map<std::int64_t, QString>& before,
                 const std::map<std::int64_t, QString>& now, std::int64_t from, std::int64_t oldEnd,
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

// Writes a stretch of a story into the shown text through one cursor, noting the model
// position of each shown position it writes from `base` on (-1 where none).
class StoryWriter {
 public:
  StoryWriter(Document& doc, Story& story, const ViewFlags& flags, const PaneView::Labels& labels,
              std::vector<std::int64_t>& shownAt, int base)
      : doc_(doc), story_(story), flags_(flags), labels_(labels), shownAt_(shownAt), base_(base) {
    showHidden_ = doc.showHiddenText() || flags.showAll;
    showCodes_ = doc.showFieldCodes();
  }

  // Writes [from, to); lastMark is the position of a mark that ends the stretch without a
  // new block (the story's last mark, a cell's end).
  void write(QTextCursor& cur, std::int64_t from, std::int64_t to, std::int64_t lastMark) {
    for (std::int64_t p = from; p < to; ++p) {
      char16_t c = story_.at(p);
      if (!labels_.lists.empty()) {
        // The list string is no character of the model: it shares the paragraph's start.
        if (auto label = labels_.lists.find(p); label != labels_.lists.end()) {
          flush(cur);
          cur.insertText(label->second, formatAt(p));
        }
      }
      if (c == ch::fieldBegin || c == ch::fieldSeparator || c == ch::fieldEnd) {
        bool wasShown = shown();
        if (c == ch::fieldBegin) {
          fields_.push_back(true);
        } else if (c == ch::fieldSeparator) {
          if (!fields_.empty()) fields_.back() = false;
        } else if (!fields_.empty()) {
          fields_.pop_back();
        }
        if (showCodes_ && c != ch::fieldSeparator && (c == ch::fieldBegin ? wasShown : shown())) {
          atomic(cur, c == ch::fieldBegin ? QStringLiteral("{") : QStringLiteral("}"), p,
                 formatAt(p));
        }
        continue;
      }
      if (!shown()) continue;
      const CharacterFormat& f = doc_.charFormats().get(chars_.at(p));
      if (f.get(CharProp::hidden) != 0 && !showHidden_ && c != ch::paragraph && c != ch::cellEnd) {
        continue;
      }
      switch (c) {
        case ch::paragraph:
        case ch::cellEnd:
          flush(cur);
          if (flags_.showAll && c == ch::paragraph)
            atomic(cur, QStringLiteral("¶"), p, formatAt(p));
          endBlock(cur, p, p != lastMark);
          break;
        case ch::lineBreak:
          plain(cur, QChar(QChar::LineSeparator), p);
          break;
        case ch::pageBreak:
        case ch::columnBreak: {
          // The normal view draws a break as a line of its own.
          QTextCharFormat q = formatAt(p);
          q.setForeground(Qt::gray);
          QString label = QStringLiteral("Page Break");
          if (c == ch::columnBreak) label = QStringLiteral("Column Break");
          if (auto it = labels_.sections.find(p); it != labels_.sections.end()) label = it->second;
          flush(cur);
          if (cur.block().length() > 1) cur.insertBlock();
          atomic(cur, QStringLiteral("······ %1 ······").arg(label), p, q);
          cur.insertBlock();
          break;
        }
        case ch::noteReference: {
          QTextCharFormat q = formatAt(p);
          q.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
          auto label = labels_.notes.find(p);
          atomic(cur, label != labels_.notes.end() ? label->second : QStringLiteral("*"), p, q);
          break;
        }
        case ch::pictureAnchor:
          picture(cur, p);
          break;
        case ch::commentMark:
          break;
        case ch::optionalHyphen:
          if (flags_.showAll) plain(cur, QChar(u'¬'), p);
          break;
        case ch::nonBreakingHyphen:
          plain(cur, QChar(u'-'), p);
          break;
        default:
          if (c < 32 && c != ch::tab) break;
          plain(cur, QChar(c), p);
      }
    }
    flush(cur);
  }

  // Qt's layout gives an empty block right after a table no line: where the paragraph after
  // one (a cell's own after a nested table) is only its mark, a zero-width character that
  // stands for no model position keeps its line, to be clicked and typed in.
  void keepLineAfterTable(QTextCursor& cur, std::int64_t p) {
    if (p >= story_.length()) return;
    char16_t c = story_.at(p);
    if (c == ch::paragraph || c == ch::cellEnd) cur.insertText(QString(kStrut), formatAt(p));
  }

  // What the blocks ended from now on stand in besides their paragraphs' indents, in pixels.
  void setIndent(double pixels) { indent_ = pixels; }

  // Whether a field's code or result is still open where the writing stopped.
  bool inField() const { return !fields_.empty(); }
  QTextCharFormat formatAt(std::int64_t p) {
    std::uint32_t id = chars_.at(p);
    auto it = formats_.find(id);
    if (it == formats_.end()) {
      const CharacterFormat& f = doc_.charFormats().get(id);
      QTextCharFormat q = charFormat(f, flags_);
      if (doc_.showRevisions()) markChange(q, f.revision);
      it = formats_.emplace(id, q).first;
    }
    return it->second;
  }

 private:
  bool shown() const {
    for (bool inCode : fields_) {
      if (inCode != showCodes_) return false;
    }
    return true;
  }
  // Positions are written in order, each after the last, so what is noted stays where it is.
  void note(int at, int length, std::int64_t model, bool whole) {
    auto end = static_cast<std::size_t>(at + length - base_);
    if (shownAt_.size() < end) shownAt_.resize(end, -1);
    for (int k = 0; k < length; ++k) shownAt_[at - base_ + k] = model + (whole ? 0 : k);
  }
  void plain(QTextCursor& cur, QChar c, std::int64_t p) {
    std::uint32_t id = chars_.at(p);
    if (!buffer_.isEmpty() && (id != bufferFormat_ || bufferStart_ + buffer_.size() != p)) {
      flush(cur);
    }
    if (buffer_.isEmpty()) {
      bufferStart_ = p;
      bufferFormat_ = id;
    }
    buffer_ += c;
  }
  void flush(QTextCursor& cur) {
    if (buffer_.isEmpty()) return;
    note(cur.position(), static_cast<int>(buffer_.size()), bufferStart_, false);
    cur.insertText(buffer_, formatAt(bufferStart_));
    buffer_.clear();
  }
  void atomic(QTextCursor& cur, const QString& text, std::int64_t p, const QTextCharFormat& q) {
    flush(cur);
    note(cur.position(), static_cast<int>(text.size()), p, true);
    cur.insertText(text, q);
  }
  // A picture at its size: its image, or a framed box where the image cannot be drawn (a
  // format Qt does not read); a mark where the story holds no picture for the anchor.
  void picture(QTextCursor& cur, std::int64_t p) {
    if (!picturesRead_) {
      picturesRead_ = true;
      for (const auto& sh : doc_.inlineShapeList()) {
        if (sh->story == &story_ && sh->at && !sh->deleted)
          pictures_[sh->at->position()] = sh.get();
      }
    }
    auto it = pictures_.find(p);
    if (it == pictures_.end()) {
      QTextCharFormat q = formatAt(p);
      q.setForeground(Qt::darkGray);
      atomic(cur, QStringLiteral("[Picture]"), p, q);
      return;
    }
    const PictureValues v = doc_.pictureValues(*it->second);
    const int w = std::max(1, int(std::lround(v.width * kPixelsPerPoint)));
    const int h = std::max(1, int(std::lround(v.height * kPixelsPerPoint)));
    QTextImageFormat q;
    q.merge(formatAt(p));
    q.setName(imageName(*cur.document(), v.image.get(), w, h));
    q.setWidth(w);
    q.setHeight(h);
    flush(cur);
    note(cur.position(), 1, p, true);
    cur.insertImage(q);
  }

  // The name of the image in the shown document, added there when it is not yet.
  static QString imageName(QTextDocument& shown, const PictureImage* image, int w, int h) {
    QImage read;
    QString name;
    if (image && !image->bytes.empty()) {
      const QByteArray bytes =
          QByteArray::fromRawData(image->bytes.data(), static_cast<qsizetype>(image->bytes.size()));
      name = QStringLiteral("picture:%1:%2").arg(qHash(bytes), 0, 16).arg(bytes.size());
      if (shown.resource(QTextDocument::ImageResource, QUrl(name)).isValid()) return name;
      read = QImage::fromData(bytes);
    }
    if (read.isNull()) {
      name = QStringLiteral("picture-mark:%1x%2").arg(w).arg(h);
      if (shown.resource(QTextDocument::ImageResource, QUrl(name)).isValid()) return name;
      read = QImage(w, h, QImage::Format_RGB32);
      read.fill(QColor(230, 230, 230));
      QPainter painter(&read);
      painter.setPen(Qt::darkGray);
      painter.drawRect(0, 0, w - 1, h - 1);
      painter.drawLine(0, 0, w - 1, h - 1);
      painter.drawLine(0, h - 1, w - 1, 0);
    }
    shown.addResource(QTextDocument::ImageResource, QUrl(name), read);
    return name;
  }

  void endBlock(QTextCursor& cur, std::int64_t mark, bool newBlock) {
    const ParagraphFormatValues& f = doc_.paraFormats().get(story_.paraFormatAt(mark));
    QTextBlockFormat b = blockFormat(f);
    b.setLeftMargin(b.leftMargin() + indent_);
    if (f.get(ParaProp::listId) != 0) {
      b.setLeftMargin(b.leftMargin() + f.get(ParaProp::listLevel) * kListIndent * kPixelsPerPoint);
      // The text after the number stands at the next list indent, as a hanging indent puts it.
      if (b.tabPositions().isEmpty()) {
        b.setTabPositions({QTextOption::Tab(kListIndent * kPixelsPerPoint, QTextOption::LeftTab)});
      }
    }
    cur.setBlockFormat(b);
    // A block ending inside a field cannot be written again alone.
    cur.block().setUserState(fields_.empty() ? 0 : 1);
    note(cur.position(), 1, mark, true);
    if (newBlock) cur.insertBlock(QTextBlockFormat(), formatAt(mark));
  }

  Document& doc_;
  Story& story_;
  RunList::Reader chars_{story_.charRuns()};
  const ViewFlags& flags_;
  const PaneView::Labels& labels_;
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

// Qt lays a grid in a cell out again for each pass over the grid around it, so that each level
// of nesting doubles the cost: tables nested deeper than this are written as paragraphs.
constexpr int kGridDepth = 5;
// How far each level of a table written as paragraphs stands in, in pixels, up to the level
// after which the narrow cell they stand in would have no room left for their text.
constexpr double kFlatIndent = 12;
constexpr int kFlatLevels = 8;

// Writes a table nested too deep for a grid at cur: each cell's paragraphs in story order,
// stood in by level, the tables nested in them the same way a level further in; cur ends in a
// new block after the last cell's.
void writeFlat(QTextCursor& cur, const std::shared_ptr<Document>& doc,
               const std::shared_ptr<TableData>& data, StoryWriter& writer, std::int64_t length,
               int level) {
  Table t(doc, data);
  std::vector<std::shared_ptr<TableData>> nested = doc->tablesInside(*data);
  std::size_t next = 0;
  const double indent = std::min(level, kFlatLevels) * kFlatIndent;
  writer.setIndent(indent);
  for (int r = 1; r <= t.rowCount(); ++r) {
    Cells cells = t.row(r).cells();
    for (int i = 1; i <= cells.count(); ++i) {
      Range cr = cells.item(i).range();
      std::int64_t p = cr.start(), cellEnd = std::min(cr.end(), length);
      for (; next < nested.size(); ++next) {
        Range inner = Table(doc, nested[next]).range();
        if (inner.start() >= cellEnd) break;
        if (inner.start() < p) continue;  // written with the table it is nested in
        writer.write(cur, p, inner.start(), -1);
        writeFlat(cur, doc, nested[next], writer, length, level + 1);
        writer.setIndent(indent);
        p = inner.end();
      }
      writer.write(cur, p, cellEnd, -1);
    }
  }
  writer.setIndent(0);
}

// Writes a table as a grid at cur, each of its cells' text in story order and the tables
// nested in a cell as grids in that cell (depth > 0), so that the shown positions are noted in
// order; cur ends in the block after the grid.
void writeTable(QTextCursor& cur, const std::shared_ptr<Document>& doc,
                const std::shared_ptr<TableData>& data, StoryWriter& writer,
                const QTextTableFormat& format, std::int64_t length, int depth) {
  const bool inCell = depth > 0;
  Table t(doc, data);
  // The grid has a column per slot of the widest row; a cell spans its tableRows' columns.
  const auto& tableRows = data->rows;
  int rows = static_cast<int>(tableRows.size()), columns = 1;
  for (const auto& row : tableRows) {
    int width = 0;
    for (const TableSlot& slot : row) width += slot.span;
    columns = std::max(columns, width);
  }
  std::vector<std::shared_ptr<TableData>> nested = doc->tablesInside(*data);
  std::size_t next = 0;
  // A grid in a cell keeps its borders apart: Qt reckons a nested grid with collapsed borders
  // narrower than its words need, and broke them over lines.
  QTextTableFormat inside = format;
  inside.setBorderCollapse(false);
  QTextTable* grid = cur.insertTable(rows, columns, format);
  for (int r = 1; r <= std::min(rows, t.rowCount()); ++r) {
    Cells cells = t.row(r).cells();
    for (int i = 1; i <= cells.count(); ++i) {
      Cell cell = cells.item(i);
      const auto& row = tableRows[r - 1];
      int slot = std::clamp(cell.columnIndex(), 1, static_cast<int>(row.size())) - 1;
      int column = 0;
      for (int k = 0; k < slot; ++k) column += row[k].span;
      column = std::min(column, columns - 1);
      int span = std::min(row[slot].span, columns - column);
      if (span > 1) grid->mergeCells(r - 1, column, 1, span);
      Range cr = cell.range();
      QTextCursor cc = grid->cellAt(r - 1, column).firstCursorPosition();
      std::int64_t p = cr.start(), cellEnd = std::min(cr.end(), length);
      for (; next < nested.size(); ++next) {
        Range inner = Table(doc, nested[next]).range();
        if (inner.start() >= cellEnd) break;
        if (inner.start() < p) continue;  // in no cell the grid shows
        writer.write(cc, p, inner.start(), cellEnd - 1);
        if (depth + 1 < kGridDepth) {
          writeTable(cc, doc, nested[next], writer, inside, length, depth + 1);
        } else {
          writeFlat(cc, doc, nested[next], writer, length, 1);
        }
        p = inner.end();
      }
      writer.write(cc, p, cellEnd, cellEnd - 1);
      // Qt leaves a column of empty cells out of a grid's width, and a grid in a cell came out
      // narrower than its words need: an empty cell gets the least width Qt counts.
      QTextTableCell shown = grid->cellAt(r - 1, column);
      if (inCell && shown.firstPosition() == shown.lastPosition()) {
        QTextBlockFormat b = cc.blockFormat();
        b.setLeftMargin(b.leftMargin() + kHair);
        cc.setBlockFormat(b);
      }
    }
  }
  cur = grid->lastCursorPosition();
  cur.movePosition(QTextCursor::NextBlock);
  writer.keepLineAfterTable(cur, t.range().end());
}

}  // namespace

PaneView::PaneView(Window& window, int pane, std::function<void()> changed, QWidget* parent)
    : QAbstractScrollArea(parent),
      window_(window),
      doc_(window.document().weak_from_this()),
      pane_(pane),
      changed_(std::move(changed)),
      labels_(std::make_unique<Labels>()) {
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setCursor(Qt::IBeamCursor);
  viewport()->setAutoFillBackground(false);
  setAttribute(Qt::WA_InputMethodEnabled);
  text_.setDocumentMargin(kMargin);
  reportScroll_ = std::make_shared<const std::function<void()>>([this] { flushScroll(); });
  window.watchScroll(reportScroll_);
  // The layout works through a long document in steps while the event loop runs: the scroll
  // bars follow the size it has reached.
  connect(text_.documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
          [this](const QSizeF& size) { setScrollRange(size); });
  applyUpdate();
}

PaneView::~PaneView() = default;

bool PaneView::documentOpen() const {
  auto doc = doc_.lock();
  return doc && !doc->closed();
}

namespace {

// The events whose handlers here read the model.
bool readsModel(QEvent::Type type) {
  switch (type) {
    case QEvent::Paint:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::FocusIn:
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Qt's loop calls the handlers through these two: an error of the model is told to the user
// there, as the forms do, and a pane whose document closed leaves it alone.
bool PaneView::event(QEvent* event) {
  if (readsModel(event->type()) && !documentOpen()) return true;
  bool done = false;
  forms::qt::callModel([&] { done = QAbstractScrollArea::event(event); });
  return done;
}

bool PaneView::viewportEvent(QEvent* event) {
  if (readsModel(event->type()) && !documentOpen()) return true;
  bool done = false;
  forms::qt::callModel([&] { done = QAbstractScrollArea::viewportEvent(event); });
  return done;
}

Range PaneView::paneRange() const { return window_.panes().item(pane_).selectionRange(); }

void PaneView::scheduleUpdate() {
  // What the pane's own keys and clicks change leaves the model's scrolling to the pane;
  // anything else may have scrolled the model.
  if (!ownInput_) followDue_ = true;
  scheduleApply();
}

void PaneView::scheduleApply() {
  if (updateDue_) return;
  updateDue_ = true;
  QMetaObject::invokeMethod(
      this, [this] { applyUpdate(); }, Qt::QueuedConnection);
}

void PaneView::applyUpdate() {
  updateDue_ = false;
  if (!documentOpen()) return;
  Range sel = paneRange();
  Document& doc = sel.document();
  // Word draws nothing while a macro holds the screen; what changed meanwhile waits.
  if (Application* app = doc.application(); app != nullptr && !app->screenUpdating() && built_) {
    return;
  }
  const ViewFlags& flags = window_.flags();
  Shape shape{&doc,
              &sel.storyRef(),
              doc.showHiddenText(),
              doc.showFieldCodes(),
              doc.showRevisions(),
              flags.showAll,
              flags.showHighlight,
              flags.tableGridlines};
  if (!built_ || !(shape == shape_)) {
    shape_ = shape;
    build();
  } else if (changes_->any && !rewriteChanged()) {
    build();
  } else if (followDue_ && !changes_->any && !(labelsOf(doc, sel.storyRef()) == *labels_)) {
    // A command may number lists or notes anew, or change a section's start, without an edit.
    build();
  }
  changes_->clear();
  syncAnchor();
  layoutScroll();
  if (followDue_) {
    followDue_ = false;
    // Unless something scrolled the model since, the pane stays where it is.
    if (window_.scrollMove(pane_) != followed_) followModelScroll();
  }
  if (caretDue_) {
    caretDue_ = false;
    scrollToCaret();
  }
  viewport()->update();
}

void PaneView::build() {
  Range sel = paneRange();
  Story& story = sel.storyRef();
  if (!built_ || story_ != &story) {
    // Edits of the story from now on are gathered for the next update.
    changes_ = std::make_shared<StoryChanges>();
    changes_->first = [this] { scheduleApply(); };
    story.watch(changes_);
    story_ = &story;
  }
  built_ = true;
  *labels_ = labelsOf(sel.document(), story);
  std::int64_t length = story.length();
  std::vector<std::int64_t> ends = chunkEnds(0, length);
  while (!ends.empty() && ends.back() < 0) ends.pop_back();

  // The text written anew stands where the old stood (turning hidden text on must not bring
  // the view back to the top); emptying it scrolls nothing for the model.
  const int scrolledX = horizontalScrollBar()->value(), scrolledY = verticalScrollBar()->value();
  followingModel_ = true;
  text_.clear();
  // No page while the text is written: nothing is laid out until it is all there, and then
  // at the width it is shown at.
  text_.setPageSize(QSizeF(0, 0));
  QTextCursor root(&text_);
  root.beginEditBlock();
  std::vector<std::int64_t> shownAt;
  chunks_.clear();
  chunkStarts_.clear();
  writeChunks(root, 0, ends, shownAt, 0, chunks_, chunkStarts_);
  glueBlocks();
  root.endEditBlock();
  text_.setTextWidth(textWidth());
  layOutAll();
  setScrollRange(text_.documentLayout()->documentSize());
  horizontalScrollBar()->setValue(scrolledX);
  verticalScrollBar()->setValue(scrolledY);
  followingModel_ = false;

  int count = text_.characterCount();
  shownAt.resize(count + 1, -1);
  Positions all;
  all.shown.resize(shownAt.size());
  for (std::size_t q = 0; q < shownAt.size(); ++q) all.shown[q] = shownAt[q] >= 0;
  fillUnshown(shownAt, 0, shownAt.size(), std::max<std::int64_t>(length - 1, 0), -1);
  all.model = std::move(shownAt);
  positions_.assign(std::max<std::size_t>(chunks_.size(), 1), {});
  splitTables(0, positions_.size(), all, 0);
  syncAnchor();
}

std::vector<std::int64_t> PaneView::chunkEnds(std::int64_t from, std::int64_t to) {
  Range sel = paneRange();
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

void PaneView::writeChunks(QTextCursor& root, std::int64_t from,
                           const std::vector<std::int64_t>& ends,
                           std::vector<std::int64_t>& shownAt, int base,
                           std::vector<QTextFrame*>& frames, std::vector<std::int64_t>& starts) {
  Range sel = paneRange();
  std::shared_ptr<Document> doc = sel.documentPtr();
  Story& story = sel.storyRef();
  std::int64_t length = story.length();
  const ViewFlags& flags = window_.flags();
  StoryWriter writer(*doc, story, flags, *labels_, shownAt, base);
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

void PaneView::keepSpaceAfter(QTextFrame& frame) {
  // The layout drops the bottom margin of a frame's last block: the frame keeps it instead, or
  // the space after each chunk's last paragraph would be lost.
  const double after = text_.findBlock(frame.lastPosition()).blockFormat().bottomMargin();
  QTextFrameFormat format = frame.frameFormat();
  if (format.bottomMargin() == after) return;
  format.setBottomMargin(after);
  frame.setFrameFormat(format);
}

bool PaneView::isSpacer(const QTextBlock& b) {
  return b.blockFormat().lineHeightType() == QTextBlockFormat::FixedHeight;
}

QString PaneView::shownText() {
  applyUpdate();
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

void PaneView::glueBlocks() {
  // Between the chunks' frames the document keeps empty blocks of its own: they take no room.
  QTextBlockFormat glue = spacer();
  for (auto it = text_.rootFrame()->begin(); !it.atEnd(); ++it) {
    QTextBlock b = it.currentBlock();
    if (b.isValid() && b.blockFormat().lineHeightType() != QTextBlockFormat::FixedHeight) {
      QTextCursor(b).setBlockFormat(glue);
    }
  }
}

void PaneView::fillUnshown(std::vector<std::int64_t>& at, std::size_t from, std::size_t to,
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

int PaneView::tableStart(std::size_t k) const {
  return k == 0 || k >= chunks_.size() ? 0 : chunks_[k]->firstPosition() - 1;
}

std::int64_t PaneView::modelBase(std::size_t k) const {
  return k < chunkStarts_.size() ? chunkStarts_[k] : 0;
}

PaneView::Positions PaneView::absolute(std::size_t i, std::size_t j) const {
  Positions out;
  for (std::size_t k = i; k < j; ++k) {
    const Positions& t = positions_[k];
    std::int64_t base = modelBase(k);
    for (std::int64_t m : t.model) out.model.push_back(m + base);
    out.shown.insert(out.shown.end(), t.shown.begin(), t.shown.end());
  }
  return out;
}

void PaneView::splitTables(std::size_t i, std::size_t count, Positions& span, int base) {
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

std::vector<std::int64_t> PaneView::shownPositions() {
  applyUpdate();
  return absolute(0, positions_.size()).model;
}

std::pair<std::size_t, std::size_t> PaneView::lowerBound(std::int64_t pos) const {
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

bool PaneView::step(std::size_t& k, std::size_t& idx) const {
  if (++idx < positions_[k].model.size()) return true;
  for (++k, idx = 0; k < positions_.size(); ++k) {
    if (!positions_[k].model.empty()) return true;
  }
  return false;
}

bool PaneView::rewriteChanged() {
  Range sel = paneRange();
  std::shared_ptr<Document> doc = sel.documentPtr();
  Story& story = sel.storyRef();
  const StoryChanges& c = *changes_;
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

  Labels labels = labelsOf(*doc, story);
  auto same = [&](std::int64_t start, std::int64_t end) {
    return sameOutside(labels_->notes, labels.notes, start, end - moved, end) &&
           sameOutside(labels_->lists, labels.lists, start, end - moved, end) &&
           sameOutside(labels_->sections, labels.sections, start, end - moved, end);
  };
  std::optional<bool> done;
  if (j == i + 1 && same(from, newEnd)) {
    done = rewriteParagraphs(i, from, oldEnd, newEnd, moved, labels);
  }
  if (!done) {
    std::int64_t start = chunkStarts_[i];
    std::int64_t end = j < chunkStarts_.size() ? chunkStarts_[j] + moved : length;
    if (same(start, end)) done = rewriteChunks(i, j, start, end, moved, labels);
  }
  if (!done || !*done) return false;
  syncAnchor();
  return true;
}

std::optional<bool> PaneView::rewriteParagraphs(std::size_t chunk, std::int64_t from,
                                                std::int64_t oldEnd, std::int64_t newEnd,
                                                std::int64_t moved, Labels& labels) {
  Range sel = paneRange();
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

  *labels_ = std::move(labels);
  int base = tableStart(chunk);
  Positions span = absolute(chunk, chunk + 1);
  QTextCursor cur(&text_);
  cur.beginEditBlock();
  cur.setPosition(qa);
  cur.setPosition(qb, QTextCursor::KeepAnchor);
  cur.removeSelectedText();
  std::vector<std::int64_t> shownAt;
  StoryWriter writer(*doc, story, window_.flags(), *labels_, shownAt, qa);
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
  placeShown(chunk, 1, span, base, qa, qb + 1, end + 1, shownAt, moved);
  return true;
}

bool PaneView::rewriteChunks(std::size_t i, std::size_t j, std::int64_t start, std::int64_t end,
                             std::int64_t moved, Labels& labels) {
  std::vector<std::int64_t> ends = chunkEnds(start, end);
  if (!ends.empty() && ends.back() != end) return false;
  *labels_ = std::move(labels);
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
  writeChunks(root, start, ends, shownAt, qa, frames, starts);
  glueBlocks();
  if (j < chunks_.size()) {
    // The next chunk's first block takes the format of the last mark written.
    Range sel = paneRange();
    std::vector<std::int64_t> none;
    StoryWriter writer(sel.document(), sel.storyRef(), window_.flags(), *labels_, none, 0);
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
  placeShown(i, frames.size(), span, base, qa, qb, qb + text_.characterCount() - countBefore,
             shownAt, moved);
  return true;
}

void PaneView::placeShown(std::size_t i, std::size_t count, Positions& span, int base, int from,
                          int oldEnd, int newEnd, std::vector<std::int64_t>& shownAt,
                          std::int64_t moved) {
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
  std::int64_t next = paneRange().storyRef().length() - 1;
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

int PaneView::blockEndOf(std::int64_t mark) const {
  auto [k, idx] = lowerBound(mark);
  for (bool more = k < positions_.size(); more; more = step(k, idx)) {
    if (positions_[k].model[idx] + modelBase(k) != mark) break;
    int q = tableStart(k) + static_cast<int>(idx);
    if (positions_[k].shown[idx] && blockEndAt(q) == q) return q;
  }
  return -1;
}

int PaneView::blockEndAt(int q) const {
  QTextBlock b = text_.findBlock(q);
  return b.isValid() ? b.position() + b.length() - 1 : -1;
}

std::optional<std::pair<std::size_t, std::size_t>> PaneView::tableEntry(int qtPos) const {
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

std::int64_t PaneView::modelAt(int qtPos) const {
  auto at = tableEntry(qtPos);
  return at ? positions_[at->first].model[at->second] + modelBase(at->first) : 0;
}

bool PaneView::showsModel(int qtPos) const {
  auto at = tableEntry(qtPos);
  return at && positions_[at->first].shown[at->second];
}

int PaneView::qtAt(std::int64_t pos) const {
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

double PaneView::textWidth() {
  // The normal view wraps at the text width of the page, or the pane's width when smaller.
  Range sel = paneRange();
  PageSetupValues& setup = sel.document().pageSetup(1);
  double pageText = setup.pageWidth - setup.leftMargin - setup.rightMargin;
  double width = pageText * kPixelsPerPoint + 2 * kMargin;
  return std::min<double>(width, std::max(viewport()->width(), 200));
}

void PaneView::layOutAll() {
  // Laid out whole at once while shown: the layout's own steps afterwards held up each key
  // for longer than a frame, and the scroll bars and Ctrl+End need the whole height. A pane
  // not shown yet lays out only what is asked of it: it is laid out whole once shown, at the
  // width it is shown at.
  wholeDue_ = !isVisible();
  if (wholeDue_) return;
  text_.documentLayout()->blockBoundingRect(text_.lastBlock());
  setScrollRange(text_.documentLayout()->documentSize());
}

void PaneView::layoutScroll() {
  // A new width lays out every line again: only when it changed.
  double width = textWidth();
  if (text_.textWidth() != width) {
    text_.setTextWidth(width);
    layOutAll();
  } else if (wholeDue_) {
    layOutAll();
  }
  verticalScrollBar()->setPageStep(viewport()->height());
  verticalScrollBar()->setSingleStep(20);
  horizontalScrollBar()->setPageStep(viewport()->width());
  setScrollRange(size_);
}

void PaneView::setScrollRange(const QSizeF& size) {
  size_ = size;
  verticalScrollBar()->setRange(0, std::max(0, int(size.height()) - viewport()->height()));
  horizontalScrollBar()->setRange(0, std::max(0, int(size.width()) - viewport()->width()));
}

void PaneView::flushScroll() {
  if (!scrollPending_ || !documentOpen()) return;
  scrollPending_ = false;
  // A pane the model closed: the view goes with the next update.
  if (pane_ > window_.paneCount()) return;
  Pane pane = window_.panes().item(pane_);
  QScrollBar* v = verticalScrollBar();
  QScrollBar* h = horizontalScrollBar();
  if (v->maximum() > 0) pane.setVerticalPercentScrolled(v->value() * 100 / v->maximum());
  if (h->maximum() > 0) pane.setHorizontalPercentScrolled(h->value() * 100 / h->maximum());
  followed_ = window_.scrollMove(pane_);
}

void PaneView::followModelScroll() {
  flushScroll();
  followingModel_ = true;
  Pane pane = window_.panes().item(pane_);
  // The model keeps whole percents: a view already within the model's percent stays where it
  // is, or a long document jumps by up to a hundredth of its length.
  auto follow = [](QScrollBar* bar, std::int32_t percent) {
    if (bar->maximum() > 0 && bar->value() * 100 / bar->maximum() == percent) return;
    bar->setValue(bar->maximum() * percent / 100);
  };
  if (auto shown = window_.revealed(pane_)) {
    // Text brought to the top (bottom) goes there here too, whatever the percent: the tools
    // place their dialogs by where the model put it.
    QRectF r = qtCaretRect(qtAt(shown->position));
    if (r.bottom() > size_.height()) setScrollRange(text_.documentLayout()->documentSize());
    QScrollBar* v = verticalScrollBar();
    v->setValue(shown->start ? int(r.top()) : int(r.bottom()) - viewport()->height());
  } else {
    follow(verticalScrollBar(), pane.verticalPercentScrolled());
  }
  follow(horizontalScrollBar(), pane.horizontalPercentScrolled());
  followingModel_ = false;
  followed_ = window_.scrollMove(pane_);
}

void PaneView::scrollContentsBy(int, int) {
  viewport()->update();
  // The model hears of it when it needs it: it lays out the whole story to take a percent.
  if (followingModel_) return;
  scrollPending_ = true;
}

void PaneView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  layoutScroll();
  followModelScroll();
}

void PaneView::showEvent(QShowEvent* event) {
  QAbstractScrollArea::showEvent(event);
  // Shown again without a new size, what was written while hidden is laid out now.
  if (wholeDue_) layOutAll();
}

void PaneView::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  std::int32_t page = paneRange().document().backgroundColor();
  painter.fillRect(viewport()->rect(), page == static_cast<std::int32_t>(Color::automatic)
                                           ? QColor(Qt::white)
                                           : wordColor(page));
  QPointF offset(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
  painter.translate(offset);
  QAbstractTextDocumentLayout::PaintContext ctx;
  ctx.palette = palette();
  ctx.palette.setColor(QPalette::Text, Qt::black);
  ctx.clip = QRectF(-offset, viewport()->size());
  auto [from, to] = shownSelection();
  if (from != to) {
    for (auto [a, b] : shownSelections()) {
      QAbstractTextDocumentLayout::Selection shown;
      shown.cursor = QTextCursor(&text_);
      shown.cursor.setPosition(a);
      shown.cursor.setPosition(b, QTextCursor::KeepAnchor);
      shown.format.setBackground(QColor(0, 0, 0));
      shown.format.setForeground(QColor(255, 255, 255));
      ctx.selections.append(shown);
    }
  } else if (window_.activePaneIndex() == pane_) {
    ctx.cursorPosition = from;
  }
  text_.documentLayout()->draw(&painter, ctx);
}

std::pair<int, int> PaneView::shownSelection() const {
  Range sel = paneRange();
  int from = qtAt(sel.start()), to = qtAt(sel.end());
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

std::vector<std::pair<int, int>> PaneView::shownSelections() const {
  auto [from, to] = shownSelection();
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

namespace {

// Where a block's lines are measured from in the document, given the block's box. Qt 6.4 puts
// the box at the layout's position, later versions around the lines, which an indent moves.
QPointF layoutOrigin(const QRectF& box, const QTextLayout& layout) {
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
  return box.topLeft() - QPointF(0, layout.boundingRect().top());
#else
  return box.topLeft() - layout.boundingRect().topLeft();
#endif
}

}  // namespace

QRectF PaneView::qtCaretRect(int qtPos) const {
  QTextBlock b = text_.findBlock(qtPos);
  if (!b.isValid()) return QRectF(kMargin, kMargin, 1, 16);
  QTextLayout* layout = b.layout();
  QRectF box = text_.documentLayout()->blockBoundingRect(b);
  int rel = qtPos - b.position();
  QTextLine line = layout->lineForTextPosition(rel);
  if (!line.isValid()) return QRectF(box.topLeft(), QSizeF(1, 16));
  QPointF origin = layoutOrigin(box, *layout);
  return QRectF(origin.x() + line.cursorToX(rel), origin.y() + line.y(), 1, line.height());
}

int PaneView::lineBeside(int q, double x, bool up) const {
  QAbstractTextDocumentLayout* layout = text_.documentLayout();
  struct Line {
    QTextBlock block;
    int index;
    QRectF rect;  // in the document, as wide as the line's room
  };
  auto lineOf = [&](const QTextBlock& b, int i) {
    QTextLayout* lines = b.layout();
    QRectF box = layout->blockBoundingRect(b);
    return Line{b, i, lines->lineAt(i).rect().translated(layoutOrigin(box, *lines))};
  };
  // The band of a table's row, from its cells' first lines to their last.
  auto rowBand = [&](QTextTable* t, int row) {
    double top = 1e18, bottom = -1e18;
    for (int c = 0; c < t->columns(); ++c) {
      QTextTableCell cell = t->cellAt(row, c);
      if (!cell.isValid()) continue;
      top = std::min(top, layout->blockBoundingRect(cell.firstCursorPosition().block()).top());
      bottom =
          std::max(bottom, layout->blockBoundingRect(cell.lastCursorPosition().block()).bottom());
    }
    return std::pair(top, bottom);
  };
  QTextBlock block = text_.findBlock(q);
  if (!block.isValid() || block.layout()->lineCount() == 0) return -1;
  QTextLine at = block.layout()->lineForTextPosition(q - block.position());
  if (!at.isValid()) return -1;
  Line from = lineOf(block, at.lineNumber());
  double edge = up ? from.rect.top() : from.rect.bottom();
  // From a cell's first (last) line the move leaves the row: lines beside it in the row's other
  // cells are no neighbours.
  if (QTextTable* t = QTextCursor(block).currentTable()) {
    QTextTableCell cell = t->cellAt(block.position());
    bool first = at.lineNumber() == 0 && cell.firstCursorPosition().block() == block;
    bool last = at.lineNumber() + 1 == block.layout()->lineCount() &&
                cell.lastCursorPosition().block() == block;
    auto [top, bottom] = rowBand(t, cell.row());
    if (up && first) edge = std::min(edge, top);
    if (!up && last) edge = std::max(edge, bottom);
  }
  constexpr double kSlack = 0.5;
  auto beyond = [&](const QRectF& r) {
    return up ? r.bottom() <= edge + kSlack : r.top() >= edge - kSlack;
  };
  auto nearer = [&](const QRectF& a, const QRectF& b) {
    return up ? a.bottom() > b.bottom() : a.top() < b.top();
  };
  auto dx = [&](const QRectF& r) {
    return x < r.left() ? r.left() - x : (x > r.right() ? x - r.right() : 0.0);
  };
  // The lines past the caret's, block by block, up to a block outside tables that has some:
  // whatever comes before it stands wholly above it.
  std::vector<Line> found;
  for (QTextBlock b = block; b.isValid(); b = up ? b.previous() : b.next()) {
    QTextLayout* lines = b.layout();
    if (isSpacer(b) || lines == nullptr || lines->lineCount() == 0) continue;
    // The block that opens a table's frame shows no character: no line to land on.
    if (b.length() == 1 && !showsModel(b.position())) continue;
    bool any = false;
    for (int i = 0; i < lines->lineCount(); ++i) {
      Line l = lineOf(b, i);
      if (!beyond(l.rect)) continue;
      found.push_back(l);
      any = true;
    }
    if (any && QTextCursor(b).currentTable() == nullptr) break;
  }
  if (found.empty()) return -1;
  // The nearest line under x; but lines nearer still, beside x (a narrow table's), come first,
  // unless they stand beside that line in its row.
  const Line* best = nullptr;
  for (const Line& l : found) {
    if (dx(l.rect) == 0 && (best == nullptr || nearer(l.rect, best->rect))) best = &l;
  }
  double reach = best ? (up ? best->rect.bottom() : best->rect.top()) : (up ? -1e18 : 1e18);
  if (best) {
    QTextCursor c(best->block);
    for (QTextFrame* f = c.currentTable(); f != nullptr; f = f->parentFrame()) {
      auto* t = qobject_cast<QTextTable*>(f);
      if (t == nullptr) continue;
      auto [top, bottom] = rowBand(t, t->cellAt(best->block.position()).row());
      if (!beyond(QRectF(0, top, 1, bottom - top))) break;
      reach = up ? bottom : top;
    }
  }
  const Line* pick = best;
  for (const Line& l : found) {
    bool between = up ? l.rect.top() >= reach - kSlack : l.rect.bottom() <= reach + kSlack;
    if (!between || &l == best) continue;
    if (pick == best || dx(l.rect) < dx(pick->rect) ||
        (dx(l.rect) == dx(pick->rect) && nearer(l.rect, pick->rect))) {
      pick = &l;
    }
  }
  if (pick == nullptr) return -1;
  QTextLayout* lines = pick->block.layout();
  QPointF origin = layoutOrigin(layout->blockBoundingRect(pick->block), *lines);
  return pick->block.position() + lines->lineAt(pick->index).xToCursor(x - origin.x());
}

QRect PaneView::caretRect(std::int64_t pos) {
  applyUpdate();
  QRectF r = qtCaretRect(qtAt(pos));
  r.translate(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
  return r.toRect();
}

std::int64_t PaneView::modelAtPoint(QPoint viewportPoint) {
  if (updateDue_) applyUpdate();
  QPointF p = viewportPoint + QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
  QAbstractTextDocumentLayout* layout = text_.documentLayout();
  int q = layout->hitTest(p, Qt::FuzzyHit);
  if (q < 0) q = p.y() < kMargin ? 0 : text_.characterCount() - 1;
  // Right of a table's row is that row's end, as in Word, not the text under the table.
  if (int end = rowEndRightOf(p); end >= 0) return modelAt(end);
  // A point in the space between two paragraphs hits the start of the lower one; a person
  // means the nearer line, at the point's x.
  QTextBlock below = text_.findBlock(q);
  QTextBlock above = below.previous();
  if (below.isValid() && above.isValid()) {
    QRectF lower = layout->blockBoundingRect(below), upper = layout->blockBoundingRect(above);
    if (p.y() < lower.top() && p.y() >= upper.bottom()) {
      bool up = p.y() - upper.bottom() < lower.top() - p.y();
      QTextBlock nearer = up ? above : below;
      QTextLayout* lines = nearer.layout();
      if (lines && lines->lineCount() > 0) {
        QTextLine line = lines->lineAt(up ? lines->lineCount() - 1 : 0);
        QRectF box = up ? upper : lower;
        double y = box.top() - lines->boundingRect().top() + line.y() + line.height() / 2;
        int again = layout->hitTest(QPointF(p.x(), y), Qt::FuzzyHit);
        if (again >= 0 && text_.findBlock(again) == nearer) q = again;
      }
    }
  }
  return modelAt(q);
}

int PaneView::rowEndRightOf(QPointF p) const {
  QAbstractTextDocumentLayout* layout = text_.documentLayout();
  std::vector<QTextFrame*> frames{text_.rootFrame()};
  while (!frames.empty()) {
    QTextFrame* f = frames.back();
    frames.pop_back();
    auto* t = qobject_cast<QTextTable*>(f);
    if (t == nullptr) {
      for (QTextFrame* child : f->childFrames()) frames.push_back(child);
      continue;
    }
    QRectF box = layout->frameBoundingRect(t);
    if (p.x() <= box.right() || p.y() < box.top() || p.y() >= box.bottom()) continue;
    int row = 0;
    for (int r = 1; r < t->rows(); ++r) {
      QRectF first = layout->blockBoundingRect(t->cellAt(r, 0).firstCursorPosition().block());
      if (first.top() > p.y()) break;
      row = r;
    }
    return t->cellAt(row, t->columns() - 1).lastPosition();
  }
  return -1;
}

std::int64_t PaneView::shownStep(std::int64_t from, std::int64_t to, bool right) {
  if (from == to) return to;  // at the story's edge
  Range sel = paneRange();
  Document& doc = sel.document();
  bool overField = false;
  for (const auto& f : doc.fieldsOver(sel.storyRef(), std::min(from, to), std::max(from, to))) {
    overField = overField || (f->separator != nullptr && !f->showCodes && !doc.showFieldCodes());
  }
  if (!overField) return to;
  if (updateDue_) applyUpdate();
  const int q = qtAt(from) + (right ? 1 : -1);
  if (q < 0 || q >= text_.characterCount()) return to;
  return modelAt(q);
}

void PaneView::syncAnchor() {
  Range sel = paneRange();
  if (sel.start() != std::min(anchor_, active_) || sel.end() != std::max(anchor_, active_)) {
    anchor_ = sel.start();
    active_ = sel.end();
  }
}

bool PaneView::activate() {
  if (window_.activePaneIndex() == pane_) return false;
  window_.panes().item(pane_).activate();
  return true;
}

void PaneView::moveTo(std::int64_t pos, bool extend) {
  activate();
  syncAnchor();
  Selection& sel = window_.selection();
  active_ = pos;
  if (!extend) anchor_ = pos;
  sel.setRange(std::min(anchor_, active_), std::max(anchor_, active_));
  // The selection keeps off the story's last mark: follow where it stopped.
  if (sel.start() != std::min(anchor_, active_) || sel.end() != std::max(anchor_, active_)) {
    if (active_ >= anchor_) {
      active_ = sel.end();
      anchor_ = sel.start();
    } else {
      active_ = sel.start();
      anchor_ = sel.end();
    }
  }
}

void PaneView::edited() {
  ownInput_ = true;
  changed_();
  ownInput_ = false;
  caretDue_ = true;
  scheduleApply();
}

bool PaneView::modelMoved() const {
  if (!built_ || !documentOpen()) return false;
  Range sel = paneRange();
  return &sel.storyRef() != story_ || sel.start() != std::min(anchor_, active_) ||
         sel.end() != std::max(anchor_, active_) || window_.scrollMove(pane_) != followed_;
}

void PaneView::ensureCaretVisible() {
  applyUpdate();
  scrollToCaret();
}

void PaneView::scrollToCaret() {
  QRectF r = qtCaretRect(qtAt(active_));
  // A caret past what the layout has reached so far needs its whole height.
  if (r.bottom() > size_.height()) setScrollRange(text_.documentLayout()->documentSize());
  QScrollBar* v = verticalScrollBar();
  if (r.top() < v->value()) {
    v->setValue(int(r.top()));
  } else if (r.bottom() > v->value() + viewport()->height()) {
    v->setValue(int(r.bottom()) - viewport()->height());
  }
}

namespace {

// While the system clipboard holds this mark of the application, it holds what the
// application's clipboard holds: any pane of any document then pastes the whole piece. The mark
// names the process too, so that what another run copied is read from the clipboard.
const QString kPieceMime = QStringLiteral("application/x-quillmate-word-piece");
// The piece as a package of its own, which a window of another process reads whole.
const QString kPackageMime = QStringLiteral("application/x-quillmate-word-package");

QByteArray pieceMark(const Application& app) {
  return QByteArray::number(QCoreApplication::applicationPid()) + ' ' +
         QByteArray::number(reinterpret_cast<quintptr>(&app), 16);
}

bool holdsPieceOf(const Application& app) {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  return data != nullptr && data->data(kPieceMime) == pieceMark(app);
}

// What Copy puts on the system clipboard. The package is written only when asked for: most
// copies are pasted in the process that made them, from the application's clipboard.
class PieceData : public QMimeData {
 public:
  explicit PieceData(RichText piece) : piece_(std::move(piece)) {}
  QStringList formats() const override { return QMimeData::formats() << kPackageMime; }
  bool hasFormat(const QString& mime) const override {
    return mime == kPackageMime || QMimeData::hasFormat(mime);
  }

 protected:
  QVariant retrieveData(const QString& mime, QMetaType type) const override {
    if (mime != kPackageMime) return QMimeData::retrieveData(mime, type);
    if (!package_) package_ = QByteArray::fromStdString(docx::writePiece(piece_));
    return *package_;
  }

 private:
  RichText piece_;
  mutable std::optional<QByteArray> package_;
};

// An image another program copied, as a picture of its size at the screen's 96 pixels an inch.
std::optional<RichText> pictureOf(const QMimeData& data) {
  if (!data.hasImage()) return std::nullopt;
  const QImage image = qvariant_cast<QImage>(data.imageData());
  QByteArray png;
  QBuffer buffer(&png);
  if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
    return std::nullopt;
  }
  auto made = std::make_shared<PictureImage>();
  made->bytes = png.toStdString();
  made->contentType = "image/png";
  made->extension = "png";
  RichText rich = RichText::plain(std::u16string(1, ch::pictureAnchor));
  RichPicture& p = rich.pictures.emplace_back();
  p.width = p.naturalWidth = static_cast<float>(image.width() / kPixelsPerPoint);
  p.height = p.naturalHeight = static_cast<float>(image.height() / kPixelsPerPoint);
  p.image = std::move(made);
  return rich;
}

// Plain text holds no pictures, notes, comments, fields or cells: the characters that stand
// for them in a story would stand for nothing.
QString withoutObjectMarks(QString text) {
  text.removeIf([](QChar c) {
    switch (c.unicode()) {
      case ch::pictureAnchor:
      case ch::noteReference:
      case ch::commentMark:
      case ch::cellEnd:
      case ch::fieldBegin:
      case ch::fieldSeparator:
      case ch::fieldEnd:
        return true;
      default:
        return false;
    }
  });
  return text;
}

}  // namespace

void PaneView::copy() {
  activate();
  Selection& sel = window_.selection();
  Application* app = sel.document().application();
  if (sel.start() == sel.end() || app == nullptr) return;
  copyRange(app->clipboard(), sel);
  // Other programs get the text alone.
  QString text = withoutObjectMarks(QString::fromStdU16String(Range(sel).text()));
  text.replace(QChar(u'\r'), QChar(u'\n'));
  auto* data = new PieceData(*app->clipboard().text());
  data->setText(text);
  data->setData(kPieceMime, pieceMark(*app));
  QGuiApplication::clipboard()->setMimeData(data);
}

void PaneView::cut() {
  activate();
  Selection& sel = window_.selection();
  // Nothing goes that could not be copied first.
  if (sel.start() == sel.end() || sel.document().application() == nullptr) return;
  copy();
  Document::Action act(sel.document(), u"Cut");
  sel.delete_();
}

void PaneView::paste() {
  activate();
  // The menu's Paste comes here without a key: the view follows the caret all the same.
  caretDue_ = true;
  Selection& sel = window_.selection();
  Document& doc = sel.document();
  Application* app = doc.application();
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  const bool systemEmpty = data == nullptr || data->formats().isEmpty();
  // The application's own piece while the system's clipboard still holds it (or holds nothing,
  // after a macro's Copy); else the richest form the system's holds: a piece another process
  // of ours copied, an image, text.
  if (app != nullptr && app->clipboard().kind() != Clipboard::Kind::empty &&
      (systemEmpty || holdsPieceOf(*app))) {
    Range pasted = word::paste(app->clipboard(), sel);
    sel.setRange(pasted.end(), pasted.end());
    return;
  }
  if (systemEmpty) return;
  std::optional<RichText> rich;
  if (data->hasFormat(kPackageMime)) {
    const QByteArray bytes = data->data(kPackageMime);
    rich = docx::readPiece(std::string_view(bytes.constData(), bytes.size()));
  }
  if (!rich) rich = pictureOf(*data);
  if (rich) {
    // It is what the clipboard holds now, for Repeat too.
    Clipboard own;
    Clipboard& clipboard = app != nullptr ? app->clipboard() : own;
    clipboard.setText(std::move(*rich));
    Range pasted = word::paste(clipboard, sel);
    sel.setRange(pasted.end(), pasted.end());
    return;
  }
  QString system = withoutObjectMarks(data->text());
  if (system.isEmpty()) return;
  system.replace(QStringLiteral("\r\n"), QStringLiteral("\r")).replace(QChar(u'\n'), QChar(u'\r'));
  Document::Action act(doc, u"Paste");
  std::int64_t end =
      doc.editText(sel.storyRef(), sel.start(), sel.end(), system.toStdU16String()).second;
  sel.setRange(end, end);
}

void PaneView::undo() { replay(false); }

void PaneView::redo() { replay(true); }

void PaneView::replay(bool redo) {
  activate();
  caretDue_ = true;
  Selection& sel = window_.selection();
  Document& doc = sel.document();
  Story& story = sel.storyRef();
  // The stretch the whole change covers, and whether any of its edits put text in (or
  // formatted some): each edit is told alone, the record cleared after it.
  auto change = std::make_shared<StoryChanges>();
  auto each = std::make_shared<StoryChanges>();
  bool putIn = false;
  each->first = [&putIn, e = each.get()] {
    putIn = putIn || e->newEnd > e->start;
    e->clear();
  };
  story.watch(change);
  story.watch(each);
  if (!(redo ? doc.redo() : doc.undo()) || !change->any) return;
  // The insertion point goes where the change was, as Word's does: what an undo brought back
  // is selected, a redo leaves the caret after what it did. A change of the whole story (a
  // format of all of it) has no one place to go to.
  const std::int64_t end = std::min(change->newEnd, story.length());
  if (change->start == 0 && end >= story.length()) return;
  moveTo(redo ? end : change->start, false);
  if (!redo && putIn && end > change->start) moveTo(end, true);
}

void PaneView::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  if (activate()) edited();
}

void PaneView::keyPressEvent(QKeyEvent* event) {
  bool shift = event->modifiers() & Qt::ShiftModifier;
  bool ctrl = event->modifiers() & Qt::ControlModifier;
  activate();
  syncAnchor();
  Selection& sel = window_.selection();
  std::shared_ptr<Document> doc = sel.documentPtr();
  Unit step = ctrl ? Unit::word : Unit::character;
  // Moves by lines read the shown layout: it must show the edits made so far. They keep the x
  // the first of them started from, as long as nothing else moved the caret.
  auto lineMove = [&](bool up, double pixels) {
    if (updateDue_) applyUpdate();
    const int start = qtAt(active_);
    int q = start;
    const double top = qtCaretRect(q).top();
    const double x = goalAt_ == active_ ? goalX_ : qtCaretRect(q).x();
    for (int n = 0; n < 100000; ++n) {
      int next = lineBeside(q, x, up);
      if (next < 0) break;
      q = next;
      if (std::abs(qtCaretRect(q).top() - top) >= pixels) break;
    }
    if (q == start) return;
    moveTo(modelAt(q), shift);
    goalX_ = x;
    goalAt_ = active_;
  };
  auto lineEdge = [&](bool end) {
    if (updateDue_) applyUpdate();
    int q = qtAt(active_);
    QTextBlock b = text_.findBlock(q);
    QTextLine line = b.layout()->lineForTextPosition(q - b.position());
    if (!line.isValid()) return;
    int edge = b.position() + line.textStart() + (end ? line.textLength() : 0);
    if (end && line.lineNumber() + 1 < b.layout()->lineCount()) --edge;  // before the wrap
    moveTo(modelAt(edge), shift);
  };
  try {
    // The window's menus have these too; here they also work in a pane without its window.
    static const int kCommandKeys[] = {Qt::Key_Z, Qt::Key_Y, Qt::Key_A, Qt::Key_B, Qt::Key_I,
                                       Qt::Key_U, Qt::Key_C, Qt::Key_X, Qt::Key_V};
    bool commandKey = ctrl && std::find(std::begin(kCommandKeys), std::end(kCommandKeys),
                                        event->key()) != std::end(kCommandKeys);
    // The older keys of the clipboard: Shift+Insert, Ctrl+Insert and Shift+Delete.
    int key = commandKey ? event->key() : 0;
    if (event->key() == Qt::Key_Insert && (shift != ctrl)) key = shift ? Qt::Key_V : Qt::Key_C;
    if (event->key() == Qt::Key_Delete && shift && !ctrl) key = Qt::Key_X;
    switch (key) {
      case Qt::Key_A:
        sel.wholeStory();
        break;
      case Qt::Key_Z:
        undo();
        break;
      case Qt::Key_Y:
        redo();
        break;
      case Qt::Key_B:
        runFormatCommand(sel, u"Bold");
        break;
      case Qt::Key_I:
        runFormatCommand(sel, u"Italic");
        break;
      case Qt::Key_U:
        runFormatCommand(sel, u"Underline");
        break;
      case Qt::Key_C:
        copy();
        break;
      case Qt::Key_X:
        cut();
        break;
      case Qt::Key_V:
        paste();
        break;
    }
    switch (key != 0 ? 0 : event->key()) {
      case 0:
        break;
      case Qt::Key_Left:
      case Qt::Key_Right: {
        bool right = event->key() == Qt::Key_Right;
        const std::int64_t from = active_;
        if (shift) {
          Range r(doc, sel.storyType(), active_, active_);
          r.move(step, right ? 1 : -1);
          moveTo(step == Unit::character ? shownStep(from, r.start(), right) : r.start(), true);
        } else {
          const bool collapsed = sel.start() == sel.end();
          right ? sel.moveRight(step) : sel.moveLeft(step);
          anchor_ = active_ = sel.start();
          if (collapsed && step == Unit::character) {
            if (std::int64_t to = shownStep(from, active_, right); to != active_) moveTo(to, false);
          }
        }
        break;
      }
      case Qt::Key_Up:
      case Qt::Key_Down:
        lineMove(event->key() == Qt::Key_Up, 1);
        break;
      case Qt::Key_PageUp:
      case Qt::Key_PageDown:
        lineMove(event->key() == Qt::Key_PageUp, viewport()->height());
        break;
      case Qt::Key_Home:
        ctrl ? moveTo(0, shift) : lineEdge(false);
        break;
      case Qt::Key_End:
        if (!ctrl) {
          lineEdge(true);
        } else if (shift) {
          moveTo(sel.storyLength(), true);
        } else {
          // The insertion point stops before the story's last mark, or typing goes past it.
          sel.endKey(Unit::story);
          anchor_ = active_ = sel.start();
        }
        break;
      case Qt::Key_Backspace:
        sel.typeBackspace();
        break;
      case Qt::Key_Delete:
        if (sel.start() == sel.end()) {
          sel.delete_(Unit::character, 1);
        } else {
          sel.delete_();
        }
        break;
      case Qt::Key_Return:
      case Qt::Key_Enter:
        shift ? sel.typeText(u"\v") : sel.typeParagraph();
        break;
      case Qt::Key_Tab:
      case Qt::Key_Backtab:
        // In a table Tab goes from cell to cell, as Word's does; Ctrl+Tab types the tab.
        if (ctrl || !tabToCell(sel, shift || event->key() == Qt::Key_Backtab)) {
          sel.typeText(u"\t");
        }
        break;
      default: {
        QString typed = event->text();
        bool printable = !typed.isEmpty() && typed.at(0).isPrint() &&
                         !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (!printable) {
          QAbstractScrollArea::keyPressEvent(event);
          return;
        }
        sel.typeText(typed.toStdU16String());
      }
    }
  } catch (const std::exception&) {
    // An edit the model refuses (protected text, a cell's end) leaves the document as it was.
  }
  edited();
}

void PaneView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  setFocus(Qt::MouseFocusReason);
  moveTo(modelAtPoint(event->position().toPoint()), event->modifiers() & Qt::ShiftModifier);
  dragging_ = true;
  edited();
}

void PaneView::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_ || !(event->buttons() & Qt::LeftButton)) {
    dragging_ = false;
    return;
  }
  std::int64_t pos = modelAtPoint(event->position().toPoint());
  if (pos == active_) return;
  moveTo(pos, true);
  edited();
}

void PaneView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  activate();
  Selection& sel = window_.selection();
  std::int64_t pos = modelAtPoint(event->position().toPoint());
  Range word(sel.documentPtr(), sel.storyType(), pos, pos);
  word.expand(Unit::word);
  sel.setRange(word.start(), word.end());
  anchor_ = sel.start();
  active_ = sel.end();
  dragging_ = false;
  edited();
}

}  // namespace word::qt
