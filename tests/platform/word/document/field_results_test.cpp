/*
 * Tests how fields work out and refresh their results, using an application built on a virtual
 * clock that the test holds, so DATE and TIME results move only when the test advances that clock.
 * FieldDoc adds each field at the end of the main text. The tests check results when a field is
 * added and after an update, with the field locked or not, and check how SEQ fields number
 * themselves. They also check date and time pictures through formatDateTimePicture, and page
 * numbers across sections that restart their numbering.
 */
#include "platform/word/document/field_results.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/number.h"
#include "platform/forms/scripted_host.h"
#include "platform/system/clock.h"
#include "platform/word/application/application.h"
#include "platform/word/document/fields.h"
#include "platform/word/document/sections.h"
#include "platform/word/word_test_util.h"

namespace word {
namespace {

using testing::makeDoc;
using testing::utf8;

constexpr double kThursdayMorning = 46023.375;  // 1 January 2026, 09:00

// A document of an application whose clock the test holds.
struct FieldDoc {
  // Members initialise in declaration order, so the clock must stay before the host, and the host
  // before the app; each is built from the one before it.
  sys::VirtualClock clock{kThursdayMorning};
  forms::ScriptedHost host{clock};
  Application app{&host};
  std::shared_ptr<Document> doc = app.documents().add();

