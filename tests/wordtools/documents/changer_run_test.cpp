/*
 * Drives the changer through its editor form and checks a whole run: the changed copy saved under
 * a new name, originals never written over, Save As retried and given up, the field question,
 * stopping, Word's options put back after a throwing engine, and the setting document's save and
 * tables. TextFiles keeps saved text by name and EngineTools can make the engine throw. Each test
 * queues the host's answers to dialogs and message boxes before the run.
 */
#include "wordtools/documents/changer_run.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/text.h"
#include "platform/forms/forms.h"
#include "platform/forms/user.h"
#include "platform/word/application/application.h"
#include "platform/word/application/options.h"
#include "platform/word/document/document.h"
#include "platform/word/document/document_files.h"
#include "platform/word/document/fields.h"
#include "platform/word/document/font.h"
#include "platform/word/document/range.h"
#include "platform/word/document/sections.h"
#include "platform/word/document/tables.h"
#include "platform/word/text/error.h"
#include "wordtools/documents/changer_editor.h"
#include "wordtools/documents/changer_setting_document.h"
#include "wordtools/documents/documents_state.h"
#include "wordtools/documents/documents_tools.h"
#include "wordtools/framework/tool_fixture.h"

namespace wordtools::documents {
namespace {

using testing::ToolTest;

// Files kept as the text of what was saved; links name another file; a failing name cannot
// be written.
class TextFiles : public word::DocumentFiles {
 public:
  // Saved text is keyed by resolved file name, so a save through a link lands on the target's
  // entry.
  std::map<std::u16string, std::u16string> saved;
  std::map<std::u16string, std::u16string> links;
  std::set<std::u16string> failing;

  // Opening always fails; these tests only save.
  std::shared_ptr<word::Document> open(const std::u16string&) override {
    throw word::Error(word::Error::kFileNotFound, "no such file");
  }
  void save(word::Document& doc, const std::u16string& name) override {
    // A failing name throws before anything is recorded.
    if (failing.count(name) != 0) throw word::Error(word::Error::kCommandFailed, "disk full");
    saved[resolve(name)] = doc.content().text();
  }
  // Two names are the same file when they resolve to one name, which lets a link to an original be
  // caught.
  bool sameFile(const std::u16string& a, const std::u16string& b) override {
    return resolve(a) == resolve(b);
  }
  std::u16string resolve(const std::u16string& name) const {
    auto it = links.find(name);
    return it == links.end() ? name : it->second;
  }
};

class EngineTools : public testing::FakeTools {
 public:
  bool throwing = false;
  void runtoolengine(ToolContext& ctx, std::u16string_view name, ProgressRunner& runner) override {
    // Throws before the real engine runs, so the run's clean-up after an error can be checked.
    if (throwing) throw word::Error(word::Error::kCommandFailed, "Word failed");
    documents::runtoolengine(ctx, name, runner);
  }
};

class ChangerRunTest : public ToolTest {
 protected:
  TextFiles docfiles;
  EngineTools engines;
  // Built from the fixture's members and this test's engines, so the run sees the throwing switch.
  ToolContext runctx{word, host, registry, files, units, state, engines, keyboard};

  // Installing the files first makes every saveAs in these tests go through TextFiles.
  ChangerRunTest() { word.setDocumentFiles(&docfiles); }

