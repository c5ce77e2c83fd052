#include "platform/word/qt/pane_writer.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QScreen>
#include <QTextBlock>
#include <QTextTable>
#include <algorithm>
#include <array>
#include <cmath>

#include "platform/word/document/lists.h"
#include "platform/word/document/notes.h"
#include "platform/word/document/sections.h"
#include "platform/word/document/tables.h"

namespace word::qt {

namespace {

// How far each level of a list stands in from the one above, in points.
constexpr double kListIndent = 18;
// Qt's unit of layout, in pixels: the least width it counts.
constexpr double kHair = 1.0 / 64;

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

QString roman(int n) {
  return QString::fromStdU16String(listNumber(n, ListNumberStyle::lowerRoman));
}

// A level numbered "none" (headings' outline levels, as some writers number every heading)
// shows no number and takes only the paragraph's own indents.
bool numberedNone(Document& doc, std::int32_t listId, int level) {
  const ListDefinition* def = doc.lists().find(listId);
  return def && def->levels[std::clamp(level, 0, kListLevels - 1)].style == ListNumberStyle::none;
}

}  // namespace

QColor wordColor(std::int32_t c) { return QColor(c & 0xff, (c >> 8) & 0xff, (c >> 16) & 0xff); }

PaneLabels labelsOf(Document& doc, Story& story) {
  PaneLabels out;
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
    if (m.text.empty() && numberedNone(doc, m.listId, m.level)) continue;
    // Bullets of symbol fonts stand in the private use area, which the screen's fonts lack:
    // Wingdings' square is drawn as one, every other as a bullet.
    for (char16_t& c : m.text) {
      if (c < 0xe000 || c > 0xf8ff) continue;
      c = c == 0xf0a7 ? 0x25aa : 0x2022;
    }
    out.lists.emplace(m.start, QString::fromStdU16String(m.text) + QChar(u'\t'));
  }
  for (const auto& sh : doc.shapeList()) {
    if (sh->deleted || sh->story != &story || !sh->anchor || !sh->visible) continue;
    const int w = std::max(1, int(std::lround(sh->width * kPixelsPerPoint)));
    const int h = std::max(1, int(std::lround(sh->height * kPixelsPerPoint)));
    out.shapes[sh->anchor->position()].emplace_back(w, h);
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

StoryWriter::StoryWriter(Document& doc, Story& story, const ViewFlags& flags,
                         const PaneLabels& labels, std::vector<std::int64_t>& shownAt, int base)
    : doc_(doc), story_(story), flags_(flags), labels_(labels), shownAt_(shownAt), base_(base) {
  showHidden_ = doc.showHiddenText() || flags.showAll;
  showCodes_ = doc.showFieldCodes();
}

void StoryWriter::write(QTextCursor& cur, std::int64_t from, std::int64_t to,
                        std::int64_t lastMark) {
  for (std::int64_t p = from; p < to; ++p) {
    char16_t c = story_.at(p);
    if (!labels_.shapes.empty()) {
      // A floating shape is no character of the model: its box, at its size, stands at the
      // start of the paragraph it is anchored to.
      if (auto shapes = labels_.shapes.find(p); shapes != labels_.shapes.end()) {
        flush(cur);
        for (const QSize& size : shapes->second) {
          QTextImageFormat q;
          q.merge(formatAt(p));
          q.setName(imageName(*cur.document(), nullptr, size.width(), size.height()));
          q.setWidth(size.width());
          q.setHeight(size.height());
          cur.insertImage(q);
        }
      }
    }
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
        if (flags_.showAll && c == ch::paragraph) atomic(cur, QStringLiteral("¶"), p, formatAt(p));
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

void StoryWriter::keepLineAfterTable(QTextCursor& cur, std::int64_t p) {
  if (p >= story_.length()) return;
  char16_t c = story_.at(p);
  if (c == ch::paragraph || c == ch::cellEnd) cur.insertText(QString(kStrut), formatAt(p));
}

QTextCharFormat StoryWriter::formatAt(std::int64_t p) {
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

bool StoryWriter::shown() const {
  for (bool inCode : fields_) {
    if (inCode != showCodes_) return false;
  }
  return true;
}

// Positions are written in order, each after the last, so what is noted stays where it is.
void StoryWriter::note(int at, int length, std::int64_t model, bool whole) {
  auto end = static_cast<std::size_t>(at + length - base_);
  if (shownAt_.size() < end) shownAt_.resize(end, -1);
  for (int k = 0; k < length; ++k) shownAt_[at - base_ + k] = model + (whole ? 0 : k);
}

void StoryWriter::plain(QTextCursor& cur, QChar c, std::int64_t p) {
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

void StoryWriter::flush(QTextCursor& cur) {
  if (buffer_.isEmpty()) return;
  note(cur.position(), static_cast<int>(buffer_.size()), bufferStart_, false);
  cur.insertText(buffer_, formatAt(bufferStart_));
  buffer_.clear();
}

void StoryWriter::atomic(QTextCursor& cur, const QString& text, std::int64_t p,
                         const QTextCharFormat& q) {
  flush(cur);
  note(cur.position(), static_cast<int>(text.size()), p, true);
  cur.insertText(text, q);
}

// A picture at its size: its image, or a framed box where the image cannot be drawn (a
// format Qt does not read); a mark where the story holds no picture for the anchor.
void StoryWriter::picture(QTextCursor& cur, std::int64_t p) {
  if (!picturesRead_) {
    picturesRead_ = true;
    for (const auto& sh : doc_.inlineShapeList()) {
      if (sh->story == &story_ && sh->at && !sh->deleted) pictures_[sh->at->position()] = sh.get();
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
  q.setName(imageName(*cur.document(), v.image.get(), w, h, v.brightness, v.contrast));
  q.setWidth(w);
  q.setHeight(h);
  flush(cur);
  note(cur.position(), 1, p, true);
  cur.insertImage(q);
}

namespace {

// The image as a picture of that brightness and contrast shows (a half each leaves it as it is),
// as the saved file's luminance tells other readers: contrast scales each channel about its
// middle, then brightness shifts it.
QImage adjusted(QImage image, float brightness, float contrast) {
  if (image.isNull() || (brightness == 0.5f && contrast == 0.5f)) return image;
  const double c = (contrast - 0.5) * 2, b = (brightness - 0.5) * 2;
  const double slope = c >= 0 ? 1 / std::max(1 - c, 1e-3) : 1 + c;
  std::array<int, 256> to{};
  for (int v = 0; v < 256; ++v) {
    const double x = (v / 255.0 - 0.5) * slope + 0.5 + b;
    to[static_cast<std::size_t>(v)] = std::clamp(static_cast<int>(std::lround(x * 255)), 0, 255);
  }
  image = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = line[x];
      line[x] =
          qRgba(to[static_cast<std::size_t>(qRed(p))], to[static_cast<std::size_t>(qGreen(p))],
                to[static_cast<std::size_t>(qBlue(p))], qAlpha(p));
    }
  }
  return image;
}

}  // namespace

namespace {

// The most pixels a picture's file may claim for the pane to read it: past this its reading
// would cost more than any screen shows (a PNG of 40000 by 40000 pixels takes seconds to
// inflate, whatever size it is read at), and the pane shows the framed box instead.
constexpr qint64 kMostPixelsRead = qint64{64} << 20;

// The pixels an image shown at w by h is made of: those of the screen it covers, and no more
// than the screen holds, since the pane draws it stretched to its size and a screen shows no
// more of it. A picture shown at 208 inches would otherwise take 1.6 GB.
QSize drawnPixels(int w, int h) {
  double ratio = 1;
  QSizeF most(4096, 4096);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    ratio = screen->devicePixelRatio();
    most = QSizeF(screen->size()) * ratio;
  }
  const double scale = std::min({ratio, most.width() / w, most.height() / h});
  return {std::max(1, int(w * scale)), std::max(1, int(h * scale))};
}

// The image its bytes hold, read at no more pixels than it has or than most; null when they
// hold none Qt reads, or claim more pixels than the pane reads.
QImage readImage(const QByteArray& bytes, QSize most) {
  QBuffer buffer;
  buffer.setData(bytes);
  if (!buffer.open(QIODevice::ReadOnly)) return {};
  QImageReader reader(&buffer);
  const QSize natural = reader.size();
  if (!natural.isValid() || qint64(natural.width()) * natural.height() > kMostPixelsRead) {
    return {};
  }
  const QSize read = natural.boundedTo(most);
  if (read != natural) reader.setScaledSize(read);
  return reader.read();
}

}  // namespace

// The name of the image in the shown document, added there when it is not yet.
QString StoryWriter::imageName(QTextDocument& shown, const PictureImage* image, int w, int h,
                               float brightness, float contrast) {
  const QSize pixels = drawnPixels(w, h);
  QImage read;
  QString name;
  if (image && !image->bytes.empty()) {
    const QByteArray bytes =
        QByteArray::fromRawData(image->bytes.data(), static_cast<qsizetype>(image->bytes.size()));
    name = QStringLiteral("picture:%1:%2:%3:%4:%5x%6")
               .arg(qHash(bytes), 0, 16)
               .arg(bytes.size())
               .arg(double(brightness))
               .arg(double(contrast))
               .arg(pixels.width())
               .arg(pixels.height());
    if (shown.resource(QTextDocument::ImageResource, QUrl(name)).isValid()) return name;
    read = adjusted(readImage(bytes, pixels), brightness, contrast);
  }
  if (read.isNull()) {
    name = QStringLiteral("picture-mark:%1x%2").arg(w).arg(h);
    if (shown.resource(QTextDocument::ImageResource, QUrl(name)).isValid()) return name;
    const int pw = pixels.width(), ph = pixels.height();
    read = QImage(pixels, QImage::Format_RGB32);
    read.fill(QColor(230, 230, 230));
    QPainter painter(&read);
    painter.setPen(Qt::darkGray);
    painter.drawRect(0, 0, pw - 1, ph - 1);
    painter.drawLine(0, 0, pw - 1, ph - 1);
    painter.drawLine(0, ph - 1, pw - 1, 0);
  }
  shown.addResource(QTextDocument::ImageResource, QUrl(name), read);
  return name;
}

void StoryWriter::endBlock(QTextCursor& cur, std::int64_t mark, bool newBlock) {
  const ParagraphFormatValues& f = doc_.paraFormats().get(story_.paraFormatAt(mark));
  QTextBlockFormat b = blockFormat(f);
  b.setLeftMargin(b.leftMargin() + indent_);
  const auto listId = static_cast<std::int32_t>(f.get(ParaProp::listId));
  if (listId != 0 && !numberedNone(doc_, listId, static_cast<int>(f.get(ParaProp::listLevel)))) {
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

namespace {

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

}  // namespace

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

}  // namespace word::qt
