// The Formatter's setting file: what a file's text reads as, and what a save writes back.
#include "wordtools/formatting/formatter_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text.h"

namespace wordtools::formatting {
namespace {

// Collects the setting names in row order.
std::vector<std::u16string> names(const FormatterSettings& s) {
  std::vector<std::u16string> out;
  for (const auto& row : s.rows) out.push_back(row.name);
  return out;
}

// Names are proper-cased and extra spaces collapsed, and rows are sorted by upper-case name; Ü
// (U+00DC) sorts after Z. Items lose the spaces around commas. A record is dropped for Copy with
// Cut, a repeated Copy, an unknown word or colour, or a missing TAB or comma. When names differ
// only in case, the first is kept. A last record without a line end is not read.
TEST(FormatterSettingFile, ReadsRecordsAsTheirNamesAndItems) {
  struct Case {
    const char* what;
    std::u16string text;
    std::vector<std::u16string> names;
    std::vector<std::u16string> items;
  };
  // 2001 characters; substr(1) gives 2000, the most a name may have, the same limit as the name
  // box.
  const std::u16string big(2001, u'x');
  const std::vector<Case> cases = {
      {"as written",
       u"Heading Look\tfont,paragraph,highlight (dark red),copy,\r\n\r\n",
       {u"Heading Look"},
       {u"font,paragraph,highlight (dark red),copy,"}},
      {"sorted by upper-case name, non-ASCII letters folded too",
       u"zeta\tfont,\r\n\r\n\u00fcberschrift\tstyle,\r\n\r\nAlpha\tcut,\r\n\r\n",
       {u"Alpha", u"Zeta", u"\u00dcberschrift"},
       {u"cut,", u"font,", u"style,"}},
      {"lone CR line ends", u"a\tfont,\r\rb\ttabs,\r\r", {u"A", u"B"}, {u"font,", u"tabs,"}},
      {"lone LF line ends, as Linux editors write",
       u"a\tfont,\n\nb\ttabs,\n",
       {u"A", u"B"},
       {u"font,", u"tabs,"}},
      {"two spaces in a name, spaces around commas",
       u"my  old   look\tfont , paragraph ,\r\n",
       {u"My Old Look"},
       {u"font,paragraph,"}},
      {"doubled TAB", u"a\t\tfont,\r\n", {u"A"}, {u"font,"}},
      {"the last record without a line end is not read",
       u"a\tfont,\r\n\r\nb\tstyle,",
       {u"A"},
       {u"font,"}},
      {"copy and cut together", u"a\tcopy,cut,\r\nb\tfont,\r\n", {u"B"}, {u"font,"}},
      {"copy twice", u"a\tcopy,font,copy,\r\n", {}, {}},
      {"a word outside the list", u"a\tbold,\r\n", {}, {}},
      {"a highlight colour outside the table", u"a\thighlight (orange),\r\n", {}, {}},
      {"no comma after the TAB", u"a\tfont\r\n", {}, {}},
      {"no TAB", u"a font,\r\n", {}, {}},
      {"an unterminated last item is kept but not examined",
       u"a\tfont,tabs\r\n",
       {u"A"},
       {u"font,tabs"}},
      {"names that differ in case: the first wins, in proper case",
       u"heading\tfont,\r\nHEADING\tstyle,\r\n",
       {u"Heading"},
       {u"font,"}},
      {"a first line with no name hides nothing", u"\tfont,\r\nb\tstyle,\r\n", {u"B"}, {u"style,"}},
      {"a name of 2001 characters", big + u"\tfont,\r\nb\tstyle,\r\n", {u"B"}, {u"style,"}},
      {"a name of 2000 characters",
       big.substr(1) + u"\tfont,\r\n",
       {propercase(big.substr(1))},
       {u"font,"}},
      {"an empty file", u"", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case reads its text from scratch, so no case depends on another.
    FormatterSettings s = readformattersettings(c.text);
    EXPECT_EQ(names(s), c.names);
    std::vector<std::u16string> items;
    for (const auto& row : s.rows) items.push_back(row.items);
    EXPECT_EQ(items, c.items);
  }
}

// Each highlight colour name, lower-cased inside "highlight (...)", must read as a valid record.
// The other items go in one record that lists Cut without Copy, since the two together reject a
// record.
TEST(FormatterSettingFile, ReadsEveryKnownItem) {
  std::u16string items =
      u"font,change case,drop cap,tabs,paragraph,borders and shading,bullets and numbering,"
      u"style,columns,fill autotext,send,cut,";
  for (const auto& colour : highlightcolours()) {
    const std::u16string one = u"highlight (" + base::lcase(colour.name) + u"),";
    EXPECT_EQ(readformattersettings(u"a\t" + one + u"\r\n").rows.size(), 1u) << base::toUtf8(one);
  }
  EXPECT_EQ(readformattersettings(u"a\t" + items + u"\r\n").rows.size(), 1u);
}

// The comment line, the unknown "bold" record, the second "b" and the unterminated last record are
// all skipped. The new A sorts before B. The skipped lines follow the records as they were,
// without the blank lines between them.
TEST(FormatterSettingFile, SaveWritesBackWhatTheReaderSkipped) {
  const std::u16string text =
      u"# my notes\r\nb\tfont,\r\n\r\nbad\tbold,\r\n\r\nb\tstyle,\r\n\r\nlast\tcopy,";
  FormatterSettings s = readformattersettings(text);
  ASSERT_EQ(names(s), std::vector<std::u16string>{u"B"});
  s.rows.push_back({u"A", u"paragraph,"});
  sortsettings(s.rows);
  const std::u16string written = writeformattersettings(s);
  EXPECT_EQ(written,
            u"A\tparagraph,\r\n\r\nB\tfont,\r\n\r\n# my notes\r\nbad\tbold,\r\nb\tstyle,\r\n"
            u"last\tcopy,");
  // Read again, the same settings and the same kept lines: saving twice changes nothing.
  EXPECT_EQ(writeformattersettings(readformattersettings(written)), written);
}

// find matches a typed name whatever its case, doubled or surrounding spaces, or a trailing line
// end. settingname drops a TAB outright, joining the words, and propercase folds non-ASCII letters
// too.
TEST(FormatterSettingFile, NamesReadBackAsTheSameName) {
  FormatterSettings s = readformattersettings(u"heading look\tfont,\r\n");
  for (std::u16string typed : {u"Heading Look", u"HEADING LOOK", u"heading  look",
                               u" heading look ", u"heading look\r\n"}) {
    EXPECT_EQ(s.find(typed), std::optional<std::size_t>(0)) << base::toUtf8(typed);
  }
  EXPECT_EQ(settingname(u"heading\tlook"), u"Headinglook");
  EXPECT_EQ(propercase(u"\u00fcBERSCHRIFT eins"), u"\u00dcberschrift Eins");
}

TEST(FormatterSettingFile, SortIsStableAndFollowsTheUpperCaseName) {
  // "b" and "B" compare equal in upper case, so a stable sort must keep row 1 before row 3.
  std::vector<FormatterSetting> rows = {{u"b", u"1,"}, {u"A", u"2,"}, {u"B", u"3,"}, {u"_", u"4,"}};
  sortsettings(rows);
  std::vector<std::u16string> items;
  for (const auto& r : rows) items.push_back(r.items);
  // "_" (95) sorts after the upper-case letters; "b" and "B" keep their order.
  EXPECT_EQ(items, (std::vector<std::u16string>{u"2,", u"1,", u"3,", u"4,"}));
}

}  // namespace
}  // namespace wordtools::formatting
