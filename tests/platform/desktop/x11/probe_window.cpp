// The X client the X11 desktop's tests work on: a text field and a button. Pressing the button
// (Alt+P) puts the field's text into the window's title, so that a test sees what was typed
// without reading the field. Alt+L opens a dialog without a parent (the toolkit makes it
// transient for its hidden leader window), Alt+O a modal dialog of the window that takes a
// while to close, as a busy application's does, Alt+Q ends the program.
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>
#include <QWidget>

class SlowDialog : public QDialog {
 public:
  using QDialog::QDialog;
  void reject() override {
    QThread::msleep(300);
    QDialog::reject();
  }
};

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("ProbeWindow");
  QWidget window;
  const QString title = argc > 1 ? QString::fromUtf8(argv[1]) : QString("Probe");
  window.setWindowTitle(title);
  auto* layout = new QVBoxLayout(&window);
  auto* field = new QLineEdit(&window);
  field->setAccessibleName("Field");
  auto* button = new QPushButton("&Press", &window);
  auto* lonely = new QPushButton("&Lonely", &window);
  auto* open = new QPushButton("&Open", &window);
  auto* quit = new QPushButton("&Quit", &window);
  layout->addWidget(field);
  layout->addWidget(button);
  layout->addWidget(lonely);
  layout->addWidget(open);
  layout->addWidget(quit);
  QObject::connect(quit, &QPushButton::clicked, &app, &QApplication::quit);
  QObject::connect(lonely, &QPushButton::clicked, [&] {
    auto* dialog = new QDialog;
    dialog->setWindowTitle(title + " Lonely");
    dialog->resize(200, 80);
    dialog->show();
  });
  QObject::connect(open, &QPushButton::clicked, [&] {
    SlowDialog dialog(&window);
    dialog.setWindowTitle(title + " Dialog");
    dialog.resize(200, 80);
    dialog.exec();
  });
  QObject::connect(button, &QPushButton::clicked,
                   [&] { window.setWindowTitle("Pressed: " + field->text()); });
  window.resize(320, 120);
  window.show();
  field->setFocus();
  return app.exec();
}
