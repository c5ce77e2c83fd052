// Data Collector: the description of a Find, the search step, the run into a result document
// and the dialog's checks and keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text.h"
#include "platform/system/xdg.h"
#include "platform/word/application/application.h"
#include "platform/word/document/document.h"
#include "platform/word/document/fields.h"
#include "platform/word/document/find.h"
#include "platform/word/document/range.h"
#include "platform/word/document/sections.h"
#include "platform/word/document/selection.h"
#include "platform/word/document/shapes.h"
#include "platform/word/document/tables.h"
#include "wordtools/documents/collector_description.h"
#include "wordtools/documents/collector_form.h"
#include "wordtools/documents/collector_run.h"
#include "wordtools/documents/collector_search.h"
#include "wordtools/documents/documents_state.h"
#include "wordtools/documents/documents_tools.h"
#include "wordtools/framework/progress_runner.h"
#include "wordtools/framework/tool_fixture.h"

namespace wordtools::documents {
namespace {

// Routes the fake tool host's engine runs and commands to the documents module's own runtoolengine
// and runcommand, so a run or command started through dctx reaches the code under test rather than
// a stub.
class DocumentsTools : public testing::FakeTools {
 public:
  void runtoolengine(ToolContext& ctx, std::u16string_view name, ProgressRunner& runner) override {
    documents::runtoolengine(ctx, name, runner);
  }
  void runcommand(ToolContext& ctx, Tool tool) override { documents::runcommand(ctx, tool); }
};

class CollectorTest : public testing::ToolTest {
 protected:
  DocumentsTools tools;
  // Members are built in declaration order, so tools exists before dctx takes a reference to it;
  // moving tools below this line would hand the context an unbuilt object.
  ToolContext dctx{word, host, registry, files, units, state, tools, keyboard};

  // Returns the collector settings by reference inside the shared state, so what a test writes
  // here is what the search, run and form code read back.
  DataCollectorValues& values() { return documentsState(state).datacollector; }

  // Column markers by type; "Text / Format" markers look for the text given after a '='
  // ("Text / Format=Name : ").
  void setcolumns(const std::vector<std::array<std::u16string, 3>>& columns) {
    // Rebuilds the whole marker table for each call: assign replaces every earlier column, so
    // markers and Find settings from a previous case cannot leak into the next one.
    DataCollectorValues& v = values();
    v.collectcolumns = static_cast<std::int32_t>(columns.size());
    v.markertable.assign(columns.size(), {});
    v.findsettings.assign(columns.size(), {});
    for (std::size_t c = 0; c < columns.size(); ++c) {
      for (std::size_t m = 0; m < 3; ++m) {
        std::u16string type = columns[c][m];
        // Only the first '=' splits, so "Text / Format=Name : " gives type "Text / Format" and
        // Find text "Name : "; a type without '=' keeps its default, empty FindSettings.
        const std::size_t eq = type.find(u'=');
        if (eq != std::u16string::npos) {
          DataCollectorValues::FindSettings fs;
          fs.text = type.substr(eq + 1);
          v.findsettings[c][m] = fs;
          type.resize(eq);
        }
        v.markertable[c][m].type = type;
      }
    }
  }

