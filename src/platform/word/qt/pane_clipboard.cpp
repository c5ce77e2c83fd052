#include "platform/word/qt/pane_clipboard.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QObject>
#include <QPointer>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/forms/host.h"
#include "platform/system/atomic_file.h"
#include "platform/word/application/application.h"
#include "platform/word/document/clipboard.h"
#include "platform/word/document/document.h"
#include "platform/word/document/selection.h"
#include "platform/word/docx/piece_package.h"
#include "platform/word/docx/zip_package.h"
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

// Whether the system clipboard holds what a window of this process copied.
bool holdsOwnPiece(const QMimeData* data) {
  return data != nullptr &&
         data->data(kPieceMime)
             .startsWith(QByteArray::number(QCoreApplication::applicationPid()) + ' ');
}

// Where a piece whose window quits is kept for the next Word, when no clipboard keeper took it:
// the user's runtime folder (private, and gone with the session), else the user's cache. None
// when the folder cannot be made, or is not this user's alone.
std::optional<std::filesystem::path> keptPiecePath() {
  namespace fs = std::filesystem;
  fs::path base;
  if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run != nullptr && run[0] == '/') {
    base = run;
  } else if (const char* cache = std::getenv("XDG_CACHE_HOME");
             cache != nullptr && cache[0] == '/') {
    base = cache;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
    base = fs::path(home) / ".cache";
  } else {
    return std::nullopt;
  }
  const fs::path folder = base / "quillmate-word";
  std::error_code ec;
  fs::create_directories(base, ec);
  ::mkdir(folder.c_str(), 0700);
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
      (st.st_mode & 077) != 0) {
    return std::nullopt;
  }
  return folder / "piece.docx";
}

void dropKeptPiece() {
  if (auto path = keptPiecePath()) ::unlink(path->c_str());
}

// Follows the system clipboard for the process: when something not copied here comes on it, or
// it empties as its owner quits, every piece this process copied before is older than what it
// holds (or lacks); something copied there also makes the kept piece older.
class SystemClipboardWatch : public QObject {
 public:
  SystemClipboardWatch() : QObject(QCoreApplication::instance()) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    connect(clipboard, &QClipboard::changed, this, [this](QClipboard::Mode mode) {
      if (mode != QClipboard::Clipboard) return;
      const QMimeData* data = QGuiApplication::clipboard()->mimeData();
      if (holdsOwnPiece(data)) return;
      foreignStamp_ = Clipboard::nextStamp();
      if (data != nullptr && !data->formats().isEmpty()) dropKeptPiece();
    });
    // A piece this process still offers when it quits is kept for the next Word; a desktop's
    // clipboard keeper, where one runs, takes the clipboard's forms besides as the display
    // connection closes.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [] {
      const QMimeData* data = QGuiApplication::clipboard()->mimeData();
      if (!holdsOwnPiece(data)) return;
      const QByteArray package = data->data(kPackageMime);
      auto path = keptPiecePath();
      if (!path) return;
      if (package.isEmpty() ||
          !sys::replaceWholeFile(*path, std::string_view(package.constData(), package.size()))
               .ok()) {
        ::unlink(path->c_str());
      }
    });
  }
  // When the system clipboard last came to hold something this process did not copy.
  std::uint64_t foreignStamp() const { return foreignStamp_; }

 private:
  std::uint64_t foreignStamp_ = 0;
};

// The application's: it goes with the application (and its clipboard).
SystemClipboardWatch& watch() {
  static QPointer<SystemClipboardWatch> made;
  if (!made) made = new SystemClipboardWatch;
  return *made;
}

// The piece of a package, read once for the same bytes: repeated pastes of one copy share its
// images, so a save writes each image once.
std::optional<RichText> pieceOf(const QByteArray& bytes) {
  static QByteArray lastBytes;
  static std::optional<RichText> lastPiece;
  if (!lastPiece || bytes != lastBytes) {
    lastPiece = docx::readPiece(std::string_view(bytes.constData(), bytes.size()));
    lastBytes = lastPiece ? bytes : QByteArray();
  }
  return lastPiece;
}

// The piece a Word that quit kept, if any.
std::optional<RichText> keptPiece() {
  auto path = keptPiecePath();
  if (!path) return std::nullopt;
  auto bytes = sys::readRegularFile(*path, docx::ZipPackage::kMaxPackageBytes);
  if (!bytes.ok()) return std::nullopt;
  return pieceOf(QByteArray::fromStdString(bytes.value()));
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

void watchSystemClipboard() { (void)watch(); }

void copySelection(Selection& sel) {
  Application* app = sel.document().application();
  if (sel.start() == sel.end() || app == nullptr) return;
  watchSystemClipboard();
  copyRange(app->clipboard(), sel);
  // What a Word that quit kept is older now.
  dropKeptPiece();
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
  const std::uint64_t foreign = watch().foreignStamp();
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  const bool systemEmpty = data == nullptr || data->formats().isEmpty();
  // The application's own piece while the system's clipboard still holds it, or while it holds
  // nothing and the own piece is newer than what it last held (a macro's Copy); else the
  // richest form the system's holds: a piece another process of ours copied, then text, then an
  // image. Text comes before an image, since programs that copy text (a spreadsheet's cells,
  // another editor's paragraphs) often add a picture of it. An empty clipboard whose owner quit
  // gives the piece that owner kept, if it was a Word: never an older one of this window.
  if (app != nullptr && app->clipboard().kind() != Clipboard::Kind::empty &&
      (holdsPieceOf(*app) || (systemEmpty && app->clipboard().stamp() > foreign))) {
    Range pasted = word::paste(app->clipboard(), sel);
    sel.setRange(pasted.end(), pasted.end());
    return;
  }
  std::optional<RichText> rich;
  if (systemEmpty) {
    rich = keptPiece();
    if (!rich) return;
  } else if (data->hasFormat(kPackageMime)) {
    rich = pieceOf(data->data(kPackageMime));
  }
  if (!rich && !data->hasText() && data->hasImage()) {
    rich = pictureOf(*data);
    if (!rich) {
      // As a picture file that is none is refused when inserted: said, and nothing pasted.
      if (app != nullptr && app->host() != nullptr) {
        app->host()->msgBox(
            u"The picture could not be pasted: the image on the clipboard cannot be read.",
            forms::vbExclamation, u"Word");
      }
      return;
    }
  }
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
