#include "platform/forms/scripted_host.h"

#include <algorithm>

#include "base/text.h"
#include "platform/forms/form.h"
#include "platform/forms/text_metrics.h"
#include "platform/forms/timer.h"
#include "platform/forms/user.h"

namespace forms {
namespace {

std::string utf8(std::u16string_view s) { return base::toUtf8(s); }

// The answer of each button of a style, in order.
std::vector<std::int32_t> answersOf(std::int32_t style) {
  switch (buttonsOf(style)) {
    case vbOKCancel:
      return {vbOK, vbCancel};
    case vbAbortRetryIgnore:
      return {vbAbort, vbRetry, vbIgnore};
    case vbYesNoCancel:
      return {vbYes, vbNo, vbCancel};
    case vbYesNo:
      return {vbYes, vbNo};
    case vbRetryCancel:
      return {vbRetry, vbCancel};
    default:
      return {vbOK};
  }
}

}  // namespace

ScriptedHost::ScriptedHost(sys::VirtualClock& clock) : clock_(clock) {}

ScriptedHost::~ScriptedHost() {
  // Forms go while the host is whole: their timers still call back.
  auto forms = std::move(loaded_);
  forms.clear();
  timers_.clear();
}

// ---- Script -------------------------------------------------------------------------------

void ScriptedHost::whenShown(std::u16string formName, Action action, std::int64_t delayMs) {
  Step s;
  s.formName = std::move(formName);
  s.action = std::move(action);
  s.delayMs = delayMs;
  steps_.push_back(std::move(s));
}

void ScriptedHost::answerMsgBox(std::int32_t answer, std::u16string expect) {
  msgAnswers_.push_back({answer, std::move(expect)});
}
void ScriptedHost::answerInputBox(std::optional<std::u16string> a) { inputAnswers_.push_back(a); }
void ScriptedHost::answerOpenFile(std::optional<std::u16string> a) { openAnswers_.push_back(a); }
void ScriptedHost::answerSaveFile(std::optional<std::u16string> a) { saveAnswers_.push_back(a); }
void ScriptedHost::answerColor(std::optional<std::int32_t> a) { colorAnswers_.push_back(a); }
void ScriptedHost::answerFolder(std::optional<std::u16string> a) { folderAnswers_.push_back(a); }

void ScriptedHost::fail(const std::string& message) {
  failures_.push_back(message);
  if (onFailure_) onFailure_(message);
}

bool ScriptedHost::verifyDone() {
  bool clean = failures_.empty();
  for (const auto& s : steps_) {
    fail("scripted action for " + utf8(s.formName) +
         (s.form || s.closedFirst ? " never ran (the form closed first)"
                                  : " never ran (the form was not shown)"));
  }
  steps_.clear();
  for (const auto& a : msgAnswers_) {
    fail("message box answer " + std::to_string(a.value) +
         (a.expect.empty() ? "" : " for \"" + utf8(a.expect) + "\"") + " was never used");
  }
  msgAnswers_.clear();
  auto leftover = [&](size_t n, const char* what) {
    if (n) fail(std::to_string(n) + " " + what + " answer(s) never used");
  };
  leftover(inputAnswers_.size(), "input box");
  leftover(openAnswers_.size(), "open dialog");
  leftover(saveAnswers_.size(), "save dialog");
  leftover(colorAnswers_.size(), "colour dialog");
  leftover(folderAnswers_.size(), "folder browser");
  bool unused = !inputAnswers_.empty() || !openAnswers_.empty() || !saveAnswers_.empty() ||
                !colorAnswers_.empty() || !folderAnswers_.empty();
  inputAnswers_.clear();
  openAnswers_.clear();
  saveAnswers_.clear();
  colorAnswers_.clear();
  folderAnswers_.clear();
  return clean && failures_.empty() && !unused;
}

void ScriptedHost::setScreen(float widthTwips, float heightTwips, float twipsPerPixel) {
  screenWidth_ = widthTwips;
  screenHeight_ = heightTwips;
  twipsPerPixel_ = twipsPerPixel;
}

// ---- Record -------------------------------------------------------------------------------

std::vector<Form*> ScriptedHost::loadedForms() const {
  std::vector<Form*> out;
  for (Form* f : loadedRaw_) {
    if (f->loaded()) out.push_back(f);
  }
  return out;
}

Form* ScriptedHost::loadedForm(std::u16string_view name) const {
  for (Form* f : loadedRaw_) {
    if (f->loaded() && base::equalsNoCase(f->name(), name)) return f;
  }
  return nullptr;
}

// ---- Lifecycle ----------------------------------------------------------------------------

void ScriptedHost::formLoaded(Form& form) {
  if (auto owned = form.lifeline()) loaded_.push_back(owned);
  loadedRaw_.push_back(&form);
}

void ScriptedHost::formShown(Form& form, bool modal) {
  shown_.push_back({form.name(), form.caption(), modal});
  std::uint64_t serial = nextSerial_++;
  showSerials_[&form] = serial;
  for (auto& s : steps_) {
    if (s.form == nullptr && base::equalsNoCase(s.formName, form.name())) {
      s.form = &form;
      s.showSerial = serial;
      s.readyAt = clock_.monotonicMs() + s.delayMs;
      break;
    }
  }
}

void ScriptedHost::dropSteps(Form& form) {
  // An action armed for a form that went away before it ran is reported at verifyDone; it
  // no longer points at the form.
  for (auto& s : steps_) {
    if (s.form == &form) {
      s.form = nullptr;
      s.showSerial = 0;
      s.closedFirst = true;
    }
  }
}

void ScriptedHost::formHidden(Form& form) { (void)form; }

void ScriptedHost::formUnloaded(Form& form) {
  dropSteps(form);
  showSerials_.erase(&form);
  loadedRaw_.erase(std::remove(loadedRaw_.begin(), loadedRaw_.end(), &form), loadedRaw_.end());
  // Dropping the host's reference here is safe: whoever is running a handler of this form
  // holds its lifeline until the handler returns.
  auto it = std::find_if(loaded_.begin(), loaded_.end(),
                         [&](const std::shared_ptr<Form>& p) { return p.get() == &form; });
  if (it != loaded_.end()) {
    auto last = std::move(*it);
    loaded_.erase(it);
    last.reset();
  }
}

Form* ScriptedHost::ownerFor(const Form& form) {
  for (auto it = modalStack_.rbegin(); it != modalStack_.rend(); ++it) {
    if (*it != &form && (*it)->visible()) return *it;
  }
  // Else the visible form shown last.
  Form* owner = nullptr;
  std::uint64_t latest = 0;
  for (const auto& [f, serial] : showSerials_) {
    if (f != &form && f->visible() && serial > latest) {
      owner = const_cast<Form*>(f);
      latest = serial;
    }
  }
  return owner;
}

void ScriptedHost::repaint(Form& form) {
  (void)form;
  ++repaints_;
}

// A modal form shuts out the forms shown before it.
bool ScriptedHost::reachable(const Form& form) const {
  if (!form.visible()) return false;
  if (modalStack_.empty()) return true;
  const Form* top = modalStack_.back();
  if (&form == top) return true;
  auto a = showSerials_.find(&form);
  auto b = showSerials_.find(top);
  return a != showSerials_.end() && b != showSerials_.end() && a->second > b->second;
}

bool ScriptedHost::runOneStep() {
  for (size_t i = 0; i < steps_.size(); ++i) {
    Step& s = steps_[i];
    if (s.form == nullptr || !reachable(*s.form)) continue;
    if (s.readyAt > clock_.monotonicMs()) continue;
    Step step = std::move(s);
    steps_.erase(steps_.begin() + static_cast<std::ptrdiff_t>(i));
    auto keep = step.form->lifeline();
    User user(*this, *step.form);
    try {
      step.action(user);
    } catch (const ScriptAbort&) {
      // The failure is already reported.
    }
    return true;
  }
  return false;
}

void ScriptedHost::runModal(Form& form) {
  modalStack_.push_back(&form);
  auto keep = form.lifeline();
  std::int64_t idleSince = clock_.monotonicMs();
  while (form.loaded() && form.visible()) {
    if (runOneStep()) {
      idleSince = clock_.monotonicMs();
      continue;
    }
    // Timers alone do not count as the user acting: a form kept busy by a timer still
    // waits for someone.
    if (fireDueTimers()) continue;
    // Nothing to do now: let time pass to the next timer or delayed action.
    std::optional<std::int64_t> next = nextTimerDue();
    for (const auto& s : steps_) {
      if (s.form && reachable(*s.form) && (!next || s.readyAt < *next)) next = s.readyAt;
    }
    if (next && *next - idleSince <= idleLimitMs_) {
      std::int64_t now = clock_.monotonicMs();
      if (*next > now) clock_.advanceMs(*next - now);
      continue;
    }
    fail(utf8(form.name()) +
         " is shown modally and waits for the user, but nothing more is "
         "scripted for it");
    form.hide();
  }
  modalStack_.pop_back();
}

// ---- Timers -------------------------------------------------------------------------------

void ScriptedHost::timerChanged(Timer& timer) {
  auto it = std::find_if(timers_.begin(), timers_.end(),
                         [&](const TimerSlot& s) { return s.timer == &timer; });
  if (!timer.running()) {
    if (it != timers_.end()) it->timer = nullptr;  // removed after the current sweep
    if (!inTimers_) {
      timers_.erase(std::remove_if(timers_.begin(), timers_.end(),
                                   [](const TimerSlot& s) { return s.timer == nullptr; }),
                    timers_.end());
    }
    return;
  }
  std::int64_t due = clock_.monotonicMs() + timer.interval();
  if (it != timers_.end()) {
    it->due = due;
  } else {
    timers_.push_back({&timer, due});
  }
}

std::optional<std::int64_t> ScriptedHost::nextTimerDue() const {
  std::optional<std::int64_t> next;
  for (const auto& s : timers_) {
    if (s.timer && !s.busy && (!next || s.due < *next)) next = s.due;
  }
  return next;
}

bool ScriptedHost::fireDueTimers() {
  bool fired = false;
  bool outer = !inTimers_;
  inTimers_ = true;
  std::int64_t now = clock_.monotonicMs();
  for (size_t i = 0; i < timers_.size(); ++i) {
    if (!timers_[i].timer || timers_[i].busy || timers_[i].due > now) continue;
    Timer* t = timers_[i].timer;
    timers_[i].due = now + t->interval();
    timers_[i].busy = true;  // a timer does not fire again inside its own handler
    auto keep = t->form().lifeline();
    t->tick();
    fired = true;
    auto it = std::find_if(timers_.begin(), timers_.end(),
                           [&](const TimerSlot& s) { return s.timer == t; });
    if (it != timers_.end()) it->busy = false;
  }
  if (outer) {
    inTimers_ = false;
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(),
                                 [](const TimerSlot& s) { return s.timer == nullptr; }),
                  timers_.end());
  }
  return fired;
}