  explicit FieldDoc(std::u16string_view text) {
    doc->content().setText(text);
    // Clearing the history makes the setText step impossible to undo, so undo checks only reach
    // field actions.
    doc->undoHistory().clear();
  }
  // A field added at the end of the main text's last paragraph.
  Field add(FieldType type, const std::u16string& text = u"") {
    // length() - 1 is the place just before the story's final paragraph mark, so each added field
    // lands after all text but inside the last paragraph.
    std::int64_t end = doc->mainStory().length() - 1;
    return doc->fields().add(doc->range(end, end), type, text);
  }
};

TEST(FieldResults, AFieldAddedByCodeShowsItsResult) {
  struct Case {
    FieldType type;
    std::u16string text;
    std::string result;
  };
  // NUMCHARS skips spaces: "One" 3, "two," 4 and "three." 6 make 13, and the double space adds
  // nothing.
  const std::vector<Case> cases = {
      {FieldType::date, u"", "1/1/2026"},
      {FieldType::date, u"\\@ \"dddd, d MMMM yyyy\"", "Thursday, 1 January 2026"},
      {FieldType::date, u"\\@ \"dd/MM/yy ddd MMM\"", "01/01/26 Thu Jan"},
      {FieldType::time, u"", "9:00 AM"},
      {FieldType::time, u"\\@ \"HH:mm:ss\"", "09:00:00"},
      {FieldType::time, u"\\@ \"h 'o''clock' am/pm\"", "9 oclock am"},
      {FieldType::page, u"", "1"},
      {FieldType::numPages, u"", "1"},
      // The field stands at the end of the text, its own result still empty.
      {FieldType::numWords, u"", "3"},
      {FieldType::numChars, u"", "13"},
      {FieldType::fileName, u"", "Document1"},
      {FieldType::seq, u"Figure", "1"},
      {FieldType::seq, u"Figure \\h", ""},
      // Kinds whose result is not worked out start with none.
      {FieldType::ref, u"Mark", ""},
  };
  for (const Case& c : cases) {
    FieldDoc d(u"One two,  three.");
    Field f = d.add(c.type, c.text);
    // The field code is printed on failure, to tell apart cases of the same type.
    EXPECT_EQ(utf8(f.result().text()), c.result) << utf8(f.code().text());
    EXPECT_EQ(f.type(), c.type);
  }
}

TEST(FieldResults, UpdateWorksTheResultOutAgainUnlessTheFieldIsLocked) {
  FieldDoc d(u"Text");
  Field date = d.add(FieldType::date);
  Field pages = d.add(FieldType::numPages);
  // 86'400'000 ms is one day, so the updated date is one day on, and the update is recorded under
  // the undo name "Update Fields".
  d.clock.advanceMs(86'400'000);
  EXPECT_TRUE(date.update());
  EXPECT_EQ(utf8(date.result().text()), "1/2/2026");
  EXPECT_EQ(utf8(d.doc->undoHistory().undoNames().front()), "Update Fields");

  // A page break makes a second page; the locked date keeps its day.
  date.setLocked(true);
  d.clock.advanceMs(86'400'000);
  // The break goes at position 0, before all text, so the whole document moves down a page and
  // NUMPAGES becomes 2, while the locked date stays a day on although the clock is now two days
  // on.
  d.doc->range(0, 0).insertBreak(BreakType::page);
  EXPECT_FALSE(date.update());
  EXPECT_EQ(d.doc->fields().update(), 0);
  EXPECT_EQ(utf8(date.result().text()), "1/2/2026");
  EXPECT_EQ(utf8(pages.result().text()), "2");
  date.setLocked(false);
  d.doc->fields().update();
  // Once unlocked, an update reads the clock again and shows two days on.
  EXPECT_EQ(utf8(date.result().text()), "1/3/2026");

  // An update is undone as one action.
  d.doc->undo();
  EXPECT_EQ(utf8(date.result().text()), "1/2/2026");
}

TEST(FieldResults, SequencesCountPerNameAndRestartOrRepeatWhenTold) {
  FieldDoc d(u"Captions ");
  for (const char16_t* code : {u"Figure", u"Table", u"figure", u"Figure \\c", u"Figure \\r 10",
                               u"Figure", u"Figure \\h"}) {
    d.add(FieldType::seq, code);
  }
  auto results = [&] {
    std::string out;
    Fields all = d.doc->fields();
    for (int i = 1; i <= all.count(); ++i) out += utf8(all.item(i).result().text()) + ",";
    return out;
  };
  // "Figure" gets 1 and "Table" gets 1 under its own name. "figure" gets 2, so names match
  // regardless of case. \c repeats 2, \r 10 restarts at 10, and the next "Figure" gets 11. \h
  // shows nothing.
  EXPECT_EQ(results(), "1,1,2,2,10,11,,");

  // A figure put first is 1 when added; the rest follow once the fields are updated.
  d.doc->fields().add(d.doc->range(0, 0), FieldType::seq, u"Figure");
  // Adding the new field at position 0 works out only its own result; the fields after it keep
  // their old numbers.
  EXPECT_EQ(results(), "1,1,1,2,2,10,11,,");
  d.doc->fields().update();
  // After the update, the figures in order read 1, 2, 3, with \c repeating 3, while the \r restart
  // holds 10 and 11.
  EXPECT_EQ(results(), "1,2,1,3,3,10,11,,");
}

TEST(FieldResults, DateAndTimePictures) {
  struct Case {
    double when;
    const char16_t* picture;
    std::string text;
  };
  // Times are in days, so +0.5 is twelve hours, and -0.375 (9/24) goes back from 09:00 to
  // midnight. The third case adds 4 h 5 min 7 s, giving 13:05:07, which "hh" shows in 12-hour form
  // as 01.
  const std::vector<Case> cases = {
      {kThursdayMorning + 0.5, u"h:mm AM/PM", "9:00 PM"},
      {kThursdayMorning - 0.375, u"h:mm a/p H", "12:00 a 0"},  // midnight
      {kThursdayMorning + 4.0 / 24 + 5.0 / 1440 + 7.0 / 86400, u"hh:mm:ss", "01:05:07"},
      {kThursdayMorning, u"D-M-YYYY", "1-1-2026"},
      {kThursdayMorning + 40, u"MMMM d', 'yy", "February 10, 26"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(utf8(formatDateTimePicture(c.when, c.picture)), c.text) << utf8(c.picture);
  }
}

// Three sections, one page each, the third two pages long.
std::shared_ptr<Document> threeSections() {
  auto doc = makeDoc(u"One\rTwo\rThree\rFour");
  // The first break, at 4, moves "Three" from 8 to 9, so the second section starts just before
  // "Three".
  doc->sections().add(doc->range(4, 4));
  doc->sections().add(doc->range(9, 9));
  // length() - 5 is the start of "Four", before its four letters and the final mark, so the page
  // break puts "Four" on a fourth page.
  std::int64_t four = doc->mainStory().length() - 5;
  doc->range(four, four).insertBreak(BreakType::page);
  return doc;
}

TEST(PageNumbers, NumberingRestartsWhereASectionSaysSo) {
  struct Case {
    const char* what;
    bool restart2;
    std::int32_t start2;
    bool restart3;
    std::int32_t start3;
    std::vector<std::int32_t> adjusted;  // of "One", "Two", "Three", "Four"
  };
  const std::vector<Case> cases = {
      {"no restart", false, 1, false, 1, {1, 2, 3, 4}},
      {"second from 1", true, 1, false, 1, {1, 1, 2, 3}},
      {"second from 5", true, 5, false, 1, {1, 5, 6, 7}},
      {"both", true, 5, true, 20, {1, 5, 20, 21}},
      {"third only", false, 1, true, 0, {1, 2, 0, 1}},
  };
  for (const Case& c : cases) {
    auto doc = threeSections();
    doc->sections().item(2).pageNumbers().setRestartNumberingAtSection(c.restart2);
    doc->sections().item(2).pageNumbers().setStartingNumber(c.start2);
    doc->sections().item(3).pageNumbers().setRestartNumberingAtSection(c.restart3);
    doc->sections().item(3).pageNumbers().setStartingNumber(c.start3);
    std::u16string text = doc->content().text();
    std::vector<std::int32_t> adjusted;
    // Each word sits on its own page, so physical page numbers run 1 to 4 regardless of restarts.
    int physical = 0;
    for (const char16_t* word : {u"One", u"Two", u"Three", u"Four"}) {
      auto at = static_cast<std::int64_t>(text.find(word));
      Range r = doc->range(at, at + 1);
      adjusted.push_back(r.information(Information::activeEndAdjustedPageNumber));
      EXPECT_EQ(r.information(Information::activeEndPageNumber), ++physical) << c.what;
    }
    EXPECT_EQ(adjusted, c.adjusted) << c.what;
    // PAGE shows the adjusted number; NUMPAGES counts the physical pages.
    std::int64_t end = doc->mainStory().length() - 1;
    // PAGE at the end shares a page with "Four", so its result is "Four"'s adjusted number.
    EXPECT_EQ(doc->fields().add(doc->range(end, end), FieldType::page).result().text(),
              base::cstr(c.adjusted.back()))
        << c.what;
    EXPECT_EQ(utf8(doc->fields().add(doc->range(end, end), FieldType::numPages).result().text()),
              "4")
        << c.what;
  }
}

}  // namespace
}  // namespace word
