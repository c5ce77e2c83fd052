// The Word stand-in as a program: word_window [--png FILE] [documents...]. Opens the
// documents given (or a new one) in the window; with --png draws the window to FILE and
// ends, which is how the view is looked at without a display.
#include <QApplication>
#include <QFileInfo>
#include <string>

#include "base/text.h"
#include "platform/forms/qt/qt_host.h"
#include "platform/system/heap_pages.h"
#include "platform/system/real_clock.h"
#include "platform/word/application/application.h"
#include "platform/word/application/user_folders.h"
#include "platform/word/docx/docx_file.h"
#include "platform/word/qt/word_window.h"
#include "platform/word/text/error.h"

int main(int argc, char** argv) {
  sys::useHugeHeapPages(argv);
  sys::RealClock clock;
  forms::qt::QtHost host(clock, argc, argv);
  word::UserFolders folders = word::defaultUserFolders();
  word::makeUserFolders(folders);
  word::docx::DocxFiles files;
  word::Application app(&host, folders);
  for (const std::string& line : word::loadStandardProofing(app.proofing(), folders.program)) {
    host.msgBox(u"The file could not be read. (" + base::fromUtf8(line) + u")",
                forms::vbExclamation, u"Word");
  }
  app.setDocumentFiles(&files);
  app.setVisible(true);
  try {
    app.normalTemplate();  // read as Word starts: the bars it keeps come with it
  } catch (const word::Error& e) {
    host.msgBox(QString::fromStdString(e.description()).toStdU16String(), forms::vbExclamation,
                u"Word");
  }

  QString png;
  QStringList args = QApplication::arguments();
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--png") && i + 1 < args.size()) {
      png = args[++i];
      continue;
    }
    std::u16string path = QFileInfo(args[i]).absoluteFilePath().toStdU16String();
    try {
      app.documents().open(path);
    } catch (const word::Error& e) {
      host.msgBox(QString::fromStdString(e.description()).toStdU16String(), forms::vbExclamation,
                  u"Word");
    }
  }
  if (app.documentList().empty()) app.documents().add();

  word::qt::WordWindow window(app);
  window.show();
  if (!png.isEmpty()) {
    QApplication::processEvents();
    return window.grab().save(png) ? 0 : 1;
  }
  return QApplication::exec();
}
