// Routes the user's input in the forms' windows to the model: every key to the form (which
// gives it to the control with the focus), mouse input on a control's surfaces to its
// adapter. Qt itself sees neither, so each user action fires the model's events once and
// the model alone decides what the widgets then show.
#pragma once

#include <QMouseEvent>
#include <QObject>
#include <QPointer>
#include <unordered_map>

namespace forms::qt {

class ControlAdapter;
class FormWindow;

class InputRouter : public QObject {
 public:
  InputRouter();
  ~InputRouter() override;

  void addWindow(FormWindow& window);
  void removeWindow(FormWindow& window);
  void addSurface(QWidget& surface, ControlAdapter& adapter);
  // A widget Qt handles whose mouse input also goes to the adapter.
  void addWatched(QWidget& widget, ControlAdapter& adapter);
  // Every surface of the adapter goes (and a press on it is forgotten).
  void removeAdapter(ControlAdapter& adapter);
  // The adapter owning a widget or one of its ancestors (for the parts Qt handles).
  void addOwner(QWidget& widget, ControlAdapter& adapter);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  FormWindow* formWindowOf(QWidget* widget) const;
  ControlAdapter* ownerOf(QWidget* widget) const;
  bool filter(QObject* watched, QEvent* event);
  bool key(FormWindow& window, QEvent* event);
  bool mouse(FormWindow& window, QWidget* widget, QEvent* event);
  bool formMouse(FormWindow& window, QWidget* widget, QMouseEvent* event);
  void toAdapter(ControlAdapter& adapter, QWidget* widget, QMouseEvent* event);

  std::unordered_map<QWidget*, FormWindow*> windows_;
  std::unordered_map<QWidget*, ControlAdapter*> surfaces_;
  std::unordered_map<QWidget*, ControlAdapter*> owners_;
  std::unordered_map<QWidget*, ControlAdapter*> watched_;
  ControlAdapter* pressed_ = nullptr;
  // The release that ends a double click on a form's background is no click.
  bool formDoubleClicked_ = false;
};

}  // namespace forms::qt
