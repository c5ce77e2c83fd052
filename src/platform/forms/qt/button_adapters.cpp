// Labels, command buttons, check boxes and option buttons.
#include <QCheckBox>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>

#include "platform/forms/buttons.h"
#include "platform/forms/label.h"
#include "platform/forms/qt/adapters.h"
#include "platform/forms/qt/conversions.h"

namespace forms::qt {
namespace {

Qt::Alignment alignmentOf(TextAlign align) {
  switch (align) {
    case TextAlign::center:
      return Qt::AlignHCenter;
    case TextAlign::right:
      return Qt::AlignRight;
    default:
      return Qt::AlignLeft;
  }
}

class LabelAdapter : public ControlAdapter {
 public:
  LabelAdapter(Label& label, FormWindow& window) : ControlAdapter(label, window), label_(label) {
    widget_ = new QLabel;
    setWidget(widget_);
  }

 protected:
  void sync(Property p) override {
    if (p == Property::style) applySpecialEffect(*widget_, label_.specialEffect());
    if (p == Property::geometry || p == Property::caption || p == Property::font ||
        p == Property::style) {
      fitWidth();
    }
    if (p != Property::caption && p != Property::style && p != Property::font) return;
    std::u16string caption = shownText(label_.font(), label_.caption());
    QString html = underlinedHtml(caption, label_.accelerator());
    if (html.isEmpty()) {
      widget_->setTextFormat(Qt::PlainText);
      widget_->setText(withNewlines(caption));
    } else {
      widget_->setTextFormat(Qt::RichText);
      widget_->setText(html);
    }
    widget_->setWordWrap(label_.wordWrap());
    widget_->setAlignment(alignmentOf(label_.textAlign()) | Qt::AlignTop);
  }

 private:
  // The dialogs were laid out for a system whose hinted fonts run a little narrower: a caption
  // on one line that overflows its box by a little grows the box (away from its alignment)
  // rather than lose its last letters, or wrap them out of a box one line high. A caption far
  // too long is cut or wrapped as laid out.
  void fitWidth() {
    QRect box(px(label_.left()), px(label_.top()), std::max(0, px(label_.width())),
              std::max(0, px(label_.height())));
    std::u16string caption = shownText(label_.font(), label_.caption());
    std::erase(caption, u'&');
    bool oneLine = caption.find_first_of(u"\r\n") == std::u16string::npos &&
                   !(label_.wordWrap() && box.height() >= 2 * widget_->fontMetrics().height());
    // With room for the glyphs' overhang, which a wrapping layout keeps free.
    int needed = widget_->fontMetrics().horizontalAdvance(QString::fromStdU16String(caption)) + 3;
    if (oneLine && needed > box.width() && needed <= box.width() + box.width() / 8) {
      int grow = needed - box.width();
      TextAlign align = label_.textAlign();
      box.translate(align == TextAlign::right    ? -grow
                    : align == TextAlign::center ? -grow / 2
                                                 : 0,
                    0);
      box.setWidth(needed);
    }
    if (widget_->geometry() != box) widget_->setGeometry(box);
  }

  Label& label_;
  QLabel* widget_;
};

class CommandButtonAdapter : public ControlAdapter {
 public:
  CommandButtonAdapter(CommandButton& button, FormWindow& window)
      : ControlAdapter(button, window), button_(button) {
    widget_ = new QPushButton;
    widget_->setAutoDefault(false);
    setWidget(widget_);
  }

  // The button looks pressed while the mouse holds it down.
  void mousePressed(std::int16_t button, std::int16_t shift, QPoint pos) override {
    ControlAdapter::mousePressed(button, shift, pos);
    if (button == 1 && control().effectivelyEnabled()) widget_->setDown(true);
  }
  void mouseReleased(std::int16_t button, std::int16_t shift, QPoint pos) override {
    widget_->setDown(false);
    ControlAdapter::mouseReleased(button, shift, pos);
  }

 protected:
  void sync(Property p) override {
    if (p == Property::caption || p == Property::font) {
      widget_->setText(
          mnemonicText(shownText(button_.font(), button_.caption()), button_.accelerator()));
      // The model handles Alt+letter; Qt's own shortcut would click a second time.
      widget_->setShortcut(QKeySequence());
    } else if (p == Property::style) {
      widget_->setDefault(button_.isDefault());
      QString picture = picturePath(button_.picture());
      widget_->setIcon(picture.isEmpty() ? QIcon() : QIcon(picture));
      // A graphical button shows its picture at the picture's own size.
      if (!picture.isEmpty()) widget_->setIconSize(QPixmap(picture).size());
    }
  }

 private:
  CommandButton& button_;
  QPushButton* widget_;
};

// Check boxes and option buttons: the model keeps option buttons exclusive.
template <class Model, class Widget>
class CheckAdapter : public ControlAdapter {
 public:
  CheckAdapter(Model& model, FormWindow& window) : ControlAdapter(model, window), model_(model) {
    widget_ = new Widget;
    widget_->setAutoExclusive(false);
    setWidget(widget_);
  }

 protected:
  void sync(Property p) override {
    if (p == Property::caption) {
      widget_->setText(mnemonicText(model_.caption(), model_.accelerator()));
      widget_->setShortcut(QKeySequence());
    } else if (p == Property::value) {
      widget_->setChecked(model_.value());
    }
  }

 private:
  Model& model_;
  Widget* widget_;
};

}  // namespace

std::unique_ptr<ControlAdapter> makeButtonAdapter(Control& control, FormWindow& window) {
  if (auto* c = dynamic_cast<Label*>(&control)) return std::make_unique<LabelAdapter>(*c, window);
  if (auto* c = dynamic_cast<CommandButton*>(&control)) {
    return std::make_unique<CommandButtonAdapter>(*c, window);
  }
  if (auto* c = dynamic_cast<CheckBox*>(&control)) {
    return std::make_unique<CheckAdapter<CheckBox, QCheckBox>>(*c, window);
  }
  if (auto* c = dynamic_cast<OptionButton*>(&control)) {
    return std::make_unique<CheckAdapter<OptionButton, QRadioButton>>(*c, window);
  }
  return nullptr;
}

}  // namespace forms::qt
