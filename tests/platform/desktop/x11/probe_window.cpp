// The X client the X11 desktop's tests work on: a text field and a button. Pressing the button
// (Alt+P) puts the field's text into the window's title, so that a test sees what was typed
// without reading the field.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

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
  layout->addWidget(field);
  layout->addWidget(button);
  QObject::connect(button, &QPushButton::clicked,
                   [&] { window.setWindowTitle("Pressed: " + field->text()); });
  window.resize(320, 120);
  window.show();
  field->setFocus();
  return app.exec();
}
