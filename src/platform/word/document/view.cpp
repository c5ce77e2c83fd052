/*
 * View and Zoom are thin handles that pass each property to the owning Window with a pane index. A
 * View given pane 0 resolves it to the window's active pane on every call, so one handle follows
 * pane switches. Every View accessor first runs paneIndex, whose checkPane raises once the pane no
 * longer exists. This check runs even for settings that the window or the document holds for all
 * panes.
 */
#include "platform/word/document/view.h"

#include "platform/word/document/document.h"
#include "platform/word/document/window.h"

namespace word {

// Zoom keeps the index that View::zoom resolved, so it stays on that pane rather than following
// the active one.
std::int32_t Zoom::percentage() const { return window_->zoom(pane_); }

void Zoom::setPercentage(std::int32_t percent) { window_->setZoom(pane_, percent); }

int View::paneIndex() const {
  // The index is resolved here and checked on each use, so a handle whose pane has closed raises
  // instead of reading another pane's state.
  int index = pane_ == 0 ? window_->activePaneIndex() : pane_;
  window_->checkPane(index);
  return index;
}

ViewFlags& View::flags() const {
  // Called only for its pane check; the flags live in the window and are the same for every pane.
  paneIndex();
  return window_->flags();
}

ViewType View::type() const { return window_->viewType(paneIndex()); }

void View::setType(ViewType type) { window_->setViewType(paneIndex(), type); }

Zoom View::zoom() const { return Zoom(*window_, paneIndex()); }

bool View::showHiddenText() const {
  // Hidden text and field codes are the document's own settings, reached through the window; the
  // call before is only the pane check.
  paneIndex();
  return window_->document().showHiddenText();
}

void View::setShowHiddenText(bool on) {
  paneIndex();
  window_->document().setShowHiddenText(on);
}

bool View::showFieldCodes() const {
  paneIndex();
  return window_->document().showFieldCodes();
}

void View::setShowFieldCodes(bool on) {
  paneIndex();
  window_->document().setShowFieldCodes(on);
}

bool View::showAll() const { return flags().showAll; }
void View::setShowAll(bool on) { flags().showAll = on; }
bool View::showPicturePlaceHolders() const { return flags().showPicturePlaceHolders; }
void View::setShowPicturePlaceHolders(bool on) { flags().showPicturePlaceHolders = on; }
bool View::showDrawings() const { return flags().showDrawings; }
void View::setShowDrawings(bool on) { flags().showDrawings = on; }
bool View::showHighlight() const { return flags().showHighlight; }
void View::setShowHighlight(bool on) { flags().showHighlight = on; }
bool View::draft() const { return flags().draft; }
void View::setDraft(bool on) { flags().draft = on; }
bool View::tableGridlines() const { return flags().tableGridlines; }
void View::setTableGridlines(bool on) { flags().tableGridlines = on; }

SeekView View::seekView() const { return window_->seekView(paneIndex()); }

void View::setSeekView(SeekView seek) { window_->setSeekView(paneIndex(), seek); }

SpecialPane View::splitSpecial() const {
  // The special pane belongs to the window, not to this pane, so only the check uses the pane.
  paneIndex();
  return window_->specialPane();
}

void View::setSplitSpecial(SpecialPane pane) {
  paneIndex();
  window_->setSpecialPane(pane);
}

}  // namespace word
