// TextBox: editable text with a caret and selection.
#pragma once

#include "platform/forms/control.h"

namespace forms {

class TextBox : public Control {
 public:
  TextBox();
  std::u16string_view kind() const override { return u"TextBox"; }

  const std::u16string& text() const { return text_; }
  // Fires Change when the text differs (synchronously, nested). The caret goes to the end.
  void setText(std::u16string v);
  std::int32_t textLength() const { return static_cast<std::int32_t>(text_.size()); }

  // Caret and selection, 0-based in UTF-16 code units; clamped to the text.
  std::int32_t selStart() const { return selStart_; }
  void setSelStart(std::int32_t v);  // collapses the selection
  std::int32_t selLength() const { return selLength_; }
  void setSelLength(std::int32_t v);
  std::u16string selText() const;
  // Replaces the selection (Change when the text differs); the caret ends after it.
  void setSelText(std::u16string_view v);

  bool multiLine() const { return multiLine_; }
  void setMultiLine(bool v);
  bool wordWrap() const { return wordWrap_; }
  void setWordWrap(bool v);
  bool locked() const { return locked_; }
  void setLocked(bool v);
  // The character shown in place of each typed one; 0 shows the text.
  char16_t passwordChar() const { return passwordChar_; }
  void setPasswordChar(char16_t v);
  // 0: no limit. Limits typing only; code may set longer text, as in Forms.
  std::int32_t maxLength() const { return maxLength_; }
  void setMaxLength(std::int32_t v);
  ScrollBars scrollBars() const { return scrollBars_; }
  void setScrollBars(ScrollBars v);
  bool autoSize() const { return autoSize_; }
  void setAutoSize(bool v);
  // Multi-line boxes with EnterKeyBehavior take Enter as a new line.
  bool enterKeyBehavior() const { return enterKeyBehavior_; }
  void setEnterKeyBehavior(bool v);
  TextAlign textAlign() const { return align_; }
  void setTextAlign(TextAlign v);
  SpecialEffect specialEffect() const { return effect_; }
  void setSpecialEffect(SpecialEffect v);

  // Lines as shown: one for a single-line box; for a multi-line box the lines after
  // breaking at CR LF and, with WordWrap, at the box's width.
  std::int32_t lineCount() const;

 protected:
  bool handleKey(std::int16_t& keyCode, std::int16_t shift) override;
  void handleChar(char16_t ch) override;
  bool handleClick(std::int16_t shift, float x, float y) override;
  void afterResize() override;
  void selectAllOnTab() override {
    selStart_ = 0;
    selLength_ = textLength();
    notify(Property::selection);
  }

 private:
  void replaceSelection(std::u16string_view with, bool byUser);
  // Ctrl+C/X/V, Ctrl+Ins, Shift+Del, Shift+Ins through the host's clipboard; true when the
  // key was one of them.
  bool clipboardKey(std::int16_t keyCode, std::int16_t shift);
  void fit();
  std::u16string text_;
  std::int32_t selStart_ = 0;
  std::int32_t selLength_ = 0;
  std::int32_t anchor_ = 0;  // where a Shift selection started
  bool multiLine_ = false;
  bool wordWrap_ = true;
  bool locked_ = false;
  char16_t passwordChar_ = 0;
  std::int32_t maxLength_ = 0;
  ScrollBars scrollBars_ = ScrollBars::none;
  bool autoSize_ = false;
  bool enterKeyBehavior_ = false;
  TextAlign align_ = TextAlign::left;
  SpecialEffect effect_ = SpecialEffect::sunken;
  bool fitting_ = false;
};

}  // namespace forms
