// The host that tests use: no windows, a virtual clock, a script of what the user does and
// a record of what the dialogs showed.
//
//   sys::VirtualClock clock;
//   forms::ScriptedHost host(clock);
//   host.whenShown(u"UserForm30", [](forms::User& u) {
//     u.type(u"TextBox1", u"abc");
//     u.click(u"CommandButton1");
//   });
//   host.answerMsgBox(forms::vbNo, u"Save Current Setting");
//   ... run the code under test ...
//   EXPECT_TRUE(host.verifyDone());
//
// What goes wrong in a script (a message box nobody expected, a modal form left waiting
// with nothing scripted, a control name that does not exist, answers never used) is a
// failure: recorded, and passed to the failure handler, which tests point at their
// framework's failure report.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/forms/host.h"
#include "platform/system/clock.h"

namespace forms {

class User;

struct MessageBoxRecord {
  std::u16string prompt;
  std::u16string title;
  std::int32_t style = 0;
  std::int32_t answer = 0;
  std::int32_t buttons() const { return buttonsOf(style); }
  std::int32_t icon() const { return iconOf(style); }
  std::int32_t defaultButton() const { return defaultButtonOf(style); }
};

struct ShownRecord {
  std::u16string form;     // the form's name
  std::u16string caption;  // its caption when shown
  bool modal = false;
};

enum class DialogKind { inputBox, openFile, saveFile, color, folder };

struct DialogRecord {
  DialogKind kind = DialogKind::inputBox;
  std::u16string title;
  std::u16string prompt;   // input box prompt
  FileDialogOptions file;  // open and save
  std::int32_t initialColor = 0;
  std::u16string initialFolder;
};

class ScriptedHost : public Host {
 public:
  using Action = std::function<void(User&)>;
  using FailureHandler = std::function<void(const std::string&)>;

  explicit ScriptedHost(sys::VirtualClock& clock);
  ~ScriptedHost() override;

  // ---- The script ----
  // The next time the form named `formName` is shown, `action` runs as the user, from the
  // host's loop (the modal loop, DoEvents), once `delayMs` of virtual time has passed since
  // the show. Actions for one form run in the order queued, one per show.
  void whenShown(std::u16string formName, Action action, std::int64_t delayMs = 0);
  // The next message box is answered with `answer`. With `expect`, its prompt must contain
  // that text (a failure otherwise; the answer is still given).
  void answerMsgBox(std::int32_t answer, std::u16string expect = u"");
  void answerInputBox(std::optional<std::u16string> answer);
  void answerOpenFile(std::optional<std::u16string> path);
  void answerSaveFile(std::optional<std::u16string> path);
  void answerColor(std::optional<std::int32_t> color);
  void answerFolder(std::optional<std::u16string> folder);

  // Failures go to the handler as they happen (tests: ADD_FAILURE), and are kept.
  void setFailureHandler(FailureHandler handler) { onFailure_ = std::move(handler); }
  const std::vector<std::string>& failures() const { return failures_; }
  void fail(const std::string& message);
  // Reports every queued answer and action left unused as a failure. True when nothing was
  // left and no failure happened at all.
  bool verifyDone();

  // How long (virtual) a modal loop with nothing scripted lets timers run before it counts
  // as a form waiting for a user who never comes: a failure, and the form is hidden.
  void setIdleLimitMs(std::int64_t ms) { idleLimitMs_ = ms; }
  void setScreen(float widthTwips, float heightTwips, float twipsPerPixel = 15.0f);

  // ---- The record ----
  const std::vector<MessageBoxRecord>& messageBoxes() const { return messageBoxes_; }
  const std::vector<ShownRecord>& shownForms() const { return shown_; }
  const std::vector<DialogRecord>& dialogs() const { return dialogs_; }
  // Loaded forms, in load order; by name (nullptr when none is loaded).
  std::vector<Form*> loadedForms() const;
  Form* loadedForm(std::u16string_view name) const;
  std::int32_t repaintCount() const { return repaints_; }
  // Every place the mouse pointer was put, in screen pixels, in order.
  struct Point {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const Point&) const = default;
  };
  const std::vector<Point>& cursorMoves() const { return cursorMoves_; }
  // The clipboard: a test puts text there to paste, and reads what was copied.
  const std::u16string& clipboard() const { return clipboard_; }
  void setClipboard(std::u16string text) { clipboard_ = std::move(text); }

