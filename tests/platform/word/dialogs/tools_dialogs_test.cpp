// Options, Templates and Add-ins, and AutoSummarize: what OK applies, and the summary rule.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/number.h"
#include "platform/forms/scripted_session.h"
#include "platform/word/application/application.h"
#include "platform/word/application/options.h"
#include "platform/word/application/templates.h"
#include "platform/word/dialogs/builtin_dialogs.h"
#include "platform/word/document/font.h"
#include "platform/word/document/summary.h"
#include "platform/word/document/view.h"
#include "platform/word/document/window.h"
#include "platform/word/hosted_app.h"
#include "platform/word/word_test_util.h"

namespace word {
namespace {

using testing::errorOf;
using testing::utf8;

using ToolsDialogTest = testing::HostedAppTest;

// One row of the parameterized dialog test: the dialog id to show, a script that changes one
// control, a reader that turns the affected state into a string, and the string expected after OK.
// The reader runs before the dialog, after Cancel and after OK, so it must return the same string
// while nothing has changed.
struct ToolsCase {
  const char* name;
  std::int32_t id;
  std::function<void(ToolsDialogTest&, forms::User&)> change;
  std::function<std::string(Application&, Document&)> read;
  std::string want;
};

// gtest calls this to print a parameter in failure messages; printing only the name keeps the
// std::function members out of the output.
void PrintTo(const ToolsCase& c, std::ostream* os) { *os << c.name; }

class ToolsDialogCases : public ToolsDialogTest, public ::testing::WithParamInterface<ToolsCase> {};

// Flags become "1" or "0" so a reader can join several of them, as the replace-selection case does
// to get "00".
std::string yes(bool on) { return on ? "1" : "0"; }

// Cancel changes nothing; OK applies what the user changed, outside the undo history.
TEST_P(ToolsDialogCases, OkAppliesAndCancelChangesNothing) {
  const ToolsCase& c = GetParam();
  // A template to attach, open under its file's name.
  auto letter = app.documents().add(u"", true);
  // Saving gives the template the path that the "attach template" case later answers in its
  // open-file prompt; every case makes it, even when the case does not use it.
  letter->saveAs(u"/templates/Letter.dotx");
  auto doc = app.documents().add();
  doc->content().setText(u"hello world");
  // setText would otherwise leave an undoable step, and the last check here must see only what the
  // dialog itself recorded.
  doc->undoHistory().clear();
  // Read after setup, so the Cancel run is compared against the state the dialog found.
  std::string before = c.read(app, *doc);
  // The form name is built from the id, e.g. 974 gives u"Dialog974"; whenShown keys its script on
  // that name.
  auto formName = u"Dialog" + base::cstr(c.id);

  // The script runs while show() is waiting, once the form appears; a change may queue a host
  // answer (folder or file) before its click.
  s.host.whenShown(formName, [&](forms::User& u) {
    c.change(*this, u);
    u.click(u"Cancel");
  });
  // show() returns 0 after Cancel and -1 after OK.
  EXPECT_EQ(app.dialogs().item(c.id).show(), 0);
  EXPECT_EQ(c.read(app, *doc), before);

  // The same change is replayed from the untouched state, so want is the state after one change; a
  // toggle flips only once.
  s.host.whenShown(formName, [&](forms::User& u) {
    c.change(*this, u);
    u.click(u"OK");
  });
  EXPECT_EQ(app.dialogs().item(c.id).show(), -1);
  EXPECT_EQ(c.read(app, *doc), c.want);
  EXPECT_FALSE(doc->undoHistory().canUndo());
  EXPECT_TRUE(s.host.verifyDone());
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, ToolsDialogCases,
    ::testing::Values(
        ToolsCase{
            "hidden text", 974, [](auto&, forms::User& u) { u.click(u"Hidden"); },
            [](Application&, Document& d) { return yes(d.activeWindow().view().showHiddenText()); },
            "1"},
        ToolsCase{
            "field codes", 974, [](auto&, forms::User& u) { u.click(u"FieldCodes"); },
            [](Application&, Document& d) { return yes(d.activeWindow().view().showFieldCodes()); },
            "1"},
        ToolsCase{
            "drawings", 974, [](auto&, forms::User& u) { u.click(u"Drawings"); },
            [](Application&, Document& d) { return yes(d.activeWindow().view().showDrawings()); },
            "0"},
        ToolsCase{"units", 974, [](auto&, forms::User& u) { u.chooseRow(u"Units", 1); },
                  [](Application& a, Document&) {
                    // The unit enum is cast to int so that choosing row 1 of Units is checked as
                    // "1".
                    return std::to_string(static_cast<int>(a.options().measurementUnit()));
                  },
                  "1"},
        ToolsCase{"typing replaces selection", 974,
                  [](auto&, forms::User& u) { u.click(u"ReplaceSelection"); },
                  [](Application& a, Document& d) {
                    // Typing in the open document follows the option.
                    return yes(a.options().replaceSelection()) +
                           yes(d.editingOptions().replaceSelection);
                  },
                  "00"},
        ToolsCase{"user name", 974, [](auto&, forms::User& u) { u.type(u"Name", u"Ada"); },
                  [](Application& a, Document&) { return utf8(a.userName()); }, "Ada"},
        ToolsCase{
            "spelling as you type", 974, [](auto&, forms::User& u) { u.click(u"AutoSpell"); },
            [](Application& a, Document&) { return yes(a.options().checkSpellingAsYouType()); },
            "0"},
        ToolsCase{"user templates folder", 974,
                  [](ToolsDialogTest& t, forms::User& u) {
                    // The answer is queued before the click because the browse button asks the
                    // host for a folder during the click; the answered path becomes the
                    // user-templates file path.
                    t.s.host.answerFolder(u"/shared/templates");
                    u.click(u"UserTemplatesPathBrowse");
                  },
                  [](Application& a, Document&) {
                    return utf8(a.options().defaultFilePath(FilePathKind::userTemplates));
                  },
                  "/shared/templates"},
        ToolsCase{"attach template", 87,
                  [](ToolsDialogTest& t, forms::User& u) {
                    // The answer names the template saved at the start of the test, so attaching
                    // finds an open document of that name.
                    t.s.host.answerOpenFile(u"/templates/Letter.dotx");
                    u.click(u"TemplateBrowse");
                  },
                  [](Application&, Document& d) {
                    // saved() is read as well: attaching marks the document as changed, so the
                    // expected string ends in "0".
                    return utf8(d.attachedTemplate()->fullName()) + " " + yes(d.saved());
                  },
                  "/templates/Letter.dotx 0"},
        ToolsCase{"update styles", 87, [](auto&, forms::User& u) { u.click(u"LinkStyles"); },
                  [](Application&, Document& d) { return yes(d.updateStylesOnOpen()); }, "1"}),
    [](const ::testing::TestParamInfo<ToolsCase>& info) {
      std::string n = info.param.name;
      // Test names cannot hold spaces, so each space becomes an underscore, e.g. "hidden text"
      // runs as "hidden_text".
      for (char& ch : n) ch = ch == ' ' ? '_' : ch;
      return n;
    });

// The Templates dialog shows the normal template as the Template setting; a browse whose open-file
// prompt is cancelled, followed by OK, leaves the normal template attached and the document
// unchanged.
TEST_F(ToolsDialogTest, AttachOffersTemplatesAndTheDialogShowsTheAttachedOne) {
  auto doc = app.documents().add();
  Dialog templates = app.dialogs().item(87);
  EXPECT_EQ(utf8(templates.setting(u"Template")), "/templates/Normal.dotx");
  // A nullopt answer stands for the user cancelling the open-file prompt.
  s.host.answerOpenFile(std::nullopt);
  s.host.whenShown(u"Dialog87", [](forms::User& u) {
    u.click(u"TemplateBrowse");
    // OK is still clicked after the cancelled browse, so show() returns -1 even though nothing is
    // applied.
    u.click(u"OK");
  });
  EXPECT_EQ(templates.show(), -1);
  // dialogs().back() is the last host dialog recorded, here the open-file prompt, whose filter and
  // start folder are checked.
  EXPECT_EQ(utf8(s.host.dialogs().back().file.filter),
            "Document Templates (*.dotx;*.dot)|*.dotx;*.dot|");
  EXPECT_EQ(utf8(s.host.dialogs().back().file.initialDir), "/templates");
  EXPECT_EQ(doc->attachedTemplate(), app.normalTemplate());
  EXPECT_TRUE(doc->saved());
}

// Eight sentences; the counted words "solar" and "panels" occur four times, "sunlight" and
// "power" three times, every other counted word once.
constexpr char16_t kSolar[] =
    u"Solar panels turn sunlight into power. The weather was mild today. Solar power needs "
    u"panels and sunlight.\r"
    u"Cats sleep a lot. Panels on roofs collect sunlight for solar power. My brother likes "
    u"jazz.\r"
    u"Birds sing at dawn. Cheap solar panels spread quickly.";

// Joins the text of each chosen sentence with a "|" after each, so the count and order show in one
// string; a sentence's range includes its trailing space or paragraph mark.
std::string chosenText(Document& doc, std::int32_t length) {
  std::string out;
  for (auto [start, end] : summarySentences(doc, length)) {
    out += utf8(doc.range(start, end).text()) + "|";
  }
  return out;
}

TEST(SummaryRule, TheSentencesWithTheMostFrequentWordsAreKeptInTheirOrder) {
  auto doc = testing::makeDoc(kSolar);
  // Sentences 1 and 5 score 16, 3 scores 15, 8 scores 11; the rest 3 or less.
  EXPECT_EQ(chosenText(*doc, summaryLength::twentyFivePercent),
            "Solar panels turn sunlight into power. |"
            "Panels on roofs collect sunlight for solar power. |");
  // Half of eight sentences is four: the scores 16, 16, 15 and 11 pick sentences 1, 3, 5 and 8,
  // listed in document order, not by score.
  EXPECT_EQ(chosenText(*doc, 50),
            "Solar panels turn sunlight into power. |"
            "Solar power needs panels and sunlight.\r|"
            "Panels on roofs collect sunlight for solar power. |"
            "Cheap solar panels spread quickly.\r|");
  // At least one sentence; a word limit keeps what fits.
  EXPECT_EQ(chosenText(*doc, 1), "Solar panels turn sunlight into power. |");
  // The text has 42 words, fewer than a hundred, so all eight sentences fit the word limit.
  EXPECT_EQ(summarySentences(*doc, summaryLength::hundredWords).size(), 8u);
  // Lengths just outside 1 to 100 are refused, while 1 and 50 above are accepted.
  EXPECT_EQ(errorOf([&] { summarySentences(*doc, 0); }), Error::kBadParameter);
  EXPECT_EQ(errorOf([&] { summarySentences(*doc, 101); }), Error::kBadParameter);
  // Two empty paragraphs hold no sentence, so nothing is chosen.
  auto empty = testing::makeDoc(u"\r\r");
  EXPECT_TRUE(summarySentences(*empty, 50).empty());
  // Insert mode with nothing chosen still adds the empty separating paragraph, so "\r\r" becomes
  // "\r\r\r".
  empty->autoSummarize(50, SummaryMode::insert);
  EXPECT_EQ(utf8(empty->content().text()), "\r\r\r");
}

TEST_F(ToolsDialogTest, EachKindOfSummaryFromTheDialog) {
  auto doc = app.documents().add();
  doc->content().setText(kSolar);
  doc->undoHistory().clear();
  const std::string original = utf8(doc->content().text());
  // Mode rows as these runs use them: 0 highlights, 1 inserts, 2 makes a new document, 3 hides;
  // the helper returns show()'s result.
  auto summarize = [&](int mode, bool ok = true) {
    s.host.whenShown(u"Dialog874", [mode, ok](forms::User& u) {
      u.chooseRow(u"Mode", mode);
      u.chooseRow(u"Length", 5);  // 25%
      u.click(ok ? u"OK" : u"Cancel");
    });
    return app.dialogs().item(874).show();
  };

  // Cancel leaves both the text and the undo history as they were.
  EXPECT_EQ(summarize(1, false), 0);
  EXPECT_EQ(utf8(doc->content().text()), original);
  EXPECT_FALSE(doc->undoHistory().canUndo());

  // Insert: the summary and an empty paragraph at the top, one undoable action.
  EXPECT_EQ(summarize(1), -1);
  // Inserted sentences end in paragraph marks instead of their trailing spaces, and the empty
  // paragraph comes before the original text.
  EXPECT_EQ(utf8(doc->content().text()),
            "Solar panels turn sunlight into power.\r"
            "Panels on roofs collect sunlight for solar power.\r\r" +
                original);
  // undoNames().front() is the most recent action, and a single undo removes the whole insertion.
  EXPECT_EQ(utf8(doc->undoHistory().undoNames().front()), "AutoSummarize");
  doc->undoHistory().undo();
  EXPECT_EQ(utf8(doc->content().text()), original);

  // Highlight: the key sentences in yellow.
  EXPECT_EQ(summarize(0), -1);
  // Characters 0 to 38 are exactly "Solar panels turn sunlight into power." (6+7+5+9+5+6 = 38); 40
  // to 60 lie inside the next, unchosen sentence, which starts at 39.
  EXPECT_EQ(doc->range(0, 38).highlightColorIndex(), static_cast<int>(ColorIndex::yellow));
  EXPECT_EQ(doc->range(40, 60).highlightColorIndex(), 0);
  doc->undoHistory().undo();
  EXPECT_EQ(doc->range(0, 38).highlightColorIndex(), 0);

  // Hide: only the summary is seen; a paragraph with a key sentence keeps its mark.
  doc->activeWindow().view().setShowHiddenText(true);
  EXPECT_EQ(summarize(3), -1);
  // Hidden text drops out of text(); each key sentence keeps its trailing space, unlike in insert
  // mode.
  EXPECT_EQ(utf8(doc->content().text()),
            "Solar panels turn sunlight into power. \r"
            "Panels on roofs collect sunlight for solar power. \r\r");
  doc->undoHistory().undo();
  // The view setting is put back before the comparison, so later runs see the view as it was.
  doc->activeWindow().view().setShowHiddenText(false);
  EXPECT_EQ(utf8(doc->content().text()), original);

  // New document: the summary there, this one unchanged.
  EXPECT_EQ(summarize(2), -1);
  // The summary document becomes the active one, which is how the test finds it.
  auto summary = app.activeDocument();
  EXPECT_NE(summary, doc);
  EXPECT_EQ(utf8(summary->content().text()),
            "Solar panels turn sunlight into power.\r"
            "Panels on roofs collect sunlight for solar power.\r");
  EXPECT_FALSE(summary->saved());
  EXPECT_EQ(utf8(doc->content().text()), original);
  // The earlier runs were all undone, so no undo step here shows that new-document mode records
  // nothing in this document.
  EXPECT_FALSE(doc->undoHistory().canUndo());
  EXPECT_TRUE(s.host.verifyDone());
}

}  // namespace
}  // namespace word
