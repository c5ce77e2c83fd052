// The Index and Tables, Format Picture and Theme dialogs, and the object-model members they
// act through.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/number.h"
#include "platform/forms/buttons.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/scripted_session.h"
#include "platform/forms/text_box.h"
#include "platform/word/application/application.h"
#include "platform/word/dialogs/builtin_dialogs.h"
#include "platform/word/document/fields.h"
#include "platform/word/document/font.h"
#include "platform/word/document/rich_text.h"
#include "platform/word/document/shapes.h"
#include "platform/word/document/themes.h"
#include "platform/word/document/toc.h"
#include "platform/word/document/units.h"
#include "platform/word/hosted_app.h"
#include "platform/word/word_test_util.h"

namespace word {
namespace {

using testing::errorOf;
using testing::utf8;

struct InsertDialogTest : testing::HostedAppTest {
  // An empty first paragraph for the table, then three headings; the third starts page 2.
  std::shared_ptr<Document> headed() {
    // The table is inserted at the empty first paragraph; Intro and Results are level 1 and
    // Methods is level 2. The undo history is cleared so that a test's first undo reaches exactly
    // this state.
    auto doc = app.documents().add();
    doc->content().setText(u"\rIntro\rtext\rMethods\rtext\rResults\rtext");
    Paragraphs p = doc->content().paragraphs();
    p.item(2).format().set(ParaProp::outlineLevel, 1);
    p.item(4).format().set(ParaProp::outlineLevel, 2);
    p.item(6).format().set(ParaProp::outlineLevel, 1);
    p.item(6).format().set(ParaProp::pageBreakBefore, 1);
    doc->undoHistory().clear();
    doc->range(0, 0).select();
    return doc;
  }