  // Runs due timers and runnable actions (what DoEvents does), then advances the clock by
  // `ms`, firing each timer as it comes due.
  void advance(std::int64_t ms);
  sys::VirtualClock& virtualClock() { return clock_; }

  // ---- Host ----
  void formLoaded(Form& form) override;
  void formShown(Form& form, bool modal) override;
  void formHidden(Form& form) override;
  void formUnloaded(Form& form) override;
  void runModal(Form& form) override;
  void repaint(Form& form) override;
  void timerChanged(Timer& timer) override;
  void doEvents() override;
  sys::Clock& clock() override { return clock_; }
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
  void setCursorPos(std::int32_t x, std::int32_t y) override { cursorMoves_.push_back({x, y}); }
  std::u16string clipboardText() override { return clipboard_; }
  void setClipboardText(std::u16string_view text) override { clipboard_ = text; }
  float screenWidth() override { return screenWidth_; }
  float screenHeight() override { return screenHeight_; }
  float twipsPerPixelX() override { return twipsPerPixel_; }
  float twipsPerPixelY() override { return twipsPerPixel_; }
  TextExtent measureText(const Font& font, std::u16string_view text,
                         float wrapWidth = 0.0f) override;
  float lineHeight(const Font& font) override;
  float titleWidth(std::u16string_view caption) override;

 private:
  struct Step {
    std::u16string formName;
    Action action;
    std::int64_t delayMs = 0;
    Form* form = nullptr;      // set when the form is shown
    bool closedFirst = false;  // the form it waited on went away before it ran
    std::uint64_t showSerial = 0;
    std::int64_t readyAt = 0;
  };
  struct TimerSlot {
    Timer* timer;
    std::int64_t due;
    bool busy = false;
  };
  struct Answer {
    std::int32_t value;
    std::u16string expect;
  };

  bool runOneStep();
  bool reachable(const Form& form) const;
  bool fireDueTimers();
  std::optional<std::int64_t> nextTimerDue() const;
  void dropSteps(Form& form);
  template <class T>
  std::optional<T> takeDialogAnswer(std::vector<std::optional<T>>& queue, const char* what,
                                    const std::u16string& detail);

  sys::VirtualClock& clock_;
  FailureHandler onFailure_;
  std::vector<std::string> failures_;
  std::vector<std::shared_ptr<Form>> loaded_;
  std::vector<Form*> loadedRaw_;  // forms not owned by shared_ptr
  std::map<const Form*, std::uint64_t> showSerials_;
  std::uint64_t nextSerial_ = 1;
  std::vector<Form*> modalStack_;
  std::vector<Step> steps_;
  std::vector<TimerSlot> timers_;
  std::vector<Answer> msgAnswers_;
  std::vector<std::optional<std::u16string>> inputAnswers_;
  std::vector<std::optional<std::u16string>> openAnswers_;
  std::vector<std::optional<std::u16string>> saveAnswers_;
  std::vector<std::optional<std::int32_t>> colorAnswers_;
  std::vector<std::optional<std::u16string>> folderAnswers_;
  std::vector<MessageBoxRecord> messageBoxes_;
  std::vector<ShownRecord> shown_;
  std::vector<DialogRecord> dialogs_;
  std::int64_t idleLimitMs_ = 60'000;
  float screenWidth_ = 15360.0f;  // 1024 x 768 pixels at 15 twips per pixel
  float screenHeight_ = 11520.0f;
  float twipsPerPixel_ = 15.0f;
  std::int32_t repaints_ = 0;
  std::vector<Point> cursorMoves_;
  std::u16string clipboard_;
  bool inTimers_ = false;
};

}  // namespace forms