  // Each call adds a new document to the application's collection, so tests that call it more than
  // once hold several documents.
  std::shared_ptr<word::Document> source(std::u16string_view text) {
    auto doc = word.documents().add();
    doc->content().setText(text);
    return doc;
  }
};

// ---- Description ----------------------------------------------------------------------------

TEST_F(CollectorTest, DescribesTheFindsFormat) {
  struct Case {
    const char* name;
    std::function<void(word::Find&)> set;
    word::MeasurementUnit unit;
    std::u16string expected;
  };
  const auto cm = word::MeasurementUnit::centimeters;
  // The expected strings show the conversions: a colour packs red + green×256 + blue×65536, so
  // 1,2,3 reads back as RGB(1,2,3), and -16777216 reads as Auto; indents go from points to
  // centimetres at 2.54/72, so 18 pt is 0.635 shown as 0.63; the two spaces after "Indent:" are
  // part of the expected text.
  const Case cases[] = {
      {"nothing", [](word::Find&) {}, cm, u""},
      {"not bold", [](word::Find& f) { f.font().setBold(0); }, cm, u"Font (Not Bold)"},
      {"name size bold",
       [](word::Find& f) {
         f.font().setNameOther(u"Arial");
         f.font().setSize(10.5f);
         f.font().setBold(word::kTrue);
       },
       cm, u"Font (Arial, Size: 10.5 pt, Bold)"},
      {"auto colour", [](word::Find& f) { f.font().setColor(-16777216); }, cm,
       u"Font (Color: Auto)"},
      {"custom colour", [](word::Find& f) { f.font().setColor(1 + 2 * 256 + 3 * 65536); }, cm,
       u"Font (Color: Custom Color RGB(1,2,3))"},
      {"light orange", [](word::Find& f) { f.font().setColor(255 + 153 * 256); }, cm,
       u"Font (Color: Light Orange)"},
      {"underline colour auto", [](word::Find& f) { f.font().setUnderlineColor(-16777216); }, cm,
       u"Font (Underline Color: Auto)"},
      {"hanging", [](word::Find& f) { f.paragraphFormat().setFirstLineIndent(-18); }, cm,
       u"Paragraph (Indent:  Hanging: 0.63 cm)"},
      {"left and first",
       [](word::Find& f) {
         f.paragraphFormat().setLeftIndent(36);
         f.paragraphFormat().setFirstLineIndent(18);
       },
       cm, u"Paragraph (Indent:  Left: 1.27 cm First: 0.63 cm)"},
      {"exactly",
       [](word::Find& f) {
         // With the exactly rule the spacing is shown in points as set, 14 pt.
         f.paragraphFormat().setLineSpacingRule(word::LineSpacingRule::exactly);
         f.paragraphFormat().setLineSpacing(14);
       },
       cm, u"Paragraph (Line Spacing Exactly 14 pt)"},
      {"multiple",
       [](word::Find& f) {
         // With the multiple rule the spacing in points is divided by 12 to give lines: 14.4 / 12
         // = 1.2 li.
         f.paragraphFormat().setLineSpacingRule(word::LineSpacingRule::multiple);
         f.paragraphFormat().setLineSpacing(14.4f);
       },
       cm, u"Paragraph (Line Spacing Multiple 1.2 li)"},
      {"points unrounded", [](word::Find& f) { f.paragraphFormat().setLeftIndent(10.25f); },
       word::MeasurementUnit::points, u"Paragraph (Indent:  Left: 10.25 pt)"},
      {"english", [](word::Find& f) { f.setLanguageIdOther(1033); }, cm, u"English (U.S.)"},
      {"chinese prc", [](word::Find& f) { f.setLanguageIdOther(2052); }, cm, u"Chinese (PRC)"},
      {"chinese taiwan", [](word::Find& f) { f.setLanguageIdOther(1028); }, cm,
       u"Chinese (Taiwan)"},
      {"hyphenate", [](word::Find& f) { f.paragraphFormat().setHyphenation(word::kTrue); }, cm,
       u"Paragraph (Hyphenate)"},
      {"don't hyphenate", [](word::Find& f) { f.paragraphFormat().setHyphenation(0); }, cm,
       u"Paragraph (Don't Hyphenate)"},
      {"no proofing and highlight",
       [](word::Find& f) {
         // Proofing and highlight are described as bare words joined by ", ", with no "Font" or
         // "Paragraph" group around them.
         f.setNoProofing(word::kTrue);
         f.setHighlight(1);
       },
       cm, u"No Proofing, Highlight"},
  };
  auto doc = source(u"x");
  for (const Case& c : cases) {
    word::Find& find = word.selection().find();
    // The same Find object serves every case, so its formatting is cleared and its paragraph
    // format replaced by a fresh one; without both, indents or spacing from one case would appear
    // in the next case's description.
    find.clearFormatting();
    find.paragraphFormat() = word::ParagraphFormat();
    c.set(find);
    // Both sides are compared as UTF-8 so a failure prints readable text, and the case name tells
    // which row failed.
    EXPECT_EQ(base::toUtf8(describefindformat(find, c.unit)), base::toUtf8(c.expected)) << c.name;
  }
}

TEST_F(CollectorTest, MarkerTextJoinsFindTextAndFormat) {
  // A Find text is wrapped as "Text (…)", an empty part is left out, and when both parts are
  // present they are joined by ", ", text first.
  EXPECT_EQ(markerdescription(u"Total", u""), u"Text (Total)");
  EXPECT_EQ(markerdescription(u"", u"Font (Bold)"), u"Font (Bold)");
  EXPECT_EQ(markerdescription(u"Total", u"Font (Arial, Bold)"),
            u"Text (Total), Font (Arial, Bold)");
}

// ---- Search step --------------------------------------------------------------------------

struct Found {
  bool failed;
  std::int64_t start, end;
};

TEST_F(CollectorTest, SearchStepFindsTheNextMarkerOfItsType) {
  // "ab" then a date field, "cd", a time field, " Name : x" and a paragraph, a second page.
  auto doc = source(u"ab cd Name : x\rName : y\r");
  // The later field is inserted first so that offset 2 still points at the space after "ab";
  // inserting the date first would shift the characters after it and move offset 5.
  doc->fields().add(doc->range(5, 5), word::FieldType::time);
  doc->fields().add(doc->range(2, 2), word::FieldType::date);
  // The text is read again after the fields are in, so the offsets that at() returns count the
  // field characters too.
  const std::u16string text = doc->content().text();
  const auto at = [&](std::u16string_view t) { return static_cast<std::int64_t>(text.find(t)); };
  struct Case {
    const char* name;
    std::u16string type;
    std::int64_t from;
    bool failed;
  };
  // "text never wraps" searches for "ab" starting after it and expects failure, so a search does
  // not return to the start of the document; "text" starts one character before "Name : y", on the
  // paragraph mark, so only the second "Name : " can match.
  const Case cases[] = {
      {"date field from the start", u"Date Field", 0, false},
      {"time field skips the date field", u"Time Field", 0, false},
      {"no date field after it", u"Date Field", at(u"cd"), true},
      {"any field", u"Field", at(u"cd"), false},
      {"text", u"Text / Format=Name : ", at(u"Name : y") - 1, false},
      {"text never wraps", u"Text / Format=ab", at(u"cd"), true},
      {"no table", u"Table", 0, true},
      {"no picture", u"Graphic", 0, true},
  };
  for (const Case& c : cases) {
    // Only the middle marker, the datum, is given a type; the 1 and 2 passed below pick column 1
    // and that marker.
    setcolumns({{u"Not Specified", c.type, u"Not Specified"}});
    doc->range(c.from, c.from).select();
    bool failed = false;
    // 77 and -5 are markers for "untouched": a failed search must leave awal as it was, while a
    // success sets it to the end of the match.
    std::int64_t awal = 77, start = -5, end = -5;
    cariyangdikopi(dctx, 1, 2, failed, awal, start, end);
    EXPECT_EQ(failed, c.failed) << c.name;
    if (c.failed) {
      EXPECT_EQ(awal, 77) << c.name;
      continue;
    }
    // On success awal equals end, the point from which the next step resumes, and the match never
    // begins before the selection the step started from.
    EXPECT_EQ(awal, end) << c.name;
    EXPECT_GE(start, c.from) << c.name;
    const std::u16string found = doc->range(start, end).text();
    if (c.type.starts_with(u"Text")) {
      EXPECT_EQ(base::toUtf8(found), "Name : ") << c.name;
    }
    // Date and time types must yield a range holding exactly one field of that type; the plain
    // "Field" type accepts any field, so its match is not checked here.
    if (c.type != u"Field" && !c.type.starts_with(u"Text")) {
      word::Fields fields = doc->range(start, end).fields();
      ASSERT_EQ(fields.count(), 1) << c.name;
      EXPECT_EQ(fields.item(1).type(),
                c.type == u"Date Field" ? word::FieldType::date : word::FieldType::time)
          << c.name;
    }
  }
}

TEST_F(CollectorTest, SearchStepFindsItemsAtTheVeryStart) {
  auto doc = source(u"x\r");
  // The table starts at offset 0, which checks that an item beginning exactly where the selection
  // sits is found and not skipped.
  doc->tables().add(doc->range(0, 0), 1, 1);
  setcolumns({{u"Not Specified", u"Table", u"Not Specified"}});
  doc->range(0, 0).select();
  bool failed = false;
  std::int64_t awal = 0, start = -1, end = -1;
  cariyangdikopi(dctx, 1, 2, failed, awal, start, end);
  EXPECT_FALSE(failed);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, doc->tables().item(1).range().end());
}

TEST_F(CollectorTest, SearchStepKeepsParagraphAndPage) {
  auto doc = source(u"Name : a b\rc\rName : d\r");
  // The page break goes before the second "Name : d", so the datum "d" lies on page 2 while "b^pc"
  // stays on page 1.
  doc->range(static_cast<std::int64_t>(doc->content().text().find(u"Name : d")),
             static_cast<std::int64_t>(doc->content().text().find(u"Name : d")))
      .insertBreak(word::BreakType::page);
  const std::u16string text = doc->content().text();
  // ^p is Word's Find code for a paragraph mark, so the first column's datum "b^pc" spans the mark
  // between "b" and "c".
  setcolumns({{u"Text / Format=Name : ", u"Text / Format=b^pc", u"Not Specified"},
              {u"Text / Format=Name : ", u"Text / Format=d", u"Not Specified"}});
  // A datum across a paragraph mark fails with the same-paragraph option.
  values().sameparagraph = true;
  doc->range(0, 0).select();
  bool failed = false;
  std::int64_t awal = 0, start = 0, end = 0;
  cariyangdikopi(dctx, 1, 2, failed, awal, start, end);
  EXPECT_TRUE(failed);
  EXPECT_EQ(awal, 0);
  values().sameparagraph = false;
  // The second datum of a row on another page than the first fails with the same-page option.
  values().samepage = true;
  // rowpage 1 says the row's first datum was on page 1, so finding "d" on page 2 breaks the
  // same-page rule; with rowpage 0 the check is not applied and the step stores the datum's page,
  // 2.
  values().rowpage = 1;
  doc->range(0, 0).select();
  failed = false;
  cariyangdikopi(dctx, 2, 2, failed, awal, start, end);
  EXPECT_TRUE(failed);
  values().rowpage = 0;
  doc->range(0, 0).select();
  failed = false;
  cariyangdikopi(dctx, 2, 2, failed, awal, start, end);
  EXPECT_FALSE(failed);
  EXPECT_EQ(values().rowpage, 2);
}

// ---- Run --------------------------------------------------------------------------------

class CollectorRunTest : public CollectorTest {
 protected:
  // Records on two pages: "Name : …¶Occupation : …¶".
  std::shared_ptr<word::Document> records() {
    auto doc = source(
        u"Name : Ardo\rOccupation : Baker\rName : Sira\rOccupation : Weaver\r"
        u"Name : Olum\rOccupation : Potter\r");
    // The page break goes before the third record, so Ardo and Sira are on page 1 and Olum is on
    // page 2.
    const auto third = static_cast<std::int64_t>(doc->content().text().find(u"Name : Olum"));
    doc->range(third, third).insertBreak(word::BreakType::page);
    return doc;
  }
  void namesandoccupations() {
    // The datum marker is left unspecified: each datum is the text between its column's
    // before-text and the paragraph mark after it.
    setcolumns({{u"Text / Format=Name : ", u"Not Specified", u"Text / Format=^p"},
                {u"Text / Format=Occupation : ", u"Not Specified", u"Text / Format=^p"}});
  }
  std::shared_ptr<word::Document> run(std::shared_ptr<word::Document> doc,
                                      std::u16string_view from = u"All",
                                      std::u16string_view to = u"") {
    // The source is named by its full name and made active before the run; the result document is
    // looked up by the name the run stores, and an empty name means no result was made.
    values().collectsource = doc->fullName();
    doc->activate();
    startcollection(dctx, from, to);
    return values().collectresult.empty() ? nullptr : word.documents().item(values().collectresult);
  }
  static std::u16string tabletext(word::Document& doc) {
    std::u16string out;
    // Reads the result's first table row by row, cells joined by '|' and rows ended by '\n'; the
    // table's rows and columns count from 1.
    word::Table t = doc.tables().item(1);
    for (std::int32_t r = 1; r <= t.rows().count(); ++r) {
      for (std::int32_t c = 1; c <= t.columns().count(); ++c) {
        std::u16string cell = t.cell(r, c).range().text();
        cell.resize(cell.size() - 2);  // the end mark
        out += (c > 1 ? u"|" : u"") + cell;
      }
      out += u"\n";
    }
    return out;
  }
};

TEST_F(CollectorRunTest, FillsOneLinePerRecord) {
  namesandoccupations();
  values().addpagenumber = true;
  auto result = run(records());
  ASSERT_NE(result, nullptr);
  // The page number of each record leads its line, so Olum's line starts with 2 after the page
  // break.
  EXPECT_EQ(base::toUtf8(result->content().text()),
            // The row that found nothing leaves an empty paragraph in place of its tab.
            "1\tArdo\tBaker\r1\tSira\tWeaver\r2\tOlum\tPotter\r\r\r");
}

TEST_F(CollectorRunTest, FillsTableCellsAndKeepsThePageRange) {
  namesandoccupations();
  values().addpagenumber = true;
  values().pasteintable = true;
  // Limiting the range to page 1 through 1 keeps Ardo and Sira and drops Olum from page 2.
  auto result = run(records(), u"1", u"1");
  ASSERT_NE(result, nullptr);
  ASSERT_EQ(result->tables().count(), 1);
  EXPECT_EQ(base::toUtf8(tabletext(*result)), "1|Ardo|Baker\n1|Sira|Weaver\n");
  // The columns share the text width: page width less the margins, by three.
  word::PageSetup setup = result->sections().item(1).pageSetup();
  // Three columns share the width: the page number column and the two data columns; a 0.5 pt
  // tolerance absorbs rounding of the widths.
  const float share = (setup.pageWidth() - setup.leftMargin() - setup.rightMargin()) / 3;
  EXPECT_NEAR(result->tables().item(1).columns().item(3).width(), share, 0.5f);
}

TEST_F(CollectorRunTest, StopKeepsTheRowsSoFar) {
  namesandoccupations();
  // Clicking the first button of the form shown during the run stops it at once, so the result
  // holds only its final paragraph mark.
  host.whenShown(u"UserForm24", [](forms::User& u) { u.click(u"CommandButton1"); });
  auto result = run(records());
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(base::toUtf8(result->content().text()), "\r");
}

TEST_F(CollectorRunTest, GraphicStepWithoutInlinePictureEndsTheRun) {
  auto doc = source(u"a\rb\rc\r");
  doc->inlineShapes().add(word::InlineShapeType::picture, doc->range(0, 0));
  // A floating picture anchored further on: moving to it finds no inline picture.
  word::Range anchor = doc->range(4, 4);
  // The floating picture is anchored at offset 4, the start of "c", so the expected result text
  // shows whether that paragraph was copied.
  doc->shapes().addPicture(u"p.png", 10, 10, 20, 20, &anchor);
  setcolumns({{u"Not Specified", u"Graphic", u"Not Specified"}});
  auto result = run(doc);
  ASSERT_NE(result, nullptr);
  // Exactly one inline shape, the picture at offset 0, reaches the result document.
  EXPECT_EQ(result->inlineShapes().count(), 1);
  // Nothing but the one picture was copied: no text from where the floating one is anchored.
  EXPECT_EQ(result->content().text().find_first_of(u"abc"), std::u16string::npos)
      << base::toUtf8(result->content().text());
}

// ---- Dialog -------------------------------------------------------------------------------

class CollectorFormTest : public CollectorTest {
 protected:
  // The source is created before the form is loaded, so the form reads a one-page, text-only
  // document when it fills its lists.
  std::shared_ptr<word::Document> doc = source(u"Name : Ardo\rOccupation : Baker\r");
  std::shared_ptr<DataCollectorForm> form = forms::load<DataCollectorForm>(host, dctx);

