/*
 * Tests a Launcher that starts one Word Application per process on a forms host, gives it user
 * folders under a base path and an optional DocumentFiles, and reports it as running until it
 * quits. The Options tests check that editing settings reach every document and that bad enum
 * values raise. The close tests drive a ScriptedSession host: answers are queued with answerMsgBox
 * and answerSaveFile, used in order by the save questions and dialogs, and each message box shown
 * is recorded for checking.
 */
#include "platform/word/application/attach.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/text.h"
#include "platform/forms/scripted_session.h"
#include "platform/word/word_test_util.h"

namespace word {
namespace {

using testing::errorOf;
using testing::utf8;

class AttachTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep each run's folder apart. The folder is removed first, so
    // anything left from an earlier run does not count.
    base_ = std::filesystem::temp_directory_path() /
            ("word-attach-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(base_);
  }
  void TearDown() override { std::filesystem::remove_all(base_); }

  std::filesystem::path base_;
  forms::testing::ScriptedSession session_;
};

TEST_F(AttachTest, WordStartsOnFirstUseWithItsFoldersAndIsFoundRunningUntilItQuits) {
  Launcher launcher(session_.host, userFoldersUnder(base_));
  EXPECT_EQ(launcher.running(), nullptr);

  auto app = launcher.start();
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(launcher.running(), app);
  // A second start returns the running instance instead of starting another.
  EXPECT_EQ(launcher.start(), app);  // one Word per process
  EXPECT_FALSE(app->visible());      // as automation starts it

  const auto word = base_ / "word";
  // Starting creates these folders under base_/word, and the default file paths point into them.
  for (const char* folder : {"Documents", "Templates", "Startup", "Program", "Program/Macros"}) {
    EXPECT_TRUE(std::filesystem::is_directory(word / folder)) << folder;
  }
  EXPECT_EQ(utf8(app->options().defaultFilePath(FilePathKind::documents)),
            (word / "Documents").string());
  EXPECT_EQ(utf8(app->options().defaultFilePath(FilePathKind::userTemplates)),
            (word / "Templates").string());
  EXPECT_EQ(utf8(app->options().defaultFilePath(FilePathKind::program)),
            (word / "Program").string());

  app->documents().add();
  app->quit(SaveOptions::doNotSave);
  // After quit, the launcher no longer reports a running Word.
  EXPECT_EQ(launcher.running(), nullptr);
  // A reference kept past the end answers no more: the caller then starts another Word.
  EXPECT_EQ(errorOf([&] { app->documents().count(); }), Error::kServerUnavailable);
  auto again = launcher.start();
  // The new Word is a fresh instance, with none of the old one's documents.
  EXPECT_NE(again, app);
  EXPECT_EQ(again->documents().count(), 0);
}

// Records what Word hands to its file format.
class RecordingFiles : public DocumentFiles {
 public:
  std::shared_ptr<Document> open(const std::u16string& fullName) override {
    opened.push_back(utf8(fullName));
    // Records the name and raises file-not-found, which the test reads back as kFileNotFound.
    Error::fileNotFound(fullName);
  }
  void save(Document&, const std::u16string& fullName) override { saved.push_back(utf8(fullName)); }
  std::vector<std::string> opened, saved;
};

// A program that reads and writes documents on disk gives its file format to every Word it
// starts, the one after a quit too.
TEST_F(AttachTest, EveryWordStartedGetsTheProgramsFileFormat) {
  RecordingFiles files;
  Launcher launcher(session_.host, userFoldersUnder(base_), &files);
  for (const char* name : {"/docs/First.docx", "/docs/Second.docx"}) {
    auto app = launcher.start();
    app->documents().add()->saveAs(base::fromUtf8(name));
    EXPECT_EQ(errorOf([&] { app->documents().open(u"/docs/Missing.docx"); }), Error::kFileNotFound);
    app->quit(SaveOptions::doNotSave);
  }
  EXPECT_EQ(files.saved, (std::vector<std::string>{"/docs/First.docx", "/docs/Second.docx"}));
  // Each of the two Words passed the failed open on to these files, and both saves went through in
  // order.
  EXPECT_EQ(std::count(files.opened.begin(), files.opened.end(), "/docs/Missing.docx"), 2);
}

TEST(OptionsTest, EditingOptionsReachEveryDocumentAndBadValuesRaise) {
  Application app;
  auto before = app.documents().add();
  // Options set after a document exists still reach it, as they do documents added later.
  app.options().setOvertype(true);
  app.options().setReplaceSelection(false);
  auto after = app.documents().add();
  for (const auto& doc : {before, after}) {
    EXPECT_TRUE(doc->editingOptions().overtype);
    EXPECT_FALSE(doc->editingOptions().replaceSelection);
  }

  struct Case {
    const char* what;
    std::function<void()> call;
    int error;
  };
  // Enum values outside their range raise kBadParameter, as does path kind 1; valid values are set
  // without error.
  const Case cases[] = {
      {"picas", [&] { app.options().setMeasurementUnit(MeasurementUnit::picas); }, 0},
      {"unit 5", [&] { app.options().setMeasurementUnit(static_cast<MeasurementUnit>(5)); },
       Error::kBadParameter},
      {"no highlight",
       [&] { app.options().setDefaultHighlightColorIndex(ColorIndex::noHighlight); }, 0},
      {"colour 17",
       [&] { app.options().setDefaultHighlightColorIndex(static_cast<ColorIndex>(17)); },
       Error::kBadParameter},
      {"path kind 1", [&] { app.options().defaultFilePath(static_cast<FilePathKind>(1)); },
       Error::kBadParameter},
  };
  for (const auto& c : cases) EXPECT_EQ(errorOf(c.call), c.error) << c.what;
}

// Closing a changed document asks through the host; the answer decides.
TEST(CloseTest, AChangedDocumentIsClosedThroughWordsSaveQuestion) {
  forms::testing::ScriptedSession s;
  Application app(&s.host, UserFolders{u"/docs", u"/templates", u"/startup", u"/program"});

  auto cancelled = app.documents().add();
  cancelled->content().setText(u"text");
  // The expected prompt names the document Document1, since it has never been saved.
  s.host.answerMsgBox(forms::vbCancel, u"Do you want to save the changes you made to Document1?");
  // Cancel aborts the close with kCommandFailed and leaves the document open.
  EXPECT_EQ(errorOf([&] { cancelled->close(SaveOptions::promptToSaveChanges); }),
            Error::kCommandFailed);
  EXPECT_FALSE(cancelled->closed());
  ASSERT_EQ(s.host.messageBoxes().size(), 1u);
  EXPECT_EQ(s.host.messageBoxes()[0].buttons(), forms::vbYesNoCancel);

  // Yes on a document never saved goes through Save As in the documents folder.
  s.host.answerMsgBox(forms::vbYes);
  s.host.answerSaveFile(u"/docs/Kept.docx");
  cancelled->close(SaveOptions::promptToSaveChanges);
  EXPECT_TRUE(cancelled->closed());
  EXPECT_EQ(utf8(cancelled->fullName()), "/docs/Kept.docx");
  // The Save As dialog starts in the documents folder given in UserFolders.
  EXPECT_EQ(utf8(s.host.dialogs().back().file.initialDir), "/docs");

  // Save As cancelled: the document stays open and changed.
  auto unnamed = app.documents().add();
  unnamed->content().setText(u"text");
  s.host.answerMsgBox(forms::vbYes);
  s.host.answerSaveFile(std::nullopt);
  // Cancelling the Save As dialog also aborts the close, and the text stays unsaved.
  EXPECT_EQ(errorOf([&] { unnamed->close(SaveOptions::promptToSaveChanges); }),
            Error::kCommandFailed);
  EXPECT_FALSE(unnamed->saved());

  s.host.answerMsgBox(forms::vbNo);
  // No closes the document without saving it.
  unnamed->close(SaveOptions::promptToSaveChanges);
  EXPECT_TRUE(unnamed->closed());

  // An unchanged document closes without a question.
  auto clean = app.documents().add();
  clean->close(SaveOptions::promptToSaveChanges);
  // Four boxes so far, answered Cancel, Yes, Yes and No; the unchanged close added none.
  EXPECT_EQ(s.host.messageBoxes().size(), 4u);
  EXPECT_EQ(app.documents().count(), 0);
}

TEST(CloseTest, QuitAsksAboutEachChangedDocumentAndTemplateAndACancelKeepsWordRunning) {
  forms::testing::ScriptedSession s;
  Application app(&s.host, UserFolders{u"/docs", u"/tpl", u"/startup", u"/program"});
  auto changed = app.documents().add();
  changed->saveAs(u"/docs/A.docx");
  changed->content().setText(u"new");
  // This second document is unchanged, so quit asks nothing about it.
  app.documents().add();

  s.host.answerMsgBox(forms::vbCancel);
  // Cancel on the first question stops the quit, and Word keeps running.
  EXPECT_EQ(errorOf([&] { app.quit(); }), Error::kCommandFailed);
  EXPECT_FALSE(app.hasQuit());

  // AutoText added to Normal is asked about too, after the documents, when Word is told to ask.
  app.options().setSaveNormalPrompt(true);
  auto normal = app.normalTemplate();
  normal->autoTextEntries().add(u"sig", changed->range(0, 3));
  s.host.answerMsgBox(forms::vbYes, u"Do you want to save the changes you made to A.docx?");
  s.host.answerMsgBox(forms::vbYes, u"Do you want to save the changes you made to Normal.dotx?");
  app.quit();
  EXPECT_TRUE(app.hasQuit());
  EXPECT_TRUE(changed->saved());
  EXPECT_TRUE(normal->saved());
}

TEST(CloseTest, QuitWritesNormalUnaskedAndAsksWhenItCannotBeWritten) {
  for (bool fails : {false, true}) {
    SCOPED_TRACE(fails);
    forms::testing::ScriptedSession s;
    Application app(&s.host, UserFolders{u"/docs", u"/tpl", u"/startup", u"/program"});
    auto doc = app.documents().add();
    doc->content().setText(u"sig");
    // Marked saved, so only Normal has changes.
    doc->setSaved(true);
    auto normal = app.normalTemplate();
    normal->autoTextEntries().add(u"sig", doc->range(0, 3));
    // Makes Normal's save fail when fails is true.
    normal->setSaveFault(fails);
    if (fails) {
      s.host.answerMsgBox(forms::vbOK, u"Command failed");
      s.host.answerMsgBox(forms::vbNo, u"save the changes you made to Normal.dotx?");
    }
    // With the save working, Normal is written without a question. When it fails, an OK box gives
    // the reason, then the user is asked, and No still lets Word quit.
    app.quit();
    EXPECT_TRUE(app.hasQuit());
    std::vector<std::u16string> said;
    for (const auto& box : s.host.messageBoxes()) said.push_back(box.prompt);
    if (fails) {
      // The reason first, then the question: the entry is not lost unseen.
      EXPECT_EQ(said.size(), 2u);
    } else {
      EXPECT_TRUE(said.empty());
      EXPECT_TRUE(normal->saved());
    }
  }
}

}  // namespace
}  // namespace word