void ScriptedHost::doEvents() {
  fireDueTimers();
  while (runOneStep()) {
  }
}

void ScriptedHost::advance(std::int64_t ms) {
  std::int64_t end = clock_.monotonicMs() + std::max<std::int64_t>(0, ms);
  doEvents();
  for (;;) {
    std::optional<std::int64_t> next = nextTimerDue();
    for (const auto& s : steps_) {
      if (s.form && reachable(*s.form) && s.readyAt > clock_.monotonicMs() &&
          (!next || s.readyAt < *next)) {
        next = s.readyAt;
      }
    }
    if (!next || *next > end) break;
    std::int64_t now = clock_.monotonicMs();
    if (*next > now) clock_.advanceMs(*next - now);
    doEvents();
  }
  std::int64_t now = clock_.monotonicMs();
  if (end > now) clock_.advanceMs(end - now);
}

// ---- Services -----------------------------------------------------------------------------

std::int32_t ScriptedHost::msgBox(std::u16string_view prompt, std::int32_t style,
                                  std::u16string_view title) {
  MessageBoxRecord rec{std::u16string(prompt), std::u16string(title), style, 0};
  auto answers = answersOf(style);
  if (msgAnswers_.empty()) {
    fail("unexpected message box \"" + utf8(prompt) + "\" (title \"" + utf8(title) +
         "\"): no answer was queued");
    size_t def = static_cast<size_t>(defaultButtonOf(style) / 256);
    rec.answer = answers[std::min(def, answers.size() - 1)];
  } else {
    Answer a = msgAnswers_.front();
    msgAnswers_.erase(msgAnswers_.begin());
    if (!a.expect.empty() && base::inStr(prompt, a.expect) == 0) {
      fail("message box \"" + utf8(prompt) + "\" was answered with the answer queued for \"" +
           utf8(a.expect) + "\"");
    }
    if (std::find(answers.begin(), answers.end(), a.value) == answers.end()) {
      fail("message box \"" + utf8(prompt) + "\" has no button for answer " +
           std::to_string(a.value));
    }
    rec.answer = a.value;
  }
  messageBoxes_.push_back(rec);
  return rec.answer;
}

