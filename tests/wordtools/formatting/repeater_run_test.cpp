// The Repeater's OK as a user meets it: the command started on Word's last action, targets
// ticked on a page of its dialog, the repeat prompt answered, and what the repeats did.
#include "wordtools/formatting/repeater_run.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/text.h"
#include "platform/forms/user.h"
#include "platform/word/application/application.h"
#include "platform/word/document/bookmarks.h"
#include "platform/word/document/document.h"
#include "platform/word/document/fields.h"
#include "platform/word/document/notes.h"
#include "platform/word/document/range.h"
#include "platform/word/document/selection.h"
#include "platform/word/document/shapes.h"
#include "platform/word/document/tables.h"
#include "wordtools/formatting/formatting_state.h"
#include "wordtools/formatting/repeater_dialog.h"
#include "wordtools/formatting/space_tools.h"
#include "wordtools/framework/choosers.h"
#include "wordtools/framework/class1.h"
#include "wordtools/framework/tool_state.h"

namespace wordtools::formatting {
namespace {

using wordtools::testing::FormattingTest;

constexpr std::int16_t kEsc = 27;

std::string utf8(const std::u16string& s) { return std::string(s.begin(), s.end()); }

class RepeaterRunTest : public FormattingTest {
 protected:
  Class1 class1{fctx};
  std::shared_ptr<word::Document> doc;
  // Where each repeat ran: the selection's start and text.
  std::vector<std::pair<std::int64_t, std::u16string>> repeats;
  // Runs as part of each repeat, after it is recorded.
  std::function<void(word::Range&)> onrepeat;

  RepeaterRunTest() {
    doc = word.documents().add();
    doc->content().setText(u"Before the table.\rAfter it.\r");
  }

  // Makes "Bold" Word's last action: its repeat bolds the selection, records where it ran,
  // and stays the action Repeat repeats.
  void boldaction() {
    repeatbold = [this](word::Range& r) {
      word::Document::Action act(r.document(), u"Bold", repeatbold);
      repeats.emplace_back(r.start(), r.text());
      r.setBold(1);
      if (onrepeat) onrepeat(r);
    };
    word::Document::Action act(*doc, u"Bold", repeatbold);
    doc->range(0, 6).setBold(1);
    doc->range(0, 6).setBold(0);
  }
  std::function<void(word::Range&)> repeatbold;
  // A table of `rows` x `columns` after the first paragraph, each cell "r.c".
  word::Table table(std::int32_t rows, std::int32_t columns, std::int64_t at = 18) {
    word::Table t = doc->tables().add(doc->range(at, at), rows, columns);
    for (std::int32_t i = 1; i <= rows; ++i) {
      for (std::int32_t j = 1; j <= columns; ++j) {
        t.cell(i, j).range().setText(base::fromUtf8(std::to_string(i) + "." + std::to_string(j)));
      }
    }
    return t;
  }
  static bool bold(const word::Cell& cell) {
    word::Range r = cell.range();
    r.setEnd(r.end() - 1);
    return r.bold() != 0;
  }
  // The command on the whole document: the dialog is set up by `pick` and OK pressed, the
  // prompts answered in turn, then Close.
  void runrepeater(std::function<void(RepeaterDialog&, forms::User&)> pick,
                   const std::vector<std::function<void(forms::User&)>>& prompts) {
    doc->content().select();
    host.answerMsgBox(forms::vbYes, u"Repeat Bold ?");
    host.whenShown(u"UserForm4", [pick](forms::User& u) {
      pick(static_cast<RepeaterDialog&>(u.form()), u);
      u.click(u"CommandButton1");
    });
    for (const auto& p : prompts) host.whenShown(u"UserForm5", p);
    host.whenShown(u"UserForm4", [](forms::User& u) { u.click(u"CommandButton2"); });
    class1.run(Tool::repeater);
  }
  int prompts() const {
    int n = 0;
    for (const auto& s : host.shownForms()) n += s.form == u"UserForm5";
    return n;
  }
};

void yes(forms::User& u) { u.click(u"CommandButton1"); }
void yestoall(forms::User& u) { u.click(u"CommandButton2"); }
void no(forms::User& u) { u.click(u"CommandButton3"); }
void cancel(forms::User& u) { u.click(u"CommandButton4"); }
void esc(forms::User& u) { u.press(kEsc); }
void closebox(forms::User& u) { u.closeBox(); }

void chooseitem(forms::ComboBox& combo, std::u16string_view item) {
  for (std::int32_t i = 0; i < combo.listCount(); ++i) {
    if (combo.list(i) == item) {
      combo.setListIndex(i);
      return;
    }
  }
  ADD_FAILURE() << "no item " << utf8(std::u16string(item));
}

// Rows 2 to 3 of a 4 x 2 table, cell by cell: each answer decides the cells repeated.
TEST_F(RepeaterRunTest, CellsOfTheChosenRowsFollowTheAnswers) {
  using Prompt = std::function<void(forms::User&)>;
  struct Case {
    std::string name;
    std::vector<Prompt> answers;
    std::vector<std::pair<int, int>> bolded;
    int prompts;
  };
  const std::vector<Case> cases{
      {"yes to all", {yestoall}, {{2, 1}, {2, 2}, {3, 1}, {3, 2}}, 1},
      {"yes, no, yes, yes", {yes, no, yes, yes}, {{2, 1}, {3, 1}, {3, 2}}, 4},
      {"cancel ends the page", {yes, cancel}, {{2, 1}}, 2},
      {"esc and the close box count as no", {esc, closebox, yestoall}, {{3, 1}, {3, 2}}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    doc = word.documents().add();
    doc->content().setText(u"Before the table.\rAfter it.\r");
    const word::Table t = table(4, 2);
    boldaction();
    const int before = prompts();
    runrepeater(
        [](RepeaterDialog& d, forms::User&) {
          chooseitem(d.fromrow, u"2");
          chooseitem(d.torow, u"3");
          chooseitem(d.applyto, u"Cell");
        },
        c.answers);
    for (int i = 1; i <= 4; ++i) {
      for (int j = 1; j <= 2; ++j) {
        const bool want = std::find(c.bolded.begin(), c.bolded.end(), std::make_pair(i, j)) !=
                          c.bolded.end();
        EXPECT_EQ(bold(t.cell(i, j)), want) << i << "," << j;
      }
    }
    EXPECT_EQ(prompts() - before, c.prompts);
    EXPECT_TRUE(host.verifyDone());
  }
}

}  // namespace
}  // namespace wordtools::formatting
