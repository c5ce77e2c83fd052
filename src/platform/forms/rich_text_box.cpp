#include "platform/forms/rich_text_box.h"

#include <algorithm>

#include "base/text.h"

namespace forms {

RichTextBox::RichTextBox() { setBackColor(kWindowColor); }

void RichTextBox::setText(std::u16string v) {
  if (v == text_) return;
  auto keep = lifeline();
  text_ = std::move(v);
  chars_.assign(text_.size(), insertion_);
  paras_.assign(text_.size(), endPara_);
  selStart_ = 0;
  selLength_ = 0;
  notify(Property::text);
  raiseChange();
}

void RichTextBox::setSelStart(std::int32_t v) {
  v = std::clamp(v, 0, textLength());
  if (v == selStart_ && selLength_ == 0) return;
  selStart_ = v;
  selLength_ = 0;
  // The caret takes the format of the character before it.
  if (v > 0) insertion_ = chars_[static_cast<size_t>(v - 1)];
  notify(Property::selection);
}

void RichTextBox::setSelLength(std::int32_t v) {
  v = std::clamp(v, 0, textLength() - selStart_);
  if (v == selLength_) return;
  selLength_ = v;
  notify(Property::selection);
}

std::u16string RichTextBox::selText() const {
  return text_.substr(static_cast<size_t>(selStart_), static_cast<size_t>(selLength_));
}

void RichTextBox::setSelText(std::u16string_view v) {
  auto keep = lifeline();
  size_t at = static_cast<size_t>(selStart_);
  size_t len = static_cast<size_t>(selLength_);
  ParagraphFormat para = paraAt(selStart_);
  text_.replace(at, len, v);
  chars_.erase(chars_.begin() + static_cast<std::ptrdiff_t>(at),
               chars_.begin() + static_cast<std::ptrdiff_t>(at + len));
  paras_.erase(paras_.begin() + static_cast<std::ptrdiff_t>(at),
               paras_.begin() + static_cast<std::ptrdiff_t>(at + len));
  chars_.insert(chars_.begin() + static_cast<std::ptrdiff_t>(at), v.size(), insertion_);
  paras_.insert(paras_.begin() + static_cast<std::ptrdiff_t>(at), v.size(), para);
  selStart_ = static_cast<std::int32_t>(at + v.size());
  selLength_ = 0;
  notify(Property::text);
  if (!v.empty() || len > 0) raiseChange();
}

CharFormat RichTextBox::selFormat() const {
  if (selLength_ > 0) return chars_[static_cast<size_t>(selStart_)];
  return insertion_;
}

template <class F>
void RichTextBox::applyChar(F&& change) {
  if (selLength_ == 0) {
    change(insertion_);
    return;
  }
  for (std::int32_t i = selStart_; i < selStart_ + selLength_; ++i) {
    change(chars_[static_cast<size_t>(i)]);
  }
  notify(Property::style);
}

void RichTextBox::setSelColor(std::int32_t v) {
  applyChar([v](CharFormat& f) { f.color = v; });
}
void RichTextBox::setSelFontSize(float v) {
  applyChar([v](CharFormat& f) { f.size = v; });
}
void RichTextBox::setSelFontName(std::u16string v) {
  applyChar([&v](CharFormat& f) { f.fontName = v; });
}
void RichTextBox::setSelBold(bool v) {
  applyChar([v](CharFormat& f) { f.bold = v; });
}

// The paragraphs touched by [from, to): first and last character index (last may equal the
// text's length: the open paragraph at the end).
void RichTextBox::paragraphSpan(std::int32_t from, std::int32_t to, std::int32_t& first,
                                std::int32_t& last) const {
  first = from;
  while (first > 0 && text_[static_cast<size_t>(first - 1)] != u'\n' &&
         text_[static_cast<size_t>(first - 1)] != u'\r') {
    --first;
  }
  last = std::max(from, to - 1);
  while (last < textLength() && text_[static_cast<size_t>(last)] != u'\n' &&
         text_[static_cast<size_t>(last)] != u'\r') {
    ++last;
  }
  // A CR LF pair ends the paragraph with its LF.
  if (last + 1 < textLength() && text_[static_cast<size_t>(last)] == u'\r' &&
      text_[static_cast<size_t>(last + 1)] == u'\n') {
    ++last;
  }
}

template <class F>
void RichTextBox::applyPara(F&& change) {
  std::int32_t first = 0, last = 0;
  paragraphSpan(selStart_, selStart_ + selLength_, first, last);
  for (std::int32_t i = first; i <= last && i < textLength(); ++i) {
    change(paras_[static_cast<size_t>(i)]);
  }
  if (last >= textLength()) change(endPara_);
  notify(Property::style);
}

void RichTextBox::setSelAlignment(ParagraphAlign v) {
  applyPara([v](ParagraphFormat& p) { p.alignment = v; });
}
void RichTextBox::setSelIndent(float v) {
  applyPara([v](ParagraphFormat& p) { p.indent = v; });
}
void RichTextBox::setSelRightIndent(float v) {
  applyPara([v](ParagraphFormat& p) { p.rightIndent = v; });
}

std::int32_t RichTextBox::selTabCount() const {
  return static_cast<std::int32_t>(paraAt(selStart_).tabs.size());
}

void RichTextBox::setSelTabCount(std::int32_t n) {
  n = std::clamp(n, 0, 32);
  applyPara([n](ParagraphFormat& p) {
    while (static_cast<std::int32_t>(p.tabs.size()) > n) p.tabs.pop_back();
    while (static_cast<std::int32_t>(p.tabs.size()) < n) {
      p.tabs.push_back(p.tabs.empty() ? 36.0f : p.tabs.back() + 36.0f);
    }
  });
}

float RichTextBox::selTabs(std::int32_t index) const {
  const auto& tabs = paraAt(selStart_).tabs;
  if (index < 0 || index >= static_cast<std::int32_t>(tabs.size())) return 0.0f;
  return tabs[static_cast<size_t>(index)];
}

void RichTextBox::setSelTabs(std::int32_t index, float position) {
  if (index < 0 || index >= 32) return;
  applyPara([index, position](ParagraphFormat& p) {
    if (index >= static_cast<std::int32_t>(p.tabs.size())) {
      p.tabs.resize(static_cast<size_t>(index) + 1, position);
    }
    p.tabs[static_cast<size_t>(index)] = position;
  });
}

std::int32_t RichTextBox::find(std::u16string_view what, std::int32_t start, std::int32_t end,
                               bool matchCase) {
  if (what.empty()) return -1;
  std::int32_t stop = end < 0 ? textLength() : std::min(end, textLength());
  start = std::max(0, start);
  if (start >= stop) return -1;
  std::u16string_view scope(text_.data() + start, static_cast<size_t>(stop - start));
  std::int64_t pos =
      base::inStr(1, scope, what, matchCase ? base::Compare::binary : base::Compare::text);
  if (pos == 0) return -1;
  std::int32_t found = start + static_cast<std::int32_t>(pos) - 1;
  selStart_ = found;
  selLength_ = static_cast<std::int32_t>(what.size());
  notify(Property::selection);
  return found;
}

void RichTextBox::setLocked(bool v) { assign(locked_, v, Property::style); }

const CharFormat& RichTextBox::formatAt(std::int32_t pos) const {
  if (pos < 0 || pos >= textLength()) return insertion_;
  return chars_[static_cast<size_t>(pos)];
}

const ParagraphFormat& RichTextBox::paraAt(std::int32_t pos) const {
  if (pos < 0 || pos >= textLength()) return endPara_;
  return paras_[static_cast<size_t>(pos)];
}

std::vector<TextRun> RichTextBox::runs() const {
  std::vector<TextRun> out;
  for (std::int32_t i = 0; i < textLength(); ++i) {
    const CharFormat& f = chars_[static_cast<size_t>(i)];
    if (!out.empty() && out.back().format == f) {
      ++out.back().length;
    } else {
      out.push_back({i, 1, f});
    }
  }
  return out;
}

bool RichTextBox::handleKey(std::int16_t& keyCode, std::int16_t shift) {
  (void)shift;
  switch (keyCode) {
    case vkLeft:
      setSelStart(selStart_ - 1);
      return true;
    case vkRight:
      setSelStart(selStart_ + selLength_ + 1);
      return true;
    case vkHome:
      setSelStart(0);
      return true;
    case vkEnd:
      setSelStart(textLength());
      return true;
    case vkDelete:
      if (locked_) return true;
      if (selLength_ == 0 && selStart_ < textLength()) selLength_ = 1;
      setSelText(u"");
      return true;
    default:
      return false;
  }
}

void RichTextBox::handleChar(char16_t ch) {
  if (locked_) return;
  if (ch == vkBack) {
    if (selLength_ == 0 && selStart_ > 0) {
      selStart_ -= 1;
      selLength_ = 1;
    }
    setSelText(u"");
    return;
  }
  if (ch < 32) return;
  setSelText(std::u16string(1, ch));
}

}  // namespace forms
