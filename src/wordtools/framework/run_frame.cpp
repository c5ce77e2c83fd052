#include "wordtools/framework/run_frame.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "base/number.h"
#include "base/text.h"
#include "common/about_box.h"
#include "common/startup_checks.h"
#include "platform/forms/constants.h"
#include "platform/forms/form.h"
#include "platform/forms/host.h"
#include "platform/word/application/application.h"
#include "platform/word/dialogs/builtin_dialogs.h"
#include "platform/word/document/selection.h"
#include "platform/word/document/shapes.h"
#include "platform/word/document/units.h"
#include "platform/word/text/error.h"
#include "wordtools/framework/text_units.h"
#include "wordtools/framework/tool_state.h"
#include "wordtools/framework/tool_subsystems.h"
#include "wordtools/framework/views.h"

namespace wordtools {
namespace {

bool anyDocumentOpen(ToolContext& ctx) { return ctx.word.documents().count() > 0; }

// Saves Word's three editing options once per command and sets them as the tools need them.
void saveoptions(ToolContext& ctx) {
  ToolState& s = ctx.state;
  if (s.savedwordoptions || !anyDocumentOpen(ctx)) return;
  word::Options& o = ctx.word.options();
  std::array<SavedOption, 3> saved;
  if (o.autoWordSelection()) {
    saved[kAutoWordSelection] = true;
    o.setAutoWordSelection(false);
  }
  if (!o.replaceSelection()) {
    saved[kReplaceSelection] = false;
    o.setReplaceSelection(true);
  }
  if (o.overtype()) {
    saved[kOvertype] = true;
    o.setOvertype(false);
  }
  s.savedwordoptions = saved;
}

// Puts the saved options back, with or without a document open: Word keeps them either way.
void restoreoptions(ToolContext& ctx) {
  if (!ctx.state.savedwordoptions) return;
  const auto& saved = *ctx.state.savedwordoptions;
  word::Options& o = ctx.word.options();
  if (saved[kAutoWordSelection]) o.setAutoWordSelection(*saved[kAutoWordSelection]);
  if (saved[kReplaceSelection]) o.setReplaceSelection(*saved[kReplaceSelection]);
  if (saved[kOvertype]) o.setOvertype(*saved[kOvertype]);
}

void prologue(ToolContext& ctx, bool full, bool options) {
  if (full) common::clearselfappid(ctx.registry);
  ctx.state.empty(full);
  if (full) dockfloatingbars(ctx);
  if (!ctx.word.visible()) ctx.word.setVisible(true);
  if (full) {
    ctx.word.setScreenUpdating(true);
    ctx.word.screenRefresh();
    ctx.word.setAssistantVisible(false);
  }
  if (options) saveoptions(ctx);
}

void selectMainTextStart(ToolContext& ctx) {
  word::Range first = ctx.word.activeDocument()->storyRanges(word::StoryType::mainText);
  first.setRange(0, 1);
  first.select();
}

}  // namespace

bool refusemacintosh(ToolContext& ctx) {
  std::u16string system;
  try {
    system = base::lcase(ctx.word.operatingSystem());
  } catch (const word::Error&) {
    // Not knowing the system is not being on a Macintosh.
  }
  if (system != u"mac" && system != u"macintosh") return true;
  ctx.host.msgBox(u"Can NOT Run Under Macintosh Operating System", forms::vbCritical, u"Quillmate");
  return false;
}

void begintoolrun(ToolContext& ctx, bool full) { prologue(ctx, full, true); }

void endtoolrun(ToolContext& ctx) {
  restoreoptions(ctx);
  ctx.state.abortflag = AbortFlag::none;
  if (common::showaboutbox(ctx.host, ctx.units, ctx.word.userName())) {
    ctx.state.abortflag = AbortFlag::closed;
  }
  refloatbars(ctx);
  // The options were put back above; the closing prologue leaves them alone.
  prologue(ctx, false, false);
  ctx.state.savedwordoptions.reset();
}

void restoreafterfailure(ToolContext& ctx) {
  try {
    restoreoptions(ctx);
  } catch (...) {
    // Word may be what failed; the rest is still owed.
  }
  try {
    if (ctx.state.frame.barsDocked) refloatbars(ctx);
  } catch (...) {
  }
  ctx.state.empty(false);
  ctx.state.savedwordoptions.reset();
}

void tellfailure(ToolContext& ctx, std::u16string_view title, std::u16string_view detail) {
  std::u16string prompt = std::u16string(title) + u" Stopped On An Unexpected Error.";
  if (!detail.empty()) prompt += u"\r" + std::u16string(detail);
  try {
    ctx.host.msgBox(prompt, forms::vbCritical, title);
  } catch (...) {
    // Nothing is left to tell the user with.
  }
}

void begindoctool(ToolContext& ctx, std::u16string_view title, std::int32_t& zoom,
                  std::optional<word::ViewType>& viewType, bool full) {
  ctx.state.showagain = false;
  if (!anyDocumentOpen(ctx)) {
    opendocumentandstory(ctx, title);
    if (!anyDocumentOpen(ctx)) return;
  }
  if (title == u"Format Changer") {
    // A story of at most one character gives the tool nothing to work on.
    word::Selection& sel = ctx.word.selection();
    auto story = ctx.word.activeDocument()->storyRanges(sel.storyType());
    if (story.end() - story.start() <= 1) return;
  }
  if (ensureunprotected(ctx, title)) return;
  begintoolrun(ctx, full);
  word::Window& window = ctx.word.activeWindow();
  word::Pane pane = window.activePane();
  zoom = pane.view().zoom().percentage();
  if (pane.selectionRange().storyType() == word::StoryType::mainText) {
    viewType = pane.view().type();
  }
  bool frames = false;
  saverestorepanes(ctx, frames, true);
  prepareview(ctx);
  ctx.state.showagain = true;
}

void enddoctool(ToolContext& ctx, std::int32_t zoom, std::optional<word::ViewType> viewType) {
  bool frames = false;
  saverestorepanes(ctx, frames, false);
  word::Pane pane = ctx.word.activeWindow().activePane();
  if (viewType && pane.selectionRange().storyType() == word::StoryType::mainText &&
      pane.view().type() != *viewType) {
    pane.view().setType(*viewType);
  }
  pane.view().zoom().setPercentage(zoom);
}

void askopendocument(ToolContext& ctx) {
  ctx.word.dialogs().item(word::dialogId::fileOpen).show();
  if (!anyDocumentOpen(ctx)) return;
  try {
    bool frames = false;
    isframespage(ctx, ctx.word.activeDocument()->fullName(), frames);
    if (!frames) return;
    std::vector<std::u16string> names;
    for (const auto& doc : ctx.word.documentList()) names.push_back(doc->fullName());
    ctx.word.documents().close();
    for (const auto& name : names) ctx.word.documents().open(name);
  } catch (const word::Error&) {
    // Reopening is a courtesy; what could not be reopened stays closed.
  }
}

bool ensureunprotected(ToolContext& ctx, std::u16string_view title) {
  auto doc = ctx.word.activeDocument();
  if (doc->protectionType() == word::ProtectionType::noProtection) return false;
  ctx.word.dialogs().item(word::dialogId::toolsUnprotectDocument).show();
  if (doc->protectionType() == word::ProtectionType::noProtection) return false;
  ctx.host.msgBox(u"This Document Is Protected", forms::vbExclamation, title);
  return true;
}

void isframespage(ToolContext& ctx, std::u16string_view document, bool& flag) {
  try {
    // This Word shows no frames pages: an open document is never one.
    (void)ctx.word.documents().item(document);
  } catch (const word::Error&) {
  }
  (void)flag;
}

namespace {

bool activate(ToolContext& ctx, const std::shared_ptr<word::Document>& doc) {
  for (int attempt = 0; attempt < 10; ++attempt) {
    try {
      word::Window& window = doc->activeWindow();
      window.activate();
      window.activePane().activate();
    } catch (const word::Error&) {
      // Tried again below, up to the limit.
    }
    if (anyDocumentOpen(ctx) && ctx.word.activeDocument() == doc) return true;
  }
  return false;
}

}  // namespace

std::shared_ptr<word::Document> finddocument(ToolContext& ctx, std::u16string_view name) {
  const auto& docs = ctx.word.documentList();
  for (const auto& doc : docs) {
    if (doc->fullName() == name) return doc;
  }
  for (const auto& doc : docs) {
    if (doc->name() == name) return doc;
  }
  return ctx.word.documents().item(name);
}

bool activatedocument(ToolContext& ctx, std::u16string_view document) {
  std::shared_ptr<word::Document> doc;
  try {
    doc = finddocument(ctx, document);
  } catch (const word::Error&) {
    return false;
  }
  return activate(ctx, doc);
}

bool activatedocument(ToolContext& ctx, std::int32_t index) {
  std::shared_ptr<word::Document> doc;
  try {
    doc = ctx.word.documents().item(index);
  } catch (const word::Error&) {
    return false;
  }
  return activate(ctx, doc);
}

void refreshselection(ToolContext& ctx, bool repaint) {
  word::Selection& sel = ctx.word.selection();
  const auto start = sel.start();
  const auto end = sel.end();
  if (repaint && ctx.word.displayStatusBar()) {
    // Hiding and showing the status bar repaints Word's window. Switched here rather than
    // through Run, where a macro of the command's name would win.
    ctx.word.setDisplayStatusBar(false);
    ctx.word.setDisplayStatusBar(true);
    // This Word's window repaints only when asked.
    ctx.word.screenRefresh();
  }
  switch (sel.type()) {
    case word::SelectionType::inlineShape:
      sel.inlineShapes().item(1).select();
      break;
    case word::SelectionType::shape:
      break;  // the shape stays selected
    default:
      sel.setRange(start, end);
  }
}

void recordselection(ToolContext& ctx) {
  if (ctx.word.selection().storyType() != word::StoryType::mainText) selectMainTextStart(ctx);
  ctx.word.setWindowState(word::WindowState::maximize);
  word::Selection& sel = ctx.word.selection();
  ctx.state.recordedchars = countunits(sel.range(), u"char");
  ctx.state.recordedstart = static_cast<std::int32_t>(sel.start());
  ctx.state.recordedend = static_cast<std::int32_t>(sel.end());
  sel.move(word::Unit::character, -1);
}

bool showselectionmaker(ToolContext& ctx, std::u16string_view title) {
  std::shared_ptr<forms::Form> maker = ctx.tools.loadselectionmaker(ctx);
  bool closed = false;
  if (maker) {
    maker->setTag(std::u16string(title));
    maker->show();
    closed = ctx.state.abortflag == AbortFlag::closed;
    if (!closed) maker->unload();
  }
  ctx.state.abortflag = AbortFlag::none;
  return closed;
}

void uniquebarname(ToolContext& ctx, std::u16string& name, std::int32_t baseLength) {
  const std::u16string base = name;
  while (true) {
    try {
      (void)ctx.word.commandBars().item(name);
    } catch (const word::Error&) {
      return;  // no bar has it
    }
    if (name == base) {
      name = base + u" 1";
    } else {
      auto from = std::min(name.size(), static_cast<std::size_t>(std::max(baseLength, 0)));
      auto number = base::val(std::u16string_view(name).substr(from));
      name = base + u" " + base::cstr(static_cast<std::int64_t>(number) + 1);
    }
  }
}

void dockfloatingbars(ToolContext& ctx) {
  ToolState& s = ctx.state;
  const auto documents = ctx.word.documentList();
  for (word::CommandBar bar : ctx.word.commandBars().list()) {
    if (bar.position() != word::BarPosition::floating) continue;
    FloatingBar entry{bar.name(), {}};
    if (documents.empty()) {
      bar.setPosition(word::BarPosition::top);
    } else {
      for (const auto& doc : documents) {
        try {
          word::CommandBar own = doc->commandBars().item(entry.name);
          if (own.position() != word::BarPosition::floating) continue;
          own.setPosition(word::BarPosition::top);
          entry.documents.push_back(doc->fullName());
        } catch (const word::Error&) {
          // A bar of another document's own is not seen from this one.
        }
      }
    }
    s.floatingbarlist.push_back(std::move(entry));
  }
  s.frame.barsDocked = true;
}

void refloatbars(ToolContext& ctx) {
  for (const FloatingBar& entry : ctx.state.floatingbarlist) {
    if (entry.documents.empty()) {
      try {
        ctx.word.commandBars().item(entry.name).setPosition(word::BarPosition::floating);
      } catch (const word::Error&) {
        // A bar that has gone is skipped.
      }
      continue;
    }
    for (const auto& name : entry.documents) {
      try {
        ctx.word.documents()
            .item(name)
            ->commandBars()
            .item(entry.name)
            .setPosition(word::BarPosition::floating);
      } catch (const word::Error&) {
        // A document closed meanwhile, or its bar gone.
      }
    }
  }
  ctx.state.frame.barsDocked = false;
}

}  // namespace wordtools
