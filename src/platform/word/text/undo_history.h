// The document's undo history: named actions, each a list of reversible steps, with
// Undo(n), Redo(n) and the last repeatable action that the Repeat control offers.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace word {

class Range;

// One reversible step: applying it changes the document and gives the step that undoes it.
struct UndoStep {
  std::function<UndoStep()> apply;
};

// A step that trades a kept value for the one in the document (swap does the trade, and
// anything that must follow it); undoing trades them back.
template <typename T, typename Swap>
UndoStep swapStep(T kept, Swap swap) {
  return UndoStep{[kept = std::move(kept), swap]() mutable {
    swap(kept);
    return swapStep(std::move(kept), swap);
  }};
}

class UndoHistory {
 public:
  // Repeats an action on the current selection's range.
  using RepeatFn = std::function<void(Range&)>;

  // Opens an action; nested opens join the outer one. Steps recorded outside any open
  // action form an action of their own named by the step's default name.
  // Typing that continues a typing action joins it (mergeable, as the selection types).
  // An action that records steps becomes the one Repeat offers, or leaves nothing to repeat
  // when it has no repeat; one that needs a table is offered only in a table.
  void begin(const std::u16string& name, RepeatFn repeat = nullptr, bool mergeable = false,
             bool inTable = false);
  void end();
  void record(UndoStep step, const std::u16string& defaultName);
  // Typing that continues the previous "Typing" action joins it, as Word's does.
  bool typingContinues() const;
  // The next typing starts an action of its own (typing elsewhere than where the last ended).
  void breakTyping() { lastWasTyping_ = false; }

  bool canUndo() const { return !done_.empty(); }
  bool canRedo() const { return !undone_.empty(); }
  // Names of the actions, the most recent first (Word's undo and redo lists).
  std::vector<std::u16string> undoNames() const;
  std::vector<std::u16string> redoNames() const;
  // Undoes or redoes up to n actions; false when there was nothing to undo or redo.
  bool undo(int n = 1);
  bool redo(int n = 1);
  void clear();

  // The last action that can be repeated: its name ("" when none) and the repeat itself.
  std::u16string repeatName() const { return repeatName_; }
  bool canRepeat() const { return static_cast<bool>(repeat_); }
  bool repeatNeedsTable() const { return repeatInTable_; }
  const RepeatFn& repeatAction() const { return repeat_; }

  // Counts every change recorded, undone or redone, so that a document can tell whether it
  // changed since it was saved.
  std::uint64_t changeCount() const { return changes_; }

  // While replaying (undo, redo), nothing is recorded.
  bool replaying() const { return replaying_; }

 private:
  struct Action {
    std::u16string name;
    std::vector<UndoStep> steps;
  };
  std::vector<Action> done_;
  std::vector<Action> undone_;
  int depth_ = 0;
  bool openNew_ = false;
  std::u16string openName_;
  RepeatFn openRepeat_;
  bool openInTable_ = false;
  std::u16string repeatName_;
  RepeatFn repeat_;
  bool repeatInTable_ = false;
  bool replaying_ = false;
  bool lastWasTyping_ = false;
  bool openMergeable_ = false;
  std::uint64_t changes_ = 0;
};

}  // namespace word
