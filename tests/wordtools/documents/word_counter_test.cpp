/*
 * Tests the word counter. Word's Find dialog is answered first to set the search text. UserForm1
 * then chooses story, section and pages and counts, the result comes back in a message box, and
 * the form shows again. threeSections() builds the shared document, whose known spread of "cat"
 * across sections, pages and note stories gives the expected totals. choose() picks combo rows by
 * their text. Later tests cover the list contents, literal search text, keys, help, stopping
 * mid-count and a direct countoccurrences call.
 */
#include "wordtools/documents/word_counter.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/text.h"
#include "platform/word/application/browser.h"
#include "platform/word/dialogs/builtin_dialogs.h"
#include "platform/word/document/document.h"
#include "platform/word/document/find.h"
#include "platform/word/document/notes.h"
#include "platform/word/document/sections.h"
#include "platform/word/document/selection.h"
#include "wordtools/documents/documents_tools.h"
#include "wordtools/documents/occurrence_count.h"
#include "wordtools/documents/word_counter_form.h"
#include "wordtools/framework/placement.h"
#include "wordtools/framework/tool_fixture.h"

namespace wordtools::documents {
namespace {

using forms::User;

class WordCounterTest : public testing::ToolTest {
 protected:
  // Three sections: the first two pages long with a footnote and an endnote, the second
  // three pages numbered again from 1 with an endnote and no footnote, the third one page
  // (numbered 4) with a footnote. Every page holds "cat" once or twice, as do the notes.
  std::shared_ptr<word::Document> threeSections() {
    auto doc = word.documents().add();
    doc->content().setText(
        u"A cat here.\rA cat there.\rcat and cat.\rcat again.\rcat last.\rcat end.");
    auto at = [&](std::u16string_view text) {
      return static_cast<std::int64_t>(doc->content().text().find(text));
    };
    // From the back, so that the places found stay where they are.
    doc->sections().add(doc->range(at(u"cat end."), at(u"cat end.")));
    doc->range(at(u"cat last."), at(u"cat last.")).insertBreak(word::BreakType::page);
    doc->range(at(u"cat again."), at(u"cat again.")).insertBreak(word::BreakType::page);
    doc->sections().add(doc->range(at(u"cat and cat."), at(u"cat and cat.")));
    doc->range(at(u"A cat there."), at(u"A cat there.")).insertBreak(word::BreakType::page);
    // Section 2 restarts numbering at 1, so its pages read 1 to 3 and section 3's single page
    // reads 4.
    doc->sections().item(2).pageNumbers().setRestartNumberingAtSection(true);
    doc->sections().item(2).pageNumbers().setStartingNumber(1);
    // The footnotes sit in sections 3 and 1, and the endnotes on section 2's page 2 and section
    // 1's page 2. That leaves section 2 without a footnote.
    doc->footnotes().add(doc->range(at(u" end."), at(u" end.")), u"another cat");
    doc->endnotes().add(doc->range(at(u" again."), at(u" again.")), u"cat in an endnote");
    doc->endnotes().add(doc->range(at(u" there."), at(u" there.")), u"cat endnote");
    doc->footnotes().add(doc->range(at(u" here."), at(u" here.")), u"cat note");
    doc->range(0, 0).select();
    return doc;
  }

