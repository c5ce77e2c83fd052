// Word's conversions between points and the other measures, and the screen they are drawn
// on: pixels depend on the screen's density, everything else is fixed (72 points an inch).
#pragma once

namespace word {

float inchesToPoints(float inches);
float pointsToInches(float points);
float centimetersToPoints(float centimeters);
float pointsToCentimeters(float points);
float millimetersToPoints(float millimeters);
float pointsToMillimeters(float points);
float picasToPoints(float picas);
float pointsToPicas(float points);
// A line is 12 points, as Word counts it for line spacing.
float linesToPoints(float lines);
float pointsToLines(float points);

// The screen Word draws on: its size in pixels and its density, per direction.
struct ScreenMetrics {
  int widthPixels = 1024;
  int heightPixels = 768;
  float dpiX = 96;
  float dpiY = 96;

  float pointsToPixels(float points, bool vertical = false) const;
  float pixelsToPoints(float pixels, bool vertical = false) const;
  // What the forms host calls TwipsPerPixelX and TwipsPerPixelY.
  float twipsPerPixel(bool vertical) const { return 1440.0f / (vertical ? dpiY : dpiX); }
};

}  // namespace word
