// The progress runner: a small modal window that runs one tool engine over the active
// document, with a progress bar, the elapsed time and a Stop button.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/forms/forms.h"
#include "wordtools/framework/tool_context.h"

namespace wordtools {

// "UserForm24". Its activation runs the engine named by enginename, once.
class ProgressRunner : public forms::Form {
 public:
  ProgressRunner(forms::Host& host, ToolContext& ctx);

  forms::Label& message;
  forms::ProgressBar& progress;
  forms::CommandButton& stop;
  forms::Label& elapsed;

  // Called by the engines with the monotonic millisecond at which they started.
  void showelapsedtime(std::int64_t startMs);

 private:
  ToolContext& ctx_;
  bool started_ = false;
};

// The engine names that have an engine: the titles of the five tools that run one.
bool isenginename(std::u16string_view name);

// Runs one engine modally on the active document, the message (the document's full name)
// above the bar. The caller sets enginerunning true before its loop over documents and
// ends the loop when it is false after a run.
void runengine(ToolContext& ctx, std::u16string_view name, std::u16string_view message);
// The runner as runengine shows it: loaded for the engine and laid out around the message,
// the elapsed time at zero.
std::shared_ptr<ProgressRunner> preparerunner(ToolContext& ctx, std::u16string_view name,
                                              std::u16string_view message);

// The elapsed-time text after `ms` milliseconds: the whole days and ":" once a day has
// passed, then hours, minutes and seconds.
std::u16string elapsedtimetext(std::int64_t ms);

}  // namespace wordtools
