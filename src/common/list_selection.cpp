#include "common/list_selection.h"

#include "common/help_panel.h"
#include "common/row_index_list.h"
#include "platform/forms/constants.h"
#include "platform/forms/list_box.h"

namespace common {

namespace {

bool isNavigationKey(std::int32_t key) {
  return (key >= forms::vkPrior && key <= forms::vkHome) || key == forms::vkUp ||
         key == forms::vkDown;
}

// Switching the mode off and on clears every row at once, which is far quicker on a long list
// than unselecting row by row.
void clearSelection(forms::ListBox* list) {
  if (list == nullptr) return;
  const auto mode = list->multiSelect();
  list->setMultiSelect(forms::MultiSelect::single);
  list->setMultiSelect(mode);
}

void setRows(forms::ListBox* list, const std::vector<std::int32_t>& rows, bool value) {
  if (list == nullptr) return;
  for (auto row : rows) {
    if (list->selected(row) != value) list->setSelected(row, value);
  }
}

void restorePosition(forms::ListBox* list, std::int32_t idx, std::int32_t top) {
  if (list == nullptr) return;
  if (list->listIndex() != idx) list->setListIndex(idx);
  if (list->topIndex() != top) list->setTopIndex(top);
}

}  // namespace

void adjustlistkey(std::int16_t keyCode, std::int16_t& shift, MultiSelectState& state) {
  if ((keyCode == forms::vkSpace && shift != forms::kCtrlMask) ||
      (isNavigationKey(keyCode) && shift > 3)) {
    shift = forms::kCtrlMask;
  }
  state.storedKey = keyCode;
  state.storedShift = shift;
}

std::int32_t keepmultiselection(std::int32_t keyCode, std::int16_t& shift, MultiSelectState& state,
                                forms::ListBox& list, forms::ListBox* partner, bool writeRows) {
  std::int32_t count = rowListCount(state.selection);
  const std::int32_t idx = list.listIndex();
  if (list.listCount() == 0 || idx < 0) return count;
  const std::int32_t top = list.topIndex();
  restorePosition(partner, idx, top);

  std::u16string& s = state.selection;
  if (list.listCount() > 1) {
    const bool click = keyCode == kMouseClick;
    const bool handled = click || (keyCode == forms::vkSpace && shift == 2) ||
                         (isNavigationKey(keyCode) && (shift == 0 || shift == 1 || shift == 3));
    if (!handled) return count;

    const std::int16_t shiftOnEntry = shift;
    if (click && shift > 3) shift = 2;
    std::u16string old = s;
    s.clear();
    bool applied = false;
    bool selectCaretOnly = false;

    if (shift == 0) {
      s = rowEntry(idx);
      state.anchor = idx;
      if (!click) {
        clearSelection(partner);
        selectCaretOnly = true;
      }
    } else if (shift == 1 || shift == 3) {
      s = rowRange(state.anchor, idx);
    } else {
      if (list.selected(idx)) {
        s = rowEntry(idx);
      } else if (rowListCount(old) <= 1) {
        // The last selected row may not become unselected.
        clearSelection(&list);
        clearSelection(partner);
        list.setSelected(idx, true);
        s = rowEntry(idx);
        old.clear();
        applied = true;
      }
      state.anchor = idx;
      if (partner != nullptr) partner->setSelected(idx, list.selected(idx));
      // The list control has toggled the row itself.
      if (keyCode == forms::vkSpace || (click && (shiftOnEntry == 2 || shiftOnEntry == 6))) {
        applied = true;
      }
    }

    if (!selectCaretOnly) {
      if (shift == 3 && !old.empty()) {
        const std::int32_t reference = click ? state.anchor : state.previousRow;
        s = mergeExtendedRange(old, s, reference, state.anchor, idx);
      } else if (shift == 2 && !old.empty() && old != s) {
        s = mergeToggledRow(old, s, idx, list.listCount() - 1);
      }

      const bool write = !applied && writeRows;
      const bool afresh = click || s.empty() || rowListCount(old) >= rowListCount(s) + 20;
      if (write && afresh) {
        clearSelection(&list);
        clearSelection(partner);
      }
      if (!s.empty()) {
        count = rowListCount(s);
        if (write) {
          if (afresh) {
            const auto rows = rowListRows(s);
            setRows(&list, rows, true);
            setRows(partner, rows, true);
          } else {
            const auto delta = selectionDelta(old, s);
            setRows(&list, delta.select, true);
            setRows(partner, delta.select, true);
            setRows(&list, delta.unselect, false);
            setRows(partner, delta.unselect, false);
          }
        }
        restorePosition(&list, idx, top);
        restorePosition(partner, idx, top);
        return count;
      }
    }
  }

  // One row, a plain key, or nothing left selected: the caret row alone.
  list.setSelected(idx, true);
  if (partner != nullptr) partner->setSelected(idx, true);
  s = rowEntry(idx);
  count = 1;
  restorePosition(&list, idx, top);
  restorePosition(partner, idx, top);
  return count;
}

void movelistcaret(forms::ListBox& list, std::int16_t& keyCode) {
  const std::int32_t last = list.listCount() - 1;
  const std::int32_t current = list.listIndex();
  if (last < 0) return;
  std::int32_t target = current;
  switch (keyCode) {
    case forms::vkSpace:
      if (current >= 0) list.setSelected(current, !list.selected(current));
      keyCode = 0;
      return;
    case forms::vkDown:
      target = current >= last ? 0 : current + 1;
      break;
    case forms::vkUp:
      target = current <= 0 ? last : current - 1;
      break;
    case forms::vkHome:
      target = 0;
      break;
    case forms::vkEnd:
      target = last;
      break;
    case forms::vkNext:
      if (current >= last) {
        target = 0;
        break;
      }
      list.setTopIndex(current);
      if (list.topIndex() != current) {
        target = last;  // the list cannot scroll that far
        break;
      }
      // Step down until the list scrolls: the row before is the last of the page.
      {
        std::int32_t row = current;
        bool scrolled = false;
        while (row < last) {
          list.setListIndex(++row);
          if (list.topIndex() != current) {
            scrolled = true;
            break;
          }
        }
        if (scrolled) {
          list.setTopIndex(current);
          target = list.listIndex() - 1;
        } else {
          target = last;
        }
      }
      break;
    case forms::vkPrior:
      if (current <= 0) {
        target = last;
        break;
      }
      // Step up a row at a time from the page's top until coming back to the caret's row
      // scrolls: then the page that ends at the caret's row begins one row lower.
      {
        std::int32_t row = current;
        std::int32_t noted = list.topIndex();
        bool reachedTop = false;
        for (;;) {
          list.setListIndex(row - 1);
          noted = list.topIndex();
          list.setListIndex(current);
          if (list.topIndex() != noted) break;
          row = noted;
          list.setListIndex(row);
          if (row <= 0) {
            reachedTop = true;
            break;
          }
        }
        if (reachedTop) {
          target = 0;
        } else {
          list.setTopIndex(noted + 1);
          target = noted + 1;
        }
      }
      break;
    default:
      return;
  }
  list.setListIndex(target);
  keyCode = 0;
}

std::int32_t onlistmouseup(std::int16_t& shift, MultiSelectState& state, std::int16_t button,
                           std::u16string_view topic, forms::Form& dialog, forms::ListBox& list,
                           forms::ListBox* partner) {
  if (button == forms::kRightButton) {
    askforhelp(dialog, topic, 0);
    return rowListCount(state.selection);
  }
  return keepmultiselection(kMouseClick, shift, state, list, partner);
}

}  // namespace common