  // Registers the script to run when the dialog window named "Dialog" plus the id opens, then
  // shows it and returns its result; in these tests, Cancel gives 0 and OK gives -1.
  std::int32_t show(std::int32_t id, std::function<void(forms::User&)> script) {
    s.host.whenShown(u"Dialog" + base::cstr(id), std::move(script));
    return app.dialogs().item(id).show();
  }
};

// Text of the first table of contents in UTF-8; item indices start at 1.
std::string tocText(Document& doc) { return utf8(doc.tablesOfContents().item(1).range().text()); }

TEST_F(InsertDialogTest, IndexAndTablesListsTheHeadingsWithTheirPages) {
  auto doc = headed();
  // Cancel must leave neither a table nor a bare TOC field behind.
  EXPECT_EQ(show(473, [](forms::User& u) { u.click(u"Cancel"); }), 0);
  EXPECT_EQ(doc->tablesOfContents().count(), 0);
  EXPECT_EQ(doc->fields().count(), 0);

  EXPECT_EQ(show(473,
                 [](forms::User& u) {
                   EXPECT_TRUE(u.get<forms::CheckBox>(u"IncludePgNum").value());
                   // By default the dialog offers levels 1 to 3, so "To" reads 3, matching the
                   // field's \o "1-3".
                   EXPECT_EQ(u.get<forms::ComboBox>(u"To").text(), u"3");
                   u.click(u"OK");
                 }),
            -1);
  ASSERT_EQ(doc->tablesOfContents().count(), 1);
  // Results shows page 2 because of the page break that headed() sets before it.
  EXPECT_EQ(tocText(*doc), "Intro\t1\rMethods\t1\rResults\t2\r");
  Field f = doc->fields().item(1);
  EXPECT_EQ(f.type(), FieldType::toc);
  EXPECT_EQ(utf8(f.code().text()), " TOC \\o \"1-3\" \\h \\z \\u ");

  // Each entry is body text, indented by its level, its number at the right margin after dots.
  Paragraphs entries = doc->tablesOfContents().item(1).range().paragraphs();
  // Item 2 is the Methods entry, a level-2 heading indented by 12 points; outline level 10 marks
  // it as body text rather than a heading.
  EXPECT_EQ(entries.item(2).format().get(ParaProp::leftIndent), 12);
  EXPECT_EQ(entries.item(2).format().get(ParaProp::outlineLevel), 10);
  std::vector<TabStop> tabs = entries.item(1).range().paragraphFormat().tabStops();
  ASSERT_EQ(tabs.size(), 1u);
  EXPECT_EQ(tabs[0], (TabStop{432, 2, 1}));  // 612 - 90 - 90 points

  // One step to undo, as Word's.
  doc->undo();
  EXPECT_EQ(doc->fields().count(), 0);
  // Content text carries the final paragraph mark, so a trailing "\r" appears that setText was not
  // given.
  EXPECT_EQ(utf8(doc->content().text()), "\rIntro\rtext\rMethods\rtext\rResults\rtext\r");
}

// One parameter set: the name labels the case, change runs in the dialog before OK, and code and
// entries are the expected field code and table text.
struct TocCase {
  const char* name;
  std::function<void(forms::User&)> change;
  std::string code;
  std::string entries;
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const TocCase& c, std::ostream* os) { *os << c.name; }

class TocOptionTest : public InsertDialogTest, public ::testing::WithParamInterface<TocCase> {};

TEST_P(TocOptionTest, TheFieldCodeAndEntriesFollowTheOptions) {
  auto doc = headed();
  const TocCase& c = GetParam();
  EXPECT_EQ(show(473,
                 [&](forms::User& u) {
                   c.change(u);
                   u.click(u"OK");
                 }),
            -1);
  EXPECT_EQ(utf8(doc->fields().item(1).code().text()), c.code);
  EXPECT_EQ(tocText(*doc), c.entries);
}

INSTANTIATE_TEST_SUITE_P(
    Options, TocOptionTest,
    ::testing::Values(TocCase{"no page numbers", [](forms::User& u) { u.click(u"IncludePgNum"); },
                              " TOC \\o \"1-3\" \\h \\z \\n \\u ", "Intro\rMethods\rResults\r"},
                      TocCase{"numbers after the text",
                              [](forms::User& u) {
                                // With right alignment and hyperlinks both off, \h \z are dropped,
                                // \p " " is added and each number follows its heading after a
                                // space.
                                u.click(u"RightAlignPgNum");
                                u.click(u"Hyperlinks");
                              },
                              " TOC \\o \"1-3\" \\p \" \" \\u ", "Intro 1\rMethods 1\rResults 2\r"},
                      TocCase{"first level only", [](forms::User& u) { u.chooseRow(u"To", 0); },
                              " TOC \\o \"1-1\" \\h \\z \\u ", "Intro\t1\rResults\t2\r"}),
    [](const ::testing::TestParamInfo<TocCase>& info) {
      // gtest test names allow no spaces, so each space becomes an underscore.
      std::string n = info.param.name;
      std::replace(n.begin(), n.end(), ' ', '_');
      return n;
    });

TEST_F(InsertDialogTest, ATableOfContentsFollowsItsHeadingsWhenUpdated) {
  auto doc = headed();
  TocOptions o;
  o.lowerHeadingLevel = 2;
  TableOfContents toc = doc->tablesOfContents().add(doc->range(0, 0), o);
  EXPECT_EQ(toc.lowerHeadingLevel(), 2);
  // Tables added through the object model right-align numbers but, unlike the dialog's default,
  // use no hyperlinks.
  EXPECT_TRUE(toc.rightAlignPageNumbers());
  EXPECT_FALSE(toc.useHyperlinks());

  // A new heading and a heading moved to another page show once the fields are updated.
  Paragraph methods = doc->content().paragraphs().item(7);  // after 3 entries and the table's end
  ASSERT_EQ(utf8(methods.range().text()), "Methods\r");
  // Moving Methods to a new page pushes Results along with it: Methods goes to page 2 and Results
  // to page 3.
  methods.format().set(ParaProp::pageBreakBefore, 1);
  // One before the end puts the insertion point ahead of the final paragraph mark, so "\rSummary"
  // becomes a new last paragraph.
  std::int64_t end = doc->content().end() - 1;
  doc->range(end, end).insertAfter(u"\rSummary");
  doc->content().paragraphs().last().format().set(ParaProp::outlineLevel, 2);
  EXPECT_EQ(tocText(*doc), "Intro\t1\rMethods\t1\rResults\t2\r") << "not before the update";
  doc->fields().update();
  // Summary, at level 2 and within the table's 1-2 range, lands on page 3 with Results.
  EXPECT_EQ(tocText(*doc), "Intro\t1\rMethods\t2\rResults\t3\rSummary\t3\r");

  // Taken from inside the table, the dialog shows its settings and OK replaces it.
  doc->tablesOfContents().item(1).range().characters().first().select();
  // With the selection inside the table, the dialog loads that table's settings ("To" 2,
  // hyperlinks off), and OK replaces the table instead of adding a second one.
  EXPECT_EQ(show(473,
                 [](forms::User& u) {
                   EXPECT_EQ(u.get<forms::ComboBox>(u"To").text(), u"2");
                   EXPECT_FALSE(u.get<forms::CheckBox>(u"Hyperlinks").value());
                   u.chooseRow(u"To", 0);
                   u.click(u"OK");
                 }),
            -1);
  EXPECT_EQ(doc->tablesOfContents().count(), 1);
  EXPECT_EQ(tocText(*doc), "Intro\t1\rResults\t3\r");

  doc->tablesOfContents().item(1).delete_();
  EXPECT_EQ(doc->fields().count(), 0);
  // Deleting the table removes its field too, so no first item remains.
  EXPECT_EQ(errorOf([&] { doc->tablesOfContents().item(1); }), Error::kNoSuchMember);
}

TEST_F(InsertDialogTest, ATableOfContentsWithoutHeadingsSaysSo) {
  auto doc = app.documents().add();
  doc->content().setText(u"plain\rtext");
  doc->tablesOfContents().add(doc->range(0, 0));
  EXPECT_EQ(tocText(*doc), "No table of contents entries found.");
  TocOptions backwards;
  backwards.upperHeadingLevel = 3;
  backwards.lowerHeadingLevel = 2;
  // An upper level greater than the lower one is rejected rather than swapped.
  EXPECT_EQ(errorOf([&] { doc->tablesOfContents().add(doc->range(0, 0), backwards); }),
            Error::kValueOutOfRange);
}

TEST_F(InsertDialogTest, FormatPictureResizesTheSelectedPicture) {
  auto doc = app.documents().add();
  doc->content().setText(u"a picture: ");
  // "a picture: " is 11 characters, so position 11 is the end of the text.
  InlineShape pic = doc->inlineShapes().add(InlineShapeType::picture, doc->range(11, 11));
  pic.setWidth(144);  // locked: 144 x 144
  doc->undoHistory().clear();
  pic.range().select();

  EXPECT_EQ(show(960,
                 [](forms::User& u) {
                   u.type(u"Height", u"36");
                   u.click(u"Cancel");
                 }),
            0);
  EXPECT_EQ(pic.height(), 144);

  // With the aspect ratio locked the width follows the height.
  EXPECT_EQ(show(960,
                 [](forms::User& u) {
                   EXPECT_TRUE(u.get<forms::CheckBox>(u"LockAspectRatio").value());
                   // 200 percent at 144 points means the picture's own size is 72 points.
                   EXPECT_EQ(u.get<forms::TextBox>(u"ScaleWidth").text(), u"200");
                   u.type(u"Height", u"36");
                   u.click(u"OK");
                 }),
            -1);
  EXPECT_EQ(pic.height(), 36);
  EXPECT_EQ(pic.width(), 36);
  // 36 of the 72-point original is 50 percent; the lock then sets the width to 36 as well.
  EXPECT_EQ(pic.scaleHeight(), 50);

  // Unlocked, a scale changes its side alone.
  EXPECT_EQ(show(960,
                 [](forms::User& u) {
                   u.click(u"LockAspectRatio");
                   u.type(u"ScaleWidth", u"150");
                   u.click(u"OK");
                 }),
            -1);
  EXPECT_FALSE(pic.lockAspectRatio());
  // 150 percent of the 72-point original is 108, while the height stays at 36.
  EXPECT_EQ(pic.width(), 108);
  EXPECT_EQ(pic.height(), 36);

  // A copy keeps the size it came with and the lock.
  Range end = doc->range(0, 0);
  insertRich(end, copyRich(pic.range()), true, u"Paste");
  // The copy is pasted at position 0, ahead of the original, so it becomes item 1.
  InlineShape copy = doc->inlineShapes().item(1);
  EXPECT_EQ(copy.scaleWidth(), 150);
  EXPECT_FALSE(copy.lockAspectRatio());
  doc->undo();

  // After the paste is undone, this undo reverts the unlock and rescale dialog in one step; the
  // next reverts the first resize. The cancelled dialog left no step to undo.
  doc->undo();
  EXPECT_EQ(pic.width(), 36);
  EXPECT_TRUE(pic.lockAspectRatio());
  doc->undo();
  EXPECT_EQ(pic.width(), 144);
  EXPECT_EQ(pic.height(), 144);
  EXPECT_EQ(errorOf([&] { pic.setHeight(0); }), Error::kValueOutOfRange);

  // Without a picture in the selection there is nothing to format.
  doc->range(0, 1).select();
  EXPECT_EQ(errorOf([&] {
              show(960, [](forms::User& u) {
                u.type(u"Width", u"10");
                u.click(u"OK");
              });
            }),
            Error::kNotAvailable);
}

TEST_F(InsertDialogTest, ThemeColoursThePagesAndSetsTheBodyFont) {
  auto doc = app.documents().add();
  doc->content().setText(u"body and heading");
  // Positions 9 to 16 cover "heading"; it gets a font of its own, while "body and" keeps the
  // default.
  doc->range(9, 16).font().setName(u"Arial");
  doc->undoHistory().clear();
  EXPECT_EQ(utf8(doc->activeTheme()), "none");

  EXPECT_EQ(show(855,
                 [](forms::User& u) {
                   EXPECT_EQ(u.get<forms::ComboBox>(u"Theme").text(), u"(No Theme)");
                   // Row 0 of the combo is "(No Theme)", so row n picks themes()[n - 1]; row 2 is
                   // the Meadow theme.
                   u.chooseRow(u"Theme", 2);
                   u.click(u"Cancel");
                 }),
            0);
  EXPECT_EQ(utf8(doc->activeTheme()), "none");
  // Cancel leaves both the theme and the automatic page colour unchanged.
  EXPECT_EQ(doc->backgroundColor(), static_cast<std::int32_t>(Color::automatic));

  EXPECT_EQ(show(855,
                 [](forms::User& u) {
                   u.chooseRow(u"Theme", 2);
                   u.click(u"OK");
                 }),
            -1);
  const Theme& meadow = themes()[1];
  EXPECT_EQ(utf8(doc->activeTheme()), "meadow");
  EXPECT_EQ(utf8(doc->activeThemeDisplayName()), "Meadow");
  EXPECT_EQ(doc->backgroundColor(), meadow.background);
  EXPECT_EQ(doc->range(0, 8).font().name(), meadow.bodyFont);
  EXPECT_EQ(utf8(doc->range(9, 16).font().name()), "Arial") << "a font of its own stays";

  // Another theme takes the body text on; none gives it the default font back.
  doc->applyTheme(u"Slate 011");
  // Applying a theme by name replaces the body font again but leaves the explicit Arial alone.
  EXPECT_EQ(doc->range(0, 8).font().name(), themes()[3].bodyFont);
  EXPECT_EQ(show(855,
                 [](forms::User& u) {
                   u.chooseRow(u"Theme", 0);
                   u.click(u"OK");
                 }),
            -1);
  EXPECT_EQ(utf8(doc->activeTheme()), "none");
  EXPECT_EQ(utf8(doc->range(0, 8).font().name()), "Times New Roman");
  EXPECT_EQ(doc->backgroundColor(), static_cast<std::int32_t>(Color::automatic));

  // Two undos reverse the dialog's removal of the theme and then the applyTheme call, so each
  // counts as one step, and Meadow's body font returns.
  doc->undo(2);
  EXPECT_EQ(utf8(doc->activeTheme()), "meadow");
  EXPECT_EQ(doc->range(0, 8).font().name(), meadow.bodyFont);
  EXPECT_EQ(errorOf([&] { doc->applyTheme(u"no such theme"); }), Error::kBadParameter);
}

}  // namespace
}  // namespace word
