#include "platform/word/text/undo_history.h"

namespace word {

void UndoHistory::begin(const std::u16string& name, RepeatFn repeat, bool mergeable, bool inTable) {
  if (replaying_) return;
  if (depth_++ > 0) return;
  openMergeable_ = mergeable;
  openNew_ = true;
  openName_ = name;
  openRepeat_ = std::move(repeat);
  openInTable_ = inTable;
}

void UndoHistory::end() {
  if (replaying_) return;
  if (depth_ == 0 || --depth_ > 0) return;
  if (!openNew_ && !done_.empty()) {
    // The action recorded steps: it is what Repeat offers now, or nothing when it cannot be
    // repeated.
    repeatName_ = openRepeat_ ? openName_ : u"";
    repeat_ = std::move(openRepeat_);
    repeatInTable_ = openInTable_;
  }
  if (!openNew_) lastWasTyping_ = openMergeable_ && openName_ == u"Typing";
  openNew_ = false;
  openRepeat_ = nullptr;
}

bool UndoHistory::typingContinues() const {
  return lastWasTyping_ && !done_.empty() && done_.back().name == u"Typing";
}

void UndoHistory::record(UndoStep step, const std::u16string& defaultName) {
  if (replaying_) return;
  ++changes_;
  undone_.clear();
  if (depth_ == 0) {
    done_.push_back(Action{defaultName, {std::move(step)}});
    lastWasTyping_ = false;
    repeatName_.clear();
    repeat_ = nullptr;
    return;
  }
  if (openNew_) {
    if (openMergeable_ && openName_ == u"Typing" && typingContinues()) {
      done_.back().steps.push_back(std::move(step));
      openNew_ = false;
      return;
    }
    done_.push_back(Action{openName_, {}});
    openNew_ = false;
  }
  done_.back().steps.push_back(std::move(step));
}

std::vector<std::u16string> UndoHistory::undoNames() const {
  std::vector<std::u16string> out;
  for (auto it = done_.rbegin(); it != done_.rend(); ++it) out.push_back(it->name);
  return out;
}

std::vector<std::u16string> UndoHistory::redoNames() const {
  std::vector<std::u16string> out;
  for (auto it = undone_.rbegin(); it != undone_.rend(); ++it) out.push_back(it->name);
  return out;
}

bool UndoHistory::undo(int n) {
  if (done_.empty() || n < 1) return false;
  replaying_ = true;
  for (int i = 0; i < n && !done_.empty(); ++i) {
    Action a = std::move(done_.back());
    done_.pop_back();
    Action inverse{a.name, {}};
    for (auto it = a.steps.rbegin(); it != a.steps.rend(); ++it) {
      inverse.steps.push_back(it->apply());
    }
    undone_.push_back(std::move(inverse));
  }
  replaying_ = false;
  lastWasTyping_ = false;
  ++changes_;
  return true;
}

bool UndoHistory::redo(int n) {
  if (undone_.empty() || n < 1) return false;
  replaying_ = true;
  for (int i = 0; i < n && !undone_.empty(); ++i) {
    Action a = std::move(undone_.back());
    undone_.pop_back();
    Action inverse{a.name, {}};
    for (auto it = a.steps.rbegin(); it != a.steps.rend(); ++it) {
      inverse.steps.push_back(it->apply());
    }
    done_.push_back(std::move(inverse));
  }
  replaying_ = false;
  lastWasTyping_ = false;
  ++changes_;
  return true;
}

void UndoHistory::clear() {
  done_.clear();
  undone_.clear();
  lastWasTyping_ = false;
  repeatName_.clear();
  repeat_ = nullptr;
}

}  // namespace word
