// Scroll bars, progress bars and images.
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QScrollBar>

#include "platform/forms/image.h"
#include "platform/forms/qt/adapters.h"
#include "platform/forms/qt/conversions.h"
#include "platform/forms/qt/form_window.h"
#include "platform/forms/qt/model_calls.h"
#include "platform/forms/scroll_bar.h"

namespace forms::qt {
namespace {

// Qt moves the bar itself; the value it reaches is the user's, so Change fires there: once
// per arrow or track click, and for a drag of the thumb once, where it is let go.
class ScrollBarAdapter : public ControlAdapter {
 public:
  ScrollBarAdapter(ScrollBar& bar, FormWindow& window) : ControlAdapter(bar, window), bar_(bar) {
    widget_ = new QScrollBar;
    widget_->setTracking(false);
    setWidget(widget_, false);
    QObject::connect(widget_, &QScrollBar::valueChanged, widget_, [this](int v) {
      if (applying() || !this->window().attached()) return;
      callModel([&] { bar_.setValue(reversed() ? bar_.min() + bar_.max() - v : v); });
      if (widget_->value() != qtValue()) apply(Property::value);
    });
  }

 protected:
  void sync(Property p) override {
    if (p == Property::style || p == Property::geometry) {
      widget_->setOrientation(bar_.isHorizontal() ? Qt::Horizontal : Qt::Vertical);
      widget_->setRange(std::min(bar_.min(), bar_.max()), std::max(bar_.min(), bar_.max()));
      widget_->setSingleStep(std::max(1, bar_.smallChange()));
      widget_->setPageStep(std::max(1, bar_.largeChange()));
    }
    if (p == Property::style || p == Property::value) widget_->setValue(qtValue());
  }

 private:
  // Min above Max: the top or left end is the larger value.
  bool reversed() const { return bar_.min() > bar_.max(); }
  int qtValue() const { return reversed() ? bar_.min() + bar_.max() - bar_.value() : bar_.value(); }

  ScrollBar& bar_;
  QScrollBar* widget_;
};

class ProgressBarAdapter : public ControlAdapter {
 public:
  static constexpr int kSteps = 1000;
  ProgressBarAdapter(ProgressBar& bar, FormWindow& window)
      : ControlAdapter(bar, window), bar_(bar) {
    widget_ = new QProgressBar;
    widget_->setRange(0, kSteps);
    widget_->setTextVisible(false);
    setWidget(widget_);
  }

 protected:
  void sync(Property p) override {
    if (p != Property::value && p != Property::style) return;
    float span = bar_.max() - bar_.min();
    float part = span > 0 ? (bar_.value() - bar_.min()) / span : 0.0f;
    widget_->setValue(static_cast<int>(part * kSteps + 0.5f));
  }

 private:
  ProgressBar& bar_;
  QProgressBar* widget_;
};

class ImageAdapter : public ControlAdapter {
 public:
  ImageAdapter(Image& image, FormWindow& window) : ControlAdapter(image, window), image_(image) {
    widget_ = new QLabel;
    widget_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setWidget(widget_);
  }

 protected:
  void sync(Property p) override {
    if (p != Property::style && p != Property::geometry) return;
    QString path = picturePath(image_.picture());
    QPixmap picture;
    if (!path.isEmpty()) picture.load(path);
    widget_->setScaledContents(image_.pictureSizeMode() == PictureSizeMode::stretch);
    if (!picture.isNull() && image_.pictureSizeMode() == PictureSizeMode::zoom) {
      picture = picture.scaled(widget_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    widget_->setPixmap(picture);
  }

 private:
  Image& image_;
  QLabel* widget_;
};

}  // namespace

std::unique_ptr<ControlAdapter> makeValueAdapter(Control& control, FormWindow& window) {
  if (auto* c = dynamic_cast<ScrollBar*>(&control)) {
    return std::make_unique<ScrollBarAdapter>(*c, window);
  }
  if (auto* c = dynamic_cast<ProgressBar*>(&control)) {
    return std::make_unique<ProgressBarAdapter>(*c, window);
  }
  if (auto* c = dynamic_cast<Image*>(&control)) return std::make_unique<ImageAdapter>(*c, window);
  return nullptr;
}

}  // namespace forms::qt
