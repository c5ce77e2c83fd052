/*
 * Runs each named built-in command through Application::run and checks what it leaves behind.
 * Every case starts from a fresh one-document application whose selection is "Hello". After the
 * run the test checks the formatting, the single undo entry the command recorded and the name
 * Repeat then offers. The kCases table pairs each command name with an optional setup, a predicate
 * on the result and the expected undo name. The second test covers lookup order, case-insensitive
 * names, the missing-document and protected-document errors, and the status-bar toggle, which
 * needs no document.
 */
#include "platform/word/application/builtin_commands.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/word/application/application.h"
#include "platform/word/document/font.h"
#include "platform/word/word_test_util.h"

namespace word {
namespace {

using testing::errorOf;
using testing::utf8;

// One row of the table: a command name as run() receives it, an optional setup, a check of the
// document after the run, and the name the command must leave both on the undo list and as the
// Repeat name.
struct CommandCase {
  const char16_t* name;
  std::function<void(Document&)> prepare;  // before the command runs on "Hello world"
  std::function<bool(Document&)> done;
  const char* undoName;
};

// The range the test selects, characters 0 to 5, so checks read the same text the command changed.
Range hello(Document& d) { return d.range(0, 5); }
// The format of the first paragraph, read through a one-character range at its start.
ParagraphFormat para(Document& d) { return d.range(0, 1).paragraphFormat(); }

// Several rows run a command over formatting that already applies: Bold on bold text turns it off,
// Underline over double underline gives single, Highlight over yellow removes it, and leftpara
// overrides right alignment. Names match without regard to case, as "bold" and "centerpara" show.
const CommandCase kCases[] = {
    {u"Bold", nullptr, [](Document& d) { return hello(d).bold() == kTrue; }, "Bold"},
    {u"bold", [](Document& d) { hello(d).setBold(kTrue); },
     [](Document& d) { return hello(d).bold() == 0; }, "Bold"},
    {u"Italic", nullptr, [](Document& d) { return hello(d).italic() == kTrue; }, "Italic"},
    {u"Underline", nullptr,
     [](Document& d) { return hello(d).underline() == int(Underline::single); }, "Underline"},
    {u"Underline", [](Document& d) { hello(d).setUnderline(Underline::dbl); },
     [](Document& d) { return hello(d).underline() == int(Underline::single); }, "Underline"},
    {u"Subscript", nullptr, [](Document& d) { return hello(d).font().subscript() == kTrue; },
     "Subscript"},
    {u"Superscript", [](Document& d) { hello(d).font().setSubscript(kTrue); },
     [](Document& d) {
       // Superscript on subscript text switches subscript off, so the two never hold together on
       // the range.
       return hello(d).font().superscript() == kTrue && hello(d).font().subscript() == 0;
     },
     "Superscript"},
    {u"centerpara", nullptr,
     [](Document& d) { return para(d).alignment() == int(ParagraphAlignment::center); }, "Center"},
    {u"rightpara", nullptr,
     [](Document& d) { return para(d).alignment() == int(ParagraphAlignment::right); },
     "Align Right"},
    {u"justifypara", nullptr,
     [](Document& d) { return para(d).alignment() == int(ParagraphAlignment::justify); },
     "Justify"},
    {u"leftpara", [](Document& d) { para(d).setAlignment(ParagraphAlignment::right); },
     [](Document& d) { return para(d).alignment() == int(ParagraphAlignment::left); },
     "Align Left"},
    {u"SpacePara15", nullptr,
     [](Document& d) { return para(d).lineSpacingRule() == int(LineSpacingRule::onePtFive); },
     "Line Spacing"},
    {u"SpacePara2", nullptr,
     [](Document& d) { return para(d).lineSpacingRule() == int(LineSpacingRule::dbl); },
     "Line Spacing"},
    {u"SpacePara1", [](Document& d) { para(d).setLineSpacingRule(LineSpacingRule::dbl); },
     [](Document& d) { return para(d).lineSpacingRule() == int(LineSpacingRule::single); },
     "Line Spacing"},
    {u"IncreaseIndent", [](Document& d) { para(d).setLeftIndent(10); },
     [](Document& d) { return para(d).leftIndent() == 36.0f; }, "Increase Indent"},
    {u"DecreaseIndent", [](Document& d) { para(d).setLeftIndent(80); },
     [](Document& d) { return para(d).leftIndent() == 72.0f; }, "Decrease Indent"},
    {u"DecreaseIndent", nullptr, [](Document& d) { return para(d).leftIndent() == 0.0f; },
     "Decrease Indent"},
    {u"HangingIndent", nullptr,
     [](Document& d) {
       // From no indent this gives left 36 and first line -36. Indents move by 36-point stops, as
       // the rows above show: IncreaseIndent takes 10 to 36, DecreaseIndent takes 80 to 72, and 0
       // stays 0.
       return para(d).leftIndent() == 36.0f && para(d).firstLineIndent() == -36.0f;
     },
     "Hanging Indent"},
    {u"Unhang",
     [](Document& d) {
       para(d).setLeftIndent(72);
       para(d).setFirstLineIndent(-72);
     },
     [](Document& d) {
       // Unhang moves 72/-72 back one stop to 36/-36.
       return para(d).leftIndent() == 36.0f && para(d).firstLineIndent() == -36.0f;
     },
     "Unhang"},
    {u"ResetChar",
     [](Document& d) {
       hello(d).setBold(kTrue);
       // ResetChar drops both, back to not bold and 12 points.
       hello(d).font().setSize(20);
     },
     [](Document& d) { return hello(d).bold() == 0 && hello(d).font().size() == 12.0f; },
     "Reset Character"},
    {u"ResetPara",
     [](Document& d) {
       para(d).setAlignment(ParagraphAlignment::center);
       para(d).setLeftIndent(36);
     },
     [](Document& d) {
       // ResetPara restores left alignment and a zero indent.
       return para(d).alignment() == int(ParagraphAlignment::left) && para(d).leftIndent() == 0;
     },
     "Reset Paragraph"},
    {u"Highlight", nullptr,
     [](Document& d) { return hello(d).highlightColorIndex() == int(ColorIndex::yellow); },
     "Highlight"},
    {u"Highlight", [](Document& d) { hello(d).setHighlightColorIndex(ColorIndex::yellow); },
     [](Document& d) { return hello(d).highlightColorIndex() == int(ColorIndex::noHighlight); },
     "Highlight"},
};

TEST(BuiltInCommandsTest, EachCommandDoesItsWorkOnTheSelection) {
  for (const auto& c : kCases) {
    // A new application per case keeps the documents, options and undo state of one case out of
    // the next.
    Application app;
    auto doc = app.documents().add();
    doc->content().setText(u"Hello world");
    // Setup runs before the selection is set and before the history is cleared, so its own edits
    // never count as the command's entry.
    if (c.prepare) c.prepare(*doc);
    doc->selection().setRange(0, 5);
    // Clearing makes the command's action the only undo entry, which the size check of 1 relies
    // on.
    doc->undoHistory().clear();

    RunResult r = app.run(c.name);
    ASSERT_TRUE(r.ok()) << utf8(c.name) << ": " << utf8(r.message);
    EXPECT_TRUE(c.done(*doc)) << utf8(c.name);
    ASSERT_EQ(doc->undoHistory().undoNames().size(), 1u) << utf8(c.name);
    EXPECT_EQ(utf8(doc->undoHistory().undoNames().front()), c.undoName) << utf8(c.name);
    // The command can be repeated, as Word's Repeat offers it.
    EXPECT_EQ(utf8(doc->undoHistory().repeatName()), c.undoName) << utf8(c.name);
  }
}

TEST(BuiltInCommandsTest, RunFindsMacrosFirstAndRefusesWhatCannotRun) {
  Application app;
  // An unknown name fails, and a document command with no document open fails with
  // kNoDocumentOpen.
  EXPECT_FALSE(app.run(u"NoSuchCommand").ok());
  EXPECT_EQ(app.run(u"Bold").number, Error::kNoDocumentOpen);

  // The status bar needs no document; running it twice shows it again.
  EXPECT_TRUE(app.displayStatusBar());
  // The status bar starts shown; each run flips it, and the lower-case name runs the same command.
  EXPECT_TRUE(app.run(u"ViewStatusBar").ok());
  EXPECT_FALSE(app.displayStatusBar());
  EXPECT_TRUE(app.run(u"viewstatusbar").ok());
  EXPECT_TRUE(app.displayStatusBar());

  auto doc = app.documents().add();
  doc->content().setText(u"Hello");
  doc->selection().setRange(0, 5);
  // A macro named Bold in the document's project is found before the built-in command. Running
  // Bold therefore executes the empty macro, and the text stays not bold.
  doc->vbProject().addComponent(ComponentType::standardModule, u"Module1",
                                u"Sub Bold()\r\nEnd Sub\r\n");
  RunResult r = app.run(u"Bold");
  EXPECT_TRUE(r.ok()) << utf8(r.message);
  EXPECT_EQ(doc->range(0, 5).bold(), 0);

  // With no highlight present, Highlight takes its colour from the application options, here
  // turquoise rather than the yellow seen in kCases.
  app.options().setDefaultHighlightColorIndex(ColorIndex::turquoise);
  EXPECT_TRUE(app.run(u"Highlight").ok());
  EXPECT_EQ(doc->range(0, 5).highlightColorIndex(), int(ColorIndex::turquoise));

  // Under read-only protection the command is refused with kNotAvailable and changes nothing.
  doc->protect(ProtectionType::allowOnlyReading);
  EXPECT_EQ(app.run(u"Italic").number, Error::kNotAvailable);
  EXPECT_EQ(doc->range(0, 5).italic(), 0);
}

}  // namespace
}  // namespace word
