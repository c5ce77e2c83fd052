// A document's attached template, as Word's AttachedTemplate sets it.
#include "base/text.h"
#include "platform/word/application/application.h"
#include "platform/word/application/templates.h"
#include "platform/word/document/document.h"
#include "platform/word/text/error.h"

namespace word {

// "Normal", or Normal's own name in any letter case, gives Normal itself; any other name goes
// through loadTemplate, which may raise before anything changes.
void Document::setAttachedTemplate(std::u16string_view fullName) {
  checkOpen();
  if (!application_) Error::notAvailable();
  std::shared_ptr<Template> normal = application_->normalTemplate();
  std::shared_ptr<Template> t =
      base::equalsNoCase(fullName, u"Normal") || base::equalsNoCase(fullName, normal->name())
          ? normal
          : application_->loadTemplate(fullName);
  // This is cleared before the same-template check, so reattaching the current template still
  // drops it.
  templateOnFile_.clear();
  if (t == attachedTemplate_) return;
  attachedTemplate_ = std::move(t);
  setSaved(false);
}

void Document::setUpdateStylesOnOpen(bool on) {
  // Setting the same value leaves Saved as it was.
  if (on == updateStylesOnOpen_) return;
  updateStylesOnOpen_ = on;
  setSaved(false);
}

}  // namespace word
