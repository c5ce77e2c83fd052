#include "wordtools/formatting/format_changer.h"

#include <memory>
#include <optional>
#include <string>

#include "platform/word/application/application.h"
#include "platform/word/application/command_bars.h"
#include "platform/word/document/document.h"
#include "platform/word/document/pane.h"
#include "platform/word/document/selection.h"
#include "platform/word/document/view.h"
#include "platform/word/document/window.h"
#include "platform/word/text/error.h"
#include "wordtools/formatting/format_changer_dialog.h"
#include "wordtools/formatting/formatting_state.h"
#include "wordtools/framework/run_frame.h"
#include "wordtools/framework/tool_state.h"
#include "wordtools/framework/tools.h"

namespace wordtools::formatting {

namespace {

constexpr std::int32_t kBarControls[] = {37, 128, 129, 1728, 1731};

// What the command owes Word from the moment the bar exists: the bar gone and the view back,
// and the dialog unloaded, also when a step fails midway.
class BarAndView {
 public:
  BarAndView(ToolContext& ctx, std::int32_t zoom, std::optional<word::ViewType> view)
      : ctx_(ctx), zoom_(zoom), view_(view) {}
  BarAndView(const BarAndView&) = delete;
  BarAndView& operator=(const BarAndView&) = delete;
  ~BarAndView() {
    if (done_) return;
    try {
      // Unloading a dialog its close box closed does nothing.
      if (dialog) dialog->unload();
    } catch (...) {
      // The view and the bar still come back.
    }
    try {
      enddoctool(ctx_, zoom_, view_);
    } catch (...) {
      // The bar still goes.
    }
    try {
      deletebar();
    } catch (...) {
      // Nothing more can be put back.
    }
  }
  std::shared_ptr<FormatChangerDialog> dialog;

  // Makes the hidden bar in the document's own context.
  void makebar(const std::u16string& name) {
    document_ = ctx_.word.activeDocument();
    ctx_.word.setCustomizationContext(word::CustomizationContext::of(document_));
    word::CommandBar bar = ctx_.word.commandBars().add(name, word::BarPosition::top);
    name_ = name;
    bar.setVisible(false);
    for (std::int32_t id : kBarControls) bar.controls().add(word::ControlType::button, id);
  }
  // The normal way out: the view back, then the bar gone.
  void finish() {
    done_ = true;
    enddoctool(ctx_, zoom_, view_);
    deletebar();
  }

 private:
  void deletebar() {
    if (name_.empty() || !document_ || document_->closed()) return;
    document_->commandBars().item(name_).delete_();
    name_.clear();
  }

  ToolContext& ctx_;
  std::int32_t zoom_;
  std::optional<word::ViewType> view_;
  std::shared_ptr<word::Document> document_;
  std::u16string name_;
  bool done_ = false;
};

}  // namespace

void formatchanger(ToolContext& ctx) {
  std::int32_t zoom = 100;
  std::optional<word::ViewType> viewType;
  begindoctool(ctx, toolTitle(Tool::formatChanger), zoom, viewType, true);
  if (!ctx.state.showagain || ctx.word.documents().count() == 0) return;
  BarAndView left(ctx, zoom, viewType);
  formattingState(ctx.state).currenttool = std::u16string(toolTitle(Tool::formatChanger));
  word::Window& window = ctx.word.activeWindow();
  if (window.activePane().selectionRange().storyType() == word::StoryType::mainText) {
    const word::ViewType type = window.view().type();
    if (type == word::ViewType::outline || type == word::ViewType::master) {
      window.view().setType(word::ViewType::normal);
    }
  }
  std::u16string name = u"Temporary Bar";
  uniquebarname(ctx, name, 14);
  formattingState(ctx.state).changer.temporarybarname = name;
  left.makebar(name);
  left.dialog = loadformatchanger(ctx);
  // The dialog's start-up ends the tool on a story of one character.
  while (ctx.state.showagain) left.dialog->show();
  ctx.word.selection().move(word::Unit::character, -1);
  if (ctx.state.abortflag != AbortFlag::closed) left.dialog->unload();
  left.finish();
  endtoolrun(ctx);
  formattingState(ctx.state).currenttool.clear();
}

}  // namespace wordtools::formatting
