// The Format Changer: its command and hidden bar, the dialog's steps, formats, value box,
// button states, keys and Multi Format, each run through Class1 as the user runs it.
#include "wordtools/formatting/format_changer.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/text.h"
#include "platform/forms/user.h"
#include "platform/word/application/application.h"
#include "platform/word/application/command_bars.h"
#include "platform/word/document/document.h"
#include "platform/word/document/font.h"
#include "platform/word/document/pane.h"
#include "platform/word/document/range.h"
#include "platform/word/document/selection.h"
#include "platform/word/document/view.h"
#include "platform/word/document/window.h"
#include "wordtools/formatting/format_changer_dialog.h"
#include "wordtools/formatting/format_changer_formats.h"
#include "wordtools/formatting/formatting_state.h"
#include "wordtools/formatting/space_tools.h"
#include "wordtools/framework/class1.h"

namespace wordtools::formatting {
namespace {

using wordtools::testing::FormattingTest;
using Dialog = FormatChangerDialog;

constexpr std::int16_t kShift = 1;
// Alt bit for the shift argument of changerkeydown, used beside forms::kCtrlMask.
constexpr std::int16_t kAlt = 4;

class FormatChangerTest : public FormattingTest {
 protected:
  Class1 class1{fctx};
  // Replaced on every open, so each loop case works on a fresh document.
  std::shared_ptr<word::Document> doc;

