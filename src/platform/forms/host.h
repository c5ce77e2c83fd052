// What the dialogs ask of the outside world: the modal loop and DoEvents, timers, message
// boxes, the input box, the common dialogs, the screen and text measurement.
//
// The model (forms and controls) calls the lifecycle hooks; the suite's code calls the
// services. A failure comes back as a value (an empty optional for a cancelled dialog).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/forms/constants.h"
#include "platform/forms/font.h"
#include "platform/system/clock.h"

namespace forms {

class Form;
class Timer;

// The open and save dialogs' settings, as the common dialog control takes them.
struct FileDialogOptions {
  std::u16string title;
  // Pairs "description|pattern|description|pattern|", patterns separated by ";".
  std::u16string filter;
  std::int32_t filterIndex = 1;
  std::u16string initialDir;
  std::u16string fileName;
  std::u16string defaultExt;
  std::int32_t flags = 0;  // the common dialog's flags, as below
};
// The save box asks before it replaces a file only with this flag: a caller that asks on its
// own leaves it out, so that the user is not asked twice.
inline constexpr std::int32_t kFileOverwritePrompt = 2;

class Host {
 public:
  virtual ~Host() = default;

  // ---- Lifecycle hooks, called by the model ----
  // The form was loaded (before Initialize): the host keeps it until formUnloaded.
  virtual void formLoaded(Form& form) = 0;
  // The form became visible; modal forms are then run by runModal.
  virtual void formShown(Form& form, bool modal) = 0;
  virtual void formHidden(Form& form) = 0;
  // The form was unloaded; the host drops it (the form lives on while a handler runs).
  virtual void formUnloaded(Form& form) = 0;
  // Runs the nested loop of a modal form; returns once the form is hidden or unloaded.
  virtual void runModal(Form& form) = 0;
  // Draws the form now (Repaint).
  virtual void repaint(Form& form) { (void)form; }
  // A timer's Enabled or Interval changed, or it was destroyed (then running() is false).
  virtual void timerChanged(Timer& timer) = 0;

  // ---- Services ----
  // Lets pending input and due timers run.
  virtual void doEvents() = 0;
  // The clock timers and waits run on.
  virtual sys::Clock& clock() = 0;

  // A message box: the prompt, the style (buttons + icon + default button, the vb*
  // constants) and the title; returns the answer (vbOK ... vbNo).
  virtual std::int32_t msgBox(std::u16string_view prompt, std::int32_t style = vbOKOnly,
                              std::u16string_view title = u"") = 0;
  // An input box: the text entered, or nothing when cancelled.
  virtual std::optional<std::u16string> inputBox(std::u16string_view prompt,
                                                 std::u16string_view title = u"",
                                                 std::u16string_view defaultText = u"") = 0;
  // Open and save dialogs: the full path chosen, or nothing when cancelled or failed.
  virtual std::optional<std::u16string> openFileDialog(const FileDialogOptions& options) = 0;
  virtual std::optional<std::u16string> saveFileDialog(const FileDialogOptions& options) = 0;
  // The colour picker: the colour chosen (RGB), or nothing when cancelled.
  virtual std::optional<std::int32_t> colorDialog(std::int32_t initial) = 0;
  // The folder browser: the folder's full path, or nothing when cancelled.
  virtual std::optional<std::u16string> browseForFolder(
      std::u16string_view title, std::u16string_view initialFolder = u"") = 0;

  // The form a form opening now is centred on: the innermost modal form shown, else the
  // form shown last; nullptr when no other form is shown.
  virtual Form* ownerFor(const Form& form) = 0;

  // Puts the mouse pointer at a point of the screen, in pixels.
  virtual void setCursorPos(std::int32_t x, std::int32_t y) = 0;
  // The clipboard's text ("" when it holds none); replacing it.
  virtual std::u16string clipboardText() = 0;
  virtual void setClipboardText(std::u16string_view text) = 0;

  // The screen in twips, and twips per pixel.
  virtual float screenWidth() = 0;
  virtual float screenHeight() = 0;
  virtual float twipsPerPixelX() = 0;
  virtual float twipsPerPixelY() = 0;

  // Width and height in points of a text in a font; lines break at CR/LF and, with a wrap
  // width above 0, words wrap at it.
  virtual TextExtent measureText(const Font& font, std::u16string_view text,
                                 float wrapWidth = 0.0f) = 0;
  // Height of one line of text: list rows use it.
  virtual float lineHeight(const Font& font) = 0;
  // Outer width in points a window needs to show a caption whole in its title bar, beside the
  // bar's buttons: the bar is drawn in the desktop's font, not the form's.
  virtual float titleWidth(std::u16string_view caption) = 0;
};

}  // namespace forms
