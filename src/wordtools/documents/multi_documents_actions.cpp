/*
 * Runs one catalogued action on the active document during a multi-document run. runaction looks
 * the action up by group and caption. It then either walks the story's tables, its inline pictures
 * or the document's shapes, selecting each one and applying the action's step, or it runs a single
 * step. Steps on built-in controls go through a hidden command bar, which makeactionbar adds in
 * the Normal customization context and deleteactionbar removes. The bar's name and handle live in
 * MultiDocumentsValues, with the view the Formatter step found. Most Word calls are wrapped in
 * ignoring, and runaction also catches Word errors that escape a walk or step.
 */
#include "wordtools/documents/multi_documents_actions.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/word/application/application.h"
#include "platform/word/application/command_bars.h"
#include "platform/word/application/templates.h"
#include "platform/word/dialogs/builtin_dialogs.h"
#include "platform/word/document/document.h"
#include "platform/word/document/fields.h"
#include "platform/word/document/pane.h"
#include "platform/word/document/selection.h"
#include "platform/word/document/shapes.h"
#include "platform/word/document/tables.h"
#include "platform/word/document/units.h"
#include "platform/word/document/view.h"
#include "platform/word/document/window.h"
#include "platform/word/text/error.h"
#include "wordtools/documents/documents_state.h"
#include "wordtools/documents/multi_documents_catalogue.h"
#include "wordtools/formatting/formatter_dialog.h"
#include "wordtools/framework/run_frame.h"
#include "wordtools/framework/text_units.h"
#include "wordtools/framework/tool_state.h"
#include "wordtools/framework/views.h"
#include "wordtools/framework/word_errors.h"

