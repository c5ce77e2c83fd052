#include "apps/quillmate/installed_tools.h"

#include "platform/forms/host.h"
#include "wordtools/autotext/autotext_tools.h"
#include "wordtools/documents/documents_tools.h"
#include "wordtools/formatting/formatting_tools.h"
#include "wordtools/framework/selection_maker.h"
#include "wordtools/framework/tool_context.h"

namespace quillmate {

namespace autotext = wordtools::autotext;
namespace documents = wordtools::documents;
namespace formatting = wordtools::formatting;

void InstalledTools::runfillautotext(wordtools::ToolContext& ctx, bool full) {
  autotext::runfillautotext(ctx, full);
}

void InstalledTools::runautotextinserter(wordtools::ToolContext& ctx, bool full) {
  autotext::runautotextinserter(ctx, full);
}

void InstalledTools::runentryrecorder(wordtools::ToolContext& ctx, std::u16string_view title) {
  autotext::runentryrecorder(ctx, title);
}

void InstalledTools::runautotextsorter(wordtools::ToolContext& ctx) {
  autotext::runautotextsorter(ctx);
}

void InstalledTools::runautotextcomparer(wordtools::ToolContext& ctx) {
  autotext::runautotextcomparer(ctx);
}

void InstalledTools::rememberopentemplates(wordtools::ToolContext& ctx) {
  autotext::rememberopentemplates(ctx);
}

void InstalledTools::closenewtemplates(wordtools::ToolContext& ctx) {
  autotext::closenewtemplates(ctx);
}

std::shared_ptr<forms::Form> InstalledTools::loadautotextmanager(wordtools::ToolContext& ctx) {
  return autotext::loadautotextmanager(ctx);
}

std::shared_ptr<forms::Form> InstalledTools::loadselectionmaker(wordtools::ToolContext& ctx) {
  return forms::load<wordtools::SelectionMaker>(ctx.host, ctx);
}

void InstalledTools::runtoolengine(wordtools::ToolContext& ctx, std::u16string_view name,
                                   wordtools::ProgressRunner& runner) {
  if (autotext::runtoolengine(ctx, name, runner)) return;
  if (!formatting::runtoolengine(ctx, name, runner)) documents::runtoolengine(ctx, name, runner);
}

void InstalledTools::runcommand(wordtools::ToolContext& ctx, wordtools::Tool tool) {
  if (formatting::owns(tool)) {
    formatting::runcommand(ctx, tool);
  } else if (documents::owns(tool)) {
    documents::runcommand(ctx, tool);
  }
}

}  // namespace quillmate
