// The window of one form: a top-level widget whose canvas holds the controls' widgets, kept
// in step with the form's properties, and the form's frame drawn for a picture of it.
#pragma once

#include <QImage>
#include <QScrollArea>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

#include "platform/forms/form.h"
#include "platform/forms/qt/control_adapter.h"
#include "platform/forms/qt/conversions.h"

namespace forms::qt {

class InputRouter;

class FormWindow : public QWidget {
 public:
  FormWindow(Form& form, const Scale& scale, InputRouter& router);
  ~FormWindow() override;

  Form& form() const { return form_; }
  const Scale& scale() const { return scale_; }
  InputRouter& router() const { return router_; }
  // False once the form unloaded: the window then only waits to be deleted.
  bool attached() const { return attached_; }
  // Stops mirroring: observers off, no more input to the model.
  void detach();

  ControlAdapter* adapterOf(const Control& control) const;
  // Where a container's controls go: the canvas for the form, or the frame or page.
  QWidget* hostFor(const Container& container) const;
  QWidget* canvas() const { return canvas_; }

  // Applies the changes that waited (list rows, rich text) and adopts controls added since.
  void flush();
  void markDirty(ControlAdapter& adapter);

  // The form was shown or hidden by the model.
  void showForm(bool modal);
  void hideForm();
  // Puts the keyboard focus where the model has it.
  void restoreFocus();

  // The form as it stands, with its border and title bar, at the form's size in pixels.
  QImage picture();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void formChanged(Property p);
  void adopt(Control& control);
  void applyGeometry();
  void applyScroll();
  void applyColors();
  void applyWindowStyle();
  QSize clientSize() const;

  Form& form_;
  Scale scale_;
  InputRouter& router_;
  bool attached_ = true;
  int applying_ = 0;
  QScrollArea* area_ = nullptr;
  QWidget* canvas_ = nullptr;
  std::vector<std::unique_ptr<ControlAdapter>> adapters_;
  std::unordered_map<const Control*, ControlAdapter*> byControl_;
  std::set<ControlAdapter*> dirty_;
  QTimer flushTimer_;
  bool everShown_ = false;
  Control* lastFocus_ = nullptr;
};

}  // namespace forms::qt
