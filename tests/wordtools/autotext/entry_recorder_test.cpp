/*
 * Tests the autotext entry recorder across five areas. These are how numeric settings and
 * exception lists are read and converted, the settings dialog (UserForm11), the check of documents
 * picked in the chooser (UserForm16), the two recording engines named by `kQuillmate` and
 * `kRivuzerud`, and whole runs of `runentryrecorder`. `RecorderTools` sends `runtoolengine` to
 * `runrecordingengine`, and `rctx` carries these tools so that a run drives the real engines;
 * `ctx` keeps the fixture's tools. `engine` sets the recorder state the settings dialog would set
 * and runs one engine over the active document. Full runs are scripted with `whenShown` handlers
 * and queued message-box answers.
 */
#include "wordtools/autotext/entry_recorder.h"

#include <gtest/gtest.h>

#include "platform/forms/user.h"
#include "platform/system/settings.h"
#include "platform/word/application/application.h"
#include "platform/word/document/fields.h"
#include "platform/word/document/pane.h"
#include "platform/word/document/proofing.h"
#include "platform/word/document/selection.h"
#include "platform/word/document/tables.h"
#include "platform/word/document/units.h"
#include "platform/word/document/view.h"
#include "platform/word/document/window.h"
#include "wordtools/autotext/autotext_fixture.h"
#include "wordtools/autotext/autotext_tools.h"
#include "wordtools/autotext/recorder_settings_dialog.h"
#include "wordtools/autotext/recording_engines.h"
#include "wordtools/framework/choosers.h"
#include "wordtools/framework/progress_runner.h"
#include "wordtools/framework/text_file_store.h"

namespace wordtools::autotext {
namespace {

using testing::Entry;

// The library's tools with the recorders' engines behind the progress runner.
class RecorderTools : public wordtools::testing::FakeTools {
 public:
  // The progress runner's engine call goes to `runrecordingengine` under the same name.
  void runtoolengine(ToolContext& ctx, std::u16string_view name, ProgressRunner& runner) override {
    runrecordingengine(ctx, name, runner);
  }
};

class RecorderTest : public testing::AutoTextTest {
 protected:
  RecorderTools recorders;
  // Built from the same parts as the fixture's `ctx` except for the tools. `recorders` is declared
  // above it, so it exists before `rctx` refers to it.
  ToolContext rctx{word, host, registry, files, units, state, recorders, keyboard};
  // A reference into `at`, so the helpers below set the recorder settings through `rec`.
  AutoTextState::Recorder& rec = at.recorder;

  RecorderTest() {
    // Any failure the fake host reports through this handler becomes a non-fatal test failure.
    host.setFailureHandler([](const std::string& m) { ADD_FAILURE() << m; });
  }

  std::shared_ptr<word::Document> document(const std::u16string& fullName,
                                           const std::u16string& text) {
    auto doc = word.documents().add();
    // Given a name and marked saved, so a run does not ask for a file name, as it does for the
    // never-saved document tested further down.
    doc->saveAs(fullName);
    doc->content().setText(text);
    doc->setSaved(true);
    return doc;
  }
  // One engine run on the active document into the template.
  std::vector<Entry> engine(std::u16string_view title, const std::shared_ptr<word::Template>& t,
                            std::int32_t minc, std::int32_t minw, bool matchcase = false,
                            std::u16string_view exceptions = u"") {
    at.currenttemplate = indexOf(t);
    rec.recordertitle = std::u16string(title);
    rec.mincharacters = minc;
    rec.minwords = minw;
    rec.matchcase = matchcase;
    // The engines take the list in its comma-terminated form, as `exceptionsforengines` builds it.
    rec.exceptionlist = exceptionsforengines(exceptions);
    // Cleared so chunks left by an earlier engine call in the same test do not carry over.
    at.contentchunks.clear();
    state.enginerunning = true;
    // The runner is prepared under the tool's title, and the same title then picks which engine
    // runs.
    auto runner = preparerunner(rctx, title, u"doc");
    if (title == kQuillmate) {
      quillmatedua(rctx, *runner);
    } else {
      automatictextdua(rctx, *runner);
    }
    runner->unload();
    return entriesOf(*t);
  }
  std::vector<Entry> record(std::u16string_view title, const std::u16string& text,
                            std::int32_t minc, std::int32_t minw, bool matchcase = false,
                            std::u16string_view exceptions = u"",
                            const std::vector<Entry>& existing = {}) {
    // Each call starts from a fresh /t/Words.dotx seeded with `existing` and a new /d/one.docx
    // holding `text`.
    auto t = makeTemplate(u"/t/Words.dotx", existing);
    document(u"/d/one.docx", text);
    return engine(title, t, minc, minw, matchcase, exceptions);
  }

