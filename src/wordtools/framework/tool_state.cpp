#include "wordtools/framework/tool_state.h"

#include <utility>

#include "platform/forms/form.h"

namespace wordtools {

FormControlRef& FormControlRef::operator=(forms::Control* control) {
  control_ = control;
  form_.reset();
  if (control) form_ = control->form().weak_from_this();
  return *this;
}

forms::Control* FormControlRef::get() const {
  const std::shared_ptr<forms::Form> form = form_.lock();
  return form && !form->unloaded() ? control_ : nullptr;
}

void ToolState::empty(bool full) {
  // Start from a fresh object so that every value a tool adds is emptied too.
  ToolState fresh;
  fresh.savedwordoptions = std::move(savedwordoptions);
  fresh.pairmaster = pairmaster;
  fresh.lastkeycode = lastkeycode;
  fresh.frame = frame;
  if (!full) fresh.floatingbarlist = std::move(floatingbarlist);
  for (auto* slot : {&autotext, &formatting, &documents}) {
    if (*slot) (*slot)->empty(full);
  }
  fresh.autotext = std::move(autotext);
  fresh.formatting = std::move(formatting);
  fresh.documents = std::move(documents);
  *this = std::move(fresh);
}

}  // namespace wordtools
