/*
 * Converts between points and the fixed measures through constant factors, and between points and
 * pixels through the screen's density in the chosen direction.
 */
#include "platform/word/text/measures.h"

namespace word {

namespace {
constexpr float kPointsPerInch = 72.0f;
constexpr float kCentimetersPerInch = 2.54f;
constexpr float kPointsPerPica = 12.0f;
constexpr float kPointsPerLine = 12.0f;
}  // namespace

float inchesToPoints(float inches) { return inches * kPointsPerInch; }
float pointsToInches(float points) { return points / kPointsPerInch; }
float centimetersToPoints(float centimeters) {
  // Example: 2.54 centimeters gives 2.54 * 72 / 2.54 = 72 points, one inch.
  return centimeters * kPointsPerInch / kCentimetersPerInch;
}
float pointsToCentimeters(float points) { return points * kCentimetersPerInch / kPointsPerInch; }
// Millimeters go through centimeters: 25.4 mm becomes 2.54 cm, then 72 points.
float millimetersToPoints(float millimeters) { return centimetersToPoints(millimeters / 10.0f); }
float pointsToMillimeters(float points) { return pointsToCentimeters(points) * 10.0f; }
float picasToPoints(float picas) { return picas * kPointsPerPica; }
float pointsToPicas(float points) { return points / kPointsPerPica; }
float linesToPoints(float lines) { return lines * kPointsPerLine; }
float pointsToLines(float points) { return points / kPointsPerLine; }

float ScreenMetrics::pointsToPixels(float points, bool vertical) const {
  // Vertical picks dpiY, otherwise dpiX: at 96 dpi, 72 points is 96 pixels.
  return points * (vertical ? dpiY : dpiX) / kPointsPerInch;
}

float ScreenMetrics::pixelsToPoints(float pixels, bool vertical) const {
  return pixels * kPointsPerInch / (vertical ? dpiY : dpiX);
}

}  // namespace word