  // A document with the text, the insertion point at `at`.
  void open(const std::u16string& text, std::int64_t at) {
    doc = word.documents().add();
    doc->content().setText(text);
    // An empty range makes the selection a bare insertion point; the dialog then selects the first
    // unit after it, e.g. position 3 in "abcdefghij" gives "d".
    doc->range(at, at).select();
  }
  // Runs the command; the script acts in the dialog's first show and closes it.
  void run(std::function<void(Dialog&)> script) {
    // Registered before class1.run because the form is shown during that call and the script runs
    // only from this handler.
    host.whenShown(u"UserForm3", [script](forms::User& u) {
      auto& d = static_cast<Dialog&>(u.form());
      script(d);
      // Closing here ends the show; the last test confirms that CommandButton3 is the dialog's
      // close button.
      d.CommandButton3.press();
    });
    class1.run(Tool::formatChanger);
  }
  // Shared state the dialog updates as it moves, read back to check position and counts.
  FormattingState::FormatChanger& changer() { return formattingState(state).changer; }
  std::u16string selected() { return word.selection().text(); }
  static void choose(forms::ComboBox& box, std::u16string_view item) {
    box.setListIndex(box.findExact(item));
  }
  // changerkeydown takes the code by reference and sets it to zero when it takes the key; only
  // then is changerrunkey called to carry out the action.
  static void key(Dialog& d, std::int16_t code, std::int16_t shift, forms::Control& in,
                  std::u16string_view topic = u"") {
    d.changerkeydown(code, shift, topic, common::ControlKind::button, in);
    if (code == 0) d.changerrunkey();
  }
};

TEST_F(FormatChangerTest, OpensAtTheInsertionPointAndStepsThroughTheStory) {
  struct Case {
    const char* what;
    std::int64_t at;
    std::u16string first;
    std::int32_t bar;
  };
  // After the first character the count of what lies before used to read as none.
  const Case cases[] = {
      {"before d", 3, u"d", 4}, {"after a", 1, u"b", 2}, {"at start", 0, u"a", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    open(u"abcdefghij", c.at);
    run([&](Dialog& d) {
      EXPECT_EQ(d.ComboBox1.text(), u"Font");
      EXPECT_EQ(d.ComboBox2.text(), u"Character");
      EXPECT_EQ(d.ComboBox3.text(), u"1");
      EXPECT_EQ(selected(), c.first);
      // The bar is one-based against the character position: 3 gives 4, 1 gives 2, 0 gives 1.
      EXPECT_EQ(d.ScrollBar3.value(), c.bar);
      // Eleven units: ten letters plus the final paragraph mark, which the Ctrl+End check selects
      // as "\r".
      EXPECT_EQ(d.ScrollBar3.max(), 11);
      EXPECT_TRUE(d.CommandButton2.visible());
      // Previous shows only when something lies before the insertion point.
      EXPECT_EQ(d.CommandButton4.visible(), c.at > 0);
    });
  }
}

TEST_F(FormatChangerTest, ChangeFormatsTotalUnitsAndMovesOn) {
  open(u"abcdefghij", 3);
  run([&](Dialog& d) {
    d.ComboBox3.setText(u"3");
    choose(d.ComboBox1, u"Bold");
    d.CommandButton1.press();
    // Word reports a set Bold as -1; d, e and f are bold while c and g stay plain.
    EXPECT_EQ(doc->range(3, 6).bold(), -1);
    EXPECT_EQ(doc->range(2, 3).bold(), 0);
    EXPECT_EQ(doc->range(6, 7).bold(), 0);
    EXPECT_EQ(selected(), u"g");
    // Position 3 plus Total 3 lands on 6, "g"; units left count from there to the paragraph mark:
    // 11 minus 6 gives 5.
    EXPECT_EQ(changer().unitposition, 6);
    EXPECT_EQ(changer().unitsleft, 5);
    EXPECT_EQ(d.CommandButton4.controlTipText(),
              u"Select 3 Character Previous. Shortcut Key is Alt+,");
    d.CommandButton4.press();
    EXPECT_EQ(selected(), u"d");

    // Three units left with Total 3: the last one stays selected and the step is off.
    choose(d.ComboBox3, u"1");
    // The bar is one-based, so 9 selects position 8, "i".
    d.ScrollBar3.setValue(9);
    EXPECT_EQ(selected(), u"i");
    d.ComboBox3.setText(u"3");
    d.CommandButton1.press();
    // After i, j and the paragraph mark, one unit is left, fewer than Total 3, so Change and
    // Repeat switch off and Next hides until Total drops to 1.
    EXPECT_EQ(changer().unitsleft, 1);
    EXPECT_FALSE(d.CommandButton1.enabled());
    EXPECT_FALSE(d.CommandButton5.enabled());
    EXPECT_FALSE(d.CommandButton2.visible());
    d.ComboBox3.setText(u"1");
    EXPECT_TRUE(d.CommandButton1.enabled());
  });
}

TEST_F(FormatChangerTest, NextWalksOrJumpsAndSectionsDisableTheBar) {
  open(u"one two three four five six seven eight nine ten eleven twelve thirteen", 0);
  run([&](Dialog& d) {
    choose(d.ComboBox2, u"Word");
    // With Word units, the first unit after position 0 is "one " including its space.
    EXPECT_EQ(selected(), u"one ");
    // Up to ten units it walks from the selection; beyond, it selects by number.
    for (auto [total, expected] : {std::pair{u"2", u"three "}, std::pair{u"10", u"thirteen"}}) {
      d.ComboBox3.setText(total);
      d.CommandButton2.press();
      EXPECT_EQ(selected(), expected);
    }
    EXPECT_EQ(changer().unitposition, 12);
    d.ComboBox3.setText(u"11");
    // Going back 11 from index 12 gives index 1, "two ".
    d.CommandButton4.press();
    EXPECT_EQ(selected(), u"two ");
    choose(d.ComboBox2, u"Section");
    EXPECT_FALSE(d.ScrollBar3.enabled());
  });
}

TEST_F(FormatChangerTest, EachFormatGoesToWordByItsRoad) {
  struct Case {
    std::u16string format;
    std::u16string value;  // the value box's item, if any
    std::function<bool(word::Range)> applied;
  };
  const std::vector<Case> cases = {
      {u"Italic", u"", [](word::Range r) { return r.italic() == -1; }},
      {u"Underline", u"", [](word::Range r) { return r.underline() == 1; }},
      {u"UPPERCASE", u"", [](word::Range r) { return r.text() == u"D"; }},
      {u"Superscript", u"", [](word::Range r) { return r.font().superscript() == -1; }},
      {u"Align Right", u"",
       [](word::Range r) {
         return r.paragraphFormat().alignment() ==
                static_cast<std::int32_t>(word::ParagraphAlignment::right);
       }},
      {u"Font Color", u"Gray 80%", [](word::Range r) { return r.font().color() == 3355443; }},
      {u"Font Color", u"White", [](word::Range r) { return r.font().color() == 16777215; }},
      {u"Shading Color", u"No Fill",
       [](word::Range r) { return r.shading().backgroundPatternColor() == -16777216; }},
      {u"Font Name", u"Arial", [](word::Range r) { return r.font().name() == u"Arial"; }},
      {u"Font Size", u"10.5", [](word::Range r) { return r.font().size() == 10.5f; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(base::toUtf8(c.format + u" " + c.value));
    open(u"abcdefghij", 3);
    run([&](Dialog& d) {
      choose(d.ComboBox1, c.format);
      // A drop-down list only accepts one of its items, so those values are chosen; editable boxes
      // are typed into, and an empty value leaves the box as the format set it.
      if (d.ComboBox4.style() == forms::ComboStyle::dropDownList) {
        choose(d.ComboBox4, c.value);
      } else if (!c.value.empty()) {
        d.ComboBox4.setText(c.value);
      }
      d.CommandButton1.press();
      EXPECT_TRUE(c.applied(doc->range(3, 4)));
      // With the default Total of 1, the selection moves from "d" to the next character.
      EXPECT_EQ(selected(), u"e");
    });
  }
}

TEST_F(FormatChangerTest, AWordDialogCancelledStaysOnTheUnit) {
  for (bool ok : {true, false}) {
    SCOPED_TRACE(ok);
    open(u"abcdefghij", 3);
    // Answers the Word dialog that Change with the default Font format opens.
    host.whenShown(u"Dialog174", [ok](forms::User& u) { u.click(ok ? u"OK" : u"Cancel"); });
    run([&](Dialog& d) {
      d.ComboBox3.setText(u"2");
      d.CommandButton1.press();
      // OK moves on by Total 2 from 3 to 5, "f"; Cancel leaves both the selection and the stored
      // position on "d".
      EXPECT_EQ(selected(), ok ? u"f" : u"d");
      EXPECT_EQ(changer().unitposition, ok ? 5 : 3);
    });
  }
}

TEST_F(FormatChangerTest, ColourListsSetTheValueAndTheSample) {
  open(u"abcdefghij", 3);
  run([&](Dialog& d) {
    choose(d.ComboBox1, u"Font Color");
    EXPECT_EQ(d.ComboBox4.listCount(), 60);
    EXPECT_EQ(d.ComboBox4.text(), u"Automatic");
    // The automatic entry makes the sample take the format box's own fore colour.
    EXPECT_EQ(d.pickedcolour(), -16777216);
    EXPECT_EQ(d.Label4.foreColor(), d.ComboBox1.foreColor());
    choose(d.ComboBox4, u"Rose");
    // The colour value is built as red plus green times 256 plus blue times 65536.
    EXPECT_EQ(d.pickedcolour(), 255 + 153 * 256 + 204 * 65536);
    EXPECT_EQ(d.Label4.foreColor(), 255 + 153 * 256 + 204 * 65536);

    // Shading colours show in the sample's back colour rather than its fore colour.
    choose(d.ComboBox1, u"Shading Color");
    EXPECT_EQ(d.ComboBox4.text(), u"No Fill");
    choose(d.ComboBox4, u"Gray 5%");
    EXPECT_EQ(d.pickedcolour(), 15987699);
    EXPECT_EQ(d.Label4.backColor(), 244 + 244 * 256 + 244 * 65536);

    choose(d.ComboBox1, u"Highlight");
    EXPECT_EQ(d.ComboBox4.listCount(), 17);
    choose(d.ComboBox4, u"Yellow");
    // The highlight is kept as an index in the shared state, not as a colour value.
    EXPECT_EQ(changer().highlightindex, 7);
    EXPECT_EQ(d.Label4.backColor(), 255 + 255 * 256);
  });
}

TEST_F(FormatChangerTest, TheSizeBoxKeepsHalfPointsWithinWordsRange) {
  struct Case {
    std::u16string typed;
    std::u16string text;
    bool change;
  };
  // Each case gives the typed text, the text the box keeps and whether Change is on; 2000 is held
  // to 1638, a leading zero is dropped, 10.25 is cut to 10.2, and 7.5 keeps its text but still
  // leaves Change off.
  const Case cases[] = {{u"0", u"", false},        {u"x", u"", false},
                        {u"2000", u"1638", true},  {u"012", u"12", true},
                        {u"10.5", u"10.5", true},  {u"7.5", u"7.5", false},
                        {u"10.25", u"10.2", true}, {u"9999999", u"", false}};
  for (const Case& c : cases) {
    // Checked first through the free cleaning function, then through the value box with the same
    // cases.
    EXPECT_EQ(cleanfontsize(c.typed).text, c.text) << base::toUtf8(c.typed);
  }
  open(u"abcdefghij", 3);
  run([&](Dialog& d) {
    choose(d.ComboBox1, u"Font Size");
    for (const Case& c : cases) {
      SCOPED_TRACE(base::toUtf8(c.typed));
      d.ComboBox4.setText(c.typed);
      EXPECT_EQ(d.ComboBox4.text(), c.text);
      EXPECT_EQ(d.CommandButton1.enabled(), c.change);
    }
  });
}

TEST_F(FormatChangerTest, MixedSizesEmptyTheBoxAndDisableChange) {
  open(u"abcdefghij", 3);
  // Makes "e" size 9 while "d" keeps the document's size, so a selection over both has mixed
  // sizes.
  doc->range(4, 5).font().setSize(9);
  run([&](Dialog& d) {
    d.ComboBox3.setText(u"2");
    choose(d.ComboBox1, u"Font Size");
    d.ComboBox2.setListIndex(0);  // the position read again from the selection
    d.ComboBox3.setText(u"2");
    word.selection().setRange(3, 5);
    // Reads the size from the new selection 3 to 5; the mixed sizes leave the box empty and Change
    // off until a size is typed.
    d.refreshvaluebox();
    EXPECT_EQ(d.ComboBox4.text(), u"");
    EXPECT_FALSE(d.CommandButton1.enabled());
    d.ComboBox4.setText(u"12");
    EXPECT_TRUE(d.CommandButton1.enabled());
  });
}

TEST_F(FormatChangerTest, UnderlineColourAndHighlightKeepWhatIsAlreadyThere) {
  struct Case {
    std::u16string format;
    std::u16string value;
    std::function<void(word::Range)> before;
    std::function<bool(word::Range)> after;
  };
  const std::vector<Case> cases = {
      {u"Underline Color", u"Red", [](word::Range r) { r.setUnderline(word::Underline::dbl); },
       [](word::Range r) { return r.underline() == 3 && r.font().underlineColor() == 255; }},
      {u"Underline Color", u"Red", [](word::Range) {},
       [](word::Range r) { return r.underline() == 1 && r.font().underlineColor() == 255; }},
      {u"Highlight", u"Yellow",
       [](word::Range r) { r.setHighlightColorIndex(word::ColorIndex::yellow); },
       [](word::Range r) { return r.highlightColorIndex() == 7; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(base::toUtf8(c.format));
    open(u"abcdefghij", 3);
    c.before(doc->range(3, 4));
    run([&](Dialog& d) {
      choose(d.ComboBox1, c.format);
      choose(d.ComboBox4, c.value);
      d.CommandButton1.press();
      EXPECT_TRUE(c.after(doc->range(3, 4)));
    });
  }
}

TEST(FormatChangerTips, EditingActionsAreNeverRepeatedUndoneOrRedone) {
  struct Case {
    std::u16string tip;
    bool undo;  // Undo and Redo cut the arguments
    std::optional<std::u16string> shown;
  };
  // "&" is stripped; Undo cuts the bracketed argument and keeps the space before it, Repeat keeps
  // it; typing, paste, insert break, clear and close give no tip at all.
  const Case cases[] = {
      {u"&Undo Bold", true, u"Undo Bold"},
      {u"Undo Font Color (Red)", true, u"Undo Font Color "},
      {u"Repeat Style (Heading 1)", false, u"Repeat Style (Heading 1)"},
      {u"Undo Typing", true, std::nullopt},
      {u"Repeat Paste", false, std::nullopt},
      {u"Redo Insert Break", true, std::nullopt},
      {u"Undo Clear", true, std::nullopt},
      {u"Repeat Close", false, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(changerbuttontip(c.tip, c.undo), c.shown) << base::toUtf8(c.tip);
  }
}

TEST_F(FormatChangerTest, WordsTipsSetTheButtons) {
  open(u"abcdefghij", 3);
  // Typing makes the last Word action a typing action, and that action disables Undo and Repeat
  // when the dialog opens.
  word.selection().typeText(u"x");
  // After the typed "x" the text is "abcxdefghij", and the insertion point at 3 comes before the
  // "x".
  doc->range(3, 3).select();
  run([&](Dialog& d) {
    EXPECT_FALSE(d.CommandButton6.enabled());  // Word's last action typed
    EXPECT_FALSE(d.CommandButton5.enabled());
    choose(d.ComboBox1, u"Bold");
    d.CommandButton1.press();
    EXPECT_TRUE(d.CommandButton6.enabled());
    EXPECT_EQ(d.CommandButton6.controlTipText(), u"Undo Bold");
    EXPECT_TRUE(d.CommandButton5.enabled());
    EXPECT_EQ(d.CommandButton5.controlTipText(), u"Repeat Bold To The Selection Text");
    // The change moved the selection from "x" at 3 on to "d" at 4, so Repeat bolds position 4.
    d.CommandButton5.press();  // Repeat: the next character bold too
    EXPECT_EQ(doc->range(4, 5).bold(), -1);
    d.CommandButton6.press();
    EXPECT_EQ(doc->range(4, 5).bold(), 0);
    // After Undo, the Redo button comes on.
    EXPECT_TRUE(d.CommandButton7.enabled());
  });
}

TEST_F(FormatChangerTest, AChangeThatAltersTheStoryStartsAfresh) {
  open(u"abcdefghij", 0);
  word.selection().typeText(u"xy");
  run([&](Dialog& d) {
    choose(d.ComboBox2, u"Word");
    choose(d.ComboBox1, u"Bold");
    // Undoing the typed "xy" leaves the original ten letters, so the dialog counts again and
    // returns to Font and Character.
    d.undoorredo(false);  // takes the typing away: the story is shorter
    // Eleven, as for the same ten-letter text in the first test.
    EXPECT_EQ(changer().unitcounts[1], 11);
    EXPECT_EQ(d.ComboBox1.text(), u"Font");
    EXPECT_EQ(d.ComboBox2.text(), u"Character");
  });
}

TEST_F(FormatChangerTest, ShortcutKeys) {
  open(u"one two three four five six seven", 0);
  run([&](Dialog& d) {
    choose(d.ComboBox2, u"Word");
    d.ComboBox3.setText(u"3");
    // Ctrl+B with Word units and Total 3 bolds "one two three " (0 to 14) and moves on to "four ".
    key(d, 'B', forms::kCtrlMask, d.CommandButton1);
    EXPECT_EQ(doc->range(0, 14).bold(), -1);
    EXPECT_EQ(selected(), u"four ");

    // From "four " at word 3, three more gives word 6, "seven".
    key(d, 114, 0, d.CommandButton1);  // F3: Total 3, then Next
    EXPECT_EQ(d.ComboBox3.text(), u"3");
    EXPECT_EQ(selected(), u"seven");
    key(d, 114, forms::kCtrlMask, d.CommandButton1);  // Ctrl+F3: back
    EXPECT_EQ(selected(), u"four ");

    // Alt+N picks Font Name and changes "four " to the name the selection already carried, which
    // equals the name at the document start.
    key(d, 'N', kAlt, d.CommandButton1);
    EXPECT_EQ(d.ComboBox1.text(), u"Font Name");
    EXPECT_EQ(doc->range(14, 19).font().name(), doc->range(0, 1).font().name());

    // From "four ", Total 2 goes on past "five " to "six ".
    key(d, '2', forms::kCtrlMask, d.CommandButton1);  // Ctrl+2: Total 2 and Change
    EXPECT_EQ(d.ComboBox3.text(), u"2");
    EXPECT_EQ(selected(), u"six ");

    // Ctrl+End switches to Character units and selects the last one, the paragraph mark.
    key(d, 35, forms::kCtrlMask, d.CommandButton1);  // Ctrl+End
    EXPECT_EQ(d.ComboBox2.text(), u"Character");
    EXPECT_EQ(selected(), u"\r");

    // Letters act without Alt, but type into Total only digits.
    std::int16_t letter = 'X';
    std::int16_t none = 0;
    // A letter typed into Total with no modifier is swallowed: the handler zeroes the code.
    d.changerkeydown(letter, none, u"combo3", common::ControlKind::combo, d.ComboBox3);
    EXPECT_EQ(letter, 0);
    // Previous from the paragraph mark lands on the last letter, "n" of "seven".
    key(d, 188, 0, d.ComboBox3, u"combo3");  // ",": Previous
    EXPECT_EQ(selected(), u"n");
  });
}

TEST_F(FormatChangerTest, HelpNamesTheValueBoxAndTheArrows) {
  open(u"abcdefghij", 3);
  run([&](Dialog& d) {
    choose(d.ComboBox1, u"Font Size");
    std::int16_t code = 0;
    // The code is passed by reference for the handler to change, as with the key handler.
    d.helpdibuka(u"combo4", code);
    EXPECT_NE(d.HelpTeks.text().find(u"Current selection is Font Size of selection"),
              std::u16string::npos);
    choose(d.ComboBox1, u"Shading Color");
    d.helpdibuka(u"combo4", code);
    EXPECT_NE(d.HelpTeks.text().find(u"To select Shading Color. selected Color sample"),
              std::u16string::npos);
    // For Next, the help text begins with a Wingdings character, checked by selecting just the
    // first character.
    d.helpdibuka(u"button2", code);
    d.HelpTeks.setSelStart(0);
    d.HelpTeks.setSelLength(1);
    EXPECT_EQ(d.HelpTeks.selFontName(), u"Wingdings");
  });
}

TEST_F(FormatChangerTest, MultiFormatShowsTheFormatterUnderTheChangersTitle) {
  open(u"abcdefghij", 3);
  // Multi Format shows the formatter form under the changer's caption; its check box and button
  // are pressed to run it.
  host.whenShown(u"UserForm2", [](forms::User& u) {
    EXPECT_EQ(u.form().caption(), u"Format Changer");
    u.click(u"CheckBox1");
    u.click(u"CommandButton1");
  });
  // Answers the Word dialog the formatter opens, so Change goes on by Total 2 from "d" to "f".
  host.whenShown(u"Dialog174", [](forms::User& u) { u.click(u"OK"); });
  run([&](Dialog& d) {
    choose(d.ComboBox1, u"Multi Format");
    d.ComboBox3.setText(u"2");
    d.CommandButton1.press();
    EXPECT_EQ(selected(), u"f");
    EXPECT_EQ(changer().temporarybarname, u"Temporary Bar");
  });
}

TEST_F(FormatChangerTest, TheBarGoesAndTheViewComesBackOnEveryWayOut) {
  // A bar with the plain name already exists, so the tool must name its own bar "Temporary Bar 1".
  word.commandBars().add(u"Temporary Bar");
  enum class Way { close, closebox, failure };
  for (Way way : {Way::close, Way::closebox, Way::failure}) {
    SCOPED_TRACE(static_cast<int>(way));
    open(u"abcdefghij", 3);
    // Starting in outline view shows that the view is switched to normal while the dialog is open
    // and put back afterwards.
    word.activeWindow().view().setType(word::ViewType::outline);
    host.whenShown(u"UserForm3", [&](forms::User& u) {
      EXPECT_EQ(changer().temporarybarname, u"Temporary Bar 1");
      EXPECT_FALSE(doc->commandBars().item(u"Temporary Bar 1").visible());
      EXPECT_EQ(word.activeWindow().view().type(), word::ViewType::normal);
      if (way == Way::close) u.click(u"CommandButton3");
      if (way == Way::closebox) u.closeBox();
      if (way == Way::failure) {
        // The message box is answered before the throw so the tool's error path can show it and go
        // on.
        host.answerMsgBox(forms::vbOK, u"Stopped");
        throw std::runtime_error("a step failed");
      }
    });
    class1.run(Tool::formatChanger);
    // Whichever way the dialog ends, the view is back to outline, the tool's bar is gone and no
    // form stays loaded.
    EXPECT_EQ(word.activeWindow().view().type(), word::ViewType::outline);
    for (const word::CommandBar& bar : doc->commandBars().list()) {
      EXPECT_NE(bar.name(), u"Temporary Bar 1");
    }
    EXPECT_EQ(host.loadedForms().size(), 0u);
  }
}

}  // namespace
}  // namespace wordtools::formatting
