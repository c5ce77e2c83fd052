/*
 * Each test registers handlers with host.whenShown for the forms the tool will show and then calls
 * buttonpicturecreator(ctx), which runs the tool, so the handlers and their checks run inside that
 * call. The fixture gives a document holding "Ab cd" with "Ab" selected, and a bar "Mine" whose
 * button One has a pasted "old" face and Two only a caption. The helpers find list rows by text,
 * choose a bar and button through the named controls, and read faces and styles back from Mine.
 * The tests cover pasting the selection as a face, undo order, a failing copy, temporary bar
 * names, the customization context, the bars offered, the list's height and the letter keys.
 */
#include "wordtools/documents/button_picture.h"

#include <gtest/gtest.h>

#include "platform/forms/forms.h"
#include "platform/forms/user.h"
#include "platform/word/application/application.h"
#include "platform/word/application/command_bars.h"
#include "platform/word/document/document.h"
#include "platform/word/document/pane.h"
#include "platform/word/document/selection.h"
#include "platform/word/document/view.h"
#include "platform/word/document/window.h"
#include "platform/word/text/error.h"
#include "wordtools/documents/documents_state.h"
#include "wordtools/framework/tool_fixture.h"

namespace wordtools::documents {
namespace {

using testing::ToolTest;
using word::ButtonStyle;

class ButtonPictureTest : public ToolTest {
 protected:
  // The document whose text and selection give the faces the tests expect: "Ab" from the first
  // selection, "cd" from characters 3 to 5.
  std::shared_ptr<word::Document> doc = word.documents().add();

