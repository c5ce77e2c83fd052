// The rich-text panel: runs, paragraphs and tab stops as a Qt text document.
#include <QApplication>
#include <QClipboard>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include "platform/forms/qt/adapters.h"
#include "platform/forms/qt/conversions.h"
#include "platform/forms/qt/text_selection_adapter.h"
#include "platform/forms/rich_text_box.h"

namespace forms::qt {
namespace {

Qt::Alignment alignmentOf(ParagraphAlign align) {
  switch (align) {
    case ParagraphAlign::center:
      return Qt::AlignHCenter;
    case ParagraphAlign::right:
      return Qt::AlignRight;
    default:
      return Qt::AlignLeft;
  }
}

bool isBreak(char16_t c) { return c == u'\r' || c == u'\n'; }

class RichTextAdapter : public TextSelectionAdapter<RichTextBox> {
 public:
  RichTextAdapter(RichTextBox& box, FormWindow& window) : TextSelectionAdapter(box, window) {
    edit_ = new QTextEdit;
    edit_->setUndoRedoEnabled(false);
    edit_->setContextMenuPolicy(Qt::NoContextMenu);
    edit_->setAcceptRichText(false);
    edit_->document()->setDocumentMargin(2);
    setWidget(edit_, false);
    addSurface(edit_->viewport());
    edit_->viewport()->setAcceptDrops(false);
  }

  // The help text is written a piece at a time: the document is rebuilt once at the flush.
  bool defers(Property p) const override { return p == Property::text || p == Property::style; }

  void keyDone(std::int16_t keyCode, std::int16_t shift) override {
    if (shift != 2) return;
    if (keyCode == 'C' && box_.selLength() > 0) {
      QApplication::clipboard()->setText(withNewlines(box_.selText()));
    } else if (keyCode == 'A') {
      box_.setSelStart(0);
      box_.setSelLength(box_.textLength());
    }
  }

 protected:
  bool usesBaseColors() const override { return true; }
  bool fillsBackground() const override { return false; }

  void sync(Property p) override {
    if (p == Property::text || p == Property::style) {
      rebuild();
    } else if (p == Property::selection) {
      syncSelection();
    }
  }

 private:
  QTextCharFormat charFormat(const CharFormat& f) const {
    QTextCharFormat out;
    out.setForeground(toQColor(f.color, edit_->palette()));
    out.setFontFamilies(
        {isSymbolFont(f.fontName) ? QStringLiteral("DejaVu Sans") : toQString(f.fontName)});
    out.setFontPointSize(f.size > 0 ? f.size : 8.0);
    out.setFontWeight(f.bold ? QFont::Bold : QFont::Normal);
    return out;
  }

  QTextBlockFormat blockFormat(const ParagraphFormat& f) const {
    QTextBlockFormat out;
    out.setAlignment(alignmentOf(f.alignment));
    out.setLeftMargin(px(f.indent));
    out.setRightMargin(px(f.rightIndent));
    QList<QTextOption::Tab> tabs;
    for (float t : f.tabs) tabs.push_back(QTextOption::Tab(px(t), QTextOption::LeftTab));
    out.setTabPositions(tabs);
    return out;
  }

  void rebuild() {
    const std::u16string& text = box_.text();
    QTextDocument* doc = edit_->document();
    doc->clear();
    QTextCursor cursor(doc);
    int n = static_cast<int>(text.size());
    int i = 0;
    bool first = true;
    while (true) {
      // One paragraph: [i, end), then its line break.
      int end = i;
      while (end < n && !isBreak(text[static_cast<size_t>(end)])) ++end;
      QTextBlockFormat block = blockFormat(box_.paraAt(i));
      if (first) {
        cursor.setBlockFormat(block);
        first = false;
      } else {
        cursor.insertBlock(block);
      }
      int run = i;
      while (run < end) {
        const CharFormat& f = box_.formatAt(run);
        int stop = run + 1;
        while (stop < end && box_.formatAt(stop) == f) ++stop;
        auto piece = std::u16string_view(text).substr(static_cast<size_t>(run),
                                                      static_cast<size_t>(stop - run));
        // Symbols keep their place: each stands for one character.
        cursor.insertText(
            toQString(isSymbolFont(f.fontName) ? fromWingdings(piece) : std::u16string(piece)),
            charFormat(f));
        run = stop;
      }
      if (end >= n) break;
      i = end + 1;
      if (text[static_cast<size_t>(end)] == u'\r' && i < n &&
          text[static_cast<size_t>(i)] == u'\n') {
        ++i;
      }
    }
    syncSelection();
  }

  void syncSelection() {
    const std::u16string& text = box_.text();
    QTextCursor cursor(edit_->document());
    cursor.setPosition(toQtPosition(text, box_.selStart() + box_.selLength()));
    cursor.setPosition(toQtPosition(text, box_.selStart()), QTextCursor::KeepAnchor);
    edit_->setTextCursor(cursor);
    edit_->ensureCursorVisible();
  }

  int positionAt(QPoint pos) const override {
    QPoint in = edit_->viewport()->mapFrom(edit_, pos);
    return toModelPosition(box_.text(), edit_->cursorForPosition(in).position());
  }

  QTextEdit* edit_;
};

}  // namespace

std::unique_ptr<ControlAdapter> makeRichTextAdapter(Control& control, FormWindow& window) {
  if (auto* c = dynamic_cast<RichTextBox*>(&control)) {
    return std::make_unique<RichTextAdapter>(*c, window);
  }
  return nullptr;
}

}  // namespace forms::qt
