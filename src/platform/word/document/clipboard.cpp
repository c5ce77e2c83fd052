/*
 * Holds one clipboard payload at a time (rich text, a picture or a button face) and carries out
 * copy, copy-as-picture and paste over document ranges. Each setter first clears, which takes a
 * fresh process-wide stamp and empties both payloads, so only the new kind's data remains. Paste
 * opens a named document action whose repeat pastes the services' clipboard at the repeated range.
 * It then inserts text as it is, or wraps a picture in a one-character anchor whose source is the
 * picture data.
 */
#include "platform/word/document/clipboard.h"

#include <atomic>

#include "platform/word/document/document.h"
#include "platform/word/document/document_services.h"
#include "platform/word/document/range.h"
#include "platform/word/text/error.h"
#include "platform/word/text/items.h"
#include "platform/word/text/story.h"

namespace word {

std::uint64_t Clipboard::nextStamp() {
  // Being atomic and starting at 1, stamps stay distinct across threads and never equal the zero a
  // new clipboard holds.
  static std::atomic<std::uint64_t> next{1};
  return next++;
}

void Clipboard::clear() {
  stamp_ = nextStamp();
  kind_ = Kind::empty;
  text_ = {};
  picture_ = {};
}

void Clipboard::setText(RichText text) {
  clear();
  kind_ = Kind::text;
  text_ = std::move(text);
}

void Clipboard::setPicture(Picture picture) {
  clear();
  kind_ = Kind::picture;
  picture_ = std::move(picture);
}

void Clipboard::setButtonFace(Picture face) {
  clear();
  kind_ = Kind::buttonFace;
  picture_ = std::move(face);
}

const Picture* Clipboard::picture() const {
  // A button face answers here too, so it pastes as an inline picture just as a picture does.
  return kind_ == Kind::picture || kind_ == Kind::buttonFace ? &picture_ : nullptr;
}

void copyRange(Clipboard& clipboard, const Range& range) { clipboard.setText(copyRich(range)); }

void copyAsPicture(Clipboard& clipboard, const Range& range) {
  if (clipboard.copyAsPictureFault()) Error::notAvailable();
  // Only the range's shown text goes into the picture; its formatting is dropped.
  clipboard.setPicture(Picture{copyRich(range).shownText()});
}

Range paste(const Clipboard& clipboard, const Range& where) {
  // Repeat pastes what the clipboard holds then.
  Document::Action act(where.document(), u"Paste", [](Range& r) {
    DocumentServices* services = r.document().services();
    if (services == nullptr) Error::commandFailed();
    afterInserted(r, paste(services->clipboard(), r));
  });
  Range pasted = where.duplicate();
  if (const RichText* text = clipboard.text()) {
    insertRich(pasted, *text, true, u"Paste");
  } else if (const Picture* picture = clipboard.picture()) {
    RichText rich = RichText::plain(std::u16string(1, ch::pictureAnchor));
    RichPicture& p = rich.pictures.emplace_back();
    p.source = picture->data;
    insertRich(pasted, rich, true, u"Paste");
  } else {
    // An empty clipboard reaches this branch, which raises 4198.
    Error::commandFailed();
  }
  return pasted;
}

}  // namespace word