  ButtonPictureTest() {
    doc->content().setText(u"Ab cd");
    word.selection().setRange(0, 2);
    // Normal's bar: "One" with a face of its own shown beside its caption, "Two" captioned.
    word::CommandBar mine = word.commandBars().add(u"Mine");
    word::CommandBarControl one = mine.controls().add();
    one.setCaption(u"One");
    one.setDescriptionText(u"The first button");
    // One gets the clipboard's "old" picture as its face; undo must bring it back, and the
    // copy-fault test expects it to stay.
    word.clipboard().setPicture(word::Picture{u"old"});
    one.pasteFace();
    one.setStyle(ButtonStyle::iconAndCaption);
    word::CommandBarControl two = mine.controls().add();
    two.setCaption(u"Two");
    two.setStyle(ButtonStyle::caption);
  }
  // dynamic_cast to a reference throws std::bad_cast if another form is showing, so this is only
  // called inside UserForm17's handler.
  ButtonPictureDialog& dialog(forms::User& u) {
    return dynamic_cast<ButtonPictureDialog&>(u.form());
  }
  // Linear search by the row's text; -1 when no row matches, which tests use to show a bar is not
  // offered.
  static std::int32_t row(const forms::ListControl& list, std::u16string_view text) {
    for (std::int32_t i = 0; i < list.listCount(); ++i) {
      if (list.list(i) == text) return i;
    }
    return -1;
  }
  // Chooses the bar and the button as a person would.
  void choose(forms::User& u, std::u16string_view bar, std::u16string_view button) {
    // ComboBox1 is the bar list and ListBox1 the button list; the button's row is looked up only
    // after the bar is chosen, from the list that choice filled.
    u.chooseRow(u"ComboBox1", row(dialog(u).barlist, bar));
    u.clickRow(u"ListBox1", row(dialog(u).buttonlist, button));
  }
  // One-based, so button(1) is One and button(2) is Two.
  word::CommandBarControl button(std::int32_t index) {
    return word.commandBars().item(u"Mine").controls().item(index);
  }
  // Empty when the button has no face, as Two after its change is undone.
  std::u16string face(std::int32_t index) { return button(index).face().data; }
  // item throws word::Error for a name that is not a bar; that is turned into false.
  bool barExists(std::u16string_view name) {
    try {
      (void)word.commandBars().item(name);
      return true;
    } catch (const word::Error&) {
      return false;
    }
  }
  // The tool's shared state, read for the names it gave the temporary bars.
  ButtonPictureState& st() { return documentsState(state).buttonpicture; }
};

TEST_F(ButtonPictureTest, TwoChangesAreUndoneLastFirst) {
  host.whenShown(u"UserForm17", [&](forms::User& u) {
    auto& d = dialog(u);
    choose(u, u"Mine", u"One");
    // The preview bar shows a copy of the chosen button; its description is below the list.
    word::CommandBar preview = word.commandBars().item(u"Temporary Bar");
    EXPECT_TRUE(preview.visible());
    ASSERT_EQ(preview.controls().count(), 1);
    EXPECT_EQ(preview.controls().item(1).caption(), u"One");
    EXPECT_EQ(d.description.text(), u"The first button");
    EXPECT_FALSE(d.undo.enabled());
    // CommandButton1 pastes the selection "Ab" as One's face and makes One icon only; the
    // preview's copy shows the same face.
    u.click(u"CommandButton1");
    EXPECT_EQ(face(1), u"Ab");
    EXPECT_EQ(button(1).style(), ButtonStyle::icon);
    EXPECT_EQ(preview.controls().item(1).face().data, u"Ab");

    // A new selection and a second button make a second entry for undo.
    word.selection().setRange(3, 5);
    u.clickRow(u"ListBox1", row(d.buttonlist, u"Two"));
    u.click(u"CommandButton1");
    EXPECT_EQ(face(2), u"cd");
    EXPECT_EQ(button(2).style(), ButtonStyle::icon);
    EXPECT_TRUE(d.undo.enabled());

    // CommandButton3 undoes the later change first: Two loses its face and returns to caption
    // style, while One keeps "Ab".
    u.click(u"CommandButton3");
    EXPECT_EQ(face(2), u"");
    EXPECT_EQ(button(2).style(), ButtonStyle::caption);
    EXPECT_EQ(face(1), u"Ab");
    EXPECT_TRUE(d.undo.enabled());
    // The second undo gives One back its "old" face and icon-and-caption style; with nothing left
    // to undo the button is disabled.
    u.click(u"CommandButton3");
    EXPECT_EQ(face(1), u"old");
    EXPECT_EQ(button(1).style(), ButtonStyle::iconAndCaption);
    EXPECT_FALSE(d.undo.enabled());
    u.click(u"CommandButton2");
  });
  // Makes a fatal failure inside the handler, such as the ASSERT_EQ on the preview's controls,
  // stop the test here.
  ASSERT_NO_FATAL_FAILURE(buttonpicturecreator(ctx));
  // Closing with CommandButton2 leaves neither temporary bar behind.
  EXPECT_FALSE(barExists(u"Temporary Bar"));
  EXPECT_FALSE(barExists(u"Temporary Bar Undo"));
}

TEST_F(ButtonPictureTest, ACopyThatFailsTwiceIsReportedAndLeavesTheButton) {
  // Every copy as picture fails, so the tool's second try fails too.
  word.clipboard().setCopyAsPictureFault(true);
  word::View view = word.activeWindow().activePane().view();
  host.whenShown(u"UserForm17", [&](forms::User& u) {
    auto& d = dialog(u);
    const word::ViewType type = view.type();
    choose(u, u"Mine", u"One");
    u.click(u"CommandButton1");
    EXPECT_EQ(face(1), u"old");
    EXPECT_EQ(button(1).style(), ButtonStyle::iconAndCaption);
    // A failed copy stores nothing on the undo bar and changes neither face nor style of One.
    EXPECT_EQ(word.commandBars().item(u"Temporary Bar Undo").controls().count(), 0);
    EXPECT_FALSE(d.undo.enabled());
    // The view the retry switched to is put back.
    EXPECT_EQ(view.type(), type);
    EXPECT_FALSE(view.showHiddenText());
    u.click(u"CommandButton2");
  });
  // The answer is given to the message with this text; exactly one message box is shown, with the
  // exclamation icon.
  host.answerMsgBox(forms::vbOK, u"Can NOT Copy Selection To One Button");
  buttonpicturecreator(ctx);
  ASSERT_EQ(host.messageBoxes().size(), 1u);
  EXPECT_EQ(host.messageBoxes()[0].icon(), forms::vbExclamation);
  EXPECT_EQ(host.messageBoxes()[0].title, u"Ravoru Zovidar Udizeri");
}

TEST_F(ButtonPictureTest, TemporaryBarsTakeFreeNamesAndGoWithTheCommand) {
  struct Case {
    const char* name;
    std::vector<std::u16string> taken;
    std::u16string preview;
    std::u16string backup;
  };
  // In "two taken" the preview and undo names are chosen apart: the preview skips to the suffix 2,
  // while the undo bar still gets its plain name.
  const std::vector<Case> cases = {
      {"free", {}, u"Temporary Bar", u"Temporary Bar Undo"},
      {"both taken",
       {u"Temporary Bar", u"Temporary Bar Undo"},
       u"Temporary Bar 1",
       u"Temporary Bar Undo 1"},
      {"two taken",
       {u"Temporary Bar", u"Temporary Bar 1"},
       u"Temporary Bar 2",
       u"Temporary Bar Undo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Bars with the names taken are made before the run so the tool must pass over them.
    for (const auto& name : c.taken) word.commandBars().add(name);
    host.whenShown(u"UserForm17", [&](forms::User& u) {
      EXPECT_EQ(st().previewbarname, c.preview);
      EXPECT_EQ(st().undobarname, c.backup);
      EXPECT_TRUE(word.commandBars().item(c.preview).visible());
      EXPECT_FALSE(word.commandBars().item(c.backup).visible());
      // Neither is offered: they are made after the bars are listed.
      EXPECT_EQ(row(dialog(u).barlist, c.preview), -1);
      u.click(u"CommandButton2");
    });
    buttonpicturecreator(ctx);
    EXPECT_FALSE(barExists(c.preview));
    EXPECT_FALSE(barExists(c.backup));
    for (const auto& name : c.taken) {
      EXPECT_TRUE(barExists(name));
      // Each taken bar is deleted after its case so the next case starts with only its own.
      word.commandBars().item(name).delete_();
    }
  }
}

TEST_F(ButtonPictureTest, TheCustomizationContextFoundIsKept) {
  host.whenShown(u"UserForm17", [&](forms::User& u) {
    // The temporary bars are the document's own.
    EXPECT_EQ(word.commandBars().item(u"Temporary Bar").context(), doc->fullName());
    // While the dialog is up the customization context is still not a document, although the
    // temporary bars were made in the document.
    EXPECT_FALSE(word.customizationContext().isDocument());
    u.click(u"CommandButton2");
  });
  buttonpicturecreator(ctx);
  EXPECT_FALSE(word.customizationContext().isDocument());
  // A bar added after the run goes to Normal, so the tool leaves the context as it found it.
  EXPECT_EQ(word.commandBars().add(u"Later").context(), word.normalTemplate()->fullName());
}

TEST_F(ButtonPictureTest, OnlyUnprotectedBarsWithButtonsAreOffered) {
  // Standard is protected from customizing and Boxes holds only an edit box; neither is offered,
  // nor are Menu Bar and Forms.
  word.commandBars().item(u"Standard").setProtection(word::barProtection::noCustomize);
  word.commandBars().add(u"Boxes").controls().add(word::ControlType::edit);
  host.whenShown(u"UserForm17", [&](forms::User& u) {
    auto& bars = dialog(u).barlist;
    for (std::u16string_view name : {u"Standard", u"Boxes", u"Menu Bar", u"Forms"}) {
      EXPECT_EQ(row(bars, name), -1) << std::string(name.begin(), name.end());
    }
    EXPECT_GE(row(bars, u"Mine"), 0);
    EXPECT_GE(row(bars, u"Formatting"), 0);
    u.click(u"CommandButton2");
  });
  buttonpicturecreator(ctx);
}

// Whatever rows the list's font gives, choosing a bar brings the button list's height within
// 107 to 111 points and centres the buttons beside it.
TEST_F(ButtonPictureTest, TheButtonListSettlesWithinItsHeightBand) {
  host.whenShown(u"UserForm17", [&](forms::User& u) {
    ButtonPictureDialog& d = dialog(u);
    for (float size : {8.0f, 9.75f, 12.0f}) {
      SCOPED_TRACE(size);
      // A new font size and a height too short for the band before each choice, so the height must
      // be worked out again.
      d.buttonlist.setFontSize(size);
      d.buttonlist.setHeight(60);
      u.chooseRow(u"ComboBox1", row(d.barlist, u"Formatting"));
      // Going through Formatting makes the choice of Mine a change each time round.
      u.chooseRow(u"ComboBox1", row(d.barlist, u"Mine"));
      const float h = d.buttonlist.height();
      EXPECT_GE(h, 107);
      EXPECT_LE(h, 111);
      // The OK button is centred: with h = 108 its top is the list's top plus (108 − 80 − 12) / 2
      // = 8.
      EXPECT_FLOAT_EQ(d.ok.top(), d.buttonlist.top() + (h - 80 - 12) / 2);
      EXPECT_FLOAT_EQ(d.close.top(), d.ok.top() + 72);
    }
    u.click(u"CommandButton2");
  });
  buttonpicturecreator(ctx);
}

// CommandButton4 opens UserForm20, and its CommandButton2 cancels: the whole tool ends, its bars
// are gone and UserForm17 is shown only once.
TEST_F(ButtonPictureTest, ReselectCancelledEndsTheToolWithoutItsBars) {
  host.whenShown(u"UserForm17", [&](forms::User& u) { u.click(u"CommandButton4"); });
  host.whenShown(u"UserForm20", [&](forms::User& u) { u.click(u"CommandButton2"); });
  buttonpicturecreator(ctx);
  EXPECT_FALSE(barExists(u"Temporary Bar"));
  EXPECT_FALSE(barExists(u"Temporary Bar Undo"));
  std::int32_t shows = 0;
  for (const auto& s : host.shownForms()) shows += s.form == u"UserForm17" ? 1 : 0;
  EXPECT_EQ(shows, 1);
}

TEST_F(ButtonPictureTest, LettersActAtKeyUpOutsideTheLists) {
  host.whenShown(u"UserForm17", [&](forms::User& u) {
    auto& d = dialog(u);
    choose(u, u"Mine", u"One");
    u.click(u"CommandButton1");
    u.focus(u"CommandButton2");
    // With focus on a button, 'U' undoes the face just pasted, so One shows "old" again and Undo
    // is disabled.
    u.press('U');
    EXPECT_EQ(face(1), u"old");
    EXPECT_FALSE(d.undo.enabled());
    // 'B' moves focus to the button list; 'T' pressed there stays with the list, while 'T' from a
    // button moves to the bar list.
    u.press('B');
    EXPECT_EQ(u.form().activeControl(), &d.buttonlist);
    u.press('T');  // the list's own letter: no move to the Toolbar Name box
    EXPECT_EQ(u.form().activeControl(), &d.buttonlist);
    u.focus(u"CommandButton2");
    u.press('T');
    EXPECT_EQ(u.form().activeControl(), &d.barlist);
    u.focus(u"CommandButton2");
    u.press('R');  // the selection maker, closed keeping the selection
  });
  // UserForm20's CommandButton1 keeps the selection; UserForm17 is then shown again and its second
  // handler closes it.
  host.whenShown(u"UserForm20", [&](forms::User& u) { u.click(u"CommandButton1"); });
  host.whenShown(u"UserForm17", [&](forms::User& u) { u.click(u"CommandButton2"); });
  buttonpicturecreator(ctx);
}

}  // namespace
}  // namespace wordtools::documents
