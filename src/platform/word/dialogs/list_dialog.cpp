// Bullets and Numbering: a look from the gallery and the number the list starts at.
#include "base/number.h"
#include "platform/word/dialogs/acting_dialogs.h"
#include "platform/word/document/lists.h"
#include "platform/word/document/range.h"

namespace word {

ActingDialog bulletsAndNumberingDialog() {
  ActingDialog d{u"Bullets and Numbering", {}};
  d.fields.push_back(
      {u"Gallery", u"List:", FieldKind::choice, listGallery(),
       [](const Range& r) { return r.listFormat().galleryLook(); },
       [](Range& r, const std::u16string& v) { r.listFormat().applyGalleryLook(v); }});
  // After the look, so that a new list starts where it is asked to.
  d.fields.push_back({u"StartAt",
                      u"Start at:",
                      FieldKind::number,
                      {},
                      [](const Range& r) {
                        std::int32_t start = r.listFormat().startAt();
                        return start > 0 ? base::cstr(start) : std::u16string(u"1");
                      },
                      [](Range& r, const std::u16string& v) {
                        r.listFormat().restartAt(static_cast<std::int32_t>(base::val(v)));
                      }});
  return d;
}

}  // namespace word
