// A Word with a scripted forms host, an in-memory registry and files, and the tools'
// subsystems played by a fake that records what the command frame asks of them.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/units.h"
#include "platform/forms/forms.h"
#include "platform/forms/scripted_session.h"
#include "platform/system/keyboard_layout.h"
#include "platform/system/memory_files.h"
#include "platform/system/memory_registry.h"
#include "platform/word/application/application.h"
#include "platform/word/application/command_bars.h"
#include "platform/word/application/options.h"
#include "wordtools/framework/tool_context.h"
#include "wordtools/framework/tool_state.h"
#include "wordtools/framework/tool_subsystems.h"

namespace wordtools::testing {

// A tool dialog as the launchers expect one: it hides after each action, clears showagain
// when it closes for good, and on its close box clears showagain, sets abortflag and hides
// instead of closing.
class FakeToolDialog : public forms::Form {
 public:
  FakeToolDialog(forms::Host& host, std::u16string name, ToolState& state)
      : forms::Form(host, std::move(name)), state_(state) {
    auto& action = add<forms::CommandButton>(u"CommandButton1");
    action.onClick = [this] { hide(); };
    auto& close = add<forms::CommandButton>(u"CommandButton2");
    close.onClick = [this] {
      state_.showagain = false;
      hide();
    };
    onQueryClose = [this](std::int16_t& cancel, std::int16_t mode) {
      if (mode != forms::vbFormControlMenu) return;
      cancel = 1;
      state_.showagain = false;
      state_.abortflag = AbortFlag::closed;
      hide();
    };
  }

 private:
  ToolState& state_;
};

class FakeTools : public ToolSubsystems {
 public:
  std::vector<std::u16string> calls;
  // Runs inside every call the frame makes, after it is recorded.
  std::function<void(ToolContext&, const std::u16string&)> during;
  std::shared_ptr<FakeToolDialog> manager;

  void note(ToolContext& ctx, std::u16string call) {
    calls.push_back(call);
    if (during) during(ctx, call);
  }
  void runfillautotext(ToolContext& ctx, bool full) override {
    note(ctx, full ? u"runfillautotext(full)" : u"runfillautotext");
  }
  void runautotextinserter(ToolContext& ctx, bool full) override {
    note(ctx, full ? u"runautotextinserter(full)" : u"runautotextinserter");
  }
  void runentryrecorder(ToolContext& ctx, std::u16string_view title) override {
    note(ctx, u"runentryrecorder(" + std::u16string(title) + u")");
  }
  void runautotextsorter(ToolContext& ctx) override { note(ctx, u"runautotextsorter"); }
  void runautotextcomparer(ToolContext& ctx) override { note(ctx, u"runautotextcomparer"); }
  void rememberopentemplates(ToolContext& ctx) override { note(ctx, u"rememberopentemplates"); }
  void closenewtemplates(ToolContext& ctx) override { note(ctx, u"closenewtemplates"); }
  std::shared_ptr<forms::Form> loadautotextmanager(ToolContext& ctx) override {
    note(ctx, u"loadautotextmanager");
    manager = forms::load<FakeToolDialog>(ctx.host, u"UserForm13", ctx.state);
    return manager;
  }
  std::shared_ptr<forms::Form> loadselectionmaker(ToolContext& ctx) override {
    note(ctx, u"loadselectionmaker");
    return forms::load<FakeToolDialog>(ctx.host, u"UserForm20", ctx.state);
  }
  void runcommand(ToolContext& ctx, Tool tool) override {
    note(ctx, std::u16string(u"runcommand(") + std::u16string(toolInfo(tool).method) + u")");
  }
};

class ToolTest : public ::testing::Test {
 protected:
  forms::testing::ScriptedSession session;
  forms::ScriptedHost& host = session.host;
  word::Application word{&host};
  sys::MemoryRegistry registry;
  sys::MemoryFiles files;
  common::UnitConversion units;
  ToolState state;
  FakeTools tools;
  sys::FakeKeyboardLayout keyboard;
  ToolContext ctx{word, host, registry, files, units, state, tools, keyboard};

  // Word's options as the tools find them: AutoWordSelection, ReplaceSelection, Overtype.
  void setOptions(bool autoWord, bool replace, bool overtype) {
    word.options().setAutoWordSelection(autoWord);
    word.options().setReplaceSelection(replace);
    word.options().setOvertype(overtype);
  }
  std::vector<bool> options() {
    return {word.options().autoWordSelection(), word.options().replaceSelection(),
            word.options().overtype()};
  }
  // The titles of the about boxes and messages, in order.
  std::vector<std::u16string> shown() {
    std::vector<std::u16string> names;
    for (const auto& s : host.shownForms()) names.push_back(s.form);
    return names;
  }
  word::BarPosition position(std::u16string_view bar) {
    return word.commandBars().item(bar).position();
  }
};

}  // namespace wordtools::testing
