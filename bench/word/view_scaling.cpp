// The window's view of a document at 3,000 and at 30,000 paragraphs (ten times as many): the
// time to open the window on it until a key can be typed, and to show a typed key, Enter,
// Backspace joining two paragraphs, Ctrl+Z, Ctrl+End, and a paste of 1,000 paragraphs with its
// undo, with the ratio of the two sizes. An update that costs in proportion to the document has
// a ratio near 10; one that follows only what changed stays near 1.
//
// Runs offscreen (QT_QPA_PLATFORM=offscreen unless set) with folders of its own under /tmp.
#include <unistd.h>

#include <QApplication>
#include <QClipboard>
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
#include "platform/word/document/font.h"
#include "platform/word/document/range.h"
#include "platform/word/document/selection.h"
#include "platform/word/qt/pane_view.h"
#include "platform/word/qt/word_window.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

// Each action's times at the two sizes, a time per round.
struct Row {
  const char* name;
  std::vector<double> seconds[2];
};

// The slowest of a few tries of one action, each shown before the clock stops.
template <typename F>
double timed(F&& action, int tries = 5) {
  double worst = 0;
  for (int i = 0; i < tries; ++i) {
    auto start = Clock::now();
    action();
    QApplication::processEvents();
    worst = std::max(worst, seconds(start));
  }
  return worst;
}

// Paragraphs of a few runs each, every other one bold, so that the view holds many runs.
void measure(word::Application& app, int paragraphs, std::vector<Row>& rows, int column) {
  auto doc = app.documents().add();
  std::u16string text;
  for (int i = 0; i < paragraphs; ++i) text += u"Some words, bold ones, and more words.\r";
  doc->range(0, 0).insertBefore(text);
  for (int i = 0; i < paragraphs; ++i) {
    std::int64_t at = static_cast<std::int64_t>(i) * 38 + 12;
    doc->range(at, at + 9).font().setBold(true);
  }
  std::size_t row = 0;
  auto put = [&](const char* name, double t) {
    if (rows.size() <= row) rows.push_back({name, {}});
    rows[row++].seconds[column].push_back(t);
  };
  auto start = Clock::now();
  {
    word::qt::WordWindow window(app);
    window.show();
    QApplication::processEvents();
    put("open", seconds(start));
    word::qt::PaneView* pane = window.panes()[0];
    // In the middle of the document, where every later paragraph moves.
    std::int64_t middle = static_cast<std::int64_t>(paragraphs / 2) * 38 + 5;
    app.selection().setRange(middle, middle);
    put("typed key", timed([&] { QTest::keyClick(pane, Qt::Key_X); }));
    put("Enter", timed([&] { QTest::keyClick(pane, Qt::Key_Return); }));
    // At the start of each paragraph Enter made: it joins the one before.
    put("Backspace", timed([&] { QTest::keyClick(pane, Qt::Key_Backspace); }));
    put("Ctrl+Z", timed([&] { QTest::keyClick(pane, Qt::Key_Z, Qt::ControlModifier); }));
    put("Ctrl+End", timed(
                        [&] {
                          app.selection().setRange(0, 0);
                          QTest::keyClick(pane, Qt::Key_End, Qt::ControlModifier);
                        },
                        1));
    QString lines;
    for (int i = 0; i < 1000; ++i) lines += QStringLiteral("A pasted line of words.\n");
    QGuiApplication::clipboard()->setText(lines);
    app.selection().setRange(middle, middle);
    put("paste 1,000", timed([&] { QTest::keyClick(pane, Qt::Key_V, Qt::ControlModifier); }, 1));
    put("its undo", timed([&] { QTest::keyClick(pane, Qt::Key_Z, Qt::ControlModifier); }, 1));
  }
  doc->close(word::SaveOptions::doNotSave);
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("bench_word_view_" + std::to_string(::getpid()));
  {
    sys::VirtualClock clock;
    forms::qt::QtHost host(clock, argc, argv);
    word::UserFolders folders = word::userFoldersUnder(dir);
    word::makeUserFolders(folders);
    word::Application app(&host, folders);
    // The sizes take turns, so that the load of the machine falls on both alike.
    constexpr int kRounds = 5;
    std::vector<Row> rows;
    for (int round = 0; round < kRounds; ++round) {
      measure(app, 3000, rows, 0);
      measure(app, 30000, rows, 1);
    }
    auto minimum = [](std::vector<double> v) { return *std::min_element(v.begin(), v.end()); };
    auto median = [](std::vector<double> v) {
      std::sort(v.begin(), v.end());
      return v[v.size() / 2];
    };
    std::printf("%d rounds, min / median in ms; the ratio of the medians\n", kRounds);
    std::printf("%-12s %18s %18s %8s\n", "", "3,000", "30,000", "ratio");
    for (const Row& r : rows) {
      std::printf("%-12s %8.1f / %7.1f %8.1f / %7.1f %8.1f\n", r.name, minimum(r.seconds[0]) * 1000,
                  median(r.seconds[0]) * 1000, minimum(r.seconds[1]) * 1000,
                  median(r.seconds[1]) * 1000, median(r.seconds[1]) / median(r.seconds[0]));
    }
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
  return 0;
}