template <class T>
std::optional<T> ScriptedHost::takeDialogAnswer(std::vector<std::optional<T>>& queue,
                                                const char* what, const std::u16string& detail) {
  if (queue.empty()) {
    fail(std::string("unexpected ") + what + " \"" + utf8(detail) + "\": no answer was queued");
    return std::nullopt;
  }
  auto a = queue.front();
  queue.erase(queue.begin());
  return a;
}

std::optional<std::u16string> ScriptedHost::inputBox(std::u16string_view prompt,
                                                     std::u16string_view title,
                                                     std::u16string_view defaultText) {
  (void)defaultText;
  DialogRecord r;
  r.kind = DialogKind::inputBox;
  r.title = title;
  r.prompt = prompt;
  dialogs_.push_back(r);
  return takeDialogAnswer(inputAnswers_, "input box", r.prompt);
}

std::optional<std::u16string> ScriptedHost::openFileDialog(const FileDialogOptions& options) {
  DialogRecord r;
  r.kind = DialogKind::openFile;
  r.title = options.title;
  r.file = options;
  dialogs_.push_back(r);
  return takeDialogAnswer(openAnswers_, "open dialog", options.title);
}

std::optional<std::u16string> ScriptedHost::saveFileDialog(const FileDialogOptions& options) {
  DialogRecord r;
  r.kind = DialogKind::saveFile;
  r.title = options.title;
  r.file = options;
  dialogs_.push_back(r);
  return takeDialogAnswer(saveAnswers_, "save dialog", options.title);
}

