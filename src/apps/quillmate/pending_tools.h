// The tools whose subsystems are not built yet: each command says so, titled with its tool.
#pragma once

#include "wordtools/framework/tool_subsystems.h"

namespace quillmate {

class PendingTools : public wordtools::ToolSubsystems {
 public:
  void runfillautotext(wordtools::ToolContext& ctx, bool full) override;
  void runautotextinserter(wordtools::ToolContext& ctx, bool full) override;
  void runentryrecorder(wordtools::ToolContext& ctx, std::u16string_view title) override;
  void runautotextsorter(wordtools::ToolContext& ctx) override;
  void runautotextcomparer(wordtools::ToolContext& ctx) override;
  void rememberopentemplates(wordtools::ToolContext&) override {}
  void closenewtemplates(wordtools::ToolContext&) override {}
  std::shared_ptr<forms::Form> loadautotextmanager(wordtools::ToolContext& ctx) override;
  std::shared_ptr<forms::Form> loadselectionmaker(wordtools::ToolContext& ctx) override;
  void runcommand(wordtools::ToolContext& ctx, wordtools::Tool tool) override;
};

}  // namespace quillmate
