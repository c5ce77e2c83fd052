#include "platform/forms/qt/model_calls.h"

#include <QApplication>

#include "platform/forms/constants.h"
#include "platform/forms/qt/standard_dialogs.h"

namespace forms::qt {
namespace {

std::u16string& escapedTitle() {
  static std::u16string title;
  return title;
}

}  // namespace

void setEscapedTitle(std::u16string title) { escapedTitle() = std::move(title); }

void reportEscaped(std::exception_ptr escaped) noexcept {
  std::u16string what = u"An unexpected error occurred.";
  try {
    std::rethrow_exception(escaped);
  } catch (const std::exception& e) {
    what = QString::fromUtf8(e.what()).toStdU16String();
  } catch (...) {
  }
  std::u16string title = escapedTitle();
  if (title.empty()) title = QApplication::applicationDisplayName().toStdU16String();
  try {
    showMessageBox(QApplication::activeWindow(), what, vbCritical | vbOKOnly, title);
  } catch (...) {
    // Nothing is left to tell the user with; the form stays open all the same.
  }
}

}  // namespace forms::qt
