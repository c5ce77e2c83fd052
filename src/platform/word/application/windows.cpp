/*
 * Exposes each open document's active window as Word's Windows, indexed from 1 in document order
 * or found by caption.
 */
#include "platform/word/application/windows.h"

#include "base/text.h"
#include "platform/word/application/application.h"
#include "platform/word/document/document.h"
#include "platform/word/text/error.h"

namespace word {

std::int32_t Windows::count() const {
  return static_cast<std::int32_t>(app_.documentList().size());
}

Window& Windows::item(std::int32_t index) const {
  if (index < 1 || index > count()) Error::noSuchMember();
  return app_.documentList()[static_cast<std::size_t>(index - 1)]->activeWindow();
}

Window& Windows::item(std::u16string_view caption) const {
  for (const auto& doc : app_.documentList()) {
    // The caption is matched against the document's name in any case, and the first match wins.
    if (base::equalsNoCase(doc->name(), caption)) return doc->activeWindow();
  }
  Error::noSuchMember();
}

}  // namespace word
