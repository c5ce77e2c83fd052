// The Formatter's dialog: ticks and moves build the order, the highlight colour picker, the
// letters, the help, and saving and loading named orders.
#include "wordtools/formatting/formatter_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "formatter_fixture.h"
#include "platform/word/application/options.h"

namespace wordtools::formatting {
namespace {

using testing::FormatterTest;
using Items = std::vector<std::u16string>;

class FormatterDialogTest : public FormatterTest {};

// Each case runs its clicks on a freshly loaded dialog and then closes it with CommandButton2. The
// test then reads three things: the Selected Format list, the Format Order list of place numbers,
// and which place is selected.
TEST_F(FormatterDialogTest, TicksAndMovesBuildTheOrder) {
  struct Case {
    const char* what;
    std::function<void(forms::User&)> steps;
    Items list;
    Items order;
    // The selected row of Format Order. The last format added, or the one just moved, is the one
    // selected.
    std::int32_t orderIndex;
  };
  const std::vector<Case> cases = {
      {"ticks append",
       [](forms::User& u) {
         // CheckBox1, CheckBox5 and CheckBox9 tick Font, Paragraph and Style. Each tick appends,
         // so the list follows the click order and Style, at place index 2, ends up selected.
         for (auto b : {u"CheckBox1", u"CheckBox5", u"CheckBox9"}) u.click(b);
       },
       {u"Font", u"Paragraph", u"Style"},
       {u"1", u"2", u"3"},
       2},
      {"an untick removes",
       [](forms::User& u) {
         // The second click on CheckBox5 unticks Paragraph. The list closes up to Font, Style,
         // order becomes 1, 2, and the selection lands on the last place, index 1.
         for (auto b : {u"CheckBox1", u"CheckBox5", u"CheckBox9", u"CheckBox5"}) u.click(b);
       },
       {u"Font", u"Style"},
       {u"1", u"2"},
       1},
      {"Format Order moves the selected format",
       [](forms::User& u) {
         for (auto b : {u"CheckBox1", u"CheckBox5", u"CheckBox9"}) u.click(b);
         // Style is selected after the ticks. Choosing row 0 of ComboBox2 moves it to the front:
         // Font, Paragraph, Style becomes Style, Font, Paragraph. The place numbers stay 1, 2, 3.
         u.chooseRow(u"ComboBox2", 0);
       },
       {u"Style", u"Font", u"Paragraph"},
       {u"1", u"2", u"3"},
       0},
      {"choosing a format shows its place",
       [](forms::User& u) {
         for (auto b : {u"CheckBox1", u"CheckBox5", u"CheckBox9"}) u.click(b);
         // Choosing row 1 of ComboBox1 (Paragraph) only points Format Order at place 1. It does
         // not reorder anything.
         u.chooseRow(u"ComboBox1", 1);
       },
       {u"Font", u"Paragraph", u"Style"},
       {u"1", u"2", u"3"},
       1},
      {"Copy then Cut leaves Cut alone, last",
       [](forms::User& u) {
         // Page 1 holds the Copy, Cut and None options. Copy goes in first and Font is appended
         // after it. Picking Cut then removes Copy and appends Cut, so Cut ends up last.
         u.choosePage(u"MultiPage1", 1);
         u.click(u"OptionButton1");
         u.choosePage(u"MultiPage1", 0);
         u.click(u"CheckBox1");
         u.choosePage(u"MultiPage1", 1);
         u.click(u"OptionButton2");
       },
       {u"Font", u"Cut"},
       {u"1", u"2"},
       1},
      {"None takes Copy or Cut off",
       [](forms::User& u) {
         // OptionButton1 adds Copy and CheckBox12 adds Send. None (OptionButton3) then takes Copy
         // off, leaving Send alone at place 0.
         u.choosePage(u"MultiPage1", 1);
         u.click(u"OptionButton1");
         u.click(u"CheckBox12");
         u.click(u"OptionButton3");
       },
       {u"Send"},
       {u"1"},
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto d = load();
    show(*d, [&](forms::User& u) {
      c.steps(u);
      u.click(u"CommandButton2");
    });
    // CommandButton2 has closed the dialog by now, so these checks read the state it left behind.
    EXPECT_EQ(d->selected.items(), c.list);
    EXPECT_EQ(d->order.items(), c.order);
    EXPECT_EQ(d->order.listIndex(), c.orderIndex);
    // Unloading makes the next case start from a new dialog with no ticks.
    d->unload();
  }
}

// OK follows the list alone. Save needs both a non-empty list and a name. Load stays off until the
// name matches a listed setting.
TEST_F(FormatterDialogTest, OkAndSaveFollowTheListAndTheName) {
  auto d = load();
  EXPECT_FALSE(d->ok.enabled());
  EXPECT_FALSE(d->savebutton.enabled());
  // The Selected Format combo is disabled while nothing is ticked.
  EXPECT_FALSE(d->selected.enabled());
  d->box(1).setValue(true);
  EXPECT_TRUE(d->ok.enabled());
  EXPECT_FALSE(d->savebutton.enabled());  // no name yet
  d->settingname.setText(u"Mine");
  EXPECT_TRUE(d->savebutton.enabled());
  EXPECT_FALSE(d->loadbutton.enabled());  // not a listed name
  d->box(1).setValue(false);
  EXPECT_FALSE(d->ok.enabled());
  EXPECT_FALSE(d->savebutton.enabled());
  // The name box keeps at most 2000 characters, so 2500 typed characters are cut to 2000.
  d->settingname.setText(std::u16string(2500, u'n'));
  EXPECT_EQ(d->settingname.text().size(), 2000u);
}

// Each case sets Word's default highlight and then ticks CheckBox8 (Highlight) in the Formatter,
// which opens the picker UserForm9. The case's script runs in the picker, and the Formatter is
// then closed. highlight.ok records whether the picker ended with OK, and only then do Highlight,
// the swatch and its tip appear. highlight.index follows the last swatch clicked even on Cancel
// (16). When no swatch is clicked it stays at Word's colour (7 for yellow, 0 for none), and the
// None swatch gives 0.
TEST_F(FormatterDialogTest, ThePickerHandsBackItsChoice) {
  struct Case {
    const char* what;
    word::ColorIndex wordDefault;
    std::function<void(forms::User&)> script;
    bool ok;
    std::int32_t index;
    std::u16string tip;  // the Formatter's swatch
    Items list;
  };
  // Builds a picker script that clicks one swatch label and then one button.
  auto click = [](const char16_t* swatch, const char16_t* button) {
    return [=](forms::User& u) {
      u.click(swatch);
      u.click(button);
    };
  };
  const std::vector<Case> cases = {
      {"OK on no highlight",
       word::ColorIndex::noHighlight,
       [](forms::User& u) { u.click(u"CommandButton1"); },
       true,
       0,
       u"None",
       {u"Highlight"}},
      {"OK on yellow names it",
       word::ColorIndex::yellow,
       [](forms::User& u) { u.click(u"CommandButton1"); },
       true,
       7,
       u"Yellow",
       {u"Highlight"}},
      {"a click, then OK",
       word::ColorIndex::yellow,
       click(u"Label2", u"CommandButton1"),
       true,
       16,
       u"Gray-25%",
       {u"Highlight"}},
      {"the None swatch, then OK",
       word::ColorIndex::yellow,
       click(u"Label18", u"CommandButton1"),
       true,
       0,
       u"None",
       {u"Highlight"}},
      {"a click, then Cancel",
       word::ColorIndex::yellow,
       click(u"Label2", u"CommandButton2"),
       false,
       16,
       u"",
       {}},
      {"Esc",
       word::ColorIndex::yellow,
       [](forms::User& u) { u.pressIn(u"CommandButton1", forms::vkEscape); },
       false,
       7,
       u"",
       {}},
      {"the close box",
       word::ColorIndex::yellow,
       [](forms::User& u) { u.closeBox(); },
       false,
       7,
       u"",
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The picker opens on Word's default highlight, which is why cases without a swatch click
    // report that colour's index.
    word.options().setDefaultHighlightColorIndex(c.wordDefault);
    auto d = load();
    // Registered before show's own UserForm2 script. This one ticks Highlight and so opens the
    // picker; the one show adds closes the Formatter afterwards.
    host.whenShown(u"UserForm2", [](forms::User& u) { u.click(u"CheckBox8"); });
    host.whenShown(u"UserForm9", c.script);
    show(*d, [](forms::User& u) { u.click(u"CommandButton2"); });
    EXPECT_EQ(values().formatter.highlight.ok, c.ok);
    EXPECT_EQ(values().formatter.highlight.index, c.index);
    EXPECT_EQ(d->box(8).value(), c.ok);
    EXPECT_EQ(d->swatch.visible(), c.ok);
    if (c.ok) {
      EXPECT_EQ(d->swatch.controlTipText(), c.tip);
    }
    EXPECT_EQ(d->selected.items(), c.list);
    // Esc or the close box in the picker is not an abort of the Formatter.
    EXPECT_EQ(state.abortflag, AbortFlag::none);
    // The picker is unloaded once it closes, whatever button closed it.
    EXPECT_EQ(host.loadedForm(u"UserForm9"), nullptr);
    d->unload();
  }
}

// Label17 shows the colour the picker opens on. With no highlight it reads None on the window
// colour. With yellow it has no caption and back colour 65535 (0xFFFF): red and green at 255, blue
// 0, in the byte order the luminance test below uses. Hovering moves the raised effect, so after
// Label1 then Label2 only Label2 of the 16 swatches is raised. Leaving for the form sets Label2
// back to bump.
TEST_F(FormatterDialogTest, ThePickerOpensOnWordsColourAndRaisesOneSwatch) {
  for (auto [index, caption, colour] :
       {std::tuple{word::ColorIndex::noHighlight, u"None", forms::kWindowColor},
        std::tuple{word::ColorIndex::yellow, u"", 65535}}) {
    word.options().setDefaultHighlightColorIndex(index);
    auto d = load();
    host.whenShown(u"UserForm2", [](forms::User& u) { u.click(u"CheckBox8"); });
    // The init-captures copy the loop's structured bindings, which a lambda cannot capture
    // directly before C++20.
    host.whenShown(u"UserForm9", [&, caption = caption, colour = colour](forms::User& u) {
      auto& chosen = u.get<forms::Label>(u"Label17");
      EXPECT_EQ(chosen.caption(), caption);
      EXPECT_EQ(chosen.backColor(), colour);
      u.moveOver(u"Label1");
      u.moveOver(u"Label2");
      int raised = 0;
      for (int i = 1; i <= 16; ++i) {
        // The comparison is a bool, so each raised swatch adds 1.
        raised +=
            u.get<forms::Label>(u"Label" + base::fromUtf8(std::to_string(i))).specialEffect() ==
            forms::SpecialEffect::raised;
      }
      EXPECT_EQ(raised, 1);
      u.moveOverForm();
      EXPECT_EQ(u.get<forms::Label>(u"Label2").specialEffect(), forms::SpecialEffect::bump);
      u.click(u"CommandButton2");
    });
    show(*d, [](forms::User& u) { u.click(u"CommandButton2"); });
    d->unload();
  }
}

// The name of the colour clicked stays readable on it, dark colours as light ones: the
// contrast of its text on its back is at least what readable text needs (4.5 to 1).
TEST_F(FormatterDialogTest, ThePickerWritesTheColourNameReadablyOnIt) {
  // sRGB relative luminance; a system colour here is the window text, black.
  auto luminance = [](std::int32_t colour) {
    // A negative value clamps to 0, so all three channels read 0 and the luminance is 0.
    if (colour < 0) colour = 0;
    double sum = 0;
    // Red sits in the low byte, green in the next and blue at bits 16 to 23. For example, 65535
    // gives red = green = 1 and blue = 0, so the sum is 0.2126 + 0.7152 = 0.9278.
    for (const auto& [shift, weight] : {std::pair{0, 0.2126}, {8, 0.7152}, {16, 0.0722}}) {
      double c = ((colour >> shift) & 0xff) / 255.0;
      // Channel values up to 0.04045 are linear; above that the sRGB curve applies.
      sum += weight * (c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
    }
    return sum;
  };
  auto d = load();
  host.whenShown(u"UserForm2", [](forms::User& u) { u.click(u"CheckBox8"); });
  host.whenShown(u"UserForm9", [&](forms::User& u) {
    auto& chosen = u.get<forms::Label>(u"Label17");
    for (int i = 1; i <= 16; ++i) {
      u.click(u"Label" + base::fromUtf8(std::to_string(i)));
      // The contrast ratio is (lighter + 0.05) / (darker + 0.05). Black text on white gives 1.05 /
      // 0.05 = 21, and the test demands at least 4.5 for every one of the 16 swatches.
      const double a = luminance(chosen.foreColor()) + 0.05;
      const double b = luminance(chosen.backColor()) + 0.05;
      EXPECT_GE(std::max(a, b) / std::min(a, b), 4.5) << base::toUtf8(chosen.caption());
    }
    u.click(u"CommandButton2");
  });
  show(*d, [](forms::User& u) { u.click(u"CommandButton2"); });
  d->unload();
}

// Highlight is confirmed in the picker first, then Font is ticked and Highlight unticked. The
// untick must drop both the list entry and the picker's OK, and hide the swatch.
TEST_F(FormatterDialogTest, UntickingHighlightForgetsTheColour) {
  auto d = load();
  host.whenShown(u"UserForm2", [](forms::User& u) { u.click(u"CheckBox8"); });
  host.whenShown(u"UserForm9", [](forms::User& u) { u.click(u"CommandButton1"); });
  show(*d, [](forms::User& u) {
    u.click(u"CheckBox1");
    u.click(u"CheckBox8");
    u.click(u"CommandButton2");
  });
  EXPECT_EQ(d->selected.items(), Items{u"Font"});
  EXPECT_FALSE(values().formatter.highlight.ok);
  EXPECT_FALSE(d->swatch.visible());
}

// A letter pressed on a control acts on the boxes of the page shown. T and C mean Tabs and Columns
// on the Format page, and Fill AutoText and Copy on the Edit page, while F does nothing on Edit.
// After arrangeformultiformat, T and C do nothing and D still ticks Drop Cap.
TEST_F(FormatterDialogTest, LettersActOnTheBoxesOfThePageShown) {
  struct Case {
    const char* what;
    bool multiformat;
    std::int32_t page;
    char16_t letter;
    Items list;
  };
  const std::vector<Case> cases = {
      {"T on Format: Tabs", false, 0, u'T', {u"Tabs"}},
      {"C on Format: Columns", false, 0, u'C', {u"Columns"}},
      {"T on Edit: Fill AutoText", false, 1, u'T', {u"Fill AutoText"}},
      {"C on Edit: Copy", false, 1, u'C', {u"Copy"}},
      {"F on Edit: nothing", false, 1, u'F', {}},
      {"T under Multi Format: nothing", true, 0, u'T', {}},
      {"C under Multi Format: nothing", true, 0, u'C', {}},
      {"D under Multi Format: Drop Cap", true, 0, u'D', {u"Drop Cap"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto d = load();
    // The dialog is rearranged before it is shown, so the letters meet the multi-format layout.
    if (c.multiformat) d->arrangeformultiformat(u"Format Changer");
    show(*d, [&](forms::User& u) {
      u.choosePage(u"MultiPage1", c.page);
      u.pressIn(u"CommandButton2", c.letter);
      u.click(u"CommandButton2");
    });
    EXPECT_EQ(d->selected.items(), c.list);
    d->unload();
  }
}

// formattercapturekey takes the key by reference and sets it to 0 when it consumes it. Font and
// Paragraph are ticked first so both combos hold formats.
TEST_F(FormatterDialogTest, LettersInTheCombos) {
  auto d = load();
  d->box(1).setValue(true);
  d->box(5).setValue(true);
  // Setting Name takes letters as text; Format Order takes none; a letter elsewhere moves on.
  std::int16_t key = 'S';
  d->formattercapturekey(key, u"combo3");
  EXPECT_EQ(key, 'S');
  key = 'X';
  d->formattercapturekey(key, u"combo2");
  // A letter in Format Order is swallowed.
  EXPECT_EQ(key, 0);
  key = 'G';
  d->formattercapturekey(key, u"combo2");
  EXPECT_EQ(key, 0);
  // The G captured just before is then acted on by formatterrunkey, which switches MultiPage to
  // page 2.
  d->formatterrunkey();
  EXPECT_EQ(d->pages.value(), 2);
  key = '1';
  d->formattercapturekey(key, u"combo2");
  // A digit in Format Order passes through unchanged.
  EXPECT_EQ(key, '1');
}

// Esc closes the Formatter and ends the show loop without setting the abort flag. The close box
// also ends the loop, but records AbortFlag::closed.
TEST_F(FormatterDialogTest, EscClosesLikeCancelAndTheCloseBoxAborts) {
  auto d = load();
  show(*d, [](forms::User& u) { u.pressIn(u"CheckBox1", forms::vkEscape); });
  EXPECT_FALSE(state.showagain);
  // showagain is set again so the second show runs and its result can be read.
  state.showagain = true;
  show(*d, [](forms::User& u) { u.closeBox(); });
  EXPECT_FALSE(state.showagain);
  EXPECT_EQ(state.abortflag, AbortFlag::closed);
}

// Right-clicking a control shows help text in the help panel. Label1 gives the whole dialog's
// help, and CheckBox6 gives its own box's help.
TEST_F(FormatterDialogTest, RightClicksShowHelp) {
  auto d = load();
  show(*d, [&](forms::User& u) {
    // Selected Format is disabled while the list is empty: its label shows the dialog's help.
    u.rightClick(u"Label1");
    EXPECT_TRUE(d->helppanel.visible());
    EXPECT_NE(d->helppanel.text().find(u"Formatter is used to change"), std::u16string::npos);
    EXPECT_NE(d->helppanel.text().find(u"horisontal scrollbar"), std::u16string::npos);
    u.rightClick(u"CheckBox6");
    EXPECT_NE(d->helppanel.text().find(u"Borders And Shading"), std::u16string::npos);
    u.click(u"CommandButton2");
  });
}

// Tests of saving and loading named orders through the dialog, on the same fixture.
class FormatterSettingsTest : public FormatterTest {};

// Paragraph, Font and Highlight are ticked in that order, then Copy is picked. The name is typed
// in lower case and saved with Save (CommandButton3). The second half reloads it with Load
// (CommandButton4) while Word's default is red.
TEST_F(FormatterSettingsTest, SavedOrdersLoadBackInTheirOrder) {
  word.options().setDefaultHighlightColorIndex(word::ColorIndex::yellow);
  auto d = load();
  host.whenShown(u"UserForm2", [](forms::User& u) {
    u.click(u"CheckBox5");
    u.click(u"CheckBox1");
    u.click(u"CheckBox8");
  });
  // OK without a click keeps Word's yellow, and the saved setting names it.
  host.whenShown(u"UserForm9", [](forms::User& u) { u.click(u"CommandButton1"); });
  show(*d, [](forms::User& u) {
    u.choosePage(u"MultiPage1", 1);
    u.click(u"OptionButton1");
    u.choosePage(u"MultiPage1", 2);
    u.type(u"ComboBox3", u"heading look");
    u.click(u"CommandButton3");
    u.click(u"CommandButton2");
  });
  // A record is the proper-cased name, a TAB, then each item in lower case followed by a comma,
  // with highlight naming its colour. The record ends in a blank line.
  EXPECT_EQ(readsettings(), u"Heading Look\tparagraph,font,highlight (yellow),copy,\r\n\r\n");
  EXPECT_EQ(d->settingname.items(), Items{u"Heading Look"});
  // After a save the name box is emptied and the new name is listed.
  EXPECT_EQ(d->settingname.text(), u"");
  d->unload();

  state.showagain = true;
  word.options().setDefaultHighlightColorIndex(word::ColorIndex::red);
  d = load();
  show(*d, [](forms::User& u) {
    u.choosePage(u"MultiPage1", 2);
    u.chooseRow(u"ComboBox3", 0);
    u.click(u"CommandButton4");
    u.click(u"CommandButton2");
  });
  EXPECT_EQ(d->selected.items(), (Items{u"Paragraph", u"Font", u"Highlight", u"Copy"}));
  EXPECT_TRUE(values().formatter.highlight.ok);
  // The colour comes from the file (yellow, index 7), not from Word's red, and the swatch is
  // painted 65535 to match.
  EXPECT_EQ(values().formatter.highlight.index, 7);
  EXPECT_EQ(d->swatch.controlTipText(), u"Yellow");
  EXPECT_EQ(d->swatch.backColor(), 65535);
  EXPECT_TRUE(d->copy.value());
}

// Under the multi-format layout, Load keeps only the items that layout shows. Tabs, Columns, Send,
// Fill AutoText and Copy drop out, leaving Font and Highlight. The lower-case name still finds
// "Mixed".
TEST_F(FormatterSettingsTest, LoadingSkipsWhatMultiFormatHides) {
  ASSERT_NO_FATAL_FAILURE(writesettings(
      u"Mixed\ttabs,font,columns,send,fill autotext,highlight (dark red),copy,\r\n\r\n"));
  auto d = load();
  d->arrangeformultiformat(u"Format Changer");
  d->settingname.setText(u"mixed");
  ASSERT_TRUE(d->loadbutton.enabled());
  d->loadbutton.press();
  EXPECT_EQ(d->selected.items(), (Items{u"Font", u"Highlight"}));
  EXPECT_EQ(values().formatter.highlight.index, 13);
  // 128 puts 128 in the red byte and nothing in green or blue.
  EXPECT_EQ(d->swatch.backColor(), 128);
  EXPECT_EQ(d->swatch.controlTipText(), u"Dark Red");
  EXPECT_EQ(d->caption(), u"Format Changer");
}

// "heading  LOOK\t" reads as the listed "Heading Look", so the save asks before redefining it,
// with No as the default button. Yes rewrites the record with Paragraph (box 5) and No leaves
// Style. Either way no second entry appears.
TEST_F(FormatterSettingsTest, ANameThatReadsAsAListedOneRedefinesIt) {
  for (bool yes : {false, true}) {
    SCOPED_TRACE(yes);
    ASSERT_NO_FATAL_FAILURE(writesettings(u"Alpha\tfont,\r\n\r\nHeading Look\tstyle,\r\n\r\n"));
    auto d = load();
    d->box(5).setValue(true);
    d->settingname.setText(u"heading  LOOK\t");
    host.answerMsgBox(yes ? forms::vbYes : forms::vbNo, u"Redefine 'Heading Look' ?");
    d->savebutton.press();
    EXPECT_EQ(host.messageBoxes().back().title, u"Formatter");
    EXPECT_EQ(host.messageBoxes().back().defaultButton(), forms::vbDefaultButton2);
    EXPECT_EQ(readsettings(), yes ? u"Alpha\tfont,\r\n\r\nHeading Look\tparagraph,\r\n\r\n"
                                  : u"Alpha\tfont,\r\n\r\nHeading Look\tstyle,\r\n\r\n");
    EXPECT_EQ(d->settingname.items(), (Items{u"Alpha", u"Heading Look"}));
    d->unload();
  }
}

// "Zed" is skipped for its unknown item and "Last" for having no line end, so only Alpha is
// listed. Saving Beta (box 9, Style) writes the sorted records first. The skipped lines follow as
// they were, one per line, without their blank lines.
TEST_F(FormatterSettingsTest, SavingKeepsTheLinesTheReaderSkipped) {
  ASSERT_NO_FATAL_FAILURE(writesettings(u"Zed\tbold,\r\n\r\nAlpha\tfont,\r\n\r\nLast\tstyle,"));
  auto d = load();
  EXPECT_EQ(d->settingname.items(), Items{u"Alpha"});
  d->box(9).setValue(true);
  d->settingname.setText(u"Beta");
  d->savebutton.press();
  EXPECT_EQ(readsettings(), u"Alpha\tfont,\r\n\r\nBeta\tstyle,\r\n\r\nZed\tbold,\r\nLast\tstyle,");
  EXPECT_EQ(d->settingname.items(), (Items{u"Alpha", u"Beta"}));
}

// Writes to the setting file fail here, and the "Can NOT Save" message is answered OK. The list,
// the stored rows, the typed name and the file are all left as before the press.
TEST_F(FormatterSettingsTest, AFailedWriteLeavesTheListAsItWas) {
  ASSERT_NO_FATAL_FAILURE(writesettings(u"Alpha\tfont,\r\n\r\n"));
  auto d = load();
  files.failingWrites.insert(settingfile());
  d->box(9).setValue(true);
  d->settingname.setText(u"Beta");
  host.answerMsgBox(forms::vbOK, u"Can NOT Save");
  d->savebutton.press();
  EXPECT_EQ(d->settingname.items(), Items{u"Alpha"});
  EXPECT_EQ(d->settings().rows.size(), 1u);
  EXPECT_EQ(d->settingname.text(), u"Beta");
  EXPECT_EQ(readsettings(), u"Alpha\tfont,\r\n\r\n");
}

}  // namespace
}  // namespace wordtools::formatting