namespace wordtools::documents {
namespace {

MultiDocumentsValues& values(ToolContext& ctx) { return documentsState(ctx.state).multidocuments; }

// Every step on Word is guarded: one that fails is skipped and the run goes on.
word::Window& window(ToolContext& ctx) { return ctx.word.activeWindow(); }
// The view of the active pane, which may be a notes or header pane rather than the main text.
word::View activeview(ToolContext& ctx) { return window(ctx).activePane().view(); }

bool inmaintext(ToolContext& ctx) {
  return window(ctx).activePane().selectionRange().storyType() == word::StoryType::mainText;
}

// The selection's story of the active document.
word::Range activestory(ToolContext& ctx) {
  return ctx.word.activeDocument()->storyRanges(ctx.word.selection().storyType());
}

void leavepreview(ToolContext& ctx) {
  ignoring([&] {
    word::View view = window(ctx).view();
    if (view.type() == word::ViewType::printPreview) view.setType(word::ViewType::printView);
  });
}

// A zoom of 74% or less is raised to 75%; a higher zoom is left as it is.
void readablezoom(ToolContext& ctx) {
  ignoring([&] {
    word::Zoom zoom = activeview(ctx).zoom();
    if (zoom.percentage() <= 74) zoom.setPercentage(75);
  });
}

// Print preview, outline and the other views go on the active pane while it shows the main
// text; a notes or header pane has its own type, so the first pane takes it then.
void setviewtype(ToolContext& ctx, word::ViewType type) {
  if (inmaintext(ctx)) {
    activeview(ctx).setType(type);
  } else {
    window(ctx).panes().item(1).view().setType(type);
  }
}

void showitem(ToolContext& ctx) { refreshselection(ctx, true); }

// What a walk does for each item.
void itemstep(ToolContext& ctx, const CatalogueAction& action) {
  // For gridlines, a nonzero number shows the table gridlines and zero hides them.
  if (action.step == ActionStep::dialog) {
    ctx.word.dialogs().item(action.number).show();
  } else if (action.step == ActionStep::barcontrol) {
    runbarcontrol(ctx, action.number);
  } else if (action.step == ActionStep::gridlines) {
    activeview(ctx).setTableGridlines(action.number != 0);
  }
}

// The items are taken once, before the first is visited, and visited by identity: an action
// that removes its item (Convert Table To Text) must not shift the next one out of reach.
void tablewalk(ToolContext& ctx, const CatalogueAction& action) {
  std::shared_ptr<word::Document> doc;
  // Nothing happens when storyhasunits reports no tables in the story.
  if (!storyhasunits(ctx, u"tabel", 0, doc)) return;
  leavepreview(ctx);
  readablezoom(ctx);
  std::vector<word::Table> tables;
  ignoring([&] {
    word::Tables all = activestory(ctx).tables();
    for (std::int32_t i = 1; i <= all.count(); ++i) tables.push_back(all.item(i));
  });
  for (const word::Table& table : tables) {
    // A table that an earlier item's action removed is skipped.
    if (table.data()->deleted) continue;
    bool selected = false;
    ignoring([&] {
      table.select();
      selected = true;
      window(ctx).scrollIntoView(table.range(), true);
    });
    // An item that could not be selected is skipped, so the step never acts on the previous
    // selection.
    if (!selected) continue;
    ignoring([&] { showitem(ctx); });
    ignoring([&] { itemstep(ctx, action); });
    if (action.step == ActionStep::gridlines) return;  // once for the whole story
  }
}

void picturewalk(ToolContext& ctx, const CatalogueAction& action) {
  std::shared_ptr<word::Document> doc;
  if (!storyhasunits(ctx, u"gambar", 0, doc)) return;
  leavepreview(ctx);
  ignoring([&] {
    word::View view = activeview(ctx);
    // Placeholders are turned off so that the pictures themselves show as each one is visited.
    if (view.showPicturePlaceHolders()) view.setShowPicturePlaceHolders(false);
  });
  readablezoom(ctx);
  std::vector<word::InlineShape> pictures;
  ignoring([&] {
    word::InlineShapes all = activestory(ctx).inlineShapes();
    for (std::int32_t i = 1; i <= all.count(); ++i) pictures.push_back(all.item(i));
  });
  for (const word::InlineShape& picture : pictures) {
    bool selected = false;
    ignoring([&] {
      picture.select();
      selected = true;
      window(ctx).scrollIntoView(picture.range(), true);
    });
    if (!selected) continue;
    ignoring([&] { showitem(ctx); });
    ignoring([&] { itemstep(ctx, action); });
  }
}

void shapewalk(ToolContext& ctx, const CatalogueAction& action) {
  // Shapes are taken from the whole document, not the story; an empty list ends the walk.
  std::vector<word::Shape> shapes;
  ignoring([&] {
    word::Shapes all = ctx.word.activeDocument()->shapes();
    for (std::int32_t i = 1; i <= all.count(); ++i) shapes.push_back(all.item(i));
  });
  if (shapes.empty()) return;
  leavepreview(ctx);
  ignoring([&] {
    // Drawings are switched on in the main text's view, or in the first pane's view when the
    // active pane shows another story.
    word::View view = inmaintext(ctx) ? activeview(ctx) : window(ctx).panes().item(1).view();
    if (!view.showDrawings()) view.setShowDrawings(true);
  });
  readablezoom(ctx);
  for (word::Shape& shape : shapes) {
    bool selected = false;
    ignoring([&] {
      shape.select();
      selected = true;
      window(ctx).scrollIntoView(shape, true);
    });
    if (!selected) continue;
    ignoring([&] { showitem(ctx); });
    ignoring([&] { itemstep(ctx, action); });
  }
}

// Lock and unlock go field by field, each guarded; update and unlink act on the whole collection;
// any other step unlinks.
void fieldstep(ToolContext& ctx, ActionStep step) {
  std::shared_ptr<word::Document> doc;
  if (!storyhasunits(ctx, u"field", 0, doc)) return;
  word::Fields fields = activestory(ctx).fields();
  switch (step) {
    case ActionStep::lockfields:
    case ActionStep::unlockfields:
      for (std::int32_t i = 1; i <= fields.count(); ++i) {
        ignoring([&] { fields.item(i).setLocked(step == ActionStep::lockfields); });
      }
      break;
    case ActionStep::updatefields:
      fields.update();
      break;
    default:
      fields.unlink();
  }
}

// The Formatter on the active document, with the view and zoom it found put back.
void formatterstep(ToolContext& ctx) {
  MultiDocumentsValues& v = values(ctx);
  std::optional<std::int32_t> zoom;
  // The zoom is read first so that it can be put back at the end; if reading it fails, it is not
  // restored.
  ignoring([&] { zoom = activeview(ctx).zoom().percentage(); });
  ignoring([&] {
    // formatterview is only updated from the main text, so it carries over from earlier documents
    // otherwise.
    if (inmaintext(ctx)) v.formatterview = activeview(ctx).type();
  });
  bool frames = false;
  // The flag this saving call sets is handed to the restoring call below.
  ignoring([&] { saverestorepanes(ctx, frames, true); });
  ignoring([&] { prepareview(ctx); });
  auto insertionpoint = [&] {
    return ctx.word.selection().type() == word::SelectionType::insertionPoint;
  };
  if (insertionpoint()) showselectionmaker(ctx, u"Formatter");
  ignoring([&] {
    // The view type found is put back, except print preview.
    if (inmaintext(ctx) && v.formatterview && *v.formatterview != word::ViewType::printPreview &&
        window(ctx).view().type() != *v.formatterview) {
      window(ctx).view().setType(*v.formatterview);
    }
  });
  // The Formatter is shown only while showagain is set and the selection is more than an insertion
  // point.
  if (ctx.state.showagain && !insertionpoint()) {
    // A tool inside the Formatter (Fill AutoText) empties the tool state: this run's values
    // come back afterwards.
    const MultiDocumentsValues kept = v;
    auto dialog = formatting::loadformatter(ctx);
    formatting::showformatter(ctx, *dialog);
    // A Formatter that was closed by its box is not unloaded again.
    if (ctx.state.abortflag != AbortFlag::closed) dialog->unload();
    v = kept;
  }
  // Closing the Formatter by its box ends the Formatter only.
  ctx.state.abortflag = AbortFlag::none;
  ignoring([&] { saverestorepanes(ctx, frames, false); });
  ignoring([&] {
    if (inmaintext(ctx) && v.formatterview && activeview(ctx).type() != *v.formatterview) {
      activeview(ctx).setType(*v.formatterview);
    }
  });
  ignoring([&] {
    if (zoom) activeview(ctx).zoom().setPercentage(*zoom);
  });
  // Set again so the next document's Formatter step shows the dialog.
  ctx.state.showagain = true;
}

// action.number is read per step: a dialog index, a control id, a SaveOptions for close, a
// ViewType for view, or a split for split.
void runstep(ToolContext& ctx, const CatalogueAction& action, std::u16string_view caption) {
  word::Application& app = ctx.word;
  switch (action.step) {
    case ActionStep::close:
      app.activeDocument()->close(static_cast<word::SaveOptions>(action.number));
      break;
    case ActionStep::save:
      app.activeDocument()->save();
      break;
    case ActionStep::dialog:
      app.dialogs().item(action.number).show();
      break;
    case ActionStep::barcontrol:
      runbarcontrol(ctx, action.number);
      break;
    case ActionStep::view:
      setviewtype(ctx, static_cast<word::ViewType>(action.number));
      break;
    case ActionStep::undo:
      app.activeDocument()->undo();
      break;
    case ActionStep::redo:
      app.activeDocument()->redo();
      break;
    case ActionStep::selectstory:
      activestory(ctx).select();
      break;
    case ActionStep::storystart:
    case ActionStep::storyend: {
      word::Range story = activestory(ctx);
      // Collapses the selection at the start or end of the selection's story.
      const auto at = action.step == ActionStep::storystart ? story.start() : story.end();
      app.selection().setRange(at, at);
      break;
    }
    case ActionStep::story:
      showactionstory(ctx, caption);
      break;
    case ActionStep::zoom:
      // The last pane is activated first, so the dialog shown next acts on it.
      ignoring([&] {
        word::Panes panes = window(ctx).panes();
        if (panes.count() >= 1) panes.item(panes.count()).activate();
      });
      app.dialogs().item(action.number).show();
      break;
    case ActionStep::formatter:
      formatterstep(ctx);
      break;
    case ActionStep::lockfields:
    case ActionStep::unlockfields:
    case ActionStep::updatefields:
    case ActionStep::unlinkfields:
      fieldstep(ctx, action.step);
      break;
    case ActionStep::gridlines:
      break;  // only as a table walk
    case ActionStep::split:
      window(ctx).setSplitVertical(action.number);
      break;
  }
}

}  // namespace

// A caption with no control id (0) makes no bar. The customization context and the Normal
// template's saved flag are put back afterwards, so adding the bar leaves both as they were.
void makeactionbar(ToolContext& ctx, std::u16string_view caption) {
  MultiDocumentsValues& v = values(ctx);
  const std::int32_t id = actioncontrolid(caption);
  if (id == 0) return;
  word::Application& app = ctx.word;
  v.actionbarname = u"Temporary Bar";
  uniquebarname(ctx, v.actionbarname, 14);
  const word::CustomizationContext found = app.customizationContext();
  std::optional<bool> normalsaved;
  ignoring([&] { normalsaved = app.normalTemplate()->saved(); });
  app.setCustomizationContext(word::CustomizationContext::normal());
  try {
    v.actionbar = std::make_shared<word::CommandBar>(
        app.commandBars().add(v.actionbarname, word::BarPosition::top));
    // Hidden: the bar only carries the one control that runbarcontrol executes.
    v.actionbar->setVisible(false);
    v.actionbar->controls().add(word::ControlType::button, id);
  } catch (const word::Error&) {
    // A bar without its control runs nothing; it is deleted at the end as any other.
  }
  app.setCustomizationContext(found);
  ignoring([&] {
    if (normalsaved) app.normalTemplate()->setSaved(*normalsaved);
  });
}

// Executes the first control on the bar with that id; without a bar, or with no such control,
// nothing runs.
void runbarcontrol(ToolContext& ctx, std::int32_t id) {
  MultiDocumentsValues& v = values(ctx);
  if (!v.actionbar) return;
  ignoring([&] {
    word::CommandBarControls controls = v.actionbar->controls();
    for (std::int32_t i = 1; i <= controls.count(); ++i) {
      word::CommandBarControl control = controls.item(i);
      if (control.id() == id) {
        control.execute();
        return;
      }
    }
  });
}

void deleteactionbar(ToolContext& ctx) {
  MultiDocumentsValues& v = values(ctx);
  // The name marks a bar as made; the handle and the name are both cleared even when the delete
  // fails.
  if (v.actionbarname.empty()) return;
  if (v.actionbar) ignoring([&] { v.actionbar->delete_(); });
  v.actionbar.reset();
  v.actionbarname.clear();
}

// An unknown group or caption does nothing; a Word error from a walk or step ends the action
// silently.
void runaction(ToolContext& ctx, std::u16string_view group, std::u16string_view caption) {
  const CatalogueAction* action = findaction(group, caption);
  if (!action) return;
  try {
    switch (action->walk) {
      case ActionWalk::tables:
        return tablewalk(ctx, *action);
      case ActionWalk::pictures:
        return picturewalk(ctx, *action);
      case ActionWalk::shapes:
        return shapewalk(ctx, *action);
      case ActionWalk::none:
        return runstep(ctx, *action, action->caption);
    }
  } catch (const word::Error&) {
  }
}

// Prepares the window before showing a story: it sets the split, closes any special pane, puts the
// selection in the main text and leaves print preview. It then shows the story the caption names
// and narrows the split again.
void showactionstory(ToolContext& ctx, std::u16string_view caption) {
  word::Application& app = ctx.word;
  ignoring([&] {
    if (window(ctx).splitVertical() < 100) window(ctx).setSplitVertical(100);
  });
  ignoring([&] {
    if (window(ctx).panes().count() >= 2)
      window(ctx).view().setSplitSpecial(word::SpecialPane::none);
  });
  ignoring([&] {
    if (app.selection().storyType() != word::StoryType::mainText) {
      app.activeDocument()->storyRanges(word::StoryType::mainText).characters().item(1).select();
    }
  });
  std::optional<word::ViewType> type;
  ignoring([&] { type = activeview(ctx).type(); });
  // Computed before print preview is left, so that preview counts as paged; if the type could not
  // be read, the view is not paged.
  const bool paged = type == word::ViewType::printView || type == word::ViewType::web ||
                     type == word::ViewType::printPreview;
  ignoring([&] {
    if (type == word::ViewType::printPreview) activeview(ctx).setType(word::ViewType::printView);
  });
  ignoring([&] {
    word::View view = window(ctx).view();
    // In paged views the notes and main text are reached through the seek view, otherwise through
    // a special split pane; header and footer, and comments in paged views, run bar controls.
    if (caption == u"Header And Footer") {
      runbarcontrol(ctx, 762);
    } else if (caption == u"Comments") {
      if (paged) {
        runbarcontrol(ctx, 1594);
      } else {
        view.setSplitSpecial(word::SpecialPane::comments);
      }
    } else if (caption == u"Footnotes") {
      paged ? view.setSeekView(word::SeekView::footnotes)
            : view.setSplitSpecial(word::SpecialPane::footnotes);
    } else if (caption == u"Endnotes") {
      paged ? view.setSeekView(word::SeekView::endnotes)
            : view.setSplitSpecial(word::SpecialPane::endnotes);
    } else if (caption == u"Main Text") {
      paged ? view.setSeekView(word::SeekView::mainDocument)
            : view.setSplitSpecial(word::SpecialPane::none);
    }
  });
  ignoring([&] {
    // With two panes, a split above 20 is brought down to 20.
    if (window(ctx).splitVertical() > 20 && window(ctx).panes().count() >= 2) {
      window(ctx).setSplitVertical(20);
    }
  });
  readablezoom(ctx);
}

}  // namespace wordtools::documents