  // The marker's Find as the user confirms it in Word's dialog.
  void findInDialog(std::u16string text) {
    // The handler runs when the form opens Word's Find dialog: it types the text, confirms with
    // Find Next so the Find holds it, then closes with Cancel.
    host.whenShown(u"Dialog112", [text](forms::User& u) {
      u.type(u"FindWhat", text);
      u.click(u"FindNext");
      u.click(u"Cancel");
    });
  }
  // Setting the combo's text triggers the form's own reaction to a new marker type, as choosing
  // from the list would.
  void choose(forms::ComboBox& combo, std::u16string_view text) {
    combo.setText(std::u16string(text));
  }
};

// The button is enabled when the datum has a marker, or when both before and after have one;
// before or after alone is not enough.
TEST_F(CollectorFormTest, OkOnlyForValidColumns) {
  struct Case {
    const char* name;
    std::u16string before, datum, after;
    bool ok;
  };
  const Case cases[] = {
      {"nothing", u"Not Specified", u"Not Specified", u"Not Specified", false},
      {"before only", u"Text / Format", u"Not Specified", u"Not Specified", false},
      {"after only", u"Not Specified", u"Not Specified", u"Text / Format", false},
      {"datum alone", u"Not Specified", u"Text / Format", u"Not Specified", true},
      {"before and after", u"Text / Format", u"Not Specified", u"Text / Format", true},
  };
  EXPECT_FALSE(form->CommandButton1.enabled()) << "fresh";
  for (const Case& c : cases) {
    auto& col = values().markertable[0];
    // Each marker of the first column gets a description, so the outcome of a case depends only on
    // the three types chosen.
    for (auto& m : col) m.description = u"Text (x)";
    choose(form->ComboBox2, c.before);
    choose(form->ComboBox3, c.datum);
    choose(form->ComboBox4, c.after);
    values().markercombo = u"combo2";
    form->checkcolumns();
    EXPECT_EQ(form->CommandButton1.enabled(), c.ok) << c.name;
  }
}

TEST_F(CollectorFormTest, OffersOnlyTheDocumentsKindsOfMarkers) {
  std::vector<std::u16string> items;
  for (std::int32_t i = 0; i < form->ComboBox2.listCount(); ++i) {
    items.push_back(form->ComboBox2.list(i));
  }
  // The document holds only text, so only the "Not Specified" and "Text / Format" marker kinds are
  // offered.
  EXPECT_EQ(items, (std::vector<std::u16string>{u"Not Specified", u"Text / Format"}));
  // One page: no "All", and the range is page 1 to 1.
  EXPECT_EQ(form->ComboBox6.listCount(), 1);
  EXPECT_EQ(form->ComboBox6.text(), u"1");
}

TEST_F(CollectorFormTest, FindTextsDecideTheBreakOptions) {
  struct Case {
    const char* name;
    std::int32_t columns, column, marker;
    std::u16string text;
    bool paragraph, page;
  };
  // A ^p ending a before-text or inside a text turns the paragraph option off, while one ending an
  // after-text leaves it on; ^m, Word's manual page break code, ending the after-text of the first
  // of two columns turns the page option off but not on the last column, and a single column turns
  // it off too.
  const Case cases[] = {
      {"before ends with ^p", 2, 1, 1, u"Name : ^p", false, true},
      {"after ends with ^p", 2, 1, 3, u"x^p", true, true},
      {"^p inside", 2, 1, 3, u"a^pb", false, true},
      {"last column after ends with ^m", 2, 2, 3, u"x^m", true, true},
      {"first column after ends with ^m", 2, 1, 3, u"x^m", true, false},
      {"one column", 1, 1, 3, u"x", true, false},
  };
  for (const Case& c : cases) {
    // Every column gets the datum "d", then one marker is overwritten with the case's type and
    // text.
    setcolumns(std::vector<std::array<std::u16string, 3>>(
        static_cast<std::size_t>(c.columns),
        {u"Not Specified", u"Text / Format=d", u"Not Specified"}));
    auto& v = values();
    v.markertable[c.column - 1][c.marker - 1].type = u"Text / Format";
    DataCollectorValues::FindSettings fs;
    fs.text = c.text;
    v.findsettings[c.column - 1][c.marker - 1] = fs;
    // Both boxes are enabled before each check, so an expected true shows the check left them on
    // rather than a previous case's state.
    form->CheckBox1.setEnabled(true);
    form->CheckBox2.setEnabled(true);
    form->checkbreakoptions();
    EXPECT_EQ(form->CheckBox1.enabled(), c.paragraph) << c.name;
    EXPECT_EQ(form->CheckBox2.enabled(), c.page) << c.name;
  }
}

TEST_F(CollectorFormTest, TableDatumDisablesPasteIntoTable) {
  form->CheckBox3.setValue(true);
  // A table datum turns the paste-into-table box off and clears its tick; changing the datum to a
  // field enables the box again.
  values().markertable[0][1].type = u"Table";
  form->checkcolumns();
  EXPECT_FALSE(form->CheckBox3.enabled());
  EXPECT_FALSE(form->CheckBox3.value());
  values().markertable[0][1].type = u"Field";
  form->checkcolumns();
  EXPECT_TRUE(form->CheckBox3.enabled());
}

TEST_F(CollectorFormTest, TextFormatMarkerTakesTheFindAndItsTextBoxTakesNoTyping) {
  // The handler is registered before the combo changes, since choosing "Text / Format" opens
  // Word's Find dialog at once.
  findInDialog(u"Name : ");
  choose(form->ComboBox2, u"Text / Format");
  EXPECT_EQ(base::toUtf8(form->TextBox1.text()), "Text (Name : )");
  ASSERT_TRUE(values().findsettings[0][0].has_value());
  EXPECT_EQ(base::toUtf8(values().findsettings[0][0]->text), "Name : ");
  // The box only shows the description built from the Find; it is locked against editing.
  EXPECT_TRUE(form->TextBox1.locked());
  // A letter whose target is unavailable, and any key while the combo shows another type,
  // type nothing into the box.
  form->CommandButton3.setEnabled(false);
  std::int16_t key = 'T';  // To Page is empty on a one-page document
  form->TextBox1.onKeyDown(key, 0);
  EXPECT_EQ(key, 0);
  // Once the combo shows another type, a plain letter is swallowed as well.
  choose(form->ComboBox2, u"Not Specified");
  key = 'X';
  form->TextBox1.onKeyDown(key, 0);
  EXPECT_EQ(key, 0);
}

// A format picked through the Find dialog's Font and Paragraph is described and kept.
TEST_F(CollectorFormTest, FormatPickedInWordsFontAndParagraphDialogs) {
  // "Name" is given the same font and the paragraph the same alignment as the Find will ask for,
  // so Find Next has a match.
  word::Font font = doc->range(0, 4).font();
  font.setName(u"Arial");
  font.setSize(12);
  font.setBold(1);
  doc->range(0, 0).paragraphFormat().setAlignment(word::ParagraphAlignment::center);
  host.whenShown(u"Dialog112", [this](forms::User& u) {
    u.type(u"FindWhat", u"Name");
    // Each inner handler is registered before the click that opens its dialog, since the dialog is
    // handled as soon as it is shown.
    host.whenShown(u"Dialog174", [](forms::User& f) {
      f.type(u"Font", u"Arial");
      f.type(u"Points", u"12");
      f.chooseRow(u"Bold", 1);
      f.click(u"OK");
    });
    u.click(u"FormatFont");
    host.whenShown(u"Dialog175", [](forms::User& p) {
      // Row 2 of the alignment list is the one the expected description reads as "Centered".
      p.chooseRow(u"Alignment", 2);
      p.click(u"OK");
    });
    u.click(u"FormatParagraph");
    u.click(u"FindNext");
    u.click(u"Cancel");
  });
  choose(form->ComboBox2, u"Text / Format");
  EXPECT_EQ(base::toUtf8(form->TextBox1.text()),
            "Text (Name), Font (Arial, Size: 12 pt, Bold), Paragraph (Centered)");
  ASSERT_TRUE(values().findsettings[0][0].has_value());
  ASSERT_TRUE(values().findsettings[0][0]->font.has_value());
  // The chosen font is stored with the Find settings, not only in the description text, so its
  // size of 12 is kept.
  EXPECT_EQ(values().findsettings[0][0]->font->size(), 12);
}

TEST_F(CollectorFormTest, FewerColumnsAndMoreAgainKeepTheMarkers) {
  form->ComboBox1.setListIndex(2);
  form->ComboBox5.setListIndex(2);
  values().markertable[2][1].description = u"Text (x)";
  choose(form->ComboBox3, u"Text / Format");
  // Shrinking the column count and raising it again keeps the third column's marker type and
  // description rather than resetting them.
  form->ComboBox1.setListIndex(0);
  form->ComboBox1.setListIndex(2);
  EXPECT_EQ(values().markertable[2][1].type, u"Text / Format");
  EXPECT_EQ(values().markertable[2][1].description, u"Text (x)");
}

TEST_F(CollectorFormTest, AnotherMarkersFindStartsEmpty) {
  findInDialog(u"Name : ");
  choose(form->ComboBox2, u"Text / Format");
  // "?" stays only if the second Find dialog is never shown; the check below expects the Find box
  // to open empty.
  std::u16string seen = u"?";
  host.whenShown(u"Dialog112", [&seen](forms::User& u) {
    seen = u.get<forms::TextBox>(u"FindWhat").text();
    u.type(u"FindWhat", u"^p");
    u.click(u"FindNext");
    u.click(u"Cancel");
  });
  // Before and after markers with no datum are enough to enable OK, as in the column check cases.
  choose(form->ComboBox4, u"Text / Format");
  EXPECT_EQ(base::toUtf8(seen), "");
  EXPECT_EQ(base::toUtf8(form->TextBox3.text()), "Text (^p)");
  EXPECT_TRUE(form->CommandButton1.enabled());
}

// ---- Command ------------------------------------------------------------------------------

TEST_F(CollectorTest, RunnersCloseBoxStopsTheRunAndSaveAsIsStillOffered) {
  auto doc = source(u"Name : Ardo\rName : Sira\r");
  // Selects offsets 3 to 5 so the test can check afterwards that the source's selection is
  // restored.
  doc->range(3, 5).select();
  host.whenShown(u"UserForm28", [this](forms::User& u) {
    auto& form = dynamic_cast<DataCollectorForm&>(u.form());
    // The Find settings and descriptions are written straight into the state, so no Find dialog
    // opens when the combos below change.
    for (auto [m, text] : {std::pair{0, u"Name : "}, std::pair{2, u"^p"}}) {
      values().markertable[0][m].description = u"Text (" + std::u16string(text) + u")";
      DataCollectorValues::FindSettings fs;
      fs.text = text;
      values().findsettings[0][m] = fs;
    }
    form.ComboBox2.setText(u"Text / Format");
    form.ComboBox4.setText(u"Text / Format");
    values().markercombo = u"combo2";
    form.checkcolumns();
    u.click(u"CommandButton1");
  });
  // Closing the run's form with its close box stops the run, and answering the save dialog with no
  // file cancels the save.
  host.whenShown(u"UserForm24", [](forms::User& u) { u.closeBox(); });
  host.answerSaveFile(std::nullopt);
  runcommand(dctx, Tool::dataCollector);
  ASSERT_FALSE(host.dialogs().empty());
  // The last dialog shown is the save dialog, opening in the user's documents folder, even though
  // the run was stopped.
  EXPECT_EQ(host.dialogs().back().kind, forms::DialogKind::saveFile);
  EXPECT_EQ(base::toUtf8(host.dialogs().back().file.initialDir), sys::documentsFolder().string());
  // The source's selection is put back.
  EXPECT_EQ(word.documents().item(doc->fullName())->selection().start(), 3);
  // The source and the result document are both still open after the save was cancelled.
  EXPECT_EQ(word.documents().count(), 2);
}

TEST_F(CollectorFormTest, ShortcutLettersAndNumberLists) {
  struct Case {
    const char* name;
    forms::Control* control;
    std::int16_t key;
    bool reaches;  // the key is left to the control
  };
  const Case cases[] = {
      {"D types in a marker list", &form->ComboBox3, 'D', true},
      {"N in a marker list is a letter", &form->ComboBox3, 'N', false},
      {"a digit reaches a number list", &form->ComboBox1, '3', true},
      {"X is swallowed in a number list", &form->ComboBox1, 'X', false},
      {"Backspace is swallowed in a number list", &form->ComboBox5, 8, false},
      {"E while Other Text is disabled does nothing", &form->ComboBox6, 'E', false},
  };
  for (const Case& c : cases) {
    std::int16_t key = c.key;
    c.control->onKeyDown(key, 0);
    // A key that reaches the control comes back non-zero; a swallowed key is set to 0.
    EXPECT_EQ(key != 0, c.reaches) << c.name;
  }
}

// A right click shows the help of a control, or of the control a label names; one on the
// shown help hides it.
TEST_F(CollectorFormTest, RightClicksShowAndHideTheHelp) {
  // Shown modeless so the test keeps control and can send right-clicks while the form is open.
  form->show(forms::ShowMode::modeless);
  forms::User user(host, *form);
  const struct {
    const char16_t* clicked;
    const char16_t* sameAs;  // the control whose help a label shows
  } cases[] = {{u"ComboBox6", nullptr}, {u"Label6", u"ComboBox6"}, {u"CheckBox4", nullptr}};
  for (const auto& c : cases) {
    user.rightClick(c.clicked);
    EXPECT_TRUE(form->HelpTeks.visible()) << base::toUtf8(c.clicked);
    // For a label the shown help is saved, hidden by a right-click on the help itself, then
    // compared with the help of the control the label names.
    if (c.sameAs == nullptr) continue;
    const std::u16string byLabel = form->HelpTeks.text();
    user.rightClick(u"HelpTeks");
    EXPECT_FALSE(form->HelpTeks.visible());
    user.rightClick(c.sameAs);
    EXPECT_EQ(form->HelpTeks.text(), byLabel);
  }
  // A last right-click on the help hides what the CheckBox4 case left shown.
  user.rightClick(u"HelpTeks");
  EXPECT_FALSE(form->HelpTeks.visible());
  form->unload();
}

}  // namespace
}  // namespace wordtools::documents
