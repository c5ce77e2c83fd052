// RichTextBox: text with character runs (colour, size, font name, bold) and paragraphs
// (alignment, indents, tab stops), a caret and selection, Find, and Locked. The help panel.
#pragma once

#include <string>
#include <vector>

#include "platform/forms/control.h"

namespace forms {

struct CharFormat {
  std::int32_t color = 0;  // RGB
  float size = 8.0f;
  std::u16string fontName = u"Tahoma";
  bool bold = false;
  bool operator==(const CharFormat&) const = default;
};

enum class ParagraphAlign { left = 0, right = 1, center = 2 };

struct ParagraphFormat {
  ParagraphAlign alignment = ParagraphAlign::left;
  float indent = 0.0f;       // left indent, points
  float rightIndent = 0.0f;  // points
  std::vector<float> tabs;   // tab stops, points, ascending
  bool operator==(const ParagraphFormat&) const = default;
};

// A run of characters that share one format, for a host to draw.
struct TextRun {
  std::int32_t start = 0;
  std::int32_t length = 0;
  CharFormat format;
};

class RichTextBox : public Control {
 public:
  RichTextBox();
  std::u16string_view kind() const override { return u"RichTextBox"; }

  const std::u16string& text() const { return text_; }
  // Replaces the whole text in the insertion format; the caret goes to 0. Change fires.
  void setText(std::u16string v);
  std::int32_t textLength() const { return static_cast<std::int32_t>(text_.size()); }

  // Caret and selection, 0-based, clamped.
  std::int32_t selStart() const { return selStart_; }
  void setSelStart(std::int32_t v);  // collapses the selection
  std::int32_t selLength() const { return selLength_; }
  void setSelLength(std::int32_t v);
  std::u16string selText() const;
  // Replaces the selection with text in the insertion format (the format at the caret as
  // last set through the Sel* properties) and puts the caret after it. Works while Locked
  // (Locked only stops the user). Change fires.
  void setSelText(std::u16string_view v);

  // Character format of the selection (of the first selected character; of the insertion
  // format when nothing is selected). Setting applies to the selection, or to what is
  // inserted next when nothing is selected.
  std::int32_t selColor() const { return selFormat().color; }
  void setSelColor(std::int32_t v);
  float selFontSize() const { return selFormat().size; }
  void setSelFontSize(float v);
  std::u16string selFontName() const { return selFormat().fontName; }
  void setSelFontName(std::u16string v);
  bool selBold() const { return selFormat().bold; }
  void setSelBold(bool v);

  // Paragraph format of the paragraphs the selection touches (of the first one on read).
  ParagraphAlign selAlignment() const { return paraAt(selStart_).alignment; }
  void setSelAlignment(ParagraphAlign v);
  float selIndent() const { return paraAt(selStart_).indent; }
  void setSelIndent(float v);
  float selRightIndent() const { return paraAt(selStart_).rightIndent; }
  void setSelRightIndent(float v);
  std::int32_t selTabCount() const;
  // Fewer stops drop the last ones; more add stops 36 points after the last.
  void setSelTabCount(std::int32_t n);
  float selTabs(std::int32_t index) const;
  void setSelTabs(std::int32_t index, float position);

  // Finds `what` (case-insensitively unless matchCase) from `start` up to `end` (-1: the
  // end of the text); selects it and returns its 0-based position, or -1 (selection kept).
  std::int32_t find(std::u16string_view what, std::int32_t start = 0, std::int32_t end = -1,
                    bool matchCase = false);

  bool locked() const { return locked_; }
  void setLocked(bool v);
  const std::u16string& toolTipText() const { return controlTipText(); }
  void setToolTipText(std::u16string v) { setControlTipText(std::move(v)); }

  // The format of one character, of one paragraph (by a character position in it), and the
  // whole text as runs of one format.
  const CharFormat& formatAt(std::int32_t pos) const;
  const ParagraphFormat& paraAt(std::int32_t pos) const;
  std::vector<TextRun> runs() const;

 protected:
  bool handleKey(std::int16_t& keyCode, std::int16_t shift) override;
  void handleChar(char16_t ch) override;

 private:
  CharFormat selFormat() const;
  template <class F>
  void applyChar(F&& change);
  template <class F>
  void applyPara(F&& change);
  void paragraphSpan(std::int32_t from, std::int32_t to, std::int32_t& first,
                     std::int32_t& last) const;

  std::u16string text_;
  std::vector<CharFormat> chars_;       // one per character
  std::vector<ParagraphFormat> paras_;  // one per character: its paragraph's format
  ParagraphFormat endPara_;             // the paragraph after the last line break
  CharFormat insertion_;
  std::int32_t selStart_ = 0;
  std::int32_t selLength_ = 0;
  bool locked_ = false;
};

}  // namespace forms
