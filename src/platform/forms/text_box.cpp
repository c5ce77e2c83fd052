#include "platform/forms/text_box.h"

#include <algorithm>

#include "platform/forms/form.h"
#include "platform/forms/host.h"
#include "platform/forms/text_metrics.h"

namespace forms {
namespace {
// Inner margins of a text box, left and right together, in points.
constexpr float kTextMargin = 6.0f;
}  // namespace

TextBox::TextBox() { setBackColor(kWindowColor); }

void TextBox::setText(std::u16string v) {
  if (v == text_) return;
  auto keep = lifeline();
  text_ = std::move(v);
  selStart_ = static_cast<std::int32_t>(text_.size());
  selLength_ = 0;
  notify(Property::text);
  fit();
  raiseChange();
}

void TextBox::setSelStart(std::int32_t v) {
  v = std::clamp(v, 0, textLength());
  if (v == selStart_ && selLength_ == 0) return;
  selStart_ = v;
  selLength_ = 0;
  notify(Property::selection);
}

void TextBox::setSelLength(std::int32_t v) {
  v = std::clamp(v, 0, textLength() - selStart_);
  if (v == selLength_) return;
  selLength_ = v;
  notify(Property::selection);
}

std::u16string TextBox::selText() const {
  return text_.substr(static_cast<size_t>(selStart_), static_cast<size_t>(selLength_));
}

void TextBox::setSelText(std::u16string_view v) { replaceSelection(v, false); }

void TextBox::replaceSelection(std::u16string_view with, bool byUser) {
  auto keep = lifeline();
  std::u16string next = text_;
  next.replace(static_cast<size_t>(selStart_), static_cast<size_t>(selLength_), with);
  std::int32_t caret = selStart_ + static_cast<std::int32_t>(with.size());
  if (byUser && maxLength_ > 0 && static_cast<std::int32_t>(next.size()) > maxLength_) return;
  bool changed = next != text_;
  text_ = std::move(next);
  selStart_ = caret;
  selLength_ = 0;
  if (changed) {
    notify(Property::text);
    fit();
    raiseChange();
  } else {
    notify(Property::selection);
  }
}

void TextBox::setMultiLine(bool v) { assign(multiLine_, v, Property::style); }

void TextBox::setWordWrap(bool v) { assign(wordWrap_, v, Property::style); }

void TextBox::setLocked(bool v) { assign(locked_, v, Property::style); }

void TextBox::setPasswordChar(char16_t v) { assign(passwordChar_, v, Property::style); }

void TextBox::setMaxLength(std::int32_t v) {
  if (v == maxLength_) return;
  maxLength_ = std::max(0, v);
  notify(Property::style);
}

void TextBox::setScrollBars(ScrollBars v) { assign(scrollBars_, v, Property::style); }

void TextBox::setAutoSize(bool v) {
  if (!assign(autoSize_, v, Property::style)) return;
  fit();
}

void TextBox::setEnterKeyBehavior(bool v) { assign(enterKeyBehavior_, v, Property::style); }

void TextBox::setTextAlign(TextAlign v) { assign(align_, v, Property::style); }

void TextBox::setSpecialEffect(SpecialEffect v) { assign(effect_, v, Property::style); }

std::int32_t TextBox::lineCount() const {
  if (!multiLine_) return 1;
  float wrap = wordWrap_ ? std::max(1.0f, width() - kTextMargin) : 0.0f;
  return forms::lineCount(font(), text_, wrap);
}

void TextBox::afterResize() { fit(); }

void TextBox::fit() {
  if (!autoSize_ || fitting_) return;
  fitting_ = true;
  Host& host = form().host();
  bool wraps = multiLine_ && wordWrap_;
  TextExtent e = host.measureText(font(), text_, wraps ? std::max(1.0f, width() - kTextMargin) : 0);
  float w = wraps ? width() : e.width + kTextMargin;
  float h = e.height + kTextMargin / 2;
  if (w != width() || h != height()) {
    storeGeometry(left(), top(), w, h);
    notify(Property::geometry);
  }
  fitting_ = false;
}

bool TextBox::clipboardKey(std::int16_t keyCode, std::int16_t shift) {
  ClipboardAction action = clipboardActionOf(keyCode, shift);
  if (action == ClipboardAction::none) return false;
  Host& host = form().host();
  if (action == ClipboardAction::paste) {
    if (locked_) return true;
    std::int32_t room = maxLength_ > 0 ? std::max(0, maxLength_ - (textLength() - selLength_)) : -1;
    replaceSelection(pastedText(host.clipboardText(), multiLine_, room), true);
  } else if (selLength_ > 0 && passwordChar_ == 0) {
    host.setClipboardText(selText());
    if (action == ClipboardAction::cut && !locked_) replaceSelection(u"", true);
  }
  return true;
}

bool TextBox::handleKey(std::int16_t& keyCode, std::int16_t shift) {
  if (clipboardKey(keyCode, shift)) return true;
  std::int32_t len = textLength();
  if (moveTextSelection(keyCode, shift, len, selStart_, selLength_, anchor_)) return true;
  switch (keyCode) {
    case vkDelete:
      if (locked_) return true;
      if (selLength_ == 0 && selStart_ < len) selLength_ = 1;
      replaceSelection(u"", true);
      return true;
    case vkReturn:
      if (multiLine_ && (enterKeyBehavior_ || (shift & kCtrlMask))) {
        if (!locked_) replaceSelection(u"\r\n", true);
        return true;
      }
      return false;
    default:
      return false;
  }
}

void TextBox::handleChar(char16_t ch) {
  if (locked_) return;
  if (ch == vkBack) {
    if (selLength_ == 0 && selStart_ > 0) {
      selStart_ -= 1;
      selLength_ = 1;
    }
    replaceSelection(u"", true);
    return;
  }
  if (ch < 32) return;
  replaceSelection(std::u16string(1, ch), true);
}

bool TextBox::handleClick(std::int16_t, float, float) { return true; }

}  // namespace forms
