// How the forms model's values look in Qt: text, colours, fonts, points, captions and pictures.
#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/forms/constants.h"
#include "platform/forms/font.h"

class QFrame;

namespace forms::qt {

QString toQString(std::u16string_view text);
std::u16string fromQString(const QString& text);

// A colour as the model keeps it (RGB, or 0x80000000 + a system colour index) in the
// desktop's palette.
QColor toQColor(std::int32_t color, const QPalette& palette);
std::int32_t fromQColor(const QColor& color);

// Whether the font is Wingdings, whose letters Windows draws as symbols.
bool isSymbolFont(std::u16string_view fontName);
// A text in that font as Unicode shows it: the arrows and markers the help texts and
// captions use; other characters unchanged.
std::u16string fromWingdings(std::u16string_view text);
// A caption as it shows in its font.
inline std::u16string shownText(const Font& font, std::u16string_view text) {
  return isSymbolFont(font.name) ? fromWingdings(text) : std::u16string(text);
}

// The model's font as a Qt font; missing Windows families fall back to look-alikes, and
// Wingdings to a font with the symbols it stands for.
QFont toQFont(const Font& font);
// Registers those fall-backs once, before the first font is made.
void installFontSubstitutes();

// The edge a special effect draws: on a QFrame (a label, a multi-line box) as its frame
// style; for other widgets as a style-sheet border rule.
void applySpecialEffect(QFrame& frame, SpecialEffect effect);
QString specialEffectBorder(SpecialEffect effect);

// Points at the screen's resolution and back (pixels are device-independent).
class Scale {
 public:
  explicit Scale(double dotsPerInch = 96.0) : pixelsPerPoint_(dotsPerInch / 72.0) {}
  int px(float points) const;
  float points(double pixels) const { return static_cast<float>(pixels / pixelsPerPoint_); }
  // Twips per pixel, as the model's screen and form sizes count.
  float twipsPerPixel() const { return static_cast<float>(20.0 / pixelsPerPoint_); }
  double pixelsPerPoint() const { return pixelsPerPoint_; }

 private:
  double pixelsPerPoint_;
};

// A caption with its accelerator for a Qt button, tab or check box: "&" doubled, and an "&"
// before the first occurrence of the accelerator letter (any case) so that it is underlined.
QString mnemonicText(std::u16string_view caption, char16_t accelerator);
// The same caption as rich text for a label, the letter underlined; "" when the caption
// needs no markup (no accelerator in it), so that plain text can be used.
QString underlinedHtml(std::u16string_view caption, char16_t accelerator);
// CR LF and CR as Qt's line break.
QString withNewlines(std::u16string_view text);

// Where the picture the model names is: an existing file, else the built-in picture of that
// name (":/pictures/<name>.png"); "" when there is neither.
QString picturePath(std::u16string_view picture);

}  // namespace forms::qt
