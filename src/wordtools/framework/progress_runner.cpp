#include "wordtools/framework/progress_runner.h"

#include <array>

#include "base/number.h"
#include "common/units.h"
#include "wordtools/framework/form_size.h"
#include "wordtools/framework/tool_state.h"
#include "wordtools/framework/tool_subsystems.h"

namespace wordtools {

namespace {

constexpr std::u16string_view kElapsed = u"Elapsed Time : ";
constexpr float kMaxMessageHeight = 254;

std::u16string twoDigits(std::int64_t n) {
  std::u16string s;
  s += static_cast<char16_t>(u'0' + (n / 10) % 10);
  s += static_cast<char16_t>(u'0' + n % 10);
  return s;
}

}  // namespace

std::u16string elapsedtimetext(std::int64_t ms) {
  if (ms < 0) ms = 0;
  const std::int64_t seconds = ms / 1000;
  const std::int64_t days = seconds / 86400;
  const std::int64_t rest = seconds % 86400;
  std::u16string text;
  if (days > 0) text = base::cstr(days) + u":";
  return text + twoDigits(rest / 3600) + u":" + twoDigits(rest / 60 % 60) + u":" +
         twoDigits(rest % 60);
}

bool isenginename(std::u16string_view name) {
  static constexpr std::array<std::u16string_view, 5> kNames = {
      u"Space Checker", u"Letter And Number Changer", u"Rivuzerud Orididor", u"Quillmate",
      u"Data Collector"};
  for (auto n : kNames) {
    if (n == name) return true;
  }
  return false;
}

ProgressRunner::ProgressRunner(forms::Host& host, ToolContext& ctx)
    : forms::Form(host, u"UserForm24"),
      message(add<forms::Label>(u"Label1")),
      progress(add<forms::ProgressBar>(u"ProgressBar1")),
      stop(add<forms::CommandButton>(u"CommandButton1")),
      elapsed(add<forms::Label>(u"Label2")),
      ctx_(ctx) {
  setCaption(u"Form1");
  setFont(dialogfont());
  setinsidesize(*this, ctx.units, 231.76, 78.01);
  message.setFont(dialogfont());
  message.setGeometry(6.01f, 6.01f, 222.01f, 18);
  message.setWordWrap(true);
  progress.setGeometry(6.01f, 29.99f, 219.75f, 12);
  progress.setMin(0);
  progress.setMax(100);
  stop.setFont(dialogfont());
  stop.setCaption(u"Stop");
  stop.setGeometry(6.01f, 48, 50, 20.01f);
  auto bold = dialogfont();
  bold.bold = true;
  elapsed.setFont(bold);
  elapsed.setGeometry(62, 52, 155.99f, 11.99f);
  elapsed.setCaption(std::u16string(kElapsed));

  stop.onClick = [this] { ctx_.state.enginerunning = false; };
  onActivate = [this] {
    // A second activation (the window shown again while it runs) must not start the
    // engine a second time.
    if (started_) return;
    started_ = true;
    ctx_.state.enginerunning = true;
    if (isenginename(ctx_.state.enginename)) {
      ctx_.tools.runtoolengine(ctx_, ctx_.state.enginename, *this);
    }
    hide();
  };
  onQueryClose = [this](std::int16_t& cancel, std::int16_t mode) {
    if (mode == forms::vbFormCode) return;
    // Closing the window under a running engine would destroy what it is updating: the
    // close only asks the engine to stop, and the activation hides the window after it.
    ctx_.state.enginerunning = false;
    if (started_ && visible()) cancel = 1;
  };
}

void ProgressRunner::showelapsedtime(std::int64_t startMs) {
  elapsed.setCaption(std::u16string(kElapsed) +
                     elapsedtimetext(host().clock().monotonicMs() - startMs));
}

void runengine(ToolContext& ctx, std::u16string_view name, std::u16string_view message) {
  auto runner = preparerunner(ctx, name, message);
  try {
    runner->show();
  } catch (...) {
    // An engine that failed leaves no runner behind.
    runner->unload();
    throw;
  }
  if (ctx.state.abortflag != AbortFlag::closed) runner->unload();
  ctx.state.abortflag = AbortFlag::none;
}

std::shared_ptr<ProgressRunner> preparerunner(ToolContext& ctx, std::u16string_view name,
                                              std::u16string_view message) {
  ctx.state.enginename = std::u16string(name);
  auto runner = forms::load<ProgressRunner>(ctx.host, ctx);
  runner->setTag(std::u16string(name));
  runner->setCaption(std::u16string(name));
  runner->message.setCaption(std::u16string(message));
  runner->message.setAutoSize(true);
  runner->message.setAutoSize(false);
  runner->message.setWidth(222);
  if (runner->message.height() > kMaxMessageHeight) runner->message.setHeight(kMaxMessageHeight);
  runner->progress.setLeft(6);
  runner->progress.setTop(runner->message.top() + runner->message.height() + 6);
  runner->progress.setValue(0);
  runner->stop.setTop(runner->progress.top() + runner->progress.height() + 6);
  if (name == u"Data Collector") runner->progress.setVisible(false);
  runner->elapsed.setTop(runner->stop.top() + 4);
  runner->elapsed.setCaption(std::u16string(kElapsed) + elapsedtimetext(0));
  setwindowsize(*runner, ctx.units, 231.76 + 4, runner->stop.top() + runner->stop.height() + 20);
  widenfortitle(*runner);
  return runner;
}

}  // namespace wordtools
