// Text boxes: a line edit, or a plain text area when the box is multi-line.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>

#include "platform/forms/qt/adapters.h"
#include "platform/forms/qt/conversions.h"
#include "platform/forms/qt/text_selection_adapter.h"
#include "platform/forms/text_box.h"

namespace forms::qt {
namespace {

Qt::ScrollBarPolicy policy(ScrollBars bars, bool vertical) {
  bool on = bars == ScrollBars::both ||
            (vertical ? bars == ScrollBars::vertical : bars == ScrollBars::horizontal);
  return on ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
}

class TextBoxAdapter : public TextSelectionAdapter<TextBox> {
 public:
  TextBoxAdapter(TextBox& box, FormWindow& window) : TextSelectionAdapter(box, window) { build(); }

  // Ctrl+A selects everything; the clipboard keys are the model's.
  void keyDone(std::int16_t keyCode, std::int16_t shift) override {
    if (shift == 2 && keyCode == 'A') {
      box_.setSelStart(0);
      box_.setSelLength(box_.textLength());
    }
  }

  QWidget* focusWidget() const override { return widget(); }

 protected:
  void sync(Property p) override {
    if (p == Property::style && box_.multiLine() != (area_ != nullptr)) {
      build();
      return;
    }
    if (line_) syncLine(p);
    if (area_) syncArea(p);
  }

 private:
  void build() {
    QWidget* old = widget();
    removeSurfaces();
    line_ = nullptr;
    area_ = nullptr;
    if (box_.multiLine()) {
      area_ = new QPlainTextEdit;
      area_->setUndoRedoEnabled(false);
      area_->setContextMenuPolicy(Qt::NoContextMenu);
      setWidget(area_, false);
      addSurface(area_->viewport());
      area_->viewport()->setAcceptDrops(false);
    } else {
      line_ = new QLineEdit;
      line_->setContextMenuPolicy(Qt::NoContextMenu);
      setWidget(line_);
    }
    if (old) {
      old->hide();
      old->deleteLater();
    }
    applyAll();
    widget()->show();
    widget()->setVisible(box_.visible());
  }

  bool usesBaseColors() const override { return true; }
  bool fillsBackground() const override { return false; }

  void syncLine(Property p) {
    switch (p) {
      case Property::text:
        if (line_->text() != toQString(box_.text())) line_->setText(toQString(box_.text()));
        syncLine(Property::selection);
        break;
      case Property::selection:
      case Property::focus:
        // The selection shows only while the box has the focus.
        if (box_.selLength() > 0 && box_.hasFocus()) {
          line_->setSelection(box_.selStart(), box_.selLength());
        } else {
          line_->setCursorPosition(box_.selStart());
        }
        break;
      case Property::style: {
        // The box's own frame is the sunken one; other effects are a border of their own.
        QString rules;
        line_->setEchoMode(box_.passwordChar() != 0 ? QLineEdit::Password : QLineEdit::Normal);
        if (box_.passwordChar() != 0) {
          rules += QString("lineedit-password-character: %1;").arg(int(box_.passwordChar()));
        }
        if (box_.specialEffect() != SpecialEffect::sunken) {
          rules += specialEffectBorder(box_.specialEffect());
        }
        line_->setStyleSheet(rules.isEmpty() ? QString() : "QLineEdit { " + rules + " }");
      }
        line_->setAlignment(box_.textAlign() == TextAlign::center  ? Qt::AlignHCenter
                            : box_.textAlign() == TextAlign::right ? Qt::AlignRight
                                                                   : Qt::AlignLeft);
        break;
      default:
        break;
    }
  }

  void syncArea(Property p) {
    switch (p) {
      case Property::text: {
        QString text = withNewlines(box_.text());
        if (area_->toPlainText() != text) area_->setPlainText(text);
        syncArea(Property::selection);
        break;
      }
      case Property::selection:
      case Property::focus: {
        QTextCursor cursor(area_->document());
        cursor.setPosition(toQtPosition(box_.text(), box_.selStart()));
        int end = box_.hasFocus() ? box_.selStart() + box_.selLength() : box_.selStart();
        cursor.setPosition(toQtPosition(box_.text(), end), QTextCursor::KeepAnchor);
        area_->setTextCursor(cursor);
        break;
      }
      case Property::style:
        if (box_.specialEffect() == SpecialEffect::sunken) {
          area_->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        } else {
          applySpecialEffect(*area_, box_.specialEffect());
        }
        area_->setLineWrapMode(box_.wordWrap() ? QPlainTextEdit::WidgetWidth
                                               : QPlainTextEdit::NoWrap);
        area_->setVerticalScrollBarPolicy(policy(box_.scrollBars(), true));
        area_->setHorizontalScrollBarPolicy(policy(box_.scrollBars(), false));
        break;
      default:
        break;
    }
  }

  // The model position under a point of the widget.
  int positionAt(QPoint pos) const override {
    if (line_) return line_->cursorPositionAt(pos);
    QPoint in = area_->viewport()->mapFrom(area_, pos);
    return toModelPosition(box_.text(), area_->cursorForPosition(in).position());
  }

  QLineEdit* line_ = nullptr;
  QPlainTextEdit* area_ = nullptr;
};

}  // namespace

std::unique_ptr<ControlAdapter> makeTextBoxAdapter(Control& control, FormWindow& window) {
  if (auto* c = dynamic_cast<TextBox*>(&control)) {
    return std::make_unique<TextBoxAdapter>(*c, window);
  }
  return nullptr;
}

}  // namespace forms::qt
