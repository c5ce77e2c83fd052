// What the command frame calls on the tools themselves: the AutoText launchers' services,
// the shared dialogs made elsewhere, and the bodies of the commands that belong to the
// tools' own subsystems. The library passes the implementation in.
#pragma once

#include <memory>
#include <string_view>

#include "wordtools/framework/tools.h"

namespace forms {
class Form;
}

namespace wordtools {

struct ToolContext;
class ProgressRunner;

class ToolSubsystems {
 public:
  virtual ~ToolSubsystems() = default;

  // The AutoText tools without the command's epilogue (or, for the recorder, a whole
  // command with its own prologue and epilogue).
  virtual void runfillautotext(ToolContext& ctx, bool full) = 0;
  virtual void runautotextinserter(ToolContext& ctx, bool full) = 0;
  virtual void runentryrecorder(ToolContext& ctx, std::u16string_view title) = 0;
  virtual void runautotextsorter(ToolContext& ctx) = 0;
  virtual void runautotextcomparer(ToolContext& ctx) = 0;
  // Notes the open templates; closes those opened since.
  virtual void rememberopentemplates(ToolContext& ctx) = 0;
  virtual void closenewtemplates(ToolContext& ctx) = 0;
  // The Autotext Manager dialog "UserForm13", loaded; null when there is none to show.
  virtual std::shared_ptr<forms::Form> loadautotextmanager(ToolContext& ctx) = 0;
  // The selection maker "UserForm20", loaded; null when there is none to show.
  virtual std::shared_ptr<forms::Form> loadselectionmaker(ToolContext& ctx) = 0;

  // The engine of a long run (the tool's title names it), inside the shown progress runner.
  // Returns once it is done or enginerunning became false.
  virtual void runtoolengine(ToolContext& ctx, std::u16string_view name, ProgressRunner& runner) {
    (void)ctx;
    (void)name;
    (void)runner;
  }

  // The body of a command whose tool carries its own logic (toolInfo(tool).launcher is
  // false), run after the command's refusal tests.
  virtual void runcommand(ToolContext& ctx, Tool tool) = 0;
};

}  // namespace wordtools
