// The frame's calls into the tool subsystems, for a benchmark of one tool: every other
// subsystem does nothing, and the one engine given (if any) runs the long runs.
#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <utility>

#include "common/units.h"
#include "platform/forms/scripted_host.h"
#include "platform/system/clock.h"
#include "platform/system/keyboard_layout.h"
#include "platform/system/memory_files.h"
#include "platform/system/memory_registry.h"
#include "platform/word/application/application.h"
#include "wordtools/framework/tool_context.h"
#include "wordtools/framework/tool_state.h"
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

// A scripted Word with the library's context around it, for a benchmark to build its document
// in and run a tool on.
struct BenchWorld {
  explicit BenchWorld(BenchTools::Engine engine = nullptr) : tools(engine) {}
  sys::VirtualClock clock;
  forms::ScriptedHost host{clock};
  word::Application word{&host};
  sys::MemoryRegistry registry;
  sys::MemoryFiles files;
  common::UnitConversion units;
  wordtools::ToolState state;
  BenchTools tools;
  sys::FakeKeyboardLayout keyboard;
  wordtools::ToolContext ctx{word, host, registry, files, units, state, tools, keyboard};
};
