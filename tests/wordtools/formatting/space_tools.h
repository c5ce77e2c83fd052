// The formatting tools as the library installs them, over the scripted host of the framework's
// tests; the progress bar's values are kept as the engine writes them.
#pragma once

#include <string_view>
#include <vector>

#include "wordtools/formatting/formatting_tools.h"
#include "wordtools/framework/progress_runner.h"
#include "wordtools/framework/tool_fixture.h"

namespace wordtools::testing {

class FormattingTools : public FakeTools {
 public:
  std::vector<float> progress;
  void runtoolengine(ToolContext& ctx, std::u16string_view name, ProgressRunner& runner) override {
    runner.progress.observer = [this](forms::Control& bar, forms::Property p) {
      if (p == forms::Property::value)
        progress.push_back(static_cast<forms::ProgressBar&>(bar).value());
    };
    formatting::runtoolengine(ctx, name, runner);
  }
  void runcommand(ToolContext& ctx, Tool tool) override { formatting::runcommand(ctx, tool); }
};

class FormattingTest : public ToolTest {
 protected:
  FormattingTools formatting;
  ToolContext fctx{word, host, registry, files, units, state, formatting, keyboard};
};

}  // namespace wordtools::testing
