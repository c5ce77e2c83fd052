// The Word window as a person uses it (offscreen): keys and clicks go through the model, a
// bar button runs its macro, and what is saved reads back; the view shows tables, notes,
// fields and formats as the normal view does.
#include "platform/word/qt/word_window.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDataStream>
#include <QDialog>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextTable>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <pugixml.hpp>
#include <random>
#include <set>
#include <string>

#include "base/text.h"
#include "platform/forms/qt/qt_host.h"
#include "platform/system/atomic_file.h"
#include "platform/system/clock.h"
#include "platform/word/application/application.h"
#include "platform/word/document/autotext.h"
#include "platform/word/document/bookmarks.h"
#include "platform/word/document/clipboard.h"
#include "platform/word/document/document.h"
#include "platform/word/document/fields.h"
#include "platform/word/document/font.h"
#include "platform/word/document/lists.h"
#include "platform/word/document/notes.h"
#include "platform/word/document/sections.h"
#include "platform/word/document/selection.h"
#include "platform/word/document/shapes.h"
#include "platform/word/document/tables.h"
#include "platform/word/document/units.h"
#include "platform/word/document/view.h"
#include "platform/word/document/window.h"
#include "platform/word/docx/docx_file.h"
#include "platform/word/docx/piece_package.h"
#include "platform/word/docx/zip_package.h"
#include "platform/word/qt/pane_view.h"
#include "platform/word/word_steps.h"
#include "test_data.h"

namespace word::qt {
namespace {

namespace fs = std::filesystem;

// Counts the paints of the widget it watches.
struct PaintCount : QObject {
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// A table added at `at`, each cell holding its row and column ("12": row 1, column 2).
Table numberedTable(Document& doc, std::int64_t at, int rows, int columns) {
  Table t = doc.tables().add(doc.range(at, at), rows, columns);
  for (int r = 1; r <= rows; ++r) {
    for (int col = 1; col <= columns; ++col) {
      Range cell = t.cell(r, col).range();
      cell.collapse(Collapse::start);
      cell.insertAfter(QString::number(r * 10 + col).toStdU16String());
    }
  }
  return t;
}

class WordWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("word_window_test_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    folders_ = userFoldersUnder(dir_ / "user");
    makeUserFolders(folders_);
    // Where a Word that quits keeps its piece: the test's own, not the user's.
    if (const char* run = std::getenv("XDG_RUNTIME_DIR")) runtimeWas_ = run;
    fs::create_directories(dir_ / "run");
    ::setenv("XDG_RUNTIME_DIR", (dir_ / "run").c_str(), 1);
    app_ = std::make_unique<Application>(&host_, folders_);
    app_->setDocumentFiles(&files_);
  }
  void TearDown() override {
    app_.reset();
    if (runtimeWas_) {
      ::setenv("XDG_RUNTIME_DIR", runtimeWas_->c_str(), 1);
    } else {
      ::unsetenv("XDG_RUNTIME_DIR");
    }
    fs::remove_all(dir_);
  }
  // A new document of `lines` one-line paragraphs of 27 characters each.
  std::shared_ptr<Document> longDocument(int lines) {
    auto doc = app_->documents().add();
    std::u16string text;
    for (int i = 0; i < lines; ++i) text += u"A line of a long document.\r";
    doc->content().setText(text);
    return doc;
  }
  // A copy of a fixture, opened as a person opens it.
  std::shared_ptr<Document> open(const char* fixture) {
    fs::path copy = dir_ / fixture;
    fs::copy_file(suite_tests::testDataFolder() / "docx" / fixture, copy);
    return app_->documents().open(copy.u16string());
  }

  // A window of another process (a forked child with an Application and window of its own)
  // opens the file, lets `prepare` change it, selects all its text, copies or cuts it (with
  // Ctrl+C or X, or Ctrl+Insert or Shift+Delete) and saves. It then hands back the clipboard's
  // forms, which go on this process's clipboard as the display's would hold them; or it quits,
  // and the clipboard it owned is left empty.
  void copyInAnotherProcess(const fs::path& file, bool cut, bool insertKeys, bool quits,
                            const std::function<void(Document&)>& prepare = {}) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(fds[0]);
      ::alarm(120);  // a child that hangs fails the case instead of the whole run
      int rc = 1;
      try {
        docx::DocxFiles files;
        Application other(&host_, folders_);
        other.setDocumentFiles(&files);
        auto doc = other.documents().open(file.u16string());
        if (prepare) prepare(*doc);
        WordWindow w(other);
        w.show();
        doc->selection().wholeStory();
        w.refresh();
        if (insertKeys) {
          QTest::keyClick(w.activePaneView(), cut ? Qt::Key_Delete : Qt::Key_Insert,
                          cut ? Qt::ShiftModifier : Qt::ControlModifier);
        } else {
          QTest::keyClick(w.activePaneView(), cut ? Qt::Key_X : Qt::Key_C, Qt::ControlModifier);
        }
        if (w.save()) {
          QByteArray out;
          if (quits) {
            QTimer::singleShot(0, &QCoreApplication::quit);
            QCoreApplication::exec();
          } else {
            QDataStream stream(&out, QIODevice::WriteOnly);
            const QMimeData* data = QGuiApplication::clipboard()->mimeData();
            for (const QString& format : data->formats()) stream << format << data->data(format);
          }
          rc = ::write(fds[1], out.constData(), out.size()) == out.size() ? 0 : 1;
        }
      } catch (...) {
      }
      ::_exit(rc);
    }
    ::close(fds[1]);
    QByteArray handed;
    char buffer[65536];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) handed.append(buffer, n);
    ::close(fds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    if (quits) {
      QGuiApplication::clipboard()->clear();
      return;
    }
    auto* data = new QMimeData;
    QDataStream stream(handed);
    while (!stream.atEnd()) {
      QString format;
      QByteArray bytes;
      stream >> format >> bytes;
      data->setData(format, bytes);
    }
    QGuiApplication::clipboard()->setMimeData(data);
  }

  void pasteFromAnotherProcess(const struct ProcessPaste& c);

  std::optional<std::string> runtimeWas_;
  int row_ = 0;
  sys::VirtualClock clock_;
  int argc_ = 0;
  forms::qt::QtHost host_{clock_, argc_, nullptr};
  fs::path dir_;
  UserFolders folders_;
  docx::DocxFiles files_;
  std::unique_ptr<Application> app_;
};

