// Vadiv Ireveruro Dovaro's catalogue as data: the menu groups in list order, each group's
// actions with the tip shown for them, and what each action does to the active document.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace wordtools::documents {

// What an action does once the run has made its document the active one.
enum class ActionStep {
  close,       // ActiveDocument.Close with `number` as SaveChanges
  save,        // ActiveDocument.Save
  dialog,      // Word's dialog box `number`
  barcontrol,  // the hidden bar's control of id `number`
  view,        // view type `number` by the view rule
  undo,
  redo,
  selectstory,   // selects the selection's story
  storystart,    // the selection collapsed to the story's start
  storyend,      // ... to its end
  story,         // showactionstory with the caption
  zoom,          // the last pane, then the Zoom dialog box (`number`)
  formatter,     // the Formatter on the selection
  lockfields,    // every field of the story locked
  unlockfields,  // ... unlocked
  updatefields,  // the story's Fields.Update
  unlinkfields,  // the story's Fields.Unlink
  gridlines,     // the active pane's table gridlines: `number` 1 shown, 0 hidden
  split,         // ActiveWindow.SplitVertical = `number`
};

// The items a walk visits, running the step on each.
enum class ActionWalk { none, tables, pictures, shapes };

struct CatalogueAction {
  std::u16string_view caption;
  std::u16string_view description;  // the action list's tip; "" for none
  ActionStep step;
  std::int32_t number = 0;
  ActionWalk walk = ActionWalk::none;
};

struct CatalogueGroup {
  std::u16string_view name;
  std::vector<CatalogueAction> actions;
};

// The eight groups in list order.
const std::vector<CatalogueGroup>& multidocumentscatalogue();
// The group of that name (any case); nullptr when the catalogue has none.
const CatalogueGroup* findactiongroup(std::u16string_view group);
// The action of that group and caption (any case); nullptr when the catalogue has none.
const CatalogueAction* findaction(std::u16string_view group, std::u16string_view caption);
// The built-in control the hidden bar carries for an action caption (any case), 0 for an
// action that needs no bar.
std::int32_t actioncontrolid(std::u16string_view caption);

}  // namespace wordtools::documents
