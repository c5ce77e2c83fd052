// The window opened on tables nested 10, 20 and 30 deep: the time until the document is shown
// and a key can be typed in its innermost cell. The cost should grow with the document, not
// double with each level as a grid laid out once per level above it would.
//
// Runs offscreen (QT_QPA_PLATFORM=offscreen unless set) with folders of its own under /tmp.
#include <unistd.h>

#include <QApplication>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/forms/qt/qt_host.h"
#include "platform/system/clock.h"
#include "platform/word/application/application.h"
#include "platform/word/application/user_folders.h"
#include "platform/word/document/document.h"
#include "platform/word/document/range.h"
#include "platform/word/document/selection.h"
#include "platform/word/document/tables.h"
#include "platform/word/qt/pane_view.h"
#include "platform/word/qt/word_window.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

// A 2x2 table of words at each level, the next level in its last cell.
std::shared_ptr<word::Document> nested(word::Application& app, int depth) {
  auto doc = app.documents().add();
  doc->content().setText(u"Before\r");
  std::int64_t at = doc->content().end() - 1;
  for (int level = 1; level <= depth; ++level) {
    word::Table t = doc->tables().add(doc->range(at, at), 2, 2);
    for (int c = 4; c >= 2; --c) {
      std::int64_t start = t.cell((c - 1) / 2 + 1, (c - 1) % 2 + 1).range().start();
      doc->range(start, start).insertBefore(u"Level " + std::u16string(1, u'0' + level % 10));
    }
    at = t.cell(2, 2).range().start();
  }
  doc->range(at, at).insertBefore(u"Innermost");
  return doc;
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("bench_word_nested_" + std::to_string(::getpid()));
  {
    sys::VirtualClock clock;
    forms::qt::QtHost host(clock, argc, argv);
    word::UserFolders folders = word::userFoldersUnder(dir);
    word::makeUserFolders(folders);
    word::Application app(&host, folders);
    std::vector<int> depths;
    for (int i = 1; i < argc; ++i) depths.push_back(std::atoi(argv[i]));
    if (depths.empty()) depths = {10, 20, 30};
    constexpr int kRounds = 3;
    std::printf("%d rounds, the least in ms: open the window and type in the innermost cell\n",
                kRounds);
    std::printf("%6s %10s %10s\n", "depth", "open", "typed key");
    for (int depth : depths) {
      double open = 1e9, typed = 1e9;
      for (int round = 0; round < kRounds; ++round) {
        auto doc = nested(app, depth);
        auto start = Clock::now();
        {
          word::qt::WordWindow window(app);
          window.show();
          QApplication::processEvents();
          word::qt::PaneView* pane = window.panes()[0];
          pane->shownText();
          open = std::min(open, seconds(start));
          std::int64_t inner = 7;
          while (doc->range(inner, inner + 9).text() != u"Innermost") ++inner;
          app.selection().setRange(inner, inner);
          start = Clock::now();
          QTest::keyClick(pane, Qt::Key_X);
          QApplication::processEvents();
          typed = std::min(typed, seconds(start));
        }
        doc->close(word::SaveOptions::doNotSave);
      }
      std::printf("%6d %10.1f %10.1f\n", depth, open * 1000, typed * 1000);
    }
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
  return 0;
}
