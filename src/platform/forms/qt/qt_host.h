// The host a person uses: every form as a real window of Qt Widgets. Qt stays inside this
// folder; a program's main only makes the host and shows its first form:
//
//   sys::RealClock clock;
//   forms::qt::QtHost host(clock, argc, argv);
//   auto form = forms::load<MainForm>(host, ...);
//   form->show();          // modal: returns when the form is hidden or unloaded
//   host.run();            // or, for a modeless first form: until no form is shown
//
// Without a display (QT_QPA_PLATFORM=offscreen) windows are drawn off screen, and
// renderToPng draws any loaded form to a picture.
#pragma once

#include <memory>
#include <string>

#include "platform/forms/host.h"
#include "platform/system/clock.h"

class QWidget;

namespace forms {
class Control;
}

namespace forms::qt {

class QtHost final : public Host {
 public:
  // Starts Qt's application object unless the program already made one; argc and argv are
  // main's (Qt keeps them), and may be 0 and nullptr.
  QtHost(sys::Clock& clock, int& argc, char** argv);
  QtHost(const QtHost&) = delete;
  QtHost& operator=(const QtHost&) = delete;
  ~QtHost() override;

  // Runs Qt's loop while any form is shown; returns at once when none is.
  void run();
  // Draws the loaded form as it stands (border and title bar included) to a PNG file of the
  // form's size in pixels. False when the form is not loaded here or the file is not written.
  bool renderToPng(Form& form, const std::string& path);

  // The title of message and input boxes that are given none; without it, Qt's application
  // name (the program file's).
  void setUntitledBoxTitle(std::u16string title);

  // For tests and tools: the window of a loaded form and the widget of a control.
  QWidget* windowOf(const Form& form) const;
  QWidget* widgetOf(const Control& control) const;
  // Applies changes that wait for Qt's loop (list rows, rich text) now.
  void flush(const Form& form);

  // ---- Host ----
  void formLoaded(Form& form) override;
  void formShown(Form& form, bool modal) override;
  void formHidden(Form& form) override;
  void formUnloaded(Form& form) override;
  void runModal(Form& form) override;
  void repaint(Form& form) override;
  void timerChanged(Timer& timer) override;
  void doEvents() override;
  sys::Clock& clock() override;
  std::int32_t msgBox(std::u16string_view prompt, std::int32_t style = vbOKOnly,
                      std::u16string_view title = u"") override;
  std::optional<std::u16string> inputBox(std::u16string_view prompt,
                                         std::u16string_view title = u"",
                                         std::u16string_view defaultText = u"") override;
  std::optional<std::u16string> openFileDialog(const FileDialogOptions& options) override;
  std::optional<std::u16string> saveFileDialog(const FileDialogOptions& options) override;
  std::optional<std::int32_t> colorDialog(std::int32_t initial) override;
  std::optional<std::u16string> browseForFolder(std::u16string_view title,
                                                std::u16string_view initialFolder = u"") override;
  Form* ownerFor(const Form& form) override;
  void setCursorPos(std::int32_t x, std::int32_t y) override;
  std::u16string clipboardText() override;
  void setClipboardText(std::u16string_view text) override;
  float screenWidth() override;
  float screenHeight() override;
  float twipsPerPixelX() override;
  float twipsPerPixelY() override;
  TextExtent measureText(const Font& font, std::u16string_view text,
                         float wrapWidth = 0.0f) override;
  float lineHeight(const Font& font) override;
  float titleWidth(std::u16string_view caption) override;

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace forms::qt
