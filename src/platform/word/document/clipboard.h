// The clipboard: a range's text with its formatting, a picture (a selection copied as one),
// or a button's face. Pictures and faces are opaque: they are only copied and pasted.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/word/document/rich_text.h"

namespace word {

class Range;

struct Picture {
  std::u16string data;
  bool operator==(const Picture&) const = default;
};

class Clipboard {
 public:
  enum class Kind { empty, text, picture, buttonFace };

  Kind kind() const { return kind_; }
  void clear();
  void setText(RichText text);
  void setPicture(Picture picture);
  void setButtonFace(Picture face);
  // The text, when the clipboard holds text.
  const RichText* text() const { return kind_ == Kind::text ? &text_ : nullptr; }
  // The picture or the face: a button's face can be pasted from either.
  const Picture* picture() const;
  // Test switch: CopyAsPicture fails (4605) while it is on.
  void setCopyAsPictureFault(bool on) { copyAsPictureFault_ = on; }
  bool copyAsPictureFault() const { return copyAsPictureFault_; }
  // When it was last filled or emptied, on a count all clipboards of the process share: a
  // stamp later than another event's is newer than that event.
  std::uint64_t stamp() const { return stamp_; }
  static std::uint64_t nextStamp();

 private:
  Kind kind_ = Kind::empty;
  std::uint64_t stamp_ = 0;
  RichText text_;
  Picture picture_;
  bool copyAsPictureFault_ = false;
};

// Word's Copy of a range: its text, formatting and pictures.
void copyRange(Clipboard& clipboard, const Range& range);
// Word's CopyAsPicture: the range as one opaque picture; raises 4605 while the clipboard's
// fault switch is on.
void copyAsPicture(Clipboard& clipboard, const Range& range);
// Word's Paste over the range: text with its formatting, or a picture as an inline picture.
// Returns the pasted range; raises 4198 when the clipboard is empty.
Range paste(const Clipboard& clipboard, const Range& where);

}  // namespace word
