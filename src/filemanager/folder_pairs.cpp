// The folder pairs of the main dialog: Add, Remove, Clear, the Delete mode that drops the
// targets, and the two lists kept side by side.
#include <algorithm>

#include "base/text.h"
#include "common/dialog_helpers.h"
#include "common/list_helpers.h"
#include "filemanager/file_ops.h"
#include "filemanager/folder_pair.h"
#include "filemanager/main_form.h"
#include "platform/forms/constants.h"

namespace filemanager {

namespace {

constexpr std::size_t kMaxFolderLength = 2000;
constexpr float kPairWidth = 150.0f;
constexpr float kSourceOnlyWidth = 314.0f;

}  // namespace

void MainForm::enableFolderButtons(bool on) {
  for (forms::CommandButton* c :
       {&CommandButton4, &CommandButton1, &CommandButton10, &CommandButton9}) {
    c->setEnabled(on);
  }
}

// The pair to start the folder browsers near: the selected one, else the last; -1 for none.
std::int32_t MainForm::nearpair() const {
  const std::int32_t count = ListBox1.listCount();
  const std::int32_t row = ListBox1.listIndex();
  return row >= 0 && row < count ? row : count - 1;
}

// Refused now rather than skipped in the run.
bool MainForm::reachablefolder(const std::u16string& folder, std::u16string_view kind) {
  const auto refused = unreachablefolder(folder, kind);
  if (!refused) return true;
  host().msgBox(*refused, forms::vbExclamation, caption());
  return false;
}

void MainForm::addfolderpair() {
  stopTimer();
  const std::int32_t near = nearpair();
  const auto source = host().browseForFolder(u"Please Select Source Folder :",
                                             near >= 0 ? ListBox1.list(near) : u"");
  if (!source) return startTimer();
  if (!reachablefolder(*source, u"Source")) return startTimer();
  std::u16string target;
  if (!deleteMode()) {
    const std::u16string nearTarget =
        near >= 0 && near < ListBox2.listCount() ? ListBox2.list(near) : *source;
    for (;;) {
      const auto chosen = host().browseForFolder(u"Please Select Target Folder :", nearTarget);
      if (!chosen) return startTimer();
      if (!reachablefolder(*chosen, u"Target")) return startTimer();
      const PairConflict conflict = pairconflict(*source, *chosen);
      if (conflict == PairConflict::none) {
        target = *chosen;
        break;
      }
      host().msgBox(conflict == PairConflict::same
                        ? u"Source Folder And Target Folder Can NOT Be A Same Folder."
                        : u"Target Folder Can NOT Be Inside Source Folder.",
                    forms::vbExclamation, caption());
    }
  }
  if (source->size() > kMaxFolderLength || target.size() > kMaxFolderLength) {
    host().msgBox(u"Folder Name length is 2,000 Characters Max.", forms::vbInformation, caption());
    return startTimer();
  }
  // Folders differing only in letter case are different folders here.
  for (std::int32_t i = 0; i < ListBox1.listCount(); ++i) {
    if (ListBox1.list(i) != *source) continue;
    if (deleteMode()) return startTimer();
    if (i < ListBox2.listCount() && ListBox2.list(i) == target) return startTimer();
  }
  ListBox1.addItem(*source);
  ListBox1.setListIndex(ListBox1.listCount() - 1);
  if (!deleteMode()) ListBox2.addItem(target);
  layoutfolderlists();
  if (ListBox1.listCount() > 0) enableFolderButtons(true);
  startTimer();
}

void MainForm::removefolderpair() {
  const std::int32_t row = ListBox1.listIndex();
  if (ListBox1.listCount() == 0 || row < 0) return;
  stopTimer();
  ListBox1.removeItem(row);
  if (ListBox2.listCount() > row) ListBox2.removeItem(row);
  layoutfolderlists();
  if (ListBox1.listCount() == 0) {
    enableFolderButtons(false);
    common::trysetfocus(CommandButton3);
  }
  startTimer();
}

void MainForm::clearfolderpairs() {
  if (ListBox1.listCount() == 0) return;
  ListBox1.clear();
  ListBox2.clear();
  layoutfolderlists();
  enableFolderButtons(false);
  common::trysetfocus(CommandButton3);
}

void MainForm::folderListKeyUp(std::int16_t keyCode, std::int16_t shift) {
  if (pendingshortcut_ != 0) runshortcut();
  // Sources added in Delete mode have no target row, so only the source list must have rows.
  if (keyCode == forms::vkDelete && shift == 0 && ListBox1.listCount() > 0) removefolderpair();
}

void MainForm::enterdeletemode() {
  if (!OptionButton5.value()) return;
  OptionButton4.setValue(false);
  OptionButton3.setValue(false);
  ListBox2.setEnabled(false);
  ListBox2.setVisible(false);
  Label2.setVisible(false);
  ListBox1.setWidth(kSourceOnlyWidth);
  const std::int32_t before = ListBox1.listCount();
  // Every source once, at its first place; its target row goes with a dropped one.
  for (std::int32_t i = 0; i + 1 < ListBox1.listCount(); ++i) {
    for (std::int32_t j = i + 1; j < ListBox1.listCount(); ++j) {
      if (ListBox1.list(j) != ListBox1.list(i)) continue;
      ListBox1.removeItem(j);
      if (j < ListBox2.listCount()) ListBox2.removeItem(j);
      --j;
    }
  }
  if (ListBox1.listCount() != before) layoutfolderlists();
}

bool MainForm::leavedeletemode() {
  if (ListBox1.listCount() > ListBox2.listCount()) {
    // The sources added in Delete mode have no target.
    while (ListBox1.listCount() > ListBox2.listCount()) {
      ListBox1.removeItem(ListBox1.listCount() - 1);
    }
    layoutfolderlists();
    if (ListBox1.listCount() == 0) enableFolderButtons(false);
  }
  if (!ListBox2.enabled()) {
    ListBox2.setEnabled(true);
    ListBox2.setVisible(true);
    Label2.setVisible(true);
  }
  ListBox1.setWidth(kPairWidth);
  return true;
}

void MainForm::layoutfolderlists() {
  const std::int32_t selected = ListBox1.listIndex();
  ListBox1.setHeight(115);
  ListBox2.setHeight(115);
  common::fitlistcolumns(host(), ListBox1);
  common::fitlistcolumns(host(), ListBox2);
  const float column = std::max(ListBox1.columnWidth(), ListBox2.columnWidth());
  ListBox1.setColumnWidths(column);
  ListBox2.setColumnWidths(column);
  if (ListBox1.listCount() > 0) {
    ListBox1.setListIndex(std::min(selected, ListBox1.listCount() - 1));
    if (ListBox1.listCount() == ListBox2.listCount()) ListBox2.setListIndex(ListBox1.listIndex());
  }
  // Both lists snap to whole rows; keep them the same height within the band.
  common::settleheight(ListBox1, 115, 110, 120);
  if (ListBox2.height() != ListBox1.height()) {
    ListBox2.setHeight(ListBox1.height());
    if (ListBox2.height() < 110 || ListBox2.height() > 120) {
      common::settleheight(ListBox2, 115, 110, 120);
    }
  }
  repaint();
}

void MainForm::syncfolderlists() {
  if (ListBox1.listCount() > 0) {
    if (ListBox1.listIndex() < 0) ListBox1.setListIndex(0);
    if (ListBox2.listCount() == ListBox1.listCount()) {
      if (ListBox2.listIndex() < 0) ListBox2.setListIndex(0);
      forms::ListBox& leader = leadinglist_ == 1 ? ListBox1 : ListBox2;
      forms::ListBox& follower = leadinglist_ == 1 ? ListBox2 : ListBox1;
      if (follower.topIndex() != leader.topIndex()) follower.setTopIndex(leader.topIndex());
      if (follower.listIndex() != leader.listIndex()) follower.setListIndex(leader.listIndex());
    }
  }
  if (ListBox2.enabled()) {
    if (ListBox1.width() != kPairWidth) ListBox1.setWidth(kPairWidth);
    if (ListBox2.width() != kPairWidth) ListBox2.setWidth(kPairWidth);
  } else if (ListBox1.width() != kSourceOnlyWidth) {
    ListBox1.setWidth(kSourceOnlyWidth);
  }
}

}  // namespace filemanager
