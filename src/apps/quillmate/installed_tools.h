// The tools' subsystems as the library installs them: each call of the command frame goes
// to the subsystem that owns the tool.
#pragma once

#include "wordtools/framework/tool_subsystems.h"

namespace quillmate {

class InstalledTools : public wordtools::ToolSubsystems {
 public:
  void runfillautotext(wordtools::ToolContext& ctx, bool full) override;
  void runautotextinserter(wordtools::ToolContext& ctx, bool full) override;
  void runentryrecorder(wordtools::ToolContext& ctx, std::u16string_view title) override;
  void runautotextsorter(wordtools::ToolContext& ctx) override;
  void runautotextcomparer(wordtools::ToolContext& ctx) override;
  void rememberopentemplates(wordtools::ToolContext& ctx) override;
  void closenewtemplates(wordtools::ToolContext& ctx) override;
  std::shared_ptr<forms::Form> loadautotextmanager(wordtools::ToolContext& ctx) override;
  std::shared_ptr<forms::Form> loadselectionmaker(wordtools::ToolContext& ctx) override;
  void runtoolengine(wordtools::ToolContext& ctx, std::u16string_view name,
                     wordtools::ProgressRunner& runner) override;
  void runcommand(wordtools::ToolContext& ctx, wordtools::Tool tool) override;
};

}  // namespace quillmate
