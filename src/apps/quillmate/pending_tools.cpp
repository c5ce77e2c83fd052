#include "apps/quillmate/pending_tools.h"

#include <string>

#include "platform/forms/constants.h"
#include "platform/forms/host.h"
#include "wordtools/framework/selection_maker.h"
#include "wordtools/framework/tool_context.h"

namespace quillmate {
namespace {

void notbuilt(wordtools::ToolContext& ctx, std::u16string_view title) {
  ctx.host.msgBox(std::u16string(title) + u" Is Not Built Yet.", forms::vbInformation, title);
}

}  // namespace

void PendingTools::runfillautotext(wordtools::ToolContext& ctx, bool) {
  notbuilt(ctx, u"Fill Autotext");
}

void PendingTools::runautotextinserter(wordtools::ToolContext& ctx, bool) {
  notbuilt(ctx, u"Autotext Inserter");
}

void PendingTools::runentryrecorder(wordtools::ToolContext& ctx, std::u16string_view title) {
  notbuilt(ctx, title);
}

void PendingTools::runautotextsorter(wordtools::ToolContext& ctx) {
  notbuilt(ctx, u"Autotext Sorter");
}

void PendingTools::runautotextcomparer(wordtools::ToolContext& ctx) {
  notbuilt(ctx, u"Autotext Comparer");
}

std::shared_ptr<forms::Form> PendingTools::loadautotextmanager(wordtools::ToolContext& ctx) {
  notbuilt(ctx, u"Autotext Manager");
  return nullptr;
}

std::shared_ptr<forms::Form> PendingTools::loadselectionmaker(wordtools::ToolContext& ctx) {
  return forms::load<wordtools::SelectionMaker>(ctx.host, ctx);
}

void PendingTools::runcommand(wordtools::ToolContext& ctx, wordtools::Tool tool) {
  notbuilt(ctx, wordtools::toolInfo(tool).title);
}

}  // namespace quillmate