  std::shared_ptr<word::Document> document(const std::u16string& name, const std::u16string& text) {
    auto doc = word.documents().add();
    doc->content().setText(text);
    // Saving gives the document a full name and an entry in saved holding its text at that moment.
    doc->saveAs(name);
    return doc;
  }
  // The editor with the set "ab" paired a-b, b-a in one level, then OK: the run starts.
  void run(bool reverse, std::vector<std::int32_t> rows = {}) {
    // Resetting means each run starts from fresh documents state.
    state.documents.reset();
    auto editor = forms::load<ChangerEditor>(host, runctx);
    editor->prepare();
    editor->charset.setText(u"ab");
    editor->after.setListIndex(1);
    editor->change.press();
    editor->change.press();
    if (reverse) editor->status.setListIndex(1);
    editor->savesetting.setValue(false);
    // When the document list form appears, this Ctrl-clicks the given rows in its list and
    // confirms. With no rows, the form's own selection is used.
    host.whenShown(u"UserForm16", [rows](forms::User& u) {
      for (std::int32_t r : rows) u.clickRow(u"ListBox1", r, forms::kCtrlMask);
      u.click(u"CommandButton1");
    });
    // A fatal assertion in this void helper only ends the helper, so callers wrap run in
    // ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(editor->ok.enabled());
    editor->ok.press();
    editor->unload();
  }
  std::vector<std::u16string> prompts() {
    std::vector<std::u16string> texts;
    for (const auto& m : host.messageBoxes()) texts.push_back(m.prompt);
    return texts;
  }
};

TEST_F(ChangerRunTest, ChangesACopyAndReverseGivesItBack) {
  auto doc = document(u"/docs/a.docx", u"ab ba");
  host.answerSaveFile(u"/docs/a2.docx");
  ASSERT_NO_FATAL_FAILURE(run(false));
  // Save As starts in the folder of the document being changed.
  EXPECT_EQ(base::toUtf8(host.dialogs().back().file.initialDir), "/docs");
  // The open document now carries the new name, while the original file keeps its text.
  EXPECT_EQ(doc->fullName(), u"/docs/a2.docx");
  EXPECT_EQ(docfiles.saved[u"/docs/a2.docx"], u"ba ab\r");
  EXPECT_EQ(docfiles.saved[u"/docs/a.docx"], u"ab ba\r");
  host.answerSaveFile(u"/docs/a3.docx");
  ASSERT_NO_FATAL_FAILURE(run(true));
  EXPECT_EQ(docfiles.saved[u"/docs/a3.docx"], u"ab ba\r");
  EXPECT_TRUE(prompts().empty());
}

TEST_F(ChangerRunTest, NoOriginalIsWrittenOver) {
  struct Case {
    const char* name;
    std::u16string saveas;
  };
  for (const Case& c :
       {Case{"the same file by a link", u"/docs/link.docx"}, Case{"the same name", u"/docs/b.docx"},
        Case{"another chosen document's file", u"/docs/a.docx"}}) {
    SCOPED_TRACE(c.name);
    // The list is copied first, since closing a document changes the list being walked.
    for (const auto& d : std::vector<std::shared_ptr<word::Document>>(word.documentList())) {
      d->close(word::SaveOptions::doNotSave);
    }
    docfiles.saved.clear();
    // link.docx resolves to b.docx, so choosing it is the same as choosing b's own name.
    docfiles.links[u"/docs/link.docx"] = u"/docs/b.docx";
    auto b = document(u"/docs/b.docx", u"ab");
    auto a = document(u"/docs/a.docx", u"ab");
    // a is changed first (the list is sorted), under a new name; b's Save As goes wrong.
    host.answerSaveFile(u"/docs/a2.docx");
    host.answerSaveFile(c.saveas);
    // After the refusal, answered No, b is left unchanged under its own name.
    host.answerMsgBox(forms::vbNo, u"You Must Change This File Name");
    ASSERT_NO_FATAL_FAILURE(run(false, {1}));
    EXPECT_EQ(b->fullName(), u"/docs/b.docx");
    EXPECT_EQ(b->content().text(), u"ab\r");
    EXPECT_EQ(docfiles.saved[u"/docs/a.docx"], u"ab\r");
    EXPECT_EQ(docfiles.saved[u"/docs/b.docx"], u"ab\r");
    EXPECT_EQ(docfiles.saved[u"/docs/a2.docx"], u"ba\r");
  }
}

TEST_F(ChangerRunTest, ASaveAsThatKeepsFailingSkipsTheDocument) {
  auto doc = document(u"/docs/a.docx", u"ab");
  docfiles.failing.insert(u"/docs/full.docx");
  // Three failing answers use up the Save As tries, and then the message says the document is
  // skipped.
  for (int i = 0; i < 3; ++i) host.answerSaveFile(u"/docs/full.docx");
  host.answerMsgBox(forms::vbOK, u"Can Not Save /docs/a.docx Under A New Name.");
  ASSERT_NO_FATAL_FAILURE(run(false));
  EXPECT_EQ(doc->content().text(), u"ab\r");
  EXPECT_EQ(doc->fullName(), u"/docs/a.docx");
}

TEST_F(ChangerRunTest, ReverseAsksAboutFieldsAndLeavesThemWhenToldNo) {
  // The reverse swaps the letters outside the field. Answering the field question with the third
  // button leaves the field and its result ab, so "a  b" becomes "b ab a".
  auto doc = document(u"/docs/a.docx", u"a  b");
  doc->content().fields().addWithResult(doc->range(2, 2), u"DATE \\@ \"b\"", u"ab");
  host.answerSaveFile(u"/docs/a2.docx");
  host.whenShown(u"UserForm5", [this](forms::User& u) {
    EXPECT_EQ(u.form().find<forms::Label>(u"Label1")->caption(),
              u"Unlink Field(s) And Change Field(s) Result ?");
    u.click(u"CommandButton3");
  });
  ASSERT_NO_FATAL_FAILURE(run(true));
  ASSERT_EQ(doc->content().fields().count(), 1);
  EXPECT_EQ(doc->content().fields().item(1).code().text(), u"DATE \\@ \"b\"");
  EXPECT_EQ(doc->content().text(), u"b ab a\r");
}

TEST_F(ChangerRunTest, StopNamesThePartlyChangedCopyAndLeavesTheRest) {
  auto a = document(u"/docs/a.docx", u"ab\rab\rab");
  auto b = document(u"/docs/b.docx", u"ab\rab\rab");
  auto c = document(u"/docs/c.docx", u"ab\rab\rab");
  for (auto name : {u"/docs/a2.docx", u"/docs/b2.docx", u"/docs/c2.docx"})
    host.answerSaveFile(name);
  // The first showing of UserForm24 is left alone and the second is stopped with CommandButton1.
  // So a is finished, b stops after its first paragraph, and c is not reached.
  host.whenShown(u"UserForm24", [](forms::User&) {});
  host.whenShown(u"UserForm24", [](forms::User& u) { u.click(u"CommandButton1"); });
  host.answerMsgBox(forms::vbOK, u"Letter And Number Changer Was Stopped.\r/docs/b2.docx");
  ASSERT_NO_FATAL_FAILURE(run(false, {0, 1}));
  EXPECT_EQ(docfiles.saved[u"/docs/a2.docx"], u"ba\rba\rba\r");
  EXPECT_EQ(docfiles.saved[u"/docs/b2.docx"], u"ba\rab\rab\r");
  EXPECT_EQ(c->content().text(), u"ab\rab\rab\r");
  // Word's quote option is back on after the stop.
  EXPECT_TRUE(word.options().autoFormatAsYouTypeReplaceQuotes());
}

TEST_F(ChangerRunTest, WordsOptionsComeBackAfterAnEngineThatThrows) {
  auto doc = document(u"/docs/a.docx", u"ab");
  word::Options& o = word.options();
  word::AutoCorrect& a = word.autoCorrect();
  // The opposite of what the run sets.
  o.setReplaceSelection(false);
  o.setOvertype(true);
  o.setAutoWordSelection(true);
  o.setAutoFormatAsYouTypeReplacePlainTextEmphasis(true);
  a.correctKeyboardSetting = true;
  engines.throwing = true;
  host.answerSaveFile(u"/docs/a2.docx");
  bool during = false;
  engines.during = [&](ToolContext&, const std::u16string&) { during = true; };
  ASSERT_NO_FATAL_FAILURE(run(false));
  EXPECT_FALSE(o.replaceSelection());
  EXPECT_TRUE(o.overtype());
  EXPECT_TRUE(o.autoWordSelection());
  EXPECT_TRUE(o.autoFormatAsYouTypeReplaceQuotes());
  EXPECT_TRUE(o.autoFormatAsYouTypeReplacePlainTextEmphasis());
  EXPECT_TRUE(o.checkSpellingAsYouType());
  EXPECT_TRUE(a.correctInitialCaps);
  EXPECT_TRUE(a.replaceTextFromSpellingChecker);
  EXPECT_TRUE(a.correctKeyboardSetting);
  (void)during;
}

// The Save As of the setting document is offered again when saving fails, three times at most;
// then the document is left open and the user told so.
TEST_F(ChangerRunTest, TheSettingDocumentsSaveAsIsTriedThreeTimes) {
  const std::u16string cannot = u"Can Not Save The Setting Document.\rIt Is Left Open.";
  struct Case {
    std::vector<std::u16string> answers;
    std::size_t dialogs;
    bool told;
  };
  for (const Case& c :
       {Case{{u"/docs/full.docx", u"/docs/full.docx", u"/docs/set.docx"}, 3, false},
        Case{{u"/docs/full.docx", u"/docs/full.docx", u"/docs/full.docx"}, 3, true}}) {
    SCOPED_TRACE(c.told);
    docfiles.failing = {u"/docs/full.docx"};
    docfiles.saved.clear();
    for (const auto& a : c.answers) host.answerSaveFile(a);
    if (c.told) host.answerMsgBox(forms::vbOK, cannot);
    const std::size_t dialogs = host.dialogs().size();
    const std::size_t told = prompts().size();
    const auto open = word.documents().count();
    writesettingdocument(runctx, {{u"ab", u"ba", 1}}, itemlist::fromtext(u"ab"), u"Changer");
    // Each case shows three Save As dialogs; only when all three fail is the user told. The
    // document stays open either way.
    EXPECT_EQ(host.dialogs().size() - dialogs, c.dialogs);
    EXPECT_EQ(word.documents().count(), open + 1) << "left open";
    EXPECT_EQ(docfiles.saved.count(u"/docs/set.docx"), c.told ? 0u : 1u);
    ASSERT_EQ(prompts().size() - told, c.told ? 1u : 0u);
    if (c.told) {
      EXPECT_EQ(prompts().back(), cannot);
    }
  }
}

TEST(SettingDocumentTest, LevelTablesAcrossThePage) {
  struct Case {
    std::int32_t levels;
    std::int32_t fit;
    std::vector<std::int32_t> columns;
  };
  // Each table repeats a leading column and takes up to fit - 1 levels. For example, 10 levels
  // with fit 5 give 4, 4 and 2 levels, so 5, 5 and 3 columns; 3 levels with fit 2 give one level
  // per table.
  for (const Case& c : {Case{1, 9, {2}}, Case{8, 9, {9}}, Case{10, 5, {5, 5, 3}},
                        Case{8, 5, {5, 5}}, Case{3, 2, {2, 2, 2}}}) {
    EXPECT_EQ(leveltablecolumns(c.levels, c.fit), c.columns) << c.levels << " " << c.fit;
  }
}

TEST(SettingDocumentTest, TablesOnANarrowPageWithAQuoteInTheSet) {
  word::Application word;
  auto doc = word.documents().add();
  word::PageSetup page = doc->sections().item(1).pageSetup();
  page.setLeftMargin(100);
  page.setRightMargin(page.pageWidth() - 100 - 85);  // 3 cm of text
  const std::vector<ChangeRow> rows = {{u"a\" ", u"\" a", 2}, {u"a\" ", u"a\" ", 1}};
  // The set holds a quote and a space, so the writer must tell a cell's leading quote mark from
  // the character itself.
  writesettingtables(*doc, rows, itemlist::fromtext(u"a\" "));
  // The page width stays about 612 points.
  EXPECT_NEAR(doc->sections().item(1).pageSetup().pageWidth(), 612, 1);
  ASSERT_EQ(doc->tables().count(), 2);
  word::Table levels = doc->tables().item(1);
  // The first table's cell holds the first row's count, 2.
  EXPECT_EQ(levels.cell(1, 2).range().text(), u"2\r\a");
  word::Table table = doc->tables().item(2);
  EXPECT_EQ(table.rowCount(), 5);  // header, level numbers, three characters
  EXPECT_EQ(table.cell(1, 1).range().text(), u"Before\r\a");
  EXPECT_EQ(table.cell(1, 2).range().text(), u"After\r\a");
  EXPECT_EQ(table.cell(2, 2).range().text(), u"Level 1\r\a");
  EXPECT_TRUE(table.rows().item(1).headingFormat());
  EXPECT_TRUE(table.rows().item(2).headingFormat());
  EXPECT_FALSE(table.rows().item(3).headingFormat());
  EXPECT_EQ(table.cell(1, 1).verticalAlignment(), word::CellVerticalAlignment::center);
  // Each cell's leading quote mark is hidden; the quote that is the character is not.
  doc->setShowHiddenText(false);
  // With hidden text off, only the character shows. The a row's level 1 After is a quote, the
  // quote row's Before is a quote, and the space shows as Space.
  EXPECT_EQ(table.cell(3, 2).range().text(), u"\"\r\a");
  EXPECT_EQ(table.cell(4, 1).range().text(), u"\"\r\a");
  EXPECT_EQ(table.cell(5, 1).range().text(), u"Space\r\a");
  EXPECT_EQ(table.cell(4, 2).range().text(), u"Space\r\a");
}

}  // namespace
}  // namespace wordtools::documents
