#include "platform/word/qt/pane_clipboard.h"

#include <QBuffer>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <memory>
#include <optional>
#include <string>

#include "platform/word/application/application.h"
#include "platform/word/document/clipboard.h"
#include "platform/word/document/document.h"
#include "platform/word/document/selection.h"
#include "platform/word/docx/piece_package.h"
#include "platform/word/qt/pane_writer.h"

namespace word::qt {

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

void copySelection(Selection& sel) {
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

void pasteOver(Selection& sel) {
  Document& doc = sel.document();
  Application* app = doc.application();
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  const bool systemEmpty = data == nullptr || data->formats().isEmpty();
  // The application's own piece while the system's clipboard still holds it (or holds nothing,
  // after a macro's Copy); else the richest form the system's holds: a piece another process
  // of ours copied, then text, then an image. Text comes before an image, since programs that
  // copy text (a spreadsheet's cells, another editor's paragraphs) often add a picture of it.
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
  if (!rich && !data->hasText()) rich = pictureOf(*data);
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

}  // namespace word::qt
