// The window's view of a document at 2,000 and at 20,000 paragraphs (ten times as many): the
// time to open the window on it and to show one typed key, with the ratio of the two sizes. A
// rebuild that costs in proportion to the document has a ratio near 10.
//
// Runs offscreen (QT_QPA_PLATFORM=offscreen unless set) with folders of its own under /tmp.
#include <unistd.h>

#include <QApplication>
#include <QTest>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/forms/qt/qt_host.h"
#include "platform/system/clock.h"
#include "platform/word/application/application.h"
#include "platform/word/application/user_folders.h"
#include "platform/word/document/document.h"
#include "platform/word/document/font.h"
#include "platform/word/document/range.h"
#include "platform/word/qt/pane_view.h"
#include "platform/word/qt/word_window.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

struct Times {
  double open, key;
};

// Paragraphs of a few runs each, every other one bold, so that the view holds many runs.
Times measure(word::Application& app, int paragraphs) {
  auto doc = app.documents().add();
  std::u16string text;
  for (int i = 0; i < paragraphs; ++i) text += u"Some words, bold ones, and more words.\r";
  doc->range(0, 0).insertBefore(text);
  for (int i = 0; i < paragraphs; ++i) {
    std::int64_t at = static_cast<std::int64_t>(i) * 38 + 12;
    doc->range(at, at + 9).font().setBold(true);
  }
  Times t{};
  auto start = Clock::now();
  {
    word::qt::WordWindow window(app);
    window.show();
    QApplication::processEvents();
    t.open = seconds(start);
    word::qt::PaneView* pane = window.panes()[0];
    start = Clock::now();
    QTest::keyClicks(pane, QStringLiteral("x"));
    QApplication::processEvents();
    t.key = seconds(start);
  }
  doc->close(word::SaveOptions::doNotSave);
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("bench_word_view_" + std::to_string(::getpid()));
  int result = 0;
  {
    sys::VirtualClock clock;
    forms::qt::QtHost host(clock, argc, argv);
    word::UserFolders folders = word::userFoldersUnder(dir);
    word::makeUserFolders(folders);
    word::Application app(&host, folders);
    Times small = measure(app, 2000);
    Times large = measure(app, 20000);
    std::printf("%-12s %12s %12s %8s\n", "", "2,000", "20,000", "ratio");
    std::printf("%-12s %11.3fs %11.3fs %8.1f\n", "open", small.open, large.open,
                large.open / small.open);
    std::printf("%-12s %11.3fs %11.3fs %8.1f\n", "typed key", small.key, large.key,
                large.key / small.key);
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
  return result;
}