std::optional<std::int32_t> ScriptedHost::colorDialog(std::int32_t initial) {
  DialogRecord r;
  r.kind = DialogKind::color;
  r.initialColor = initial;
  dialogs_.push_back(r);
  return takeDialogAnswer(colorAnswers_, "colour dialog", u"");
}

std::optional<std::u16string> ScriptedHost::browseForFolder(std::u16string_view title,
                                                            std::u16string_view initialFolder) {
  DialogRecord r;
  r.kind = DialogKind::folder;
  r.title = title;
  r.initialFolder = initialFolder;
  dialogs_.push_back(r);
  return takeDialogAnswer(folderAnswers_, "folder browser", r.title);
}

TextExtent ScriptedHost::measureText(const Font& font, std::u16string_view text, float wrapWidth) {
  return forms::measureText(font, text, wrapWidth);
}

float ScriptedHost::lineHeight(const Font& font) { return forms::lineHeight(font); }

float ScriptedHost::titleWidth(std::u16string_view caption) {
  // Windows' caption font (bold, a point over the dialogs'), its margins and close box.
  constexpr float kTitleBarRoom = 40;
  Font bar;
  bar.bold = true;
  bar.size += 1;
  return forms::measureText(bar, caption).width + kTitleBarRoom;
}

}  // namespace forms
