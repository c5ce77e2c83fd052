// Spelling and grammar: the errors GoTo finds over loaded word lists, and the Spelling and
// Grammar dialog that corrects them.
#include "platform/word/document/proofing.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/forms/buttons.h"
#include "platform/forms/list_box.h"
#include "platform/forms/scripted_session.h"
#include "platform/forms/text_box.h"
#include "platform/system/temp_home.h"
#include "platform/word/application/application.h"
#include "platform/word/dialogs/builtin_dialogs.h"
#include "platform/word/document/fields.h"
#include "platform/word/document/font.h"
#include "platform/word/document/notes.h"
#include "platform/word/document/sections.h"
#include "platform/word/hosted_app.h"
#include "platform/word/word_test_util.h"
#include "test_data.h"

namespace word {
namespace {

using testing::utf8;

// Resolves a name inside the test data's proofing folder; an empty name gives the folder itself,
// which the folder and locale loaders below use.
std::filesystem::path fixture(const char* name) {
  return suite_tests::testDataFolder() / "proofing" / name;
}

// The fixture's application has the word list and the grammar list loaded before its one document
// is created, and ASSERT stops a test at once if either file fails to load.
struct ProofingTest : testing::HostedAppTest {
  std::shared_ptr<Document> doc;

  void SetUp() override {
    ASSERT_TRUE(app.proofing().loadDictionary(fixture("words.txt")));
    ASSERT_TRUE(app.proofing().loadGrammarList(fixture("grammar.txt")));
    doc = app.documents().add();
  }
  // Offset of the first occurrence of text at or after from in the whole main story, final mark
  // included; when the text is absent, npos cast to a signed 64-bit value comes back as -1.
  std::int64_t at(std::u16string_view text, std::size_t from = 0) {
    Story& st = doc->mainStory();
    return static_cast<std::int64_t>(st.substr(0, st.length()).find(text, from));
  }
  // Main-story text without its last character, the closing paragraph mark, so it compares with
  // strings that have no "\r".
  std::u16string text() {
    Story& st = doc->mainStory();
    return st.substr(0, st.length() - 1);
  }
};

TEST_F(ProofingTest, GoToFindsSpellingAndGrammaticalErrors) {
  // The cases show that after "recieve" none of "NASA", "r2d2", "zzqx" or "PARIS" counts as an
  // error; "zzqx" is excluded because the next line marks it no-proofing.
  doc->content().setText(
      u"Teh quick brown fox. They was here to recieve NASA, r2d2 and zzqx gifts, Paris and "
      u"PARIS.");
  doc->range(at(u"zzqx"), at(u"zzqx") + 4).setNoProofing(kTrue);
  std::int64_t len = doc->mainStory().length();
  struct Case {
    const char* name;
    GoToItem what;
    GoToDirection which;
    std::int64_t from;   // the range GoTo starts from: from..len
    std::int64_t start;  // where it lands, -1: nowhere (the range comes back unchanged)
  };
  // Each case starts GoTo from the range from..len; a from of 0 for first and last, and len - 1
  // for previous, covers both ends of the story.
  const Case cases[] = {
      {"first misspelt word", GoToItem::spellingError, GoToDirection::first, 0, 0},
      {"next after the first", GoToItem::spellingError, GoToDirection::next, 1, at(u"recieve")},
      {"last", GoToItem::spellingError, GoToDirection::last, 0, at(u"recieve")},
      {"previous from the end", GoToItem::spellingError, GoToDirection::previous, len - 1,
       at(u"recieve")},
      {"none after the last", GoToItem::spellingError, GoToDirection::next, at(u"NASA"), -1},
      {"grammar", GoToItem::grammaticalError, GoToDirection::first, 0, at(u"They was")},
      {"no grammar after it", GoToItem::grammaticalError, GoToDirection::next, at(u"here"), -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Range r = doc->range(c.from, len).goTo(c.what, c.which);
    // With no error in the chosen direction the range comes back with both ends untouched; a hit
    // collapses it to the start of the error.
    if (c.start < 0) {
      EXPECT_EQ(r.start(), c.from);
      EXPECT_EQ(r.end(), len);
    } else {
      EXPECT_EQ(r.start(), c.start);
      EXPECT_EQ(r.end(), c.start);
    }
  }
  // A scan from inside a word starts with the next one.
  Story& story = doc->mainStory();
  using Spans = std::vector<Proofing::Span>;
  // spellingErrors returns half-open spans; starting at 1, inside "Teh", skips that word, so the
  // only span is "recieve" with its seven letters.
  EXPECT_EQ(app.proofing().spellingErrors(*doc, story, {}, 1),
            (Spans{{at(u"recieve"), at(u"recieve") + 7}}));
  // Starting two letters into "recieve" skips it too, and nothing after it is an error, so the
  // list is empty.
  EXPECT_EQ(app.proofing().spellingErrors(*doc, story, {}, at(u"recieve") + 2), Spans{});
  // With the last argument true only one span comes back, "Teh" at 0..3, although "recieve" would
  // also qualify.
  EXPECT_EQ(app.proofing().spellingErrors(*doc, story, {}, 0, true), (Spans{{0, 3}}));
  // Words told to be ignored everywhere are no errors until ResetIgnoreAll.
  app.ignoredWords().push_back(u"recieve");
  // With "recieve" in the application's ignored words, the last error left is "Teh" at 0; after
  // resetIgnoreAll "recieve" is found again.
  EXPECT_EQ(doc->content().goTo(GoToItem::spellingError, GoToDirection::last).start(), 0);
  app.resetIgnoreAll();
  EXPECT_EQ(doc->content().goTo(GoToItem::spellingError, GoToDirection::last).start(),
            at(u"recieve"));
}

TEST_F(ProofingTest, FieldCodesAndHiddenTextAreNotChecked) {
  doc->content().setText(u"the fox and the gifts");
  // The field goes in at the collapsed range before "fox"; its code " QUOTE wrongcode " and its
  // result "wrongresult" each hold one unknown word.
  doc->fields().addWithResult(doc->range(at(u"fox"), at(u"fox")), u" QUOTE wrongcode ",
                              u"wrongresult");
  Range r = doc->content().goTo(GoToItem::spellingError, GoToDirection::first);
  EXPECT_EQ(r.start(), at(u"wrongresult"));
  // While codes are hidden only the result is checked, and last equals first, so "wrongresult" is
  // the sole error.
  EXPECT_EQ(doc->content().goTo(GoToItem::spellingError, GoToDirection::last).start(), r.start());
  doc->setShowFieldCodes(true);
  // Showing field codes moves the first error to "wrongcode".
  EXPECT_EQ(doc->content().goTo(GoToItem::spellingError, GoToDirection::first).start(),
            at(u"wrongcode"));
  doc->setShowFieldCodes(false);
  // 11 is the length of "wrongresult"; once it is hidden nothing is left to find, so the range
  // still ends at the story length.
  doc->range(r.start(), r.start() + 11).font().setHidden(kTrue);
  EXPECT_EQ(doc->content().goTo(GoToItem::spellingError, GoToDirection::first).end(),
            doc->mainStory().length());
}

// A bare Application without the fixture's lists: GoTo returns the content unchanged, and loading
// a missing file fails and leaves no dictionary behind.
TEST(Proofing, WithoutADictionaryNothingIsMisspelt) {
  Application app;
  auto doc = app.documents().add();
  doc->content().setText(u"qwzx vbnm");
  Range r = doc->content().goTo(GoToItem::spellingError, GoToDirection::first);
  EXPECT_EQ(r.start(), 0);
  EXPECT_EQ(r.end(), doc->mainStory().length());
  EXPECT_FALSE(app.proofing().loadDictionary(fixture("missing.txt")));
  EXPECT_FALSE(app.proofing().loadGrammarList(fixture("missing.txt")));
  EXPECT_FALSE(app.proofing().hasDictionary());
}

TEST(Proofing, WordListCaseRulesAndSuggestions) {
  WordList list;
  // A lower-case entry also matches its initial-capital and all-capital forms but not mixed case,
  // while a capitalised entry such as "Paris" rejects lower case.
  for (const char16_t* w : {u"receive", u"recipe", u"Paris", u"relieve"}) list.add(w);
  struct Case {
    const char16_t* word;
    bool known;
  };
  for (const Case& c : {Case{u"receive", true}, Case{u"Receive", true}, Case{u"RECEIVE", true},
                        Case{u"reCeive", false}, Case{u"Paris", true}, Case{u"paris", false}}) {
    EXPECT_EQ(list.knows(c.word), c.known) << utf8(c.word);
  }
  // Both "Receive" and "Relieve" are one edit from "Recieve"; the test pins this order and the
  // typed initial capital.
  auto guesses = list.suggestions(u"Recieve");
  ASSERT_GE(guesses.size(), 2u);
  EXPECT_EQ(utf8(guesses[0]), "Receive");  // a swap is one edit; capitalised as typed
  EXPECT_EQ(utf8(guesses[1]), "Relieve");
  // A word with no close entry gets an empty list.
  EXPECT_TRUE(list.suggestions(u"xylophone").empty());
}

TEST(Proofing, HunspellDictionaryKnowsAffixedForms) {
  Proofing proofing;
  // tiny.dic is read as a Hunspell dictionary; the checks show that affixed forms such as
  // "apples", a capitalised "Pear" and a non-ASCII "café" are known, while "appless" is unknown
  // until addWord adds it.
  ASSERT_TRUE(proofing.loadDictionary(fixture("tiny.dic")));
  EXPECT_TRUE(proofing.knows(u"apples"));
  EXPECT_TRUE(proofing.knows(u"Pear"));
  EXPECT_TRUE(proofing.knows(u"café"));
  EXPECT_FALSE(proofing.knows(u"appless"));
  auto guesses = proofing.suggestions(u"aple");
  EXPECT_NE(std::find(guesses.begin(), guesses.end(), u"apple"), guesses.end());
  proofing.addWord(u"appless");
  EXPECT_TRUE(proofing.knows(u"appless"));
}

TEST(Proofing, AFolderLoadsItsListsAndTheLocalePicksTheSystemDictionary) {
  Proofing proofing;
  // words.txt and tiny.dic as dictionaries, grammar.txt as phrases.
  EXPECT_EQ(loadProofingFolder(proofing, fixture("")), 3);
  EXPECT_TRUE(proofing.knows(u"apples"));
  EXPECT_TRUE(proofing.knows(u"receive"));
  EXPECT_EQ(loadProofingFolder(proofing, fixture("missing")), 0);
  struct Case {
    const char* locale;
    bool found;
  };
  // As the cases show, a locale finds tiny.dic with or without a territory after "_" and an
  // encoding after "."; "C" and "xx_YY" name no file there. Each case uses a fresh Proofing so one
  // load can't leak into the next, and knowing "pears" confirms the load.
  for (const Case& c : {Case{"tiny.UTF-8", true}, Case{"tiny_XX.UTF-8", true}, Case{"C", false},
                        Case{"xx_YY", false}}) {
    Proofing p;
    EXPECT_EQ(loadSystemDictionary(p, fixture(""), c.locale), c.found) << c.locale;
    EXPECT_EQ(p.knows(u"pears"), c.found) << c.locale;
  }
}

TEST_F(ProofingTest, SpellingDialogCorrectsTheMarkedWords) {
  doc->content().setText(u"Teh fox. They was here to recieve gifts, recieve Pariss and zork.");
  doc->setSpellingChecked(false);
  // The document starts marked unchecked; the script below plays the user's clicks when the form
  // named "Dialog828" is shown.
  s.host.whenShown(u"Dialog828", [&](forms::User& u) {
    // The first error is selected and offered with its suggestions.
    EXPECT_EQ(utf8(u.get<forms::TextBox>(u"NotInDictionary").text()), "Teh");
    EXPECT_EQ(doc->selection().start(), 0);
    EXPECT_EQ(doc->selection().end(), 3);
    EXPECT_EQ(utf8(u.get<forms::TextBox>(u"ChangeTo").text()), "The");
    std::int32_t redraws = app.refreshCount();
    u.click(u"Change");
    EXPECT_EQ(app.refreshCount(), redraws + 1);  // each error is shown in its place
    // Grammar comes next in the text; it can only be changed or ignored once.
    EXPECT_EQ(utf8(u.get<forms::TextBox>(u"NotInDictionary").text()), "They was");
    EXPECT_FALSE(u.get<forms::CommandButton>(u"ChangeAll").enabled());
    u.type(u"ChangeTo", u"They were");
    u.click(u"Change");
    EXPECT_EQ(utf8(u.get<forms::TextBox>(u"NotInDictionary").text()), "recieve");
    // Change All replaces both "recieve" occurrences at once, so the next error offered is
    // "Pariss".
    u.click(u"ChangeAll");
    EXPECT_EQ(utf8(u.get<forms::TextBox>(u"NotInDictionary").text()), "Pariss");
    // Picking the first suggestion only fills ChangeTo; IgnoreOnce then leaves "Pariss" in the
    // text, as the final text shows.
    u.clickRow(u"Suggestions", 0);
    EXPECT_EQ(utf8(u.get<forms::TextBox>(u"ChangeTo").text()), "Paris");
    u.click(u"IgnoreOnce");
    EXPECT_EQ(utf8(u.get<forms::TextBox>(u"NotInDictionary").text()), "zork");
    // AddToDictionary puts "zork" into the application's proofing; after it no error is left and
    // the completion message follows.
    u.click(u"AddToDictionary");
  });
  // The completion message must be answered for show to return, and show gives -1 when the check
  // runs to the end.
  s.host.answerMsgBox(forms::vbOK, u"The spelling and grammar check is complete.");
  EXPECT_EQ(app.dialogs().item(dialogId::toolsSpellingAndGrammar).show(), -1);
  EXPECT_EQ(utf8(text()), "The fox. They were here to receive gifts, receive Pariss and zork.");
  EXPECT_TRUE(doc->spellingChecked());
  EXPECT_TRUE(app.proofing().knows(u"zork"));
  // Nothing is left to find; what was ignored once counts again once the spelling is marked
  // unchecked, as before a fresh check.
  EXPECT_EQ(doc->content().goTo(GoToItem::spellingError, GoToDirection::first).end(),
            doc->mainStory().length());
  doc->setSpellingChecked(false);
  EXPECT_EQ(doc->content().goTo(GoToItem::spellingError, GoToDirection::first).start(),
            at(u"Pariss"));
  // An edit makes the document's spelling unchecked again.
  doc->setSpellingChecked(true);
  // Inserting at 0 is enough to clear the checked flag.
  doc->range(0, 0).insertBefore(u"The ");
  EXPECT_FALSE(doc->spellingChecked());
}

TEST_F(ProofingTest, SpellingDialogStartsAtTheSelectionWrapsAndCancels) {
  doc->content().setText(u"Teh fox and teh gifts and zork.");
  // The collapsed selection at the first "and" is where the check begins, so "Teh" before it is
  // offered only after wrapping.
  doc->range(at(u"and"), at(u"and")).select();
  s.host.whenShown(u"Dialog828", [&](forms::User& u) {
    EXPECT_EQ(utf8(u.get<forms::TextBox>(u"NotInDictionary").text()), "teh");
    u.click(u"IgnoreAll");
    EXPECT_EQ(utf8(u.get<forms::TextBox>(u"NotInDictionary").text()), "zork");
    u.click(u"IgnoreOnce");
    // On from the start: "Teh" is another word than the ignored "teh".
    EXPECT_EQ(utf8(u.get<forms::TextBox>(u"NotInDictionary").text()), "Teh");
    EXPECT_EQ(doc->selection().start(), 0);
    u.click(u"Cancel");
  });
  // Cancel makes show return 0, leaves the document unchecked and shows no completion message.
  EXPECT_EQ(app.dialogs().item(dialogId::toolsSpellingAndGrammar).show(), 0);
  EXPECT_FALSE(doc->spellingChecked());
  EXPECT_TRUE(s.host.messageBoxes().empty());

  // With nothing to correct the dialog only says so.
  doc->content().setText(u"the fox");
  s.host.answerMsgBox(forms::vbOK, u"The spelling and grammar check is complete.");
  // With nothing to correct only the message appears: shownForms still holds just the one dialog
  // form from the run above.
  EXPECT_EQ(app.dialogs().item(dialogId::toolsSpellingAndGrammar).show(), -1);
  EXPECT_TRUE(doc->spellingChecked());
  EXPECT_EQ(s.host.shownForms().size(), 1u);
}

// After the main text the check goes on through the footnotes and the headers, then back to
// where it began; Change All changes the word in every story.
TEST_F(ProofingTest, SpellingDialogGoesOnThroughTheOtherStories) {
  // Order traced: "teh" and "recieve" in the main text after "and", then "zork" in the footnote,
  // then "Pariss" in the header, then "Teh" back at the start; the header's "recieve" is never
  // offered because Change All already changed it.
  doc->content().setText(u"Teh fox and teh recieve gifts.");
  doc->footnotes().add(doc->range(at(u" gifts"), at(u" gifts")), u"the zork fox");
  Range header = doc->sections().item(1).header();
  header.setText(u"Pariss recieve");
  doc->range(at(u"and"), at(u"and")).select();
  // storyText keeps each story's final mark, hence the "\r" in the header's expected text.
  auto storyText = [&](StoryType t) {
    Story& st = doc->story(t);
    return utf8(st.substr(0, st.length()));
  };
  s.host.whenShown(u"Dialog828", [&](forms::User& u) {
    auto error = [&] { return utf8(u.get<forms::TextBox>(u"NotInDictionary").text()); };
    EXPECT_EQ(error(), "teh");
    u.click(u"IgnoreOnce");
    EXPECT_EQ(error(), "recieve");
    u.click(u"ChangeAll");
    EXPECT_EQ(error(), "zork");
    EXPECT_EQ(doc->selection().storyType(), StoryType::footnotes) << "selected in its story";
    EXPECT_EQ(utf8(doc->selection().text()), "zork");
    u.type(u"ChangeTo", u"quick");
    u.click(u"Change");
    EXPECT_EQ(error(), "Pariss");
    EXPECT_EQ(doc->selection().storyType(), StoryType::primaryHeader);
    u.click(u"IgnoreOnce");
    // Back in the main text up to where the check began.
    EXPECT_EQ(error(), "Teh");
    EXPECT_EQ(doc->selection().storyType(), StoryType::mainText);
    u.click(u"IgnoreOnce");
  });
  s.host.answerMsgBox(forms::vbOK, u"The spelling and grammar check is complete.");
  EXPECT_EQ(app.dialogs().item(dialogId::toolsSpellingAndGrammar).show(), -1);
  EXPECT_NE(storyText(StoryType::footnotes).find("the quick fox"), std::string::npos)
      << storyText(StoryType::footnotes);
  EXPECT_EQ(storyText(StoryType::primaryHeader), "Pariss receive\r");
  // "teh" survives because it was ignored once, while Change All turned the main text's "recieve"
  // into "receive".
  EXPECT_NE(utf8(text()).find("teh receive"), std::string::npos) << utf8(text());
}

using CustomDictionaryTest = sys::testing::TempHome;

// Words added in one session are in the user's custom dictionary for the next.
TEST_F(CustomDictionaryTest, AddedWordsLastInTheCustomDictionary) {
  // The program folder under the temporary home gets a Proofing folder with words.txt, so
  // loadStandardProofing has a word list to load.
  UserFolders folders = defaultUserFolders();
  std::filesystem::path proofingFolder =
      std::filesystem::path(base::toUtf8(folders.program)) / "Proofing";
  std::filesystem::create_directories(proofingFolder);
  std::filesystem::copy_file(fixture("words.txt"), proofingFolder / "words.txt");

  // Each session builds its own scripted host and Application on the same folders, so only what
  // was written to disk carries from one session to the next.
  auto session =
      [&](const std::function<void(Application&, forms::testing::ScriptedSession&)>& run) {
        forms::testing::ScriptedSession s;
        Application app{&s.host, folders};
        loadStandardProofing(app.proofing(), folders.program);
        run(app, s);
      };
  session([](Application& app, forms::testing::ScriptedSession& s) {
    EXPECT_FALSE(app.proofing().knows(u"zork"));
    app.documents().add()->content().setText(u"the zork fox blarg");
    // The first error offered is "zork", which is added; the second is "blarg", ignored once only.
    s.host.whenShown(u"Dialog828", [](forms::User& u) {
      u.click(u"AddToDictionary");
      u.click(u"IgnoreOnce");  // blarg stays out
    });
    s.host.answerMsgBox(forms::vbOK, u"The spelling and grammar check is complete.");
    EXPECT_EQ(app.dialogs().item(dialogId::toolsSpellingAndGrammar).show(), -1);
    app.proofing().addWord(u"zork");  // known already: not listed twice
  });
  // custom.dic holds exactly one line, so neither the ignored "blarg" nor the repeated add wrote
  // anything.
  EXPECT_EQ(readBytes(proofingFolder / "custom.dic"), "zork\n");
  session([](Application& app, forms::testing::ScriptedSession&) {
    EXPECT_TRUE(app.proofing().knows(u"zork"));
    // "fox" comes from words.txt and "zork" from custom.dic.
    EXPECT_TRUE(app.proofing().knows(u"fox"));
    EXPECT_FALSE(app.proofing().knows(u"blarg"));
  });
}

}  // namespace
}  // namespace word
