// Numeric constants of the forms model, with the values the dialogs' code has always used.
#pragma once

#include <cstdint>

namespace forms {

// Message box buttons, icons and default button (added together).
inline constexpr std::int32_t vbOKOnly = 0;
inline constexpr std::int32_t vbOKCancel = 1;
inline constexpr std::int32_t vbAbortRetryIgnore = 2;
inline constexpr std::int32_t vbYesNoCancel = 3;
inline constexpr std::int32_t vbYesNo = 4;
inline constexpr std::int32_t vbRetryCancel = 5;
inline constexpr std::int32_t vbCritical = 16;
inline constexpr std::int32_t vbQuestion = 32;
inline constexpr std::int32_t vbExclamation = 48;
inline constexpr std::int32_t vbInformation = 64;
inline constexpr std::int32_t vbDefaultButton1 = 0;
inline constexpr std::int32_t vbDefaultButton2 = 256;
inline constexpr std::int32_t vbDefaultButton3 = 512;

// Message box answers.
inline constexpr std::int32_t vbOK = 1;
inline constexpr std::int32_t vbCancel = 2;
inline constexpr std::int32_t vbAbort = 3;
inline constexpr std::int32_t vbRetry = 4;
inline constexpr std::int32_t vbIgnore = 5;
inline constexpr std::int32_t vbYes = 6;
inline constexpr std::int32_t vbNo = 7;

// The parts of a message box style.
inline constexpr std::int32_t buttonsOf(std::int32_t style) { return style & 15; }
inline constexpr std::int32_t iconOf(std::int32_t style) { return style & 112; }
inline constexpr std::int32_t defaultButtonOf(std::int32_t style) { return style & 768; }

// QueryClose close modes.
inline constexpr std::int16_t vbFormControlMenu = 0;  // the window's close box
inline constexpr std::int16_t vbFormCode = 1;         // Unload from code
inline constexpr std::int16_t vbAppWindows = 2;
inline constexpr std::int16_t vbAppTaskManager = 3;

// Shift mask of key and mouse events.
inline constexpr std::int16_t kShiftMask = 1;
inline constexpr std::int16_t kCtrlMask = 2;
inline constexpr std::int16_t kAltMask = 4;

// Mouse buttons.
inline constexpr std::int16_t kLeftButton = 1;
inline constexpr std::int16_t kRightButton = 2;
inline constexpr std::int16_t kMiddleButton = 4;

// Virtual-key codes the model itself acts on.
inline constexpr std::int16_t vkBack = 8;
inline constexpr std::int16_t vkTab = 9;
inline constexpr std::int16_t vkReturn = 13;
inline constexpr std::int16_t vkShift = 16;
inline constexpr std::int16_t vkControl = 17;
inline constexpr std::int16_t vkMenu = 18;
inline constexpr std::int16_t vkEscape = 27;
inline constexpr std::int16_t vkSpace = 32;
inline constexpr std::int16_t vkPrior = 33;  // Page Up
inline constexpr std::int16_t vkNext = 34;   // Page Down
inline constexpr std::int16_t vkEnd = 35;
inline constexpr std::int16_t vkHome = 36;
inline constexpr std::int16_t vkLeft = 37;
inline constexpr std::int16_t vkUp = 38;
inline constexpr std::int16_t vkRight = 39;
inline constexpr std::int16_t vkDown = 40;
inline constexpr std::int16_t vkInsert = 45;
inline constexpr std::int16_t vkDelete = 46;
inline constexpr std::int16_t vkApps = 93;  // the context-menu key
inline constexpr std::int16_t vkF4 = 115;

// Colours: RGB is red + green * 256 + blue * 65536; system colours are 0x80000000 + index.
inline constexpr std::int32_t rgb(int r, int g, int b) { return r + g * 256 + b * 65536; }
inline constexpr std::int32_t systemColor(int index) {
  return static_cast<std::int32_t>(0x80000000u + static_cast<std::uint32_t>(index));
}
inline constexpr std::int32_t kWindowColor = systemColor(5);
inline constexpr std::int32_t kWindowTextColor = systemColor(8);
inline constexpr std::int32_t kButtonFaceColor = systemColor(15);
inline constexpr std::int32_t kButtonTextColor = systemColor(18);

// Twips per point.
inline constexpr float kTwipsPerPoint = 20.0f;

enum class ShowMode { modeless = 0, modal = 1 };
enum class MultiSelect { single = 0, multi = 1, extended = 2 };  // multi is "simple"
enum class ComboStyle { dropDownCombo = 0, dropDownList = 2 };
enum class MatchEntry { firstLetter = 0, complete = 1, none = 2 };
enum class ShowDropButtonWhen { never = 0, focus = 1, always = 2 };
enum class ScrollBars { none = 0, horizontal = 1, vertical = 2, both = 3 };
enum class Orientation { automatic = -1, vertical = 0, horizontal = 1 };
enum class TextAlign { left = 1, center = 2, right = 3 };
enum class PictureSizeMode { clip = 0, stretch = 1, zoom = 3 };
enum class MousePointer { normal = 0, arrow = 1, cross = 2, iBeam = 3, hourglass = 11 };
// How a label, text box or frame draws its edge.
enum class SpecialEffect { flat = 0, raised = 1, sunken = 2, etched = 3, bump = 6 };
// Where a form opens at its first Show: left where it is, in the middle of the form it opens
// over (the screen when there is none), or in the middle of the screen.
enum class StartUpPosition { manual = 0, centerOwner = 1, centerScreen = 2 };
enum class BorderStyle { none = 0, fixedSingle = 1, sizable = 2, fixedDialog = 3, toolWindow = 4 };

}  // namespace forms