  // The settings dialog answered with OK on the template listed by that name, the chooser
  // with OK on the active document.
  void answerdialogs(std::u16string templatename, std::u16string exceptions = u"keep") {
    // The handler selects each row whose text equals `templatename`, so the name must match the
    // list's text exactly: "Words", "/t/Words" or "Normal" in the tests below.
    host.whenShown(u"UserForm11", [templatename, exceptions](forms::User& u) {
      auto& dialog = dynamic_cast<RecorderSettingsDialog&>(u.form());
      for (std::int32_t row = 0; row < dialog.ComboBox1.listCount(); ++row) {
        if (dialog.ComboBox1.list(row) == templatename) dialog.ComboBox1.setListIndex(row);
      }
      // "keep" leaves the exception box as the dialog loaded it; any other value, empty included,
      // replaces it.
      if (exceptions != u"keep") dialog.TextBox3.setText(exceptions);
      u.click(u"CommandButton1");
    });
    host.whenShown(u"UserForm16", [](forms::User& u) { u.click(u"CommandButton1"); });
  }
  std::u16string exceptionfile(std::u16string_view kind) {
    auto* node = files.node(std::filesystem::path(base::toUtf8(settingfilepath(ctx, kind))));
    // "(missing)" tells a file that was never written apart from one written empty.
    return node ? base::fromUtf8(node->bytes) : u"(missing)";
  }
};

// ---- Settings ------------------------------------------------------------------------------

TEST_F(RecorderTest, ReadNumberSettingFallsBackOutsideItsRange) {
  struct Case {
    const char16_t* stored;  // nullptr: nothing stored
    std::int32_t fallback;
    std::optional<std::int32_t> maximum;
    std::int32_t read;
  };
  // The fallback is also the least accepted value. With fallback 6 and maximum 32, "5" and "40"
  // read as 6, while "12" and "32" are kept. Without a maximum only the lower bound applies, so
  // "100" is kept. "0", text, and "99999999999" (too big for 32 bits) all read as the fallback.
  const Case cases[] = {
      {nullptr, 6, 32, 6}, {u"12", 6, 32, 12},         {u"5", 6, 32, 6},     {u"40", 6, 32, 6},
      {u"abc", 6, 32, 6},  {u"32", 6, 32, 32},         {u"100", 1, {}, 100}, {u"0", 1, {}, 1},
      {u"0", 2, {}, 2},    {u"99999999999", 2, {}, 2},
  };
  sys::Settings settings(registry);
  for (const Case& c : cases) {
    // Removed first so a value stored by the previous case never leaks into a nothing-stored case.
    settings.remove(u"Quillmate", u"Quillmate", u"Min Characters");
    if (c.stored) settings.save(u"Quillmate", u"Quillmate", u"Min Characters", c.stored);
    EXPECT_EQ(readnumbersetting(ctx, u"Quillmate", u"Quillmate", u"Min Characters", c.fallback,
                                c.maximum),
              c.read)
        << (c.stored ? base::toUtf8(c.stored) : "none");
  }
}

TEST_F(RecorderTest, ExceptionListFromFileToEnginesAndBack) {
  const std::u16string file = u"  alpha , beta ,two  words ,, ";
  // For the dialog the ends are trimmed and the trailing commas dropped, while spaces inside and
  // around inner commas stay.
  const std::u16string shown = exceptionsfordialog(file);
  EXPECT_EQ(shown, u"alpha , beta ,two  words");
  // For the engines each item is trimmed and the items are joined by commas with one at the end;
  // the double space inside "two  words" is kept.
  const std::u16string engines = exceptionsforengines(base::lcase(base::trim(shown)));
  EXPECT_EQ(engines, u"alpha,beta,two  words,");
  // For the file the items are joined by a comma and a space, with no trailing comma.
  EXPECT_EQ(exceptionsforfile(engines), u"alpha, beta, two  words");
  EXPECT_EQ(exceptionsforengines(u""), u"");
  EXPECT_EQ(exceptionsforfile(u""), u"");
}

// Hand-edited files with long runs of spaces and commas read in one pass.
TEST_F(RecorderTest, ExceptionFilesWithLongRunsOfSpacesAndCommas) {
  const std::u16string spaces(80000, u' ');
  const std::u16string commas(160000, u',');
  struct Case {
    const char* what;
    std::u16string file;
    std::u16string shown;
    std::u16string engines;
  };
  // Empty items between commas are dropped for the engines: "the", 160,000 commas and "end" become
  // "the,end,", while the dialog text keeps the run.
  const Case cases[] = {
      {"spaces after the last comma", u"the," + spaces, u"the", u"the,"},
      {"spaces between items", u"the," + spaces + u"end", u"the," + spaces + u"end", u"the,end,"},
      {"trailing commas", u"the" + commas, u"the", u"the,"},
      {"commas and spaces", u"the" + base::replace(commas, u",", u", "), u"the", u"the,"},
      {"commas between items", u"the" + commas + u"end", u"the" + commas + u"end", u"the,end,"},
  };
  for (const Case& c : cases) {
    const std::u16string shown = exceptionsfordialog(c.file);
    EXPECT_EQ(shown, c.shown) << c.what;
    EXPECT_EQ(exceptionsforengines(shown), c.engines) << c.what;
  }
}

TEST_F(RecorderTest, OkAcceptsOnlyTheToolsLeastNumbers) {
  struct Case {
    std::u16string_view title;
    const char16_t* chars;
    const char16_t* words;
    bool accepted;
  };
  // Quillmate needs at least 6 characters and 1 word; Rivuzerud needs at least 8 characters and 2
  // words. A higher character count such as 40 is accepted but cut to 32.
  const Case cases[] = {
      {kQuillmate, u"5", u"1", false}, {kQuillmate, u"6", u"1", true},
      {kQuillmate, u"6", u"0", false}, {kQuillmate, u"40", u"3", true},  // 40 is cut to 32
      {kRivuzerud, u"8", u"1", false}, {kRivuzerud, u"8", u"2", true},
      {kRivuzerud, u"7", u"2", false},
  };
  makeTemplate(u"/t/Words.dotx");
  document(u"/d/one.docx", u"text");
  for (const Case& c : cases) {
    rec.settingsaccepted = false;
    auto dialog = forms::load<RecorderSettingsDialog>(ctx.host, ctx);
    dialog->settitle(c.title);
    dialog->TextBox1.setText(c.chars);
    dialog->TextBox2.setText(c.words);
    dialog->accept();
    EXPECT_EQ(rec.settingsaccepted, c.accepted) << base::toUtf8(c.chars) << base::toUtf8(c.words);
    if (c.accepted) {
      EXPECT_LE(rec.mincharacters, 32);
    }
    dialog->unload();
  }
}

TEST_F(RecorderTest, MatchCaseNeedsTwoOccurrencesAndEveryUnloadStoresTheNumbers) {
  makeTemplate(u"/t/Words.dotx");
  document(u"/d/one.docx", u"text");
  auto dialog = forms::load<RecorderSettingsDialog>(ctx.host, ctx);
  dialog->settitle(kRivuzerud);
  dialog->TextBox2.setText(u"2");
  // Match Case is offered only while Min Words is at least 2; going back to 1 turns it off and
  // clears it.
  EXPECT_TRUE(dialog->CheckBox1.enabled());
  dialog->CheckBox1.setValue(true);
  dialog->TextBox2.setText(u"1");
  EXPECT_FALSE(dialog->CheckBox1.enabled());
  EXPECT_FALSE(dialog->CheckBox1.value());
  dialog->TextBox1.setText(u"1x2");
  // The character box keeps only the digits of what is set: "1x2" becomes "12".
  EXPECT_EQ(dialog->TextBox1.text(), u"12");
  // Cancel still keeps what was typed.
  host.whenShown(u"UserForm11", [](forms::User& u) { u.click(u"CommandButton2"); });
  dialog->show();
  EXPECT_FALSE(rec.settingsaccepted);
  dialog->unload();
  sys::Settings settings(registry);
  // Stored under the tool's full title on unload, even though the dialog was cancelled.
  EXPECT_EQ(settings.get(u"Quillmate", u"Rivuzerud Orididor", u"Min Characters"), u"12");
  EXPECT_EQ(settings.get(u"Quillmate", u"Rivuzerud Orididor", u"Min Words"), u"1");
}

TEST_F(RecorderTest, LettersActWithoutAltOnlyWhereTheyAreNotTyped) {
  makeTemplate(u"/t/Words.dotx");
  document(u"/d/one.docx", u"text");
  auto dialog = forms::load<RecorderSettingsDialog>(ctx.host, ctx);
  forms::User u(host, *dialog);
  dialog->TextBox1.setText(u"6");
  dialog->TextBox2.setText(u"1");
  // Match Case is off while one occurrence is enough; the letter is not typed either.
  u.pressIn(u"TextBox1", 'M');
  EXPECT_FALSE(dialog->CheckBox1.value());
  EXPECT_EQ(dialog->TextBox1.text(), u"6");
  u.pressIn(u"TextBox1", 'Q');
  EXPECT_EQ(dialog->TextBox1.text(), u"6");
  dialog->TextBox2.setText(u"2");
  u.pressIn(u"TextBox1", 'M');
  // With Min Words at 2, the same key turns Match Case on.
  EXPECT_TRUE(dialog->CheckBox1.value());
  // In the exception box letters are text.
  u.pressIn(u"TextBox3", 'M');
  EXPECT_TRUE(dialog->CheckBox1.value());
  dialog->unload();
}

TEST_F(RecorderTest, TheTemplateLabelShowsTheListsHelpNamingTheTool) {
  makeTemplate(u"/t/Words.dotx");
  document(u"/d/one.docx", u"text");
  auto dialog = forms::load<RecorderSettingsDialog>(ctx.host, ctx);
  dialog->settitle(kRivuzerud);
  // The help for Label3 names the tool set by `settitle`.
  forms::User(host, *dialog).rightClick(u"Label3");
  EXPECT_NE(dialog->HelpTeks.text().find(u"might be changed by Rivuzerud Orididor."),
            std::u16string::npos);
  dialog->unload();
}

// ---- The pre-check ------------------------------------------------------------------------

TEST_F(RecorderTest, ThePreCheckDropsWhatTheUserCancelsAndWhatCannotRun) {
  auto words = std::make_unique<word::WordList>();
  words->add(u"keyboard");
  // keyboard is in the dictionary, so only "teh" is a spelling error, and the two documents
  // holding it raise the questions below.
  word.proofing().addDictionary(std::move(words));
  // Named a to e so that the chooser's rows, listed in name order, line up with the `kept` vector.
  document(u"/d/a-cancelled.docx", u"keyboard teh");
  document(u"/d/b-empty.docx", u"");
  document(u"/d/c-clean.docx", u"keyboard");
  document(u"/d/d-kept.docx", u"keyboard teh");
  auto locked = document(u"/d/e-locked.docx", u"keyboard");
  locked->protect(word::ProtectionType::allowOnlyComments, false, u"key");
  host.whenShown(u"UserForm16", [](forms::User& u) {
    auto& list = u.get<forms::ListBox>(u"ListBox1");
    for (std::int32_t row = 0; row < list.listCount(); ++row) list.setSelected(row, true);
    u.click(u"CommandButton1");
  });
  // Cancel on a spelling question drops that document; No keeps it.
  host.answerMsgBox(forms::vbCancel, u"a-cancelled.docx Still Have Spelling Error.");
  host.answerMsgBox(forms::vbNo, u"d-kept.docx Still Have Spelling Error.");
  host.whenShown(u"Dialog521", [](forms::User& u) { u.click(u"Cancel"); });
  // The protected document cannot be run and is dropped after this message.
  host.answerMsgBox(forms::vbOK, u"Can NOT Run Quillmate To /d/e-locked.docx");
  std::int32_t count = 0;
  auto chooser = checkpickeddocuments(ctx, count, kQuillmate);
  ASSERT_TRUE(chooser);
  ASSERT_EQ(count, 5);
  std::vector<bool> kept;
  for (std::int32_t row = 0; row < count; ++row) kept.push_back(chooser->list.selected(row));
  // c-clean and d-kept stay selected; a-cancelled, the empty b-empty and the locked e-locked are
  // deselected, though all five are still listed.
  EXPECT_EQ(kept, (std::vector<bool>{false, false, true, true, false}));
  // Messages carry the tool's title.
  EXPECT_EQ(host.messageBoxes().front().title, u"Quillmate");
  chooser->unload();
  EXPECT_TRUE(host.verifyDone());
}

// ---- Engines -------------------------------------------------------------------------------

struct EngineCase {
  std::u16string_view title;
  const char* what;
  std::u16string text;
  std::int32_t minc;
  std::int32_t minw;
  bool matchcase;
  std::u16string exceptions;
  std::vector<Entry> entries;
};

// With Quillmate, `minc` is a word's least length and `minw` how often it must occur: "apple" has
// 5 letters, below 6, so only banana and cherries are recorded. Rivuzerud records phrases of at
// least `minc` characters, so "big cat", at 7, is too short for 8. Each entry's name is a
// beginning of its content.
TEST_F(RecorderTest, EnginesRecordWhatIsLongEnoughAndOccursOftenEnough) {
  const std::u16string_view Q = kQuillmate;
  const std::u16string_view R = kRivuzerud;
  // clang-format off
  const EngineCase cases[] = {
      {Q, "length; the first word added without a search", u"apple banana cherries cherries",
       6, 1, false, u"", {{u"bana", u"banana"}, {u"cherri", u"cherries"}}},
      {Q, "occurring once is too few", u"banana cherries cherries", 6, 2, false, u"",
       {{u"cherri", u"cherries"}}},
      {Q, "found exactly Min Words times, the last at the document's end",
       u"keyboard mouse keyboard keyboard", 6, 3, false, u"", {{u"keyboa", u"keyboard"}}},
      {Q, "one short of Min Words", u"keyboard mouse keyboard", 6, 3, false, u"", {}},
      {Q, "a second occurrence inside a longer word counts", u"intern internal", 6, 2, false, u"",
       {{u"inte", u"intern"}}},
      {Q, "without Match Case the small form is kept", u"Automatic automatic", 6, 2, false, u"",
       {{u"automat", u"automatic"}}},
      {Q, "Match Case counts each form apart", u"Automatic automatic", 6, 2, true, u"", {}},
      {Q, "exceptions, and punctuation only", u"Tomorrow ######## tomorrow", 6, 1, false,
       u"tomorrow", {}},
      {R, "a phrase found twice", u"steam engine runs. steam engine stops.", 8, 2, false, u"",
       {{u"steam engi", u"steam engine"}}},
      {R, "found exactly Min Words times, the last at the document's end",
       u"old oak tree; old oak tree", 8, 2, false, u"", {{u"old oak tr", u"old oak tree"}}},
      {R, "too short", u"big cat, big cat", 8, 2, false, u"", {}},
      {R, "punctuation ends a phrase", u"quick, brown fox. quick, brown fox.", 8, 2, false, u"",
       {{u"brown f", u"brown fox"}}},
      // From the second occurrence on, only the shorter form occurs twice.
      {R, "the longer form when it occurs often enough",
       u"red apple pie. red apple pie. red apple", 8, 2, false, u"",
       {{u"red app", u"red apple"}, {u"red apple p", u"red apple pie"}}},
      {R, "the shorter form when the longer is too rare",
       u"red apple pie. red apple pie. red apple", 8, 3, false, u"",
       {{u"red app", u"red apple"}}},
      {R, "an exception run stops the growth", u"red apple pie. red apple pie.", 8, 2, false,
       u"apple pie", {{u"red app", u"red apple"}}},
      {R, "an exception word drops the phrase", u"red apple pie. red apple pie.", 8, 2, false,
       u"red", {{u"apple p", u"apple pie"}}},
  };
  // clang-format on
  for (const EngineCase& c : cases) {
    // Documents from the previous case are closed unsaved, so the new document is the only one
    // open.
    word.documents().close(word::SaveOptions::doNotSave);
    EXPECT_EQ(record(c.title, c.text, c.minc, c.minw, c.matchcase, c.exceptions), c.entries)
        << c.what;
  }
}

TEST_F(RecorderTest, TablesAreReadOnceByWordsAndNeverByPhrases) {
  for (std::u16string_view title : {kQuillmate, kRivuzerud}) {
    word.documents().close(word::SaveOptions::doNotSave);
    auto t = makeTemplate(u"/t/Words.dotx");
    auto doc = document(u"/d/one.docx", u"before\rafter table after table");
    // The table goes in at position 7, after "before" and its paragraph mark; its merged first
    // column holds "alphabet soup" twice.
    auto table = doc->tables().add(doc->range(7, 7), 2, 2);
    table.cell(1, 1).range().setText(u"alphabet soup");
    table.cell(1, 2).range().setText(u"keyboard");
    table.cell(2, 1).range().setText(u"alphabet soup");
    table.cell(1, 1).merge(table.cell(2, 1));
    const bool words = title == kQuillmate;
    // Quillmate gets 6 characters and one occurrence, Rivuzerud 8 characters and two.
    const auto entries = engine(title, t, words ? 6 : 8, words ? 1 : 2);
    // Words come from the cells as well: "alphabet" and "keyboard" from the table and "before"
    // from the text, while "after", "table" and "soup" are under 6 letters.
    if (words) {
      EXPECT_EQ(entries,
                (std::vector<Entry>{
                    {u"alphab", u"alphabet"}, {u"befo", u"before"}, {u"keyboa", u"keyboard"}}));
    } else {
      // Only the phrase after the table; none from its cells.
      EXPECT_EQ(entries, (std::vector<Entry>{{u"after tab", u"after table"}}));
    }
  }
}

TEST_F(RecorderTest, AWalkEndingInAFieldOrATableEnds) {
  auto t = makeTemplate(u"/t/Words.dotx");
  auto doc = document(u"/d/one.docx", u"monitors ");
  // The field goes just before the document's final mark, after "monitors ", and the one-cell
  // table then goes on the last character.
  const std::int64_t end = doc->content().end() - 1;
  doc->fields().add(doc->range(end, end), word::FieldType::date);
  auto table = doc->tables().add(doc->content().characters().last(), 1, 1);
  table.cell(1, 1).range().setText(u"keyboard");
  // Neither the field nor the table stops the engine short: "monitors" and the cell's "keyboard"
  // are both recorded.
  EXPECT_EQ(engine(kQuillmate, t, 6, 1),
            (std::vector<Entry>{{u"keyboa", u"keyboard"}, {u"monito", u"monitors"}}));
}

TEST_F(RecorderTest, ANameIsAlwaysABeginningOfItsOwnContent) {
  // Every prefix of "internet" up to 6 characters is taken; the entry "intern" may be outgrown.
  auto t =
      makeTemplate(u"/t/Words.dotx",
                   {{u"inte", u"integer"}, {u"inter", u"interval"}, {u"intern", u"international"}});
  document(u"/d/one.docx", u"internet");
  const auto entries = engine(kQuillmate, t, 6, 1);
  // inte, inter and intern are taken, so the next free beginning, "interne", names internet.
  EXPECT_EQ(entries.back(), (Entry{u"interne", u"internet"}));
  // An entry of another template cannot be outgrown: the word is not recorded.
  word.documents().close(word::SaveOptions::doNotSave);
  auto other =
      makeTemplate(u"/t/Other.dotx",
                   {{u"inte", u"integer"}, {u"inter", u"interval"}, {u"intern", u"international"}});
  auto target = makeTemplate(u"/t/Words.dotx");
  document(u"/d/one.docx", u"internet");
  EXPECT_TRUE(engine(kQuillmate, target, 6, 1).empty());
}

// ---- The run -------------------------------------------------------------------------------

TEST_F(RecorderTest, ARunRecordsRenamesInstallsAndWritesTheListBack) {
  // A template of the same name elsewhere is another add-in.
  makeTemplate(u"/other/Words.dotx");
  // The other Words.dotx is listed as an add-in but not installed. It stays that way, and the
  // target is added after it.
  word.addIns().add(u"/other/Words.dotx", false);
  auto t = makeTemplate(u"/t/Words.dotx");
  auto doc = document(u"/d/one.docx", u"keyboard monitors keyboard");
  // This selection, 4 to 6, must be back in place after the run.
  doc->range(4, 6).select();
  std::u16string list = u"alpha ,beta,,";
  // Stores the starting list; after the run the file holds it in file form, "alpha, beta".
  loadsavesettingfile(ctx, u"word", true, list);
  // With another Words.dotx about, the row is picked as "/t/Words"; the tests without such a clash
  // use "Words".
  answerdialogs(u"/t/Words");
  host.answerMsgBox(forms::vbOK, u"2 Autotext Entries Have Been Added Into /t/Words.dotx.");
  runentryrecorder(rctx, kQuillmate);
  EXPECT_EQ(entriesOf(*t), (std::vector<Entry>{{u"keyb", u"keyboard"}, {u"moni", u"monitors"}}));
  EXPECT_EQ(exceptionfile(u"word"), u"alpha, beta");
  // The selection as it was.
  EXPECT_EQ(word.selection().start(), 4);
  EXPECT_EQ(word.selection().end(), 6);
  auto addins = word.addIns();
  ASSERT_EQ(addins.count(), 2);
  EXPECT_FALSE(addins.item(1)->installed());
  EXPECT_EQ(addins.item(2)->fullName(), u"/t/Words.dotx");
  EXPECT_TRUE(addins.item(2)->installed());
  EXPECT_TRUE(t->saved());
  EXPECT_EQ(word.statusBar(), u"");
  // The chooser is unloaded when the run ends.
  EXPECT_EQ(host.loadedForm(u"UserForm16"), nullptr);
  EXPECT_TRUE(host.verifyDone());
}

TEST_F(RecorderTest, TheTargetBecomesAnAddInAlsoWhenWordHasNone) {
  auto t = makeTemplate(u"/t/Words.dotx");
  document(u"/d/one.docx", u"keyboard keyboard");
  answerdialogs(u"Words");
  host.answerMsgBox(forms::vbOK, u"1 Autotext Entry Has Been Added Into /t/Words.dotx.");
  runentryrecorder(rctx, kQuillmate);
  auto addins = word.addIns();
  // With no add-ins before the run, the target is the only add-in, and it is installed.
  ASSERT_EQ(addins.count(), 1);
  EXPECT_EQ(addins.item(1)->fullName(), u"/t/Words.dotx");
  EXPECT_TRUE(addins.item(1)->installed());
  EXPECT_TRUE(host.verifyDone());
}

TEST_F(RecorderTest, StopInTheSecondOfThreeDocumentsLeavesTheThird) {
  auto t = makeTemplate(u"/t/Words.dotx");
  document(u"/d/one.docx", u"keyboard");
  document(u"/d/two.docx", u"monitors");
  document(u"/d/three.docx", u"printers");
  host.whenShown(u"UserForm11", [](forms::User& u) {
    auto& dialog = dynamic_cast<RecorderSettingsDialog&>(u.form());
    for (std::int32_t row = 0; row < dialog.ComboBox1.listCount(); ++row) {
      if (dialog.ComboBox1.list(row) == u"Words") dialog.ComboBox1.setListIndex(row);
    }
    u.click(u"CommandButton1");
  });
  host.whenShown(u"UserForm16", [](forms::User& u) {
    auto& list = u.get<forms::ListBox>(u"ListBox1");
    for (std::int32_t row = 0; row < list.listCount(); ++row) list.setSelected(row, true);
    u.click(u"CommandButton1");
  });
  host.whenShown(u"UserForm24", [](forms::User&) {});
  // The first showing of UserForm24 passes, and the second clicks CommandButton1 to stop the run.
  host.whenShown(u"UserForm24", [](forms::User& u) { u.click(u"CommandButton1"); });
  host.answerMsgBox(forms::vbOK, u"1 Autotext Entry Has Been Added Into /t/Words.dotx.");
  runentryrecorder(rctx, kQuillmate);
  // The chooser lists one, three, two: the run stopped in three.
  EXPECT_EQ(entriesOf(*t), (std::vector<Entry>{{u"keyb", u"keyboard"}}));
  EXPECT_TRUE(host.verifyDone());
}

TEST_F(RecorderTest, ADocumentNeverSavedAsksForItsNameFirst) {
  makeTemplate(u"/t/Words.dotx");
  auto doc = word.documents().add();
  doc->content().setText(u"keyboard");
  answerdialogs(u"Words");
  // The never-saved document asks for a file name, answered here, before the run goes on.
  host.answerSaveFile(u"/d/named.docx");
  host.answerMsgBox(forms::vbOK, u"1 Autotext Entry Has Been Added Into /t/Words.dotx.");
  runentryrecorder(rctx, kQuillmate);
  EXPECT_EQ(doc->fullName(), u"/d/named.docx");
  EXPECT_TRUE(doc->saved());
  EXPECT_TRUE(host.verifyDone());
}

TEST_F(RecorderTest, TheNormalTemplateIsNeverSavedNorAnAddIn) {
  makeTemplate(u"/other/Words.dotx");
  word.addIns().add(u"/other/Words.dotx", false);
  document(u"/d/one.docx", u"keyboard");
  auto normal = word.normalTemplate();
  answerdialogs(u"Normal");
  host.answerMsgBox(forms::vbOK, u"1 Autotext Entry Has Been Added Into");
  runentryrecorder(rctx, kQuillmate);
  EXPECT_EQ(entriesOf(*normal), (std::vector<Entry>{{u"keyb", u"keyboard"}}));
  // The entry is added to Normal, but Normal is left unsaved and the add-in count stays at the
  // other Words.dotx alone.
  EXPECT_FALSE(normal->saved());
  EXPECT_EQ(word.addIns().count(), 1);
  EXPECT_TRUE(host.verifyDone());
}

TEST_F(RecorderTest, AnEmptiedListIsWrittenEmptyAndNoEntryIsTold) {
  makeTemplate(u"/t/Words.dotx", {{u"keyb", u"keyboard"}});
  document(u"/d/one.docx", u"keyboard");
  std::u16string list = u"alpha, beta";
  loadsavesettingfile(ctx, u"word", true, list);
  // An empty exception box empties the stored list. keyboard already has the entry keyb, so
  // nothing new is added.
  answerdialogs(u"Words", u"");
  host.answerMsgBox(forms::vbOK, u"No Autotext Entry Has Been Added Into /t/Words.dotx.");
  runentryrecorder(rctx, kQuillmate);
  EXPECT_EQ(exceptionfile(u"word"), u"");
  EXPECT_TRUE(host.verifyDone());
}

TEST_F(RecorderTest, AnUnwritableMacrosFolderDoesNotEndTheRun) {
  auto t = makeTemplate(u"/t/Words.dotx");
  document(u"/d/one.docx", u"red apple pie. red apple pie.");
  const std::filesystem::path file(base::toUtf8(settingfilepath(ctx, u"autotext")));
  // The folder of the autotext settings file refuses writes, so the run reports that it cannot
  // create the file and goes on.
  files.failingFolders.insert(file.parent_path());
  answerdialogs(u"Words");
  host.answerMsgBox(forms::vbOK, u"Can NOT Create");
  host.answerMsgBox(forms::vbOK, u"1 Autotext Entry Has Been Added Into /t/Words.dotx.");
  runentryrecorder(rctx, kRivuzerud);
  // "red apple pie" occurs twice and is recorded under the name "red a".
  EXPECT_EQ(entriesOf(*t), (std::vector<Entry>{{u"red a", u"red apple pie"}}));
  EXPECT_TRUE(host.verifyDone());
}

TEST_F(RecorderTest, WordFailingMidRunPutsTheDocumentAndTemplatesBack) {
  auto other = makeTemplate(u"/t/Other.dotx");
  auto t = makeTemplate(u"/t/Words.dotx");
  auto doc = document(u"/d/one.docx", u"keyboard monitors");
  word::View view = word.activeWindow().panes().item(1).view();
  view.setType(word::ViewType::printView);
  view.zoom().setPercentage(150);
  std::shared_ptr<word::Document> opened;
  host.whenShown(u"UserForm11", [&](forms::User& u) {
    // A template opened during the command, as "New Template" opens one.
    auto active = word.activeDocument();
    opened = word.documents().add(u"", true);
    opened->saveAs(u"/t/New.dotx");
    active->activate();
    auto& dialog = dynamic_cast<RecorderSettingsDialog&>(u.form());
    // Re-initialised so its template list includes the template just opened.
    dialog.initialise();
    for (std::int32_t row = 0; row < dialog.ComboBox1.listCount(); ++row) {
      if (dialog.ComboBox1.list(row) == u"Words") dialog.ComboBox1.setListIndex(row);
    }
    u.click(u"CommandButton1");
  });
  host.whenShown(u"UserForm16", [](forms::User& u) { u.click(u"CommandButton1"); });
  // The target goes away under the run.
  host.whenShown(u"UserForm24", [&](forms::User&) {
    // Closing both templates while the run is working makes Word fail under it.
    other->document()->close();
    t->document()->close();
  });
  host.answerMsgBox(forms::vbOK, u"Quillmate Stopped On An Unexpected Error.");
  runentryrecorder(rctx, kQuillmate);
  // The run puts things back: the template opened during the command is closed, the print view and
  // 150% zoom are restored, the status bar is cleared and both dialogs are unloaded.
  EXPECT_TRUE(opened->closed());
  word::View after = word.activeWindow().panes().item(1).view();
  EXPECT_EQ(after.type(), word::ViewType::printView);
  EXPECT_EQ(after.zoom().percentage(), 150);
  EXPECT_FALSE(after.draft());
  EXPECT_EQ(word.statusBar(), u"");
  EXPECT_EQ(host.loadedForm(u"UserForm11"), nullptr);
  EXPECT_EQ(host.loadedForm(u"UserForm16"), nullptr);
  EXPECT_TRUE(host.verifyDone());
}

}  // namespace
}  // namespace wordtools::autotext
