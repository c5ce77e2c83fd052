// The frame's calls into the tool subsystems, for a benchmark of one tool: every other
// subsystem does nothing, and the one engine given (if any) runs the long runs.
#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <utility>

#include "wordtools/framework/tool_subsystems.h"

class BenchTools : public wordtools::ToolSubsystems {
 public:
  using Engine = void (*)(wordtools::ToolContext&, std::u16string_view, wordtools::ProgressRunner&);
  explicit BenchTools(Engine engine = nullptr) : engine_(engine) {}

  void runfillautotext(wordtools::ToolContext&, bool) override {}
  void runautotextinserter(wordtools::ToolContext&, bool) override {}
  void runentryrecorder(wordtools::ToolContext&, std::u16string_view) override {}
  void runautotextsorter(wordtools::ToolContext&) override {}
  void runautotextcomparer(wordtools::ToolContext&) override {}
  void rememberopentemplates(wordtools::ToolContext&) override {}
  void closenewtemplates(wordtools::ToolContext&) override {}
  std::shared_ptr<forms::Form> loadautotextmanager(wordtools::ToolContext&) override {
    return nullptr;
  }
  std::shared_ptr<forms::Form> loadselectionmaker(wordtools::ToolContext&) override {
    return nullptr;
  }
  void runtoolengine(wordtools::ToolContext& ctx, std::u16string_view name,
                     wordtools::ProgressRunner& runner) override {
    if (engine_) engine_(ctx, name, runner);
  }
  void runcommand(wordtools::ToolContext&, wordtools::Tool) override {}

 private:
  Engine engine_;
};