  // Word's Find set to look for `text`, as the user does in the dialog the tool opens.
  void findInDialog(std::u16string text) {
    // Queued for Word's Find dialog, which the tool shows first. Find Next sets the search and
    // Cancel closes the dialog.
    host.whenShown(u"Dialog112", [text](User& u) {
      u.type(u"FindWhat", text);
      u.click(u"FindNext");
      u.click(u"Cancel");
    });
  }
  static WordCounterForm& form(User& u) { return dynamic_cast<WordCounterForm&>(u.form()); }
  // Picks the row that reads `text`; "" leaves the box as it is.
  static void choose(User& u, std::u16string_view combo, std::u16string_view text) {
    if (text.empty()) return;
    auto& box = u.get<forms::ComboBox>(combo);
    const auto items = box.items();
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (items[i] == text) return u.chooseRow(combo, static_cast<std::int32_t>(i));
    }
    // Reached only when no row reads the text. The failure names both the box and the missing
    // text.
    ADD_FAILURE() << base::toUtf8(combo) << " has no row " << base::toUtf8(text);
  }
  void closeWhenShownAgain() {
    // Closes the second show of UserForm1, the one that follows a result box.
    host.whenShown(u"UserForm1", [](User& u) { u.click(u"CommandButton2"); });
  }
  bool aboutBoxShown() {
    // Searches the whole log rather than from a mark, since the form closes the command.
    for (const auto& s : host.shownForms()) {
      if (s.form == u"UserForm8") return true;
    }
    return false;
  }
};

// One row of the location table. An empty combo text leaves that box at its default, and result is
// the exact prompt expected.
struct Location {
  const char* what;
  std::u16string story, section, from, to;
  std::u16string result;
};

TEST_F(WordCounterTest, CountsInTheChosenStorySectionAndPages) {
  // Worked totals: main text 2+4+1=7, plus four note cats makes 11. Section 2 has 4 in its text
  // and 1 endnote, making 5. Its pages 2 and 3 hold "cat again." and "cat last.", making 2.
  const std::vector<Location> cases = {
      {"everything", u"All", u"All", u"", u"", u"11 'cat' Found."},
      {"main text", u"Main Text", u"All", u"", u"", u"7 'cat' Found."},
      {"footnotes", u"Footnotes", u"All", u"", u"", u"2 'cat' Found."},
      {"endnotes", u"Endnotes", u"All", u"", u"", u"2 'cat' Found."},
      {"first section", u"Main Text", u"1", u"All", u"", u"2 'cat' Found."},
      {"numbered again", u"Main Text", u"2", u"2", u"3", u"2 'cat' Found."},
      {"past the range ends the pass", u"Main Text", u"2", u"1", u"1", u"2 'cat' Found."},
      {"last section's one page", u"Main Text", u"3", u"", u"", u"1 'cat' Found."},
      // A section without footnotes while the document has some.
      {"all stories of a section without footnotes", u"All", u"2", u"All", u"", u"5 'cat' Found."},
      {"footnotes of a section without any", u"Footnotes", u"2", u"", u"", u"No 'cat' Found."},
      {"a note by its reference's page", u"Footnotes", u"1", u"2", u"2", u"No 'cat' Found."},
      {"endnote in range", u"Endnotes", u"2", u"2", u"3", u"1 'cat' Found."},
      {"endnote out of range", u"Endnotes", u"2", u"1", u"1", u"No 'cat' Found."},
  };
  for (const Location& c : cases) {
    SCOPED_TRACE(c.what);
    host.setFailureHandler([&](const std::string& m) { ADD_FAILURE() << c.what << ": " << m; });
    // A fresh document per case, closed unsaved at the end, so no case sees another's selection or
    // Find settings.
    auto doc = threeSections();
    findInDialog(u"cat");
    host.whenShown(u"UserForm1", [&c](User& u) {
      choose(u, u"ComboBox4", c.story);
      choose(u, u"ComboBox3", c.section);
      choose(u, u"ComboBox1", c.from);
      choose(u, u"ComboBox2", c.to);
      u.click(u"CommandButton1");
    });
    // The result box is answered OK without a prompt filter, and its prompt is compared after the
    // run.
    host.answerMsgBox(forms::vbOK);
    closeWhenShownAgain();
    const auto before = host.messageBoxes().size();
    wordcounter(ctx);
    // Exactly one new message box is required, so each count reports once.
    ASSERT_EQ(host.messageBoxes().size(), before + 1);
    EXPECT_EQ(base::toUtf8(host.messageBoxes().back().prompt), base::toUtf8(c.result));
    EXPECT_EQ(host.messageBoxes().back().icon(), forms::vbInformation);
    EXPECT_EQ(host.messageBoxes().back().title, u"Word(s) Counter");
    doc->close(word::SaveOptions::doNotSave);
  }
}

TEST_F(WordCounterTest, ListsTheDocumentsSectionsPagesAndStories) {
  threeSections();
  findInDialog(u"cat");
  host.whenShown(u"UserForm1", [](User& u) {
    WordCounterForm& f = form(u);
    using Items = std::vector<std::u16string>;
    EXPECT_EQ(f.ComboBox4.items(), (Items{u"All", u"Main Text", u"Footnotes", u"Endnotes"}));
    EXPECT_EQ(f.ComboBox3.items(), (Items{u"All", u"1", u"2", u"3"}));
    EXPECT_EQ(f.ComboBox3.text(), u"1");  // the selection's section
    // Section 1 of the selection has two pages, listed after All.
    EXPECT_EQ(f.ComboBox1.items(), (Items{u"All", u"1", u"2"}));
    EXPECT_FALSE(f.ComboBox2.enabled());  // "All" pages

    choose(u, u"ComboBox3", u"2");
    EXPECT_EQ(f.ComboBox1.items(), (Items{u"All", u"1", u"2", u"3"}));
    EXPECT_EQ(f.Label2.caption(), u"From Page :");
    choose(u, u"ComboBox1", u"2");
    // From page 2 in section 2 limits To to pages 2 and 3.
    EXPECT_EQ(f.ComboBox2.items(), (Items{u"2", u"3"}));
    EXPECT_TRUE(f.ComboBox2.enabled());

    choose(u, u"ComboBox3", u"3");
    // Section 3's single page carries its continued number 4. The box is disabled and its tip says
    // why.
    EXPECT_EQ(f.ComboBox1.items(), (Items{u"4"}));
    EXPECT_EQ(f.Label2.caption(), u"In Page :");
    EXPECT_FALSE(f.ComboBox1.enabled());
    EXPECT_EQ(f.ComboBox1.controlTipText(), u"Section 3 Contains Only One Page");

    choose(u, u"ComboBox3", u"All");
    EXPECT_FALSE(f.ComboBox1.enabled());
    // With all sections chosen the page list is emptied and disabled.
    EXPECT_EQ(f.ComboBox1.listCount(), 0);
    EXPECT_EQ(f.ComboBox3.controlTipText(), u"In All Page(s) In This Document");
    u.click(u"CommandButton2");
  });
  wordcounter(ctx);
  EXPECT_TRUE(aboutBoxShown());
}

TEST_F(WordCounterTest, OneSectionOfOnePageWithoutNotes) {
  word.documents().add()->content().setText(u"A cat.");
  findInDialog(u"cat");
  host.whenShown(u"UserForm1", [](User& u) {
    WordCounterForm& f = form(u);
    using Items = std::vector<std::u16string>;
    // With no notes only Main Text is offered, and a single section and page leave both boxes
    // disabled.
    EXPECT_EQ(f.ComboBox4.items(), (Items{u"Main Text"}));
    EXPECT_EQ(f.ComboBox3.items(), (Items{u"1"}));
    EXPECT_FALSE(f.ComboBox3.enabled());
    EXPECT_EQ(f.ComboBox1.items(), (Items{u"1"}));
    EXPECT_FALSE(f.ComboBox1.enabled());
    EXPECT_EQ(f.Label2.caption(), u"In Page :");
    u.click(u"CommandButton1");
  });
  host.answerMsgBox(forms::vbOK, u"1 'cat' Found.");
  closeWhenShownAgain();
  // Runs through runcommand with the tool's id instead of calling wordcounter directly.
  runcommand(ctx, Tool::wordCounter);
}

// The selection goes into Word's Find as text: never as a pattern, a code or more than fits.
TEST_F(WordCounterTest, PutsTheSelectionIntoFindLiterally) {
  struct Case {
    const char* what;
    std::u16string text;
    std::int64_t start, end;  // the selection
    std::u16string find;      // the Find dialog's text
    std::u16string result;
  };
  const std::u16string longText(300, u'z');
  // ^ is Word Find's special-code marker, so a literal caret is doubled and a tab becomes ^t. The
  // 300-character selection is cut to its first 255 characters, which match once.
  const std::vector<Case> cases = {
      {"caret", u"x^2 and x2 and x^2.", 0, 3, u"x^^2", u"2 'x^^2' Found."},
      {"tab", u"a\tb, ab, a\tb.", 0, 3, u"a^tb", u"2 'a^tb' Found."},
      {"300 characters", longText, 0, 300, std::u16string(255, u'z'),
       u"1 '" + std::u16string(255, u'z') + u"' Found."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto doc = word.documents().add();
    doc->content().setText(c.text);
    // A search left from before with patterns on.
    doc->selection().find().setMatchWildcards(true);
    doc->range(c.start, c.end).select();
    host.whenShown(u"Dialog112", [&c](User& u) {
      EXPECT_EQ(base::toUtf8(u.get<forms::TextBox>(u"FindWhat").text()), base::toUtf8(c.find));
      // Wildcards were left on, but the text must reach Find with them off so it is not read as a
      // pattern.
      EXPECT_FALSE(u.get<forms::CheckBox>(u"UseWildcards").value());
      u.click(u"FindNext");
      u.click(u"Cancel");
    });
    host.whenShown(u"UserForm1", [](User& u) { u.click(u"CommandButton1"); });
    host.answerMsgBox(forms::vbOK);
    closeWhenShownAgain();
    wordcounter(ctx);
    EXPECT_EQ(base::toUtf8(host.messageBoxes().back().prompt), base::toUtf8(c.result));
    doc->close(word::SaveOptions::doNotSave);
  }
}

TEST_F(WordCounterTest, WholeWordsLeaveOutLargerWords) {
  word.documents().add()->content().setText(
      u"Our website address, their website addresses and my website address.");
  findInDialog(u"website address");
  host.whenShown(u"UserForm1", [](User& u) {
    // CheckBox2 asks for whole words. The phrase in "addresses" is part of a larger word, so only
    // two of the three matches count.
    u.click(u"CheckBox2");
    EXPECT_EQ(form(u).CheckBox2.controlTipText(),
              u"The First And The Last Word Are NOT Part Of A Larger Word");
    u.click(u"CommandButton1");
  });
  host.answerMsgBox(forms::vbOK, u"2 'website address' Found.");
  closeWhenShownAgain();
  wordcounter(ctx);
}

// Count waits for something to look for, which Other Text / Format can give.
TEST_F(WordCounterTest, NothingToLookForDisablesCountUntilOtherTextGivesIt) {
  word.documents().add()->content().setText(u"A cat and a cat.");
  // Find cancelled with no text: Count stays disabled and the text box stays empty.
  host.whenShown(u"Dialog112", [](User& u) { u.click(u"Cancel"); });
  host.whenShown(u"UserForm1", [](User& u) {
    EXPECT_FALSE(form(u).CommandButton1.enabled());
    EXPECT_EQ(form(u).TextBox1.text(), u"");
    // CommandButton3 opens Find again. The findInDialog queued below answers that second show with
    // cat.
    u.click(u"CommandButton3");
  });
  findInDialog(u"cat");
  host.whenShown(u"UserForm1", [](User& u) {
    EXPECT_TRUE(form(u).CommandButton1.enabled());
    EXPECT_EQ(form(u).TextBox1.text(), u"cat");
    u.click(u"CommandButton1");
  });
  host.answerMsgBox(forms::vbOK, u"2 'cat' Found.");
  closeWhenShownAgain();
  wordcounter(ctx);
}

// Close, Esc and the close box end the command.
TEST_F(WordCounterTest, ClosingEndsTheCommand) {
  const std::vector<std::pair<const char*, std::function<void(User&)>>> cases = {
      {"Close", [](User& u) { u.click(u"CommandButton2"); }},
      {"Esc", [](User& u) { u.pressIn(u"CheckBox2", forms::vkEscape); }},
      {"close box", [](User& u) { u.closeBox(); }},
  };
  for (const auto& [what, close] : cases) {
    SCOPED_TRACE(what);
    auto doc = word.documents().add();
    doc->content().setText(u"A cat.");
    findInDialog(u"cat");
    host.whenShown(u"UserForm1", close);
    const auto shows = host.shownForms().size();
    wordcounter(ctx);
    std::vector<std::u16string> after;
    // Collects only the forms shown during this run.
    for (auto i = shows; i < host.shownForms().size(); ++i)
      after.push_back(host.shownForms()[i].form);
    // The order is Find, then the form once, then UserForm8: no result box and no second
    // UserForm1.
    EXPECT_EQ(after, (std::vector<std::u16string>{u"Dialog112", u"UserForm1", u"UserForm8"}));
    EXPECT_EQ(host.loadedForm(u"UserForm1"), nullptr);
    doc->close(word::SaveOptions::doNotSave);
  }
}

// The count finds its start in the main text even from a selection in a notes story.
TEST_F(WordCounterTest, CountStartsInTheMainTextFromANotesStory) {
  auto doc = threeSections();
  // The search text is set on the selection's Find directly, without the dialog.
  word.selection().find().setText(u"cat");
  // Footnote 2 is the one in section 3, so the count starts with the selection in a notes story.
  doc->footnotes().item(2).range().select();
  for (std::int32_t section : {0, 2}) {
    CountPlace main;
    main.stories = {word::StoryType::mainText};
    main.section = section;
    main.frompage = 1;
    main.topage = 3;
    // The callback always returns false, so the count never stops early. Section 0 gives all 7
    // main-text cats, and section 2 gives its 4.
    const CountResult result = countoccurrences(ctx, main, [](std::int32_t) { return false; });
    EXPECT_EQ(result.found, section == 0 ? 7 : 4) << section;
    EXPECT_FALSE(result.failed);
  }
}

// ---- Stopping and failing counts ----

// A count that ends early reports what it had and gives the full dialog back.
TEST_F(WordCounterTest, StopCloseBoxAndAFailingFindEndTheCountNotTheCommand) {
  struct Case {
    const char* what;
    std::function<void(User&, ToolContext&)> midway;  // when the total shows 2
  };
  const std::vector<Case> cases = {
      {"Stop",
       [](User& u, ToolContext&) {
         u.clickForm(forms::kRightButton);  // no help while counting
         EXPECT_FALSE(form(u).HelpTeks.visible());
         u.click(u"CommandButton4");
       }},
      {"close box", [](User& u, ToolContext&) { u.closeBox(); }},
      {"Find raises",
       [](User&, ToolContext& c) {
         word::Find& find = c.word.selection().find();
         find.setMatchWildcards(true);
         // An unclosed bracket with wildcards on makes the remaining searches fail partway through
         // the count.
         find.setText(u"[cat");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto doc = threeSections();
    findInDialog(u"cat");
    host.whenShown(u"UserForm1", [&](User& u) {
      WordCounterForm& f = form(u);
      bool done = false;
      // The observer runs on changes to the running-total label. done makes the checks and the
      // midway action run once, at the first caption of 2.
      f.Label7.observer = [&](forms::Control&, forms::Property) {
        if (done || f.Label7.caption() != u"2") return;
        done = true;
        EXPECT_TRUE(f.counting());
        EXPECT_TRUE(f.CommandButton4.visible());
        EXPECT_FALSE(f.Frame1.visible());
        // The compact window shows its whole title and stands at Word's right edge.
        EXPECT_GE(f.width() / forms::kTwipsPerPoint, host.titleWidth(f.caption()));
        EXPECT_NEAR(formunitstopoints(ctx, f.left() + f.width()), word.width(), 1);
        c.midway(u, ctx);
      };
      u.click(u"CommandButton1");
      // Cleared after the count so the observer does not outlive f and done, which it captures by
      // reference.
      f.Label7.observer = nullptr;
    });
    // Each way of ending gives the same stopped message, with the partial total of 2.
    host.answerMsgBox(forms::vbOK, u"Word(s) Counter Is Stopped.\r2 'cat' Found.");
    host.whenShown(u"UserForm1", [](User& u) {
      WordCounterForm& f = form(u);
      EXPECT_FALSE(f.counting());
      EXPECT_TRUE(f.Frame1.visible());
      EXPECT_TRUE(f.CommandButton1.enabled());
      EXPECT_FALSE(f.CommandButton4.visible());
      EXPECT_FALSE(f.CommandButton4.enabled());
      // After a stopped count the full dialog is back, so Close ends the command normally.
      u.click(u"CommandButton2");
    });
    wordcounter(ctx);
    EXPECT_TRUE(aboutBoxShown());
    // The selection the command started from is back.
    EXPECT_EQ(word.selection().start(), 0);
    doc->close(word::SaveOptions::doNotSave);
  }
  // At least one cursor move must be recorded over the three runs.
  EXPECT_FALSE(host.cursorMoves().empty());
}

// ---- Keys ----

struct KeyCase {
  const char* what;
  std::u16string focus;
  std::int16_t key;
  // Modifier mask sent with the key; 0 means none.
  std::int16_t shift;
  // What the key did: "count" (the result message), "find" (Word's Find dialog), "toggle"
  // (CheckBox2), the control that has the focus afterwards, or "" (swallowed: nothing).
  std::u16string effect;
};

TEST_F(WordCounterTest, KeysActAtKeyUpOrAreSwallowed) {
  const std::vector<KeyCase> cases = {
      {"C in the text box counts", u"TextBox1", 'C', 0, u"count"},
      {"X in the text box opens Find", u"TextBox1", 'X', 0, u"find"},
      {"a letter in the text box opens Find", u"TextBox1", 'K', 0, u"find"},
      {"W does not type into the text box", u"TextBox1", 'W', 0, u""},
      {"F for a disabled box does not type into the text box", u"TextBox1", 'F', 0, u""},
      {"F for a disabled box is swallowed in a page box", u"ComboBox3", 'F', 0, u""},
      {"letters other than A are swallowed in a page box", u"ComboBox3", 'Q', 0, u""},
      {"Y ticks the check box", u"CommandButton3", 'Y', 0, u"toggle"},
      {"S goes to the section", u"CheckBox2", 'S', 0, u"ComboBox3"},
      {"O goes to the story", u"TextBox1", 'O', 0, u"ComboBox4"},
      {"E opens Find", u"CheckBox2", 'E', 0, u"find"},
      {"Shift+C is no shortcut", u"CheckBox2", 'C', forms::kShiftMask, u""},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto doc = threeSections();
    findInDialog(u"cat");
    host.whenShown(u"UserForm1", [&c](User& u) {
      WordCounterForm& f = form(u);
      choose(u, u"ComboBox3", u"3");  // one page: the page boxes are disabled
      const std::u16string text = f.TextBox1.text();
      const std::u16string section = f.ComboBox3.text();
      u.focus(c.focus);
      u.press(c.key, c.shift);
      // No key may change the text box or the section, and CheckBox2 is ticked only in the toggle
      // case.
      EXPECT_EQ(base::toUtf8(f.TextBox1.text()), base::toUtf8(text));
      EXPECT_EQ(f.ComboBox3.text(), section);
      EXPECT_EQ(f.CheckBox2.value(), c.effect == u"toggle");
      if (c.effect != u"count" && c.effect != u"find") {
        // Swallowed keys and the toggle leave focus where the test put it. Otherwise focus must
        // move to the named control.
        const std::u16string focus = c.effect.empty() || c.effect == u"toggle" ? c.focus : c.effect;
        EXPECT_EQ(base::toUtf8(f.activeControl() ? f.activeControl()->name() : u""),
                  base::toUtf8(focus));
        // Count and Find cases end through their own queued handlers instead.
        u.click(u"CommandButton2");
      }
    });
    if (c.effect == u"count") {
      host.answerMsgBox(forms::vbOK, u"2 'cat' Found.");  // section 3's text and footnote
      closeWhenShownAgain();
    } else if (c.effect == u"find") {
      host.whenShown(u"Dialog112", [](User& u) { u.click(u"Cancel"); });
      closeWhenShownAgain();
    }
    wordcounter(ctx);
    doc->close(word::SaveOptions::doNotSave);
  }
}

TEST_F(WordCounterTest, EscClosesTheHelpThenTheTool) {
  word.documents().add()->content().setText(u"A cat.");
  findInDialog(u"cat");
  host.whenShown(u"UserForm1", [](User& u) {
    WordCounterForm& f = form(u);
    u.rightClick(u"CheckBox2");
    EXPECT_TRUE(f.HelpTeks.visible());
    EXPECT_NE(f.HelpTeks.text().find(u"website addresses"), std::u16string::npos);
    const std::u16string shown = f.HelpTeks.text();
    u.rightClick(u"Label1");  // the text box's topic replaces it
    EXPECT_NE(f.HelpTeks.text(), shown);
    // The first Esc only hides the help. The second Esc ends the tool, which the UserForm8 check
    // then sees.
    u.pressIn(u"ComboBox4", forms::vkEscape);
    EXPECT_FALSE(f.HelpTeks.visible());
    u.pressIn(u"ComboBox4", forms::vkEscape);
  });
  wordcounter(ctx);
  EXPECT_TRUE(aboutBoxShown());
}

// Every help topic must give text, and only the form's topic gives an empty title.
TEST(WordCounterHelp, EveryTopicHasATextAndTheFormTopicNoTitle) {
  for (std::u16string_view topic :
       {u"form", u"text1", u"check2", u"button3", u"combo1", u"combo2", u"combo3", u"combo4"}) {
    std::u16string text, title;
    wordcounterhelp(topic, text, title);
    EXPECT_FALSE(text.empty()) << base::toUtf8(topic);
    EXPECT_EQ(title.empty(), topic == u"form") << base::toUtf8(topic);
  }
}

}  // namespace
}  // namespace wordtools::documents
