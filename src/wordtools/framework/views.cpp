#include "wordtools/framework/views.h"

#include <array>
#include <optional>
#include <string_view>

#include "platform/word/application/application.h"
#include "platform/word/document/selection.h"
#include "platform/word/text/error.h"
#include "wordtools/framework/run_frame.h"
#include "wordtools/framework/tool_state.h"

namespace wordtools {
namespace {

constexpr std::array<std::u16string_view, 11> kStoryNames = {
    u"Document",
    u"Footnotes Story",
    u"Endnotes Story",
    u"Comments Story",
    u"Text Frame Story",
    u"Even Pages Header Story",
    u"Primary Header Story",
    u"Even Pages Footer Story",
    u"Primary Footer Story",
    u"First Page Header Story",
    u"First Page Footer Story",
};

struct PaneToOpen {
  std::u16string_view story;
  word::SpecialPane pane;
  std::optional<word::SeekView> seek;
};

constexpr std::array<PaneToOpen, 9> kPanes = {{
    {u"Comments Story", word::SpecialPane::comments, std::nullopt},
    {u"Endnotes Story", word::SpecialPane::endnotes, word::SeekView::endnotes},
    {u"Footnotes Story", word::SpecialPane::footnotes, word::SeekView::footnotes},
    {u"Even Pages Footer Story", word::SpecialPane::evenPagesFooter,
     word::SeekView::evenPagesFooter},
    {u"Even Pages Header Story", word::SpecialPane::evenPagesHeader,
     word::SeekView::evenPagesHeader},
    {u"First Page Footer Story", word::SpecialPane::firstPageFooter,
     word::SeekView::firstPageFooter},
    {u"First Page Header Story", word::SpecialPane::firstPageHeader,
     word::SeekView::firstPageHeader},
    {u"Primary Footer Story", word::SpecialPane::primaryFooter, word::SeekView::primaryFooter},
    {u"Primary Header Story", word::SpecialPane::primaryHeader, word::SeekView::primaryHeader},
}};

std::u16string paneStory(word::Window& window, std::int32_t index) {
  std::u16string name;
  storyname(name,
            static_cast<std::int32_t>(window.panes().item(index).selectionRange().storyType()));
  return name;
}

// Closes the second pane: the split at full height, then the special pane shut. A pane
// that will not close is left; the reopening still runs.
void closeExtraPane(word::Window& window) {
  try {
    if (window.panes().count() < 2) return;
    if (window.splitVertical() < 100) window.setSplitVertical(100);
    if (window.panes().count() >= 2) window.view().setSplitSpecial(word::SpecialPane::none);
  } catch (const word::Error&) {
  }
}

void openPane(word::Window& window, std::u16string_view story) {
  for (const auto& entry : kPanes) {
    if (entry.story != story) continue;
    try {
      window.view().setSplitSpecial(entry.pane);
    } catch (const word::Error&) {
      if (entry.seek) window.view().setSeekView(*entry.seek);
    }
    return;
  }
}

void restore(ToolContext& ctx, word::Window& window) {
  const std::optional<PaneLayout>& saved = ctx.state.panelayout;
  const std::int32_t count = window.panes().count();
  bool reopen = true;
  if (saved && static_cast<std::int32_t>(saved->stories.size()) == count) {
    reopen = false;
    for (std::int32_t k = 1; k <= count; ++k) {
      if (paneStory(window, k) != saved->stories[static_cast<std::size_t>(k - 1)]) {
        closeExtraPane(window);
        reopen = true;
        break;
      }
    }
  } else {
    closeExtraPane(window);
  }
  if (reopen && saved) {
    for (const auto& story : saved->stories) {
      try {
        window.panes().item(1).activate();
        openPane(window, story);
      } catch (const word::Error&) {
        // A pane Word refuses here stays closed.
      }
    }
  }
  if (!saved || window.panes().count() < 2) return;
  const auto split = static_cast<std::int32_t>(saved->split);
  if (window.splitVertical() != split) window.setSplitVertical(split);
  window.panes().item(saved->activePane).activate();
}

}  // namespace

void storyname(std::u16string& name, std::int32_t storyType) {
  if (storyType >= 1 && storyType <= 11)
    name = kStoryNames[static_cast<std::size_t>(storyType - 1)];
}

void saverestorepanes(ToolContext& ctx, bool& frames, bool save) {
  auto doc = ctx.word.activeDocument();
  isframespage(ctx, doc->fullName(), frames);
  if (frames) return;
  word::Window& window = doc->activeWindow();
  if (save) {
    PaneLayout layout;
    const std::int32_t count = window.panes().count();
    for (std::int32_t k = 1; k <= count; ++k) layout.stories.push_back(paneStory(window, k));
    layout.split = static_cast<float>(window.splitVertical());
    layout.activePane = window.activePane().index();
    ctx.state.panelayout = std::move(layout);
    return;
  }
  try {
    restore(ctx, window);
  } catch (const word::Error&) {
    // Panes that cannot be closed or opened again are left as they are.
  }
}

void resettomainstory(ToolContext& ctx) {
  auto attempt = [](auto&& step) {
    try {
      step();
    } catch (const word::Error&) {
    }
  };
  word::Window& window = ctx.word.activeWindow();
  attempt([&] {
    if (window.panes().count() >= 2 && window.splitVertical() < 100) window.setSplitVertical(100);
  });
  attempt([&] {
    if (window.panes().count() >= 2) window.view().setSplitSpecial(word::SpecialPane::none);
  });
  attempt([&] {
    if (ctx.word.selection().storyType() != word::StoryType::mainText) {
      word::Range first = ctx.word.activeDocument()->storyRanges(word::StoryType::mainText);
      first.setRange(0, 1);
      first.select();
    }
  });
  attempt([&] {
    word::View view = window.panes().item(1).view();
    switch (view.type()) {
      case word::ViewType::outline:
      case word::ViewType::master:
        view.setType(word::ViewType::normal);
        break;
      case word::ViewType::printPreview:
        view.setType(word::ViewType::printView);
        break;
      default:
        break;
    }
  });
}

void prepareview(ToolContext& ctx) {
  word::Window& window = ctx.word.activeWindow();
  if (window.view().type() == word::ViewType::printPreview) {
    window.view().setType(word::ViewType::printView);
  }
  ctx.word.setWindowState(word::WindowState::maximize);
  const bool several = window.panes().count() > 1;
  if (window.activePane().selectionRange().storyType() == word::StoryType::mainText) {
    bool frames = false;
    isframespage(ctx, ctx.word.activeDocument()->fullName(), frames);
    if (several && !frames && window.splitVertical() < 80) window.setSplitVertical(80);
  } else if (several && window.splitVertical() > 20) {
    window.setSplitVertical(20);
  }
  if (window.view().zoom().percentage() < 75) window.view().zoom().setPercentage(75);
}

}  // namespace wordtools
