#include "platform/forms/qt/conversions.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QFrame>
#include <QStringList>
#include <cmath>

#include "base/text.h"

// The built-in pictures sit in a static library: only this call pulls them into a program.
static void initPictures() { Q_INIT_RESOURCE(pictures); }

namespace forms::qt {

QString toQString(std::u16string_view text) {
  return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

std::u16string fromQString(const QString& text) {
  return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()),
                        static_cast<size_t>(text.size()));
}

namespace {

// The palette role that stands for each Windows system colour index.
QPalette::ColorRole systemRole(std::uint32_t index) {
  switch (index) {
    case 2:   // active caption
    case 13:  // highlight
      return QPalette::Highlight;
    case 9:   // caption text
    case 14:  // highlight text
      return QPalette::HighlightedText;
    case 5:  // window
      return QPalette::Base;
    case 7:   // menu text
    case 19:  // inactive caption text
      return QPalette::WindowText;
    case 8:  // window text
      return QPalette::Text;
    case 6:   // window frame
    case 21:  // 3D dark shadow
      return QPalette::Shadow;
    case 12:  // application workspace
      return QPalette::Dark;
    case 16:  // button shadow
      return QPalette::Mid;
    case 17:  // grey text
      return QPalette::PlaceholderText;
    case 18:  // button text
      return QPalette::ButtonText;
    case 20:  // button highlight
      return QPalette::Light;
    case 22:  // 3D light
      return QPalette::Midlight;
    case 23:  // info text
      return QPalette::ToolTipText;
    case 24:  // info background
      return QPalette::ToolTipBase;
    case 15:  // button face
      return QPalette::Button;
    default:  // scroll bar, desktop, menu, borders
      return QPalette::Window;
  }
}

}  // namespace

QColor toQColor(std::int32_t color, const QPalette& palette) {
  auto bits = static_cast<std::uint32_t>(color);
  if (bits & 0x80000000u) return palette.color(QPalette::Active, systemRole(bits & 0xFFu));
  return QColor(static_cast<int>(bits & 0xFF), static_cast<int>((bits >> 8) & 0xFF),
                static_cast<int>((bits >> 16) & 0xFF));
}

std::int32_t fromQColor(const QColor& color) {
  return color.red() + color.green() * 256 + color.blue() * 65536;
}

void installFontSubstitutes() {
  // Only used when the family itself is missing: narrow sans faces stand in for the narrow
  // dialog fonts, so that captions fit the sizes the dialogs were laid out for.
  const QStringList narrow = {"Liberation Sans Narrow", "DejaVu Sans Condensed", "Arial",
                              "Liberation Sans", "DejaVu Sans"};
  for (const char* name : {"Tahoma", "MS Sans Serif", "Microsoft Sans Serif", "MS Shell Dlg"}) {
    QFont::insertSubstitutions(name, narrow);
  }
  QFont::insertSubstitutions("Arial", {"Liberation Sans", "DejaVu Sans"});
  QFont::insertSubstitutions("Times New Roman", {"Liberation Serif", "DejaVu Serif"});
  QFont::insertSubstitutions("Courier New", {"Liberation Mono", "DejaVu Sans Mono"});
}

bool isSymbolFont(std::u16string_view fontName) {
  return base::equalsNoCase(fontName, u"Wingdings");
}

std::u16string fromWingdings(std::u16string_view text) {
  std::u16string out(text);
  for (char16_t& c : out) {
    switch (c) {
      case 0x6C:  // the key-code marker: a filled circle
        c = 0x25CF;
        break;
      case 0xD9:  // the text marker: an up-pointing triangle
        c = 0x25B2;
        break;
      case 0xE7:  // Previous
        c = 0x2B05;
        break;
      case 0xE8:  // Next
        c = 0x27A1;
        break;
      default:
        break;
    }
  }
  return out;
}

QFont toQFont(const Font& font) {
  QFont f(isSymbolFont(font.name) ? QStringLiteral("DejaVu Sans") : toQString(font.name));
  f.setPointSizeF(font.size > 0 ? font.size : 8.0);
  f.setBold(font.bold);
  f.setItalic(font.italic);
  f.setUnderline(font.underline);
  return f;
}

void applySpecialEffect(QFrame& frame, SpecialEffect effect) {
  switch (effect) {
    case SpecialEffect::raised:
      frame.setFrameStyle(QFrame::WinPanel | QFrame::Raised);
      break;
    case SpecialEffect::sunken:
      frame.setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
      break;
    case SpecialEffect::etched:
      frame.setFrameStyle(QFrame::Box | QFrame::Sunken);
      break;
    case SpecialEffect::bump:
      frame.setFrameStyle(QFrame::Box | QFrame::Raised);
      break;
    default:
      frame.setFrameStyle(QFrame::NoFrame);
      return;
  }
  frame.setLineWidth(1);
  frame.setMidLineWidth(0);
}

QString specialEffectBorder(SpecialEffect effect) {
  switch (effect) {
    case SpecialEffect::raised:
      return QStringLiteral("border: 2px outset palette(mid);");
    case SpecialEffect::sunken:
      return QStringLiteral("border: 2px inset palette(mid);");
    case SpecialEffect::etched:
      return QStringLiteral("border: 2px groove palette(mid);");
    case SpecialEffect::bump:
      return QStringLiteral("border: 2px ridge palette(mid);");
    default:
      return QStringLiteral("border: none;");
  }
}

int Scale::px(float points) const {
  return static_cast<int>(std::lround(static_cast<double>(points) * pixelsPerPoint_));
}

namespace {

// Index of the first occurrence of the accelerator in the caption, any case; npos if none.
size_t acceleratorAt(std::u16string_view caption, char16_t accelerator) {
  if (accelerator == 0) return std::u16string_view::npos;
  char16_t want = base::toUpper(accelerator);
  for (size_t i = 0; i < caption.size(); ++i) {
    if (base::toUpper(caption[i]) == want) return i;
  }
  return std::u16string_view::npos;
}

}  // namespace

QString mnemonicText(std::u16string_view caption, char16_t accelerator) {
  size_t at = acceleratorAt(caption, accelerator);
  QString out;
  for (size_t i = 0; i < caption.size(); ++i) {
    if (i == at) out += QLatin1Char('&');
    QChar c(caption[i]);
    if (c == QLatin1Char('&')) out += QLatin1Char('&');
    out += c;
  }
  return withNewlines(fromQString(out));
}

QString underlinedHtml(std::u16string_view caption, char16_t accelerator) {
  size_t at = acceleratorAt(caption, accelerator);
  if (at == std::u16string_view::npos) return QString();
  QString before = withNewlines(caption.substr(0, at)).toHtmlEscaped();
  QString letter = toQString(caption.substr(at, 1)).toHtmlEscaped();
  QString after = withNewlines(caption.substr(at + 1)).toHtmlEscaped();
  QString html = before + "<u>" + letter + "</u>" + after;
  html.replace(QLatin1Char('\n'), QLatin1String("<br>"));
  return "<span style=\"white-space:pre-wrap\">" + html + "</span>";
}

QString withNewlines(std::u16string_view text) {
  QString s = toQString(text);
  s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return s;
}

QString picturePath(std::u16string_view picture) {
  if (picture.empty()) return {};
  QString path = toQString(picture);
  if (QFileInfo::exists(path)) return path;
  static const bool ready = (initPictures(), true);
  (void)ready;
  QString builtIn = QStringLiteral(":/pictures/") + path + QStringLiteral(".png");
  return QFileInfo::exists(builtIn) ? builtIn : QString();
}

}  // namespace forms::qt
