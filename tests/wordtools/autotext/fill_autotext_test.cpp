/*
 * Checks the Fill AutoText tool, which saves the selection, or each long word in it, as autotext
 * entries of a chosen template. The naming and message helpers are tested directly, with a
 * NameTaken predicate standing for the names already used. The rest runs fillautotext against the
 * fixture's Word, scripting the UserForm7 dialog through steps the host runs each time the dialog
 * is shown, and answering message boxes queued beforehand. Besides the saved entries, most tests
 * check that the zoom set by open comes back as 50, that the dialog is unloaded and which messages
 * were shown.
 */
#include "wordtools/autotext/fill_autotext.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "platform/forms/constants.h"
#include "platform/forms/user.h"
#include "platform/word/application/application.h"
#include "platform/word/document/autotext.h"
#include "platform/word/document/fields.h"
#include "platform/word/document/hyperlinks.h"
#include "platform/word/document/pane.h"
#include "platform/word/document/selection.h"
#include "platform/word/document/shapes.h"
#include "platform/word/document/tables.h"
#include "platform/word/document/view.h"
#include "platform/word/document/window.h"
#include "wordtools/autotext/autotext_fixture.h"
#include "wordtools/autotext/fill_autotext_dialog.h"

namespace wordtools::autotext {
namespace {

using testing::Entry;

NameTaken takenFrom(std::set<std::u16string> names) {
  // The predicate lowercases the name it is asked about, so the sets must hold lower-case names;
  // that is how ABCD is found taken through abcd.
  return
      [names = std::move(names)](std::u16string_view n) { return names.count(base::lcase(n)) > 0; };
}

// The beginnings of `text` from `from` to `to` characters.
std::set<std::u16string> beginnings(const std::u16string& text, std::size_t from, std::size_t to) {
  std::set<std::u16string> out;
  // For example, beginnings of abcdef from 4 to 6 is {abcd, abcde, abcdef}.
  for (std::size_t k = from; k <= to; ++k) out.insert(text.substr(0, k));
  return out;
}

TEST(FillAutoTextNames, SelectionGivesTheShortestFreeBeginning) {
  const std::u16string long40(40, u'q');
  struct Case {
    const char* what;
    std::u16string text;
    std::set<std::u16string> listed;
    std::u16string proposal;
  };
  // The proposal is the shortest free beginning of at least four characters, with spaces at its
  // ends and unprintable characters starred. In abc def the first four characters are abc plus a
  // space, giving abc*. When the text is under four characters, or no beginning up to 32
  // characters is free, the expected proposal is a.
  const Case cases[] = {
      {"abcd and abcde listed", u"abcdefgh", {u"abcd", u"abcde"}, u"abcdef"},
      {"listed in another case", u"ABCDefgh", {u"abcd"}, u"ABCDe"},
      {"a leading space", u" leading", {}, u"*lea"},
      {"a space at the end of the proposal", u"abc def", {u"abcd"}, u"abc*"},
      {"under 4 characters", u"abc", {}, u"a"},
      {"every beginning taken", u"abcdef", beginnings(u"abcdef", 4, 6), u"a"},
      {"none beyond 32", long40, beginnings(long40, 4, 32), u"a"},
      {"a tab becomes a star", u"ab\tcdef", {}, u"ab*c"},
      {"a picture mark too",
       u"\x01"
       u"abcdef",
       {},
       u"*abc"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(base::toUtf8(proposeentryname(c.text, takenFrom(c.listed))), base::toUtf8(c.proposal))
        << c.what;
  }
}

TEST(FillAutoTextNames, WordsAreNamedByTheirShortestFreeBeginning) {
  const std::u16string long40 = u"abcdefghij" + std::u16string(30, u'k');
  struct Case {
    const char* what;
    std::u16string word;
    std::set<std::u16string> taken;
    std::optional<std::u16string> name;
  };
  // A word is named only if it has six letters or more. Beginnings are tried from four letters up
  // to two short of its length, and never past 30. So planet tries plan alone, planets tries plan
  // and then plane, and the 40-letter word stops at 30. Names come out in lower case, the trailing
  // space of Planet does not stop it, and a space inside rejects the word.
  const Case cases[] = {
      {"6 letters", u"Planet ", {}, u"plan"},
      {"6 letters with 4 taken", u"planet", {u"plan"}, std::nullopt},
      {"5 letters", u"plane", {}, std::nullopt},
      {"7 letters with 4 and 5 taken", u"planets", {u"plan", u"plane"}, std::nullopt},
      {"7 letters with 4 taken", u"planets", {u"plan"}, u"plane"},
      {"40 letters: names up to 30", long40, beginnings(long40, 4, 29), long40.substr(0, 30)},
      {"40 letters, all taken", long40, beginnings(long40, 4, 30), std::nullopt},
      {"an unprintable character",
       u"ab\x01"
       u"cdefg",
       {},
       u"ab*c"},
      {"a space inside", u"ab cdefg", {}, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fillbywordname(c.word, takenFrom(c.taken)), c.name) << c.what;
  }
}

TEST(FillAutoTextNames, ResultTexts) {
  struct Case {
    std::int32_t added;
    bool byword;
    std::u16string text;
  };
  // The wording follows the count: 1 gets a leading space and Has, and 0 gets No. A selection
  // saved whole (byword false) with a non-zero count produces no text.
  const Case cases[] = {
      {3, true, u"3 Autotext Entries Have Been Added Into /t/A.dotx"},
      {1, true, u" 1 Autotext Entries Has Been Added Into /t/A.dotx"},
      {0, true, u"No Autotext Entries Has Been Added Into /t/A.dotx"},
      {0, false, u"No Autotext Entries Has Been Added Into /t/A.dotx"},
      {2, false, u""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fillresultmessage(c.added, u"/t/A.dotx", c.byword), c.text) << c.added;
  }
  // Code 3 capitalises each word, with a tab also separating words. Code 2 upper-cases, 1
  // lower-cases, and -1 leaves the text as it is.
  EXPECT_EQ(applycase(u"hello bIG\tworld", 3), u"Hello Big\tWorld");
  EXPECT_EQ(applycase(u"Mixed", 2), u"MIXED");
  EXPECT_EQ(applycase(u"Mixed", 1), u"mixed");
  EXPECT_EQ(applycase(u"Mixed", -1), u"Mixed");
}

// Opens a document and a target template, runs the tool with scripted dialog steps and reads the
// dialog's controls back. doc and target hold whatever the latest open made.
class FillAutoTextTest : public testing::AutoTextTest {
 protected:
  using Step = std::function<void(forms::User&)>;

  std::shared_ptr<word::Document> doc;
  std::shared_ptr<word::Template> target;

  // A document of that text, the characters from..to selected, zoom 50, and a template.
  void open(const std::u16string& text, std::int64_t from, std::int64_t to,
            std::vector<Entry> entries = {}) {
    target = makeTemplate(u"/t/Target.dotx", entries);
    doc = word.documents().add();
    doc->content().setText(text);
    doc->range(from, to).select();
    // Zoom is set to 50 so that tests can check the tool puts the view back as it found it.
    word.activeWindow().activePane().view().zoom().setPercentage(50);
  }
  // Runs the tool; the steps act on the dialog in turn each time it is shown.
  void run(std::vector<Step> steps, bool full = true) {
    // Handlers are queued in order, one per showing of UserForm7. full is passed to the tool
    // unchanged, and EveryEndPutsWordBack runs both values.
    for (auto& step : steps) host.whenShown(u"UserForm7", step);
    fillautotext(ctx, full);
  }
  // Picks the item Target: the list names the template without its folder and extension.
  static Step chooseTarget() {
    return [](forms::User& u) {
      auto& list = u.get<forms::ComboBox>(u"ComboBox3");
      list.setListIndex(list.findExact(u"Target"));
    };
  }
  // Joins several steps into one, for a single showing of the dialog.
  static Step then(std::vector<Step> steps) {
    return [steps](forms::User& u) {
      for (const auto& s : steps) s(u);
    };
  }
  static void ok(forms::User& u) { u.click(u"CommandButton1"); }
  std::int32_t zoom() { return word.activeWindow().activePane().view().zoom().percentage(); }
  bool formLoaded(std::u16string_view name) {
    for (forms::Form* f : host.loadedForms()) {
      if (f->name() == name) return true;
    }
    return false;
  }
  // The check-box state: ticked, enabled of CheckBox1..3, rows of the Case list, OK enabled.
  static std::string boxes(forms::User& u) {
    // For example, xe -d -e 0 ok reads: CheckBox1 ticked and enabled, CheckBox2 unticked and
    // disabled, CheckBox3 unticked and enabled, an empty Case list, and OK enabled.
    std::string out;
    for (auto name : {u"CheckBox1", u"CheckBox2", u"CheckBox3"}) {
      auto& box = u.get<forms::CheckBox>(name);
      out += box.value() ? "x" : "-";
      out += box.enabled() ? "e " : "d ";
    }
    out += std::to_string(u.get<forms::ComboBox>(u"ComboBox2").listCount());
    out += u.get<forms::CommandButton>(u"CommandButton1").enabled() ? " ok" : " no";
    return out;
  }
};

TEST_F(FillAutoTextTest, DialogStartsFromTheSelection) {
  struct Case {
    const char* what;
    std::u16string text;
    std::int64_t to;
    std::u16string name;
    bool ok;
  };
  // With abcd and abcde listed, abcdefgh proposes abcdef. A three-letter selection leaves the name
  // empty and OK disabled. CommandButton2 ends each showing.
  const Case cases[] = {
      {"a proposal past the listed names", u"abcdefgh more", 8, u"abcdef", true},
      {"a short selection proposes nothing", u"abc more", 3, u"", false},
  };
  for (const Case& c : cases) {
    open(c.text, 0, c.to, {{u"abcd", u"x1"}, {u"abcde", u"x2"}});
    run({[&c](forms::User& u) {
      EXPECT_EQ(base::toUtf8(u.get<forms::ComboBox>(u"ComboBox1").text()), base::toUtf8(c.name))
          << c.what;
      EXPECT_EQ(u.get<forms::CommandButton>(u"CommandButton1").enabled(), c.ok) << c.what;
      u.click(u"CommandButton2");
    }});
  }
}

TEST_F(FillAutoTextTest, ATemplateLoadedLaterMovesTheProposalOn) {
  open(u"abcdefgh more", 0, 8, {{u"abcd", u"x1"}, {u"abcde", u"x2"}});
  run({[this](forms::User& u) {
    makeTemplate(u"/t/More.dotx", {{u"ABCDEF", u"x3"}});
    doc->activate();
    // Once More.dotx holds ABCDEF, initialise recomputes the proposal. Names in every open
    // template count whatever their case, which moves the proposal to abcdefg.
    dynamic_cast<FillAutoTextDialog&>(u.form()).initialise();
    EXPECT_EQ(u.get<forms::ComboBox>(u"ComboBox1").text(), u"abcdefg");
    EXPECT_TRUE(u.get<forms::CommandButton>(u"CommandButton1").enabled());
    u.click(u"CommandButton2");
  }});
}

TEST_F(FillAutoTextTest, CheckBoxesKeepEachOtherRight) {
  const std::u16string text256 = std::u16string(256, u'w');
  struct Case {
    const char* what;
    std::u16string text;
    std::vector<const char16_t*> clicks;
    std::string state;
  };
  // While with format (CheckBox1) is ticked the Case list has no rows; otherwise it has four.
  // Ticking Fill By Word (CheckBox3) unticks with format and ticks and disables CheckBox2.
  // Unticking it enables CheckBox2 again but leaves it ticked. Ticking with format unticks both
  // others. A 256-character selection keeps with format disabled, ticked unless Fill By Word is
  // ticked.
  const Case cases[] = {
      {"a short selection: with format", u"abcdefgh", {}, "xe -d -e 0 ok"},
      {"with format unticked", u"abcdefgh", {u"CheckBox1"}, "-e -e -e 4 ok"},
      {"Fill By Word ticked", u"abcdefgh", {u"CheckBox3"}, "-e xd xe 4 ok"},
      {"Fill By Word unticked again", u"abcdefgh", {u"CheckBox3", u"CheckBox3"}, "-e xe -e 4 ok"},
      {"with format ticked over Fill By Word",
       u"abcdefgh",
       {u"CheckBox3", u"CheckBox1"},
       "xe -d -e 0 ok"},
      {"256 characters: with format only", text256, {}, "xd -d -e 0 ok"},
      {"256 characters, Fill By Word", text256, {u"CheckBox3"}, "-d xd xe 4 ok"},
      {"256 characters, Fill By Word undone",
       text256,
       {u"CheckBox3", u"CheckBox3"},
       "xd -d -e 0 ok"},
  };
  for (const Case& c : cases) {
    // The tail keeps the selection short of the document's end.
    open(c.text + u" tail", 0, static_cast<std::int64_t>(c.text.size()));
    run({[&c](forms::User& u) {
      for (auto name : c.clicks) u.click(name);
      EXPECT_EQ(boxes(u), c.state) << c.what;
      u.click(u"CommandButton2");
    }});
  }

  // A picture can only be saved with its format.
  open(u"abcdefgh", 0, 8);
  // The picture takes one position, so the selection must run to 9 to cover all eight letters and
  // the picture.
  doc->inlineShapes().add(word::InlineShapeType::picture, doc->range(2, 2));
  doc->range(0, 9).select();
  run({[](forms::User& u) {
    EXPECT_EQ(boxes(u), "xd -d -e 0 ok");
    u.click(u"CommandButton2");
  }});

  // Letters: S toggles with format only where it is enabled; typed into the name it is a name.
  open(text256, 0, 256);
  run({[](forms::User& u) {
    // S on CheckBox3 toggles with format only where it is enabled. Here it is disabled and stays
    // ticked; with the short selection below it is enabled and goes off.
    u.pressIn(u"CheckBox3", 'S');
    EXPECT_TRUE(u.get<forms::CheckBox>(u"CheckBox1").value());
    u.click(u"CommandButton2");
  }});
  open(u"abcdefgh", 0, 8);
  run({[](forms::User& u) {
    u.pressIn(u"CheckBox3", 'S');
    EXPECT_FALSE(u.get<forms::CheckBox>(u"CheckBox1").value());
    // The same letter typed into the name box only becomes part of the name.
    u.type(u"ComboBox1", u"SSSS");
    EXPECT_FALSE(u.get<forms::CheckBox>(u"CheckBox1").value());
    EXPECT_EQ(u.get<forms::ComboBox>(u"ComboBox1").text(), u"SSSS");
    u.click(u"CommandButton2");
  }});
  EXPECT_TRUE(host.verifyDone());
}

TEST_F(FillAutoTextTest, WholeSelectionIsSavedFormattedOrAsText) {
  struct Case {
    const char* what;
    std::vector<Step> steps;
    std::u16string content;
  };
  auto caseRow = [](std::int32_t row) {
    // Row 2 gives upper case and row 3 title case, the same numbers applycase takes.
    return [row](forms::User& u) { u.chooseRow(u"ComboBox2", row); };
  };
  auto click = [](const char16_t* name) { return [name](forms::User& u) { u.click(name); }; };
  // Each row that chooses a case first unticks with format, since the Case list is empty while it
  // is ticked.
  const Case cases[] = {
      {"formatted", {}, u" Hello wORLD "},
      {"as text", {click(u"CheckBox1")}, u" Hello wORLD "},
      {"trimmed, title case",
       {click(u"CheckBox1"), click(u"CheckBox2"), caseRow(3)},
       u"Hello World"},
      {"upper case", {click(u"CheckBox1"), caseRow(2)}, u" HELLO WORLD "},
  };
  for (const Case& c : cases) {
    // Positions 1 to 14 select " Hello wORLD ", with a space at each end. Only the row that ticks
    // CheckBox2 expects them trimmed.
    open(u"x Hello wORLD y", 1, 14);
    std::vector<Step> steps = c.steps;
    steps.push_back(chooseTarget());
    steps.push_back([](forms::User& u) { u.type(u"ComboBox1", u"greet"); });
    steps.push_back(ok);
    run({then(steps)});
    EXPECT_EQ(entriesOf(*target), (std::vector<Entry>{{u"greet", c.content}})) << c.what;
    EXPECT_TRUE(target->saved()) << c.what;
    EXPECT_EQ(zoom(), 50) << c.what;
    EXPECT_FALSE(formLoaded(u"UserForm7")) << c.what;
    // Closing without saving drops this case's document and template before the next open.
    word.documents().close(word::SaveOptions::doNotSave);
  }
  // The whole selection is saved without a word.
  EXPECT_TRUE(messages().empty());
}

// Saved with its formatting, a selection keeps its table, field, link and footnote: inserted
// again, the entry makes them anew.
TEST_F(FillAutoTextTest, AFormattedEntryKeepsItsTableFieldLinkAndNote) {
  open(u"x", 0, 0);
  doc->tables().add(doc->range(0, 0), 2, 2);
  // The table goes in first. after is the last position before the document's final mark, where
  // both fields and then the footnote are put.
  const std::int64_t after = doc->content().end() - 1;
  word::Fields(doc, word::StoryType::mainText, 0, 0)
      .addWithResult(doc->range(after, after), u" DATE ", u"today");
  // Added at the same point after the date field, the hyperlink lands ahead of it, which is why
  // the date is field 2 below.
  word::Fields(doc, word::StoryType::mainText, 0, 0)
      .addWithResult(doc->range(after, after), u" HYPERLINK \"http://x.test/\" ", u"site");
  doc->insertNote(word::StoryType::footnotes, doc->content().end() - 1, u"noted");
  // The selection stops one short of the end, leaving out the final mark.
  doc->range(0, doc->content().end() - 1).select();
  run({then({chooseTarget(), [](forms::User& u) { u.type(u"ComboBox1", u"letter"); }, ok})});
  EXPECT_TRUE(target->saved());

  auto into = word.documents().add();
  into->content().setText(u"y");
  // Inserting the entry into a fresh document must create the table, both fields, the link and the
  // footnote again.
  target->autoTextEntries().item(u"letter").insert(into->range(1, 1), true);
  EXPECT_EQ(into->tables().count(), 1);
  EXPECT_EQ(into->fields().count(), 2);
  EXPECT_EQ(into->hyperlinks().count(), 1);
  EXPECT_EQ(into->fields().item(2).type(), word::FieldType::date);  // after the link
  ASSERT_EQ(into->noteList(word::StoryType::footnotes).size(), 1u);
}

TEST_F(FillAutoTextTest, OkStaysForATakenOrDeclinedName) {
  open(u"abcdefgh tail", 0, 8, {{u"wxyz", u"other"}});
  // Answers are used in order: the first No keeps the dialog open on ab, and the second Yes lets
  // ab be saved.
  host.answerMsgBox(forms::vbNo, u"Keep Using 'ab' ?");
  host.answerMsgBox(forms::vbYes, u"Keep Using 'ab' ?");
  run({then({chooseTarget(), [](forms::User& u) {
               // WXYZ matches the listed wxyz in a different case.
               u.type(u"ComboBox1", u"WXYZ");
               // OK is enabled by hand so that the click reaches the taken-name check. That check
               // disables OK again and adds the typed name to the list.
               u.get<forms::CommandButton>(u"CommandButton1").setEnabled(true);
               u.click(u"CommandButton1");
               EXPECT_FALSE(u.get<forms::CommandButton>(u"CommandButton1").enabled());
               EXPECT_EQ(u.get<forms::ComboBox>(u"ComboBox1").items().back(), u"WXYZ");
               u.type(u"ComboBox1", u"ab");
               u.click(u"CommandButton1");
               EXPECT_TRUE(u.form().visible());
               u.click(u"CommandButton1");
             }})});
  // Only ab is added, beside the entry that was already there.
  EXPECT_EQ(entriesOf(*target), (std::vector<Entry>{{u"ab", u"abcdefgh"}, {u"wxyz", u"other"}}));
  EXPECT_EQ(host.messageBoxes()[0].title, u"Fill AutoText");
}

TEST_F(FillAutoTextTest, FillByWordSavesEachNewLongWord) {
  // "planet" is held already (in another case); "brighter" has its 4 letters taken, "bright"
  // has no more to try; "orbit" is short; the second "comets" is the first's.
  open(u"Comets orbit brighter PLANET bright comets, galaxies\r", 0, 52,
       {{u"brig", u"brig"}, {u"held", u"Planet"}});
  // Three entries are expected: brighter gets brigh, Comets gets come and galaxies gets gala, each
  // content keeping its own case. That count appears in the message queued here.
  host.answerMsgBox(forms::vbOK, u"3 Autotext Entries Have Been Added Into /t/Target.dotx");
  run({then({chooseTarget(), [](forms::User& u) { u.click(u"CheckBox3"); }, ok})});
  EXPECT_EQ(entriesOf(*target), (std::vector<Entry>{{u"brig", u"brig"},
                                                    {u"brigh", u"brighter"},
                                                    {u"come", u"Comets"},
                                                    {u"gala", u"galaxies"},
                                                    {u"held", u"Planet"}}));
  // The selection the tool worked on is left as it was.
  EXPECT_EQ(word.selection().start(), 0);
  EXPECT_EQ(word.selection().end(), 52);
  EXPECT_EQ(host.messageBoxes().back().title, u"Fill AutoText");
  word.documents().close(word::SaveOptions::doNotSave);

  // Nothing of 6 letters: nothing added, told.
  open(u"a few tiny words", 0, 16);
  // No word in this text has six letters, so the tool must report that none were added.
  host.answerMsgBox(forms::vbOK, u"No Autotext Entries Has Been Added Into /t/Target.dotx");
  run({then({chooseTarget(), [](forms::User& u) { u.click(u"CheckBox3"); }, ok})});
  EXPECT_TRUE(host.verifyDone());
}

TEST_F(FillAutoTextTest, SameTextAsksBeforeTheDialog) {
  // The template with fewer entries asks first; No ends the tool without the dialog.
  auto many = makeTemplate(u"/t/Many.dotx", {{u"aaaa", u"x"}, {u"bbbb", u"HELLO world"}});
  open(u"hello world", 0, 11, {{u"cccc", u"Hello World"}});
  // Contents are matched in any case: hello world is found as Hello World in Target.dotx and as
  // HELLO world in Many.dotx. Yes on the first lets the search move on to the second.
  host.answerMsgBox(forms::vbYes, u"Name : cccc (In Target.dotx)");
  host.answerMsgBox(forms::vbNo, u"Name : bbbb (In Many.dotx)");
  fillautotext(ctx, true);
  // The prompt joins its lines with carriage returns and makes the second button the default.
  EXPECT_EQ(host.messageBoxes()[0].prompt,
            u"Same Text Exist\rName : cccc (In Target.dotx)\rText : Hello World\r"
            u"Continue Fill Autotext ?");
  EXPECT_EQ(host.messageBoxes()[0].defaultButton(), forms::vbDefaultButton2);
  EXPECT_FALSE(formLoaded(u"UserForm7"));
  EXPECT_EQ(zoom(), 50);
  EXPECT_TRUE(host.verifyDone());
}

TEST_F(FillAutoTextTest, AnInsertionPointAsksForASelectionFirst) {
  // An empty selection at position 2 makes the tool load the selection maker, recorded in
  // tools.calls, instead of the dialog.
  open(u"abcdefgh", 2, 2);
  // The selection maker's close: nothing more is shown.
  host.whenShown(u"UserForm20", [](forms::User& u) { u.click(u"CommandButton2"); });
  fillautotext(ctx, true);
  EXPECT_EQ(tools.calls, std::vector<std::u16string>{u"loadselectionmaker"});
  EXPECT_FALSE(formLoaded(u"UserForm7"));
  EXPECT_EQ(zoom(), 50);
  EXPECT_TRUE(host.verifyDone());
}

// However the tool ends, the view comes back, the templates it opened are closed, the dialog is
// gone and abortflag is none; a failure is told.
TEST_F(FillAutoTextTest, EveryEndPutsWordBack) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::vector<Step> steps;
    bool told;
  };
  // Loading a template while the dialog is shown lets each case check that the tool closes it
  // again.
  auto openTemplate = [this](forms::User&) { makeTemplate(u"/t/Opened.dotx"); };
  auto failingAdd = [this](forms::User& u) {
    // The target is given a write fault before the name is saved, so the save fails midway.
    target->setAutoTextWriteFault(1);
    u.type(u"ComboBox1", u"name");
  };
  const Case cases[] = {
      {"the close box", [] {}, {then({openTemplate, [](forms::User& u) { u.closeBox(); }})}, false},
      {"Esc",
       [] {},
       {then({openTemplate, [](forms::User& u) { u.pressIn(u"CheckBox1", 27); }})},
       false},
      {"Word failing mid-save",
       [] {},
       {then({openTemplate, chooseTarget(), failingAdd, ok})},
       true},
      {"Word failing as the dialog starts", [this] { target->setAutoTextReadFault(1); }, {}, true},
  };
  // Every case runs once with full true and once with false.
  for (const bool full : {true, false}) {
    for (const Case& c : cases) {
      open(u"abcdefgh tail", 0, 8, {{u"wxyz", u"other"}});
      c.arrange();
      // Messages are counted from here on, because earlier rounds leave theirs in the host.
      const std::size_t messagesBefore = host.messageBoxes().size();
      if (c.told) host.answerMsgBox(forms::vbOK, u"Fill AutoText Stopped On An Unexpected Error.");
      run(c.steps, full);
      EXPECT_EQ(zoom(), 50) << c.what;
      EXPECT_FALSE(formLoaded(u"UserForm7")) << c.what;
      EXPECT_EQ(state.abortflag, AbortFlag::none) << c.what;
      EXPECT_FALSE(state.showagain) << c.what;
      EXPECT_EQ(host.messageBoxes().size() - messagesBefore, c.told ? 1u : 0u) << c.what;
      for (const auto& d : word.documentList()) {
        EXPECT_NE(d->fullName(), u"/t/Opened.dotx") << c.what;
      }
      // Faults are cleared before the documents close, so the next round starts without them.
      target->setAutoTextReadFault(0);
      target->setAutoTextWriteFault(0);
      word.documents().close(word::SaveOptions::doNotSave);
    }
  }
  EXPECT_TRUE(host.verifyDone());
}

TEST_F(FillAutoTextTest, AReadOnlyTargetIsNoSuccess) {
  open(u"Comets galaxies", 0, 15);
  // The target is read-only and the save-file prompt is answered with nothing, so the tool cannot
  // write the file and must say so.
  target->document()->setReadOnly(true);
  host.answerSaveFile(std::nullopt);
  host.answerMsgBox(forms::vbOK, u"Can NOT Save Template /t/Target.dotx.");
  run({then({chooseTarget(), [](forms::User& u) { u.click(u"CheckBox3"); }, ok})});
  EXPECT_EQ(messages(), std::vector<std::u16string>{
                            u"Can NOT Save Template /t/Target.dotx.\r"
                            u"The Changes To Its Autotext Entries Are Not In The File."});
  // Both words are still added to the template even though the file could not be written.
  EXPECT_EQ(entriesOf(*target).size(), 2u);
  EXPECT_TRUE(host.verifyDone());
}

}  // namespace
}  // namespace wordtools::autotext
