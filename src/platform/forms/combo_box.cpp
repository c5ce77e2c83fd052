#include "platform/forms/combo_box.h"

#include <algorithm>

#include "base/text.h"
#include "platform/forms/form.h"
#include "platform/forms/host.h"

namespace forms {
namespace {
// Width of the drop button at the right edge, in points.
constexpr float kDropButtonWidth = 12.0f;
}  // namespace

namespace {
// A pause longer than this starts a new search in a drop-down list.
constexpr std::int64_t kTypeAheadMs = 1000;
}  // namespace

// Forms' combo boxes complete what is typed from the list; list boxes match the first letter.
ComboBox::ComboBox() : ListControl(MatchEntry::complete) {}

void ComboBox::setStyle(ComboStyle v) { assign(style_, v, Property::style); }

bool ComboBox::setText(std::u16string v) {
  std::int32_t row = findExact(v);
  if (style_ == ComboStyle::dropDownList && row < 0 && !v.empty()) return false;
  applyText(std::move(v), false, true);
  return true;
}

void ComboBox::applyText(std::u16string v, bool byUser, bool match, std::int32_t caret,
                         std::int32_t selLength) {
  (void)byUser;
  auto keep = lifeline();
  std::int32_t row = match ? findExact(v) : listIndex();
  bool textChanged = v != text_;
  bool indexChanged = row != listIndex();
  if (!textChanged && !indexChanged && caret < 0) return;
  const auto size = static_cast<std::int32_t>(v.size());
  // The caret is where the edit leaves it before Change runs, so that a handler may move it.
  selStart_ = caret < 0 ? size : std::min(caret, size);
  selLength_ = caret < 0 ? 0 : std::clamp(selLength, 0, size - selStart_);
  if (!textChanged && !indexChanged) {
    notify(Property::selection);
    return;
  }
  text_ = std::move(v);
  storeListIndex(row);
  if (textChanged) notify(Property::text);
  if (indexChanged) notify(Property::listIndex);
  notify(Property::selection);
  raiseChange();
  if (indexChanged && row >= 0) raiseClick();
}

bool ComboBox::setListIndex(std::int32_t v) {
  if (v < -1 || v >= listCount()) return false;
  if (v == listIndex()) return true;
  auto keep = lifeline();
  storeListIndex(v);
  if (v >= 0) {
    text_ = rows_[static_cast<size_t>(v)][0];
  } else if (style_ == ComboStyle::dropDownList) {
    text_.clear();
  }
  selStart_ = 0;
  selLength_ = static_cast<std::int32_t>(text_.size());
  notify(Property::listIndex);
  notify(Property::text);
  listIndexChanged(false);
  return true;
}

void ComboBox::listIndexChanged(bool) {
  raiseChange();
  if (listIndex() >= 0) raiseClick();
}

void ComboBox::rowRemoved(std::int32_t) {}

void ComboBox::setSelStart(std::int32_t v) {
  v = std::clamp(v, 0, static_cast<std::int32_t>(text_.size()));
  if (v == selStart_ && selLength_ == 0) return;
  selStart_ = v;
  selLength_ = 0;
  notify(Property::selection);
}

void ComboBox::setSelLength(std::int32_t v) {
  v = std::clamp(v, 0, static_cast<std::int32_t>(text_.size()) - selStart_);
  if (v == selLength_) return;
  selLength_ = v;
  notify(Property::selection);
}

std::u16string ComboBox::selText() const {
  return text_.substr(static_cast<size_t>(selStart_), static_cast<size_t>(selLength_));
}

void ComboBox::setSelText(std::u16string_view v) {
  std::u16string next = text_;
  next.replace(static_cast<size_t>(selStart_), static_cast<size_t>(selLength_), v);
  std::int32_t caret = selStart_ + static_cast<std::int32_t>(v.size());
  applyText(std::move(next), false, true, caret);
}

void ComboBox::setMaxLength(std::int32_t v) {
  if (v == maxLength_) return;
  maxLength_ = std::max(0, v);
  notify(Property::style);
}

void ComboBox::setListRows(std::int32_t v) {
  if (v == listRows_) return;
  listRows_ = std::max(1, v);
  notify(Property::style);
}

void ComboBox::setListWidth(float v) {
  if (v == listWidth_) return;
  listWidth_ = std::max(0.0f, v);
  notify(Property::style);
}

void ComboBox::setShowDropButtonWhen(ShowDropButtonWhen v) {
  assign(showDrop_, v, Property::style);
}

void ComboBox::dropDown() {
  if (dropped_ || !effectivelyEnabled() || !effectivelyVisible()) return;
  dropped_ = true;
  notify(Property::dropDown);
  raise(onDropButtonClick);
}

void ComboBox::closeDropDown() {
  if (!dropped_) return;
  dropped_ = false;
  notify(Property::dropDown);
  raise(onDropButtonClick);
}

void ComboBox::propertyChanged(Property p) {
  if ((p == Property::enabled && !enabled()) || (p == Property::visible && !visible())) {
    closeDropDown();
  }
}

void ComboBox::chooseByUser(std::int32_t row) {
  if (row < 0 || row >= listCount()) return;
  setListIndex(row);
  selStart_ = 0;
  selLength_ = static_cast<std::int32_t>(text_.size());
}

bool ComboBox::clipboardKey(std::int16_t keyCode, std::int16_t shift) {
  ClipboardAction action = clipboardActionOf(keyCode, shift);
  if (action == ClipboardAction::none || style_ == ComboStyle::dropDownList) return false;
  Host& host = form().host();
  if (action == ClipboardAction::paste) {
    std::int32_t len = static_cast<std::int32_t>(text_.size());
    std::int32_t room = maxLength_ > 0 ? std::max(0, maxLength_ - (len - selLength_)) : -1;
    setSelText(pastedText(host.clipboardText(), false, room));
  } else if (selLength_ > 0) {
    host.setClipboardText(selText());
    if (action == ClipboardAction::cut) eraseSelection();
  }
  return true;
}

bool ComboBox::handleKey(std::int16_t& keyCode, std::int16_t shift) {
  if (clipboardKey(keyCode, shift)) return true;
  bool alt = (shift & kAltMask) != 0;
  if ((keyCode == vkDown && alt) || (keyCode == vkF4 && shift == 0)) {
    if (dropped_) {
      closeDropDown();
    } else {
      dropDown();
    }
    return true;
  }
  if ((keyCode == vkEscape || keyCode == vkReturn) && shift == 0 && dropped_) {
    closeDropDown();
    return true;
  }
  std::int32_t n = listCount();
  std::int32_t i = listIndex();
  switch (keyCode) {
    case vkUp:
      if (n > 0) chooseByUser(i < 0 ? 0 : std::max(0, i - 1));
      return true;
    case vkDown:
      if (n > 0) chooseByUser(i < 0 ? 0 : std::min(n - 1, i + 1));
      return true;
    case vkPrior:
      if (n > 0) chooseByUser(i < 0 ? 0 : std::max(0, i - (listRows_ - 1)));
      return true;
    case vkNext:
      if (n > 0) chooseByUser(i < 0 ? 0 : std::min(n - 1, i + (listRows_ - 1)));
      return true;
    default:
      break;
  }
  if (style_ == ComboStyle::dropDownList) {
    if (keyCode == vkHome && n > 0) chooseByUser(0);
    if (keyCode == vkEnd && n > 0) chooseByUser(n - 1);
    return keyCode == vkHome || keyCode == vkEnd;
  }
  std::int32_t len = static_cast<std::int32_t>(text_.size());
  if (moveTextSelection(keyCode, shift, len, selStart_, selLength_, anchor_)) return true;
  switch (keyCode) {
    case vkDelete:
      if (selLength_ == 0 && selStart_ < len) selLength_ = 1;
      eraseSelection();
      return true;
    default:
      return false;
  }
}

void ComboBox::eraseSelection() {
  std::u16string next = text_;
  next.erase(static_cast<size_t>(selStart_), static_cast<size_t>(selLength_));
  std::int32_t caret = selStart_;
  // Deleting does not complete again.
  applyText(std::move(next), true, true, caret);
}

void ComboBox::handleChar(char16_t ch) {
  if (ch == vkBack && style_ != ComboStyle::dropDownList) {
    if (selLength_ == 0 && selStart_ > 0) {
      selStart_ -= 1;
      selLength_ = 1;
    }
    eraseSelection();
    return;
  }
  if (ch < 32) return;
  if (style_ == ComboStyle::dropDownList) {
    if (matchEntry() == MatchEntry::none) return;
    // Complete: letters typed in quick succession search together, from the chosen row on; a
    // first letter (or the same letter again) goes on to the next row that starts with it.
    std::int64_t now = form().host().clock().monotonicMs();
    bool goOn = matchEntry() == MatchEntry::complete && !typedRun_.empty() &&
                now - typedAt_ <= kTypeAheadMs;
    typedRun_ = goOn ? typedRun_ + ch : std::u16string(1, ch);
    typedAt_ = now;
    bool sameLetter = std::all_of(typedRun_.begin(), typedRun_.end(), [&](char16_t c) {
      return base::toUpper(c) == base::toUpper(typedRun_[0]);
    });
    std::int32_t row = -1;
    if (!sameLetter) row = findPrefix(typedRun_, listIndex() - 1);
    if (row < 0) {
      // Nothing starts with the whole run: the letter starts a new one.
      if (!sameLetter) typedRun_ = std::u16string(1, ch);
      row = findPrefix(typedRun_.substr(0, 1), listIndex());
    }
    if (row >= 0) chooseByUser(row);
    return;
  }
  typeChar(ch);
}

void ComboBox::typeChar(char16_t ch) {
  std::u16string typed = text_.substr(0, static_cast<size_t>(selStart_));
  typed += ch;
  std::u16string rest = text_.substr(static_cast<size_t>(
      std::min<std::int32_t>(static_cast<std::int32_t>(text_.size()), selStart_ + selLength_)));
  if (maxLength_ > 0 && static_cast<std::int32_t>(typed.size() + rest.size()) > maxLength_) return;
  std::int32_t caret = static_cast<std::int32_t>(typed.size());
  if (matchEntry() == MatchEntry::complete && rest.empty()) {
    std::int32_t row = findPrefix(typed, -1);
    if (row >= 0) {
      // The box shows the whole row, the completed part selected.
      const std::u16string& completed = rows_[static_cast<size_t>(row)][0];
      applyText(completed, true, true, caret, static_cast<std::int32_t>(completed.size()) - caret);
      return;
    }
  }
  applyText(typed + rest, true, true, caret);
}

bool ComboBox::handleClick(std::int16_t, float x, float) {
  const bool onButton = x >= width() - kDropButtonWidth && showDrop_ != ShowDropButtonWhen::never;
  if (style_ == ComboStyle::dropDownList || onButton) {
    if (dropped_) {
      closeDropDown();
    } else {
      dropDown();
    }
  }
  return false;
}

}  // namespace forms