TEST_F(WordWindowTest, KeysAndABarButtonEditTheDocumentThatIsSavedAndReadBack) {
  auto doc = open("structure.docx");
  doc->vbProject().addComponent(ComponentType::standardModule, u"Tools",
                                u"Sub Mark()\r\nThisDocument.Variables(\"marked\") = \"yes\"\r\n"
                                u"End Sub\r\n");
  app_->setCustomizationContext(CustomizationContext::of(doc));
  CommandBarControl button = doc->commandBars().add(u"Tools").controls().add();
  button.setCaption(u"&Mark");
  button.setOnAction(u"Tools.Mark");

  WordWindow window(*app_);
  window.show();
  ASSERT_EQ(window.panes().size(), 1u);
  PaneView* pane = window.panes()[0];
  EXPECT_TRUE(pane->shownText().startsWith(QStringLiteral("Intro marked text1 andi.")));

  // Ctrl+Right to the second word, Ctrl+Shift+Right over it, and type in its place.
  QTest::keyClick(pane, Qt::Key_Home, Qt::ControlModifier);
  QTest::keyClick(pane, Qt::Key_Right, Qt::ControlModifier);
  QTest::keyClick(pane, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(doc->selection().text(), u"marked ");
  QTest::keyClicks(pane, QStringLiteral("noted "));
  EXPECT_TRUE(window.panes()[0]->shownText().startsWith(QStringLiteral("Intro noted text1")));
  // Backspace and undo go through the model's history.
  QTest::keyClick(window.panes()[0], Qt::Key_Backspace);
  EXPECT_EQ(doc->range(0, 11).text(), u"Intro noted");
  QTest::keyClick(window.panes()[0], Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(doc->range(0, 12).text(), u"Intro noted ");

  ASSERT_NE(window.toolBar(u"Tools"), nullptr);
  EXPECT_TRUE(window.clickBarControl(u"Tools", u"Mark"));
  EXPECT_TRUE(window.save());
  std::u16string path = doc->fullName();
  window.close();

  auto reread = docx::readFile(fs::path(path));
  ASSERT_TRUE(reread.ok());
  std::shared_ptr<Document> back = reread.value();
  EXPECT_EQ(back->range(0, 17).text(), u"Intro noted text\x02");
  EXPECT_EQ(back->variable(u"marked").value_or(u""), u"yes");
}

TEST_F(WordWindowTest, TheMouseSelectsAndTheNotesPaneShowsTheNotes) {
  auto doc = open("structure.docx");
  WordWindow window(*app_);
  window.resize(800, 500);
  window.show();
  PaneView* pane = window.panes()[0];
  // A double click on a word selects it; a drag extends from where the button went down.
  QRect at = pane->caretRect(7);  // inside "marked"
  QTest::mouseDClick(pane->viewport(), Qt::LeftButton, {}, at.center());
  EXPECT_EQ(doc->selection().text(), u"marked ");
  QRect from = pane->caretRect(0), to = pane->caretRect(5);
  QTest::mousePress(pane->viewport(), Qt::LeftButton, {}, from.center());
  QMouseEvent move(QEvent::MouseMove, QPointF(to.center()),
                   pane->viewport()->mapToGlobal(to.center()), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(pane->viewport(), &move);
  QTest::mouseRelease(pane->viewport(), Qt::LeftButton, {}, to.center());
  EXPECT_EQ(doc->selection().text(), u"Intro");

  // The footnotes pane of the normal view is a second pane over the notes' story.
  doc->activeWindow().view().setType(ViewType::normal);
  doc->activeWindow().view().setSplitSpecial(SpecialPane::footnotes);
  window.refresh();
  ASSERT_EQ(window.panes().size(), 2u);
  // Both panes get their share of the window.
  EXPECT_GT(window.panes()[1]->height(), 50);
  EXPECT_GT(window.panes()[0]->height(), 50);
  EXPECT_TRUE(window.panes()[1]->shownText().contains(
      QString::fromStdU16String(doc->footnotes().item(1).range().text())));
  // Typing goes to the pane the model has active.
  QTest::keyClicks(window.panes()[1], QStringLiteral("Z"));
  EXPECT_NE(doc->storyRanges(StoryType::footnotes).text().find(u'Z'), std::u16string::npos);
  EXPECT_EQ(doc->content().text().find(u'Z'), std::u16string::npos);
}

// Word's own dialogs change the document while they are open and ask for a redraw: the window
// shows the change then, not only once the dialog is closed.
TEST_F(WordWindowTest, AScreenRefreshRedrawsTheWindowAtOnce) {
  auto doc = open("structure.docx");
  {
    WordWindow window(*app_);
    window.show();
    ASSERT_EQ(window.panes().size(), 1u);
    doc->activeWindow().view().setType(ViewType::normal);
    doc->activeWindow().view().setSplitSpecial(SpecialPane::footnotes);
    app_->screenRefresh();
    EXPECT_EQ(window.panes().size(), 2u);
  }
  app_->screenRefresh();  // with no window left, only counted
  EXPECT_EQ(app_->refreshCount(), 2);
}

// Word's window in the model is the window on the screen: a dialog placed at Word's right edge
// stands at the window's, and a tool that maximises Word has the window maximised.
TEST_F(WordWindowTest, TheModelsWordWindowIsTheWindowOnTheScreen) {
  WordWindow window(*app_);
  window.show();
  window.setGeometry(40, 30, 700, 500);
  QApplication::processEvents();
  const QRect outer = window.frameGeometry();
  EXPECT_EQ(app_->windowState(), WindowState::normal);
  EXPECT_NEAR(app_->pointsToPixels(app_->left() + app_->width()), outer.x() + outer.width(), 1);
  EXPECT_NEAR(app_->pointsToPixels(app_->top(), true), outer.y(), 1);
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  EXPECT_EQ(app_->frame().screen().widthPixels, screen.width());
  app_->setWindowState(WindowState::maximize);
  window.refresh();
  QApplication::processEvents();
  EXPECT_TRUE(window.isMaximized());
  EXPECT_EQ(app_->windowState(), WindowState::maximize);
  EXPECT_NEAR(app_->pointsToPixels(app_->width()), screen.width(), 1);
}

// Bars made hidden stay out of the window, a document's own and Word's alike.
TEST_F(WordWindowTest, ABarMadeHiddenIsNotShown) {
  auto doc = open("structure.docx");
  app_->setCustomizationContext(CustomizationContext::of(doc));
  for (const char16_t* name : {u"Shown", u"Hidden"}) {
    CommandBar bar = doc->commandBars().add(name);
    bar.controls().add(ControlType::button, 128);
  }
  doc->commandBars().item(u"Hidden").setVisible(false);
  app_->commandBars().item(u"Standard").setVisible(false);
  WordWindow window(*app_);
  window.show();
  EXPECT_NE(window.toolBar(u"Shown"), nullptr);
  EXPECT_EQ(window.toolBar(u"Hidden"), nullptr);
  EXPECT_EQ(window.toolBar(u"Standard"), nullptr);
  EXPECT_EQ(window.toolBar(u"Header and Footer"), nullptr);  // Word's own, hidden as in Word
}

TEST_F(WordWindowTest, TheViewIsRebuiltAsOneChangeOfTheShownDocument) {
  // Laid out again after every paragraph, a long document took seconds per key.
  auto doc = open("structure.docx");
  std::u16string lines;
  for (int i = 0; i < 300; ++i) lines += u"A line of its own.\r";
  doc->range(0, 0).insertBefore(lines);
  WordWindow window(*app_);
  window.show();
  ASSERT_EQ(window.panes().size(), 1u);
  PaneView* pane = window.panes()[0];
  int changes = 0;
  QObject::connect(&pane->shownDocument(), &QTextDocument::contentsChange,
                   [&](int, int, int) { ++changes; });
  QTest::keyClicks(pane, QStringLiteral("x"));
  EXPECT_TRUE(pane->shownText().contains(QStringLiteral("x")));
  EXPECT_LT(changes, 10);  // a few rebuilds, not a change per paragraph
}

TEST_F(WordWindowTest, CtrlEndStopsBeforeTheLastMark) {
  auto doc = open("structure.docx");
  WordWindow window(*app_);
  window.show();
  ASSERT_EQ(window.panes().size(), 1u);
  PaneView* pane = window.panes()[0];
  Story& story = doc->mainStory();
  auto storyText = [&] { return story.substr(0, story.length()); };
  std::u16string before = storyText();
  auto marks = std::count(before.begin(), before.end(), u'\r');
  QTest::keyClick(pane, Qt::Key_End, Qt::ControlModifier);
  QTest::keyClicks(pane, QStringLiteral("z"));
  std::u16string text = storyText();
  EXPECT_EQ(text.substr(text.size() - 2), u"z\r");
  EXPECT_EQ(std::count(text.begin(), text.end(), u'\r'), marks);
  // With Shift the selection takes the last mark.
  QTest::keyClick(pane, Qt::Key_Home, Qt::ControlModifier);
  QTest::keyClick(pane, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(doc->selection().end(), story.length());
}

TEST_F(WordWindowTest, TheViewShowsFieldResultsOrCodesAndHiddenTextAsTheFlagsSay) {
  auto doc = open("structure.docx");
  Range hidden = doc->range(0, 5);
  Font f;
  f.setHidden(1);
  hidden.setFont(f);
  WordWindow window(*app_);
  window.show();
  QString shown = window.panes()[0]->shownText();
  EXPECT_FALSE(shown.startsWith(QStringLiteral("Intro")));
  doc->activeWindow().view().setShowHiddenText(true);
  window.refresh();
  EXPECT_TRUE(window.panes()[0]->shownText().startsWith(QStringLiteral("Intro")));

  ASSERT_GT(doc->fields().count(), 0);
  std::u16string code = doc->fields().item(1).code().text();
  EXPECT_FALSE(window.panes()[0]->shownText().contains(QString::fromStdU16String(code)));
  doc->activeWindow().view().setShowFieldCodes(true);
  window.refresh();
  EXPECT_TRUE(window.panes()[0]->shownText().contains(QString::fromStdU16String(code)));
}

// Ctrl+Right, Ctrl+Left and Ctrl+Shift+Right take the word steps of the object model's table.
TEST_F(WordWindowTest, CtrlArrowsStepByTheWordsTheViewShows) {
  for (const testing::WordStepCase& c : testing::wordStepCases()) {
    if (c.step == testing::WordStep::expand) continue;
    for (bool documentWide : {false, true}) {
      if (documentWide && !c.codesShown) continue;
      SCOPED_TRACE(std::string(c.name) + (documentWide ? ", the document's setting" : ""));
      auto doc = app_->documents().add();
      testing::writeFieldLine(*doc);
      testing::showCodes(*doc, c, documentWide);
      auto [start, end] = testing::placeOf(*doc, c.from);
      WordWindow window(*app_);
      window.show();
      doc->selection().setRange(start, end);
      window.refresh();
      const Qt::KeyboardModifiers keys =
          Qt::ControlModifier |
          (c.step == testing::WordStep::extendRight ? Qt::ShiftModifier : Qt::NoModifier);
      QTest::keyClick(window.panes()[0],
                      c.step == testing::WordStep::left ? Qt::Key_Left : Qt::Key_Right, keys);
      auto [wantStart, wantEnd] = testing::placeOf(*doc, c.want);
      EXPECT_EQ(testing::markedStory(*doc, doc->selection().start(), doc->selection().end()),
                testing::markedStory(*doc, wantStart, wantEnd));
    }
  }
}

// Right and Left step one character at a time through a field's result and a link's text, whose
// codes do not show, into them and out of them again.
TEST_F(WordWindowTest, ArrowsStepOneCharacterThroughAFieldsResultAndALinksText) {
  struct Case {
    const char* name;
    std::u16string code, result;
  } cases[] = {
      {"a DATE result", u"DATE \\@ \"d MMMM yyyy\"", u"15 December 2026"},
      {"a link's text", u"HYPERLINK \"http://example.com/\"", u"the example site"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto doc = app_->documents().add();
    doc->content().setText(u"Visit  today");
    Field field = doc->fields().addWithResult(doc->range(6, 6), c.code, c.result);
    const std::int64_t begin = field.code().start() - 1, first = field.result().start();
    const std::int64_t end = field.result().end(), n = end - first;
    ASSERT_EQ(n, static_cast<std::int64_t>(c.result.size()));
    WordWindow window(*app_);
    window.show();
    PaneView* pane = window.panes()[0];
    doc->selection().setRange(begin, begin);
    window.refresh();
    for (std::int64_t k = 1; k <= n; ++k) {
      QTest::keyClick(pane, Qt::Key_Right);
      EXPECT_EQ(doc->selection().start(), k < n ? first + k : end + 1) << "Right " << k;
      EXPECT_EQ(doc->selection().end(), doc->selection().start());
    }
    for (std::int64_t k = 1; k <= n + 1; ++k) {
      QTest::keyClick(pane, Qt::Key_Left);
      EXPECT_EQ(doc->selection().start(), k <= n ? end - k : begin - 1) << "Left " << k;
    }
    // Shift+Right selects the result's first character alone.
    doc->selection().setRange(begin, begin);
    window.refresh();
    QTest::keyClick(pane, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(doc->selection().end(), first + 1);
    doc->close(SaveOptions::doNotSave);
  }
}

TEST_F(WordWindowTest, AToolsTemplatesBarButtonRunsTheTemplatesMacro) {
  // An add-in in the startup folder holds the macro; the bar's button names it plainly.
  std::u16string path = folders_.startup + u"/Tools.dotx";
  {
    auto t = Document::create();
    t->vbProject().addComponent(ComponentType::standardModule, u"ToolMacros",
                                u"Sub Stamp()\r\nThisDocument.Variables(\"stamped\") = \"1\"\r\n"
                                u"End Sub\r\n");
    ASSERT_TRUE(docx::writeFile(*t, fs::path(path)).ok());
  }
  app_->addIns().add(path, true);
  auto doc = open("structure.docx");
  CommandBarControl button = app_->commandBars().add(u"Tools").controls().add();
  button.setCaption(u"Stamp");
  button.setOnAction(u"ToolMacros.Stamp");
  WordWindow window(*app_);
  window.show();
  EXPECT_TRUE(window.clickBarControl(u"Tools", u"Stamp"));
  EXPECT_EQ(app_->templates().item(u"Tools.dotx")->document()->variable(u"stamped"), u"1");
  EXPECT_EQ(doc->variableCount(), 0);
}

TEST_F(WordWindowTest, AButtonShowsItsFaceByItsStyle) {
  auto doc = open("structure.docx");
  CommandBar bar = app_->commandBars().add(u"Faces");
  struct Case {
    const char16_t* caption;
    ButtonStyle style;
    bool face;
    Qt::ToolButtonStyle shown;
  };
  const Case cases[] = {
      {u"Plain", ButtonStyle::icon, false, Qt::ToolButtonTextOnly},
      {u"Icon", ButtonStyle::icon, true, Qt::ToolButtonIconOnly},
      {u"Both", ButtonStyle::iconAndCaption, true, Qt::ToolButtonTextBesideIcon},
      {u"Caption", ButtonStyle::caption, true, Qt::ToolButtonTextOnly},
  };
  app_->clipboard().setPicture(Picture{u"Ab"});
  for (const Case& c : cases) {
    CommandBarControl button = bar.controls().add();
    button.setCaption(c.caption);
    if (c.face) button.pasteFace();
    button.setStyle(c.style);
  }
  WordWindow window(*app_);
  window.show();
  QToolBar* shown = window.toolBar(u"Faces");
  ASSERT_NE(shown, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(QString::fromStdU16String(c.caption).toStdString());
    QAction* action = nullptr;
    for (QAction* a : shown->actions()) {
      if (a->text() == QString::fromStdU16String(c.caption)) action = a;
    }
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->icon().isNull(), !c.face);
    auto* button = qobject_cast<QToolButton*>(shown->widgetForAction(action));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->toolButtonStyle(), c.shown);
  }
}

TEST_F(WordWindowTest, CtrlBreakStopsARunningMacro) {
  auto doc = open("structure.docx");
  doc->vbProject().addComponent(ComponentType::standardModule, u"Loop",
                                u"Sub Forever()\r\nDo\r\nLoop\r\nEnd Sub\r\n");
  WordWindow window(*app_);
  window.show();
  QCoreApplication::postEvent(window.panes()[0],
                              new QKeyEvent(QEvent::KeyPress, Qt::Key_Pause, Qt::ControlModifier));
  std::uint64_t changes = doc->undoHistory().changeCount();
  RunResult result = app_->run(u"Loop.Forever");
  EXPECT_EQ(result.status, RunResult::Status::runtimeError);
  EXPECT_EQ(result.number, 18);
  // The key went to the watch, not to the document.
  EXPECT_EQ(doc->undoHistory().changeCount(), changes);
}

TEST_F(WordWindowTest, TheCaretAtACellsStartStandsInTheCell) {
  auto doc = open("structure.docx");
  WordWindow window(*app_);
  window.show();
  Range cell = doc->tables().item(1).cell(1, 1).range();
  doc->selection().setRange(cell.start(), cell.start());
  window.refresh();
  PaneView* pane = window.panes()[0];
  // On the cell's line, not on the table's edge above it.
  EXPECT_EQ(pane->caretRect(cell.start()).top(), pane->caretRect(cell.start() + 1).top());
  // Shift+End and Shift+Home select the cell's text, not the table.
  QTest::keyClick(pane, Qt::Key_End, Qt::ShiftModifier);
  EXPECT_EQ(doc->selection().text(), u"wide");
  QTest::keyClick(window.panes()[0], Qt::Key_Home, Qt::ShiftModifier);
  EXPECT_EQ(doc->selection().start(), doc->selection().end());

  // A whole cell selected, its end mark with it, is drawn in that cell alone.
  doc->selection().setRange(cell.start(), cell.end());
  window.refresh();
  QApplication::processEvents();
  auto [from, to] = window.panes()[0]->shownSelection();
  QTextCursor at(&window.panes()[0]->shownDocument());
  at.setPosition(from);
  ASSERT_NE(at.currentTable(), nullptr);
  QTextTableCell shown = at.currentTable()->cellAt(from);
  EXPECT_GT(to, from);
  EXPECT_LE(to, shown.lastPosition());
}

// Tab in a table goes to the next cell and selects its text, Shift+Tab to the one before; Tab
// in the last cell adds a row. Ctrl+Tab, and Tab outside a table, type a tab.
TEST_F(WordWindowTest, TabGoesFromCellToCellAndAddsARowAfterTheLast) {
  struct Case {
    const char* name;
    int row, column;  // where the caret stands; 0: before the table
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int wantRow, wantColumn;  // whose text is selected; 0: none, the caret stays
    const char* wantText;     // in the whole text afterwards
  };
  const Case cases[] = {
      {"Tab", 1, 1, Qt::Key_Tab, Qt::NoModifier, 1, 2, nullptr},
      {"Tab at a row's end", 1, 2, Qt::Key_Tab, Qt::NoModifier, 2, 1, nullptr},
      {"Shift+Tab", 2, 1, Qt::Key_Backtab, Qt::ShiftModifier, 1, 2, nullptr},
      {"Shift+Tab in the first cell", 1, 1, Qt::Key_Backtab, Qt::ShiftModifier, 0, 0, "Intro\r11"},
      {"Tab in the last cell", 2, 2, Qt::Key_Tab, Qt::NoModifier, 3, 1, nullptr},
      {"Ctrl+Tab", 2, 1, Qt::Key_Tab, Qt::ControlModifier, 0, 0, "\t21"},
      {"Tab outside a table", 0, 0, Qt::Key_Tab, Qt::NoModifier, 0, 0, "\tIntro"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto doc = app_->documents().add();
    doc->content().setText(u"Intro");
    Table t = numberedTable(*doc, 5, 2, 2);
    WordWindow window(*app_);
    window.show();
    std::int64_t at = c.row > 0 ? t.cell(c.row, c.column).range().start() : 0;
    doc->selection().setRange(at, at);
    window.refresh();
    QTest::keyClick(window.panes()[0], c.key, c.modifiers);
    Selection& sel = doc->selection();
    if (c.wantRow > 0) {
      ASSERT_GE(t.rowCount(), c.wantRow);
      Range cell = t.cell(c.wantRow, c.wantColumn).range();
      EXPECT_EQ(sel.start(), cell.start());
      EXPECT_EQ(sel.end(), cell.end() - 1);  // the text, not the cell's mark
      EXPECT_EQ(t.rowCount(), c.wantRow > 2 ? 3 : 2);
    } else {
      EXPECT_EQ(sel.start(), sel.end());
      EXPECT_NE(base::toUtf8(doc->content().text()).find(c.wantText), std::string::npos)
          << base::toUtf8(doc->content().text());
    }
  }
}

// A selection from a cell down out of the table is drawn from that cell's row on, whole rows,
// and the text below; none of the rows above it.
TEST_F(WordWindowTest, ASelectionLeavingATableIsDrawnFromItsRow) {
  auto doc = app_->documents().add();
  doc->content().setText(u"Above\rBelow");
  Table t = numberedTable(*doc, 6, 3, 3);
  WordWindow window(*app_);
  window.show();
  const std::int64_t r2c2 = t.cell(2, 2).range().start();
  doc->selection().setRange(r2c2, r2c2);
  window.refresh();
  QTest::keyClick(window.panes()[0], Qt::Key_Down, Qt::ShiftModifier);
  QTest::keyClick(window.panes()[0], Qt::Key_Down, Qt::ShiftModifier);
  ASSERT_EQ(doc->selection().start(), r2c2);
  ASSERT_GT(doc->selection().end(), t.range().end());
  PaneView* pane = window.panes()[0];
  QApplication::processEvents();
  auto drawn = pane->shownSelections();
  ASSERT_EQ(drawn.size(), 2u);
  QTextCursor at(&pane->shownDocument());
  at.setPosition(drawn[0].first);
  ASSERT_NE(at.currentTable(), nullptr);
  QTextTable* shown = at.currentTable();
  EXPECT_EQ(shown->cellAt(drawn[0].first).row(), 1);  // row 2, counted from 0
  EXPECT_EQ(shown->cellAt(drawn[0].first).column(), 0);
  EXPECT_EQ(drawn[0].second, shown->cellAt(2, 2).lastPosition());
  EXPECT_EQ(drawn[1].first, shown->lastPosition() + 1);
}

// A click right of a table's row puts the caret at that row's end, in its last cell.
TEST_F(WordWindowTest, AClickRightOfARowStandsAtItsEnd) {
  auto doc = app_->documents().add();
  doc->content().setText(u"Above\rBelow");
  Table t = numberedTable(*doc, 6, 3, 3);
  t.setPreferredWidthType(PreferredWidthType::points);
  t.setPreferredWidth(150);
  WordWindow window(*app_);
  window.resize(700, 500);
  window.show();
  PaneView* pane = window.panes()[0];
  const std::int64_t r2c3 = t.cell(2, 3).range().start();
  QRect cell = pane->caretRect(r2c3);
  QTest::mouseClick(pane->viewport(), Qt::LeftButton, {},
                    QPoint(pane->viewport()->width() - 20, cell.center().y()));
  EXPECT_EQ(doc->selection().start(), r2c3 + 2);  // after "23"
  EXPECT_EQ(doc->selection().end(), r2c3 + 2);
}

// A listed paragraph shows its number or bullet before its text; the number is no text of the
// model, so a click or a key at the paragraph's start still edits the paragraph itself.
TEST_F(WordWindowTest, ListedParagraphsShowTheirNumbers) {
  auto doc = open("lists.docx");
  WordWindow window(*app_);
  window.show();
  PaneView* pane = window.panes()[0];
  EXPECT_TRUE(pane->shownText().startsWith(QStringLiteral("Fruit\n1.\tapple\n2.\tpear")))
      << pane->shownText().toStdString();
  EXPECT_TRUE(pane->shownText().contains(QStringLiteral("\u2022\tsaw")));
  std::int64_t apple = doc->content().paragraphs().item(2).range().start();
  EXPECT_LT(pane->caretRect(6).left(), pane->caretRect(7).left());
  QTest::mouseClick(pane->viewport(), Qt::LeftButton, {}, pane->caretRect(apple).center());
  EXPECT_EQ(doc->selection().start(), apple);
  QTest::keyClicks(pane, QStringLiteral("Z"));
  EXPECT_EQ(doc->content().paragraphs().item(2).range().text(), u"Zapple\r");
  EXPECT_TRUE(pane->shownText().contains(QStringLiteral("1.\tZapple")));
}

// A bullet in a symbol font's private area is drawn as a bullet (Wingdings' square as a
// square); a level numbered "none", as some writers number headings, shows nothing and adds no
// indent of its own.
TEST_F(WordWindowTest, SymbolFontBulletsAndLevelsNumberedNone) {
  auto doc = app_->documents().add();
  doc->content().setText(u"Plain\rHeading\rArrow\rSquare");
  ListDefinition outline = numberList(ListNumberStyle::arabic, u".");
  outline.levels[1] = {ListNumberStyle::none, u"", 1};
  const std::pair<std::int32_t, int> lists[] = {{doc->lists().add(outline), 1},
                                                {doc->lists().add(bulletList(u"\uf0d8")), 0},
                                                {doc->lists().add(bulletList(u"\uf0a7")), 0}};
  for (int k = 0; k < 3; ++k) {
    ParagraphFormat f = doc->content().paragraphs().item(k + 2).format();
    f.set(ParaProp::listId, lists[k].first);
    f.set(ParaProp::listLevel, lists[k].second);
  }
  WordWindow window(*app_);
  window.show();
  PaneView* pane = window.panes()[0];
  EXPECT_TRUE(
      pane->shownText().startsWith(QStringLiteral("Plain\nHeading\n\u2022\tArrow\n\u25aa\tSquare")))
      << pane->shownText().toStdString();
  const std::int64_t heading = doc->content().paragraphs().item(2).range().start();
  EXPECT_EQ(pane->caretRect(heading).left(), pane->caretRect(0).left());
}

// Runs an item of the window's menus, as a person picks it.
void pick(WordWindow& window, const QString& menu, const QString& item) {
  for (QAction* m : window.menuBar()->actions()) {
    if (m->text() != menu || !m->menu()) continue;
    for (QAction* a : m->menu()->actions()) {
      if (a->text() == item) return a->trigger();
    }
  }
  ADD_FAILURE() << "no menu item " << item.toStdString();
}

TEST_F(WordWindowTest, UpAndDownMoveOverTheSpaceAroundParagraphs) {
  auto doc = app_->documents().add();
  doc->content().setText(u"One\rTwo\rThree");
  for (int i = 1; i <= 3; ++i) {
    ParagraphFormat f = doc->content().paragraphs().item(i).range().paragraphFormat();
    f.setSpaceBefore(18);
    f.setSpaceAfter(24);
  }
  WordWindow window(*app_);
  window.show();
  doc->selection().setRange(9, 9);  // in "Three"
  window.refresh();
  auto paragraph = [&] { return doc->selection().paragraphs().item(1).range().text(); };
  QTest::keyClick(window.panes()[0], Qt::Key_Up);
  EXPECT_EQ(paragraph(), u"Two\r");
  QTest::keyClick(window.panes()[0], Qt::Key_Up);
  EXPECT_EQ(paragraph(), u"One\r");
  QTest::keyClick(window.panes()[0], Qt::Key_Down);
  EXPECT_EQ(paragraph(), u"Two\r");
  QTest::keyClick(window.panes()[0], Qt::Key_Down);
  EXPECT_EQ(paragraph(), u"Three\r");

  // A click in the space between two paragraphs goes to the nearer line, at the click's x.
  PaneView* pane = window.panes()[0];
  QRect inTwo = pane->caretRect(6), inThree = pane->caretRect(9);
  QTest::mouseClick(pane->viewport(), Qt::LeftButton, {}, {inTwo.x(), inTwo.bottom() + 3});
  EXPECT_EQ(doc->selection().start(), 6);
  QTest::mouseClick(pane->viewport(), Qt::LeftButton, {}, {inThree.x(), inThree.top() - 3});
  EXPECT_EQ(doc->selection().start(), 9);
}

// Up, Down and Shift+Up from the start, the middle and the end of a line land on the line
// next to it, at the x nearest the caret's: over the space between paragraphs, within a
// wrapped paragraph, and in a table's column.
TEST_F(WordWindowTest, UpAndDownKeepTheColumnOnTheNeighbouringLine) {
  enum Kind { spaceAfter, styleSpacing, spaceBefore, noSpacing, wrapped, table };
  const char* kKinds[] = {"space after",  "space after from the styles",
                          "space before", "no spacing",
                          "wrapped",      "table"};
  struct Key {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int line;  // the neighbour's, counted from the caret's
  };
  const Key keys[] = {{"Up", Qt::Key_Up, Qt::NoModifier, -1},
                      {"Down", Qt::Key_Down, Qt::NoModifier, 1},
                      {"Shift+Up", Qt::Key_Up, Qt::ShiftModifier, -1}};
  const char16_t* kLines[] = {u"Line 1 has some plain words in it.", u"Line 2 is short.",
                              u"Line 3 has some plain words in it, and a few more.",
                              u"Line 4 has words.", u"Line 5 has some plain words in it."};
  int copies = 0;
  for (int kind = spaceAfter; kind <= table; ++kind) {
    for (const Key& key : keys) {
      for (const char* spot : {"start", "middle", "end"}) {
        SCOPED_TRACE(std::string(kKinds[kind]) + ", " + key.name + ", " + spot);
        // A fixture's styles give its paragraphs their space after, as a new file's often do.
        std::shared_ptr<Document> doc;
        if (kind == styleSpacing) {
          fs::path copy = dir_ / ("styles" + std::to_string(copies++) + ".docx");
          fs::copy_file(suite_tests::testDataFolder() / "docx" / "lists.docx", copy);
          doc = app_->documents().open(copy.u16string());
        } else {
          doc = app_->documents().add();
        }
        // Each line of the fixture as a model range: the caret's is lines[2].
        std::vector<std::pair<std::int64_t, std::int64_t>> ranges;
        std::u16string text;
        if (kind == wrapped) {
          for (int i = 0; i < 12; ++i) text += u"Some plain words wrap here. ";
          doc->content().setText(text);
        } else if (kind == table) {
          doc->content().setText(u"Above\rBelow");
          Table t = doc->tables().add(doc->range(6, 6), 5, 2);
          for (int r = 5; r >= 1; --r) {
            for (int c = 2; c >= 1; --c) {
              std::int64_t at = t.cell(r, c).range().start();
              doc->range(at, at).insertBefore(c == 1 ? kLines[r - 1] : u"Beside");
            }
          }
          for (int r = 1; r <= 5; ++r) {
            Range cell = t.cell(r, 1).range();
            ranges.emplace_back(cell.start(), cell.end() - 1);
          }
        } else {
          for (const char16_t* line : kLines) text += std::u16string(line) + u"\r";
          doc->content().setText(text);
          for (int i = 1; i <= 5; ++i) {
            Range para = doc->content().paragraphs().item(i).range();
            ParagraphFormat f = para.paragraphFormat();
            if (kind == spaceAfter) f.setSpaceAfter(12);
            if (kind == spaceBefore) f.setSpaceBefore(12);
            if (kind == styleSpacing) {
              ASSERT_GT(f.spaceAfter(), 0);
            }
            ranges.emplace_back(para.start(), para.end() - 1);
          }
        }
        WordWindow window(*app_);
        window.resize(kind == wrapped ? 420 : 800, 500);
        window.show();
        QApplication::processEvents();
        PaneView* pane = window.panes()[0];
        // The wrapped paragraph's lines, as the pane shows them.
        std::vector<std::vector<std::int64_t>> lines;
        if (kind == wrapped) {
          int top = -1;
          for (std::int64_t p = 0; p < doc->content().end() - 1; ++p) {
            if (pane->caretRect(p).top() != top) lines.emplace_back();
            top = pane->caretRect(p).top();
            lines.back().push_back(p);
          }
          ASSERT_GE(lines.size(), 4u);
        } else {
          for (auto [from, to] : ranges) {
            lines.emplace_back();
            for (std::int64_t p = from; p <= to; ++p) lines.back().push_back(p);
          }
        }
        const std::vector<std::int64_t>& mine = lines[2];
        std::int64_t start = std::string(spot) == "start" ? mine.front()
                             : std::string(spot) == "end" ? mine.back()
                                                          : mine[mine.size() / 2];
        doc->selection().setRange(start, start);
        window.refresh();
        const int x = pane->caretRect(start).x();
        QTest::keyClick(pane, key.key, key.modifiers);
        Selection& sel = doc->selection();
        // Shift+Up keeps the start where it was as the selection's end.
        std::int64_t landed = sel.start();
        EXPECT_EQ(sel.end(), key.modifiers == Qt::ShiftModifier ? start : landed);
        const std::vector<std::int64_t>& next = lines[2 + key.line];
        ASSERT_NE(std::find(next.begin(), next.end(), landed), next.end()) << landed;
        for (std::int64_t p : next) {
          EXPECT_LE(std::abs(pane->caretRect(landed).x() - x), std::abs(pane->caretRect(p).x() - x))
              << landed << " against " << p;
        }
      }
    }
  }
}

// Down from the paragraph above a table lands in its first row at the caret's column, with or
// without space after the paragraphs, from the start, the middle and right of the table, and in
// a row of empty cells; Up from there goes back to that column.
TEST_F(WordWindowTest, DownIntoATableKeepsTheColumn) {
  for (auto [spacing, emptyRow] : {std::pair(false, false), {true, false}, {false, true}}) {
    for (const char* spot : {"start", "middle", "right"}) {
      SCOPED_TRACE(std::string(spacing ? "space after, " : "no spacing, ") +
                   (emptyRow ? "empty first row, " : "") + spot);
      auto doc = app_->documents().add();
      std::u16string text;
      for (char16_t n = u'1'; n <= u'5'; ++n) {
        text += std::u16string(1, n) + u" The quick brown fox jumps over the lazy dog.\r";
      }
      doc->content().setText(text + u"After");
      const std::int64_t line5 = 4 * 47, tableAt = 5 * 47;
      for (int i = 1; i <= 6; ++i) {
        doc->content().paragraphs().item(i).range().paragraphFormat().setSpaceAfter(spacing ? 10
                                                                                            : 0);
      }
      Table t = doc->tables().add(doc->range(tableAt, tableAt), 2, 2);
      t.columns().setWidth(140);
      for (int r = 2; r >= 1; --r) {
        for (int c = 2; c >= 1; --c) {
          std::int64_t at = t.cell(r, c).range().start();
          if (r == 1 && emptyRow) continue;
          doc->range(at, at).insertBefore(r == 1 && c == 1 ? u"6 The quick brown fox" : u"Cell");
        }
      }
      const Range first = t.cell(1, 1).range(), second = t.cell(1, 2).range();
      WordWindow window(*app_);
      window.resize(800, 500);
      window.show();
      QApplication::processEvents();
      PaneView* pane = window.panes()[0];
      const std::int64_t from = std::string(spot) == "start"    ? line5
                                : std::string(spot) == "middle" ? line5 + 20
                                                                : line5 + 44;
      doc->selection().setRange(from, from);
      window.refresh();
      const int x = pane->caretRect(from).x();
      QTest::keyClick(pane, Qt::Key_Down);
      const std::int64_t landed = doc->selection().start();
      // The nearest place to x in the first row (the row's end from right of the table).
      std::int64_t want = first.start();
      for (std::int64_t p = first.start(); p < second.end(); ++p) {
        if (std::abs(pane->caretRect(p).x() - x) < std::abs(pane->caretRect(want).x() - x)) {
          want = p;
        }
      }
      EXPECT_EQ(landed, want) << "from " << from;
      QTest::keyClick(pane, Qt::Key_Up);
      EXPECT_EQ(doc->selection().start(), from);
      doc->close(SaveOptions::doNotSave);
    }
  }
}

// Page Down and Page Up move the caret by the pane's height in lines, in its column.
TEST_F(WordWindowTest, PageKeysKeepTheColumn) {
  auto doc = longDocument(200);
  WordWindow window(*app_);
  window.resize(700, 500);
  window.show();
  PaneView* pane = window.panes()[0];
  doc->selection().setRange(27 * 5 + 3, 27 * 5 + 3);  // "A l|ine" of the sixth line
  window.refresh();
  QTest::keyClick(pane, Qt::Key_PageDown);
  std::int64_t down = doc->selection().start();
  EXPECT_EQ(down % 27, 3);
  const int lines = static_cast<int>(down / 27 - 5);
  const int lineHeight = pane->caretRect(27).top() - pane->caretRect(0).top();
  EXPECT_GE(lines * lineHeight, pane->viewport()->height());
  EXPECT_LT((lines - 1) * lineHeight, pane->viewport()->height());
  QTest::keyClick(pane, Qt::Key_PageUp, Qt::ShiftModifier);
  EXPECT_EQ(doc->selection().start(), 27 * 5 + 3);
  EXPECT_EQ(doc->selection().end(), down);
}

TEST_F(WordWindowTest, FormatAndClipboardKeysAndBarControlsWork) {
  auto doc = app_->documents().add();
  doc->content().setText(u"Copy me");
  WordWindow window(*app_);
  window.show();
  auto select = [&](std::int64_t a, std::int64_t b) {
    doc->selection().setRange(a, b);
    window.refresh();
  };
  auto font = [&] { return doc->range(0, 4).font(); };
  struct Case {
    const char* name;
    Qt::Key key;
    std::function<std::int32_t()> state;
  };
  const Case formats[] = {
      {"Ctrl+B", Qt::Key_B, [&] { return font().bold(); }},
      {"Ctrl+I", Qt::Key_I, [&] { return font().italic(); }},
      {"Ctrl+U", Qt::Key_U, [&] { return font().underline(); }},
  };
  for (const Case& c : formats) {
    SCOPED_TRACE(c.name);
    select(0, 4);
    QTest::keyClick(window.panes()[0], c.key, Qt::ControlModifier);
    EXPECT_NE(c.state(), 0);
    QTest::keyClick(window.panes()[0], c.key, Qt::ControlModifier);
    EXPECT_EQ(c.state(), 0);
  }

  // Copy gives the system clipboard the text; Paste puts the copy back with its formatting.
  select(0, 4);
  font().setBold(1);
  QTest::keyClick(window.panes()[0], Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Copy"));
  select(7, 7);
  QTest::keyClick(window.panes()[0], Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(doc->content().text(), u"Copy meCopy\r");
  EXPECT_EQ(doc->range(7, 11).font().bold(), -1);
  QTest::keyClick(window.panes()[0], Qt::Key_X, Qt::ControlModifier);  // nothing selected
  select(4, 7);
  QTest::keyClick(window.panes()[0], Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(doc->content().text(), u"CopyCopy\r");
  // Text another program copied comes in as text, its lines as paragraphs.
  QGuiApplication::clipboard()->setText(QStringLiteral("From\nelsewhere"));
  select(0, 0);
  QTest::keyClick(window.panes()[0], Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(doc->content().text(), u"From\relsewhereCopyCopy\r");
  doc->undo();
  EXPECT_EQ(doc->content().text(), u"CopyCopy\r");

  // The Standard bar's clipboard buttons do the same; the font boxes show and set the font.
  select(0, 4);
  EXPECT_TRUE(window.clickBarControl(u"Standard", u"Cut"));
  EXPECT_EQ(doc->content().text(), u"Copy\r");
  EXPECT_TRUE(window.clickBarControl(u"Standard", u"Paste"));
  EXPECT_EQ(doc->content().text(), u"CopyCopy\r");
  select(0, 4);
  QToolBar* bar = window.toolBar(u"Formatting");
  ASSERT_NE(bar, nullptr);
  auto* size = bar->findChild<QComboBox*>(QStringLiteral("Font Size:"));
  ASSERT_NE(size, nullptr);
  EXPECT_EQ(size->currentText(), QString::number(font().size()));
  size->lineEdit()->selectAll();
  QTest::keyClicks(size->lineEdit(), QStringLiteral("20"));
  QTest::keyClick(size->lineEdit(), Qt::Key_Return);
  EXPECT_EQ(font().size(), 20);
  auto* name = window.toolBar(u"Formatting")->findChild<QComboBox*>(QStringLiteral("Font:"));
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->currentText(), QString::fromStdU16String(font().name()));
}

// What the window's Copy or Cut took goes whole into any document of the window, however the
// window switched between them; text another program copied goes in as text.
TEST_F(WordWindowTest, APieceCopiedInOneDocumentIsPastedWholeInAnother) {
  fs::path source = suite_tests::testDataFolder() / "docx" / "copied_objects.docx";
  auto package = [](const fs::path& file) {
    auto z = docx::ZipPackage::read(sys::readWholeFile(file).value());
    EXPECT_TRUE(z.ok());
    return std::move(z).value();
  };
  // The images a saved file holds, and the pictures its main part shows.
  auto images = [&](const fs::path& file) {
    std::vector<std::string> out;
    const docx::ZipPackage z = package(file);
    for (const auto& part : z.parts()) {
      if (part.name.starts_with("word/media/")) out.push_back(part.bytes);
    }
    return out;
  };
  auto drawings = [&](const fs::path& file) {
    const std::string xml = package(file).find("word/document.xml")->bytes;
    int n = 0;
    for (auto at = xml.find("<w:drawing"); at != std::string::npos;
         at = xml.find("<w:drawing", at + 1)) {
      n += xml[at + 10] == '>' || xml[at + 10] == ' ';
    }
    return n;
  };
  const std::string image = images(source).at(0);

  enum class Into { other, sameAfterSwitching, otherFromAnotherProgram, imageFromAnotherProgram };
  struct Case {
    const char* name;
    bool cut;
    Into into;
    int picturesLeft;         // in a.docx once saved
    bool insertKeys = false;  // Shift+Delete, Ctrl+Insert and Shift+Insert
  };
  const Case cases[] = {
      {"copied, pasted in the other", false, Into::other, 2},
      {"cut, pasted in the other", true, Into::other, 0},
      {"copied, switched away and back, pasted", false, Into::sameAfterSwitching, 4},
      {"text from another program", false, Into::otherFromAnotherProgram, 2},
      {"an image alone from another program", false, Into::imageFromAnotherProgram, 2},
      {"Ctrl+Insert, pasted with Shift+Insert", false, Into::other, 2, true},
      {"Shift+Delete, pasted with Shift+Insert", true, Into::other, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path folder = dir_ / c.name;
    fs::create_directories(folder);
    fs::copy_file(source, folder / "a.docx");
    auto a = app_->documents().open((folder / "a.docx").u16string());
    // A paragraph of a picture alone, then "Before <picture> after" with a field, a footnoted
    // sentence and a bold word, then the first table ("P11" to "P22").
    Clipboard picture;
    copyRange(picture, a->range(7, 8));
    a->range(0, 0).insertBefore(u"\r");
    paste(picture, a->range(0, 0));
    std::int64_t end = a->content().paragraphs().item(2).range().end() - 1;
    a->range(end, end).insertAfter(u" by  Noted. Bold");
    a->range(end + 12, end + 16).font().setBold(1);
    a->footnotes().add(a->range(end + 11, end + 11), u"The note");
    a->fields().addWithResult(a->range(end + 4, end + 4), u" AUTHOR ", u"Ann");
    a->save();
    auto b = app_->documents().add();
    b->content().setText(u"Other");
    b->saveAs((folder / "b.docx").u16string());

    {
      WordWindow window(*app_);
      window.show();
      auto switchTo = [&](const QString& name) {
        QMenu* menu = nullptr;
        for (QAction* m : window.menuBar()->actions()) {
          if (m->text() == QStringLiteral("&Window")) menu = m->menu();
        }
        ASSERT_NE(menu, nullptr);
        for (QAction* d : menu->actions()) {
          if (d->text().endsWith(name)) {
            d->trigger();
            break;
          }
        }
        ASSERT_EQ(QString::fromStdU16String(app_->activeDocument()->name()), name);
      };
      ASSERT_NO_FATAL_FAILURE(switchTo(QStringLiteral("a.docx")));
      a->selection().setRange(0, a->tables().item(1).range().end());
      window.refresh();
      if (c.insertKeys) {
        QTest::keyClick(window.activePaneView(), c.cut ? Qt::Key_Delete : Qt::Key_Insert,
                        c.cut ? Qt::ShiftModifier : Qt::ControlModifier);
      } else {
        QTest::keyClick(window.activePaneView(), c.cut ? Qt::Key_X : Qt::Key_C,
                        Qt::ControlModifier);
      }
      // Other programs get the text alone.
      EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(
          QStringLiteral("\nBefore  after by Ann Noted. Bold\nPlain\nP11\nP12\n")))
          << QGuiApplication::clipboard()->text().toStdString();
      if (c.into == Into::otherFromAnotherProgram) {
        QGuiApplication::clipboard()->setText(QStringLiteral("Pasted\x01 text\x13"));
      }
      if (c.into == Into::imageFromAnotherProgram) {
        QImage shot(4, 3, QImage::Format_RGB32);
        shot.fill(QColor(20, 160, 20));
        QGuiApplication::clipboard()->setImage(shot);
      }
      ASSERT_NO_FATAL_FAILURE(switchTo(QStringLiteral("b.docx")));
      if (c.into == Into::sameAfterSwitching) {
        ASSERT_NO_FATAL_FAILURE(switchTo(QStringLiteral("a.docx")));
      }
      QTest::keyClick(window.activePaneView(), Qt::Key_End, Qt::ControlModifier);
      if (c.insertKeys) {
        QTest::keyClick(window.activePaneView(), Qt::Key_Insert, Qt::ShiftModifier);
      } else {
        QTest::keyClick(window.activePaneView(), Qt::Key_V, Qt::ControlModifier);
      }
      // The view shows the pictures the document holds.
      PaneView* pane = window.activePaneView();
      pane->applyUpdate();
      EXPECT_EQ(pane->shownText().count(QChar::ObjectReplacementCharacter),
                app_->activeDocument()->inlineShapes().count());
      EXPECT_TRUE(window.save());
      ASSERT_NO_FATAL_FAILURE(switchTo(QStringLiteral("a.docx")));
      EXPECT_TRUE(window.save());
    }
    a->close();
    b->close();

    fs::path into = folder / (c.into == Into::sameAfterSwitching ? "a.docx" : "b.docx");
    auto back = docx::readFile(into);
    ASSERT_TRUE(back.ok());
    std::shared_ptr<Document> got = back.value();
    EXPECT_EQ(drawings(folder / "a.docx"), c.picturesLeft);
    if (c.into == Into::otherFromAnotherProgram) {
      EXPECT_EQ(got->content().text(), u"OtherPasted text\r");
      EXPECT_EQ(drawings(into), 0);
      continue;
    }
    if (c.into == Into::imageFromAnotherProgram) {
      // The image, not the window's older copy.
      EXPECT_EQ(got->content().text(), u"Other\x01\r");
      ASSERT_EQ(images(into).size(), 1u);
      const std::string png = images(into)[0];
      QImage pasted = QImage::fromData(QByteArray::fromStdString(png));
      EXPECT_EQ(pasted.size(), QSize(4, 3));
      EXPECT_EQ(pasted.pixelColor(1, 1), QColor(20, 160, 20));
      continue;
    }
    // Every picture keeps its image.
    int pictures = c.into == Into::other ? 2 : 4;
    EXPECT_EQ(drawings(into), pictures);
    EXPECT_EQ(got->inlineShapes().count(), pictures);
    EXPECT_FALSE(images(into).empty());
    for (const std::string& bytes : images(into)) EXPECT_EQ(bytes, image);
    // The pasted table, field, note and bold word are the last of the file.
    ASSERT_GE(got->tables().count(), 1);
    Table t = got->tables().item(got->tables().count());
    EXPECT_EQ(t.cell(1, 1).range().text().substr(0, 3), u"P11");
    EXPECT_EQ(t.cell(2, 2).range().text().substr(0, 3), u"P22");
    ASSERT_GE(got->fields().count(), 1);
    EXPECT_EQ(got->fields().last().code().text(), u" AUTHOR ");
    EXPECT_EQ(got->fields().last().result().text(), u"Ann");
    ASSERT_GE(got->footnotes().count(), 1);
    EXPECT_EQ(got->footnotes().item(got->footnotes().count()).range().text(), u"The note");
    Paragraphs paragraphs = got->content().paragraphs();
    std::int64_t bold = -1;  // the end of the last paragraph ending in "Bold"
    for (std::int32_t i = 1; i <= paragraphs.count(); ++i) {
      Range r = paragraphs.item(i).range();
      if (r.text().ends_with(u"Bold\r")) bold = r.end() - 1;
    }
    ASSERT_GE(bold, 4);
    EXPECT_EQ(got->range(bold - 4, bold).font().bold(), -1);
    EXPECT_EQ(got->range(bold - 11, bold - 5).font().bold(), 0);
  }
}

// The text of the headers and footers each section of a saved file names, in order.
std::vector<std::string> sectionHeadersAndFooters(const fs::path& file) {
  auto z = docx::ZipPackage::read(sys::readWholeFile(file).value());
  std::vector<std::string> out;
  if (!z.ok()) return out;
  auto xmlOf = [&](const std::string& part, pugi::xml_document& d) {
    const auto* p = z.value().find(part);
    return p != nullptr && d.load_buffer(p->bytes.data(), p->bytes.size());
  };
  pugi::xml_document main, rels;
  if (!xmlOf("word/document.xml", main) || !xmlOf("word/_rels/document.xml.rels", rels)) return out;
  for (pugi::xpath_node sect : main.select_nodes("//w:sectPr")) {
    std::string text;
    for (pugi::xml_node ref : sect.node().children()) {
      const std::string name = ref.name();
      if (name != "w:headerReference" && name != "w:footerReference") continue;
      const std::string id = ref.attribute("r:id").value();
      pugi::xml_node rel = rels.find_node(
          [&](pugi::xml_node n) { return std::string(n.attribute("Id").value()) == id; });
      pugi::xml_document part;
      if (!rel || !xmlOf("word/" + std::string(rel.attribute("Target").value()), part)) continue;
      for (pugi::xpath_node t : part.select_nodes("//w:t")) text += t.node().text().get();
      text += '|';
    }
    out.push_back(text);
  }
  return out;
}

// A window of another process copies or cuts all of a document of two sections, each with
// its own header; this window pastes it at the end of its own document, over an older copy of
// its own, and the saved file holds the piece whole.
TEST_F(WordWindowTest, APieceCopiedInAnotherProcessIsPastedWhole) {
  const fs::path source = suite_tests::testDataFolder() / "docx" / "sections.docx";
  struct Case {
    const char* name;
    bool cut;
    bool insertKeys;  // Ctrl+Insert or Shift+Delete, and Shift+Insert
  };
  const Case cases[] = {
      {"copied", false, false},
      {"cut", true, false},
      {"cut with Shift+Delete, pasted with Shift+Insert", true, true},
  };
  auto partOf = [](const fs::path& file, const std::string& name) {
    auto z = docx::ZipPackage::read(sys::readWholeFile(file).value());
    EXPECT_TRUE(z.ok());
    const auto* part = z.value().find(name);
    return part ? part->bytes : std::string();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder =
        dir_ / (std::string("process ") + (c.cut ? "cut" : "copy") + (c.insertKeys ? " keys" : ""));
    fs::create_directories(folder);
    fs::copy_file(source, folder / "rich.docx");
    auto b = app_->documents().add();
    b->content().setText(u"Target");
    b->saveAs((folder / "target.docx").u16string());
    WordWindow window(*app_);
    window.show();
    // This window's own copy, which the other process's replaces on the system clipboard.
    b->selection().wholeStory();
    window.refresh();
    QTest::keyClick(window.activePaneView(), Qt::Key_C, Qt::ControlModifier);

    // The other process adds a note and a bold word first.
    ASSERT_NO_FATAL_FAILURE(
        copyInAnotherProcess(folder / "rich.docx", c.cut, c.insertKeys, false, [](Document& rich) {
          Range two = rich.content().paragraphs().last().range();
          rich.footnotes().add(rich.range(two.end() - 1, two.end() - 1), u"The note");
          rich.range(two.start(), two.start() + 3).font().setBold(1);
        }));
    if (HasFatalFailure()) return;

    QTest::keyClick(window.activePaneView(), Qt::Key_End, Qt::ControlModifier);
    if (c.insertKeys) {
      QTest::keyClick(window.activePaneView(), Qt::Key_Insert, Qt::ShiftModifier);
    } else {
      QTest::keyClick(window.activePaneView(), Qt::Key_V, Qt::ControlModifier);
    }
    ASSERT_TRUE(window.save());
    b->close();

    // A cut left the other file without its text and pictures.
    const std::string left = partOf(folder / "rich.docx", "word/document.xml");
    EXPECT_EQ(left.find("<w:drawing") == std::string::npos, c.cut);
    EXPECT_EQ(left.find("Two a") == std::string::npos, c.cut);

    auto back = docx::readFile(folder / "target.docx");
    ASSERT_TRUE(back.ok());
    std::shared_ptr<Document> got = back.value();
    const std::u16string text = got->content().text();
    // The target's own text keeps its section: a break holding its setup comes before the piece.
    EXPECT_TRUE(text.starts_with(u"Target\fOne a \x01 end\r")) << base::toUtf8(text);
    EXPECT_EQ(text.find(u"TargetTarget"), std::u16string::npos);
    // The picture with its image.
    ASSERT_EQ(got->inlineShapes().count(), 1);
    EXPECT_EQ(got->inlineShapes().item(1).range().start(), 13);
    const std::string picture = partOf(source, "word/media/image1.png");
    ASSERT_FALSE(picture.empty());
    bool found = false;
    for (int i = 1; i <= 4; ++i) {
      found = found || partOf(folder / "target.docx",
                              "word/media/image" + std::to_string(i) + ".png") == picture;
    }
    EXPECT_TRUE(found);
    // The table with its nested one, the field, the bookmark, the note and the bold word.
    ASSERT_EQ(got->tables().count(), 1);
    EXPECT_EQ(got->tables().item(1).tables().count(), 1);
    ASSERT_EQ(got->fields().count(), 2);
    EXPECT_EQ(got->fields().item(1).result().text(), u"Link");
    EXPECT_EQ(got->fields().item(2).result().text(), u"Someone");
    EXPECT_TRUE(got->bookmarks().exists(u"Mark"));
    ASSERT_EQ(got->footnotes().count(), 1);
    EXPECT_EQ(got->footnotes().item(1).range().text(), u"The note");
    // The piece's last mark comes before the document's own.
    const std::int32_t count = got->content().paragraphs().count();
    Range twoB = got->content().paragraphs().item(count - 1).range();
    EXPECT_EQ(twoB.text(), u"Two b\x02\r");
    EXPECT_EQ(got->range(twoB.start(), twoB.start() + 3).font().bold(), -1);
    EXPECT_EQ(got->range(twoB.start() + 3, twoB.start() + 5).font().bold(), 0);
    // The section breaks, and each section with its own header and page setup: the target's,
    // then the two pasted.
    ASSERT_EQ(got->sections().count(), 3);
    EXPECT_EQ(got->sections().item(1).pageSetup().orientation(), Orientation::portrait);
    EXPECT_EQ(got->sections().item(2).pageSetup().orientation(), Orientation::portrait);
    EXPECT_EQ(got->sections().item(3).pageSetup().orientation(), Orientation::landscape);
    const std::vector<std::string> looks = sectionHeadersAndFooters(folder / "target.docx");
    ASSERT_EQ(looks.size(), 3u);
    EXPECT_EQ(looks[0].find("Header of section"), std::string::npos) << looks[0];
    EXPECT_NE(looks[1].find("Header of section one"), std::string::npos) << looks[1];
    EXPECT_NE(looks[2].find("Header of section two"), std::string::npos) << looks[2];
    EXPECT_NE(looks[2].find("Footer of section two"), std::string::npos) << looks[2];
  }
}

std::int64_t paragraphStart(Document& doc, int n) {
  return doc.content().paragraphs().item(n).range().start();
}

// What a saved file holds, counted as another reader would: pictures in the line, floating
// shapes, tables and content controls, and the bytes of its images, each once.
struct Held {
  int pictures = 0, shapes = 0, tables = 0, controls = 0;
  std::set<std::string> images;
  bool operator==(const Held&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Held& h) {
  return out << h.pictures << " pictures, " << h.shapes << " shapes, " << h.tables << " tables, "
             << h.controls << " controls, " << h.images.size() << " images";
}

Held heldIn(const fs::path& file) {
  Held h;
  auto read = docx::readFile(file);
  EXPECT_TRUE(read.ok()) << file << ": " << read.status().detail;
  if (!read.ok()) return h;
  std::shared_ptr<Document> doc = read.value();
  h.pictures = doc->inlineShapes().count();
  h.shapes = doc->shapes().count();
  h.tables = doc->tables().count();
  auto z = docx::ZipPackage::read(sys::readWholeFile(file).value());
  if (!z.ok()) return h;
  const std::string xml = z.value().find("word/document.xml")->bytes;
  for (auto at = xml.find("<w:sdt>"); at != std::string::npos; at = xml.find("<w:sdt>", at + 1))
    ++h.controls;
  for (const auto& part : z.value().parts()) {
    if (part.name.starts_with("word/media/")) h.images.insert(part.bytes);
  }
  return h;
}

// A document's whole text cut or copied in a window of another process and pasted twice at the
// end of this window's document, over an older copy of this window's own.
enum class Quits { no, kept, notKept };
struct ProcessPaste {
  const char* fixture;
  bool cut;
  Quits quits = Quits::no;
};

void WordWindowTest::pasteFromAnotherProcess(const ProcessPaste& c) {
  const std::string name = std::string(c.fixture) + (c.cut ? " cut" : " copied") +
                           (c.quits == Quits::kept      ? ", the other quits"
                            : c.quits == Quits::notKept ? ", the other quits keeping nothing"
                                                        : "");
  SCOPED_TRACE(name);
  const fs::path folder = dir_ / std::to_string(++row_);
  fs::create_directories(folder);
  const fs::path source = suite_tests::testDataFolder() / "docx" / c.fixture;
  fs::copy_file(source, folder / "source.docx");
  const Held whole = heldIn(source);
  // Where the folder a piece is kept in is not this user's alone, nothing is kept.
  const fs::path keep = dir_ / "run" / "quillmate-word";
  fs::remove_all(keep);
  if (c.quits == Quits::notKept) {
    fs::create_directories(keep);
    fs::permissions(keep, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  }
  auto b = app_->documents().add();
  b->content().setText(u"Target");
  b->saveAs((folder / "target.docx").u16string());
  {
    WordWindow window(*app_);
    window.show();
    b->selection().wholeStory();
    window.refresh();
    QTest::keyClick(window.activePaneView(), Qt::Key_C, Qt::ControlModifier);
    ASSERT_NO_FATAL_FAILURE(
        copyInAnotherProcess(folder / "source.docx", c.cut, false, c.quits != Quits::no));
    if (HasFatalFailure()) return;
    for (int paste = 0; paste < 2; ++paste) {
      QTest::keyClick(window.activePaneView(), Qt::Key_End, Qt::ControlModifier);
      QTest::keyClick(window.activePaneView(), Qt::Key_V, Qt::ControlModifier);
    }
    ASSERT_TRUE(window.save());
  }
  b->close();

  if (c.cut) {
    const Held left = heldIn(folder / "source.docx");
    EXPECT_EQ(left.pictures + left.shapes + left.tables + left.controls, 0) << left;
  }
  const Held got = heldIn(folder / "target.docx");
  if (c.quits == Quits::notKept) {
    auto back = docx::readFile(folder / "target.docx");
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.value()->content().text(), u"Target\r");
    EXPECT_EQ(got, Held{});
    return;
  }
  EXPECT_EQ(got, (Held{2 * whole.pictures, 2 * whole.shapes, 2 * whole.tables, 2 * whole.controls,
                       whole.images}));
}

// Documents with no headers or footers of their own, as python-docx and LibreOffice write
// them: once saved and read back, this window's document holds each object twice and each
// image once, the same bytes; a cut leaves the other file none.
TEST_F(WordWindowTest, APythonDocxDocumentsPieceGoesWholeToAnotherProcess) {
  for (bool cut : {true, false}) {
    ASSERT_NO_FATAL_FAILURE(pasteFromAnotherProcess({"python_docx_default.docx", cut}));
  }
}

TEST_F(WordWindowTest, ALibreOfficeDocumentsPieceGoesWholeToAnotherProcess) {
  for (bool cut : {true, false}) {
    ASSERT_NO_FATAL_FAILURE(pasteFromAnotherProcess({"libreoffice_no_headers.docx", cut}));
  }
}

// Floating pictures and shapes, anchored as LibreOffice anchors pictures, go with their
// paragraphs and their images.
TEST_F(WordWindowTest, FloatingShapesGoWholeToAnotherProcess) {
  for (bool cut : {true, false}) {
    ASSERT_NO_FATAL_FAILURE(pasteFromAnotherProcess({"floating_pictures.docx", cut}));
  }
}

// A python-docx document copied whole in another process and pasted into a LibreOffice one that
// has neither its table style nor lists: the saved file defines the style with its borders, and
// the bullets' list with its Symbol font.
TEST_F(WordWindowTest, APieceFromAnotherProcessBringsItsTableStyleAndListFont) {
  if (std::system("/usr/bin/python3 -c 'import docx' 2>/dev/null") != 0) {
    GTEST_SKIP() << "python3-docx is not installed (scripts/setup.sh installs it)";
  }
  const fs::path source = dir_ / "styled.docx";
  ASSERT_EQ(std::system(("/usr/bin/python3 -c 'import docx, sys\n"
                         "d = docx.Document()\n"
                         "d.add_table(rows=1, cols=2).style = \"Table Grid\"\n"
                         "d.add_paragraph(\"Item\", style=\"List Bullet\")\n"
                         "d.save(sys.argv[1])' '" +
                         source.string() + "'")
                            .c_str()),
            0);
  auto target = open("libreoffice_no_headers.docx");
  {
    WordWindow window(*app_);
    window.show();
    copyInAnotherProcess(source, false, false, false);
    if (HasFatalFailure()) return;
    QTest::keyClick(window.activePaneView(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(window.activePaneView(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(window.save());
  }
  const fs::path saved(target->fullName());
  target->close();
  auto z = docx::ZipPackage::read(sys::readWholeFile(saved).value());
  ASSERT_TRUE(z.ok());
  const auto* styles = z.value().find("word/styles.xml");
  const auto* numbering = z.value().find("word/numbering.xml");
  ASSERT_TRUE(styles && numbering);
  const std::string& sheet = styles->bytes;
  const auto grid = sheet.find("w:styleId=\"TableGrid\"");
  ASSERT_NE(grid, std::string::npos);
  EXPECT_LT(sheet.find("tblBorders", grid), sheet.find("</w:style>", grid));
  EXPECT_NE(numbering->bytes.find("w:ascii=\"Symbol\""), std::string::npos);
}

// Content controls go with the text they hold.
TEST_F(WordWindowTest, ContentControlsGoWholeToAnotherProcess) {
  for (bool cut : {true, false}) {
    ASSERT_NO_FATAL_FAILURE(pasteFromAnotherProcess({"content_controls.docx", cut}));
  }
}

// When the other process quits before the paste, the paste gives its piece, kept for the next
// Word, or nothing where it could not be kept: never this window's own older copy.
TEST_F(WordWindowTest, APieceOfAWordThatQuitIsPastedOrNothing) {
  const ProcessPaste cases[] = {
      {"python_docx_default.docx", true, Quits::kept},
      {"python_docx_default.docx", false, Quits::notKept},
  };
  for (const ProcessPaste& c : cases) {
    ASSERT_NO_FATAL_FAILURE(pasteFromAnotherProcess(c));
  }
}

// Every picture of the text shows where it stands, at its size: its image, or a framed box
// where the image cannot be drawn. A darkened picture is drawn darkened, as it is saved.
TEST_F(WordWindowTest, ThePaneShowsEachPictureAtItsSize) {
  struct Case {
    const char* name;
    const char* fixture;  // none: a picture whose image Qt cannot read, pasted
    int width, height;    // in pixels
    QColor color;         // in its middle
    std::optional<QColor> darkened = std::nullopt;  // there, at a brightness of 0.3
  };
  const Case cases[] = {
      {"python-docx's inline picture", "copied_objects.docx", 96, 48, QColor(200, 40, 40),
       QColor(98, 0, 0)},
      {"LibreOffice's inline picture", "picture.docx", 76, 76, QColor(200, 30, 30),
       QColor(98, 0, 0)},
      {"an image that cannot be drawn", nullptr, 48, 24, QColor(230, 230, 230)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::shared_ptr<Document> doc;
    if (c.fixture) {
      doc = open(c.fixture);
    } else {
      doc = app_->documents().add();
      doc->content().setText(u"Picture:  end.");
      RichText rich = RichText::plain(std::u16string(1, ch::pictureAnchor));
      RichPicture& p = rich.pictures.emplace_back();
      p.width = p.naturalWidth = 36;
      p.height = p.naturalHeight = 18;
      auto image = std::make_shared<PictureImage>();
      image->bytes = "\x01\x00\x00\x00 not an image";
      image->extension = "emf";
      p.image = image;
      Clipboard clipboard;
      clipboard.setText(rich);
      paste(clipboard, doc->range(9, 9));
    }
    ASSERT_GE(doc->inlineShapes().count(), 1);
    const std::int64_t at = doc->inlineShapes().item(1).range().start();
    WordWindow window(*app_);
    window.resize(800, 600);
    window.show();
    PaneView* pane = window.activePaneView();
    pane->applyUpdate();
    const std::vector<std::int64_t> positions = pane->shownPositions();
    int q = -1;
    for (int i = 0; i < int(positions.size()) && q < 0; ++i) {
      if (positions[i] == at &&
          pane->shownDocument().characterAt(i) == QChar::ObjectReplacementCharacter)
        q = i;
    }
    ASSERT_GE(q, 0);
    QTextCursor cur(&pane->shownDocument());
    cur.setPosition(q + 1);
    const QTextImageFormat f = cur.charFormat().toImageFormat();
    ASSERT_TRUE(f.isValid());
    EXPECT_NEAR(f.width(), c.width, 1);
    EXPECT_NEAR(f.height(), c.height, 1);
    // Drawn: the pane's pixels inside the picture are the image's (off the box's diagonals).
    const QRect r = pane->caretRect(at);
    const QImage shot = pane->viewport()->grab().toImage();
    const int bottom = r.bottom() - (r.height() - c.height) / 2;
    EXPECT_EQ(shot.pixelColor(r.x() + c.width / 4, bottom - c.height / 2), c.color)
        << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
    if (c.darkened) {
      doc->inlineShapes().item(1).pictureFormat().setBrightness(0.3f);
      pane->applyUpdate();
      const QImage dark = pane->viewport()->grab().toImage();
      EXPECT_EQ(dark.pixelColor(r.x() + c.width / 4, bottom - c.height / 2), *c.darkened);
    }
    doc->close(SaveOptions::doNotSave);
  }
}

// A floating picture or shape shows as a box of its size at the start of the paragraph it is
// anchored to; it goes from the view with its paragraph.
TEST_F(WordWindowTest, ThePaneShowsFloatingShapesWhereTheyAreAnchored) {
  auto doc = open("floating_pictures.docx");
  WordWindow window(*app_);
  window.resize(800, 600);
  window.show();
  PaneView* pane = window.activePaneView();
  pane->applyUpdate();
  // The boxes shown, each with the model position of the character after it.
  auto boxes = [&] {
    std::vector<std::tuple<std::int64_t, int, int>> out;
    const std::vector<std::int64_t> positions = pane->shownPositions();
    QTextDocument& shown = pane->shownDocument();
    for (int i = 0; i + 1 < int(positions.size()); ++i) {
      if (shown.characterAt(i) != QChar::ObjectReplacementCharacter) continue;
      QTextCursor cur(&shown);
      cur.setPosition(i + 1);
      const QTextImageFormat f = cur.charFormat().toImageFormat();
      out.emplace_back(positions[i + 1], int(std::lround(f.width())), int(std::lround(f.height())));
    }
    return out;
  };
  const std::int64_t shaped = paragraphStart(*doc, 2);
  using Box = std::tuple<std::int64_t, int, int>;
  EXPECT_EQ(boxes(), (std::vector<Box>{{0, 76, 76}, {shaped, 67, 33}}));
  doc->selection().setRange(shaped, paragraphStart(*doc, 3));
  QTest::keyClick(pane, Qt::Key_Delete);
  pane->applyUpdate();
  EXPECT_EQ(boxes(), (std::vector<Box>{{0, 76, 76}}));
}

TEST_F(WordWindowTest, TheViewMenuOpensAndClosesTheNotesAndHeaderPanes) {
  auto doc = open("structure.docx");
  WordWindow window(*app_);
  window.show();
  ASSERT_EQ(doc->activeWindow().view().type(), ViewType::printView);
  // The notes open under the text, which stays in sight.
  pick(window, QStringLiteral("&View"), QStringLiteral("&Footnotes"));
  ASSERT_EQ(window.panes().size(), 2u);
  EXPECT_TRUE(window.panes()[0]->shownText().startsWith(QStringLiteral("Intro")));
  EXPECT_TRUE(window.panes()[1]->shownText().contains(
      QString::fromStdU16String(doc->footnotes().item(1).range().text())));
  pick(window, QStringLiteral("&View"), QStringLiteral("C&lose Pane"));
  EXPECT_EQ(window.panes().size(), 1u);
  // In the normal view the header is a pane of its own, which Close Pane closes.
  pick(window, QStringLiteral("&View"), QStringLiteral("&Header and Footer"));
  ASSERT_EQ(window.panes().size(), 2u);
  pick(window, QStringLiteral("&View"), QStringLiteral("C&lose Pane"));
  EXPECT_EQ(window.panes().size(), 1u);
  EXPECT_EQ(doc->selection().storyType(), StoryType::mainText);
}

TEST_F(WordWindowTest, ALongDocumentStaysWhereItWasScrolledAndShowsWhatARefreshSelects) {
  auto doc = longDocument(3000);
  WordWindow window(*app_);
  window.resize(700, 500);
  window.show();
  PaneView* pane = window.panes()[0];
  QScrollBar* bar = pane->verticalScrollBar();
  // Written before the window showed it, the text is laid out whole once shown: the scroll
  // bar reaches its end at once.
  int reached = bar->maximum();
  QTextDocument& shown = pane->shownDocument();
  EXPECT_EQ(reached,
            int(shown.documentLayout()->documentSize().height()) - pane->viewport()->height());
  // Dragged to a point between two whole percents, the view stays there when clicked.
  int to = bar->maximum() * 37 / 100 + bar->maximum() / 250;
  bar->setValue(to);
  QPoint middle = pane->viewport()->rect().center();
  QTest::mouseClick(pane->viewport(), Qt::LeftButton, {}, middle);
  EXPECT_EQ(window.panes()[0]->verticalScrollBar()->value(), to);
  EXPECT_TRUE(window.panes()[0]->viewport()->rect().contains(
      window.panes()[0]->caretRect(doc->selection().start()).center()));

  // A dialog that selects text far away and asks for a redraw has it shown.
  std::int64_t far = doc->content().end() - 40;
  doc->selection().setRange(far, far + 4);
  app_->screenRefresh();
  pane = window.panes()[0];
  EXPECT_TRUE(pane->viewport()->rect().contains(pane->caretRect(far + 4).center()));
}

// A tool's dialog turns hidden text on as it opens: the pane shows the text anew, still where
// the caret was, not back at the top.
TEST_F(WordWindowTest, TextShownAnewStaysWhereThePaneWasScrolled) {
  auto doc = longDocument(300);
  WordWindow window(*app_);
  window.resize(700, 500);
  window.show();
  PaneView* pane = window.panes()[0];
  QTest::keyClick(pane, Qt::Key_Home, Qt::ControlModifier);
  for (int i = 0; i < 31; ++i) QTest::keyClick(window.panes()[0], Qt::Key_Down);
  QTest::keyClick(window.panes()[0], Qt::Key_End);
  QApplication::processEvents();
  const std::int64_t caret = doc->selection().start();
  ASSERT_GT(window.panes()[0]->verticalScrollBar()->value(), 0);
  doc->activeWindow().view().setShowHiddenText(true);
  QDialog tool;
  tool.show();
  QApplication::processEvents();
  pane = window.panes()[0];
  EXPECT_TRUE(pane->viewport()->rect().contains(pane->caretRect(caret).center()));
}

// A paste of lines at the window's bottom, and an Undo of a paste scrolled out of sight, bring
// the view to the caret by the key, the menu and the bar, as any edit does.
TEST_F(WordWindowTest, ThePaneFollowsTheCaretAfterAPasteOrAnUndo) {
  enum class Way { key, menu, bar };
  struct Case {
    const char* name;
    bool undo;
    Way way;
  } cases[] = {
      {"Ctrl+V", false, Way::key},         {"the Paste button", false, Way::bar},
      {"Ctrl+Z", true, Way::key},          {"the Undo menu item", true, Way::menu},
      {"the Undo button", true, Way::bar},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto doc = longDocument(200);
    WordWindow window(*app_);
    window.resize(700, 500);
    window.show();
    PaneView* pane = window.panes()[0];
    // Twenty lines on the clipboard; a paste comes on the pane's last line, an undone one at the
    // top of a view then scrolled to the end.
    doc->range(0, 27 * 20).select();
    QTest::keyClick(pane, Qt::Key_C, Qt::ControlModifier);
    std::int64_t last = 0;
    for (std::int64_t at = 0; pane->caretRect(at).bottom() < pane->viewport()->height(); at += 27) {
      last = at;
    }
    const std::int64_t at = c.undo ? 0 : last;
    doc->selection().setRange(at, at);
    window.refresh();
    QApplication::processEvents();
    if (c.undo) {
      QTest::keyClick(window.panes()[0], Qt::Key_V, Qt::ControlModifier);
      QApplication::processEvents();
      pane = window.panes()[0];
      pane->verticalScrollBar()->setValue(pane->verticalScrollBar()->maximum());
      QApplication::processEvents();
    }
    const QString command = c.undo ? QStringLiteral("Undo") : QStringLiteral("Paste");
    if (c.way == Way::bar) {
      EXPECT_TRUE(window.clickBarControl(u"Standard", command.toStdU16String()));
    } else if (c.way == Way::menu) {
      for (QAction* m : window.menuBar()->actions()) {
        if (m->text() != QStringLiteral("&Edit")) continue;
        for (QAction* a : m->menu()->actions()) {
          if (a->text() == "&" + command) a->trigger();
        }
      }
    } else {
      QTest::keyClick(window.panes()[0], c.undo ? Qt::Key_Z : Qt::Key_V, Qt::ControlModifier);
    }
    QApplication::processEvents();
    pane = window.panes()[0];
    ASSERT_EQ(doc->content().end(), 27 * (c.undo ? 200 : 220) + 1);
    ASSERT_EQ(doc->selection().start(), c.undo ? 0 : last + 27 * 20);
    EXPECT_TRUE(
        pane->viewport()->rect().contains(pane->caretRect(doc->selection().start()).center()));
  }
}

// Undo and Redo, by key, menu or button, put the insertion point at the change and show it,
// wherever the caret was moved meanwhile: an undone insertion leaves the caret where it was, an
// undone deletion selects what came back; a redo leaves the caret after what it did.
TEST_F(WordWindowTest, UndoAndRedoGoToTheChangeAndShowIt) {
  enum class Edit { typing, paste, deletion, twoPlaces };
  enum class Way { key, menu, bar };
  struct Case {
    const char* name;
    Edit edit;
    bool atEnd;  // made at the document's end, the caret then moved to its start
    std::pair<std::int64_t, std::int64_t> undone, redone;  // from the edit's place
  } cases[] = {
      {"typing", Edit::typing, false, {0, 0}, {6, 6}},
      {"typing at the end", Edit::typing, true, {0, 0}, {6, 6}},
      {"paste", Edit::paste, false, {0, 0}, {6, 6}},
      {"delete", Edit::deletion, false, {0, 5}, {0, 0}},
      // One action that put text in at two places: nothing came back to select.
      {"insertions at two places", Edit::twoPlaces, false, {0, 0}, {31, 31}},
  };
  const std::pair<Way, const char*> ways[] = {
      {Way::key, "keys"}, {Way::menu, "Edit menu"}, {Way::bar, "Standard bar"}};
  for (const Case& c : cases) {
    for (auto [way, wayName] : ways) {
      SCOPED_TRACE(std::string(c.name) + " by " + wayName);
      auto doc = longDocument(200);
      WordWindow window(*app_);
      window.resize(700, 500);
      window.show();
      auto pane = [&] { return window.panes()[0]; };
      const std::int64_t at = c.atEnd ? 27 * 199 : 27;  // a line's start
      auto select = [&](std::int64_t a, std::int64_t b) {
        doc->selection().setRange(a, b);
        window.refresh();
        QApplication::processEvents();
      };
      if (c.edit == Edit::paste) {
        select(0, 6);
        QTest::keyClick(pane(), Qt::Key_C, Qt::ControlModifier);
      }
      select(at, c.edit == Edit::deletion ? at + 5 : at);
      if (c.edit == Edit::typing) QTest::keyClicks(pane(), QStringLiteral("UNDOME"));
      if (c.edit == Edit::paste) QTest::keyClick(pane(), Qt::Key_V, Qt::ControlModifier);
      if (c.edit == Edit::deletion) QTest::keyClick(pane(), Qt::Key_Delete);
      if (c.edit == Edit::twoPlaces) {
        Document::Action act(*doc, u"Two");
        doc->range(at, at).insertBefore(u"xx");
        doc->range(at + 29, at + 29).insertBefore(u"yy");
      }
      const std::u16string edited = doc->content().text();
      for (bool redo : {false, true}) {
        SCOPED_TRACE(redo ? "redo" : "undo");
        QTest::keyClick(pane(), c.atEnd ? Qt::Key_Home : Qt::Key_End, Qt::ControlModifier);
        QApplication::processEvents();
        const QString command = redo ? QStringLiteral("Redo") : QStringLiteral("Undo");
        if (way == Way::key) {
          QTest::keyClick(pane(), redo ? Qt::Key_Y : Qt::Key_Z, Qt::ControlModifier);
        } else if (way == Way::menu) {
          pick(window, QStringLiteral("&Edit"), "&" + command);
        } else {
          EXPECT_TRUE(window.clickBarControl(u"Standard", command.toStdU16String()));
        }
        QApplication::processEvents();
        EXPECT_EQ(doc->content().text() == edited, redo);
        auto [from, to] = redo ? c.redone : c.undone;
        EXPECT_EQ(doc->selection().start(), at + from);
        EXPECT_EQ(doc->selection().end(), at + to);
        EXPECT_TRUE(pane()->viewport()->rect().contains(
            pane()->caretRect(doc->selection().end()).center()));
      }
    }
  }
}

// A tool that saves the document under a new name and shows its dialog again has the window's
// title name the new file.
TEST_F(WordWindowTest, TheTitleNamesTheFileAToolSavedAs) {
  auto doc = app_->documents().add();
  doc->content().setText(u"Some text\r");
  WordWindow window(*app_);
  window.show();
  doc->saveAs((dir_ / "Renamed.docx").u16string());
  QDialog again;
  again.show();
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Renamed.docx - Word"));
}

// A document Save cannot write in place says so in the title, after its name: one opened
// read-only, and one whose file the user may not write; a writable one does not.
TEST_F(WordWindowTest, TheTitleTellsADocumentIsReadOnly) {
  struct Case {
    const char* name;
    bool openReadOnly, writable;
    const char* title;
  } cases[] = {
      {"opened read-only", true, true, "shared.docx (Read-Only) - Word"},
      {"a file the user may not write", false, false, "shared.docx (Read-Only) - Word"},
      {"a writable file", false, true, "shared.docx - Word"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path file = dir_ / c.name / "shared.docx";
    fs::create_directories(file.parent_path());
    fs::copy_file(suite_tests::testDataFolder() / "docx" / "structure.docx", file);
    if (!c.writable) {
      fs::permissions(file,
                      fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                      fs::perm_options::remove);
    }
    auto doc = app_->documents().open(file.u16string(), c.openReadOnly);
    {
      WordWindow window(*app_);
      window.show();
      EXPECT_EQ(window.windowTitle(), QString::fromUtf8(c.title));
    }
    doc->close(SaveOptions::doNotSave);
    fs::permissions(file, fs::perms::owner_all, fs::perm_options::add);
  }
}

// ScrollIntoView with its start brings the range to the pane's top, and the pane shows it there
// too, not at the nearest whole percent of a long document.
TEST_F(WordWindowTest, TextScrolledIntoViewStandsAtThePanesTop) {
  auto doc = longDocument(3000);
  WordWindow window(*app_);
  window.resize(700, 500);
  window.show();
  for (std::int64_t at :
       {std::int64_t{27 * 2001 + 5}, std::int64_t{27 * 2003 + 5}, std::int64_t{27 * 40}}) {
    doc->range(at, at + 4).select();
    doc->activeWindow().scrollIntoView(doc->selection(), true);
    app_->screenRefresh();
    PaneView* pane = window.panes()[0];
    EXPECT_NEAR(pane->caretRect(at).top(), 0, 4) << at;
  }
}

// A tool that reads or sets the scrolling right after the user scrolled the pane, before any
// other event, finds the model where the pane stands.
TEST_F(WordWindowTest, AToolFindsThePaneWhereTheUserScrolledIt) {
  auto doc = longDocument(3000);
  Window& w = doc->activeWindow();
  auto shown = [&](WordWindow& window) {
    window.refresh();
    QApplication::processEvents();
    return window.panes()[0];
  };
  const struct {
    const char* name;
    std::function<void(WordWindow&, QScrollBar&)> check;
  } cases[] = {
      {"a percent read",
       [&](WordWindow&, QScrollBar& bar) {
         EXPECT_EQ(w.activePane().verticalPercentScrolled(), bar.value() * 100 / bar.maximum());
       }},
      {"a point on the screen",
       [&](WordWindow&, QScrollBar&) { EXPECT_LT(w.getPoint(doc->range(0, 1)).top, 0); }},
      {"the first line scrolled into view by its bottom",
       [&](WordWindow& window, QScrollBar&) {
         w.scrollIntoView(doc->range(0, 1), false);
         PaneView* pane = shown(window);
         EXPECT_TRUE(pane->viewport()->rect().contains(pane->caretRect(0).center()));
       }},
      {"the percent the model had before set again",
       [&](WordWindow& window, QScrollBar&) {
         w.activePane().setVerticalPercentScrolled(0);
         EXPECT_EQ(shown(window)->verticalScrollBar()->value(), 0);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    w.activePane().setVerticalPercentScrolled(0);
    WordWindow window(*app_);
    window.resize(700, 500);
    window.show();
    QScrollBar* bar = shown(window)->verticalScrollBar();
    ASSERT_EQ(bar->value(), 0);
    bar->setValue(bar->maximum() * 3 / 5);
    c.check(window, *bar);
  }
}

// A tool's dialog moves the selection and scrolls it into view from its own handlers (a click,
// a timer) without asking for a redraw: once the handler is done the pane shows the caret where
// it went and the revealed text at its top, as Word redraws its window.
TEST_F(WordWindowTest, ThePaneFollowsWhatADialogsHandlerMoved) {
  auto doc = longDocument(3000);
  WordWindow window(*app_);
  window.setGeometry(0, 0, 700, 500);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QDialog dialog;
  dialog.setGeometry(720, 100, 120, 60);
  auto* button = new QPushButton(QStringLiteral("Move"), &dialog);
  QTimer timer(&dialog);
  timer.setSingleShot(true);
  timer.setInterval(1);
  std::int64_t to = 0;
  auto move = [&] {
    doc->range(to, to).select();
    doc->activeWindow().scrollIntoView(doc->selection(), true);
  };
  QObject::connect(button, &QPushButton::clicked, move);
  QObject::connect(&timer, &QTimer::timeout, move);
  dialog.show();
  PaneView* pane = window.panes()[0];
  PaintCount count;
  pane->viewport()->installEventFilter(&count);
  const struct {
    const char* name;
    std::int64_t at;
    bool byTimer;
    bool atTop;  // the document's first line cannot be scrolled to the top
  } cases[] = {{"one character on, by a click", 1, false, false},
               {"far down, by a click", 27 * 2001 + 5, false, true},
               {"one character on there, by a timer", 27 * 2001 + 6, true, true},
               {"back up, by a timer", 27 * 40 + 3, true, true}};
  for (const auto& c : cases) {
    QTest::qWait(20);
    count.paints = 0;
    to = c.at;
    if (c.byTimer) {
      timer.start();
    } else {
      QTest::mouseClick(button, Qt::LeftButton);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return count.paints > 0; }, 2000)) << c.name;
    if (c.atTop) {
      EXPECT_NEAR(pane->caretRect(c.at).top(), 0, 4) << c.name;
    }
  }
}

// Paragraphs with space after stand evenly apart, also where the view's chunks of paragraphs
// meet (every 128 paragraphs here), and after edits of a chunk's last paragraph.
TEST_F(WordWindowTest, ParagraphsKeepTheirSpaceAfterWhereTheViewsChunksMeet) {
  auto doc = longDocument(300);
  doc->content().paragraphFormat().setSpaceAfter(10);
  WordWindow window(*app_);
  window.resize(700, 500);
  window.show();
  // The distances from each paragraph's top to the next one's, in pixels.
  auto gaps = [&] {
    PaneView* pane = window.panes()[0];
    Paragraphs paras = doc->content().paragraphs();
    std::vector<int> between;
    int last = 0;
    for (int i = 1; i <= paras.count(); ++i) {
      int top =
          pane->caretRect(paras.item(i).range().start()).top() + pane->verticalScrollBar()->value();
      if (i > 1) between.push_back(top - last);
      last = top;
    }
    return between;
  };
  auto even = [](const std::vector<int>& between) {
    auto [low, high] = std::minmax_element(between.begin(), between.end());
    return *high - *low <= 1;  // whole pixels of fractional heights
  };
  const std::vector<int> before = gaps();
  EXPECT_TRUE(even(before));
  // A paragraph typed at the end of the first chunk's last paragraph ends that chunk now.
  std::int64_t chunkEnd = doc->content().paragraphs().item(128).range().end() - 1;
  doc->range(chunkEnd, chunkEnd).insertBefore(u"\rAdded");
  app_->screenRefresh();
  EXPECT_TRUE(even(gaps()));
  // Without its space after, that paragraph stands closer to the next.
  doc->content().paragraphs().item(129).format().setSpaceAfter(0);
  app_->screenRefresh();
  const std::vector<int> after = gaps();
  EXPECT_LT(after[128], before[0] - 10);
  EXPECT_NEAR(after[129], before[0], 1);
}

// Draws a document with a table, a footnote and formatted runs to a picture; with
// WORD_WINDOW_PNG set the picture is kept there to be looked at.
TEST_F(WordWindowTest, TheViewIsDrawnOffscreen) {
  auto doc = open("structure.docx");
  Range see = doc->content().paragraphs().item(2).range();
  Range word = see.duplicate();
  word.setRange(see.start() + 4, see.start() + 8);  // "this", a comment mark after it
  word.setBold(1);
  word.setHighlightColorIndex(ColorIndex::yellow);
  Range last = see.duplicate();
  last.setRange(see.start() + 10, see.start() + 14);  // "word"
  Font red;
  red.setColor(static_cast<std::int32_t>(Color::red));
  red.setItalic(1);
  red.setSize(16);
  last.setFont(red);
  Range shaded = see.duplicate();
  shaded.setRange(see.start(), see.start() + 3);
  shaded.shading().setBackgroundPatternColor(0x00FF00);  // bright green
  WordWindow window(*app_);
  window.resize(700, 420);
  window.show();
  QImage picture = window.grab().toImage();
  EXPECT_EQ(picture.size(), window.size());
  // The selection at the start is drawn as a caret; the red run is drawn in red, the shaded
  // one on green.
  auto anywhere = [&](auto fits) {
    for (int y = 0; y < picture.height(); ++y) {
      for (int x = 0; x < picture.width(); ++x) {
        if (fits(picture.pixelColor(x, y))) return true;
      }
    }
    return false;
  };
  EXPECT_TRUE(anywhere([](QColor c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; }));
  EXPECT_TRUE(anywhere([](QColor c) { return c.green() > 200 && c.red() < 60 && c.blue() < 60; }));
  if (const char* out = std::getenv("WORD_WINDOW_PNG")) picture.save(QString::fromLocal8Bit(out));
}

namespace updates {

// What a pane shows, as a fresh pane would have to show it too: each block's formats, its
// text in runs of one format and the model position of each of its positions, and the height
// the layout gives it all at one width. The empty blocks that hold the pane's chunks apart are
// left out: where the chunks end depends on the edits made.
struct Shown {
  struct Block {
    QTextBlockFormat format;
    QTextCharFormat charFormat;
    std::vector<std::pair<QString, QTextCharFormat>> runs;
    std::vector<std::int64_t> positions;
  };
  std::vector<Block> blocks;
  double height = 0;
};

Shown shownBy(PaneView& pane, double width) {
  Shown out;
  const std::vector<std::int64_t>& positions = pane.shownPositions();
  QTextDocument& d = pane.shownDocument();
  for (QTextBlock b = d.begin(); b.isValid(); b = b.next()) {
    if (PaneView::isSpacer(b)) continue;
    Shown::Block block{b.blockFormat(), b.charFormat(), {}, {}};
    // Which table's cell a block opens is no matter of what it shows.
    block.charFormat.clearProperty(QTextFormat::ObjectIndex);
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      QTextFragment f = it.fragment();
      // Runs of one format may lie in several fragments, as edits left them.
      if (!block.runs.empty() && block.runs.back().second == f.charFormat()) {
        block.runs.back().first += f.text();
      } else {
        block.runs.emplace_back(f.text(), f.charFormat());
      }
    }
    block.positions.assign(positions.begin() + b.position(),
                           positions.begin() + b.position() + b.length());
    out.blocks.push_back(std::move(block));
  }
  d.setTextWidth(width);
  out.height = d.documentLayout()->documentSize().height();
  return out;
}

// Compares a window's pane with one built afresh over the same pane of the model.
void expectAsBuiltAfresh(PaneView& pane, Window& window, const std::string& step) {
  PaneView fresh(window, pane.pane(), [] {});
  double width = pane.shownDocument().textWidth();
  Shown now = shownBy(pane, width), built = shownBy(fresh, width);
  ASSERT_EQ(pane.shownText(), fresh.shownText()) << step;
  ASSERT_EQ(now.blocks.size(), built.blocks.size()) << step;
  for (std::size_t i = 0; i < now.blocks.size(); ++i) {
    const Shown::Block &a = now.blocks[i], &b = built.blocks[i];
    ASSERT_TRUE(a.format == b.format) << step << ", block " << i;
    ASSERT_TRUE(a.charFormat == b.charFormat) << step << ", block " << i;
    ASSERT_EQ(a.runs.size(), b.runs.size()) << step << ", block " << i;
    for (std::size_t k = 0; k < a.runs.size(); ++k) {
      ASSERT_EQ(a.runs[k].first, b.runs[k].first) << step << ", block " << i;
      ASSERT_TRUE(a.runs[k].second == b.runs[k].second) << step << ", block " << i;
    }
    ASSERT_EQ(a.positions, b.positions) << step << ", block " << i;
  }
  ASSERT_EQ(now.height, built.height) << step;
  // The caret stands where the fresh pane puts it, as seen from the story's start: what the
  // pane finds for a model position, wherever its chunks end.
  std::int64_t last = pane.shownPositions().back();
  QPoint origin = pane.caretRect(0).topLeft(), freshOrigin = fresh.caretRect(0).topLeft();
  for (std::int64_t pos = 0; pos <= last; pos += 1 + last / 40) {
    ASSERT_EQ(pane.caretRect(pos).topLeft() - origin, fresh.caretRect(pos).topLeft() - freshOrigin)
        << step << ", position " << pos;
  }
}

}  // namespace updates

// A command's dialog is open (the window behind it inactive); the command moves only the
// selection and asks about it in a second dialog: the moved selection is drawn.
TEST_F(WordWindowTest, ADialogOpeningDrawsTheSelectionACommandMoved) {
  auto doc = app_->documents().add();
  doc->content().setText(u"First words\rSecond words\r");
  WordWindow window(*app_);
  window.setGeometry(0, 0, 500, 400);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QDialog command;
  command.setGeometry(600, 100, 120, 60);
  command.show();
  command.activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return command.isActiveWindow(); }, 5000));
  PaneView* pane = window.panes()[0];
  PaintCount count;
  pane->viewport()->installEventFilter(&count);
  doc->range(12, 18).select();
  command.hide();
  // Whatever the hide itself repaints is delivered before counting starts.
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  count.paints = 0;
  QDialog question;
  question.setGeometry(700, 600, 120, 60);
  question.show();
  EXPECT_TRUE(QTest::qWaitFor([&] { return count.paints > 0; }, 5000));
}

TEST_F(WordWindowTest, AfterAnyEditsThePaneShowsWhatAPaneBuiltAfreshShows) {
  auto doc = open("structure.docx");
  std::u16string lines;
  // Short paragraphs, so that edits reach across the chunks the pane lays out alone.
  for (int i = 0; i < 400; ++i) lines += i % 3 == 0 ? u"Some words.\r" : u"Word\r";
  doc->range(0, 0).insertBefore(lines);
  // A table with a cell merged across, near the end.
  std::int64_t at = doc->content().end() - 1;
  doc->range(at, at).insertBefore(u"\rBefore the table\r");
  at = doc->content().end() - 1;
  Table t = doc->tables().add(doc->range(at, at), 3, 3);
  t.cell(1, 1).merge(t.cell(1, 2));
  // And a table nested in one of its cells, its first row merged too.
  at = t.cell(2, 2).range().start();
  doc->range(at, at).insertBefore(u"Host\r");
  Table inner = doc->tables().add(doc->range(at + 5, at + 5), 2, 2);
  inner.cell(1, 1).merge(inner.cell(1, 2));
  at = inner.cell(2, 1).range().start();
  doc->range(at, at).insertBefore(u"Nested");
  doc->activeWindow().view().setType(ViewType::normal);
  doc->activeWindow().view().setSplitSpecial(SpecialPane::footnotes);
  WordWindow window(*app_);
  window.resize(700, 500);
  window.show();
  QApplication::processEvents();
  ASSERT_EQ(window.panes().size(), 2u);
  PaneView* main = window.panes()[0];
  PaneView* notes = window.panes()[1];
  Window& w = doc->activeWindow();

  std::mt19937 random(50);
  auto pick = [&](std::int64_t n) {
    return std::uniform_int_distribution<std::int64_t>(0, std::max<std::int64_t>(n - 1, 0))(random);
  };
  for (int step = 0; step < 300; ++step) {
    std::int64_t length = doc->content().end();
    std::int64_t p = pick(length), q = std::min(length, p + pick(60));
    int kind = static_cast<int>(pick(11));
    try {
      switch (kind) {
        case 0:  // typing
          main->setFocus();
          w.panes().item(1).activate();
          doc->selection().setRange(p, p);
          QTest::keyClicks(main, QStringLiteral("ab c"));
          break;
        case 1:
          doc->selection().setRange(p, p);
          QTest::keyClick(main, Qt::Key_Return);
          break;
        case 2:
          doc->selection().setRange(p, p);
          QTest::keyClick(main, Qt::Key_Backspace);
          break;
        case 3:  // deleting across paragraphs and cells
          doc->range(p, q).delete_();
          break;
        case 4: {
          Font f;
          f.setBold(1);
          f.setItalic(static_cast<int>(pick(2)));
          doc->range(p, q).setFont(f);
          break;
        }
        case 5: {
          Font f;
          f.setHidden(1);
          doc->range(p, q).setFont(f);
          break;
        }
        case 6:
          doc->undo();
          break;
        case 7:
          doc->redo();
          break;
        case 8:  // a tool's edit through a range while the window is open
          doc->range(p, p).insertBefore(u"Tool\rtext ");
          break;
        case 9: {  // a note edited in its pane
          w.panes().item(2).activate();
          Range r = doc->footnotes().item(1).range();
          doc->selection().setRange(r.end(), r.end());
          QTest::keyClicks(notes, QStringLiteral("n"));
          w.panes().item(1).activate();
          break;
        }
        case 10:
          doc->selection().setRange(p, q);
          QTest::keyClick(main, Qt::Key_Delete);
          break;
      }
    } catch (const std::exception&) {
      // An edit the model refuses changes nothing.
    }
    window.refresh();
    QApplication::processEvents();
    std::string what = "step " + std::to_string(step) + ", edit " + std::to_string(kind);
    ASSERT_NO_FATAL_FAILURE(updates::expectAsBuiltAfresh(*main, w, what));
    ASSERT_NO_FATAL_FAILURE(updates::expectAsBuiltAfresh(*notes, w, what));
  }
}

// A paragraph holding a page break, written again after an edit in its text after the break:
// the part before the break is shown as when all is written, not in the format of the
// paragraph whose shown text the edit removed last.
TEST_F(WordWindowTest, AnEditAfterABreakInAParagraphShowsAsAFreshPaneDoes) {
  auto doc = app_->documents().add();
  doc->content().setText(u"One\rTwo\fThree\rEnd");
  doc->content().paragraphs().item(2).setAlignment(ParagraphAlignment::center);
  WordWindow window(*app_);
  window.show();
  QApplication::processEvents();
  doc->range(9, 9).insertBefore(u"x");  // in "Three"
  window.refresh();
  QApplication::processEvents();
  ASSERT_NO_FATAL_FAILURE(updates::expectAsBuiltAfresh(*window.panes()[0], doc->activeWindow(),
                                                       "typed after the break"));
}

// A table nested in a cell is a grid in that cell's grid, with its merges; each of its cells
// shows its own text, and the model's positions and the shown ones map onto each other there,
// after an edit before the tables and typing in and after the nested one.
TEST_F(WordWindowTest, ATableNestedInACellIsAGridInThatCell) {
  auto doc = app_->documents().add();
  doc->content().setText(u"Before\r");
  std::int64_t end = doc->content().end() - 1;
  Table outer = doc->tables().add(doc->range(end, end), 2, 2);
  auto fill = [&](const Table& t, int row, int column, std::u16string_view text) {
    std::int64_t at = t.cell(row, column).range().start();
    doc->range(at, at).insertBefore(std::u16string(text));
  };
  fill(outer, 1, 1, u"Left");
  std::int64_t host = outer.cell(1, 2).range().start();
  Table inner = doc->tables().add(doc->range(host, host), 2, 2);
  inner.cell(2, 1).merge(inner.cell(2, 2));
  fill(inner, 1, 1, u"a");
  fill(inner, 1, 2, u"b");
  fill(inner, 2, 1, u"wide");
  fill(outer, 2, 1, u"Below");
  WordWindow window(*app_);
  window.resize(800, 500);
  window.show();
  QApplication::processEvents();
  PaneView* pane = window.panes()[0];
  Window& w = doc->activeWindow();

  // Each cell of a nested table, as the model has it, against the grid cell it is shown in,
  // inside the grid cell (row, column) of the outer table.
  auto expectShownInItsCell = [&](const std::string& step, const Table* nested = nullptr,
                                  int outerRow = 0, int outerColumn = 1) {
    SCOPED_TRACE(step);
    struct Case {
      int row, column;  // in the model
      int shownRow, shownColumn;
    };
    const Case cases[] = {{1, 1, 0, 0}, {1, 2, 0, 1}, {2, 1, 1, 0}};
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.column));
      Range cell = (nested ? *nested : inner).cell(c.row, c.column).range();
      doc->selection().setRange(cell.start(), cell.start());
      window.refresh();
      QApplication::processEvents();
      int q = pane->shownSelection().first;
      QTextCursor at(&pane->shownDocument());
      at.setPosition(q);
      QTextTable* grid = at.currentTable();
      ASSERT_NE(grid, nullptr);
      auto* around = qobject_cast<QTextTable*>(grid->parentFrame());
      ASSERT_NE(around, nullptr);
      EXPECT_EQ(around->cellAt(q).row(), outerRow);
      EXPECT_EQ(around->cellAt(q).column(), outerColumn);
      EXPECT_EQ(grid->rows(), 2);
      EXPECT_EQ(grid->columns(), 2);
      QTextTableCell shown = grid->cellAt(q);
      EXPECT_EQ(shown.row(), c.shownRow);
      EXPECT_EQ(shown.column(), c.shownColumn);
      EXPECT_EQ(shown.columnSpan(), c.row == 2 ? 2 : 1);
      EXPECT_EQ(q, shown.firstPosition());
      // Back from the shown cell: its text and each of its positions are the model cell's.
      at.setPosition(shown.firstPosition());
      at.setPosition(shown.lastPosition(), QTextCursor::KeepAnchor);
      EXPECT_EQ(at.selectedText().toStdU16String(),
                doc->range(cell.start(), cell.end() - 1).text());
      std::vector<std::int64_t> model = pane->shownPositions();
      for (int k = shown.firstPosition(); k <= shown.lastPosition(); ++k) {
        EXPECT_EQ(model[k], cell.start() + (k - shown.firstPosition())) << k;
      }
    }
    ASSERT_NO_FATAL_FAILURE(updates::expectAsBuiltAfresh(*pane, w, step));
  };
  ASSERT_NO_FATAL_FAILURE(expectShownInItsCell("built"));

  doc->selection().setRange(0, 0);
  QTest::keyClicks(pane, QStringLiteral("New "));
  ASSERT_NO_FATAL_FAILURE(expectShownInItsCell("typed before the tables"));

  // A click in a nested cell and the keys typed there land in that cell of the model.
  QTest::mouseClick(pane->viewport(), Qt::LeftButton, {},
                    pane->caretRect(inner.cell(1, 2).range().start()).center());
  QTest::keyClicks(pane, QStringLiteral("xy"));
  EXPECT_EQ(inner.cell(1, 2).range().text(), u"xyb\r\a");
  ASSERT_NO_FATAL_FAILURE(expectShownInItsCell("typed in a nested cell"));

  // After the nested grid stands the outer cell's own last paragraph, on a line of its own.
  std::int64_t after = outer.cell(1, 2).range().end() - 1;
  EXPECT_GT(pane->caretRect(after).top(), pane->caretRect(after - 3).bottom());
  QTest::mouseClick(pane->viewport(), Qt::LeftButton, {}, pane->caretRect(after).center());
  QTest::keyClicks(pane, QStringLiteral("z"));
  EXPECT_EQ(doc->range(after, after + 2).text(), u"z\r\a");
  EXPECT_EQ(inner.range().end(), after);
  ASSERT_NO_FATAL_FAILURE(expectShownInItsCell("typed after the nested table"));

  // A copy of the nested table pasted into another cell nests there as well.
  doc->selection().setRange(inner.range().start(), inner.range().end());
  QTest::keyClick(pane, Qt::Key_C, Qt::ControlModifier);
  std::int64_t into = outer.cell(2, 2).range().start();
  doc->selection().setRange(into, into);
  QTest::keyClick(pane, Qt::Key_V, Qt::ControlModifier);
  Tables pasted = outer.cell(2, 2).range().tables();
  ASSERT_EQ(pasted.count(), 1);
  Table copy = pasted.item(1);
  ASSERT_NO_FATAL_FAILURE(expectShownInItsCell("pasted into a cell", &copy, 1, 1));
}

// A nested grid is as wide as its cells' words need where the window has room: no word of a
// nested cell, at any level, is broken over two lines.
TEST_F(WordWindowTest, ANestedGridHasRoomForItsWords) {
  auto doc = app_->documents().add();
  doc->content().setText(u"Before\r");
  std::int64_t end = doc->content().end() - 1;
  Table outer = doc->tables().add(doc->range(end, end), 2, 2);
  // A 2x3 grid of words in the cell given, filled from its last cell so that each start holds.
  auto nest = [&](const Cell& host) {
    std::int64_t at = host.range().start();
    Table t = doc->tables().add(doc->range(at, at), 2, 3);
    for (int r = 2; r >= 1; --r) {
      for (int c = 3; c >= 1; --c) {
        std::int64_t start = t.cell(r, c).range().start();
        doc->range(start, start).insertBefore(u"Word" + std::u16string(1, u'0' + 3 * r + c));
      }
    }
    return t;
  };
  Table second = nest(outer.cell(1, 2));
  nest(second.cell(2, 2));
  // And one with an empty cell, which Qt leaves out of a grid's width.
  std::int64_t at = outer.cell(2, 1).range().start();
  Table sparse = doc->tables().add(doc->range(at, at), 1, 2);
  at = sparse.cell(1, 2).range().start();
  doc->range(at, at).insertBefore(u"x\rWords");
  WordWindow window(*app_);
  window.resize(900, 500);
  window.show();
  QApplication::processEvents();
  PaneView* pane = window.panes()[0];
  // Every word stands in a nested cell: its start and its end are on one line.
  int words = 0;
  for (std::int64_t start = 0; start < doc->content().end(); ++start) {
    if (doc->range(start, start + 4).text() != u"Word") continue;
    ++words;
    EXPECT_EQ(pane->caretRect(start + 5).top(), pane->caretRect(start).top()) << start;
  }
  EXPECT_EQ(words, 13);
}

// Tables nested 30 deep, a 2x2 table at each level with the next in its last cell: the window
// shows every cell's text, the deep ones stood in by level, and a click and keys in the
// innermost cell edit that cell.
TEST_F(WordWindowTest, TablesNestedThirtyDeepShowEveryCellForEditing) {
  constexpr int kDepth = 30;
  auto doc = app_->documents().add();
  doc->content().setText(u"Before\r");
  std::int64_t at = doc->content().end() - 1, shallow = 0;
  for (int level = 1; level <= kDepth; ++level) {
    Table t = doc->tables().add(doc->range(at, at), 2, 2);
    for (int c = 4; c >= 2; --c) {
      std::int64_t start = t.cell((c - 1) / 2 + 1, (c - 1) % 2 + 1).range().start();
      doc->range(start, start)
          .insertBefore(u"L" + base::fromUtf8(std::to_string(level)) + u"c" +
                        std::u16string(1, u'0' + c));
      if (level == 7) shallow = start;
    }
    at = t.cell(2, 2).range().start();
  }
  const std::int64_t inner = at;
  doc->range(inner, inner).insertBefore(u"Innermost");
  WordWindow window(*app_);
  window.resize(800, 600);
  window.show();
  QApplication::processEvents();
  PaneView* pane = window.panes()[0];
  QString shown = pane->shownText();
  for (int level = 1; level <= kDepth; ++level) {
    for (int c = 2; c <= 4; ++c) {
      EXPECT_TRUE(shown.contains(QStringLiteral("L%1c%2").arg(level).arg(c))) << level << "," << c;
    }
  }
  EXPECT_GT(pane->caretRect(inner).left(), pane->caretRect(shallow).left());
  doc->selection().setRange(inner, inner);
  window.refresh();
  pane->ensureCaretVisible();
  QTest::mouseClick(pane->viewport(), Qt::LeftButton, {}, pane->caretRect(inner + 2).center());
  QTest::keyClicks(pane, QStringLiteral("xy"));
  EXPECT_EQ(doc->range(inner, inner + 11).text(), u"Inxynermost");
  EXPECT_TRUE(pane->shownText().contains(QStringLiteral("InxynermostL30c4")));
}

TEST_F(WordWindowTest, ManyEditsOfAToolAreShownInOneUpdateAndScreenUpdatingHoldsThem) {
  auto doc = app_->documents().add();
  std::u16string lines;
  for (int i = 0; i < 500; ++i) lines += u"A paragraph of a tool's document.\r";
  doc->content().setText(lines);
  WordWindow window(*app_);
  window.show();
  QApplication::processEvents();
  PaneView* pane = window.panes()[0];
  int changes = 0;
  QObject::connect(&pane->shownDocument(), &QTextDocument::contentsChange,
                   [&](int, int, int) { ++changes; });
  for (int i = 0; i < 1000; ++i) {
    std::int64_t at = (i * 7919) % (doc->content().end() - 1);
    doc->range(at, at).insertBefore(i % 10 == 0 ? u"\r" : u"x");
  }
  window.refresh();
  QApplication::processEvents();
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(pane->shownText().count(QChar(u'x')), 900);

  // With screen updating off, what changes waits until it is on again.
  app_->setScreenUpdating(false);
  doc->range(0, 0).insertBefore(u"Held ");
  window.refresh();
  QApplication::processEvents();
  EXPECT_FALSE(pane->shownText().startsWith(QStringLiteral("Held")));
  app_->setScreenUpdating(true);
  window.refresh();
  QApplication::processEvents();
  EXPECT_TRUE(pane->shownText().startsWith(QStringLiteral("Held")));
  EXPECT_EQ(changes, 2);
}

// Answers the message boxes that come up, in turn, with the button of each given text, and
// notes what each said.
class BoxAnswers : public QObject {
 public:
  explicit BoxAnswers(QStringList answers) : answers_(std::move(answers)) {
    connect(&timer_, &QTimer::timeout, this, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      said << box->text();
      QString answer = answers_.isEmpty() ? QStringLiteral("OK") : answers_.takeFirst();
      for (QAbstractButton* b : box->buttons()) {
        if (b->text().remove(QLatin1Char('&')) == answer) return b->click();
      }
      box->reject();
    });
    timer_.start(5);
  }
  QStringList said;

 private:
  QStringList answers_;
  QTimer timer_;
};

// An image another program copied that cannot be read is refused and said, as a picture
// file that is none is when inserted; nothing is pasted, by key or by the menu.
TEST_F(WordWindowTest, AnImageFromAnotherProgramThatCannotBeReadIsSaid) {
  auto doc = app_->documents().add();
  doc->content().setText(u"Text");
  WordWindow window(*app_);
  window.show();
  for (bool menu : {false, true}) {
    SCOPED_TRACE(menu ? "menu" : "key");
    // What the system's clipboard gives for image bytes it cannot decode.
    auto* data = new QMimeData;
    data->setImageData(QImage());
    QGuiApplication::clipboard()->setMimeData(data);
    BoxAnswers boxes({QStringLiteral("OK")});
    if (menu) {
      pick(window, QStringLiteral("&Edit"), QStringLiteral("&Paste"));
    } else {
      QTest::keyClick(window.activePaneView(), Qt::Key_V, Qt::ControlModifier);
    }
    EXPECT_EQ(doc->content().text(), u"Text\r");
    ASSERT_EQ(boxes.said.size(), 1);
    EXPECT_EQ(boxes.said[0],
              QStringLiteral(
                  "The picture could not be pasted: the image on the clipboard cannot be read."));
  }
}

TEST_F(WordWindowTest, ClosingTheWindowWritesNormalAskingOnlyWhenTold) {
  struct Case {
    const char* name;
    bool prompt;
    bool writable;
    QStringList answers;
    QStringList said;  // the start of each
    bool written;
  };
  const QString question =
      QStringLiteral("Do you want to save the changes you made to Normal.dotx?");
  const Case cases[] = {
      {"written unasked", false, true, {}, {}, true},
      {"asked first", true, true, {QStringLiteral("Yes")}, {question}, true},
      {"cannot be written",
       false,
       false,
       {QStringLiteral("OK"), QStringLiteral("No")},
       {QStringLiteral("The file could not be saved."), question},
       false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UserFolders folders = userFoldersUnder(dir_ / ("case" + std::to_string(++n)));
    makeUserFolders(folders);
    fs::path templates(folders.userTemplates);
    // A tools template is an add-in in every window; it closes as Word ends.
    const fs::path tools = fs::path(folders.startup) / "Tools.dotx";
    ASSERT_TRUE(docx::writeFile(*Document::create(), tools).ok());
    {
      Application app(&host_, folders);
      app.setDocumentFiles(&files_);
      app.options().setSaveNormalPrompt(c.prompt);
      app.addIns().add(tools.u16string(), true);
      auto doc = app.documents().add();
      doc->content().setText(u"Kind regards");
      doc->setSaved(true);
      WordWindow window(app);
      window.show();
      // What Fill AutoText does with an entry saved in Normal.
      app.normalTemplate()->autoTextEntries().add(u"regards", doc->range(0, 12));
      if (!c.writable) fs::remove_all(templates);
      BoxAnswers boxes(c.answers);
      EXPECT_TRUE(window.close());
      ASSERT_EQ(boxes.said.size(), c.said.size()) << boxes.said.join(u'|').toStdString();
      for (qsizetype i = 0; i < c.said.size(); ++i) {
        EXPECT_TRUE(boxes.said[i].startsWith(c.said[i])) << boxes.said[i].toStdString();
      }
      EXPECT_TRUE(app.hasQuit());
    }
    EXPECT_EQ(fs::exists(templates / "Normal.dotx"), c.written);
    if (!c.written) continue;
    Application next(&host_, folders);
    next.setDocumentFiles(&files_);
    AutoTextEntries entries = next.normalTemplate()->autoTextEntries();
    ASSERT_EQ(entries.count(), 1);
    EXPECT_EQ(entries.item(1).value(), u"Kind regards");
  }
}

TEST_F(WordWindowTest, ASaveThatFailsIsToldAndTheDocumentStaysUnsaved) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> spoil;
    const char* reason;
  };
  const Case cases[] = {
      {"read-only file",
       [](const fs::path& file) {
         fs::permissions(file, fs::perms::owner_write, fs::perm_options::remove);
       },
       "This file is read-only."},
      {"folder gone", [](const fs::path& file) { fs::remove_all(file.parent_path()); },
       "The file could not be saved."},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path folder = dir_ / ("case" + std::to_string(++n));
    fs::create_directories(folder);
    fs::copy_file(suite_tests::testDataFolder() / "docx" / "structure.docx", folder / "x.docx");
    auto doc = app_->documents().open((folder / "x.docx").u16string());
    WordWindow window(*app_);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClicks(window.panes()[0], QStringLiteral("new "));
    c.spoil(folder / "x.docx");
    {
      BoxAnswers boxes({QStringLiteral("OK")});
      QTest::keyClick(window.panes()[0], Qt::Key_S, Qt::ControlModifier);
      ASSERT_EQ(boxes.said.size(), 1);
      EXPECT_TRUE(boxes.said[0].startsWith(QString::fromUtf8(c.reason)))
          << boxes.said[0].toStdString();
      EXPECT_FALSE(doc->saved());
    }
    {
      // Yes at the close question: the save fails, Word says so and keeps the document.
      BoxAnswers boxes({QStringLiteral("Yes"), QStringLiteral("OK")});
      EXPECT_FALSE(window.close());
      ASSERT_EQ(boxes.said.size(), 2);
      EXPECT_EQ(boxes.said[0],
                QStringLiteral("Do you want to save the changes you made to x.docx?"));
      EXPECT_TRUE(boxes.said[1].startsWith(QString::fromUtf8(c.reason)));
      EXPECT_FALSE(doc->closed());
      EXPECT_FALSE(doc->saved());
      EXPECT_FALSE(app_->hasQuit());
    }
    doc->close(SaveOptions::doNotSave);
  }
}

}  // namespace
}  // namespace word::qt
