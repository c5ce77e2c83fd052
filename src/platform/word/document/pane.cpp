/*
 * Pane and Panes are handles that hold only a window and a pane index, and each call forwards to
 * the window. Each Pane call except the constructor goes through live(), so the index is checked
 * when the handle is used; a handle to a pane that has since closed raises then, not when it was
 * made.
 */
#include "platform/word/document/pane.h"

#include "platform/word/document/document.h"
#include "platform/word/document/window.h"

namespace word {

// Checks the index against the window's panes on every use.
int Pane::live() const {
  window_->checkPane(index_);
  return index_;
}

std::int32_t Pane::index() const { return live(); }

void Pane::activate() { window_->activatePane(live()); }

void Pane::close() { window_->closePane(live()); }

View Pane::view() const { return View(*window_, live()); }

Range Pane::selectionRange() const { return window_->paneSelection(live()); }

// The flag passed to the window selects the vertical axis (true) or the horizontal one (false).
std::int32_t Pane::verticalPercentScrolled() const {
  return window_->percentScrolled(live(), true);
}

void Pane::setVerticalPercentScrolled(std::int32_t percent) {
  window_->setPercentScrolled(live(), true, percent);
}

std::int32_t Pane::horizontalPercentScrolled() const {
  return window_->percentScrolled(live(), false);
}

void Pane::setHorizontalPercentScrolled(std::int32_t percent) {
  window_->setPercentScrolled(live(), false, percent);
}

// Only the document's being open is checked here; no pane index is involved.
std::int32_t Panes::count() const {
  window_->document().checkOpen();
  return window_->paneCount();
}

// The index is checked before the handle is made.
Pane Panes::item(std::int32_t index) const {
  window_->checkPane(index);
  return Pane(*window_, index);
}

}  // namespace word
